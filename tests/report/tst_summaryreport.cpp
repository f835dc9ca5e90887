// The summary report: how it writes numbers, dates and durations, its verdict, the stretches
// its chart shades, its pages read back with the poppler tools, and the input the session
// gathers for it after a download and after opening a data file.
#include "analysis/AnalysisChart.h"
#include "records/DataFile.h"
#include "report/SummaryChart.h"
#include "report/SummaryFormat.h"
#include "report/SummaryReport.h"
#include "support/Poppler.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

// Tests the summary report's parts alone and together: SummaryFormat's text for numbers, dates and
// durations, SummaryReport::verdict, SummaryChart's stretches and painting, and whole reports
// printed through QPdfWriter and read back per page with pdftotext. viewOf and inputOf build a
// RecordView and a SummaryInput from plain value lists, with records a minute apart counted from
// kStart in UTC. The Downloaded fixture instead drives a session through a simulated download, so
// summaryInput() can be checked after the download and after the data file is saved, edited and
// reopened. Tests that print PDFs skip when pdftotext is missing.
const QDateTime kStart(QDate(2025, 12, 9), QTime(8, 0), Qt::UTC);

// Measurements of records a minute apart, each measurement two hours after the one before,
// values with one decimal.
RecordView viewOf(const QList<QList<double>>& measurements, bool withTimes = true) {
    RecordView v;
    v.unit = QStringLiteral("ºC");
    // Header and record rows share one row counter, and record numbers run on across measurements.
    // With two measurements of seven records, the second header takes row 9 and its first record
    // row 10, record number 8.
    int row = 1, record = 1;
    for (qsizetype m = 0; m < measurements.size(); ++m) {
        MeasurementRecords mr{int(m) + 1, row++, {}};
        for (qsizetype i = 0; i < measurements[m].size(); ++i) {
            // Values are kept as tenths with a separate sign flag, e.g. -1 becomes 10 with one
            // decimal and negative set; llround keeps steps of 0.1 exact.
            const qint64 tenths = std::llround(measurements[m][i] * 10);
            // Record i of measurement m falls at kStart plus m times two hours plus i minutes;
            // with withTimes false every time is invalid.
            mr.records << TypedRecord{
                row++, record++, withTimes ? kStart.addSecs(m * 7200 + i * 60) : QDateTime(),
                RecordCells::CellNumber{quint64(std::abs(tenths)), 1, tenths < 0}};
        }
        v.measurements << mr;
    }
    return v;
}

SummaryInput inputOf(const RecordView& view, const Limits& limits, char language = 'i',
                     Regional regional = {}) {
    SummaryInput in;
    in.fields = {QStringLiteral("Cold room 3"), QStringLiteral("Mapping"), QStringLiteral("Ana"),
                 QStringLiteral("09/12/2025")};
    const int n = int(view.measurements.size());
    in.logger = {
        QStringLiteral("1234"), QStringLiteral("TEMPERATURE"), QStringLiteral("ºC"), 7, n, n, 1};
    // The hash is 32 copies of one byte, so its hex on the page is that byte's two digits repeated
    // 32 times, as firstPage expects.
    in.file = SummaryInput::FromFile{QStringLiteral("room.dat"), QByteArray(32, '\x5a')};
    // Announced, expected and received all equal the record count and the last field is false, so
    // the report reads as a complete download.
    in.receipt = DownloadReceipt{view.recordCount(), view.recordCount(), view.recordCount(), false};
    // The statistics use the same limits the report is given, so the figures and the verdict
    // agree.
    in.statistics = Statistics::of(view, {true, false}, limits);
    in.limits = limits;
    in.records = view;
    in.language = language;
    in.regional = regional;
    in.program = QStringLiteral("TERVIX 1.0");
    // Made at 09:30:05, three hours west of UTC, which the footer prints as UTC-03:00.
    in.madeAt = QDateTime(QDate(2025, 12, 10), QTime(9, 30, 5), Qt::OffsetFromUTC, -10800);
    return in;
}

// Seven records crossing 0 and 8: two above, one below, one above again at the end.
const QList<double> kCrossing = {5, 9, 9, 5, -1, 5, 9};

