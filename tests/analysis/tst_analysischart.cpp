// The interactive chart: its ranges under zoom, pan and a dragged rectangle, the cursor on
// the nearest record, the pictures it writes, and the windows and menu items around it.
#include "analysis/AnalysisChart.h"
#include "gui/AnalysisWindow.h"
#include "gui/MainWindow.h"
#include "gui/StatisticsWindow.h"
#include "records/RecordCells.h"
#include "support/SessionFixture.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Measurement 1: records 1-3 a minute apart from 10:00; measurement 2: records 4-5 from
// 10:10, two minutes apart.
QList<RecordSet::Row> sample() {
    auto rec = [](int n, const char* time, const char* value) {
        return RecordSet::Row{RecordCells::numberText(n), "  05/12   ", QString(" %1 ").arg(time),
                              value};
    };
    return {RecordCells::separatorRow(1),
            rec(1, "10:00:00", "   0010.0 "),
            rec(2, "10:01:00", "   0020.0 "),
            rec(3, "10:02:00", "   0015.0 "),
            RecordCells::separatorRow(2),
            rec(4, "10:10:00", "   0030.0 "),
            rec(5, "10:12:00", "   bad    "),
            rec(6, "10:14:00", "   0000.0 "),
            {}};
}

RecordView sampleView(const QString& issued = "09/12/2025") {
    RecordSet t;
    t.replaceRowsFrom(1, sample());
    return RecordView::build(t, {issued, false, u'.', "BAR"});
}

double secs(const char* time) {
    return double(
        QDateTime(QDate(2025, 12, 5), QTime::fromString(time), Qt::UTC).toSecsSinceEpoch());
}

const QSize kSize(800, 500);

// One measurement of records a minute apart from 10:00 with the given values.
RecordView minuteView(const QList<double>& values) {
    QList<RecordSet::Row> rows = {RecordCells::separatorRow(1)};
    for (qsizetype i = 0; i < values.size(); ++i)
        rows << RecordSet::Row{RecordCells::numberText(int(i) + 1), "  05/12   ",
                               QString(" 10:%1:00 ").arg(i, 2, 10, QChar('0')),
                               QString("   %1 ").arg(values[i], 6, 'f', 1, QChar('0'))};
    rows << RecordSet::Row{};
    RecordSet t;
    t.replaceRowsFrom(1, rows);
    return RecordView::build(t, {"09/12/2025", false, u'.', "BAR"});
}

} // namespace

class TestAnalysisChart : public QObject {
    Q_OBJECT
private slots:
    void seriesAndFullRange();
    void zoomPanAndRectangle();
    void cursorOnTheNearestRecord();
    void recordNumbersWithoutDates();
    void writesPictures();
    void drawnWhole_data();
    void drawnWhole();
    void limitLabelsClearOfTheLine();
    void regionalSeparator();
    void menuItemsFollowTheChartItem();
    void statisticsWindowAppliesAndCopies();
};

void TestAnalysisChart::seriesAndFullRange() {
    AnalysisChart chart;
    chart.setData(sampleView(), {});
    QVERIFY(chart.timeAxis());
    QCOMPARE(chart.series().size(), 2);
    QCOMPARE(chart.series()[1].points.size(), size_t(2)); // the bad value is left out
    const AnalysisChart::Range full = chart.full();
    // 14 minutes with 2 % of them to spare at each end.
    QCOMPARE(full.x0, secs("10:00:00") - 16.8);
    QCOMPARE(full.x1, secs("10:14:00") + 16.8);
    // 0 to 30, padded by 5 % of the span each side.
    QCOMPARE(full.y0, -1.5);
    QCOMPARE(full.y1, 31.5);
    QCOMPARE(chart.range(), full);

    // Limits widen the range; a hidden series leaves it.
    chart.setLimits({-10.0, 50.0});
    QCOMPARE(chart.full().y0, -13.0);
    QCOMPARE(chart.full().y1, 53.0);
    chart.setLimits({});
    chart.setVisible(1, false);
    QCOMPARE(chart.full().x1, secs("10:02:00") + 2.4);
    QCOMPARE(chart.full().y1, 20.5);
}

