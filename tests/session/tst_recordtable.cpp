// The record table of the session: logger description, filling from a records reply,
// replies cut short and records that cannot be converted.
#include "base/Clock.h"
#include "base/ManualClock.h"
#include "records/MeasurementUnits.h"
#include "records/RecordCells.h"
#include "records/RecordView.h"
#include "session/MainSession.h"
#include "support/FakeTransport.h"
#include "support/RecordingPrompt.h"
#include "support/Replies.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Record = Replies::Record;

// A valid record for every index (the date stays within 28 days, so it is valid in any year).
Record plainRecord(int i) {
    // Fields are day, month, hour, minute, second, value. For i = 30: day 3, month 7, 06:30:30,
    // value 1110. Day 1 to 28, month 1 to 12, hour 0 to 23, minute and second 0 to 59.
    return {1 + i % 28, 1 + i % 12, i % 24, i % 60, (i * 7) % 60, quint16(i * 37)};
}

// A records reply; `length` replaces the length it announces.
QByteArray reply(const QList<Record>& records, int length = -1) {
    return Replies::records(records, length);
}

// Records for indexes 0 to n-1, numbered 1 to n in the table.
QList<Record> plainRecords(int n) {
    QList<Record> out;
    for (int i = 0; i < n; ++i)
        out << plainRecord(i);
    return out;
}

struct Fixture {
    // The wall clock is fixed at 14:05:30 on 9 December of `year`, so date checks such as 29
    // February depend only on that year. The table is cleared before each test.
    explicit Fixture(char language = 'p', Regional regional = {}, int year = 2025) {
        auto t = std::make_unique<FakeTransport>(&log);
        // The session takes ownership of the fake transport; the clocks, prompt and transport log
        // stay owned by this fixture.
        session = std::make_unique<MainSession>(
            MainSession::Services{time, clock, prompt, std::move(t), regional});
        clock.set(QDateTime(QDate(year, 12, 9), QTime(14, 5, 30)));
        session->controls().UiLanguage = language;
        session->table().ClearRecordSet();
    }

    // As a connection does it: the configuration reply, then a fresh download.
    void configure(int perMeasurement, int stored, int decimals = 1) {
        // Type 1 with unit 0, plus the counts a configuration reply would bring.
        LoggerInfo& info = session->table().loggerInfo;
        info.measurementType = 1;
        info.unitCode = 0;
        info.decimalsCode = decimals;
        info.recordsPerMeasurement = perMeasurement;
        info.storedMeasurements = stored;
        info.configuredMeasurements = stored;
        session->table().ShowLoggerInfo();
        // Emptied after ShowLoggerInfo so the next append starts from the first table row, as a
        // new download does.
        session->table().fill = {};
    }

    // Appends from a buffer exactly `received` bytes long, so that reading past it is caught
    // by the address sanitizer.
    bool append(const QByteArray& bytes, int received = -1) {
        if (received < 0)
            received = int(bytes.size());
        // At least one byte is allocated, so the buffer handed over is never empty, even when
        // `received` is 0.
        auto exact = std::make_unique<uint8_t[]>(size_t(std::max(received, 1)));
        // Copies no more than the reply holds; with make_unique the array starts zeroed, so any
        // extra bytes are 0.
        std::copy_n(bytes.constData(), std::min<qsizetype>(received, bytes.size()), exact.get());
        // The announced length, big-endian in bytes 3 and 4: bytes 0x00 and 0x4B give 75. It is
        // read from the full reply even when fewer bytes are handed over.
        const uint32_t length = uint8_t(bytes[3]) << 8 | uint8_t(bytes[4]);
        // Passes the announced length and the received count separately, so a reply that claims
        // more than arrived can be exercised.
        return session->table().AppendRecords(exact.get(), length, uint32_t(received));
    }

    // One token a table row from row 1: "M0001" separator, "R0001" record, "-" empty.
    QStringList layout() const {
        QStringList out;
        const RecordSet& r = session->records();
        for (int row = 1; row < r.rowCountTotal(); ++row) {
            const RecordSet::Row& cells = r.row(row);
            if (cells[0] == QLatin1String("   M      "))
                out << "M" + cells[1].trimmed();
            else if (cells == RecordSet::Row{})
                out << "-";
            else
                out << "R" + cells[0].trimmed();
        }
        return out;
    }

