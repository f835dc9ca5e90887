/*
 * Tests the simulated serial board on a manually advanced clock. It covers option parsing, the
 * module's AT replies, the logger's frame replies and stored records, the byte-by-byte pacing of
 * replies, injected faults, and the open, close and write bookkeeping. Each test builds a Rig,
 * which parses command-line options, constructs the board on its own ManualClock and opens
 * interface 0. The test then writes blocks, moves the clock with advance or advanceTo, and checks
 * queueStatus or reads what has arrived. Nothing arrives until the clock moves, so every timing
 * check is exact to the millisecond. decodeRecords runs the program's own LoggerReply decoding
 * over records replies, so values and timestamps can be compared field by field.
 */
#include "base/ManualClock.h"
#include "protocol/LoggerFrame.h"
#include "protocol/LoggerReply.h"
#include "sim/SimulatedBoard.h"

#include <QDate>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Peer address used both for --linked and for AT+CON; while linked, the module reports it in its
// OK+ADDR reply.
const QByteArray kAddress = "A4C1380B9F21";
// The configuration reply of the default logger: 2 measurements of 10 records stored, 5
// configured, pressure in BAR with one decimal, range 100, equipment 1234, first record
// 14/03 08:00:00, interval 00:01:00, fixed mode.
const QByteArray kDefaultConfigHex =
    "1a 31 02 00 91 01 01 00 00 00 64 04 d2 08 00 00 0e 03 00 00 01 00 00 0a 01 05";

// Short names for the SerialTransport result codes the board returns, so each comparison stays on
// one line.
constexpr int32_t kOk = SerialTransport::Ok;
constexpr int32_t kInvalidHandle = SerialTransport::InvalidHandle;
constexpr int32_t kDeviceNotFound = SerialTransport::DeviceNotFound;
constexpr int32_t kIoError = SerialTransport::IoError;

// A command frame with a code or parameter the logger does not know.
QByteArray frame(char code, char parameter = 0) {
    // The raw character is cast to Code unchecked, which is how tests send codes and parameters
    // outside the known set.
    return LoggerFrame::command(LoggerFrame::Code(code), parameter);
}

// Lower-case hex with a space between bytes, the same form as kDefaultConfigHex: each byte takes
// three characters, so the first n bytes take n x 3 - 1 characters.
QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

// A board on a virtual clock, opened like the program opens the interface.
struct Rig {
    // Each Rig owns its clock and the board is built on it, so time starts at 0 and moves only
    // when the test advances it.
    ManualClock clock;
    // Empty when option parsing failed; ok() reports this, and MAKE_RIG turns it into a test
    // failure carrying error.
    std::optional<SimulatedBoard> board;
    QString error;

    // The default empty argument list gives a board with default options that is opened but not
    // linked.
    explicit Rig(const QStringList& arguments = {}) {
        const std::optional<SimOptions> options = SimOptions::parse(arguments, &error);
        if (!options)
            return;
        board.emplace(clock, *options);
        // With --open-fail the open is left to the test itself, so openFailure can watch that
        // first call return DeviceNotFound.
        if (!options->openFails)
            board->open(0);
    }
    bool ok() const { return board.has_value(); }

    // The number of bytes that have arrived by the current clock time.
    uint32_t waiting() {
        uint32_t n = 0;
        board->queueStatus(&n);
        return n;
    }
    QByteArray drain() {
        // Asks for exactly what has arrived and trims to the count read, so the result never holds
        // padding zeros.
        QByteArray bytes(qsizetype(waiting()), '\0');
        uint32_t got = 0;
        board->read(bytes.data(), uint32_t(bytes.size()), &got);
        bytes.truncate(got);
        return bytes;
    }
    int32_t send(const QByteArray& bytes) {
        uint32_t written = 0;
        // Returns the board's result code; the count of bytes written is discarded.
        return board->write(bytes, &written);
    }
    // Writes a block and returns everything that arrives within waitMs.
    QByteArray exchange(const QByteArray& bytes, qint64 waitMs = 1000) {
        // The marker text never equals a real reply, so a failed write shows up as a mismatch
        // rather than as an empty reply.
        if (send(bytes) != SerialTransport::Ok)
            return "<write failed>";
        // Every byte due within waitMs is delivered by this single advance. Longer replies need a
        // larger wait, such as 30000 ms for records replies of over 25000 bytes.
        clock.advance(waitMs);
        return drain();
    }
};

// Declares a Rig and ends the test with the parse error if the options were rejected. Callers wrap
// braced lists in parentheses so that their commas do not split the macro arguments.
#define MAKE_RIG(name, ...)                                                                        \
    Rig name(__VA_ARGS__);                                                                         \
    QVERIFY2(name.ok(), qPrintable(name.error))

// The records of a records reply, as the program decodes them: L from bytes 3-4, 7-byte
// records after.
std::vector<LoggerReply::Record> decodeRecords(const QByteArray& reply) {
    std::vector<LoggerReply::Record> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.constData());
    const qsizetype length = LoggerReply::recordsLength(bytes);
    // The loop stops at whichever is smaller, the announced length or the bytes received. A
    // truncated reply thus yields only its complete records, and a reply longer than announced
    // yields no extra ones.
    for (qsizetype p = LoggerReply::kRecordsHeaderLength;
         p + LoggerReply::kRecordLength <= std::min(length, reply.size());
         p += LoggerReply::kRecordLength)
        out.push_back(LoggerReply::record(bytes + p));
    return out;
}

} // namespace

// Test slots grouped by subject: option parsing, module commands, logger replies and records,
// timing on the line, then failures and injected faults. Each *_data slot supplies the rows for
// the slot of the same name without the suffix.
class TestSimulatedBoard : public QObject {
    Q_OBJECT

private slots:
    void parseAcceptsBothForms();
    void parseRejects_data();
    void parseRejects();

    void moduleCommands_data();
    void moduleCommands();
    void connectionTakesEffectWhenReported();

    void loggerReplies_data();
    void loggerReplies();
    void configurationReplyCarriesOptions();
    void configurationAnnouncesRecordsReply_data();
    void configurationAnnouncesRecordsReply();
    void recordCalendar_data();
    void recordCalendar();
    void recordValues_data();
    void recordValues();
    void recordsAreSeeded();
    void configurationFrameChangesReport();
    void clearErasesRecords();
    void recordingSwitch();

