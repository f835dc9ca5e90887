#pragma once

#include "SummaryInput.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The summary report: one A4 portrait page to sign for a record set of up to ten
// measurements. The heading (report fields, logger, origin), the receipt, the verdict in
// large type, a table of the statistics per measurement, a chart of every measurement with
// the limits, the signature lines and a footer with the program, the time the page was made
// and "page x of y". The tables of further measurements flow onto the following pages.
// Laid out in millimetres inside 10 mm margins on any paged device (printer, PDF writer).
class SummaryReport {
public:
    static constexpr int kMeasurementsPerTable = 10;

    enum class Verdict { Within, Outside, NoLimits, NoRecords };
    // No record to judge; else no limit to judge by; else whether any record lies outside.
    static Verdict verdict(const Statistics& st, const Limits& limits);

    // A line of a statistics table: its caption and a text per column ("\n" between the
    // date and the time of a date-time). A section opens the figures of one limit.
    struct Row {
        QString label;
        QStringList cells;
        int lines = 1;
        enum class Kind { Figure, Below, Above } kind = Kind::Figure;
    };
    struct Table {
        QStringList headers;      // per column
        QStringList shortHeaders; // the same where columns are narrow ("M1")
        QList<Row> rows;
        double heightMm() const;
    };

    explicit SummaryReport(SummaryInput input);

    int pageCount() const;

    // Sets the device to A4 portrait with 10 mm margins and paints every page; false when the
    // device cannot be painted on.
    bool print(QPagedPaintDevice& device) const;

private:
    // The statistics of the columns given (measurement 0: the whole set).
    Table table(const QList<const Statistics::Summary*>& columns) const;
    // The measurements of the first page's table, and of each table after it.
    struct Pages {
        QList<QList<const Statistics::Summary*>> tables; // the first page's first
        int tablesPerPage = 1;                           // on the pages after the first
        int count() const;
    };
    Pages pages() const;

    SummaryInput in_;
};
