// The chart window's core: the pictures checked pixel by pixel at the coordinates the layout
// gives (never by the shapes of the glyphs), the range rules of the start-record list, the
// picture file and the menu item.
#include "ChartTable.h"
#include "chart/ChartController.h"
#include "chart/ChartPicture.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

using ValueOf = std::function<double(int record)>;

// The values 10.0 .. 20.0 in a fixed order, both ends in every ten records.
const double kTen[] = {10, 12.5, 20, 15, 11, 19, 13, 17, 14, 16};

// Record numbers start at 1, so record 1 gives 10, record 10 gives 16, and record 23 wraps around
// to index 2 and gives 20.
double cycleOfTen(int record) {
    return kTen[(record - 1) % 10];
}

// A record table as a download leaves it, and the chart window's core over it.
struct Chart : SessionFixture {
    // The session window is shown and the table filled before the chart window's FormShow, so the
    // chart opens on a finished download; language is passed to the session fixture.
    Chart(int N, int M, int total, int decimalsCode, const ValueOf& value = cycleOfTen,
          char language = 'p')
        : SessionFixture(language), chart(s().chartSource()) {
        s().FormShow();
        fillChartTable(s(), N, M, total, decimalsCode, value);
        chart.FormShow();
    }

    // The table row of a record of the fixture.
    int rowOf(int record) const {
        // Row 0 precedes the filled rows and each measurement begins with a separator row, so
        // record r of measurement m sits at r + 1 + m; records past M x N stay in the last
        // measurement, hence the clamp to M - 1. With N 100 and M 2, record 150 is at row 152.
        const int N = session->table().loggerInfo.recordsPerMeasurement;
        const int M = session->table().loggerInfo.storedMeasurements;
        const int m = std::min((record - 1) / N, M - 1);
        return record + 1 + m;
    }

    // Selects measurement m (from 0) and confirms it: true when it was drawn.
    bool confirm(int m) {
        // The list index counts measurements from 0, and the return value is what
        // Button2_Sel_MedClick reports.
        chart.ListBox1Click(m);
        return chart.Button2_Sel_MedClick();
    }

    const QImage& image() const { return chart.picture(); }
    const ChartViewState& view() const { return chart.view(); }

    // The texts drawn with their top-left corner at (x, y), in drawing order.
    QStringList textsAt(int x, int y) const {
        // The painter logs every text with its anchor point; a spot drawn over more than once
        // appears more than once here, in drawing order.
        QStringList out;
        for (const ChartPainter::TextDraw& t : chart.painter().texts())
            if (t.at == QPoint(x, y))
                out << t.text;
        return out;
    }
    // The last text drawn at (x, y): what stays visible there.
    QString textAt(int x, int y) const {
        const QStringList all = textsAt(x, y);
        return all.isEmpty() ? QString() : all.constLast();
    }

    ChartController chart;
};

// A point off the image gives an invalid QColor, which equals none of the painter's colours, so
// probes beyond the edges count as misses.
QColor pixel(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return {};
    return image.pixelColor(x, y);
}

// The search moves only up and down the same column, by up to tolerance pixels on either side of
// y.
bool colourNear(const QImage& image, int x, int y, const QColor& colour, int tolerance) {
    for (int dy = -tolerance; dy <= tolerance; ++dy)
        if (pixel(image, x, y + dy) == colour)
            return true;
    return false;
}

// The area is first clipped to the image, and both its edges are counted.
int countColour(const QImage& image, const QColor& colour, QRect area) {
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The window's point k (from 1) for a value on the 10 .. 20 scale: x 75, 130 ... 570, and
// y 325 for 10 up to 75 for 20.
QPoint windowPoint(int k, double v) {
    // Point 1 at 10.0 is (75, 325) and point 10 at 20.0 is (570, 75), so each unit of value is 25
    // pixels: 15.0 sits at y 200.
    return {55 * k + 20, int(325 - 25 * (v - 10))};
}

} // namespace

// Each slot builds its own Chart fixture, so no drawing state carries from one case to the next.
class TestChart : public QObject {
    Q_OBJECT
private slots:
    void grids_data();
    void grids();
    void windowLineAndMarks_data();
    void windowLineAndMarks();
    void windowTexts();
    void zeroLine_data();
    void zeroLine();
    void allRecordsPositions_data();
    void allRecordsPositions();
    void widenedScale_data();
    void widenedScale();
    void extremesTieGoesToLaterRecord();
    void extremesWholeNumberForms();
    void startCases_data();
    void startCases();
    void lastStartOfMeasurement();
    void typedStart_data();
    void typedStart();
    void measurementListAndControls();
    void redrawGivesSamePicture();
    void damagedValue_data();
    void damagedValue();
    void measurementWithoutRecords();
    void decimalSeparatorsOfFiles();
    void pictureFile_data();
    void pictureFile();
    void pictureCannotBeWritten();
    void languages_data();
    void languages();
    void menuItemWhileShown();
};

// The window grid has ten verticals 55 pixels apart, from 75 to 570; the all-records grid has
// twenty-one, 27.5 apart and truncated (102.5 gives 102), from 75 to 625.
void TestChart::grids_data() {
    QTest::addColumn<bool>("allRecords");
    QTest::addColumn<QList<int>>("verticals");
    QTest::addColumn<int>("right");

    QList<int> window;
    for (int i = 0; i <= 9; ++i)
        window << 75 + 55 * i;
    QTest::newRow("template") << false << window << 570;
    QTest::newRow("all records") << true << QList<int>{75,  102, 130, 157, 185, 212, 240,
                                                       267, 295, 322, 350, 377, 405, 432,
                                                       460, 487, 515, 542, 570, 597, 625}
                                 << 625;
}

