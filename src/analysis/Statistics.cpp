/*
 * Works out summary figures for each measurement of a typed view and for the whole set.
 * Statistics::of walks each measurement's records once. Unreadable records are skipped, and the
 * first one is kept. Readable ones go to that measurement's Accumulator and to one for the whole
 * set, and each positive time step between consecutive readable records is counted as an interval.
 * finish then gives counts, span, usual interval, mean, sample deviation and, for temperatures,
 * mean kinetic temperature. For each limit that is set, outside() splits the readable records into
 * runs beyond it, and addOutside sums the measurements' results into the whole set's.
 */
#include "Statistics.h"

#include "records/RecordAnomalies.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using Summary = Statistics::Summary;

constexpr double kZeroCelsius = 273.15;

// 77 °F gives (77 - 32) x 5 / 9 + 273.15 = 298.15 K; fromKelvin reverses the same steps.
double toKelvin(double v, bool fahrenheit) {
    return fahrenheit ? (v - 32.0) * 5.0 / 9.0 + kZeroCelsius : v + kZeroCelsius;
}

double fromKelvin(double k, bool fahrenheit) {
    return fahrenheit ? (k - kZeroCelsius) * 9.0 / 5.0 + 32.0 : k - kZeroCelsius;
}

// Sums that make a summary, kept while records are added.
class Accumulator {
public:
    explicit Accumulator(Statistics::Quantity quantity) : quantity_(quantity) {}

    // Callers pass only records with a value. The strict comparisons keep the first record added
    // among equal extremes, so a repeated minimum names its first record.
    void add(const TypedRecord& r) {
        const double v = r.value->value();
        values_.push_back(v);
        if (!s_.min || v < s_.min->value.value())
            s_.min = Statistics::Extreme{*r.value, r.record.value_or(0), r.time};
        if (!s_.max || v > s_.max->value.value())
            s_.max = Statistics::Extreme{*r.value, r.record.value_or(0), r.time};
        // First and last come from valid times only and do not depend on the order in which
        // records arrive.
        if (r.time.isValid()) {
            if (!s_.first.isValid() || r.time < s_.first)
                s_.first = r.time;
            if (!s_.last.isValid() || r.time > s_.last)
                s_.last = r.time;
        }
    }
    void addInterval(qint64 seconds) { ++intervals_[seconds]; }
    const std::map<qint64, int>& intervals() const { return intervals_; }

    Summary finish(int measurement) {
        s_.measurement = measurement;
        s_.records = int(values_.size());
        if (s_.first.isValid())
            s_.spanSeconds = s_.first.secsTo(s_.last);
        // The usual interval by the rule the record anomalies judge intervals by.
        s_.intervalSeconds = RecordAnomalies::mostCommon(intervals_);
        // An empty measurement still returns its counts, span and interval, but no mean, deviation
        // or extremes.
        if (values_.empty())
            return s_;
        const double n = double(values_.size());
        double sum = 0;
        for (const double v : values_)
            sum += v;
        const double mean = sum / n;
        s_.mean = mean;
        if (values_.size() > 1) {
            double squares = 0;
            for (const double v : values_)
                squares += (v - mean) * (v - mean);
            // Sample deviation over n - 1; a single value gives none.
            s_.sd = std::sqrt(squares / (n - 1));
        }
        if (quantity_.temperature)
            s_.mkt = meanKinetic();
        return s_;
    }

private:
    // -ΔH/R / ln(mean of exp(-ΔH/(R T))), in kelvin, summed relative to the largest term so
    // that no exponential underflows. None at or below absolute zero.
    std::optional<double> meanKinetic() const {
        // Example: when every value is 25 °C, each exponent is -10000 / 298.15 and each term is
        // exp(0) = 1, so logMean equals top and the result is 25 °C again.
        std::vector<double> exponents;
        exponents.reserve(values_.size());
        for (const double v : values_) {
            const double k = toKelvin(v, quantity_.fahrenheit);
            // !(k > 0) also rejects NaN.
            if (!(k > 0))
                return std::nullopt;
            exponents.push_back(-Statistics::kActivationKelvin / k);
        }
        // values_ is never empty here, since finish returns before this point when there are no
        // values.
        const double top = *std::max_element(exponents.begin(), exponents.end());
        double sum = 0;
        for (const double e : exponents)
            sum += std::exp(e - top);
        const double logMean = top + std::log(sum / double(exponents.size()));
        return fromKelvin(-Statistics::kActivationKelvin / logMean, quantity_.fahrenheit);
    }

    Statistics::Quantity quantity_;
    std::vector<double> values_;
    std::map<qint64, int> intervals_;
    Summary s_;
};

