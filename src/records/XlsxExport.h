#pragma once

#include "RecordCells.h"
#include "RecordSet.h"
#include "RecordView.h"
#include "base/AtomicFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

// The record set as a spreadsheet workbook (.xlsx) with typed cells, in the interface
// language: a sheet of the records (measurement, record, date-time as a spreadsheet
// date-time, value as a number shown with its decimals, unit), a statistics sheet and a
// logger sheet as the caller lays them out, and a chart sheet with one line per measurement
// against time.
namespace XlsxExport {

// A cell of the statistics and logger sheets: empty, a text, a number shown with the
// decimals it has, or a date-time (wall-clock time, as the typed view holds it).
using Cell = std::variant<std::monostate, QString, RecordCells::CellNumber, QDateTime>;
using Rows = QList<QList<Cell>>;

struct Content {
    char language = 'p';
    const RecordSet& table;
    const RecordView& view;
    Rows statistics;
    Rows logger;
};

// Writes the workbook to `path` through AtomicFile: a workbook that could not be made
// leaves the earlier file as it was, and the reason is the library's.
AtomicFile::Result write(const QString& path, const Content& content);

// The series a chart can hold; measurements beyond it are left out of the chart (the
// records sheet still has them).
inline constexpr int kMaxSeries = 255;

} // namespace XlsxExport