// The report's pages as text, one string per page.
QStringList pagesOf(const SummaryReport& report, const QString& pdf) {
    {
        // Leaving the inner scope destroys the writer, which finishes the PDF before pdftotext
        // reads it.
        QPdfWriter writer(pdf);
        if (!report.print(writer))
            return {};
    }
    // pdftotext separates pages with form feeds. A failed print or a missing tool gives an empty
    // list.
    return Poppler::run("pdftotext", {"-layout", pdf, "-"})
        .value_or(QString())
        .split(u'\f', Qt::SkipEmptyParts);
}

} // namespace

// Lets these types serve as columns of QTest data tables.
Q_DECLARE_METATYPE(Limits)
Q_DECLARE_METATYPE(Regional)
Q_DECLARE_METATYPE(SummaryReport::Verdict)
Q_DECLARE_METATYPE(SummaryChart::Stretch)

class TestSummaryReport : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void verdict_data();
    void verdict();
    void stretches_data();
    void stretches();
    void chartShadesOnlyExcursions();
    void firstPage_data();
    void firstPage();
    void receiptAnomalies();
    void fiftyMeasurementsFlowOntoPages();
    void inputAfterDownload();
    void timeAnomalies();
    void anomalyWording();
    void inputAfterOpeningFile();
};

void TestSummaryReport::formats_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace SummaryFormat;
    // In rows that use it, dates are separated by '-', times by '.', and decimals by ','.
    const Regional comma{u'-', u'.', u','};
    QTest::newRow("decimals, regional separator") << number(1234.5678, 2, u',') << "1234,57";
    QTest::newRow("whole numbers") << number(7.4, 0, u'.') << "7";
    // -0.04 rounds to zero at one decimal and prints without a minus sign; -0.06 rounds to -0.1
    // and keeps it.
    QTest::newRow("no sign on a rounded zero") << number(-0.04, 1, u',') << "0,0";
    QTest::newRow("a negative value keeps its sign") << number(-0.06, 1, u'.') << "-0.1";
    // The digits 1230 with two decimals and the negative flag read -12,30, trailing zero kept.
    QTest::newRow("a value as its cell had it")
        << value(RecordCells::CellNumber{1230, 2, true}, u',') << "-12,30";
    // A limit shows at least the file's one decimal, so 8 gives 8,0, but keeps more decimals when
    // it has them, as 8.25 does.
    QTest::newRow("a limit takes the file's decimals") << limit(8, 1, u',') << "8,0";
    QTest::newRow("a limit keeps its own decimals") << limit(8.25, 1, u'.') << "8.25";
    QTest::newRow("a far limit stays short") << limit(1e300, 1, u'.') << "1e+300";
    QTest::newRow("day first") << date(QDate(2025, 12, 5), 'p', {}) << "05/12/2025";
    QTest::newRow("month first in English") << date(QDate(2025, 12, 5), 'i', {}) << "12/05/2025";
    QTest::newRow("regional date separator")
        << date(QDate(2025, 12, 5), 'e', comma) << "05-12-2025";
    QTest::newRow("regional time separator") << time(QTime(14, 5, 9), comma) << "14.05.09";
    QTest::newRow("no date-time") << dateTime(QDateTime(), 'p', {}) << "";
    // -10800 seconds is three hours west, printed UTC-03:00; 19800 below is five and a half hours
    // east.
    QTest::newRow("offset west of UTC")
        << dateTimeWithOffset(QDateTime(QDate(2025, 12, 5), QTime(14, 5, 9)), -10800, 'p', {})
        << "05/12/2025 14:05:09 UTC-03:00";
    QTest::newRow("offset with minutes")
        << dateTimeWithOffset(QDateTime(QDate(2025, 12, 5), QTime(14, 5, 9)), 19800, 'i', {})
        << "12/05/2025 14:05:09 UTC+05:30";
    QTest::newRow("no time") << duration(0, {}) << "0:00:00";
    // Hours do not wrap at a day: 93784 s is 26 h, 3 min and 4 s.
    QTest::newRow("more than a day") << duration(93784, {}) << "26:03:04";
}

