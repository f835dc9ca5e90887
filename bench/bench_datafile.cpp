// Reading the largest data file the reader takes (154,810 characters, about 3,770 record lines),
// writing the largest record set a download gives (3713 records), and its CSV and spreadsheet
// exports.
#include "analysis/StatisticsFormat.h"
#include "records/CsvExport.h"
#include "records/DataFile.h"
#include "records/RecordCells.h"
#include "records/XlsxExport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 13 measurements of 300 records: 3713 records and 13 separator rows.
void fillLargestTable(RecordSet& table, LoggerInfo& info) {
    info = {1, 1, 0, 0, 100, 77, 300, 13, 13};
    QList<RecordSet::Row> rows;
    for (int i = 0, m = 0; i < 3713; ++i) {
        if (i % 300 == 0)
            rows << RecordCells::separatorRow(++m);
        rows << RecordSet::Row{RecordCells::numberText(i + 1),
                               RecordCells::dateText(1 + i % 28, 1 + i % 12, 'p', u'/'),
                               RecordCells::timeText(i % 24, i % 60, i % 60, u':'),
                               RecordCells::valueText(quint16(i * 37), 1, u'.')};
    }
    rows << RecordSet::Row{};
    table.replaceRowsFrom(1, rows);
    table.setRow(0, {"  REG.    ", "   DATA   ", "   HORA   ", " VALOR (BAR)    "});
}

QByteArray largestFile() {
    RecordSet table;
    LoggerInfo info;
    fillLargestTable(table, info);
    QByteArray bytes =
        DataFile::write({"Ensaio", "", "", "09/12/2025"}, info, table, table.rowCountTotal() - 2);
    // Past the reader's limit, as the largest file it can be offered.
    while (bytes.size() < 2 * DataFile::kMaxChars)
        bytes += "  0001      01/01    00:00:00    0000.0 \r\n";
    return bytes;
}

void BM_ReadLargestFile(benchmark::State& state) {
    const QByteArray bytes = largestFile();
    for (auto _ : state) {
        const DataFile::ReadResult r = DataFile::parse(bytes);
        benchmark::DoNotOptimize(r.content.rows.size());
    }
    state.SetBytesProcessed(state.iterations() * DataFile::kMaxChars);
}
BENCHMARK(BM_ReadLargestFile)->Unit(benchmark::kMillisecond);

void BM_WriteLargestRecordSet(benchmark::State& state) {
    RecordSet table;
    LoggerInfo info;
    fillLargestTable(table, info);
    for (auto _ : state) {
        const QByteArray bytes = DataFile::write({"Ensaio", "", "", "09/12/2025"}, info, table,
                                                 table.rowCountTotal() - 2);
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_WriteLargestRecordSet)->Unit(benchmark::kMillisecond);

void BM_CsvLargestRecordSet(benchmark::State& state) {
    RecordSet table;
    LoggerInfo info;
    fillLargestTable(table, info);
    for (auto _ : state) {
        const QByteArray csv =
            CsvExport::write(table, RecordView::build(table, {"09/12/2025", false, u'.', "BAR"}));
        benchmark::DoNotOptimize(csv.size());
    }
}
BENCHMARK(BM_CsvLargestRecordSet)->Unit(benchmark::kMillisecond);

// The whole export as "Exportar planilha..." runs it: the typed view, the statistics with
// limits, the workbook with its chart, and the file put in place. Target: below 200 ms.
void BM_XlsxLargestRecordSet(benchmark::State& state) {
    RecordSet table;
    LoggerInfo info;
    fillLargestTable(table, info);
    const QTemporaryDir dir;
    const QString path = dir.filePath("largest.xlsx");
    const Limits limits{0.0, 250.0};
    for (auto _ : state) {
        const RecordView view = RecordView::build(table, {"09/12/2025", false, u'.', "BAR"});
        const Statistics st = Statistics::of(view, Statistics::Quantity::of(1, 0), limits);
        const AtomicFile::Result written = XlsxExport::write(
            path, {'p', table, view, StatisticsFormat::sheet(st, limits, table, 'p'), {}});
        if (!written.ok())
            state.SkipWithError("the workbook was not written");
    }
}
BENCHMARK(BM_XlsxLargestRecordSet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