void TestAnalysisChart::zoomPanAndRectangle() {
    AnalysisChart chart;
    chart.setData(sampleView(), {});
    const AnalysisChart::Range full = chart.range();
    const QRectF area = AnalysisChart::plotArea(kSize);

    // Seconds since the epoch leave a few digits less for the span.
    auto close = [](double a, double b, double span) { return qAbs(a - b) < 1e-6 * span; };
    const double w = full.x1 - full.x0, h = full.y1 - full.y0;

    // Halving about the centre keeps the centre.
    chart.zoom(0.5, area.center(), kSize);
    const AnalysisChart::Range half = chart.range();
    QVERIFY(close(half.x1 - half.x0, w / 2, w));
    QVERIFY(close(half.x0 + half.x1, full.x0 + full.x1, w));
    QVERIFY(close(half.y1 - half.y0, h / 2, h));

    // Dragging a quarter of the width to the right shows what lay a quarter to the left.
    chart.pan(QPointF(area.width() / 4, 0), kSize);
    QVERIFY(close(chart.range().x0, half.x0 - w / 8, w));
    QVERIFY(close(chart.range().y0, half.y0, h));

    // The rectangle over the left half and the upper half of the plot.
    chart.reset();
    chart.zoomTo(QRectF(area.left(), area.top(), area.width() / 2, area.height() / 2), kSize);
    QVERIFY(close(chart.range().x0, full.x0, w));
    QVERIFY(close(chart.range().x1, full.x0 + w / 2, w));
    QVERIFY(close(chart.range().y0, full.y0 + h / 2, h));
    QVERIFY(close(chart.range().y1, full.y1, h));
    // A click is no rectangle.
    const AnalysisChart::Range before = chart.range();
    chart.zoomTo(QRectF(area.center(), QSizeF(1, 1)), kSize);
    QCOMPARE(chart.range(), before);
}

void TestAnalysisChart::cursorOnTheNearestRecord() {
    AnalysisChart chart;
    chart.setWords({"Record", "Time", "M", "Lower", "Upper"});
    chart.setData(sampleView(), {});
    const QRectF area = AnalysisChart::plotArea(kSize);
    auto pixelOf = [&](double x, double y) {
        const AnalysisChart::Range r = chart.range();
        return QPointF(area.left() + (x - r.x0) / (r.x1 - r.x0) * area.width(),
                       area.top() + (r.y1 - y) / (r.y1 - r.y0) * area.height());
    };
    chart.setCursor(pixelOf(secs("10:01:00"), 20) + QPointF(3, -4), kSize);
    QVERIFY(chart.cursor());
    QCOMPARE(chart.cursor()->point.record, 2);
    QCOMPARE(chart.cursorText(), QString("Record 0002   05/12/2025 10:01:00   20.0 BAR"));

    chart.setCursor(pixelOf(secs("10:13:00"), 1), kSize);
    QCOMPARE(chart.cursor()->point.record, 6);
    chart.setVisible(1, false);
    QVERIFY(!chart.cursor());
    chart.setCursor(pixelOf(secs("10:13:00"), 1), kSize);
    QCOMPARE(chart.cursor()->point.record, 3);
    chart.setCursor(QPointF(2, 2), kSize); // outside the plot
    QVERIFY(!chart.cursor());
}

void TestAnalysisChart::recordNumbersWithoutDates() {
    AnalysisChart chart;
    chart.setData(sampleView(""), {});
    QVERIFY(!chart.timeAxis());
    QCOMPARE(chart.full().x0, 0.9);
    QCOMPARE(chart.full().x1, 6.1);
}

void TestAnalysisChart::writesPictures() {
    QTemporaryDir dir;
    AnalysisChart chart;
    chart.setData(sampleView(), {5.0, 25.0});
    QString error;
    QVERIFY(chart.save(dir.filePath("view.svg"), kSize, &error));
    QFile svg(dir.filePath("view.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    QVERIFY(text.contains("<svg") && text.contains("viewBox=\"0 0 800 500\""));

    QVERIFY(chart.save(dir.filePath("view.png"), kSize, &error));
    const QImage png(dir.filePath("view.png"));
    QCOMPARE(png.size(), kSize);
    // The upper limit line crosses the plot in red, the lower one in blue.
    auto hasColour = [&](QRgb want) {
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (qRed(png.pixel(x, y)) == qRed(want) &&
                    qGreen(png.pixel(x, y)) == qGreen(want) &&
                    qBlue(png.pixel(x, y)) == qBlue(want))
                    return true;
        return false;
    };
    QVERIFY(hasColour(qRgb(220, 0, 0)));
    QVERIFY(hasColour(qRgb(0, 0, 220)));

    QVERIFY(!chart.save(dir.filePath("no/such/folder/view.png"), kSize, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("no/such/folder/view.png")));
}

