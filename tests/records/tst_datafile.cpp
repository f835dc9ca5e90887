// Data files: the bytes the writer produces, the reader's fixed positions and limits, round
// trips between the interface languages, files that are not data files, saving that fails,
// the CSV export, and the file dialogs of the main window.
#include "base/Windows1252.h"
#include "gui/MainWindow.h"
#include "records/CsvExport.h"
#include "records/DataFile.h"
#include "records/RecordCells.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#ifdef __linux__
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

using Rec = Replies::Record;

// What the scripted logger reports and holds.
struct Logger {
    // Codes the scripted logger reports in its configuration frame. With type 1 and unit 0 an
    // opened file shows PRESSURE and BAR, as the "bar" rows of roundTrip expect.
    int type = 1;
    int unit = 0;
    // Decimals code 1 shows one decimal: the raw value 10 becomes "0001.0" in savedBytes.
    int decimals = 1;
    // With three records per measurement, the five default records fall as three and then two, so
    // two separator rows precede them. That matches `stored` = 2.
    int perMeasurement = 3;
    int stored = 2;
    int configured = 5;
    // Appears four digits wide, "0077", on the header line and in Label19.
    int equipment = 77;
    // A default member initializer, so every Logger starts with its own copy of the five records.
    QList<Rec> records = fiveRecords();

    // Two measurements of three records: 5 and 6 December, a negative and the largest value.
    static QList<Rec> fiveRecords() {
        QList<Rec> out;
        // Fields are day, month, hour, minute, second and raw value. savedBytes shows {5, 12, 10,
        // 0, 1, 10} written as "05/12    10:00:01" with value 0001.0.
        out.append(Rec{5, 12, 10, 0, 1, 10});
        // 0xFFF6 is -10 as a signed 16-bit value, so at one decimal it is written "-0001.0".
        out.append(Rec{5, 12, 10, 1, 1, 0xFFF6});
        out.append(Rec{6, 12, 8, 30, 0, 1234});
        out.append(Rec{7, 12, 23, 59, 59, 0});
        // 0x7FFF, 32767, is the largest positive signed 16-bit value.
        out.append(Rec{8, 12, 0, 0, 0, 0x7FFF});
        return out;
    }
};

// Builds the configuration reply from the Logger, with the length a records reply of this many
// records will have, as computed by LoggerReply::recordsReplyLength.
QByteArray configurationFrame(const Logger& l) {
    LoggerInfo info;
    info.storedMeasurements = l.stored;
    info.decimalsCode = l.decimals;
    info.measurementType = l.type;
    info.unitCode = l.unit;
    // Fixed here and not taken from Logger; it comes back as the header number "00100".
    info.rangeValue = 100;
    info.equipmentNumber = l.equipment;
    info.recordsPerMeasurement = l.perMeasurement;
    info.configuredMeasurements = l.configured;
    return Replies::configuration(info, LoggerReply::recordsReplyLength(int(l.records.size())));
}

// A session in a scratch folder (the fixture's clock says 9 December 2025) that downloads
// from a scripted logger, as the clicks do.
struct Session : SessionFixture {
    // Passes an empty second argument to the fixture and keeps the given regional settings.
    explicit Session(char language = 'p', Regional regional = {})
        : SessionFixture(language, {}, regional) {}

    // Runs the click path of a download against scripted replies instead of a board. The steps run
    // in order: show, open the interface, choose the device, mark access confirmed, deliver the
    // configuration, click download, deliver the records.
    void download(const Logger& logger = {}) {
        s().FormShow();
        s().Button2Click();
        s().DeviceChosen("1", "A1B2C3D4E5F6");
        // Puts the link straight into AccessConfirmed, so no module texts need to be scripted
        // before the configuration frame.
        s().link().assume(ConnectionPhase::AccessConfirmed);
        // Delivered before the download click, so the records reply that follows is read against
        // this logger's description.
        deliver(configurationFrame(logger));
        s().Button6Click();
        deliver(Replies::records(logger.records));
        // A failing QVERIFY or QCOMPARE here returns from this helper only. The failure is still
        // recorded, but the calling test carries on.
        QVERIFY(prompt.messages.isEmpty());
        QCOMPARE(v().StatusBar1[2], QString("Concluido"));
    }
    // The lambda stands in for the save dialog and answers with `path`. An empty path would go to
    // the session as is.
    void save(const QString& path) {
        s().guarded([&] { s().Salvarcomo1Click([&] { return path; }); });
    }
    // Records of a download that were not saved are discarded.
    DataFileActions::Opened open(const QString& path) {
        // Pre-answers the question about unsaved downloaded records, so an open after a download
        // is not held up by it.
        prompt.saveAnswers = {SaveChoice::Discard};
        // Stays Cancelled if the guarded lambda never runs.
        DataFileActions::Opened opened = DataFileActions::Opened::Cancelled;
        s().guarded([&] { opened = s().Abrir1Click([&] { return path; }); });
        return opened;
    }
    // Starts at row 1 because row 0 holds the column titles, such as the value header read by
    // cell(0, 3).
    QList<RecordSet::Row> rows(int last) const {
        QList<RecordSet::Row> out;
        for (int r = 1; r <= last; ++r)
            out << session->records().row(r);
        return out;
    }
};

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Any failed check returns from this helper only; the caller goes on and then reads what was
// written.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Padding for the fixed 50-character text fields of the header.
QString blanks(int n) {
    return QString(n, u' ');
}

// A data file built by hand from the layout, independent of the writer: fourteen header lines,
// the column titles, the record lines, CR LF after each.
struct FileSpec {
    // Left-justified to exactly 50 characters in lines(). Both shorter and longer first lines are
    // refused as Foreign in reader_data.
    QString title = "Ensaio";
    QString date = "09/12/2025";
    QString numbers[10] = {"01", "01", "00", "00", "0077", "00100", "0003", "05", "02", "0005"};
    // The 46-character column-title line that rowCountFromHeader assumes in its offsets.
    QString titles = "  REG.       DATA      HORA    VALOR (BAR)    ";
    QStringList records;

    // Title, two blank 50-character fields, date and the ten numbers make fourteen header lines.
    // The column titles and the record lines follow.
    QStringList lines() const {
        QStringList l = {title.leftJustified(50), blanks(50), blanks(50), date};
        for (const QString& n : numbers)
            l << n;
        return l << titles << records;
    }
    // Every line, the last one too, gets `lineEnd`, so reader_data can build files with LF or CR
    // endings from the same layout.
    QByteArray bytes(const char* lineEnd = "\r\n") const {
        QByteArray out;
        for (const QString& line : lines())
            out += Windows1252::encode(line) + lineEnd;
        return out;
    }
};

// 12 characters, 4 digits, 4 blanks and 20 more blanks give the 40 characters of a record line.
QString separatorLine(int m) {
    return QStringLiteral("   M        %1    ").arg(m, 4, 10, QLatin1Char('0')) + blanks(20);
}

