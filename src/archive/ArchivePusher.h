#pragma once

#include "ArchiveLocation.h"
#include "ArchiveSync.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QThread;

// Pushes the local file to a site's server on a thread of its own, so that a server that is
// slow or silent (a connection taken and never answered waits out the client library's
// time-out) never holds up the thread that asks. Each push opens its own connections there:
// Qt SQL connections belong to the thread that made them, and SQLite's write-ahead log lets
// that thread read the file the asking thread writes. One push at a time; pushes asked while
// one runs make one more after it.
class ArchivePusher : public QObject {
public:
    // `location` names the local file by an absolute path and has a server.
    explicit ArchivePusher(ArchiveLocation location);
    // Waits for a push under way (see stop for a bounded wait).
    ~ArchivePusher() override;

    void request();
    bool busy() const { return thread_ != nullptr; }

    // Told on this object's thread after each push.
    std::function<void(const ArchiveSync::Report&)> pushed;

    // No further push starts; waits up to `bound` for the one under way. False when it still
    // runs: what it has not pushed stays in the local file for the next push.
    bool stop(std::chrono::milliseconds bound);

private:
    void start();
    void finished(const ArchiveSync::Report& report);

    ArchiveLocation location_;
    std::unique_ptr<QThread> thread_;
    bool again_ = false;
    bool stopped_ = false;
};
