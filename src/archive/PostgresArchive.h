#pragma once

#include "ArchiveLocation.h"
#include "SqlArchive.h"

// The archive on a site's PostgreSQL server (Qt's QPSQL driver), the same tables as the local
// file. Writers take an advisory lock for their transaction, so that downloads pushed from
// several PCs at once each find the chain's last row.
class PostgresArchive : public SqlArchive {
public:
    explicit PostgresArchive(ServerAddress address);

    QString location() const override { return address_.text(); }

    // Seconds a connection attempt may take before the server counts as unreachable.
    static constexpr int kConnectTimeoutSeconds = 5;
    // A connection whose peer stops acknowledging is dropped after this long.
    static constexpr int kGoneAfterSeconds = 25;
    // The longest a statement may run on the server.
    static constexpr int kStatementTimeoutSeconds = 60;

protected:
    ArchiveProblem connect(QSqlDatabase& db) override;
    QStringList beginWrite() const override;
    ArchiveProblem problemOf(const QSqlError& error, ArchiveProblem::Kind fallback) const override;

private:
    ServerAddress address_;
};
