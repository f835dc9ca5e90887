#include "ArchivePusher.h"

#include "PostgresArchive.h"
#include "SqliteArchive.h"

#include <QThread>

#include <utility>

ArchivePusher::ArchivePusher(ArchiveLocation location) : location_(std::move(location)) {}

ArchivePusher::~ArchivePusher() {
    stopped_ = true;
    if (thread_)
        thread_->wait();
}

void ArchivePusher::request() {
    if (stopped_)
        return;
    if (busy())
        again_ = true;
    else
        start();
}

void ArchivePusher::start() {
    thread_.reset(QThread::create([this, location = location_] {
        ArchiveSync::Report report;
        {
            // Made, used and closed on this thread.
            SqliteArchive local(location.localFile());
            PostgresArchive server(*location.server);
            report = ArchiveSync::push(local, server);
        }
        QMetaObject::invokeMethod(
            this, [this, report] { finished(report); }, Qt::QueuedConnection);
    }));
    thread_->start();
}

void ArchivePusher::finished(const ArchiveSync::Report& report) {
    // The thread has nothing left to do but end.
    thread_->wait();
    thread_.reset();
    // The next push starts before this one is told: the telling may turn the event loop (a
    // message box), and what is asked meanwhile then finds a push running and waits for it.
    if (std::exchange(again_, false) && !stopped_)
        start();
    if (pushed)
        pushed(report);
}

bool ArchivePusher::stop(std::chrono::milliseconds bound) {
    stopped_ = true;
    return !thread_ || thread_->wait(QDeadlineTimer(bound));
}
