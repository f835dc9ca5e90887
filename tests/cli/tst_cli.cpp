// tervix-cli as scripts use it, against tervix-sim over a pseudo-terminal on real time.
#include "base/Clock.h"
#include "base/ManualClock.h"
#include "base/Windows1252.h"
#include "session/MainSession.h"
#include "support/FakeTransport.h"
#include "support/RecordingPrompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString kAddress = QStringLiteral("A1B2C3D4E5F6");

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 ms = 0;
    QByteArray outBytes; // stdout as it came
};

// Runs `program` (tervix-cli unless another program runs it) and collects what it did.
Result
runProgram(const QString& program, const QStringList& arguments, const QString& workDir, int waitMs,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess cli;
    if (!workDir.isEmpty())
        cli.setWorkingDirectory(workDir);
    cli.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    cli.start(program, arguments);
    Result r;
    if (!cli.waitForFinished(waitMs)) {
        cli.kill();
        cli.waitForFinished();
        return r;
    }
    r.ms = clock.elapsed();
    r.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.outBytes = cli.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

// Runs Debian's python3 (the interpreter python3-openpyxl serves) on a script with arguments;
// its stdout as JSON, or null when it failed.
QJsonValue runPython(const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral(TERVIX_PYTHON3), arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("python3 failed: %s", python.readAllStandardError().constData());
        return {};
    }
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput());
    return json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
}

Result runCli(const QStringList& arguments, const QString& workDir = {}, int waitMs = 30000,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return runProgram(QStringLiteral(TERVIX_CLI), arguments, workDir, waitMs, environment);
}

// tervix-cli run by a shell that first sets `prelude` up (limits, ignored signals) and
// afterwards reports the CPU time the program used, as its last stderr line.
QProcess* startShelled(QObject* parent, const QString& prelude, const QStringList& arguments) {
    auto* p = new QProcess(parent);
    p->start("bash",
             QStringList{"-c", prelude + "; \"$0\" \"$@\"; s=$?; times >&2; exit $s", TERVIX_CLI} +
                 arguments);
    return p;
}

