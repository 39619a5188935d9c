// Times the main window on a folder tree named on the command line, as a
// user who starts the program with it: from the start of the process until
// the window with the list and its preview is painted, then a click on the
// name header and one on the size header, each until painted, first with
// the preview on, then with it off. Prints one JSON line. Run by
// scripts/bench_preview.py beside QFileSystemModelSortPeer.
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

double TimedHeaderClick(Tprog& AProg, int ASection)
{
    const TClock::time_point start = TClock::now();
    AProg.lv_files->SortByHeaderClick(ASection);
    PaintNow(AProg);
    return SecondsSince(start);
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
    prog.show();
    while (!prog.windowHandle() || !prog.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    PaintNow(prog);
    const double shown = SecondsSince(start);
    const std::int32_t startBuilds = prog.PreviewBuildCount();

    const double nameOn = TimedHeaderClick(prog, 0);
    const double sizeOn = TimedHeaderClick(prog, 2);
    prog.cb_showpreview->setChecked(false);
    const double nameOff = TimedHeaderClick(prog, 0);
    const double sizeOff = TimedHeaderClick(prog, 2);
    std::printf("{\"entries\": %d, \"start_shown\": %.3f, \"preview_builds_at_start\": %d, "
                "\"sort_name_preview_on\": %.3f, \"sort_size_preview_on\": %.3f, "
                "\"sort_name_preview_off\": %.3f, \"sort_size_preview_off\": %.3f}\n",
                prog.lv_files->GetItemCount(), shown, startBuilds, nameOn, sizeOn, nameOff, sizeOff);
    std::fflush(stdout);
    // The list's millions of entries need not be freed one by one.
    std::_Exit(0);
}
