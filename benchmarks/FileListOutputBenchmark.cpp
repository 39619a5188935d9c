// The list's text outputs for 100,000 entries by 8 columns: TXT, CSV and
// HTML, flat and grouped by type and by folder. For peak memory run one case
// per process, e.g.
//   /usr/bin/time -v build/benchmarks/bench_filelist_output --benchmark_filter='BM_Output/0/1$'
// and compare with BM_ListOnly (the list alone). Args: format (0 TXT, 1 CSV,
// 3 HTML), grouping (0 none, 1 type, 2 folder).
#include "benchmarks/BenchmarkLists.h"
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::int32_t kEntries = 100000;

void Fill(TFileListViewCore& AList)
{
    FillBenchmarkList(AList, kEntries);
    AList.GroupingColumns = {flvColFolder};
}

void BM_Output(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    const auto format = static_cast<std::int32_t>(AState.range(0));
    const auto grouping = AState.range(1);
    list.GroupedOutput = grouping != 0;
    list.GroupingColumns = {grouping == 1 ? flvColType : flvColFolder};
    std::size_t bytes = 0;
    for (auto _ : AState) {
        std::string text;
        list.ExportToText(format, text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    AState.counters["text_MiB"] = static_cast<double>(bytes) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// The cell table alone, for comparison with the texts.
void BM_CellTable(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    for (auto _ : AState) {
        TStrArray2D table;
        list.GetExportTableFlat(false, false, table);
        benchmark::DoNotOptimize(table.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

void BM_ListOnly(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    for (auto _ : AState)
        benchmark::DoNotOptimize(list.Items().data());
}

} // namespace

BENCHMARK(BM_Output)
    ->ArgsProduct({{0, 1, 3}, {0, 1, 2}})
    ->ArgNames({"format", "grouping"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOnly)->Iterations(1);

BENCHMARK_MAIN();
