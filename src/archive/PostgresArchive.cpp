#include "PostgresArchive.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The key of the archive's write lock (any number the site's other programs do not use).
constexpr qint64 kWriteLockKey = 0x7465727669780001; // "tervix", 1

} // namespace

PostgresArchive::PostgresArchive(ServerAddress address)
    : SqlArchive(ArchiveSchema::Dialect::Postgres, QStringLiteral("QPSQL")),
      address_(std::move(address)) {}

ArchiveProblem PostgresArchive::connect(QSqlDatabase& db) {
    if (!db.isValid())
        return {ArchiveProblem::CannotOpen,
                QStringLiteral("Qt's PostgreSQL driver is missing (Debian package "
                               "libqt6sql6-psql)")};
    db.setHostName(address_.host);
    db.setPort(address_.port);
    db.setDatabaseName(address_.database);
    db.setUserName(address_.user);
    if (!address_.password.isEmpty())
        db.setPassword(address_.password);
    // Besides the time-out of making the connection: a server whose host or network goes
    // away once connected is given up by the kernel (keep-alive probes, unacknowledged data)
    // instead of being waited on for ever.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives_idle=10;"
                                        "keepalives_interval=5;keepalives_count=3;"
                                        "tcp_user_timeout=%2")
                             .arg(kConnectTimeoutSeconds)
                             .arg(kGoneAfterSeconds * 1000));
    if (!db.open())
        return problemOf(db.lastError(), ArchiveProblem::Unreachable);
    QSqlQuery q(db);
    // Warnings of the server (a notice about an existing table) are not the user's business.
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // A statement the server cannot finish (waiting on another computer's push included)
    // ends with an error, and the push is tried again later.
    q.exec(QStringLiteral("SET statement_timeout = '%1s'").arg(kStatementTimeoutSeconds));
    return {};
}

QStringList PostgresArchive::beginWrite() const {
    return {QStringLiteral("BEGIN"),
            QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey)};
}

ArchiveProblem PostgresArchive::problemOf(const QSqlError& error,
                                          ArchiveProblem::Kind fallback) const {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    ArchiveProblem::Kind kind = fallback;
    // The client library's own words, in the C locale (the only place a connection failure
    // is told apart).
    if (error.type() == QSqlError::ConnectionError || fallback == ArchiveProblem::Unreachable) {
        if (text.contains(QLatin1String("password authentication failed")) ||
            text.contains(QLatin1String("no password supplied")) ||
            text.contains(QLatin1String("authentication failed")) ||
            text.contains(QLatin1String("does not exist")))
            kind = ArchiveProblem::LoginRefused;
        else if (text.contains(QLatin1String("timeout expired")))
            kind = ArchiveProblem::TimedOut;
        else
            kind = ArchiveProblem::Unreachable;
    }
    // The client library's message may run over several lines.
    return {kind, text.simplified()};
}
