// A transfer's whole life on virtual time against the simulated board: guarded from other
// commands, abandoned knowingly by a disconnect, ended when it stalls, a lost link noticed
// while the logger is idle, and the questions that name what would be lost.
#include "protocol/LoggerConfig.h"
#include "protocol/LoggerFrame.h"
#include "records/DataFile.h"
#include "support/SimulatedLink.h"

#include <QTest>

namespace {

// Two measurements of 1 000 records: a reply of 14 005 bytes, about 14.6 s on the line.
SimOptions large() {
    SimOptions o = linked();
    o.storedMeasurements = 2;
    o.recordsPerMeasurement = 1000;
    return o;
}

// The commands a busy logger must not take, and the way out it must keep.
void verifyGuarded(const MainViewState& v) {
    QVERIFY(!v.Button4.enabled && !v.Button5.enabled && !v.Button6.enabled);
    QVERIFY(!v.Button7.enabled && !v.CheckBox1.enabled);
    QVERIFY(v.Button3.enabled);
    QCOMPARE(v.Button3.caption, QString("Desconectar"));
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void commandsWaitForTheLogger_data();
    void commandsWaitForTheLogger();
    void disconnectAbandonsDownload_data();
    void disconnectAbandonsDownload();
    void lostLinkNoticedWhileIdle_data();
    void lostLinkNoticedWhileIdle();
    void stalledDownloadEnds_data();
    void stalledDownloadEnds();
    void recordsBeyondOneReply();
    void failureDuringDownloadEndsIt();
    void releasedWhileTheLinkIsMade_data();
    void releasedWhileTheLinkIsMade();
    void clearNamesWhatItErases_data();
    void clearNamesWhatItErases();
    void connectingReplacesAnOpenedFile();
    void newDownloadDropsTheSavedCaption();
};

void TestTransfer::commandsWaitForTheLogger_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("answered");
    for (const char* op : {"download", "clear", "configuration"}) {
        QTest::addRow("%s answered", op) << op << true;
        QTest::addRow("%s not answered", op) << op << false;
    }
}

void TestTransfer::commandsWaitForTheLogger() {
    QFETCH(QString, operation);
    QFETCH(bool, answered);
    SimOptions o = large();
    const char key = operation == "download" ? '2' : operation == "clear" ? '3' : '4';
    if (!answered)
        o.dropped = QByteArray(1, key);
    Link f('p', o);
    f.connect();
    MainSession& s = f.s();
    if (operation == "download") {
        s.Button6Click();
    } else if (operation == "clear") {
        f.prompt.answers = {true};
        s.Button5Click();
    } else {
        s.sendConfiguration(LoggerConfig{});
    }
    verifyGuarded(f.v());
    f.time.advance(2000); // well within the transfer, or past the answer
    if (answered && operation != "download") {
        QVERIFY(!s.commands().busy());
        QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
        QVERIFY(f.v().Button4.enabled && f.v().CheckBox1.enabled);
        return;
    }
    verifyGuarded(f.v());

    // What a click that still comes does: nothing at all.
    const qsizetype sent = f.board->receivedBlocks().size();
    const int questions = int(f.prompt.questions.size());
    s.Button5Click();
    s.Button6Click();
    QVERIFY(!s.Button4Click());
    QVERIFY(!s.Button7Click());
    s.CheckBox1Click(true);
    QCOMPARE(f.board->receivedBlocks().size(), sent);
    QCOMPARE(int(f.prompt.questions.size()), questions);
    QVERIFY(!s.controls().RecordingRequested);
    QCOMPARE(s.link().BtState(), BtStateKind::Linked);

    if (operation == "download" && answered) {
        // The logger's description stayed whole: every record arrives with its decimals.
        QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 20000));
        QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
        QCOMPARE(s.commands().receipt(), (DownloadReceipt{2000, 2000, 2000, false}));
        QCOMPARE(s.records().rowCountTotal(), 1 + 2 + 2000 + 1);
        QVERIFY(s.records().cell(2, 3).contains(s.regional().decimalSeparator));
        QCOMPARE(s.table().loggerInfo.decimalsCode, 1);
        QCOMPARE(int(f.board->records().size()), 2000); // nothing erased
        QVERIFY(f.v().Button5.enabled && f.v().Button6.enabled && f.v().CheckBox1.enabled);
        return;
    }
    // Unanswered: the logger is given 10 s, then the commands come back with a message.
    QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 40000));
    const QString message = operation == "download"
                                ? QString::fromUtf8("O registrador enviou 0 de 2 000 registros; a "
                                                    "transferência parou.")
                                : QString::fromUtf8("O registrador não respondeu.");
    QCOMPARE(f.prompt.messages, QStringList{message});
    QVERIFY(f.v().Button4.enabled && f.v().CheckBox1.enabled && f.v().Button3.enabled);
    QVERIFY(s.link().RemoteConnected());
}

