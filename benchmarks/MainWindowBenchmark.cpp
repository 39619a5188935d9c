// The main window on 100,000 entries: rebuilding the preview of TXT and of
// XLSX (the grid), and writing TXT and XLSX through the save flow, each
// beside its peer in the same run on the same list: the list's text output
// alone, the same bytes written by std::ofstream, and the XLSX writer alone.
//
// A click on the Name or the Size header with the TXT preview on and off,
// until painted, on 1,000,000 entries, beside its peer, a QTreeView over a
// QFileSystemModel sorting the same files: with DORVANE_BENCH_TREE naming a
// folder tree (scripts/bench_preview.py makes one) both show its files,
// else the window shows 1,000,000 made-up entries and the peer is skipped.
//
// A language switch (German, English) on 1,000,000 entries beside 1,000.
//
// Choosing XLSX or ODS on 100,000 and 1,000,000 entries beside TXT and PNG,
// with the peak memory of each.
#include "benchmarks/BenchmarkLists.h"
#include "controls/CheckBoxML.h"
#include "controls/ComboBoxSpr.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "mainwindow/MainWindow.h"
#include "settings/KelSettingsObject.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "shell/VornProgObj.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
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

constexpr std::int32_t kLargeEntries = 1000000;

const char* BenchTree()
{
    const char* tree = std::getenv("DORVANE_BENCH_TREE");
    return tree && *tree ? tree : nullptr;
}

// A window on the folder ATree names, or on ACount made-up entries, shown;
// left to the end of the process.
Tprog* NewShownWindow(std::int32_t ACount, const char* ATree)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    if (ATree)
        SetCmdLineParams(TStrArray{ATree});
    auto* window = new Tprog;
    SetCmdLineParams(TStrArray{});
    if (!ATree) {
        FillBenchmarkList(*window->lv_files, ACount);
        window->lv_files->RefreshItems();
    }
    window->resize(1079, 792);
    window->show();
    QApplication::processEvents();
    return window;
}

// The window on the tree, or on made-up entries.
Tprog& LargeWindow()
{
    static Tprog* prog = NewShownWindow(kLargeEntries, BenchTree());
    return *prog;
}

// Args: preview (0 off, 1 on), header (0 Name, 2 Size). Every click turns
// the order round, so each one sorts.
void BM_HeaderClick(benchmark::State& AState)
{
    Tprog& prog = LargeWindow();
    prog.RefreshStorageFormat(sfTXT);
    prog.cb_showpreview->setChecked(AState.range(0) == 1);
    // The preview as the list being added builds it; a first click, so no
    // case pays for the first sort's memory alone.
    prog.CreatePreview();
    const auto section = static_cast<std::int32_t>(AState.range(1));
    prog.lv_files->SortByHeaderClick(section);
    const std::uint64_t made = prog.lv_files->ExportRowsMade();
    for (auto _ : AState) {
        prog.lv_files->SortByHeaderClick(section);
        QApplication::processEvents();
        prog.repaint();
    }
    AState.SetItemsProcessed(AState.iterations() * prog.lv_files->GetItemCount());
    // The entries' rows the preview made, per click.
    AState.counters["rows_made"] =
        static_cast<double>(prog.lv_files->ExportRowsMade() - made) / static_cast<double>(AState.iterations());
}