    void pacing_data();
    void pacing();
    void repliesQueueOneAfterAnother();
    void droppedLinkCutsTheLoggersReply_data();
    void droppedLinkCutsTheLoggersReply();
    void nextActivityFollowsTheWire();
    void purgeDropsOnlyArrivedBytes();

    void closedBoardRefusesEverything();
    void openFailure();
    void writeFailureAfterN();
    void faultyReplies_data();
    void faultyReplies();
    void splitRepliesFallAcrossPollTicks_data();
    void splitRepliesFallAcrossPollTicks();
    void unsolicitedLost();
    void oversizeRecordsReply();
    void blocksAreLoggedWithTimes();
};

void TestSimulatedBoard::parseAcceptsBothForms() {
    QString error;
    // Mixes the --name value and --name=value forms in one call, then checks each field they set.
    const auto o =
        SimOptions::parse({"--type", "2", "--unit=1", "--drop", "7", "--drop=at", "--truncate",
                           "1:20", "--split=2:250", "--negative", "--conn-fail", "f",
                           "--interval=00:00:10", "--start-date", "29/12", "--linked", "A1B2"},
                          &error);
    QVERIFY2(o, qPrintable(error));
    QCOMPARE(o->measurementType, 2);
    QCOMPARE(o->unitCode, 1);
    // Two --drop options accumulate; the module code at is kept as the letter A beside the logger
    // code 7.
    QCOMPARE(o->dropped, QByteArray("7A"));
    QCOMPARE(o->truncated.value('1'), 20);
    QCOMPARE(o->splitGapMs.value('2'), 250);
    QVERIFY(o->negativeValues);
    // A lower-case f is accepted and selects the connect failure reply.
    QCOMPARE(o->connResult, QStringLiteral("OK+CONNF"));
    QCOMPARE(o->intervalSeconds, 10);
    QCOMPARE(o->startDay, 29);
    QCOMPARE(o->startMonth, 12);
    QCOMPARE(o->linkedAtStart, QStringLiteral("A1B2"));
    // Every option the parser knows is in the help, with its default.
    const QString help = SimOptions::helpText();
    for (const char* name : {"--type", "--drop", "--truncate", "--split", "--oversize",
                             "--config-length", "--config-extra", "--lost-after", "--linked",
                             "--conn-fail", "--write-fail-after", "--open-fail", "--seed"})
        QVERIFY2(help.contains(QLatin1String(name)), name);
    // One default is checked literally, to show that defaults are printed beside their options.
    QVERIFY(help.contains(QLatin1String("(default: 1234)")));
}

void TestSimulatedBoard::parseRejects_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "unknown option --colour";
    QTest::newRow("positional") << QStringList{"type"} << "unexpected argument";
    QTest::newRow("missing value") << QStringList{"--type"} << "--type needs a value";
    QTest::newRow("flag with value") << QStringList{"--oversize=1"} << "takes no value";
    QTest::newRow("not a number") << QStringList{"--records", "ten"} << "--records expects";
    QTest::newRow("byte too big") << QStringList{"--stored=256"} << "from 0 to 255";
    QTest::newRow("negative latency") << QStringList{"--logger-latency", "-1"} << "expects";
    // Start dates are checked against a common year, which has no 29 February, and against each
    // month's length.
    QTest::newRow("29 February") << QStringList{"--start-date", "29/02"} << "common year";
    QTest::newRow("31 April") << QStringList{"--start-date", "31/04"} << "common year";
    QTest::newRow("hour 24") << QStringList{"--start-time", "24:00:00"} << "HH:MM:SS";
    QTest::newRow("minute 60") << QStringList{"--interval", "00:60:00"} << "HH:MM:SS";
    QTest::newRow("zero interval") << QStringList{"--interval", "00:00:00"} << "at least";
    QTest::newRow("drop code 5") << QStringList{"--drop", "5"} << "reply code";
    QTest::newRow("truncate without n") << QStringList{"--truncate", "1"} << "CODE:N";
    QTest::newRow("conn-fail X") << QStringList{"--conn-fail", "X"} << "E or F";
    QTest::newRow("address blank") << QStringList{"--linked", "A B"} << "letters or digits";
    // Without --oversize a records reply is held to 26000 bytes: 3714 records would need 5 + 7 x
    // 3714 = 26003.
    QTest::newRow("too many records") << QStringList{"--record-count", "3714"} << "--oversize";
    // With --oversize the limit is the two-byte length field: 5 + 7 x 9361 = 65532 fits in 65535,
    // but 5 + 7 x 9362 = 65539 does not.
    QTest::newRow("more than two bytes hold")
        << QStringList{"--oversize", "--record-count", "9362"} << "from 0 to 9361";
}

