// The session's domain operations as the command line drives them, on virtual time against
// the simulated board: what each returns as it starts, and the typed events that tell how it
// ended. A failure's `shown` flag must match what the prompt showed.
#include "protocol/LoggerFrame.h"
#include "support/SimulatedLink.h"

#include <QTest>

Q_DECLARE_METATYPE(CommandStart)

namespace {

// The session's events as text, in order: what a waiter sees.
struct EventLog {
    // Each connection uses `context` as its receiver, so every handler is disconnected when the
    // log is destroyed. Entries are appended in the order the session emits its signals.
    explicit EventLog(MainSession& s) {
        QObject::connect(&s, &MainSession::linked, &context, [this] { events << "linked"; });
        QObject::connect(&s, &MainSession::unlinked, &context, [this] { events << "unlinked"; });
        QObject::connect(&s, &MainSession::configurationRead, &context,
                         [this] { events << "configuration"; });
        // The flag of downloadFinished becomes "complete" or "incomplete", so a test can tell a
        // full transfer from a cut one in one list.
        QObject::connect(&s, &MainSession::downloadFinished, &context, [this](bool complete) {
            events << (complete ? "complete" : "incomplete");
        });
        // The code is written as the character it holds: a code of 0x32 gives "answered 2", which
        // matches the command keys '2', '3' and '4' used below.
        QObject::connect(&s, &MainSession::loggerAnswered, &context,
                         [this](int code) { events << QString("answered %1").arg(QChar(code)); });
        // The `shown` flag picks the prefix, which is what lets shown() separate the prompt's
        // messages from those meant only for the status bar.
        QObject::connect(&s, &MainSession::failed, &context,
                         [this](const QString& message, bool shown) {
                             events << (shown ? "shown: " : "status bar: ") + message;
                         });
    }
    // The messages of the failures said to be shown.
    QStringList shown() const {
        // Strips the seven-character "shown: " prefix and keeps the order, so the result can be
        // compared item by item with the prompt's own message list.
        QStringList messages;
        for (const QString& e : events)
            if (e.startsWith("shown: "))
                messages << e.mid(7);
        return messages;
    }

    // The receiver object that ties every connection above to this log's lifetime.
    QObject context;
    QStringList events;
};

// Expected entry after a failed write; where the link is reset it is followed by kReset and then
// "unlinked".
const QString kSendFailed = "shown: Error when trying to send data.";
// The window follows a failed write with the reset's message.
const QString kReset = "shown: Error opening USB device.";

} // namespace

class TestOperations : public QObject {
    Q_OBJECT
private slots:
    void interfaceOpensAndCloses();
    void connectTo_data();
    void connectTo();
    void loggerCommands_data();
    void loggerCommands();
    void disconnectSendsTheRecordingChoice_data();
    void disconnectSendsTheRecordingChoice();
    void typeAndUnitTexts_data();
    void typeAndUnitTexts();
};

// Opening and closing must be idempotent: a repeated open or close while already in that state
// reaches the transport no more.
void TestOperations::interfaceOpensAndCloses() {
    SessionFixture f('i');
    MainSession& s = f.s();
    EventLog log(s);
    s.FormShow();
    // The fake's openStatus decides the outcome of the next open, so the first attempt fails and
    // the later ones succeed.
    f.fake->openStatus = SerialTransport::DeviceNotFound;
    QVERIFY(!s.openInterface());
    f.fake->openStatus = SerialTransport::Ok;
    QVERIFY(s.openInterface());
    QVERIFY(s.openInterface()); // already open: nothing more
    // Two opens reach the transport, the failed one and the first success; the third call finds
    // the interface open and adds none.
    QCOMPARE(f.log.calls.count("open 0"), 2);
    s.closeInterface();
    s.closeInterface(); // already closed: nothing more
    // The second close finds the interface closed, so only one close reaches the transport.
    QCOMPARE(f.log.calls.count("close"), 1);
    // Over all six calls the session reports one shown failure and one unlinking, in that order.
    QCOMPARE(log.events, (QStringList{kReset, "unlinked"}));
    // Every failure flagged as shown reached the prompt, and nothing else did.
    QCOMPARE(f.prompt.messages, log.shown());
}

void TestOperations::connectTo_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<CommandStart>("start");
    QTest::addColumn<QStringList>("events");
    // A full connection: the link comes up, the logger answers, its configuration is read, and a
    // second answer follows.
    QTest::newRow("linked logger")
        << kAddress << "" << CommandStart::Started
        << QStringList{"linked", "answered 7", "configuration", "answered 1"};
    QTest::newRow("no address") << ""
                                << "" << CommandStart::BadAddress
                                << QStringList{"shown: Select a device before connecting."};
    // Fourteen characters, one more than the thirteen the message names, so the address is refused
    // before anything is sent.
    QTest::newRow("address too long")
        << "A1B2C3D4E5F6AB"
        << "" << CommandStart::BadAddress
        << QStringList{"shown: The device address is longer than 13 characters and cannot be "
                       "sent."};
    // The first write fails: connectTo reports SendFailed at once, and the link is then reset and
    // reported unlinked.
    QTest::newRow("write fails") << kAddress << "write" << CommandStart::SendFailed
                                 << QStringList{kSendFailed, kReset, "unlinked"};
    // The module's refusal shows only in the status bar.
    QTest::newRow("link refused") << kAddress << "refused" << CommandStart::Started
                                  << QStringList{
                                         QString::fromUtf8("status bar: Conexão BT falhou")};
}