void TestSummaryReport::formats() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestSummaryReport::verdict_data() {
    QTest::addColumn<QList<QList<double>>>("values");
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<SummaryReport::Verdict>("verdict");
    using V = SummaryReport::Verdict;
    // Values run from 1 to 5 across both measurements.
    const QList<QList<double>> inside = {{1, 2, 3}, {4, 5}};
    QTest::newRow("no limits") << inside << Limits{} << V::NoLimits;
    QTest::newRow("within both") << inside << Limits{1.0, 5.0} << V::Within;
    // An upper limit of 4.9 leaves only the 5 above it.
    QTest::newRow("one record above") << inside << Limits{1.0, 4.9} << V::Outside;
    // No upper limit is set; a lower limit of 1.1 leaves only the 1 below it.
    QTest::newRow("one record below, lower limit only") << inside << Limits{1.1, {}} << V::Outside;
    // One measurement with no records is judged NoRecords even with limits set.
    QTest::newRow("no records to judge")
        << QList<QList<double>>{{}} << Limits{1.0, 5.0} << V::NoRecords;
}

void TestSummaryReport::verdict() {
    QFETCH(QList<QList<double>>, values);
    QFETCH(Limits, limits);
    QFETCH(SummaryReport::Verdict, verdict);
    const Statistics st = Statistics::of(viewOf(values), {true, false}, limits);
    QCOMPARE(SummaryReport::verdict(st, limits), verdict);
}

void TestSummaryReport::stretches_data() {
    QTest::addColumn<bool>("withTimes");
    QTest::addColumn<QList<SummaryChart::Stretch>>("expected");
    // On the time axis, x values are seconds since the epoch.
    const double t0 = double(kStart.toSecsSinceEpoch());
    // Above: records 2-3 and 7 (the last: still outside at the end); below: record 5. Each
    // stretch lasts to one interval (a minute, or one record) after its last record.
    QTest::newRow("time axis") << true
                               << QList<SummaryChart::Stretch>{{0, true, t0 + 60, t0 + 180},
                                                               {0, true, t0 + 360, t0 + 420},
                                                               {0, false, t0 + 240, t0 + 300}};
    // Without times, the x axis counts record numbers, so each stretch ends at the number after
    // its last record.
    QTest::newRow("record numbers")
        << false
        << QList<SummaryChart::Stretch>{{0, true, 2, 4}, {0, true, 7, 8}, {0, false, 5, 6}};
}

void TestSummaryReport::stretches() {
    QFETCH(bool, withTimes);
    QFETCH(QList<SummaryChart::Stretch>, expected);
    // Limits 0 and 8 put records 2, 3 and 7 above and record 5 below.
    const SummaryInput in = inputOf(viewOf({kCrossing}, withTimes), {0.0, 8.0});
    AnalysisChart chart;
    // The chart is given the same records and limits that the input holds.
    chart.setData(in.records, in.limits);
    const QList<SummaryChart::Stretch> got = SummaryChart::stretches(chart, in);
    // The order is compared exactly: above stretches come first in time order, then the one below.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].series, expected[i].series);
        QCOMPARE(got[i].above, expected[i].above);
        QCOMPARE(got[i].x0, expected[i].x0);
        QCOMPARE(got[i].x1, expected[i].x1);
    }
}

void TestSummaryReport::chartShadesOnlyExcursions() {
    // The shade of the upper limit's colour (200, 0, 0) at a fifth of its strength on white.
    const auto shaded = [](const Limits& limits) {
        // The image is four times the 190 by 90 rectangle in each direction.
        QImage image(760, 360, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Two measurements are painted: kCrossing, which crosses 0 and 8, and one that stays
        // between them.
        SummaryChart::paint(p, {4.0}, QRectF(0, 0, 190, 90),
                            inputOf(viewOf({kCrossing, {1, 2}}), limits));
        p.end();
        const auto shade = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by two levels to allow for blending.
            return std::abs(c.red() - 243) <= 2 && std::abs(c.green() - 200) <= 2 &&
                   std::abs(c.blue() - 200) <= 2;
        };
        // Areas, not the edges of red text or lines.
        int count = 0;
        // A pixel counts only when its whole 2x2 block is the shade, so antialiased edges of text
        // and lines in similar colours are left out.
        for (int y = 0; y + 1 < image.height(); ++y)
            for (int x = 0; x + 1 < image.width(); ++x)
                count += shade(x, y) && shade(x + 1, y) && shade(x, y + 1) && shade(x + 1, y + 1);
        return count;
    };
    // With 0 and 8 the excursions are shaded; with -100 and 100 no record is outside, so no pixel
    // may be shaded.
    QVERIFY(shaded({0.0, 8.0}) > 100);
    QCOMPARE(shaded({-100.0, 100.0}), 0);
}

