/*
 * Paints the chart picture into a fixed-size white RGB32 image with QPainter, also recording each
 * text it writes in texts_. Each public drawing starts with header(), which through fresh()
 * replaces the image and begins painting, and ends with finish(). A chart is drawn in a set order:
 * readValues fills values_ from the record view, ScanExtremes sets scale_'s lowest and highest
 * while writing them, widenIfFlat derives span, scale and labelStep, and only then are values
 * turned into pixels. A damaged record stops the drawing at the frame and is returned to the
 * caller.
 */
#include "ChartPainter.h"

#include "ChartSource.h"
#include "base/Prompt.h"
#include "protocol/LoggerInfo.h"
#include "records/RecordSet.h"
#include "records/RecordView.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

const QColor ChartPainter::kRed(255, 0, 0);
const QColor ChartPainter::kBlue(0, 0, 255);
const QColor ChartPainter::kGreen(0, 128, 0);
const QColor ChartPainter::kTeal(0, 128, 128);
const QColor ChartPainter::kPurple(128, 0, 128);
const QColor ChartPainter::kBlack(0, 0, 0);
const QColor ChartPainter::kWhite(255, 255, 255);

namespace {

// The size of a text that sets none: the type line of the header.
constexpr int kDefaultPoints = 8;

// Points to pixels at 96 dots per inch, so the picture does not depend on the screen.
int pixelsOf(int points) {
    // Rounds to the nearest pixel, since 36 is half of 72: 8 points give 804 / 72 = 11 pixels and
    // 10 points give 996 / 72 = 13.
    return (points * 96 + 36) / 72;
}

// Plot area of the window chart and of the all-records chart.
constexpr int kLeft = 75, kTop = 75, kBottom = 325;
// The window grid ends at 75 + 9 × 55 = 570 and the wide grid at 75 + 20 × 27.5 = 625.
constexpr int kWindowRight = 570, kWideRight = 625;

// The surface is 96 dots per inch, as a display's bitmap would be.
constexpr int kDotsPerMetre = 3780;

} // namespace

ChartPainter::ChartPainter(const ChartSource& source) : source_(source) {
    // Liberation Sans has the widths of the face the windows were designed with.
    font_.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font_.setStyleStrategy(QFont::NoAntialias);
    DrawChartTemplate();
}

void ChartPainter::fresh() {
    image_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
    image_.setDotsPerMeterX(kDotsPerMetre);
    // 3780 dots per metre is 96 dots per inch (96 / 0.0254 ≈ 3779.5), kept in the image itself.
    image_.setDotsPerMeterY(kDotsPerMetre);
    image_.fill(kWhite);
    texts_.clear();
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    // Fill, font colour, size and pen are reset, so nothing from the previous drawing carries
    // over.
    fill_ = kWhite;
    fontColour_ = kBlack;
    setPoints(kDefaultPoints);
    setPen(kBlack, 1);
}

void ChartPainter::finish() {
    painter_.end();
}

void ChartPainter::setPoints(int points) {
    points_ = points;
    font_.setPixelSize(pixelsOf(points));
}

void ChartPainter::setPen(const QColor& c, int width) {
    pen_ = QPen(c, width);
    // Thick lines end and join round; thin ones cover exactly the pixels from end to end.
    pen_.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen_.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
}

void ChartPainter::line(int x1, int y1, int x2, int y2) {
    painter_.setPen(pen_);
    painter_.drawLine(x1, y1, x2, y2);
}

void ChartPainter::text(int x, int y, const QString& s) {
    // Text is opaque: its cell is filled first, so it hides whatever lay there.
    const QFontMetrics fm(font_);
    // The cell spans the advance width and ascent plus descent, and the text goes on the baseline
    // y + ascent, so (x, y) is the cell's top-left corner.
    painter_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.ascent() + fm.descent()), fill_);
    painter_.setFont(font_);
    painter_.setPen(fontColour_);
    painter_.drawText(x, y + fm.ascent(), s);
    texts_.append({QPoint(x, y), s, fontColour_, fill_, points_});
}