    ManualClock time;
    FixedClock clock{QDateTime()};
    RecordingPrompt prompt;
    FakeTransport::Log log;
    // Declared last, so it is destroyed first, while the clocks, prompt and log it was given still
    // exist.
    std::unique_ptr<MainSession> session;
};

// The first three header cells for each language; any language other than 'e' or 'i' gets the 'p'
// texts.
QStringList header(char language) {
    switch (language) {
    case 'e':
        return {"  REG.    ", "   FECHA  ", "  HORAS  "};
    case 'i':
        return {"  REC.    ", "  DATE    ", "   TIME   "};
    default:
        return {"  REG.    ", "   DATA   ", "   HORA   "};
    }
}

} // namespace

// Registered so Record and Regional can be used as QTest data columns.
Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(Regional)

class TestRecordTable : public QObject {
    Q_OBJECT
private slots:
    void showLoggerInfo_data();
    void showLoggerInfo();
    void everyValueHeaderIsSixteenWide();
    void unknownCodesKeepTexts_data();
    void unknownCodesKeepTexts();
    void layout_data();
    void layout();
    void recordRowTexts_data();
    void recordRowTexts();
    void replyCutShort_data();
    void replyCutShort();
    void unconvertibleRecord_data();
    void unconvertibleRecord();
    void typedFromDownload_data();
    void typedFromDownload();
    void typedFromCellsOnceChanged();
};

void TestRecordTable::showLoggerInfo_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("valueHeader");
    QTest::newRow("p pressure BAR") << 'p' << 1 << 0 << "PRESSÃO"
                                    << "BAR"
                                    << " VALOR (BAR)    ";
    // Type 0 gets the pressure texts, and unit 8 is shown as " N " inside the header.
    QTest::newRow("e pressure, type 0, N") << 'e' << 0 << 8 << "PRESIÓN"
                                           << "N"
                                           << " VALOR ( N )    ";
    QTest::newRow("i pressure KGF/cm²") << 'i' << 1 << 2 << "PRESSURE"
                                        << "KGF/cm²"
                                        << " VALUE (KGF/cm²)";
    // A unit code of -1 gives mBAR.
    QTest::newRow("p pressure mBAR from a file") << 'p' << 1 << -1 << "PRESSÃO"
                                                 << "mBAR"
                                                 << " VALOR (mBAR)   ";
    QTest::newRow("i pressure mmH2O") << 'i' << 1 << 6 << "PRESSURE"
                                      << "mmH2O"
                                      << " VALUE (mmH2O)  ";
    QTest::newRow("p temperature ºF") << 'p' << 2 << 0 << "TEMPERATURA"
                                      << "ºF"
                                      << " VALOR (ºF)     ";
    // Type 3 shows the same texts as type 2.
    QTest::newRow("p type 3 is type 2") << 'p' << 3 << 0 << "TEMPERATURA"
                                        << "ºF"
                                        << " VALOR (ºF)     ";
    QTest::newRow("i type 3 ºC") << 'i' << 3 << 1 << "TEMPERATURE"
                                 << "ºC"
                                 << " VALUE (ºC)     ";
    // For a temperature type, any unit code other than those for ºF gives ºC.
    QTest::newRow("e any other code is ºC") << 'e' << 2 << 200 << "TEMPERATURA"
                                            << "ºC"
                                            << " VALOR (ºC)     ";
    // Humidity ignores the unit code; its type text is padded to eleven characters and its unit to
    // "% ".
    QTest::newRow("p humidity padded") << 'p' << 4 << 9 << "UMIDADE    "
                                       << "% "
                                       << " VALOR (%)      ";
    QTest::newRow("e humidity padded") << 'e' << 4 << 0 << "HUMEDAD    "
                                       << "% "
                                       << " VALOR (%)      ";
    QTest::newRow("i humidity padded") << 'i' << 4 << 3 << "HUMIDITY   "
                                       << "% "
                                       << " VALUE (%)      ";
}

