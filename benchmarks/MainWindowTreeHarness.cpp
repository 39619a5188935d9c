// Times the main window on a folder tree named on the command line, as a
// user who starts the program with it: from the start of the process until
// the window with the list and its preview is painted, and from the end of
// the window's construction (the list added) until then; the preview the
// start builds, built again; then a click on the name header and one on the
// size header, each until painted, first with the preview on, then with it
// off, and the entries' rows the text outputs made for the two clicks with
// the preview on. Prints one JSON line. Run by scripts/bench_preview.py
// beside QFileSystemModelSortPeer.
//   harness_mainwindow_tree TREE
#include "controls/CheckBoxML.h"
#include "benchmarks/TimedHarness.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"
#include "shell/VornProgObj.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

void PaintNow(QWidget& AWindow)
{
    QCoreApplication::processEvents();
    AWindow.repaint();
}

// Rows of entries the list's text outputs made for the clicks so far.
std::uint64_t RowsMade = 0;

double TimedHeaderClick(Tprog& AProg, int ASection)
{
    const std::uint64_t made = AProg.lv_files->ExportRowsMade();
    const TClock::time_point start = TClock::now();
    AProg.lv_files->SortByHeaderClick(ASection);
    PaintNow(AProg);
    const double seconds = SecondsSince(start);
    RowsMade += AProg.lv_files->ExportRowsMade() - made;
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    const TClock::time_point start = TClock::now();
    if (!PrepareTimedHarness(argc, argv))
        return 2;
    SetCmdLineParams(TStrArray{argv[1]});
    QApplication app(argc, argv);
    InstallProgramTexts();
    SwitchLanguage(0);
    Tprog prog([](TVornProgObj& ASP) { ASP.System.ShowSplash = nullptr; });
    const TClock::time_point made = TClock::now();
    prog.show();
    while (!prog.windowHandle() || !prog.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    PaintNow(prog);
    const double shown = SecondsSince(start);
    const double madeToShown = SecondsSince(made);
    const std::int32_t startBuilds = prog.PreviewBuildCount();
    // The preview the start builds once the list is added, built again.
    const TClock::time_point build = TClock::now();
    prog.CreatePreview();
    PaintNow(prog);
    const double previewBuild = SecondsSince(build);

    const double nameOn = TimedHeaderClick(prog, 0);
    const double sizeOn = TimedHeaderClick(prog, 2);
    const std::uint64_t rowsMadeOn = RowsMade;
    prog.cb_showpreview->setChecked(false);
    const double nameOff = TimedHeaderClick(prog, 0);
    const double sizeOff = TimedHeaderClick(prog, 2);
    std::printf("{\"entries\": %d, \"start_shown\": %.3f, \"made_to_shown\": %.3f, \"preview_build\": %.3f, "
                "\"preview_builds_at_start\": %d, "
                "\"sort_name_preview_on\": %.3f, \"sort_size_preview_on\": %.3f, "
                "\"sort_name_preview_off\": %.3f, \"sort_size_preview_off\": %.3f, "
                "\"rows_made_by_two_sorts_preview_on\": %llu}\n",
                prog.lv_files->GetItemCount(), shown, madeToShown, previewBuild, startBuilds, nameOn, sizeOn, nameOff, sizeOff,
                static_cast<unsigned long long>(rowsMadeOn));
    std::fflush(stdout);
    // The list's millions of entries need not be freed one by one.
    std::_Exit(0);
}