int ChartPainter::mapped(int base, double v) const {
    const double scale = scale_.scale;
    // A value at lowest maps to base; with scale = 0.4 × span, highest lies 100 / 0.4 = 250 pixels
    // above it, the grid's height from 75 to 325. With lowest 10 and highest 20, scale is 4 and 15
    // maps to base − 125. A scale of zero or less puts every value at base.
    const double offset = scale > 0 ? 100.0 * (v - double(scale_.lowest)) / scale : 0.0;
    double r = std::trunc(double(base) - offset);
    // Far outside the surface every position draws alike; keep it a valid pixel number.
    constexpr double kFar = 1e6;
    // The negated comparison also sends a NaN position to −1e6.
    if (!(r > -kFar))
        r = -kFar;
    if (r > kFar)
        r = kFar;
    return int(r);
}

void ChartPainter::header() {
    fresh();
    // The type text is red at the default 8 points and the unit text 10 points; header leaves blue
    // 8-point text for what follows.
    setFontColour(kRed);
    text(25, 20, source_.typeText);
    setPoints(10);
    text(25, 45, source_.unitText);
    setFontColour(kBlue);
    setPoints(8);
}

void ChartPainter::extremesCaptions() {
    setFontColour(kTeal);
    text(170, 35, source_.text(Txt::ChartLowest));
    text(355, 35, source_.text(Txt::ChartRecordNumber));
    text(170, 15, source_.text(Txt::ChartHighest));
    text(355, 15, source_.text(Txt::ChartRecordNumber));
}

void ChartPainter::windowGrid() {
    setPen(kGreen, 1);
    // Ten verticals 55 pixels apart and eleven horizontals 25 apart cover 75–570 by 75–325.
    for (int i = 0; i <= 9; ++i)
        line(kLeft + 55 * i, kTop, kLeft + 55 * i, kBottom);
    for (int i = 0; i <= 10; ++i)
        line(kLeft, kTop + 25 * i, kWindowRight, kTop + 25 * i);
    setPen(kBlack, 1);
}

void ChartPainter::wideGrid() {
    setPen(kGreen, 1);
    for (int i = 0; i <= 20; ++i) {
        // Each position is truncated: i = 1 gives 102, i = 2 gives 130.
        const int x = int(75.0 + 27.5 * i);
        line(x, kTop, x, kBottom);
    }
    for (int i = 0; i <= 10; ++i)
        line(kLeft, kTop + 25 * i, kWideRight, kTop + 25 * i);
    setPen(kBlack, 1);
}

void ChartPainter::DrawChartTemplate() {
    header();
    // These captions sit at the heights where DrawWindowChart writes each column's record cells.
    text(600, 335, source_.text(Txt::ChartAxisTime));
    text(600, 355, source_.text(Txt::ChartAxisDate));
    text(600, 375, source_.text(Txt::ChartAxisRecord));
    windowGrid();
    extremesCaptions();
    finish();
}

void ChartPainter::DrawWindowFrame() {
    header();
    extremesCaptions();
    windowGrid();
    setFontColour(kBlue);
    finish();
}

std::optional<ChartPainter::Damage> ChartPainter::readValues(const ChartRange& range) {
    values_.clear();
    // max(R, 0) keeps a negative R from becoming a huge size_t.
    values_.reserve(size_t(std::max(range.R, 0)));
    const RecordSet& records = source_.records;
    const RecordView& view = source_.recordView();
    for (int row = range.F; row < range.F + range.R; ++row) {
        const TypedRecord* record = view.atRow(row);
        // A missing record, a missing value or a non-finite float ends reading at that row;
        // values_ keeps only the rows before it, and the damage carries numberOfRow(row) and
        // column 3 of the row, or empty text past the record set.
        const float f = record && record->value ? float(record->value->value()) : 0.0f;
        if (!record || !record->value || !std::isfinite(f))
            return Damage{range.numberOfRow(row),
                          row < records.rowCountTotal() ? records.cell(row, 3) : QString()};
        values_.push_back(f);
    }
    return std::nullopt;
}

