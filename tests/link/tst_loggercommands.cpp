// Logger commands on a scripted interface: the configuration reply, the download and its
// wait, the clear sequence, and their failures.
#include "protocol/LoggerFrame.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QTest>

namespace {

// A pressure logger in PSI with one decimal, equipment 77, 9 measurements configured.
QByteArray configurationFrame(int stored, int replyLength, int perMeasurement) {
    // Only stored, replyLength and perMeasurement vary, so the unit, equipment number and
    // configured count (PSI, 77, 9) can be checked the same way in every test. replyLength is
    // carried in the reply and read back as the session's RecordsReplyLength, as
    // configurationReply checks.
    LoggerInfo info;
    info.storedMeasurements = stored;
    info.decimalsCode = 1;
    info.measurementType = 1;
    info.unitCode = 3;
    info.equipmentNumber = 77;
    info.recordsPerMeasurement = perMeasurement;
    info.configuredMeasurements = 9;
    return Replies::configuration(info, replyLength);
}

// A records reply of n records, dated 5 December 10:00:0k, value k.
QByteArray recordsReply(int n, int announced = -1) {
    // k % 60 keeps the seconds field within 0..59 for any n. The value k makes each record easy to
    // find: record 10 shows in the table as "  0010    ".
    QList<Replies::Record> records;
    for (int k = 1; k <= n; ++k)
        records.append({5, 12, 10, 0, k % 60, quint16(k)});
    return Replies::records(records, announced);
}

// Brings a session to the state after the logger's configuration reply. The write log is cleared,
// so each test sees only the frames its own commands send.
struct Ready : SessionFixture {
    explicit Ready(char language = 'p', int stored = 1, int perMeasurement = 10)
        : SessionFixture(language) {
        s().FormShow();
        s().Button2Click();
        s().DeviceChosen("1", "A1B2C3D4E5F6");
        s().link().assume(ConnectionPhase::AccessConfirmed);
        // The announced length is a 5-byte header plus 7 bytes per record. With the defaults (1
        // stored, 10 per measurement) that is 5 + 7 × 10 × 1 = 75 bytes.
        deliver(configurationFrame(stored, 5 + 7 * perMeasurement * stored, perMeasurement),
                ReceiveModeKind::Frame);
        log.writes.clear();
    }
    // The receive mode is set before the bytes are queued and the poll started, so the single tick
    // reads them in that mode.
    void deliver(const QByteArray& bytes, ReceiveModeKind mode) {
        s().poll().setReceiveMode(mode);
        fake->incoming = bytes;
        s().poll().start();
        s().guarded([this] { s().Timer2Timer(); }); // as the timer runs it
    }
};

} // namespace

class TestLoggerCommands : public QObject {
    Q_OBJECT
private slots:
    void configurationReply_data();
    void configurationReply();
    void downloadWaitsForWholeReply();
    void slowDownloadEndsAtItsDeadline();
    void downloadEndsWhateverTheAnnouncedLength_data();
    void downloadEndsWhateverTheAnnouncedLength();
    void emptyRecordsReply();
    void incompleteRecordsReply();
    void impossibleDateStopsDownload();
    void downloadWriteFails();
    void clearSequence_data();
    void clearSequence();
    void clearWriteFails();
};

// The first row is a real length taken as hex: 0x0839 = 2105 = 5 + 7 × 300, with 0x012C = 300
// records. The second row is a header-only reply with nothing stored.
void TestLoggerCommands::configurationReply_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("perMeasurement");
    QTest::newRow("300 records, 2105 bytes") << 1 << 0x0839 << 0x012C;
    QTest::newRow("nothing stored") << 0 << 5 << 10;
}

