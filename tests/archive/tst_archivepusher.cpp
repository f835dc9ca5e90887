// Pushing to a site's server beside the window: a server that takes the connection and never
// answers holds up neither the keeping of a download nor the event loop; pushes asked while
// one runs make one more; the trouble is said once; the end of the run does not wait for it.
#include "archive/ArchiveKeeper.h"
#include "archive/ArchivePusher.h"
#include "archive/SqliteArchive.h"
#include "support/Downloads.h"

#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Takes every connection and answers nothing, until it hangs up.
struct SilentServer {
    SilentServer() {
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection())
                taken << s;
        });
        listener.listen(QHostAddress::LocalHost);
    }
    // Stops listening and closes what it took: a push waiting on it fails at once, and the
    // next one finds nothing listening.
    void hangUp() {
        listener.close();
        qDeleteAll(taken);
        taken.clear();
    }
    ServerAddress address() const {
        return {QStringLiteral("u"),
                {},
                QStringLiteral("127.0.0.1"),
                listener.serverPort(),
                QStringLiteral("db")};
    }
    QTcpServer listener;
    QList<QTcpSocket*> taken;
};

ArchivedDownload downloadOf(int equipment, int seed) {
    ArchivedDownload e;
    e.download = Downloads::make(equipment, Downloads::records(5, seed));
    return e;
}

} // namespace

class TestArchivePusher : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    int files_ = 0;
    QString freshPath() { return dir_.filePath(QStringLiteral("l%1.sqlite").arg(++files_)); }

private slots:
    void initTestCase() {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QSKIP("Qt's PostgreSQL driver (libqt6sql6-psql) is not installed");
    }

    // The window keeps downloads while the server holds the push: each is kept at once, the
    // event loop turns while the push waits, nothing is said until the server gives up, then
    // once; every download stays in the local file.
    void silentServerHoldsUpNothing() {
        SilentServer server;
        QVERIFY(server.listener.isListening());
        const QString local = freshPath();
        ArchiveKeeper keeper({local, server.address()}, ArchiveKeeper::Pushing::Background);
        QList<ArchiveProblem> said;
        keeper.serverTrouble = [&](const ArchiveProblem& p, const QString&) { said << p; };

        ArchivedDownload first = downloadOf(4, 1);
        QVERIFY(!keeper.keepDownload(first, ArchiveKeeper::Push::Later));
        bool ticked = false;
        qsizetype saidAtTick = -1;
        QTimer::singleShot(0, [&] {
            ticked = true;
            saidAtTick = said.size();
        });
        // The server's side of the connection is seen on this thread while the push waits.
        QTRY_VERIFY(ticked && !server.taken.isEmpty());
        QCOMPARE(saidAtTick, 0);
        QCOMPARE(said.size(), 0);
        for (int i = 2; i <= 3; ++i) {
            ArchivedDownload e = downloadOf(4, i);
            QVERIFY(!keeper.keepDownload(e));
        }
        QCOMPARE(said.size(), 0);

        server.hangUp();
        QTRY_COMPARE(said.size(), 1);
        QVERIFY(said.first().kind == ArchiveProblem::Unreachable ||
                said.first().kind == ArchiveProblem::TimedOut);
        // The push asked for meanwhile fails as well, unsaid.
        QVERIFY(keeper.finishPushing(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 1);

        SqliteArchive file(local);
        QList<DownloadSummary> kept;
        QVERIFY(!file.list({}, &kept));
        QCOMPARE(kept.size(), 3);
    }

    // However many pushes are asked for while one runs, one more runs after it, and one asked
    // while a push is told (a message box turns the event loop) waits for that one; at the
    // end of the run a push still held is not waited for beyond the bound.
    void pushesAskedMeanwhileRunOnce() {
        SilentServer server;
        const QString local = freshPath();
        {
            SqliteArchive file(local);
            ArchivedDownload e = downloadOf(1, 1);
            QVERIFY(!file.addDownload(e));
        }
        ArchivePusher pusher({local, server.address()});
        QList<ArchiveSync::Report> reports;
        pusher.pushed = [&](const ArchiveSync::Report& r) {
            reports << r;
            if (reports.size() == 1)
                pusher.request();
        };
        pusher.request();
        QTRY_VERIFY(!server.taken.isEmpty());
        for (int i = 0; i < 3; ++i)
            pusher.request();
        QVERIFY(pusher.busy());
        server.hangUp();
        QTRY_COMPARE(reports.size(), 3);
        QVERIFY(!pusher.busy());
        for (const ArchiveSync::Report& r : reports) {
            QVERIFY(r.server);
            QCOMPARE(r.downloads, 0);
        }

        SilentServer again;
        ArchivePusher held({local, again.address()});
        held.request();
        QTRY_VERIFY(!again.taken.isEmpty());
        QVERIFY(!held.stop(std::chrono::milliseconds(50)));
        held.request(); // stopped: nothing more starts
        again.hangUp();
        QVERIFY(held.stop(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        QVERIFY(!held.busy());
    }
};

QTEST_GUILESS_MAIN(TestArchivePusher)
#include "tst_archivepusher.moc"
