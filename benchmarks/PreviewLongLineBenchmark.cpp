// The text preview of a list whose document title holds 4 MiB of text,
// beside its peer, the same list with short titles: a paint of the preview
// scrolled to the far end of its widest line (as a drag of the horizontal
// bar does, a new place each paint), the first jump there after a new
// list, the hand-over of a new list to the preview with its first paint (as
// each read-out does), and the list's text lines alone. Arg: the title's length in bytes.
// Then the flows of a title column whose cells are megabytes, each beside
// the same list with short titles and with titles of 20 bytes: ticking the
// column (the preview built, every record handed over and painted, built
// again at the read's end), a drag to the far end of rows padded to 8 MiB
// and back, and a hand-over of ten long cells.
// Run: taskset -c 0 build/benchmarks/bench_preview_long_line
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"
#include "filelist/KelFileFilterObjects.h"
#include "mainwindow/MainWindowPreview.h"
#include "tests/filelist/FileListTestSupport.h"

#include <QCoreApplication>
#include <QFont>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::int64_t kLongTitle = std::int64_t(4) << 20;
constexpr std::int64_t kShortTitle = 24;

// Ten documents; the first one's title is ATitleLength bytes long.
void FillDocuments(TFileListViewCore& AList, std::size_t ATitleLength)
{
    for (std::int32_t i = 0; i < 10; ++i)
        AddTitledEntry(AList, "/home/user/docs/", "report " + std::to_string(i) + ".rtf", ftcDocument,
                       i == 0 ? std::string(ATitleLength, 'T') : "Title " + std::to_string(i));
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

// The titles of the flows: kLongTitles gives ten of 1 MiB and one of 4 MiB
// (ticking, hand-over) or one of 8 MiB among 101 (scrolling).
enum TTitles : std::int64_t { kLongTitles = 0, kShortTitles = 1, kTitlesOf20Bytes = 2 };

std::string TitleOf(TTitles AKind, std::int32_t AIndex, std::size_t ALong)
{
    switch (AKind) {
    case kLongTitles: return std::string(ALong, static_cast<char>('A' + AIndex % 26));
    case kShortTitles: return "Title " + std::to_string(AIndex);
    default: {
        std::string title = "Title " + std::to_string(AIndex) + " ";
        title.resize(20, 'x');
        return title;
    }
    }
}

// ACount documents without their titles read yet.
void FillUnread(TFileListViewCore& AList, std::int32_t ACount)
{
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.FileName = "report " + std::to_string(i) + ".rtf";
        item.FilePath = "/home/user/docs/" + item.FileName;
        item.FileExt = ".rtf";
        item.TypeCategory = ftcDocument;
        item.DocumentInfoIndex = i;
        AList.Items().push_back(std::move(item));
        AList.DocumentInfos.emplace_back();
    }
    AList.ExportColumns = {{flvColName, 0}};
    AList.ExportFormatInfo.HeaderRow = true;
    AList.ExportFormatInfo.TXTUnderline = true;
}