void TestOperations::connectTo() {
    QFETCH(QString, address);
    QFETCH(QString, fault);
    QFETCH(CommandStart, start);
    QFETCH(QStringList, events);
    // linked() describes a board that accepts the link; "refused" starts from default options
    // instead and makes the module reply with its failure text.
    SimOptions o = linked();
    if (fault == "refused") {
        o = {};
        o.connResult = "OK+CONNF";
    } else if (fault == "write") {
        // A limit of 0 lets no write through, so the very first write fails.
        o.writeFailAfter = 0;
    }
    Link f('i', o);
    MainSession& s = f.s();
    EventLog log(s);
    QCOMPARE(s.connectTo(address), start);
    // A bad address must be caught before anything reaches the board.
    if (start == CommandStart::BadAddress)
        QVERIFY(f.board->receivedBlocks().isEmpty());
    // A refused link is tried again once the access times out: only the first round counts.
    f.time.advanceUntil([&] { return log.events.size() >= events.size(); }, 20000);
    QCOMPARE(log.events, events);
    QCOMPARE(f.prompt.messages, log.shown());
    if (start == CommandStart::Started && fault.isEmpty()) {
        // Connected: the remote button would now disconnect, so connecting again is refused.
        const qsizetype sent = f.board->receivedBlocks().size();
        QCOMPARE(s.connectTo(kAddress), CommandStart::Busy);
        // Five seconds of virtual time leave room for anything the refused call might have
        // started.
        f.time.advance(5000);
        QCOMPARE(f.board->receivedBlocks().size(), sent);
        // The refusal left the existing link in place.
        QVERIFY(s.link().RemoteConnected());
    }
}

void TestOperations::loggerCommands_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<CommandStart>("start");
    QTest::addColumn<QStringList>("events");
    // The message for a command whose answer never comes.
    const QString noAnswer = "shown: The logger did not answer.";
    // "busy": a clear whose answer is lost runs first; its end is all that is heard.
    for (const char* operation : {"download", "clear", "configure"}) {
        // addRow formats the row name, giving "download, busy", "clear, busy" and "configure,
        // busy".
        QTest::addRow("%s, busy", operation)
            << operation << "busy" << CommandStart::Busy << QStringList{noAnswer};
    }
    QTest::newRow("download") << "download"
                              << "" << CommandStart::Started
                              << QStringList{"complete", "answered 2"};
    QTest::newRow("download, reply lost")
        << "download"
        << "reply lost" << CommandStart::Started
        << QStringList{"shown: The logger sent 0 of 20 records; the transfer stopped.",
                       "incomplete"};
    QTest::newRow("download, write fails") << "download"
                                           << "write fails" << CommandStart::SendFailed
                                           << QStringList{kSendFailed, kReset, "unlinked"};
    QTest::newRow("clear") << "clear"
                           << "" << CommandStart::Started << QStringList{"answered 3"};
    QTest::newRow("clear, reply lost")
        << "clear"
        << "reply lost" << CommandStart::Started << QStringList{noAnswer};
    // The prompt's answer is no: nothing is sent and no event follows.
    QTest::newRow("clear, declined") << "clear"
                                     << "declined" << CommandStart::Declined << QStringList{};
    QTest::newRow("clear, write fails") << "clear"
                                        << "write fails" << CommandStart::SendFailed
                                        << QStringList{kSendFailed, kReset, "unlinked"};
    QTest::newRow("configure") << "configure"
                               << "" << CommandStart::Started << QStringList{"answered 4"};
    // Only the interface is marked closed: the link is not reset.
    QTest::newRow("configure, write fails")
        << "configure"
        << "write fails" << CommandStart::SendFailed << QStringList{kSendFailed};
}