// User plus system seconds a running process has used so far, from /proc.
double processCpuSeconds(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// The process bash started for a command, found through bash's children.
qint64 shelledChild(const QProcess& shell) {
    const qint64 pid = shell.processId();
    QFile children(QString("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
    return pids.size() == 1 ? pids.first().toLongLong() : -1;
}

// User plus system seconds of the children, from the last line of bash's "times".
double childCpuSeconds(const QString& err) {
    const QStringList lines = err.trimmed().split('\n');
    const QRegularExpression time("(\\d+)m([\\d.]+)s");
    double seconds = 0;
    for (auto it = time.globalMatch(lines.last()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seconds += m.captured(1).toDouble() * 60 + m.captured(2).toDouble();
    }
    return seconds;
}

// The blocks a --trace run wrote to the interface, in order.
QList<QByteArray> sentBlocks(const QString& err) {
    QList<QByteArray> blocks;
    const QRegularExpression sent("^\\s*\\d+\\.\\d+ > ([0-9a-f ]+)$",
                                  QRegularExpression::MultilineOption);
    for (auto it = sent.globalMatch(err); it.hasNext();)
        blocks << QByteArray::fromHex(it.next().captured(1).toLatin1());
    return blocks;
}

const QByteArray kDownloadFrame("\x05\x32\x00\x00\x01", 5);
const QByteArray kSwitchOff("\x05\x36\x34\x00\x01", 5);

// The logger was released once: exactly one recording switch, and after it the PIO steps
// and "AT", nothing else.
void verifyReleasedOnce(const QString& err) {
    const QList<QByteArray> blocks = sentBlocks(err);
    QCOMPARE(blocks.count(kSwitchOff), 1);
    const qsizetype at = blocks.indexOf(kSwitchOff);
    QCOMPARE(blocks.mid(at), (QList<QByteArray>{kSwitchOff, "AT+PIO30", "AT+PIO31", "AT"}));
}

// One simulator for a test; its pseudo-terminal path is the first line it prints.
class Simulator {
public:
    explicit Simulator(const QStringList& options) {
        process_.start(QStringLiteral(TERVIX_SIM), options);
        if (process_.waitForReadyRead(5000))
            path_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~Simulator() {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }
    const QString& path() const { return path_; }
    // The board goes away at once: the far end of the terminal closes.
    void unplug() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    // With --trace: reads the board's trace until `needle` shows; returns what was read.
    QString traceUntil(const QByteArray& needle);

private:
    QProcess process_;
    QString path_;
};

// Reads a process's stderr until `needle` shows (or the time is up); returns all read.
QString readErrUntil(QProcess& p, const QByteArray& needle, int ms = 20000) {
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    p.waitForStarted(5000);
    while (!err.contains(needle) && clock.elapsed() < ms && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    return QString::fromUtf8(err);
}

QString Simulator::traceUntil(const QByteArray& needle) {
    return readErrUntil(process_, needle);
}

// The trace line of a block, as --trace writes it.
QByteArray traced(const QByteArray& block) {
    return "> " + block.toHex(' ');
}

// A data file with a header and no records; `announced` is its record count (line 14).
QByteArray dataFile(int announced) {
    return "t" + QByteArray(49, ' ') + "\r\n" + QByteArray(50, ' ') + "\r\n" + QByteArray(50, ' ') +
           "\r\n09/12/2025\r\n01\r\n01\r\n00\r\n00\r\n0077\r\n00100\r\n0003\r\n05\r\n" +
           (announced ? "01" : "00") + "\r\n" +
           QByteArray::number(announced).rightJustified(4, '0') +
           "\r\n  REG.       DATA      HORA    VALOR (BAR)    \r\n";
}

// The same header over one measurement of `records` records one minute apart; the value
// cell of the second record is `secondValue` (10 characters).
QByteArray dataFile(int announced, int records, const QByteArray& secondValue = "   0002.0 ") {
    QByteArray bytes = dataFile(announced) + "   M        0001" + QByteArray(24, ' ') + "\r\n";
    for (int k = 1; k <= records; ++k)
        bytes += "  " + QByteArray::number(k).rightJustified(4, '0') +
                 "      05/12    10:" + QByteArray::number(k % 60).rightJustified(2, '0') + ":00 " +
                 (k == 2 ? secondValue : "   000" + QByteArray::number(k % 10) + ".0 ") + "\r\n";
    return bytes;
}

// Runs `arguments` of tervix-cli through bash as `shell` says ("$0" "$@" is the command).
Result runShelled(const QString& shell, const QStringList& arguments, const QString& workDir,
                  int waitMs = 60000) {
    return runProgram("bash", QStringList{"-c", shell, TERVIX_CLI} + arguments, workDir, waitMs);
}

// setpriv's arguments that run tervix-cli without the capabilities by which root reads any
// file: it then meets the permissions as a user does.
QStringList withoutPermissionOverride(const QStringList& arguments) {
    return QStringList{"--bounding-set=-dac_override,-dac_read_search", "--", TERVIX_CLI} +
           arguments;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
    // The commands run without a folder of their own run here: the archive their downloads
    // are kept in starts empty each run and goes with it.
    QTemporaryDir scratch_;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(scratch_.path())); }
    void infoOverPseudoTerminal();
    void configureClearThenInfo();
    void downloadShowExport();
    void failures_data();
    void failures();
    void loggerReleased_data();
    void loggerReleased();
    void stalledDownloadFails_data();
    void stalledDownloadFails();
    void releasedOnSignal_data();
    void releasedOnSignal();
    void vanishedBoard();
    void savedButNotReleased();
    void recordsBeyondOneReplyAreSaved();
    void outputToStandardOutput();
    void fullDisk_data();
    void fullDisk();
    void brokenSettingsFiles();
    void outputOntoInput_data();
    void outputOntoInput();
    void lineEndsReadAlike_data();
    void lineEndsReadAlike();
    void limitsFileNotRead_data();
    void limitsFileNotRead();
    void deviceListProblems_data();
    void deviceListProblems();
    void controlCharactersEscaped_data();
    void controlCharactersEscaped();
    void optionEdges_data();
    void optionEdges();
    void brokenPipe_data();
    void brokenPipe();
    void downloadIntoFifo_data();
    void downloadIntoFifo();
};

void TestCli::infoOverPseudoTerminal() {
    Simulator sim({"--linked", "A1B2C3D4E5F6", "--type", "4", "--records", "25", "--stored", "3"});
    QVERIFY(sim.path().startsWith("/dev/"));
    const Result r =
        runCli({"--port", sim.path(), "--address", "A1B2C3D4E5F6", "--lang", "e", "info"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("equipment: 1234\n"
                            "type: 4 HUMEDAD\n"
                            "unit: 0 %\n"
                            "decimals: 1\n"
                            "records_per_measurement: 25\n"
                            "stored_measurements: 3\n"
                            "configured_measurements: 5\n"
                            "records_reply_length: 530\n"));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
}

void TestCli::configureClearThenInfo() {
    // The simulated logger applies the new counts and the clear; a later info shows both.
    Simulator sim({"--linked", "A1B2C3D4E5F6", "--records", "25", "--stored", "3"});
    const QStringList common = {"--port", sim.path(), "--address", "A1B2C3D4E5F6", "--lang", "i"};
    // 3600 x 2 records: more than one download carries, sent because --yes says so.
    Result r = runCli(common + QStringList{"configure", "--interval", "00:00:10", "--records",
                                           "3600", "--measurements", "2", "--yes"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.out, QString("interval: 00:00:10\n"
                            "records_per_measurement: 3600\n"
                            "mode: fixed\n"
                            "configured_measurements: 2\n"));
    r = runCli(common + QStringList{"clear", "--yes"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    r = runCli(common + QStringList{"info"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("\nrecords_per_measurement: 3600\n"
                            "stored_measurements: 0\n"
                            "configured_measurements: 2\n"),
             qPrintable(r.out));
}

void TestCli::downloadShowExport() {
    // One download on real time; the data file it saves is read back by "show", by the
    // session as "Abrir..." reads it, and exported as CSV.
    Simulator sim({"--linked", "A1B2C3D4E5F6", "--unit", "3", "--records", "4", "--stored", "2",
                   "--negative"});
    QTemporaryDir dir;
    const QString file = dir.filePath("ensaio.dat");
    Result r =
        runCli({"--port", sim.path(), "--address", "A1B2C3D4E5F6", "--lang", "e", "download", "-o",
                file, "--title", "Ensayo 1", "--objective", "Presión, línea 2", "--record", "off"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = Windows1252::decode(bytes.chopped(2)).split("\r\n");
    QCOMPARE(lines.size(), 15 + 2 + 8); // header, titles, two separators, eight records
    QCOMPARE(lines[0], QString("Ensayo 1").leftJustified(50));
    QCOMPARE(lines[1], QString("Presión, línea 2").leftJustified(50));
    QCOMPARE(lines[6], QString("03"));    // PSI
    QCOMPARE(lines[13], QString("0008")); // records
    const QStringList recordLines = lines.mid(15);
    for (const QString& line : recordLines)
        QCOMPARE(line.size(), 40);

    r = runCli({"show", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, recordLines.join('\n') + '\n');

    // The window's reading of the same file.
    ManualClock time;
    FixedClock clock{QDateTime::currentDateTime()};
    RecordingPrompt prompt;
    FakeTransport::Log log;
    MainSession session({time, clock, prompt, std::make_unique<FakeTransport>(&log), Regional{}});
    session.Abrir1Click([&] { return file; });
    QVERIFY(prompt.messages.isEmpty());
    QStringList shown;
    for (int row = 1; row <= session.table().fill.rowsWritten; ++row) {
        const RecordSet::Row& cells = session.records().row(row);
        shown << cells[0] + cells[1] + cells[2] + cells[3];
    }
    QCOMPARE(shown, recordLines);
    QCOMPARE(session.view().Label14, QString("PSI"));

    const QString csv = dir.filePath("ensaio.csv");
    r = runCli({"export", file, "-o", csv});
    QCOMPARE(r.exitCode, 0);
    const QByteArray csvBytes = contentOf(csv);
    // "-" pipes the same bytes.
    r = runCli({"export", file, "-o", "-"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.toUtf8(), csvBytes);
    const QStringList rows = QString::fromUtf8(csvBytes).split("\r\n");
    QCOMPARE(rows.first(), QString("measurement,record,date,time,timestamp,value,unit"));
    QCOMPARE(rows.size(), 1 + 8 + 1); // a line end after the last row
    QVERIFY(rows.last().isEmpty());
    const QRegularExpression iso("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$");
    int k = 0;
    for (const QString& line : recordLines) {
        if (line.startsWith("   M"))
            continue;
        const QStringList cells = rows[1 + k].split(',');
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], QString::number(k / 4 + 1));
        QCOMPARE(cells[1], QString::number(k + 1));
        QCOMPARE(cells[2], line.mid(10, 10).trimmed());
        QCOMPARE(cells[3], line.mid(20, 10).trimmed());
        QVERIFY2(iso.match(cells[4]).hasMatch(), qPrintable(cells[4]));
        bool number = false;
        QCOMPARE(cells[5].toDouble(&number), line.mid(30, 10).trimmed().toDouble());
        QVERIFY(number);
        QCOMPARE(cells[6], QString("PSI"));
        ++k;
    }
    QCOMPARE(k, 8);

    // In the style a region with a decimal comma expects, asked for or taken from the regional
    // settings, and read back by Python's csv module with ';': the same rows, with the values'
    // decimal comma.
    QJsonArray regionalRows;
    for (const QString& row : rows.mid(0, 9)) {
        QStringList cells = row.split(',');
        cells[5].replace('.', ',');
        regionalRows.append(QJsonArray::fromStringList(cells));
    }
    QProcessEnvironment brazil = QProcessEnvironment::systemEnvironment();
    brazil.insert("LC_ALL", "pt_BR.UTF-8");
    const std::pair<QStringList, QProcessEnvironment> styles[] = {
        {{"--delimiter", ";", "--decimal", ","}, QProcessEnvironment::systemEnvironment()},
        {{"--regional"}, brazil},
    };
    const QString csvReader = "import csv, json, sys\n"
                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                              "    json.dump(list(csv.reader(f, delimiter=';')), sys.stdout)\n";
    for (const auto& [style, environment] : styles) {
        const QString regional = dir.filePath("regional.csv");
        r = runCli(QStringList{"export", file, "-o", regional} + style, {}, 30000, environment);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(runPython({"-c", csvReader, regional}).toArray(), regionalRows);
    }

    // The spreadsheet: its sheets in the language asked for, every record, the limit given.
    const QString xlsx = dir.filePath("ensaio.xlsx");
    r = runCli({"--lang", "i", "export", file, "-o", xlsx, "--upper", "0,5"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonArray book = runPython({TERVIX_XLSX_DUMP, xlsx})["sheets"].toArray();
    QStringList names;
    for (const QJsonValue& sheet : book)
        names << sheet["name"].toString();
    QCOMPARE(names, (QStringList{"Records", "Statistics", "Logger", "Chart"}));
    const QJsonArray sheetRows = book[0]["rows"].toArray();
    QCOMPARE(sheetRows.size(), 1 + 8);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(sheetRows[i][3]["n"].toDouble(), rows[i].split(',')[5].toDouble());
    QCOMPARE(book[1]["rows"][1][0]["s"].toString(), QString("Upper limit:"));
    QCOMPARE(book[1]["rows"][1][1]["n"].toDouble(), 0.5);
    QCOMPARE(book[2]["rows"][1][1]["s"].toString(), QString("Ensayo 1"));
    QCOMPARE(book[3]["charts"][0]["series"].toArray().size(), 2);

    // Statistics of the same file: the counts, and the mean of the value cells worked out
    // here from the lines.
    r = runCli({"stats", file, "--upper", "0", "--json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject stats = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(stats["unit"].toString(), QString("PSI"));
    const QJsonArray measurements = stats["measurements"].toArray();
    QCOMPARE(measurements.size(), 2);
    QCOMPARE(measurements[1].toObject()["records"].toInt(), 4);
    double sum = 0;
    int above = 0;
    for (const QString& line : recordLines) {
        if (line.startsWith("   M"))
            continue;
        const double v = line.mid(30, 10).trimmed().toDouble();
        sum += v;
        above += v > 0 ? 1 : 0;
    }
    const QJsonObject all = stats["all"].toObject();
    QCOMPARE(all["records"].toInt(), 8);
    QVERIFY(qAbs(all["mean"].toDouble() - sum / 8) <= 1e-5 * qMax(1.0, qAbs(sum / 8)));
    QCOMPARE(all["above"].toObject()["records"].toInt(), above);
    QVERIFY(all["mkt"].isNull()); // pressure

    const QString svg = dir.filePath("ensaio.svg");
    r = runCli({"plot", file, "-o", svg, "--measurement", "2", "--upper", "0"});
    QCOMPARE(r.exitCode, 0);
    QFile picture(svg);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QVERIFY(picture.readAll().contains("<svg"));

    // The record report of the same file, read back from the PDF.
    const QString pdf = dir.filePath("ensaio.pdf");
    r = runCli({"--lang", "e", "report", file, "-o", pdf});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(pages.contains("INFORME DEL EQUIPO NUMERO (TAG):"));
    QVERIFY(pages.contains(QString::fromUtf8("Título: Ensayo 1")));
    QVERIFY(pages.contains("Page 1 of 2") && pages.contains("Page 2 of 2"));
    for (const QString& line : recordLines)
        QVERIFY2(pages.contains(line.mid(0, 10).trimmed()), qPrintable(line));
}

void TestCli::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrContains");
    // Placeholders: EMPTY a data file without records, CUT one that announces records it does
    // not hold, FIFO a named pipe. The port /dev/tervix-none does not exist: a command refused
    // before it is opened exits 1, not 2.
    const QStringList none = {"--port", "/dev/tervix-none", "--address", kAddress, "--lang", "i"};
    const QStringList download = none + QStringList{"download", "-o", "x.dat"};

    QTest::newRow("no command") << QStringList{"--simulate"} << 1 << "no command";
    QTest::newRow("unknown command") << QStringList{"--simulate", "fly"} << 1 << "unknown";
    QTest::newRow("bad language") << QStringList{"--lang", "x", "info"} << 1 << "--lang";
    QTest::newRow("two backends") << QStringList{"--simulate", "--ftdi", "info"} << 1 << "exclude";
    QTest::newRow("unknown simulator option")
        << QStringList{"--simulate", "--sim-options", "--no-such", "--address", kAddress, "info"}
        << 1 << "unknown option --no-such";
    QTest::newRow("extra argument")
        << (none + QStringList{"info", "extra"}) << 1 << "info: unexpected argument: extra";
    QTest::newRow("bad timeout") << (none + QStringList{"info", "--timeout", "0"}) << 1
                                 << "--timeout takes a whole number";
    // Beyond what the waits count in milliseconds; the toolkit would warn and not wait.
    QTest::newRow("timeout beyond the waits")
        << (none + QStringList{"info", "--timeout", "2147484"}) << 1
        << "--timeout takes a whole number of seconds from 1 to 2147483";
    QTest::newRow("global timeout beyond the waits")
        << QStringList{"--timeout", "99999999999", "info"} << 1 << "from 1 to 2147483";
    for (const char* address : {"A1B2C3D4E5F6A", "ZZZZZZZZZZZZ", "A1B2C3\nD4E5F",
                                "A1B2C3\x01"
                                "D4E5F"})
        QTest::newRow(qPrintable(QString("address %1").arg(QString(address).toLatin1().toHex())))
            << QStringList{"--simulate", "--address", address, "info"} << 1
            << "--address takes exactly 12 hexadecimal digits";

    QTest::newRow("port that does not exist")
        << (none + QStringList{"info"}) << 2
        << "Error opening USB device.\n/dev/tervix-none: No such file or directory";
    QTest::newRow("port that is not a serial device")
        << QStringList{"--port", "EMPTY", "--address", kAddress, "--lang", "i", "info"} << 2
        << "EMPTY: not a serial device";
    QTest::newRow("simulated open failure")
        << QStringList{"--simulate", "--sim-options", "--open-fail", "--address",
                       kAddress,     "--lang",        "p",           "info"}
        << 2 << "Erro ao abrir o dispositivo USB.";

    QTest::newRow("clear without --yes") << (none + QStringList{"clear"}) << 1 << "--yes";
    QTest::newRow("configure, interval not a time")
        << (none + QStringList{"configure", "--interval", "25:00:00", "--records", "300",
                               "--measurements", "2"})
        << 1 << "\"25:00:00\" is not a valid recording interval";
    QTest::newRow("configure, zero interval")
        << (none + QStringList{"configure", "--interval", "00:00:00", "--records", "300",
                               "--measurements", "2"})
        << 1 << "cannot be 00:00:00";
    QTest::newRow("configure, both counts out of range")
        << (none + QStringList{"configure", "--interval", "00:00:10", "--records", "3601",
                               "--measurements", "51"})
        << 1 << "between 2 and 3600 \nThe number of records must be a number between 1 and 50 \n";
    QTest::newRow("configure, continuous with other counts")
        << (none + QStringList{"configure", "--interval", "00:00:10", "--mode", "continuous",
                               "--records", "10"})
        << 1 << "continuous mode records 3600 records";
    QTest::newRow("configure, more than one download carries")
        << (none + QStringList{"configure", "--interval", "00:00:10", "--records", "3600",
                               "--measurements", "2"})
        << 1
        << "3600 records x 2 measurements exceed the 3713 records one download carries; add "
           "--yes";
    QTest::newRow("configure without counts")
        << (none + QStringList{"configure", "--interval", "00:00:10"}) << 1 << "--measurements";

    QTest::newRow("download without a title") << download << 1 << "--title";
    QTest::newRow("download, title too long")
        << (download + QStringList{"--title", QString(51, 'a')}) << 1 << "at most 50";
    QTest::newRow("download, responsible beyond the code page")
        << (download + QStringList{"--title", "t", "--responsible", "Иван"}) << 1 << "И в а н";
    QTest::newRow("download, recording switch")
        << (download + QStringList{"--title", "t", "--record", "yes"}) << 1 << "on or off";
    // Refused before the interface is opened: the port does not exist and is never tried.
    QTest::newRow("download into a missing folder")
        << (none + QStringList{"download", "-o", "/no-such-folder/x.dat", "--title", "t"}) << 3
        << "The file can't be saved.\n/no-such-folder/x.dat: No such file or directory";
    QTest::newRow("download into a folder")
        << (none + QStringList{"--lang", "e", "download", "-o", "/", "--title", "t"}) << 3
        << "El archivo no se pudo abrir.\n/: is a folder";

    QTest::newRow("show, missing file")
        << QStringList{"--lang", "i", "show", "no-such-file.dat"} << 3
        << "The file can't be opened.\nno-such-file.dat: No such file or directory";
    // Messages about a file that is no data file name it.
    QTest::newRow("show, not a data file")
        << QStringList{"--lang", "p", "show", TERVIX_SIM} << 3
        << QString("O arquivo não é um arquivo de dados do TERVIX.\n") + TERVIX_SIM;
    QTest::newRow("show, ends inside its header")
        << QStringList{"--lang", "i", "show", "SHORT"} << 3
        << "The file is not a data file: it ends before the end of its header.\nSHORT";
    QTest::newRow("show, a header line not a number")
        << QStringList{"--lang", "e", "show", "LETTER"} << 3
        << "la línea 6 del encabezado debería contener un número entero y contiene \"x1\".\n"
           "LETTER";
    // Rows beyond the record count of the header are left out, as the window does; said.
    QTest::newRow("show, rows beyond the record count")
        << QStringList{"--lang", "i", "show", "BEYOND"} << 0
        << "The header counts 0 records, the file 9 rows: 5 shown.";
    QTest::newRow("show, a FIFO") << QStringList{"--lang", "i", "show", "FIFO"} << 3
                                  << "FIFO: not a regular file";
    QTest::newRow("show, records missing")
        << QStringList{"--lang", "i", "show", "CUT"} << 0 << "Incomplete file: 0 of 5 rows read.";
    QTest::newRow("export without output") << QStringList{"export", "x.dat"} << 1 << "-o";
    QTest::newRow("report without output") << QStringList{"report", "x.dat"} << 1 << "-o";
    QTest::newRow("report of a FIFO")
        << QStringList{"report", "FIFO", "-o", "x.pdf"} << 3 << "FIFO: not a regular file";
    QTest::newRow("report into a missing folder")
        << QStringList{"--lang", "e", "report", "EMPTY", "-o", "/no-such-folder/x.pdf"} << 3
        << "No se puede grabar el archivo PDF: /no-such-folder/x.pdf: ";
    QTest::newRow("stats, limit not a number")
        << QStringList{"stats", "EMPTY", "--lower", "x"} << 1 << "--lower takes a number";
    QTest::newRow("stats, lower above upper")
        << QStringList{"stats", "EMPTY", "--lower", "2", "--upper", "1"} << 1 << "above --upper";
    QTest::newRow("stats, missing file") << QStringList{"--lang", "i", "stats", "no-such-file.dat"}
                                         << 3 << "The file can't be opened.";
    QTest::newRow("plot, no picture suffix")
        << QStringList{"plot", "EMPTY", "-o", "x.bmp"} << 1 << "OUT.svg or -o OUT.png";
    QTest::newRow("plot, unknown format")
        << QStringList{"plot", "EMPTY", "-o", "x.svg", "--format", "gif"} << 1
        << "--format takes svg or png";
    QTest::newRow("stats, limit beyond a double")
        << QStringList{"stats", "EMPTY", "--lower", "1e309"} << 1 << "--lower takes a number";
    QTest::newRow("stats, a delay of part of a minute")
        << QStringList{"stats", "EMPTY", "--delay", "1.5"} << 1
        << "--delay takes whole minutes, 0 to 525600";
    QTest::newRow("plot, measurement the file does not have")
        << QStringList{"--lang", "i", "plot", "EMPTY", "-o", "x.png", "--measurement", "1"} << 1
        << "Measurement 1 has no records.";
    QTest::newRow("plot into a missing folder")
        << QStringList{"--lang", "i", "plot", "EMPTY", "-o", "/no-such-folder/x.svg"} << 3
        << "The file \"/no-such-folder/x.svg\" cannot be written";
    QTest::newRow("export, a delimiter it does not take")
        << QStringList{"export", "EMPTY", "-o", "x.csv", "--delimiter", "x"} << 1
        << "--delimiter takes , ; | or a tab";
    QTest::newRow("export, decimal comma between commas")
        << QStringList{"export", "EMPTY", "-o", "x.csv", "--decimal", ","} << 1
        << "two different characters";
    QTest::newRow("export, regional and separators")
        << QStringList{"export", "EMPTY", "-o", "x.csv", "--regional", "--decimal", ","} << 1
        << "--regional takes no";
    QTest::newRow("export, a CSV style for a spreadsheet")
        << QStringList{"export", "EMPTY", "-o", "x.XLSX", "--delimiter", ";"} << 1 << "are for CSV";
    QTest::newRow("export, limits for a CSV")
        << QStringList{"export", "EMPTY", "-o", "x.csv", "--upper", "1"} << 1
        << "--lower and --upper are for OUT.xlsx";
    QTest::newRow("export, spreadsheet limit not a number")
        << QStringList{"export", "EMPTY", "-o", "x.xlsx", "--lower", "x"} << 1
        << "--lower takes a number";
    QTest::newRow("export, spreadsheet into a missing folder")
        << QStringList{"--lang", "i", "export", "EMPTY", "-o", "/no-such-folder/x.xlsx"} << 3
        << "The file can't be saved.\n/no-such-folder/x.xlsx: ";
    QTest::newRow("export into a missing folder")
        << QStringList{"--lang", "e", "export", "EMPTY", "-o", "/no-such-folder/x.csv"} << 3
        << "El archivo no se pudo abrir.\n/no-such-folder/x.csv: ";
}

void TestCli::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrContains);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray letter = dataFile(0);
    letter.replace(172, 2, "x1"); // line 6, the type
    // Placeholders of the arguments and the message: the files they stand for.
    const std::pair<QString, QByteArray> files[] = {
        {"EMPTY", dataFile(0)}, {"CUT", dataFile(4)},       {"SHORT", dataFile(0).left(120)},
        {"LETTER", letter},     {"BEYOND", dataFile(0, 8)},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(name.toLower() + ".dat");
        QVERIFY(writeFile(path, bytes));
        arguments.replaceInStrings(QRegularExpression("^" + name + "$"), path);
        stderrContains.replace(name, path);
    }
    arguments.replaceInStrings(QRegularExpression("^FIFO$"), fifo);
    stderrContains.replace("FIFO", fifo);
    const Result r = runCli(arguments, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(stderrContains), qPrintable(r.err));
    if (exitCode == 1)
        QVERIFY2(!QFileInfo::exists(dir.filePath("x.dat")), "nothing is done on bad usage");
}

void TestCli::loggerReleased_data() {
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("message");
    const QStringList silent = {"--linked", kAddress, "--drop", "7"};
    // --timeout ends the wait; the session's own access time-out comes later.
    QTest::newRow("info, --timeout during access")
        << silent << QStringList{"--lang", "i", "--timeout", "2", "info"}
        << "Timed out. (access and configuration)";
    // The logger never answers the access request: the session gives up by itself and has
    // already begun the disconnect, which is waited for, never started again.
    const QString refused = "Verifique se o registrador está habilitado e tente novamente";
    QTest::newRow("info, access refused")
        << silent << QStringList{"--lang", "p", "info"} << refused;
    QTest::newRow("configure, access refused")
        << silent << QStringList{"--lang",    "p",   "configure",      "--interval", "00:00:10",
                                 "--records", "300", "--measurements", "2"}
        << refused;
    QTest::newRow("clear, access refused")
        << silent << QStringList{"--lang", "p", "clear", "--yes"} << refused;
    QTest::newRow("download, --timeout mid-download")
        << QStringList{"--linked", kAddress, "--records", "3000", "--stored", "1"}
        << QStringList{"--lang", "i", "download", "-o", "x.dat", "--title", "t", "--timeout", "6"}
        << "Timed out. (download)";
}

void TestCli::loggerReleased() {
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, command);
    QFETCH(QString, message);
    Simulator sim(simulator);
    QTemporaryDir dir;
    const Result r =
        runCli(QStringList{"--port", sim.path(), "--address", kAddress, "--trace"} + command,
               dir.path(), 40000);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.ms < 20000, qPrintable(QString::number(r.ms)));
    verifyReleasedOnce(r.err);
    // The release went out whole; a late "OK+LOST" is no time-out of it.
    QVERIFY2(!r.err.contains("(disconnect)"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.dat")));
}

void TestCli::stalledDownloadFails_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("bytesSent");
    QTest::addColumn<QString>("message");
    // 200 records: a reply of 1 405 bytes.
    QTest::newRow("no reply") << "--drop=2" << 0
                              << "The logger sent 0 of 200 records; the transfer stopped.";
    QTest::newRow("reply never completes")
        << "--truncate=2:-100" << 1305
        << "The logger sent 185 of 200 records; the transfer stopped.";
}

void TestCli::stalledDownloadFails() {
    QFETCH(QString, fault);
    QFETCH(int, bytesSent);
    QFETCH(QString, message);
    Simulator sim({"--linked", kAddress, "--stored", "2", "--records", "100", fault});
    QTemporaryDir dir;
    const Result r = runCli({"--port", sim.path(), "--address", kAddress, "--lang", "i", "--trace",
                             "download", "-o", "x.dat", "--title", "t"},
                            dir.path(), 40000);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message + "\n"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.dat")));
    verifyReleasedOnce(r.err);
    // From the last byte to the release: the 10 s without a byte, and less than 2 s more.
    auto sentAt = [&](const QByteArray& block) {
        const QRegularExpression line("^\\s*(\\d+\\.\\d+) " +
                                          QRegularExpression::escape(traced(block)),
                                      QRegularExpression::MultilineOption);
        return line.match(r.err).captured(1).toDouble();
    };
    const double lastByte = sentAt(kDownloadFrame) + bytesSent / 960.0;
    const double stalledFor = sentAt(kSwitchOff) - lastByte;
    QVERIFY2(stalledFor >= 10 && stalledFor < 12, qPrintable(QString::number(stalledFor)));
}

void TestCli::releasedOnSignal_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("SIGINT") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
}

void TestCli::releasedOnSignal() {
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    Simulator sim({"--linked", kAddress, "--records", "3000", "--stored", "1", "--trace"});
    QTemporaryDir dir;
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(TERVIX_CLI, {"--port", sim.path(), "--address", kAddress, "--trace", "download", "-o",
                           "x.dat", "--title", "t"});
    QString err = readErrUntil(cli, traced(kDownloadFrame));
    QVERIFY2(err.contains(traced(kDownloadFrame)), qPrintable(err));
    // The records reply is on its way when the signal comes: the board has taken the
    // download command and sent bytes since.
    QVERIFY(sim.traceUntil("< " + kDownloadFrame.toHex(' ')).contains(kDownloadFrame.toHex(' ')));
    QVERIFY(sim.traceUntil(" > ").contains(" > "));
    QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
    QVERIFY(cli.waitForFinished(15000));
    err += QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    verifyReleasedOnce(err);
    // The module's "OK+LOST" waits behind the records reply that was cut short: the release
    // went out all the same and is not reported as timed out.
    QVERIFY2(!err.contains("(disconnect)"), qPrintable(err));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.dat")));
}

void TestCli::vanishedBoard() {
    // The adapter is unplugged mid-download: the far end of the terminal closes.
    auto sim = std::make_unique<Simulator>(
        QStringList{"--linked", kAddress, "--records", "3000", "--stored", "1"});
    QTemporaryDir dir;
    std::unique_ptr<QProcess> cli(
        startShelled(nullptr, "cd " + dir.path(),
                     {"--port", sim->path(), "--address", kAddress, "--lang", "i", "--trace",
                      "download", "-o", "x.dat", "--title", "t"}));
    QString err = readErrUntil(*cli, traced(kDownloadFrame));
    QVERIFY2(err.contains(traced(kDownloadFrame)), qPrintable(err));
    const qint64 child = shelledChild(*cli);
    QVERIFY(child > 0);
    const double cpuBefore = processCpuSeconds(child);
    QVERIFY(cpuBefore >= 0);
    QElapsedTimer clock;
    clock.start();
    sim->unplug();
    QVERIFY(cli->waitForFinished(20000));
    const qint64 ms = clock.elapsed();
    err += QString::fromUtf8(cli->readAllStandardError());
    QCOMPARE(cli->exitCode(), 2);
    QVERIFY2(err.contains("The USB interface was lost."), qPrintable(err));
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    // Noticing the loss costs no CPU: from the unplug to the end the program does not spin on
    // the closed terminal (start-up, whose cost depends on the machine, is left out).
    const double cpuAfter = childCpuSeconds(err) - cpuBefore;
    QVERIFY2(cpuAfter < 0.5, qPrintable(QString::number(cpuAfter)));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.dat")));
}

void TestCli::savedButNotReleased() {
    // Eight writes reach the logger (address check, four PIO steps, access, configuration,
    // download); the recording switch of the disconnect is the first that fails.
    QTemporaryDir dir;
    const Result r =
        runCli({"--simulate", "--sim-options",
                "--linked " + kAddress + " --records 4 --stored 1 --write-fail-after 8",
                "--address", kAddress, "--lang", "i", "download", "-o", "x.dat", "--title", "t"},
               dir.path());
    QCOMPARE(r.exitCode, 2);
    // Said once; the window's second message, that of its reset, is not the command line's.
    QCOMPARE(r.err.count("Error when trying to send data."), 1);
    QVERIFY2(!r.err.contains("Error opening USB device."), qPrintable(r.err));
    QVERIFY2(r.err.contains("the data file x.dat was saved; only the disconnect failed"),
             qPrintable(r.err));
    QVERIFY(QFileInfo(dir.filePath("x.dat")).size() > 0);
}

void TestCli::recordsBeyondOneReplyAreSaved() {
    // 3 800 records: one reply brings 3 713 of them; those are saved, the rest said to be
    // left in the logger, and the bytes still coming do not keep the logger from release.
    QTemporaryDir dir;
    const Result r =
        runCli({"--simulate", "--sim-options",
                "--linked " + kAddress + " --records 3800 --stored 1 --oversize", "--address",
                kAddress, "--lang", "i", "--trace", "download", "-o", "x.dat", "--title", "t"},
               dir.path(), 60000);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("The logger holds 3 800 records; one download carries at most 3 713, "
                            "and 87 were left in the logger.\n"),
             qPrintable(r.err.left(2000)));
    verifyReleasedOnce(r.err);
    const Result shown = runCli({"show", dir.filePath("x.dat")});
    QCOMPARE(shown.exitCode, 0);
    QVERIFY(shown.out.contains("\n  3713 "));
    QVERIFY(!shown.out.contains("\n  3714 "));
}

void TestCli::outputToStandardOutput() {
    // "-" and /dev/stdout go through the descriptor: appending keeps what was there.
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.dat");
    const QString log = dir.filePath("log");
    QVERIFY(writeFile(empty, dataFile(0)));
    QVERIFY(writeFile(log, "earlier\n"));
    for (const char* target : {"-", "/dev/stdout"}) {
        QProcess shell;
        shell.start("bash", {"-c", "\"$0\" export \"$1\" -o \"$2\" >> \"$3\"", TERVIX_CLI, empty,
                             target, log});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 0);
    }
    const QByteArray header = "measurement,record,date,time,timestamp,value,unit\r\n";
    QCOMPARE(contentOf(log), "earlier\n" + header + header);
}

void TestCli::fullDisk_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("limitKb");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("message");
    const QStringList report = {"--lang", "e", "report", "EMPTY", "-o", "OUT"};
    QTest::newRow("report, new file")
        << report << 4 << false << "No se puede grabar el archivo PDF: OUT: File too large";
    QTest::newRow("report, existing file")
        << report << 4 << true << "No se puede grabar el archivo PDF: OUT: File too large";
    QTest::newRow("export, existing file")
        << QStringList{"--lang", "i", "export", "EMPTY", "-o", "OUT"} << 0 << true
        << "Error writing to file.\nOUT: File too large";
}

void TestCli::fullDisk() {
    QFETCH(QStringList, command);
    QFETCH(int, limitKb);
    QFETCH(bool, existing);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.dat");
    const QString out = dir.filePath("out");
    QVERIFY(writeFile(empty, dataFile(0)));
    if (existing)
        QVERIFY(writeFile(out, "the earlier file\n"));
    command.replaceInStrings(QRegularExpression("^EMPTY$"), empty);
    command.replaceInStrings(QRegularExpression("^OUT$"), out);
    message.replace("OUT", out);
    // A file-size limit stands for a full disk: writes beyond it fail.
    std::unique_ptr<QProcess> cli(
        startShelled(nullptr, QString("trap '' XFSZ; ulimit -f %1").arg(limitKb), command));
    QVERIFY(cli->waitForFinished(30000));
    const QString err = QString::fromUtf8(cli->readAllStandardError());
    QCOMPARE(cli->exitCode(), 3);
    QVERIFY2(err.contains(message), qPrintable(err));
    if (existing)
        QCOMPARE(contentOf(out), QByteArray("the earlier file\n"));
    else
        QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), existing ? 2 : 1);
}

void TestCli::brokenSettingsFiles() {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.dat");
    QVERIFY(writeFile(empty, dataFile(0)));
    // The settings file is a folder: said once, in Portuguese, and the command runs.
    QVERIFY(QDir(dir.path()).mkdir("prg.IDO"));
    Result r = runCli({"show", empty}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err.count("O arquivo não pode ser aberto."), 1);
    QVERIFY2(r.err.contains("prg.IDO: is a folder"), qPrintable(r.err));

    // The device list is a FIFO: refused at once as a file error, named as the file at fault.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("lidi.IDO")).constData(), 0600), 0);
    r = runCli({"--simulate", "--lang", "i", "info"}, dir.path(), 10000);
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains("The file can't be opened.\nlidi.IDO: not a regular file"),
             qPrintable(r.err));
}

void TestCli::outputOntoInput_data() {
    QTest::addColumn<QStringList>("command"); // IN the data file, OUT the output
    QTest::addColumn<QString>("output");      // how OUT names IN
    QTest::addColumn<QString>("message");
    const QString english =
        "The output file is the data file being read; it was left unchanged.\nOUT";
    QTest::newRow("export, the same name")
        << QStringList{"--lang", "i", "export", "IN", "-o", "OUT"} << "same" << english;
    QTest::newRow("export, through a link")
        << QStringList{"--lang", "e", "export", "IN", "-o", "OUT"} << "symlink"
        << "El archivo de salida es el mismo archivo de datos leído; no se modificó.\nOUT";
    QTest::newRow("report, the same name")
        << QStringList{"--lang", "p", "report", "IN", "-o", "OUT"} << "same"
        << "O arquivo de saída é o próprio arquivo de dados lido; ele não foi alterado.\nOUT";
    QTest::newRow("chart, through a link")
        << QStringList{"--lang", "i", "chart", "IN", "-m", "1", "--all", "-o", "OUT"} << "symlink"
        << english;
    QTest::newRow("plot, through a hard link")
        << QStringList{"--lang", "i", "plot", "IN", "-o", "OUT"} << "hardlink" << english;
    QTest::newRow("export to standard output appended to it")
        << QStringList{"--lang", "i", "export", "IN", "-o", "-"} << "stdout" << english;
}

void TestCli::outputOntoInput() {
    QFETCH(QStringList, command);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.dat");
    const QByteArray bytes = dataFile(3, 3);
    QVERIFY(writeFile(in, bytes));
    QString out = in;
    if (output == "symlink") {
        out = dir.filePath("link.svg");
        QVERIFY(QFile::link(in, out));
    } else if (output == "hardlink") {
        out = dir.filePath("link.svg");
        QCOMPARE(::link(QFile::encodeName(in).constData(), QFile::encodeName(out).constData()), 0);
    } else if (output == "stdout") {
        out = "-";
    }
    command.replaceInStrings(QRegularExpression("^IN$"), in);
    command.replaceInStrings(QRegularExpression("^OUT$"), out);
    message.replace("OUT", out);
    const Result r = output == "stdout" ? runShelled("in=$1; shift; \"$0\" \"$@\" >> \"$in\"",
                                                     QStringList{in} + command, dir.path())
                                        : runCli(command, dir.path());
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(contentOf(in), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(),
             out == in || out == "-" ? 1 : 2);
}

void TestCli::lineEndsReadAlike_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestCli::lineEndsReadAlike() {
    // The same file with other line ends gives the same rows, statistics and CSV.
    QFETCH(QByteArray, lineEnd);
    QTemporaryDir dir;
    const QByteArray crLf = dataFile(3, 3);
    QVERIFY(writeFile(dir.filePath("crlf.dat"), crLf));
    QVERIFY(writeFile(dir.filePath("other.dat"), QByteArray(crLf).replace("\r\n", lineEnd)));
    const QList<QStringList> commands = {{"show"}, {"export", "-o", "-"}, {"stats", "--json"}};
    for (const QStringList& command : commands) {
        const Result expected =
            runCli(QStringList{command.first(), "crlf.dat"} + command.mid(1), dir.path());
        const Result r =
            runCli(QStringList{command.first(), "other.dat"} + command.mid(1), dir.path());
        QCOMPARE(expected.exitCode, 0);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out, expected.out);
        if (command.first() == "show")
            QCOMPARE(r.out.count('\n'), 4); // the separator and three records
    }
}

void TestCli::limitsFileNotRead_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("show") << QStringList{"show", "good.dat"};
    QTest::newRow("stats") << QStringList{"stats", "good.dat", "--json"};
    QTest::newRow("plot") << QStringList{"plot", "good.dat", "-o", "x.svg"};
}

void TestCli::limitsFileNotRead() {
    // The window's limits file as a FIFO nobody writes: a command that opened it would wait
    // for ever. The command line takes its limits as options and never looks at it.
    QFETCH(QStringList, command);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("good.dat"), dataFile(3, 3)));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("limits.ini")).constData(), 0600), 0);
    const Result r = runCli(command, dir.path(), 15000);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
}