void TestChart::grids() {
    QFETCH(bool, allRecords);
    QFETCH(QList<int>, verticals);
    QFETCH(int, right);

    // All values equal: the all-records line is one flat row and hides nothing else.
    Chart c(100, 1, 100, 1, [](int) { return 12.5; });
    int lineY = -1;
    // Only the all-records case confirms and draws; the template case checks the empty grid from
    // FormShow, so lineY stays -1 and matches no row.
    if (allRecords) {
        c.confirm(0);
        c.chart.Button1Click();
        // The first red pixel in column 300 is the flat line, and that row is left out of the grid
        // checks below.
        for (int y = 75; y <= 325 && lineY < 0; ++y)
            if (pixel(c.image(), 300, y) == ChartPainter::kRed)
                lineY = y;
        QVERIFY(lineY >= 0);
    }
    const QImage& img = c.image();
    auto onLine = [&](int y) { return y == lineY; };

    for (int x : verticals)
        for (int y = 75; y <= 325; ++y)
            if (!onLine(y))
                QVERIFY2(pixel(img, x, y) == ChartPainter::kGreen,
                         qPrintable(QStringLiteral("vertical at %1, %2").arg(x).arg(y)));
    // Eleven horizontals, 25 pixels apart, from y 75 to y 325.
    for (int i = 0; i <= 10; ++i) {
        const int y = 75 + 25 * i;
        if (onLine(y))
            continue;
        for (int x = 75; x <= right; ++x)
            QVERIFY2(pixel(img, x, y) == ChartPainter::kGreen,
                     qPrintable(QStringLiteral("horizontal at %1, %2").arg(x).arg(y)));
    }
    // Nothing green off the lines: the grid is exactly these lines.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (pixel(img, x, y) != ChartPainter::kGreen)
                continue;
            // The same bounds as the checks above: any green pixel outside them is a stray.
            const bool onVertical = verticals.contains(x) && y >= 75 && y <= 325;
            const bool onHorizontal =
                (y - 75) % 25 == 0 && y >= 75 && y <= 325 && x >= 75 && x <= right;
            QVERIFY2(onVertical || onHorizontal,
                     qPrintable(QStringLiteral("green at %1, %2").arg(x).arg(y)));
        }
}

// measurement counts from 0 and firstRecord is the window's first record; in the last row, 107
// records in two measurements of 100 leave 7 for the second, so its window has 7 points.
void TestChart::windowLineAndMarks_data() {
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("M");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("measurement");
    QTest::addColumn<int>("firstRecord");
    QTest::addColumn<int>("points");

    QTest::newRow("ten records") << 10 << 1 << 10 << 0 << 1 << 10;
    QTest::newRow("window in a longer measurement") << 50 << 2 << 100 << 1 << 51 << 10;
    QTest::newRow("last measurement of seven") << 100 << 2 << 107 << 1 << 101 << 7;
}

void TestChart::windowLineAndMarks() {
    QFETCH(int, N);
    QFETCH(int, M);
    QFETCH(int, total);
    QFETCH(int, measurement);
    QFETCH(int, firstRecord);
    QFETCH(int, points);

    Chart c(N, M, total, 1);
    c.confirm(measurement);
    // A normal confirm shows no message box.
    QVERIFY(c.prompt.messages.isEmpty());
    const QImage& img = c.image();

    QList<QPoint> p;
    // Point k is record firstRecord + k - 1, with the cycle value that fillChartTable gave it.
    for (int k = 1; k <= points; ++k)
        p << windowPoint(k, cycleOfTen(firstRecord + k - 1));

    // The red line runs from each point to the next, two pixels wide.
    for (int k = 1; k < points; ++k) {
        const QPoint a = p[k - 1], b = p[k];
        // Only inner fractions of each segment are sampled, so the black marks at its ends cannot
        // hide the red.
        for (double t : {0.2, 0.35, 0.5, 0.65, 0.8}) {
            const int x = int(std::lround(a.x() + t * (b.x() - a.x())));
            const int y = int(std::lround(a.y() + t * (b.y() - a.y())));
            // The tolerance grows with the vertical drop per 55 pixels of width: a drop from 10 to
            // 20 is 250 pixels, 250 / 55 is 4, and 2 more for the line width and rounding give 6.
            const int steep = std::abs(b.y() - a.y()) / 55 + 2;
            QVERIFY2(colourNear(img, x, y, ChartPainter::kRed, steep),
                     qPrintable(QStringLiteral("segment %1 near %2, %3").arg(k).arg(x).arg(y)));
        }
    }
    // It stops at the last point of the window.
    QCOMPARE(countColour(img, ChartPainter::kRed, QRect(p.last().x() + 3, 60, 645, 280)), 0);
    // Nothing red either to the left of the first point, across x 0 to 71.
    QCOMPARE(countColour(img, ChartPainter::kRed, QRect(0, 60, 72, 280)), 0);

    // A black mark has its top-left corner on each point, and there is no other black in
    // the plot area.
    for (const QPoint& q : p)
        QVERIFY2(pixel(img, q.x(), q.y()) == ChartPainter::kBlack,
                 qPrintable(QStringLiteral("mark at %1, %2").arg(q.x()).arg(q.y())));
    // Each mark covers 4 by 6 pixels from its top-left point; the scan covers the whole plot area
    // with a small margin.
    for (int y = 66; y <= 330; ++y)
        for (int x = 72; x <= 600; ++x) {
            if (pixel(img, x, y) != ChartPainter::kBlack)
                continue;
            const bool inMark = std::any_of(p.begin(), p.end(), [&](const QPoint& q) {
                return x >= q.x() && x <= q.x() + 3 && y >= q.y() && y <= q.y() + 5;
            });
            QVERIFY2(inMark, qPrintable(QStringLiteral("stray black at %1, %2").arg(x).arg(y)));
        }
}

