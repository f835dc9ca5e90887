// The record report's variables, its pagination, and the PDF pages of both reports read back
// with the poppler tools.
#include "chart/ChartController.h"
#include "records/RecordCells.h"
#include "report/ChartReport.h"
#include "report/RecordReport.h"
#include "report/ReportVariables.h"
#include "support/Poppler.h"
#include "support/SessionFixture.h"

#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

// A record table of one measurement of n records, as a download leaves it.
void fillRecords(RecordSet& records, int n) {
    QList<RecordSet::Row> rows;
    rows.append(RecordCells::separatorRow(1));
    for (int k = 1; k <= n; ++k)
        rows.append({RecordCells::numberText(k), "  05/12   ", " 10:00:00 ", "   0012.3 "});
    // A trailing empty row follows the last record; callers that pass a row count of n + 1 (the
    // separator plus n records) leave it out of the listing.
    rows.append(RecordSet::Row{});
    records.setRow(0, {"  REG.    ", "   DATA   ", "   HORA   ", " VALOR (BAR)    "});
    records.replaceRowsFrom(1, rows);
}

// Rendering a PDF page may move a channel by a step or two.
bool near(const QColor& a, const QColor& b) {
    // Each of red, green and blue may differ by up to 3; alpha is not compared.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

// Checks the cover text and the variables the report asks the session for, the page count of the
// record listing, and the PDF pages of the record and chart reports.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void coverText_data();
    void coverText();
    void variablesFromSession();
    void pagination_data();
    void pagination();
    void recordReportPdf();
    void chartReportShowsPicture();
    void chartReportFollowsRedraw();
};

void TestReport::coverText_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("expected");
    QTest::newRow("p downloaded")
        << 'p' << false
        << QString::fromUtf8("RELATÓRIO DO EQUIPAMENTO NÚMERO (TAG):     1234\n\n\n\n"
                             "Título: Caldeira\n\nObjetivo: Teste\n\nResponsável: Ana\n\n"
                             "Data: 09/12/2025\n\n");
    // This row, the only one from a file, expects single line breaks between the cover fields,
    // where the two downloaded rows expect a blank line between them.
    QTest::newRow("e from file") << 'e' << true
                                 << QString::fromUtf8(
                                        "INFORME DEL EQUIPO NUMERO (TAG):     1234\n\n\n\n"
                                        "Título: Caldeira\nObjetivo: Teste\nAutor: Ana\n"
                                        "Fecha: 09/12/2025\n\n");
    QTest::newRow("i downloaded")
        << 'i' << false
        << QString("REPORT OF EQUIPMENT NUMBER (TAG):     1234\n\n\n\nTitle: Caldeira\n\n"
                   "Subject: Teste\n\nAuthor: Ana\n\nDate: 09/12/2025\n\n");
}

void TestReport::coverText() {
    QFETCH(char, language);
    QFETCH(bool, fromFile);
    QFETCH(QString, expected);
    const ReportVariables::Cover cover{
        "1234",  "Caldeira",   "Teste",
        "Ana",   "09/12/2025", fromFile ? RecordOriginKind::FromFile : RecordOriginKind::Downloaded,
        language};
    QCOMPARE(ReportVariables::file(cover), expected);
}

void TestReport::variablesFromSession() {
    SessionFixture f('i');
    f.s().FormShow();
    fillRecords(f.s().records(), 3);
    // The separator plus three records is 4 rows, so the empty row fillRecords appends is not
    // listed.
    f.s().table().fill.rowsWritten = 4;
    f.s().Edit3Change("Boiler");
    // The variable names are asked in varying case ("FILE1", "file2", "File"), and a name with no
    // variable, "other", gives an empty string.
    QCOMPARE(f.s().frxReport1GetValue("FILE1"),
             QString("  REG.       DATA      HORA    VALOR (BAR)    \n"));
    const QString listing = f.s().frxReport1GetValue("file2");
    QCOMPARE(listing.count('\n'), 4); // the separator row and three records
    // A separator line is 40 characters, like a record line: the "M" marker and measurement number
    // take 20 and the rest is blank.
    QVERIFY(listing.startsWith("   M        0001    " + QString(20, ' ') + "\n"));
    QVERIFY(listing.endsWith("  0003      05/12    10:00:00    0012.3 \n"));
    QVERIFY(f.s().frxReport1GetValue("File").contains("Title: Boiler\n\n"));
    QVERIFY(f.s().frxReport1GetValue("other").isEmpty());
}

