// tervix-cli downloads when the archive cannot take them: nothing lost, one clear message, a
// documented status, and the archive whole afterwards (or untouched when it is not one).
#include "support/ArchiveCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace ArchiveCli;

class TestArchiveFaults : public QObject {
    Q_OBJECT
private slots:
    // Faults of the archive's file: the data file is written all the same (nothing lost),
    // one clear message, status 3, and the archive is whole afterwards (or left untouched
    // when it is not one).
    void archiveFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable") << "unreadable"
                                    << "the file cannot be opened";
        QTest::newRow("read-only folder, new archive") << "read-only folder"
                                                       << "the file cannot be opened";
        QTest::newRow("read-only folder, existing archive")
            << "read-only folder, existing"
            << "the file or its folder cannot be written";
        QTest::newRow("not an archive") << "not an archive"
                                        << "the file is not a TERVIX archive or is damaged";
        QTest::newRow("newer schema")
            << "newer schema"
            << "the archive was written by a newer version of the program";
        QTest::newRow("disk full (tmpfs)") << "tmpfs"
                                           << "writing failed (database or disk is full)";
        QTest::newRow("file size limit (ulimit -f)") << "ulimit"
                                                     << "writing failed";
    }
    void archiveFaults() {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath("store");
        QVERIFY(QDir().mkpath(folder));
        const QString archive = folder + "/archive.sqlite";
        // An archive with something in it, for the faults of an existing one.
        const auto seed = [&] {
            return cli({"--archive", "sqlite:" + archive, "archive", "import",
                        TERVIX_TEST_DATA "/download-p.dat"},
                       dir.path())
                       .exitCode == 0;
        };
        QByteArray untouched;
        // Root reads and writes whatever the permissions say: the command then runs without
        // those capabilities.
        QString program = TERVIX_CLI;
        QStringList prefix;
        if ((fault == "unreadable" || fault.startsWith("read-only")) && ::geteuid() == 0) {
            program = "setpriv";
            prefix = {"--bounding-set=-dac_override,-dac_read_search", "--", TERVIX_CLI};
        }
        int records = 4;
        if (fault == "unreadable") {
            QVERIFY(seed());
            QVERIFY(QFile::setPermissions(archive, {}));
        } else if (fault == "read-only folder") {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (fault == "read-only folder, existing") {
            QVERIFY(seed());
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (fault == "not an archive") {
            QVERIFY(writeFile(archive, "a note, not an archive\n"));
        } else if (fault == "newer schema") {
            QVERIFY(execute(archive, {"CREATE TABLE schema_version (version INTEGER)",
                                      "INSERT INTO schema_version VALUES (99)"}));
        } else if (fault == "tmpfs") {
            QVERIFY(
                cli({"--archive", "sqlite:" + archive, "archive", "list"}, dir.path()).exitCode ==
                0);
        } else if (fault == "ulimit") {
            QVERIFY(seed());
            // A download large enough that its transaction outgrows the limit midway.
            records = 300;
        }
        if (fault == "not an archive" || fault == "newer schema")
            untouched = bytesOf(archive);

        const QStringList download =
            downloadFrom(records, "i", "d.dat", {"--archive", "sqlite:" + archive});
        Result r;
        if (fault == "tmpfs") {
            // The archive on a file system just larger than it: its next transaction finds the
            // disk full. Mounted in a mount namespace of its own, gone with the command.
            const int kb = int((QFileInfo(archive).size() + 4095) / 4096 * 4 + 32);
            const QString inNamespace =
                QStringLiteral("cp '%1' '%3/seed.sqlite' && mount -t tmpfs -o size=%2k tmpfs "
                               "'%4' && cp '%3/seed.sqlite' '%1' && { \"$0\" \"$@\"; s=$?; "
                               "\"$0\" --archive 'sqlite:%1' archive verify >&2; "
                               "echo \"verify=$?\" >&2; \"$0\" --archive 'sqlite:%1' archive "
                               "list >&2; exit $s; }")
                    .arg(archive)
                    .arg(kb)
                    .arg(dir.path(), folder);
            const QStringList unshare = ::geteuid() == 0 ? QStringList{"-m"} : QStringList{"-rm"};
            const Result probe = run("unshare", unshare + QStringList{"true"}, dir.path());
            if (probe.exitCode != 0)
                QSKIP("no mount namespace here for a small tmpfs; the file size limit row "
                      "stands for a full disk");
            r = run("unshare",
                    unshare + QStringList{"bash", "-c", inNamespace, TERVIX_CLI} + download,
                    dir.path());
            QVERIFY2(r.err.contains("verify=0"), qPrintable(r.err));
            QVERIFY2(r.err.contains("downloads_checked: 0"), qPrintable(r.err));
        } else if (fault == "ulimit") {
            r = run("bash",
                    QStringList{"-c", "trap '' XFSZ; ulimit -f 36; \"$0\" \"$@\"", TERVIX_CLI} +
                        download,
                    dir.path(), 90000);
        } else {
            r = run(program, prefix + download, dir.path());
        }
        QCOMPARE(r.exitCode, 3);
        // Nothing lost: the data file is written, and the command says the download is not
        // kept, once.
        QVERIFY(bytesOf(dir.filePath("d.dat")).startsWith("Ensaio"));
        QCOMPARE(r.err.count("The download was not kept in the archive " + archive + ": " + reason),
                 1);
        QVERIFY2(r.err.contains("tervix-cli: the data file d.dat was saved; the download is "
                                "not in the archive\n"),
                 qPrintable(r.err));
        QVERIFY2(!r.err.contains("The records stay in the window"), qPrintable(r.err));

        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        if (!untouched.isEmpty()) {
            QCOMPARE(bytesOf(archive), untouched);
        } else if (fault != "tmpfs") {
            // The archive opens afterwards, whole, and holds no part of the download.
            const Result v =
                cli({"--archive", "sqlite:" + archive, "archive", "verify"}, dir.path());
            QCOMPARE(v.exitCode, 0);
            QVERIFY2(v.out.contains("downloads_checked: 0\n"), qPrintable(v.out));
        }
    }
};

QTEST_GUILESS_MAIN(TestArchiveFaults)
#include "tst_archivefaults.moc"