void ChartPainter::ScanExtremes(const ChartRange& range, ExtremesForm form) {
    const int decimalsCode = source_.info.decimalsCode;
    const QChar separator = source_.regional.decimalSeparator;
    const QString blanks = QStringLiteral("     ");
    // Record number 1 is the starting text for both extremes (lowest on the y-35 line, highest on
    // y 15). values_ must be non-empty, which DrawWindowChart ensures by drawing only after
    // readValues succeeded with R > 0.
    text(435, 35, QStringLiteral("1"));
    text(435, 15, QStringLiteral("1"));
    scale_.lowest = values_.front();
    scale_.highest = values_.front();
    const int lastRow = range.F + range.R - 1;
    for (int row = range.F; row <= lastRow; ++row) {
        const float v = valueOfRow(range, row);
        // Ties go to the later record.
        if (v <= scale_.lowest) {
            scale_.lowest = v;
            // Blanks go first because text is opaque: a shorter number would otherwise leave
            // digits of a longer one showing.
            text(435, 35, blanks);
            text(435, 35, QString::number(range.numberOfRow(row)));
        }
        text(300, 35, blanks);
        text(300, 35, ChartPatterns::extremesText(scale_.lowest, decimalsCode, form, separator));
        if (v >= scale_.highest) {
            scale_.highest = v;
            text(435, 15, blanks);
            text(435, 15, QString::number(range.numberOfRow(row)));
        }
        text(300, 15, blanks);
        text(300, 15, ChartPatterns::extremesText(scale_.highest, decimalsCode, form, separator));
    }
}

void ChartPainter::widenIfFlat() {
    scale_.span = float(double(scale_.highest) - double(scale_.lowest));
    scale_.scale = float(0.4 * double(scale_.span));
    const double step = ChartPatterns::step(source_.info.decimalsCode);
    // With values 10 and 10.2 and a step of 1, scale 0.08 is below the step, so the axis becomes 9
    // to 11: span 2, scale 0.8, labelStep 0.2. Values beyond first ± step widen it further.
    if (double(scale_.scale) < step) {
        // Too flat to read: the axis spans at least one step each side of the first value.
        const double first = double(values_.front());
        scale_.lowest = float(first - step);
        scale_.highest = float(first + step);
        for (const float v : values_) {
            if (v <= scale_.lowest)
                scale_.lowest = v;
            if (v >= scale_.highest)
                scale_.highest = v;
        }
        scale_.span = float(double(scale_.highest) - double(scale_.lowest));
        scale_.scale = float(0.4 * double(scale_.span));
    }
    // A tenth of span, so eleven labels run from lowest up to highest.
    scale_.labelStep = float(0.1 * double(scale_.span));
}

void ChartPainter::valueAxisLabels() {
    const QString pattern = ChartPatterns::axisLabel(source_.info.decimalsCode);
    const QChar separator = source_.regional.decimalSeparator;
    setFontColour(kBlack);
    for (int n = 0; n <= 10; ++n) {
        // Label 0 is written at y 318 and label 10 at 68, just above the grid lines at 325 and 75.
        const double v = double(scale_.lowest) + n * double(scale_.labelStep);
        text(25, 318 - 25 * n, ChartPatterns::format(v, pattern, separator));
    }
}

