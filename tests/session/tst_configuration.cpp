// The configuration dialog's state and actions on a scripted interface with a frozen clock:
// the frame, the checks, the mode buttons, the clock refresh and the logger's answer.
#include "base/Ticker.h"
#include "protocol/LoggerFrame.h"
#include "session/ConfigurationEditor.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QTest>

namespace {

// A configuration reply: 300 records per measurement, 9 measurements configured.
QByteArray configurationReply() {
    // The two counts set here come back as "300" and "9" in the editor's records and measurements
    // fields once the reply has been read, which fieldsKeptBetweenOpenings checks.
    LoggerInfo info;
    info.storedMeasurements = 1;
    info.measurementType = 1;
    info.recordsPerMeasurement = 300;
    info.configuredMeasurements = 9;
    return Replies::configuration(info, LoggerReply::recordsReplyLength(0));
}

// A session connected to the logger (its configuration reply read), and the dialog.
struct Connected : SessionFixture {
    // The constructor brings the session to a read configuration. The fake's incoming bytes are
    // set and the poll is put in frame mode before Timer2Timer runs, so that one tick reads the
    // reply as a frame. answerIsRead shows the mode is back to Text afterwards.
    explicit Connected(char language = 'p') : SessionFixture(language) {
        s().FormShow();
        s().Button2Click();
        s().link().assume(ConnectionPhase::AccessConfirmed);
        fake->incoming = configurationReply();
        s().poll().setReceiveMode(ReceiveModeKind::Frame);
        s().Timer2Timer();
        // Writes made while connecting are dropped, so each test's log.writes holds only what the
        // editor sends. The frame and beyondOneDownloadIsAsked tests compare these writes by count
        // and content.
        log.writes.clear();
        // The counter rises by one for each change notification from the editor. clockRefresh uses
        // it to see one notification per clock refresh and none once the dialog is closed.
        editor.setChangedCallback([this] { ++changes; });
    }
    // "Configurar", then the fields as the user leaves them, then "Enviar".
    void send(const QString& interval, const QString& records, const QString& measurements,
              bool continuous = false) {
        open();
        editor.MaskEdit1Change(interval);
        // The mode is chosen before the counts are typed. In continuous mode the count fields are
        // already read-only, so the typed records and measurements are ignored and the frame
        // carries 3600 and 1, as the "continuous" row shows.
        if (continuous)
            editor.RadioButton3Click();
        editor.Edit2Change(records);
        editor.Edit1Change(measurements);
        s().guarded([this] { editor.Button1Click(); });
    }
    // "Configurar" is Button4 on the main window. Opening switches the poll to frame mode
    // (answerIsRead) and clears the status panel (clockRefresh). send() calls this again even when
    // the dialog is already open.
    void open() {
        s().Button4Click();
        editor.FormShow();
    }

    // The editor is built from s() after the SessionFixture base and before the constructor body
    // runs. So it already exists when the body feeds in the configuration reply that fills its
    // count fields.
    ConfigurationEditor editor{s()};
    int changes = 0;
};

// QByteArray::fromHex skips characters that are not hex digits, so the expected frames can be
// written in spaced groups.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

} // namespace

class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void refused_data();
    void refused();
    void modeButtons();
    void fieldsKeptBetweenOpenings();
    void captions_data();
    void captions();
    void clockRefresh();
    void writeFails();
    void answerIsRead();
    void beyondOneDownloadIsAsked_data();
    void beyondOneDownloadIsAsked();
};

