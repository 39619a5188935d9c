// The text preview of a list whose document title holds 4 MiB of text,
// beside its peer, the same list with short titles: a paint of the preview
// scrolled to the far end of its widest line (as a drag of the horizontal
// bar does, a new place each paint), the first jump there after a new
// list, the hand-over of a new list to the preview with its first paint (as
// each read-out does), and the list's text lines alone. Arg: the title's length in bytes.
// Run: taskset -c 0 build/benchmarks/bench_preview_long_line
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"
#include "filelist/KelFileFilterObjects.h"
#include "mainwindow/MainWindowPreview.h"

#include <QFont>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::int64_t kLongTitle = std::int64_t(4) << 20;
constexpr std::int64_t kShortTitle = 24;

// Ten documents; the first one's title is ATitleLength bytes long.
void FillDocuments(TFileListViewCore& AList, std::size_t ATitleLength)
{
    for (std::int32_t i = 0; i < 10; ++i) {
        TFileListViewItem item;
        item.FileName = "report " + std::to_string(i) + ".rtf";
        item.FilePath = "/home/user/docs/" + item.FileName;
        item.FileExt = "rtf";
        item.TypeCategory = ftcDocument;
        item.DocumentInfoIndex = i;
        AList.Items().push_back(std::move(item));
        TFileListViewDocumentInfo document;
        document.Done = true;
        document.Title = i == 0 ? std::string(ATitleLength, 'T') : "Title " + std::to_string(i);
        AList.DocumentInfos.push_back(std::move(document));
    }
    AList.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
    AList.ExportFormatInfo.HeaderRow = true;
}

void PreparePreview(TPreviewTextView& AView)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    AView.setFont(font);
    AView.resize(900, 300);
}

void BM_PreviewPaintAtFarEnd(benchmark::State& AState)
{
    TFileListViewCore list;
    FillDocuments(list, static_cast<std::size_t>(AState.range(0)));
    TPreviewTextView view;
    PreparePreview(view);
    view.SetSource(MakeListPreviewSource(list, 0));
    QScrollBar* bar = view.horizontalScrollBar();
    view.viewport()->grab();
    int step = 0;
    for (auto _ : AState) {
        // A drag's last moves: a new place near the end each paint.
        bar->setValue(bar->maximum() - (step++ % 8) * 40);
        benchmark::DoNotOptimize(view.viewport()->grab().width());
    }
}
BENCHMARK(BM_PreviewPaintAtFarEnd)->Arg(kLongTitle)->Arg(kShortTitle)->Unit(benchmark::kMillisecond);

// A new list handed to the preview and painted; with AToFarEnd the first
// paint at the far end after it (a drag's first jump) is what is timed.
void HandOver(benchmark::State& AState, bool AToFarEnd)
{
    TFileListViewCore list;
    FillDocuments(list, static_cast<std::size_t>(AState.range(0)));
    TPreviewTextView view;
    PreparePreview(view);
    QScrollBar* bar = view.horizontalScrollBar();
    for (auto _ : AState) {
        if (AToFarEnd)
            AState.PauseTiming();
        view.SetSource(MakeListPreviewSource(list, 0));
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        if (!AToFarEnd)
            continue;
        AState.ResumeTiming();
        bar->setValue(bar->maximum());
        benchmark::DoNotOptimize(view.viewport()->grab().width());
    }
}

void BM_PreviewFirstJumpToFarEnd(benchmark::State& AState)
{
    HandOver(AState, true);
}
BENCHMARK(BM_PreviewFirstJumpToFarEnd)->Arg(kLongTitle)->Arg(kShortTitle)->Unit(benchmark::kMillisecond);

void BM_PreviewHandOver(benchmark::State& AState)
{
    HandOver(AState, false);
}
BENCHMARK(BM_PreviewHandOver)->Arg(kLongTitle)->Arg(kShortTitle)->Unit(benchmark::kMillisecond);

void BM_TextLinesOfTheList(benchmark::State& AState)
{
    TFileListViewCore list;
    FillDocuments(list, static_cast<std::size_t>(AState.range(0)));
    for (auto _ : AState)
        benchmark::DoNotOptimize(list.ExportToTextLines(0)->LineCount());
}
BENCHMARK(BM_TextLinesOfTheList)->Arg(kLongTitle)->Arg(kShortTitle)->Unit(benchmark::kMillisecond);

} // namespace