void TestLoggerCommands::configurationReply() {
    QFETCH(int, stored);
    QFETCH(int, length);
    QFETCH(int, perMeasurement);
    // A bare SessionFixture with no device chosen. The tick is run directly, without starting the
    // poll or guarding it, which shows that a frame-mode tick alone is enough to handle the reply.
    SessionFixture f('i');
    f.s().FormShow();
    f.s().Button2Click();
    f.s().link().assume(ConnectionPhase::AccessConfirmed);
    f.fake->incoming = configurationFrame(stored, length, perMeasurement);
    f.s().poll().setReceiveMode(ReceiveModeKind::Frame);
    f.s().Timer2Timer();
    const MainSession& s = f.s();
    QCOMPARE(s.commands().RecordsReplyLength, uint32_t(length));
    QCOMPARE(s.table().loggerInfo.recordsPerMeasurement, perMeasurement);
    QCOMPARE(s.table().loggerInfo.storedMeasurements, stored);
    QCOMPARE(s.table().loggerInfo.unitCode, 3);
    QCOMPARE(f.v().Label14, QString("PSI"));
    // Label18 shows stored over configured measurements, for example "1/9" or "0/9".
    QCOMPARE(f.v().Label18, QStringLiteral("%1/9").arg(stored));
    QCOMPARE(f.v().Label19, QString("77"));
    QCOMPARE(s.table().TForm3.Edit2, QString::number(perMeasurement));
    QCOMPARE(s.table().TForm3.Edit1, QString("9"));
    QCOMPARE(f.v().StatusBar1[2], QString("Finished"));
    QVERIFY(f.v().Button4.enabled && f.v().CheckBox1.enabled);
    // Buttons 5 and 6, which start the clear and the download in the tests below, are enabled only
    // when something is stored.
    QCOMPARE(f.v().Button5.enabled, stored > 0);
    QCOMPARE(f.v().Button6.enabled, stored > 0);
}

void TestLoggerCommands::downloadWaitsForWholeReply() {
    Ready f('p', 1, 10); // 5 + 7 x 10 = 75 bytes
    QCOMPARE(f.s().commands().RecordsReplyLength, 75u);
    // The clock date feeds both Edit1 and the default file name checked at the end.
    f.clock.set(QDateTime(QDate(2019, 1, 3), QTime(9, 0)));
    f.s().Button6Click();
    QCOMPARE(f.log.writes, QList<QByteArray>{LoggerFrame::downloadRecords()});
    // Starting the download sends one frame and sets the poll to a 300 ms interval.
    QCOMPARE(f.s().poll().interval(), 300);
    const QByteArray reply = recordsReply(10);
    f.fake->incoming = reply.left(74);
    // Five seconds with 74 of the 75 bytes: the reply is not taken while it is short, yet the
    // progress is already shown.
    f.time.advance(5000);
    QCOMPARE(f.v().StatusBar1[2], QString("Aguarde. Tranferindo..."));
    QCOMPARE(f.v().DownloadProgress, 9); // 74 of 75 bytes: 9 whole records of 10
    QCOMPARE(f.v().DownloadAnnounced, 10);
    QVERIFY(!f.s().poll().isActive());
    QCOMPARE(f.fake->incoming.size(), 74); // nothing read yet

    f.fake->incoming = reply;
    // Once the whole reply is queued, one second plus one 300 ms interval is enough to finish it.
    f.time.advance(1000 + 300);
    QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
    // The 10 records plus three other rows. Row 11 holds record 10, so the records start at row 2.
    QCOMPARE(f.s().records().rowCountTotal(), 1 + 1 + 10 + 1);
    QCOMPARE(f.s().records().cell(11, 0), QString("  0010    "));
    QCOMPARE(f.v().Edit1.text, QString("03/01/2019"));
    QCOMPARE(f.s().commands().defaultFileName, QString("2019_01_03_D00"));
    // -1 clears the progress display once the download has ended.
    QCOMPARE(f.v().DownloadProgress, -1);
    QVERIFY(f.prompt.messages.isEmpty());
}

void TestLoggerCommands::slowDownloadEndsAtItsDeadline() {
    // A reply that trickles in, a byte a second, is never quiet for 10 s; it ends when it is
    // not whole 10 s after its time on the line (75 bytes: 1 s).
    Ready f('i', 1, 10);
    f.s().Button6Click();
    const QByteArray reply = recordsReply(10);
    int seconds = 0;
    // The cap of 60 iterations makes a download that never ends fail the test instead of hanging
    // it.
    while (f.s().commands().busy() && seconds < 60) {
        f.fake->incoming += reply.mid(seconds, 1);
        f.time.advance(1000);
        ++seconds;
    }
    // Bytes are added at seconds 0 to 10, so 11 bytes have arrived: a 5-byte header plus 6 bytes,
    // short of one 7-byte record. That is why the message says 0 records.
    QCOMPARE(seconds, 11);
    QCOMPARE(f.s().commands().receipt(), (DownloadReceipt{10, 10, 0, true}));
    QCOMPARE(f.prompt.messages,
             QStringList{"The logger sent 0 of 10 records; the transfer stopped."});
}

void TestLoggerCommands::downloadEndsWhateverTheAnnouncedLength_data() {
    QTest::addColumn<int>("announced");
    QTest::newRow("0 bytes") << 0;
    QTest::newRow("4 bytes") << 4;
}