void TestSummaryReport::firstPage_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<Regional>("regional");
    QTest::addColumn<QStringList>("expected");
    // Portuguese with comma decimals: the limits show as 0,0 and 8,0, and dates put the day first.
    QTest::newRow("p") << 'p' << Regional{u'/', u':', u','}
                       << QStringList{"RELATÓRIO RESUMIDO",
                                      "Número do equipamento: 1234",
                                      "FORA DOS LIMITES",
                                      "Limite inferior: 0,0 ºC",
                                      "Acima do limite superior (8,0 ºC)",
                                      "09/12/2025",
                                      "08:01:00",
                                      "0:03:00",
                                      "Revisado por:",
                                      "Aprovado por:",
                                      "Data:",
                                      "Página 1 de 1",
                                      "TERVIX 1.0; página gerada em 10/12/2025 "
                                      "09:30:05 UTC-03:00",
                                      "SHA-256: " + QString("5a").repeated(32)};
    // Spanish with the same regional settings.
    QTest::newRow("e")
        << 'e' << Regional{u'/', u':', u','}
        << QStringList{
               "INFORME RESUMIDO", "FUERA DE LOS LÍMITES", "Debajo del límite inferior (0,0 ºC)",
               "Revisado por:",    "Aprobado por:",        "Fecha:",
               "Página 1 de 1"};
    // English with default regional settings puts the month first in both the issue date and the
    // footer.
    QTest::newRow("i") << 'i' << Regional{}
                       << QStringList{"SUMMARY REPORT",
                                      "OUT OF LIMITS",
                                      "Upper limit: 8.0 ºC",
                                      "12/09/2025",
                                      "Reviewed by:",
                                      "Approved by:",
                                      "Date:",
                                      "Page 1 of 1",
                                      "TERVIX 1.0; page made on 12/10/2025 09:30:05 UTC-03:00"};
}

void TestSummaryReport::firstPage() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QFETCH(char, language);
    QFETCH(Regional, regional);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const SummaryReport report(
        inputOf(viewOf({kCrossing, {1, 2}}), {0.0, 8.0}, language, regional));
    // Two measurements fit on the first page.
    QCOMPARE(report.pageCount(), 1);
    const QStringList pages = pagesOf(report, dir.filePath("s.pdf"));
    QCOMPARE(pages.size(), 1);
    for (const QString& text : expected)
        QVERIFY2(pages[0].contains(text), qPrintable(text + "\n---\n" + pages[0]));
}

void TestSummaryReport::receiptAnomalies() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // With no limits, the verdict line reads NO LIMITS SET.
    SummaryInput in = inputOf(viewOf({kCrossing}), {});
    // With no file, the report takes its origin from the wire part: finished at 16:00 local time,
    // one hour east of UTC, archive id 17.
    in.file.reset();
    in.wire = SummaryInput::FromWire{QDateTime(QDate(2025, 12, 9), QTime(16, 0)), 3600, 17};
    in.address = QStringLiteral("A1B2C3D4E5F6");
    // Announced 3913, expected 3900, received 3000, and the transfer stopped.
    in.receipt = DownloadReceipt{3913, 3900, 3000, true};
    // Blanks as the page's words stand apart, whatever the text extraction makes of them.
    const QString stopped = pagesOf(SummaryReport(in), dir.filePath("a.pdf")).value(0).simplified();
    // Counts are grouped in thousands with a space.
    for (const char* text :
         {"Records announced: 3 913 expected: 3 900 received: 3 000",
          "Incomplete: 3 000 of 3 913 records; the transfer stopped; 200 records beyond what one "
          "download carries stayed in the logger",
          "Downloaded from the logger on 12/09/2025 16:00:00 UTC+01:00; archive id 17",
          "Module address: A1B2C3D4E5F6", "NO LIMITS SET"})
        QVERIFY2(stopped.contains(text), text);
    // An incomplete report must not also call the download complete anywhere.
    QVERIFY(!stopped.contains(QRegularExpression("\\bcomplete\\b")));

    // Seven of seven received, and not stopped.
    in.receipt = DownloadReceipt{7, 7, 7, false};
    const QString whole = pagesOf(SummaryReport(in), dir.filePath("b.pdf")).value(0);
    QVERIFY(whole.contains(QRegularExpression("\\bcomplete\\b")));
    QVERIFY(!whole.contains("Incomplete"));
}