void TestAnalysisChart::drawnWhole_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("zoomed");
    for (const char* format : {"png", "svg"}) {
        for (const QSize size :
             {QSize(1200, 700), QSize(978, 550), QSize(801, 501), QSize(480, 300)})
            QTest::addRow("%s %dx%d", format, size.width(), size.height())
                << format << size << false;
        QTest::addRow("%s zoomed", format) << format << QSize(800, 500) << true;
    }
}

void TestAnalysisChart::drawnWhole() {
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(bool, zoomed);
    QTemporaryDir dir;
    AnalysisChart chart;
    chart.setData(sampleView(), {9.0, 25.0});
    const QRectF area = AnalysisChart::plotArea(size);
    // About 10:07:40 to 10:12 and 10 to 20: the line from 30 at 10:10 to 0 at 10:14 enters at
    // the top and leaves at the right, the lower limit's line lies in the margin below.
    if (zoomed) {
        const AnalysisChart::Range f = chart.range();
        chart.zoom(0.3,
                   {area.left() + (secs("10:11:00") - f.x0) / (f.x1 - f.x0) * area.width(),
                    area.top() + (f.y1 - 15) / (f.y1 - f.y0) * area.height()},
                   size);
    }
    QString error;
    const QString path = dir.filePath("view." + format);
    QVERIFY(chart.save(path, size, &error));
    // The picture as a file, read back (an SVG through a renderer).
    QImage image;
    if (format == "svg") {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        svg.render(&p);
    } else {
        QVERIFY(image.load(path));
    }
    QCOMPARE(image.size(), size);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };

    // Each side of the frame: a dark line along its whole length, within a pixel of its place.
    const int left = int(area.left()), right = int(area.right()), top = int(area.top()),
              bottom = int(area.bottom());
    const auto lineAt = [&](bool vertical, int at, int from, int to) {
        for (int d = -1; d <= 1; ++d) {
            int darkPixels = 0;
            for (int i = from; i <= to; ++i)
                darkPixels += vertical ? dark(at + d, i) : dark(i, at + d);
            if (darkPixels >= to - from + 1 - 2)
                return true;
        }
        return false;
    };
    QVERIFY2(lineAt(true, left, top + 2, bottom - 2), "left side");
    QVERIFY2(lineAt(true, right, top + 2, bottom - 2), "right side");
    QVERIFY2(lineAt(false, top, left + 2, right - 2), "top side");
    QVERIFY2(lineAt(false, bottom, left + 2, right - 2), "bottom side");

    // Nothing in colour beside or below the frame (the legend stands above it): no line, mark
    // or limit drawn past its edges. A mark on the edge may reach three pixels beyond.
    const QRect beyond = area.toRect().adjusted(-4, -4, 4, 4);
    for (int y = top; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool colour = std::max({c.red(), c.green(), c.blue()}) -
                                    std::min({c.red(), c.green(), c.blue()}) >
                                60;
            if (colour && !beyond.contains(x, y))
                QFAIL(qPrintable(QString("colour at %1,%2").arg(x).arg(y)));
        }
    }

    // The first and the last record stand inside the full view with room for their marks.
    if (zoomed)
        return;
    const AnalysisChart::Range r = chart.range();
    for (const double x :
         {chart.series().first().points.front().x, chart.series().last().points.back().x}) {
        const double px = area.left() + (x - r.x0) / (r.x1 - r.x0) * area.width();
        QVERIFY2(px - area.left() >= 4 && area.right() - px >= 4, qPrintable(QString::number(px)));
    }
}

