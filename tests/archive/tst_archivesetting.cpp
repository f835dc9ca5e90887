// The site's server chosen in the window: how its file is read (what is not a setting of
// ours chooses no server, and says why), what --archive leaves to it, and what is kept.
#include "archive/ArchiveSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kSite = QStringLiteral("postgresql://lab@db.example:5433/tervix");

} // namespace

class TestArchiveSetting : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    int files_ = 0;
    QString freshPath() { return dir_.filePath(QStringLiteral("a%1.ini").arg(++files_)); }

    // `content` written as the file; "<missing>", "<fifo>" and "<folder>" make no file, a
    // FIFO and a folder.
    QString fileOf(const QByteArray& content) {
        const QString path = freshPath();
        if (content == "<fifo>")
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
        if (content == "<folder>")
            return QDir().mkdir(path) ? path : QString();
        if (content != "<missing>") {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return {};
        }
        return path;
    }

private slots:
    void reading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("server");  // the address chosen, as messages name it
        QTest::addColumn<QString>("problem"); // in the problem said; empty: none

        QTest::newRow("missing") << QByteArray("<missing>") << ""
                                 << "";
        QTest::newRow("empty") << QByteArray("") << ""
                               << "";
        QTest::newRow("empty address") << QByteArray("server=\n") << ""
                                       << "";
        QTest::newRow("a server") << ("server=" + kSite.toUtf8() + "\n") << kSite << "";
        QTest::newRow("written by hand")
            << ("; the lab's server\r\n[General]\r\n  server = " + kSite.toUtf8() + "  \r\nx=1")
            << kSite << "";
        QTest::newRow("the last line wins")
            << ("server=postgresql://a@b/c\nserver=" + kSite.toUtf8()) << kSite << "";
        QTest::newRow("a password, never named")
            << QByteArray("server=postgresql://lab:secret@db.example/tervix")
            << "postgresql://lab@db.example:5432/tervix"
            << "";
        QTest::newRow("garbage") << QByteArray("server=db.example") << ""
                                 << "sqlite:PATH or postgresql://";
        QTest::newRow("no database") << QByteArray("server=postgresql://lab@db.example/") << ""
                                     << "postgresql://user@host:port/database";
        QTest::newRow("a local file is --archive's")
            << QByteArray("server=sqlite:other.sqlite") << ""
            << "postgresql://user@host:port/database";
        QTest::newRow("oversize") << ("server=" + kSite.toUtf8() + "\n" +
                                      QByteArray(ArchiveSetting::kMaxBytes, ';'))
                                  << ""
                                  << "larger than 4096 bytes";
        QTest::newRow("fifo") << QByteArray("<fifo>") << ""
                              << "not a regular file";
        QTest::newRow("folder") << QByteArray("<folder>") << ""
                                << "is a folder";
    }
    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QFETCH(QString, problem);
        const QString path = fileOf(content);
        QVERIFY(!path.isEmpty());
        const ArchiveSetting::Result r = ArchiveSetting::read(path);
        QCOMPARE(r.server ? r.server->text() : QString(), server);
        if (problem.isEmpty()) {
            QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
        } else {
            QVERIFY2(r.problem.startsWith(path + ": ") && r.problem.contains(problem),
                     qPrintable(r.problem));
            QVERIFY(!r.problem.contains("secret"));
        }
    }

    // --archive, when given, is the archive (the setting is not even read); without it the
    // standard local file and the setting's server.
    void commandLineWins_data() {
        QTest::addColumn<QString>("given"); // empty: no --archive
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("read");

        const QByteArray chosen = "server=" + kSite.toUtf8();
        const QString other = QStringLiteral("postgresql://u@other.example:5432/db");
        QTest::newRow("no option, no setting") << "" << QByteArray("<missing>") << "archive.sqlite"
                                               << "" << true;
        QTest::newRow("no option, a server chosen")
            << "" << chosen << "archive.sqlite" << kSite << true;
        QTest::newRow("no option, garbage chosen")
            << "" << QByteArray("server=x") << "archive.sqlite"
            << "" << true;
        QTest::newRow("another server given")
            << other << chosen << "archive.sqlite" << other << false;
        QTest::newRow("a local file given") << "sqlite:mine.sqlite" << chosen << "mine.sqlite"
                                            << "" << false;
    }
    void commandLineWins() {
        QFETCH(QString, given);
        QFETCH(QByteArray, setting);
        QFETCH(QString, localPath);
        QFETCH(QString, server);
        QFETCH(bool, read);
        std::optional<ArchiveLocation> option;
        QString error;
        if (!given.isEmpty())
            QVERIFY((option = ArchiveLocation::parse(given, &error)));
        ArchiveSetting::Result taken;
        taken.url = QStringLiteral("untouched");
        const ArchiveLocation location = ArchiveSetting::choose(option, &taken, fileOf(setting));
        QCOMPARE(location.localPath, localPath);
        QCOMPARE(location.server ? location.server->text() : QString(), server);
        QCOMPARE(taken.url != "untouched", read);
    }

    // What the dialog keeps: a server or none, read back as written, the file for its owner
    // only (the address may carry a password); a refused address or a path that is no file
    // keeps nothing.
    void writing() {
        const QString path = freshPath();
        QString problem;
        QCOMPARE(ArchiveSetting::write(" " + kSite + " ", &problem, path),
                 ArchiveSetting::Written::Kept);
        QCOMPARE(ArchiveSetting::read(path).server->text(), kSite);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);

        QCOMPARE(ArchiveSetting::write("db.example", &problem, path),
                 ArchiveSetting::Written::AddressRefused);
        QVERIFY(problem.contains("postgresql://"));
        QCOMPARE(ArchiveSetting::read(path).server->text(), kSite);

        QCOMPARE(ArchiveSetting::write("", &problem, path), ArchiveSetting::Written::Kept);
        const ArchiveSetting::Result none = ArchiveSetting::read(path);
        QVERIFY(!none.server && none.problem.isEmpty());

        const QString fifo = fileOf("<fifo>");
        QCOMPARE(ArchiveSetting::write(kSite, &problem, fifo),
                 ArchiveSetting::Written::FileNotWritten);
        QVERIFY2(problem.startsWith(fifo + ": "), qPrintable(problem));
        QCOMPARE(ArchiveSetting::write(kSite, &problem, dir_.filePath("none/archive.ini")),
                 ArchiveSetting::Written::FileNotWritten);
    }
};

QTEST_GUILESS_MAIN(TestArchiveSetting)
#include "tst_archivesetting.moc"
