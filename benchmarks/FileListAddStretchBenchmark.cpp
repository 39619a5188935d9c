// Adding a folder tree with the search window shown, as the user adds it:
// the longest stretch in which the program handles no event. A 2 ms timer
// stands for the user's input and the window system's pings; the longest
// gap between two of its turns is the stretch (counter longest_ms, beside
// the number of gaps over 500 ms). The short pair adds 100 folders of 1,000
// files, made by the benchmark; with DORVANE_BENCH_TREE naming a tree of
// 1,000 folders of 1,000 files (scripts/bench_filelist.py makes one), it is
// added too. Run on one core and on all:
//   taskset -c 0 build/benchmarks/bench_filelist_add_stretch
//   build/benchmarks/bench_filelist_add_stretch
#include "benchmarks/BenchmarkFiles.h"
#include "filelist/FileListViewCore.h"
#include "filelist/gui/KelProgressDialogs.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>


namespace {

using TClock = std::chrono::steady_clock;

void AddWatched(benchmark::State& AState, const std::string& ARoot)
{
    double longest = 0, total = 0;
    std::int64_t over = 0, entries = 0;
    for (auto _ : AState) {
        TFileListViewCore list;
        list.AllowDublicates = false;
        list.SearchProgressFactory = [] { return std::make_unique<TFileSearchProgressObj>(); };
        TClock::time_point last = TClock::now();
        double worst = 0;
        std::int64_t slow = 0;
        QTimer tick;
        tick.setInterval(2);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const TClock::time_point now = TClock::now();
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            worst = std::max(worst, gap);
            slow += gap > 500;
            last = now;
        });
        tick.start();
        last = TClock::now();
        const TClock::time_point start = last;
        list.AddFolder(ARoot);
        // The stretch to the walk's end counts too.
        const TClock::time_point end = TClock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(end - last).count());
        tick.stop();
        longest = std::max(longest, worst);
        over += slow;
        total += std::chrono::duration<double>(end - start).count();
        entries = list.GetItemCount();
    }
    AState.counters["longest_ms"] = longest;
    AState.counters["gaps_over_500ms"] = static_cast<double>(over);
    AState.counters["entries"] = static_cast<double>(entries);
    AState.counters["walk_s"] = total / static_cast<double>(AState.iterations());
}

void BM_AddTreeStretch100k(benchmark::State& AState) { AddWatched(AState, TreeOf100kEmptyFiles()); }
BENCHMARK(BM_AddTreeStretch100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddTreeStretch1M(benchmark::State& AState)
{
    const char* tree = std::getenv("DORVANE_BENCH_TREE");
    if (!tree || !*tree) {
        AState.SkipWithError("DORVANE_BENCH_TREE names no folder tree");
        return;
    }
    AddWatched(AState, tree);
}
BENCHMARK(BM_AddTreeStretch1M)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
