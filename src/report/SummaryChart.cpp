/*
 * Paints the summary chart as vector graphics in device units derived from millimetres. A heading
 * with the quantity and unit comes first, with a legend flowing beside it, and the plot area gets
 * the height the legend leaves. AnalysisChart supplies the series, their colours, the full range
 * and whether the x axis is time; Plot maps values into that range. Inside a clip on the plot the
 * drawing order is shaded excursion stretches, dashed limit lines, series lines, then limit
 * captions, so captions stay readable over the data. stretches() derives the shaded spans from the
 * limits and each measurement's interval in the statistics.
 */
#include "SummaryChart.h"

#include "SummaryFormat.h"
#include "analysis/AnalysisChart.h"
#include "analysis/AxisSteps.h"
#include "base/Texts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using ReportPage::Millimetres;

const QColor kUpperColour(200, 0, 0);
const QColor kLowerColour(0, 0, 200);
const QColor kGridColour(215, 215, 215);

constexpr double kLabelPoints = 6.5;
constexpr double kLineMm = 3.0;     // a line of 6.5 pt text
constexpr double kAxisLabelMm = 15; // left of the plot: the value labels
constexpr int kLegendLines = 3;

// Where values and times fall inside the plot, in device units.
struct Plot {
    QRectF area;
    AnalysisChart::Range range;
    // Linear map: range.x0 lands on the left edge, range.x1 on the right edge, and their midpoint
    // on the centre.
    double x(double v) const {
        return area.left() + (v - range.x0) / (range.x1 - range.x0) * area.width();
    }
    // Inverted because device y grows downward: range.y1 maps to the top edge and range.y0 to the
    // bottom edge.
    double y(double v) const {
        return area.top() + (range.y1 - v) / (range.y1 - range.y0) * area.height();
    }
};

