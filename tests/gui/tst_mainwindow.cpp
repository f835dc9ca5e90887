/*
 * Qt Test suite that drives MainWindow over the session of a SessionFixture, inherited through the
 * local Rig helper. Each slot builds a fresh Rig. It may write the settings file prg.IDO into the
 * working directory after the window is built but before it is shown. It then acts on widgets
 * looked up by object name, or changes the view state and emits viewChanged. Finally it checks the
 * widgets, the calls and writes the fixture logged, and the prompts it recorded. Any modal dialog
 * is answered by a timer queued before the triggering call, because that call blocks in the
 * dialog's own event loop until the dialog closes.
 */
#include "gui/MainWindow.h"
#include "protocol/LoggerFrame.h"
#include "support/Replies.h"
#include "support/SessionFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Panel colours are compared exactly against the palette's Window colour: red is the start-up
// colour of every panel and of a closed interface, lime the colour of an open one.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);

// Always writes to the relative path prg.IDO, so the file lands in the current working directory,
// where the window looks for it; a QVERIFY failure here returns only from this helper and the
// calling test goes on, already marked failed.
void writeSettings(const QByteArray& bytes) {
    QFile f(QStringLiteral("prg.IDO"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Types text as key presses; unlike QTest::keyClicks it also takes non-ASCII letters.
void type(QWidget* w, const QString& text) {
    // Each character becomes one click with Qt::Key_unknown and the character as its text, so the
    // line edit inserts it as typed input and its maxLength and textEdited handling apply.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The session fixture, and the window showing its session.
struct Rig : SessionFixture {
    // The window member is constructed before this body runs, so the clock is fixed after the
    // window exists but before any showing reads it.
    Rig() { clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))); }

    // Built from the fixture's session after the base class, and destroyed before it, so the
    // session outlives the window.
    MainWindow window{*session};

    // Looks a child up by object name; a missing one stops the whole test run with qFatal rather
    // than failing one check, since every later check on it would be meaningless.
    template <class T = QWidget> T* get(const char* name) {
        T* w = window.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return w;
    }
    // Reads the Window role of the panel's palette, which is how panel colours are compared
    // against kRed and kLime.
    QColor colour(const char* panel) { return get(panel)->palette().color(QPalette::Window); }
    // Shows the window and waits until it is exposed; a timeout fails the test but only returns
    // from this helper.
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

// Each slot creates its own Rig, so no window state is carried from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Widgets and menu actions are checked in two separate loops because QAction is not a QWidget
    // and findChild<QWidget*> would not find it.
    void everyControlHasItsName() {
        Rig rig;
        QCOMPARE(rig.window.objectName(), QStringLiteral("TForm1"));
        const char* widgets[] = {
            "StringGrid1", "Label1",    "Label2",    "Label3",     "Label4",  "Label5",
            "Label6",      "Label7",    "Label8",    "Label9",     "Label10", "Label11",
            "Label12",     "Label13",   "Label14",   "Label15",    "Label16", "Label17",
            "Label18",     "Label19",   "Edit1",     "Edit3",      "Edit4",   "Edit5",
            "Edit6",       "Edit7",     "GroupBox1", "GroupBox2",  "Panel5",  "Panel6",
            "Panel7",      "Button2",   "Button3",   "Button4",    "Button5", "Button6",
            "Button7",     "Registros", "CheckBox1", "StatusBar1", "Arquivo1"};
        for (const char* name : widgets)
            QVERIFY2(rig.window.findChild<QWidget*>(QString::fromLatin1(name)), name);
        for (const char* name :
             {"Abrir1", "Salvarcomo1", "Imprimir1", "mnSair", "Grafico1", "mnSobre"})
            QVERIFY2(rig.window.findChild<QAction*>(QString::fromLatin1(name)), name);
        // Each button sits inside its coloured panel.
        QCOMPARE(rig.get("Button2")->parentWidget(), rig.get("Panel5"));
        // Parentage is exact for the buttons, while the group boxes below are only checked as
        // ancestors, so layouts or frames may sit in between.
        QCOMPARE(rig.get("Button7")->parentWidget(), rig.get("Panel6"));
        QCOMPARE(rig.get("Button3")->parentWidget(), rig.get("Panel7"));
        QVERIFY(rig.get("GroupBox1")->isAncestorOf(rig.get("Panel5")));
        QVERIFY(rig.get("GroupBox2")->isAncestorOf(rig.get("Edit7")));
        QVERIFY(rig.get("Registros")->isAncestorOf(rig.get("CheckBox1")));
    }

    // Covers the state after the first showing: only Button2 is enabled, every edit is read-only
    // and empty, and every panel is red.
    void startsWithOnlyTheInterfaceButtonUsable() {
        Rig rig;
        // Leftovers of a previous run must not survive the first showing.
        rig.get<QLineEdit>("Edit3")->setText(QStringLiteral("stale"));
        rig.show();

        // The caption is the same fixed title in every language, see captionsFollowTheLanguage.
        QCOMPARE(rig.window.windowTitle(), QStringLiteral("TERVIX.V1.0"));
        QVERIFY(rig.get("Button2")->isEnabled());
        for (const char* name :
             {"Button3", "Button4", "Button5", "Button6", "Button7", "CheckBox1", "StringGrid1"})
            QVERIFY2(!rig.get(name)->isEnabled(), name);
        QVERIFY(!rig.get<QCheckBox>("CheckBox1")->isChecked());
        for (const char* name : {"Edit1", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}) {
            QVERIFY2(rig.get<QLineEdit>(name)->isReadOnly(), name);
            QVERIFY2(rig.get<QLineEdit>(name)->text().isEmpty(), name);
        }
        for (const char* name : {"Label13", "Label14", "Label17", "Label18", "Label19"})
            QVERIFY2(rig.get<QLabel>(name)->text().isEmpty(), name);
        for (const char* name : {"Salvarcomo1", "Imprimir1", "Grafico1"})
            QVERIFY2(!rig.get<QAction>(name)->isEnabled(), name);
        for (const char* name : {"Abrir1", "mnSair", "mnSobre"})
            QVERIFY2(rig.get<QAction>(name)->isEnabled(), name);
        for (const char* name : {"Panel5", "Panel6", "Panel7"})
            QCOMPARE(rig.colour(name), kRed);
        // The status bar's three sections are labels named StatusBar1_0 to StatusBar1_2.
        for (const char* name : {"StatusBar1_0", "StatusBar1_1", "StatusBar1_2"})
            QVERIFY2(rig.get<QLabel>(name)->text().isEmpty(), name);
        // Nothing may be announced to the user while the window starts up.
        QVERIFY(rig.prompt.messages.isEmpty());
    }

    // The window has a fixed client size: the central widget plus the status bar fill
    // kClientHeight, and the menu bar comes on top of it.
    void hasTheDesignedSizes() {
        Rig rig;
        rig.show();
        QWidget* central = rig.window.centralWidget();
        QStatusBar* status = rig.window.statusBar();
        QCOMPARE(central->width(), MainWindow::kClientWidth);
        QCOMPARE(central->height() + status->height(), MainWindow::kClientHeight);
        // geometry().bottom() is the last row inside the menu bar, so the central widget begins
        // one pixel below it.
        QCOMPARE(central->y(), rig.window.menuBar()->geometry().bottom() + 1);
        QCOMPARE(rig.window.height(), rig.window.menuBar()->height() + MainWindow::kClientHeight);
        // Equal minimum and maximum sizes make the window impossible to resize, which matches the
        // missing maximize button.
        QCOMPARE(rig.window.minimumSize(), rig.window.maximumSize());
        const Qt::WindowFlags flags = rig.window.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        // The grid only shows records: nothing can be selected or edited in it.
        auto* grid = rig.get<QTableView>("StringGrid1");
        QCOMPARE(grid->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The limit of 50 is what cuts the 60 typed characters in typingReachesTheSession down to
        // 50.
        QCOMPARE(rig.get<QLineEdit>("Edit3")->maxLength(), 50);
        QCOMPARE(rig.get<QLineEdit>("Edit6")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QVERIFY(rig.get<QLineEdit>("Edit7")->font().bold());
    }

    // Every field of the view state, each set to a value of its own, reaches the widget of
    // its name.
    void rendersEveryField() {
        Rig rig;
        rig.show();
        MainViewState& v = rig.s().controls().view;
        // next() returns "t1", "t2", ... in order, so every field receives a text no other field
        // has, and a value sent to the wrong widget shows up as a mismatch.
        int n = 0;
        auto next = [&n] { return QStringLiteral("t%1").arg(++n); };
        const bool on = true, off = false;

        v.caption = next();
        v.Arquivo1 = {next(), off};
        const std::pair<MenuItemState*, const char*> items[] = {{&v.Abrir1, "Abrir1"},
                                                                {&v.Salvarcomo1, "Salvarcomo1"},
                                                                {&v.ExportarCsv1, "ExportarCsv1"},
                                                                {&v.Imprimir1, "Imprimir1"},
                                                                {&v.mnSair, "mnSair"},
                                                                {&v.Grafico1, "Grafico1"},
                                                                {&v.mnSobre, "mnSobre"}};
        // The braced list evaluates next() before the parity test, so Abrir1 gets "t3" and stays
        // disabled, Salvarcomo1 gets "t4" and is enabled, and so on through mnSobre with "t9".
        for (const auto& [item, name] : items)
            *item = {next(), n % 2 == 0};
        QString* const labelFields[] = {&v.Label1,  &v.Label2,  &v.Label3,  &v.Label4,  &v.Label5,
                                        &v.Label6,  &v.Label7,  &v.Label8,  &v.Label9,  &v.Label10,
                                        &v.Label11, &v.Label12, &v.Label13, &v.Label14, &v.Label15,
                                        &v.Label16, &v.Label17, &v.Label18, &v.Label19};
        // The 19 labels take "t10" to "t28" in order; the check below rebuilds each name as
        // "Label" plus index plus one, so this array must stay ordered from Label1 to Label19.
        for (QString* label : labelFields)
            *label = next();
        const std::pair<QString*, const char*> groups[] = {{&v.GroupBox1, "GroupBox1"},
                                                           {&v.GroupBox2, "GroupBox2"},
                                                           {&v.GroupBox3, "GroupBox3"},
                                                           {&v.Registros, "Registros"}};
        for (const auto& [title, name] : groups)
            *title = next();
        const std::pair<EditState*, const char*> edits[] = {
            {&v.Edit1, "Edit1"}, {&v.Edit3, "Edit3"}, {&v.Edit4, "Edit4"},
            {&v.Edit5, "Edit5"}, {&v.Edit6, "Edit6"}, {&v.Edit7, "Edit7"}};
        for (const auto& [edit, name] : edits)
            *edit = {next(), n % 2 == 1};
        const std::pair<ButtonState*, const char*> buttons[] = {
            {&v.Button2, "Button2"}, {&v.Button3, "Button3"}, {&v.Button4, "Button4"},
            {&v.Button5, "Button5"}, {&v.Button6, "Button6"}, {&v.Button7, "Button7"}};
        for (const auto& [button, name] : buttons)
            *button = {next(), n % 2 == 0};
        // Caption, enabled, checked: the box is disabled yet checked, so its checked state must
        // render on its own, apart from its enabled state.
        v.CheckBox1 = {next(), off, on};
        // Panel5 and Panel7 are lime and Panel6 is red, so a colour sent to the wrong panel is
        // caught.
        v.Panel5 = PanelColour::Lime;
        v.Panel6 = PanelColour::Red;
        v.Panel7 = PanelColour::Lime;
        v.StringGrid1Enabled = off;
        v.StatusBar1 = {next(), next(), next()};
        // Progress 1220 out of 3713 must make the bar visible and label it with space-grouped
        // thousands, as the last check shows.
        v.DownloadProgress = 1220;
        v.DownloadAnnounced = 3713;
        // Nothing is rendered until this signal, so every assignment above reaches the widgets in
        // one update.
        emit rig.s().viewChanged();

        QCOMPARE(rig.window.windowTitle(), v.caption);
        auto* menu = rig.get<QMenu>("Arquivo1");
        QCOMPARE(menu->title(), v.Arquivo1.caption);
        QCOMPARE(menu->menuAction()->isEnabled(), v.Arquivo1.enabled);
        for (const auto& [item, name] : items) {
            // findChild with QVERIFY2 is used instead of get, so a missing action fails only this
            // test and names the item.
            auto* action = rig.window.findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(action, name);
            QCOMPARE(action->text(), item->caption);
            QCOMPARE(action->isEnabled(), item->enabled);
        }
        for (int i = 0; i < int(std::size(labelFields)); ++i) {
            const QByteArray name = "Label" + QByteArray::number(i + 1);
            QCOMPARE(rig.get<QLabel>(name.constData())->text(), *labelFields[i]);
        }
        for (const auto& [title, name] : groups)
            QCOMPARE(rig.get<QGroupBox>(name)->title(), *title);
        for (const auto& [edit, name] : edits) {
            QCOMPARE(rig.get<QLineEdit>(name)->text(), edit->text);
            QCOMPARE(rig.get<QLineEdit>(name)->isReadOnly(), edit->readOnly);
        }
        for (const auto& [button, name] : buttons) {
            QCOMPARE(rig.get<QPushButton>(name)->text(), button->caption);
            QCOMPARE(rig.get<QPushButton>(name)->isEnabled(), button->enabled);
        }
        auto* box = rig.get<QCheckBox>("CheckBox1");
        QCOMPARE(box->text(), v.CheckBox1.caption);
        QCOMPARE(box->isEnabled(), v.CheckBox1.enabled);
        QCOMPARE(box->isChecked(), v.CheckBox1.checked);
        QCOMPARE(rig.colour("Panel5"), kLime);
        QCOMPARE(rig.colour("Panel6"), kRed);
        QCOMPARE(rig.colour("Panel7"), kLime);
        QCOMPARE(rig.get<QTableView>("StringGrid1")->isEnabled(), v.StringGrid1Enabled);
        // The three status texts are the "t46" to "t48" assigned above, in section order.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.get<QLabel>(qPrintable(QStringLiteral("StatusBar1_%1").arg(i)))->text(),
                     v.StatusBar1[std::size_t(i)]);
        auto* progress = rig.get<QProgressBar>("DownloadProgress");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->value(), 1220);
        QCOMPARE(progress->maximum(), 3713);
        QCOMPARE(progress->text(), QString("1 220 de 3 713 registros"));
    }

    // "Relatório resumido" stands after "Imprimir", is enabled with it, and shows the summary
    // page in the print preview.
    void summaryReportItemFollowsPrint() {
        Rig rig;
        rig.show();
        auto* print = rig.get<QAction>("Imprimir1");
        auto* summary = rig.get<QAction>("RelatorioResumido1");
        const QList<QAction*> items = rig.get<QMenu>("Arquivo1")->actions();
        QCOMPARE(items.indexOf(summary), items.indexOf(print) + 1);
        QCOMPARE(summary->text(), QString::fromUtf8("Relatório resumido"));
        // Switching true, false, true checks that the summary item follows Imprimir1 in both
        // directions, not only once.
        for (const bool enabled : {true, false, true}) {
            rig.s().controls().view.Imprimir1.enabled = enabled;
            emit rig.s().viewChanged();
            QCOMPARE(summary->isEnabled(), enabled);
        }

        QString shown;
        int pages = 0;
        // The zero-delay timer fires inside the modal loop that trigger() starts; if no modal
        // dialog is up, the lambda leaves shown empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            shown = preview->objectName();
            if (auto* pagesView = preview->findChild<QPrintPreviewWidget*>())
                pages = pagesView->pageCount();
            // Rejecting the preview ends its modal loop so that trigger() returns.
            preview->reject();
        });
        summary->trigger();
        QCOMPARE(shown, QString("ReportPreview"));
        QCOMPARE(pages, 1);
    }

    // Each row gives the settings bytes, the expected captions in the order listed below, and the
    // four grid headers, which are compared space padding included.
    void captionsFollowTheLanguage_data() {
        QTest::addColumn<QByteArray>("settings");
        // Arquivo1, Grafico1, Label3, Label4, Label5, Button2, Button6, Button7, Label11
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("header");

        const QStringList portuguese{
            "Arquivo",  "Gráfico",  "Responsavel:", "Data:",           "Dados do Relatório",
            "Conectar", "Carregar", "Selecionar",   "N° de Registros:"};
        const QStringList portugueseHeader{"  REG.    ", "   DATA   ", "   HORA   ",
                                           "  VALOR         "};
        QTest::newRow("p") << QByteArray("p") << portuguese << portugueseHeader;
        QTest::newRow("e") << QByteArray("e")
                           << QStringList{"Archivo",   "Gráfico",           "Responsable:",
                                          "Fecha:",    "Datos del Informe", "Conectar",
                                          "Descargar", "Seleccionar",       "N° de Registros:"}
                           << QStringList{"  REG.    ", "   FECHA  ", "  HORAS  ",
                                          "  VALOR         "};
        // Settings "ie" show that only the first byte picks the language; the byte after it is
        // ignored.
        QTest::newRow("i")
            << QByteArray("ie")
            << QStringList{"File",    "Graphic",  "Responsible:", "Date:",         "Report Data",
                           "Connect", "Download", "Select",       "N° of Records:"}
            << QStringList{"  REC.    ", "  DATE    ", "   TIME   ", "  VALUE         "};
        // With no settings file the window falls back to the same Portuguese texts as row "p".
        QTest::newRow("missing file") << QByteArray() << portuguese << portugueseHeader;
    }

    void captionsFollowTheLanguage() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, header);
        Rig rig;
        // An empty settings value means no file is written at all.
        if (!settings.isEmpty())
            writeSettings(settings);
        rig.show();

        const QStringList shown{
            rig.get<QMenu>("Arquivo1")->title(),     rig.get<QAction>("Grafico1")->text(),
            rig.get<QLabel>("Label3")->text(),       rig.get<QLabel>("Label4")->text(),
            rig.get<QLabel>("Label5")->text(),       rig.get<QPushButton>("Button2")->text(),
            rig.get<QPushButton>("Button6")->text(), rig.get<QPushButton>("Button7")->text(),
            rig.get<QLabel>("Label11")->text()};
        QCOMPARE(shown, captions);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << rig.get<QTableView>("StringGrid1")
                           ->model()
                           ->headerData(c, Qt::Horizontal)
                           .toString();
        QCOMPARE(headers, header);
        // The window title stays the same whatever language is chosen.
        QCOMPARE(rig.window.windowTitle(), QStringLiteral("TERVIX.V1.0"));
    }

    void interfaceButtonOpensAndCloses_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("whileOpen");
        QTest::addColumn<QString>("whileClosed");
        QTest::addColumn<QString>("connected");
        QTest::newRow("p") << QByteArray("p") << "Desconectar"
                           << "Conectar"
                           << "Interface conectada";
        QTest::newRow("i") << QByteArray("i") << "Disconnect"
                           << "Connect"
                           << "Interface connected";
    }

    void interfaceButtonOpensAndCloses() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, whileOpen);
        QFETCH(QString, whileClosed);
        QFETCH(QString, connected);
        Rig rig;
        writeSettings(settings);
        rig.show();
        auto* button = rig.get<QPushButton>("Button2");

        QTest::mouseClick(button, Qt::LeftButton);
        // The fake transport logs each open with its port index; the first click must open port 0.
        QVERIFY(rig.log.calls.contains(QStringLiteral("open 0")));
        QCOMPARE(rig.colour("Panel5"), kLime);
        QCOMPARE(button->text(), whileOpen);
        QVERIFY(rig.get("Button7")->isEnabled());
        // No device chosen yet, so the remote button stays off.
        QVERIFY(!rig.get("Button3")->isEnabled());
        QCOMPARE(rig.get<QLabel>("StatusBar1_0")->text(), connected);

        // The second click on the same button closes the interface again, and the window returns
        // to its closed look.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(rig.log.calls.last(), QStringLiteral("close"));
        QCOMPARE(rig.colour("Panel5"), kRed);
        QCOMPARE(button->text(), whileClosed);
        QVERIFY(!rig.get("Button7")->isEnabled());
        // A successful open and close show no messages.
        QVERIFY(rig.prompt.messages.isEmpty());
    }

    void failedOpenIsReported_data() {
        QTest::addColumn<QByteArray>("settings");
        // When report is false the session has no boardReport, so no details may be offered.
        QTest::addColumn<bool>("report");         // the window can tell what is in the way
        QTest::addColumn<QStringList>("details"); // button, title, text
        QTest::newRow("p") << QByteArray("p") << true
                           << QStringList{"Detalhes...", "Verificação da interface", "check p"};
        QTest::newRow("i") << QByteArray("i") << true
                           << QStringList{"Details...", "Interface check", "check i"};
        QTest::newRow("no report") << QByteArray("p") << false << QStringList{};
    }

    void failedOpenIsReported() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, report);
        QFETCH(QStringList, details);
        Rig rig;
        writeSettings(settings);
        if (report)
            rig.session->boardReport = [](char language) {
                return QStringLiteral("check ") + QChar::fromLatin1(language);
            };
        // The fake transport fails the next open with DeviceNotFound.
        rig.fake->openStatus = SerialTransport::DeviceNotFound;
        rig.show();
        QTest::mouseClick(rig.get("Button2"), Qt::LeftButton);
        // The described message stays as it is; the details come beside it.
        QCOMPARE(rig.prompt.messages, QStringList{rig.session->text(Txt::UsbOpenFailed)});
        // One detail triple of button caption, window title and text per failure, or none without
        // a report function.
        QCOMPARE(rig.prompt.details, report ? QList<QStringList>{details} : QList<QStringList>{});
        QCOMPARE(rig.colour("Panel5"), kRed);
        // After the failure the button keeps its plain Button2 caption instead of the disconnect
        // caption.
        QCOMPARE(rig.get<QPushButton>("Button2")->text(), rig.session->text(Txt::Button2));
        QVERIFY(!rig.get("Button7")->isEnabled());
        QCOMPARE(rig.get<QLabel>("StatusBar1_0")->text(), rig.session->text(Txt::UsbDisconnected));
    }

    // The language is read once at start: a choice goes into the settings file's first byte
    // for the next start, and this run keeps its language.
    void languageMenuWritesTheNextStart_data() {
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("message");
        const QString portuguese =
            "O idioma escolhido vale a partir do próximo início do programa.";
        // Only the first byte is replaced: "p\r\nx" becomes "i\r\nx".
        QTest::newRow("p to English, further bytes kept")
            << QByteArray("p\r\nx") << "IdiomaEnglish" << QByteArray("i\r\nx") << portuguese;
        // Without a file, or with an empty one, a file of the single language byte is written.
        QTest::newRow("no file to Spanish")
            << QByteArray() << "IdiomaEspanol" << QByteArray("e") << portuguese;
        QTest::newRow("empty file to Spanish")
            << QByteArray("") << "IdiomaEspanol" << QByteArray("e") << portuguese;
        // The message comes in the language of the running session, so only the row that starts
        // from "i" gets it in English.
        QTest::newRow("i to Portuguese")
            << QByteArray("i") << "IdiomaPortugues" << QByteArray("p")
            << "The chosen language applies from the next start of the program.";
    }

    void languageMenuWritesTheNextStart() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, item);
        QFETCH(QByteArray, written);
        QFETCH(QString, message);
        Rig rig;
        // QByteArray() is null and writes no file, while QByteArray("") is not null, so it writes
        // an empty file; isNull keeps these two rows apart.
        if (!settings.isNull())
            writeSettings(settings);
        rig.show();
        // Language and Button6 caption are taken before the menu is used, so the checks at the end
        // can show they did not change.
        const char language = rig.session->controls().UiLanguage;
        const QString caption = rig.get<QPushButton>("Button6")->text();
        QStringList checked;
        for (QAction* a : rig.get<QMenu>("Idioma1")->actions())
            if (a->isChecked())
                checked << a->objectName();
        // Exactly one language item is checked, and the language character held in its data is the
        // one the session runs in.
        QCOMPARE(checked.size(), 1);
        QCOMPARE(rig.get<QAction>(qPrintable(checked.first()))->data().toChar().toLatin1(),
                 language);

        rig.get<QAction>(qPrintable(item))->trigger();
        QFile file(QStringLiteral("prg.IDO"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
        QCOMPARE(rig.prompt.messages, QStringList{message});
        // The item that was chosen becomes the checked one, even though the running language stays
        // as it was.
        QVERIFY(rig.get<QAction>(qPrintable(item))->isChecked());
        QCOMPARE(rig.session->controls().UiLanguage, language);
        QCOMPARE(rig.get<QPushButton>("Button6")->text(), caption);
    }

    // "Servidor do histórico...": the dialog shows the server kept; an address the archive
    // takes (or none: this computer only) is kept for the next start, one it refuses is said
    // and not kept.
    void archiveServerForTheNextStart_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QString>("message");
        // The value the file starts with; a refused entry must leave the file exactly as it was.
        const QByteArray before = "server=postgresql://old@db.example/tervix\n";
        const QString nextStart =
            "O servidor do histórico escolhido vale a partir do próximo início do programa.";
        QTest::newRow("a server") << "postgresql://lab@db.example:5433/tervix"
                                  << QByteArray("server=postgresql://lab@db.example:5433/tervix\n")
                                  << nextStart;
        // An empty entry is accepted and stored as a key with an empty value.
        QTest::newRow("this computer only") << "" << QByteArray("server=\n") << nextStart;
        QTest::newRow("refused") << "db.example" << before
                                 << "O endereço do servidor não foi aceito: db.example\nUm "
                                    "endereço de servidor é "
                                    "postgresql://usuário@máquina:porta/banco.";
    }
    void archiveServerForTheNextStart() {
        QFETCH(QString, entered);
        QFETCH(QByteArray, kept);
        QFETCH(QString, message);
        Rig rig;
        QFile file(QStringLiteral("archive.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written before show, so the dialog can offer the stored value as its starting text.
        file.write("server=postgresql://old@db.example/tervix\n");
        file.close();
        rig.show();
        // Messages from start-up are dropped so that only the dialog's outcome is compared.
        rig.prompt.messages.clear();
        QString shown;
        // Runs inside the input dialog's modal loop: it notes the offered text, puts in the row's
        // entry and accepts.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = dialog->textValue();
            dialog->setTextValue(entered);
            dialog->accept();
        });
        // The file is reopened below, after the window has written it.
        rig.get<QAction>("ServidorHistorico1")->trigger();
        QCOMPARE(shown, QStringLiteral("postgresql://old@db.example/tervix"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
        QCOMPARE(rig.prompt.messages, QStringList{message});
    }

    void languageMenuCannotWrite() {
        Rig rig;
        // A directory of the settings file's name makes writing the language fail.
        QVERIFY(QDir().mkdir(QStringLiteral("prg.IDO")));
        rig.show();
        rig.prompt.messages.clear();
        rig.get<QAction>("IdiomaEnglish")->trigger();
        QCOMPARE(rig.prompt.messages.size(), 1);
        // The failure message has a fixed Portuguese prefix, names prg.IDO and ends with a
        // newline; the rest of it is not fixed.
        QVERIFY2(rig.prompt.messages.first().startsWith("O idioma não pôde ser gravado: ") &&
                     rig.prompt.messages.first().contains("prg.IDO") &&
                     rig.prompt.messages.first().endsWith("\n"),
                 qPrintable(rig.prompt.messages.first()));
        // The failed write leaves the directory in place.
        QVERIFY(QFileInfo(QStringLiteral("prg.IDO")).isDir());
    }

    void remoteButtonsReachTheSession_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("questions");
        QTest::newRow("Conectar") << QByteArray("Button3") << QByteArray("AT+ADDR?") << 0;
        // Button6 must send exactly the frame that LoggerFrame::downloadRecords() builds.
        QTest::newRow("Carregar") << QByteArray("Button6") << LoggerFrame::downloadRecords() << 0;
        // Clearing asks first; answered No, nothing is sent.
        QTest::newRow("Limpar") << QByteArray("Button5") << QByteArray() << 1;
    }

    void remoteButtonsReachTheSession() {
        QFETCH(QByteArray, button);
        QFETCH(QByteArray, written);
        QFETCH(int, questions);
        Rig rig;
        rig.show();
        // Opens the interface, chooses a device, records one stored measurement and receives the
        // configuration, which leaves the remote buttons usable.
        QTest::mouseClick(rig.get("Button2"), Qt::LeftButton);
        rig.s().DeviceChosen(QStringLiteral("1"), QStringLiteral("A1B2C3D4E5F6"));
        rig.s().table().loggerInfo.storedMeasurements = 1;
        rig.s().controls().stateConfigurationReceived(true);
        emit rig.s().viewChanged();
        // The chosen device's address must reach Edit7 through the view update.
        QCOMPARE(rig.get<QLineEdit>("Edit7")->text(), QStringLiteral("A1B2C3D4E5F6"));
        // Writes made while connecting are dropped, so only the click's own write is compared.
        rig.log.writes.clear();

        QWidget* w = rig.get(button.constData());
        QVERIFY(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
        QCOMPARE(rig.log.writes,
                 written.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{written});
        // Counts confirmation questions; only clearing asks one.
        QCOMPARE(int(rig.prompt.questions.size()), questions);
    }

    // Hiding and showing again must not reset the window or reopen the interface, unlike the first
    // showing tested in startsWithOnlyTheInterfaceButtonUsable.
    void secondShowingKeepsTheState() {
        Rig rig;
        rig.show();
        QTest::mouseClick(rig.get("Button2"), Qt::LeftButton);
        rig.window.hide();
        rig.show();
        QCOMPARE(rig.colour("Panel5"), kLime);
        QVERIFY(rig.get("Button7")->isEnabled());
        // The port is opened once, by the click, and not again by the second showing.
        QCOMPARE(rig.log.calls.count(QStringLiteral("open 0")), 1);
    }

    void typingReachesTheSession() {
        Rig rig;
        rig.show();
        // A finished download makes Edit4 editable.
        rig.s().controls().stateDownloadFinished();
        emit rig.s().viewChanged();
        auto* edit = rig.get<QLineEdit>("Edit4");
        QVERIFY(!edit->isReadOnly());

        type(edit, QStringLiteral("Calibração"));
        QCOMPARE(rig.s().view().Edit4.text, QStringLiteral("Calibração"));
        // A view update while the user types leaves the cursor where it was.
        edit->setCursorPosition(3);
        emit rig.s().viewChanged();
        QCOMPARE(edit->cursorPosition(), 3);
        type(edit, QStringLiteral("X"));
        // The cursor stayed at 3, so "X" lands after "Cal".
        QCOMPARE(rig.s().view().Edit4.text, QStringLiteral("CalXibração"));

        edit->clear();
        // Sixty typed characters are cut to the edit's maxLength of 50, and the session holds the
        // same 50.
        type(edit, QString(60, u'a'));
        QCOMPARE(rig.s().view().Edit4.text, QString(50, u'a'));
        QCOMPARE(edit->text(), QString(50, u'a'));
    }

    void checkBoxSetsTheRecordingRequest() {
        Rig rig;
        rig.show();
        // Receiving the configuration enables the recording check box.
        rig.s().controls().stateConfigurationReceived(false);
        emit rig.s().viewChanged();
        auto* box = rig.get<QCheckBox>("CheckBox1");
        QVERIFY(box->isEnabled());

        // Each click toggles both the recording request and the check box state in the view; the
        // second click turns the request off again.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(rig.s().controls().RecordingRequested);
        QVERIFY(rig.s().view().CheckBox1.checked);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(!rig.s().controls().RecordingRequested);
    }

    void exitClosesTheWindow() {
        Rig rig;
        rig.show();
        // The spy counts closed emissions; exiting with nothing unsaved must close at once,
        // without asking anything.
        QSignalSpy closed(&rig.window, &MainWindow::closed);
        rig.get<QAction>("mnSair")->trigger();
        QVERIFY(!rig.window.isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(rig.prompt.questions.empty());
        QVERIFY(rig.prompt.saveQuestions.empty());
    }

    void closingAsksForUnsavedRecords_data() {
        QTest::addColumn<bool>("viaSair");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // Both ways of closing are tried with each answer; only Cancel keeps the window open, and
        // only Save writes a file.
        QTest::newRow("Sair, cancel") << true << int(SaveChoice::Cancel) << false;
        QTest::newRow("Sair, discard") << true << int(SaveChoice::Discard) << true;
        QTest::newRow("Sair, save") << true << int(SaveChoice::Save) << true;
        QTest::newRow("title bar, cancel") << false << int(SaveChoice::Cancel) << false;
        QTest::newRow("title bar, discard") << false << int(SaveChoice::Discard) << true;
        QTest::newRow("title bar, save") << false << int(SaveChoice::Save) << true;
    }

    void closingAsksForUnsavedRecords() {
        QFETCH(bool, viaSair);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        Rig rig;
        rig.show();
        // A download of two records, read by the poll.
        QTest::mouseClick(rig.get("Button2"), Qt::LeftButton);
        rig.s().table().loggerInfo.storedMeasurements = 1;
        rig.s().table().loggerInfo.recordsPerMeasurement = 2;
        // Two records in one reply of this length are read by a single poll, so records are
        // unsaved before closing.
        rig.s().commands().RecordsReplyLength = 19;
        rig.fake->incoming = Replies::records({{5, 3, 16, 0, 0, 1}, {5, 3, 16, 1, 0, 2}});
        rig.s().Timer2Timer();
        QVERIFY(rig.s().recordsUnsaved());
        type(rig.get("Edit3"), QStringLiteral("Ensaio"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.dat"));
        // Saving goes to a fixed path in a temporary directory instead of asking for a file; the
        // directory is removed when the test ends.
        rig.s().chooseSaveFile = [path] { return path; };

        QSignalSpy closed(&rig.window, &MainWindow::closed);
        // The fixture answers the single save question with the row's choice.
        rig.prompt.saveAnswers = {SaveChoice(answer)};
        if (viaSair)
            rig.get<QAction>("mnSair")->trigger();
        else
            rig.window.close();
        QCOMPARE(int(rig.prompt.saveQuestions.size()), 1);
        QCOMPARE(rig.window.isVisible(), !closes);
        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(QFile::exists(path), answer == int(SaveChoice::Save));
    }

    void readOnlyFieldsLookReadOnly() {
        Rig rig;
        rig.show();
        auto* title = rig.get<QLineEdit>("Edit3");
        // The base colour an editable QLineEdit gets from the application palette is the reference
        // for the look of every edit.
        const QColor editable = QApplication::palette(title).color(QPalette::Base);
        // At start-up the report fields cannot be typed in, and do not look as if they could.
        for (const char* name : {"Edit1", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"})
            QVERIFY2(rig.get<QLineEdit>(name)->palette().color(QPalette::Base) != editable, name);
        // A finished download makes Edit3 editable and gives it that colour again, while Edit1
        // stays read-only and keeps a different one.
        rig.s().controls().stateDownloadFinished();
        emit rig.s().viewChanged();
        QVERIFY(!title->isReadOnly());
        QCOMPARE(title->palette().color(QPalette::Base), editable);
        QVERIFY(rig.get<QLineEdit>("Edit1")->palette().color(QPalette::Base) != editable);
    }
};

// Creates the QApplication that the widgets need; the moc include is needed because the test class
// with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
