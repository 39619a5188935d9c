// Sorting a list of 100,000 entries by name (text keys, upper-cased while
// preparing) and by size (integer keys), stable and not.
// Run: build/benchmarks/bench_filelist_sort
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr std::int32_t kEntries = 100000;

// Names like "Holiday Photo 0042.jpg" in mixed case, a few thousand sizes
// shared by many entries, so the stable pass has runs to re-sort.
const TFileListViewItems& Entries()
{
    static const TFileListViewItems entries = [] {
        std::mt19937 random(2026);
        const char* words[] = {"holiday", "Report", "INVOICE", "photo", "Song", "draft", "Übersicht", "notes"};
        const char* exts[] = {".jpg", ".txt", ".mp3", ".pdf", ".docx"};
        TFileListViewItems items;
        items.reserve(kEntries);
        for (std::int32_t i = 0; i < kEntries; ++i) {
            TFileListViewItem item;
            item.ID = i;
            item.FileName = std::string(words[random() % 8]) + " " + words[random() % 8] + " " +
                            std::to_string(random() % 10000) + exts[random() % 5];
            item.FilePath = "/home/user/files/" + item.FileName;
            item.Size = static_cast<std::int64_t>(random() % 5000) * 1024;
            items.push_back(std::move(item));
        }
        return items;
    }();
    return entries;
}

void SortList(benchmark::State& AState, TFileListViewColumnType AKind, bool AStable)
{
    TFileListViewCore list;
    list.SortStable = AStable;
    for (auto _ : AState) {
        AState.PauseTiming();
        list.Items() = Entries();
        AState.ResumeTiming();
        list.SortAscending(AKind, 0);
        benchmark::DoNotOptimize(list.Items().data());
    }
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

void BM_SortByName(benchmark::State& AState) { SortList(AState, flvColName, true); }
void BM_SortByNameUnstable(benchmark::State& AState) { SortList(AState, flvColName, false); }
void BM_SortBySize(benchmark::State& AState) { SortList(AState, flvColSize, true); }
void BM_SortBySizeUnstable(benchmark::State& AState) { SortList(AState, flvColSize, false); }

} // namespace

BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNameUnstable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBySizeUnstable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