void TestConfiguration::frame_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QDateTime>("pcTime");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("measurements");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("status");
    const QDateTime dec9(QDate(2025, 12, 9), QTime(14, 5, 30));
    // Traced: 0E 05 1E is 14:05:30 and 09 0C 19 is 9/12/25 from the PC clock. 00 00 0A is the 10 s
    // interval and 01 2C the 300 records. Then come 01 for fixed mode (02 in the continuous row)
    // and 02 measurements.
    QTest::newRow("example") << 'p' << dec9 << "00:00:10"
                             << "300"
                             << "2" << false << hex("1234000001 0E051E 090C19 00000A 012C 01 02")
                             << "Arquivo enviado.";
    // These are the upper limits, 3600 records (0E10) and 50 measurements (0x32). Since 3600 x 50
    // exceeds 3713, this row also gets the download question, which frame() answers yes.
    QTest::newRow("largest counts")
        << 'e' << dec9 << "00:00:01"
        << "3600"
        << "50" << false << hex("1234000001 0E051E 090C19 000001 0E10 01 32") << "Archivo enviado.";
    // Blanks around the records count are accepted. 01:30:00 is sent as 01 1E 00 and 2 records as
    // 00 02.
    QTest::newRow("smallest counts, blanks around") << 'i' << dec9 << "01:30:00"
                                                    << " 2 "
                                                    << "1" << false
                                                    << hex("1234000001 0E051E 090C19 011E00 0002 "
                                                           "01 01")
                                                    << "file sent.";
    // The year goes out as two digits: 2031 becomes 1F, and 31 January becomes 1F 01. 23:59:59
    // becomes 17 3B 3B in both the clock field and the interval field.
    QTest::newRow("year 2031, last second of a day")
        << 'p' << QDateTime(QDate(2031, 1, 31), QTime(23, 59, 59)) << "23:59:59"
        << "10"
        << "1" << false << hex("1234000001 173B3B 1F011F 173B3B 000A 01 01") << "Arquivo enviado.";
    // Continuous mode puts its own counts into the fields, which then take no typing.
    QTest::newRow("continuous") << 'p' << dec9 << "00:10:00"
                                << "7"
                                << "7" << true << hex("1234000001 0E051E 090C19 000A00 0E10 02 01")
                                << "Arquivo enviado.";
}

void TestConfiguration::frame() {
    QFETCH(char, language);
    QFETCH(QDateTime, pcTime);
    QFETCH(QString, interval);
    QFETCH(QString, records);
    QFETCH(QString, measurements);
    QFETCH(bool, continuous);
    QFETCH(QByteArray, expected);
    QFETCH(QString, status);
    Connected f(language);
    f.clock.set(pcTime);
    // More records than one download carries are sent only once the user said yes.
    f.prompt.answers = {true};
    f.send(interval, records, measurements, continuous);
    // The question count is compared with a bool, so it must be 1 when typed records times
    // measurements exceed 3713 and 0 otherwise. In the continuous row both the typed 7 x 7 and the
    // sent 3600 x 1 stay under the limit.
    QCOMPARE(int(f.prompt.questions.size()),
             records.trimmed().toInt() * measurements.toInt() > 3713);
    // Exactly one write is expected, with the whole frame in a single block.
    QCOMPARE(f.log.writes, QList<QByteArray>{expected});
    QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.messages.join('\n')));
    QCOMPARE(f.v().StatusBar1[2], status);
    // Sending leaves the poll in frame mode, which is how the logger's answer fed in by
    // answerIsRead gets read.
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Frame);
    QVERIFY(f.s().usb().UsbOpen());
}

