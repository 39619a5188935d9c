// A chain of 5,000 nested folders with a file every 1,000 levels (three of
// them deeper than a full path can name), listed by find(1), by the finder,
// by the list and by the list with its progress window, in the same run;
// and the progress window's shortening of a 4,000-character path.
#include "filelist/FileListViewCore.h"
#include "filelist/KelFileFinderObjects.h"
#include "filelist/gui/KelProgressDialogs.h"
#include "hashing/qt/KelNumbersQt.h"
#include "tests/DeepTreeTestSupport.h"

#include <QApplication>
#include <QFontMetrics>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const TDeepTree& Chain()
{
    static const TDeepTree tree(5000, "d", {0, 1000, 2000, 3000, 4000, 5000});
    if (!tree.Made)
        std::abort();
    return tree;
}

// The files listed, of the six.
void Expect(benchmark::State& AState, std::size_t AFiles)
{
    AState.counters["files"] = static_cast<double>(AFiles);
}

// The peer: GNU find walking the same chain, its start included.
void BM_FindDeepChain(benchmark::State& AState)
{
    const std::string command = "find '" + Chain().Top() + "' -type f";
    std::size_t files = 0;
    for (auto _ : AState) {
        files = 0;
        FILE* pipe = ::popen(command.c_str(), "r");
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            files += c == '\n';
        ::pclose(pipe);
    }
    Expect(AState, files);
}
BENCHMARK(BM_FindDeepChain)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_FinderDeepChain(benchmark::State& AState)
{
    std::size_t files = 0;
    for (auto _ : AState) {
        TFileFinderObj finder(Chain().Top(), true);
        finder.Find();
        files = finder.FoundFiles.size();
    }
    Expect(AState, files);
}
BENCHMARK(BM_FinderDeepChain)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ListAddDeepChain(benchmark::State& AState)
{
    std::size_t files = 0;
    for (auto _ : AState) {
        TFileListViewCore list;
        list.AddFolder(Chain().Top());
        files = static_cast<std::size_t>(list.GetItemCount());
    }
    Expect(AState, files);
}
BENCHMARK(BM_ListAddDeepChain)->Unit(benchmark::kMillisecond)->MinTime(2);

// As the user adds it: the search window shows, shortens and repaints the
// current folder's path at most every 200 ms.
void BM_ListAddDeepChainWithProgressWindow(benchmark::State& AState)
{
    std::size_t files = 0;
    for (auto _ : AState) {
        TFileListViewCore list;
        list.SearchProgressFactory = [] { return std::make_unique<TFileSearchProgressObj>(); };
        list.AddFolder(Chain().Top());
        files = static_cast<std::size_t>(list.GetItemCount());
    }
    Expect(AState, files);
}
BENCHMARK(BM_ListAddDeepChainWithProgressWindow)->Unit(benchmark::kMillisecond)->MinTime(2);

// A path of 4,000 characters (1,995 folders) on a 585-pixel label.
void BM_ShortenPathToWidth4000(benchmark::State& AState)
{
    std::string path = "/home";
    while (path.size() < 3990)
        path += "/d";
    path += "/list.txt";
    const QFontMetrics metrics(QApplication::font());
    std::string shortened;
    for (auto _ : AState)
        shortened = ShortenPathToWidth(path, metrics, 585);
    AState.counters["chars"] = static_cast<double>(shortened.size());
}
BENCHMARK(BM_ShortenPathToWidth4000)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
