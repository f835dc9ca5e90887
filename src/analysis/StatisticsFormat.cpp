/*
 * Writes Statistics out as rows, key-value text, tab-separated text, JSON and a spreadsheet sheet.
 * fields() builds one list of keyed extractors, each turning a Summary into text and flagging
 * date-times; rows(), text(), json() and sheet() all walk that list, so their keys and order
 * agree. The below and above groups appear only when the whole set has that side, and their
 * ignored figures only with a delay. label() turns a key into a caption in the interface language,
 * and unreadable() builds the message about the first record left out.
 */
#include "StatisticsFormat.h"

#include "base/Texts.h"

#include <QLocale>

#include <functional>

namespace {

using Summary = Statistics::Summary;
using Outside = Statistics::Outside;

// No zone is written; sheet() appends 'Z' to read the text back as UTC.
QString timeText(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// Six significant digits: 23.456789 becomes "23.4568".
QString sixDigits(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 6) : QString();
}

// Empty text stands for no value; each output turns it into null, "-" or an empty cell.
template <typename T> QString whole(const std::optional<T>& v) {
    return v ? QString::number(*v) : QString();
}

// A figure of a summary as text, and whether it is a date-time (JSON writes those as strings,
// every other figure as a number).
struct Field {
    QString key;
    bool isTime;
    std::function<QString(const Summary&)> text;
};

// The plain figures come first, then the below group, then the above group.
QList<Field> fields(const Statistics& st) {
    QList<Field> f = {
        {"records", false, [](const Summary& s) { return QString::number(s.records); }},
        {"first", true, [](const Summary& s) { return timeText(s.first); }},
        {"last", true, [](const Summary& s) { return timeText(s.last); }},
        {"span_s", false, [](const Summary& s) { return whole(s.spanSeconds); }},
        {"interval_s", false, [](const Summary& s) { return whole(s.intervalSeconds); }},
        {"min", false, [](const Summary& s) { return s.min ? s.min->value.plain() : QString(); }},
        {"min_record", false,
         [](const Summary& s) { return s.min ? QString::number(s.min->record) : QString(); }},
        {"min_time", true,
         [](const Summary& s) { return s.min ? timeText(s.min->time) : QString(); }},
        {"max", false, [](const Summary& s) { return s.max ? s.max->value.plain() : QString(); }},
        {"max_record", false,
         [](const Summary& s) { return s.max ? QString::number(s.max->record) : QString(); }},
        {"max_time", true,
         [](const Summary& s) { return s.max ? timeText(s.max->time) : QString(); }},
        {"mean", false, [](const Summary& s) { return sixDigits(s.mean); }},
        {"sd", false, [](const Summary& s) { return sixDigits(s.sd); }},
        {"mkt", false, [](const Summary& s) { return sixDigits(s.mkt); }},
    };
    // The member pointer lets one body serve both sides; keys take the prefix, as in
    // "below_records".
    const auto side = [&](const char* prefix, std::optional<Outside> Summary::*member) {
        const QString p = QString::fromLatin1(prefix);
        auto get = [member](const Summary& s) { return s.*member; };
        auto key = [&](const char* name) { return p + u'_' + QString::fromLatin1(name); };
        f.append({key("records"), false, [get](const Summary& s) {
                      return get(s) ? QString::number(get(s)->records) : QString();
                  }});
        f.append({key("excursions"), false, [get](const Summary& s) {
                      return get(s) ? QString::number(get(s)->excursions) : QString();
                  }});
        f.append({key("duration_s"), false,
                  [get](const Summary& s) { return get(s) ? whole(get(s)->seconds) : QString(); }});
        f.append({key("first_time"), true, [get](const Summary& s) {
                      return get(s) ? timeText(get(s)->firstTime) : QString();
                  }});
        // Without a delay nothing is ignored, and the figures stay as they always were.
        if (st.limits.delayMinutes == 0)
            return;
        f.append({key("ignored_excursions"), false, [get](const Summary& s) {
                      return get(s) ? QString::number(get(s)->ignored) : QString();
                  }});
        f.append({key("ignored_duration_s"), false, [get](const Summary& s) {
                      return get(s) ? QString::number(get(s)->ignoredSeconds) : QString();
                  }});
    };
    // Statistics::of sets the whole set's side for every limit that is set, even with no
    // measurements, so these tests follow the limits.
    if (st.all.below)
        side("below", &Summary::below);
    if (st.all.above)
        side("above", &Summary::above);
    return f;
}

QString jsonString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

QString jsonValue(const Field& f, const Summary& s) {
    const QString v = f.text(s);
    if (v.isEmpty())
        return QStringLiteral("null");
    // Non-time texts go in unquoted, so each one must already read as a JSON number.
    return f.isTime ? jsonString(v) : v;
}

QString jsonObject(const QList<Field>& fs, const Summary& s) {
    QStringList parts = {QStringLiteral("\"measurement\": %1").arg(s.measurement)};
    QStringList below, above;
    for (const Field& f : fs) {
        const QString& key = f.key;
        const QString item = jsonValue(f, s);
        // Both prefixes are six characters long, so mid(6) strips either one: "below_records"
        // lands as "records" in a nested "below" object.
        if (key.startsWith(u"below_"))
            below << jsonString(key.mid(6)) + QStringLiteral(": ") + item;
        else if (key.startsWith(u"above_"))
            above << jsonString(key.mid(6)) + QStringLiteral(": ") + item;
        else
            parts << jsonString(key) + QStringLiteral(": ") + item;
    }
    // The nested objects come after every plain key, whatever the order of the fields.
    if (!below.isEmpty())
        parts << QStringLiteral("\"below\": {") + below.join(QStringLiteral(", ")) + u'}';
    if (!above.isEmpty())
        parts << QStringLiteral("\"above\": {") + above.join(QStringLiteral(", ")) + u'}';
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

} // namespace

namespace StatisticsFormat {

QList<Row> rows(const Statistics& st) {
    QList<Row> out;
    for (const Field& f : fields(st)) {
        // The values are one per measurement in order, then the whole set's.
        Row r{f.key, {}, f.isTime};
        for (const Summary& s : st.measurements)
            r.values << f.text(s);
        r.values << f.text(st.all);
        out << r;
    }
    return out;
}

QString label(const QString& key, char language) {
    static const std::pair<const char16_t*, Txt> kPlain[] = {
        {u"records", Txt::StatsRecords},
        {u"first", Txt::StatsFirst},
        {u"last", Txt::StatsLast},
        {u"span_s", Txt::StatsSpan},
        {u"interval_s", Txt::StatsInterval},
        {u"min", Txt::StatsMin},
        {u"min_record", Txt::StatsMinRecord},
        {u"min_time", Txt::StatsMinTime},
        {u"max", Txt::StatsMax},
        {u"max_record", Txt::StatsMaxRecord},
        {u"max_time", Txt::StatsMaxTime},
        {u"mean", Txt::StatsMean},
        {u"sd", Txt::StatsSd},
        {u"mkt", Txt::StatsMkt},
    };
    // Plain keys are tried first; side keys always carry a prefix, so "records" alone never
    // reaches the second table.
    for (const auto& [name, id] : kPlain)
        if (key == QStringView(name))
            return Texts::text(id, language);
    static const std::pair<const char16_t*, Txt> kSide[] = {
        {u"records", Txt::StatsOutsideRecords},
        {u"excursions", Txt::StatsExcursions},
        {u"duration_s", Txt::StatsDuration},
        {u"first_time", Txt::StatsFirstTime},
        {u"ignored_excursions", Txt::StatsIgnored},
        {u"ignored_duration_s", Txt::StatsIgnoredDuration},
    };
    // Any key without the "below_" prefix is taken as an above key; an unknown key comes back
    // unchanged.
    const bool below = key.startsWith(u"below_");
    const QString rest = key.mid(6);
    for (const auto& [name, id] : kSide)
        if (rest == QStringView(name))
            return Texts::text(below ? Txt::StatsBelow : Txt::StatsAbove, language)
                .arg(Texts::text(id, language));
    return key;
}

XlsxExport::Rows sheet(const Statistics& st, const Limits& limits, const RecordSet& table,
                       char language) {
    using XlsxExport::Cell;
    // A figure as the text forms write it, typed: the number keeps the decimals it shows.
    const auto number = [](const QString& text) -> Cell {
        // Text that parseNumber does not accept stays a text cell.
        if (const std::optional<RecordCells::CellNumber> n = RecordCells::parseNumber(text))
            return *n;
        return text;
    };
    XlsxExport::Rows out = {{Texts::text(Txt::Label10, language), st.unit}};
    const std::pair<Txt, std::optional<double>> limitRows[] = {{Txt::StatsLower, limits.lower},
                                                               {Txt::StatsUpper, limits.upper}};
    // The shortest fixed form is parsed back into a number, so 2.5 goes through "2.5" and keeps
    // the decimals it shows.
    for (const auto& [caption, value] : limitRows)
        if (value)
            out.append({Texts::text(caption, language),
                        number(QString::number(*value, 'f', QLocale::FloatingPointShortest))});
    if (limits.delayMinutes > 0)
        out.append({Texts::text(Txt::StatsDelay, language),
                    RecordCells::CellNumber{quint64(limits.delayMinutes), 0, false}});
    // An empty row separates the unit and limits from the figures.
    out.append(QList<Cell>());

    // The first header cell is empty, above the column of captions.
    QList<Cell> header = {Cell()};
    for (const Summary& s : st.measurements)
        header << Texts::text(Txt::StatsMeasurement, language).arg(s.measurement);
    header << Texts::text(Txt::StatsAll, language);
    out.append(header);
    for (const Row& r : rows(st)) {
        QList<Cell> cells = {label(r.key, language)};
        for (const QString& v : r.values) {
            if (v.isEmpty())
                cells << Cell();
            else if (r.time) // wall-clock time, held as UTC as the typed view holds it
                cells << QDateTime::fromString(v + u'Z', Qt::ISODate);
            else
                cells << number(v);
        }
        out.append(cells);
    }
    // After a blank row comes the message naming the first unreadable record, if there is one.
    if (const QString left = unreadable(st, table, Texts::text(Txt::StatsRecordDamaged, language));
        !left.isEmpty())
        out << QList<Cell>{} << QList<Cell>{left};
    return out;
}

QString text(const Statistics& st) {
    const QList<Field> fs = fields(st);
    // Keys stay untranslated, and delay_min appears only when there is a delay.
    QString out = QStringLiteral("unit: ") + st.unit + u'\n';
    if (st.limits.delayMinutes > 0)
        out += QStringLiteral("delay_min: %1\n").arg(st.limits.delayMinutes);
    auto block = [&](const Summary& s, const QString& name) {
        out += QStringLiteral("\nmeasurement: ") + name + u'\n';
        for (const Field& f : fs) {
            const QString v = f.text(s);
            out += f.key + QStringLiteral(": ") + (v.isEmpty() ? QStringLiteral("-") : v) + u'\n';
        }
    };
    for (const Summary& s : st.measurements)
        block(s, QString::number(s.measurement));
    block(st.all, QStringLiteral("all"));
    return out;
}

QString tabSeparated(const QStringList& header, const QStringList& labels, const QList<Row>& rows) {
    QString out = header.join(u'\t') + u'\n';
    // A row without a label falls back to its key.
    for (qsizetype i = 0; i < rows.size(); ++i)
        out += labels.value(i, rows[i].key) + u'\t' + rows[i].values.join(u'\t') + u'\n';
    return out;
}

// Each measurement object sits on its own line, indented four spaces, and uses the same field list
// as "all".
QByteArray json(const Statistics& st) {
    const QList<Field> fs = fields(st);
    QStringList measurements;
    for (const Summary& s : st.measurements)
        measurements << QStringLiteral("    ") + jsonObject(fs, s);
    QString out = QStringLiteral("{\n  \"unit\": ") + jsonString(st.unit);
    if (st.limits.delayMinutes > 0)
        out += QStringLiteral(",\n  \"delay_min\": %1").arg(st.limits.delayMinutes);
    out += QStringLiteral(",\n  \"measurements\": [");
    // With no measurements, the array is written as "[]".
    if (!measurements.isEmpty())
        out += u'\n' + measurements.join(QStringLiteral(",\n")) + QStringLiteral("\n  ");
    out += QStringLiteral("],\n  \"all\": ") + jsonObject(fs, st.all) + QStringLiteral("\n}\n");
    return out.toUtf8();
}

QString unreadable(const Statistics& st, const RecordSet& table, const QString& pattern) {
    if (!st.firstUnreadable)
        return {};
    const TypedRecord& r = *st.firstUnreadable;
    // Uses the record's own number when it has one, else its row; column 3 of the table is taken
    // as the value cell and trimmed.
    return pattern.arg(r.record ? QString::number(*r.record) : QString::number(r.row))
        .arg(table.cell(r.row, 3).trimmed());
}

} // namespace StatisticsFormat
