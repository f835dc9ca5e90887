/*
 * Pushes the local archive to a server in three passes: downloads, then saved files, then imports.
 * Each pass starts after the id that the local sync mark holds for this server and kind. Each
 * entry is written to the server before its mark moves, so a push that is cut short resumes at the
 * first unmarked entry. The server's uid lookups absorb an entry that arrived without its mark.
 * The first failure stops everything and fills report.local or report.server, and the counts tell
 * how many entries went through.
 */
#include "ArchiveSync.h"

#include "SqlArchive.h"

namespace ArchiveSync {

namespace {

// Kinds of sync mark, one for each table pushed; together with the server's location they key the
// marks kept in the local file.
const QString kDownloads = QStringLiteral("downloads");
const QString kSavedFiles = QStringLiteral("saved_files");
const QString kImports = QStringLiteral("imports");

// After an entry reached the server, the local mark moves past it.
bool marked(SqlArchive& local, const QString& server, const QString& kind, qint64 id,
            Report& report) {
    // The mark is the entry's own id. Ids come in ascending order, so the next push asks only for
    // ids after it.
    report.local = local.setSyncMark(server, kind, id);
    return !report.local;
}

} // namespace

Report push(SqlArchive& local, SqlArchive& server) {
    Report report;
    // The server is opened first, so an unreachable server leaves the local marks untouched and
    // every count at zero.
    if ((report.server = server.open()))
        return report;
    const QString name = server.location();
    qint64 mark = 0;

    // Downloads one at a time: each carries its whole reply and records.
    QList<qint64> ids;
    if ((report.local = local.syncMark(name, kDownloads, &mark)) ||
        (report.local = local.downloadIdsAfter(mark, &ids)))
        return report;
    for (const qint64 id : ids) {
        ArchivedDownload entry;
        bool found = false;
        if ((report.local = local.download(id, &entry, &found)))
            return report;
        // A download whose id vanished between listing and reading (found false) is not sent, yet
        // its mark still moves past it below.
        if (found && (report.server = server.addDownload(entry)))
            return report;
        if (!marked(local, name, kDownloads, id, report))
            return report;
        ++report.downloads;
    }

    QList<SavedFileEntry> saved;
    if ((report.local = local.syncMark(name, kSavedFiles, &mark)) ||
        (report.local = local.savedFilesAfter(mark, &saved)))
        return report;
    for (SavedFileEntry& entry : saved) {
        const qint64 id = entry.id;
        if ((report.server = server.addSavedFile(entry)) ||
            !marked(local, name, kSavedFiles, id, report))
            return report;
        ++report.savedFiles;
    }

    QList<ImportEntry> imports;
    if ((report.local = local.syncMark(name, kImports, &mark)) ||
        (report.local = local.importsAfter(mark, &imports)))
        return report;
    for (ImportEntry& entry : imports) {
        const qint64 id = entry.id;
        if ((report.server = server.addImport(entry)) || !marked(local, name, kImports, id, report))
            return report;
        ++report.imports;
    }
    return report;
}

} // namespace ArchiveSync