std::optional<ChartPainter::Damage> ChartPainter::DrawWindowChart(const ChartRange& range,
                                                                  ExtremesForm form) {
    const std::optional<Damage> damage = readValues(range);
    // Damage, or nothing to draw, leaves only the frame; in the second case no damage is returned.
    if (damage || range.R <= 0 || range.w <= 0) {
        DrawWindowFrame();
        return damage;
    }
    header();
    extremesCaptions();
    windowGrid();
    setFontColour(kBlue);

    ScanExtremes(range, form);
    widenIfFlat();

    // Capped at F + R − S so that valueAt(k), reading row S + k − 1, never passes F + R − 1, the
    // last row readValues read.
    const int w = std::min(range.w, range.F + range.R - range.S);
    // Point 1 falls on the grid's left edge, 75, and point 10 on its right edge, 570.
    auto pointX = [](int k) { return 55 * k + 20; };
    auto valueAt = [&](int k) { return valueOfRow(range, range.S + k - 1); };

    setPen(kRed, 2);
    for (int k = 2; k <= w; ++k)
        line(pointX(k - 1), y(valueAt(k - 1)), pointX(k), y(valueAt(k)));

    setPen(kPurple, 1);
    line(kLeft, y(0), kWindowRight, y(0));
    setPen(kBlack, 1);
    setFontColour(kPurple);
    // The zero label is written here and again below, after the point labels, whose opaque cells
    // may have covered it.
    text(68, yl(0), QStringLiteral("0"));

    setFontColour(kBlue);
    // A space at 2 points (3 pixels) with a black fill paints a small black square as each point's
    // marker.
    setPoints(2);
    setFill(kBlack);
    for (int k = 1; k <= w; ++k)
        text(pointX(k), y(valueAt(k)), QStringLiteral(" "));

    setPoints(8);
    setFill(kWhite);
    const QString pattern = ChartPatterns::pointLabel(source_.info.decimalsCode);
    const QChar separator = source_.regional.decimalSeparator;
    for (int k = 1; k <= w; ++k)
        text(55 * k + 30, yl(valueAt(k)), ChartPatterns::format(valueAt(k), pattern, separator));

    setFontColour(kPurple);
    text(68, yl(0), QStringLiteral("0"));

    valueAxisLabels();

    setFontColour(kBlack);
    const RecordSet& records = source_.records;
    for (int k = 1; k <= w; ++k) {
        // Columns 2, 1 and 0 of each shown row go to heights 335, 355 and 375, matching the
        // template's time, date and record captions.
        const RecordSet::Row& row = records.row(range.S + k - 1);
        text(55 * k - 5, 335, row[2]);
        text(55 * k - 5, 355, row[1]);
        text(55 * k - 5, 375, row[0]);
    }
    finish();
    return std::nullopt;
}

std::optional<ChartPainter::Damage> ChartPainter::DrawAllRecordsChart(const ChartRange& range) {
    // Values are read first, but the header, caption and wide grid are drawn regardless, so a
    // damaged measurement still replaces the picture with an empty wide frame.
    const std::optional<Damage> damage = readValues(range);
    header();
    text(300, 355, source_.text(Txt::ChartAxisRecord));
    wideGrid();
    if (damage || range.R <= 0) {
        finish();
        return damage;
    }

    // The axis is laid out for a whole measurement; records beyond N (a last measurement
    // that holds more) widen it so that none falls off the plot.
    const int columns = std::max(range.N, range.R);
    // For example, 100 columns give 5.5 pixels each, so x(100) = 75 + 550 = 625, the right edge of
    // the grid.
    const float stepX = 550.0f / float(columns);
    auto x = [&](int j) { return int(75.0 + j * double(stepX)); };

    setPen(kRed, 1);
    // The first segment runs from point 1 to itself; the curve grows from there.
    int fromX = x(1), fromY = y(values_[0]);
    for (int j = 1; j <= range.R; ++j) {
        const int toX = x(j), toY = y(values_[size_t(j - 1)]);
        line(fromX, fromY, toX, toY);
        fromX = toX;
        fromY = toY;
    }
    setPen(kBlack, 1);

    setFontColour(kPurple);
    text(68, yl(0), QStringLiteral("0"));

    // The labels use scale_ as the last window drawing left it; this method does not rescan the
    // extremes.
    valueAxisLabels();

    // Every d-th record is labelled; fewer than ten columns label every record.
    setFontColour(kBlack);
    // For example, 100 columns give d = 10 and labels for i = 0 to 10, 55 pixels apart; 7 columns
    // give d = 1 and eight labels.
    const int d = std::max(columns / 10, 1);
    const QChar separator = source_.regional.decimalSeparator;
    int labelX = 70;
    for (int i = 0; double(i) <= double(columns) / d; ++i) {
        text(
            labelX, 335,
            ChartPatterns::format(range.m * range.N + i * d, QStringLiteral(" #####0"), separator));
        // labelX is truncated after each step, so fractional steps add up to a slight leftward
        // drift.
        labelX = int(labelX + double(stepX) * d);
    }
    finish();
    return std::nullopt;
}
