// The archive on a site's PostgreSQL server, against a throw-away server that pg_virtualenv
// starts for this program (PGHOST, PGPORT, PGUSER and PGPASSWORD say where): the same
// archive as the local file, the local file pushed to it, several PCs sharing it, and a
// server that cannot take the push (nothing lost, said once).
#include "archive/ArchiveKeeper.h"
#include "archive/DownloadDigest.h"
#include "archive/PostgresArchive.h"
#include "archive/SqliteArchive.h"
#include "support/Downloads.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const DownloadOrigin kOrigin{QStringLiteral("pc-1"), 'p'};

ServerAddress server(const QString& database, const QString& password = {}) {
    return {qEnvironmentVariable("PGUSER"), password, qEnvironmentVariable("PGHOST"),
            qEnvironmentVariableIntValue("PGPORT"), database};
}

// Statements run as the site's administrator would, on a database of the server.
bool administer(const QString& database, const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "admin");
        const ServerAddress a = server(database);
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setDatabaseName(a.database);
        ok = db.open();
        if (!ok)
            qWarning("%s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString& s : statements) {
            if (!q.exec(s)) {
                qWarning("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase("admin");
    return ok;
}

// A database of its own for each test.
QString newDatabase() {
    static int n = 0;
    const QString name = QStringLiteral("archive_%1").arg(++n);
    return administer(QStringLiteral("postgres"), {"CREATE DATABASE " + name}) ? name : QString();
}

ArchivedDownload keep(DownloadArchive& archive, int equipment, int count, int seed) {
    ArchivedDownload e;
    e.download = Downloads::make(equipment, Downloads::records(count, seed));
    e.origin = kOrigin;
    if (const ArchiveProblem p = archive.addDownload(e))
        qWarning("%s", qPrintable(p.detail));
    return e;
}

QList<DownloadSummary> listed(DownloadArchive& archive) {
    QList<DownloadSummary> list;
    if (const ArchiveProblem p = archive.list({}, &list))
        qWarning("%s", qPrintable(p.detail));
    return list;
}

// A local TCP port: refusing connections (bound, not listening), or taking them and never
// answering (listening, never accepting).
struct LocalPort {
    explicit LocalPort(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            (!listening || ::listen(fd, 8) == 0) &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
    }
    ~LocalPort() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

} // namespace

class TestPostgresArchive : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    int files_ = 0;
    QString freshPath() { return dir_.filePath(QStringLiteral("l%1.sqlite").arg(++files_)); }

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("PGPORT"),
                 "run by pg_virtualenv, which starts the server this test uses");
    }

    // Downloads, their repeated records, saved files and imports, the check and what it
    // finds: as in the local file.
    void sameArchiveOnTheServer() {
        const QString name = newDatabase();
        QVERIFY(!name.isEmpty());
        PostgresArchive archive(server(name));
        const ArchivedDownload first = keep(archive, 7, 100, 1);
        const ArchivedDownload second = keep(archive, 7, 130, 1);
        const ArchivedDownload other = keep(archive, 8, 20, 2);
        QCOMPARE(first.id, 1);
        QCOMPARE(second.overlapsId, first.id);
        QCOMPARE(second.repeated, 100);
        QCOMPARE(other.overlapsId, 0);

        ArchivedDownload back;
        bool found = false;
        QVERIFY(!archive.download(second.id, &back, &found));
        QVERIFY(found);
        QCOMPARE(back.download.records, Downloads::records(130, 1));
        QCOMPARE(back.download.reply, second.download.reply);
        QCOMPARE(back.download.finishedLocal, second.download.finishedLocal);
        QCOMPARE(back.origin, kOrigin);
        // A statement the server cannot finish is bounded, so a push never waits for ever.
        QSqlQuery limit(QSqlDatabase::database(archive.connectionName(), false));
        QVERIFY(limit.exec("SHOW statement_timeout") && limit.next());
        QCOMPARE(limit.value(0).toString(), QString("1min"));
        QList<ArchivedRecord> typed;
        QVERIFY(!archive.equipmentRecords(7, &typed));
        QCOMPARE(typed.size(), 130);
        QCOMPARE(listed(archive).first().id, other.id);
        QList<DownloadSummary> of8;
        QVERIFY(!archive.list({8, {}, {}}, &of8));
        QCOMPARE(of8.size(), 1);

        SavedFileEntry saved =
            SavedFileEntry::of(dir_.filePath("x.dat"), "bytes", {"T", "", "R", "01/06/2025"},
                               QDateTime::currentDateTime());
        saved.downloadUid = second.uid;
        QVERIFY(!archive.addSavedFile(saved));
        DataFile::Content content;
        ImportEntry imported = ImportEntry::of(dir_.filePath("y.dat"), "file bytes", content,
                                               QDateTime::currentDateTime());
        bool again = true;
        QVERIFY(!archive.addImport(imported, &again));
        QVERIFY(!again);
        QVERIFY(!archive.addImport(imported, &again));
        QVERIFY(again);

        VerifyReport report;
        QVERIFY(!archive.verify(&report));
        QCOMPARE(report.downloads, 3);
        QCOMPARE(report.firstBadId, 0);
        QCOMPARE(report.missingFiles.size(), 1);

        QVERIFY(administer(name, {"UPDATE downloads SET host = 'elsewhere' WHERE id = 2"}));
        QVERIFY(!archive.verify(&report));
        QCOMPARE(report.firstBadId, 2);
    }

    // What the server is not: another program's database, an archive of a newer program.
    void refusesWhatIsNotItsOwn_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("kind");
        QTest::newRow("another program's tables")
            << QStringList{"CREATE TABLE notes (t TEXT)"} << int(ArchiveProblem::NotAnArchive);
        QTest::newRow("a newer schema") << QStringList{"CREATE TABLE schema_version (version "
                                                       "INTEGER)",
                                                       "INSERT INTO schema_version VALUES (9)"}
                                        << int(ArchiveProblem::NewerSchema);
    }
    void refusesWhatIsNotItsOwn() {
        QFETCH(QStringList, statements);
        QFETCH(int, kind);
        const QString name = newDatabase();
        QVERIFY(administer(name, statements));
        PostgresArchive archive(server(name));
        ArchivedDownload e;
        e.download = Downloads::make(1, Downloads::records(3));
        QCOMPARE(int(archive.addDownload(e).kind), kind);
    }

    // The local file is written first and pushed: the server holds the same downloads (same
    // uid, same content hash, the same records, the same link), each once however often the
    // push runs, and a new download is pushed as soon as it is kept.
    void pushedFromTheLocalFile() {
        const QString name = newDatabase();
        const QString local = freshPath();
        {
            SqliteArchive file(local);
            keep(file, 7, 100, 1);
            const ArchivedDownload second = keep(file, 7, 130, 1);
            keep(file, 8, 20, 2);
            SavedFileEntry saved = SavedFileEntry::of(
                dir_.filePath("x.dat"), "bytes", {"T", "", "", ""}, QDateTime::currentDateTime());
            saved.downloadId = second.id;
            QVERIFY(!file.addSavedFile(saved));
        }
        ArchiveKeeper keeper({local, server(name)});
        int trouble = 0;
        keeper.serverTrouble = [&](const ArchiveProblem&, const QString&) { ++trouble; };
        ArchiveSync::Report report = keeper.push();
        QVERIFY2(report.ok(), qPrintable(report.server.detail + report.local.detail));
        QCOMPARE(report.downloads, 3);
        QCOMPARE(report.savedFiles, 1);

        PostgresArchive site(server(name));
        SqliteArchive file(local);
        for (qint64 id = 1; id <= 3; ++id) {
            ArchivedDownload there, here;
            bool found = false;
            QVERIFY(!site.download(id, &there, &found) && found);
            QVERIFY(!file.download(id, &here, &found) && found);
            QCOMPARE(there.uid, here.uid);
            QCOMPARE(there.contentHash, here.contentHash);
            QCOMPARE(there.download.records, here.download.records);
            QCOMPARE(there.repeated, here.repeated);
            QCOMPARE(there.overlapsUid, here.overlapsUid);
            QCOMPARE(there.savedFiles.size(), here.savedFiles.size());
        }

        report = keeper.push();
        QCOMPARE(report.downloads, 0);
        // A push cut short after the server's commit, before the local mark moved: pushed
        // again, kept once.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "marks");
            db.setDatabaseName(local);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("DELETE FROM sync_marks"));
        }
        QSqlDatabase::removeDatabase("marks");
        report = keeper.push();
        QVERIFY(report.ok());
        QCOMPARE(listed(site).size(), 3);

        ArchivedDownload next;
        next.download = Downloads::make(8, Downloads::records(25, 2));
        QVERIFY(!keeper.keepDownload(next));
        QCOMPARE(listed(site).size(), 4);
        QCOMPARE(listed(site).first().repeated, 20);
        VerifyReport check;
        QVERIFY(!site.verify(&check));
        QVERIFY2(check.intact(), qPrintable(check.firstBadReason));
        QCOMPARE(trouble, 0);
    }

    // The window's way: pushes on a thread of their own reach the server, at start and after
    // each download kept.
    void pushedBesideTheWindow() {
        const QString name = newDatabase();
        const QString local = freshPath();
        {
            SqliteArchive file(local);
            keep(file, 7, 10, 1);
            keep(file, 8, 20, 2);
        }
        ArchiveKeeper keeper({local, server(name)}, ArchiveKeeper::Pushing::Background);
        int trouble = 0;
        keeper.serverTrouble = [&](const ArchiveProblem&, const QString&) { ++trouble; };
        keeper.push();
        PostgresArchive site(server(name));
        QTRY_COMPARE_WITH_TIMEOUT(listed(site).size(), 2, 30000);
        ArchivedDownload next;
        next.download = Downloads::make(7, Downloads::records(15, 1));
        QVERIFY(!keeper.keepDownload(next, ArchiveKeeper::Push::Later));
        QTRY_COMPARE_WITH_TIMEOUT(listed(site).size(), 3, 30000);
        QCOMPARE(listed(site).first().repeated, 10);
        QVERIFY(keeper.finishPushing(std::chrono::seconds(30)));
        QCOMPARE(trouble, 0);
    }

    // Two PCs push into one server: every download of both, one chain.
    void twoComputersShareTheServer() {
        const QString name = newDatabase();
        ArchiveKeeper a({freshPath(), server(name)}), b({freshPath(), server(name)});
        for (int i = 0; i < 3; ++i) {
            for (ArchiveKeeper* k : {&a, &b}) {
                ArchivedDownload e;
                e.download = Downloads::make(k == &a ? 1 : 2, Downloads::records(10 + i, i));
                QVERIFY(!k->keepDownload(e));
            }
        }
        PostgresArchive site(server(name));
        QCOMPARE(listed(site).size(), 6);
        VerifyReport check;
        QVERIFY(!site.verify(&check));
        QVERIFY2(check.intact(), qPrintable(check.firstBadReason));
    }

    // A server that is down, refuses the login or does not answer: every download is kept
    // in the local file, the trouble is said once, and a later push sends them all.
    void serverTroubleSaidOnce_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing listens") << "down" << int(ArchiveProblem::Unreachable);
        QTest::newRow("wrong password") << "password" << int(ArchiveProblem::LoginRefused);
        QTest::newRow("no such database") << "database" << int(ArchiveProblem::LoginRefused);
        QTest::newRow("no answer") << "silent" << int(ArchiveProblem::TimedOut);
    }
    void serverTroubleSaidOnce() {
        QFETCH(QString, trouble);
        QFETCH(int, kind);
        const QString name = newDatabase();
        ServerAddress address = server(name);
        const LocalPort port(trouble == "silent");
        if (trouble == "down" || trouble == "silent") {
            QVERIFY(port.port != 0);
            address.port = port.port;
        } else if (trouble == "password") {
            address.password = QStringLiteral("not the password");
        } else {
            address.database = QStringLiteral("no_such_database");
        }
        const QString local = freshPath();
        QList<ArchiveProblem> said;
        {
            ArchiveKeeper keeper({local, address});
            keeper.serverTrouble = [&](const ArchiveProblem& p, const QString& where) {
                said << p;
                QCOMPARE(where, address.text());
                QVERIFY(!where.contains("not the password"));
            };
            for (int i = 0; i < 2; ++i) {
                ArchivedDownload e;
                e.download = Downloads::make(4, Downloads::records(5, i));
                QVERIFY(!keeper.keepDownload(e));
            }
        }
        QCOMPARE(said.size(), 1);
        QCOMPARE(int(said.first().kind), kind);
        QVERIFY(!said.first().detail.isEmpty());

        ArchiveKeeper later({local, server(name)});
        const ArchiveSync::Report report = later.push();
        QVERIFY(report.ok());
        QCOMPARE(report.downloads, 2);
    }

    // tervix-cli with a server: download keeps locally and pushes; a server that is down is
    // said once and the download is kept all the same; archive sync says so with status 2,
    // and sends what waited once the server answers.
    void commandLine() {
        const QString name = newDatabase();
        QTemporaryDir work;
        const QString site = server(name).text();
        const LocalPort closed(false);
        ServerAddress downAddress = server(name);
        downAddress.port = closed.port;
        const QString down = downAddress.text();
        const auto cli = [&](const QStringList& arguments) {
            QProcess p;
            p.setWorkingDirectory(work.path());
            p.start(TERVIX_CLI, arguments);
            p.waitForFinished(60000);
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };
        const QStringList download = {"--simulate", "--sim-options", "--linked A1B2C3D4E5F6",
                                      "--address",  "A1B2C3D4E5F6",  "--lang",
                                      "i"};
        auto [status, out, err] = cli(
            download + QStringList{"--archive", site, "download", "-o", "a.dat", "--title", "t"});
        QCOMPARE(status, 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::tie(status, out, err) = cli(
            download + QStringList{"--archive", down, "download", "-o", "b.dat", "--title", "t"});
        QCOMPARE(status, 0);
        QCOMPARE(err.count("The archive server " + down + " did not take the downloads"), 1);
        std::tie(status, out, err) = cli({"--lang", "i", "--archive", down, "archive", "sync"});
        QCOMPARE(status, 2);
        QVERIFY2(err.contains("the server does not answer"), qPrintable(err));
        std::tie(status, out, err) = cli({"--archive", site, "archive", "sync"});
        QCOMPARE(status, 0);
        QCOMPARE(out, QString("pushed_downloads: 1\npushed_saved_files: 1\npushed_imports: 0\n"));
        std::tie(status, out, err) = cli({"--archive", site, "archive", "list"});
        QCOMPARE(status, 0);
        QCOMPARE(out.count('\n'), 2);
        std::tie(status, out, err) = cli({"--archive", site, "archive", "verify"});
        QCOMPARE(status, 0);
        QVERIFY2(out.contains("archive: " + site + "\ndownloads_checked: 2\nchain: intact\n"),
                 qPrintable(out));

        // Without --archive, the server chosen in the window; --archive wins over it.
        QFile setting(work.filePath("archive.ini"));
        QVERIFY(setting.open(QIODevice::WriteOnly));
        setting.write("server=" + down.toUtf8() + "\n");
        setting.close();
        std::tie(status, out, err) = cli({"--lang", "i", "archive", "sync"});
        QCOMPARE(status, 2);
        QVERIFY2(err.contains(down), qPrintable(err));
        std::tie(status, out, err) = cli({"--archive", site, "archive", "sync"});
        QCOMPARE(status, 0);
        QVERIFY(setting.open(QIODevice::WriteOnly));
        setting.write("server=" + site.toUtf8() + "\n");
        setting.close();
        std::tie(status, out, err) =
            cli(download + QStringList{"download", "-o", "c.dat", "--title", "t"});
        QCOMPARE(status, 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        std::tie(status, out, err) = cli({"archive", "list"});
        QCOMPARE(status, 0);
        QCOMPARE(out.count('\n'), 3);
    }
};

QTEST_GUILESS_MAIN(TestPostgresArchive)
#include "tst_postgresarchive.moc"
