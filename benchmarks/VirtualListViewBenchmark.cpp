// The virtual list view's core on 1,000,000 rows of three text and two
// integer columns: filling inside BeginUpdate/EndUpdate, a stable sort by
// text, a sort by integer and a contains filter, each beside std:: peers on
// the same data (the same items pushed into a std::vector, std::stable_sort
// on the same upper-cased keys, a plain loop with std::string::find).
// Run: build/benchmarks/bench_virtuallistview
#include "controls/VirtualListViewCore.h"
#include "foundation/KelUnicode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

// The row count for every fill, and the item count each fill reports through SetItemsProcessed.
constexpr std::int32_t kRows = 1000000;

// One source row: A, B and C feed the three text columns, and X and Y feed the two integer
// columns.
struct TRowData {
    std::string A, B, C;
    std::int64_t X, Y;
};

// The rows are made once, on the first call, from a fixed seed, so every run and every benchmark
// sees the same data.
const std::vector<TRowData>& Rows()
{
    static const std::vector<TRowData> rows = [] {
        std::mt19937 random(2026);
        const char* words[] = {"holiday", "Report", "INVOICE", "photo", "Song", "draft", "Übersicht", "notes"};
        std::vector<TRowData> out;
        out.reserve(kRows);
        for (std::int32_t i = 0; i < kRows; ++i) {
            TRowData row;
            // A is a word and a number below 10000, such as "photo 4711". B is two of the eight
            // words, C is a path ending in a number below 1000, X is a multiple of 1024 below 5000
            // * 1024, and Y is a raw generator output.
            row.A = std::string(words[random() % 8]) + " " + std::to_string(random() % 10000);
            row.B = std::string(words[random() % 8]) + " " + words[random() % 8];
            row.C = "/home/user/" + std::to_string(random() % 1000);
            row.X = static_cast<std::int64_t>(random() % 5000) * 1024;
            row.Y = static_cast<std::int64_t>(random());
            out.push_back(std::move(row));
        }
        return out;
    }();
    return rows;
}

// The second argument counts separately for text and integer columns; the std peers read
// Strings[0..2] and Ints[0..1] to match.
void AddColumns(TVirtualListViewCore& AList)
{
    AList.AddColumn(vlvColCustomStr, 0, "A", 100, 1);
    AList.AddColumn(vlvColCustomStr, 1, "B", 100, 2);
    AList.AddColumn(vlvColCustomStr, 2, "C", 100, 3);
    AList.AddColumn(vlvColCustomInt, 0, "X", 100, 4);
    AList.AddColumn(vlvColCustomInt, 1, "Y", 100, 5);
}

// After each AddItem the new item's Ints are written by index, so the code relies on the item
// already having two integer slots, one for each integer column added before.
void Fill(TVirtualListViewCore& AList)
{
    AList.BeginUpdate();
    const auto& rows = Rows();
    for (std::int32_t i = 0; i < kRows; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        AList.AddItem(false, i, row.A, row.B, row.C);
        auto& item = AList.Items().back();
        item.Ints[0] = row.X;
        item.Ints[1] = row.Y;
    }
    AList.EndUpdate();
}

// The core fills these once and they are copied out. Each sort iteration restores this copy, so
// every sort starts from the same unsorted order.
const TVirtualListViewItems& FilledItems()
{
    static const TVirtualListViewItems items = [] {
        TVirtualListViewCore list;
        AddColumns(list);
        Fill(list);
        return list.Items();
    }();
    return items;
}

void BM_FillInsideUpdate(benchmark::State& AState)
{
    Rows(); // the source data is made once, outside the timing
    for (auto _ : AState) {
        auto list = std::make_unique<TVirtualListViewCore>();
        AddColumns(*list);
        Fill(*list);
        benchmark::DoNotOptimize(list->Items().data());
        // Timing is paused while the list is freed, so releasing a million items is not counted in
        // the fill.
        AState.PauseTiming();
        list.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * kRows);
}