void TestConfiguration::refused_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("measurements");
    QTest::addColumn<QStringList>("messages");
    // Each row expects the messages in the order the checks run, records before measurements, as
    // "both, one click" shows.
    const QString records = QString::fromUtf8("Número de registro deve ser entre 2 e 3600");
    const QString measurements = QString::fromUtf8("Número de medições deve ser entre 1 e 50");
    QTest::newRow("records 1") << 'p' << "00:00:10"
                               << "1"
                               << "2" << QStringList{records};
    QTest::newRow("records 3601") << 'p' << "00:00:10"
                                  << "3601"
                                  << "2" << QStringList{records};
    QTest::newRow("records empty") << 'p' << "00:00:10"
                                   << ""
                                   << "2" << QStringList{records};
    // "2.5" fails like an out-of-range value. The records field has to read as a whole number from
    // 2 to 3600.
    QTest::newRow("records not whole") << 'p' << "00:00:10"
                                       << "2.5"
                                       << "2" << QStringList{records};
    QTest::newRow("records negative") << 'p' << "00:00:10"
                                      << "-10"
                                      << "2" << QStringList{records};
    // A count too large for any integer type is refused with the same records message rather than
    // wrapping into range.
    QTest::newRow("records huge") << 'p' << "00:00:10"
                                  << "99999999999999999999"
                                  << "2" << QStringList{records};
    QTest::newRow("measurements 0") << 'p' << "00:00:10"
                                    << "300"
                                    << "0" << QStringList{measurements};
    QTest::newRow("measurements 51") << 'p' << "00:00:10"
                                     << "300"
                                     << "51" << QStringList{measurements};
    QTest::newRow("measurements empty") << 'p' << "00:00:10"
                                        << "300"
                                        << "" << QStringList{measurements};
    QTest::newRow("both, one click") << 'p' << "00:00:10"
                                     << "3601"
                                     << "51" << QStringList{records, measurements};
    // Both messages come from one click, in the Spanish session's own strings.
    QTest::newRow("both, Spanish") << 'e' << "00:00:10"
                                   << "1"
                                   << "0"
                                   << QStringList{"El número de registro debe ser entre 2 y 3600",
                                                  "El número de registro debe ser entre 1 y 50"};
    QTest::newRow("both, English")
        << 'i' << "00:00:10"
        << "1"
        << "0"
        << QStringList{"The number of records must be a number between 2 and 3600 ",
                       "The number of records must be a number between 1 and 50 "};
    // The interval is read first: a bad one stops everything, the counts unchecked.
    const auto notATime = [](const char* field) {
        return QString::fromUtf8("\"%1\" não é um intervalo de registro válido: use hh:mm:ss, com "
                                 "horas de 00 a 23 e minutos e segundos de 00 a 59.")
            .arg(QString::fromLatin1(field));
    };
    // Records 1 and measurements 51 are both invalid here, yet only the interval message is
    // expected.
    QTest::newRow("25:00:00") << 'p' << "25:00:00"
                              << "1"
                              << "51" << QStringList{notATime("25:00:00")};
    QTest::newRow("00:61:00") << 'p' << "00:61:00"
                              << "300"
                              << "2" << QStringList{notATime("00:61:00")};
    QTest::newRow("00:00:60") << 'p' << "00:00:60"
                              << "300"
                              << "2" << QStringList{notATime("00:00:60")};
    // The mask's unfilled positions arrive as blanks and are quoted back in the message as typed.
    QTest::newRow("blanks left in the mask") << 'p' << "1 :30:  "
                                             << "300"
                                             << "2" << QStringList{notATime("1 :30:  ")};
    QTest::newRow("empty interval") << 'p' << ""
                                    << "300"
                                    << "2" << QStringList{notATime("")};
    QTest::newRow("25:00:00, English")
        << 'i' << "25:00:00"
        << "300"
        << "2"
        << QStringList{"\"25:00:00\" is not a valid recording interval: use hh:mm:ss, with hours "
                       "from 00 to 23 and minutes and seconds from 00 to 59."};
    // 00:00:00 has the hh:mm:ss form but gets a message of its own.
    QTest::newRow("zero interval")
        << 'p' << "00:00:00"
        << "300"
        << "2"
        << QStringList{QString::fromUtf8("O intervalo de registro não pode ser 00:00:00; o menor "
                                         "intervalo é 00:00:01.")};
    // Records "1" is invalid too, but the zero-interval message is the only one, so this check
    // also stops before the counts are read.
    QTest::newRow("zero interval, Spanish")
        << 'e' << "00:00:00"
        << "1"
        << "2"
        << QStringList{QString::fromUtf8("El intervalo de grabación no puede ser 00:00:00; el "
                                         "menor intervalo es 00:00:01.")};
}

void TestConfiguration::refused() {
    QFETCH(char, language);
    QFETCH(QString, interval);
    QFETCH(QString, records);
    QFETCH(QString, measurements);
    QFETCH(QStringList, messages);
    Connected f(language);
    f.send(interval, records, measurements);
    QCOMPARE(f.prompt.messages, messages);
    // A refused click writes nothing, leaves the status panel empty and starts no logger
    // operation.
    QVERIFY(f.log.writes.isEmpty());
    QVERIFY(f.v().StatusBar1[2].isEmpty());
    QCOMPARE(f.s().commands().operation(), LoggerOperation::None);
    // The fields stay as typed, to be corrected.
    QCOMPARE(f.editor.MaskEdit1(), interval);
    QCOMPARE(f.editor.Edit2(), records);
}