// Ticking Documents > Title of ten documents with 1 MiB titles and one with
// 4 MiB: the preview built with the new column, each record handed over
// (the preview painted after each, as the window does while it reads), the
// preview built again at the read's end and painted.
void BM_PreviewTitleTick(benchmark::State& AState)
{
    const auto kind = static_cast<TTitles>(AState.range(0));
    TPreviewTextView view;
    PreparePreview(view);
    for (auto _ : AState) {
        AState.PauseTiming();
        TFileListViewCore list;
        FillUnread(list, 11);
        std::vector<std::string> titles;
        for (std::int32_t i = 0; i < 11; ++i)
            titles.push_back(TitleOf(kind, i, i == 10 ? std::size_t(4) << 20 : std::size_t(1) << 20));
        view.SetSource(MakeListPreviewSource(list, 0));
        view.viewport()->grab();
        AState.ResumeTiming();
        list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
        view.SetSource(MakeListPreviewSource(list, 0));
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        for (std::int32_t i = 0; i < 11; ++i) {
            list.DocumentInfos[static_cast<std::size_t>(i)].Title.swap(titles[static_cast<std::size_t>(i)]);
            list.DocumentInfos[static_cast<std::size_t>(i)].Done = true;
            list.ReadOutHandedOver(flvReaderDocument, i, i);
            benchmark::DoNotOptimize(view.viewport()->grab().width());
        }
        view.SetSource(MakeListPreviewSource(list, 0));
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        AState.PauseTiming();
        view.SetSource(nullptr);
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewTitleTick)->Arg(kLongTitles)->Arg(kShortTitles)->Arg(kTitlesOf20Bytes)->Unit(benchmark::kMillisecond);

// 100 documents and one whose title holds 8 MiB, so every row is padded to
// 8 MiB: a drag of the horizontal bar to the far end and back, then of the
// vertical bar to the last row and back, and ten wheel steps.
void BM_PreviewScrollToTheEndAndBack(benchmark::State& AState)
{
    const auto kind = static_cast<TTitles>(AState.range(0));
    TFileListViewCore list;
    FillUnread(list, 101);
    for (std::int32_t i = 0; i < 101; ++i) {
        list.DocumentInfos[static_cast<std::size_t>(i)].Title = TitleOf(kind, i, i == 50 ? std::size_t(8) << 20 : 0);
        if (kind == kLongTitles && i != 50)
            list.DocumentInfos[static_cast<std::size_t>(i)].Title = TitleOf(kShortTitles, i, 0);
        list.DocumentInfos[static_cast<std::size_t>(i)].Done = true;
    }
    list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
    TPreviewTextView view;
    PreparePreview(view);
    view.SetSource(MakeListPreviewSource(list, 0));
    view.viewport()->grab();
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    for (auto _ : AState) {
        across->setValue(across->maximum());
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        across->setValue(0);
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        down->setValue(down->maximum());
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        down->setValue(0);
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        for (int step = 0; step < 10; ++step) {
            QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.viewport(), &wheel);
            benchmark::DoNotOptimize(view.viewport()->grab().width());
        }
    }
}
BENCHMARK(BM_PreviewScrollToTheEndAndBack)
    ->Arg(kLongTitles)
    ->Arg(kShortTitles)
    ->Arg(kTitlesOf20Bytes)
    ->Unit(benchmark::kMillisecond);

// The preview shows eleven documents' titles; a hand-over brings ten new
// titles of 1 MiB (or short ones, or of 20 bytes) and the preview is painted.
void BM_PreviewHandOverOfTenLongCells(benchmark::State& AState)
{
    const auto kind = static_cast<TTitles>(AState.range(0));
    TFileListViewCore list;
    FillUnread(list, 11);
    std::vector<std::string> titles;
    for (std::int32_t i = 0; i < 11; ++i) {
        list.DocumentInfos[static_cast<std::size_t>(i)].Title = TitleOf(kind, i, std::size_t(1) << 20);
        list.DocumentInfos[static_cast<std::size_t>(i)].Done = true;
        titles.push_back(TitleOf(kind, i + 1, std::size_t(1) << 20));
    }
    list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
    TPreviewTextView view;
    PreparePreview(view);
    view.SetSource(MakeListPreviewSource(list, 0));
    view.viewport()->grab();
    for (auto _ : AState) {
        for (std::size_t i = 0; i < 10; ++i)
            list.DocumentInfos[i].Title.swap(titles[i]);
        list.ReadOutHandedOver(flvReaderDocument, 0, 9);
        benchmark::DoNotOptimize(view.viewport()->grab().width());
    }
}
BENCHMARK(BM_PreviewHandOverOfTenLongCells)
    ->Arg(kLongTitles)
    ->Arg(kShortTitles)
    ->Arg(kTitlesOf20Bytes)
    ->Unit(benchmark::kMillisecond);

} // namespace
