/*
 * Plots the records of each measurement as a coloured line series over time or record number,
 * keeps a visible data range, and converts between data values and pixels of a surface of any
 * size. setData builds the series, sorted by x, and resets the range to full(); zoom, zoomTo and
 * pan turn pixel input into a new Range, which setRange accepts only when it is wide enough. paint
 * draws grid, limit lines, series, limit labels, cursor, frame and legend in that order, and cuts
 * each line to the plotting area itself. save sends the same drawing through AtomicFile as SVG or
 * PNG.
 */
#include "AnalysisChart.h"

#include "AxisSteps.h"
#include "base/AtomicFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Pixel margins between the surface edge and the plotting area: the left one holds the
// right-aligned value labels and the unit, the bottom one the tick labels with the axis title
// under them, and the top one the legend.
constexpr double kLeft = 72, kRight = 16, kTop = 34, kBottom = 46;
// The full view leaves this share of the time span free at each end, and 5 % of the values'
// span above and below: the first and the last record's marks stand inside the frame.
constexpr double kXPad = 0.02, kYPad = 0.05;
// Also widens the band and the test rectangles in limitLabel, so that a label keeps clear of whole
// marks and not only of their centres.
constexpr double kMarkRadius = 2.5;

// Series colours by measurement position; a ninth measurement takes the first colour again.
const std::array<QColor, 8> kPalette = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                        QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                                        QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2),
                                        QColor(0x7f, 0x7f, 0x7f), QColor(0x17, 0xbe, 0xcf)};
const QColor kUpperColour(220, 0, 0);
const QColor kLowerColour(0, 0, 220);

// The pixel size is cut to a whole number, so 11.7 would give 11; the families are tried in the
// listed order.
QFont chartFont(double pixels) {
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(int(pixels));
    return f;
}

QString decimalText(double v, double step, QChar decimalSeparator) {
    // Far limits (1e300) would give labels of hundreds of digits.
    if (step >= 1e9)
        return QString::number(v, 'g', 6).replace(u'.', decimalSeparator);
    // Example: a step of 0.05 gives decimals 2, so 0.1 prints as "0.10", or "0,10" with a comma
    // separator.
    return QString::number(v, 'f', AxisSteps::decimals(step)).replace(u'.', decimalSeparator);
}

// Cuts a segment to the part inside a rectangle (Liang-Barsky); false when no part is inside.
// An end inside stays exactly as it was, so that cut segments still join.
bool clipToRect(QLineF& line, const QRectF& r) {
    // Each edge gives a test p·t ≤ q on the segment's parameter t: edges the segment enters
    // through raise t0, and edges it leaves through lower t1. Example: from (0,5) to (20,5)
    // against x 10..30 and y 0..10, the left edge gives t0 = -10/-20 = 0.5 and the right edge t =
    // 30/20 = 1.5, which leaves t1 at 1, so the line becomes (10,5) to (20,5).
    const QPointF a = line.p1(), d = line.p2() - line.p1();
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge either lies wholly outside it, with q below zero, or
        // gets no bound on t from it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the saved first point and direction, so moving P2 first does not
    // change where P1 lands.
    if (t1 < 1)
        line.setP2(a + t1 * d);
    if (t0 > 0)
        line.setP1(a + t0 * d);
    return true;
}

} // namespace

// Clears the cursor first, because a Hit holds a series index into the old list.
void AnalysisChart::setData(const RecordView& view, const Limits& limits) {
    series_.clear();
    cursor_.reset();
    unit_ = view.unit;
    limits_ = limits;
    // A real time axis needs a time on every record; else the records stand at their numbers.
    timeAxis_ = view.recordCount() > 0;
    // One record with a value but no valid time turns the whole chart to record numbers; records
    // without a value are never plotted and do not count.
    for (const MeasurementRecords& m : view.measurements)
        for (const TypedRecord& r : m.records)
            if (r.value && !r.time.isValid())
                timeAxis_ = false;
    for (qsizetype i = 0; i < view.measurements.size(); ++i) {
        const MeasurementRecords& m = view.measurements[i];
        Series s;
        // A measurement without a number is named by its 1-based position.
        s.measurement = m.number.value_or(int(i) + 1);
        s.colour = kPalette[size_t(i) % kPalette.size()];
        for (const TypedRecord& r : m.records) {
            if (!r.value)
                continue;
            // A record without a number shows as 0 in the cursor and, on a record axis, stands at
            // x 0.
            const int record = r.record.value_or(0);
            const double x = timeAxis_ ? double(r.time.toSecsSinceEpoch()) : double(record);
            s.points.push_back({x, r.value->value(), record, r.time, *r.value});
        }
        // The sort is stable, so records with equal x keep their order; full() reads the ends and
        // visibleLine binary-searches, and both rely on this order.
        std::stable_sort(s.points.begin(), s.points.end(),
                         [](const Point& a, const Point& b) { return a.x < b.x; });
        series_.append(std::move(s));
    }
    // A new data set always starts on the full view.
    reset();
}

