#pragma once

#include "ArchiveEntries.h"

#include <QDateTime>
#include <QString>

// How the archive's times and lines are written for scripts: ISO 8601 local times with their
// UTC offset, and `archive list`'s line.
namespace ArchiveText {

// "2025-12-09T14:05:30" (the wall-clock time where the download was made).
QString localTime(const QDateTime& t);
// "+01:00", "-03:00".
QString utcOffset(int seconds);
// "2025-12-09T14:05:30-03:00".
QString isoTime(const QDateTime& t);

// The fields of one download in the list: id, equipment, local time, UTC offset, records
// received, then the data files saved from it.
QStringList listFields(const DownloadSummary& d);

} // namespace ArchiveText
