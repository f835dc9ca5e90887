#pragma once

#include "protocol/LoggerReply.h"

#include <algorithm>

// What a user must know about a download before trusting its records: how many the logger
// announced, how many its configuration leads one to expect, how many arrived, and whether
// the transfer stopped before the reply was whole.
struct DownloadReceipt {
    int announced = 0;    // records the reply's length announced
    int expected = 0;     // stored measurements x records per measurement
    int received = 0;     // records that arrived whole and were decoded
    bool stopped = false; // no byte came for a while, or the reply was past its time

    // Records the logger holds beyond what one reply can bring in.
    int beyondOneReply() const { return std::max(0, announced - LoggerReply::kMostRecords); }
    // Every announced record arrived.
    bool complete() const { return !stopped && received >= announced; }

    bool operator==(const DownloadReceipt&) const = default;
};