void TestOperations::loggerCommands() {
    QFETCH(QString, operation);
    QFETCH(QString, situation);
    QFETCH(CommandStart, start);
    QFETCH(QStringList, events);
    // The command character each operation sends: '2' download, '3' clear, '4' configure. It also
    // names the board reply to drop and appears in the "answered" events.
    const char key = operation == "download" ? '2' : operation == "clear" ? '3' : '4';
    SimOptions o = linked();
    // `dropped` lists command keys whose replies the board withholds; withholding '3' leaves the
    // earlier clear waiting, so the session stays busy.
    if (situation == "busy")
        o.dropped = "3";
    else if (situation == "reply lost")
        o.dropped = QByteArray(1, key);
    else if (situation == "write fails")
        o.writeFailAfter = 7; // the connection's writes go out
    Link f('i', o);
    // The link is made before the EventLog exists, so its events stay out of the comparison.
    f.connect();
    MainSession& s = f.s();
    if (situation == "busy") {
        // The earlier clear asks for confirmation too; answering yes lets it start.
        f.prompt.answers = {true};
        QCOMPARE(s.clearLogger(), CommandStart::Started);
    }
    EventLog log(s);
    // The answer the next confirmation gets: no only in the "declined" case.
    f.prompt.answers = {situation != "declined"};
    // Baselines taken just before the command, so only what it sends or asks is measured.
    const qsizetype sent = f.board->receivedBlocks().size();
    const size_t questions = f.prompt.questions.size();
    const CommandStart started = operation == "download" ? s.download()
                                 : operation == "clear"  ? s.clearLogger()
                                                         : s.sendConfiguration(LoggerConfig{});
    QCOMPARE(started, start);
    if (start == CommandStart::Busy || start == CommandStart::Declined) {
        QCOMPARE(f.board->receivedBlocks().size(), sent);
        // A busy logger is not even asked about.
        QCOMPARE(f.prompt.questions.size(), questions + (start == CommandStart::Declined));
    }
    // Thirty seconds of virtual time, long enough for the expected "did not answer" failures to be
    // reported.
    f.time.advance(30000);
    QCOMPARE(log.events, events);
    QCOMPARE(f.prompt.messages, log.shown());
}

void TestOperations::disconnectSendsTheRecordingChoice_data() {
    QTest::addColumn<bool>("recording");
    QTest::newRow("recording on") << true;
    QTest::newRow("recording off") << false;
}

void TestOperations::disconnectSendsTheRecordingChoice() {
    QFETCH(bool, recording);
    Link f('i', linked());
    MainSession& s = f.s();
    // Before any connection there is no logger to leave, so the call returns false and sends
    // nothing.
    QVERIFY(!s.disconnectLogger(recording)); // no logger to leave
    f.connect();
    EventLog log(s);
    const qsizetype before = f.board->receivedBlocks().size();
    QVERIFY(s.disconnectLogger(recording));
    // The first block the board receives after the call is the recording switch frame for the
    // chosen flag.
    QCOMPARE(f.board->receivedBlocks().at(before).bytes, LoggerFrame::recordingSwitch(recording));
    // Waits up to 10 s of virtual time for the session to report that its disconnect went out.
    QVERIFY(f.time.advanceUntil([&] { return s.disconnectSent(); }, 10000));
    // The second space-separated field of the last line written to the transport is "AT".
    QCOMPARE(f.sent().last().section(' ', 1), QString("AT"));
    QVERIFY(f.time.advanceUntil([&] { return !log.events.isEmpty(); }, 10000));
    // Leaving the logger produces exactly one event, the unlinking.
    QCOMPARE(log.events, QStringList{"unlinked"});
    // Once unlinked, a further disconnect finds nothing to leave and returns false.
    QVERIFY(!s.disconnectLogger(recording)); // gone: nothing more to leave
    QVERIFY(f.prompt.messages.isEmpty());
}

void TestOperations::typeAndUnitTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("unitText");
    // Each row pairs a language with a type and unit code; the humidity type text is padded to
    // eleven characters and its unit to two, and an unknown unit or type gives empty text.
    QTest::newRow("pressure, p") << 1 << 3 << 'p' << QString::fromUtf8("PRESSÃO") << "PSI";
    QTest::newRow("temperature, e") << 2 << 0 << 'e' << "TEMPERATURA" << QString::fromUtf8("ºF");
    QTest::newRow("humidity, i") << 4 << 7 << 'i' << "HUMIDITY   "
                                 << "% ";
    QTest::newRow("pressure, unknown unit") << 1 << 12 << 'i' << "PRESSURE"
                                            << "";
    QTest::newRow("unknown type") << 9 << 0 << 'i' << ""
                                  << "";
}

void TestOperations::typeAndUnitTexts() {
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(char, language);
    QFETCH(QString, typeText);
    QFETCH(QString, unitText);
    // The codes are set on the simulated board, so they reach the session only through the
    // connection's configuration reply.
    SimOptions o = linked();
    o.measurementType = type;
    o.unitCode = unit;
    Link f(language, o);
    f.connect();
    // loggerInfo holds the codes exactly as the board reported them, before any text is chosen
    // from them.
    QCOMPARE(f.s().loggerInfo().measurementType, type);
    QCOMPARE(f.s().loggerInfo().unitCode, unit);
    QCOMPARE(f.s().typeText(), typeText);
    QCOMPARE(f.s().unitText(), unitText);
}

QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
