/*
 * Builds the statistics table shown on screen, with captions in the interface language and values
 * using the regional separators and the data's decimals. of() lays down the limit rows first, then
 * counts, times, extremes, mean, deviation and, for temperatures, mean kinetic temperature, and
 * adds the notes last. Each row holds one value per measurement and one for the whole set. Limit
 * rows are flagged so that clearLimitResults can blank their values and leave everything else in
 * place.
 */
#include "StatisticsTable.h"

#include "base/Texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Summary = Statistics::Summary;
using Outside = Statistics::Outside;

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

QString durationOf(const std::optional<qint64>& seconds) {
    return seconds ? StatisticsTable::duration(*seconds) : QString();
}

} // namespace

namespace StatisticsTable {

QString dateTime(const QDateTime& t, const Style& style) {
    if (!t.isValid())
        return {};
    const QDate d = t.date();
    const QTime h = t.time();
    // Day 5 of month 3 starts "05", a separator and "03", or "03", a separator and "05" when the
    // language is 'i', the only month-first one.
    const bool monthFirst = style.language == 'i';
    const QChar ds = style.regional.dateSeparator, ts = style.regional.timeSeparator;
    // An asterisk follows the year; of() adds StatsYearNote whenever the whole set has a first
    // time.
    return twoDigits(monthFirst ? d.month() : d.day()) + ds +
           twoDigits(monthFirst ? d.day() : d.month()) + ds + QString::number(d.year()) +
           QStringLiteral("* ") + twoDigits(h.hour()) + ts + twoDigits(h.minute()) + ts +
           twoDigits(h.second());
}

// Hours are not wrapped: 90061 s gives "25:01:01", and -61 s gives "-0:01:01".
QString duration(qint64 seconds) {
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    seconds = std::abs(seconds);
    return sign + QString::number(seconds / 3600) + u':' + twoDigits(int(seconds / 60 % 60)) +
           u':' + twoDigits(int(seconds % 60));
}

QString number(double v, int decimals, QChar decimalSeparator) {
    QString text = QString::number(v, 'f', decimals);
    // -0.04 with one decimal is 0.0, not a negative value.
    if (text.startsWith(u'-') &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, 1);
    // Rounding by 'f' comes first, so the separator replaces the single dot it writes.
    return text.replace(u'.', decimalSeparator);
}

Table of(const Statistics& st, const Style& style) {
    const char lang = style.language;
    const auto txt = [lang](Txt id) { return Texts::text(id, lang); };
    const QChar sep = style.regional.decimalSeparator;
    const int decimals = st.decimals;

    Table t;
    for (const Summary& s : st.measurements)
        t.header << txt(Txt::StatsMeasurement).arg(s.measurement);
    t.header << txt(Txt::StatsAll);

    // Each row gets one value per measurement, in order, then the whole set's; limitResult marks
    // the rows that clearLimitResults will blank.
    const auto add = [&](const QString& label, const std::function<QString(const Summary&)>& f,
                         bool limitResult = false) {
        Row r{label, {}, limitResult};
        for (const Summary& s : st.measurements)
            r.values << f(s);
        r.values << f(st.all);
        t.rows << r;
    };
    const auto time = [&](const QDateTime& d) { return dateTime(d, style); };
    const auto value = [&](const std::optional<double>& v) {
        return v ? number(*v, decimals, sep) : QString();
    };

    // The limits first: what a person opens the window for.
    const auto side = [&](Txt caption, std::optional<Outside> Summary::*member) {
        // A side is skipped when the whole set has none, which is when its limit is not set.
        if (!(st.all.*member))
            return;
        // Each caption combines the side and the item, such as StatsBelow filled with
        // StatsOutsideRecords.
        const auto row = [&](Txt item, const std::function<QString(const Outside&)>& f) {
            add(
                txt(caption).arg(txt(item)),
                [&](const Summary& s) { return (s.*member) ? f(*(s.*member)) : QString(); }, true);
        };
        row(Txt::StatsOutsideRecords, [](const Outside& o) { return QString::number(o.records); });
        row(Txt::StatsExcursions, [](const Outside& o) { return QString::number(o.excursions); });
        row(Txt::StatsOutsideTime, [](const Outside& o) { return durationOf(o.seconds); });
        row(Txt::StatsFirstTime, [&](const Outside& o) { return time(o.firstTime); });
        if (st.limits.delayMinutes == 0)
            return;
        row(Txt::StatsIgnored, [](const Outside& o) { return QString::number(o.ignored); });
        // Ignored time is a plain count of seconds, so duration() is used directly and always
        // gives text.
        row(Txt::StatsIgnoredTime, [](const Outside& o) { return duration(o.ignoredSeconds); });
    };
    side(Txt::StatsBelow, &Summary::below);
    side(Txt::StatsAbove, &Summary::above);

    add(txt(Txt::StatsRecords), [](const Summary& s) { return QString::number(s.records); });
    add(txt(Txt::StatsFirst), [&](const Summary& s) { return time(s.first); });
    add(txt(Txt::StatsLast), [&](const Summary& s) { return time(s.last); });
    add(txt(Txt::StatsSpanTime), [](const Summary& s) { return durationOf(s.spanSeconds); });
    add(txt(Txt::StatsIntervalTime),
        [](const Summary& s) { return durationOf(s.intervalSeconds); });
    // Extremes name the first record that reaches them, since the Accumulator keeps the first of
    // equal values.
    const auto extreme = [&](Txt valueCaption, Txt recordCaption, Txt timeCaption,
                             std::optional<Statistics::Extreme> Summary::*member) {
        add(txt(valueCaption), [&](const Summary& s) {
            return (s.*member) ? number((s.*member)->value.value(), decimals, sep) : QString();
        });
        add(txt(recordCaption), [&](const Summary& s) {
            return (s.*member) ? QString::number((s.*member)->record) : QString();
        });
        add(txt(timeCaption),
            [&](const Summary& s) { return (s.*member) ? time((s.*member)->time) : QString(); });
    };
    extreme(Txt::StatsMin, Txt::StatsMinRecordFirst, Txt::StatsMinTimeFirst, &Summary::min);
    extreme(Txt::StatsMax, Txt::StatsMaxRecordFirst, Txt::StatsMaxTimeFirst, &Summary::max);
    add(txt(Txt::StatsMean), [&](const Summary& s) { return value(s.mean); });
    add(txt(Txt::StatsSd), [&](const Summary& s) { return value(s.sd); });
    // Mean kinetic temperature gets a row only for temperatures.
    if (st.quantity.temperature)
        add(txt(Txt::StatsMkt), [&](const Summary& s) { return value(s.mkt); });

    // Notes appear only where their figures exist: the year note when there is any valid time, the
    // other when there is any extreme.
    if (st.all.first.isValid())
        t.notes << txt(Txt::StatsYearNote).arg(style.issueDate);
    if (st.all.min)
        t.notes << txt(Txt::StatsFirstNote);
    return t;
}

// Rows and captions stay; only the values of limit rows are cleared.
void clearLimitResults(Table& table) {
    for (Row& r : table.rows)
        if (r.limitResult)
            for (QString& v : r.values)
                v.clear();
}

} // namespace StatisticsTable