void TestChart::windowTexts() {
    Chart c(10, 1, 10, 1);
    c.confirm(0);

    // Value labels ten pixels right of and five above each point: 15.0 is drawn at y 200
    // and labelled at y 195.
    for (int k = 1; k <= 10; ++k) {
        const double v = kTen[k - 1];
        // Labels sit ten pixels right of and five above each point; all ten values here are at
        // least 10.0, so the four-character padding leaves them in their plain one-decimal form.
        QCOMPARE(c.textAt(55 * k + 30, windowPoint(k, v).y() - 5),
                 QString::number(v, 'f', 1).rightJustified(4, u'0'));
    }
    // Record 4 holds 15.0: its point is at (240, 200), so its label is at (250, 195).
    QCOMPARE(c.textAt(250, 195), QStringLiteral("15.0"));

    // The value axis: 10.00 to 20.00 after a blank, seven pixels above each grid line.
    for (int n = 0; n <= 10; ++n)
        QCOMPARE(c.textAt(25, 318 - 25 * n), QStringLiteral(" %1.00").arg(10 + n));

    // The time axis: the cells as the table holds them, blanks included.
    for (int k = 1; k <= 10; ++k) {
        // Cells 2, 1 and 0 of the record's row (time, date and number) are drawn 25 pixels left of
        // the point, at y 335, 355 and 375.
        const RecordSet::Row& row = c.s().records().row(c.rowOf(k));
        QCOMPARE(c.textAt(55 * k - 5, 335), row[2]);
        QCOMPARE(c.textAt(55 * k - 5, 355), row[1]);
        QCOMPARE(c.textAt(55 * k - 5, 375), row[0]);
    }
    // The lowest value 10.0 and the highest 20.0 are written with a leading blank, and at x 435
    // the records that hold them: 10 is only in record 1 and 20 only in record 3.
    QCOMPARE(c.textAt(300, 35), QStringLiteral(" 10.0"));
    QCOMPARE(c.textAt(300, 15), QStringLiteral(" 20.0"));
    QCOMPARE(c.textAt(435, 35), QStringLiteral("1"));
    QCOMPARE(c.textAt(435, 15), QStringLiteral("3"));
}

void TestChart::zeroLine_data() {
    QTest::addColumn<bool>("inside");
    QTest::newRow("zero inside the values") << true;
    QTest::newRow("zero below the values") << false;
}

void TestChart::zeroLine() {
    QFETCH(bool, inside);
    // -5 .. 5 puts zero at y 200; 10 .. 20 puts it 250 pixels below the plot.
    static const double around[] = {-5, 5, -4, 4, -3, 3, -5, 5, -4, 4};
    Chart c(10, 1, 10, 1,
            inside ? ValueOf([](int r) { return around[r - 1]; }) : ValueOf(cycleOfTen));
    c.confirm(0);
    const QImage& img = c.image();

    if (!inside) {
        // Out of range, the zero line and its label are left out: there is no purple anywhere in
        // the image.
        QCOMPARE(countColour(img, ChartPainter::kPurple, img.rect()), 0);
        return;
    }
    // The purple line runs across the plot at y 200, hidden only where the red line
    // crosses it (near the middle between two points).
    for (int x = 75; x <= 570; ++x) {
        // Every segment here runs between values of opposite sign and crosses zero near its
        // middle, so only the 12 pixels next to each point column are checked.
        const int offset = (x - 75) % 55;
        if (offset <= 12 || offset >= 43)
            QVERIFY2(pixel(img, x, 200) == ChartPainter::kPurple,
                     qPrintable(QStringLiteral("zero line at %1").arg(x)));
    }
    // The line starts and ends at the plot's left and right grid lines.
    QCOMPARE(pixel(img, 74, 200), ChartPainter::kWhite);
    QCOMPARE(pixel(img, 571, 200), ChartPainter::kWhite);
    // The line is one pixel thick: the rows just above and below hold no purple.
    QCOMPARE(countColour(img, ChartPainter::kPurple, QRect(75, 199, 496, 1)), 0);
    QCOMPARE(countColour(img, ChartPainter::kPurple, QRect(75, 201, 496, 1)), 0);
    // "0" in purple left of the plot, five pixels above the line.
    QVERIFY(countColour(img, ChartPainter::kPurple, QRect(68, 195, 7, 13)) > 0);
    QCOMPARE(c.textAt(68, 195), QStringLiteral("0"));
}

// Labels sit 5 pixels left of the grid x: for N 100, one every 10 records, 55 pixels apart; for N
// 25, one every 2 records, 44 pixels apart, 13 labels from 0 to 24.
void TestChart::allRecordsPositions_data() {
    QTest::addColumn<int>("N");
    QTest::addColumn<QList<int>>("labelX");
    QTest::addColumn<QStringList>("labels");

    QList<int> x100;
    QStringList l100;
    for (int i = 0; i <= 10; ++i) {
        x100 << 70 + 55 * i;
        l100 << QStringLiteral(" %1").arg(10 * i);
    }
    QTest::newRow("N 100") << 100 << x100 << l100;

    QList<int> x25;
    QStringList l25;
    for (int i = 0; i <= 12; ++i) {
        x25 << 70 + 44 * i;
        l25 << QStringLiteral(" %1").arg(2 * i);
    }
    QTest::newRow("N 25: labels up to 24") << 25 << x25 << l25;
}

