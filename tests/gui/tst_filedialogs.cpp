// The save dialogs as a user types into them: a name without an extension gets the
// filter's, and the file it would replace is the one named in the overwrite question.
#include "gui/FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Once the file dialog is up, types `name` and accepts; an overwrite question that follows is
// noted in `question` and answered Yes.
void typeWhenShown(const QString& name, QString* question) {
    QTimer::singleShot(0, [name, question] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QApplication::exit(1); // fail instead of hanging
            return;
        }
        QTimer::singleShot(0, [question] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *question = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void saveAddsTheFilterExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::newRow("pdf, new") << "report"
                                  << "pdf"
                                  << "report.pdf" << false;
        QTest::newRow("pdf, replacing") << "report"
                                        << "pdf"
                                        << "report.pdf" << true;
        QTest::newRow("png, replacing") << "picture"
                                        << "png"
                                        << "picture.png" << true;
        QTest::newRow("own extension kept") << "table.txt"
                                            << "csv"
                                            << "table.txt" << false;
    }
    void saveAddsTheFilterExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        // A file named as typed is never the one replaced.
        if (typed != written) {
            QFile bare(dir.filePath(typed));
            QVERIFY(bare.open(QIODevice::WriteOnly));
        }
        if (exists) {
            QFile f(dir.filePath(written));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString question;
        typeWhenShown(typed, &question);
        const QString path =
            FileDialogs::askSaveFile(nullptr, {}, {suffix.toUpper() + " (*." + suffix + ")"},
                                     suffix, dir.filePath("proposed." + suffix));
        QCOMPARE(path, dir.filePath(written));
        if (exists)
            QVERIFY2(question.contains(written), qPrintable(question));
        else
            QVERIFY(question.isEmpty());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
