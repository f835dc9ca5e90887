/*
 * Turns numbers, limits, dates, times, offsets, durations and record anomalies into report text.
 * QString::number writes a '.' point, which is then replaced by the regional separator. Dates put
 * the day before the month except for language 'i'. Times use the regional time separator with
 * two-digit fields. anomalies() builds one line per anomaly kind present from the texts table.
 */
#include "SummaryFormat.h"

#include "base/Texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(int n) {
    // Pads to two digits with zeros; for example, 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

QString withSeparator(QString text, QChar separator) {
    // QString::number writes '.' regardless of locale, so this is where the regional separator
    // enters.
    return text.replace(u'.', separator);
}

} // namespace

namespace SummaryFormat {

QString number(double v, int decimals, QChar separator) {
    QString text = QString::number(v, 'f', decimals);
    // -0.04 with one place reads "-0.0": a sign on a zero tells the reader nothing true.
    if (text.startsWith(u'-') &&
        std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c == u'0' || c == u'.'; }))
        text.remove(0, 1);
    return withSeparator(text, separator);
}

QString value(const RecordCells::CellNumber& v, QChar separator) {
    return withSeparator(v.plain(), separator);
}

QString limit(double v, int decimals, QChar separator) {
    // Limits far out (1e300) would take hundreds of digits.
    if (std::abs(v) >= 1e15)
        return withSeparator(QString::number(v, 'g', 6), separator);
    // The shortest round-trip text gives the limit's own decimals, and the larger of those and the
    // logger's decimals wins; for example, 12.25 with 1 logger decimal prints "12.25", and 12 with
    // 1 prints "12.0".
    const QString shortest = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(u'.');
    const int own = point < 0 ? 0 : int(shortest.size() - point - 1);
    return number(v, std::max(decimals, own), separator);
}

QString date(const QDate& d, char language, const Regional& regional) {
    const QString day = twoDigits(d.day()), month = twoDigits(d.month());
    // Language 'i' gives month, day, year; all others give day, month, year. The year is padded to
    // four digits.
    return (language == 'i' ? month : day) + regional.dateSeparator +
           (language == 'i' ? day : month) + regional.dateSeparator +
           QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
}

QString time(const QTime& t, const Regional& regional) {
    return twoDigits(t.hour()) + regional.timeSeparator + twoDigits(t.minute()) +
           regional.timeSeparator + twoDigits(t.second());
}

QString dateTime(const QDateTime& t, char language, const Regional& regional) {
    if (!t.isValid())
        return {};
    return date(t.date(), language, regional) + u' ' + time(t.time(), regional);
}

QString dateTimeWithOffset(const QDateTime& t, int offsetSeconds, char language,
                           const Regional& regional) {
    if (!t.isValid())
        return {};
    // The offset is taken in whole minutes with the sign kept apart; for example, −19800 s is 330
    // minutes and gives "UTC-05:30".
    const int minutes = std::abs(offsetSeconds) / 60;
    return dateTime(t, language, regional) + QStringLiteral(" UTC") +
           (offsetSeconds < 0 ? u'-' : u'+') + twoDigits(minutes / 60) + u':' +
           twoDigits(minutes % 60);
}

QString duration(qint64 seconds, const Regional& regional) {
    // Hours do not wrap at 24; for example, 90061 s gives 25, 01 and 01 joined by the time
    // separator.
    return QString::number(seconds / 3600) + regional.timeSeparator +
           twoDigits(int(seconds / 60 % 60)) + regional.timeSeparator +
           twoDigits(int(seconds % 60));
}

QStringList anomalies(const RecordAnomalies& a, char language, const Regional& regional) {
    const auto text = [language](Txt id) { return Texts::text(id, language); };
    const auto where = [&](const RecordAnomalies::Kind& k) {
        // With a first record, the text names both measurement and record; otherwise it names only
        // the measurement.
        return k.firstRecord
                   ? text(Txt::SummaryFirstAt)
                         .arg(QString::number(k.firstMeasurement), QString::number(*k.firstRecord))
                   : text(Txt::SummaryFirstIn).arg(k.firstMeasurement);
    };
    QStringList lines;
    // The fixed order is undated, backwards, future; kinds with a zero count add no line.
    const std::pair<Txt, const RecordAnomalies::Kind&> kinds[] = {
        {Txt::SummaryUndated, a.undated},
        {Txt::SummaryBackwards, a.backwards},
        {Txt::SummaryFuture, a.future},
    };
    for (const auto& [words, kind] : kinds)
        if (kind.count > 0)
            lines << text(words).arg(Texts::count(kind.count), where(kind));
    if (a.irregular.count > 0) {
        // The usual interval is named when every measurement concerned has the same one.
        std::optional<qint64> usual;
        bool mixed = false;
        for (const RecordAnomalies::Measurement& m : a.measurements) {
            if (m.irregular.count == 0)
                continue;
            // mixed is set once two measurements with irregular intervals differ in their usual
            // interval; usual keeps the last one seen.
            mixed = mixed || (usual && usual != m.usualInterval);
            usual = m.usualInterval;
        }
        // Adds one irregular line: with the shared usual interval as a duration, or without it
        // when the intervals differ.
        lines << (mixed ? text(Txt::SummaryIrregularMixed)
                              .arg(Texts::count(a.irregular.count), where(a.irregular))
                        : text(Txt::SummaryIrregular)
                              .arg(duration(*usual, regional), Texts::count(a.irregular.count),
                                   where(a.irregular)));
    }
    return lines;
}

} // namespace SummaryFormat