void TestCli::deviceListProblems_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << "folder"
                              << "i" << 3 << "The file can't be opened.\nlidi.IDO: is a folder";
    QTest::newRow("a link in a loop")
        << "loop"
        << "p" << 3
        << "O arquivo não pode ser aberto.\nlidi.IDO: Too many levels of symbolic links";
    QTest::newRow("a link to nothing")
        << "dangling"
        << "e" << 3 << "El archivo no se pudo abrir.\nlidi.IDO: No such file or directory";
    QTest::newRow("unreadable") << "unreadable"
                                << "i" << 3
                                << "The file can't be opened.\nlidi.IDO: Permission denied";
    // The entry is quoted with its control characters escaped.
    QTest::newRow("first entry not an address")
        << "entry"
        << "e" << 3
        << "La primera entrada de lidi.IDO no es una dirección de 12 dígitos hexadecimales: "
           "\"A1B2\\x1b[2JC3D4\"";
    // No list at all is no file problem: there is simply no address.
    QTest::newRow("missing") << "missing"
                             << "i" << 2 << "Select a device before connecting.";
}

void TestCli::deviceListProblems() {
    QFETCH(QString, kind);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString list = dir.filePath("lidi.IDO");
    const QByteArray name = QFile::encodeName(list);
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("lidi.IDO"));
    else if (kind == "loop")
        QCOMPARE(::symlink("lidi.IDO", name.constData()), 0);
    else if (kind == "dangling")
        QCOMPARE(::symlink("nowhere", name.constData()), 0);
    else if (kind == "unreadable")
        QVERIFY(writeFile(list, kAddress.toLatin1()) && ::chmod(name.constData(), 0200) == 0);
    else if (kind == "entry")
        QVERIFY(writeFile(list, "A1B2\x1b[2JC3D4"));
    const QStringList arguments = {"--simulate", "--sim-options", "--linked " + kAddress,
                                   "--lang",     language,        "--trace",
                                   "info"};
    const Result r =
        kind == "unreadable" && ::geteuid() == 0
            ? runProgram("setpriv", withoutPermissionOverride(arguments), dir.path(), 30000)
            : runCli(arguments, dir.path());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(!r.err.contains('\x1b'), qPrintable(r.err));
    // Nothing was sent: the list is read before the interface is used.
    QVERIFY2(sentBlocks(r.err).isEmpty(), qPrintable(r.err));
}

