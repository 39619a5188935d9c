// The main window on 100,000 entries: rebuilding the preview of TXT and of
// XLSX (the grid), and writing TXT and XLSX through the save flow, each
// beside its peer in the same run on the same list: the list's text output
// alone, the same bytes written by std::ofstream, and the XLSX writer alone.
#include "benchmarks/BenchmarkLists.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr std::int32_t kEntries = 100000;

Tprog& Window()
{
    // Left to the end of the process: a window must not outlive the
    // QApplication that main() destroys first.
    static Tprog* prog = [] {
        InstallProgramTexts();
        SwitchLanguage(0);
        auto* window = new Tprog;
        FillBenchmarkList(*window->lv_files, kEntries);
        window->Flows().OpenFile = [](const std::string&) { return true; };
        return window;
    }();
    return *prog;
}

std::string OutFile(const char* AName)
{
    return (std::filesystem::temp_directory_path() / AName).string();
}

void BM_PreviewTXT(benchmark::State& AState)
{
    Tprog& prog = Window();
    prog.RefreshStorageFormat(sfTXT);
    for (auto _ : AState)
        prog.CreatePreview();
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// Peer: the text the preview shows, without the memo.
void BM_ExportTXTOnly(benchmark::State& AState)
{
    Tprog& prog = Window();
    for (auto _ : AState) {
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        benchmark::DoNotOptimize(text.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

void BM_PreviewXLSXGrid(benchmark::State& AState)
{
    Tprog& prog = Window();
    prog.RefreshStorageFormat(sfXLSX);
    for (auto _ : AState)
        prog.CreatePreview();
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// Peer: the table the grid shows, without the grid.
void BM_ExportTableOnly(benchmark::State& AState)
{
    Tprog& prog = Window();
    for (auto _ : AState) {
        TStrArray2D table;
        prog.lv_files->GetExportTable(true, false, true, table);
        benchmark::DoNotOptimize(table.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

void BM_SaveTXT(benchmark::State& AState)
{
    Tprog& prog = Window();
    const std::string file = OutFile("dorvane-bench-main.txt");
    SetSaveFileDialogRunner([&](const TSaveFileDialogRequest&) { return file; });
    for (auto _ : AState) {
        // A file already there would ask before it is overwritten.
        AState.PauseTiming();
        std::filesystem::remove(file);
        AState.ResumeTiming();
        prog.Flows().SaveAsTXT();
    }
    SetSaveFileDialogRunner(nullptr);
    std::filesystem::remove(file);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// Peer: the same text made and written with std::ofstream.
void BM_OfstreamTXT(benchmark::State& AState)
{
    Tprog& prog = Window();
    const std::string file = OutFile("dorvane-bench-peer.txt");
    for (auto _ : AState) {
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::filesystem::remove(file);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

void BM_SaveXLSX(benchmark::State& AState)
{
    Tprog& prog = Window();
    const std::string file = OutFile("dorvane-bench-main.xlsx");
    SetSaveFileDialogRunner([&](const TSaveFileDialogRequest&) { return file; });
    for (auto _ : AState) {
        AState.PauseTiming();
        std::filesystem::remove(file);
        AState.ResumeTiming();
        prog.Flows().SaveAsXLSX();
    }
    SetSaveFileDialogRunner(nullptr);
    std::filesystem::remove(file);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

// Peer: the list's XLSX writer without the flow.
void BM_XLSXWriterOnly(benchmark::State& AState)
{
    Tprog& prog = Window();
    const std::string file = OutFile("dorvane-bench-peer.xlsx");
    for (auto _ : AState)
        prog.lv_files->SaveToXLSXFile(file);
    std::filesystem::remove(file);
    AState.SetItemsProcessed(AState.iterations() * kEntries);
}

} // namespace

BENCHMARK(BM_PreviewTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTXTOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewXLSXGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTableOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfstreamTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXLSX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XLSXWriterOnly)->Unit(benchmark::kMillisecond);
