#include "SqliteArchive.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQLite's primary result codes that say what kind of trouble a statement met.
enum SqliteCode {
    Busy = 5,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26
};

} // namespace

SqliteArchive::SqliteArchive(QString path)
    : SqlArchive(ArchiveSchema::Dialect::Sqlite, QStringLiteral("QSQLITE")),
      path_(std::move(path)) {}

ArchiveProblem SqliteArchive::connect(QSqlDatabase& db) {
    if (!db.isValid())
        return {ArchiveProblem::CannotOpen,
                QStringLiteral("Qt's SQLite driver is missing (Debian package libqt6sql6-sqlite)")};
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return problemOf(db.lastError(), ArchiveProblem::CannotOpen);
    return {};
}

ArchiveProblem SqliteArchive::configure(QSqlDatabase& db) {
    // Only now that the file is known to be an archive (or empty): someone else's database is
    // never switched to another journal.
    QSqlQuery q(db);
    // Each commit reaches the disk before the window says "Concluido"; references hold.
    for (const char* pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
        if (!q.exec(QLatin1String(pragma)))
            return problemOf(q.lastError(), ArchiveProblem::CannotOpen);
    }
    return {};
}

QStringList SqliteArchive::beginWrite() const {
    // The write lock is taken at the start (waiting out another writer for the busy
    // time-out), so the last chain hash read is still the last when the row goes in.
    return {QStringLiteral("BEGIN IMMEDIATE")};
}

ArchiveProblem SqliteArchive::problemOf(const QSqlError& error,
                                        ArchiveProblem::Kind fallback) const {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    ArchiveProblem::Kind kind = fallback;
    if (ok) {
        switch (code) {
        case NotADatabase:
        case Corrupt:
            kind = ArchiveProblem::NotAnArchive;
            break;
        case CantOpen:
            kind = ArchiveProblem::CannotOpen;
            break;
        case ReadOnly:
            kind = ArchiveProblem::ReadOnly;
            break;
        case Busy:
        case IoError:
        case Full:
            if (fallback != ArchiveProblem::ReadFailed)
                kind = ArchiveProblem::WriteFailed;
            break;
        default:
            break;
        }
    }
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {kind, text};
}
