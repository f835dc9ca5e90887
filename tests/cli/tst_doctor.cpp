// tervix-cli doctor on this machine, without a board: a port that is not there, a
// pseudo-terminal a user may not open, one that another program holds, one that is free.
#include "support/Process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using Process::Result;

// In the temporary folder, for 30 s at the most.
Result run(const QString& program, const QStringList& arguments) {
    // Process::run gets the temporary folder as its working directory and a limit of 30000 ms, so
    // no test here can hang for longer than that.
    return Process::run(program, arguments, QDir::tempPath(), 30000);
}

// "--lang i" always comes before the caller's options and "doctor" always comes last, so every run
// reports in the one language the expected texts below are written in.
Result doctor(const QStringList& arguments) {
    return run(QStringLiteral(TERVIX_CLI),
               QStringList{"--lang", "i"} + arguments + QStringList{"doctor"});
}

// A pseudo-terminal whose far end this test holds; nobody has its own end open.
class Terminal {
public:
    Terminal() {
        // O_NOCTTY keeps the pseudo-terminal from becoming this test's controlling terminal.
        // O_CLOEXEC keeps the descriptor out of the child processes started later, so no program
        // under test inherits an open end.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // path_ is set only if all three calls succeed; otherwise it stays empty, and every test
        // checks for that with QVERIFY before using the path.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    // Closing the master end ends the pseudo-terminal. This happens only when posix_openpt
    // succeeded.
    ~Terminal() {
        if (master_ >= 0)
            ::close(master_);
    }
    const QString& path() const { return path_; }

private:
    // -1 marks a failed posix_openpt, so the destructor closes nothing.
    int master_ = -1;
    QString path_;
};

} // namespace

class TestDoctor : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs the options placed before "doctor" with the finding expected right after the
    // "Findings:" header.
    void noPort_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("finding");
        QTest::newRow("--port names nothing")
            << QStringList{"--port", "/dev/tervix-none"}
            << "  - /dev/tervix-none does not exist; the serial ports there are:\n"
               "    fix: ls -l /dev/ttyUSB* /dev/ttyACM*\n";
        QTest::newRow("no FTDI port") << QStringList{}
                                      << "  - No FTDI serial port and no FTDI device on the USB "
                                         "bus: plug the board in; then it shows in:\n"
                                         "    fix: lsusb -d 0403:\n";
    }

    void noPort() {
        QFETCH(QStringList, options);
        QFETCH(QString, finding);
        // Only the row without --port depends on the machine: doctor then searches for an FTDI
        // port itself, so any port reporting vendor 0x0403 makes the expected finding false and
        // the row is skipped.
        if (options.isEmpty()) {
            for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
                if (info.vendorIdentifier() == 0x0403)
                    QSKIP("an FTDI serial port is plugged in here");
        }
        const Result r = doctor(options);
        // Exit code 2 always comes with "No usable board." here; freeTerminal expects 0 with
        // "Board usable".
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.contains("\nFindings:\n" + finding), qPrintable(r.out));
        QVERIFY(r.out.endsWith("\nNo usable board.\n"));
    }

    void terminalThisUserMayNotOpen() {
        if (::geteuid() != 0)
            QSKIP("running the check as another, unprivileged user needs root");
        const passwd* nobody = ::getpwnam("nobody");
        // 65534 is used when there is no "nobody" entry; the name expected in the output is then
        // the numeric uid.
        const QString uid = QString::number(nobody ? nobody->pw_uid : 65534);
        const QString gid = QString::number(nobody ? nobody->pw_gid : 65534);
        const QString name = nobody ? QString::fromLocal8Bit(nobody->pw_name) : uid;
        // The test creates the terminal as root, so its path is owned by root and the other user
        // is refused.
        Terminal terminal;
        QVERIFY(!terminal.path().isEmpty());

        // The program where that user can run it: the build folder may be closed to others.
        QTemporaryDir dir;
        // Owner rwx and others r-x, so the unprivileged user can reach and run the copy.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        const QString cli = dir.filePath("tervix-cli");
        QVERIFY(QFile::copy(QStringLiteral(TERVIX_CLI), cli));

        // --clear-groups drops root's supplementary groups, so no group permission on the terminal
        // can let the user in.
        const Result r = run("setpriv", {"--reuid=" + uid, "--regid=" + gid, "--clear-groups", "--",
                                         cli, "--lang", "i", "--port", terminal.path(), "doctor"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.contains("\nUser: " + name + ";"), qPrintable(r.out));
        // The terminal's mode depends on how the system mounts them: only its owner is root.
        const QRegularExpression state("\n  " + QRegularExpression::escape(terminal.path()) +
                                       "\n    c[-rwx]{9} root \\S+: permission denied\n");
        QVERIFY2(r.out.contains(state), qPrintable(r.out));
        QVERIFY(r.out.contains("\nFindings:\n  - " + terminal.path() +
                               ": permission denied; only its owner, root, may open it:\n"
                               "    fix: sudo chown " +
                               name + " " + terminal.path() + "\n"));
        QVERIFY(r.out.endsWith("\nNo usable board.\n"));
    }

    void terminalHeldByAnotherProgram() {
        Terminal terminal;
        QVERIFY(!terminal.path().isEmpty());
        // Another tervix-cli opens the terminal and waits there for a board that never answers.
        QProcess holder;
        // No board is on the far end, so the address and the 60 s timeout keep the holder waiting
        // with the terminal open. --trace info makes it write to stderr.
        holder.start(QStringLiteral(TERVIX_CLI),
                     {"--port", terminal.path(), "--address", "A1B2C3D4E5F6", "--timeout", "60",
                      "--trace", "info"});
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        // Its first write shows on stderr once the terminal is open.
        while (!err.contains("> ") && clock.elapsed() < 20000 &&
               holder.state() != QProcess::NotRunning) {
            holder.waitForReadyRead(200);
            err += holder.readAllStandardError();
        }
        QVERIFY2(err.contains("> "), err.constData());
        const QString pid = QString::number(holder.processId());

        const Result r = doctor({"--port", terminal.path()});
        // The holder is killed only after doctor returns, so the terminal stays held during the
        // whole check. waitForFinished reaps it before the QProcess is destroyed.
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.contains("in use by tervix-cli (pid " + pid + ")\n"), qPrintable(r.out));
        QVERIFY(r.out.contains("\n  - " + terminal.path() + " is in use by tervix-cli (pid " + pid +
                               "): close that program, or:\n    fix: kill " + pid + "\n"));
        QVERIFY(r.out.endsWith("\nNo usable board.\n"));
    }

    void freeTerminal() {
        Terminal terminal;
        QVERIFY(!terminal.path().isEmpty());
        const Result r = doctor({"--port", terminal.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(": this user can open it\n"), qPrintable(r.out));
        // A usable port gives no Findings section at all, not an empty one.
        QVERIFY(!r.out.contains("\nFindings:\n"));
        QVERIFY(r.out.endsWith("\nBoard usable: " + terminal.path() + "\n"));
    }
};

QTEST_GUILESS_MAIN(TestDoctor)
#include "tst_doctor.moc"
