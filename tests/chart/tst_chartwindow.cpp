// The chart window as a view: its designed frame, and the "Gráfico" menu item opening it
// modally over the main window and getting it back after "Fechar".
#include "ChartTable.h"
#include "base/Clock.h"
#include "base/ManualClock.h"
#include "gui/ChartWindow.h"
#include "gui/MainWindow.h"
#include "support/FakeTransport.h"
#include "support/RecordingPrompt.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for both tests: a main window over a session built from a manual clock, a clock fixed at
// 2024-03-05 10:20:30, a recording prompt and a fake transport that writes to log. Members are
// built in declaration order, so everything the session takes by reference comes before it, and
// the window comes after the session it wraps.
struct Rig {
    ManualClock time;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))};
    RecordingPrompt prompt;
    FakeTransport::Log log;
    MainSession session{{time, clock, prompt, std::make_unique<FakeTransport>(&log), Regional{}}};
    MainWindow window{session};

    Rig() {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("main window not shown");
        // Fills the session's chart table before the first render. The lambda gives each row r the
        // value r % 7 - 2.5, so rows 0..6 give -2.5 up to 3.5 and then repeat.
        fillChartTable(session, 20, 2, 40, 1, [](int r) { return r % 7 - 2.5; });
        // Rendering after the table is filled lets the window and its menu reflect the loaded
        // data.
        window.render();
    }
    // The lookup by object name returns null if no child ChartWindow has that name, which is why
    // each test checks the pointer before using it.
    ChartWindow* chart() { return window.findChild<ChartWindow*>(QStringLiteral("TForm2")); }
    QAction* grafico() { return window.findChild<QAction*>(QStringLiteral("Grafico1")); }
    // Searches all descendants of w by object name. T defaults to QWidget, and the result is null
    // if the name or the type does not match.
    template <class T = QWidget> static T* in(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace

class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void designedFrame();
    void menuOpensWindowUntilFechar();
};

// Opens the chart window directly, not through the menu, so its designed geometry, colours and
// fonts can be checked on their own.
void TestChartWindow::designedFrame() {
    Rig rig;
    ChartWindow* w = rig.chart();
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    const Qt::WindowFlags flags = w->windowFlags();
    // None of the title-bar buttons may be offered, so the window can only be left through its own
    // Fechar button.
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!(flags & button));
    QWidget* client = Rig::in(w, "ClientArea");
    QCOMPARE(client->size(), QSize(806, 479));
    QCOMPARE(client->palette().color(QPalette::Window), QColor(0, 128, 128));
    QCOMPARE(Rig::in(w, "Image1")->geometry(), QRect(8, 20, 645, 393));
    QCOMPARE(Rig::in<QLabel>(w, "Label2")->palette().color(QPalette::Window), QColor(0, 0, 255));
    for (const char* label : {"Label1", "Label2", "Label3", "Label4"})
        QCOMPARE(Rig::in<QLabel>(w, label)->palette().color(QPalette::WindowText),
                 QColor(255, 255, 0));
    QVERIFY(Rig::in(w, "Button2_Fechar")->font().bold());
    QCOMPARE(Rig::in(w, "Button2_Fechar")->font().pointSize(), 8);
    // The captions sit in one row under the surface: start, final, last record.
    const int row = Rig::in(w, "Label1")->y();
    // 20 + 393 = 413 is the bottom edge of Image1, so the caption row must start below the drawing
    // surface.
    QVERIFY(row > 20 + 393);
    QVERIFY(Rig::in(w, "Label1")->x() < Rig::in(w, "Label3")->x());
    QVERIFY(Rig::in(w, "Label3")->x() < Rig::in(w, "Label2")->x());
    // 8 + 645 = 653 is Image1's right edge, so the list sits to the right of the surface.
    QVERIFY(Rig::in(w, "ListBox1")->x() > 8 + 645);
    // Closes through the controller's own handler and then hides the window, so it is not left
    // shown when the rig is torn down.
    w->controller().Button2_FecharClick();
    w->hide();
}

void TestChartWindow::menuOpensWindowUntilFechar() {
    Rig rig;
    QVERIFY(rig.grafico()->isEnabled());

    // trigger() blocks while the window is open, so the checks are done inside the timer callback
    // and recorded here, then asserted once trigger() returns.
    struct Seen {
        bool visible = false, menuOff = false, stillOpenAfterEscape = false;
        int entries = 0;
        QString edit1, edit2;
        bool pictureShown = false;
    } seen;
    // The zero-delay timer fires only once the event loop started by trigger() is running. It
    // inspects the open window and then clicks Fechar, and that click is what lets trigger()
    // return.
    QTimer::singleShot(0, &rig.window, [&] {
        ChartWindow* w = rig.chart();
        seen.visible = w->isVisible();
        // While the chart is open, the session's view must have the Gráfico item disabled.
        seen.menuOff = !rig.session.view().Grafico1.enabled;
        auto* list = Rig::in<QListWidget>(w, "ListBox1");
        seen.entries = list->count();
        // Selecting the second entry and pressing Sel_Med is expected to put 30 and 40 into Edit1
        // and Edit2.
        list->setCurrentRow(1);
        QTest::mouseClick(Rig::in<QPushButton>(w, "Button2_Sel_Med"), Qt::LeftButton);
        seen.edit1 = Rig::in<QLineEdit>(w, "Edit1")->text();
        seen.edit2 = Rig::in<QLineEdit>(w, "Edit2")->text();
        // The shown pixmap and the controller's picture are compared as RGB32 images.
        seen.pictureShown = Rig::in<QLabel>(w, "Image1")
                                ->pixmap()
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32) == w->controller().picture();
        // Escape must not close the window. Only Fechar does.
        QTest::keyClick(w, Qt::Key_Escape);
        seen.stillOpenAfterEscape = w->isVisible();
        QTest::mouseClick(Rig::in<QPushButton>(w, "Button2_Fechar"), Qt::LeftButton);
    });
    // Returns only after the window has been closed inside the timer callback.
    rig.grafico()->trigger();

    QVERIFY(seen.visible);
    QVERIFY(seen.menuOff);
    QCOMPARE(seen.entries, 2);
    QCOMPARE(seen.edit1, QStringLiteral("30"));
    QCOMPARE(seen.edit2, QStringLiteral("40"));
    QVERIFY(seen.pictureShown);
    QVERIFY(seen.stillOpenAfterEscape);
    // After Fechar, the window is hidden, the menu item is enabled again and no prompt message was
    // raised.
    QVERIFY(!rig.chart()->isVisible());
    QVERIFY(rig.grafico()->isEnabled());
    QVERIFY(rig.prompt.messages.isEmpty());
}

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