void TestRecordTable::showLoggerInfo() {
    QFETCH(char, language);
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(QString, typeText);
    QFETCH(QString, unitText);
    QFETCH(QString, valueHeader);
    Fixture f(language);
    MainSession& s = *f.session;
    RecordSet& r = s.records();
    // Stale rows set up first: showing the logger info must cut the table back to the header and
    // one empty row.
    r.setRowCountTotal(6);
    r.setRow(1, RecordCells::separatorRow(1));
    // From the checks below: 300 fills Label17 and Edit2, 5 fills Edit1 and the denominator of
    // Label18, 2 its numerator, and 4321 fills Label19.
    s.table().loggerInfo = {1, type, unit, 0, 0, 4321, 300, 5, 2};
    QSignalSpy changed(&s, &MainSession::viewChanged);

    s.table().ShowLoggerInfo();

    const MainViewState& v = s.view();
    QCOMPARE(v.Label13, typeText);
    QCOMPARE(v.Label14, unitText);
    const RecordSet::Row& h = r.row(0);
    // Row 0 holds the language's three header cells followed by the value header.
    QCOMPARE(QStringList(h.begin(), h.end()), header(language) << valueHeader);
    QCOMPARE(v.Label17, "300");
    QCOMPARE(v.Label18, "2/5");
    QCOMPARE(v.Label19, "4321");
    QCOMPARE(s.table().TForm3.Edit2, "300");
    QCOMPARE(s.table().TForm3.Edit1, "5");
    QVERIFY(v.StringGrid1Enabled);
    QCOMPARE(r.rowCountTotal(), 2);
    QCOMPARE(r.row(1), RecordSet::Row{});
    QVERIFY(!changed.isEmpty());
}

// All 120 combinations, three languages by types 1 to 4 by units -1 to 8, have texts, and each
// value header keeps the sixteen-character column width.
void TestRecordTable::everyValueHeaderIsSixteenWide() {
    for (char language : {'p', 'e', 'i'})
        for (int type = 1; type <= 4; ++type)
            for (int unit = -1; unit <= 8; ++unit) {
                const auto texts = MeasurementUnits::unitTexts(type, unit, language);
                QVERIFY(texts);
                QCOMPARE(texts->valueHeader.size(), 16);
                QVERIFY(texts->valueHeader.startsWith(language == 'i' ? " VALUE (" : " VALOR ("));
            }
}

void TestRecordTable::unknownCodesKeepTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("valueHeader");
    // The panel shows a temperature in ºC beforehand.
    QTest::newRow("type 7") << 7 << 3 << "TEMPERATURA"
                            << "ºC"
                            << " VALOR (ºC)     ";
    QTest::newRow("type 5") << 5 << 0 << "TEMPERATURA"
                            << "ºC"
                            << " VALOR (ºC)     ";
    QTest::newRow("type 255") << 255 << 1 << "TEMPERATURA"
                              << "ºC"
                              << " VALOR (ºC)     ";
    QTest::newRow("pressure, unit 9") << 1 << 9 << "PRESSÃO"
                                      << "ºC"
                                      << " VALOR (ºC)     ";
    QTest::newRow("pressure, unit -2") << 0 << -2 << "PRESSÃO"
                                       << "ºC"
                                       << " VALOR (ºC)     ";
}

void TestRecordTable::unknownCodesKeepTexts() {
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(QString, typeText);
    QFETCH(QString, unitText);
    QFETCH(QString, valueHeader);
    Fixture f;
    MainSession& s = *f.session;
    // A first showing with known codes sets the texts the unknown codes must leave alone.
    s.table().loggerInfo = {1, 2, 1, 0, 0, 10, 20, 3, 1};
    s.table().ShowLoggerInfo();
    s.table().loggerInfo = {1, type, unit, 0, 0, 77, 120, 9, 8};
    s.table().ShowLoggerInfo();
    const MainViewState& v = s.view();
    QCOMPARE(v.Label13, typeText);
    QCOMPARE(v.Label14, unitText);
    QCOMPARE(s.records().cell(0, 3), valueHeader);
    // The counts are still refreshed from the second info even when the codes are not understood.
    QCOMPARE(v.Label17, "120");
    QCOMPARE(v.Label18, "8/9");
    QCOMPARE(v.Label19, "77");
    QCOMPARE(s.table().TForm3.Edit2, "120");
    QCOMPARE(s.table().TForm3.Edit1, "9");
}

