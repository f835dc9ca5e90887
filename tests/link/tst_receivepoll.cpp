// The receive poll: text and frame reads, the reply dispatch, caps and re-arming.
#include "protocol/LoggerFrame.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QTest>

namespace {

// A 26-byte configuration reply: 2 measurements stored of 10 records, pressure in BAR.
QByteArray configurationReply() {
    // recordsReplyLength(20) announces the 145-byte records reply that the dispatch and length
    // tests read back (5 + 7 × 20).
    LoggerInfo info;
    info.storedMeasurements = 2;
    info.decimalsCode = 1;
    info.measurementType = 1;
    info.equipmentNumber = 1234;
    info.recordsPerMeasurement = 10;
    info.configuredMeasurements = 5;
    return Replies::configuration(info, LoggerReply::recordsReplyLength(20));
}

// Only opens the interface. Each test sets the connection phase it needs before receiving.
struct PollFixture : SessionFixture {
    PollFixture() : SessionFixture('p') {
        s().FormShow();
        s().Button2Click(); // opens the scripted interface
        log.writes.clear();
    }
    void receive(const QByteArray& bytes, ReceiveModeKind mode) {
        s().poll().setReceiveMode(mode);
        fake->incoming = bytes;
        s().poll().start();
        s().guarded([this] { s().Timer2Timer(); }); // as the timer runs it
    }
};

} // namespace

class TestReceivePoll : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void configurationLength_data();
    void configurationLength();
    void rearm_data();
    void rearm();
    void textModeTakesWholeQueue();
    void frameModeCapsAt26000();
    void staleBytesNeverRead();
    void failedReadIsALostInterface();
};

// Rows are named by the reply code. A two-byte frame whose second byte is the access code counts
// as access, whatever its first byte; the code alone in one byte is ignored.
void TestReceivePoll::dispatch_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("effect");
    QTest::newRow("7 access") << LoggerReply::acknowledgement(LoggerFrame::AccessRequest)
                              << "access";
    QTest::newRow("7 any length") << QByteArray(1, '\x01') + LoggerFrame::AccessRequest << "access";
    QTest::newRow("1 configuration") << configurationReply() << "configuration";
    QTest::newRow("3 cleared") << LoggerReply::acknowledgement(LoggerFrame::ClearRecords) << "done";
    QTest::newRow("4 stored") << LoggerReply::acknowledgement(LoggerFrame::SendConfiguration)
                              << "done";
    QTest::newRow("6 switched") << LoggerReply::acknowledgement(LoggerFrame::RecordingSwitch,
                                                                LoggerFrame::kRecordingOn)
                                << "text";
    QTest::newRow("5 ignored") << LoggerReply::acknowledgement(LoggerFrame::Code('5')) << "ignored";
    QTest::newRow("module text ignored") << QByteArray("OK+PIO2:1") << "ignored";
    QTest::newRow("one byte") << QByteArray(1, LoggerFrame::AccessRequest) << "ignored";
}

void TestReceivePoll::dispatch() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, effect);
    PollFixture f;
    // Every row starts from AccessRequested, so the "ignored" and "text" rows can show that the
    // phase did not move.
    f.s().link().assume(ConnectionPhase::AccessRequested);
    f.receive(frame, ReceiveModeKind::Frame);
    MainSession& s = f.s();
    // For frames this small, frame mode reads everything that was queued.
    QCOMPARE(s.poll().bytesRead, uint32_t(frame.size()));

    if (effect == "access") {
        QCOMPARE(s.link().Status_conexao(), ConnectionPhase::AccessConfirmed);
        QVERIFY(s.link().RemoteConnected());
        QCOMPARE(f.log.writes, QList<QByteArray>{LoggerFrame::readConfiguration()});
        QVERIFY(s.poll().isActive()); // the configuration request runs the poll again
        QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Frame);
    } else if (effect == "configuration") {
        QCOMPARE(s.link().Status_conexao(), ConnectionPhase::Ready);
        QCOMPARE(s.commands().RecordsReplyLength, 145u);
        QCOMPARE(s.table().loggerInfo.equipmentNumber, 1234);
        // Ready, the poll reads module texts, so that a lost link shows at once.
        QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Text);
        QVERIFY(s.poll().isActive());
        // The text poll runs every 180 ms, faster than the 300 ms used during a download.
        QCOMPARE(s.poll().interval(), 180);
    } else if (effect == "done") {
        QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
        QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Text);
    } else if (effect == "text") {
        QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Text);
        // A recording-switch acknowledgement returns the poll to text mode without touching the
        // connection phase.
        QCOMPARE(s.link().Status_conexao(), ConnectionPhase::AccessRequested);
    } else {
        QCOMPARE(s.link().Status_conexao(), ConnectionPhase::AccessRequested);
        QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Frame);
        QVERIFY(f.log.writes.isEmpty());
        QVERIFY(f.v().StatusBar1[2].isEmpty());
        QVERIFY(!s.poll().isActive()); // stopped until the next re-arming
    }
}

// Setting byte 0 to 30 makes a 30-byte frame acceptable, while the same 4 extra bytes behind an
// unchanged byte 0 are rejected. The frame must match the length it announces; one cut to 20 bytes
// fails as well.
void TestReceivePoll::configurationLength_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    const QByteArray reply = configurationReply();
    QTest::newRow("26 read as 26") << reply << true;
    QTest::newRow("26 with 4 more bytes") << reply + QByteArray(4, 'x') << false;
    QByteArray longer = reply + QByteArray(4, 0);
    longer[0] = 30;
    QTest::newRow("30 announced and read") << longer << true;
    QTest::newRow("cut to 20 bytes") << reply.left(20) << false;
}

