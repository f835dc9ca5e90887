#include "XlsxExport.h"

#include "base/Texts.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>

namespace XlsxExport {

namespace {

// Columns of the records sheet.
enum Column { kMeasurement, kRecord, kTime, kValue, kUnit };

// The date display of the interface language: month first in English, as the grid shows it.
QByteArray dateTimeFormat(char language) {
    return language == 'i' ? "mm/dd/yyyy hh:mm:ss" : "dd/mm/yyyy hh:mm:ss";
}

QByteArray axisTimeFormat(char language) {
    return language == 'i' ? "mm/dd hh:mm" : "dd/mm hh:mm";
}

// One workbook being written: the library's handles and the formats shared by the sheets.
struct Book {
    Book(lxw_workbook* workbook, char language) : workbook_(workbook), language_(language) {
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
        dateTime_ = workbook_add_format(workbook_);
        format_set_num_format(dateTime_, dateTimeFormat(language).constData());
    }

    QByteArray text(Txt id) const { return Texts::text(id, language_).toUtf8(); }

    void write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell,
               lxw_format* textFormat = nullptr) {
        if (const auto* s = std::get_if<QString>(&cell)) {
            writeText(sheet, row, col, *s, textFormat);
        } else if (const auto* n = std::get_if<RecordCells::CellNumber>(&cell)) {
            worksheet_write_number(sheet, row, col, n->value(), number(n->decimals));
        } else if (const auto* t = std::get_if<QDateTime>(&cell)) {
            if (!writeTime(sheet, row, col, *t) && t->isValid())
                writeText(sheet, row, col, t->toString(Qt::ISODate));
        }
    }

    // A spreadsheet date-time holds years 1900 to 9999 only (an issue date outside them gives
    // records no date the sheet could show): false when `t` is no such date-time.
    bool writeTime(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QDateTime& t) {
        if (!t.isValid() || t.date().year() < 1900 || t.date().year() > 9999)
            return false;
        const QDate d = t.date();
        const QTime h = t.time();
        lxw_datetime dt{d.year(), d.month(), d.day(), h.hour(), h.minute(), double(h.second())};
        worksheet_write_datetime(sheet, row, col, &dt, dateTime_);
        return true;
    }

    void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& s,
                   lxw_format* format = nullptr) {
        if (!s.isEmpty())
            worksheet_write_string(sheet, row, col, s.toUtf8().constData(), format);
    }

    // A sheet of rows laid out by the caller; the captions of the first column in bold.
    lxw_error addTable(Txt name, const Rows& rows) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_, text(name).constData());
        if (!sheet)
            return LXW_ERROR_PARAMETER_VALIDATION;
        lxw_col_t columns = 1;
        for (lxw_row_t r = 0; r < lxw_row_t(rows.size()); ++r) {
            columns = std::max(columns, lxw_col_t(rows[r].size()));
            for (lxw_col_t c = 0; c < lxw_col_t(rows[r].size()); ++c)
                write(sheet, r, c, rows[r][c], c == 0 ? bold_ : nullptr);
        }
        worksheet_set_column(sheet, 0, 0, 34, nullptr);
        worksheet_set_column(sheet, 1, columns, 20, nullptr);
        return LXW_NO_ERROR;
    }

    // A value shown with exactly the decimals it has.
    lxw_format* number(int decimals) {
        const std::size_t i = std::min<std::size_t>(std::size_t(decimals), numbers_.size() - 1);
        if (!numbers_[i]) {
            numbers_[i] = workbook_add_format(workbook_);
            const QByteArray code = i == 0 ? "0" : "0." + QByteArray(qsizetype(i), '0');
            format_set_num_format(numbers_[i], code.constData());
        }
        return numbers_[i];
    }

    lxw_workbook* workbook_;
    char language_;
    lxw_format* bold_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    std::array<lxw_format*, 19> numbers_{}; // a cell number has at most 18 digits
};

// Rows of the records sheet that one measurement fills.
struct SeriesRows {
    QString name;
    lxw_row_t first = 0, last = 0;
};

