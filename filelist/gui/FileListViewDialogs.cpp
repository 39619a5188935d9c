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
#include "filelist/gui/KelProgressDialogs.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "localization/ErrorBoxTexts.h"
#include "platform/PlatformFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <new>

namespace {

// File names as the file system spells them (a name that is not UTF-8 keeps its bytes).
std::string LocalPath(const QString& APath)
{
    return QFile::encodeName(APath).toStdString();
}

// The reverse of LocalPath: the bytes the file system holds are decoded with Qt's file name
// encoding, and the size is passed so exactly that many bytes are taken.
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
    // Callers pass the filter as caption|pattern pairs, as the export and import dialogs below
    // build it, and Qt needs its own name filter form.
    ADialog.setNameFilter(ToQ(DialogFilterToQtFilter(AFilter, AAllFiles)));
    ADialog.setViewMode(QFileDialog::Detail);
}

TStrArray ChosenFiles(const QFileDialog& ADialog)
{
    TStrArray files;
    // Empty selections are dropped, so callers need only test the result for emptiness; each path
    // goes back to file system bytes.
    for (const QString& file : ADialog.selectedFiles())
        if (!file.isEmpty())
            files.push_back(LocalPath(file));
    return files;
}

// The folder dialog and the filter options share their filter captions and values.
template <typename TDialog>
void SetFilterCaptions(TDialog& ADialog, const TFileListViewTexts& ATexts)
{
    // Works with any dialog type that has these members; TDirSelectDialog and
    // TFileFilterOptionsDialog are both passed here.
    ADialog.StrOk = ATexts.OK;
    ADialog.StrCancel = ATexts.Cancel;
    ADialog.StrName = ATexts.Name;
    ADialog.StrInterpretAsRegex = ATexts.InterpretAsRegEx;
    ADialog.StrExtension = ATexts.Extension;
    ADialog.StrFilterDesMultiCommaSemicolon = ATexts.MultipleTermsHint;
    ADialog.StrOptionen = ATexts.Options;
    ADialog.StrSearchSubDirs = ATexts.SearchSubfolders;
    ADialog.StrIncludeHiddenFilesAndFolders = ATexts.IncludeHidden;
    ADialog.StrFormat = ATexts.Format;
    ADialog.StrMatchCase = ATexts.MatchCase;
    ADialog.StrOnlyTextFiles = ATexts.OnlyTextFiles;
}

template <typename TDialog>
void SetFilterValues(TDialog& ADialog, TFileListView& AList)
{
    // Extensions are joined with commas for display; the general extensions and
    // ShowOptionOnlyTextFiles are only shown, since TakeFilterValues does not read them back.
    const TFileNameFilterObj& names = AList.FileNameFilter();
    ADialog.SearchSubDirs = AList.SearchSubDirectories;
    ADialog.AddHiddenFiles = AList.AddHiddenFiles;
    ADialog.AddOnlyTextFiles = AList.AddOnlyTextFiles;
    ADialog.ShowOptionOnlyTextFiles = AList.ShowFilterOptOnlyTextFiles;
    ADialog.FilterExtensionCurrent = AList.FileExtensionFilter().GetExtensionsText(",");
    ADialog.FilterExtensionGeneral = AList.FileExtensionFilter().GetGeneralExtensionsText(",");
    ADialog.FilterNameStr = names.FilterStr;
    ADialog.FilterNameIsRegEx = names.FilterStrIsRegex;
    ADialog.FilterNameMatchCase = names.FilterStrMatchCase;
}

template <typename TDialog>
void TakeFilterValues(const TDialog& ADialog, TFileListView& AList)
{
    // Only the values the dialog may change return to the list, and the name filter is set as one
    // triple of text, regex flag and case flag.
    AList.SearchSubDirectories = ADialog.SearchSubDirs;
    AList.AddHiddenFiles = ADialog.AddHiddenFiles;
    AList.AddOnlyTextFiles = ADialog.AddOnlyTextFiles;
    AList.FileExtensionFilter().SetExtensions(ADialog.FilterExtensionCurrent);
    AList.FileNameFilter().SetFilter(ADialog.FilterNameStr, ADialog.FilterNameIsRegEx, ADialog.FilterNameMatchCase);
}

} // namespace