void TestReceivePoll::configurationLength() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    PollFixture f;
    f.s().link().assume(ConnectionPhase::AccessConfirmed);
    f.receive(bytes, ReceiveModeKind::Frame);
    QCOMPARE(f.s().link().Status_conexao(),
             accepted ? ConnectionPhase::Ready : ConnectionPhase::AccessConfirmed);
    // A rejected frame leaves the logger info and the expected records length at zero.
    QCOMPARE(f.s().table().loggerInfo.recordsPerMeasurement, accepted ? 10 : 0);
    QCOMPARE(f.s().commands().RecordsReplyLength, accepted ? 145u : 0u);
}

// The poll is re-armed once the queue holds at least the expected count. An expected count of 0
// re-arms it even on an empty queue.
void TestReceivePoll::rearm_data() {
    QTest::addColumn<uint32_t>("expected");
    QTest::addColumn<int>("queued");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("999 of 1000") << 1000u << 999 << false;
    QTest::newRow("1000 of 1000") << 1000u << 1000 << true;
    QTest::newRow("1001 of 1000") << 1000u << 1001 << true;
    QTest::newRow("unknown length, empty queue") << 0u << 0 << true;
}

void TestReceivePoll::rearm() {
    QFETCH(uint32_t, expected);
    QFETCH(int, queued);
    QFETCH(bool, enabled);
    PollFixture f;
    f.fake->incoming = QByteArray(queued, 'r');
    // Stopping the poll first means isActive reflects only what RearmReceivePoll decided.
    f.s().poll().stop();
    f.s().poll().RearmReceivePoll(expected);
    QCOMPARE(f.s().poll().isActive(), enabled);
}

void TestReceivePoll::textModeTakesWholeQueue() {
    PollFixture f;
    // MustConnect with Idle is the state in which an "OK+CONN" text would link the module.
    f.s().link().assume(ConnectionPhase::Idle, BtStateKind::MustConnect);
    // A reply with 40 bytes before it: not a reply, and nothing is left for the next tick.
    f.receive(QByteArray(40, '#') + "OK+CONN", ReceiveModeKind::Text);
    // All 47 queued bytes are taken in one tick, and TextBuffer ends up holding 36 of them. The
    // reply buried behind the 40 bytes is not recognised.
    QCOMPARE(f.s().poll().TextBuffer.size(), 36);
    QCOMPARE(f.s().link().Status_conexao(), ConnectionPhase::Idle);
    QVERIFY(f.fake->incoming.isEmpty());
    QVERIFY(f.s().poll().isActive()); // text mode keeps polling
    // The same text on its own is recognised and moves the link to ModuleLinked.
    f.receive("OK+CONN", ReceiveModeKind::Text);
    QCOMPARE(f.s().link().Status_conexao(), ConnectionPhase::ModuleLinked);
}

void TestReceivePoll::frameModeCapsAt26000() {
    PollFixture f;
    // 26010 bytes queued in frame mode: one tick reads at most 26000 of them.
    f.receive(QByteArray(26010, 'x'), ReceiveModeKind::Frame);
    QCOMPARE(f.s().poll().bytesRead, 26000u);
    QCOMPARE(f.fake->incoming.size(), 10); // the rest stays queued
}

void TestReceivePoll::staleBytesNeverRead() {
    PollFixture f;
    f.s().link().assume(ConnectionPhase::AccessConfirmed);
    f.receive(configurationReply(), ReceiveModeKind::Frame);
    QCOMPARE(f.s().link().Status_conexao(), ConnectionPhase::Ready);
    // A short frame after a long one: what follows it in the buffer is not old data.
    f.receive(QByteArray(1, '\x01') + LoggerFrame::AccessRequest, ReceiveModeKind::Frame);
    // Everything past the 2 bytes just read is zero, so no bytes from the longer frame survive in
    // RxBuffer.
    QVERIFY(std::all_of(f.s().poll().RxBuffer.begin() + 2, f.s().poll().RxBuffer.end(),
                        [](uint8_t b) { return b == 0; }));
}

void TestReceivePoll::failedReadIsALostInterface() {
    // Every read fails with IoError and drops whatever was queued.
    struct FailingRead : FakeTransport {
        using FakeTransport::FakeTransport;
        int32_t read(char*, uint32_t, uint32_t* got) override {
            *got = 0;
            incoming.clear();
            return IoError;
        }
    };
    FakeTransport::Log log;
    FailingRead* fake = nullptr;
    // The factory hands the session the failing transport and keeps a pointer to it, so the test
    // can still queue bytes on it.
    SessionFixture f('p', [&](TimeBase&) {
        auto t = std::make_unique<FailingRead>(&log);
        fake = t.get();
        return t;
    });
    f.s().FormShow();
    f.s().Button2Click();
    f.s().link().assume(ConnectionPhase::AccessRequested);
    fake->incoming = LoggerReply::acknowledgement(LoggerFrame::AccessRequest);
    f.s().poll().setReceiveMode(ReceiveModeKind::Frame);
    // A single tick is enough. The failed read sets the interface status to IoError, closes the
    // interface and stops the poll.
    f.s().Timer2Timer();
    QCOMPARE(f.s().usb().UsbStatus(), int32_t(SerialTransport::IoError));
    // A port that cannot be read is gone: the link-failure reset, saying so.
    QCOMPARE(f.prompt.messages, QStringList{f.s().text(Txt::InterfaceLost)});
    QVERIFY(!f.s().usb().UsbOpen());
    QVERIFY(!f.s().poll().isActive());
}

QTEST_GUILESS_MAIN(TestReceivePoll)
#include "tst_receivepoll.moc"
