// tervix-cli summary: the PDF of a simulated download saved to a data file, read back with
// pdftotext, holds the figures tervix-cli stats --json gives for the same file; and the
// command's refusals.
#include "support/Process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

using Process::Result;

// Runs tervix-cli in a simulated session. initTestCase saves one download into a temporary folder
// that becomes the working directory. Each figuresAreThoseOfStats row then asks stats --json and
// summary for the same source and limits, and compares every cell of the PDF, read back with
// pdftotext -layout, against the JSON. PageTable walks that text with one forward cursor, so its
// rows must be asked for in the order the page prints them. refusals runs bad command lines and
// checks the exit status, the stderr message, that no output PDF appears and that the data file's
// bytes are unchanged. Every case depends on the data file made in initTestCase.
Result run(const QString& program, const QStringList& arguments) {
    return Process::run(program, arguments);
}

// Every call goes to the binary at the path the TERVIX_CLI macro expands to.
Result cli(const QStringList& arguments) {
    return run(QStringLiteral(TERVIX_CLI), arguments);
}

// The captions of the table's rows in one language.
struct Captions {
    // One caption for each row the figures test reads, named after the JSON key it is checked
    // against. row() matches a caption against a whole first cell, so each must be the page's
    // exact wording.
    QString records, first, last, min, minTime, max, maxTime, mean, sd, mkt;
    QString below, above; // how the sections of the limits begin
    QString outside, excursions, duration, firstExcursion;
    // The QDateTime format of a date-time cell's date half; the time half is HH:mm:ss for both
    // languages in when().
    QString dateFormat;
};

// English puts the month first in dates, Portuguese the day.
const Captions kEnglish = {"Records",
                           "First",
                           "Last",
                           "Minimum",
                           "Time of minimum",
                           "Maximum",
                           "Time of maximum",
                           "Mean",
                           "Standard deviation",
                           "Mean kinetic temperature",
                           "Below the lower limit",
                           "Above the upper limit",
                           "Records outside",
                           "Excursions",
                           "Time outside",
                           "First excursion",
                           "MM/dd/yyyy"};
const Captions kPortuguese = {"Registros",
                              "Início",
                              "Fim",
                              "Mínimo",
                              "Data-hora do mínimo",
                              "Máximo",
                              "Data-hora do máximo",
                              "Média",
                              "Desvio padrão",
                              "Temperatura cinética média",
                              "Abaixo do limite inferior",
                              "Acima do limite superior",
                              "Registros fora",
                              "Excursões",
                              "Tempo fora",
                              "Primeira excursão",
                              "dd/MM/yyyy"};

// The table of a page as pdftotext lays it out: a caption, then the cells of its columns,
// wide gaps between them; a date-time's time on the line below its date.
class PageTable {
public:
    // The cursor starts at the first line of the text.
    explicit PageTable(const QString& text) : lines_(text.split(u'\n')) {}

    // The row captioned `caption`, looked for from where the last one was found on.
    QStringList row(const QString& caption, bool twoLines = false) {
        // Scans forward from at_ and never looks at earlier lines again, so a caption printed
        // twice, as Records outside is under both limits, is found in the section the cursor is
        // in.
        for (; at_ < lines_.size(); ++at_) {
            QStringList cells = split(lines_[at_]);
            // The first cell must equal the caption exactly, so Records does not match the line of
            // Records outside.
            if (cells.value(0) != caption)
                continue;
            cells.removeFirst();
            // Joins each cell with the cell in the same position on the next line, e.g. a date and
            // the time printed beneath it become one string with a single space, the form when()
            // builds. A missing cell below adds only a trailing space.
            if (twoLines) {
                const QStringList below = split(lines_.value(at_ + 1));
                for (qsizetype i = 0; i < cells.size(); ++i)
                    cells[i] += u' ' + below.value(i);
            }
            // Moves past the found row so the next lookup starts after it. The time line of a
            // two-line row is not skipped, but its first cell is a time, so it never matches a
            // caption.
            ++at_;
            return cells;
        }
        // A caption not found leaves the cursor at the end, so every later lookup also returns
        // empty and the caller's size check fails.
        return {};
    }
    // Moves past the line that begins with `text`.
    bool skipTo(const QString& text) {
        // Like row(), this searches only from the cursor; on failure the cursor ends at the end of
        // the text.
        for (; at_ < lines_.size(); ++at_)
            if (lines_[at_].trimmed().startsWith(text)) {
                ++at_;
                return true;
            }
        return false;
    }

private:
    // Two or more whitespace characters separate cells, so single spaces inside a caption such as
    // Time of minimum keep it one cell. Leading and trailing blanks are trimmed first.
    static QStringList split(const QString& line) {
        return line.trimmed().split(QRegularExpression("\\s{2,}"), Qt::SkipEmptyParts);
    }
    QStringList lines_;
    // Index of the next line to examine; it only ever grows.
    qsizetype at_ = 0;
};

} // namespace

class TestSummaryCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void figuresAreThoseOfStats_data();
    void figuresAreThoseOfStats();
    void refusals_data();
    void refusals();

private:
    // Holds the data file and every PDF, and is the working directory the CLI runs in.
    QTemporaryDir dir_;
    QString dataFile_;
};

void TestSummaryCli::initTestCase() {
    // A skip in initTestCase skips every test in the class.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(dir_.isValid());
    // Relative paths in the refusals rows, such as none.dat and missing/s.pdf, resolve inside the
    // temporary folder.
    QDir::setCurrent(dir_.path());
    // Three measurements of 30 temperatures in hundredths, two minutes apart, that swing
    // between -6 and 10 degrees.
    dataFile_ = dir_.filePath("download.dat");
    // The simulator options travel as one argument. --title sets the Cold room field that the
    // summary later prints from the file.
    const Result r = cli({"--simulate", "--sim-options",
                          "--linked A1B2C3D4E5F6 --type 2 --unit 1 --decimals 2 --records 30 "
                          "--stored 3 --interval 00:02:00",
                          "--address", "A1B2C3D4E5F6", "--lang", "i", "download", "-o", dataFile_,
                          "--title", "Cold room"});
    // On failure stderr is shown; without this file every later test has nothing to read.
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
}

void TestSummaryCli::figuresAreThoseOfStats_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("delay");
    QTest::addColumn<bool>("kept"); // the download as the archive kept it, not the file
    // Each row runs summary in its language against the same file; the Portuguese rows also
    // exercise day-first dates.
    QTest::newRow("i") << "i" << QStringList{} << false;
    QTest::newRow("p") << "p" << QStringList{} << false;
    // A delay of 5 must change stats and summary alike, since the same limit arguments reach both.
    QTest::newRow("i, excursions shorter than 5 minutes ignored")
        << "i" << QStringList{"--delay", "5"} << false;
    // Rows with kept set read the download from the archive by id instead of from the file.
    QTest::newRow("p, kept download") << "p" << QStringList{} << true;
    QTest::newRow("i, kept download, delay") << "i" << QStringList{"--delay", "5"} << true;
}