void TestSimulatedBoard::parseRejects() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QString error;
    // Only a fragment of the message is matched, so the wording around it can change without
    // breaking the rows.
    QVERIFY(!SimOptions::parse(arguments, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestSimulatedBoard::moduleCommands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("linkedAfter");
    // Rows using this list start linked from time 0, with no AT+CON exchange.
    const QStringList linked{"--linked", kAddress};
    // While unlinked, ADDR reports the module's own default address; once linked, it reports the
    // peer instead.
    QTest::newRow("address, no link")
        << QStringList{} << QByteArray("AT+ADDR?") << QByteArray("OK+ADDR:00124B0A17F3") << false;
    QTest::newRow("own address option")
        << QStringList{"--module-address", "112233445566"} << QByteArray("AT+ADDR?")
        << QByteArray("OK+ADDR:112233445566") << false;
    QTest::newRow("address while linked")
        << linked << QByteArray("AT+ADDR?") << "OK+ADDR:" + kAddress << true;
    QTest::newRow("PIO3 low") << linked << QByteArray("AT+PIO30") << QByteArray("OK+PIO3:0")
                              << true;
    QTest::newRow("PIO3 high") << linked << QByteArray("AT+PIO31") << QByteArray("OK+PIO3:1")
                               << true;
    QTest::newRow("PIO2 low") << linked << QByteArray("AT+PIO20") << QByteArray("OK+PIO2:0")
                              << true;
    QTest::newRow("PIO2 high") << linked << QByteArray("AT+PIO21") << QByteArray("OK+PIO2:1")
                               << true;
    QTest::newRow("AT, no link") << QStringList{} << QByteArray("AT") << QByteArray("OK") << false;
    // A bare AT while linked ends the link and replies OK+LOST rather than OK.
    QTest::newRow("AT ends the link")
        << linked << QByteArray("AT") << QByteArray("OK+LOST") << false;
    QTest::newRow("unknown command")
        << linked << QByteArray("AT+NAME?") << QByteArray("ERROR") << true;
    // A command followed by CR LF is not recognised: the board expects the bare text with no
    // terminator.
    QTest::newRow("AT with terminator")
        << QStringList{} << QByteArray("AT\r\n") << QByteArray("ERROR") << false;
    QTest::newRow("connect without address")
        << QStringList{} << QByteArray("AT+CON") << QByteArray("ERROR") << false;
    // OK+CONNA and then OK+CONN arrive back to back within the one-second wait, so they are read
    // as one block.
    QTest::newRow("connect") << QStringList{} << "AT+CON" + kAddress
                             << QByteArray("OK+CONNAOK+CONN") << true;
    // E and F make the connect end with OK+CONNE or OK+CONNF, and no link is made.
    QTest::newRow("connect error") << QStringList{"--conn-fail", "E"} << "AT+CON" + kAddress
                                   << QByteArray("OK+CONNAOK+CONNE") << false;
    QTest::newRow("connect failed") << QStringList{"--conn-fail", "F"} << "AT+CON" + kAddress
                                    << QByteArray("OK+CONNAOK+CONNF") << false;
}

void TestSimulatedBoard::moduleCommands() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, linkedAfter);
    MAKE_RIG(rig, arguments);
    QCOMPARE(rig.exchange(command), reply);
    QCOMPARE(rig.board->isLinked(), linkedAfter);
    // The address is checked only after a successful connect; a failed one leaves no link to
    // report.
    if (command == "AT+CON" + kAddress && linkedAfter)
        QCOMPARE(rig.board->linkedAddress(), QString::fromLatin1(kAddress));
    if (command.startsWith("AT+PIO"))
        QCOMPARE(command.at(6) == '2' ? rig.board->pio2() : rig.board->pio3(), command.at(7) - '0');
}

void TestSimulatedBoard::connectionTakesEffectWhenReported() {
    // Module latency 20 ms, "OK+CONN" 100 ms after "OK+CONNA".
    MAKE_RIG(rig, QStringList{});
    QCOMPARE(rig.send("AT+CON" + kAddress), kOk);
    rig.clock.advanceTo(28);
    QCOMPARE(rig.waiting(), 7u); // 8 bytes from 20 ms: the last one at 28.33 ms
    rig.clock.advanceTo(29);
    QCOMPARE(rig.drain(), QByteArray("OK+CONNA"));

    // Not linked yet: a frame goes nowhere.
    rig.clock.advanceTo(119);
    QVERIFY(!rig.board->isLinked());
    // Sent at 119 ms, one millisecond before OK+CONN's event makes the link, so the logger never
    // sees this frame.
    QCOMPARE(rig.send(LoggerFrame::accessRequest()), kOk);
    rig.clock.advanceTo(120);
    QVERIFY(rig.board->isLinked());
    // OK+CONN is seven bytes starting at 120 ms, and its last byte lands at 120 + 7 x 1000/960 =
    // 127.29 ms. At 127 ms only six have arrived.
    rig.clock.advanceTo(127);
    QCOMPARE(rig.drain(), QByteArray("OK+CON"));
    rig.clock.advanceTo(128);
    QCOMPARE(rig.drain(), QByteArray("N"));
    // Only now, with the link up, does the access request get a reply, and nothing from the
    // earlier lost frame comes before it.
    QCOMPARE(hex(rig.exchange(LoggerFrame::accessRequest())), QStringLiteral("05 37 00 00 01"));
}

void TestSimulatedBoard::loggerReplies_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");
    QTest::newRow("access") << LoggerFrame::accessRequest() << "05 37 00 00 01";
    QTest::newRow("configuration")
        << LoggerFrame::readConfiguration() << QString::fromLatin1(kDefaultConfigHex);
    QTest::newRow("clear") << LoggerFrame::clearRecords() << "05 33 00 00 01";
    QTest::newRow("send configuration")
        << QByteArray::fromHex("12340000010e051e090c1900000a012c0102") << "05 34 00 00 01";
    QTest::newRow("recording on") << LoggerFrame::recordingSwitch(true) << "05 36 35 00 01";
    QTest::newRow("recording off") << LoggerFrame::recordingSwitch(false) << "05 36 34 00 01";
    // Frames the logger cannot act on get no reply at all rather than an error reply, so each such
    // row expects an empty string.
    QTest::newRow("code 5 is not a command") << frame('5') << "";
    QTest::newRow("unknown code") << frame('9') << "";
    QTest::newRow("recording, bad parameter") << frame('6', '1') << "";
    QTest::newRow("bytes 3-4 not 0 1") << QByteArray::fromHex("0531000000") << "";
    QTest::newRow("configuration frame too short") << frame('4') << "";
    QTest::newRow("length byte too big") << QByteArray::fromHex("0631000001") << "";
    QTest::newRow("length byte 6, 6 bytes") << QByteArray::fromHex("063100000100") << "";
    // Both frames in one write are answered, one reply after the other, in the order of the
    // frames.
    QTest::newRow("two frames in one block")
        << LoggerFrame::accessRequest() + LoggerFrame::recordingSwitch(false)
        << "05 37 00 00 01 05 36 34 00 01";
}

void TestSimulatedBoard::loggerReplies() {
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    QCOMPARE(hex(rig.exchange(request)), reply);
    // Without a link the same bytes reach no logger.
    MAKE_RIG(unlinked, QStringList{});
    // The unlinked board sends nothing back, not even a module ERROR.
    QCOMPARE(unlinked.exchange(request), QByteArray());
}