void TestChart::allRecordsPositions() {
    QFETCH(int, N);
    QFETCH(QList<int>, labelX);
    QFETCH(QStringList, labels);

    // Alternating 10 and 20: every record is a sharp peak at y 325 or y 75.
    Chart c(N, 1, N, 1, [](int r) { return r % 2 ? 10.0 : 20.0; });
    c.confirm(0);
    c.chart.Button1Click();
    const QImage& img = c.image();

    // Record j is drawn at 75 + j x 550 / N, truncated, so record 1 already lies one step right of
    // 75; for N 100 it is at 80 and record 100 at 625.
    const double stepX = 550.0 / N;
    for (int j = 1; j <= N; ++j) {
        const int x = int(75 + j * stepX);
        const int y = j % 2 ? 325 : 75;
        QVERIFY2(pixel(img, x, y) == ChartPainter::kRed,
                 qPrintable(QStringLiteral("record %1 at %2, %3").arg(j).arg(x).arg(y)));
        // Each peak is a single pixel wide: the neighbouring columns in the same row are not red.
        QVERIFY(pixel(img, x - 1, y) != ChartPainter::kRed);
        if (j < N)
            QVERIFY(pixel(img, x + 1, y) != ChartPainter::kRed);
    }
    // Nothing red lies past x 625.
    QCOMPARE(countColour(img, ChartPainter::kRed, QRect(626, 0, 20, 393)), 0);
    // No zero line, no marks, no value labels.
    QCOMPARE(countColour(img, ChartPainter::kBlack, QRect(75, 60, 560, 270)), 0);
    QCOMPARE(countColour(img, ChartPainter::kPurple, QRect(75, 0, 570, 393)), 0);

    QList<int> xs;
    QStringList shown;
    for (const ChartPainter::TextDraw& t : c.chart.painter().texts())
        if (t.at.y() == 335) {
            xs << t.at.x();
            shown << t.text;
        }
    QCOMPARE(xs, labelX);
    QCOMPARE(shown, labels);
    // The record axis caption is written at (300, 355).
    QCOMPARE(c.textAt(300, 355), QStringLiteral("Registro"));
}

// A span too small for the decimals is widened; with one decimal the step is 0.1. In the last row
// 0.4 x 0.3 = 0.12 is not below the step, so the scale stays at the values and 10.0 lies on the
// bottom line.
void TestChart::widenedScale_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<int>("firstY");
    QTest::addColumn<QString>("bottomLabel");
    QTest::addColumn<QString>("topLabel");

    // One step each side of the first value, labels in fifths of the step, the line at
    // mid-height.
    QTest::newRow("span 0") << QList<double>{12.5} << 12.4 << 12.6 << 200 << " 12.40"
                            << " 12.60";
    // 0.4 x 0.2 is below the step of 0.1: widened around 10.0, then 10.2 still counts.
    QTest::newRow("span 0.2") << QList<double>{10.0, 10.2, 10.1} << 9.9 << 10.2 << 241 << " 9.90"
                              << " 10.20";
    QTest::newRow("span 0.3") << QList<double>{10.0, 10.3, 10.1} << 10.0 << 10.3 << 325 << " 10.00"
                              << " 10.30";
}

// For a single 12.5 the scale is 12.4 .. 12.6, which puts the point halfway up, at y 200.
void TestChart::widenedScale() {
    QFETCH(QList<double>, values);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(int, firstY);
    QFETCH(QString, bottomLabel);
    QFETCH(QString, topLabel);

    Chart c(10, 1, 10, 1, [&](int r) { return values[(r - 1) % values.size()]; });
    c.confirm(0);
    const ChartScale& s = c.chart.painter().scale();
    QVERIFY(std::fabs(s.lowest - lowest) < 1e-4);
    QVERIFY(std::fabs(s.highest - highest) < 1e-4);
    // The scale field is always compared as 0.4 times the span: 0.08 for 12.4 .. 12.6 and 0.12 for
    // 10.0 .. 10.3.
    QVERIFY(std::fabs(s.scale - 0.4 * (highest - lowest)) < 1e-5);

    // The first point's mark, within a pixel of where the scale puts it.
    int markY = -1;
    // The first mark sits at x 75; the first black pixel found downward is its top edge.
    for (int y = 60; y <= 340 && markY < 0; ++y)
        if (pixel(c.image(), 75, y) == ChartPainter::kBlack)
            markY = y;
    QVERIFY2(std::abs(markY - firstY) <= 1, qPrintable(QString::number(markY)));
    // The bottom label is 7 pixels above y 325 and the top one 7 above y 75.
    QCOMPARE(c.textAt(25, 318), bottomLabel);
    QCOMPARE(c.textAt(25, 68), topLabel);
    // The annotations keep the true extremes.
    const double trueLow = *std::min_element(values.begin(), values.end());
    // The scale can be widened below the data, but the lowest-value annotation reads 10.0 from the
    // records, not 9.9 from the scale.
    QCOMPARE(c.textAt(300, 35), QStringLiteral(" %1").arg(trueLow, 0, 'f', 1));
}

