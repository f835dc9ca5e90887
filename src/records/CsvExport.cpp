/*
 * Writes the typed record view as CSV text, one seven-field line per record, using converted
 * values where the view has them and the trimmed table cell otherwise, with the delimiter and
 * decimal mark taken from Style.
 */
#include "CsvExport.h"

namespace CsvExport {

Style Style::regional(QChar decimalSeparator) {
    // A comma decimal would clash with comma fields: regional(',') gives ';' and ',', while
    // regional('.') gives ',' and '.'.
    if (decimalSeparator == u',')
        return {u';', u','};
    return {u',', decimalSeparator};
}

QString quoted(const QString& field, QChar delimiter) {
    if (!field.contains(delimiter) && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    // Only fields holding the delimiter, a quote, CR or LF reach here; inner quotes are doubled,
    // so a"b becomes "a""b".
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QByteArray write(const RecordSet& table, const RecordView& view, Style style) {
    const auto cell = [&](int row, int column) {
        return quoted(table.cell(row, column).trimmed(), style.delimiter);
    };
    const auto value = [&](const RecordCells::CellNumber& n) {
        QString plain = n.plain();
        // plain() uses '.', so in the ';' style 12.5 becomes 12,5 and needs no quotes.
        if (style.decimal != u'.')
            plain.replace(u'.', style.decimal);
        return quoted(plain, style.delimiter);
    };
    const QString unit = quoted(view.unit, style.delimiter);
    const QStringList header = {"measurement", "record", "date", "time",
                                "timestamp",   "value",  "unit"};
    QString text = header.join(style.delimiter) + QStringLiteral("\r\n");
    text.reserve(text.size() + qsizetype(view.recordCount()) * 64);
    for (const MeasurementRecords& m : view.measurements) {
        // Falls back from the measurement's number to column 1 of its separator row, else empty.
        const QString measurement = m.number              ? QString::number(*m.number)
                                    : m.separatorRow >= 0 ? cell(m.separatorRow, 1)
                                                          : QString();
        for (const TypedRecord& r : m.records) {
            const QStringList fields = {
                measurement,
                r.record ? QString::number(*r.record) : cell(r.row, 0),
                cell(r.row, 1),
                cell(r.row, 2),
                r.time.isValid() ? r.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                 : QString(),
                r.value ? value(*r.value) : cell(r.row, 3),
                unit,
            };
            text += fields.join(style.delimiter);
            text += QStringLiteral("\r\n");
        }
    }
    return text.toUtf8();
}

} // namespace CsvExport
