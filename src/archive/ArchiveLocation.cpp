/*
 * Turns an --archive argument into a place to keep downloads. A sqlite: address keeps its path as
 * given, to be resolved later by localFile. A PostgreSQL address keeps the standard local file and
 * adds the server to it, so writes still go to the local file first. `error` must not be null on
 * any failing path.
 */
#include "ArchiveLocation.h"

#include "base/DataFolder.h"

#include <QDir>
#include <QUrl>

QString ServerAddress::text() const {
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(u'/' + database);
    return url.toString();
}

QString ArchiveLocation::localFile() const {
    // Relative names resolve in the data folder, as every file of the program's own.
    return QDir::isAbsolutePath(localPath) ? localPath : DataFolder::filePath(localPath);
}

ArchiveLocation ArchiveLocation::standard() {
    return {QStringLiteral("archive.sqlite"), std::nullopt};
}

std::optional<ArchiveLocation> ArchiveLocation::parse(const QString& url, QString* error) {
    if (url.startsWith(QLatin1String("sqlite:"))) {
        // mid(7) drops "sqlite:", so "sqlite:a.db" gives "a.db".
        const QString path = url.mid(7);
        if (path.isEmpty()) {
            *error = QStringLiteral("sqlite: needs a file name");
            return std::nullopt;
        }
        return ArchiveLocation{path, std::nullopt};
    }
    // StrictMode makes a malformed address invalid rather than corrected, so it falls through to
    // the error below.
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && (parsed.scheme() == u"postgresql" || parsed.scheme() == u"postgres")) {
        // With no port given, 5432 is used. mid(1) drops the leading slash: "/logs" gives "logs",
        // while "/a/b" keeps a slash and is refused.
        ServerAddress server{parsed.userName(), parsed.password(), parsed.host(), parsed.port(5432),
                             parsed.path().mid(1)};
        if (server.host.isEmpty() || server.database.isEmpty() || server.database.contains(u'/')) {
            *error = QStringLiteral("a server address is postgresql://user@host:port/database");
            return std::nullopt;
        }
        ArchiveLocation location = standard();
        location.server = server;
        return location;
    }
    *error = QStringLiteral("--archive takes sqlite:PATH or postgresql://user@host:port/database");
    return std::nullopt;
}
