#pragma once

#include "RecordView.h"

#include <QDateTime>
#include <QList>

#include <map>
#include <optional>

// What in a record set's times a user must know before trusting them: records whose date is
// no date, times that go backwards, times after the PC's clock at the end of the download and
// intervals unlike the measurement's usual one. Worked out from the typed records whenever it
// is needed and never kept, so a download, a download from the archive and a data file are
// judged alike, on the very times the statistics use.
struct RecordAnomalies {
    // How many records show one kind of anomaly, and where the first of them is.
    struct Kind {
        int count = 0;
        int firstMeasurement = 0;       // its measurement's number
        std::optional<int> firstRecord; // its record number, when its cell holds one

        void add(int measurement, const TypedRecord& r);
        // Counts `part` in; its first is the first when none was seen before.
        void add(const Kind& part);

        bool operator==(const Kind&) const = default;
    };

    struct Measurement {
        int number = 0;
        // The most common interval between consecutive records, in seconds; the shortest on a
        // tie; none without two records a positive time apart.
        std::optional<qint64> usualInterval;
        Kind undated;   // no valid date and time
        Kind backwards; // earlier than the record before it
        Kind future;    // later than the PC's clock at the end of the download
        // Records whose time after the record before differs from the usual interval (a
        // record at the same time as the one before included).
        Kind irregular;

        bool operator==(const Measurement&) const = default;
    };

    QList<Measurement> measurements;
    Kind undated, backwards, future, irregular; // over the whole set

    // `pcNow` is the PC's local date and time when the download ended; an invalid one (records
    // read from a data file) leaves out the check for records after it.
    static RecordAnomalies of(const RecordView& view, const QDateTime& pcNow = {});

    // The most common of the intervals counted (seconds to how often); ties go to the shortest.
    static std::optional<qint64> mostCommon(const std::map<qint64, int>& counts);

    bool operator==(const RecordAnomalies&) const = default;
};
