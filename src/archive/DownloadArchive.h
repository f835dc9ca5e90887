#pragma once

#include "ArchiveEntries.h"

// Where every download is kept: the local file of this PC, or a site's shared server. Each
// call opens the store when it is not open yet (creating it, or bringing an older schema
// forward) and says what went wrong; a write is one transaction, whole or absent.
class DownloadArchive {
public:
    virtual ~DownloadArchive() = default;

    // The file or the server, for messages (never a password).
    virtual QString location() const = 0;
    virtual ArchiveProblem open() = 0;

    // Keeps a download with its typed records, links it to the equipment's last download when
    // it begins with every record of that one (the logger was not cleared), and chains its
    // hash to the last row's. Fills in
    // the id, uid (unless one is given: a download pushed from another store keeps its own,
    // and with it overlapsUid and repeated), link and hashes.
    virtual ArchiveProblem addDownload(ArchivedDownload& entry) = 0;
    // A data file written from a kept download (by downloadId, or downloadUid when pushed).
    virtual ArchiveProblem addSavedFile(SavedFileEntry& entry) = 0;
    // An existing data file; the same bytes imported again are kept once (the entry then
    // takes the earlier id). `alreadyKept` tells which.
    virtual ArchiveProblem addImport(ImportEntry& entry, bool* alreadyKept = nullptr) = 0;

    // Newest first.
    virtual ArchiveProblem list(const ArchiveFilter& filter, QList<DownloadSummary>* out) = 0;
    // A download with every record it brought (those it repeats included) and its saved
    // files; false in `found` when there is no such id.
    virtual ArchiveProblem download(qint64 id, ArchivedDownload* out, bool* found) = 0;
    // Every record ever downloaded from one equipment, each once, oldest download first.
    virtual ArchiveProblem equipmentRecords(int equipment, QList<ArchivedRecord>* out) = 0;
    virtual ArchiveProblem imports(QList<ImportEntry>* out) = 0;
    // Recomputes each row's content hash and the chain, compares the typed records with the
    // reply they came from, and hashes the saved data files and imports again.
    virtual ArchiveProblem verify(VerifyReport* out) = 0;
};
