// Shows the list's filter options, its column chooser or its search window
// during a real folder walk; for looking at them, not part of the product:
//
//   dorvane_search_chooser_demo --filter PAGE [--formats]   (PAGE 0 or 1)
//   dorvane_search_chooser_demo --columns
//   dorvane_search_chooser_demo --search FOLDER
#include "filelist/gui/FileListDialogRunner.h"
#include "filelist/gui/FileListView.h"
#include "filelist/gui/KelFileFilterOptionsDialog.h"
#include "filelist/gui/KelFileListViewColumnsDialog.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Fills in the dialog's texts and filters, then runs it. The page is chosen inside the runner,
// just before the window's exec, not before Execute. The result is what Execute returns.
int ShowFilterOptions(int APage, bool AFormats)
{
    TFileFilterOptionsDialog dialog;
    dialog.StrCaption = "Filter";
    dialog.StrApplyFilterOnlyForFolderSearch = "Apply Filter only when searching Folders";
    dialog.StrApplyFilterAlsoForSingleFiles = "Apply Filter also when adding single Files";
    dialog.StrFilterDesMultiCommaSemicolon = "Several extensions: separate them by comma or semicolon";
    dialog.FilterNameStr = "holiday";
    // With --formats the current extensions are comma separated and upper case, and a general list
    // is also given. Otherwise they are semicolon separated and lower case.
    dialog.FilterExtensionCurrent = AFormats ? "PNG,JPG" : "jpg;png";
    if (AFormats)
        dialog.FilterExtensionGeneral = "TXT,PNG,JPG,GIF,BMP,TIFF,PDF";
    dialog.ShowOptionOnlyTextFiles = true;
    SetFileListDialogRunner([&dialog, APage](QDialog& AWindow) {
        dialog.Pages->setCurrentIndex(APage);
        return AWindow.exec();
    });
    return dialog.Execute();
}

// Registers seven columns, four of them visible. It then hands the list's default visibility info
// to the chooser.
int ShowColumns()
{
    TFileListView list;
    const auto add = [&list](TFileListViewColumnType AType, const char* ACaption, bool AVisible) {
        list.RegisterColumn(AType, 0, ACaption, 100, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, true,
                            AVisible);
    };
    add(flvColName, "Name", true);
    add(flvColSize, "Size", true);
    add(flvColPath, "Path", false);
    add(flvColDate, "Date", true);
    add(flvColAudioArtist, "Artist", false);
    add(flvColAudioTitle, "Title", true);
    add(flvColImageWidth, "Image Width", false);
    // Groups columns by type range: types from flvColAudioArtist through flvColAudioChannels are
    // titled Audio, flvColImageWidth through flvColImageImgCount Image, and any other type
    // General.
    list.ColumnTitleProvider = [](TFileListViewColumnType AType) -> std::string {
        if (AType >= flvColAudioArtist && AType <= flvColAudioChannels)
            return "Audio";
        if (AType >= flvColImageWidth && AType <= flvColImageImgCount)
            return "Image";
        return "General";
    };
    TFileListViewColumnVisInfoArray info;
    list.GetDefaultColumnVisInfo(info);
    TFileListViewColumnsDialog dialog(list);
    dialog.SetColumns(info);
    return dialog.Execute();
}

} // namespace

// Exit codes: the dialog's result for --filter and --columns, 0 or 1 for --search, and 2 for any
// other arguments.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The argc check makes sure argv[2] exists. A page that is not a number becomes 0 through
    // atoi.
    if (argc >= 3 && std::strcmp(argv[1], "--filter") == 0)
        return ShowFilterOptions(std::atoi(argv[2]), argc >= 4 && std::strcmp(argv[3], "--formats") == 0);
    if (argc >= 2 && std::strcmp(argv[1], "--columns") == 0)
        return ShowColumns();
    if (argc >= 3 && std::strcmp(argv[1], "--search") == 0) {
        TFileListView list;
        list.resize(800, 400);
        list.show();
        // AddFolder returns once the walk and its search window are done. The exit code then says
        // whether anything was found.
        list.AddFolder(argv[2]);
        return list.GetItemCount() > 0 ? 0 : 1;
    }
    return 2;
}
