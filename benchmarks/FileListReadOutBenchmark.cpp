// The checksum read-out of 1 GiB of files through the list: 64 files of
// 16 MiB, read by the checksum thread and handed over to the event loop.
// Run: build/benchmarks/bench_filelist_readout
#include "filelist/FileListViewCore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFileCount = 64;
constexpr std::size_t kFileSize = std::size_t(16) << 20;

// Random bytes, so no file system shortcut for zeros; made once, removed at exit.
struct TFiles {
    std::string Root;
    TStrArray Paths;
    TFiles()
    {
        Root = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
        if (!::mkdtemp(Root.data()))
            std::abort();
        std::mt19937_64 random(42);
        std::string data(kFileSize, '\0');
        for (int f = 0; f < kFileCount; ++f) {
            for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
                const std::uint64_t v = random();
                std::memcpy(&data[i], &v, 8);
            }
            Paths.push_back(Root + "/file" + std::to_string(f) + ".bin");
            std::ofstream(Paths.back(), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        }
    }
    ~TFiles()
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
};

const TFiles& Files()
{
    static const TFiles files;
    return files;
}

void BM_CheckSumReadOut(benchmark::State& AState, TFileListViewColumnType AKind)
{
    const TFiles& files = Files();
    for (auto _ : AState) {
        TFileListViewCore list;
        list.ShownColumns.clear();
        for (std::size_t i = 0; i < list.ColumnInfos().size(); ++i)
            if (list.ColumnInfos()[i].ColumnType == AKind && list.ColumnInfos()[i].Number == 0)
                list.ShownColumns.push_back(static_cast<std::int32_t>(i));
        list.ReadOutCheckSums = true;
        bool done = false;
        list.OnReadingOutDone = [&done](TFileListViewCore&) { done = true; };
        list.AddPaths(files.Paths, true);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        benchmark::DoNotOptimize(list.CheckSumInfos.back().CheckSums[0]);
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * kFileCount *
                             static_cast<std::int64_t>(kFileSize));
}

BENCHMARK_CAPTURE(BM_CheckSumReadOut, MD5, flvColCheckSumMD5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckSumReadOut, CRC32B, flvColCheckSumCRC32B)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckSumReadOut, SHA256, flvColCheckSumSHA2_256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
