// The local archive: what it keeps of a download, how it links repeated records, the chain
// that shows a changed row, what it refuses to touch, and two writers at once.
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveLocation.h"
#include "archive/ArchiveSchema.h"
#include "archive/DownloadDigest.h"
#include "archive/SqliteArchive.h"
#include "support/Downloads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The origin every test's downloads carry unless a test passes another; keepsADownloadWhole checks
// that it comes back unchanged.
const DownloadOrigin kOrigin{QStringLiteral("bench-pc"), 'e'};

// Wraps a download in an archive entry with no id, uid or hashes yet; addDownload fills those in
// on the entry passed to it.
ArchivedDownload entryOf(const Download& d, DownloadOrigin origin = kOrigin) {
    ArchivedDownload e;
    e.download = d;
    e.origin = std::move(origin);
    return e;
}

// Runs statements on the file through a connection of its own, as another program would.
bool tamper(const QString& path, const QStringList& statements,
            const std::function<void(QSqlQuery&)>& more = {}) {
    // Cleared by a failed open or by any failed statement; statements after a failure still run,
    // so one bad statement does not hide what the others did.
    bool ok = true;
    {
        // A named connection of its own, so it never shares state with the connection inside a
        // SqliteArchive that is open on the same file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tamper");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements) {
            if (!q.exec(s)) {
                qWarning("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
        if (more)
            more(q);
        // Releases the query's result before the connection closes, so a read left open by the
        // callback does not keep the file busy.
        q.finish();
        db.close();
    }
    // Runs after the inner scope has ended, so no QSqlDatabase or QSqlQuery still uses the
    // "tamper" connection when Qt removes it.
    QSqlDatabase::removeDatabase("tamper");
    return ok;
}

// An empty array stands for a file that cannot be opened, such as one that does not exist yet;
// tests compare these bytes before and after to prove a file was not touched.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each slot is one test; the data slots named with "_data" feed rows to the slot of the same name
// through QFETCH.
class TestArchive : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts archives made so far; freshPath numbers each new file from it, giving a1.sqlite,
    // a2.sqlite and so on inside the temporary folder.
    int files_ = 0;
    // A path of its own for each archive a test makes.
    QString freshPath() { return dir_.filePath(QStringLiteral("a%1.sqlite").arg(++files_)); }

private slots:
    // Every field comes back as it went in, the typed rows as the logger sent them, and the
    // file is a write-ahead-logged archive of the current schema.
    void keepsADownloadWhole() {
        // The archive opens its file on first use here; the file does not exist before
        // addDownload.
        SqliteArchive archive(freshPath());
        Download d = Downloads::make(42, Downloads::records(700, 3),
                                     QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
        d.receipt.stopped = true;
        d.receipt.announced = 800;
        // The announced length is the reply length for 800 records while only 700 arrive, so a
        // stopped, short download is kept as such.
        d.announcedLength = uint32_t(LoggerReply::recordsReplyLength(800));
        d.address = QStringLiteral("0A1B2C3D4E5F");
        // Three hours west of UTC; the read-back time below must carry "-03:00".
        d.utcOffsetSeconds = -3 * 3600;
        ArchivedDownload e = entryOf(d);
        // A problem converts to true, so "!" asserts success; the same pattern runs through every
        // test.
        QVERIFY(!archive.addDownload(e));
        // The first download in an empty archive gets id 1.
        QCOMPARE(e.id, 1);
        // 36 characters is the length of a hyphenated UUID in text, as the one written out in
        // bringsAnOlderSchemaForward.
        QCOMPARE(e.uid.size(), 36);
        QCOMPARE(e.contentHash, DownloadDigest::contentHash(e));
        // The first download's chain hash starts from the fixed chain start, so the chain can be
        // checked from the first row on.
        QCOMPARE(e.chainHash,
                 DownloadDigest::chainHash(DownloadDigest::kChainStart, e.contentHash));

        // A second connection reads it: the transaction was committed.
        SqliteArchive reader(archive.path());
        ArchivedDownload back;
        bool found = false;
        // The result pointer and the found flag are separate: asking for an id that does not
        // exist, as id 2 below, is not a problem, it only leaves found false.
        QVERIFY(!reader.download(1, &back, &found));
        QVERIFY(found);
        QCOMPARE(back.uid, e.uid);
        QCOMPARE(back.origin, kOrigin);
        QCOMPARE(back.download.info, d.info);
        QCOMPARE(back.download.records, d.records);
        QCOMPARE(back.download.reply, d.reply);
        QCOMPARE(back.download.announcedLength, d.announcedLength);
        QCOMPARE(back.download.receivedLength, d.receivedLength);
        QCOMPARE(back.download.receipt, d.receipt);
        QCOMPARE(back.download.address, d.address);
        QCOMPARE(back.download.utcOffsetSeconds, -3 * 3600);
        QCOMPARE(back.download.finishedLocal.toString(Qt::ISODate),
                 QStringLiteral("2025-03-04T05:06:07-03:00"));
        QCOMPARE(back.contentHash, e.contentHash);
        QVERIFY(!reader.download(2, &back, &found));
        QVERIFY(!found);

        // Measurements as the record table lays them out; values as numbers.
        QList<ArchivedRecord> typed;
        // Reads the typed rows by equipment number 42, not by download id.
        QVERIFY(!reader.equipmentRecords(42, &typed));
        QCOMPARE(typed.size(), 700);
        // With 700 records, index 299 is the last of measurement 1 and 300 the first of
        // measurement 2; the last record, 699, belongs to measurement 3.
        QCOMPARE(typed[299].measurement, 1);
        QCOMPARE(typed[300].measurement, 2);
        QCOMPARE(typed[699].measurement, 3);
        QCOMPARE(typed[0].value, -600.0); // raw -6000, one decimal
        QCOMPARE(typed[699].record, d.records[699]);

        // A separate connection checks how the file is laid out on disk, which the archive's own
        // interface does not report.
        tamper(archive.path(), {}, [](QSqlQuery& q) {
            QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            QVERIFY(q.exec("SELECT version FROM schema_version") && q.next());
            QCOMPARE(q.value(0).toInt(), ArchiveSchema::kVersion);
        });
    }

    // Four downloads on four days, equipment 10, 11, 10, 11 with 5, 6, 7 and 8 records; ids 1 to 4
    // follow the order of adding.
    void listsNewestFirstAndFilters() {
        SqliteArchive archive(freshPath());
        const QDate day(2025, 7, 10);
        for (int i = 0; i < 4; ++i) {
            ArchivedDownload e = entryOf(Downloads::make(10 + i % 2, Downloads::records(5 + i, i),
                                                         QDateTime(day.addDays(i), QTime(8, 0))));
            QVERIFY(!archive.addDownload(e));
        }
        // A saved file tied to download 2; the list must show its path on that download's summary.
        SavedFileEntry saved{0,
                             {},
                             2,
                             {},
                             dir_.filePath("x.dat"),
                             {"T", "O", "R", "10/07/2025"},
                             "00",
                             QDateTime(day, QTime(9, 0)),
                             0};
        QVERIFY(!archive.addSavedFile(saved));

        QList<DownloadSummary> all;
        QVERIFY(!archive.list({}, &all));
        QCOMPARE(all.size(), 4);
        // Newest first means id 4 comes first and id 1 last; id 2 is then at index 2.
        QCOMPARE(all.first().id, 4);
        QCOMPARE(all.last().id, 1);
        QCOMPARE(all[2].savedFiles, QStringList{dir_.filePath("x.dat")});
        // Id 4 was made with 5 + 3 = 8 records.
        QCOMPARE(all[0].received, 8);

        QList<DownloadSummary> some;
        // Equipment 11 has ids 2 and 4, finished on day+1 and day+3; only id 2 falls between day+1
        // and day+2.
        QVERIFY(!archive.list({11, day.addDays(1), day.addDays(2)}, &some));
        QCOMPARE(some.size(), 1);
        QCOMPARE(some.first().id, 2);
        // No dates: both downloads of equipment 10, ids 1 and 3.
        QVERIFY(!archive.list({10, {}, {}}, &some));
        QCOMPARE(some.size(), 2);
        // Any equipment from day+3 on: only id 4.
        QVERIFY(!archive.list({std::nullopt, day.addDays(3), {}}, &some));
        QCOMPARE(some.size(), 1);
    }

    // A logger that was not cleared sends its earlier records again: the download points to
    // the one before it and keeps only what is new; each record is kept once and read back
    // whole from either.
    void repeatedRecordsAreKeptOnce() {
        SqliteArchive archive(freshPath());
        // Keeps a download of the given equipment with records(count, seed) and returns the entry
        // as addDownload filled it in; a problem is only logged, so the checks below report what
        // went wrong.
        const auto keep = [&](int equipment, int count, int seed) {
            ArchivedDownload e =
                entryOf(Downloads::make(equipment, Downloads::records(count, seed)));
            const ArchiveProblem p = archive.addDownload(e);
            if (p)
                qWarning("%s", qPrintable(p.detail));
            return e;
        };
        const ArchivedDownload first = keep(7, 100, 1);
        const ArchivedDownload second = keep(7, 130, 1);
        const ArchivedDownload third = keep(7, 150, 1);
        const ArchivedDownload other = keep(8, 130, 1);   // the same records, another logger
        const ArchivedDownload shorter = keep(8, 100, 1); // begins alike, but not all of it
        // Same equipment 7 but another seed, so its records do not begin like the earlier ones and
        // nothing is linked.
        const ArchivedDownload cleared = keep(7, 40, 2);  // the logger was cleared since
        QCOMPARE(first.overlapsId, 0);
        // The second download repeats all 100 records of the first and links to it; only its last
        // 30 are new.
        QCOMPARE(second.overlapsId, first.id);
        QCOMPARE(second.repeated, 100);
        QCOMPARE(second.newRecords(), 30);
        // The third links to the second, not the first: it repeats all 130 records of the most
        // recent download of that equipment.
        QCOMPARE(third.overlapsId, second.id);
        QCOMPARE(third.repeated, 130);
        QCOMPARE(other.overlapsId, 0);
        // 100 records that begin like the 130 before them do not repeat that download whole, so
        // nothing is linked and all 100 are stored.
        QCOMPARE(shorter.overlapsId, 0);
        QCOMPARE(cleared.overlapsId, 0);

        int rows = 0;
        tamper(archive.path(), {}, [&](QSqlQuery& q) {
            QVERIFY(q.exec("SELECT count(*) FROM records") && q.next());
            rows = q.value(0).toInt();
        });
        // 100, then 30 and 20 new ones for equipment 7, 130 and 100 for equipment 8 with no link,
        // and 40 after the clearing: 420 rows.
        QCOMPARE(rows, 100 + 30 + 20 + 130 + 100 + 40);

        ArchivedDownload back;
        bool found = false;
        QVERIFY(!archive.download(third.id, &back, &found));
        // Reading the third download gives back all 150 records, though only 20 of them are stored
        // under its id.
        QCOMPARE(back.download.records, Downloads::records(150, 1));
        QCOMPARE(back.overlapsUid, second.uid);
        QList<ArchivedRecord> typed;
        QVERIFY(!archive.equipmentRecords(7, &typed));
        // Equipment 7 has 100 + 30 + 20 + 40 = 190 stored records, each listed once rather than
        // once per download that repeats it.
        QCOMPARE(typed.size(), 190);
        QSet<QPair<qint64, int>> distinct;
        for (const ArchivedRecord& r : typed)
            distinct.insert({r.downloadId, r.seq});
        // No pair of download id and seq comes twice, so no stored record was read back twice.
        QCOMPARE(distinct.size(), 190);

        QList<DownloadSummary> list;
        QVERIFY(!archive.list({}, &list));
        // Ids run 1 to 6 in the order kept and the list is newest first, so index 3 is id 3, the
        // third download.
        QCOMPARE(list[3].repeated, 130);
        QCOMPARE(list[3].overlapsId, second.id);
        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QVERIFY2(report.intact(), qPrintable(report.firstBadReason));
        // Six downloads were kept, and verify checks every one of them, linked or not.
        QCOMPARE(report.downloads, 6);
    }

    // Whatever is changed behind the program's back, verify names the first row that does not
    // match; a row whose own hash was recomputed still breaks the chain.
    void verifyNamesTheFirstChangedRow_data() {
        // Each row gives statements run behind the archive's back, the id verify must name first,
        // and a word its reason must contain.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<qint64>("firstBad");
        QTest::addColumn<QString>("reason");
        // Nothing changed: no first bad id, and the empty reason is contained in any text.
        QTest::newRow("intact") << QStringList{} << qint64(0) << QString();
        QTest::newRow("the reply") << QStringList{"UPDATE replies SET reply = "
                                                  "zeroblob(length(reply)) WHERE download_id = 2"}
                                   << qint64(2) << "content";
        QTest::newRow("the equipment")
            << QStringList{"UPDATE downloads SET equipment = 99 WHERE id = 2"} << qint64(2)
            << "content";
        QTest::newRow("the host") << QStringList{"UPDATE downloads SET host = 'x' WHERE id = 3"}
                                  << qint64(3) << "content";
        QTest::newRow("the receipt")
            << QStringList{"UPDATE downloads SET receipt_stopped = 1 WHERE id = 1"} << qint64(1)
            << "content";
        // Seq counts from 0 while the reason counts from 1, so seq 3 is reported as typed record
        // 4.
        QTest::newRow("a typed value")
            << QStringList{"UPDATE records SET raw = raw + 1 WHERE download_id = 2 AND seq = 3"}
            << qint64(2) << "typed record 4";
        // Download 3 repeats download 1's records, but the change is named at download 1, the
        // first row that does not match.
        QTest::newRow("a repeated typed value")
            << QStringList{"UPDATE records SET raw = raw + 1 WHERE download_id = 1 AND seq = 2"}
            << qint64(1) << "typed record 3";
        QTest::newRow("a typed row removed")
            << QStringList{"DELETE FROM records WHERE download_id = 3 AND seq = 14"} << qint64(3)
            << "typed records";
        QTest::newRow("a reply removed") << QStringList{"DELETE FROM replies WHERE download_id = 3"}
                                         << qint64(3) << "reply is missing";
        // With download 2 gone entirely, the rows left still match their own content, but download
        // 3's chain hash no longer follows from download 1's.
        QTest::newRow("a download removed")
            << QStringList{"DELETE FROM records WHERE download_id = 2",
                           "DELETE FROM replies WHERE download_id = 2",
                           "DELETE FROM downloads WHERE id = 2"}
            << qint64(3) << "chain";
        // The content hash is recomputed for the new address, so the row matches its own hash, but
        // its chain hash was made from the old one.
        QTest::newRow("content and its hash changed")
            << QStringList{"UPDATE downloads SET address = 'FFFFFFFFFFFF' WHERE id = 1",
                           "UPDATE downloads SET content_hash = '@' WHERE id = 1"}
            << qint64(1) << "chain";
    }
    // Three downloads: equipment 1 with 10 records, equipment 2 with 20, and equipment 1 again
    // with 15, which repeats the first download's 10.
    void verifyNamesTheFirstChangedRow() {
        QFETCH(QStringList, statements);
        QFETCH(qint64, firstBad);
        QFETCH(QString, reason);
        const QString path = freshPath();
        {
            // Closed at the end of this scope before anything else opens the file.
            SqliteArchive archive(path);
            for (const auto& [equipment, count] : {std::pair{1, 10}, {2, 20}, {1, 15}}) {
                ArchivedDownload e = entryOf(Downloads::make(equipment, Downloads::records(count)));
                QVERIFY(!archive.addDownload(e));
            }
        }
        // The recomputed hash is put in where the test says '@'.
        ArchivedDownload changed;
        {
            SqliteArchive archive(path);
            bool found = false;
            // Download 1 is read back so that its content hash can be computed as it would be
            // after the address change.
            QVERIFY(!archive.download(1, &changed, &found));
        }
        changed.download.address = QStringLiteral("FFFFFFFFFFFF");
        // Only the last data row contains '@'; for the others this replace does nothing.
        for (QString& s : statements)
            s.replace(u'@', QString::fromLatin1(DownloadDigest::contentHash(changed)));
        // Unlike most calls, tamper's result is checked here, so a statement that fails cannot
        // make a row pass unchanged.
        QVERIFY(tamper(path, statements));

        SqliteArchive archive(path);
        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QCOMPARE(report.firstBadId, firstBad);
        QVERIFY2(report.firstBadReason.contains(reason), qPrintable(report.firstBadReason));
        // An archive is intact exactly when no row was named, as in the first data row.
        QCOMPARE(report.intact(), firstBad == 0);
    }

    // A saved data file is checked against the hash it was kept with; an import keeps the
    // file's bytes, once however often the same file is imported.
    void savedFilesAndImports() {
        // One download of equipment 3 with 12 records, to which all three saved files below
        // belong.
        SqliteArchive archive(freshPath());
        ArchivedDownload e = entryOf(Downloads::make(3, Downloads::records(12)));
        QVERIFY(!archive.addDownload(e));
        const QString kept = dir_.filePath("kept.dat"), changed = dir_.filePath("changed.dat"),
                      gone = dir_.filePath("gone.dat");
        // Each file is saved with the SHA-256 of the bytes it had just been written with;
        // afterwards one is changed, one removed and one left alone.
        for (const QString& path : {kept, changed, gone}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("content of " + path.toUtf8());
            f.close();
            SavedFileEntry s{0,
                             {},
                             e.id,
                             {},
                             path,
                             {"T", "", "", "01/06/2025"},
                             DownloadDigest::sha256(bytesOf(path)),
                             QDateTime::currentDateTime(),
                             0};
            QVERIFY(!archive.addSavedFile(s));
        }
        {
            QFile f(changed);
            QVERIFY(f.open(QIODevice::Append));
            // The QFile closes at the end of this scope, so the added byte is on disk before
            // verify reads the file.
            f.write("!");
        }
        QVERIFY(QFile::remove(gone));

        ImportEntry in{0,
                       {},
                       kept,
                       DownloadDigest::sha256(bytesOf(kept)),
                       bytesOf(kept),
                       {"T", "", "", "01/06/2025"},
                       3,
                       QDateTime::currentDateTime(),
                       0};
        // Starts true so that the check below proves the first import set it to false.
        bool again = true;
        QVERIFY(!archive.addImport(in, &again));
        QVERIFY(!again);
        // The same bytes under another path, with id and uid cleared as for a new entry.
        ImportEntry same = in;
        same.id = 0;
        same.uid.clear();
        same.path = dir_.filePath("elsewhere.dat");
        QVERIFY(!archive.addImport(same, &again));
        // The same bytes are recognised as imported before: the entry gets the first import's id
        // and no second copy is kept.
        QVERIFY(again);
        QCOMPARE(same.id, in.id);
        QList<ImportEntry> imports;
        QVERIFY(!archive.imports(&imports));
        QCOMPARE(imports.size(), 1);
        // The import keeps the file's own bytes, not just its path.
        QCOMPARE(imports.first().content, bytesOf(kept));

        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        // The downloads themselves are untouched, so no download is named; only the files are.
        QCOMPARE(report.firstBadId, 0);
        QCOMPARE(report.changedFiles.size(), 1);
        QCOMPARE(report.changedFiles.first().path, changed);
        QCOMPARE(report.changedFiles.first().actualSha256,
                 DownloadDigest::sha256(bytesOf(changed)));
        QCOMPARE(report.missingFiles.size(), 1);
        QCOMPARE(report.missingFiles.first().path, gone);
        // A changed or missing saved file alone makes the archive not intact.
        QVERIFY(!report.intact());

        // Every stored import's bytes are overwritten, so they no longer match the hash they were
        // kept with.
        QVERIFY(tamper(archive.path(), {"UPDATE imports SET content = X'00'"}));
        QVERIFY(!archive.verify(&report));
        // A bad import is named in its own field, apart from the first bad download.
        QCOMPARE(report.firstBadImport, in.id);
    }

    // A file that is not an archive of this program's is said to be so and left as it was.
    void refusesWhatIsNotItsOwn_data() {
        // Either raw bytes to write or statements to run through a foreign connection make the
        // file; each row uses one of the two.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << QByteArray("not an archive\n") << QStringList{}
                              << int(ArchiveProblem::NotAnArchive);
        QTest::newRow("another program's database")
            << QByteArray()
            << QStringList{"CREATE TABLE notes (t TEXT)", "INSERT INTO notes VALUES ('x')"}
            << int(ArchiveProblem::NotAnArchive);
        // A schema version higher than any this program knows, with a downloads table laid out
        // differently.
        QTest::newRow("a newer schema")
            << QByteArray()
            << QStringList{"CREATE TABLE schema_version (version INTEGER)",
                           "INSERT INTO schema_version VALUES (99)",
                           "CREATE TABLE downloads (id INTEGER, future TEXT)"}
            << int(ArchiveProblem::NewerSchema);
    }
    void refusesWhatIsNotItsOwn() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, statements);
        QFETCH(int, kind);
        const QString path = freshPath();
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        if (!statements.isEmpty())
            QVERIFY(tamper(path, statements));
        // Everything the archive does below is checked against these bytes, so neither a write nor
        // an upgrade attempt may change the file.
        const QByteArray before = bytesOf(path);

        SqliteArchive archive(path);
        ArchivedDownload e = entryOf(Downloads::make(1, Downloads::records(3)));
        const ArchiveProblem p = archive.addDownload(e);
        QCOMPARE(int(p.kind), kind);
        QVERIFY(!p.detail.isEmpty());
        // The refusal names the version it found in the file.
        if (kind == ArchiveProblem::NewerSchema)
            QVERIFY2(p.detail.contains("99"), qPrintable(p.detail));
        QList<DownloadSummary> list;
        // Listing is refused with the same kind of problem as adding, not only the first call.
        QCOMPARE(int(archive.list({}, &list).kind), kind);
        QCOMPARE(bytesOf(path), before);
    }

    // An archive written by the first version of the schema is brought forward in place: its
    // downloads and chain stay, and a new download links to them.
    void bringsAnOlderSchemaForward() {
        // The file is written by hand in the first schema version, as that version's code would
        // have left it, and only then opened by SqliteArchive.
        const QString path = freshPath();
        ArchivedDownload old = entryOf(Downloads::make(5, Downloads::records(10)));
        old.uid = QStringLiteral("00000000-0000-0000-0000-000000000001");
        old.contentHash = DownloadDigest::contentHash(old);
        old.chainHash = DownloadDigest::chainHash(DownloadDigest::kChainStart, old.contentHash);
        // The first migration builds the version 1 tables, and the version row is set to 1 by
        // hand.
        QStringList statements = ArchiveSchema::migration(1, ArchiveSchema::Dialect::Sqlite);
        statements << "UPDATE schema_version SET version = 1";
        QVERIFY(tamper(path, statements, [&](QSqlQuery& q) {
            const Download& d = old.download;
            const LoggerInfo& i = d.info;
            q.prepare("INSERT INTO downloads (uid, equipment, address, finished_local, "
                      "utc_offset, host, language, decimals_code, measurement_type, unit_code, "
                      "spare_code, range_value, records_per_measurement, "
                      "configured_measurements, stored_measurements, announced_length, "
                      "received_length, receipt_announced, receipt_expected, "
                      "receipt_received, receipt_stopped, content_hash, chain_hash) VALUES (?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Bound in the order of the column list above; the receipt is not stopped and the
            // hashes are the ones computed for the entry above.
            for (const QVariant& v : {QVariant(old.uid),
                                      QVariant(i.equipmentNumber),
                                      QVariant(d.address),
                                      QVariant(d.finishedLocal.toString("yyyy-MM-ddTHH:mm:ss")),
                                      QVariant(d.utcOffsetSeconds),
                                      QVariant(old.origin.host),
                                      QVariant("e"),
                                      QVariant(i.decimalsCode),
                                      QVariant(i.measurementType),
                                      QVariant(i.unitCode),
                                      QVariant(i.spareCode),
                                      QVariant(i.rangeValue),
                                      QVariant(i.recordsPerMeasurement),
                                      QVariant(i.configuredMeasurements),
                                      QVariant(i.storedMeasurements),
                                      QVariant(d.announcedLength),
                                      QVariant(d.receivedLength),
                                      QVariant(d.receipt.announced),
                                      QVariant(d.receipt.expected),
                                      QVariant(d.receipt.received),
                                      QVariant(0),
                                      QVariant(old.contentHash),
                                      QVariant(old.chainHash)})
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            // The reply and the records belong to download 1, the only row inserted here.
            q.prepare("INSERT INTO replies VALUES (1, ?)");
            q.addBindValue(d.reply);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            for (int seq = 0; seq < d.records.size(); ++seq) {
                const LoggerReply::Record& r = d.records[seq];
                q.prepare("INSERT INTO records VALUES (1, ?, 1, ?, ?, ?, ?, ?, ?, 0)");
                for (int v : {seq, r.day, r.month, r.hour, r.minute, r.second, int(r.raw)})
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        }));

        // Opening and adding brings the schema forward before the new download is kept.
        SqliteArchive archive(path);
        ArchivedDownload next = entryOf(Downloads::make(5, Downloads::records(14)));
        QVERIFY(!archive.addDownload(next));
        QCOMPARE(archive.schemaVersion(), ArchiveSchema::kVersion);
        // The new download of equipment 5 has 14 records that begin with the old 10, so it links
        // to the migrated row and repeats 10 of them.
        QCOMPARE(next.overlapsId, 1);
        QCOMPARE(next.repeated, 10);
        ArchivedDownload back;
        bool found = false;
        QVERIFY(!archive.download(1, &back, &found));
        QCOMPARE(back.download.records, old.download.records);
        // The old download links to nothing, so it repeats no records after the upgrade either.
        QCOMPARE(back.repeated, 0);
        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QVERIFY2(report.intact(), qPrintable(report.firstBadReason));
        // Both the migrated download and the new one pass verify, so the chain runs across the
        // upgrade.
        QCOMPARE(report.downloads, 2);
    }

    // Two writers on one file take turns: every download of both is kept and the chain is
    // one line.
    void twoWritersTakeTurns() {
        const QString path = freshPath();
        {
            // The archive file and its schema are made once, before either thread starts, so the
            // threads only add downloads.
            SqliteArchive create(path);
            QVERIFY(!create.open());
        }
        constexpr int kEach = 15;
        // Atomic because both writer threads may count a failure at the same time.
        std::atomic<int> failures = 0;
        // Each thread opens its own SqliteArchive on the same path and adds 15 downloads of its
        // equipment, with 50 to 64 records.
        auto writer = [&](int equipment) {
            SqliteArchive archive(path);
            for (int i = 0; i < kEach; ++i) {
                ArchivedDownload e =
                    entryOf(Downloads::make(equipment, Downloads::records(50 + i, i)));
                if (const ArchiveProblem p = archive.addDownload(e)) {
                    qWarning("%s", qPrintable(p.detail));
                    ++failures;
                }
            }
        };
        std::unique_ptr<QThread> a(QThread::create(writer, 1));
        std::unique_ptr<QThread> b(QThread::create(writer, 2));
        a->start();
        b->start();
        // Both threads get up to a minute; a timed-out wait fails the test.
        QVERIFY(a->wait(60000) && b->wait(60000));
        QCOMPARE(failures.load(), 0);
        SqliteArchive archive(path);
        QList<DownloadSummary> list;
        QVERIFY(!archive.list({}, &list));
        // No download of either writer was lost: 2 × 15 = 30.
        QCOMPARE(list.size(), 2 * kEach);
        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QVERIFY2(report.intact(), qPrintable(report.firstBadReason));
    }

    // A writer killed while it writes: the archive opens afterwards, every download that was
    // committed is there and whole, the one being written is whole or absent. It is killed
    // as soon as the log of its archive grows after a commit, that is while the next download
    // goes in.
    void killedInTheMiddle_data() {
        // How many commits the writer must report before the test starts watching its log, and
        // whether the writer runs with "spill".
        QTest::addColumn<int>("commits");
        QTest::addColumn<bool>("spill"); // the download's pages reach the log before its commit
        QTest::newRow("second download, at its commit") << 1 << false;
        QTest::newRow("seventh download, at its commit") << 6 << false;
        QTest::newRow("second download, its pages half written") << 1 << true;
        QTest::newRow("fourth download, its pages half written") << 3 << true;
    }
    void killedInTheMiddle() {
        QFETCH(int, commits);
        QFETCH(bool, spill);
        const QString path = freshPath();
        QProcess writer;
        // TERVIX_ARCHIVE_WRITER names the writer program; a third argument makes it keep only a
        // few pages in memory.
        writer.start(TERVIX_ARCHIVE_WRITER,
                     spill ? QStringList{path, QStringLiteral("spill")} : QStringList{path});
        QVERIFY(writer.waitForStarted());
        int committed = 0;
        // Each line the writer prints is one committed download id; only the count matters here.
        while (committed < commits) {
            QVERIFY2(writer.waitForReadyRead(30000), qPrintable(writer.readAllStandardError()));
            while (writer.canReadLine()) {
                writer.readLine();
                ++committed;
            }
        }
        const QString wal = path + QStringLiteral("-wal");
        // The size of the write-ahead log after the last reported commit; the kill waits for it to
        // change.
        const qint64 before = QFileInfo(wal).size();
        QDeadlineTimer deadline(30000);
        // A busy wait with no sleep, so the kill lands as soon as the next download starts
        // reaching the log.
        while (QFileInfo(wal).size() == before && !deadline.hasExpired()) {
            // Looking at the log's size as fast as it can: the next write is a few
            // milliseconds away.
        }
        // An expired deadline means the log never grew, and the kill would not have come during a
        // write.
        QVERIFY(!deadline.hasExpired());
        ::kill(pid_t(writer.processId()), SIGKILL);
        // Waits for the kill to end the process before reading what it printed and opening the
        // archive.
        QVERIFY(writer.waitForFinished(10000));
        // Ids printed before the kill but not read yet still count as committed.
        while (writer.canReadLine()) {
            writer.readLine();
            ++committed;
        }

        SqliteArchive archive(path);
        QList<DownloadSummary> list;
        QVERIFY(!archive.list({}, &list));
        // The download in flight may have committed before the kill without printing its id, so
        // one more than was counted is allowed.
        QVERIFY2(
            list.size() == committed || list.size() == committed + 1,
            qPrintable(QStringLiteral("%1 kept, %2 committed").arg(list.size()).arg(committed)));
        for (const DownloadSummary& s : list) {
            ArchivedDownload d;
            bool found = false;
            QVERIFY(!archive.download(s.id, &d, &found));
            // The writer's seed starts at 0 and ids at 1, so download id n holds the largest
            // records made with seed n - 1.
            QCOMPARE(d.download.records.size(), LoggerReply::kMostRecords);
            QCOMPARE(d.download.records,
                     Downloads::records(LoggerReply::kMostRecords, int(s.id - 1)));
        }
        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QVERIFY2(report.intact(), qPrintable(report.firstBadReason));
        // And it goes on: the next download is kept after them.
        ArchivedDownload next = entryOf(Downloads::make(2, Downloads::records(5)));
        QVERIFY(!archive.addDownload(next));
        // The next id follows the kept downloads without a gap.
        QCOMPARE(next.id, list.size() + 1);
    }

    // A relative archive is taken where the program started: the file dialogs may move the
    // current folder afterwards.
    void keeperStaysWhereItStarted() {
        // Two temporary folders: the current folder when the keeper is made, and another one it is
        // moved to before the write.
        QTemporaryDir start, elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        // The keeper takes the standard location while the current folder is the start folder.
        ArchiveKeeper keeper(ArchiveLocation::standard());
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        ArchivedDownload e = entryOf(Downloads::make(1, Downloads::records(3)));
        const ArchiveProblem p = keeper.keepDownload(e);
        // The current folder is put back before any check, since a failing QVERIFY returns at once
        // and would leave it moved.
        QDir::setCurrent(before);
        QVERIFY(!p);
        // The archive file went into the start folder, not into the one that was current at the
        // time of the write.
        QVERIFY(QFile::exists(start.filePath("archive.sqlite")));
        QVERIFY(!QFile::exists(elsewhere.filePath("archive.sqlite")));
    }

    void locationsParse_data() {
        // Each row gives a location text, whether it parses, the local path expected and the
        // server text expected.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::newRow("sqlite absolute") << "sqlite:/tmp/x.sqlite" << true << "/tmp/x.sqlite"
                                         << "";
        QTest::newRow("sqlite relative") << "sqlite:x.sqlite" << true << "x.sqlite"
                                         << "";
        // A server location still has a local file, archive.sqlite.
        QTest::newRow("server") << "postgresql://lab@db.example:6543/logs" << true
                                << "archive.sqlite"
                                << "postgresql://lab@db.example:6543/logs";
        // The port is filled in as 5432 and the password is left out of the text, though it is
        // kept apart below.
        QTest::newRow("server, default port, password hidden")
            << "postgres://lab:secret@db/logs" << true << "archive.sqlite"
            << "postgresql://lab@db:5432/logs";
        QTest::newRow("no database") << "postgresql://lab@db:5432/" << false << ""
                                     << "";
        QTest::newRow("sqlite without path") << "sqlite:" << false << ""
                                             << "";
        QTest::newRow("other scheme") << "mysql://lab@db/logs" << false << ""
                                      << "";
        QTest::newRow("a bare path") << "/tmp/x.sqlite" << false << ""
                                     << "";
    }
    // A failed parse must give no location and a non-empty error; a good one gives a location and
    // leaves the error empty.
    void locationsParse() {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QString, local);
        QFETCH(QString, server);
        QString error;
        const std::optional<ArchiveLocation> l = ArchiveLocation::parse(url, &error);
        QCOMPARE(l.has_value(), ok);
        QCOMPARE(error.isEmpty(), ok);
        if (!ok)
            return;
        // A build-folder copy keeps its files in the current folder.
        QCOMPARE(l->localPath, local);
        // A relative local path is reported as it was given, not made absolute.
        QCOMPARE(l->localFile(), local);
        // A location without a server compares as an empty text.
        QCOMPARE(l->server ? l->server->text() : QString(), server);
        if (url.contains("secret"))
            QCOMPARE(l->server->password, QStringLiteral("secret"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
