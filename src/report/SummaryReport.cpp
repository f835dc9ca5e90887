/*
 * Lays out and paints the summary report in millimetres on a paged device. An anonymous
 * PagePainter holds the QPainter, the millimetre converter and the SummaryInput, and paints one
 * part at a time: heading, receipt box, verdict, statistics tables, signatures and footer. Most
 * parts return the y where they end, so print chains them down the page. SummaryReport::table
 * turns Statistics summaries into rows of text, and pages splits the measurements into tables and
 * works out how many later tables fit on a page. print and pageCount both go through pages(), so
 * the "page x of y" footer matches the page count callers get.
 */
#include "SummaryReport.h"

#include "ReportPage.h"
#include "SummaryChart.h"
#include "SummaryFormat.h"
#include "base/Texts.h"
#include "records/RecordAnomalies.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

using ReportPage::Millimetres;
using Summary = Statistics::Summary;
using Row = SummaryReport::Row;

// Millimetres inside the margins of an A4 portrait page.
constexpr double kPageWidth = 190;
// A4 is 210 by 297 mm; less a 10 mm margin on each side this leaves 190 by 277.
constexpr double kPageHeight = 277;
constexpr double kFooterHeight = 6;
// Room kept above the footer for the two signature lines, which signatures() puts at 7 and 16 mm
// below its top.
constexpr double kSignaturesHeight = 19;
constexpr double kGap = 3;
// The chart gets at least this height even when the parts above it leave less room.
constexpr double kMinChartHeight = 55;

// The heading's lines, the receipt and the verdict.
constexpr double kFieldPoints = 7.5;
// Height of one heading or receipt line; those parts move down by this much per line.
constexpr double kFieldLine = 3.5;
constexpr double kVerdictHeight = 17;
// The statistics tables.
constexpr double kTablePoints = 6.5;
constexpr double kTableLine = 2.8;
// Added once per table row on top of its text lines: a two-line date-time row is 2 * 2.8 + 0.7 =
// 6.3 mm.
constexpr double kRowPadding = 0.7;
constexpr double kLabelWidth = 36;
// Columns share what the label column leaves, up to this cap: ten columns get (190 - 36) / 10 =
// 15.4 mm, while four would get 38.5 mm and are capped at 24.
constexpr double kMaxColumnWidth = 24;
constexpr double kCaptionHeight = 4;
// A text too wide for its box is set down to this fraction of its size before it is cut.
constexpr double kNarrowest = 0.75;
// The pages after the first: a heading line, then tables.
constexpr double kContinuationTop = 9;

const QColor kWithinColour(0, 120, 0);
const QColor kOutsideColour(200, 0, 0);
const QColor kNeutralColour(90, 90, 90);
const QColor kRuleColour(170, 170, 170);

// A table's header row uses rowHeight(2); heightMm depends on this same formula to measure tables.
double rowHeight(int lines) {
    return lines * kTableLine + kRowPadding;
}

// Blank values show a dash, so an empty field is not mistaken for missing text.
QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Paints one page's parts, in millimetres.
class PagePainter {
public:
    PagePainter(QPainter& p, const Millimetres& mm, const SummaryInput& in)
        : p_(p), mm_(mm), in_(in) {}

    QString text(Txt id) const { return Texts::text(id, in_.language); }

