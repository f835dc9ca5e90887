#pragma once

#include "base/Regional.h"
#include "records/RecordAnomalies.h"
#include "records/RecordCells.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// How the summary report writes numbers, dates, times and durations: the regional separators,
// the file's decimals, the day first (the month first in English, as the grid writes it).
namespace SummaryFormat {

// `v` with `decimals` places and the regional decimal separator; a value that rounds to zero
// has no sign.
QString number(double v, int decimals, QChar separator);
// A record's value with the decimals its cell had.
QString value(const RecordCells::CellNumber& v, QChar separator);
// A limit with the file's decimals, or with more when the limit has more.
QString limit(double v, int decimals, QChar separator);

// dd/mm/yyyy, mm/dd/yyyy in English, with the regional date separator.
QString date(const QDate& d, char language, const Regional& regional);
// hh:mm:ss with the regional time separator.
QString time(const QTime& t, const Regional& regional);
// The date, a blank and the time; empty for an invalid date-time.
QString dateTime(const QDateTime& t, char language, const Regional& regional);
// The wall-clock date and time followed by its offset from UTC ("UTC-03:00").
QString dateTimeWithOffset(const QDateTime& t, int offsetSeconds, char language,
                           const Regional& regional);
// A time span of no less than zero seconds: hours (as many as there are), minutes and seconds,
// "26:03:09", "0:00:00".
QString duration(qint64 seconds, const Regional& regional);
// A line for each kind of anomaly in `a` (none when the times hold no surprise), naming how
// many and where the first is; odd intervals name the usual one when the measurements
// concerned share it.
QStringList anomalies(const RecordAnomalies& a, char language, const Regional& regional);

} // namespace SummaryFormat