void TestChart::extremesTieGoesToLaterRecord() {
    // The lowest value at records 3 and 7, at 7 only, at 3 only.
    auto values = [](bool at3, bool at7) {
        // Every other record holds 5 + r, so without the 2.0 the lowest would be record 1 with
        // 6.0.
        return [=](int r) { return (r == 3 && at3) || (r == 7 && at7) ? 2.0 : 5.0 + r; };
    };
    // The area of the annotation that names the record holding the lowest value.
    const QRect annotation(435, 35, 60, 14);
    Chart tie(10, 1, 10, 1, values(true, true));
    Chart only7(10, 1, 10, 1, values(false, true));
    Chart only3(10, 1, 10, 1, values(true, false));
    for (Chart* c : {&tie, &only7, &only3})
        c->confirm(0);

    // A tie at records 3 and 7 gives the same pixels as 7 alone, so the later record is the one
    // shown.
    QCOMPARE(tie.image().copy(annotation), only7.image().copy(annotation));
    QVERIFY(tie.image().copy(annotation) != only3.image().copy(annotation));
    QCOMPARE(tie.textAt(435, 35), QStringLiteral("7"));
}

void TestChart::extremesWholeNumberForms() {
    // Whole numbers: "Confirmar" writes the shortest form, a start change the padded one.
    Chart c(20, 1, 20, 0, [](int r) { return r == 4 ? -5 : r; });
    c.confirm(0);
    QCOMPARE(c.textAt(300, 35), QStringLiteral("-5"));
    QCOMPARE(c.textAt(300, 15), QStringLiteral("20"));
    QCOMPARE(c.textAt(25, 318), QStringLiteral(" -5.0"));
    // Start index 2 is record 3, so the window runs to record 12, which Edit1 shows.
    c.chart.ComboBox1Change(2);
    QCOMPARE(c.textAt(300, 35), QStringLiteral(" -5"));
    QCOMPARE(c.textAt(300, 15), QStringLiteral(" 20"));
    QCOMPARE(c.view().Edit1.text, QStringLiteral("12"));
}

// A start is listed for each record from which a full window of 10 fits: 91 for a full measurement
// of 100, 6 for 201 .. 215; with 10 records or fewer there is one start and the start box and
// all-records button are off, except when N itself is below 10.
void TestChart::startCases_data() {
    QTest::addColumn<int>("N");
    QTest::addColumn<int>("M");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("measurement");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QString>("firstStart");
    QTest::addColumn<QString>("lastStart");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<bool>("startBox");
    QTest::addColumn<bool>("allRecords");
    QTest::addColumn<int>("points");

    QTest::newRow("not the last measurement") << 100 << 3 << 300 << 0 << 91 << "  0001    "
                                              << "  0091    "
                                              << "10"
                                              << "100" << true << true << 10;
    QTest::newRow("last measurement complete") << 100 << 3 << 300 << 2 << 91 << "  0201    "
                                               << "  0291    "
                                               << "210"
                                               << "300" << true << true << 10;
    QTest::newRow("last measurement with 15") << 100 << 3 << 215 << 2 << 6 << "  0201    "
                                              << "  0206    "
                                              << "210"
                                              << "215" << true << true << 10;
    QTest::newRow("last measurement with 7") << 100 << 3 << 207 << 2 << 1 << "  0201    "
                                             << "  0201    "
                                             << "207"
                                             << "207" << false << false << 7;
    QTest::newRow("last measurement with exactly 10") << 100 << 3 << 210 << 2 << 1 << "  0201    "
                                                      << "  0201    "
                                                      << "210"
                                                      << "210" << false << false << 10;
    QTest::newRow("N of 5: the window is the measurement") << 5 << 2 << 10 << 0 << 1 << "  0001    "
                                                           << "  0001    "
                                                           << "5"
                                                           << "5" << true << true << 5;
    QTest::newRow("N of 5, last measurement with 3") << 5 << 2 << 8 << 1 << 1 << "  0006    "
                                                     << "  0006    "
                                                     << "8"
                                                     << "8" << false << false << 3;
    // The last measurement takes records 11 .. 25, 15 in all, so starts 11 to 16 are listed and
    // the first window ends at 20.
    QTest::newRow("more records than M x N follow in the last")
        << 10 << 2 << 25 << 1 << 6 << "  0011    "
        << "  0016    "
        << "20"
        << "25" << true << true << 10;
}

void TestChart::startCases() {
    QFETCH(int, N);
    QFETCH(int, M);
    QFETCH(int, total);
    QFETCH(int, measurement);
    QFETCH(int, starts);
    QFETCH(QString, firstStart);
    QFETCH(QString, lastStart);
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(bool, startBox);
    QFETCH(bool, allRecords);
    QFETCH(int, points);

    Chart c(N, M, total, 1);
    c.confirm(measurement);
    const ChartViewState& v = c.view();
    QVERIFY(c.prompt.messages.isEmpty());
    QCOMPARE(int(v.ComboBox1Items.size()), starts);
    QCOMPARE(v.ComboBox1Items.constFirst(), firstStart);
    QCOMPARE(v.ComboBox1Items.constLast(), lastStart);
    QCOMPARE(v.ComboBox1Index, 0);
    QCOMPARE(v.ComboBox1Text, firstStart);
    QCOMPARE(v.Edit1.text, edit1);
    QCOMPARE(v.Edit2.text, edit2);
    QVERIFY(v.Edit1.enabled && v.Edit2.enabled && v.Print1.enabled);
    QCOMPARE(v.ComboBox1Enabled, startBox);
    QCOMPARE(v.Button1.enabled, allRecords);

    // A mark for each record shown, none past them: no row outside the measurement is drawn.
    for (int k = 1; k <= 10; ++k) {
        const int marks =
            countColour(c.image(), ChartPainter::kBlack, QRect(55 * k + 20, 70, 1, 262));
        QVERIFY2((marks > 0) == (k <= points), qPrintable(QStringLiteral("point %1").arg(k)));
    }
    // The number row at y 375 has one text at the last point and none one step further right.
    QCOMPARE(c.textsAt(55 * points - 5, 375).size(), 1);
    QVERIFY(c.textsAt(55 * (points + 1) - 5, 375).isEmpty());

    // The last start shows the last records of the measurement and no further.
    c.chart.ComboBox1Change(starts - 1);
    if (startBox) {
        QCOMPARE(c.view().Edit1.text, edit2);
        QCOMPARE(c.textAt(55 * points - 5, 375),
                 RecordCells::numberText(c.view().Edit2.text.toInt()));
    }
}