void TestLoggerCommands::downloadEndsWhateverTheAnnouncedLength() {
    // A configuration that announces a records reply shorter than its header: a download
    // that gets nothing still ends, 10 s on.
    QFETCH(int, announced);
    Ready f('i');
    // The Ready constructor's configuration reply has already moved the link past AccessConfirmed,
    // so the phase is set again before a second configuration is taken.
    f.s().link().assume(ConnectionPhase::AccessConfirmed);
    // Both announced lengths, 0 and 4, are below the 5-byte header of a records reply.
    f.deliver(configurationFrame(1, announced, 10), ReceiveModeKind::Frame);
    QCOMPARE(f.s().commands().RecordsReplyLength, uint32_t(announced));
    f.s().Button6Click();
    QVERIFY(f.s().commands().busy());
    // 11 s is just past the 10 s after which the download is given up.
    f.time.advance(11000);
    QVERIFY(!f.s().commands().busy());
    QCOMPARE(f.s().commands().receipt(), (DownloadReceipt{0, 10, 0, true}));
}

void TestLoggerCommands::emptyRecordsReply() {
    Ready f('e');
    f.clock.set(QDateTime(QDate(2019, 1, 3), QTime(9, 0)));
    f.s().Button6Click();
    f.deliver(recordsReply(0), ReceiveModeKind::Frame); // L = 5
    // The records reply's own header replaces the 75 bytes announced by the configuration with 5.
    QCOMPARE(f.s().commands().RecordsReplyLength, 5u);
    QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
    // An empty reply leaves only the two non-record rows, yet the download counts as done and can
    // be saved.
    QCOMPARE(f.s().records().rowCountTotal(), 2);
    QCOMPARE(f.v().Edit1.text, QString("03/01/2019"));
    QCOMPARE(f.s().commands().defaultFileName, QString("2019_01_03_D00"));
    QVERIFY(f.v().Salvarcomo1.enabled && !f.v().Edit3.readOnly);
}

void TestLoggerCommands::incompleteRecordsReply() {
    // Two measurements of 10 records: the configuration announces 5 + 7 × 20 = 145 bytes.
    Ready f('i', 2, 10);
    f.s().Button6Click();
    // The reply announces 20 records; 8 and a half arrived.
    f.deliver(recordsReply(20).left(5 + 7 * 8 + 3), ReceiveModeKind::Frame);
    // The 64 bytes delivered are 5 + 7 × 8 + 3: eight whole records and 3 bytes of the ninth. Only
    // the eight whole records are loaded.
    QCOMPARE(f.prompt.messages, QStringList{"The logger's reply was incomplete: only the records "
                                            "received were loaded."});
    QCOMPARE(f.s().records().cell(9, 0), QString("  0008    "));
    QCOMPARE(f.s().records().rowCountTotal(), 1 + 1 + 8 + 1);
    // Marked as incomplete, not as done.
    QCOMPARE(f.v().StatusBar1[2], QString("Incomplete: 8 of 20 records"));
    QCOMPARE(f.s().commands().receipt(), (DownloadReceipt{20, 20, 8, false}));
}

void TestLoggerCommands::impossibleDateStopsDownload() {
    Ready f('p');
    f.s().Button6Click();
    QByteArray reply = recordsReply(5);
    // Offset 5 + 7 × 2 = 19 is the first byte of the third record, which holds its day.
    reply[5 + 7 * 2] = 0; // record 3: day 0
    f.deliver(reply, ReceiveModeKind::Frame);
    QCOMPARE(f.prompt.messages.size(), 1);
    QCOMPARE(f.s().records().cell(3, 0), QString("  0002    ")); // rows before it stay
    // The download neither finishes nor falls back to text mode, and saving stays disabled.
    QCOMPARE(f.v().StatusBar1[2], QString("Aguarde. Tranferindo..."));
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Frame);
    QVERIFY(!f.v().Salvarcomo1.enabled);
}

void TestLoggerCommands::downloadWriteFails() {
    Ready f('e');
    // From 0, every write fails, starting with the download request itself.
    f.fake->failWritesFrom = 0;
    f.s().Button6Click();
    QCOMPARE(f.prompt.messages, (QStringList{"Error al intentar enviar datos.",
                                             "Error para abrir el dispositivo USB."}));
    QVERIFY(!f.s().usb().UsbOpen());
    QCOMPARE(f.v().DownloadProgress, -1);
    // A failed send leaves no progress display and no Timer3 running.
    QVERIFY(!f.s().link().Timer3->isActive());
}