void TestConfiguration::modeButtons() {
    Connected f;
    f.open();
    // The dialog opens in fixed mode with both count fields editable.
    QVERIFY(f.editor.RadioButton2Checked() && !f.editor.RadioButton3Checked());
    QVERIFY(!f.editor.Edit2ReadOnly() && !f.editor.Edit1ReadOnly());
    f.editor.Edit2Change("120");
    f.editor.Edit1Change("7");

    // Switching to continuous overwrites the typed 120 and 7 with 3600 and 1 and makes both fields
    // read-only.
    f.editor.RadioButton3Click();
    QVERIFY(!f.editor.RadioButton2Checked() && f.editor.RadioButton3Checked());
    QCOMPARE(f.editor.Edit2(), QString("3600"));
    QCOMPARE(f.editor.Edit1(), QString("1"));
    QVERIFY(f.editor.Edit2ReadOnly() && f.editor.Edit1ReadOnly());
    // Read-only fields take no typing.
    f.editor.Edit2Change("5");
    f.editor.Edit1Change("5");
    QCOMPARE(f.editor.Edit2(), QString("3600"));
    QCOMPARE(f.editor.Edit1(), QString("1"));

    // Back in fixed mode the fields become 50 and 1, not the 120 and 7 typed before the switch.
    f.editor.RadioButton2Click();
    QVERIFY(f.editor.RadioButton2Checked() && !f.editor.RadioButton3Checked());
    QCOMPARE(f.editor.Edit2(), QString("50"));
    QCOMPARE(f.editor.Edit1(), QString("1"));
    QVERIFY(!f.editor.Edit2ReadOnly() && !f.editor.Edit1ReadOnly());
    f.editor.Edit2Change("60");
    QCOMPARE(f.editor.Edit2(), QString("60"));
}

void TestConfiguration::fieldsKeptBetweenOpenings() {
    Connected f;
    // The configuration reply wrote the logger's counts into the count fields.
    f.open();
    QCOMPARE(f.editor.Edit2(), QString("300"));
    QCOMPARE(f.editor.Edit1(), QString("9"));
    // With nothing typed yet, the interval field reads 00:00:01.
    QCOMPARE(f.editor.MaskEdit1(), QString("00:00:01"));

    f.editor.MaskEdit1Change("00:05:00");
    f.editor.RadioButton3Click();
    // Button2 is "Fechar". Closing keeps the typed interval and the continuous mode for the next
    // opening.
    f.editor.Button2Click();
    QVERIFY(!f.editor.isOpen());
    f.open();
    QCOMPARE(f.editor.MaskEdit1(), QString("00:05:00"));
    QVERIFY(f.editor.RadioButton3Checked() && f.editor.Edit2ReadOnly());
    QCOMPARE(f.editor.Edit2(), QString("3600"));

    // A later configuration reply sets the counts again; interval and mode stay.
    f.editor.Button2Click();
    f.fake->incoming = configurationReply();
    f.s().poll().setReceiveMode(ReceiveModeKind::Frame);
    // These are the same steps the constructor uses to read a reply: incoming bytes, frame mode,
    // one Timer2Timer tick.
    f.s().Timer2Timer();
    f.open();
    // The reply's 300 and 9 replace continuous mode's 3600 and 1 in the fields, even though
    // continuous stays checked.
    QCOMPARE(f.editor.Edit2(), QString("300"));
    QCOMPARE(f.editor.Edit1(), QString("9"));
    QCOMPARE(f.editor.MaskEdit1(), QString("00:05:00"));
    QVERIFY(f.editor.RadioButton3Checked());
}

