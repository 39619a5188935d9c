// Adding a folder tree of 100,000 files to the list, with and without the
// duplicate test. Run: build/benchmarks/bench_filelist
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// 100 folders of 1,000 empty files each, made once per run and removed at exit.
struct TTree {
    std::string Root;
    TTree()
    {
        Root = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
        if (!::mkdtemp(Root.data()))
            std::abort();
        for (int d = 0; d < 100; ++d) {
            const std::string dir = Root + "/folder" + std::to_string(d);
            fs::create_directory(dir);
            for (int f = 0; f < 1000; ++f)
                std::ofstream(dir + "/file" + std::to_string(f) + ".txt");
        }
    }
    ~TTree()
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
};

const std::string& Tree()
{
    static const TTree tree;
    return tree.Root;
}

void AddTree(benchmark::State& AState, bool ANoDuplicates)
{
    const std::string& root = Tree();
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

} // namespace

BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFolderNoDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