// Each language is run with both answers, giving six rows. The count of 20 comes from
// Ready(language, 2, 10), which stores 2 measurements of 10 records.
void TestLoggerCommands::clearSequence_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");
    for (bool yes : {true, false}) {
        const char* answer = yes ? "yes" : "no";
        // The question names what would be erased; every record was downloaded.
        QTest::addRow("p %s", answer)
            << 'p' << yes << "Limpar registros"
            << "Apagar os 20 registros guardados no registrador?\n\nDeseja realmente continuar?"
            << "Limpando registros";
        QTest::addRow("e %s", answer) << 'e' << yes << "Borrar registros"
                                      << QString::fromUtf8("¿Borrar los 20 registros que guarda el "
                                                           "registrador?\n\n¿Desea realmente "
                                                           "continuar?")
                                      << "Terminado";
        QTest::addRow("i %s", answer)
            << 'i' << yes << "Clear records"
            << "Erase the 20 records held by the logger?\n\nDo you really want to continue?"
            << "Finished";
    }
}

void TestLoggerCommands::clearSequence() {
    QFETCH(char, language);
    QFETCH(bool, yes);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QString, status);
    Ready f(language, 2, 10);
    // The 20 records are downloaded first, so that saving and printing are enabled before the
    // clear.
    f.s().Button6Click();
    f.deliver(recordsReply(20), ReceiveModeKind::Frame);
    f.log.writes.clear();
    QVERIFY(f.v().Salvarcomo1.enabled && f.v().Imprimir1.enabled);
    f.prompt.answers = {yes};
    // The save choice is set to Discard ahead of time, so a save prompt cannot block the clear.
    f.prompt.saveAnswers = {SaveChoice::Discard};
    f.s().Button5Click();
    QCOMPARE(int(f.prompt.questions.size()), 1);
    QCOMPARE(f.prompt.questions[0].title, title);
    QCOMPARE(f.prompt.questions[0].text, question);
    // The question defaults to No, so an accidental confirmation does not erase the logger.
    QVERIFY(f.prompt.questions[0].defaultNo);
    if (!yes) {
        QVERIFY(f.log.writes.isEmpty());
        // 1 + 2 + 20 + 1 = 24 rows: answering No leaves the downloaded table as it was.
        QCOMPARE(f.s().records().rowCountTotal(), 1 + 2 + 20 + 1);
        return;
    }
    QCOMPARE(f.log.writes, QList<QByteArray>{LoggerFrame::clearRecords()});
    QCOMPARE(f.v().StatusBar1[2], status);
    // The header and 39 empty rows; the instrument panel emptied.
    const RecordSet& r = f.s().records();
    // The table is reset to a fixed 40 rows: the header plus 39 empty ones.
    QCOMPARE(r.rowCountTotal(), 40);
    QVERIFY(!r.cell(0, 0).isEmpty());
    QCOMPARE(r.row(39), RecordSet::Row{});
    QVERIFY(f.v().Label13.isEmpty() && f.v().Label19.isEmpty() && f.v().Edit1.text.isEmpty());
    QVERIFY(!f.v().Grafico1.enabled && f.v().Edit3.readOnly);
    // Nothing left to save or print.
    QVERIFY(!f.v().Salvarcomo1.enabled && !f.v().Imprimir1.enabled);

    // The logger's answer: nothing stored any more.
    f.time.advance(200);
    // 200 ms on, the poll is either stopped or still in frame mode, so the acknowledgement below
    // is read as a frame.
    QVERIFY(!f.s().poll().isActive() || f.s().poll().receiveMode() == ReceiveModeKind::Frame);
    f.deliver(LoggerReply::acknowledgement(LoggerFrame::ClearRecords), ReceiveModeKind::Frame);
    QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
    QVERIFY(!f.v().Button5.enabled && !f.v().Button6.enabled);
    // The clear acknowledgement returns the poll to text mode and disables both logger commands,
    // since nothing is stored.
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Text);
}

void TestLoggerCommands::clearWriteFails() {
    Ready f('p');
    f.fake->failWritesFrom = 0;
    f.prompt.answers = {true};
    // No download comes before this clear, and the answer Yes lets the failing write happen.
    f.s().Button5Click();
    QCOMPARE(f.prompt.messages,
             (QStringList{"Erro ao tentar enviar dados.", "Erro ao abrir o dispositivo USB."}));
    // The status stays empty because the clear never started.
    QVERIFY(f.v().StatusBar1[2].isEmpty());
    QVERIFY(!f.s().usb().UsbOpen());
}

QTEST_GUILESS_MAIN(TestLoggerCommands)
#include "tst_loggercommands.moc"