// Measurement 3 holds records 201 .. 300, and index 90 is start 291, so the window shows records
// 291 to 300.
void TestChart::lastStartOfMeasurement() {
    Chart c(100, 3, 300, 1);
    c.confirm(2);
    c.chart.ComboBox1Change(90);
    QCOMPARE(c.view().Edit1.text, QStringLiteral("300"));
    QCOMPARE(c.view().Edit2.text, QStringLiteral("300"));
    QCOMPARE(c.view().ComboBox1Text, QStringLiteral("  0291    "));
    for (int k = 1; k <= 10; ++k)
        QCOMPARE(c.textAt(55 * k - 5, 375), RecordCells::numberText(290 + k));
    // An entry beyond the list changes nothing.
    const QImage before = c.image();
    // The list has 91 entries, 0 to 90, so index 91 is ignored: neither the fields nor the picture
    // change.
    c.chart.ComboBox1Change(91);
    QCOMPARE(c.view().Edit1.text, QStringLiteral("300"));
    QCOMPARE(c.image(), before);
}

// In measurement 3 of 100 records, a listed start is accepted in its short form or as typed in the
// cell with blanks; 295 lies past start 291, 150 belongs to another measurement, and "abc" is not
// a number, so these three keep start 201.
void TestChart::typedStart_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edit1");

    QTest::newRow("listed, short form") << "205"
                                        << "  0205    "
                                        << "214";
    QTest::newRow("listed, as the cell") << "  0291 "
                                         << "  0291    "
                                         << "300";
    QTest::newRow("record past the last start") << "295"
                                                << "  0201    "
                                                << "210";
    QTest::newRow("record of another measurement") << "0150"
                                                   << "  0201    "
                                                   << "210";
    QTest::newRow("not a number") << "abc"
                                  << "  0201    "
                                  << "210";
}

void TestChart::typedStart() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, edit1);

    Chart c(100, 3, 300, 1);
    c.confirm(2);
    const QImage confirmed = c.image();
    c.chart.ComboBox1Typed(typed);
    QCOMPARE(c.view().ComboBox1Text, shown);
    QCOMPARE(c.view().Edit1.text, edit1);
    // A refused start keeps the confirmed picture.
    if (edit1 == u"210")
        QCOMPARE(c.image(), confirmed);
    // A refused start is explained in the window, not in a message box, until a start is
    // taken.
    const bool refused = edit1 == u"210";
    QCOMPARE(c.view().StartHint.isEmpty(), !refused);
    QVERIFY(c.prompt.messages.isEmpty());
    if (refused) {
        // The hint quotes the refused text without its surrounding blanks.
        QVERIFY(c.view().StartHint.contains(typed.trimmed()));
        // Taking a start from the list clears the hint.
        c.chart.ComboBox1Change(1);
        QVERIFY(c.view().StartHint.isEmpty());
    }
}

// Three measurements of 10 records each; the list items are padded as the window shows them.
void TestChart::measurementListAndControls() {
    Chart c(10, 3, 30, 1);
    const ChartViewState& v = c.view();
    QCOMPARE(v.ListBox1, (QStringList{QStringLiteral("M  01   "), QStringLiteral("M  02   "),
                                      QStringLiteral("M  03   ")}));
    QCOMPARE(v.ListBox1Index, -1);
    for (bool enabled : {v.Edit1.enabled, v.Edit2.enabled, v.ComboBox1Enabled, v.Button1.enabled,
                         v.Button2_Sel_Med.enabled, v.Print1.enabled})
        QVERIFY(!enabled);
    QVERIFY(v.Edit1.text.isEmpty() && v.Edit2.text.isEmpty() && v.ComboBox1Text.isEmpty());
    // Before any choice: "Confirmar", the start box and "Imprimir" do nothing.
    QVERIFY(!c.chart.Button2_Sel_MedClick());
    QVERIFY(!c.chart.Button1Click());
    QVERIFY(!c.chart.Print1Click());
    // Nothing was drawn, so Print1Click wrote no picture file.
    QVERIFY(!QFile::exists(QStringLiteral("imagraf.bmp")));
    QVERIFY(!c.chart.range());

    c.chart.ListBox1Click(1);
    QVERIFY(v.Button2_Sel_Med.enabled);
    // A list click only enables Confirmar; the start box and the all-records button wait until the
    // measurement is drawn.
    QVERIFY(!v.ComboBox1Enabled && !v.Button1.enabled);
    QVERIFY(c.chart.Button2_Sel_MedClick());
    QVERIFY(v.ComboBox1Enabled && v.Button1.enabled);
    // Measurement 2 holds records 11 .. 20, so its window ends at 20.
    QCOMPARE(v.Edit2.text, QStringLiteral("20"));

    // Another measurement clicked: its picture stays until "Confirmar", and nothing can be
    // drawn on the old scale meanwhile.
    const QImage drawn = c.image();
    c.chart.ListBox1Click(2);
    QVERIFY(!v.ComboBox1Enabled && !v.Button1.enabled);
    QVERIFY(!c.chart.Button1Click());
    // Choosing another measurement changes neither the picture nor Edit2 until it is confirmed.
    QCOMPARE(c.image(), drawn);
    QCOMPARE(v.Edit2.text, QStringLiteral("20"));

    // Reopening starts over.
    c.chart.Button2_FecharClick();
    QVERIFY(!c.chart.isOpen());
    // FormShow clears the choice and the controls again.
    c.chart.FormShow();
    QCOMPARE(v.ListBox1Index, -1);
    QVERIFY(!v.Print1.enabled && !v.Button2_Sel_Med.enabled && v.Edit1.text.isEmpty());
}