void TestSummaryReport::fiftyMeasurementsFlowOntoPages() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    QList<QList<double>> values;
    // 50 copies of kCrossing, each crossing the limits.
    for (int m = 0; m < 50; ++m)
        values << kCrossing;
    const SummaryReport report(inputOf(viewOf(values), {0.0, 8.0}));
    // Ten measurements on the page to sign, two tables of ten on each page after it.
    QCOMPARE(report.pageCount(), 3);
    const QStringList pages = pagesOf(report, dir.filePath("fifty.pdf"));
    QCOMPARE(pages.size(), 3);
    // Each table heading names its range; the loop checks that the ranges follow on from 1 with no
    // gap or overlap.
    const QRegularExpression range("Measurements (\\d+) to (\\d+) of 50");
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages[p].contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
        // The verdict, the chart and the signatures are on the first page only.
        QCOMPARE(pages[p].contains("OUT OF LIMITS"), p == 0);
        QCOMPARE(pages[p].contains("Reviewed by:"), p == 0);
        // Every measurement is in one table, in order.
        for (auto it = range.globalMatch(pages[p]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QCOMPARE(m.captured(1).toInt(), next);
            next = m.captured(2).toInt() + 1;
        }
    }
    // After the last table, next is one past 50, so every measurement appeared.
    QCOMPARE(next, 51);
    // The word boundaries keep M50 from matching inside a longer token.
    QVERIFY(pages[2].contains(QRegularExpression("\\bM50\\b")));
}

namespace {

// Temperatures in ºC with one decimal: two measurements of four records, three configured.
QByteArray configurationFrame(int records) {
    // The designated initialisers set one decimal, four records per measurement, three configured
    // measurements and two stored.
    const LoggerInfo info{.decimalsCode = 1,
                          .measurementType = 2,
                          .unitCode = 1,
                          .equipmentNumber = 4321,
                          .recordsPerMeasurement = 4,
                          .configuredMeasurements = 3,
                          .storedMeasurements = 2};
    // The reply length is sized for the number of records the test will deliver.
    return Replies::configuration(info, LoggerReply::recordsReplyLength(records));
}

// Four records for measurement 1 and two for measurement 2; inputAfterDownload counts one of them
// above 9 and one below 0.
const QList<Replies::Record> kRecords = {{9, 12, 10, 0, 0, 50},     {9, 12, 10, 1, 0, 95},
                                         {9, 12, 10, 2, 0, 70},     {9, 12, 10, 3, 0, 60},
                                         {9, 12, 12, 0, 0, 0xFFF6}, {9, 12, 12, 1, 0, 20}};

// A session that downloads records (those above unless told), as the clicks do.
struct Downloaded : SessionFixture {
    explicit Downloaded(const QList<Replies::Record>& records = kRecords) : SessionFixture('i') {
        // A fixed clock at 14:05:30, three hours west of UTC; the summary's finish time and madeAt
        // are checked against it.
        clock.set(QDateTime(QDate(2025, 12, 9), QTime(14, 5, 30), Qt::OffsetFromUTC, -10800));
        // The steps must stay in this order: the configuration is delivered after access is
        // confirmed and before Button6Click, and the records after it.
        s().FormShow();
        s().Button2Click();
        s().DeviceChosen("1", "A1B2C3D4E5F6");
        s().link().assume(ConnectionPhase::AccessConfirmed);
        deliver(configurationFrame(int(records.size())));
        s().Button6Click();
        deliver(Replies::records(records));
    }