// The range is left as it is, so a limit set outside the current view stays unseen until reset()
// or zooming brings its line in.
void AnalysisChart::setLimits(const Limits& limits) {
    limits_ = limits;
}

// An index outside the series is ignored; the cursor goes only if it sits on the series being
// hidden.
void AnalysisChart::setVisible(int series, bool visible) {
    if (series >= 0 && series < series_.size())
        series_[series].visible = visible;
    if (cursor_ && cursor_->series == series && !visible)
        cursor_.reset();
}

// Only visible series count: x comes from each series' first and last point, because points are
// sorted by x, y comes from every point, and both set limits widen y.
AnalysisChart::Range AnalysisChart::full() const {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const Series& s : series_) {
        if (!s.visible || s.points.empty())
            continue;
        x0 = std::min(x0, s.points.front().x);
        x1 = std::max(x1, s.points.back().x);
        for (const Point& p : s.points) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    for (const auto& limit : {limits_.lower, limits_.upper}) {
        if (limit) {
            y0 = std::min(y0, *limit);
            y1 = std::max(y1, *limit);
        }
    }
    // With nothing visible and no limits the infinities stay crossed, so that axis falls back to
    // 0..1.
    if (x0 > x1)
        x0 = 0, x1 = 1;
    if (y0 > y1)
        y0 = 0, y1 = 1;
    // Limits far apart (-1e308 and 1e308) would make a view wider than a double holds: the
    // view stops at a quarter of the largest double, and a limit beyond lies off the chart.
    constexpr double kFar = std::numeric_limits<double>::max() / 4;
    y0 = std::clamp(y0, -kFar, kFar);
    y1 = std::clamp(y1, -kFar, kFar);
    // Example: x from 0 to 100 gives a pad of 2, so -2..102, and a single x gets 1 on each side.
    // All y equal to 50 gets max(1, 2.5) = 2.5, so 47.5..52.5; all y at 0 gets 1.
    const double xPad = x1 - x0 > 0 ? kXPad * (x1 - x0) : 1;
    const double yPad = y1 - y0 > 0 ? kYPad * (y1 - y0) : std::max(1.0, std::abs(y0) * kYPad);
    return {x0 - xPad, x1 + xPad, y0 - yPad, y1 + yPad};
}

