// Every download kept in the archive at its end, before the window says "Concluido"; the data
// files saved from it and those opened; a download the archive cannot take stays on screen;
// a kept download shown again as it was.
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveText.h"
#include "archive/DownloadDigest.h"
#include "archive/SqliteArchive.h"
#include "session/HistoryActions.h"
#include "support/Downloads.h"
#include "support/SimulatedLink.h"

#include <QFile>
#include <QSysInfo>
#include <QTest>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<DownloadSummary> listed(const QString& path) {
    SqliteArchive reader(path);
    QList<DownloadSummary> list;
    if (const ArchiveProblem p = reader.list({}, &list))
        qWarning("%s", qPrintable(p.detail));
    return list;
}

// A linked session that keeps its downloads in a file of its scratch folder.
struct Archived : Link {
    explicit Archived(char language = 'p', SimOptions options = linked())
        : Link(language, options), path(dir.filePath(QStringLiteral("archive.sqlite"))),
          keeper(ArchiveLocation{path, std::nullopt}) {
        s().archive().use(&keeper);
    }
    QString path;
    ArchiveKeeper keeper;
};

} // namespace

class TestSessionArchive : public QObject {
    Q_OBJECT
private slots:
    // The download is in the archive when the window first says "Concluido" and when the
    // download's end is told; what is kept is what the table shows.
    void keptBeforeTheWindowSaysDone() {
        Archived f('e');
        f.connect();
        int keptWhenDone = -1, keptWhenTold = -1;
        QObject::connect(f.session.get(), &MainSession::viewChanged, [&] {
            if (keptWhenDone < 0 && f.v().StatusBar1[2] == u"Concluido")
                keptWhenDone = int(listed(f.path).size());
        });
        QObject::connect(f.session.get(), &MainSession::downloadFinished,
                         [&] { keptWhenTold = int(listed(f.path).size()); });
        f.download();
        QCOMPARE(keptWhenDone, 1);
        QCOMPARE(keptWhenTold, 1);
        QVERIFY(f.prompt.messages.isEmpty());

        const ArchiveActions::Outcome& kept = f.s().archive().lastDownload();
        QVERIFY(kept.tried && !kept.problem);
        ArchivedDownload back;
        bool found = false;
        QVERIFY(!f.keeper.local().download(kept.id, &back, &found));
        QVERIFY(found);
        const Download* shown = f.s().table().shownDownload();
        QVERIFY(shown);
        QCOMPARE(back.download.records, shown->records);
        QCOMPARE(back.download.info, shown->info);
        QCOMPARE(back.download.reply, shown->reply);
        QCOMPARE(back.download.receipt, shown->receipt);
        QCOMPARE(back.download.address, kAddress);
        QCOMPARE(back.download.finishedLocal.toString(Qt::ISODate).left(19),
                 f.clock.now().toString(Qt::ISODate).left(19));
        QCOMPARE(back.origin.language, 'e');
        QCOMPARE(back.origin.host, QSysInfo::machineHostName());
        QVERIFY(f.s().recordsUnsaved());
        // The summary report names the download's row in the archive.
        QCOMPARE(f.s().summaryInput().wire->archiveId, std::optional<qint64>(kept.id));

        // The logger kept its records: the next download repeats them all and adds none.
        f.download();
        QCOMPARE(f.s().archive().lastDownload().repeated, shown->records.size());
        QCOMPARE(listed(f.path).size(), 2);
    }

    // A data file saved from the download is recorded against it with its fields and hash; a
    // data file opened is kept as an import.
    void savedAndOpenedFilesAreKept() {
        Archived f;
        f.connect();
        f.download();
        f.s().Edit4Change(QStringLiteral("Objetivo"));
        const QString saved = f.save(QStringLiteral("saved.dat"));
        QVERIFY(f.prompt.messages.isEmpty());

        ArchivedDownload back;
        bool found = false;
        QVERIFY(!f.keeper.local().download(f.s().archive().lastDownload().id, &back, &found));
        QCOMPARE(back.savedFiles.size(), 1);
        const SavedFileEntry& entry = back.savedFiles.first();
        QCOMPARE(entry.path, saved);
        QCOMPARE(entry.fields.title, QStringLiteral("Ensaio"));
        QCOMPARE(entry.fields.objective, QStringLiteral("Objetivo"));
        QCOMPARE(entry.fields.date, QStringLiteral("09/12/2025"));
        QCOMPARE(entry.sha256, DownloadDigest::sha256(bytesOf(saved)));

        f.s().Abrir1Click([&] { return saved; });
        f.s().Abrir1Click([&] { return saved; });
        QList<ImportEntry> imports;
        QVERIFY(!f.keeper.local().imports(&imports));
        QCOMPARE(imports.size(), 1);
        QCOMPARE(imports.first().content, bytesOf(saved));
        QCOMPARE(imports.first().fields.title, DataFile::padded("Ensaio", 50));
        QCOMPARE(imports.first().equipment, 1234);
    }