void TestAnalysisChart::limitLabelsClearOfTheLine() {
    const QRectF area = AnalysisChart::plotArea(kSize);
    // The line ends just outside a limit, where that limit's label usually stands: at the right
    // end, above the upper limit's line or below the lower one's.
    for (const bool upper : {true, false}) {
        const double last = upper ? 25.5 : 9.5;
        AnalysisChart chart;
        chart.setData(minuteView({17, 16, 15, 16, 17, 18, 17, 16, last, last}), {10.0, 25.0});
        const AnalysisChart::Range r = chart.range();
        QList<QPointF> line;
        for (const AnalysisChart::Point& p : chart.series()[0].points)
            line << QPointF(area.left() + (p.x - r.x0) / (r.x1 - r.x0) * area.width(),
                            area.top() + (r.y1 - p.y) / (r.y1 - r.y0) * area.height());
        const auto crossed = [&](const QRectF& box) {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (box.adjusted(-3, -3, 3, 3).contains(line[i]))
                    return true;
                // A segment meets the box where it crosses one of its sides.
                const QLineF sides[] = {{box.topLeft(), box.topRight()},
                                        {box.topRight(), box.bottomRight()},
                                        {box.bottomRight(), box.bottomLeft()},
                                        {box.bottomLeft(), box.topLeft()}};
                for (const QLineF& side : sides)
                    if (i > 0 && QLineF(line[i - 1], line[i]).intersects(side, nullptr) ==
                                     QLineF::BoundedIntersection)
                        return true;
            }
            return false;
        };
        const QRectF label = chart.limitLabel(upper, kSize);
        QVERIFY(!label.isEmpty());
        QVERIFY(area.contains(label));
        QVERIFY2(!crossed(label), upper ? "upper" : "lower");
        // The usual place would have been on the line.
        QVERIFY(crossed(label.translated(area.right() - 4 - label.right(), 0)));
        // Still beside its own line.
        const double y =
            area.top() + (r.y1 - (upper ? 25.0 : 10.0)) / (r.y1 - r.y0) * area.height();
        QVERIFY(label.bottom() >= y - 3 - label.height() && label.top() <= y + 3 + label.height());
        // The other limit's label stays at its usual place.
        QCOMPARE(chart.limitLabel(!upper, kSize).right(), area.right() - 4);
    }
    AnalysisChart chart;
    chart.setData(minuteView({15, 16, 15}), {});
    QVERIFY(chart.limitLabel(true, kSize).isNull());
}