// A rejected range leaves the view as it was, so zooming in further simply stops.
void AnalysisChart::setRange(const Range& r) {
    // Never narrower than the doubles tell apart well (about two seconds on a time axis).
    auto wideEnough = [](double a, double b) {
        // A reversed range, where b - a is negative, fails too; near x = 1.7e9 the width must
        // exceed 1.7.
        return b - a > 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    if (!wideEnough(r.x0, r.x1) || !wideEnough(r.y0, r.y1))
        return;
    range_ = r;
}

// Width and height never drop below 1 pixel, so toData's divisions stay finite on a tiny surface.
// Example: 800×600 gives a 712×520 rectangle at (72, 34).
QRectF AnalysisChart::plotArea(QSize size) {
    return QRectF(kLeft, kTop, std::max(1.0, size.width() - kLeft - kRight),
                  std::max(1.0, size.height() - kTop - kBottom));
}

// Linear on both axes; y is flipped because pixel rows grow downward, so range_.y1 lands on the
// area's top edge.
QPointF AnalysisChart::toPixel(double x, double y, QSize size) const {
    const QRectF a = plotArea(size);
    return {a.left() + (x - range_.x0) / (range_.x1 - range_.x0) * a.width(),
            a.top() + (range_.y1 - y) / (range_.y1 - range_.y0) * a.height()};
}

// The inverse of toPixel for the same size.
QPointF AnalysisChart::toData(QPointF pixel, QSize size) const {
    const QRectF a = plotArea(size);
    return {range_.x0 + (pixel.x() - a.left()) / a.width() * (range_.x1 - range_.x0),
            range_.y1 - (pixel.y() - a.top()) / a.height() * (range_.y1 - range_.y0)};
}

void AnalysisChart::zoom(double factor, QPointF anchor, QSize size) {
    const QPointF d = toData(anchor, size);
    setRange({d.x() - (d.x() - range_.x0) * factor, d.x() + (range_.x1 - d.x()) * factor,
              d.y() - (d.y() - range_.y0) * factor, d.y() + (range_.y1 - d.y()) * factor});
}

// After normalizing, the top-left pixel maps to the highest value and the bottom-right one to the
// lowest, so b.y() becomes y0 and a.y() becomes y1.
void AnalysisChart::zoomTo(QRectF pixels, QSize size) {
    pixels = pixels.normalized();
    if (pixels.width() < 3 || pixels.height() < 3)
        return; // a click, not a drag
    const QPointF a = toData(pixels.topLeft(), size);
    const QPointF b = toData(pixels.bottomRight(), size);
    setRange({a.x(), b.x(), b.y(), a.y()});
}

// The data moves with the pointer: a drag to the right shows earlier x, and a drag down shows
// higher y, because pixel y grows downward. Example: 71.2 px across a 712 px wide area with a span
// of 100 moves the view by 10.
void AnalysisChart::pan(QPointF delta, QSize size) {
    const QRectF a = plotArea(size);
    const double dx = delta.x() / a.width() * (range_.x1 - range_.x0);
    const double dy = delta.y() / a.height() * (range_.y1 - range_.y0);
    setRange({range_.x0 - dx, range_.x1 - dx, range_.y0 + dy, range_.y1 + dy});
}

// Clears the cursor first, so a pointer outside the plotting area hides it. Every point of every
// visible series inside the current range is measured in pixels, not data units, and on an equal
// distance the first one found keeps the cursor.
void AnalysisChart::setCursor(std::optional<QPointF> pixel, QSize size) {
    cursor_.reset();
    if (!pixel || !plotArea(size).contains(*pixel))
        return;
    double best = INFINITY;
    for (qsizetype i = 0; i < series_.size(); ++i) {
        const Series& s = series_[i];
        if (!s.visible)
            continue;
        for (const Point& p : s.points) {
            if (p.x < range_.x0 || p.x > range_.x1 || p.y < range_.y0 || p.y > range_.y1)
                continue;
            const QPointF at = toPixel(p.x, p.y, size);
            const double d = std::hypot(at.x() - pixel->x(), at.y() - pixel->y());
            if (d < best) {
                best = d;
                cursor_ = Hit{int(i), p};
            }
        }
    }
}

// The record number is zero-padded to four digits, so 7 shows as "0007", and the value is the
// CellNumber's plain() text with its dot swapped for the separator, followed by the unit.
QString AnalysisChart::cursorText() const {
    if (!cursor_)
        return {};
    const Point& p = cursor_->point;
    QString text = QStringLiteral("%1 %2").arg(words_.record).arg(p.record, 4, 10, QChar(u'0'));
    if (p.time.isValid())
        text += QStringLiteral("   ") + p.time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    text += QStringLiteral("   ") + p.value.plain().replace(u'.', decimalSeparator_) + u' ' + unit_;
    return text;
}

// On a record axis the value is rounded to a whole record. On a time axis the tick step picks the
// UTC format: under a minute shows seconds, under a day shows day, month and time, and anything
// longer shows the date alone. Example: a step of 30 shows the seconds, and a step of 3600 drops
// them.
QString AnalysisChart::xLabel(double x, double step) const {
    if (!timeAxis_)
        return QString::number(qint64(std::llround(x)));
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(std::llround(x)), Qt::UTC);
    if (step < 60)
        return t.toString(QStringLiteral("HH:mm:ss"));
    if (step < 86400)
        return t.toString(QStringLiteral("dd/MM HH:mm"));
    return t.toString(QStringLiteral("dd/MM/yyyy"));
}

// The order sets what covers what: grid and value labels first, limit lines under the data, limit
// labels and the cursor over it, then the frame over the line ends at the edge and the legend in
// the top margin. Axes and frame are drawn without antialiasing, and everything between them with
// it.
void AnalysisChart::paint(QPainter& p, QSize size) const {
    // Nothing relies on clipping: an SVG generator keeps none. What lies in the plotting area
    // is cut to it here, and a mark at its edge is drawn whole.
    p.save();
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QRectF area = plotArea(size);
    paintAxes(p, area);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintLimits(p, area, size);
    paintSeries(p, area, size);
    paintLimitLabels(p, size);
    paintCursor(p, area, size);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    paintLegend(p, area);
    p.restore();
}