void TestRecordTable::layout_data() {
    QTest::addColumn<int>("perMeasurement");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("rows");
    // Three records per measurement and two measurements: a separator opens each measurement, and
    // a trailing empty row ends the table.
    QTest::newRow("3 x 2, five records")
        << 3 << 2 << 5
        << QStringList{"M0001", "R0001", "R0002", "R0003", "M0002", "R0004", "R0005", "-"};
    // Measurement 2 gets its separator as soon as measurement 1 is full, even with no record left
    // for it.
    QTest::newRow("3 x 2, three records: second separator after the last")
        << 3 << 2 << 3 << QStringList{"M0001", "R0001", "R0002", "R0003", "M0002", "-"};
    QTest::newRow("five bytes: no row at all") << 3 << 2 << 0 << QStringList{"-"};
    // Once the stored count is reached, no further separator is written: records 3 to 7 all fall
    // under measurement 2.
    QTest::newRow("more records than 2 x 2: the rest stay in the last")
        << 2 << 2 << 7 << QStringList{"M0001", "R0001", "R0002", "M0002", "R0003",
                                      "R0004", "R0005", "R0006", "R0007", "-"};
    QTest::newRow("1 x 3") << 1 << 3 << 3 << QStringList{"M0001", "R0001", "M0002", "R0002",
                                                         "M0003", "R0003", "-"};
    // With no stored measurements, the first separator is still written and all records follow it.
    QTest::newRow("nothing stored: one separator")
        << 3 << 0 << 2 << QStringList{"M0001", "R0001", "R0002", "-"};
}

void TestRecordTable::layout() {
    QFETCH(int, perMeasurement);
    QFETCH(int, stored);
    QFETCH(int, records);
    QFETCH(QStringList, rows);
    Fixture f;
    f.configure(perMeasurement, stored);
    QVERIFY(f.append(reply(plainRecords(records))));
    QCOMPARE(f.layout(), rows);
    const FillState& fill = f.session->table().fill;
    // Rows written exclude the header and the trailing empty row, so they match the token count
    // minus the final "-".
    QCOMPARE(fill.rowsWritten, rows.size() - 1);
    QCOMPARE(fill.lastRecordNumber, records);
    // The last measurement number is the number of separator rows written.
    QCOMPARE(fill.lastMeasurementNumber, int(rows.filter(QRegularExpression("^M")).size()));
}

void TestRecordTable::recordRowTexts_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<Regional>("regional");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    // Value 1234 with one decimal gives "0123.4"; 0xFF85 read as a signed 16-bit value is -123,
    // giving "-0012.3". English shows the month first.
    QTest::newRow("p") << 'p' << Regional{u'/', u':', u'.'}
                       << QStringList{"  0001    ", "  05/12   ", " 08:03:09 ", "   0123.4 "}
                       << QStringList{"  0002    ", "  29/02   ", " 23:59:59 ", "  -0012.3 "};
    QTest::newRow("e") << 'e' << Regional{u'/', u':', u'.'}
                       << QStringList{"  0001    ", "  05/12   ", " 08:03:09 ", "   0123.4 "}
                       << QStringList{"  0002    ", "  29/02   ", " 23:59:59 ", "  -0012.3 "};
    QTest::newRow("i, other separators")
        << 'i' << Regional{u'-', u'.', u','}
        << QStringList{"  0001    ", "  12-05   ", " 08.03.09 ", "   0123,4 "}
        << QStringList{"  0002    ", "  02-29   ", " 23.59.59 ", "  -0012,3 "};
}

