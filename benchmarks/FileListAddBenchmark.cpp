// Adding a folder tree of 100,000 files to the list, with and without the
// duplicate test. Run: build/benchmarks/bench_filelist
// With DORVANE_BENCH_TREE set (scripts/bench_filelist.py makes 1,000 folders
// of 1,000 files there and times find on it), BM_AddTree adds that tree once
// per process and reports the growth of the peak resident size per entry.
// BM_ImportPathList* read a path list of 2.5 million lines that name no file
// (all "x", or all blank); BM_PathListFloor reads the same lines with
// std::getline and looks each one up once with stat(2): the least any
// reader of such a list does.
// BM_ImportPathListRepeats reads 10 million lines that all name one file,
// with duplicates refused, beside BM_ImportPathListMissing, as many lines of
// the same length that name no file. Its peer, BM_PathListRepeatsPeer, reads
// the same lines with std::getline, drops a line already seen through a
// std::unordered_set and looks each new one up with stat(2): the least a
// reader does that keeps the first of each path in order. Their PeakGrowthMB
// holds when one benchmark runs per process (--benchmark_filter).
#include "benchmarks/BenchmarkFiles.h"
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>


namespace {

void AddTree(benchmark::State& AState, bool ANoDuplicates)
{
    const std::string& root = TreeOf100kEmptyFiles();
    for (auto _ : AState) {
        TFileListViewCore list;
        list.ShowFileSearchProgressDialog = false;
        list.AllowDublicates = !ANoDuplicates;
        list.AddFolder(root);
        if (list.GetItemCount() != 100000)
            AState.SkipWithError("wrong count");
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    AState.SetItemsProcessed(AState.iterations() * 100000);
}

void BM_AddFolder(benchmark::State& AState) { AddTree(AState, false); }
void BM_AddFolderNoDuplicates(benchmark::State& AState) { AddTree(AState, true); }

std::int64_t PeakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// The peak only grows, so the figure is right for the first list a process
// builds: the script runs one benchmark per process.
void AddGivenTree(benchmark::State& AState, const std::string& ARoot, bool ANoDuplicates)
{
    std::int64_t count = 0;
    for (auto _ : AState) {
        const std::int64_t before = PeakResidentBytes();
        TFileListViewCore list;
        list.ShowFileSearchProgressDialog = false;
        list.AllowDublicates = !ANoDuplicates;
        list.AddFolder(ARoot);
        count = list.GetItemCount();
        AState.counters["PeakBytesPerEntry"] =
            static_cast<double>(PeakResidentBytes() - before) / static_cast<double>(count > 0 ? count : 1);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    AState.counters["Entries"] = static_cast<double>(count);
    AState.SetItemsProcessed(AState.iterations() * count);
}

constexpr int kPathListLines = 2500000;

// A list whose every line is ALine, made once per kind and removed at exit.
struct TPathList {
    std::string File;
    explicit TPathList(const std::string& ALine)
    {
        File = TreeOf100kEmptyFiles() + "/names-" + std::to_string(ALine.size()) + ".filelist";
        std::ofstream out(File, std::ios::binary);
        for (int n = 0; n < kPathListLines; ++n)
            out << ALine << '\n';
    }
};

const std::string& PathList(bool ABlank)
{
    static const TPathList names("x");
    static const TPathList blanks("");
    return ABlank ? blanks.File : names.File;
}

void ImportPathList(benchmark::State& AState, bool ABlank)
{
    const std::string& file = PathList(ABlank);
    for (auto _ : AState) {
        TFileListViewCore list;
        list.ShowFileSearchProgressDialog = false;
        list.ImportFileList(file, false);
        if (list.GetItemCount() != 0)
            AState.SkipWithError("a line named a file");
    }
    AState.SetItemsProcessed(AState.iterations() * kPathListLines);
}

void BM_ImportPathListNames(benchmark::State& AState) { ImportPathList(AState, false); }
void BM_ImportPathListBlanks(benchmark::State& AState) { ImportPathList(AState, true); }

void BM_PathListFloor(benchmark::State& AState)
{
    const std::string& file = PathList(false);
    for (auto _ : AState) {
        std::ifstream in(file, std::ios::binary);
        std::int64_t found = 0;
        struct stat facts{};
        for (std::string line; std::getline(in, line);)
            found += ::stat(line.c_str(), &facts) == 0;
        benchmark::DoNotOptimize(found);
    }
    AState.SetItemsProcessed(AState.iterations() * kPathListLines);
}

constexpr int kRepeatLines = 10000000;

// ALine kRepeatLines times, made once per name and removed at exit.
struct TRepeatList {
    std::string File;
    TRepeatList(const std::string& AName, const std::string& ALine)
    {
        File = TreeOf100kEmptyFiles() + "/" + AName;
        std::ofstream out(File, std::ios::binary);
        for (int n = 0; n < kRepeatLines; ++n)
            out << ALine << '\n';
    }
};

// Lines naming one file of the tree, or (same length) none.
const std::string& RepeatList(bool AMissing)
{
    static const TRepeatList repeats("repeats.filelist", TreeOf100kEmptyFiles() + "/folder0/file0.txt");
    static const TRepeatList missing("missing.filelist", TreeOf100kEmptyFiles() + "/folder0/nope0.txt");
    return AMissing ? missing.File : repeats.File;
}

void ImportRepeatList(benchmark::State& AState, bool AMissing)
{
    const std::string& file = RepeatList(AMissing);
    const std::int64_t before = PeakResidentBytes();
    for (auto _ : AState) {
        TFileListViewCore list;
        list.ShowFileSearchProgressDialog = false;
        list.AllowDublicates = false;
        list.ImportFileList(file, false);
        if (list.GetItemCount() != (AMissing ? 0 : 1))
            AState.SkipWithError("wrong count");
    }
    AState.counters["PeakGrowthMB"] = static_cast<double>(PeakResidentBytes() - before) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * kRepeatLines);
}

void BM_ImportPathListRepeats(benchmark::State& AState) { ImportRepeatList(AState, false); }
void BM_ImportPathListMissing(benchmark::State& AState) { ImportRepeatList(AState, true); }

void BM_PathListRepeatsPeer(benchmark::State& AState)
{
    const std::string& file = RepeatList(false);
    const std::int64_t before = PeakResidentBytes();
    for (auto _ : AState) {
        std::ifstream in(file, std::ios::binary);
        std::unordered_set<std::string> seen;
        std::vector<std::string> found;
        struct stat facts{};
        for (std::string line; std::getline(in, line);) {
            if (!seen.insert(line).second)
                continue;
            if (::stat(line.c_str(), &facts) == 0 && S_ISREG(facts.st_mode))
                found.push_back(line);
        }
        if (found.size() != 1)
            AState.SkipWithError("wrong count");
        benchmark::DoNotOptimize(found.data());
    }
    AState.counters["PeakGrowthMB"] = static_cast<double>(PeakResidentBytes() - before) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * kRepeatLines);
}

} // namespace

BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFolderNoDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPathListNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPathListBlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathListFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPathListRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPathListMissing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathListRepeatsPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (const char* given = std::getenv("DORVANE_BENCH_TREE")) {
        const std::string root = given;
        benchmark::RegisterBenchmark("BM_AddTree", [root](benchmark::State& AState) { AddGivenTree(AState, root, false); })
            ->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_AddTreeNoDuplicates",
                                     [root](benchmark::State& AState) { AddGivenTree(AState, root, true); })
            ->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