    // Draws `s` in a box; returns the width it took. A text a little too wide for the box is
    // set smaller, one far too wide is cut short with an ellipsis.
    double draw(double x, double y, double w, double h, const QString& s, QFont font,
                const QColor& colour = Qt::black, int flags = Qt::AlignLeft | Qt::AlignTop) {
        // Widths are measured in device units, and mm_ converts millimetres to them. The font is
        // scaled by box width over the widest line, but never below kNarrowest. Each line is then
        // elided to the box width.
        const QStringList lines = s.split(u'\n');
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, QFontMetricsF(font, p_.device()).horizontalAdvance(line));
        if (widest > mm_(w))
            font.setPointSizeF(font.pointSizeF() * std::max(kNarrowest, mm_(w) / widest));
        const QFontMetricsF fm(font, p_.device());
        QStringList shown;
        double used = 0;
        for (const QString& line : lines) {
            shown << fm.elidedText(line, Qt::ElideRight, mm_(w));
            used = std::max(used, fm.horizontalAdvance(shown.last()));
        }
        p_.setFont(font);
        p_.setPen(colour);
        p_.drawText(mm_.rect(x, y, w, h), flags, shown.join(u'\n'));
        // used is in device units; dividing by perMm gives millimetres. The result is capped at w,
        // so field() can start the value right after its caption.
        return std::min(w, used / mm_.perMm);
    }

    void rule(double y, double x0 = 0, double x1 = kPageWidth, double width = 0.3,
              const QColor& colour = Qt::black) {
        p_.setPen(QPen(colour, mm_(width)));
        p_.drawLine(QPointF(mm_(x0), mm_(y)), QPointF(mm_(x1), mm_(y)));
    }

    // "Caption: value" with the caption in bold.
    void field(double x, double y, double w, const QString& caption, const QString& value) {
        // The value starts 0.8 mm after the caption's measured width; if the caption fills w, the
        // value is left almost no width and is elided.
        const double used = draw(x, y, w, kFieldLine, caption + QStringLiteral(": "),
                                 ReportPage::arial(kFieldPoints, true));
        draw(x + used + 0.8, y, w - used - 0.8, kFieldLine, value, ReportPage::arial(kFieldPoints));
    }

    // The first page's heading; returns where it ends.
    double heading() {
        // The title box (0 to 110 mm) overlaps the equipment box (100 to 190 mm); the equipment
        // text is right-aligned within its box.
        draw(0, 0, 110, 8, text(Txt::SummaryTitle), ReportPage::arial(14, true));
        draw(100, 1, kPageWidth - 100, 7,
             text(Txt::SheetEquipment) + QStringLiteral(": ") + in_.logger.equipment,
             ReportPage::arial(10, true), Qt::black, Qt::AlignRight | Qt::AlignTop);
        rule(8.5);

        const SummaryInput::Fields& f = in_.fields;
        const SummaryInput::Logger& l = in_.logger;
        // Both columns must have five entries, because the loop below counts to five; the left
        // column is 96 mm wide and the right one starts at 100 mm.
        const std::pair<QString, QString> left[] = {
            {text(Txt::FieldTitle), f.title.trimmed()},
            {text(Txt::FieldObjective), f.objective.trimmed()},
            {text(Txt::FieldResponsible), f.responsible.trimmed()},
            {text(Txt::SheetIssueDate), f.issueDate.trimmed()},
            {text(Txt::SummaryModuleAddress), orDash(in_.address)},
        };
        const std::pair<QString, QString> right[] = {
            {text(Txt::SheetQuantity), l.quantity.trimmed()},
            {text(Txt::SheetUnit), l.unit.trimmed()},
            {text(Txt::SheetRecordsPerMeasurement), QString::number(l.recordsPerMeasurement)},
            {text(Txt::SheetStoredMeasurements), QString::number(l.storedMeasurements)},
            {text(Txt::SheetConfiguredMeasurements), QString::number(l.configuredMeasurements)},
        };
        // Starts just below the rule at 8.5 mm; the five field lines end at 10 + 5 * 3.5 = 27.5
        // mm.
        double y = 10;
        for (int i = 0; i < 5; ++i, y += kFieldLine) {
            field(0, y, 96, left[i].first, left[i].second);
            field(100, y, kPageWidth - 100, right[i].first, right[i].second);
        }

        const QString origin = text(Txt::SheetOrigin);
        // A download wins over a file. It shows when the download ended, with its UTC offset, and
        // the archive row once there is one. A file shows its name and SHA-256 in hex, with a dash
        // when the hash is empty. With neither, a generic download origin line is shown.
        if (in_.wire) {
            QString when = text(Txt::SummaryDownloadedAt)
                               .arg(SummaryFormat::dateTimeWithOffset(in_.wire->finishedLocal,
                                                                      in_.wire->utcOffsetSeconds,
                                                                      in_.language, in_.regional));
            if (in_.wire->archiveId)
                when +=
                    QStringLiteral("; ") + text(Txt::SummaryArchiveId).arg(*in_.wire->archiveId);
            field(0, y, kPageWidth, origin, when);
            y += kFieldLine;
        } else if (in_.file) {
            field(0, y, kPageWidth, origin,
                  text(Txt::SheetOriginFile) + QStringLiteral(": ") + in_.file->name);
            y += kFieldLine;
            field(0, y, kPageWidth, QStringLiteral("SHA-256"),
                  orDash(QString::fromLatin1(in_.file->sha256.toHex())));
            y += kFieldLine;
        } else {
            field(0, y, kPageWidth, origin, text(Txt::SheetOriginDownload));
            y += kFieldLine;
        }
        return y;
    }

    // The receipt, what the records' times show and the notes in a grey box; returns where it
    // ends.
    double receipt(double y) {
        QStringList lines;
        QString state;
        bool anomaly = false;
        if (const std::optional<DownloadReceipt>& r = in_.receipt) {
            // For a file the three counts mean header count, expected and read, so it uses a
            // different sentence.
            const Txt line = in_.file ? Txt::SummaryFileReceipt : Txt::SummaryReceipt;
            lines << text(line).arg(Texts::count(r->announced), Texts::count(r->expected),
                                    Texts::count(r->received));
            QStringList problems;
            // Each problem found adds a phrase; the state line joins them, or says the receipt is
            // complete when there are none.
            if (r->received < r->announced)
                problems << text(Txt::DownloadIncompleteStatus)
                                .arg(Texts::count(r->received), Texts::count(r->announced));
            if (r->stopped)
                problems << text(Txt::SummaryStopped);
            if (r->beyondOneReply() > 0)
                problems << text(Txt::SummaryBeyondOneReply).arg(Texts::count(r->beyondOneReply()));
            anomaly = !problems.isEmpty();
            state = anomaly ? problems.join(QStringLiteral("; ")) : text(Txt::SummaryComplete);
        }
        const QStringList anomalies = timeAnomalies();
        // The box height follows the line count: a receipt with no problems, one time anomaly and
        // no notes gives 1 + 1 + 1 = 3 lines, so 3 * 3.5 + 1.5 = 12 mm.
        const int count = int(lines.size()) + (state.isEmpty() ? 0 : 1) + int(anomalies.size()) +
                          int(in_.notes.size());
        // No receipt, no anomaly and no note means no box at all, and y comes back unchanged.
        if (count == 0)
            return y;
        const double height = count * kFieldLine + 1.5;
        p_.fillRect(mm_.rect(0, y, kPageWidth, height), QColor(242, 242, 242));
        double at = y + 0.75;
        for (const QString& line : lines) {
            draw(1.5, at, kPageWidth - 3, kFieldLine, line, ReportPage::arial(kFieldPoints));
            at += kFieldLine;
        }
        if (!state.isEmpty()) {
            draw(1.5, at, kPageWidth - 3, kFieldLine, state, ReportPage::arial(kFieldPoints, true),
                 anomaly ? kOutsideColour : kWithinColour);
            at += kFieldLine;
        }
        // Time anomalies come first, then the notes, all in the outside colour.
        for (const QString& line : anomalies + in_.notes) {
            draw(1.5, at, kPageWidth - 3, kFieldLine, line, ReportPage::arial(kFieldPoints),
                 kOutsideColour);
            at += kFieldLine;
        }
        return y + height;
    }

    // A line for each kind of anomaly the records' times show. Only a download has a PC
    // clock to be ahead of.
    QStringList timeAnomalies() const {
        return SummaryFormat::anomalies(
            RecordAnomalies::of(in_.records, in_.wire ? in_.wire->finishedLocal : QDateTime()),
            in_.language, in_.regional);
    }

    // Draws a 17 mm band: a frame and large word in the verdict's colour, with the limits in small
    // type under it.
    double verdict(double y) {
        const SummaryReport::Verdict v = SummaryReport::verdict(in_.statistics, in_.limits);
        const auto [words, colour] = [&]() -> std::pair<Txt, QColor> {
            switch (v) {
            case SummaryReport::Verdict::Within:
                return {Txt::SummaryWithin, kWithinColour};
            case SummaryReport::Verdict::Outside:
                return {Txt::SummaryOutside, kOutsideColour};
            case SummaryReport::Verdict::NoLimits:
                return {Txt::SummaryNoLimits, kNeutralColour};
            case SummaryReport::Verdict::NoRecords:
                // NoRecords breaks out to the final return, which also covers any value outside
                // the listed enumerators.
                break;
            }
            return {Txt::SummaryNoRecords, kNeutralColour};
        }();
        p_.setPen(QPen(colour, mm_(0.6)));
        p_.setBrush(Qt::NoBrush);
        // Inset by half the 0.6 mm pen width, so the frame stays inside the band.
        p_.drawRect(mm_.rect(0.3, y + 0.3, kPageWidth - 0.6, kVerdictHeight - 0.6));
        draw(0, y + 1, kPageWidth, 10, text(words), ReportPage::arial(22, true), colour,
             Qt::AlignHCenter | Qt::AlignVCenter);
        QStringList limits;
        const QString unit = in_.logger.unit.trimmed();
        // Only the limits that are set add an entry; with just an upper limit there is one entry.
        const std::pair<Txt, std::optional<double>> sides[] = {{Txt::StatsLower, in_.limits.lower},
                                                               {Txt::StatsUpper, in_.limits.upper}};
        for (const auto& [caption, value] : sides)
            if (value)
                limits << text(caption) + u' ' + limitText(*value) + u' ' + unit;
        // Shorter excursions were not counted: the page says so beside the limits.
        if (in_.limits.any() && in_.limits.delayMinutes > 0)
            limits << text(Txt::StatsDelay) + u' ' + QString::number(in_.limits.delayMinutes);
        draw(0, y + 11, kPageWidth, 4.5, limits.join(QStringLiteral("      ")),
             ReportPage::arial(8), Qt::black, Qt::AlignHCenter | Qt::AlignVCenter);
        return y + kVerdictHeight;
    }

    QString limitText(double v) const {
        return SummaryFormat::limit(v, in_.logger.decimals, in_.regional.decimalSeparator);
    }

    // A caption over a table of measurements `first` to `last` of `total`.
    void caption(double y, int first, int last, int total) {
        // The placeholders take the first shown measurement, the last one and the total, in that
        // order.
        draw(0, y, kPageWidth, kCaptionHeight,
             text(Txt::SummaryMeasurementsRange).arg(first).arg(last).arg(total),
             ReportPage::arial(kFieldPoints, true));
    }

    // Returns where the table ends.
    double table(double y, const SummaryReport::Table& t) {
        const int columns = int(t.headers.size());
        // With no column the width is zero, and the table is just the label column.
        const double columnWidth =
            columns > 0 ? std::min(kMaxColumnWidth, (kPageWidth - kLabelWidth) / columns) : 0;
        const double width = kLabelWidth + columns * columnWidth;
        const QFont plain = ReportPage::arial(kTablePoints);
        const QFont bold = ReportPage::arial(kTablePoints, true);

        // Lines between the columns of a row.
        const auto columnLines = [&](double from, double to) {
            p_.setPen(QPen(kRuleColour, mm_(0.1)));
            for (int c = 0; c < columns; ++c) {
                const double x = kLabelWidth + c * columnWidth;
                p_.drawLine(QPointF(mm_(x), mm_(from)), QPointF(mm_(x), mm_(to)));
            }
        };

        // The header: the measurements, by their short names where a column is too narrow
        // for the word.
        const QFontMetricsF fm(bold, p_.device());
        // If any header's first line (the text before "\n") does not fit its column less 1 mm,
        // every column switches to the short headers, so all headers keep one style.
        bool narrow = false;
        for (const QString& header : t.headers)
            narrow =
                narrow || fm.horizontalAdvance(header.section(u'\n', 0, 0)) > mm_(columnWidth - 1);
        const QStringList& headers = narrow ? t.shortHeaders : t.headers;
        const double top = y;
        // The header row is always two lines tall, matching heightMm.
        double h = rowHeight(2);
        p_.fillRect(mm_.rect(0, y, width, h), QColor(228, 228, 228));
        for (int c = 0; c < columns; ++c)
            draw(kLabelWidth + c * columnWidth, y, columnWidth, h, headers[c], bold, Qt::black,
                 Qt::AlignHCenter | Qt::AlignVCenter);
        columnLines(y, y + h);
        y += h;
        for (const Row& r : t.rows) {
            h = rowHeight(r.lines);
            rule(y, 0, width, 0.1, kRuleColour);
            // Section rows (Below/Above) are tinted across the full width, with the label only and
            // no column lines. Figure rows have a label plus one cell per column.
            if (r.kind != Row::Kind::Figure) {
                p_.fillRect(mm_.rect(0, y, width, h), r.kind == Row::Kind::Above
                                                          ? QColor(253, 226, 226)
                                                          : QColor(226, 230, 253));
                draw(1, y, width - 2, h, r.label, bold, Qt::black,
                     Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                // A caption stands on the line of a date-time's date.
                const double inside = y + kRowPadding / 2;
                draw(1, inside, kLabelWidth - 2, h, r.label, plain);
                // Cells past the column count are not drawn; a row with fewer cells leaves its
                // last columns blank.
                for (int c = 0; c < columns && c < r.cells.size(); ++c)
                    draw(kLabelWidth + c * columnWidth, inside, columnWidth, h, r.cells[c], plain,
                         Qt::black, Qt::AlignHCenter | Qt::AlignTop);
                columnLines(y, y + h);
            }
            y += h;
        }
        // The outer frame is drawn last, so it lies over the fills.
        p_.setPen(QPen(Qt::black, mm_(0.2)));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(mm_.rect(0, top, width, y - top));
        return y;
    }

    void signatures() {
        // 277 - 6 - 19 = 252 mm; the signing lines fall at 259 and 268 mm.
        const double top = kPageHeight - kFooterHeight - kSignaturesHeight;
        const QFont font = ReportPage::arial(8, true);
        const Txt who[] = {Txt::SummaryReviewed, Txt::SummaryApproved};
        for (int i = 0; i < 2; ++i) {
            const double base = top + 7 + i * 9; // the line people sign on
            const double used = draw(0, base - 4, 40, 4, text(who[i]) + u':', font);
            // The signing line runs from 2 mm after the caption's measured width to 128 mm; the
            // date caption starts at 134 mm.
            rule(base, used + 2, 128, 0.2);
            const double dateUsed = draw(134, base - 4, 20, 4, text(Txt::SummaryDate) + u':', font);
            rule(base, 134 + dateUsed + 2, kPageWidth, 0.2);
        }
    }

    void footer(int page, int pageCount) {
        // The footer text starts at 272 mm, with a thin rule half a millimetre above it.
        const double y = kPageHeight - kFooterHeight + 1;
        rule(y - 0.5, 0, kPageWidth, 0.1, kRuleColour);
        const QFont font = ReportPage::arial(7);
        draw(0, y, 150, 4,
             text(Txt::SummaryMadeBy)
                 .arg(in_.program,
                      SummaryFormat::dateTimeWithOffset(in_.madeAt, in_.madeAt.offsetFromUtc(),
                                                        in_.language, in_.regional)),
             font);
        draw(150, y, kPageWidth - 150, 4, text(Txt::SummaryPage).arg(page).arg(pageCount), font,
             Qt::black, Qt::AlignRight | Qt::AlignTop);
    }

    // The heading of the pages after the first: the report, the equipment and the title.
    void continuationHeading() {
        QString line = text(Txt::SummaryTitle) + QStringLiteral(" - ") + text(Txt::SheetEquipment) +
                       QStringLiteral(": ") + in_.logger.equipment;
        // The title is added only when it has more than blanks.
        if (!in_.fields.title.trimmed().isEmpty())
            line += QStringLiteral(" - ") + in_.fields.title.trimmed();
        draw(0, 0, kPageWidth, 6, line, ReportPage::arial(9, true));
        rule(kContinuationTop - 2.5);
    }

private:
    QPainter& p_;
    const Millimetres& mm_;
    const SummaryInput& in_;
};

} // namespace

