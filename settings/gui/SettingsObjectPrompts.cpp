/*
 * Gives the settings object its prompts through the program's dialogs. Messages and input
 * questions go to the code-built dialog functions. File names come from a runner kept in a
 * function-local static; it starts as a modal QFileDialog and SetSettingsFileDialogRunner can
 * replace it. InstallSettingsObjDialogs hands the object a new prompts instance.
 */
#include "settings/gui/SettingsObjectPrompts.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"
#include "localization/SprResGlobal.h"

#include <QApplication>
#include <QFileDialog>

namespace {

std::string RunFileDialog(bool ASave, std::string_view ATitle, std::string_view AFileName,
                          std::string_view ADefaultExt, std::string_view AFilter)
{
    // The dialog is modal and parented to whichever window is active; with none active it has no
    // parent.
    QFileDialog dialog(QApplication::activeWindow(), ToQ(ATitle));
    dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(ToQ(ADefaultExt));
    // Qt names a filter by its description, which already holds the pattern.
    dialog.setNameFilter(ToQ(AFilter.substr(0, AFilter.find('|'))));
    if (!AFileName.empty())
        dialog.selectFile(ToQ(AFileName));
    // Cancelling, or accepting with nothing selected, answers an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return FromQ(dialog.selectedFiles().constFirst());
}

TSettingsFileDialogRunner& FileDialogRunner()
{
    // Initialised on first use, so the default runner exists before any replacement is installed.
    static TSettingsFileDialogRunner runner = RunFileDialog;
    return runner;
}

} // namespace

TSettingsFileDialogRunner SetSettingsFileDialogRunner(TSettingsFileDialogRunner ARunner)
{
    TSettingsFileDialogRunner previous = FileDialogRunner();
    // An empty runner puts the QFileDialog runner back, so FileDialogRunner() never holds an empty
    // function.
    FileDialogRunner() = ARunner ? std::move(ARunner) : TSettingsFileDialogRunner(RunFileDialog);
    return previous;
}

// The error flag is ignored, and the button caption comes from the text table.
void TSettingsObjDialogPrompts::ShowMessage(std::string_view ACaption, std::string_view AText, bool)
{
    ShowMessageDialog(ACaption, AText, SprTable[145]);
}

std::string TSettingsObjDialogPrompts::InputEdit(std::string_view ACaption, std::string_view APrompt,
                                                 std::string_view AOkCaption, std::string_view ACancelCaption,
                                                 std::string_view ADefault)
{
    return InputDialogEdit(ACaption, APrompt, AOkCaption, ACancelCaption, ADefault, false);
}

std::string TSettingsObjDialogPrompts::InputList(std::string_view ACaption, std::string_view APrompt,
                                                 std::string_view AOkCaption, std::string_view ACancelCaption,
                                                 std::string_view ADefault, const TStrArray& AItems)
{
    return InputDialogList(ACaption, APrompt, AOkCaption, ACancelCaption, ADefault, AItems);
}

std::string TSettingsObjDialogPrompts::SaveFileName(std::string_view ATitle, std::string_view AFileName,
                                                    std::string_view ADefaultExt, std::string_view AFilter)
{
    return FileDialogRunner()(true, ATitle, AFileName, ADefaultExt, AFilter);
}

std::string TSettingsObjDialogPrompts::OpenFileName(std::string_view ATitle, std::string_view ADefaultExt,
                                                    std::string_view AFilter)
{
    // Passes an empty file name, so the open dialog preselects no file.
    return FileDialogRunner()(false, ATitle, "", ADefaultExt, AFilter);
}

void InstallSettingsObjDialogs(TSettingsObj& AObj)
{
    AObj.Prompts = std::make_shared<TSettingsObjDialogPrompts>();
}