void TestTransfer::disconnectAbandonsDownload_data() {
    QTest::addColumn<bool>("unsavedBefore");
    QTest::addColumn<int>("answer");
    QTest::newRow("nothing to ask") << false << int(SaveChoice::Discard);
    QTest::newRow("unsaved records discarded") << true << int(SaveChoice::Discard);
    QTest::newRow("unsaved records: cancel") << true << int(SaveChoice::Cancel);
}

void TestTransfer::disconnectAbandonsDownload() {
    QFETCH(bool, unsavedBefore);
    QFETCH(int, answer);
    Link f('i', large());
    f.connect();
    MainSession& s = f.s();
    if (unsavedBefore) {
        s.Button6Click();
        QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 20000));
        QVERIFY(s.recordsUnsaved());
    }
    s.Button6Click();
    f.time.advance(5000); // a third of the reply has come
    f.prompt.saveAnswers = {SaveChoice(answer)};
    s.Button3Click();
    QCOMPARE(int(f.prompt.saveQuestions.size()), unsavedBefore ? 1 : 0);
    if (SaveChoice(answer) == SaveChoice::Cancel) {
        // The download goes on as if nothing had been clicked.
        QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 20000));
        QCOMPARE(s.commands().receipt().received, 2000);
        QVERIFY(s.link().RemoteConnected());
        return;
    }
    QCOMPARE(f.board->receivedBlocks().last().bytes,
             LoggerFrame::command(LoggerFrame::RecordingSwitch, LoggerFrame::kRecordingOff));
    // The record bytes still on their way are not taken for module texts: the disconnect
    // ends with the module's "OK+LOST" once they are through.
    QVERIFY(f.time.advanceUntil([&] { return !s.link().RemoteConnected(); }, 30000));
    QCOMPARE(f.v().StatusBar1[1], "BT Desconectado. Dispositivo: " + kAddress);
    QCOMPARE(f.v().StatusBar1[2], QString("Desconetado"));
    QCOMPARE(s.records().rowCountTotal(), 2); // the partial reply was discarded
    QCOMPARE(f.v().DownloadProgress, -1);
    QVERIFY(f.prompt.messages.isEmpty());
    QVERIFY(f.v().Button2.enabled && f.v().Button7.enabled);
    QCOMPARE(s.poll().discarding(), 0u);
    // A new connection works.
    f.connect();
}

void TestTransfer::lostLinkNoticedWhileIdle_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("module reports the link lost") << "lost";
    QTest::newRow("lost while the configuration dialog is open") << "lost, dialog open";
    QTest::newRow("board unplugged") << "unplugged";
}