// With 82 lines a column and two columns a page, one listing page holds 164 lines. 163 records
// plus the separator make 164 lines and one page, 164 records make 165 lines and two pages, and
// 3714 lines need 23 pages (22 × 164 = 3608). An empty set still gives one page.
void TestReport::pagination_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("listingPages");
    // Courier New 8 pt has a line spacing of about 3.2 mm: 82 lines a column.
    QTest::newRow("empty record set") << 0 << 1;
    QTest::newRow("100 records") << 100 << 1;
    QTest::newRow("164 lines") << 163 << 1;
    QTest::newRow("165 lines") << 164 << 2;
    QTest::newRow("3713 records") << 3713 << 23;
}

void TestReport::pagination() {
    QFETCH(int, records);
    QFETCH(int, listingPages);
    RecordSet r;
    fillRecords(r, records);
    // The count is the separator plus the records, or zero for an empty set, so an empty set lists
    // no separator either.
    const QString file2 = ReportVariables::file2(r, records > 0 ? records + 1 : 0);
    const RecordReport report("cover", ReportVariables::file1(r), file2);
    // 3.2 is the line spacing in millimetres given above; it yields 82 lines a column.
    const RecordReport::Layout l = report.layout(3.2);
    QCOMPARE(l.linesPerColumn, 82);
    QCOMPARE(l.listingPages, listingPages);
    QCOMPARE(report.listingLines().size(), records > 0 ? records + 1 : 0);
    if (records == 100) // 101 lines: both columns of the first listing page are used
        QVERIFY(report.listingLines().size() > l.linesPerColumn);
}

void TestReport::recordReportPdf() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    RecordSet r;
    fillRecords(r, 3713);
    const RecordReport report(ReportVariables::file({"1234", "Caldeira", "", "", "09/12/2025",
                                                     RecordOriginKind::Downloaded, 'p'}),
                              ReportVariables::file1(r), ReportVariables::file2(r, 3714));
    const QString pdf = dir.filePath("report.pdf");
    {
        // The writer lives in its own block so that it is gone before pdfinfo and pdftotext read
        // the file.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        QVERIFY(report.print(writer));
    }
    // If pdfinfo fails, the empty string fails the "Pages:" match below.
    const QString info = Poppler::run("pdfinfo", {pdf}).value_or(QString());
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QVERIFY(pages.hasMatch());
    const int pageCount = pages.captured(1).toInt();
    // The PDF's page count is only bounded here. The exact count of listing pages is checked in
    // pagination.
    QVERIFY2(pageCount >= 20 && pageCount <= 30, qPrintable(info));
    // A width of 595 points with the A4 name means the page is upright.
    QVERIFY2(info.contains(QRegularExpression("Page size:.*\\(A4\\)")) &&
                 info.contains(QRegularExpression("Page size:\\s+595")),
             qPrintable(info)); // A4 portrait

    const QString text = Poppler::run("pdftotext", {"-layout", pdf, "-"}).value_or(QString());
    // pdftotext ends each page with a form feed, so the part after the last one is empty and is
    // dropped.
    const QStringList perPage = text.split('\f', Qt::SkipEmptyParts);
    QCOMPARE(perPage.size(), pageCount);
    for (int p = 0; p < pageCount; ++p)
        QVERIFY2(perPage[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pageCount)),
                 qPrintable(QString::number(p + 1)));
    QVERIFY(perPage[0].contains(QString::fromUtf8("RELATÓRIO DO EQUIPAMENTO NÚMERO (TAG):")));
    QVERIFY(perPage[0].contains("Caldeira"));
    // Every page after the cover repeats the column header row.
    for (int p = 1; p < pageCount; ++p)
        QVERIFY(perPage[p].contains("VALOR (BAR)"));
    QVERIFY(perPage[1].contains("0001"));
    QVERIFY(perPage[pageCount - 1].contains("3713"));
    // Every record is listed once.
    QCOMPARE(text.count("0012.3"), 3713);
}

