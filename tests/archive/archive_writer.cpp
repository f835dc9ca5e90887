// Keeps the largest download over and over in the archive named by its first argument,
// printing the id of each once it is committed, until it is killed (see tst_archive's
// killedInTheMiddle). With "spill" the connection keeps only a few pages in memory, so that a
// download's pages reach the log long before its commit.
#include "archive/SqliteArchive.h"
#include "support/Downloads.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

class Writer : public SqliteArchive {
public:
    using SqliteArchive::SqliteArchive;
    bool spillEarly() {
        return QSqlQuery(database()).exec(QStringLiteral("PRAGMA cache_size = 4"));
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 1;
    Writer archive(QString::fromLocal8Bit(argv[1]));
    if (archive.open() || (argc > 2 && !archive.spillEarly()))
        return 2;
    for (int seed = 0;; ++seed) {
        ArchivedDownload entry;
        // Another logger content each time: every record is written, none repeated.
        entry.download = Downloads::largest(1, seed);
        entry.origin = {QStringLiteral("writer"), 'p'};
        if (const ArchiveProblem p = archive.addDownload(entry)) {
            std::fprintf(stderr, "%s\n", qPrintable(p.detail));
            return 2;
        }
        std::printf("%lld\n", entry.id);
        std::fflush(stdout);
    }
}