// Peer (also of BM_TickMD5): QTreeView over QFileSystemModel, every folder of the tree loaded
// and expanded, sorted by Name (column 0) or Size (column 1), the order
// turned round each time.
void BM_HeaderClickPeer(benchmark::State& AState)
{
    if (!BenchTree()) {
        AState.SkipWithError("DORVANE_BENCH_TREE names no folder tree");
        return;
    }
    static QFileSystemModel* model = nullptr;
    static QTreeView* view = nullptr;
    if (!model) {
        model = new QFileSystemModel;
        view = new QTreeView;
        view->setModel(model);
        view->resize(1079, 792);
        const QString tree = QString::fromLocal8Bit(BenchTree());
        int pending = 1;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [&pending, tree](const QString& APath) {
            const QModelIndex index = model->index(APath);
            if (APath == tree)
                for (int row = 0; row < model->rowCount(index); ++row)
                    if (model->isDir(model->index(row, 0, index))) {
                        ++pending;
                        model->fetchMore(model->index(row, 0, index));
                    }
            --pending;
        });
        view->setRootIndex(model->setRootPath(tree));
        view->show();
        while (pending > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        view->expandAll();
        QCoreApplication::processEvents();
    }
    const int column = AState.range(1) == 2 ? 1 : 0;
    Qt::SortOrder order = Qt::DescendingOrder;
    for (auto _ : AState) {
        view->sortByColumn(column, order);
        QCoreApplication::processEvents();
        view->repaint();
        order = order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
}

// MD5 ticked in the Check Sums group with the TXT preview on, the list
// sorted by Name and then by Size: the click until painted, and per click
// the read-out's done step (the preview built again once the digests are
// in), the entries' rows and cells the preview measured. The digests come
// from a stand-in hasher that gives those of an empty file at once, so
// neither the disk nor the hashing counts; between clicks, untimed, MD5 is
// unticked and its digests forgotten, so every click computes them anew.
// Run pinned to one core beside BM_HeaderClickPeer: taskset -c 0.
void BM_TickMD5(benchmark::State& AState)
{
    Tprog& prog = LargeWindow();
    auto& list = *prog.lv_files;
    prog.RefreshStorageFormat(sfTXT);
    prog.cb_showpreview->setChecked(true);
    list.CheckSumHasher = [](const std::string&, std::int32_t, const std::atomic<bool>&) {
        return std::string("D41D8CD98F00B204E9800998ECF8427E");
    };
    list.SortByHeaderClick(0);
    list.SortByHeaderClick(2);
    prog.CreatePreview();
    QApplication::processEvents();
    const auto done = list.OnReadingOutDone;
    double doneSeconds = 0;
    bool finished = false;
    list.OnReadingOutDone = [&](TFileListViewCore& AList) {
        const auto start = std::chrono::steady_clock::now();
        done(AList);
        doneSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        finished = true;
    };
    const std::uint64_t rows = list.ExportRowsMade();
    for (auto _ : AState) {
        finished = false;
        prog.SC->SetTabActive(65, true);
        QApplication::processEvents();
        prog.repaint();
        AState.PauseTiming();
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        prog.SC->SetTabActive(65, false);
        for (std::size_t i = 0; i < list.CheckSumInfos.size(); ++i)
            list.CheckSumInfos.Set(static_cast<std::int32_t>(i), 0, {});
        QApplication::processEvents();
        AState.ResumeTiming();
    }
    list.OnReadingOutDone = done;
    const auto perClick = [&AState](double AValue) { return AValue / static_cast<double>(AState.iterations()); };
    AState.counters["done_step_ms"] = perClick(doneSeconds * 1000.0);
    AState.counters["rows_measured"] = perClick(static_cast<double>(list.ExportRowsMade() - rows));
}

// The window on ACount made-up entries (the count of the first call).
Tprog& ShortWindow(std::int32_t ACount)
{
    static Tprog* prog = NewShownWindow(ACount, nullptr);
    return *prog;
}

// A language switch as the settings window's language page makes it, until
// painted: German and English by turns, on 1,000,000 entries beside 1,000,
// with the TXT preview on and, as the peer, off (Args: entries, preview).
// The window shows eight columns: those of a first start (name, format,
// size, path) and, ticked in the panel, type, numbering, modified and folder.
// Counters: the previews built and the cells measured per switch.
void BM_LanguageSwitch(benchmark::State& AState)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    Tprog& prog = entries == kLargeEntries ? LargeWindow() : ShortWindow(entries);
    for (const std::int32_t tab : {3, 7, 9, 13})
        prog.SC->SetTabActive(tab, true);
    prog.RefreshStorageFormat(sfTXT);
    prog.cb_showpreview->setChecked(AState.range(1) == 1);
    prog.CreatePreview();
    QApplication::processEvents();
    TSettingsObj* settings = prog.SP->Settings().SettingsObject();
    const auto pick = [settings](std::int32_t ALanguage) {
        settings->SetLanguage(ALanguage);
        if (settings->OnLanguageChange)
            settings->OnLanguageChange(ALanguage);
    };
    const std::int32_t builds = prog.PreviewBuildCount();
    const std::uint64_t cells = prog.lv_files->ExportCellsMeasured();
    std::int64_t switches = 0;
    for (auto _ : AState) {
        pick(switches++ % 2 == 0 ? 1 : 0);
        QApplication::processEvents();
        prog.repaint();
    }
    AState.counters["previews_per_switch"] =
        static_cast<double>(prog.PreviewBuildCount() - builds) / static_cast<double>(switches);
    AState.counters["cells_measured_per_switch"] =
        static_cast<double>(prog.lv_files->ExportCellsMeasured() - cells) / static_cast<double>(switches);
    if (switches % 2 != 0)
        pick(0);
    AState.SetItemsProcessed(AState.iterations() * prog.lv_files->GetItemCount());
    prog.cb_showpreview->setChecked(true);
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* AField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string field = std::string(AField) + ":";
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
    return 0;
}