void TestSimulatedBoard::configurationReplyCarriesOptions() {
    // Multi-byte fields go high byte first: range 500 appears as 01 f4 and equipment 65000 as fd
    // e8.
    MAKE_RIG(rig,
             (QStringList{
                 "--linked",     kAddress,   "--type",     "4",        "--unit",         "3",
                 "--decimals",   "2",        "--spare",    "7",        "--range",        "500",
                 "--equipment",  "65000",    "--records",  "300",      "--stored",       "3",
                 "--configured", "9",        "--mode",     "2",        "--start-date",   "05/12",
                 "--start-time", "23:59:58", "--interval", "01:30:00", "--record-count", "100"}));
    // L = 5 + 7 x 100 = 705 = 02 C1.
    QCOMPARE(hex(rig.exchange(LoggerFrame::readConfiguration())),
             QStringLiteral("1a 31 03 02 c1 02 04 03 07 01 f4 fd e8 17 3b 3a 05 0c 00 01 1e 00 "
                            "01 2c 02 09"));
}

void TestSimulatedBoard::configurationAnnouncesRecordsReply_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("records");
    // The default of 2 stored measurements x 10 records gives 20.
    QTest::newRow("default") << QStringList{} << 20;
    QTest::newRow("one measurement of ten") << QStringList{"--stored", "1"} << 10;
    QTest::newRow("none stored") << QStringList{"--stored", "0"} << 0;
    // --record-count overrides stored x records, here a measurement of 10 followed by a partial
    // one of 3.
    QTest::newRow("last measurement partial") << QStringList{"--record-count", "13"} << 13;
    // 3600 x 2 = 7200 records would not fit in one reply, so the announcement is clamped to
    // kMaxRecords.
    QTest::newRow("bounded to one reply")
        << QStringList{"--records", "3600", "--stored", "2"} << SimulatedBoard::kMaxRecords;
}

void TestSimulatedBoard::configurationAnnouncesRecordsReply() {
    QFETCH(QStringList, arguments);
    QFETCH(int, records);
    MAKE_RIG(rig, arguments + QStringList{"--linked", kAddress});
    const QByteArray config = rig.exchange(LoggerFrame::readConfiguration());
    QCOMPARE(config.size(), 26);
    // Bytes 3 and 4 hold the records reply's length, high byte first; the default gives 5 + 7 x 20
    // = 145.
    const int announced = quint8(config.at(3)) << 8 | quint8(config.at(4));
    QCOMPARE(announced, 5 + 7 * records);
    // 30 s covers any reply of up to 26000 bytes, which takes about 27.1 s at 1000/960 ms a byte.
    const QByteArray reply = rig.exchange(LoggerFrame::downloadRecords(), 30000);
    QCOMPARE(reply.size(), announced);
    QCOMPARE(reply.at(1), LoggerFrame::DownloadRecords);
    QCOMPARE(quint8(reply.at(3)) << 8 | quint8(reply.at(4)), announced);
    QVERIFY(reply.size() <= 26000);
}

void TestSimulatedBoard::recordCalendar_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("stamps");
    // --records 3 with the default two measurements gives six stamps; the second measurement
    // starts an hour after the first one's last record.
    QTest::newRow("default: minutes, then the next measurement an hour later")
        << QStringList{"--records", "3"}
        << QStringList{"14/03 08:00:00", "14/03 08:01:00", "14/03 08:02:00",
                       "14/03 09:02:00", "14/03 09:03:00", "14/03 09:04:00"};
    // With one measurement, 45-second steps cross midnight of 31/12 into 01/01, and the stamp
    // holds no year.
    QTest::newRow("new year") << QStringList{"--start-date", "31/12",    "--start-time", "23:58:30",
                                             "--interval",   "00:00:45", "--records",    "4",
                                             "--stored",     "1"}
                              << QStringList{"31/12 23:58:30", "31/12 23:59:15", "01/01 00:00:00",
                                             "01/01 00:00:45"};
    // 28/02 is followed by 01/03. --gap 00:00:00 makes the second measurement start on the same
    // stamp as the first one's last record.
    QTest::newRow("no 29 February")
        << QStringList{"--start-date", "28/02",    "--start-time", "23:00:00",
                       "--interval",   "01:00:00", "--records",    "2",
                       "--stored",     "2",        "--gap",        "00:00:00"}
        << QStringList{"28/02 23:00:00", "01/03 00:00:00", "01/03 00:00:00", "01/03 01:00:00"};
    // With one record per measurement, the 48-hour gap alone sets the stamps two days apart.
    QTest::newRow("long gap") << QStringList{"--records", "1", "--stored", "3", "--gap", "48:00:00"}
                              << QStringList{"14/03 08:00:00", "16/03 08:00:00", "18/03 08:00:00"};
}

void TestSimulatedBoard::recordCalendar() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, stamps);
    MAKE_RIG(rig, arguments + QStringList{"--linked", kAddress});
    const auto records = decodeRecords(rig.exchange(LoggerFrame::downloadRecords()));
    QStringList got;
    // Each record is formatted as dd/mm hh:mm:ss, so the list compares directly with the rows.
    for (const LoggerReply::Record& r : records)
        got << QString::asprintf("%02d/%02d %02d:%02d:%02d", r.day, r.month, r.hour, r.minute,
                                 r.second);
    QCOMPARE(got, stamps);
}

void TestSimulatedBoard::recordValues_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<bool>("negative");
    // Raw values: physical value x 10^decimals.
    QTest::newRow("pressure, bar, 1 decimal") << QStringList{} << 24 << 56 << false;
    QTest::newRow("pressure below zero") << QStringList{"--negative"} << -19 << 19 << true;
    // Temperature ranges below zero by default: raw -62 to 102 is -6.2 to 10.2.
    QTest::newRow("temperature") << QStringList{"--type", "2"} << -62 << 102 << true;
    QTest::newRow("temperature, 2 decimals")
        << QStringList{"--type", "3", "--decimals", "2"} << -620 << 1020 << true;
    QTest::newRow("humidity") << QStringList{"--type", "4"} << 345 << 755 << false;
    // With no decimals, the bounds 34 and 76 enclose 34.5 to 75.5 once the values are rounded.
    QTest::newRow("humidity, whole numbers")
        << QStringList{"--type", "4", "--decimals", "0"} << 34 << 76 << false;
}