    // An archive that cannot take the download: one clear message after the download's own
    // status, the records on screen as unsaved records, the download's end told as ever.
    void aDownloadNotKeptStaysOnScreen() {
        Archived f('i');
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an archive\n");
        file.close();
        f.connect();
        bool told = false, complete = false;
        QObject::connect(f.session.get(), &MainSession::downloadFinished, [&](bool c) {
            told = true;
            complete = c;
        });
        f.download();
        QVERIFY(told && complete);
        QCOMPARE(f.v().StatusBar1[2], QStringLiteral("Concluido"));
        QCOMPARE(f.prompt.messages.size(), 1);
        QCOMPARE(f.prompt.messages.first(),
                 QStringLiteral("The download was not kept in the archive %1: the file is not a "
                                "TERVIX archive or is damaged (file is not a database)\n"
                                "The records stay in the window; save them to a file.")
                     .arg(f.path));
        QVERIFY(f.s().recordsUnsaved());
        QVERIFY(f.s().table().shownDownload());
        QCOMPARE(f.s().table().shownDownload()->records.size(), 20);
        QCOMPARE(f.s().archive().lastDownload().problem.kind, ArchiveProblem::NotAnArchive);
        QVERIFY(f.s().summaryInput().wire && !f.s().summaryInput().wire->archiveId);
        QCOMPARE(bytesOf(f.path), QByteArray("not an archive\n"));

        // Saved all the same; nothing is recorded of a download that is not kept.
        f.save(QStringLiteral("kept.dat"));
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY(!f.s().recordsUnsaved());
    }

    // A kept download comes back into the window as the download left it, like an opened
    // data file: nothing to save, report fields of its last saved file, read-only.
    void aKeptDownloadIsShownAgain() {
        Archived f('i');
        f.connect();
        f.download();
        const qint64 id = f.s().archive().lastDownload().id;
        f.s().Edit5Change(QStringLiteral("Ana"));
        f.save(QStringLiteral("first.dat"));
        const QStringList afterDownload = f.table();
        f.s().Abrir1Click([&] { return f.dir.filePath(QStringLiteral("first.dat")); });
        QVERIFY(f.table() != afterDownload);
        QVERIFY(!f.s().summaryInput().wire);

        QVERIFY(f.s().archive().showDownload(id));
        QCOMPARE(f.table(), afterDownload);
        QCOMPARE(f.v().Edit1.text, QStringLiteral("09/12/2025"));
        QCOMPARE(f.v().Edit3.text, QStringLiteral("Ensaio"));
        QCOMPARE(f.v().Edit5.text, QStringLiteral("Ana"));
        QVERIFY(f.v().Edit3.readOnly);
        QVERIFY(!f.v().Salvarcomo1.enabled);
        QVERIFY(f.v().Grafico1.enabled && f.v().Imprimir1.enabled);
        QCOMPARE(f.v().Label19, QStringLiteral("1234"));
        QVERIFY(!f.s().recordsUnsaved());
        QCOMPARE(f.s().recordView().recordCount(), 20);
        QCOMPARE(f.s().summaryInput().wire->archiveId, std::optional<qint64>(id));

        QVERIFY(!f.s().archive().showDownload(id + 5));
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY(f.prompt.messages.first().contains(QStringLiteral("not in the archive")));
    }

