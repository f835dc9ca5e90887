// Peak memory of tervix-cli over the largest download (3713 records, 26000 bytes, about
// 27 s on the line at 9600 baud) through tervix-sim's pseudo-terminal, the transport real
// boards use. Target: under 40 MB, as with the in-process simulated board.
#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr double kTargetMb = 40;

// Runs the command line to its end; its own peak resident size in MB, or -1.
double peakRssMb(const QStringList& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        QList<QByteArray> storage;
        std::vector<char*> argv;
        storage << QByteArray(TERVIX_CLI);
        for (const QString& a : arguments)
            storage << a.toLocal8Bit();
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_LargestDownloadPeakMemory(benchmark::State& state) {
    const QString address = QStringLiteral("A1B2C3D4E5F6");
    QTemporaryDir dir;
    double peak = 0;
    for (auto _ : state) {
        QProcess sim;
        sim.start(QStringLiteral(TERVIX_SIM),
                  {"--linked", address, "--stored", "1", "--records", "3713"});
        if (!sim.waitForReadyRead(5000)) {
            state.SkipWithError("tervix-sim did not start");
            return;
        }
        const QString port = QString::fromUtf8(sim.readLine()).trimmed();
        peak = peakRssMb({"--port", port, "--address", address, "--lang", "i", "download", "-o",
                          dir.filePath("largest.dat"), "--title", "t"});
        sim.terminate();
        sim.waitForFinished(3000);
        if (peak < 0) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    state.counters["peak_rss_mb"] = peak;
    if (peak >= kTargetMb)
        state.SkipWithError("peak memory above the 40 MB target");
}
BENCHMARK(BM_LargestDownloadPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