void TestRecordTable::recordRowTexts() {
    QFETCH(char, language);
    QFETCH(Regional, regional);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    // The year is 2024 so that 29 February is a valid date.
    Fixture f(language, regional, 2024);
    MainSession& s = *f.session;
    f.configure(10, 1);
    // Title and objective are filled so the test can check that a completed download empties them.
    s.Edit3Change("title");
    s.Edit4Change("objective");
    QSignalSpy reset(&s.records(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&s, &MainSession::viewChanged);

    QVERIFY(f.append(reply({{5, 12, 8, 3, 9, 1234}, {29, 2, 23, 59, 59, 0xFF85}})));

    const RecordSet& r = s.records();
    // Header, one separator, two records and the trailing empty row.
    QCOMPARE(r.rowCountTotal(), 5);
    const auto texts = [&](int row) { return QStringList(r.row(row).begin(), r.row(row).end()); };
    QCOMPARE(texts(2), first);
    QCOMPARE(texts(3), second);
    // The model's row 1 shows the table's row 2, the first record, one row down from the model
    // index.
    QCOMPARE(r.data(r.index(1, 3)).toString(), first[3]); // what the grid shows
    // The whole append causes a single model reset rather than one per row.
    QCOMPARE(reset.size(), 1);
    const MainViewState& v = s.view();
    QVERIFY(v.Edit1.text.isEmpty() && v.Edit3.text.isEmpty() && v.Edit4.text.isEmpty());
    QVERIFY(v.StringGrid1Enabled);
    QVERIFY(!changed.isEmpty());
    QVERIFY(f.prompt.messages.isEmpty());
}

void TestRecordTable::replyCutShort_data() {
    // Each record takes seven bytes after a five-byte header: 10 records give 5 + 70 = 75.
    QTest::addColumn<int>("records"); // records in the bytes handed over
    QTest::addColumn<int>("length");  // what bytes 3-4 announce
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<bool>("complete");
    QTest::newRow("all there") << 10 << 75 << 75 << 10 << true;
    // 71 bytes hold the header and (71 - 5) / 7 = 9 whole records; the tenth is cut.
    QTest::newRow("last record half there") << 10 << 75 << 71 << 9 << false;
    QTest::newRow("header only") << 10 << 75 << 5 << 0 << false;
    QTest::newRow("not even the header") << 10 << 75 << 3 << 0 << false;
    // Three records take 26 bytes; the four bytes left before the announced 30 are ignored, and
    // the reply counts as complete.
    QTest::newRow("trailing bytes after the records") << 3 << 30 << 30 << 3 << true;
    // Only the announced 26 bytes are read, so 3 records are decoded even though 75 arrived.
    QTest::newRow("more received than announced") << 10 << 26 << 75 << 3 << true;
    // 5 + 3713 × 7 = 25996 bytes of records arrive, but 0xFFFF was announced, so the reply is
    // incomplete.
    QTest::newRow("announces more than the buffer holds")
        << 3713 << 0xFFFF << 26000 << 3713 << false;
    // 4000 records in 28005 bytes still give only 3713 decoded.
    QTest::newRow("announces and holds more than the buffer")
        << 4000 << 0xFFFF << 28005 << 3713 << false;
}

void TestRecordTable::replyCutShort() {
    QFETCH(int, records);
    QFETCH(int, length);
    QFETCH(int, received);
    QFETCH(int, decoded);
    QFETCH(bool, complete);
    Fixture f;
    // One measurement of up to 5000 records, so a single separator precedes all decoded records.
    f.configure(5000, 1);
    QByteArray bytes = reply(plainRecords(records), length);
    // Pads with 0x01 bytes up to `received`, so the buffer can hold more than the records
    // themselves.
    bytes.append(QByteArray(std::max(0, received - int(bytes.size())), '\x01'));

    QCOMPARE(f.append(bytes, received), complete);

    const FillState& fill = f.session->table().fill;
    QCOMPARE(fill.lastRecordNumber, decoded);
    // One separator row plus one row per record; when nothing is decoded, not even the separator
    // is written.
    QCOMPARE(fill.rowsWritten, decoded > 0 ? decoded + 1 : 0);
    const RecordSet& r = f.session->records();
    // Plus the header row and the trailing empty row.
    QCOMPARE(r.rowCountTotal(), fill.rowsWritten + 2);
    QCOMPARE(r.row(r.rowCountTotal() - 1), RecordSet::Row{});
    if (decoded > 0)
        QCOMPARE(r.cell(decoded + 1, 0), RecordCells::numberText(decoded));
    QVERIFY(f.session->view().StringGrid1Enabled);
}

void TestRecordTable::unconvertibleRecord_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<int>("year");
    QTest::addColumn<Record>("bad");
    QTest::addColumn<QString>("message"); // empty: the record is fine
    QTest::addColumn<QStringList>("partial");
    // The bad record is the fourth one, so every message names record 4 and its partial row keeps
    // only the number when the date is bad.
    const QStringList numberOnly{"  0004    ", "", "", ""};
    QTest::newRow("day 0") << 'p' << 2025 << Record{0, 12, 1, 2, 3, 5}
                           << "Registro 4: dia 0 do mês 12 não é uma data válida. Os registros "
                              "seguintes não foram carregados."
                           << numberOnly;
    QTest::newRow("month 13") << 'e' << 2025 << Record{1, 13, 1, 2, 3, 5}
                              << "Registro 4: el día 1 del mes 13 no es una fecha válida. Los "
                                 "registros siguientes no se cargaron."
                              << numberOnly;
    QTest::newRow("29 February, common year")
        << 'i' << 2025 << Record{29, 2, 1, 2, 3, 5}
        << "Record 4: day 29 of month 2 is not a valid date. The records after it were not "
           "loaded."
        << numberOnly;
    QTest::newRow("31 April") << 'p' << 2024 << Record{31, 4, 1, 2, 3, 5}
                              << "Registro 4: dia 31 do mês 4 não é uma data válida. Os "
                                 "registros seguintes não foram carregados."
                              << numberOnly;
    // A bad time still leaves the date cell written; the English row shows that date month first.
    QTest::newRow("hour 24") << 'p' << 2025 << Record{9, 12, 24, 0, 0, 5}
                             << "Registro 4: 24:00:00 não é uma hora válida. Os registros "
                                "seguintes não foram carregados."
                             << QStringList{"  0004    ", "  09/12   ", "", ""};
    QTest::newRow("minute 60") << 'i' << 2025 << Record{9, 12, 1, 60, 0, 5}
                               << "Record 4: 01:60:00 is not a valid time. The records after it "
                                  "were not loaded."
                               << QStringList{"  0004    ", "  12/09   ", "", ""};
    QTest::newRow("second 60") << 'e' << 2025 << Record{9, 12, 1, 2, 60, 5}
                               << "Registro 4: 01:02:60 no es una hora válida. Los registros "
                                  "siguientes no se cargaron."
                               << QStringList{"  0004    ", "  09/12   ", "", ""};
    // In a leap year the same date is valid: no message and the full table.
    QTest::newRow("29 February, leap year")
        << 'p' << 2024 << Record{29, 2, 1, 2, 3, 5} << "" << QStringList{};
}