// 30 characters of number, date and time plus the 10-character value give 40.
QString recordLine(int n, const QString& value = "   0001.0 ") {
    return QStringLiteral("  %1      05/12    10:00:01 ").arg(n, 4, 10, QLatin1Char('0')) + value;
}

// Separator rows every `perMeasurement` records, n records in all.
QStringList recordLines(int n, int perMeasurement = 3) {
    QStringList out;
    for (int k = 0; k < n; ++k) {
        if (k % perMeasurement == 0)
            out << separatorLine(k / perMeasurement + 1);
        out << recordLine(k + 1);
    }
    return out;
}

#ifdef __linux__
// Without these capabilities root too must respect the permissions of a folder.
class WithoutPermissionOverride {
public:
    // Version 3 capability calls read and write two data words. If capget fails, active_ stays
    // false and the destructor restores nothing.
    WithoutPermissionOverride() {
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // All three capabilities are below 32, so they sit in word 0. Only the effective set is
        // cleared; the permitted set is kept, which lets the destructor raise them again.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // Restoration is tied to this result, so a refused capset leaves the process as it was.
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Files written while it lives cannot grow past `bytes`; a write beyond fails.
class FileSizeLimit {
public:
    // Only the soft limit changes. SIGXFSZ is ignored, so a write past the limit fails with EFBIG
    // ("File too large") instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Restores the limit before the handler, so no signal can come from a write while the
        // limit is lifted.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};
#endif

} // namespace

// Needed so Logger can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Logger)
Q_DECLARE_METATYPE(CsvExport::Style)

class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    void savedBytes();
    void roundTrip_data();
    void roundTrip();
    void pressureUnitsReopen_data();
    void pressureUnitsReopen();
    void reader_data();
    void reader();
    void rowCountFromHeader();
    void notADataFile_data();
    void notADataFile();
    void openWithoutAFile_data();
    void openWithoutAFile();
    void fieldsRefused_data();
    void fieldsRefused();
    void saveFailureKeepsOlderFile_data();
    void saveFailureKeepsOlderFile();
    void csvRows_data();
    void csvRows();
    void csvAfterDownloadAndOpen();
    void csvInRegionalStyle();
    void exportMenuFollowsTable();
    void windowDialogs();
};

// Compares the saved file byte for byte with a layout written out by hand, then checks the window
// state the save leaves.
void TestDataFile::savedBytes() {
    Session f('p');
    Logger logger;
    logger.unit = 3; // PSI
    logger.perMeasurement = 2;
    logger.stored = 1;
    logger.configured = 9;
    // Two records in one measurement, so the record count and records per measurement are both
    // written "0002".
    logger.records = {{5, 12, 10, 0, 1, 10}, {5, 12, 10, 1, 1, 0xFFF6}};
    f.download(logger);
    f.s().Edit3Change("abc");
    // "é" is byte 0xE9 in Windows-1252. The field holds two characters and so gets 48 blanks of
    // padding.
    f.s().Edit5Change("Zé");
    const QString path = f.dir.filePath("x.dat");
    f.save(path);
    QVERIFY(f.prompt.messages.isEmpty());

    // The objective line stays 50 blanks because Edit4 was never changed. The numbers read: 01,
    // type 01, unit 03, 00, equipment 0077, range 00100, per measurement 0002, configured 09,
    // stored 01, count 0002.
    const QByteArray expected =
        "abc" + QByteArray(47, ' ') + "\r\n" + QByteArray(50, ' ') +
        "\r\n"
        "Z\xE9" +
        QByteArray(48, ' ') +
        "\r\n"
        "09/12/2025\r\n"
        "01\r\n01\r\n03\r\n00\r\n0077\r\n00100\r\n0002\r\n09\r\n01\r\n0002\r\n"
        "  REG.       DATA      HORA    VALOR (PSI)    \r\n"
        "   M        0001                        \r\n"
        "  0001      05/12    10:00:01    0001.0 \r\n"
        "  0002      05/12    10:01:01   -0001.0 \r\n";
    // Split at line feeds, so a mismatch is shown line by line.
    QCOMPARE(readAll(path).split('\n'), expected.split('\n'));

    // The window keeps what was written: padded report fields with their line end, read-only.
    QCOMPARE(f.v().Edit3.text, "abc" + blanks(47) + "\n");
    QCOMPARE(f.v().Edit4.text, blanks(50) + "\n");
    QCOMPARE(f.v().Edit5.text, "Zé" + blanks(48) + "\n");
    QCOMPARE(f.v().Edit1.text, QString("09/12/2025"));
    QVERIFY(f.v().Edit3.readOnly && f.v().Edit4.readOnly && f.v().Edit5.readOnly);
    // Saving is turned off after a save, while graph and print stay available.
    QVERIFY(!f.v().Salvarcomo1.enabled);
    QVERIFY(f.v().Grafico1.enabled && f.v().Imprimir1.enabled);
    QCOMPARE(f.v().caption, "Datalogger " + QDir::toNativeSeparators(path));
    QCOMPARE(f.s().table().RecordOrigin, RecordOriginKind::Downloaded);
}

// Each row saves in one interface language and opens in another. `titleLineLength` is 45 for the
// Spanish files and 46 for the Portuguese and English ones.
void TestDataFile::roundTrip_data() {
    QTest::addColumn<char>("saveLanguage");
    QTest::addColumn<char>("openLanguage");
    QTest::addColumn<Logger>("logger");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("titleLineLength");
    QTest::addColumn<QStringList>("shown"); // type text, unit text, value header

    Logger bar;
    Logger psi;
    psi.unit = 3;
    psi.decimals = 2;
    Logger celsius;
    celsius.type = 2;
    celsius.unit = 1;
    celsius.decimals = 3;
    Logger humidity;
    humidity.type = 4;
    humidity.decimals = 0;
    humidity.perMeasurement = 2;
    humidity.stored = 3;
    humidity.configured = 3;
    // Exactly 50 characters, T + 48 x + Z, so the title field needs no padding and both ends can
    // be seen.
    const QString fifty = "T" + QString(48, u'x') + "Z";

    QTest::newRow("Spanish file, Portuguese window")
        << 'e' << 'p' << psi << fifty << 45 << QStringList{"PRESSÃO", "PSI", " VALOR (PSI)    "};
    QTest::newRow("Spanish file of the first download, English window")
        << 'e' << 'i' << bar << "Ensayo" << 45
        << QStringList{"PRESSURE", "BAR", " VALUE (BAR)    "};
    QTest::newRow("Portuguese file, Spanish window")
        << 'p' << 'e' << bar << "Ensaio" << 46 << QStringList{"PRESIÓN", "BAR", " VALOR (BAR)    "};
    QTest::newRow("English file, Portuguese window")
        << 'i' << 'p' << celsius << "Run 7" << 46
        << QStringList{"TEMPERATURA", "ºC", " VALOR (ºC)     "};
    // The shown texts keep their fixed-width padding, such as "HUMIDITY   " and "% ".
    QTest::newRow("Portuguese file, English window")
        << 'p' << 'i' << humidity << "Umidade da câmara" << 46
        << QStringList{"HUMIDITY   ", "% ", " VALUE (%)      "};
}

void TestDataFile::roundTrip() {
    QFETCH(char, saveLanguage);
    QFETCH(char, openLanguage);
    QFETCH(Logger, logger);
    QFETCH(QString, title);
    QFETCH(int, titleLineLength);
    QFETCH(QStringList, shown);

    Session saving(saveLanguage);
    saving.download(logger);
    saving.s().Edit3Change(title);
    saving.s().Edit4Change("Objetivo");
    const QString path = saving.dir.filePath("round.dat");
    saving.save(path);
    QVERIFY(saving.prompt.messages.isEmpty());
    // Counts separator rows too: the default logger gives 5 records + 2 separators = 7.
    const int rowsWritten = saving.s().table().fill.rowsWritten;
    const QList<RecordSet::Row> saved = saving.rows(rowsWritten);

    // Every line ends in CR LF; the column titles have the language's width, records 40.
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.endsWith("\r\n"));
    // chopped(1) drops the final line feed, so the split gives no empty last piece and each piece
    // should end with exactly one CR.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    // 15 is the fourteen header lines plus the column-title line.
    QCOMPARE(lines.size(), 15 + rowsWritten);
    for (const QByteArray& line : lines)
        QVERIFY(line.endsWith('\r') && line.count('\r') == 1);
    // `size() - 1` leaves out the CR that split kept on each line.
    QCOMPARE(lines[0].size() - 1, 50);
    QCOMPARE(lines[14].size() - 1, titleLineLength);
    for (int i = 15; i < lines.size(); ++i)
        QCOMPARE(lines[i].size() - 1, 40);