void TestCli::controlCharactersEscaped_data() {
    // FILE: a data file whose second value cell holds ESC [ 3 1 m 9 BEL.
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("terminal"); // stdout is a terminal
    QTest::addColumn<bool>("toStdout"); // where the cell shows
    QTest::addColumn<bool>("escaped");
    QTest::newRow("show into a pipe keeps the bytes")
        << QStringList{"show", "FILE"} << false << true << false;
    QTest::newRow("show on a terminal") << QStringList{"show", "FILE"} << true << true << true;
    QTest::newRow("stats, the damaged record named")
        << QStringList{"--lang", "i", "stats", "FILE"} << false << false << true;
    QTest::newRow("chart, the damaged record named")
        << QStringList{"--lang", "i", "chart", "FILE", "-m", "1", "--all", "-o", "x.bmp"} << false
        << false << true;
}

void TestCli::controlCharactersEscaped() {
    QFETCH(QStringList, command);
    QFETCH(bool, terminal);
    QFETCH(bool, toStdout);
    QFETCH(bool, escaped);
    QTemporaryDir dir;
    const QString file = dir.filePath("ctl.dat");
    QVERIFY(writeFile(file, dataFile(3, 3, "\x1b[31m9\x07   ")));
    command.replaceInStrings(QRegularExpression("^FILE$"), file);

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    int master = -1;
    if (terminal) {
        // stdout on the slave side of a pseudo-terminal; what it shows is read at the master.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        cli.setStandardOutputFile(QString::fromLocal8Bit(::ptsname(master)));
    }
    cli.start(TERVIX_CLI, command);
    QVERIFY(cli.waitForFinished(30000));
    QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();
    if (master >= 0) {
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            out.append(buffer, n);
        ::close(master);
    }
    const QByteArray shown = toStdout ? out : err;
    if (escaped) {
        QVERIFY2(shown.contains("\\x1b[31m9\\x07"), shown.constData());
        QVERIFY2(!shown.contains('\x1b') && !shown.contains('\x07'), shown.constData());
    } else {
        QVERIFY2(shown.contains("\x1b[31m9\x07"), shown.constData());
    }
    // Nothing of the file reaches the other stream as it stands.
    QVERIFY(!(toStdout ? err : out).contains('\x1b'));
}

