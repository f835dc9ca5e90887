#pragma once

#include <QString>

#include <optional>

// A site's PostgreSQL server: postgresql://user@host:port/database. A password in the
// address is taken but never shown; without one, the client library reads PGPASSWORD or
// ~/.pgpass as it always does.
struct ServerAddress {
    QString user;
    QString password;
    QString host;
    int port = 5432;
    QString database;

    // The address as given, without the password: what messages and marks name.
    QString text() const;
    bool operator==(const ServerAddress&) const = default;
};

// Where downloads are kept: always a local SQLite file, and a site's server when one is
// given (the local file is written first and pushed from).
struct ArchiveLocation {
    QString localPath; // as given: a relative path is taken in the data folder
    std::optional<ServerAddress> server;

    // The local file: a relative path in the data folder (known once the program runs).
    QString localFile() const;

    // The default: archive.sqlite in the data folder, no server.
    static ArchiveLocation standard();
    // `sqlite:PATH` or `postgresql://user@host:port/db` (with the standard local file).
    // nullopt and a reason for anything else.
    static std::optional<ArchiveLocation> parse(const QString& url, QString* error);
};