    Session opening(openLanguage);
    opening.s().FormShow();
    QCOMPARE(opening.open(path), DataFileActions::Opened::Read);
    QVERIFY2(opening.prompt.messages.isEmpty(), qPrintable(opening.prompt.messages.join('|')));
    const MainViewState& v = opening.v();
    QCOMPARE(opening.rows(rowsWritten), saved);
    // One table row per record, one per configured measurement and one title row. The default
    // logger gives 7 - 2 + 5 + 1 = 11; humidity gives 8 - 3 + 3 + 1 = 9.
    QCOMPARE(opening.s().records().rowCountTotal(),
             rowsWritten - logger.stored + logger.configured + 1);
    QCOMPARE(opening.s().table().fill.rowsWritten, rowsWritten);
    // The records without their separators: 7 - 2 = 5 for the default logger.
    QCOMPARE(opening.s().table().fileRecordCount, rowsWritten - logger.stored);
    // Opened fields come back padded to 50 characters, without the line feed a saved window shows.
    QCOMPARE(v.Edit3.text, title.leftJustified(50));
    QCOMPARE(v.Edit4.text, QString("Objetivo").leftJustified(50));
    QCOMPARE(v.Edit5.text, blanks(50));
    QCOMPARE(v.Edit1.text, QString("09/12/2025"));
    QCOMPARE(v.Label13, shown[0]);
    QCOMPARE(v.Label14, shown[1]);
    QCOMPARE(opening.s().records().cell(0, 3), shown[2]);
    QCOMPARE(opening.s().records().cell(0, 1), Texts::text(Txt::HeaderDate, openLanguage));
    QCOMPARE(v.Label17, QStringLiteral("%1").arg(logger.perMeasurement, 4, 10, QLatin1Char('0')));
    // Shown as stored/configured, for example "2/5" for the default logger.
    QCOMPARE(v.Label18, QStringLiteral("%1/%2").arg(logger.stored).arg(logger.configured));
    QCOMPARE(v.Label19, QString("0077"));
    QCOMPARE(opening.s().table().loggerInfo.decimalsCode, logger.decimals);
    QCOMPARE(v.caption, "Datalogger " + QDir::toNativeSeparators(path));
    QCOMPARE(opening.s().table().RecordOrigin, RecordOriginKind::FromFile);
    QVERIFY(v.Grafico1.enabled && v.Imprimir1.enabled && !v.Salvarcomo1.enabled);
    QVERIFY(v.Edit3.readOnly && v.Edit4.readOnly && v.Edit5.readOnly);
    QVERIFY(v.StringGrid1Enabled);
}

// Unit -1 is written as the two characters "-1", so it fits the two-digit unit line like "03" and
// "08".
void TestDataFile::pressureUnitsReopen_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("line7");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("header");
    QTest::newRow("mBAR") << -1 << QByteArray("-1") << "mBAR"
                          << " VALOR (mBAR)   ";
    QTest::newRow("PSI") << 3 << QByteArray("03") << "PSI"
                         << " VALOR (PSI)    ";
    QTest::newRow("N") << 8 << QByteArray("08") << "N"
                       << " VALOR ( N )    ";
}

void TestDataFile::pressureUnitsReopen() {
    QFETCH(int, unit);
    QFETCH(QByteArray, line7);
    QFETCH(QString, unitText);
    QFETCH(QString, header);
    RecordSet table;
    // Four rows: the title row, a separator, one record and one empty row.
    table.setRowCountTotal(4);
    table.setRow(1, RecordCells::separatorRow(1));
    table.setRow(2, {"  0001    ", "  05/12   ", " 10:00:01 ", "   0001.0 "});
    LoggerInfo info{1, 1, unit, 0, 100, 77, 1, 1, 1};
    const QByteArray bytes = DataFile::write({"t", "", "", "09/12/2025"}, info, table, 2);
    // Index 6 is the seventh line, the unit line. It keeps its CR because only line feeds were
    // split.
    QCOMPARE(bytes.split('\n').at(6), line7 + '\r');

    Session f('p');
    f.s().FormShow();
    // A relative name, written and opened with the same path, so both refer to the same file.
    writeFile("unit.dat", bytes);
    f.open("unit.dat");
    QCOMPARE(f.s().table().loggerInfo.unitCode, unit);
    QCOMPARE(f.v().Label13, QString("PRESSÃO"));
    QCOMPARE(f.v().Label14, unitText);
    QCOMPARE(f.s().records().cell(0, 3), header);
}