void TestCli::optionEdges_data() {
    QTest::addColumn<QStringList>("arguments"); // FILE: a data file of one measurement
    QTest::addColumn<QByteArray>("stdoutStarts");
    QTest::addColumn<QByteArray>("stdoutContains");
    QTest::newRow("--timeout at its largest")
        << QStringList{"--simulate", "--sim-options", "--linked " + kAddress,
                       "--address",  kAddress,        "--timeout",
                       "2147483",    "info"}
        << QByteArray("equipment: ") << QByteArray();
    // Every record lies below a lower limit of 1e308.
    QTest::newRow("stats, a limit with an exponent")
        << QStringList{"stats", "FILE", "--lower", "1e308", "--json"} << QByteArray("{")
        << QByteArray("\"below\": {\"records\": 3,");
    QTest::newRow("stats with a delay")
        << QStringList{"stats", "FILE", "--lower", "1e308", "--delay", "5", "--json"}
        << QByteArray("{\n  \"unit\": \"BAR\",\n  \"delay_min\": 5,")
        << QByteArray("\"ignored_excursions\": ");
    QTest::newRow("plot to standard output")
        << QStringList{"plot", "FILE", "-o", "-"} << QByteArray("<?xml") << QByteArray("<svg");
    QTest::newRow("plot to standard output as PNG")
        << QStringList{"plot", "FILE", "-o", "-", "--format", "png"} << QByteArray("\x89PNG")
        << QByteArray();
    // The view stops where doubles still tell its ends apart; its labels stay short.
    QTest::newRow("plot with limits a double apart")
        << QStringList{"plot", "FILE", "-o", "-", "--lower", "-1e308", "--upper", "1e308"}
        << QByteArray("<?xml") << QByteArray("e+307");
    QTest::newRow("plot into a device")
        << QStringList{"plot", "FILE", "-o", "/dev/null"} << QByteArray() << QByteArray();
    QTest::newRow("chart to standard output")
        << QStringList{"chart", "FILE", "-m", "1", "--all", "-o", "-"} << QByteArray("BM")
        << QByteArray();
}

