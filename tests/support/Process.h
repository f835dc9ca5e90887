#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// A program run as a script runs it, for the tests of the command line: its status and its
// streams as text.
namespace Process {

struct Result {
    int exitCode = -1; // -1: it crashed, or did not end in time and was killed
    QString out;
    QString err;
};

// Waits up to `waitMs` for `p` to end; one that does not is killed.
inline Result finished(QProcess& p, int waitMs) {
    Result r;
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs `program` with `arguments` in `dir`.
inline Result run(const QString& program, const QStringList& arguments,
                  const QString& dir = QDir::currentPath(), int waitMs = 60000) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, arguments);
    return finished(p, waitMs);
}

} // namespace Process