void TestTransfer::lostLinkNoticedWhileIdle() {
    QFETCH(QString, how);
    SimOptions o = linked();
    if (how.startsWith("lost"))
        o.lostAfterMs = 9000;
    Link f('p', o);
    f.connect();
    f.download();
    MainSession& s = f.s();
    const QStringList records = f.table();
    if (how == "lost, dialog open")
        QVERIFY(s.Button4Click()); // the poll reads frames while the dialog is open
    if (how == "unplugged") {
        f.time.advance(1000);
        f.board->close();
    }
    const qint64 t0 = f.time.nowMs();
    QVERIFY(f.time.advanceUntil([&] { return !s.link().RemoteConnected(); }, 10000));
    // Noticed within a poll tick or two of the event.
    QVERIFY2(f.time.nowMs() - (how == "unplugged" ? t0 : 9000) <= 400,
             qPrintable(QString::number(f.time.nowMs())));
    QCOMPARE(f.table(), records); // the records shown are kept
    QVERIFY(f.v().Salvarcomo1.enabled);
    QVERIFY(!f.v().Button6.enabled && !f.v().Button5.enabled && !f.v().Button4.enabled);
    if (how == "unplugged") {
        QVERIFY(!s.usb().UsbOpen());
        QCOMPARE(f.prompt.messages.size(), 1);
        return;
    }
    QCOMPARE(f.v().StatusBar1[1], "BT Desconectado. Dispositivo: " + kAddress);
    QCOMPARE(f.v().StatusBar1[2], QString("Desconetado"));
    QCOMPARE(f.v().Button3.caption, QString("Conectar"));
    QCOMPARE(f.v().Panel7, PanelColour::Red);
    QVERIFY(f.v().Button2.enabled && f.v().Button7.enabled);
    QVERIFY(f.prompt.messages.isEmpty());
    QVERIFY(!s.poll().isActive() && !s.link().Timer3->isActive());
}

void TestTransfer::stalledDownloadEnds_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    QTest::newRow("no reply") << 'i' << "drop" << 0
                              << "The logger sent 0 of 2 000 records; the transfer stopped."
                              << "Incomplete: 0 of 2 000 records";
    // 14 005 - 100 bytes: 1 985 whole records.
    QTest::newRow("reply never completes")
        << 'p' << "truncate" << 1985
        << QString::fromUtf8("O registrador enviou 1 985 de 2 000 registros; a transferência "
                             "parou.")
        << "Incompleto: 1 985 de 2 000 registros";
    // The first half, 7 002 bytes: 999 whole records.
    QTest::newRow("reply pauses too long")
        << 'e' << "pause" << 999
        << QString::fromUtf8("El registrador envió 999 de 2 000 registros; la transferencia "
                             "se detuvo.")
        << "Incompleto: 999 de 2 000 registros";
}

void TestTransfer::stalledDownloadEnds() {
    QFETCH(char, language);
    QFETCH(QString, fault);
    QFETCH(int, received);
    QFETCH(QString, message);
    QFETCH(QString, status);
    SimOptions o = large();
    if (fault == "drop")
        o.dropped = "2";
    else if (fault == "truncate")
        o.truncated['2'] = -100;
    else
        o.splitGapMs['2'] = 60000; // the second half comes a minute later
    Link f(language, o);
    f.connect();
    MainSession& s = f.s();
    bool finished = false;
    bool complete = true;
    QObject::connect(&s, &MainSession::downloadFinished, [&](bool c) {
        finished = true;
        complete = c;
    });
    s.Button6Click();
    const qint64 t0 = f.time.nowMs();
    QVERIFY(f.time.advanceUntil([&] { return finished; }, 60000));
    // Ten seconds after the last byte came, at a byte every 1.04 ms.
    const qint64 bytesSent = fault == "drop" ? 0 : fault == "truncate" ? 13905 : 7002;
    const qint64 lastByteMs = bytesSent * 10000 / 9600;
    const qint64 tookMs = f.time.nowMs() - t0;
    QVERIFY2(tookMs >= lastByteMs + 10000 && tookMs <= lastByteMs + 12000,
             qPrintable(QString::number(tookMs)));
    QVERIFY(!complete);
    QCOMPARE(f.prompt.messages, QStringList{message});
    QCOMPARE(f.v().StatusBar1[2], status);
    QCOMPARE(s.commands().receipt(), (DownloadReceipt{2000, 2000, received, true}));
    // What arrived is kept, as an unsaved record set that can be saved.
    const int separators = received == 0 ? 0 : received > 1000 ? 2 : 1;
    QCOMPARE(s.records().rowCountTotal(), received == 0 ? 2 : 1 + separators + received + 1);
    QCOMPARE(s.recordsUnsaved(), received > 0);
    QVERIFY(f.v().Salvarcomo1.enabled);
    // The connection is still usable.
    QVERIFY(s.link().RemoteConnected());
    QVERIFY(f.v().Button5.enabled && f.v().Button6.enabled && f.v().Button4.enabled);
    QCOMPARE(s.poll().receiveMode(), ReceiveModeKind::Text);
    QVERIFY(s.poll().isActive());
    f.prompt.saveAnswers = {SaveChoice::Discard};
    s.Button3Click();
    QVERIFY(f.time.advanceUntil([&] { return !s.link().RemoteConnected(); }, 80000));
    QCOMPARE(f.v().StatusBar1[2], QString("Desconetado"));
}

