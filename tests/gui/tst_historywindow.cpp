// "Histórico": the downloads kept, newest first, filtered by equipment and dates; the receipt
// of the one selected; "Abrir" shows it in the main window; the chain's state.
#include "archive/ArchiveKeeper.h"
#include "archive/SqliteArchive.h"
#include "gui/HistoryWindow.h"
#include "support/Downloads.h"
#include "support/SessionFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// A session with an archive of four downloads: equipment 10 on 1 and 3 March, equipment 20
// on 2 March, and on 5 March one of equipment 10 that stopped short.
struct Kept : SessionFixture {
    explicit Kept(char language)
        : SessionFixture(language), keeper({dir.filePath("archive.sqlite"), std::nullopt}) {
        s().FormShow();
        // The session's archive uses this keeper, so the window and the test see the same
        // downloads.
        s().archive().use(&keeper);
        // keepDownload must return an empty value for each download here; anything else fails the
        // test.
        const auto keep = [&](int equipment, int day, int count, int seed) {
            ArchivedDownload e;
            e.download = Downloads::make(equipment, Downloads::records(count, seed),
                                         QDateTime(QDate(2025, 3, day), QTime(9, 30)));
            e.origin = {QStringLiteral("lab-pc"), language};
            QVERIFY(!keeper.keepDownload(e));
        };
        // Kept in order, these get ids 1 to 3. Downloads 1 and 3 share seed 1, so the 18 records
        // of id 3 repeat the 12 of id 1 and leave 6 new.
        keep(10, 1, 12, 1);
        keep(20, 2, 30, 2);
        keep(10, 3, 18, 1);
        Download stopped = Downloads::make(10, Downloads::records(4, 3),
                                           QDateTime(QDate(2025, 3, 5), QTime(16, 0)));
        // Nine records were announced but four arrived, which the table shows as "4 / 9".
        stopped.receipt.announced = 9;
        stopped.receipt.stopped = true;
        ArchivedDownload e;
        e.download = stopped;
        QVERIFY(!keeper.keepDownload(e));
    }
    ArchiveKeeper keeper;
};

// Collects the texts of column c from top to bottom; every row must have an item in that column.
QStringList column(const QTableWidget* table, int c) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void listsFiltersAndShowsTheReceipt() {
        Kept f('p');
        HistoryWindow w(f.s());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Histórico"));
        auto* table = w.findChild<QTableWidget*>("downloads");
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Equipamento"));
        QCOMPARE(column(table, 0), QStringList({"4", "3", "2", "1"}));
        QCOMPARE(column(table, 3), QStringList({"4 / 9", "18", "30", "12"}));
        QCOMPARE(column(table, 4), QStringList({"4", "6", "30", "12"}));
        QVERIFY(table->item(0, 2)->text().startsWith("05/03/2025 16:00:00 (UTC"));
        QVERIFY(w.findChild<QLabel*>("chain")->text().contains("4 carregamentos conferidos"));

        // The newest is selected; its receipt says it stopped.
        const QString receipt = w.findChild<QPlainTextEdit*>("receipt")->toPlainText();
        QVERIFY2(receipt.startsWith("Carregamento 4: equipamento 10, módulo A1B2C3D4E5F6\n"),
                 qPrintable(receipt));
        QVERIFY(receipt.contains("A transferência parou antes do fim: carregamento incompleto."));
        table->selectRow(1);
        QVERIFY(w.findChild<QPlainTextEdit*>("receipt")->toPlainText().contains(
            "Repete 12 registros do carregamento 1; novos: 6"));
        // Row 1 is id 3, because the rows are in newest-first order.
        QCOMPARE(w.selected()->id, 3);

        auto* equipment = w.findChild<QComboBox*>("equipment");
        QCOMPARE(equipment->count(), 3); // all, 10, 20
        equipment->setCurrentIndex(equipment->findData(10));
        QCOMPARE(column(table, 0), QStringList({"4", "3", "1"}));
        // Id 3 is still listed after filtering to equipment 10, so the selection stays on it.
        QCOMPARE(w.selected()->id, 3); // the selection stays where it can
        w.findChild<QDateEdit*>("from")->setDate(QDate(2025, 3, 2));
        w.findChild<QDateEdit*>("to")->setDate(QDate(2025, 3, 4));
        w.findChild<QCheckBox*>("fromSet")->setChecked(true);
        w.findChild<QCheckBox*>("toSet")->setChecked(true);
        // With both bounds set, 2 to 4 March, only the 3 March download of equipment 10 remains.
        QCOMPARE(column(table, 0), QStringList({"3"}));
        equipment->setCurrentIndex(equipment->findData(20));
        QCOMPARE(column(table, 0), QStringList({"2"}));
        w.findChild<QDateEdit*>("from")->setDate(QDate(2025, 3, 3));
        // Equipment 20 has only its 2 March download, which is earlier than the new start date of
        // 3 March. The list becomes empty, the receipt shows the empty-history text, and Open is
        // disabled.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(w.findChild<QPlainTextEdit*>("receipt")->toPlainText(),
                 QStringLiteral("Nenhum carregamento no histórico."));
        QVERIFY(!w.findChild<QPushButton*>("open")->isEnabled());
    }

    // "Open" puts the download into the main window as an opened data file.
    void opensTheDownloadInTheMainWindow() {
        Kept f('i');
        HistoryWindow w(f.s());
        w.show();
        QCOMPARE(w.findChild<QPushButton*>("open")->text(), QStringLiteral("Open"));
        // Row 2 is id 2, the equipment-20 download with 30 records.
        w.findChild<QTableWidget*>("downloads")->selectRow(2);
        QTest::mouseClick(w.findChild<QPushButton*>("open"), Qt::LeftButton);
        QCOMPARE(f.s().recordView().recordCount(), 30);
        QCOMPARE(f.v().Label19, QStringLiteral("20"));
        QCOMPARE(f.v().Edit1.text, QStringLiteral("02/03/2025"));
        QVERIFY(!f.v().Salvarcomo1.enabled);
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // A download kept while the window is open shows at once; so does a broken chain.
    void followsTheArchive() {
        Kept f('i');
        HistoryWindow w(f.s());
        w.show();
        ArchivedDownload e;
        // A fifth download with a new equipment, 30, so the filter gains a fourth entry.
        e.download = Downloads::make(30, Downloads::records(3));
        QVERIFY(!f.keeper.keepDownload(e));
        // The window updates on downloadFinished; keeping the download alone is not checked to
        // refresh it.
        emit f.s().downloadFinished(true);
        QCOMPARE(w.findChild<QTableWidget*>("downloads")->rowCount(), 5);
        QCOMPARE(w.findChild<QComboBox*>("equipment")->count(), 4);

        {
            // A separate named connection edits the archive file directly, around the keeper, so
            // the stored hash no longer matches download 2.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
            db.setDatabaseName(f.keeper.local().path());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("UPDATE downloads SET address = 'x' WHERE id = 2"));
        }
        // The database object leaves scope before removeDatabase, so the connection is no longer
        // in use when it is removed.
        QSqlDatabase::removeDatabase("tamper");
        QTest::mouseClick(w.findChild<QPushButton*>("verify"), Qt::LeftButton);
        QCOMPARE(w.findChild<QLabel*>("chain")->text(),
                 QStringLiteral("Hash chain broken at download 2: its content does not match "
                                "its hash"));
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
