#include "RecordAnomalies.h"

#include <utility>
#include <vector>

void RecordAnomalies::Kind::add(int measurement, const TypedRecord& r) {
    if (count++ == 0) {
        firstMeasurement = measurement;
        firstRecord = r.record;
    }
}

void RecordAnomalies::Kind::add(const Kind& part) {
    if (count == 0) {
        firstMeasurement = part.firstMeasurement;
        firstRecord = part.firstRecord;
    }
    count += part.count;
}

std::optional<qint64> RecordAnomalies::mostCommon(const std::map<qint64, int>& counts) {
    std::optional<qint64> best;
    int bestCount = 0;
    for (const auto& [interval, count] : counts) {
        if (count > bestCount) {
            best = interval;
            bestCount = count;
        }
    }
    return best;
}

RecordAnomalies RecordAnomalies::of(const RecordView& view, const QDateTime& pcNow) {
    // The records' times are the logger's wall-clock times held as UTC; the PC's clock is
    // read on its wall clock too, as the logger's clock was set from it.
    const QDateTime latest =
        pcNow.isValid() ? QDateTime(pcNow.date(), pcNow.time(), Qt::UTC) : QDateTime();
    RecordAnomalies all;
    for (qsizetype i = 0; i < view.measurements.size(); ++i) {
        const MeasurementRecords& m = view.measurements[i];
        Measurement a;
        a.number = m.number.value_or(int(i) + 1);
        // Each record that follows a dated record at or after its time, with the step from it.
        std::vector<std::pair<qint64, const TypedRecord*>> steps;
        std::map<qint64, int> counts;
        const TypedRecord* previous = nullptr;
        for (const TypedRecord& r : m.records) {
            if (!r.time.isValid())
                a.undated.add(a.number, r);
            else if (latest.isValid() && r.time > latest)
                a.future.add(a.number, r);
            if (previous && previous->time.isValid() && r.time.isValid()) {
                const qint64 step = previous->time.secsTo(r.time);
                if (step < 0) {
                    a.backwards.add(a.number, r);
                } else {
                    steps.emplace_back(step, &r);
                    // As the statistics count intervals: only steps forward make the usual one.
                    if (step > 0)
                        ++counts[step];
                }
            }
            previous = &r;
        }
        a.usualInterval = mostCommon(counts);
        if (a.usualInterval)
            for (const auto& [step, r] : steps)
                if (step != *a.usualInterval)
                    a.irregular.add(a.number, *r);
        all.undated.add(a.undated);
        all.backwards.add(a.backwards);
        all.future.add(a.future);
        all.irregular.add(a.irregular);
        all.measurements.append(a);
    }
    return all;
}
