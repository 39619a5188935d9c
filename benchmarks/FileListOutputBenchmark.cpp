// The list's text outputs for 100,000 entries by 8 columns: TXT, CSV, HTML
// and DIF, flat and grouped by type and by folder. For peak memory run one case
// per process, e.g.
//   /usr/bin/time -v build/benchmarks/bench_filelist_output --benchmark_filter='BM_Output/0/1$'
// and compare with BM_ListOnly (the list alone). Args: format (0 TXT, 1 CSV,
// 3 HTML, 4 DIF), grouping (0 none, 1 type, 2 folder).
//
// BM_SaveFile writes a file as the save commands do (format 1 CSV, 3 HTML,
// 10 XLSX) for DORVANE_BENCH_ENTRIES entries (default 100,000) to
// DORVANE_BENCH_OUTPUT (default /tmp/dorvane-bench-output), once, and
// reports the time and the peak memory the write added to the list's
// (the kernel's high-water mark is reset first); scripts/bench_writers.py
// runs it beside Python peers writing the same rows.
//
// BM_GroupedBlankRowsTXT: a grouped TXT of rows of blanks, built whole and
// in pieces.
//
// BM_PreviewMeasure: what the text preview measures of every entry when the
// list is new to it, on 1,000,000 entries beside 1,000, in each text format.
//
// BM_FormGroups: the groups of 1,000,000 entries formed as a save forms them,
// by type (5 groups) and by path (a group per entry), with the longest
// stretch between two calls of the save's progress.
#include "benchmarks/BenchmarkLists.h"
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelTextFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr std::int32_t kEntries = 100000;

void Fill(TFileListViewCore& AList)
{
    FillBenchmarkList(AList, kEntries);
    AList.GroupingColumns = {flvColFolder};
}