void TFileListView::ShowAddFilesDialog()
{
    // Starts in the last folder used, else the process's current directory; that folder is
    // remembered only when at least one file was chosen.
    QFileDialog dialog(this);
    PrepareFileDialog(dialog, Texts.AddFiles, FileExtensionFilter().GetDialogFilter(), Texts.AllFiles);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(LastUsedFolder.empty() ? QDir::currentPath() : QtPath(LastUsedFolder));
    if (RunFileListDialog(dialog) != mrOK)
        return;
    const TStrArray files = ChosenFiles(dialog);
    if (files.empty())
        return;
    // The folder the user ended in, stored in file system bytes like the chosen paths.
    LastUsedFolder = LocalPath(dialog.directory().absolutePath());
    AddFilesFromStrings(files, true);
}

void TFileListView::ShowDirSelectDialog(bool AAdding)
{
    // The caption depends on the mode: not adding gives AddDriveOrFolder; adding uses
    // FolderDialogTitle when set, else AddFilesFromFolder only when AddFiles is on and AddFolders
    // off (for example AddFiles=true, AddFolders=false), else SearchFolder.
    TDirSelectDialog dialog(AAdding);
    SetFilterCaptions(dialog, Texts);
    dialog.StrFilter = Texts.Filter;
    if (!AAdding)
        dialog.StrCaption = Texts.AddDriveOrFolder;
    else if (!Texts.FolderDialogTitle.empty())
        dialog.StrCaption = Texts.FolderDialogTitle;
    else
        dialog.StrCaption = !AddFiles || AddFolders ? Texts.SearchFolder : Texts.AddFilesFromFolder;
    SetFilterValues(dialog, *this);
    dialog.InitialDir = LastUsedFolder;

    // A cancel or an empty folder leaves the filter settings and LastUsedFolder unchanged.
    if (!dialog.Execute() || dialog.InitialDir.empty())
        return;
    // No entry may get a relative path: a typed one is resolved as the tree resolves it.
    const std::string folder = TDirTreeView::ExpandFolderPath(dialog.InitialDir);
    // The folder and filter values are kept even when the folder does not exist, so the dialog
    // shows them next time; the folder is added only in adding mode.
    LastUsedFolder = folder;
    TakeFilterValues(dialog, *this);
    if (!FolderExistsByFind(folder))
        ShowMessageDialog(Texts.Error, Texts.DirectoryNotFound, Texts.OK);
    else if (AAdding)
        AddFolder(folder);
}

void TFileListView::ShowExportFileListDialog()
{
    QFileDialog dialog(this);
    // Two caption|pattern pairs: the list file extension first, then plain text.
    PrepareFileDialog(dialog,
                      Texts.PopUpExport,
                      Texts.FileListFileName + "|*." + FileListExportExt + "|" + Texts.TextFile + "|*.txt",
                      Texts.AllFiles);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The list file name is preselected so the user only has to confirm.
    dialog.selectFile(ToQ(Texts.FileListFileName));
    if (RunFileListDialog(dialog) != mrOK)
        return;
    const TStrArray files = ChosenFiles(dialog);
    if (files.empty())
        return;
    // A long list takes a while: the progress window, whose Cancel keeps the
    // old file; the entries stay as they are meanwhile. The window goes
    // before any box, and the list is without it after, also when the scope
    // builds what it held back.
    bool saved = false;
    const auto write = [this, &saved, &files] {
        // Without a NewOutputProgress factory no window is shown and told stays empty, so
        // RunOutput runs without a progress callback.
        std::unique_ptr<TOutputProgressObj> progress = NewOutputProgress ? NewOutputProgress() : nullptr;
        TOutputProgress told;
        if (progress) {
            progress->Start();
            told = [&progress](std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal) {
                // One step: the paths written.
                return AStep < 1 || progress->Step(0, ADone, ATotal);
            };
        }
        // Only the first chosen path is written; the result of SaveFileListToFile lands in saved
        // for the check below.
        RunOutput(std::move(told), [this, &saved, &files] { saved = SaveFileListToFile(files.front()); });
    };
    // OutputScope, when set, wraps the write; a cancel and the two caught error kinds are handled
    // here, and any other exception passes to the caller.
    std::exception_ptr error;
    try {
        if (OutputScope)
            OutputScope(write);
        else
            write();
    } catch (const EOutputCanceled&) {
        // A cancel is a note, not an error, and no failure box follows it.
        ShowMessageDialog(Texts.Note, Texts.SavingCanceled, Texts.OK);
        return;
    } catch (const EDorvaneError&) {
        // The exception is kept so that one call below builds the box for both kinds after the
        // handler has ended.
        error = std::current_exception();
    } catch (const std::bad_alloc&) {
        error = std::current_exception();
    }
    if (error) {
        // Named with the file and its reason, as the main window's saves are.
        int code = 0;
        const TErrorBoxText box = SaveFailureBoxText(files.front(), error, code);
        ShowMessageDialog(box.Caption, box.Text, Texts.OK);
        return;
    }
    // Not written, or written without the paths this format cannot hold: the user must know.
    if (!saved)
        ShowMessageDialog(Texts.Error, Texts.SavingFailed, Texts.OK);
}