void TestReport::chartReportShowsPicture() {
    if (!Poppler::installed())
        QSKIP("pdftoppm is not installed");
    QTemporaryDir dir;
    // Two colours are drawn into the same file, so a page still showing the first picture fails
    // the second pass.
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage picture(645, 393, QImage::Format_RGB32);
        picture.fill(colour);
        const QString pdf = dir.filePath("chart.pdf");
        {
            QPdfWriter writer(pdf);
            QVERIFY(ChartReport::print(writer, picture));
        }
        const QString info = Poppler::run("pdfinfo", {pdf}).value_or(QString());
        // A width of 841 or 842 points by a height of 595 is A4 turned sideways.
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595")),
                 qPrintable(info)); // A4 landscape
        // At 20 dpi, -singlefile writes the page as page.png with no page-number suffix.
        QVERIFY(Poppler::run("pdftoppm",
                             {"-r", "20", "-png", "-singlefile", pdf, dir.filePath("page")}));
        const QImage page(dir.filePath("page.png"));
        QVERIFY(!page.isNull());
        QVERIFY(page.width() > page.height());
        // Centre of the frame: (10 + 19 + 229 / 2, 10 + 14 + 145 / 2) mm at 20 dpi.
        const QPoint centre(int((29 + 114.5) * 20 / 25.4), int((24 + 72.5) * 20 / 25.4));
        QVERIFY2(near(page.pixelColor(centre), colour), qPrintable(page.pixelColor(centre).name()));
        // Outside the frame the page stays white.
        QVERIFY(near(page.pixelColor(2, 2), Qt::white));
    }
}

void TestReport::chartReportFollowsRedraw() {
    SessionFixture f('p');
    f.s().FormShow();
    RecordSet& r = f.s().records();
    QList<RecordSet::Row> rows;
    rows.append(RecordCells::separatorRow(1));
    for (int k = 1; k <= 30; ++k)
        rows.append({RecordCells::numberText(k), "  05/12   ", " 10:00:00 ",
                     RecordCells::valueText(quint16(k * k), 1, '.')});
    r.replaceRowsFrom(1, rows);
    f.s().table().loggerInfo.recordsPerMeasurement = 30;
    f.s().table().loggerInfo.storedMeasurements = 1;
    f.s().table().loggerInfo.decimalsCode = 1;
    // Separator plus 30 records is 31 rows; loggerInfo gives 30 records in one stored measurement.
    f.s().table().fill.rowsWritten = 31;

    ChartController chart(f.s().chartSource());
    chart.FormShow();
    chart.ListBox1Click(0);
    chart.Button2_Sel_MedClick();
    QVERIFY(chart.Print1Click());
    // Print1Click leaves the report's picture in imagraf.bmp in the working folder, and it must
    // match what the chart draws now.
    const QImage first("imagraf.bmp");
    QVERIFY(!first.isNull());
    QCOMPARE(first.convertToFormat(QImage::Format_RGB32),
             chart.picture().convertToFormat(QImage::Format_RGB32));

    // Another start: the report's picture is the new drawing.
    QVERIFY(chart.view().ComboBox1Items.size() > 1);
    // The last item of ComboBox1 is chosen, and the next print writes over the same file.
    chart.ComboBox1Change(int(chart.view().ComboBox1Items.size()) - 1);
    QVERIFY(chart.Print1Click());
    const QImage second("imagraf.bmp");
    QCOMPARE(second.convertToFormat(QImage::Format_RGB32),
             chart.picture().convertToFormat(QImage::Format_RGB32));
    // An equal picture would mean the file kept the first drawing after the redraw.
    QVERIFY(second != first);
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