void TestSummaryCli::figuresAreThoseOfStats() {
    QFETCH(QString, language);
    QFETCH(QStringList, delay);
    QFETCH(bool, kept);
    // Any language other than i uses the Portuguese captions.
    const Captions& c = language == u"i" ? kEnglish : kPortuguese;
    // The same arguments go to stats and summary, so both judge the records against 1 and 8 with
    // the same delay.
    const QStringList limits = QStringList{"--lower", "1", "--upper", "8"} + delay;

    const Result stats = cli(QStringList{"stats", dataFile_, "--json"} + limits);
    QCOMPARE(stats.exitCode, 0);
    // If the JSON fails to parse, the object is empty and the count check below fails.
    const QJsonObject json = QJsonDocument::fromJson(stats.out.toUtf8()).object();
    // The columns of the page: the whole file, then each measurement.
    QList<QJsonObject> columns = {json["all"].toObject()};
    for (const QJsonValue m : json["measurements"].toArray())
        columns << m.toObject();
    // One column for the whole file, plus one for each of the three measurements stored in
    // initTestCase.
    QCOMPARE(columns.size(), 4);

    // Named per language, so rows that share a language overwrite the same PDF.
    const QString pdf = dir_.filePath("summary-" + language + ".pdf");
    // The download of initTestCase is the archive's first.
    const QStringList source = kept ? QStringList{"--archive-id", "1"} : QStringList{dataFile_};
    const Result summary =
        cli(QStringList{"--lang", language, "summary"} + source + QStringList{"-o", pdf} + limits);
    QVERIFY2(summary.exitCode == 0, qPrintable(summary.err));
    // -layout keeps the columns side by side, which PageTable depends on; - sends the text to
    // stdout.
    const Result text = run("pdftotext", {"-layout", pdf, "-"});
    QCOMPARE(text.exitCode, 0);
    PageTable table(text.out);
    // Where the records came from: the download with its row in the archive, or the file
    // with its hash; the report fields are the file's either way.
    const QString page = text.out;
    // A kept download names its archive row and shows no hash; a file shows its SHA-256.
    QCOMPARE(page.contains(language == u"i" ? "archive id 1" : "nº 1 no histórico"), kept);
    QCOMPARE(page.contains("SHA-256"), !kept);
    QVERIFY(page.contains("Cold room"));
    // A delay is named beside the limits.
    QCOMPARE(text.out.contains("Ignore excursions shorter than (min): 5"), !delay.isEmpty());

    // Formats an ISO date-time from the JSON the way a two-line cell reads after row() joins it:
    // the language's date, a space, then HH:mm:ss.
    const auto when = [&](const QJsonValue& iso) {
        const QDateTime t = QDateTime::fromString(iso.toString(), Qt::ISODate);
        return t.toString(c.dateFormat) + u' ' + t.toString("HH:mm:ss");
    };
    const auto whole = [](const QJsonValue& v) { return QString::number(v.toInt()); };
    // Extremes are shown with the file's two decimals, as their cells hold them.
    const auto cell = [](const QJsonValue& v) { return QString::number(v.toDouble(), 'f', 2); };
    // Seconds as H:MM:SS with unbounded hours, e.g. 3725 gives 1:02:05.
    const auto hms = [](const QJsonValue& v) {
        const int s = v.toInt();
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'));
    };
    // Reads the next row with this caption, which must have one cell per column, and compares each
    // cell with the formatted JSON value. When side is set, the value comes from that column's
    // below or above object. A failing QVERIFY2 returns only from the lambda.
    const auto exact = [&](const QString& caption, bool twoLines, const QString& key,
                           const std::function<QString(const QJsonValue&)>& expected,
                           const QString& side = {}) {
        const QStringList cells = table.row(caption, twoLines);
        QVERIFY2(cells.size() == columns.size(), qPrintable(caption + ": " + cells.join('|')));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QJsonObject o = side.isEmpty() ? columns[i] : columns[i][side].toObject();
            QVERIFY2(cells[i] == expected(o[key]),
                     qPrintable(caption + ": " + cells[i] + " != " + expected(o[key])));
        }
    };
    // Mean, deviation and kinetic temperature: the file's two decimals of the figure.
    const auto rounded = [&](const QString& caption, const QString& key) {
        const QStringList cells = table.row(caption);
        QVERIFY2(cells.size() == columns.size(), qPrintable(caption + ": " + cells.join('|')));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            bool ok = false;
            const double shown = cells[i].toDouble(&ok);
            QVERIFY2(ok, qPrintable(caption + ": " + cells[i]));
            // Exactly two digits must follow the point; a cell with no point gives an empty
            // section and fails.
            QVERIFY2(cells[i].section(u'.', 1).size() == 2, qPrintable(cells[i]));
            // Allows half a unit in the second decimal plus a small margin for binary rounding,
            // e.g. a mean of 3.456 may show as 3.46.
            QVERIFY2(std::abs(shown - columns[i][key].toDouble()) <= 0.005 + 1e-9,
                     qPrintable(caption + ": " + cells[i]));
        }
    };

    // The calls follow the page from top to bottom, as the cursor requires.
    exact(c.records, false, "records", whole);
    exact(c.first, true, "first", when);
    exact(c.last, true, "last", when);
    exact(c.min, false, "min", cell);
    exact(c.minTime, true, "min_time", when);
    exact(c.max, false, "max", cell);
    exact(c.maxTime, true, "max_time", when);
    rounded(c.mean, "mean");
    rounded(c.sd, "sd");
    rounded(c.mkt, "mkt");
    // Both limits repeat the same captions, so the cursor is first moved past that limit's
    // heading.
    for (const auto& [heading, side] : {std::pair(c.below, "below"), std::pair(c.above, "above")}) {
        QVERIFY2(table.skipTo(heading), qPrintable(heading));
        exact(c.outside, false, "records", whole, side);
        exact(c.excursions, false, "excursions", whole, side);
        exact(c.duration, false, "duration_s", hms, side);
        exact(c.firstExcursion, true, "first_time", when, side);
    }
    // The limits are crossed both ways, so the figures above are not all zeros.
    QVERIFY(columns[0]["below"].toObject()["records"].toInt() > 0);
    QVERIFY(columns[0]["above"].toObject()["records"].toInt() > 0);
}

