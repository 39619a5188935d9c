// Painting the list widget, offscreen, with ten rows whose name cells hold
// 1 MiB of text each, beside its peer: the same list with names of a normal
// length. Both are one grab of the whole widget.
// Run: build/benchmarks/bench_filelist_long_cells
#include "filelist/gui/FileListView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Fill(TFileListView& AView, std::size_t ANameLength)
{
    for (int i = 0; i < 10; ++i) {
        TFileListViewItem item;
        item.ID = i;
        item.FileName = std::to_string(i) + std::string(ANameLength, 'x');
        item.FilePath = "/home/user/" + item.FileName;
        item.FileExt = "MP3";
        AView.Items().push_back(std::move(item));
    }
    AView.RefreshItems();
    AView.resize(900, 400);
}

void PaintList(benchmark::State& AState, std::size_t ANameLength)
{
    TFileListView view;
    Fill(view, ANameLength);
    for (auto _ : AState)
        benchmark::DoNotOptimize(view.grab());
}

void BM_PaintTenRowsOf1MiBNames(benchmark::State& AState)
{
    PaintList(AState, 1 << 20);
}
BENCHMARK(BM_PaintTenRowsOf1MiBNames)->Unit(benchmark::kMillisecond);

// The peer: names of twenty characters.
void BM_PaintTenRowsOfShortNames(benchmark::State& AState)
{
    PaintList(AState, 20);
}
BENCHMARK(BM_PaintTenRowsOfShortNames)->Unit(benchmark::kMillisecond);

} // namespace