void TestTransfer::recordsBeyondOneReply() {
    // The logger holds more than one reply carries: the records that fit are kept, the
    // rest announced as left in the logger, and its bytes never read as module texts.
    SimOptions o = linked();
    o.oversize = true;
    o.storedMeasurements = 5;
    o.recordsPerMeasurement = 1000;
    o.recordCount = 5000;
    Link f('i', o);
    f.connect();
    MainSession& s = f.s();
    s.Button6Click();
    QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 60000));
    QCOMPARE(s.commands().receipt(), (DownloadReceipt{5000, 5000, 3713, false}));
    QCOMPARE(f.prompt.messages,
             QStringList{"The logger holds 5 000 records; one download carries at most 3 713, "
                         "and 1 287 were left in the logger."});
    QCOMPARE(f.v().StatusBar1[2], QString("Incomplete: 3 713 of 5 000 records"));
    QVERIFY(s.recordsUnsaved() && f.v().Salvarcomo1.enabled);
    f.prompt.saveAnswers = {SaveChoice::Discard};
    s.Button3Click();
    QVERIFY(f.time.advanceUntil([&] { return !s.link().RemoteConnected(); }, 60000));
    QCOMPARE(f.v().StatusBar1[2], QString("Desconetado"));
}

void TestTransfer::failureDuringDownloadEndsIt() {
    // The board goes away mid-transfer: the download is over, and once the interface is
    // opened again a new connection and download work.
    Link f('p', large());
    f.connect();
    MainSession& s = f.s();
    s.Button6Click();
    f.time.advance(3000);
    f.board->close();
    QVERIFY(f.time.advanceUntil([&] { return !s.usb().UsbOpen(); }, 1000));
    QVERIFY(!s.commands().busy());
    QCOMPARE(f.v().DownloadProgress, -1);
    f.time.advance(20000); // the rest of the reply is lost with the closed port
    s.Button2Click();
    QVERIFY(s.usb().UsbOpen());
    s.DeviceChosen(QStringLiteral("1"), kAddress);
    f.connect();
    s.Button6Click();
    QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 30000));
    QCOMPARE(s.commands().receipt().received, 2000);
}

void TestTransfer::releasedWhileTheLinkIsMade_data() {
    QTest::addColumn<QString>("result");
    QTest::newRow("link made") << "OK+CONN";
    QTest::newRow("link refused") << "OK+CONNF";
}

void TestTransfer::releasedWhileTheLinkIsMade() {
    // A release (the command line's, on a signal) while "AT+CON" awaits its answer: a link
    // the module then makes is left at once, so the logger is never left linked.
    QFETCH(QString, result);
    SimOptions o;
    o.connDelayMs = 1000; // the result comes between two PIO answers
    o.connResult = result;
    Link f('i', o);
    MainSession& s = f.s();
    bool unlinked = false;
    QObject::connect(&s, &MainSession::unlinked, [&] { unlinked = true; });
    s.Button3Click();
    f.time.advance(400); // the address check answered; "AT+CON" sent
    QVERIFY(f.sent().last().contains("AT+CON"));
    QVERIFY(s.disconnectLogger(false));
    QVERIFY(f.time.advanceUntil([&] { return unlinked; }, 10000));
    QVERIFY(!f.board->isLinked());
    const QStringList sent = f.sent();
    if (result == "OK+CONN") {
        QVERIFY(sent.join('\n').contains("AT+PIO30"));
        QCOMPARE(sent.last().section(' ', 1), QString("AT"));
        QVERIFY(!sent.join('\n').contains("05 37 00 00 01")); // no access requested
    } else {
        QVERIFY(!s.link().RemoteConnected());
    }
}

