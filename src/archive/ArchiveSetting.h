#pragma once

#include "ArchiveLocation.h"
#include "base/DataFolder.h"

#include <QString>

#include <optional>

// The site's server chosen in the window, kept beside the settings file in a small file of
// its own: one line "server=postgresql://user@host:port/db" (no line, or an empty address:
// this computer only). Read at start by the window and by the command line; --archive wins
// over it.
namespace ArchiveSetting {

inline const QString kName = QStringLiteral("archive.ini");
// One address and a few words; a larger file is no file of ours.
constexpr qint64 kMaxBytes = 4096;

struct Result {
    std::optional<ServerAddress> server;
    QString url; // as the file gives it (empty: none)
    // "path: reason" when the file could not be read or its address was refused: the archive
    // then stays on this computer, and the user is told.
    QString problem;
};

Result read(const QString& path = DataFolder::filePath(kName));

// Checks `url` (empty, or an address of a server) and keeps it for the next start. The
// reason in *problem when the address is refused ("reason") or the file cannot be written
// ("path: reason").
enum class Written { Kept, AddressRefused, FileNotWritten };
Written write(const QString& url, QString* problem,
              const QString& path = DataFolder::filePath(kName));

// Where a program keeps its downloads: `given` (--archive) when there is one; otherwise the
// standard local file with the server of the setting at `path`, read into *setting.
ArchiveLocation choose(const std::optional<ArchiveLocation>& given, Result* setting,
                       const QString& path = DataFolder::filePath(kName));

} // namespace ArchiveSetting
