#pragma once

#include "ArchiveLocation.h"
#include "ArchiveSync.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class ArchivePusher;
class DownloadArchive;
class PostgresArchive;
class SqliteArchive;

// What the program keeps its downloads with: the local file first, always, then the site's
// server when there is one, pushed after every write. A server that cannot take the push is
// said once (until a push goes through again); what it lacks waits in the local file.
class ArchiveKeeper {
public:
    // In line: each push is done before the call that asked for it returns (a script wants
    // the outcome before its exit status). In the background: pushes run on a thread of
    // their own (ArchivePusher), so that a slow or silent server never holds up the window;
    // their outcome comes back to this thread.
    enum class Pushing { InLine, Background };
    // The local file's path is made absolute here, once the program runs.
    explicit ArchiveKeeper(ArchiveLocation location, Pushing pushing = Pushing::InLine);
    ~ArchiveKeeper();
    ArchiveKeeper(const ArchiveKeeper&) = delete;
    ArchiveKeeper& operator=(const ArchiveKeeper&) = delete;

    const ArchiveLocation& location() const { return location_; }
    SqliteArchive& local();
    // What the archive's readers read: the server when there is one, else the local file.
    DownloadArchive& reading();

    // Each writes the local file in one transaction, then pushes to the server: at once, or
    // once the event loop is back (so that a slow server does not hold up what follows the
    // write); in the background, either way on the pusher's thread. The problem is the local
    // one: with the local file written, nothing is lost.
    enum class Push { Now, Later };
    ArchiveProblem keepDownload(ArchivedDownload& entry, Push push = Push::Now);
    ArchiveProblem keepSavedFile(SavedFileEntry& entry);
    ArchiveProblem keepImport(ImportEntry& entry, bool* alreadyKept = nullptr);

    // Pushes what the server lacks (nothing without a server). In the background the push is
    // only asked for, and the report is empty.
    ArchiveSync::Report push();
    // At the end of the run: no further push starts, and one under way is waited for up to
    // `bound`. False when it still runs (a server that does not answer); what it lacks stays
    // in the local file for the next start.
    bool finishPushing(std::chrono::milliseconds bound);
    // Told the first time a push fails, and again only after one went through.
    std::function<void(const ArchiveProblem& problem, const QString& server)> serverTrouble;

private:
    PostgresArchive* server();
    void pushAfterWrite(Push when = Push::Now);
    void pushed(const ArchiveSync::Report& report);

    ArchiveLocation location_;
    std::unique_ptr<SqliteArchive> local_;
    std::unique_ptr<PostgresArchive> server_;
    std::unique_ptr<ArchivePusher> pusher_; // in the background
    bool troubleSaid_ = false;
    QObject pending_; // a push left for the event loop goes with the keeper
};
