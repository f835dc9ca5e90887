#include "ArchiveSetting.h"

#include "base/AtomicFile.h"
#include "base/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ArchiveSetting {

namespace {

const QByteArray kServerKey = "server";

QString named(const QString& path, const QString& reason) {
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

// The server of an address, or nullopt with the reason. The local file is not the setting's
// to choose: `sqlite:` stays with --archive.
std::optional<ServerAddress> serverOf(const QString& url, QString* reason) {
    const std::optional<ArchiveLocation> location = ArchiveLocation::parse(url, reason);
    if (location && !location->server)
        *reason = QStringLiteral("a server address is postgresql://user@host:port/database");
    return location ? location->server : std::nullopt;
}

} // namespace

Result read(const QString& path) {
    Result result;
    QFile file(path);
    if (!file.exists())
        return result;
    QString reason;
    if (!InputFile::open(file, &reason)) {
        result.problem = named(path, reason);
        return result;
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        result.problem = named(path, QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
        return result;
    }
    // "key=value" lines; blank lines, comments (";" or "#") and section headers are passed
    // over, so that the file may be written by hand as any INI file.
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == kServerKey)
            result.url = QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    if (result.url.isEmpty())
        return result;
    result.server = serverOf(result.url, &reason);
    if (!result.server)
        result.problem = named(path, reason);
    return result;
}

Written write(const QString& url, QString* problem, const QString& path) {
    const QString given = url.trimmed();
    if (!given.isEmpty() && !serverOf(given, problem))
        return Written::AddressRefused;
    // Something that is not a regular file (a folder, a FIFO) is not written into.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        *problem = named(path, QStringLiteral("not a regular file"));
        return Written::FileNotWritten;
    }
    const AtomicFile::Result written =
        AtomicFile::write(path, kServerKey + '=' + given.toUtf8() + '\n');
    if (!written.ok()) {
        *problem = AtomicFile::describe(path, written);
        return Written::FileNotWritten;
    }
    // The address may carry a password.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Written::Kept;
}

ArchiveLocation choose(const std::optional<ArchiveLocation>& given, Result* setting,
                       const QString& path) {
    if (given)
        return *given;
    *setting = read(path);
    ArchiveLocation location = ArchiveLocation::standard();
    location.server = setting->server;
    return location;
}

} // namespace ArchiveSetting