// Value ticks start at the first multiple of the step at or above y0 and stop at y1; the time or
// record ticks do the same across x0..x1.
void AnalysisChart::paintAxes(QPainter& p, const QRectF& area) const {
    p.setFont(chartFont(11));
    const QFontMetricsF fm(p.font());
    const QPen grid(QColor(225, 225, 225), 1);

    const double yStep = AxisSteps::niceStep(range_.y1 - range_.y0, 8);
    for (double v = std::ceil(range_.y0 / yStep) * yStep; v <= range_.y1; v += yStep) {
        const double y = area.top() + (range_.y1 - v) / (range_.y1 - range_.y0) * area.height();
        p.setPen(grid);
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        // Adding the step over and over can leave a tiny remainder where zero should be, and that
        // remainder could print with a minus sign; such values print as 0.
        const QString label =
            decimalText(std::abs(v) < yStep * 1e-9 ? 0.0 : v, yStep, decimalSeparator_);
        p.drawText(QRectF(0, y - fm.height() / 2, area.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }

    const double span = range_.x1 - range_.x0;
    // About one tick per 110 pixels and at least 2, so a 712 px wide area gets 6.
    const int ticks = std::max(2, int(area.width() / 110));
    // A record axis never steps below 1, so its ticks fall on whole record numbers.
    const double xStep = timeAxis_ ? AxisSteps::timeStep(span, ticks)
                                   : std::max(1.0, AxisSteps::niceStep(span, ticks));
    for (double v = std::ceil(range_.x0 / xStep) * xStep; v <= range_.x1; v += xStep) {
        const double x = area.left() + (v - range_.x0) / span * area.width();
        p.setPen(grid);
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        // The label box is 120 px wide and centred on the tick; the label is dropped once its text
        // could run past the right margin, while the grid line is still drawn.
        if (x + 40 > area.right() + kRight)
            continue; // the label would be cut at the edge
        p.setPen(Qt::black);
        p.drawText(QRectF(x - 60, area.bottom() + 4, 120, fm.height()), Qt::AlignHCenter,
                   xLabel(v, xStep));
    }
    // The axis title sits a line below the tick labels, and the unit goes in the top-left corner
    // above the value labels.
    p.drawText(QRectF(area.left(), area.bottom() + 6 + fm.height(), area.width(), fm.height()),
               Qt::AlignHCenter, timeAxis_ ? words_.time : words_.record);
    p.drawText(QRectF(4, 4, kLeft, fm.height()), Qt::AlignLeft, unit_);
}

// The points must be sorted by x: lower_bound finds the first point at or after x0, and
// upper_bound the first one after x1. Each pixel segment is cut to the area, and it continues the
// current polyline only when its start equals that polyline's last point exactly, which clipToRect
// keeps for ends inside the area. A segment that re-enters after leaving starts a new polyline, so
// a line that rises above the top between two records comes out as two polylines.
QList<QPolygonF> AnalysisChart::visibleLine(const Series& s, QSize size) const {
    QList<QPolygonF> out;
    if (!s.visible || s.points.empty())
        return out;
    const QRectF area = plotArea(size);
    // Only the points in view, with one on each side so the line leaves the edge.
    auto first = std::lower_bound(s.points.begin(), s.points.end(), range_.x0,
                                  [](const Point& pt, double x) { return pt.x < x; });
    auto last = std::upper_bound(s.points.begin(), s.points.end(), range_.x1,
                                 [](double x, const Point& pt) { return x < pt.x; });
    if (first != s.points.begin())
        --first;
    if (last != s.points.end())
        ++last;
    if (first == last)
        return out;
    QPointF previous = toPixel(first->x, first->y, size);
    for (auto it = first + 1; it != last; ++it) {
        const QPointF next = toPixel(it->x, it->y, size);
        QLineF segment(previous, next);
        previous = next;
        if (!clipToRect(segment, area))
            continue;
        if (out.isEmpty() || out.last().constLast() != segment.p1())
            out.append(QPolygonF{segment.p1()});
        out.last() << segment.p2();
    }
    return out;
}

// The pen is cosmetic, so its width stays 1 pixel whatever transform the painter carries.
void AnalysisChart::paintSeries(QPainter& p, const QRectF& area, QSize size) const {
    for (const Series& s : series_) {
        if (!s.visible || s.points.empty())
            continue;
        QPen pen(s.colour, 1);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QPolygonF& line : visibleLine(s, size))
            p.drawPolyline(line);
        // Marks on the records in view once they stand apart.
        QList<QPointF> marks;
        // Marks are gathered from every point, not only those in range, and a mark is kept only
        // when its pixel lies inside the area.
        for (const Point& pt : s.points) {
            const QPointF at = toPixel(pt.x, pt.y, size);
            if (area.contains(at))
                marks << at;
        }
        // Marks are drawn only when at least two are in view and the area has more than 4 pixels
        // of width per mark, so a 712 px area takes up to 177.
        if (marks.size() > 1 && marks.size() * 4 < area.width()) {
            p.setBrush(s.colour);
            for (const QPointF& at : marks)
                p.drawEllipse(at, kMarkRadius, kMarkRadius);
        }
    }
}

// The limit is printed with up to 10 significant digits; the 0 fallback is never shown, because
// both callers reach this only with the limit set.
QString AnalysisChart::limitText(bool upper) const {
    const std::optional<double>& limit = upper ? limits_.upper : limits_.lower;
    return (upper ? words_.upper : words_.lower) + QStringLiteral(" ") +
           QString::number(limit.value_or(0), 'g', 10).replace(u'.', decimalSeparator_);
}

QRectF AnalysisChart::limitLabel(bool upper, QSize size) const {
    const std::optional<double>& limit = upper ? limits_.upper : limits_.lower;
    if (!limit)
        return {};
    const QRectF area = plotArea(size);
    const double y = toPixel(range_.x0, *limit, size).y();
    if (y < area.top() || y > area.bottom())
        return {};
    const QFontMetricsF fm(chartFont(11));
    const QSizeF box(fm.horizontalAdvance(limitText(upper)) + 6, fm.height());
    const double above = y - 2 - box.height(), below = y + 2;
    // The pieces of the data line near the limit's line, and the marks there.
    const QRectF band(area.left(), above - kMarkRadius, area.width(),
                      below + box.height() - above + 2 * kMarkRadius);
    QList<QLineF> near;
    QList<QPointF> marks;
    for (const Series& s : series_) {
        for (const QPolygonF& line : visibleLine(s, size)) {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (band.contains(line[i]))
                    marks << line[i];
                // For i = 0 the segment is a single point and the i > 0 test skips it; every later
                // segment joins its vertex to the one before it.
                QLineF segment(line[i > 0 ? i - 1 : 0], line[i]);
                if (i > 0 && clipToRect(segment, band))
                    near << segment;
            }
        }
    }
    // Counts the collected line pieces that cross r, with clipToRect working on a copy here, and
    // the vertices that lie within a mark radius of r.
    const auto hits = [&](const QRectF& r) {
        const QRectF aroundMarks = r.adjusted(-kMarkRadius, -kMarkRadius, kMarkRadius, kMarkRadius);
        int n = 0;
        for (QLineF segment : near)
            n += clipToRect(segment, r);
        for (const QPointF& at : marks)
            n += aroundMarks.contains(at);
        return n;
    };
    // Along the line from its right end, on the side away from the other limit first (the
    // upper limit's label above its line, the lower one's below), then on the other side.
    constexpr double kStep = 8;
    QRectF best;
    int fewest = std::numeric_limits<int>::max();
    for (const double top : {upper ? above : below, upper ? below : above}) {
        // Boxes step 8 px leftward from 4 px inside the right edge; the first box with no hits is
        // returned at once, and otherwise the one with the fewest hits is kept, the earlier one on
        // a tie.
        for (double left = area.right() - 4 - box.width(); left >= area.left() + 4; left -= kStep) {
            const QRectF r(QPointF(left, top), box);
            // Moving left keeps the box inside the area horizontally, so a box outside it crosses
            // the top or the bottom, and so will every box on this side; the search moves on to
            // the other side.
            if (!area.contains(r))
                break;
            const int n = hits(r);
            if (n == 0)
                return r;
            if (n < fewest) {
                best = r;
                fewest = n;
            }
        }
    }
    // A plot too small for the label anywhere: at the right end, as near as it goes.
    if (best.isNull())
        best = QRectF(QPointF(area.right() - 4 - box.width(),
                              std::clamp(upper ? above : below, area.top(),
                                         std::max(area.top(), area.bottom() - box.height()))),
                      box);
    return best;
}