// `badLine` is the 1-based file line the reader names for a bad number, and 0 when it names none.
void TestDataFile::reader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("badLine");

    using S = DataFile::ReadStatus;
    FileSpec plain;
    plain.records = recordLines(5);
    const QByteArray good = plain.bytes();
    // 7 rows: two separators and five records.
    const int n = int(plain.records.size()); // 7: two separators, five records
    QTest::newRow("complete") << good << int(S::Ok) << n << 0;
    // Empty lines after the records end reading without an error.
    QTest::newRow("empty lines after the records") << good + "\r\n\r\n\r\n" << int(S::Ok) << n << 0;
    QTest::newRow("line feeds without CR") << plain.bytes("\n") << int(S::Ok) << n << 0;
    QTest::newRow("CR without line feeds") << plain.bytes("\r") << int(S::Ok) << n << 0;
    QTest::newRow("CR line ends, empty lines after the records")
        << plain.bytes("\r") + "\r\r" << int(S::Ok) << n << 0;
    // Cycles CR LF, LF and CR, so adjacent lines end in different ways.
    QTest::newRow("CR LF, LF and CR mixed") << [&] {
        QByteArray mixed;
        const char* ends[] = {"\r\n", "\n", "\r"};
        int k = 0;
        for (const QString& line : plain.lines())
            mixed += Windows1252::encode(line) + ends[k++ % 3];
        return mixed;
    }() << int(S::Ok) << n << 0;
    QTest::newRow("last line without its line end") << good.chopped(2) << int(S::Ok) << n << 0;
    // Record lines take 42 bytes with CR LF, so the NUL falls 5 bytes into the third-from-last
    // line (M2). That cut line and the two records after it are lost: 7 - 3 = 4 rows.
    QTest::newRow("NUL byte ends the text")
        << good.left(good.size() - 3 * 42 + 5) + '\0' + good.right(3 * 42 - 5) << int(S::Ok)
        << n - 3 << 0;
    // Values with a decimal comma are accepted and kept as the cells stand.
    QTest::newRow("values with a decimal comma") << [] {
        FileSpec f;
        f.records = {separatorLine(1), recordLine(1, "   0012,5 "), recordLine(2, "  -0001,0 ")};
        return f.bytes();
    }() << int(S::Ok) << 3 << 0;

    // records[3] is record 3. At 41 characters reading stops before it, leaving M1, 1 and 2.
    FileSpec wide = plain;
    wide.records[3] += " ";
    QTest::newRow("a line of 41 characters stops reading") << wide.bytes() << int(S::Ok) << 3 << 0;
    // records[2] is record 2. At 39 characters only M1 and record 1 remain.
    FileSpec narrow = plain;
    narrow.records[2].chop(1);
    QTest::newRow("a line of 39 characters stops reading")
        << narrow.bytes() << int(S::Ok) << 2 << 0;
    // The CR replaces character 40 of record 1, so its line ends after 39 characters and reading
    // stops. Only M1 is read, and the trailing "x" starts a line that is never reached.
    FileSpec lonelyCr = plain;
    lonelyCr.records[1].replace(39, 1, u'\r');
    lonelyCr.records[1] += u'x';
    QTest::newRow("a CR alone ends its line, here a short one")
        << lonelyCr.bytes() << int(S::Ok) << 1 << 0;

    // Short input is TooShort, while input that is not shaped like a data file is Foreign.
    QTest::newRow("empty file") << QByteArray() << int(S::TooShort) << 0 << 0;
    QTest::newRow("cut inside the header") << good.left(150) << int(S::TooShort) << 0 << 0;
    QTest::newRow("cut in the record count") << good.left(201 + 13) << int(S::TooShort) << 0 << 0;
    // The header runs to byte 217 with the record count's CR LF. 215 bytes keep "0005" whole
    // without its line end and read Ok with no rows; 214 cut the count and are TooShort.
    QTest::newRow("header without its last line end")
        << good.left(202 + 13) << int(S::Ok) << 0 << 0;
    // A PNG file's opening bytes, holding NULs, followed by 0xFF bytes.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) +
                                   QByteArray(400, '\xff')
                            << int(S::Foreign) << 0 << 0;
    // Even without any NUL, bytes that do not form the layout are Foreign.
    QTest::newRow("random bytes without NUL")
        << QByteArray(300, '\x7f') << int(S::Foreign) << 0 << 0;
    // mid(52) drops the original 50-character title line and its CR LF, so only the first line is
    // wrong.
    QTest::newRow("a text whose first line is short")
        << QByteArray("Title\r\n") + good.mid(52) << int(S::Foreign) << 0 << 0;
    // Byte 120 falls in the second blank field. A NUL there makes the file Foreign, while a NUL
    // among the records only ends the text.
    QTest::newRow("a NUL inside the header")
        << good.left(120) + '\0' + good.mid(121) << int(S::Foreign) << 0 << 0;

    FileSpec blank = plain;
    blank.numbers[1] = " 1";
    QTest::newRow("blank in a number") << blank.bytes() << int(S::NotANumber) << 0 << 6;
    FileSpec letters = plain;
    letters.numbers[9] = "00x5";
    QTest::newRow("letters in the record count")
        << letters.bytes() << int(S::NotANumber) << 0 << 14;
    FileSpec longTitle = plain;
    longTitle.title = QString(51, u'a');
    // A title of 51 characters is as foreign as one of five.
    QTest::newRow("a title of 51 characters") << longTitle.bytes() << int(S::Foreign) << 0 << 0;
}

void TestDataFile::reader() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(int, badLine);
    // An exact-size copy, so that reading past the end is caught by the address sanitizer.
    const std::unique_ptr<char[]> exact(new char[size_t(bytes.size()) + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const DataFile::ReadResult r = DataFile::parse(QByteArrayView(exact.get(), bytes.size()));
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.badLine, badLine);
    QCOMPARE(int(r.content.rows.size()), rows);
    // Only a successful read has content worth checking.
    if (r.status != DataFile::ReadStatus::Ok)
        return;
    // Cells are the line's characters as they stand.
    const QString text = Windows1252::decode(bytes);
    // Each row's four cells, put together again, should appear unchanged somewhere in the decoded
    // text.
    for (const RecordSet::Row& row : r.content.rows)
        QVERIFY(text.contains(row[0] + row[1] + row[2] + row[3]));
    QCOMPARE(r.content.fields.title.size(), 50);
    QCOMPARE(r.content.fields.date, QString("09/12/2025"));
    QCOMPARE(r.content.equipmentText, QString("0077"));
}

