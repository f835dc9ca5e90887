/*
 * Builds the archive's entries for a data file written or imported. Each records the absolute
 * path, the SHA-256 of the bytes and the local time with its UTC offset, so that a later check can
 * compare the file against its hash.
 */
#include "ArchiveEntries.h"

#include "DownloadDigest.h"

#include <QFileInfo>

SavedFileEntry SavedFileEntry::of(const QString& path, const QByteArray& bytes,
                                  const DataFile::ReportFields& fields, const QDateTime& now) {
    SavedFileEntry e;
    e.path = QFileInfo(path).absoluteFilePath();
    e.fields = fields;
    e.sha256 = DownloadDigest::sha256(bytes);
    e.savedLocal = now;
    e.utcOffsetSeconds = now.offsetFromUtc();
    return e;
}

ImportEntry ImportEntry::of(const QString& path, const QByteArray& bytes,
                            const DataFile::Content& content, const QDateTime& now) {
    ImportEntry e;
    e.path = QFileInfo(path).absoluteFilePath();
    e.sha256 = DownloadDigest::sha256(bytes);
    // An import keeps its bytes as well, so they can be checked against the hash even after the
    // file at the path changes.
    e.content = bytes;
    e.fields = content.fields;
    e.equipment = content.info.equipmentNumber;
    e.importedLocal = now;
    e.utcOffsetSeconds = now.offsetFromUtc();
    return e;
}