void TestRecordTable::unconvertibleRecord() {
    QFETCH(char, language);
    QFETCH(int, year);
    QFETCH(Record, bad);
    QFETCH(QString, message);
    QFETCH(QStringList, partial);
    Fixture f(language, {}, year);
    MainSession& s = *f.session;
    // Two records per measurement, three measurements: five good records would give M1 R1 R2 M2 R3
    // R4 M3 R5.
    f.configure(2, 3);
    s.Edit3Change("title");
    QList<Record> records = plainRecords(3);
    records << bad << plainRecord(4);

    // The append runs inside guarded, and the conversion failure reaches the prompt as exactly one
    // message.
    s.guarded([&] { f.append(reply(records)); });

    if (message.isEmpty()) {
        QVERIFY(f.prompt.messages.isEmpty());
        QCOMPARE(f.layout(), (QStringList{"M0001", "R0001", "R0002", "M0002", "R0003", "R0004",
                                          "M0003", "R0005", "-"}));
        return;
    }
    QCOMPARE(f.prompt.messages, QStringList{message});
    const RecordSet& r = s.records();
    QCOMPARE(f.layout().mid(0, 5), (QStringList{"M0001", "R0001", "R0002", "M0002", "R0003"}));
    QCOMPARE(s.table().fill.rowsWritten, 5);
    // Header, five written rows and the partial row for record 4: nothing after it, not even the
    // trailing empty row.
    QCOMPARE(r.rowCountTotal(), 7);
    QCOMPARE(QStringList(r.row(6).begin(), r.row(6).end()), partial);
    // The end of the download's handling did not run.
    QCOMPARE(s.view().Edit3.text, "title");
}

