// The archive's speed and size: keeping the largest download, the list of 10 000 downloads,
// every record of one equipment over 100 downloads, and the bytes the largest download takes.
#include "archive/ArchiveKeeper.h"
#include "archive/ArchiveText.h"
#include "archive/SqliteArchive.h"
#include "support/Downloads.h"
#include "support/SessionFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Fills an archive for the measurements that read one; what is measured then opens it as the
// program does. Filling skips the wait for the disk after each commit (it is not measured).
class FastFill : public SqliteArchive {
public:
    using SqliteArchive::SqliteArchive;
    bool unsynced() { return !open() && QSqlQuery(database()).exec("PRAGMA synchronous = OFF"); }
};

ArchivedDownload entryOf(Download d) {
    ArchivedDownload e;
    e.download = std::move(d);
    e.origin = {QStringLiteral("bench"), 'p'};
    return e;
}

// An archive at `path` holding the downloads `make` gives for 0 .. count - 1; false when it
// could not be made.
bool filled(const QString& path, int count, const std::function<Download(int)>& make) {
    FastFill fill(path);
    if (!fill.unsynced())
        return false;
    for (int i = 0; i < count; ++i) {
        ArchivedDownload e = entryOf(make(i));
        if (fill.addDownload(e))
            return false;
    }
    return true;
}

// Keeping the largest download, each time of another logger content (nothing repeated),
// as the end of a download does: one transaction, synced to disk.
void BM_KeepLargestDownload(benchmark::State& state) {
    QTemporaryDir dir;
    SqliteArchive archive(dir.filePath("archive.sqlite"));
    QList<Download> downloads;
    for (int seed = 0; seed < 8; ++seed)
        downloads.append(Downloads::largest(1, seed));
    int n = 0;
    for (auto _ : state) {
        ArchivedDownload e = entryOf(downloads[n++ % downloads.size()]);
        if (archive.addDownload(e)) {
            state.SkipWithError("not kept");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LoggerReply::kMostRecords);
}
BENCHMARK(BM_KeepLargestDownload)->Unit(benchmark::kMillisecond);

// The bytes the archive grows by for each largest download.
void BM_ArchiveBytesPerLargestDownload(benchmark::State& state) {
    constexpr int kDownloads = 20;
    double perDownload = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        // Closing the last connection folds the log into the file: sizes are whole.
        if (!filled(path, 0, {})) {
            state.SkipWithError("cannot open");
            break;
        }
        const qint64 empty = QFileInfo(path).size();
        if (!filled(path, kDownloads, [](int seed) { return Downloads::largest(1, seed); }))
            state.SkipWithError("not kept");
        perDownload = double(QFileInfo(path).size() - empty) / kDownloads;
    }
    state.counters["bytes_per_download"] = perDownload;
}
BENCHMARK(BM_ArchiveBytesPerLargestDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

// `archive list` over 10 000 downloads: the query and the lines it prints.
void BM_List10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.sqlite");
    if (!filled(path, 10000,
                [](int i) { return Downloads::make(1000 + i % 50, Downloads::records(40, i)); })) {
        state.SkipWithError("not kept");
        return;
    }
    for (auto _ : state) {
        SqliteArchive archive(path);
        QList<DownloadSummary> list;
        if (archive.list({}, &list) || list.size() != 10000) {
            state.SkipWithError("not listed");
            break;
        }
        QString out;
        for (const DownloadSummary& d : list)
            out += ArchiveText::listFields(d).join(u'\t') + u'\n';
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond);

// Statistics over an equipment's history: every record of 100 largest downloads of one
// equipment, read back as typed rows.
void BM_EquipmentRecords100Downloads(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.sqlite");
    if (!filled(path, 100, [](int seed) { return Downloads::largest(7, seed); })) {
        state.SkipWithError("not kept");
        return;
    }
    for (auto _ : state) {
        SqliteArchive archive(path);
        QList<ArchivedRecord> records;
        if (archive.equipmentRecords(7, &records) ||
            records.size() != 100 * LoggerReply::kMostRecords) {
            state.SkipWithError("not read");
            break;
        }
        double sum = 0;
        for (const ArchivedRecord& r : records)
            sum += r.value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100 * LoggerReply::kMostRecords);
}
BENCHMARK(BM_EquipmentRecords100Downloads)->Unit(benchmark::kMillisecond);

// "Abrir" of the history window on the largest download: read from the archive and shown in
// the main window's table as its download's end showed it, with the typed values the chart and
// the statistics read.
void BM_ShowLargestDownload(benchmark::State& state) {
    SessionFixture f('i');
    f.s().FormShow();
    ArchiveKeeper keeper({f.dir.filePath(QStringLiteral("archive.sqlite")), std::nullopt});
    f.s().archive().use(&keeper);
    ArchivedDownload e = entryOf(Downloads::largest());
    if (keeper.keepDownload(e)) {
        state.SkipWithError("not kept");
        return;
    }
    for (auto _ : state) {
        if (!f.s().archive().showDownload(e.id) ||
            f.s().recordView().recordCount() != LoggerReply::kMostRecords) {
            state.SkipWithError("not shown whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * LoggerReply::kMostRecords);
}
BENCHMARK(BM_ShowLargestDownload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
