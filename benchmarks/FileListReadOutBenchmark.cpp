// The checksum read-out through the list: 64 files (1 GiB in all unless
// DORVANE_BENCH_READOUT_MIB gives another total in MiB and
// DORVANE_BENCH_READOUT_FILES another count), warm in the page
// cache, read by the checksum thread and handed over to the event loop. One
// run times MD5, SHA-1 and SHA-256 shown together and each alone, and ends
// with the three columns' time against the sum of the three single ones.
// Run: build/benchmarks/bench_filelist_readout --benchmark_repetitions=5
//          --benchmark_enable_random_interleaving=true
#include "filelist/FileListViewCore.h"
#include "platform/PlatformSafeFile.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int FileCount()
{
    const char* given = std::getenv("DORVANE_BENCH_READOUT_FILES");
    return given ? std::max(1, std::atoi(given)) : 64;
}

const int kFileCount = FileCount();

std::size_t FileSize()
{
    std::size_t totalMiB = 1024;
    if (const char* given = std::getenv("DORVANE_BENCH_READOUT_MIB"))
        totalMiB = static_cast<std::size_t>(std::max(1L, std::strtol(given, nullptr, 10)));
    return std::max<std::size_t>(1, (totalMiB << 20) / kFileCount);
}

// Random bytes, so no file system shortcut for zeros; made on first use,
// removed at exit (unless DORVANE_BENCH_READOUT_DIR names a folder to read). Each file is flushed to the disk once, so no write-back
// runs while the reads are timed; the pages stay cached.
struct TFiles {
    std::string Root;
    TStrArray Paths;
    std::size_t Size = 0;
    bool Owned = false;
    TFiles()
    {
        // A folder made by a script, which times its peer on the same files.
        if (const char* given = std::getenv("DORVANE_BENCH_READOUT_DIR")) {
            for (const auto& entry : fs::directory_iterator(given))
                if (entry.is_regular_file()) {
                    Paths.push_back(entry.path().string());
                    Size += static_cast<std::size_t>(entry.file_size());
                }
            std::sort(Paths.begin(), Paths.end());
            Size /= std::max<std::size_t>(1, Paths.size());
            return;
        }
        Owned = true;
        Size = FileSize();
        Root = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
        if (!::mkdtemp(Root.data()))
            std::abort();
        std::mt19937_64 random(42);
        std::string data(Size, '\0');
        for (int f = 0; f < kFileCount; ++f) {
            for (std::size_t i = 0; i < data.size(); i += 8) {
                const std::uint64_t v = random();
                std::memcpy(&data[i], &v, std::min<std::size_t>(8, data.size() - i));
            }
            Paths.push_back(Root + "/file" + std::to_string(f) + ".bin");
            if (PlatformWriteFileReplacing(Paths.back(), data, false).Status != pfsOk) {
                Remove();
                std::fprintf(stderr, "cannot write %s\n", Paths.back().c_str());
                std::exit(1);
            }
        }
    }
    ~TFiles() { Remove(); }
    void Remove()
    {
        if (!Owned)
            return;
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
};

const TFiles& Files()
{
    static const TFiles files;
    return files;
}

void BM_CheckSumReadOut(benchmark::State& AState, std::vector<TFileListViewColumnType> AKinds)
{
    const TFiles& files = Files();
    for (auto _ : AState) {
        TFileListViewCore list;
        list.ShownColumns.clear();
        for (TFileListViewColumnType kind : AKinds)
            for (std::size_t i = 0; i < list.ColumnInfos().size(); ++i)
                if (list.ColumnInfos()[i].ColumnType == kind && list.ColumnInfos()[i].Number == 0)
                    list.ShownColumns.push_back(static_cast<std::int32_t>(i));
        list.ReadOutCheckSums = true;
        // An event loop that sleeps between the hand-overs: a polling loop
        // would spin a second core beside the reader.
        QEventLoop loop;
        bool done = false;
        list.OnReadingOutDone = [&done, &loop](TFileListViewCore&) {
            done = true;
            loop.quit();
        };
        list.AddPaths(files.Paths, true);
        if (!done)
            loop.exec();
        benchmark::DoNotOptimize(list.CheckSumInfos.Text(static_cast<std::int32_t>(list.CheckSumInfos.size()) - 1,
                                                         AKinds[0] - flvColCheckSumMD5));
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) *
                             static_cast<std::int64_t>(files.Paths.size()) *
                             static_cast<std::int64_t>(files.Size));
}

// One iteration reads every file; repetitions give the medians.
BENCHMARK_CAPTURE(BM_CheckSumReadOut, MD5_SHA1_SHA256,
                  std::vector{flvColCheckSumMD5, flvColCheckSumSHA1, flvColCheckSumSHA2_256})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckSumReadOut, MD5_SHA256, std::vector{flvColCheckSumMD5, flvColCheckSumSHA2_256})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckSumReadOut, MD5, std::vector{flvColCheckSumMD5})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckSumReadOut, SHA1, std::vector{flvColCheckSumSHA1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckSumReadOut, SHA256, std::vector{flvColCheckSumSHA2_256})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckSumReadOut, CRC32B, std::vector{flvColCheckSumCRC32B})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The console output, plus the real times of each benchmark kept for the
// closing comparison (the median aggregate when repetitions give one).
class TComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run& run : ARuns) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                FTimes[name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                FMedians[name] = run.GetAdjustedRealTime();
        }
    }
    // The median time of ACase in ms, or -1 when it did not run.
    double Median(const std::string& ACase)
    {
        const std::string name = "BM_CheckSumReadOut/" + ACase;
        if (FMedians.count(name))
            return FMedians[name];
        std::vector<double>& times = FTimes[name];
        if (times.empty())
            return -1;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> FTimes;
    std::map<std::string, double> FMedians;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double three = reporter.Median("MD5_SHA1_SHA256"), md5 = reporter.Median("MD5"),
                 sha1 = reporter.Median("SHA1"), sha256 = reporter.Median("SHA256");
    if (three > 0 && md5 > 0 && sha1 > 0 && sha256 > 0)
        std::printf("MD5+SHA-1+SHA-256 shown: %.0f ms; MD5 %.0f + SHA-1 %.0f + SHA-256 %.0f = %.0f ms; ratio %.3f\n",
                    three, md5, sha1, sha256, md5 + sha1 + sha256, three / (md5 + sha1 + sha256));
    benchmark::Shutdown();
    return 0;
}