// Records outside one side of the limits, over the measurement's readable records.
Statistics::Outside outside(const QList<const TypedRecord*>& records,
                            const std::function<bool(double)>& isOutside,
                            std::optional<qint64> interval, qint64 delaySeconds) {
    Statistics::Outside o;
    qint64 counted = 0; // records of the excursions that count
    int run = 0;
    const TypedRecord* runStart = nullptr;
    const auto endRun = [&] {
        if (run == 0)
            return;
        // With an interval of 300 s and a delay of 900 s, a run of 2 records (600 s) is ignored
        // and a run of 3 (900 s) counts. With no usual interval or no delay, every run counts.
        if (delaySeconds > 0 && interval && run * *interval < delaySeconds) {
            ++o.ignored;
            o.ignoredSeconds += run * *interval;
        } else {
            ++o.excursions;
            counted += run;
            if (!o.firstTime.isValid())
                o.firstTime = runStart->time;
        }
        run = 0;
    };
    for (const TypedRecord* r : records) {
        if (!isOutside(r->value->value())) {
            endRun();
            continue;
        }
        ++o.records;
        if (run++ == 0)
            runStart = r;
    }
    endRun();
    // Time outside is 0 when nothing counted, even without an interval, and stays unknown when
    // excursions counted but there is no usual interval.
    if (counted == 0)
        o.seconds = 0;
    else if (interval)
        o.seconds = counted * *interval;
    return o;
}

// The whole set's side: the sums of the measurements' sides.
void addOutside(std::optional<Statistics::Outside>& total, const Statistics::Outside& part) {
    if (!total) {
        total = part;
        return;
    }
    total->records += part.records;
    total->excursions += part.excursions;
    total->ignored += part.ignored;
    total->ignoredSeconds += part.ignoredSeconds;
    // One measurement whose duration is unknown makes the whole set's duration unknown.
    if (total->seconds && part.seconds)
        *total->seconds += *part.seconds;
    else
        total->seconds.reset();
    if (part.firstTime.isValid() &&
        (!total->firstTime.isValid() || part.firstTime < total->firstTime))
        total->firstTime = part.firstTime;
}

} // namespace

Statistics::Quantity Statistics::Quantity::of(int measurementType, int unitCode) {
    const bool temperature = measurementType == 2 || measurementType == 3;
    return {temperature, temperature && unitCode == 0};
}

Statistics Statistics::of(const RecordView& view, Quantity quantity, const Limits& limits) {
    Statistics st;
    st.unit = view.unit;
    st.quantity = quantity;
    st.limits = limits;
    const qint64 delaySeconds = qint64(limits.delayMinutes) * 60;
    Accumulator whole(quantity);
    std::optional<Outside> allBelow, allAbove;
    for (qsizetype i = 0; i < view.measurements.size(); ++i) {
        const MeasurementRecords& m = view.measurements[i];
        Accumulator part(quantity);
        QList<const TypedRecord*> readable;
        const TypedRecord* previous = nullptr;
        for (const TypedRecord& r : m.records) {
            if (!r.value) {
                if (!st.firstUnreadable)
                    st.firstUnreadable = r;
                continue;
            }
            readable.append(&r);
            st.decimals = std::max(st.decimals, r.value->decimals);
            part.add(r);
            whole.add(r);
            // A step spans any unreadable records between two readable ones; steps of zero or
            // backward steps are not intervals.
            if (previous && previous->time.isValid() && r.time.isValid()) {
                const qint64 step = previous->time.secsTo(r.time);
                if (step > 0) {
                    part.addInterval(step);
                    whole.addInterval(step);
                }
            }
            previous = &r;
        }
        // A measurement without a number is numbered by its position, counting from 1.
        Summary s = part.finish(m.number.value_or(int(i) + 1));
        if (limits.lower) {
            // Each measurement is judged with its own usual interval.
            s.below = outside(
                readable, [&](double v) { return limits.below(v); }, s.intervalSeconds,
                delaySeconds);
            addOutside(allBelow, *s.below);
        }
        if (limits.upper) {
            s.above = outside(
                readable, [&](double v) { return limits.above(v); }, s.intervalSeconds,
                delaySeconds);
            addOutside(allAbove, *s.above);
        }
        st.measurements.append(s);
    }
    // The whole set's usual interval comes from all steps pooled, while its below and above sides
    // are sums of the measurements' sides, not a new count of runs.
    st.all = whole.finish(0);
    // With no measurements, a limit that is set still gets a side of zero records and zero
    // seconds, not an unknown time.
    const Outside none{0, 0, 0, {}, 0, 0};
    if (limits.lower)
        st.all.below = allBelow.value_or(none);
    if (limits.upper)
        st.all.above = allAbove.value_or(none);
    return st;
}