void TestSimulatedBoard::recordValues() {
    QFETCH(QStringList, arguments);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(bool, negative);
    // 50 records x 4 measurements = 200 records, the count checked just below.
    MAKE_RIG(rig,
             arguments + QStringList{"--linked", kAddress, "--records", "50", "--stored", "4"});
    // 5 + 7 x 200 = 1405 bytes finish after about 30 + 1464 ms, within the 3 s wait.
    const auto records = decodeRecords(rig.exchange(LoggerFrame::downloadRecords(), 3000));
    QCOMPARE(records.size(), size_t(200));
    QCOMPARE(records.size(), rig.board->records().size());
    bool sawNegative = false;
    // Index i % 50 == 0 is the first record of a measurement, which has no neighbour before it, so
    // the smoothness check skips it.
    for (size_t i = 0; i < records.size(); ++i) {
        const LoggerReply::Record& r = records[i];
        const int value = qint16(r.raw);
        QVERIFY2(value >= lowest && value <= highest, qPrintable(QString::number(value)));
        // The bytes carry the value as a 16-bit two's complement, high byte first.
        QCOMPARE(value, int(rig.board->records()[i].value));
        QVERIFY(QDate(2023, r.month, r.day).isValid());
        QVERIFY(r.hour < 24 && r.minute < 60 && r.second < 60);
        sawNegative = sawNegative || value < 0;
        // A smooth curve: neighbours within a measurement differ by a fraction of the span.
        if (i % 50 != 0)
            QVERIFY(std::abs(value - qint16(records[i - 1].raw)) <= (highest - lowest) / 4);
    }
    // Ranges that never dip below zero must produce no negative value, and ranges that do must
    // produce at least one.
    QCOMPARE(sawNegative, negative);
}

void TestSimulatedBoard::recordsAreSeeded() {
    const QStringList base{"--linked", kAddress, "--type", "2"};
    MAKE_RIG(a, base);
    MAKE_RIG(b, base);
    MAKE_RIG(c, base + QStringList{"--seed", "2"});
    const QByteArray replyA = a.exchange(LoggerFrame::downloadRecords());
    // 5 + 7 x 20 = 145 bytes for the default 20 records.
    QCOMPARE(replyA.size(), 145);
    // Two boards with equal options produce identical bytes, so the values depend only on the
    // options.
    QCOMPARE(b.exchange(LoggerFrame::downloadRecords()), replyA);
    const QByteArray replyC = c.exchange(LoggerFrame::downloadRecords());
    QCOMPARE(replyC.size(), replyA.size());
    // A different --seed changes the values but not the reply's length.
    QVERIFY(replyC != replyA);
}

void TestSimulatedBoard::configurationFrameChangesReport() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    // 9 December 2025 14:05:30, interval 00:00:10, 300 records, continuous, 3 measurements.
    const QByteArray config = QByteArray::fromHex("12340000010e051e090c1900000a012c0203");
    QCOMPARE(hex(rig.exchange(config)), QStringLiteral("05 34 00 00 01"));
    QCOMPARE(rig.board->recordsPerMeasurement(), 300);
    QCOMPARE(rig.board->configuredMeasurements(), 3);
    QCOMPARE(rig.board->mode(), 2);
    // The stored records stay: 2 measurements, L = 145.
    QCOMPARE(hex(rig.exchange(LoggerFrame::readConfiguration())),
             QStringLiteral("1a 31 02 00 91 01 01 00 00 00 64 04 d2 0e 05 1e 09 0c 19 00 00 0a "
                            "01 2c 02 03"));
    // The records reply still matches the announced 145 bytes, not 300 x 3 records.
    QCOMPARE(rig.exchange(LoggerFrame::downloadRecords()).size(), 145);
}

void TestSimulatedBoard::clearErasesRecords() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    QCOMPARE(hex(rig.exchange(LoggerFrame::clearRecords())), QStringLiteral("05 33 00 00 01"));
    QVERIFY(rig.board->records().empty());
    QCOMPARE(rig.board->storedMeasurements(), 0);
    const QByteArray config = rig.exchange(LoggerFrame::readConfiguration());
    // Bytes 2 to 4 give a stored count of 0 and an announced length of 5: a records reply with no
    // records.
    QCOMPARE(hex(config.mid(2, 3)), QStringLiteral("00 00 05"));
    QCOMPARE(hex(config.mid(22)), QStringLiteral("00 0a 01 05")); // configuration untouched
    // The records reply is then the bare 5-byte header, announcing its own length.
    QCOMPARE(hex(rig.exchange(LoggerFrame::downloadRecords())), QStringLiteral("00 32 00 00 05"));
}

void TestSimulatedBoard::recordingSwitch() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    QVERIFY(!rig.board->recording());
    // The replies are not checked here; only the board's recording flag is checked after each
    // frame.
    rig.exchange(LoggerFrame::recordingSwitch(true));
    QVERIFY(rig.board->recording());
    rig.exchange(frame('6', '1')); // not a switch: ignored
    QVERIFY(rig.board->recording());
    rig.exchange(LoggerFrame::recordingSwitch(false));
    QVERIFY(!rig.board->recording());
}

void TestSimulatedBoard::pacing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("completeAtMs");
    const QStringList linked{"--linked", kAddress};
    // Byte k of a reply that starts at S is there at S + (k + 1) x 1000/960 ms.
    // 75 bytes from 30 ms: the last one at 30 + 78.125 ms.
    QTest::newRow("records reply of 75 bytes")
        << linked + QStringList{"--stored", "1"} << LoggerFrame::downloadRecords() << 75 << 109;
    // 25205 bytes: the last one at 30 + 26255.21 ms; any drift in the byte time shows here.
    QTest::newRow("records reply of 3600 records")
        << linked + QStringList{"--stored", "1", "--records", "3600"}
        << LoggerFrame::downloadRecords() << 25205 << 26286;
    // Module replies start after the 20 ms module latency: 20 + 2 x 1000/960 = 22.08 ms, so the
    // reply is complete at 23.
    QTest::newRow("module reply") << QStringList{} << QByteArray("AT") << 2 << 23;
    // With no latency the same two bytes finish at 2.08 ms.
    QTest::newRow("module without latency")
        << QStringList{"--module-latency", "0"} << QByteArray("AT") << 2 << 3;
    // 100 + 5 x 1000/960 = 105.21 ms, complete at 106.
    QTest::newRow("slow logger") << linked + QStringList{"--logger-latency", "100"}
                                 << LoggerFrame::accessRequest() << 5 << 106;
    // 30 + 26 x 1000/960 = 57.08 ms, complete at 58.
    QTest::newRow("configuration reply") << linked << LoggerFrame::readConfiguration() << 26 << 58;
}

