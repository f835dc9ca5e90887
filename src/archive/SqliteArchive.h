#pragma once

#include "SqlArchive.h"

// The archive in one SQLite file (Qt's QSQLITE driver): write-ahead log, so that readers
// never wait for a writer and a killed program leaves the last whole transaction; a busy
// time-out, so that two programs archiving at once take turns.
class SqliteArchive : public SqlArchive {
public:
    explicit SqliteArchive(QString path);

    QString location() const override { return path_; }
    const QString& path() const { return path_; }

    // How long a writer waits for another to finish.
    static constexpr int kBusyTimeoutMs = 10000;

protected:
    ArchiveProblem connect(QSqlDatabase& db) override;
    ArchiveProblem configure(QSqlDatabase& db) override;
    QStringList beginWrite() const override;
    ArchiveProblem problemOf(const QSqlError& error, ArchiveProblem::Kind fallback) const override;

private:
    QString path_;
};
