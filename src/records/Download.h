#pragma once

#include "DownloadReceipt.h"
#include "protocol/LoggerInfo.h"
#include "protocol/LoggerReply.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>

// What one records reply brought, captured at the wire before anything is shown: the
// logger's description the records were decoded with, every whole record as the logger
// sent it, the reply's lengths and bytes, when and from which module it came, and the
// receipt. The record table's cells are written from it; so are the typed values of a
// downloaded set.
struct Download {
    LoggerInfo info;
    // Every whole record within the bytes that arrived, in the reply's order.
    QList<LoggerReply::Record> records;
    uint32_t announcedLength = 0; // the reply's own length (its bytes 3-4)
    uint32_t receivedLength = 0;  // the bytes that arrived
    QByteArray reply;             // those bytes, as they came
    // The PC's local date and time when the download ended, and its offset from UTC then.
    QDateTime finishedLocal;
    int utcOffsetSeconds = 0;
    QString address; // the module address the logger was reached at
    DownloadReceipt receipt;

    // The whole records of a records reply of `length` bytes (its own length) of which
    // `received` arrived; a reply without its header (nullptr) has none.
    static QList<LoggerReply::Record> decodeRecords(const uint8_t* reply, uint32_t length,
                                                    uint32_t received);
    // The measurement (from 1) of the record at `index`, as the record table lays records
    // out: recordsPerMeasurement to a measurement, the last stored measurement taking the
    // rest.
    int measurementOf(int index) const;
    // The reply announced no more than arrived (and no more than a reply can hold).
    bool whole() const {
        return announcedLength <= std::min(receivedLength, uint32_t(LoggerReply::kLongestReply));
    }
};