// Limit lines are drawn dashed across the area, and a line whose pixel lies outside the area is
// left out, because nothing would clip it.
void AnalysisChart::paintLimits(QPainter& p, const QRectF& area, QSize size) const {
    p.setFont(chartFont(11));
    for (const bool upper : {true, false}) {
        const std::optional<double>& limit = upper ? limits_.upper : limits_.lower;
        if (!limit)
            continue;
        const double y = toPixel(range_.x0, *limit, size).y();
        if (y < area.top() || y > area.bottom())
            continue;
        const QColor colour = upper ? kUpperColour : kLowerColour;
        p.setPen(QPen(colour, 1.5, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

// These run after the series are drawn, so the label text lies over the data line; each box comes
// from limitLabel with the same size.
void AnalysisChart::paintLimitLabels(QPainter& p, QSize size) const {
    p.setFont(chartFont(11));
    for (const bool upper : {true, false}) {
        const QRectF box = limitLabel(upper, size);
        if (box.isNull())
            continue;
        p.setPen(upper ? kUpperColour : kLowerColour);
        p.drawText(box, Qt::AlignCenter, limitText(upper));
    }
}

// Entries run from 40 px right of the area's left edge on a fixed baseline in the top margin; once
// the next start passes 60 px short of the right edge, the remaining visible series get no entry.
void AnalysisChart::paintLegend(QPainter& p, const QRectF& area) const {
    p.setFont(chartFont(11));
    const QFontMetricsF fm(p.font());
    double x = area.left() + 40;
    const double y = 10;
    for (const Series& s : series_) {
        if (!s.visible)
            continue;
        const QString name = QStringLiteral("%1 %2").arg(words_.measurement).arg(s.measurement);
        p.fillRect(QRectF(x, y + 3, 14, 8), s.colour);
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 18, y + fm.ascent()), name);
        x += 18 + fm.horizontalAdvance(name) + 14;
        if (x > area.right() - 60)
            break;
    }
}

// The hovered point gets a dotted vertical line across the area and a ring filled with its series'
// colour.
void AnalysisChart::paintCursor(QPainter& p, const QRectF& area, QSize size) const {
    if (!cursor_)
        return;
    const QPointF at = toPixel(cursor_->point.x, cursor_->point.y, size);
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    p.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(series_[cursor_->series].colour);
    p.drawEllipse(at, 5, 5);

    p.setFont(chartFont(12));
    const QFontMetricsF fm(p.font());
    const QString text = cursorText();
    QRectF box(0, 0, fm.horizontalAdvance(text) + 12, fm.height() + 8);
    // The box goes 10 px up and right of the point; it flips to the point's left when it would
    // pass the right edge and below the point when it would pass the top, and is then clamped into
    // the area. Example: for a point 30 px under the area's top and a 26 px box, 30 - 26 - 10 lies
    // above the top, so the box moves to 10 px below the point.
    box.moveTopLeft(at + QPointF(10, -box.height() - 10));
    if (box.right() > area.right())
        box.moveRight(at.x() - 10);
    if (box.top() < area.top())
        box.moveTop(at.y() + 10);
    // Within the frame as far as it fits, where nothing clips it.
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() - box.width())));
    box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() - box.height())));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text);
}

