#pragma once

#include "RecordSet.h"
#include "RecordView.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// The records of the table as CSV (RFC 4180, UTF-8, CR LF) for spreadsheets and scripts:
//   measurement,record,date,time,timestamp,value,unit
// one line per record of the typed view; a field that did not convert is written as its
// cell text, trimmed. The header names stay the same in every style, so scripts keep
// reading them.
namespace CsvExport {

// What separates the fields and the decimals of the values.
struct Style {
    QChar delimiter = u',';
    QChar decimal = u'.';

    // The style a spreadsheet of the region expects: where the decimals are separated by a
    // comma, the fields are separated by a semicolon.
    static Style regional(QChar decimalSeparator);
    bool operator==(const Style&) const = default;
};

QByteArray write(const RecordSet& table, const RecordView& view, Style style = {});

// One field quoted when it holds the delimiter, a quote or a line break.
QString quoted(const QString& field, QChar delimiter = u',');

} // namespace CsvExport
