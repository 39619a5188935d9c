// The main window's preview while the list is sorted by name, with the
// picture preview (PNG) beside the text preview (TXT) and beside the sort
// without a new preview on the same list of 20,000, 100,000 and 1,000,000
// entries (name, size and date: about 500 px wide, 17 px a row; at 100,000
// and 1,000,000 the picture is too large and the preview says so), and
// choosing PNG at 1,000,000 entries.
// Every case includes painting what the window shows. Arg: entries.
#include "benchmarks/BenchmarkLists.h"
#include "controls/ImageScrollBox.h"
#include "filelist/FileListTextLines.h"
#include "filelist/gui/FileListPicture.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

namespace {

Tprog& Window(std::int32_t AEntries)
{
    // Left to the end of the process: a window must not outlive the
    // QApplication that main() destroys first.
    static std::map<std::int32_t, Tprog*> windows;
    Tprog*& prog = windows[AEntries];
    if (!prog) {
        InstallProgramTexts();
        SwitchLanguage(0);
        prog = new Tprog;
        FillBenchmarkList(*prog->lv_files, AEntries);
        prog->lv_files->ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}};
        prog->resize(1200, 800);
        prog->show();
        QApplication::processEvents();
    }
    return *prog;
}

void SortWithPreview(benchmark::State& AState, std::int32_t AFormat)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    Tprog& prog = Window(entries);
    prog.RefreshStorageFormat(AFormat);
    prog.CreatePreview();
    QApplication::processEvents();
    bool ascending = false;
    const std::int64_t layouts = prog.lv_files->PictureLayoutCount();
    for (auto _ : AState) {
        prog.lv_files->SortItems(flvColName, 0, ascending);
        QApplication::processEvents();
        ascending = !ascending;
    }
    AState.SetItemsProcessed(AState.iterations() * entries);
    // A refused picture is not laid out again by a sort.
    AState.counters["layouts"] = static_cast<double>(prog.lv_files->PictureLayoutCount() - layouts);
    // What the last sort's picture measured and drew: widths kept, rows on screen.
    const TFileListPicture* picture = prog.PicturePreview();
    if (AFormat == sfPNG && picture && prog.imagescrollbox_preview->isVisible()) {
        AState.counters["measured"] = static_cast<double>(picture->LayoutMeasuredTextCount());
        AState.counters["rows_drawn"] = static_cast<double>(picture->DrawnRowCount());
    }
}

// The floor: the sort and the list's own repaint, the preview left as it is.
void BM_SortWithoutPreview(benchmark::State& AState)
{
    Tprog& prog = Window(static_cast<std::int32_t>(AState.range(0)));
    const auto refresh = std::exchange(prog.lv_files->OnSortingDone, nullptr);
    SortWithPreview(AState, sfPNG);
    prog.lv_files->OnSortingDone = refresh;
}

void BM_SortWithTextPreview(benchmark::State& AState)
{
    SortWithPreview(AState, sfTXT);
}

void BM_SortWithPicturePreview(benchmark::State& AState)
{
    SortWithPreview(AState, sfPNG);
}

// The window's preview after a sort, without the sort: what the window does
// when the list says it was sorted, painting included. At 100,000 entries
// the picture is refused. Arg: entries.
void PreviewAfterSortInWindow(benchmark::State& AState, std::int32_t AFormat)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    Tprog& prog = Window(entries);
    prog.RefreshStorageFormat(AFormat);
    prog.CreatePreview();
    QApplication::processEvents();
    for (auto _ : AState) {
        prog.lv_files->OnSortingDone(*prog.lv_files);
        QApplication::processEvents();
    }
}

void BM_TextPreviewAfterSortInWindow(benchmark::State& AState)
{
    PreviewAfterSortInWindow(AState, sfTXT);
}

void BM_PicturePreviewAfterSortInWindow(benchmark::State& AState)
{
    PreviewAfterSortInWindow(AState, sfPNG);
}

// The preview's own part of a sort, without the sort and the window: the
// picture laid out again with the widths kept and the part on screen drawn
// (500 x 320 px, some 17 rows), beside the text made again with its kept
// measure and the lines on screen made (20 lines). At 1,000,000 entries the
// picture is too tall: its part is the refusal. Arg: entries.
void PreviewPartAfterSort(benchmark::State& AState, bool APicture)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    TFileListView list;
    FillBenchmarkList(list, entries);
    list.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}};
    std::unique_ptr<TFileListPicture> picture;
    bool orderOnly = false; // as the window asks after a sort
    const auto layOut = [&] {
        try {
            picture = list.LayOutPicture(0, picture.get(), std::exchange(orderOnly, true));
        } catch (const EImageTooLargeError&) {
            picture.reset();
        }
    };
    if (APicture)
        layOut();
    else
        list.ExportToTextLines(0);
    bool ascending = false;
    for (auto _ : AState) {
        AState.PauseTiming();
        list.SortItems(flvColName, 0, ascending);
        ascending = !ascending;
        AState.ResumeTiming();
        if (APicture) {
            layOut();
            if (picture)
                benchmark::DoNotOptimize(picture->DrawWindow(QRect(0, 0, 500, 320)).width());
        } else {
            const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
            for (std::size_t i = 0; i < 20 && i < lines->LineCount(); ++i)
                benchmark::DoNotOptimize(lines->Line(i).size());
        }
    }
}

void BM_PicturePartAfterSort(benchmark::State& AState)
{
    PreviewPartAfterSort(AState, true);
}

void BM_TextPartAfterSort(benchmark::State& AState)
{
    PreviewPartAfterSort(AState, false);
}

// From TXT to PNG as the format list does it, with the window painted.
void BM_ChoosePNG(benchmark::State& AState)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    Tprog& prog = Window(entries);
    for (auto _ : AState) {
        AState.PauseTiming();
        prog.RefreshStorageFormat(sfTXT);
        QApplication::processEvents();
        AState.ResumeTiming();
        prog.RefreshStorageFormat(sfPNG);
        prog.CreatePreview();
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_SortWithoutPreview)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SortWithTextPreview)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SortWithPicturePreview)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
// The sort between iterations is not timed: a fixed count keeps the run short.
BENCHMARK(BM_TextPartAfterSort)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TextPartAfterSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_TextPartAfterSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PicturePartAfterSort)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PicturePartAfterSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PicturePartAfterSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TextPreviewAfterSortInWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_PicturePreviewAfterSortInWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ChoosePNG)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
