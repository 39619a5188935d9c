// The list's text outputs for 100,000 entries by 8 columns: TXT, CSV and
// HTML, flat and grouped by type and by folder. For peak memory run one case
// per process, e.g.
//   /usr/bin/time -v build/benchmarks/bench_filelist_output --benchmark_filter='BM_Output/0/1$'
// and compare with BM_ListOnly (the list alone). Args: format (0 TXT, 1 CSV,
// 3 HTML), grouping (0 none, 1 type, 2 folder).
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr std::int32_t kEntries = 100000;

void Fill(TFileListViewCore& AList)
{
    std::mt19937 random(2026);
    const char* words[] = {"holiday", "Report", "INVOICE", "photo", "Song", "draft", "\xC3\x9C" "bersicht", "notes"};
    const char* exts[] = {"jpg", "txt", "mp3", "pdf", "docx", "mkv", "zip"};
    const std::int32_t types[] = {2, 1, 3, 5, 5, 4, 10};
    auto& items = AList.Items();
    items.reserve(kEntries);
    for (std::int32_t i = 0; i < kEntries; ++i) {
        TFileListViewItem item;
        const auto kind = random() % 7;
        item.FileName = std::string(words[random() % 8]) + " " + words[random() % 8] + " " +
                        std::to_string(random() % 10000) + "." + exts[kind];
        item.FilePath = "/home/user/files/folder" + std::to_string(random() % 1000) + "/" + item.FileName;
        item.FileExt = exts[kind];
        item.TypeCategory = types[kind];
        item.Size = static_cast<std::int64_t>(random() % 5000000);
        item.Date = 45000 + (random() % 100000) / 1000.0;
        items.push_back(std::move(item));
    }
    AList.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}, {flvColExt, 0}, {flvColType, 0},
                           {flvColSize, 0},      {flvColDate, 0}, {flvColFolder, 0}, {flvColPath, 0}};
    AList.GroupingColumns = {flvColFolder};
    AList.Texts.Files = "Files";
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
