/*
 * Turns the table's cell texts, or a download's records, into typed record numbers, times and
 * values grouped by measurement. Both builders share recordTime and its year rule, so cells
 * written for a download read back as the same view. RecordViewCache rebuilds only when the table,
 * its revision or the context changes.
 */
#include "RecordView.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// `count` groups of one to four digits, each pair split by one character that is not a digit
// ("dd/mm", "hh:mm:ss", "dd/mm/yyyy" whatever the regional separators were). Blanks around
// the whole are ignored.
bool splitNumbers(QStringView s, int count, int* out) {
    s = s.trimmed();
    qsizetype i = 0;
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            // A separator is exactly one character that is neither a digit nor a blank, so "12
            // /03" and "12//03" both fail.
            if (i >= s.size() || isDigit(s[i]) || s[i].isSpace())
                return false;
            ++i;
        }
        int value = 0, digits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            // A fifth digit fails the whole text rather than growing the value.
            if (digits == 4)
                return false;
            value = value * 10 + (s[i].unicode() - u'0');
        }
        if (digits == 0)
            return false;
        out[n] = value;
    }
    return i == s.size();
}

std::optional<int> wholeNumber(QStringView s) {
    int v = 0;
    if (!splitNumbers(s, 1, &v))
        return std::nullopt;
    return v;
}

std::optional<QDate> issueDate(const QString& text) {
    int dmy[3];
    if (!splitNumbers(text, 3, dmy))
        return std::nullopt;
    const QDate d(dmy[2], dmy[1], dmy[0]);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

// The logger keeps no year: a record takes the year of the issue date, or the year before
// when its day and month come after the issue date.
QDateTime recordTime(int day, int month, int hour, int minute, int second,
                     const std::optional<QDate>& issued) {
    if (!issued)
        return {};
    // Example: issued 15/03/2024, a record on 20/12 comes after the issue date and takes 2023. A
    // record on 10/03, or on 15/03 itself, takes 2024.
    const bool afterIssue = std::pair(month, day) > std::pair(issued->month(), issued->day());
    const QDate date(issued->year() - (afterIssue ? 1 : 0), month, day);
    const QTime time(hour, minute, second);
    // A 29/02 in a non-leap year, or hour 24 and above, gives an invalid time rather than a
    // wrapped one.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime recordTime(const QString& dateCell, const QString& timeCell, bool monthFirst,
                     const std::optional<QDate>& issued) {
    int dm[2], hms[3];
    if (!issued || !splitNumbers(dateCell, 2, dm) || !splitNumbers(timeCell, 3, hms))
        return {};
    const int month = monthFirst ? dm[0] : dm[1];
    const int day = monthFirst ? dm[1] : dm[0];
    return recordTime(day, month, hms[0], hms[1], hms[2], issued);
}

bool blankRow(const RecordSet::Row& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const QString& cell) { return QStringView(cell).trimmed().isEmpty(); });
}

} // namespace

RecordView RecordView::build(const RecordSet& table, const Context& context) {
    RecordView view;
    view.unit = context.unit.trimmed();
    const std::optional<QDate> issued = issueDate(context.issueDate);
    for (int r = 1; r < table.rowCountTotal(); ++r) {
        const RecordSet::Row& row = table.row(r);
        if (RecordCells::isSeparatorRow(row)) {
            // A separator row opens a measurement even when no record follows it. Its number is
            // read from its second cell.
            view.measurements.append(MeasurementRecords{wholeNumber(row[1]), r, {}});
            continue;
        }
        if (blankRow(row))
            continue;
        // Records above any separator row go into an unnumbered measurement with separatorRow -1.
        if (view.measurements.isEmpty())
            view.measurements.append(MeasurementRecords{});
        view.measurements.last().records.append(TypedRecord{
            r,
            wholeNumber(row[0]),
            recordTime(row[1], row[2], context.monthFirst, issued),
            RecordCells::parseNumber(row[3], context.decimalSeparator),
        });
    }
    return view;
}

RecordView RecordView::fromRecords(const QList<LoggerReply::Record>& records, int decimalsCode,
                                   const RecordLayout& layout, const Context& context) {
    RecordView view;
    view.unit = context.unit.trimmed();
    const std::optional<QDate> issued = issueDate(context.issueDate);
    const int places = RecordCells::decimalPlaces(decimalsCode);
    qsizetype s = 0;
    // Records beyond the layout's rows are dropped. Each separator whose row comes before this
    // record's row is opened first.
    for (qsizetype i = 0; i < records.size() && i < layout.rows.size(); ++i) {
        const int row = layout.rows[i];
        for (; s < layout.separators.size() && layout.separators[s].first < row; ++s)
            view.measurements.append(
                MeasurementRecords{layout.separators[s].second, layout.separators[s].first, {}});
        if (view.measurements.isEmpty())
            view.measurements.append(MeasurementRecords{});
        const LoggerReply::Record& r = records[i];
        const int value = RecordCells::signedValue(r.raw);
        view.measurements.last().records.append(TypedRecord{
            row,
            // As the number cell reads: four digits at most.
            i < 9999 ? std::optional<int>(int(i) + 1) : std::nullopt,
            recordTime(r.day, r.month, r.hour, r.minute, r.second, issued),
            RecordCells::CellNumber{quint64(value < 0 ? -qint64(value) : value), places, value < 0},
        });
    }
    // Separators after the last record still open empty measurements, as build would read them
    // from the table.
    for (; s < layout.separators.size(); ++s)
        view.measurements.append(
            MeasurementRecords{layout.separators[s].second, layout.separators[s].first, {}});
    return view;
}

const TypedRecord* RecordView::atRow(int row) const {
    for (const MeasurementRecords& m : measurements) {
        // Measurements are in table order, and each one's records are in increasing rows. The
        // first measurement whose last row reaches `row` is therefore the only one that can hold
        // it, and the binary search then needs an exact match.
        if (m.records.isEmpty() || m.records.last().row < row)
            continue;
        const auto it = std::lower_bound(m.records.begin(), m.records.end(), row,
                                         [](const TypedRecord& t, int r) { return t.row < r; });
        return it != m.records.end() && it->row == row ? &*it : nullptr;
    }
    return nullptr;
}

int RecordView::recordCount() const {
    int n = 0;
    for (const MeasurementRecords& m : measurements)
        n += int(m.records.size());
    return n;
}

const RecordView& RecordViewCache::get(const RecordSet& table, const RecordView::Context& context,
                                       const std::function<RecordView()>& build) {
    // The view is built again when there is none yet, when the table is another object, when its
    // revision moved, or when the context differs.
    if (!view_ || table_ != &table || revision_ != table.revision() || !(context_ == context)) {
        // A non-empty build function replaces reading the cells. Either way, the view is stored
        // with the table, revision and context it was made for.
        view_ = build ? build() : RecordView::build(table, context);
        table_ = &table;
        revision_ = table.revision();
        context_ = context;
    }
    return *view_;
}
