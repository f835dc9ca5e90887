// The summary report of the largest download (3713 records in 13 measurements of 300, a minute
// apart, temperatures that cross both limits): what "Relatório resumido" does after the
// download, from the session's input to the bytes of the PDF (two pages: the page to sign and
// the tables of measurements 11 to 13). It should stay under 300 ms.
#include "FontBenchmarkMain.h"
#include "base/Clock.h"
#include "base/ManualClock.h"
#include "base/Prompt.h"
#include "link/SerialTransport.h"
#include "records/Download.h"
#include "report/SummaryReport.h"
#include "session/MainSession.h"

#include <QBuffer>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class SilentPrompt : public Prompt {
public:
    void message(const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
};

// 3713 records from 1 December 2025 08:00, a minute apart, swinging between -6.0 and 10.0.
Download largestDownload(const LoggerInfo& info) {
    Download d;
    d.info = info;
    const QDateTime start(QDate(2025, 12, 1), QTime(8, 0));
    for (int i = 0; i < LoggerReply::kMostRecords; ++i) {
        const QDateTime t = start.addSecs(60 * i);
        const int tenths = int(std::lround(20 + 80 * std::sin(i / 20.0)));
        d.records.append({t.date().day(), t.date().month(), t.time().hour(), t.time().minute(),
                          t.time().second(), quint16(tenths)});
    }
    d.finishedLocal = QDateTime(QDate(2025, 12, 9), QTime(14, 0));
    d.address = QStringLiteral("A1B2C3D4E5F6");
    d.receipt = {LoggerReply::kMostRecords, 3900, LoggerReply::kMostRecords, false};
    return d;
}

void BM_SummaryOfLargestDownload(benchmark::State& state) {
    ManualClock time;
    FixedClock clock(QDateTime(QDate(2025, 12, 9), QTime(14, 5)));
    SilentPrompt prompt;
    // No transport: the records come in as a download the table is given.
    MainSession session({time, clock, prompt, nullptr, Regional{}});
    // The language given, so that no settings file is read or made in the current folder.
    session.languageOverride = 'p';
    session.FormShow();
    const LoggerInfo info{.decimalsCode = 1,
                          .measurementType = 2,
                          .unitCode = 1,
                          .recordsPerMeasurement = 300,
                          .configuredMeasurements = 13,
                          .storedMeasurements = 13};
    session.table().loggerInfo = info;
    session.table().ShowLoggerInfo();
    session.table().AppendRecords(largestDownload(info));
    session.controls().view.Edit1.text = QStringLiteral("09/12/2025");
    const Limits limits{0.0, 8.0};

    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const SummaryReport report(session.summaryInput(limits));
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        if (!report.print(writer))
            state.SkipWithError("the report could not be painted");
        bytes = pdf.size();
        pages = report.pageCount();
    }
    const SummaryInput in = session.summaryInput(limits);
    if (in.records.recordCount() != LoggerReply::kMostRecords || !in.wire || pages != 2)
        state.SkipWithError("not the largest download");
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_SummaryOfLargestDownload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithFonts(argc, argv);
}