    // Saves the records as `name`, changes the first `from` in the file to `to` and opens the
    // file again. Returns the file's bytes; none when `from` is not in the file.
    QByteArray reopenChanged(const QString& name, const QByteArray& from, const QByteArray& to) {
        // Sets the title, so the saved file carries Cold room, which inputAfterOpeningFile checks.
        s().Edit3Change("Cold room");
        s().guarded([&] { s().Salvarcomo1Click([&] { return name; }); });
        QFile file(name);
        if (!file.open(QIODevice::ReadWrite))
            return {};
        QByteArray bytes = file.readAll();
        // Only the first match is replaced.
        const qsizetype at = bytes.indexOf(from);
        if (at < 0)
            return {};
        bytes.replace(at, from.size(), to);
        // Writes over the file from the start without truncating; both callers replace text of
        // equal length, so the file keeps its size.
        file.seek(0);
        file.write(bytes);
        file.close();
        // Queued as the answer to a save question before the file is opened.
        prompt.saveAnswers = {SaveChoice::Discard};
        s().guarded([&] { s().Abrir1Click([&] { return name; }); });
        // The edited bytes, whose SHA-256 the reopened summary must carry.
        return bytes;
    }
};

} // namespace

void TestSummaryReport::inputAfterDownload() {
    Downloaded f;
    // No message was shown during the download.
    QVERIFY(f.prompt.messages.isEmpty());
    f.s().programVersion = QStringLiteral("TERVIX 9.9");
    const SummaryInput in = f.s().summaryInput(Limits{0.0, 9.0});
    QVERIFY(in.wire);
    QVERIFY(!in.file);
    // The finish time equals the fixed clock, and its -10800 offset is kept as a separate field.
    QCOMPARE(in.wire->finishedLocal, f.clock.now());
    QCOMPARE(in.wire->utcOffsetSeconds, -10800);
    QVERIFY(!in.wire->archiveId);
    QCOMPARE(in.address, QString("A1B2C3D4E5F6"));
    // Six announced, eight expected from two stored measurements of four records, six received.
    QCOMPARE(in.receipt, (DownloadReceipt{6, 8, 6, false}));
    QCOMPARE(in.logger.equipment, QString("4321"));
    QCOMPARE(in.logger.decimals, 1);
    // The unit may carry padding, hence trimmed.
    QCOMPARE(in.logger.unit.trimmed(), QString("ºC"));
    QCOMPARE(in.fields.issueDate, QString("09/12/2025"));
    QCOMPARE(in.records.recordCount(), 6);
    QCOMPARE(in.limits, (Limits{0.0, 9.0}));
    // The statistics are those of the limits given: 9.5 above, -1.0 below.
    QCOMPARE(in.statistics.all.above->records, 1);
    QCOMPARE(in.statistics.all.below->records, 1);
    QVERIFY(in.statistics.quantity.temperature);
    QCOMPARE(in.language, 'i');
    QCOMPARE(in.program, QString("TERVIX 9.9"));
    QCOMPARE(in.madeAt, f.clock.now());
    // A download yields no notes here; a note comes from an unreadable file cell, as in
    // inputAfterOpeningFile.
    QVERIFY(in.notes.isEmpty());
}

void TestSummaryReport::timeAnomalies() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // Prints the session's current summary input to its own PDF and collapses whitespace in the
    // first page's text.
    const auto page = [&](Downloaded& f, const QString& name) {
        return pagesOf(SummaryReport(f.s().summaryInput()), dir.filePath(name))
            .value(0)
            .simplified();
    };
    Downloaded clean;
    // kRecords has none of the time anomalies, so no "first:" finding appears.
    QVERIFY(!page(clean, "clean.pdf").contains("first: measurement"));

    // Measurement 1: the third record half a minute before the second, the fourth two and a
    // half minutes after it; measurement 2 ends ten minutes past the PC's clock at the end of
    // the download (14:05:30).
    Downloaded f({{9, 12, 10, 0, 0, 50},
                  {9, 12, 10, 1, 0, 95},
                  {9, 12, 10, 0, 30, 70},
                  {9, 12, 10, 3, 0, 60},
                  {9, 12, 14, 0, 0, 20},
                  {9, 12, 14, 15, 30, 20}});
    // Record 3 at 10:00:30 comes before record 2 at 10:01:00.
    const QString backwards = "Times going backwards: 1 (first: measurement 1, record 3)";
    // Record 4 comes two and a half minutes after record 3, not the usual minute.
    const QString irregular =
        "Intervals differing from the usual 0:01:00: 1 (first: measurement 1, record 4)";
    // Record numbers run on across measurements, so the last record of measurement 2 is record 6,
    // ten minutes past the clock.
    const QString future =
        "Records after the PC's clock at download: 1 (first: measurement 2, record 6)";
    const QString wire = page(f, "wire.pdf");
    for (const QString& line : {backwards, irregular, future})
        QVERIFY2(wire.contains(line), qPrintable(line + "\n---\n" + wire));
    // Every record here has a readable date.
    QVERIFY(!wire.contains("without a valid date"));

    // The same records kept in a data file whose fifth date cell was made the 31st of
    // February: a file has no PC clock to be ahead of.
    QVERIFY(!f.reopenChanged("odd.dat", "  0005      12/09   ", "  0005      02/31   ").isEmpty());
    QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.messages.join('\n')));
    // The backwards and irregular findings survive the round trip through the file.
    const QString file = page(f, "file.pdf");
    for (const QString& line :
         {backwards, irregular,
          QString("Records without a valid date: 1 (first: measurement 2, record 5)")})
        QVERIFY2(file.contains(line), qPrintable(line + "\n---\n" + file));
    QVERIFY(!file.contains("PC's clock"));
}

