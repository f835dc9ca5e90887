#pragma once

#include "Statistics.h"
#include "base/Regional.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The statistics as a person reads them: labels in the interface language, dates in the
// user's form with the year marked as taken from the report date, durations as h:mm:ss, values
// with the file's decimals and the regional separator. The results of the limits come first;
// the mean kinetic temperature only for temperatures. The machine forms (stats, JSON, the
// spreadsheet) are StatisticsFormat's.
namespace StatisticsTable {

struct Style {
    char language = 'p';
    Regional regional;
    QString issueDate; // as the report's date field shows it: it gives the records their year
};

struct Row {
    QString label;
    QStringList values; // per measurement, then the whole set; empty where there is none
    bool limitResult = false;
};

struct Table {
    QStringList header; // "Medição 1" ... "Todas"
    QList<Row> rows;
    QStringList notes; // what a figure alone does not say
};

Table of(const Statistics& st, const Style& style);

// Empties the results of the limits: limits typed but refused must not leave the results of
// the limits before them standing as if they were theirs.
void clearLimitResults(Table& table);

// "dd/mm/yyyy* hh:mm:ss" ("mm/dd" in English, as the grid writes dates) with the regional
// separators; the mark says the year is not the logger's. Empty for an invalid time.
QString dateTime(const QDateTime& t, const Style& style);
// "h:mm:ss", hours as many as it takes ("26:00:00").
QString duration(qint64 seconds);
// `decimals` places with the regional separator; no minus sign on a value that rounds to 0.
QString number(double v, int decimals, QChar decimalSeparator);

} // namespace StatisticsTable