// Also checks the reader's character limit directly with DataFile::parse.
void TestDataFile::rowCountFromHeader() {
    // The header's record count and configured measurements size the table; record lines
    // beyond it are read but not shown.
    FileSpec layout;
    layout.numbers[6] = "0100"; // records per measurement
    layout.numbers[7] = "01";   // configured
    layout.numbers[8] = "01";   // stored
    layout.numbers[9] = "0100"; // record count
    // One separator and then 103 records, since 200 per measurement is never reached. That makes
    // the 104 lines the status bar names.
    layout.records = recordLines(103, 200);
    Session f('p');
    f.s().FormShow();
    writeFile("big.dat", layout.bytes());
    f.open("big.dat");
    QVERIFY(f.prompt.messages.isEmpty());
    // The separator and 100 records make 101 rows written, plus the title row: 102.
    QCOMPARE(f.s().records().rowCountTotal(), 102);
    // Row 101 is the record numbered 100, the last the header announced.
    QCOMPARE(f.s().records().cell(101, 0), QString("  0100    "));
    QCOMPARE(f.s().table().fill.rowsWritten, 101);
    QCOMPARE(f.s().table().fileRecordCount, 100);
    QCOMPARE(f.v().Label17, QString("0100"));
    QCOMPARE(f.v().Label18, QString("1/1"));
    // Every row it announced was read; the three beyond its record count are not shown, and
    // the status bar says so.
    QCOMPARE(f.v().StatusBar1[2],
             QString("O cabeçalho conta 100 registros, o arquivo 104 linhas: 101 mostradas."));
    QCOMPARE(f.v().StatusBar1[2], f.s().files().openedFileWarning());

    // A negative record count leaves the table its one row.
    layout.numbers[9] = "-999";
    writeFile("negative.dat", layout.bytes());
    f.open("negative.dat");
    QVERIFY(f.prompt.messages.isEmpty());
    QCOMPARE(f.s().table().fill.rowsWritten, 1);
    QCOMPARE(f.v().StatusBar1[2],
             QString("O cabeçalho conta -999 registros, o arquivo 104 linhas: 1 mostradas."));
    layout.numbers[9] = "0100";

    // A file cut short is shown as far as it goes, and the status bar says so.
    layout.records = recordLines(40, 200);
    writeFile("cut.dat", layout.bytes());
    QCOMPARE(f.open("cut.dat"), DataFileActions::Opened::Read); // in part
    QVERIFY(f.prompt.messages.isEmpty());
    QCOMPARE(f.s().table().fill.rowsWritten, 41);
    QCOMPARE(f.v().StatusBar1[2], QString("Arquivo incompleto: 41 de 101 linhas lidas."));

    // A file of 200,000 characters and more: only the first 154,810 are read. With the
    // 46-character title line, record line k (from 0) ends at 249 + 41k + 40.
    FileSpec huge;
    // A large record count and 99 configured measurements, so the header does not cap the table
    // before the character limit does.
    huge.numbers[9] = "9999";
    huge.numbers[7] = "99";
    // No separators are added, so every line after the title line is a record line.
    for (int k = 0; k < 5000; ++k)
        huge.records << recordLine(k % 9999 + 1);
    const QByteArray bytes = huge.bytes();
    // One byte per line is subtracted for the 15 header and title lines and the 5000 records, so
    // CR LF counts once.
    QVERIFY(bytes.size() - 15 - 5000 >= 200000); // characters, CR LF counted once
    const DataFile::ReadResult r = DataFile::parse(bytes);
    QCOMPARE(int(r.status), int(DataFile::ReadStatus::Ok));
    // Record 3768, counted from 0, ends at 249 + 154488 + 40 = 154777, inside the limit. Record
    // 3769 would end at 154818, past it, so 3769 rows are read.
    QCOMPARE(r.content.rows.size(), 3769);
    QVERIFY(249 + 41 * 3768 + 40 < DataFile::kMaxChars);
    QVERIFY(249 + 41 * 3769 + 40 >= DataFile::kMaxChars);
}

// Every message ends with a line feed, and the test appends the file name to it.
void TestDataFile::notADataFile_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    FileSpec layout;
    layout.records = recordLines(4);
    const QByteArray good = layout.bytes();
    QTest::newRow("empty, Portuguese")
        << 'p' << QByteArray()
        << "O arquivo não é um arquivo de dados: ele termina antes do fim do cabeçalho.\n";
    QTest::newRow("cut inside the header, Spanish")
        << 'e' << good.left(120)
        << "El archivo no es un archivo de datos: termina antes del final del encabezado.\n";
    FileSpec bad = layout;
    bad.numbers[1] = "x1";
    QTest::newRow("a letter in the type, English")
        << 'i' << bad.bytes()
        << "The file is not a data file: header line 6 should hold a whole number but holds "
           "\"x1\".\n";
    QTest::newRow("binary, English")
        << 'i' << QByteArray(256, '\x01') << "The file is not a TERVIX data file.\n";
    // Short text lines in another layout get the wording for a file of another kind, not the
    // binary one.
    QTest::newRow("a text of another kind, Portuguese")
        << 'p' << QByteArray("data;hora;valor\r\n").repeated(20)
        << "O arquivo não é um arquivo de dados do TERVIX.\n";
}

void TestDataFile::notADataFile() {
    QFETCH(char, language);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Session f(language);
    // Downloads first, so a refused open has records it could have replaced.
    f.download();
    writeFile("foreign.dat", bytes);
    QCOMPARE(f.open("foreign.dat"), DataFileActions::Opened::Unreadable);
    // The message names the file.
    QCOMPARE(f.prompt.messages, QStringList{message + "foreign.dat"});
    // Nothing of the file shows: the window stays cleared.
    const MainViewState& v = f.v();
    QCOMPARE(v.caption, QString("TERVIX.V1.0"));
    // Two rows are the title row and one empty row, left by the cleared table.
    QCOMPARE(f.s().records().rowCountTotal(), 2);
    QCOMPARE(f.s().records().row(1), RecordSet::Row{});
    QVERIFY(v.Edit3.text.isEmpty() && v.Edit1.text.isEmpty() && v.Label13.isEmpty() &&
            v.Label17.isEmpty());
    QVERIFY(!v.Grafico1.enabled && !v.Imprimir1.enabled && !v.Salvarcomo1.enabled);
    QVERIFY(!v.ExportarCsv1.enabled);
    // The origin stays Downloaded because the failed file never becomes the source.
    QCOMPARE(f.s().table().RecordOrigin, RecordOriginKind::Downloaded);
}

void TestDataFile::openWithoutAFile_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("file that cannot be opened") << false;
}

void TestDataFile::openWithoutAFile() {
    QFETCH(bool, cancelled);
    Session f('i');
    f.download();
    const QString missing = f.dir.filePath("missing.dat");
    // An empty chooser answer counts as a cancelled dialog. A path that cannot be opened is
    // Unreadable.
    QCOMPARE(f.open(cancelled ? QString() : missing),
             cancelled ? DataFileActions::Opened::Cancelled : DataFileActions::Opened::Unreadable);
    const MainViewState& v = f.v();
    QCOMPARE(f.s().records().rowCountTotal(), 2);
    QCOMPARE(f.s().records().row(1), RecordSet::Row{});
    QCOMPARE(v.caption, QString("TERVIX.V1.0"));
    QVERIFY(v.Edit3.readOnly && v.Edit3.text.isEmpty());
    if (cancelled) {
        QVERIFY(f.prompt.messages.isEmpty());
        QVERIFY(!v.Grafico1.enabled);
        QVERIFY(!v.Salvarcomo1.enabled && !v.Imprimir1.enabled); // no records to save or print
        QVERIFY(v.Label13.isEmpty());
        QCOMPARE(f.s().table().RecordOrigin, RecordOriginKind::Downloaded);
    } else {
        // The opening goes on with the cleared record set: pressure in BAR, no rows.
        QCOMPARE(f.prompt.messages, QStringList{"The file can't be opened.\n" + missing +
                                                ": No such file or directory"});
        QCOMPARE(v.Label13, QString("PRESSURE"));
        QCOMPARE(v.Label14, QString("BAR"));
        QCOMPARE(f.s().records().cell(0, 3), QString(" VALUE (BAR)    "));
        QVERIFY(v.Grafico1.enabled && v.Imprimir1.enabled && !v.Salvarcomo1.enabled);
        QCOMPARE(f.s().table().RecordOrigin, RecordOriginKind::FromFile);
    }
}