SummaryReport::Verdict SummaryReport::verdict(const Statistics& st, const Limits& limits) {
    // The order matters: no records is reported even when there are no limits.
    if (st.all.records == 0)
        return Verdict::NoRecords;
    if (!limits.any())
        return Verdict::NoLimits;
    // Counts whole-set records below and above; a single record outside gives Outside.
    const int outside =
        (st.all.below ? st.all.below->records : 0) + (st.all.above ? st.all.above->records : 0);
    return outside > 0 ? Verdict::Outside : Verdict::Within;
}

double SummaryReport::Table::heightMm() const {
    // Must add up the same row heights that PagePainter::table draws, or pages() will fit the
    // wrong number of tables on a page.
    double h = rowHeight(2);
    for (const Row& r : rows)
        h += rowHeight(r.lines);
    return h;
}

SummaryReport::SummaryReport(SummaryInput input) : in_(std::move(input)) {}

SummaryReport::Table SummaryReport::table(const QList<const Summary*>& columns) const {
    const char language = in_.language;
    const QChar separator = in_.regional.decimalSeparator;
    const int decimals = in_.logger.decimals;
    const auto text = [&](Txt id) { return Texts::text(id, language); };
    const auto when = [&](const QDateTime& t) {
        // The date and time are split by "\n", which is why date-time rows are two lines tall.
        return t.isValid() ? SummaryFormat::date(t.date(), language, in_.regional) + u'\n' +
                                 SummaryFormat::time(t.time(), in_.regional)
                           : QStringLiteral("-");
    };
    const auto number = [&](const std::optional<double>& v) {
        return v ? SummaryFormat::number(*v, decimals, separator) : QStringLiteral("-");
    };
    const auto value = [&](const std::optional<Statistics::Extreme>& e) {
        return e ? SummaryFormat::value(e->value, separator) : QStringLiteral("-");
    };

    Table t;
    for (const Summary* s : columns) {
        const QString n = QString::number(s->measurement);
        // Measurement 0 is the whole set and is headed by the word for all; the others get the
        // measurement word and number.
        t.headers << (s->measurement == 0 ? text(Txt::StatsAll)
                                          : text(Txt::SheetMeasurement) + u'\n' + n);
        t.shortHeaders << (s->measurement == 0 ? text(Txt::StatsAll)
                                               : text(Txt::AnalysisMeasurement) + n);
    }
    // A row added without a cell function has no cells; table() draws it as a section heading.
    const auto add = [&](const QString& label, int lines,
                         const std::function<QString(const Summary&)>& cell,
                         Row::Kind kind = Row::Kind::Figure) {
        Row r{label, {}, lines, kind};
        if (cell)
            for (const Summary* s : columns)
                r.cells << cell(*s);
        t.rows << r;
    };
    add(text(Txt::StatsRecords), 1, [](const Summary& s) { return QString::number(s.records); });
    add(text(Txt::StatsFirst), 2, [&](const Summary& s) { return when(s.first); });
    add(text(Txt::StatsLast), 2, [&](const Summary& s) { return when(s.last); });
    add(text(Txt::StatsMin), 1, [&](const Summary& s) { return value(s.min); });
    add(text(Txt::StatsMinTime), 2,
        [&](const Summary& s) { return s.min ? when(s.min->time) : QStringLiteral("-"); });
    add(text(Txt::StatsMax), 1, [&](const Summary& s) { return value(s.max); });
    add(text(Txt::StatsMaxTime), 2,
        [&](const Summary& s) { return s.max ? when(s.max->time) : QStringLiteral("-"); });
    add(text(Txt::StatsMean), 1, [&](const Summary& s) { return number(s.mean); });
    add(text(Txt::StatsSd), 1, [&](const Summary& s) { return number(s.sd); });
    // The MKT row appears only for a temperature quantity.
    if (in_.statistics.quantity.temperature)
        add(text(Txt::StatsMkt), 1, [&](const Summary& s) { return number(s.mkt); });

    const QString unit = in_.logger.unit.trimmed();
    // Whether a side's section appears is decided on the whole set, not on the columns shown.
    // Every table therefore has the same rows, which pages() needs when it measures one table for
    // all.
    const auto side = [&](std::optional<Statistics::Outside> Summary::*member, Txt heading,
                          const std::optional<double>& limit, Row::Kind kind) {
        if (!(in_.statistics.all.*member) || !limit)
            return;
        const QString limitText = SummaryFormat::limit(*limit, decimals, separator) +
                                  (unit.isEmpty() ? QString() : u' ' + unit);
        add(text(heading).arg(limitText), 1, {}, kind);
        const auto of = [member](const Summary& s) { return s.*member; };
        // add calls each cell function before it returns, so the references to `of` and `limit`
        // only need to live through this call.
        add(text(Txt::SummaryRecordsOutside), 1, [&](const Summary& s) {
            return of(s) ? QString::number(of(s)->records) : QStringLiteral("-");
        });
        add(text(Txt::SummaryExcursions), 1, [&](const Summary& s) {
            return of(s) ? QString::number(of(s)->excursions) : QStringLiteral("-");
        });
        add(text(Txt::SummaryTimeOutside), 1, [&](const Summary& s) {
            // The duration shows a dash when there is no Outside for this column or it has no
            // seconds.
            return of(s) && of(s)->seconds ? SummaryFormat::duration(*of(s)->seconds, in_.regional)
                                           : QStringLiteral("-");
        });
        add(text(Txt::SummaryFirstExcursion), 2,
            [&](const Summary& s) { return of(s) ? when(of(s)->firstTime) : QStringLiteral("-"); });
    };
    side(&Summary::below, Txt::SummaryBelow, in_.limits.lower, Row::Kind::Below);
    side(&Summary::above, Txt::SummaryAbove, in_.limits.upper, Row::Kind::Above);
    return t;
}

