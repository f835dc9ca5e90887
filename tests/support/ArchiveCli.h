#pragma once

#include "support/Process.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// tervix-cli run as a script runs it, for the tests of the archive's commands: the command,
// its streams and status, downloads from the built-in simulated logger, and the files and
// archives the tests look at.
namespace ArchiveCli {

inline const QString kAddress = QStringLiteral("A1B2C3D4E5F6");

using Process::finished;
using Process::Result;
using Process::run;

// tervix-cli (the program the test is built with) with `arguments` in `dir`.
inline Result cli(const QStringList& arguments, const QString& dir, int waitMs = 60000) {
    return run(QStringLiteral(TERVIX_CLI), arguments, dir, waitMs);
}

// The command line of a download from the built-in simulated logger, which holds `records`
// records in 2 measurements.
inline QStringList downloadFrom(int records, const QString& language, const QString& file,
                                const QStringList& more = {},
                                const QStringList& fields = {"--title", "Ensaio"}) {
    return QStringList{"--simulate",
                       "--sim-options",
                       QStringLiteral("--linked %1 --records %2 --stored 2 --unit 3 --negative")
                           .arg(kAddress)
                           .arg(records),
                       "--address",
                       kAddress,
                       "--lang",
                       language} +
           more + QStringList{"download", "-o", file} + fields;
}

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs statements on an archive file through a connection of its own.
inline bool execute(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements)
            ok = q.exec(s) && ok;
    }
    QSqlDatabase::removeDatabase("test");
    return ok;
}

} // namespace ArchiveCli