void TestSummaryReport::anomalyWording() {
    if (!Poppler::installed())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // Measurement 1: a minute between records, its third record half a minute late;
    // measurement 2: two minutes between records, but one from its third to its fourth.
    RecordView mixed = viewOf({kCrossing, {1, 2, 3, 4}});
    // Moving record 3 by 30 s makes the intervals 60, 90 and 30 s, so records 3 and 4 differ from
    // the usual minute.
    mixed.measurements[0].records[2].time = mixed.measurements[0].records[2].time.addSecs(30);
    // Intervals of 120, 120 and 60 s mean only record 4 differs from its measurement's two
    // minutes. That makes 3 in all, the first at measurement 1, record 3.
    const int secondTimes[] = {0, 120, 240, 300};
    for (int i = 0; i < 4; ++i)
        mixed.measurements[1].records[i].time = kStart.addSecs(7200 + secondTimes[i]);
    QVERIFY(pagesOf(SummaryReport(inputOf(mixed, {})), dir.filePath("mixed.pdf"))
                .value(0)
                .simplified()
                .contains("Intervals differing from their measurement's usual one: 3 (first: "
                          "measurement 1, record 3)"));

    // A record whose number cell and date cell hold nothing readable.
    RecordView garbled = viewOf({kCrossing});
    // With no record number, the finding names only the measurement, hence the parenthesis closing
    // right after "measurement 1".
    garbled.measurements[0].records[1].record.reset();
    garbled.measurements[0].records[1].time = QDateTime();
    QVERIFY(pagesOf(SummaryReport(inputOf(garbled, {})), dir.filePath("garbled.pdf"))
                .value(0)
                .simplified()
                .contains("Records without a valid date: 1 (first: measurement 1) "));
}

void TestSummaryReport::inputAfterOpeningFile() {
    Downloaded f;
    // A value cell that is no number is left out, and the page says so.
    const QByteArray bytes = f.reopenChanged("room.dat", "   0005.0 ", "   00x5.0 ");
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.messages.join('\n')));
    const SummaryInput in = f.s().summaryInput();
    QVERIFY(!in.wire);
    QVERIFY(in.file);
    QCOMPARE(in.file->name, QString("room.dat"));
    // The hash is of the bytes as edited and written back.
    QCOMPARE(in.file->sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    // A file carries no module address.
    QVERIFY(in.address.isEmpty());
    // The file's header counts six records, the configuration expects eight, six were read.
    QCOMPARE(in.receipt, (DownloadReceipt{6, 8, 6, false}));
    QCOMPARE(in.fields.title.trimmed(), QString("Cold room"));
    // Five records remain once the unreadable value is left out.
    QCOMPARE(in.statistics.all.records, 5);
    QCOMPARE(in.notes.size(), 1);
    // The note names the record and quotes the cell as it was found.
    QVERIFY2(in.notes[0].startsWith("Record 1 has no valid value (\"00x5.0\")"),
             qPrintable(in.notes[0]));
}

QTEST_MAIN(TestSummaryReport)
#include "tst_summaryreport.moc"
