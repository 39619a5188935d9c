// The folder tree on a wide folder: 10,000 subfolders of 100 files each,
// one of them holding two more levels. Expanding the wide folder lists it
// once and probes each subfolder; setting Path three levels below it goes
// from "/" down through it. Beside them, the same listing with a stat of
// every entry and a probe that stats every entry of each subfolder (the way
// a listing that fills full file facts would answer).
#include "filelist/gui/DirTreeView.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "platform/PlatformFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 10000;
constexpr int kFilesPerFolder = 100;

struct TWideTree {
    std::string Base;
    std::string Wide;
    std::string Deep;
    TWideTree()
    {
        Base = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
        if (!::mkdtemp(Base.data()))
            std::abort();
        Wide = Base + "/wide";
        for (int d = 0; d < kFolders; ++d) {
            const std::string folder = Wide + "/d" + std::to_string(10000 + d);
            fs::create_directories(folder);
            for (int f = 0; f < kFilesPerFolder; ++f)
                std::ofstream(folder + "/f" + std::to_string(f) + ".txt");
        }
        Deep = Wide + "/d15000/x/y";
        fs::create_directories(Deep);
    }
    ~TWideTree()
    {
        std::error_code ec;
        fs::remove_all(Base, ec);
    }
};

const TWideTree& Tree()
{
    static const TWideTree tree;
    return tree;
}

void BM_ExpandWideFolder(benchmark::State& AState)
{
    TDirTreeView tree("", "");
    tree.FillRoots();
    tree.SetPath(Tree().Wide);
    QTreeWidgetItem* wide = tree.currentItem();
    for (auto _ : AState) {
        AState.PauseTiming();
        wide->setExpanded(false);
        AState.ResumeTiming();
        wide->setExpanded(true);
        benchmark::DoNotOptimize(wide->childCount());
    }
    AState.counters["subfolders"] = wide->childCount();
}
BENCHMARK(BM_ExpandWideFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SetPathThreeBelowWideFolder(benchmark::State& AState)
{
    const std::string deep = Tree().Deep;
    for (auto _ : AState) {
        TDirTreeView tree("", "");
        tree.FillRoots();
        tree.SetPath(deep);
        if (tree.Path() != deep)
            AState.SkipWithError("path not reached");
    }
}
BENCHMARK(BM_SetPathThreeBelowWideFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListSubfolders(benchmark::State& AState)
{
    Tree();
    for (auto _ : AState) {
        TDirInfoRecArr folders;
        ListSubfolders(Tree().Wide, folders);
        benchmark::DoNotOptimize(folders.size());
    }
}
BENCHMARK(BM_ListSubfolders)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: full facts of every entry of the folder and of every subfolder.
void BM_ListSubfoldersStatEveryEntry(benchmark::State& AState)
{
    Tree();
    for (auto _ : AState) {
        std::vector<TPlatformFolderEntry> entries;
        PlatformListFolder(Tree().Wide, entries);
        std::size_t withChildren = 0;
        for (const auto& e : entries) {
            if (e.Info.Kind != pfkFolder)
                continue;
            std::vector<TPlatformFolderEntry> inner;
            PlatformListFolder(PlatformJoinPath(Tree().Wide, e.Name), inner);
            for (const auto& i : inner)
                if (i.Info.Kind == pfkFolder && !IsHiddenName(i.Name)) {
                    ++withChildren;
                    break;
                }
        }
        benchmark::DoNotOptimize(withChildren);
    }
}
BENCHMARK(BM_ListSubfoldersStatEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