// The picture depends only on the current choices, not on what was drawn before, and drawing never
// changes the record table.
void TestChart::redrawGivesSamePicture() {
    // Two decimals and values of sin(r) x 3 put both signs in the data, so the zero line is drawn
    // too.
    Chart c(20, 2, 40, 2, [](int r) { return std::sin(r) * 3; });
    QList<RecordSet::Row> table;
    for (int r = 0; r < c.s().records().rowCountTotal(); ++r)
        table << c.s().records().row(r);

    // The picture FormShow leaves before any confirm, which a later FormShow must reproduce.
    const QImage shownEmpty = c.image();
    c.confirm(1);
    const QImage first = c.image();
    QVERIFY(c.chart.ComboBox1Change(5));
    QVERIFY(c.chart.Button1Click());
    const QImage all = c.image();
    c.confirm(0);
    c.chart.Button1Click();
    c.confirm(1);
    QCOMPARE(c.image(), first);
    c.chart.Button1Click();
    QCOMPARE(c.image(), all);
    c.chart.FormShow();
    QCOMPARE(c.image(), shownEmpty);

    for (int r = 0; r < c.s().records().rowCountTotal(); ++r)
        QCOMPARE(c.s().records().row(r), table.at(r));
}

// A damaged or blank cell is refused in the window and also outside it within the same
// measurement, because the extremes cover the whole measurement; a bad cell in another measurement
// does not matter.
void TestChart::damagedValue_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("measurement");
    QTest::addColumn<bool>("refused");

    QTest::newRow("in the window") << 5 << "   12x4   " << 0 << true;
    QTest::newRow("outside the window, still in the extremes") << 50 << "          " << 0 << true;
    QTest::newRow("in another measurement") << 150 << "  ###     " << 0 << false;
}

void TestChart::damagedValue() {
    QFETCH(int, record);
    QFETCH(QString, cell);
    QFETCH(int, measurement);
    QFETCH(bool, refused);

    Chart c(100, 2, 200, 1);
    // Column 3 is the value cell of a record row.
    c.s().records().setCell(c.rowOf(record), 3, cell);
    QCOMPARE(c.confirm(measurement), !refused);
    if (!refused) {
        QVERIFY(c.prompt.messages.isEmpty());
        QVERIFY(countColour(c.image(), ChartPainter::kRed, QRect(75, 75, 496, 251)) > 0);
        return;
    }
    QCOMPARE(c.prompt.messages.size(), 1);
    // The blank after the number keeps record 5 from matching a message about record 50.
    QVERIFY2(c.prompt.messages.first().contains(QStringLiteral("registro %1 ").arg(record)),
             qPrintable(c.prompt.messages.first()));
    // Nothing is drawn as if the cell held a number: no line, no marks, no labels.
    QCOMPARE(countColour(c.image(), ChartPainter::kRed, QRect(0, 60, 645, 333)), 0);
    // No marks and no axis labels either, so no value was taken from the damaged cell.
    QCOMPARE(countColour(c.image(), ChartPainter::kBlack, QRect(70, 70, 520, 260)), 0);
    QVERIFY(c.textsAt(25, 318).isEmpty());
    QVERIFY(!c.view().Button1.enabled && !c.view().ComboBox1Enabled);
}

void TestChart::measurementWithoutRecords() {
    // Three measurements announced, records for two: the third has none to draw.
    Chart c(10, 3, 20, 1);
    QVERIFY(!c.confirm(2));
    QCOMPARE(c.prompt.messages, QStringList{QStringLiteral("A medição M  03 não tem registros.")});
    QVERIFY(c.view().ComboBox1Items.isEmpty());
    QVERIFY(!c.view().ComboBox1Enabled && !c.view().Button1.enabled);
    QCOMPARE(countColour(c.image(), ChartPainter::kRed, QRect(0, 60, 645, 333)), 0);
    QVERIFY(c.view().Edit1.text.isEmpty() && c.view().Edit2.text.isEmpty());
}

void TestChart::decimalSeparatorsOfFiles() {
    // A file written under other regional settings holds "," in its value cells.
    Chart dot(10, 1, 10, 2, [](int r) { return r * 1.25 - 3; });
    Chart comma(10, 1, 10, 2, [](int r) { return r * 1.25 - 3; });
    for (int r = 1; r <= 10; ++r) {
        QString cell = comma.s().records().cell(comma.rowOf(r), 3);
        comma.s().records().setCell(comma.rowOf(r), 3, cell.replace(u'.', u','));
    }
    // Row 2 is record 1's row, so the replacement did reach the table.
    QVERIFY(comma.s().records().cell(2, 3).contains(u','));
    dot.confirm(0);
    comma.confirm(0);
    QVERIFY(comma.prompt.messages.isEmpty());
    // A comma cell reads as the same number as a dot cell: both pictures match pixel for pixel.
    QCOMPARE(comma.image(), dot.image());
}

