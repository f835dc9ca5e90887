// The configuration window over its editor: what it shows, the input it forwards, and its
// opening from the main window.
#include "base/Ticker.h"
#include "gui/ConfigurationDialog.h"
#include "gui/MainWindow.h"
#include "protocol/LoggerConfig.h"
#include "support/SessionFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

struct Rig : SessionFixture {
    explicit Rig(char language) : SessionFixture(language) {
        s().FormShow();
        s().Button2Click(); // the interface is open, so writes go out
        // Clearing after Button2Click means each test counts only the writes caused by the dialog.
        log.writes.clear();
    }
    // Looks a child up by type and object name. A missing widget stops the run with qFatal instead
    // of returning a null pointer.
    template <class T = QWidget> T* get(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return w;
    }
};

} // namespace

class TestConfigurationDialog : public QObject {
    Q_OBJECT
private slots:
    void showsTheEditor();
    void forwardsInput();
    void escapeIsFechar();
    void openedByConfigurar();
};

void TestConfigurationDialog::showsTheEditor() {
    Rig f('i');
    ConfigurationDialog d(f.s());
    // With no close button and no system menu, the window is left only through Button2 or Escape,
    // as escapeIsFechar checks.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowSystemMenuHint));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QString("Configuration"));
    QCOMPARE(f.get<QLabel>(&d, "Label1")->text(), QString("Sample Rate(Sec):"));
    QCOMPARE(f.get<QRadioButton>(&d, "RadioButton3")->text(), QString(" Continuous "));
    QCOMPARE(f.get<QPushButton>(&d, "Button2")->text(), QString("Fechar"));
    QCOMPARE(f.get<QLineEdit>(&d, "MaskEdit1")->text(), QString("00:00:01"));
    QCOMPARE(f.get<QLineEdit>(&d, "Edit2")->text(), QString("10"));
    QCOMPARE(f.get<QLineEdit>(&d, "Edit1")->text(), QString("1"));
    QVERIFY(f.get<QRadioButton>(&d, "RadioButton2")->isChecked());

    // The clock refresh reaches the window without any input.
    QCOMPARE(f.get<QLabel>(&d, "Label6")->text(), QString("14:05:30"));
    f.clock.set(QDateTime(QDate(2025, 12, 10), QTime(0, 0, 2)));
    f.time.advance(ConfigurationEditor::kClockRefreshMs);
    QCOMPARE(f.get<QLabel>(&d, "Label6")->text(), QString("00:00:02"));
    QCOMPARE(f.get<QLabel>(&d, "Label7")->text(), QString("10/12/2025"));
}

void TestConfigurationDialog::forwardsInput() {
    Rig f('p');
    ConfigurationDialog d(f.s());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* interval = f.get<QLineEdit>(&d, "MaskEdit1");
    auto* records = f.get<QLineEdit>(&d, "Edit2");
    auto* send = f.get<QPushButton>(&d, "Button1");

    // A digit left out stays a blank in the field, and the interval is refused as typed.
    interval->selectAll();
    // Typing one digit over the selected mask leaves the other five digit places blank, so the
    // field reads "1 :  :  ".
    QTest::keyClicks(interval, "1");
    QCOMPARE(d.editor().MaskEdit1(), QString("1 :  :  "));
    // The refused interval gives one message quoting the field. Nothing is written, because writes
    // still number 1 after the later valid send.
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(f.prompt.messages.size(), 1);
    QVERIFY(f.prompt.messages[0].startsWith(QString("\"1 :  :  \"")));

    interval->selectAll();
    // Six digits fill the mask completely: 01:30:00.
    QTest::keyClicks(interval, "013000");
    QCOMPARE(d.editor().MaskEdit1(), QString("01:30:00"));
    f.get<QRadioButton>(&d, "RadioButton3")->click();
    QCOMPARE(records->text(), QString("3600"));
    QVERIFY(records->isReadOnly() && f.get<QLineEdit>(&d, "Edit1")->isReadOnly());
    // and looks it: drawn on the window colour, not on the colour of a field to type in.
    const QColor editable = QApplication::palette(records).color(QPalette::Base);
    QVERIFY(records->palette().color(QPalette::Base) != editable);
    f.get<QRadioButton>(&d, "RadioButton2")->click();
    // Switching back shows 50 rather than the 10 shown at first, and the field becomes editable
    // with the normal field colour again.
    QCOMPARE(records->text(), QString("50"));
    QVERIFY(!records->isReadOnly());
    QCOMPARE(records->palette().color(QPalette::Base), editable);
    records->selectAll();
    QTest::keyClicks(records, "120");
    QCOMPARE(d.editor().Edit2(), QString("120"));

    QTest::mouseClick(send, Qt::LeftButton);
    // Still one message: the valid send adds none to the one from the refused interval.
    QCOMPARE(f.prompt.messages.size(), 1);
    QCOMPARE(f.log.writes.size(), 1);
    // Bytes 11 to 15 of the only write read as hours 01, minutes 0x1E = 30, seconds 00, then
    // 0x0078 = 120 records.
    QCOMPARE(f.log.writes[0].mid(11, 5), QByteArray::fromHex("011E000078"));
    QCOMPARE(f.v().StatusBar1[2], QString("Arquivo enviado."));
    QVERIFY(d.isVisible()); // it stays open after sending
}

void TestConfigurationDialog::escapeIsFechar() {
    Rig f('e');
    ConfigurationDialog d(f.s());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Timer1 runs while the dialog is shown. Escape must stop it and close the editor, not only
    // hide the window.
    QVERIFY(d.editor().Timer1->isActive());
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QVERIFY(!d.editor().Timer1->isActive());
    QVERIFY(!d.editor().isOpen());
}

void TestConfigurationDialog::openedByConfigurar() {
    Rig f('p');
    MainWindow window(f.s());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* dialog = window.findChild<ConfigurationDialog*>(QStringLiteral("TForm3"));
    QVERIFY(dialog);
    auto* button = f.get<QPushButton>(&window, "Button4");
    button->setEnabled(true); // as a configuration reply would
    // Set to Text first, so the check inside the timer shows that opening the dialog switched the
    // mode to Frame.
    f.s().poll().setReceiveMode(ReceiveModeKind::Text);
    bool shownModal = false;
    ReceiveModeKind modeWhenShown = ReceiveModeKind::Text;
    // A modal dialog blocks the click below until it closes. A zero timer therefore runs the
    // checks inside the dialog's own event loop and closes it with Button2, which lets the click
    // return.
    QTimer::singleShot(0, dialog, [&] {
        shownModal = dialog->isVisible() && dialog->isModal();
        modeWhenShown = f.s().poll().receiveMode();
        QTest::mouseClick(f.get<QPushButton>(dialog, "Button2"), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(shownModal);
    QCOMPARE(modeWhenShown, ReceiveModeKind::Frame);
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestConfigurationDialog)
#include "tst_configurationdialog.moc"