void TestRecordTable::typedFromDownload_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<int>("perMeasurement");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<Record>>("records");
    QTest::addColumn<QString>("issueDate");
    QTest::addColumn<bool>("fromDownload");

    // 0xFF85 is -123 as a signed 16-bit value, and 0x8000 and 0x7FFF are the lowest and highest
    // such values.
    const QList<Record> signedValues{{1, 3, 0, 0, 0, 0},
                                     {1, 3, 0, 15, 0, 0xFF85},
                                     {1, 3, 0, 30, 0, 0x8000},
                                     {1, 3, 0, 45, 0, 0x7FFF},
                                     {2, 3, 1, 0, 0, 1234}};
    QTest::newRow("several measurements, the last one short")
        << 'p' << QChar(u',') << 3 << 3 << 1 << plainRecords(7) << "09/12/2025" << true;
    QTest::newRow("month first, negative values, three decimals")
        << 'i' << QChar(u'.') << 10 << 1 << 3 << signedValues << "12/09/2025" << true;
    QTest::newRow("whole numbers, dates after the issue date in the year before")
        << 'e' << QChar(u',') << 2 << 3 << 0 << plainRecords(6) << "15/06/2025" << true;
    QTest::newRow("29 February: no date in the issue date's year")
        << 'p' << QChar(u'.') << 2 << 1 << 2
        << QList<Record>{{28, 2, 10, 0, 0, 5}, {29, 2, 10, 0, 0, 6}} << "01/03/2025" << true;
    QTest::newRow("no issue date: no times")
        << 'p' << QChar(u'.') << 2 << 1 << 1 << plainRecords(2) << "" << true;
    // With zero records per measurement the typed view cannot come from the download and is read
    // from the cells instead.
    QTest::newRow("no records per measurement: cells split, read from the cells")
        << 'p' << QChar(u'.') << 0 << 3 << 1 << plainRecords(4) << "09/12/2025" << false;
}

void TestRecordTable::typedFromDownload() {
    // A download's typed values are read from its records, and they are what reading its
    // cells back gives.
    QFETCH(char, language);
    QFETCH(QChar, decimalSeparator);
    QFETCH(int, perMeasurement);
    QFETCH(int, stored);
    QFETCH(int, decimals);
    QFETCH(QList<Record>, records);
    QFETCH(QString, issueDate);
    QFETCH(bool, fromDownload);
    Regional regional;
    regional.decimalSeparator = decimalSeparator;
    Fixture f(language, regional, 2024);
    f.configure(perMeasurement, stored, decimals);
    f.append(reply(records));
    MainSession& s = *f.session;
    // Typed only after the append, since a finished download empties Edit1.
    s.controls().view.Edit1.text = issueDate;

    const RecordTable& table = s.table();
    QVERIFY(table.shownDownload());
    QCOMPARE(table.shownDownload()->records.size(), records.size());
    QCOMPARE(table.typedFromDownload(), fromDownload);
    // Reads the cells back with the same issue date, the month-first flag for English, the decimal
    // separator and the shown unit.
    const RecordView fromCells = RecordView::build(
        s.records(), {issueDate, language == 'i', decimalSeparator, s.view().Label14});
    QCOMPARE(fromCells.recordCount(), records.size());
    // Whichever source the table used, its typed view must match the one read from the cells.
    QVERIFY(table.recordView() == fromCells);
}

void TestRecordTable::typedFromCellsOnceChanged() {
    Fixture f;
    f.configure(3, 1);
    f.append(reply(plainRecords(3)));
    RecordTable& table = f.session->table();
    QVERIFY(table.typedFromDownload());
    // A cell written since: the download no longer describes the table.
    table.records().setCell(2, 3, "   0099.9 ");
    QVERIFY(!table.shownDownload());
    QCOMPARE(table.recordView().atRow(2)->value->magnitude, quint64(999));
    // Cleared: nothing shown comes from the download.
    f.configure(3, 1);
    f.append(reply(plainRecords(2)));
    QVERIFY(table.typedFromDownload());
    // Clearing the record set drops the link to the download.
    table.ClearRecordSet();
    QVERIFY(!table.shownDownload());
}

QTEST_GUILESS_MAIN(TestRecordTable)
#include "tst_recordtable.moc"