void TestConfiguration::captions_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QStringList>("expected");
    // Title, time, date, interval, marks, records, measurements, group, fixed, continuous,
    // send, close.
    QTest::newRow("p") << 'p'
                       << QString::fromUtf8("Configuração|Hora:|Data:|Intervalo de registro:| H   "
                                            "M   S|Número de registros:|Número de medições:| "
                                            "Registrador | Fixo| Continuo |Enviar|Fechar")
                              .split('|');
    QTest::newRow("e") << 'e'
                       << QString::fromUtf8("Configuración|Horas:|Fecha:|Intervalo de grabación:| "
                                            "H   M   S|Número de registros:|Número de medições:| "
                                            "Registrador | Fijo| Continuo |Enviar|Fechar")
                              .split('|');
    QTest::newRow("i") << 'i'
                       << QString::fromUtf8("Configuration|Time:|Date:|Sample Rate(Sec):| H   M   "
                                            "S|Number of records:|Número de medições:| Recorder | "
                                            "Fixed| Continuous |Send|Fechar")
                              .split('|');
}

void TestConfiguration::captions() {
    QFETCH(char, language);
    QFETCH(QStringList, expected);
    Connected f(language);
    f.open();
    const ConfigurationEditor::Captions& c = f.editor.captions();
    // The list is built in the same order as the row's '|'-separated string. split does not trim,
    // so padding such as " Fixo" and " H   M   S" must match exactly.
    const QStringList shown = {c.caption,      c.Label3,       c.Label4,  c.Label1,
                               c.Label2,       c.Label5,       c.Label8,  c.GroupBox1,
                               c.RadioButton2, c.RadioButton3, c.Button1, c.Button2};
    QCOMPARE(shown, expected);
}

void TestConfiguration::clockRefresh() {
    Connected f;
    // Connecting leaves "Concluido" in the third status panel, and opening the dialog empties it.
    QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
    f.open();
    QVERIFY(f.v().StatusBar1[2].isEmpty());
    // The fixture's frozen clock shows 14:05:30 on 9 December 2025, with the date written day
    // first.
    QCOMPARE(f.editor.Label6(), QString("14:05:30"));
    QCOMPARE(f.editor.Label7(), QString("09/12/2025"));

    // The clock jumps, but the labels change only once a full kClockRefreshMs has passed. One
    // millisecond short leaves the old time and no change notification.
    f.clock.set(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)));
    f.time.advance(ConfigurationEditor::kClockRefreshMs - 1);
    QCOMPARE(f.editor.Label6(), QString("14:05:30"));
    QCOMPARE(f.changes, 0);
    f.time.advance(1);
    QCOMPARE(f.editor.Label6(), QString("00:00:01"));
    QCOMPARE(f.editor.Label7(), QString("01/01/2026"));
    QCOMPARE(f.changes, 1);
    // Two more periods give two more refreshes, three notifications in all.
    f.time.advance(2 * ConfigurationEditor::kClockRefreshMs);
    QCOMPARE(f.changes, 3);

    // "Fechar": no more refreshing; the status panel is emptied again.
    f.send("00:00:10", "300", "2");
    QCOMPARE(f.v().StatusBar1[2], QString("Arquivo enviado."));
    f.editor.Button2Click();
    // After "Fechar" the refresh timer is stopped, so five more periods change neither the time
    // label nor the counter.
    QVERIFY(!f.editor.Timer1->isActive());
    f.clock.set(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 9)));
    f.time.advance(5 * ConfigurationEditor::kClockRefreshMs);
    QCOMPARE(f.editor.Label6(), QString("00:00:01"));
    QCOMPARE(f.changes, 3);
    QVERIFY(f.v().StatusBar1[2].isEmpty());
}

void TestConfiguration::writeFails() {
    Connected f('e');
    // With failWritesFrom at 0, the frame write made by "Enviar" is refused, as the Spanish
    // send-error message below confirms.
    f.fake->failWritesFrom = 0;
    f.send("00:00:10", "300", "2");
    QCOMPARE(f.prompt.messages, QStringList{"Error al intentar enviar datos."});
    QVERIFY(!f.s().usb().UsbOpen());
    QVERIFY(f.v().StatusBar1[2].isEmpty());
    QVERIFY(!f.s().poll().isActive());
    // No link-failure reset: the device stays open and the connection's controls stay.
    QVERIFY(!f.log.calls.contains("close"));
    QVERIFY(f.v().Button3.enabled && f.v().Button4.enabled);
    QCOMPARE(f.v().StatusBar1[0], QString("Interface conectada"));
    QVERIFY(f.editor.isOpen());
}