void TestAnalysisChart::regionalSeparator() {
    AnalysisChart chart;
    chart.setWords({"Registro", "Data e hora", "M", "Limite inferior", "Limite superior"});
    chart.setDecimalSeparator(u',');
    chart.setData(minuteView({1.5, 2.5, 1.8}), {1.25, std::nullopt});
    QTemporaryDir dir;
    QString error;
    QVERIFY(chart.save(dir.filePath("view.svg"), kSize, &error));
    QFile svg(dir.filePath("view.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    QVERIFY(text.contains(">Limite inferior 1,25<"));
    // The value axis: labels with a decimal comma, none with a point.
    static const QRegularExpression comma(">-?\\d+,\\d+<"), point(">-?\\d+\\.\\d+<");
    QVERIFY(text.contains(comma));
    QVERIFY2(!text.contains(point), qPrintable(point.match(text).captured()));

    const QRectF area = AnalysisChart::plotArea(kSize);
    const AnalysisChart::Range r = chart.range();
    const AnalysisChart::Point& second = chart.series()[0].points[1];
    chart.setCursor(QPointF(area.left() + (second.x - r.x0) / (r.x1 - r.x0) * area.width(),
                            area.top() + (r.y1 - second.y) / (r.y1 - r.y0) * area.height()),
                    kSize);
    QCOMPARE(chart.cursorText(), QString("Registro 0002   05/12/2025 10:01:00   2,5 BAR"));
}

void TestAnalysisChart::menuItemsFollowTheChartItem() {
    SessionFixture f('e');
    MainWindow window(f.s());
    window.show();
    auto* analysis = window.findChild<QAction*>("Analise1");
    auto* statistics = window.findChild<QAction*>("Estatisticas1");
    QVERIFY(analysis && statistics);
    QCOMPARE(analysis->text(), QString("Análisis"));
    QCOMPARE(statistics->text(), QString("Estadísticas"));
    const QList<QAction*> bar = window.menuBar()->actions();
    QCOMPARE(bar.indexOf(analysis), bar.indexOf(window.findChild<QAction*>("Grafico1")) + 1);
    auto* grafico = window.findChild<QAction*>("Grafico1");
    for (int step = 0; step < 2; ++step) {
        QCOMPARE(analysis->isEnabled(), grafico->isEnabled());
        QCOMPARE(statistics->isEnabled(), grafico->isEnabled());
        f.s().controls().stateDownloadFinished(); // enables "Gráfico"
        window.render();
    }
    QVERIFY(grafico->isEnabled());
}

void TestAnalysisChart::statisticsWindowAppliesAndCopies() {
    // Portuguese with a decimal comma, the report dated 9 December 2025.
    SessionFixture f('p', {}, Regional{u'/', u':', u','});
    f.s().FormShow();
    f.s().controls().view.Edit1.text = "09/12/2025";
    f.s().records().replaceRowsFrom(1, sample());

    StatisticsWindow window(f.s());
    window.show();
    auto* table = window.findChild<QTableWidget*>("table");
    auto* lower = window.findChild<QLineEdit*>("lower");
    auto* upper = window.findChild<QLineEdit*>("upper");
    auto* refused = window.findChild<QLabel*>("refused");
    const auto cell = [&](const QString& label, int column) {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->verticalHeaderItem(r)->text() == label)
                return table->item(r, column)->text();
        return QString("no row " + label);
    };
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Todas"));
    QCOMPARE(table->verticalHeaderItem(0)->text(), QString("Registros"));
    QCOMPARE(cell("Registros", 0), QString("3"));
    QCOMPARE(cell("Registros", 1), QString("2"));
    QCOMPARE(cell("Início", 0), QString("05/12/2025* 10:00:00"));
    QCOMPARE(cell("Duração", 2), QString("0:14:00"));
    QCOMPARE(cell("Média", 0), QString("15,0"));
    QCOMPARE(cell("Máximo", 2), QString("30,0"));
    QCOMPARE(cell("Registro do máximo (primeiro)", 2), QString("4"));
    QCOMPARE(cell("Temperatura cinética média", 2), QString("no row Temperatura cinética média"));
    QVERIFY(window.findChild<QLabel*>("notes")->text().contains("(09/12/2025)"));
    QVERIFY(!window.findChild<QLabel*>("damage")->isHidden()); // record 5 has no value
    QVERIFY(refused->isHidden());

    // Limits as the region writes them; Enter in a field applies them, once.
    upper->setText("17,5");
    window.findChild<QLineEdit*>("delay")->setText("2");
    QTest::keyClick(upper, Qt::Key_Return);
    QCOMPARE(f.s().limits(), (Limits{std::nullopt, 17.5, 2}));
    QCOMPARE(upper->text(), QString("17,5"));
    QCOMPARE(table->verticalHeaderItem(0)->text(), QString("Acima: registros"));
    QCOMPARE(cell("Acima: registros", 2), QString("2"));
    // 20 for a minute is shorter than the delay; 30 lasts the second measurement's 4 minutes.
    QCOMPARE(cell("Acima: excursões ignoradas", 0), QString("1"));
    QCOMPARE(cell("Acima: tempo fora", 0), QString("0:00:00"));
    QCOMPARE(cell("Acima: tempo fora", 1), QString("0:04:00"));

    // A refused limit is said once, and the results of the limits in use are cleared rather
    // than left standing beside the text that was refused.
    lower->setText("20");
    QTest::keyClick(lower, Qt::Key_Return);
    QCOMPARE(f.prompt.messages, QStringList{"O limite inferior está acima do limite superior."});
    QCOMPARE(f.s().limits(), (Limits{std::nullopt, 17.5, 2}));
    QVERIFY(!refused->isHidden());
    QCOMPARE(cell("Acima: registros", 2), QString());
    QCOMPARE(cell("Acima: tempo fora", 1), QString());
    QCOMPARE(cell("Registros", 2), QString("5"));
    // Limits that are taken bring results back.
    lower->setText("1");
    window.findChild<QPushButton*>("apply")->click();
    QVERIFY(refused->isHidden());
    QCOMPARE(cell("Abaixo: registros", 1), QString("1"));
    QCOMPARE(cell("Acima: registros", 2), QString("2"));

    const QStringList lines = window.tabSeparated().split('\n');
    QCOMPARE(lines[0], QString("\tMedição 1\tMedição 2\tTodas"));
    QVERIFY(lines.contains("Registros\t3\t2\t5"));
    QVERIFY(lines.contains("Média\t15,0\t15,0\t15,0"));
}

QTEST_MAIN(TestAnalysisChart)
#include "tst_analysischart.moc"