void TestTransfer::clearNamesWhatItErases_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("question");
    QTest::newRow("i, nothing downloaded")
        << 'i' << "nothing"
        << "Erase the 2 000 records held by the logger? 2 000 of them were not downloaded in this "
           "connection.\n\nDo you really want to continue?";
    QTest::newRow("p, a stopped download")
        << 'p' << "stopped"
        << QString::fromUtf8("Apagar os 2 000 registros guardados no registrador? 15 deles não "
                             "foram carregados nesta conexão.\n\nDeseja realmente continuar?");
    QTest::newRow("e, all downloaded")
        << 'e' << "all"
        << QString::fromUtf8("¿Borrar los 2 000 registros que guarda el registrador?\n\n¿Desea "
                             "realmente continuar?");
}

void TestTransfer::clearNamesWhatItErases() {
    QFETCH(char, language);
    QFETCH(QString, before);
    QFETCH(QString, question);
    SimOptions o = large();
    if (before == "stopped")
        o.truncated['2'] = -100;
    Link f(language, o);
    f.connect();
    MainSession& s = f.s();
    if (before != "nothing") {
        s.Button6Click();
        QVERIFY(f.time.advanceUntil([&] { return !s.commands().busy(); }, 40000));
    }
    f.prompt.answers = {false};
    s.Button5Click();
    QCOMPARE(int(f.prompt.questions.size()), 1);
    QCOMPARE(f.prompt.questions[0].text, question);
    QCOMPARE(f.prompt.questions[0].title, Texts::text(Txt::ClearTitle, language));
    QVERIFY(f.prompt.questions[0].defaultNo);
    QCOMPARE(int(f.board->records().size()), 2000);
}

void TestTransfer::connectingReplacesAnOpenedFile() {
    Link f('p', linked());
    f.connect();
    f.download();
    const QString path = f.save(QStringLiteral("a.dat"));
    f.s().Button3Click();
    QVERIFY(f.time.advanceUntil([&] { return !f.s().link().RemoteConnected(); }, 5000));
    f.s().Abrir1Click([path] { return path; });
    QVERIFY(f.v().caption.contains("a.dat"));
    QVERIFY(f.v().Grafico1.enabled && f.v().Imprimir1.enabled);
    QCOMPARE(f.v().Edit3.text.trimmed(), QString("Ensaio"));

    f.connect();
    const MainViewState& v = f.v();
    QCOMPARE(v.caption, QString("TERVIX.V1.0"));
    QVERIFY(!v.Grafico1.enabled && !v.Imprimir1.enabled && !v.Salvarcomo1.enabled);
    QVERIFY(!v.ExportarCsv1.enabled);
    for (const EditState* e : {&v.Edit1, &v.Edit3, &v.Edit4, &v.Edit5})
        QVERIFY(e->text.isEmpty());
    QCOMPARE(f.s().table().RecordOrigin, RecordOriginKind::Downloaded);
    QCOMPARE(f.s().records().rowCountTotal(), 2);
    QCOMPARE(f.s().table().loggerInfo.equipmentNumber, 1234); // the logger's, shown
}

void TestTransfer::newDownloadDropsTheSavedCaption() {
    Link f('i', linked());
    f.connect();
    f.download();
    f.save(QStringLiteral("first.dat"));
    QVERIFY(f.v().caption.contains("first.dat"));
    f.download();
    QCOMPARE(f.v().caption, QString("TERVIX.V1.0"));
    QVERIFY(f.s().recordsUnsaved());
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