void TestCli::optionEdges() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stdoutStarts);
    QFETCH(QByteArray, stdoutContains);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("good.dat"), dataFile(3, 3)));
    arguments.replaceInStrings(QRegularExpression("^FILE$"), dir.filePath("good.dat"));
    const Result r = runCli(arguments, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY2(r.outBytes.startsWith(stdoutStarts), r.outBytes.left(200).constData());
    QVERIFY2(r.outBytes.contains(stdoutContains), r.outBytes.left(2000).constData());
}

void TestCli::brokenPipe_data() {
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("reader");
    // The reader is gone long before the configuration is printed.
    QTest::newRow("info, its reader gone before the output")
        << QStringList{"--linked", kAddress} << QStringList{"info"} << "true";
    // The data file is written once the logger was released: the broken pipe comes after.
    QTest::newRow("download to standard output, its reader gone")
        << QStringList{"--linked", kAddress, "--records", "4", "--stored", "1"}
        << QStringList{"download", "-o", "-", "--title", "t"} << "true";
}

void TestCli::brokenPipe() {
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, command);
    QFETCH(QString, reader);
    Simulator sim(simulator);
    QTemporaryDir dir;
    const Result r =
        runShelled("\"$0\" \"$@\" 2>err.txt | " + reader + " >/dev/null; exit ${PIPESTATUS[0]}",
                   QStringList{"--port", sim.path(), "--address", kAddress, "--trace"} + command,
                   dir.path(), 90000);
    QCOMPARE(r.exitCode, 128 + SIGPIPE);
    verifyReleasedOnce(QString::fromUtf8(contentOf(dir.filePath("err.txt"))));
}