// The cases are an empty title and characters outside Windows-1252 in any of the three fields.
void TestDataFile::fieldsRefused_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("objective");
    QTest::addColumn<QString>("responsible");
    QTest::addColumn<QString>("message");
    QTest::newRow("no title") << 'p' << ""
                              << "x"
                              << "y"
                              << "O Campo Título deve ser preechido.";
    QTest::newRow("no title, English") << 'i' << ""
                                       << ""
                                       << ""
                                       << "Title field must be filled.";
    QTest::newRow("title beyond the code page")
        << 'p' << "Ensaio ≠ 3"
        << ""
        << ""
        << "O campo Título contém caracteres que não podem ser gravados no arquivo: ≠";
    QTest::newRow("objective with a line break")
        << 'e' << "t"
        << "a\nb"
        << ""
        << "El campo Objetivo contiene caracteres que no se pueden guardar en el archivo: U+000A";
    // "€" is in Windows-1252 and passes. Each refused character is listed once, in order of first
    // appearance, so "Иван" given twice yields И в а н once. A line break is named by its code
    // point, as in the Objective row.
    QTest::newRow("responsible with Cyrillic and an emoji")
        << 'i' << "t"
        << "€ is fine"
        << "Иван 🙂 Иван"
        << "The Responsible field holds characters that cannot be written to the file: И в а н "
           "🙂";
}

void TestDataFile::fieldsRefused() {
    QFETCH(char, language);
    QFETCH(QString, title);
    QFETCH(QString, objective);
    QFETCH(QString, responsible);
    QFETCH(QString, message);
    Session f(language);
    f.download();
    f.s().Edit3Change(title);
    f.s().Edit4Change(objective);
    f.s().Edit5Change(responsible);
    bool asked = false;
    // Records whether a file was asked for, so the test can tell whether fields are checked before
    // any file is chosen.
    f.s().Salvarcomo1Click([&] {
        asked = true;
        return f.dir.filePath("never.dat");
    });
    QCOMPARE(f.prompt.messages, QStringList{message});
    QVERIFY2(!asked, "no file is chosen before the fields can be saved");
    QVERIFY(!QFile::exists(f.dir.filePath("never.dat")));
    // A refused save leaves the fields editable and saving available.
    QVERIFY(f.v().Salvarcomo1.enabled && !f.v().Edit3.readOnly);
    QCOMPARE(f.v().Edit3.text, title);
}

void TestDataFile::saveFailureKeepsOlderFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("message");
    // The message names the file and the system's reason.
    QTest::newRow("read-only folder")
        << true << "O arquivo não pode ser salvo.\nPATH: Permission denied";
    // PATH is replaced by the real path before comparing.
    QTest::newRow("write fails part way")
        << false << "Erro de escrita no arquivo.\nPATH: File too large";
}