// A window of ACount made-up entries each (100,000 or 1,000,000, or the
// tree), shown; left to the end of the process.
Tprog& WindowOf(std::int32_t ACount)
{
    if (ACount == kLargeEntries)
        return LargeWindow();
    static Tprog* prog = NewShownWindow(ACount, nullptr);
    return *prog;
}

// Choosing a storage format with the preview on, as the format box does,
// until the window is painted: XLSX and ODS (the grid) beside TXT (the
// text preview) and PNG (the picture), on 100,000 and 1,000,000 entries
// (Args: entries, format). Between choices, untimed, PNG (TXT before PNG).
// Counters: the peak resident size while choosing (peak_MiB), its growth
// over the size before (growth_MiB), the output cells made per choice.
void BM_ChooseFormat(benchmark::State& AState)
{
    const auto entries = static_cast<std::int32_t>(AState.range(0));
    const auto format = static_cast<std::int32_t>(AState.range(1));
    Tprog& prog = WindowOf(entries);
    prog.cb_showpreview->setChecked(true);
    const auto choose = [&prog](std::int32_t AFormat) {
        // As the format box's change does.
        prog.cb_storageformat->SetSelectedIntId(AFormat);
        prog.RefreshStorageFormat(AFormat);
        prog.CreatePreview();
        QApplication::processEvents();
        prog.repaint();
    };
    // Chosen between, untimed: another kind of preview.
    const std::int32_t other = format == sfPNG ? sfTXT : sfPNG;
    choose(other);
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const double before = StatusMiB("VmRSS");
    const std::uint64_t cells = prog.lv_files->ExportCellsMade();
    for (auto _ : AState) {
        choose(format);
        AState.PauseTiming();
        choose(other);
        AState.ResumeTiming();
    }
    const double peak = StatusMiB("VmHWM");
    AState.counters["peak_MiB"] = peak;
    AState.counters["growth_MiB"] = peak - before;
    AState.counters["cells_per_choice"] =
        static_cast<double>(prog.lv_files->ExportCellsMade() - cells) / static_cast<double>(AState.iterations());
    AState.SetItemsProcessed(AState.iterations() * prog.lv_files->GetItemCount());
    AState.SetLabel(FindStorageFormat(format)->Key);
}

} // namespace

BENCHMARK(BM_ChooseFormat)
    ->ArgsProduct({{kEntries, kLargeEntries}, {sfTXT, sfPNG, sfXLSX, sfODS}})
    ->ArgNames({"entries", "format"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageSwitch)
    ->ArgsProduct({{1000, kLargeEntries}, {1, 0}})
    ->ArgNames({"entries", "preview"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickMD5)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderClick)
    ->ArgsProduct({{1, 0}, {0, 2}})
    ->ArgNames({"preview", "header"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderClickPeer)
    ->Args({1, 0})
    ->Args({1, 2})
    ->ArgNames({"preview", "header"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTXTOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewXLSXGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTableOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfstreamTXT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXLSX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XLSXWriterOnly)->Unit(benchmark::kMillisecond);
