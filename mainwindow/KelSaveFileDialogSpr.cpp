/*
 * Builds a save-file request from an extension, optional title and description, a start folder and
 * a default name, and hands it to a replaceable runner, which is a QFileDialog unless one is
 * installed. The chosen path may then go through the program's own overwrite question. Every
 * title, filter and message text is looked up in SprTable by text ID. The only state is the
 * runner, held in one function-local static that SetSaveFileDialogRunner swaps.
 */
#include "mainwindow/KelSaveFileDialogSpr.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelControlHelpers.h"
#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelUnicode.h"
#include "localization/SprResGlobal.h"

#include <QApplication>
#include <QFileDialog>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Runs a modal save dialog over the active window. It returns the first selected path, or an empty
// string when the dialog is not accepted or nothing is selected.
std::string RunQtSaveDialog(const TSaveFileDialogRequest& ARequest)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    // Our own question follows; the dialog's would come first and twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setWindowTitle(QString::fromStdString(ARequest.Title));
    // Converts the program's filter form to Qt's name-filter syntax.
    dialog.setNameFilter(QString::fromStdString(DialogFilterToQtFilter(ARequest.Filter, "")));
    // Qt appends this suffix when the typed name has none.
    dialog.setDefaultSuffix(QString::fromStdString(ARequest.DefaultExtension));
    if (!ARequest.StartFolder.empty())
        dialog.setDirectory(QString::fromStdString(ARequest.StartFolder));
    dialog.selectFile(QString::fromStdString(ARequest.DefaultFileName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

TSaveFileDialogRunner& Runner()
{
    // The static is initialised on first use, so the default runner exists even if
    // SetSaveFileDialogRunner is never called.
    static TSaveFileDialogRunner runner = &RunQtSaveDialog;
    return runner;
}

bool PathExists(std::string_view AFileName)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. Errors go into ec, and a status of unknown type reads as not existing.
    return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(AFileName), ec));
}

} // namespace

TSaveFileDialogRunner SetSaveFileDialogRunner(TSaveFileDialogRunner ARunner)
{
    // The current runner is moved out first so it can be returned. An empty ARunner puts the Qt
    // dialog back, so the stored runner is never empty.
    TSaveFileDialogRunner previous = std::move(Runner());
    Runner() = ARunner ? std::move(ARunner) : TSaveFileDialogRunner(&RunQtSaveDialog);
    return previous;
}

std::string GetFileTypeDescription(std::string_view AExtension, bool APlural)
{
    // Extensions outside the listed groups fall back to texts 9 and 10. Only the text group drops
    // the prefix. Example: an image extension "png" gives "PNG-" followed by text 488, or text 489
    // when APlural is set.
    std::int32_t singular = 9;
    std::int32_t plural = 10;
    bool prefix = true;
    switch (GetFileExtensionGroup(AExtension)) {
    case fegText: singular = 469; plural = 470; prefix = false; break;
    case fegImage: singular = 488; plural = 489; break;
    case fegDocument: singular = 482; plural = 483; break;
    case fegWebPage: singular = 477; plural = 474; break;
    case fegFont: singular = 493; plural = 494; break;
    default: break;
    }
    // This is a reference into SprTable; both return paths build a new string from it.
    const std::string& text = SprTable[APlural ? plural : singular];
    if (!prefix)
        return text;
    return AsciiUpperCase(AExtension) + "-" + text;
}

std::string GetSaveDialogTitle(std::string_view AExtension)
{
    return SprTable[157] + " " + GetFileTypeDescription(AExtension, false);
}

std::string GetSaveDialogFilter(std::string_view AExtension)
{
    return MakeDialogFilterItem(GetFileTypeDescription(AExtension, true), AExtension);
}

std::string ShowSaveFileDialog(std::string_view ADefaultFileName, std::string_view AExtension,
                               std::string_view AStartFolder, bool AConfirmOverwrite, std::string_view ATitle,
                               std::string_view ADescription)
{
    TSaveFileDialogRequest request;
    request.StartFolder = std::string(AStartFolder);
    // An empty title or description is replaced by the one derived from the extension. The default
    // suffix is always lower-cased here, whatever case the caller used.
    request.Title = ATitle.empty() ? GetSaveDialogTitle(AExtension) : std::string(ATitle);
    request.Filter = ADescription.empty() ? GetSaveDialogFilter(AExtension)
                                          : MakeDialogFilterItem(ADescription, AExtension);
    request.DefaultFileName = std::string(ADefaultFileName);
    request.DefaultExtension = AsciiLowerCase(AExtension);

    // Both an empty answer and one that already is the no-file marker count as a cancel, so
    // callers only ever test for the marker.
    std::string chosen = Runner()(request);
    if (chosen.empty() || IsNulMarker(chosen))
        return NulMarker();
    // ADelete is false here, so a Yes leaves the existing file in place.
    if (AConfirmOverwrite && !ConfirmOverwrite(chosen, false))
        return NulMarker();
    return chosen;
}

bool ConfirmOverwrite(std::string_view AFileName, bool ADelete)
{
    // A path that does not exist needs no question.
    if (!PathExists(AFileName))
        return true;
    const std::string text =
        SprTable[119] + "\r\n\r\n" + std::string(AFileName) + "\r\n\r\n" + SprTable[120];
    // Anything but a Yes returns false, and then nothing is deleted.
    if (!AskYesNo(SprTable[2], text, SprTable[146], SprTable[147], true))
        return false;
    // With ADelete, the result is whether the file is really gone afterwards.
    return !ADelete || DeleteExistingFile(AFileName);
}

bool DeleteExistingFile(std::string_view AFileName)
{
    std::error_code ec;
    // The error from remove is not read. The existence check below decides the result, so a file
    // that is already gone counts as removed.
    std::filesystem::remove(std::filesystem::path(AFileName), ec);
    // Some file systems report the removal a moment late.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!PathExists(AFileName))
        return true;
    // The error box names the file that is still there.
    ShowMessageDialog(SprTable[7],
                      SprTable[129] + "\r\n\r\n" + std::string(AFileName) + "\r\n\r\n" + SprTable[131], SprTable[145]);
    return false;
}
