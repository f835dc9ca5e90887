/*
 * Qt Test suite for MessageBoxPrompt and ToolkitTranslation. Each prompt call blocks in a modal
 * box, so each test first queues a timer. Once the box is up, the timer reads its title, text,
 * buttons and captions and then presses a key or clicks a button. The test then compares the
 * prompt's return value with what the timer recorded. detailsOnRequest uses a repeating timer
 * instead, because a second modal window can follow the box.
 */
#include "gui/MessageBox.h"
#include "gui/ToolkitTranslation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// Filled in by the timer while the box is up, and read after the prompt call has returned.
struct Seen {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString yesText; // as shown, without the accelerator mark
    QString noText;
};

// Once the modal box is up, notes what it shows and presses key on it.
void pressWhenShown(Qt::Key key, Seen* seen) {
    // Captures seen by pointer, so it must outlive the prompt call; the timer fires once, inside
    // the box's modal loop.
    QTimer::singleShot(0, [key, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Nothing to answer: leave the loop so that the test fails instead of hanging.
            QApplication::exit(1);
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->buttons = box->standardButtons();
        seen->icon = box->icon();
        // Only Yes and No captions are collected, and only when the box has those buttons.
        for (auto [button, text] : {std::pair{QMessageBox::Yes, &seen->yesText},
                                    std::pair{QMessageBox::No, &seen->noText}}) {
            if (QAbstractButton* b = box->button(button))
                *text = b->text().remove(u'&');
        }
        // The key goes to the box itself, so Return triggers its default button and Escape its
        // escape button.
        QTest::keyClick(box, key);
    });
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    // The title is always the program's own title, whatever the text, and the only button is Ok.
    void messageHasTheProgramTitleAndOk() {
        MessageBoxPrompt prompt;
        Seen seen;
        pressWhenShown(Qt::Key_Return, &seen);
        prompt.message(QStringLiteral("Erro ao abrir o dispositivo USB."));
        QCOMPARE(seen.title, QStringLiteral("Datalogger TERVIX"));
        QCOMPARE(seen.text, QStringLiteral("Erro ao abrir o dispositivo USB."));
        QCOMPARE(seen.buttons, QMessageBox::Ok);
    }

    void questionAnswers_data() {
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        // Return takes the default button, chosen by defaultNo; Escape answers No even when Yes is
        // the default.
        QTest::newRow("Enter, default No") << true << int(Qt::Key_Return) << false;
        QTest::newRow("Enter, default Yes") << false << int(Qt::Key_Return) << true;
        QTest::newRow("Escape, default Yes") << false << int(Qt::Key_Escape) << false;
    }

    void questionAnswers() {
        QFETCH(bool, defaultNo);
        QFETCH(int, key);
        QFETCH(bool, yes);
        MessageBoxPrompt prompt;
        Seen seen;
        pressWhenShown(Qt::Key(key), &seen);
        QCOMPARE(prompt.askYesNo(QStringLiteral("Limpar"), QStringLiteral("Apagar?"), defaultNo),
                 yes);
        QCOMPARE(seen.title, QStringLiteral("Limpar"));
        QCOMPARE(seen.text, QStringLiteral("Apagar?"));
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // Yes/No questions carry the warning icon.
        QCOMPARE(seen.icon, QMessageBox::Warning);
    }

    // The toolkit's own texts follow the interface language, also after a change of language.
    void standardButtonsFollowTheLanguage_data() {
        QTest::addColumn<QString>("languages");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("Portuguese")
            << QStringLiteral("p") << QStringLiteral("Sim") << QStringLiteral("Não");
        QTest::newRow("Spanish") << QStringLiteral("e") << QStringLiteral("Sí")
                                 << QStringLiteral("No");
        QTest::newRow("English") << QStringLiteral("i") << QStringLiteral("Yes")
                                 << QStringLiteral("No");
        QTest::newRow("Portuguese, then English")
            << QStringLiteral("pi") << QStringLiteral("Yes") << QStringLiteral("No");
        QTest::newRow("Spanish, then Portuguese")
            << QStringLiteral("ep") << QStringLiteral("Sim") << QStringLiteral("Não");
    }
    void standardButtonsFollowTheLanguage() {
        QFETCH(QString, languages);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        // Languages are applied in order and the last one wins: "pi" ends in English, "ep" in
        // Portuguese; each apply must succeed.
        ToolkitTranslation translation;
        for (QChar language : languages)
            QVERIFY(translation.apply(language.toLatin1()));
        MessageBoxPrompt prompt;
        Seen seen;
        pressWhenShown(Qt::Key_Escape, &seen);
        // Escape ends the question; only the captions matter here.
        prompt.askYesNo(QStringLiteral("Limpar"), QStringLiteral("Apagar?"), true);
        QCOMPARE(seen.yesText, yes);
        QCOMPARE(seen.noText, no);
    }

    void saveQuestionAnswers_data() {
        QTest::addColumn<QString>("press"); // a button's caption, or "Enter" / "Escape"
        QTest::addColumn<int>("choice");
        // Enter and Escape both give Cancel, so Cancel is both the default and the escape button.
        QTest::newRow("Enter cancels") << "Enter" << int(SaveChoice::Cancel);
        QTest::newRow("Escape cancels") << "Escape" << int(SaveChoice::Cancel);
        QTest::newRow("Guardar") << "Guardar" << int(SaveChoice::Save);
        QTest::newRow("Descartar") << "Descartar" << int(SaveChoice::Discard);
    }

    void saveQuestionAnswers() {
        QFETCH(QString, press);
        QFETCH(int, choice);
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QApplication::exit(1);
                return;
            }
            // Captions are collected before anything is pressed, as the box closes afterwards.
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            if (press == "Enter" || press == "Escape") {
                QTest::keyClick(box, press == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        MessageBoxPrompt prompt;
        const SaveChoice answer = prompt.askSaveDiscardCancel(
            {"Registros no guardados", "¿Guardar?", "Guardar", "Descartar", "Cancelar"});
        QCOMPARE(int(answer), choice);
        captions.sort();
        // Sorted because the box may place its buttons in any order; exactly these three must be
        // present.
        QCOMPARE(captions, (QStringList{"Cancelar", "Descartar", "Guardar"}));
    }

    // The details are made only when asked for, and shown in a window of their own.
    void detailsOnRequest_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("shown");
        QTest::newRow("OK") << "OK" << false;
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Detalhes...") << "Detalhes..." << true;
    }

    void detailsOnRequest() {
        QFETCH(QString, press);
        QFETCH(bool, shown);
        int made = 0;
        // The producer counts its calls in made, so the test can tell whether the detail text was
        // built at all.
        const MessageDetails details{QStringLiteral("Detalhes..."),
                                     QStringLiteral("Verificação da interface"), [&made] {
                                         ++made;
                                         return QStringLiteral("Portas seriais:\n  nenhum\n");
                                     }};
        QStringList captions;
        QString title, text;
        // Whatever modal window is up next: the box first, then the details' window.
        QTimer poll;
        // Polls every 10 ms because the box and the details window are two modal windows that come
        // one after the other.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The box is handled only the first time it is seen, so it is never pressed twice.
                if (!captions.isEmpty())
                    return;
                for (QAbstractButton* b : box->buttons())
                    captions << b->text().remove(u'&');
                if (press == "Enter")
                    QTest::keyClick(box, Qt::Key_Return);
                // For the "Enter" row no caption matches, so only the Return key acts.
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove(u'&') == press)
                        b->click();
            } else if (modal && modal->objectName() == "DetailsWindow") {
                title = modal->windowTitle();
                text = modal->findChild<QPlainTextEdit*>("DetailsText")->toPlainText();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        poll.start(10);
        MessageBoxPrompt().messageWithDetails(QStringLiteral("Erro ao abrir o dispositivo USB."),
                                              details);
        captions.sort();
        QCOMPARE(captions, (QStringList{"Detalhes...", "OK"}));
        // The text is built once if details were asked for, and never otherwise.
        QCOMPARE(made, shown ? 1 : 0);
        QCOMPARE(title, shown ? QStringLiteral("Verificação da interface") : QString());
        QCOMPARE(text, shown ? QStringLiteral("Portas seriais:\n  nenhum\n") : QString());
    }
};

// Creates the QApplication that the message boxes need; the moc include belongs to the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