void TestSimulatedBoard::pacing() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(int, length);
    QFETCH(int, completeAtMs);
    MAKE_RIG(rig, arguments);
    QCOMPARE(rig.send(request), kOk);
    // One millisecond before completion the last byte must still be missing, which pins its
    // arrival to a single millisecond.
    rig.clock.advanceTo(completeAtMs - 1);
    QCOMPARE(rig.waiting(), uint32_t(length - 1));
    rig.clock.advanceTo(completeAtMs);
    QCOMPARE(rig.waiting(), uint32_t(length));
    // Ten more seconds add nothing, because each reply is sent once.
    rig.clock.advance(10000);
    QCOMPARE(rig.waiting(), uint32_t(length));
}

void TestSimulatedBoard::repliesQueueOneAfterAnother() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    // Both ready at 30 ms; the configuration reply follows the access reply on the line.
    QCOMPARE(rig.send(LoggerFrame::accessRequest()), kOk);
    QCOMPARE(rig.send(LoggerFrame::readConfiguration()), kOk);
    rig.clock.advanceTo(35);
    QCOMPARE(rig.waiting(), 4u); // the access reply's last byte comes at 35.21 ms
    rig.clock.advanceTo(36);
    // At 36 ms the fifth byte is in. The configuration reply's first byte, due at 35.21 + 1.04 =
    // 36.25 ms, has not yet arrived.
    QCOMPARE(rig.waiting(), 5u);
    rig.clock.advanceTo(62);
    // (62 - 30) x 0.96 = 30.72, so 30 of the 31 bytes.
    QCOMPARE(rig.waiting(), 30u);
    rig.clock.advanceTo(63);
    const QByteArray both = rig.drain();
    // The two replies arrive in the order their requests were written.
    QCOMPARE(hex(both), "05 37 00 00 01 " + QString::fromLatin1(kDefaultConfigHex));
}

void TestSimulatedBoard::droppedLinkCutsTheLoggersReply_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("AT while linked") << "AT";
    QTest::newRow("link lost by itself") << "lost";
}

void TestSimulatedBoard::droppedLinkCutsTheLoggersReply() {
    // Once the link drops, the logger's bytes still to come never reach the board: the
    // module's "OK+LOST" follows at once instead of after the rest of a long reply.
    QFETCH(QString, how);
    QStringList options = {"--linked", kAddress, "--records", "1000", "--stored", "1"};
    // With --lost-after 2000 the link drops by itself at 2000 ms. The AT row drops it by command
    // at the same moment. Both rows use one measurement of 5 + 7 x 1000 = 7005 bytes.
    if (how == "lost")
        options << "--lost-after"
                << "2000";
    MAKE_RIG(rig, options);
    QCOMPARE(rig.send(LoggerFrame::downloadRecords()), kOk); // 7 005 bytes, 7.3 s
    // By 2000 ms about (2000 - 30) x 0.96 = 1891 bytes of the reply have arrived.
    rig.clock.advanceTo(2000);
    QByteArray got = rig.drain();
    if (how == "AT")
        QCOMPARE(rig.send(ModuleText::attention()), kOk);
    rig.clock.advanceTo(2100);
    got += rig.drain();
    QVERIFY(got.endsWith(ModuleText::lostReply()));
    // The total stays far below the 7005 bytes of the full reply. The 2100 limit leaves room for
    // OK+LOST and the bytes that arrived before the drop.
    QVERIFY2(got.size() < 2100, qPrintable(QString::number(got.size())));
    QVERIFY(!rig.board->isLinked());
    rig.clock.advanceTo(10000);
    QCOMPARE(rig.waiting(), 0u); // nothing of the reply comes later
}

void TestSimulatedBoard::nextActivityFollowsTheWire() {
    MAKE_RIG(rig, QStringList{});
    // With nothing written there is no pending event, so the optional is empty.
    QVERIFY(!rig.board->nextActivityMs());
    QCOMPARE(rig.send("AT"), kOk);
    // The first event is the module's reply decision at its 20 ms latency, before any byte is on
    // the line.
    QCOMPARE(rig.board->nextActivityMs().value_or(-1), qint64(20)); // the reply event
    rig.clock.advanceTo(20);
    // At 20 ms no byte has arrived; the first is due 1000/960 ms later.
    QCOMPARE(rig.waiting(), 0u);
    QCOMPARE(rig.board->nextActivityMs().value_or(-1), qint64(22)); // "O" at 21.04 ms
    // Times are rounded up to whole milliseconds, so the byte due at 21.04 ms is reported as 22,
    // and a read at 22 finds it.
    rig.clock.advanceTo(22);
    QCOMPARE(rig.drain(), QByteArray("O"));
    QCOMPARE(rig.board->nextActivityMs().value_or(-1), qint64(23)); // "K" at 22.08 ms
    rig.clock.advanceTo(23);
    QCOMPARE(rig.drain(), QByteArray("K"));
    // After the last byte no activity remains.
    QVERIFY(!rig.board->nextActivityMs());
}

