#include "ArchiveKeeper.h"

#include "ArchivePusher.h"
#include "PostgresArchive.h"
#include "SqliteArchive.h"

#include <QFileInfo>
#include <QTimer>

#include <utility>

ArchiveKeeper::ArchiveKeeper(ArchiveLocation location, Pushing pushing)
    : location_(std::move(location)) {
    // Fixed now: the file dialogs may move the current folder, the archive stays where it is.
    location_.localPath = QFileInfo(location_.localFile()).absoluteFilePath();
    if (pushing == Pushing::Background && location_.server) {
        pusher_ = std::make_unique<ArchivePusher>(location_);
        pusher_->pushed = [this](const ArchiveSync::Report& report) { pushed(report); };
    }
}

ArchiveKeeper::~ArchiveKeeper() = default;

SqliteArchive& ArchiveKeeper::local() {
    if (!local_)
        local_ = std::make_unique<SqliteArchive>(location_.localFile());
    return *local_;
}

PostgresArchive* ArchiveKeeper::server() {
    if (!location_.server)
        return nullptr;
    if (!server_)
        server_ = std::make_unique<PostgresArchive>(*location_.server);
    return server_.get();
}

DownloadArchive& ArchiveKeeper::reading() {
    if (PostgresArchive* s = server())
        return *s;
    return local();
}

ArchiveSync::Report ArchiveKeeper::push() {
    if (pusher_) {
        pusher_->request();
        return {};
    }
    PostgresArchive* s = server();
    if (!s)
        return {};
    const ArchiveSync::Report report = ArchiveSync::push(local(), *s);
    // The connection may be broken for good (a server restarted): the next push makes a new
    // one.
    if (report.server)
        server_.reset();
    pushed(report);
    return report;
}

bool ArchiveKeeper::finishPushing(std::chrono::milliseconds bound) {
    return !pusher_ || pusher_->stop(bound);
}

void ArchiveKeeper::pushed(const ArchiveSync::Report& report) {
    if (report.server) {
        // Marked before it is told: the telling may turn the event loop, and a push ending
        // meanwhile finds it told.
        if (!std::exchange(troubleSaid_, true) && serverTrouble)
            serverTrouble(report.server, location_.server->text());
    } else if (!report.local) {
        troubleSaid_ = false;
    }
}

void ArchiveKeeper::pushAfterWrite(Push when) {
    if (!location_.server)
        return;
    if (when == Push::Now || pusher_)
        push();
    else
        QTimer::singleShot(0, &pending_, [this] { push(); });
}

ArchiveProblem ArchiveKeeper::keepDownload(ArchivedDownload& entry, Push push) {
    const ArchiveProblem p = local().addDownload(entry);
    if (!p)
        pushAfterWrite(push);
    return p;
}

ArchiveProblem ArchiveKeeper::keepSavedFile(SavedFileEntry& entry) {
    const ArchiveProblem p = local().addSavedFile(entry);
    // A download another PC kept on the site's server has its saved file recorded there.
    if (p.kind == ArchiveProblem::UnknownDownload && server())
        return server()->addSavedFile(entry);
    if (!p)
        pushAfterWrite();
    return p;
}

ArchiveProblem ArchiveKeeper::keepImport(ImportEntry& entry, bool* alreadyKept) {
    const ArchiveProblem p = local().addImport(entry, alreadyKept);
    if (!p)
        pushAfterWrite();
    return p;
}