void TestChart::pictureFile_data() {
    QTest::addColumn<bool>("allRecords");
    QTest::newRow("window chart") << false;
    QTest::newRow("all-records chart") << true;
}

void TestChart::pictureFile() {
    QFETCH(bool, allRecords);
    Chart c(30, 1, 30, 1);
    c.confirm(0);
    if (allRecords)
        c.chart.Button1Click();
    // The file is removed first, so reading it below proves that this print wrote it.
    QFile::remove(QStringLiteral("imagraf.bmp"));
    QVERIFY(c.chart.Print1Click());

    QFile f(QStringLiteral("imagraf.bmp"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    auto le32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    auto le16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    // Standard BMP header fields: size at offset 2, info header size at 14, width and height at 18
    // and 22, bits per pixel at 28 and compression at 30; the image must be 645 by 393.
    QVERIFY(b.startsWith("BM"));
    QCOMPARE(le32(2), b.size());
    QVERIFY(le32(14) >= 40);
    QCOMPARE(le32(18), 645);
    QCOMPARE(le32(22), 393);
    const int bits = le16(28);
    QVERIFY(bits == 24 || bits == 32);
    QCOMPARE(le32(30), 0); // no compression
    // Both sides are converted to RGB32 so that only the pixels are compared, not the pixel
    // format.
    QCOMPARE(QImage::fromData(b, "BMP").convertToFormat(QImage::Format_RGB32),
             c.image().convertToFormat(QImage::Format_RGB32));

    // A later print replaces it.
    c.chart.ComboBox1Change(3);
    QVERIFY(c.chart.Print1Click());
    QCOMPARE(QImage(QStringLiteral("imagraf.bmp")).convertToFormat(QImage::Format_RGB32),
             c.image().convertToFormat(QImage::Format_RGB32));
}

void TestChart::pictureCannotBeWritten() {
    Chart c(10, 1, 10, 1);
    c.confirm(0);
    // A folder in the way of the file.
    QVERIFY(QDir().mkdir(QStringLiteral("imagraf.bmp")));
    // A folder of that name stops the print: one message box, naming the absolute path and ending
    // in a newline, and the folder stays.
    QVERIFY(!c.chart.Print1Click());
    QCOMPARE(c.prompt.messages.size(), 1);
    QVERIFY(c.prompt.messages.first().startsWith(
        QStringLiteral("O arquivo \"%1\" não pode ser gravado: ")
            .arg(QDir::current().absoluteFilePath(QStringLiteral("imagraf.bmp")))));
    QVERIFY(c.prompt.messages.first().endsWith(u'\n'));
    QVERIFY(QFileInfo(QStringLiteral("imagraf.bmp")).isDir());
}

// Texts in this order: caption, Button1, Print1, three labels, the time, date and record captions
// at x 600, and the lowest-value caption at (170, 35); the 'e' row keeps several Portuguese texts
// and 'i' has "Record" with two blanks.
void TestChart::languages_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("p")
        << 'p'
        << QStringList{"Gráfico",         "Todos os registros",     "Imprimir", "Registro inicial",
                       "Último Registro", "Registro final",         "Hora",     "Data",
                       "Registro",        "Menor valor registrado:"};
    QTest::newRow("e") << 'e' << QStringList{"Gráfico",         "Todos os registros",
                                             "Imprimir",        "Registro inicial",
                                             "Ultimo Registro", "Registro final",
                                             "Horas",           "Fecha",
                                             "Registro",        "Valor más bajo registrado:"};
    QTest::newRow("i") << 'i' << QStringList{"Graphic",     "All records",
                                             "print",       "Initial record",
                                             "Last record", "Record end",
                                             "Time",        "Date",
                                             "Record  ",    "Lowest recorded value:"};
}

void TestChart::languages() {
    QFETCH(char, language);
    QFETCH(QStringList, texts);

    Chart c(10, 1, 10, 1, cycleOfTen, language);
    const ChartViewState& v = c.view();
    QCOMPARE((QStringList{v.caption, v.Button1.caption, v.Print1.caption, v.Label1, v.Label2,
                          v.Label3, c.textAt(600, 335), c.textAt(600, 355), c.textAt(600, 375),
                          c.textAt(170, 35)}),
             texts);
    // These captions are Portuguese in every language.
    QCOMPARE(v.Label4, QStringLiteral("Seleção da medição:"));
    QCOMPARE(v.Button2_Sel_Med.caption, QStringLiteral("Confirmar"));
    QCOMPARE(v.Button2_Fechar.caption, QStringLiteral("Fechar"));
}

void TestChart::menuItemWhileShown() {
    Chart c(10, 1, 10, 1);
    // The menu item is off while the chart window is open and comes back on when it closes with
    // records present.
    QVERIFY(c.v().Grafico1.enabled);
    c.s().Grafico1Click();
    QVERIFY(!c.v().Grafico1.enabled);
    c.chart.FormShow();
    c.chart.Button2_FecharClick();
    QVERIFY(c.v().Grafico1.enabled);

    // The record set cleared under the open window (a timer can do that): it stays off.
    c.s().Grafico1Click();
    c.chart.FormShow();
    // The record set is cleared while the window is open, so after closing the item stays off.
    c.s().table().ClearRecordSet();
    c.chart.Button2_FecharClick();
    QVERIFY(!c.v().Grafico1.enabled);
    // A disabled item opens nothing.
    c.s().Grafico1Click();
    c.chart.FormShow();
    c.chart.Button2_FecharClick();
    QVERIFY(!c.v().Grafico1.enabled);
}

// QTEST_MAIN supplies main and creates the application object that Qt Test picks for the linked
// modules.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