void TestSimulatedBoard::purgeDropsOnlyArrivedBytes() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    QCOMPARE(rig.send(LoggerFrame::readConfiguration()), kOk);
    rig.clock.advanceTo(41); // 10 bytes of 26 have arrived
    QCOMPARE(rig.waiting(), 10u);
    // Purge removes only the ten bytes already received; the sixteen still on the line keep
    // coming.
    QCOMPARE(rig.board->purge(SerialTransport::PurgeRx | SerialTransport::PurgeTx), kOk);
    QCOMPARE(rig.waiting(), 0u);
    rig.clock.advance(1000);
    // Ten bytes take 30 hex characters, so mid(30) is the configuration reply from its eleventh
    // byte on.
    QCOMPARE(hex(rig.drain()), QString::fromLatin1(kDefaultConfigHex).mid(30));

    // Closing loses what has arrived, and what arrives while closed.
    QCOMPARE(rig.send(LoggerFrame::accessRequest()), kOk);
    // 33 ms is past the 30 ms logger latency, so the access reply has started arriving.
    rig.clock.advance(33);
    QVERIFY(rig.waiting() > 0);
    rig.board->close();
    rig.clock.advance(1000);
    QCOMPARE(rig.board->open(0), kOk);
    // Reopening starts with an empty queue: neither the bytes received before close nor the rest
    // of the reply survive.
    QCOMPARE(rig.waiting(), 0u);
}

void TestSimulatedBoard::closedBoardRefusesEverything() {
    ManualClock clock;
    // Built directly with default options and never opened, so every call below meets a closed
    // board.
    SimulatedBoard board(clock, SimOptions{});
    QVERIFY(!board.isOpen());
    char buffer[8];
    // n starts at 99, so the test can see the refused write reset it to 0.
    uint32_t n = 99;
    QCOMPARE(board.write("AT", &n), kInvalidHandle);
    QCOMPARE(n, 0u);
    QCOMPARE(board.queueStatus(&n), kInvalidHandle);
    QCOMPARE(board.read(buffer, sizeof buffer, &n), kInvalidHandle);
    QCOMPARE(board.purge(SerialTransport::PurgeRx), kInvalidHandle);
    QCOMPARE(board.setBaudRate(9600), kInvalidHandle);
    QCOMPARE(board.setDataCharacteristics(8, 0, 0), kInvalidHandle);
    QCOMPARE(board.setTimeouts(1, 0), kInvalidHandle);
    // Refused writes are not logged as received blocks.
    QVERIFY(board.receivedBlocks().isEmpty());

    QCOMPARE(board.open(1), kDeviceNotFound); // only one interface
    QCOMPARE(board.open(0), kOk);
    QCOMPARE(board.open(0), kInvalidHandle); // already open
    QCOMPARE(board.setBaudRate(9600), kOk);
    QCOMPARE(board.baudRate(), 9600);
    board.close();
    // After close the board refuses writes again, just as before the first open.
    QCOMPARE(board.write("AT", &n), kInvalidHandle);
}

void TestSimulatedBoard::openFailure() {
    MAKE_RIG(rig, QStringList{"--open-fail"});
    // Rig skipped the open, so this is the first attempt, and it reports DeviceNotFound.
    QCOMPARE(rig.board->open(0), kDeviceNotFound);
    QVERIFY(!rig.board->isOpen());
    QCOMPARE(rig.send("AT"), kInvalidHandle);
}

void TestSimulatedBoard::writeFailureAfterN() {
    MAKE_RIG(rig, (QStringList{"--write-fail-after", "2"}));
    // The first two writes succeed and get their normal replies.
    QCOMPARE(rig.exchange("AT"), QByteArray("OK"));
    QCOMPARE(rig.exchange("AT+ADDR?"), QByteArray("OK+ADDR:00124B0A17F3"));
    uint32_t written = 99;
    // The third and later writes fail with IoError and report zero bytes written.
    QCOMPARE(rig.board->write("AT", &written), kIoError);
    QCOMPARE(written, 0u);
    QCOMPARE(rig.board->write("AT", &written), kIoError);
    rig.clock.advance(1000);
    QCOMPARE(rig.waiting(), 0u); // the failed writes reached nothing
    // Only the two successful writes are logged as blocks; the failures are counted separately.
    QCOMPARE(rig.board->receivedBlocks().size(), 2);
    QCOMPARE(rig.board->failedWrites(), 2);
}

void TestSimulatedBoard::faultyReplies_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");
    const QString config = QString::fromLatin1(kDefaultConfigHex);
    // --drop 7 removes the reply to the access request, whose reply code is 7.
    QTest::newRow("access reply lost")
        << QStringList{"--drop", "7"} << LoggerFrame::accessRequest() << "";
    QTest::newRow("configuration reply lost")
        << QStringList{"--drop", "1"} << LoggerFrame::readConfiguration() << "";
    // Dropping one code leaves replies of other codes untouched.
    QTest::newRow("other replies still come")
        << QStringList{"--drop", "1"} << LoggerFrame::accessRequest() << "05 37 00 00 01";
    QTest::newRow("two codes lost")
        << QStringList{"--drop", "1", "--drop", "7"} << LoggerFrame::accessRequest() << "";
    QTest::newRow("module replies lost")
        << QStringList{"--drop", "at"} << QByteArray("AT+PIO21") << "";
    // Twenty bytes take 20 x 3 - 1 = 59 hex characters, since the last byte has no trailing space.
    QTest::newRow("configuration cut to 20 bytes")
        << QStringList{"--truncate", "1:20"} << LoggerFrame::readConfiguration()
        << config.left(20 * 3 - 1);
    // A negative count cuts bytes from the end: 75 - 7 = 68 bytes, which faultyReplies checks by
    // size alone.
    QTest::newRow("records reply one record short")
        << QStringList{"--stored", "1", "--truncate", "2:-7"} << LoggerFrame::downloadRecords()
        << "68 bytes";
    QTest::newRow("module reply cut")
        << QStringList{"--truncate", "at:5"} << QByteArray("AT+PIO21") << "4f 4b 2b 50 49";
    // The length byte becomes 14, that is 20, while the rest of the reply is unchanged.
    QTest::newRow("configuration claims 20 bytes")
        << QStringList{"--config-length", "20"} << LoggerFrame::readConfiguration()
        << "14" + config.mid(2);
    // Four zero bytes follow the normal reply.
    QTest::newRow("configuration with 4 extra bytes")
        << QStringList{"--config-extra", "4"} << LoggerFrame::readConfiguration()
        << config + " 00 00 00 00";
}

