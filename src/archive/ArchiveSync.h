#pragma once

#include "ArchiveEntries.h"

class SqlArchive;

// Gives a site's server what the local archive holds and the server lacks: downloads in the
// order they were kept (so that a download's earlier one is there before it), then the data
// files saved from them, then the imports. The local file remembers, per server, how far it
// got; a row the server already holds (a push cut short after the server's commit) is not
// kept twice.
namespace ArchiveSync {

struct Report {
    int downloads = 0; // pushed now
    int savedFiles = 0;
    int imports = 0;
    ArchiveProblem local;  // reading the local archive failed
    ArchiveProblem server; // the server could not take them; the rest waits
    bool ok() const { return !local && !server; }
};

Report push(SqlArchive& local, SqlArchive& server);

} // namespace ArchiveSync