void TestDataFile::saveFailureKeepsOlderFile() {
#ifndef __linux__
    QSKIP("folder permissions and file size limits are set the Linux way");
#else
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, message);
    Session f('p');
    Logger many;
    many.records.clear();
    // Thirty records in one measurement make a file far larger than the 600-byte limit below.
    for (int i = 0; i < 30; ++i)
        many.records << Rec{1 + i % 28, 1, 12, 0, i % 60, quint16(i)};
    many.perMeasurement = 30;
    many.stored = 1;
    f.download(many);
    f.s().Edit3Change("Nova");
    const QString folder = f.dir.filePath("kept");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/old.dat";
    const QByteArray older = "an older file that must survive\r\n";
    writeFile(path, older);

    {
        // The read-only case leaves the folder readable and searchable but not writable.
        QFile::setPermissions(folder, readOnlyFolder
                                          ? QFile::ReadOwner | QFile::ExeOwner
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Dropped for the rest of this block, so a test run as root is refused the same way.
        WithoutPermissionOverride permissions;
        // 30 records make about 1,500 bytes; the limit stops the new file at 600.
        std::optional<FileSizeLimit> limit;
        if (!readOnlyFolder)
            limit.emplace(600);
        f.save(path);
        // Restores write permission while the capabilities are still dropped, before the block
        // ends.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QCOMPARE(f.prompt.messages, QStringList{message.replace("PATH", path)});
    // The older file survives byte for byte.
    QCOMPARE(readAll(path), older);
    // No other file is left in the folder after the failed save.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"old.dat"});
    // Nothing changed in the window: the user can save again elsewhere.
    QVERIFY(f.v().Salvarcomo1.enabled && !f.v().Edit3.readOnly);
    QCOMPARE(f.v().Edit3.text, QString("Nova"));
    QCOMPARE(f.v().caption, QString("TERVIX.V1.0"));

    // With the limits gone, the same path now saves, and the file starts with the title "Nova".
    f.prompt.messages.clear();
    f.save(path);
    QVERIFY(f.prompt.messages.isEmpty());
    QVERIFY(readAll(path).startsWith("Nova"));
#endif
}

void TestDataFile::csvRows_data() {
    QTest::addColumn<QList<RecordSet::Row>>("rows");
    QTest::addColumn<QString>("issueDate");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<CsvExport::Style>("style");
    QTest::addColumn<QStringList>("lines");

    // The default style writes commas between fields and a decimal point.
    const CsvExport::Style plain;
    const CsvExport::Style semicolons{u';', u','};
    const RecordSet::Row m1 = RecordCells::separatorRow(1);
    const RecordSet::Row m2 = RecordCells::separatorRow(2);
    auto rec = [](int n, const QString& date, const QString& time, const QString& value) {
        return RecordSet::Row{RecordCells::numberText(n), date, time, value};
    };
    // With the issue date 09/12/2025, 05/12 and 09/12 fall in 2025. 10/12 would come after the
    // issue date, so it takes 2024. The trailing empty row gives no line.
    QTest::newRow("year of the issue date, or the year before")
        << QList<RecordSet::Row>{m1,
                                 rec(1, "  05/12   ", " 10:00:01 ", "   0123.4 "),
                                 rec(2, "  09/12   ", " 23:59:59 ", "  -0012.3 "),
                                 m2,
                                 rec(3, "  10/12   ", " 00:00:00 ", "   0000.0 "),
                                 RecordSet::Row{}}
        << "09/12/2025" << false << "BAR" << plain
        << QStringList{"1,1,05/12,10:00:01,2025-12-05T10:00:01,123.4,BAR",
                       "1,2,09/12,23:59:59,2025-12-09T23:59:59,-12.3,BAR",
                       "2,3,10/12,00:00:00,2024-12-10T00:00:00,0.0,BAR"};
    // Issue date 03/01/2025: 02-29 and 12-31 both lie after it in 2025, so they take 2024, which
    // has a 29 February. "01,250" becomes 1.250, and the unit's trailing blank is dropped.
    QTest::newRow("month first, decimal comma, other separators")
        << QList<RecordSet::Row>{m1, rec(1, "  02-29   ", " 08.15.00 ", "   01,250 "),
                                 rec(2, "  12-31   ", " 08.16.00 ", "  -00,001 ")}
        << "03/01/2025" << true << "ºC " << plain
        << QStringList{"1,1,02-29,08.15.00,2024-02-29T08:15:00,1.250,ºC",
                       "1,2,12-31,08.16.00,2024-12-31T08:16:00,-0.001,ºC"};
    QTest::newRow("whole numbers, no date to give a year")
        << QList<RecordSet::Row>{m1, rec(1, "  29/02   ", " 08:15:00 ", "   000007 ")} << ""
        << false << "% " << plain << QStringList{"1,1,29/02,08:15:00,,7,%"};
    // 29/02 does not fall after 09/12/2025, so the year would be 2025, which has no such day. The
    // timestamp stays empty.
    QTest::newRow("a day the year does not have")
        << QList<RecordSet::Row>{m1, rec(1, "  29/02   ", " 08:15:00 ", "   000007 ")}
        << "09/12/2025" << false << "N" << plain << QStringList{"1,1,29/02,08:15:00,,7,N"};
    // Rows with no separator before them leave the measurement empty. "1,2,3" is quoted because it
    // holds the comma delimiter, and the quote in x"y is doubled. A time of 25:00:00 gives no
    // timestamp.
    QTest::newRow("damaged cells are kept as text, quoted where needed")
        << QList<RecordSet::Row>{rec(1, "  5/1/2   ", " 25:00:00 ", "  1,2,3   "),
                                 {"  x\"y     ", "  01/01   ", " 00:00:00 ", "          "}}
        << "09/12/2025" << false << "KGF/cm²" << plain
        << QStringList{",1,5/1/2,25:00:00,,\"1,2,3\",KGF/cm²",
                       ",\"x\"\"y\",01/01,00:00:00,2025-01-01T00:00:00,,KGF/cm²"};
    // With semicolons, values written with either decimal mark come out with a comma.
    QTest::newRow("regional: semicolons between fields, decimal commas")
        << QList<RecordSet::Row>{m1, rec(1, "  05/12   ", " 10:00:01 ", "   0123,4 "),
                                 rec(2, "  09/12   ", " 23:59:59 ", "  -0012.3 ")}
        << "09/12/2025" << false << "BAR" << semicolons
        << QStringList{"1;1;05/12;10:00:01;2025-12-05T10:00:01;123,4;BAR",
                       "1;2;09/12;23:59:59;2025-12-09T23:59:59;-12,3;BAR"};
    // "1,2,3" holds no semicolon, so it is not quoted.
    QTest::newRow("regional: a field holding the delimiter is quoted, one with a comma is not")
        << QList<RecordSet::Row>{{"  x;y     ", "  01/01   ", " 00:00:00 ", "  1,2,3   "}}
        << "09/12/2025" << false << "N" << semicolons
        << QStringList{";\"x;y\";01/01;00:00:00;2025-01-01T00:00:00;1,2,3;N"};
}

void TestDataFile::csvRows() {
    QFETCH(QList<RecordSet::Row>, rows);
    QFETCH(QString, issueDate);
    QFETCH(bool, monthFirst);
    QFETCH(QString, unit);
    QFETCH(CsvExport::Style, style);
    QFETCH(QStringList, lines);
    RecordSet table;
    // Row 0 is left for the column titles, so the given rows start at 1.
    table.setRowCountTotal(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r + 1, rows[r]);
    const QByteArray csv = CsvExport::write(
        table, RecordView::build(table, {issueDate, monthFirst, u'.', unit}), style);
    // The header names stay in every style, so that scripts keep finding their columns.
    const QString expected = QString("measurement,record,date,time,timestamp,value,unit")
                                 .replace(u',', style.delimiter) +
                             "\r\n" + lines.join("\r\n") + "\r\n";
    QCOMPARE(QString::fromUtf8(csv), expected);
}

void TestDataFile::csvAfterDownloadAndOpen() {
    // Downloaded in English the dates are month first; the file remembers it through its
    // column titles, whatever the language of the window that opens it.
    Session english('i');
    Logger logger;
    // With the issue date 09/12/2025, 31 December lies after it and takes 2024.
    logger.records = {{5, 12, 10, 0, 1, 10}, {31, 12, 10, 1, 1, 0xFFF6}};
    english.download(logger);
    english.s().Edit3Change("csv");
    // Exports before the save, so the expected CSV comes from the downloaded table.
    english.s().ExportarCsvClick([] { return QStringLiteral("down.csv"); });
    english.save("down.dat");
    QVERIFY(english.prompt.messages.isEmpty());
    const QByteArray expected = "measurement,record,date,time,timestamp,value,unit\r\n"
                                "1,1,12/05,10:00:01,2025-12-05T10:00:01,1.0,BAR\r\n"
                                "1,2,12/31,10:01:01,2024-12-31T10:01:01,-1.0,BAR\r\n";
    QCOMPARE(readAll("down.csv"), expected);

    Session portuguese('p');
    portuguese.s().FormShow();
    portuguese.open(english.dir.filePath("down.dat"));
    // The proposed CSV name follows the opened data file's name.
    QCOMPARE(portuguese.s().proposedCsvName(), QString("down.csv"));
    portuguese.s().ExportarCsvClick([] { return QStringLiteral("again.csv"); });
    QVERIFY(portuguese.prompt.messages.isEmpty());
    // The file gives the same CSV bytes as the download did, though this window is Portuguese.
    QCOMPARE(readAll("again.csv"), expected);
}

void TestDataFile::csvInRegionalStyle() {
    // Where the regional settings separate decimals with a comma, the window's CSV has
    // semicolons between fields and commas in its numbers; with a decimal point it stays as it
    // was.
    const QByteArray header = "measurement,record,date,time,timestamp,value,unit\r\n";
    const std::pair<QChar, QByteArray> cases[] = {
        {u',', "measurement;record;date;time;timestamp;value;unit\r\n"
               "1;1;05-12;10.00.01;2025-12-05T10:00:01;1,0;BAR\r\n"
               "1;2;05-12;10.01.01;2025-12-05T10:01:01;-1,0;BAR\r\n"},
        {u'.', header + "1,1,05-12,10.00.01,2025-12-05T10:00:01,1.0,BAR\r\n"
                        "1,2,05-12,10.01.01,2025-12-05T10:01:01,-1.0,BAR\r\n"},
    };
    for (const auto& [decimal, expected] : cases) {
        // Regional settings are date separator '-', time separator '.' and the decimal mark under
        // test, as the expected "05-12" and "10.00.01" show.
        Session f('p', Regional{u'-', u'.', decimal});
        Logger logger;
        logger.records = {{5, 12, 10, 0, 1, 10}, {5, 12, 10, 1, 1, 0xFFF6}};
        f.download(logger);
        // The table cell already uses the regional decimal mark.
        QCOMPARE(f.s().records().cell(2, 3), QString("   0001") + decimal + "0 ");
        f.s().ExportarCsvClick([] { return QStringLiteral("regional.csv"); });
        QVERIFY(f.prompt.messages.isEmpty());
        QCOMPARE(readAll("regional.csv"), expected);
    }
}

// The CSV export is enabled only while the table holds records, whatever their origin.
void TestDataFile::exportMenuFollowsTable() {
    Session f('e');
    f.s().FormShow();
    QCOMPARE(f.v().ExportarCsv1.caption, QString("Exportar CSV..."));
    QVERIFY(!f.v().ExportarCsv1.enabled);
    f.download();
    QVERIFY(f.v().ExportarCsv1.enabled);
    f.s().Edit3Change("t");
    f.save("e.dat");
    QVERIFY(f.v().ExportarCsv1.enabled);
    // Clearing the table turns the export off again.
    f.s().table().ClearRecordSet();
    QVERIFY(!f.v().ExportarCsv1.enabled);
    f.open("e.dat");
    QVERIFY(f.v().ExportarCsv1.enabled);

    FileSpec empty; // a header and no record lines
    writeFile("empty.dat", empty.bytes());
    // A header with no record lines opens without a message, but leaves the export off.
    f.open("empty.dat");
    QVERIFY(f.prompt.messages.isEmpty());
    QVERIFY(!f.v().ExportarCsv1.enabled);
}

// Drives the real main window and answers its file dialogs through their widgets.
void TestDataFile::windowDialogs() {
    Session f('p');
    MainWindow window(f.s());
    window.show(); // the first showing runs FormShow
    auto* open = window.findChild<QAction*>("Abrir1");
    auto* save = window.findChild<QAction*>("Salvarcomo1");
    auto* exportCsv = window.findChild<QAction*>("ExportarCsv1");
    QVERIFY(open && save && exportCsv);
    QVERIFY(!exportCsv->isEnabled());
    QCOMPARE(exportCsv->text(), QString("Exportar CSV..."));
    const QList<QAction*> items = window.findChild<QMenu*>("Arquivo1")->actions();
    // Export CSV follows Save as in the file menu, and the spreadsheet export follows it.
    QCOMPARE(items.indexOf(exportCsv), items.indexOf(save) + 1);
    auto* exportXlsx = window.findChild<QAction*>("ExportarPlanilha1");
    QVERIFY(exportXlsx);
    QVERIFY(!exportXlsx->isEnabled());
    QCOMPARE(exportXlsx->text(), QString("Exportar planilha..."));
    QCOMPARE(items.indexOf(exportXlsx), items.indexOf(exportCsv) + 1);

    // Answers the next file dialog with `name` after noting how it was set up.
    struct Seen {
        QStringList filters;
        QString suffix;
        QString proposed;
        bool saving = false;
    };
    // trigger() blocks in the dialog's modal loop, so a parentless timer polls every 10 ms for a
    // visible QFileDialog. The Seen it fills must outlive the dialog; the locals below do.
    auto answer = [](const QString& name, Seen* seen) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            // deleteLater with stop means a dialog is answered once, and no later timeout can
            // answer the next one.
            poll->deleteLater();
            poll->stop();
            seen->filters = d->nameFilters();
            seen->suffix = d->defaultSuffix();
            // The proposed name is the first selected file's name, as the dialog was set up.
            seen->proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
            seen->saving = d->acceptMode() == QFileDialog::AcceptSave;
            // Typed, as the user would: the dialog does not take a selection over a name
            // field that has the focus.
            d->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            // Accepted by name through the meta-object, as the dialog's own button would.
            QMetaObject::invokeMethod(d, "accept");
        });
        poll->start(10);
    };

    f.download();
    f.s().Edit3Change("Pela janela");
    Seen saving;
    // Set up before the trigger, which does not return until the dialog is answered.
    answer("janela", &saving);
    save->trigger();
    QVERIFY(f.prompt.messages.isEmpty());
    QCOMPARE(saving.filters, (QStringList{"DADOS(*.DAT)", "Todos(*.*)"}));
    QCOMPARE(saving.suffix, QString("dat"));
    // The proposed name starts with the fixture clock's date, 9 December 2025.
    QVERIFY2(saving.proposed.startsWith("2025_12_09_D00"), qPrintable(saving.proposed));
    QVERIFY(saving.saving);
    QVERIFY(QFile::exists(f.dir.filePath("janela.dat")));
    QCOMPARE(window.windowTitle(),
             "Datalogger " + QDir::toNativeSeparators(f.dir.filePath("janela.dat")));

    Seen opening;
    answer("janela.dat", &opening);
    open->trigger();
    QVERIFY(f.prompt.messages.isEmpty());
    QVERIFY(!opening.saving);
    QCOMPARE(opening.filters, (QStringList{"DADOS(*.DAT)", "Todos(*.*)"}));
    QVERIFY(opening.suffix.isEmpty());
    auto* grid = window.findChild<QTableView*>("StringGrid1");
    // The grid has no model row for the column titles, so model row 0 is the separator and row 1
    // the first record.
    QCOMPARE(grid->model()->rowCount(), f.s().records().rowCountTotal() - 1);
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QString("  0001    "));
    QCOMPARE(grid->model()->index(2, 3).data().toString(), QString("  -0001.0 "));
    QCOMPARE(window.findChild<QLineEdit*>("Edit3")->text(),
             QString("Pela janela").leftJustified(50));
    QVERIFY(exportCsv->isEnabled());

    Seen exporting;
    answer("planilha", &exporting);
    exportCsv->trigger();
    QCOMPARE(exporting.filters, QStringList{"Arquivo CSV (*.csv)"});
    // The proposed CSV name follows the data file just saved through the window.
    QCOMPARE(exporting.proposed, QString("janela.csv"));
    QVERIFY(readAll(f.dir.filePath("planilha.csv")).startsWith("measurement,record,date,"));

    QVERIFY(exportXlsx->isEnabled());
    Seen spreadsheet;
    answer("planilha", &spreadsheet);
    exportXlsx->trigger();
    QVERIFY(f.prompt.messages.isEmpty());
    QCOMPARE(spreadsheet.filters, QStringList{"Planilha (*.xlsx)"});
    QCOMPARE(spreadsheet.suffix, QString("xlsx"));
    // The spreadsheet's proposed name follows the same file.
    QCOMPARE(spreadsheet.proposed, QString("janela.xlsx"));
    // A zip container, as every .xlsx is (its content is read back in tst_spreadsheet).
    QVERIFY(readAll(f.dir.filePath("planilha.xlsx")).startsWith("PK\x03\x04"));
}

// A full application object, since the test shows a MainWindow and its file dialogs.
QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
