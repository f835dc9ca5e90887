#pragma once

#include "protocol/LoggerReply.h"
#include "records/Download.h"

#include <QDateTime>

// Downloads as a logger would have sent them, for the tests and benchmarks of what keeps
// them.
namespace Downloads {

// `count` records a minute apart from 1 June 00:00, values varying with `seed`, so that two
// seeds give two logger contents.
inline QList<LoggerReply::Record> records(int count, int seed = 0) {
    QList<LoggerReply::Record> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append({1 + (i / 1440) % 28, 6, (i / 60) % 24, i % 60, seed % 60,
                    quint16(i * 37 + seed * 1000 - 9000)});
    return out;
}

// A whole download of `recs` from equipment `equipment`, ended at `finished`.
inline Download make(int equipment, const QList<LoggerReply::Record>& recs,
                     const QDateTime& finished = QDateTime(QDate(2025, 6, 1), QTime(12, 0, 5))) {
    constexpr int kPerMeasurement = 300;
    Download d;
    const int n = int(recs.size());
    const int stored = std::max(1, (n + kPerMeasurement - 1) / kPerMeasurement);
    d.info = {1, 1, 3, 0, 100, equipment, kPerMeasurement, stored + 1, stored};
    d.records = recs;
    d.reply = LoggerReply::encodeRecords(stored, recs);
    d.announcedLength = d.receivedLength = uint32_t(d.reply.size());
    d.finishedLocal = finished;
    d.utcOffsetSeconds = finished.offsetFromUtc();
    d.address = QStringLiteral("A1B2C3D4E5F6");
    d.receipt = {n, stored * kPerMeasurement, n, false};
    return d;
}

// The largest download one reply carries: 3713 records in 26 000 bytes.
inline Download largest(int equipment = 1, int seed = 0) {
    return make(equipment, records(LoggerReply::kMostRecords, seed));
}

} // namespace Downloads