void TestSimulatedBoard::faultyReplies() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    MAKE_RIG(rig, arguments + QStringList{"--linked", kAddress});
    const QByteArray got = rig.exchange(request);
    // For rows whose expectation ends in " bytes", only the size is compared, taken from the
    // number before the space.
    if (reply.endsWith(QLatin1String(" bytes"))) {
        // The reply still announces the full length, so it never completes.
        QCOMPARE(got.size(), reply.section(QLatin1Char(' '), 0, 0).toInt());
        QCOMPARE(quint8(got.at(3)) << 8 | quint8(got.at(4)), 75);
    } else {
        QCOMPARE(hex(got), reply);
    }
}

void TestSimulatedBoard::splitRepliesFallAcrossPollTicks_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("pieces");
    const QStringList linked{"--linked", kAddress};
    // The 26-byte reply completes at 58 ms, well inside the first 180 ms tick.
    QTest::newRow("whole configuration reply") << linked << LoggerFrame::readConfiguration() << 1;
    // A 200 ms gap inside the reply is longer than a tick, so its second part is read on a later
    // tick.
    QTest::newRow("configuration split")
        << linked + QStringList{"--split", "1:200"} << LoggerFrame::readConfiguration() << 2;
    // A split applies only to the replies of its own code.
    QTest::newRow("split of another code leaves it whole")
        << linked + QStringList{"--split", "7:200"} << LoggerFrame::readConfiguration() << 1;
    // The code at splits module replies the same way.
    QTest::newRow("module reply split")
        << linked + QStringList{"--split", "at:200"} << QByteArray("AT+ADDR?") << 2;
}

void TestSimulatedBoard::splitRepliesFallAcrossPollTicks() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(int, pieces);
    // A board with no fault options gives the reference bytes.
    MAKE_RIG(whole, QStringList{"--linked", kAddress});
    const QByteArray expected = whole.exchange(request);
    MAKE_RIG(rig, arguments);
    QCOMPARE(rig.send(request), kOk);
    // Read as the receive poll does, every 180 ms.
    QList<QByteArray> reads;
    // Six ticks, 1080 ms in all, leave time for a split reply's second part.
    for (int tick = 0; tick < 6; ++tick) {
        rig.clock.advance(180);
        if (const QByteArray bytes = rig.drain(); !bytes.isEmpty())
            reads << bytes;
    }
    QCOMPARE(reads.size(), pieces);
    // However many pieces arrive, joined together they must equal the unsplit reply.
    QCOMPARE(reads.join(), expected);
}

void TestSimulatedBoard::unsolicitedLost() {
    MAKE_RIG(rig, (QStringList{"--lost-after", "1000"}));
    QCOMPARE(rig.send("AT+CON" + kAddress), kOk);
    // OK+CONN's event at 120 ms makes the link, so the 1000 ms timer runs out at 1120.
    rig.clock.advanceTo(1119); // linked at 120 ms
    QVERIFY(rig.board->isLinked());
    QCOMPARE(rig.drain(), QByteArray("OK+CONNAOK+CONN"));
    // At 1120 ms the link drops by itself.
    rig.clock.advanceTo(1120);
    QVERIFY(!rig.board->isLinked());
    QCOMPARE(rig.exchange(LoggerFrame::accessRequest()),
             QByteArray("OK+LOST")); // the frame went nowhere

    // A link ended by "AT" gets no late "OK+LOST"; the next link gets its own.
    MAKE_RIG(early, (QStringList{"--linked", kAddress, "--lost-after", "500"}));
    // AT at 0 ms ends the first link before its 500 ms timer runs out, and that timer never fires.
    QCOMPARE(early.exchange("AT", 100), QByteArray("OK+LOST"));
    QCOMPARE(early.exchange("AT+CON" + kAddress, 300), QByteArray("OK+CONNAOK+CONN"));
    // Linked at 100 + 120 ms; lost at 720 ms. Now 400 ms.
    early.clock.advanceTo(719);
    QCOMPARE(early.drain(), QByteArray());
    QVERIFY(early.board->isLinked());
    // By 819 ms the drop at 720 ms has been reported.
    early.clock.advance(100);
    QCOMPARE(early.drain(), QByteArray("OK+LOST"));
    QVERIFY(!early.board->isLinked());
}

void TestSimulatedBoard::oversizeRecordsReply() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress, "--oversize", "--stored", "1", "--records",
                               "4000"}));
    // --oversize lifts the bound, so all 4000 records are kept.
    QCOMPARE(rig.board->records().size(), size_t(4000));
    const QByteArray config = rig.exchange(LoggerFrame::readConfiguration());
    // 5 + 7 x 4000 = 28005, more than the 26000 bytes allowed without --oversize.
    QCOMPARE(quint8(config.at(3)) << 8 | quint8(config.at(4)), 28005);
    // 28005 bytes take about 30 + 29172 ms, just within the 30 s wait.
    const QByteArray reply = rig.exchange(LoggerFrame::downloadRecords(), 30000);
    QCOMPARE(reply.size(), 28005);
    QVERIFY(reply.size() > 26000);
}

void TestSimulatedBoard::blocksAreLoggedWithTimes() {
    MAKE_RIG(rig, (QStringList{"--linked", kAddress}));
    rig.clock.advanceTo(40);
    // The replies are never read; only the log of what was written is checked.
    rig.send("AT+PIO30");
    rig.clock.advanceTo(250);
    rig.send(LoggerFrame::accessRequest());
    // Each successful write is logged in order, with the clock time at which it was made.
    const QList<SimulatedBoard::Block>& blocks = rig.board->receivedBlocks();
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks[0].timeMs, qint64(40));
    QCOMPARE(blocks[0].bytes, QByteArray("AT+PIO30"));
    QCOMPARE(blocks[1].timeMs, qint64(250));
    QCOMPARE(blocks[1].bytes, LoggerFrame::accessRequest());
}

// Runs the tests without a GUI application object; the .moc include supplies the Q_OBJECT code for
// the class declared in this file.
QTEST_GUILESS_MAIN(TestSimulatedBoard)
#include "tst_simulatedboard.moc"