void TestConfiguration::answerIsRead() {
    Connected f('i');
    // Once the constructor's reply is read, the poll has returned to text mode; opening the dialog
    // switches it to frames.
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Text);
    f.open(); // "Configurar"
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Frame);
    f.send("00:00:10", "300", "2");
    QCOMPARE(f.v().StatusBar1[2], QString("file sent."));
    // The logger answers while the dialog is open; the poll alone picks it up.
    f.fake->incoming = LoggerReply::acknowledgement(LoggerFrame::SendConfiguration);
    // The QVERIFY fails unless the poll takes all of the fake's incoming bytes within 1000 ms of
    // virtual time.
    QVERIFY(f.time.advanceUntil([&] { return f.fake->incoming.isEmpty(); }, 1000));
    // The English session also shows "Concluido" here.
    QCOMPARE(f.v().StatusBar1[2], QString("Concluido"));
    // Back to reading module texts, the commands offered again.
    QCOMPARE(f.s().poll().receiveMode(), ReceiveModeKind::Text);
    QVERIFY(f.s().poll().isActive());
    QCOMPARE(f.s().commands().operation(), LoggerOperation::None);
    QVERIFY(f.prompt.messages.isEmpty());
}

void TestConfiguration::beyondOneDownloadIsAsked_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("measurements");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: not asked
    // A product of exactly 3713 is not beyond one download, so nothing is asked: the limit test is
    // strictly greater.
    QTest::newRow("79 x 47 = 3713: not asked") << 'p' << "79"
                                               << "47" << false << QString();
    // Numbers in the question are grouped by thousands with a space: 3600 x 2 = 7200 is set
    // against the 3713 limit.
    QTest::newRow("p 3600 x 2, no")
        << 'p' << "3600"
        << "2" << false
        << QString::fromUtf8("3 600 registros x 2 medições são 7 200 registros, mas um "
                             "carregamento traz no máximo 3 713: os demais nunca poderão ser "
                             "carregados, e \"Limpar\" os apagaria. Enviar assim mesmo?");
    // 1857 x 2 = 3714 is one record past the limit, enough for the question to be asked.
    QTest::newRow("e 1857 x 2, yes")
        << 'e' << "1857"
        << "2" << true
        << QString::fromUtf8("1 857 registros x 2 mediciones son 3 714 registros, pero una "
                             "descarga trae como máximo 3 713: los demás nunca se podrán cargar, "
                             "y \"Borrar\" los borraría. ¿Enviar de todos modos?");
    QTest::newRow("i 100 x 50, no") << 'i' << "100"
                                    << "50" << false
                                    << "100 records x 50 measurements make 5 000 records, but one "
                                       "download carries at most 3 713: the rest could never be "
                                       "downloaded, and \"Clear\" would erase them. Send anyway?";
}

void TestConfiguration::beyondOneDownloadIsAsked() {
    QFETCH(char, language);
    QFETCH(QString, records);
    QFETCH(QString, measurements);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    Connected f(language);
    f.prompt.answers = {yes};
    f.send(QStringLiteral("00:00:10"), records, measurements);
    // A row without a question must still send its frame straight away.
    if (question.isEmpty()) {
        QVERIFY(f.prompt.questions.empty());
        QCOMPARE(f.log.writes.size(), 1);
        return;
    }
    QCOMPARE(int(f.prompt.questions.size()), 1);
    QCOMPARE(f.prompt.questions[0].text, question);
    // The question's title is the dialog caption in the session's language, and defaultNo must be
    // set.
    QCOMPARE(f.prompt.questions[0].title, Texts::text(Txt::ConfigCaption, language));
    QVERIFY(f.prompt.questions[0].defaultNo);
    // Only a yes sends the frame and starts the Configuration operation; a no leaves nothing
    // written and no operation running.
    QCOMPARE(f.log.writes.size(), yes ? 1 : 0);
    QCOMPARE(f.s().commands().operation(),
             yes ? LoggerOperation::Configuration : LoggerOperation::None);
}

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