int SummaryReport::Pages::count() const {
    // One first page plus the later tables divided by tablesPerPage, rounded up. With 4 tables and
    // 2 per page, further = 3 and (3 + 1) / 2 = 2, so 3 pages. With a single table, further = 0
    // gives 1 page.
    const int further = int(tables.size()) - 1;
    return 1 + (further + tablesPerPage - 1) / tablesPerPage;
}

SummaryReport::Pages SummaryReport::pages() const {
    const QList<Summary>& ms = in_.statistics.measurements;
    Pages p;
    // The whole set beside its measurements; a single measurement is the whole set.
    QList<const Summary*> first;
    // With zero measurements the first table holds only the whole set; with exactly one, that
    // measurement alone.
    if (ms.size() != 1)
        first << &in_.statistics.all;
    for (qsizetype i = 0; i < ms.size(); ++i) {
        // A new table opens at every tenth measurement. With 25 measurements: the whole set and 1
        // to 10, then 11 to 20, then 21 to 25.
        if (i > 0 && i % kMeasurementsPerTable == 0) {
            p.tables << first;
            first.clear();
        }
        first << &ms[i];
    }
    p.tables << first;
    if (p.tables.size() > 1) {
        // The second table is measured as the model for every later table; a shorter last table
        // fits wherever a full one does.
        const double each = kCaptionHeight + table(p.tables[1]).heightMm() + kGap;
        // The gap is added back because the last table on a page needs no gap below it: 277 - 6 -
        // 9 + 3 = 265 mm.
        const double room = kPageHeight - kFooterHeight - kContinuationTop + kGap;
        // At least one table goes on each page, even when one table is taller than the room.
        p.tablesPerPage = std::max(1, int(room / each));
    }
    return p;
}

