// Sorting a list of 100,000 and of 1,000,000 entries by name (text keys,
// upper-cased while preparing) and by size (integer keys), stable and not.
// Run: build/benchmarks/bench_filelist_sort
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Names like "Holiday Photo 0042.jpg" in mixed case, a few thousand sizes
// shared by many entries, so the stable pass has runs to re-sort.
TFileListViewItems MakeEntries(std::int32_t ACount)
{
    std::mt19937 random(2026);
    const char* words[] = {"holiday", "Report", "INVOICE", "photo", "Song", "draft", "Übersicht", "notes"};
    const char* exts[] = {".jpg", ".txt", ".mp3", ".pdf", ".docx"};
    TFileListViewItems items;
    items.reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.ID = i;
        item.FileName = std::string(words[random() % 8]) + " " + words[random() % 8] + " " +
                        std::to_string(random() % 10000) + exts[random() % 5];
        item.FilePath = "/home/user/files/" + item.FileName;
        item.Size = static_cast<std::int64_t>(random() % 5000) * 1024;
        items.push_back(std::move(item));
    }
    return items;
}

const TFileListViewItems& Entries(std::int32_t ACount)
{
    static const TFileListViewItems small = MakeEntries(100000);
    if (ACount == 100000)
        return small;
    static const TFileListViewItems large = MakeEntries(1000000);
    return large;
}

void SortList(benchmark::State& AState, TFileListViewColumnType AKind, bool AStable)
{
    const auto count = static_cast<std::int32_t>(AState.range(0));
    TFileListViewCore list;
    list.SortStable = AStable;
    for (auto _ : AState) {
        AState.PauseTiming();
        list.Items() = Entries(count);
        AState.ResumeTiming();
        list.SortAscending(AKind, 0);
        benchmark::DoNotOptimize(list.Items().data());
    }
    AState.SetItemsProcessed(AState.iterations() * count);
}

void BM_SortByName(benchmark::State& AState) { SortList(AState, flvColName, true); }
void BM_SortByNameUnstable(benchmark::State& AState) { SortList(AState, flvColName, false); }
void BM_SortBySize(benchmark::State& AState) { SortList(AState, flvColSize, true); }
void BM_SortBySizeUnstable(benchmark::State& AState) { SortList(AState, flvColSize, false); }

} // namespace

BENCHMARK(BM_SortByName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNameUnstable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBySize)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBySizeUnstable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