// The peer: the same items built directly into a std::vector.
void BM_PlainVectorFill(benchmark::State& AState)
{
    const auto& rows = Rows();
    for (auto _ : AState) {
        auto items = std::make_unique<TVirtualListViewItems>();
        for (std::int32_t i = 0; i < kRows; ++i) {
            const auto& row = rows[static_cast<std::size_t>(i)];
            TVirtualListViewItem item;
            item.ID = i;
            item.Strings = {row.A, row.B, row.C};
            item.Ints = {row.X, row.Y};
            items->push_back(std::move(item));
        }
        benchmark::DoNotOptimize(items->data());
        AState.PauseTiming();
        items.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * kRows);
}

// The columns are added once. Restoring the items is paused, so only SortAscending is timed. Index
// 0 sorts A for text and X for integers, the same keys the peers compare (Strings[0] through
// SortText, and Ints[0]).
void CoreSort(benchmark::State& AState, TVirtualListViewColumnType AKind)
{
    TVirtualListViewCore list;
    AddColumns(list);
    for (auto _ : AState) {
        AState.PauseTiming();
        list.Items() = FilledItems();
        AState.ResumeTiming();
        list.SortAscending(AKind, 0);
    }
}

// The peer: std::stable_sort of the same items; text keys are upper-cased
// first, as the core does.
template <typename TLess>
void StdStableSort(benchmark::State& AState, bool ATextKeys, const TLess& ALess)
{
    TVirtualListViewItems items;
    for (auto _ : AState) {
        AState.PauseTiming();
        items = FilledItems();
        AState.ResumeTiming();
        // The upper-casing is inside the timed part, so the peer pays for building its keys as the
        // core does.
        if (ATextKeys)
            for (auto& item : items)
                item.SortText = Utf8UpperCase(item.Strings[0]);
        std::stable_sort(items.begin(), items.end(), ALess);
        benchmark::DoNotOptimize(items.data());
    }
}

void BM_SortByTextStable(benchmark::State& AState) { CoreSort(AState, vlvColCustomStr); }
void BM_SortByInt(benchmark::State& AState) { CoreSort(AState, vlvColCustomInt); }
void BM_StdStableSortByText(benchmark::State& AState)
{
    StdStableSort(AState, true, [](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
        return a.SortText < b.SortText;
    });
}
void BM_StdStableSortByInt(benchmark::State& AState)
{
    StdStableSort(AState, false, [](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
        return a.Ints[0] < b.Ints[0];
    });
}

// The filter is on text column 1 (B) for "Song", and the plain loop below tests Strings[1] with
// find. Each B holds two words drawn from eight, so about 1 - (7/8)^2 = 15/64, roughly 234,000
// rows, pass in both.
void BM_ContainsFilter(benchmark::State& AState)
{
    TVirtualListViewCore list;
    AddColumns(list);
    list.Items() = FilledItems();
    TVirtualListViewFilterRec filter;
    filter.ColumnType = vlvColCustomStr;
    filter.Index = 1;
    filter.Operation = 2;
    filter.Text = "Song";
    list.Filters = {filter};
    list.SetFilterOn(true);
    // The same items are filtered again on each iteration; only ApplyFilter and reading
    // FilteredIndexes are timed.
    for (auto _ : AState) {
        list.ApplyFilter();
        benchmark::DoNotOptimize(list.FilteredIndexes().data());
    }
    // The passing counter shows whether the core and the plain loop agree on the result size.
    AState.counters["passing"] = static_cast<double>(list.FilteredIndexes().size());
}

void BM_PlainContainsLoop(benchmark::State& AState)
{
    const auto& items = FilledItems();
    TIntArray passing;
    for (auto _ : AState) {
        passing.clear();
        for (std::size_t n = 0; n < items.size(); ++n)
            if (items[n].Strings[1].find("Song") != std::string::npos)
                passing.push_back(static_cast<std::int32_t>(n));
        benchmark::DoNotOptimize(passing.data());
    }
    AState.counters["passing"] = static_cast<double>(passing.size());
}

} // namespace

// Each std peer is registered right after its core counterpart, so their times sit side by side in
// the output.
BENCHMARK(BM_FillInsideUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVectorFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTextStable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortByInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainsFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainContainsLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
