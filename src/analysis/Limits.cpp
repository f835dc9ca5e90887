/*
 * Turns the limit texts a user types into Limits, or names the first problem found, and marks the
 * grid rows whose value lies outside them. parse reads the lower limit, then the upper, then
 * checks their order, and only then reads the delay, so a form with several faults reports the
 * earliest one in that order.
 */
#include "Limits.h"

#include "records/RecordCells.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

std::optional<int> Limits::parseDelay(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Digits only: no sign, no separator, no exponent.
    if (!std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // The digit check leaves only overflow to toInt: a string too long for an int sets ok to false
    // and is refused like any value above kMaxDelayMinutes.
    const int minutes = t.toInt(&ok);
    if (!ok || minutes > kMaxDelayMinutes)
        return std::nullopt;
    return minutes;
}

Limits::Parsed Limits::parse(const QString& lower, const QString& upper, QChar decimalSeparator,
                             const QString& delay) {
    Parsed p;
    auto read = [&](const QString& text, std::optional<double>& into, Problem problem) {
        if (text.trimmed().isEmpty())
            return true;
        if (const auto n = RecordCells::parseNumber(text, decimalSeparator)) {
            into = n->value();
            return true;
        }
        // A limit is no cell: it may also be written with an exponent (1e308, 2,5E-3), as
        // long as it is a finite number.
        QString typed = text.trimmed();
        // With ',' as the separator, "2,5E-3" becomes "2.5E-3" and reads as 0.0025 in the C
        // locale.
        typed.replace(decimalSeparator, u'.').replace(u',', u'.');
        bool ok = false;
        const double value = QLocale::c().toDouble(typed, &ok);
        if (!ok || !std::isfinite(value)) {
            p.problem = problem;
            return false;
        }
        into = value;
        return true;
    };
    if (!read(lower, p.limits.lower, Problem::LowerNotANumber) ||
        !read(upper, p.limits.upper, Problem::UpperNotANumber))
        return {{}, p.problem};
    // Equal limits pass; only a lower limit above the upper one is refused.
    if (p.limits.lower && p.limits.upper && *p.limits.lower > *p.limits.upper)
        return {{}, Problem::LowerAboveUpper};
    const std::optional<int> minutes = parseDelay(delay);
    if (!minutes)
        return {{}, Problem::DelayNotMinutes};
    p.limits.delayMinutes = *minutes;
    return p;
}

QList<RecordSet::Mark> Limits::marks(const RecordView& view, int rowCount) const {
    if (!any())
        return {};
    // Rows with no readable record, or whose value lies inside, stay None.
    QList<RecordSet::Mark> out(rowCount, RecordSet::Mark::None);
    for (const MeasurementRecords& m : view.measurements) {
        for (const TypedRecord& r : m.records) {
            if (!r.value || r.row >= rowCount)
                continue;
            const double v = r.value->value();
            if (above(v))
                out[r.row] = RecordSet::Mark::Above;
            else if (below(v))
                out[r.row] = RecordSet::Mark::Below;
        }
    }
    return out;
}
