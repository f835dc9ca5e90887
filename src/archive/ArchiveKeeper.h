#pragma once

#include "ArchiveLocation.h"
#include "ArchiveSync.h"

#include <QObject>

#include <functional>
#include <memory>

class DownloadArchive;
class PostgresArchive;
class SqliteArchive;

// What the program keeps its downloads with: the local file first, always, then the site's
// server when there is one, pushed after every write. A server that cannot take the push is
// said once (until a push goes through again); what it lacks waits in the local file.
class ArchiveKeeper {
public:
    // The local file's path is made absolute here, once the program runs.
    explicit ArchiveKeeper(ArchiveLocation location);
    ~ArchiveKeeper();
    ArchiveKeeper(const ArchiveKeeper&) = delete;
    ArchiveKeeper& operator=(const ArchiveKeeper&) = delete;

    const ArchiveLocation& location() const { return location_; }
    SqliteArchive& local();
    // What the archive's readers read: the server when there is one, else the local file.
    DownloadArchive& reading();

    // Each writes the local file in one transaction, then pushes to the server: at once, or
    // once the event loop is back (so that a slow server does not hold up what follows the
    // write). The problem is the local one: with the local file written, nothing is lost.
    enum class Push { Now, Later };
    ArchiveProblem keepDownload(ArchivedDownload& entry, Push push = Push::Now);
    ArchiveProblem keepSavedFile(SavedFileEntry& entry);
    ArchiveProblem keepImport(ImportEntry& entry, bool* alreadyKept = nullptr);

    // Pushes what the server lacks (nothing without a server).
    ArchiveSync::Report push();
    // Told the first time a push fails, and again only after one went through.
    std::function<void(const ArchiveProblem& problem, const QString& server)> serverTrouble;

private:
    PostgresArchive* server();
    void pushAfterWrite(Push when = Push::Now);

    ArchiveLocation location_;
    std::unique_ptr<SqliteArchive> local_;
    std::unique_ptr<PostgresArchive> server_;
    bool troubleSaid_ = false;
    QObject pending_; // a push left for the event loop goes with the keeper
};