int SummaryReport::pageCount() const {
    return pages().count();
}

bool SummaryReport::print(QPagedPaintDevice& device) const {
    QPainter p;
    // If the painter cannot begin, nothing is painted and print returns false.
    const std::optional<Millimetres> started = ReportPage::begin(p, device, QPageLayout::Portrait);
    if (!started)
        return false;
    const Millimetres& mm = *started;
    PagePainter page(p, mm, in_);
    const Pages layout = pages();
    const int pageCount = layout.count();
    const int measurements = int(in_.statistics.measurements.size());

    // Measurements `first` to `first + count - 1` (from 1) have a caption when there are more
    // than one table's worth.
    const auto captioned = [&](double y, const QList<const Summary*>& columns, int& shown) {
        // The whole-set column (measurement 0) is not counted in the range the caption names.
        int count = 0;
        for (const Summary* s : columns)
            count += s->measurement != 0 ? 1 : 0;
        // Captions only appear when the measurements need more than one table.
        if (measurements > kMeasurementsPerTable) {
            page.caption(y, shown + 1, shown + count, measurements);
            y += kCaptionHeight;
        }
        // shown is a running total across all pages, so the tables must be painted in layout
        // order.
        shown += count;
        return page.table(y, table(columns));
    };

    // The page to sign.
    int shown = 0;
    // The heading, receipt, verdict and first table stack down the page, with a gap between each.
    double y = page.heading() + 1;
    y = page.receipt(y) + kGap;
    y = page.verdict(y) + kGap;
    y = captioned(y, layout.tables.first(), shown) + kGap;
    // 277 - 6 - 19 - 3 = 249 mm; the chart fills from the first table down to here.
    const double chartBottom = kPageHeight - kFooterHeight - kSignaturesHeight - kGap;
    SummaryChart::paint(p, mm, QRectF(0, y, kPageWidth, std::max(kMinChartHeight, chartBottom - y)),
                        in_);
    page.signatures();
    page.footer(1, pageCount);

    // The tables of the further measurements.
    for (int number = 2, t = 1; t < layout.tables.size(); ++number) {
        // The first page needs no newPage; each further page does.
        device.newPage();
        page.continuationHeading();
        y = kContinuationTop;
        for (int onPage = 0; onPage < layout.tablesPerPage && t < layout.tables.size();
             ++onPage, ++t)
            y = captioned(y, layout.tables[t], shown) + kGap;
        page.footer(number, pageCount);
    }
    // The result of ending the painter is what print reports.
    return p.end();
}