// Width is given in millimetres and converted for the device; flat caps end each stroke exactly at
// its endpoints.
QPen pen(const QColor& colour, const Millimetres& mm, double widthMm,
         Qt::PenStyle style = Qt::SolidLine) {
    QPen p(colour, mm(widthMm), style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// A tick of the time axis: the time alone for steps under a minute, the day and month with
// the time for steps under a day, else the date.
QString timeLabel(double x, double step, const SummaryInput& in) {
    // Tick values are seconds since the epoch read in UTC, so no local zone offset shifts the
    // label.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(std::llround(x)), Qt::UTC);
    if (step < 60)
        return SummaryFormat::time(t.time(), in.regional);
    const QString date = SummaryFormat::date(t.date(), in.language, in.regional);
    if (step < 86400)
        return date.left(5) + u' ' + SummaryFormat::time(t.time(), in.regional).left(5);
    return date;
}

// The measurements' colours and names, flowing over at most kLegendLines lines from the
// top left of `box`; returns the lines it took.
int paintLegend(QPainter& p, const Millimetres& mm, const QRectF& box,
                const QList<AnalysisChart::Series>& series, const SummaryInput& in) {
    const QFontMetricsF fm(p.font(), p.device());
    const QString prefix = Texts::text(Txt::AnalysisMeasurement, in.language);
    double x = box.left(), y = box.top();
    int line = 1;
    for (const AnalysisChart::Series& s : series) {
        const QString name = prefix + QString::number(s.measurement);
        // Each entry takes 4 mm for the swatch and gap, the name, then 3 mm of space before the
        // next entry.
        const double width = mm(4) + fm.horizontalAdvance(name) + mm(3);
        // Wraps only when the entry would cross the right edge and is not first on its line, so a
        // name wider than the box is drawn instead of pushing empty lines.
        if (x + width > box.right() && x > box.left()) {
            // On the last allowed line, an overflowing entry becomes an ellipsis and the rest are
            // dropped; the count returned then stays at kLegendLines.
            if (line == kLegendLines) {
                p.drawText(QPointF(x, y + fm.ascent()), QStringLiteral("…"));
                break;
            }
            ++line;
            x = box.left();
            y += mm(kLineMm);
        }
        // The swatch is 3 × 1.6 mm, with its bottom 0.2 mm above the text baseline.
        p.fillRect(QRectF(x, y + fm.ascent() - mm(1.8), mm(3), mm(1.6)), s.colour);
        p.drawText(QPointF(x + mm(4), y + fm.ascent()), name);
        x += width;
    }
    return line;
}

void paintAxes(QPainter& p, const Millimetres& mm, const Plot& plot, bool timeAxis,
               const SummaryInput& in) {
    const QFontMetricsF fm(p.font(), p.device());
    const QRectF& a = plot.area;
    const AnalysisChart::Range& r = plot.range;

    // Asks for about one gridline per 9 mm of plot height, at least 2.
    const double yStep = AxisSteps::niceStep(r.y1 - r.y0, std::max(2, int(a.height() / mm(9))));
    const int yDecimals = AxisSteps::decimals(yStep);
    // Starts at the first multiple of the step not below y0; for example, y0 = −3.2 with step 2
    // gives ceil(−1.6) · 2 = −2.
    for (double v = std::ceil(r.y0 / yStep) * yStep; v <= r.y1; v += yStep) {
        const double y = plot.y(v);
        p.setPen(pen(kGridColour, mm, 0.1));
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
        p.setPen(Qt::black);
        // Far limits (1e300) would give labels of hundreds of digits.
        const QString label =
            yStep >= 1e9 ? QString::number(v, 'g', 6).replace(u'.', in.regional.decimalSeparator)
                         : SummaryFormat::number(v, yDecimals, in.regional.decimalSeparator);
        // The label is right-aligned in the 15 mm strip left of the plot, ends 1 mm before the
        // axis and is vertically centred on its gridline.
        p.drawText(QRectF(a.left() - mm(kAxisLabelMm), y - mm(kLineMm) / 2, mm(kAxisLabelMm - 1),
                          mm(kLineMm)),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }

    const double span = r.x1 - r.x0;
    // About one tick per 30 mm of width, at least 2; on record numbers the step is at least 1,
    // since labels are rounded to whole numbers and smaller steps would repeat them.
    const int ticks = std::max(2, int(a.width() / mm(30)));
    const double xStep = timeAxis ? AxisSteps::timeStep(span, ticks)
                                  : std::max(1.0, AxisSteps::niceStep(span, ticks));
    for (double v = std::ceil(r.x0 / xStep) * xStep; v <= r.x1; v += xStep) {
        const double x = plot.x(v);
        p.setPen(pen(kGridColour, mm, 0.1));
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        const QString label =
            timeAxis ? timeLabel(v, xStep, in) : QString::number(qint64(std::llround(v)));
        const double w = fm.horizontalAdvance(label);
        // The gridline is still drawn, but the label is skipped; it may reach 2 mm past the right
        // edge or into the value-label strip on the left.
        if (x + w / 2 > a.right() + mm(2) || x - w / 2 < a.left() - mm(kAxisLabelMm))
            continue; // the label would leave the frame
        p.setPen(Qt::black);
        p.drawText(QRectF(x - w / 2 - mm(1), a.bottom() + mm(0.8), w + mm(2), mm(kLineMm)),
                   Qt::AlignHCenter | Qt::AlignTop, label);
    }
    // The axis title goes on the line below the tick labels.
    p.drawText(QRectF(a.left(), a.bottom() + mm(0.8 + kLineMm), a.width(), mm(kLineMm)),
               Qt::AlignHCenter | Qt::AlignTop,
               Texts::text(timeAxis ? Txt::AnalysisTime : Txt::AnalysisRecord, in.language));
}

// The limit lines under the records, or their captions over them.
void paintLimits(QPainter& p, const Millimetres& mm, const Plot& plot, const SummaryInput& in,
                 bool captions) {
    const QFontMetricsF fm(p.font(), p.device());
    const auto draw = [&](const std::optional<double>& limit, const QColor& colour, Txt caption,
                          bool above) {
        // A limit that is unset or outside the visible range draws neither its line nor its
        // caption.
        if (!limit || *limit < plot.range.y0 || *limit > plot.range.y1)
            return;
        const double y = plot.y(*limit);
        if (!captions) {
            p.setPen(pen(colour, mm, 0.3, Qt::DashLine));
            p.drawLine(QPointF(plot.area.left(), y), QPointF(plot.area.right(), y));
            return;
        }
        const QString text =
            Texts::text(caption, in.language) + u' ' +
            SummaryFormat::limit(*limit, in.logger.decimals, in.regional.decimalSeparator) + u' ' +
            in.logger.unit.trimmed();
        // The caption is right-aligned 1 mm inside the plot; the upper caption sits 0.5 mm above
        // its line and the lower one 0.5 mm below.
        const QPointF at(plot.area.right() - fm.horizontalAdvance(text) - mm(1),
                         above ? y - fm.descent() - mm(0.5) : y + fm.ascent() + mm(0.5));
        // A mostly opaque white backing, padded 0.5 mm on each side, keeps the caption readable
        // over the series it covers.
        p.fillRect(QRectF(at.x() - mm(0.5), at.y() - fm.ascent(),
                          fm.horizontalAdvance(text) + mm(1), fm.ascent() + fm.descent()),
                   QColor(255, 255, 255, 215));
        p.setPen(colour);
        p.drawText(at, text);
    };
    draw(in.limits.upper, kUpperColour, Txt::StatsUpper, true);
    draw(in.limits.lower, kLowerColour, Txt::StatsLower, false);
}

void paintStretches(QPainter& p, const Plot& plot, const QList<SummaryChart::Stretch>& list,
                    const Limits& limits) {
    for (const SummaryChart::Stretch& s : list) {
        const double x0 = plot.x(s.x0), x1 = plot.x(s.x1);
        // Beyond the limit line, up to the edge of the plot on the excursion's side.
        const double edge = s.above ? plot.area.top() : plot.area.bottom();
        // The limit's position is clamped into the plot, so a limit past the top or bottom shades
        // from that edge.
        const double line = std::clamp(plot.y(s.above ? *limits.upper : *limits.lower),
                                       plot.area.top(), plot.area.bottom());
        QColor colour = s.above ? kUpperColour : kLowerColour;
        // An alpha of 55 out of 255 keeps the shading faint, so the lines and gridlines show
        // through.
        colour.setAlpha(55);
        p.fillRect(QRectF(QPointF(x0, std::min(edge, line)), QPointF(x1, std::max(edge, line))),
                   colour);
    }
}

void paintSeries(QPainter& p, const Millimetres& mm, const Plot& plot,
                 const QList<AnalysisChart::Series>& series) {
    for (const AnalysisChart::Series& s : series) {
        QPolygonF line;
        line.reserve(qsizetype(s.points.size()));
        for (const AnalysisChart::Point& pt : s.points)
            line << QPointF(plot.x(pt.x), plot.y(pt.y));
        p.setPen(pen(s.colour, mm, 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        // Marks on the records while they stand apart; a lone record is seen all the same.
        if (line.size() == 1 || (line.size() > 1 && line.last().x() - line.first().x() >
                                                        mm(1.5) * double(line.size() - 1))) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.colour);
            for (const QPointF& pt : line)
                p.drawEllipse(pt, mm(0.45), mm(0.45));
        }
    }
}

} // namespace

namespace SummaryChart {

QList<Stretch> stretches(const AnalysisChart& chart, const SummaryInput& in) {
    QList<Stretch> out;
    const QList<AnalysisChart::Series>& series = chart.series();
    for (qsizetype i = 0; i < series.size(); ++i) {
        // One interval after the last record outside, as the time outside counts it; on
        // record numbers, one record.
        double step = 1;
        // On a time axis the step is that measurement's interval from the statistics, matched by
        // index; a missing interval or entry adds 0, so the stretch ends at the last record
        // outside.
        if (chart.timeAxis())
            step = i < in.statistics.measurements.size()
                       ? double(in.statistics.measurements[i].intervalSeconds.value_or(0))
                       : 0;
        // Upper then lower excursions are gathered separately for each series, so one series can
        // yield stretches on both sides.
        for (const bool above : {true, false}) {
            std::optional<Stretch> run;
            for (const AnalysisChart::Point& pt : series[i].points) {
                const bool outside = above ? in.limits.above(pt.y) : in.limits.below(pt.y);
                // A run opens at the first point outside, extends with each further point outside
                // and closes at the first point back inside, with the step added to x1; for
                // example, with a 60 s interval, points outside at 100 and 160 and back inside at
                // 220 give a stretch from 100 to 220.
                if (outside && !run)
                    run = Stretch{int(i), above, pt.x, pt.x};
                if (outside)
                    run->x1 = pt.x;
                if (!outside && run) {
                    run->x1 += step;
                    out << *run;
                    run.reset();
                }
            }
            // A run still open at the end of the series closes the same way, one step past its
            // last point.
            if (run) {
                run->x1 += step;
                out << *run;
            }
        }
    }
    return out;
}

void paint(QPainter& p, const Millimetres& mm, const QRectF& frame, const SummaryInput& in) {
    AnalysisChart chart;
    // The chart is rebuilt from the records and limits on every paint.
    chart.setData(in.records, in.limits);
    const QList<AnalysisChart::Series>& series = chart.series();

    // The outer save and restore return the caller's font, pen and brush after painting.
    p.save();
    const QRectF box = mm.rect(frame.x(), frame.y(), frame.width(), frame.height());
    p.setFont(ReportPage::arial(kLabelPoints));
    const QFontMetricsF fm(p.font(), p.device());

    // The quantity and unit over the value axis, the legend beside them.
    p.setPen(Qt::black);
    QString quantity = in.logger.quantity.trimmed();
    // The parenthesised unit is left out when the unit is blank.
    if (!in.logger.unit.trimmed().isEmpty())
        quantity += QStringLiteral(" (") + in.logger.unit.trimmed() + u')';
    p.drawText(QRectF(box.left(), box.top(), box.width(), mm(kLineMm)),
               Qt::AlignLeft | Qt::AlignTop, quantity);
    // The legend starts at the plot's left edge or 4 mm after the heading, whichever is further
    // right.
    const double legendLeft = std::max(box.left() + mm(kAxisLabelMm),
                                       box.left() + fm.horizontalAdvance(quantity) + mm(4));
    const int legend = paintLegend(
        p, mm, QRectF(legendLeft, box.top(), box.right() - legendLeft, box.height()), series, in);

    // The plot's top lies below the legend lines plus 2 mm; its bottom leaves room for two 3 mm
    // text lines (tick labels and axis title) and 1 mm.
    const double top = box.top() + legend * mm(kLineMm) + mm(2);
    const Plot plot{QRectF(QPointF(box.left() + mm(kAxisLabelMm), top),
                           QPointF(box.right() - mm(1), box.bottom() - mm(2 * kLineMm + 1))),
                    chart.full()};
    p.fillRect(plot.area, Qt::white);
    paintAxes(p, mm, plot, chart.timeAxis(), in);

    // The inner save scopes the clip and antialiasing to the data, so the axes and frame outside
    // it are unaffected.
    p.save();
    p.setClipRect(plot.area);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintStretches(p, plot, stretches(chart, in), in.limits);
    paintLimits(p, mm, plot, in, false);
    paintSeries(p, mm, plot, series);
    paintLimits(p, mm, plot, in, true);
    p.restore();

    // The frame is drawn last and unclipped, over the ends of the data and the shading.
    p.setPen(pen(Qt::black, mm, 0.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot.area);
    p.restore();
}

} // namespace SummaryChart
