// The dialogs the list opens itself: adding files and folders, exporting
// and importing path lists, the filter options with their follow-up, and
// the column chooser.

#include "filelist/gui/FileListView.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"
#include "filelist/gui/DirTreeView.h"
#include "filelist/gui/FileListDialogRunner.h"
#include "filelist/gui/KelDirSelectDialog.h"
#include "filelist/gui/KelFileFilterOptionsDialog.h"
#include "filelist/gui/KelFileListViewColumnsDialog.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "platform/PlatformFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {

// File names as the file system spells them (a name that is not UTF-8 keeps its bytes).
std::string LocalPath(const QString& APath)
{
    return QFile::encodeName(APath).toStdString();
}

QString QtPath(const std::string& APath)
{
    return QFile::decodeName(QByteArray(APath.data(), static_cast<qsizetype>(APath.size())));
}

// Qt's own dialog, so that it looks and behaves the same on every desktop.
void PrepareFileDialog(QFileDialog& ADialog, const std::string& ATitle, const std::string& AFilter,
                       const std::string& AAllFiles)
{
    ADialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ADialog.setWindowTitle(ToQ(ATitle));
    ADialog.setNameFilter(ToQ(DialogFilterToQtFilter(AFilter, AAllFiles)));
    ADialog.setViewMode(QFileDialog::Detail);
}

TStrArray ChosenFiles(const QFileDialog& ADialog)
{
    TStrArray files;
    for (const QString& file : ADialog.selectedFiles())
        if (!file.isEmpty())
            files.push_back(LocalPath(file));
    return files;
}

} // namespace

void TFileListView::ShowAddFilesDialog()
{
    QFileDialog dialog(this);
    PrepareFileDialog(dialog, Texts.AddFiles, FileExtensionFilter().GetDialogFilter(), Texts.AllFiles);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(LastUsedFolder.empty() ? QDir::currentPath() : QtPath(LastUsedFolder));
    if (RunFileListDialog(dialog) != mrOK)
        return;
    const TStrArray files = ChosenFiles(dialog);
    if (files.empty())
        return;
    LastUsedFolder = LocalPath(dialog.directory().absolutePath());
    AddFilesFromStrings(files, true);
}

void TFileListView::ShowDirSelectDialog(bool AAdding)
{
    TDirSelectDialog dialog(AAdding);
    dialog.StrOk = Texts.OK;
    dialog.StrCancel = Texts.Cancel;
    dialog.StrName = Texts.Name;
    dialog.StrInterpretAsRegex = Texts.InterpretAsRegEx;
    dialog.StrExtension = Texts.Extension;
    dialog.StrFilterDesMultiCommaSemicolon = Texts.MultipleTermsHint;
    dialog.StrOptionen = Texts.Options;
    dialog.StrSearchSubDirs = Texts.SearchSubfolders;
    dialog.StrIncludeHiddenFilesAndFolders = Texts.IncludeHidden;
    dialog.StrFormat = Texts.Format;
    dialog.StrMatchCase = Texts.MatchCase;
    dialog.StrFilter = Texts.Filter;
    dialog.StrOnlyTextFiles = Texts.OnlyTextFiles;
    if (!AAdding)
        dialog.StrCaption = Texts.AddDriveOrFolder;
    else if (!Texts.FolderDialogTitle.empty())
        dialog.StrCaption = Texts.FolderDialogTitle;
    else
        dialog.StrCaption = !AddFiles || AddFolders ? Texts.SearchFolder : Texts.AddFilesFromFolder;

    TFileExtensionFilterObj& extensions = FileExtensionFilter();
    TFileNameFilterObj& names = FileNameFilter();
    dialog.InitialDir = LastUsedFolder;
    dialog.SearchSubDirs = SearchSubDirectories;
    dialog.AddHiddenFiles = AddHiddenFiles;
    dialog.AddOnlyTextFiles = AddOnlyTextFiles;
    dialog.ShowOptionOnlyTextFiles = ShowFilterOptOnlyTextFiles;
    dialog.FilterExtensionCurrent = extensions.GetExtensionsText(",");
    dialog.FilterExtensionGeneral = extensions.GetGeneralExtensionsText(",");
    dialog.FilterNameStr = names.FilterStr;
    dialog.FilterNameIsRegEx = names.FilterStrIsRegex;
    dialog.FilterNameMatchCase = names.FilterStrMatchCase;

    if (!dialog.Execute() || dialog.InitialDir.empty())
        return;
    // No entry may get a relative path: a typed one is resolved as the tree resolves it.
    const std::string folder = TDirTreeView::ExpandFolderPath(dialog.InitialDir);
    LastUsedFolder = folder;
    SearchSubDirectories = dialog.SearchSubDirs;
    AddHiddenFiles = dialog.AddHiddenFiles;
    AddOnlyTextFiles = dialog.AddOnlyTextFiles;
    extensions.SetExtensions(dialog.FilterExtensionCurrent);
    names.SetFilter(dialog.FilterNameStr, dialog.FilterNameIsRegEx, dialog.FilterNameMatchCase);
    if (!FolderExistsByFind(folder))
        ShowMessageDialog(Texts.Error, Texts.DirectoryNotFound, Texts.OK);
    else if (AAdding)
        AddFolder(folder);
}

