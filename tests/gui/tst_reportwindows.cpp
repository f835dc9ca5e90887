// The About box and the report preview's PDF export, offscreen.
#include "gui/AboutBox.h"
#include "gui/ReportPreviewDialog.h"
#include "report/RecordReport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each row of aboutBox_data feeds one run of aboutBox. The run checks the box's texts in that
// row's language and then closes the box through its OK button.
class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void aboutBox_data();
    void aboutBox();
    void previewExportsPdf();
};

// Each row pairs the character passed to applyLanguage with the title and Version label text
// expected afterwards. The 'p' row expects "beta" where 'e' and 'i' expect "1.3", so the version
// text is checked per language, not shared.
void TestReportWindows::aboutBox_data() {
    QTest::addColumn<char>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("version");
    QTest::newRow("p") << 'p' << "Sobre Registrador" << QString::fromUtf8(" Versão: beta");
    QTest::newRow("e") << 'e' << "Sobre Registrador" << QString::fromUtf8(" Versión: 1.3");
    QTest::newRow("i") << 'i' << "About Datalogger"
                       << " Version: 1.3";
}

void TestReportWindows::aboutBox() {
    QFETCH(char, language);
    QFETCH(QString, caption);
    QFETCH(QString, version);
    // A fresh box for every row, so no language applied by an earlier row can carry over.
    AboutBox box;
    box.applyLanguage(language);
    QCOMPARE(box.objectName(), QString("TAboutBox1"));
    QCOMPARE(box.windowTitle(), caption);
    QCOMPARE(box.findChild<QLabel*>("Version")->text(), version);
    auto* ok = box.findChild<QPushButton*>("OKButton");
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());
    // The box is shown first so that the click can be seen to hide it, and its result must then be
    // Accepted.
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestReportWindows::previewExportsPdf() {
    const RecordReport report("RELAT\u00D3RIO", "  REG.    \n", "  0001    \n");
    // The preview is given a callback rather than a finished document, so it asks the report to
    // print onto whatever paged device it renders or exports to. The 'e' texts give the action its
    // "Exportar PDF..." caption.
    ReportPreviewDialog preview([&](QPagedPaintDevice& d) { return report.print(d); },
                                ReportPreviewDialog::textsFor('e'));
    auto* action = preview.findChild<QAction*>("ExportarPdf");
    QVERIFY(action);
    QCOMPARE(action->text(), QString("Exportar PDF..."));

    // QTemporaryDir deletes the folder and everything written into it when it goes out of scope at
    // the end of the test.
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    QVERIFY(preview.exportPdf(path).ok());
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Only the first five bytes are compared, so this proves a PDF was written, not what it
    // contains.
    QVERIFY(pdf.read(5) == "%PDF-");

    // A folder that does not exist: nothing is written, and the caller is told.
    QVERIFY(!preview.exportPdf(dir.filePath("missing/r.pdf")).ok());
    QVERIFY(!QFile::exists(dir.filePath("missing/r.pdf")));
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