void TestCli::downloadIntoFifo_data() {
    QTest::addColumn<int>("signal"); // 0: a reader comes
    QTest::addColumn<int>("exitCode");
    QTest::newRow("SIGINT") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    QTest::newRow("a reader comes") << 0 << 0;
}

void TestCli::downloadIntoFifo() {
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    Simulator sim({"--linked", kAddress, "--records", "4", "--stored", "1"});
    QTemporaryDir dir;
    const QString fifo = dir.filePath("out.dat");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess cli;
    cli.start(TERVIX_CLI, {"--port", sim.path(), "--address", kAddress, "--lang", "i", "--trace",
                           "download", "-o", fifo, "--title", "t"});
    QVERIFY(cli.waitForStarted(5000));
    // The logger is released first; only then does the program wait in open() for a reader:
    // the kernel shows where it sleeps, or the call it is in.
    const QString proc = QString("/proc/%1/").arg(cli.processId());
    auto procFile = [&](const char* name) {
        QFile f(proc + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QList<QByteArray> release = {kSwitchOff, "AT+PIO30", "AT+PIO31", "AT"};
    QString err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(cli.readAllStandardError());
            const QList<QByteArray> sent = sentBlocks(err);
            return sent.size() >= 4 && sent.mid(sent.size() - 4) == release &&
                   (procFile("wchan") == "wait_for_partner" ||
                    procFile("syscall").startsWith(QByteArray::number(SYS_openat) + ' '));
        },
        30000));
    err += QString::fromUtf8(cli.readAllStandardError());
    verifyReleasedOnce(err);
    if (signal) {
        QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
        QVERIFY(cli.waitForFinished(10000));
        err += QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(
            err.endsWith(
                QString("tervix-cli: %1 received\n").arg(signal == SIGINT ? "SIGINT" : "SIGTERM")),
            qPrintable(err));
    } else {
        QFile reader(fifo);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        const QByteArray bytes = reader.readAll();
        QVERIFY(bytes.startsWith("t" + QByteArray(49, ' ') + "\r\n"));
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(cli.waitForFinished(10000));
    }
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