void BM_Output(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    const auto format = static_cast<std::int32_t>(AState.range(0));
    const auto grouping = AState.range(1);
    list.GroupedOutput = grouping != 0;
    list.GroupingColumns = {grouping == 1 ? flvColType : flvColFolder};
    std::size_t bytes = 0;
    for (auto _ : AState) {
        std::string text;
        list.ExportToText(format, text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    AState.counters["text_MiB"] = static_cast<double>(bytes) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// The cell table alone, for comparison with the texts.
void BM_CellTable(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    for (auto _ : AState) {
        TStrArray2D table;
        list.GetExportTableFlat(false, false, table);
        benchmark::DoNotOptimize(table.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// A grouped TXT of 300,000 rows of blanks in one group (an audio column on
// files without audio: every cell empty, padded to the caption's width):
// arg 0 the text built whole, arg 1 handed on in pieces as a saved file is,
// which holds the trailing blanks back until it knows whether text follows.
void BM_GroupedBlankRowsTXT(benchmark::State& AState)
{
    constexpr std::int32_t kBlankRows = 300000;
    TFileListViewCore list;
    FillBenchmarkList(list, kBlankRows);
    for (TFileListViewItem& item : list.Items())
        item.TypeCategory = 1;
    list.ExportColumns = {{flvColAudioArtist, 0}};
    list.ExportFormatInfo.HeaderRow = true;
    list.GroupedOutput = true;
    list.GroupingColumns = {flvColType};
    const bool pieces = AState.range(0) == 1;
    std::size_t bytes = 0;
    for (auto _ : AState) {
        bytes = 0;
        if (pieces) {
            list.ExportToText(0, [&bytes](std::string_view APiece) { bytes += APiece.size(); });
        } else {
            std::string text;
            list.ExportToText(0, text);
            bytes = text.size();
            benchmark::DoNotOptimize(text.data());
        }
    }
    AState.counters["text_MiB"] = static_cast<double>(bytes) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * kBlankRows);
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& AKey)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(AKey + ":", 0) == 0)
            return std::strtod(line.c_str() + AKey.size() + 1, nullptr) / 1024.0;
    return 0;
}

void BM_SaveFile(benchmark::State& AState)
{
    const char* entries = std::getenv("DORVANE_BENCH_ENTRIES");
    const char* output = std::getenv("DORVANE_BENCH_OUTPUT");
    const std::int32_t count = entries ? std::atoi(entries) : kEntries;
    const std::string path = output ? output : "/tmp/dorvane-bench-output";
    TFileListViewCore list;
    FillBenchmarkList(list, count);
    const auto format = static_cast<std::int32_t>(AState.range(0));
    double seconds = 0;
    double extra = 0;
    for (auto _ : AState) {
        // Resets the peak to the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusMiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        bool written = false;
        if (format == 10)
            written = list.SaveToXLSXFile(path);
        else
            written = WriteTextFileInPieces(path, 65001, false, [&](const TTextPieceWriter& AWrite) {
                list.ExportToText(format, AWrite);
            });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        extra = StatusMiB("VmHWM") - before;
        if (!written)
            AState.SkipWithError("not written");
    }
    AState.counters["seconds"] = seconds;
    AState.counters["extra_MiB"] = extra;
    AState.counters["entries"] = count;
}

void BM_ListOnly(benchmark::State& AState)
{
    TFileListViewCore list;
    Fill(list);
    for (auto _ : AState)
        benchmark::DoNotOptimize(list.Items().data());
}

// As adding a tree of folders of 1,000 empty files makes them.
void FillAddedTree(TFileListViewCore& AList, std::int32_t ACount)
{
    auto& items = AList.Items();
    items.reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.FileName = "file" + std::to_string(i % 1000) + ".txt";
        item.FilePath = "/tmp/dorvane-tree/folder" + std::to_string(i / 1000) + "/" + item.FileName;
        item.FileExt = "txt";
        item.TypeCategory = 1;
        item.Date = 46000.5 + i / 1e6;
        items.push_back(std::move(item));
    }
}

// The measure of every cell the preview makes when a list is new to it (as
// after adding), alone: Args: entries, columns (0 the columns a new window
// shows: name, format, size, path, over entries as a tree of empty files
// gives them; 1 the 8 columns of the benchmark list), format (as BM_Output).
// Each round measures every column again (the number settings change
// between rounds).
void BM_PreviewMeasure(benchmark::State& AState)
{
    TFileListViewCore list;
    const auto count = static_cast<std::int32_t>(AState.range(0));
    if (AState.range(1) == 0) {
        FillAddedTree(list, count);
        list.ExportColumns = {{flvColName, 0}, {flvColExt, 0}, {flvColSize, 0}, {flvColPath, 0}};
    } else {
        FillBenchmarkList(list, count);
    }
    const std::string separator = FormatSettings.DecimalSeparator;
    const std::uint64_t cells = list.ExportCellsMeasured();
    std::int64_t rounds = 0;
    for (auto _ : AState) {
        FormatSettings.DecimalSeparator = rounds++ % 2 == 0 ? "," : ".";
        benchmark::DoNotOptimize(list.ExportToTextLines(static_cast<std::int32_t>(AState.range(2)))->LineCount());
    }
    FormatSettings.DecimalSeparator = separator;
    AState.counters["cells_per_round"] =
        static_cast<double>(list.ExportCellsMeasured() - cells) / static_cast<double>(rounds);
    AState.SetItemsProcessed(AState.iterations() * count);
}

void BM_FormGroups(benchmark::State& AState)
{
    TFileListViewCore list;
    constexpr std::int32_t kCount = 1000000;
    FillBenchmarkList(list, kCount);
    list.GroupedOutput = true;
    list.GroupingColumns = {AState.range(0) == 0 ? flvColType : flvColPath};
    using TClock = std::chrono::steady_clock;
    TClock::time_point last;
    TClock::duration longest{};
    std::int64_t calls = 0;
    const auto progress = [&](std::int32_t, std::int64_t, std::int64_t) {
        const TClock::time_point now = TClock::now();
        longest = std::max(longest, now - last);
        last = now;
        ++calls;
        return true;
    };
    std::size_t groups = 0;
    for (auto _ : AState) {
        TFileListViewExportGroupArray formed;
        last = TClock::now();
        list.RunOutput(progress, [&] { list.BuildExportGroupEntries(formed); });
        longest = std::max(longest, TClock::now() - last);
        groups = formed.size();
        AState.PauseTiming();
        formed = {};
        AState.ResumeTiming();
    }
    AState.counters["groups"] = static_cast<double>(groups);
    AState.counters["progress_calls"] = static_cast<double>(calls) / static_cast<double>(AState.iterations());
    AState.counters["longest_stretch_ms"] = std::chrono::duration<double, std::milli>(longest).count();
}

} // namespace

BENCHMARK(BM_FormGroups)->Arg(0)->Arg(1)->ArgNames({"by_path"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMeasure)
    ->ArgsProduct({{1000, 1000000}, {0, 1}, {0, 1, 3, 4}})
    ->ArgNames({"entries", "columns", "format"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Output)
    ->ArgsProduct({{0, 1, 3, 4}, {0, 1, 2}})
    ->ArgNames({"format", "grouping"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Arg(1)->Arg(3)->Arg(10)->ArgNames({"format"})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedBlankRowsTXT)->Arg(0)->Arg(1)->ArgNames({"pieces"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOnly)->Iterations(1);

BENCHMARK_MAIN();
