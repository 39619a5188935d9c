// The list widget with 1,000,000 entries made in memory, offscreen: select
// all, removing a selected block of half the rows, removing every second
// entry by status, removing all, and adding and removing a shown column while
// rows are selected.
// Run: build/benchmarks/bench_filelist_removal
#include "filelist/gui/FileListView.h"

#include <QItemSelectionModel>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The row count every benchmark here works from; the half block below is derived from it as rows
// 250,000 to 749,999.
constexpr std::int32_t kEntries = 1000000;

const TFileListViewItems& Entries()
{
    // Built once on the first call and kept for the process, so each Fill copies the same million
    // entries instead of generating them again.
    static const TFileListViewItems entries = [] {
        TFileListViewItems items;
        items.reserve(kEntries);
        for (std::int32_t i = 0; i < kEntries; ++i) {
            TFileListViewItem item;
            item.ID = i;
            item.FileName = "file " + std::to_string(i) + ".txt";
            item.FilePath = "/home/user/files/" + item.FileName;
            item.FileExt = "TXT";
            item.Size = i;
            // Status alternates 0, 1, 0, 1 by ID, so the entries with status 1 are the 500,000 odd
            // IDs, every second row.
            item.Status = i % 2;
            items.push_back(std::move(item));
        }
        return items;
    }();
    return entries;
}

// A list showing every entry; the duplicate index knows their paths.
void Fill(TFileListView& AView)
{
    AView.Items() = Entries();
    AView.RebuildDuplicateIndex();
    AView.RefreshItems();
}

void SelectRows(TFileListView& AView, int AFirst, int ALast)
{
    // One range from column 0 to the model's last column, with ALast inclusive; ClearAndSelect
    // drops any earlier selection first.
    AView.selectionModel()->select(QItemSelection(AView.model()->index(AFirst, 0),
                                                  AView.model()->index(ALast, AView.model()->columnCount() - 1)),
                                   QItemSelectionModel::ClearAndSelect);
}

void BM_SelectAll(benchmark::State& AState)
{
    TFileListView view;
    Fill(view);
    for (auto _ : AState) {
        // Clearing is untimed, so every timed pass starts from an empty selection and measures
        // SelectAll alone.
        AState.PauseTiming();
        view.clearSelection();
        AState.ResumeTiming();
        view.SelectAll();
        benchmark::DoNotOptimize(view.GetRowSelection().size());
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RemoveSelectedHalfBlock(benchmark::State& AState)
{
    TFileListView view;
    for (auto _ : AState) {
        // The refill is untimed; the previous pass removed rows, so each pass needs the full
        // million again.
        AState.PauseTiming();
        Fill(view);
        // kEntries / 4 = 250,000 up to 250,000 + 500,000 - 1 = 749,999: half the rows, in the
        // middle, as one contiguous range.
        SelectRows(view, kEntries / 4, kEntries / 4 + kEntries / 2 - 1);
        AState.ResumeTiming();
        view.RemoveSelected();
        benchmark::DoNotOptimize(view.GetItemCount());
    }
}
BENCHMARK(BM_RemoveSelectedHalfBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveByStatusEverySecond(benchmark::State& AState)
{
    TFileListView view;
    for (auto _ : AState) {
        AState.PauseTiming();
        Fill(view);
        AState.ResumeTiming();
        // Status 1 marks the odd IDs, so this targets half the list, scattered one row in two.
        view.RemoveByStatus(1, true);
        benchmark::DoNotOptimize(view.GetItemCount());
    }
}
BENCHMARK(BM_RemoveByStatusEverySecond)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveAll(benchmark::State& AState)
{
    TFileListView view;
    for (auto _ : AState) {
        AState.PauseTiming();
        Fill(view);
        AState.ResumeTiming();
        view.RemoveAll();
        benchmark::DoNotOptimize(view.GetItemCount());
    }
}
BENCHMARK(BM_RemoveAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddAndRemoveColumnWithSelection(benchmark::State& AState)
{
    TFileListView view;
    // Filled once outside the loop, because the loop only changes which columns are shown and
    // leaves the items as they are.
    Fill(view);
    // Every second row selected: half a million ranges.
    QItemSelection selection;
    for (int row = 0; row < kEntries; row += 2)
        selection.select(view.model()->index(row, 0), view.model()->index(row, 3));
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    for (auto _ : AState) {
        // Adding the status column and then dropping it returns to the same four columns, so every
        // iteration starts from the same set.
        view.SetVisibleColumnTypes({flvColName, flvColDate, flvColSize, flvColPath, flvColStatus});
        view.SetVisibleColumnTypes({flvColName, flvColDate, flvColSize, flvColPath});
    }
}
BENCHMARK(BM_AddAndRemoveColumnWithSelection)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
