// tervix-cli and the archive: every download kept, its data file exported again byte for
// byte, the archive listed, shown, checked and fed with data files, two programs archiving at
// once.
#include "archive/ArchiveKeeper.h"
#include "support/ArchiveCli.h"
#include "support/Downloads.h"
#include "support/SessionFixture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
using namespace ArchiveCli;

namespace {

// Parses CLI output as JSON, whether its top level is an array or an object. Text that does not
// parse yields an empty object, so later lookups fail their comparisons instead of crashing.
QJsonValue json(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

} // namespace

class TestArchiveCli : public QObject {
    Q_OBJECT
private slots:
    // The data file an archived download gives is the one the download wrote: the same
    // bytes in each language; both are recorded against the download with their hashes.
    void exportIsTheDownloadsFile_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Portuguese") << "p";
        QTest::newRow("Spanish") << "e";
        QTest::newRow("English") << "i";
    }
    void exportIsTheDownloadsFile() {
        QFETCH(QString, language);
        QTemporaryDir dir;
        const QStringList fields = {"--title",          "Ensaio 7",      "--objective",
                                    "Pressão, línea 2", "--responsible", "Ana"};
        // Each cli call runs in the temporary directory, so the archive and the data files are all
        // created there.
        const Result d = cli(downloadFrom(4, language, "d.dat", {}, fields), dir.path());
        QCOMPARE(d.exitCode, 0);
        QCOMPARE(d.out, QString()); // download's stdout keeps its lines: none
        QVERIFY2(d.err.isEmpty(), qPrintable(d.err));

        // Exports download 1 under the same language and fields as the download itself. The result
        // must match d.dat byte for byte.
        const Result e = cli(
            QStringList{"--lang", language, "archive", "export", "1", "-o", "again.dat"} + fields,
            dir.path());
        QCOMPARE(e.exitCode, 0);
        QVERIFY2(e.err.isEmpty(), qPrintable(e.err));
        QCOMPARE(bytesOf(dir.filePath("again.dat")), bytesOf(dir.filePath("d.dat")));

        const Result show = cli({"archive", "show", "1", "--json"}, dir.path());
        QCOMPARE(show.exitCode, 0);
        // saved_files lists the download's own file first and the export second. Both carry the
        // SHA-256 hex of d.dat, since their bytes are the same.
        const QJsonArray saved = json(show.out)["saved_files"].toArray();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0]["path"].toString(), dir.filePath("d.dat"));
        QCOMPARE(saved[0]["objective"].toString(), QString("Pressão, línea 2"));
        QCOMPARE(saved[1]["path"].toString(), dir.filePath("again.dat"));
        const QByteArray sha =
            QCryptographicHash::hash(bytesOf(dir.filePath("d.dat")), QCryptographicHash::Sha256)
                .toHex();
        QCOMPARE(saved[0]["sha256"].toString().toLatin1(), sha);
        QCOMPARE(saved[1]["sha256"].toString().toLatin1(), sha);
        // The language is stored as the same code given on the command line.
        QCOMPARE(json(show.out)["language"].toString(), language);
    }

    // Listed newest first; a download of a logger that was not cleared says how many of its
    // records are new; what a stopped transfer brought is kept as an incomplete download.
    void listAndShow() {
        QTemporaryDir dir;
        QCOMPARE(cli(downloadFrom(4, "i", "a.dat"), dir.path()).exitCode, 0);
        QCOMPARE(cli(downloadFrom(4, "i", "b.dat"), dir.path()).exitCode, 0);
        // The records reply is cut after 3 records: no data file, the download kept all the
        // same.
        QStringList stopped = downloadFrom(4, "i", "c.dat");
        // Appends the truncation option to the third argument of the download's argument list. The
        // stopped transfer then exits with 2 and writes no data file.
        stopped[2] += " --truncate 2:26";
        const Result s = cli(stopped, dir.path(), 90000);
        QCOMPARE(s.exitCode, 2);
        QVERIFY(!QFile::exists(dir.filePath("c.dat")));

        // The list is newest first, so lines[2] is download 1. Each line has six tab-separated
        // fields: id, equipment, ISO time, UTC offset, record count and data file path.
        const Result list = cli({"archive", "list"}, dir.path());
        QCOMPARE(list.exitCode, 0);
        const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QStringList first = lines[2].split('\t');
        QCOMPARE(first.size(), 6);
        QCOMPARE(first[0], QString("1"));
        QCOMPARE(first[1], QString("1234"));
        QVERIFY(QDateTime::fromString(first[2], Qt::ISODate).isValid());
        QVERIFY(QRegularExpression("^[+-]\\d\\d:\\d\\d$").match(first[3]).hasMatch());
        QCOMPARE(first[4], QString("8"));
        QCOMPARE(first[5], dir.filePath("a.dat"));
        // The newest line is the stopped download 3, listed with the 3 records it received.
        QCOMPARE(lines[0].split('\t').mid(0, 2), QStringList({"3", "1234"}));
        QCOMPARE(lines[0].split('\t')[4], QString("3"));

        // The JSON list uses the same newest-first order. Download 3 is incomplete (3 of 8
        // records), download 2 repeats download 1 with 0 new records, and download 1 repeats
        // nothing, so that field is null.
        const QJsonArray all = json(cli({"archive", "list", "--json"}, dir.path()).out).toArray();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0]["complete"].toBool(), false);
        QCOMPARE(all[0]["records_received"].toInt(), 3);
        QCOMPARE(all[0]["records_announced"].toInt(), 8);
        QCOMPARE(all[1]["repeats_download"].toInt(), 1);
        QCOMPARE(all[1]["records_new"].toInt(), 0);
        QVERIFY(all[2]["repeats_download"].isNull());
        QVERIFY(
            all[2]["finished_local"].toString().contains(QRegularExpression("[+-]\\d\\d:\\d\\d$")));

        // Filtering by equipment 1234 keeps all three lines. An unknown number prints nothing at
        // all.
        QCOMPARE(cli({"archive", "list", "--equipment", "1234"}, dir.path()).out.count('\n'), 3);
        QCOMPARE(cli({"archive", "list", "--equipment", "99"}, dir.path()).out, QString());

        // The text form of show prints one "key: value" line per field. The keys checked here
        // cover the repeat counts, the unit and the time-check counters.
        const Result show = cli({"archive", "show", "2"}, dir.path());
        QCOMPARE(show.exitCode, 0);
        for (const char* line :
             {"equipment: 1234\n", "records_received: 8\n", "repeats_download: 1\n",
              "records_repeated: 8\n", "records_new: 0\n", "complete: yes\n", "unit: 3 PSI\n",
              "records_undated: 0\n", "times_backwards: 0\n", "times_after_pc_clock: 0\n",
              "intervals_irregular: 0\n"})
            QVERIFY2(show.out.contains(line), qPrintable(show.out));
        const Result incomplete = cli({"archive", "show", "3"}, dir.path());
        for (const char* line : {"transfer_stopped: yes\n", "complete: no\n",
                                 "records_announced: 8\n", "records_received: 3\n"})
            QVERIFY2(incomplete.out.contains(line), qPrintable(incomplete.out));

        // An unknown id exits with 3, and --lang i gives the English message.
        const Result missing = cli({"--lang", "i", "archive", "show", "9"}, dir.path());
        QCOMPARE(missing.exitCode, 3);
        QVERIFY2(missing.err.contains("the download is not in the archive"),
                 qPrintable(missing.err));
        QCOMPARE(cli({"archive", "show", "x"}, dir.path()).exitCode, 1);
        QCOMPARE(cli({"archive", "fly"}, dir.path()).exitCode, 1);
        QCOMPARE(cli({"archive", "sync"}, dir.path()).exitCode, 1);
        QCOMPARE(cli({"--archive", "mysql://x/y", "archive", "list"}, dir.path()).exitCode, 1);
    }

    // verify: 0 while everything holds; 4 naming the first row changed behind the program's
    // back, or a saved data file whose bytes changed.
    void verifyFindsChanges() {
        QTemporaryDir dir;
        QCOMPARE(cli(downloadFrom(4, "i", "a.dat"), dir.path()).exitCode, 0);
        QCOMPARE(cli(downloadFrom(6, "i", "b.dat"), dir.path()).exitCode, 0);
        // The output reports both downloads checked and the chain intact.
        Result v = cli({"archive", "verify"}, dir.path());
        QCOMPARE(v.exitCode, 0);
        QVERIFY2(v.out.contains("downloads_checked: 2\nchain: intact\n"), qPrintable(v.out));

        const QByteArray original = bytesOf(dir.filePath("b.dat"));
        // Appending one byte to a saved file makes verify exit with 4 and name the file and its
        // download.
        QVERIFY(writeFile(dir.filePath("b.dat"), original + "x"));
        v = cli({"archive", "verify"}, dir.path());
        QCOMPARE(v.exitCode, 4);
        QVERIFY2(v.out.contains("saved_file_changed: " + dir.filePath("b.dat") + " (download 2"),
                 qPrintable(v.out));
        // With b.dat restored and a.dat deleted, the missing file is reported but the exit code
        // stays 0.
        QVERIFY(writeFile(dir.filePath("b.dat"), original));
        QVERIFY(QFile::remove(dir.filePath("a.dat")));
        v = cli({"archive", "verify"}, dir.path());
        QCOMPARE(v.exitCode, 0);
        QVERIFY2(v.out.contains("saved_file_missing: " + dir.filePath("a.dat")), qPrintable(v.out));

        // Changing a stored row directly in the SQLite file breaks that row's hash. Verify then
        // reports download 1 as the first bad one and exits with 4, even with a.dat still missing.
        QVERIFY(execute(dir.filePath("archive.sqlite"),
                        {"UPDATE downloads SET receipt_expected = 7 WHERE id = 1"}));
        v = cli({"archive", "verify"}, dir.path());
        QCOMPARE(v.exitCode, 4);
        QVERIFY2(v.out.contains("first_bad_download: 1 (its content does not match its hash)"),
                 qPrintable(v.out));
    }

    void importKeepsDataFiles() {
        QTemporaryDir dir;
        QCOMPARE(cli(downloadFrom(4, "i", "a.dat"), dir.path()).exitCode, 0);
        QVERIFY(writeFile(dir.filePath("bad.dat"), "not a data file\r\n"));
        // Of three files only a.dat is imported. The invalid and the absent file are both named on
        // stderr, and any failure makes the exit code 3.
        Result r =
            cli({"--lang", "i", "archive", "import", "a.dat", "bad.dat", "none.dat"}, dir.path());
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.out, "imported: 1 " + dir.filePath("a.dat") + "\n");
        QVERIFY2(r.err.contains("bad.dat") && r.err.contains("none.dat"), qPrintable(r.err));
        // Importing the same file again reports it as already kept and succeeds. Import with no
        // files is a usage error (exit 1).
        r = cli({"archive", "import", "a.dat"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "kept already: 1 " + dir.filePath("a.dat") + "\n");
        QCOMPARE(cli({"archive", "import"}, dir.path()).exitCode, 1);
    }

    // Two programs archiving at once: both downloads are kept, the chain one line.
    void twoProgramsAtOnce() {
        QTemporaryDir dir;
        QProcess a, b;
        for (QProcess* p : {&a, &b})
            p->setWorkingDirectory(dir.path());
        // Both processes are started before either is waited on, so their archiving can overlap.
        // Each gets up to 60 s to finish.
        a.start(TERVIX_CLI, downloadFrom(6, "i", "a.dat"));
        b.start(TERVIX_CLI, downloadFrom(6, "i", "b.dat"));
        const Result ra = finished(a, 60000), rb = finished(b, 60000);
        QCOMPARE(ra.exitCode, 0);
        QCOMPARE(rb.exitCode, 0);
        QVERIFY2(ra.err.isEmpty() && rb.err.isEmpty(), qPrintable(ra.err + rb.err));
        // Both downloads are listed, and verify finds the chain intact.
        QCOMPARE(cli({"archive", "list"}, dir.path()).out.count('\n'), 2);
        QCOMPARE(cli({"archive", "verify"}, dir.path()).exitCode, 0);
    }

    // The window keeps downloads one after another while the command line's download ends
    // and keeps its own in the same archive: every one is kept, the chain one line.
    void windowAndCommandLineAtOnce() {
        SessionFixture f('i');
        // An in-process keeper opens the same SQLite file the CLI process writes to, so this
        // window session and the process archive concurrently.
        ArchiveKeeper keeper({f.dir.filePath("archive.sqlite"), std::nullopt});
        f.s().archive().use(&keeper);
        QProcess c;
        c.setWorkingDirectory(f.dir.path());
        c.start(TERVIX_CLI, downloadFrom(6, "i", "c.dat"));
        QVERIFY(c.waitForStarted());
        int kept = 0;
        // Equipment numbers of their own (from 10 000), so that the command line's download
        // (equipment 1234) is told apart however many the window keeps meanwhile.
        while (c.state() != QProcess::NotRunning && kept < 20000) {
            const QString m = f.s().archive().keepDownload(
                Downloads::make(10000 + kept, Downloads::records(300, kept)));
            QVERIFY2(m.isEmpty(), qPrintable(m));
            ++kept;
            // Waits at most 5 ms per pass, so the window keeps downloads for as long as the
            // process runs. The 20 000 cap bounds the loop.
            c.waitForFinished(5);
        }
        // If the loop stopped at the cap, the process is still given up to 60 s to end.
        QVERIFY(c.state() == QProcess::NotRunning || c.waitForFinished(60000));
        QCOMPARE(c.exitStatus(), QProcess::NormalExit);
        QCOMPARE(c.exitCode(), 0);
        const QString err = QString::fromUtf8(c.readAllStandardError());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY(kept > 0);
        const QStringList lines =
            cli({"archive", "list"}, f.dir.path()).out.split('\n', Qt::SkipEmptyParts);
        // Every window download plus the CLI's one is listed. Exactly one line has equipment 1234,
        // and it is the CLI's download.
        QCOMPARE(lines.size(), kept + 1);
        QCOMPARE(lines.filter(QRegularExpression("^\\d+\t1234\t")).size(), 1);
        QCOMPARE(cli({"archive", "verify"}, f.dir.path()).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestArchiveCli)
#include "tst_archivecli.moc"