void TFileListView::ShowImportFileListDialog()
{
    QFileDialog dialog(this);
    PrepareFileDialog(dialog, Texts.PopUpImport,
                      Texts.FileLists + "|*." + FileListExportExt + "|" + Texts.TextFiles + "|*.txt|" +
                          Texts.AllFiles + "|*.*",
                      Texts.AllFiles);
    // Several files may be chosen, but only the first is checked: if it is missing or not a
    // regular file, nothing is imported.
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
    SetFilterCaptions(dialog, Texts);
    // The filter captions are shared with the folder dialog; the rest belong to this dialog alone.
    dialog.StrCaption = Texts.Filter;
    dialog.StrApplyFilterOnlyForFolderSearch = Texts.ApplyFilterOnlyWhenSearching;
    dialog.StrApplyFilterAlsoForSingleFiles = Texts.ApplyFilterForSingleFiles;
    dialog.StrUpdateFileListAfterFilterChange = Texts.UpdateAfterFilterChange;
    dialog.StrAlways = Texts.Always;
    dialog.StrAsk = Texts.Ask;
    dialog.StrNever = Texts.Never;
    dialog.StrSettings = Texts.Settings;
    dialog.StrUpdateN = Texts.Update;
    dialog.StrApplicationApply = Texts.Application;
    SetFilterValues(dialog, *this);
    dialog.ApplyFilterForSingleFiles = ApplyFilterForSingleFiles;
    dialog.UpdateFileListAfterFilterChange = UpdateFileListAfterFilterChange;

    // Unlike TDirSelectDialog, whose Execute is tested as a bool, this dialog returns a modal
    // result.
    if (dialog.Execute() != mrOK)
        return;
    // The new filter is taken first, so that HasFilteredOutItems below judges the entries against
    // it.
    TakeFilterValues(dialog, *this);
    ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
    UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
    // Always removes entries the new filter excludes without asking, Ask leaves the choice to the
    // user, and Never keeps every entry.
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
    // Nothing is asked when no entry is filtered out, so the question appears only when there is
    // something to remove.
    if (!HasFilteredOutItems())
        return;
    // The message is two paragraphs, the finding and then the question, separated by an empty
    // line.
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
    // Visibility is synced first so that the dialog lists the columns as they are shown now.
    SyncColumnVisibility();
    TFileListViewColumnVisInfoArray columns;
    GetColumnVisInfo(columns);
    dialog.SetColumns(columns);
    if (dialog.Execute() != mrOK)
        return;
    // Widths are stored before SetColumnSet replaces the column set with the user's choice.
    StoreColumnWidths();
    dialog.GetColumns(columns);
    SetColumnSet(true, true, columns);
}