void TFileListView::ShowExportFileListDialog()
{
    QFileDialog dialog(this);
    PrepareFileDialog(dialog,
                      Texts.PopUpExport,
                      Texts.FileListFileName + "|*." + FileListExportExt + "|" + Texts.TextFile + "|*.txt",
                      Texts.AllFiles);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(ToQ(Texts.FileListFileName));
    if (RunFileListDialog(dialog) != mrOK)
        return;
    const TStrArray files = ChosenFiles(dialog);
    if (files.empty())
        return;
    // Not written, or written without the paths this format cannot hold: the user must know.
    if (!SaveFileListToFile(files.front()))
        ShowMessageDialog(Texts.Error, Texts.SavingFailed, Texts.OK);
}

void TFileListView::ShowImportFileListDialog()
{
    QFileDialog dialog(this);
    PrepareFileDialog(dialog, Texts.PopUpImport,
                      Texts.FileLists + "|*." + FileListExportExt + "|" + Texts.TextFiles + "|*.txt|" +
                          Texts.AllFiles + "|*.*",
                      Texts.AllFiles);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (RunFileListDialog(dialog) != mrOK)
        return;
    const TStrArray files = ChosenFiles(dialog);
    TPlatformFileInfo info;
    if (files.empty() || !PlatformGetFileInfo(files.front(), info) || info.Kind != pfkFile)
        return;
    ImportFileLists(files, true);
}

void TFileListView::ShowFilterOptionsDialog()
{
    TFileFilterOptionsDialog dialog;
    dialog.StrCaption = Texts.Filter;
    dialog.StrName = Texts.Name;
    dialog.StrInterpretAsRegex = Texts.InterpretAsRegEx;
    dialog.StrExtension = Texts.Extension;
    dialog.StrFilterDesMultiCommaSemicolon = Texts.MultipleTermsHint;
    dialog.StrOptionen = Texts.Options;
    dialog.StrSearchSubDirs = Texts.SearchSubfolders;
    dialog.StrIncludeHiddenFilesAndFolders = Texts.IncludeHidden;
    dialog.StrApplyFilterOnlyForFolderSearch = Texts.ApplyFilterOnlyWhenSearching;
    dialog.StrApplyFilterAlsoForSingleFiles = Texts.ApplyFilterForSingleFiles;
    dialog.StrOk = Texts.OK;
    dialog.StrCancel = Texts.Cancel;
    dialog.StrFormat = Texts.Format;
    dialog.StrMatchCase = Texts.MatchCase;
    dialog.StrOnlyTextFiles = Texts.OnlyTextFiles;
    dialog.StrUpdateFileListAfterFilterChange = Texts.UpdateAfterFilterChange;
    dialog.StrAlways = Texts.Always;
    dialog.StrAsk = Texts.Ask;
    dialog.StrNever = Texts.Never;
    dialog.StrSettings = Texts.Settings;
    dialog.StrUpdateN = Texts.Update;
    dialog.StrApplicationApply = Texts.Application;

    TFileExtensionFilterObj& extensions = FileExtensionFilter();
    TFileNameFilterObj& names = FileNameFilter();
    dialog.SearchSubDirs = SearchSubDirectories;
    dialog.AddHiddenFiles = AddHiddenFiles;
    dialog.AddOnlyTextFiles = AddOnlyTextFiles;
    dialog.ApplyFilterForSingleFiles = ApplyFilterForSingleFiles;
    dialog.FilterExtensionCurrent = extensions.GetExtensionsText(",");
    dialog.FilterExtensionGeneral = extensions.GetGeneralExtensionsText(",");
    dialog.FilterNameStr = names.FilterStr;
    dialog.FilterNameIsRegEx = names.FilterStrIsRegex;
    dialog.FilterNameMatchCase = names.FilterStrMatchCase;
    dialog.UpdateFileListAfterFilterChange = UpdateFileListAfterFilterChange;
    dialog.ShowOptionOnlyTextFiles = ShowFilterOptOnlyTextFiles;

    if (dialog.Execute() != mrOK)
        return;
    SearchSubDirectories = dialog.SearchSubDirs;
    AddHiddenFiles = dialog.AddHiddenFiles;
    AddOnlyTextFiles = dialog.AddOnlyTextFiles;
    ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
    UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
    extensions.SetExtensions(dialog.FilterExtensionCurrent);
    names.SetFilter(dialog.FilterNameStr, dialog.FilterNameIsRegEx, dialog.FilterNameMatchCase);
    switch (UpdateFileListAfterFilterChange) {
    case anaOptAlways:
        if (HasFilteredOutItems())
            RemoveFilteredOut();
        break;
    case anaOptAsk: AskRemoveFilteredOut(); break;
    case anaOptNever: break;
    }
}

void TFileListView::AskRemoveFilteredOut()
{
    if (!HasFilteredOutItems())
        return;
    if (AskYesNo(Texts.Note, Texts.FilterChangeNotMatching + "\r\n\r\n" + Texts.FilterChangeQuestion, Texts.Yes,
                 Texts.No, true))
        RemoveFilteredOut();
}

void TFileListView::ShowColumnsDialog()
{
    TFileListViewColumnsDialog dialog(*this);
    dialog.StrColumns = Texts.Columns;
    dialog.StrColumn = Texts.Column;
    dialog.StrCategory = Texts.Category;
    dialog.StrOk = Texts.OK;
    dialog.StrCancel = Texts.Cancel;
    dialog.StrReset = Texts.Reset;
    dialog.StrResetToDefault = Texts.ResetToDefault;
    SyncColumnVisibility();
    TFileListViewColumnVisInfoArray columns;
    GetColumnVisInfo(columns);
    dialog.SetColumns(columns);
    if (dialog.Execute() != mrOK)
        return;
    StoreColumnWidths();
    dialog.GetColumns(columns);
    SetColumnSet(true, true, columns);
}
