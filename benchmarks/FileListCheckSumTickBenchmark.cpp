// Ticking the MD5 and SHA-256 columns on a list of a million entries
// (DORVANE_BENCH_TICK_ENTRIES gives another count): the time the launch
// takes on the calling thread (the GUI thread in the program) before the
// reader runs in the background, and what the whole run adds to the peak
// memory. The digests come from a stand-in hasher that gives the digests of
// an empty file at once, so neither the disk nor the hashing counts.
// Run: build/benchmarks/bench_filelist_checksum_tick --benchmark_repetitions=3
#include "BenchmarkLists.h"

#include "filelist/FileListViewCore.h"
#include "tests/MemoryTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::int32_t EntryCount()
{
    const char* given = std::getenv("DORVANE_BENCH_TICK_ENTRIES");
    return given ? std::max(1, std::atoi(given)) : 1'000'000;
}

void ShowNameMD5AndSHA256(TFileListViewCore& AList)
{
    AList.ShownColumns.clear();
    for (TFileListViewColumnType kind : {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256})
        for (std::size_t i = 0; i < AList.ColumnInfos().size(); ++i)
            if (AList.ColumnInfos()[i].ColumnType == kind && AList.ColumnInfos()[i].Number == 0)
                AList.ShownColumns.push_back(static_cast<std::int32_t>(i));
}

std::unique_ptr<TFileListViewCore> MakeList(std::int32_t ACount)
{
    auto list = std::make_unique<TFileListViewCore>();
    FillBenchmarkList(*list, ACount);
    list->CheckSumHasher = [](const std::string&, std::int32_t AID, const std::atomic<bool>&) {
        return std::string(AID == 5003 ? "D41D8CD98F00B204E9800998ECF8427E"
                                       : "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    };
    return list;
}

// The launch alone: the reader is stopped again untimed.
void BM_TickMD5AndSHA256(benchmark::State& AState)
{
    const std::int32_t count = EntryCount();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto list = MakeList(count);
        AState.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ShowNameMD5AndSHA256(*list);
        list->SetReadOutCheckSums(true);
        const auto end = std::chrono::steady_clock::now();
        AState.SetIterationTime(std::chrono::duration<double>(end - start).count());
        AState.PauseTiming();
        benchmark::DoNotOptimize(list->CheckSumInfos.size());
        list->StopReadOuts();
        list.reset();
        AState.ResumeTiming();
    }
    AState.counters["entries"] = count;
}
BENCHMARK(BM_TickMD5AndSHA256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The whole run, until every digest is in: the growth of the peak resident
// size over the list as it stood, per entry.
void BM_TickMD5AndSHA256PeakMemory(benchmark::State& AState)
{
    const std::int32_t count = EntryCount();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto list = MakeList(count);
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const std::int64_t before = memory_test::StatusKB("VmRSS");
        AState.ResumeTiming();
        QEventLoop loop;
        bool done = false;
        list->OnReadingOutDone = [&done, &loop](TFileListViewCore&) {
            done = true;
            loop.quit();
        };
        ShowNameMD5AndSHA256(*list);
        list->SetReadOutCheckSums(true);
        if (!done)
            loop.exec();
        AState.PauseTiming();
        const std::int64_t peak = memory_test::StatusKB("VmHWM");
        AState.counters["peak_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
        AState.counters["bytes_per_entry"] = static_cast<double>(peak - before) * 1024.0 / count;
        list.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_TickMD5AndSHA256PeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