QList<SeriesRows> writeRecords(Book& book, lxw_worksheet* sheet, const Content& c) {
    const Txt headers[] = {Txt::SheetMeasurement, Txt::SheetRecord, Txt::SheetTime, Txt::SheetValue,
                           Txt::SheetUnit};
    for (lxw_col_t col = 0; col < std::size(headers); ++col)
        worksheet_write_string(sheet, 0, col, book.text(headers[col]).constData(), book.bold_);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, kMeasurement, kRecord, 12, nullptr);
    worksheet_set_column(sheet, kTime, kTime, 20, nullptr);
    worksheet_set_column(sheet, kValue, kUnit, 12, nullptr);

    const auto cellText = [&](int row, int column) { return c.table.cell(row, column).trimmed(); };
    const QByteArray unit = c.view.unit.toUtf8();
    QList<SeriesRows> series;
    lxw_row_t row = 0;
    for (const MeasurementRecords& m : c.view.measurements) {
        if (m.records.isEmpty())
            continue;
        const QString measurement = m.number              ? QString::number(*m.number)
                                    : m.separatorRow >= 0 ? cellText(m.separatorRow, 1)
                                                          : QString();
        series.append({Texts::text(Txt::StatsMeasurement, c.language).arg(measurement).trimmed(),
                       row + 1, row + lxw_row_t(m.records.size())});
        for (const TypedRecord& r : m.records) {
            ++row;
            if (m.number)
                worksheet_write_number(sheet, row, kMeasurement, *m.number, book.number(0));
            else
                book.writeText(sheet, row, kMeasurement, measurement);
            if (r.record)
                worksheet_write_number(sheet, row, kRecord, *r.record, book.number(0));
            else
                book.writeText(sheet, row, kRecord, cellText(r.row, 0));
            // A record whose date the sheet cannot hold keeps its cells' texts.
            if (!book.writeTime(sheet, row, kTime, r.time))
                book.writeText(sheet, row, kTime,
                               (cellText(r.row, 1) + u' ' + cellText(r.row, 2)).trimmed());
            if (r.value)
                worksheet_write_number(sheet, row, kValue, r.value->value(),
                                       book.number(r.value->decimals));
            else
                book.writeText(sheet, row, kValue, cellText(r.row, 3));
            if (!unit.isEmpty())
                worksheet_write_string(sheet, row, kUnit, unit.constData(), nullptr);
        }
    }
    return series;
}

// Every measurement as a line against time. A scatter chart with lines: each measurement
// keeps its own times (a line chart would put every series on the first one's categories,
// and its date axis cannot show hours).
lxw_error addChart(Book& book, const QByteArray& recordsSheet, const QList<SeriesRows>& series,
                   const Content& c) {
    lxw_chart* chart = workbook_add_chart(book.workbook_, LXW_CHART_SCATTER_STRAIGHT);
    if (!chart)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const SeriesRows& s : series.first(std::min<qsizetype>(series.size(), kMaxSeries))) {
        lxw_chart_series* line = chart_add_series(chart, nullptr, nullptr);
        if (!line)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        chart_series_set_categories(line, recordsSheet.constData(), s.first, kTime, s.last, kTime);
        chart_series_set_values(line, recordsSheet.constData(), s.first, kValue, s.last, kValue);
        chart_series_set_name(line, s.name.toUtf8().constData());
    }
    chart_axis_set_name(chart->x_axis, book.text(Txt::SheetTime).constData());
    chart_axis_set_num_format(chart->x_axis, axisTimeFormat(c.language).constData());
    const QString valueTitle =
        c.view.unit.isEmpty()
            ? Texts::text(Txt::SheetValue, c.language)
            : Texts::text(Txt::SheetValue, c.language) + QStringLiteral(" (") + c.view.unit + u')';
    chart_axis_set_name(chart->y_axis, valueTitle.toUtf8().constData());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chartsheet* sheet =
        workbook_add_chartsheet(book.workbook_, book.text(Txt::SheetChart).constData());
    if (!sheet)
        return LXW_ERROR_PARAMETER_VALIDATION;
    return chartsheet_set_chart(sheet, chart);
}

// The workbook into `file`; the library's reason when it failed.
QString build(const QString& file, const QString& scratch, const Content& c) {
    QByteArray tmpdir = QFile::encodeName(scratch);
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    if (!workbook)
        return QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    Book book(workbook, c.language);
    const QByteArray recordsName = book.text(Txt::SheetRecords);
    lxw_worksheet* records = workbook_add_worksheet(workbook, recordsName.constData());
    lxw_error error = LXW_NO_ERROR;
    if (!records) {
        error = LXW_ERROR_PARAMETER_VALIDATION;
    } else {
        const QList<SeriesRows> series = writeRecords(book, records, c);
        error = book.addTable(Txt::SheetStatistics, c.statistics);
        if (error == LXW_NO_ERROR)
            error = book.addTable(Txt::SheetLogger, c.logger);
        // A chart needs a line to draw.
        if (error == LXW_NO_ERROR && !series.isEmpty())
            error = addChart(book, recordsName, series, c);
    }
    // Closing writes the file, and frees the workbook whatever happened before.
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

} // namespace

AtomicFile::Result write(const QString& path, const Content& content) {
    // The library writes to a file name only: the workbook is made in a private folder and
    // its bytes then go to `path` as every other file does.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return {AtomicFile::Result::WriteFailed, scratch.errorString()};
    const QString file = scratch.filePath(QStringLiteral("book.xlsx"));
    if (const QString problem = build(file, scratch.path(), content); !problem.isEmpty())
        return {AtomicFile::Result::WriteFailed, problem};
    QFile made(file);
    if (!made.open(QIODevice::ReadOnly))
        return {AtomicFile::Result::WriteFailed, made.errorString()};
    return AtomicFile::write(path, made.readAll());
}

} // namespace XlsxExport