void TestSummaryCli::refusals_data() {
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the data file, OUT the output
    // Rows with a malformed command line expect 1; rows whose file, folder or archive entry cannot
    // be used expect 3.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"summary", "FILE"} << 1 << "needs -o OUT.pdf";
    QTest::newRow("no file") << QStringList{"summary", "-o", "OUT"} << 1 << "takes one file";
    QTest::newRow("limit no number") << QStringList{"summary", "FILE", "-o", "OUT", "--lower", "x"}
                                     << 1 << "--lower takes a number";
    QTest::newRow("limits crossed")
        << QStringList{"summary", "FILE", "-o", "OUT", "--lower", "9", "--upper", "1"} << 1
        << "--lower is above --upper";
    QTest::newRow("missing data file")
        << QStringList{"summary", "none.dat", "-o", "OUT"} << 3 << "none.dat";
    QTest::newRow("output folder missing")
        << QStringList{"summary", "FILE", "-o", "missing/s.pdf"} << 3 << "missing/s.pdf";
    QTest::newRow("file and kept download")
        << QStringList{"summary", "FILE", "--archive-id", "1", "-o", "OUT"} << 1
        << "takes a file or --archive-id N, not both";
    QTest::newRow("archive id no number")
        << QStringList{"summary", "--archive-id", "x", "-o", "OUT"} << 1
        << "takes the id of a download";
    QTest::newRow("download not kept") << QStringList{"summary", "--archive-id", "9", "-o", "OUT"}
                                       << 3 << "the download is not in the archive";
    // -o names the data file itself, so the unchanged-bytes check below is the point of this row.
    QTest::newRow("output onto the data file") << QStringList{"summary", "FILE", "-o", "FILE"} << 3
                                               << "The output file is the data file being read";
}

void TestSummaryCli::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The file's bytes before the run, to show that the refused command left it untouched.
    QFile data(dataFile_);
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QByteArray before = data.readAll();
    data.close();
    // This path must not exist after a refusal; if one refusal wrote it, later rows would fail
    // too.
    const QString out = dir_.filePath("refused.pdf");
    // The FILE and OUT placeholders become real paths; every other argument stays as written.
    for (QString& a : arguments)
        a = a == u"FILE" ? dataFile_ : a == u"OUT" ? out : a;

    const Result r = cli(QStringList{"--lang", "i"} + arguments);
    QCOMPARE(r.exitCode, status);
    // The message only has to appear somewhere in stderr.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
    QVERIFY(data.open(QIODevice::ReadOnly));
    QCOMPARE(data.readAll(), before);
}

QTEST_MAIN(TestSummaryCli)
#include "tst_summarycli.moc"