    // The history window's part: the list as its table shows it, the receipt, the chain's
    // state, and a kept download exported as the data file and the CSV the window wrote.
    void historyListsChecksAndExports() {
        Archived f('i');
        f.connect();
        f.download();
        const QString first = f.save(QStringLiteral("first.dat"));
        QByteArray csvOfWindow;
        f.s().ExportarCsvClick([&] { return f.dir.filePath(QStringLiteral("window.csv")); });
        csvOfWindow = bytesOf(f.dir.filePath(QStringLiteral("window.csv")));
        f.download();
        HistoryActions history(f.s().controls(), f.s().archive(), f.s().regional());

        const HistoryActions::Listing all = history.list({});
        QVERIFY(all.read);
        QCOMPARE(all.downloads.size(), 2);
        QCOMPARE(all.equipment, QList<int>{1234});
        const QString offset = ArchiveText::utcOffset(f.clock.now().offsetFromUtc());
        QCOMPARE(
            history.row(all.downloads[0]),
            QStringList({"2", "1234", "12/09/2025 14:05:30 (UTC" + offset + ")", "20", "0", ""}));
        QCOMPARE(history.row(all.downloads[1]).last(), first);
        QCOMPARE(history.columns(), QStringList({"No.", "Equipment", "Date and time", "Records",
                                                 "New", "Saved files"}));
        QCOMPARE(history.list({99, {}, {}}).downloads.size(), 0);
        QCOMPARE(history.list({std::nullopt, QDate(2025, 12, 10), {}}).downloads.size(), 0);

        const std::optional<ArchivedDownload> second = f.s().archive().read(2);
        QVERIFY(second);
        QCOMPARE(history.receipt(*second),
                 QStringLiteral("Download 2: equipment 1234, module A1B2C3D4E5F6\n"
                                "Finished on 12/09/2025 at 14:05:30 (UTC%1) on PC %2\n"
                                "Records announced: 20; expected from the configuration: 20; "
                                "received: 20\n"
                                "A complete download.\n"
                                "Repeats 20 records of download 1; new: 0\n"
                                "No data file saved.\n"
                                "SHA-256: %3")
                     .arg(offset, second->origin.host, QString::fromLatin1(second->contentHash)));
        QCOMPARE(history.chainState(), QStringLiteral("Hash chain intact: 2 downloads checked."));

        // The data file of the first download, as "Salvar como..." wrote it with the same
        // fields; recorded against it.
        const std::optional<ArchivedDownload> one = f.s().archive().read(1);
        QCOMPARE(HistoryActions::lastFields(*one).title, QStringLiteral("Ensaio"));
        const QString again = f.dir.filePath(QStringLiteral("again.dat"));
        QVERIFY(
            history.exportDataFile(*one, HistoryActions::lastFields(*one), [&] { return again; }));
        QCOMPARE(bytesOf(again), bytesOf(first));
        QCOMPARE(f.s().archive().read(1)->savedFiles.size(), 2);
        const QString csv = f.dir.filePath(QStringLiteral("again.csv"));
        QVERIFY(history.exportCsv(*one, [&] { return csv; }));
        QCOMPARE(bytesOf(csv), csvOfWindow);
        QVERIFY(f.prompt.messages.isEmpty());

        QVERIFY(!history.exportDataFile(*one, {}, [&] { return again; }));
        QCOMPARE(f.prompt.messages, QStringList{"Title field must be filled."});

        QFile changed(first);
        QVERIFY(changed.open(QIODevice::Append));
        changed.write("x");
        changed.close();
        QCOMPARE(history.chainState(),
                 "Hash chain intact: 2 downloads checked.\nSaved file changed since it was "
                 "recorded: " +
                     first);
    }

    // The receipt of a kept download names what its times hold, as the summary report does:
    // here a record set back two minutes, and the record after it four minutes later.
    void historyReceiptNamesOddTimes() {
        Archived f('i');
        QList<LoggerReply::Record> records = Downloads::records(10);
        records[5].minute = 2;
        QVERIFY(f.s().archive().keepDownload(Downloads::make(1234, records)).isEmpty());
        HistoryActions history(f.s().controls(), f.s().archive(), f.s().regional());
        const std::optional<ArchivedDownload> kept = f.s().archive().read(1);
        QVERIFY(kept);
        const QStringList lines = history.receipt(*kept).split(u'\n');
        const qsizetype at = lines.indexOf(QStringLiteral("A complete download."));
        QVERIFY(at > 0);
        QCOMPARE(lines.mid(at + 1, 2),
                 QStringList({"Times going backwards: 1 (first: measurement 1, record 6)",
                              "Intervals differing from the usual 0:01:00: 1 (first: measurement "
                              "1, record 7)"}));
    }
};

QTEST_GUILESS_MAIN(TestSessionArchive)
#include "tst_sessionarchive.moc"