// Matches the whole name, ignoring case, so "svg", "SVG" and "Svg" all give Svg.
std::optional<AnalysisChart::Format> AnalysisChart::formatNamed(QStringView name) {
    if (name.compare(u"svg", Qt::CaseInsensitive) == 0)
        return Format::Svg;
    if (name.compare(u"png", Qt::CaseInsensitive) == 0)
        return Format::Png;
    return std::nullopt;
}

// A suffix that is neither svg nor png, or no suffix at all, writes PNG.
bool AnalysisChart::save(const QString& path, QSize size, QString* error) const {
    return save(path, formatNamed(QFileInfo(path).suffix()).value_or(Format::Png), size, error);
}

// The drawing happens inside AtomicFile::write's callback, whose return value reports success. The
// SVG's size and view box both equal the surface, which gives one unit per pixel.
bool AnalysisChart::save(const QString& path, Format format, QSize size, QString* error) const {
    const AtomicFile::Result result = AtomicFile::write(path, [&](QIODevice& device) {
        if (format == Format::Svg) {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            QPainter p;
            if (!p.begin(&svg))
                return false;
            paint(p, size);
            return p.end();
        }
        // The image starts unfilled; paint covers it with white before it draws.
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        paint(p, size);
        p.end();
        return image.save(&device, "PNG");
    });
    // error is written without a null check, so callers must pass a valid pointer; when AtomicFile
    // gives no reason, a generic message is used.
    if (result.ok())
        return true;
    *error =
        result.reason.isEmpty() ? QStringLiteral("the picture could not be drawn") : result.reason;
    return false;
}
