/*
 * Cuts a records reply into whole records and maps a record's index to its measurement, using the
 * lengths and the logger description a Download holds.
 */
#include "Download.h"

#include <algorithm>

QList<LoggerReply::Record> Download::decodeRecords(const uint8_t* reply, uint32_t length,
                                                   uint32_t received) {
    QList<LoggerReply::Record> records;
    if (!reply)
        return records;
    // Only whole records within the bytes that really arrived, however long the reply says
    // it is.
    const uint32_t usable = std::min({length, received, uint32_t(LoggerReply::kLongestReply)});
    const uint32_t header = LoggerReply::kRecordsHeaderLength;
    if (usable <= header)
        return records;
    const uint32_t count = (usable - header) / LoggerReply::kRecordLength;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        records.append(LoggerReply::record(reply + header + i * LoggerReply::kRecordLength));
    return records;
}

int Download::measurementOf(int index) const {
    const int last = std::max(info.storedMeasurements, 1);
    if (info.recordsPerMeasurement <= 0)
        return last;
    // Example: 5 records per measurement and 3 stored measurements give index 7 → 7/5+1 = 2, and
    // index 20 → 5, capped to 3.
    return std::min(index / info.recordsPerMeasurement + 1, last);
}
