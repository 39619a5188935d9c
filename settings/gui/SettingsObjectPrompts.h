// The settings object's messages and questions as the program shows them:
// the code-built message and input dialogs, and QFileDialog for settings
// files behind a replaceable runner. GUI thread only.
#pragma once

#include "settings/KelSettingsObject.h"

#include <functional>
#include <string>
#include <string_view>

// Asks for a settings file to save (ASave) or open; the chosen path, or empty
// when cancelled. AFilter is "description (*.ext)|*.ext". Tests install their
// own; returns the previous runner.
using TSettingsFileDialogRunner =
    std::function<std::string(bool ASave, std::string_view ATitle, std::string_view AFileName,
                              std::string_view ADefaultExt, std::string_view AFilter)>;
TSettingsFileDialogRunner SetSettingsFileDialogRunner(TSettingsFileDialogRunner ARunner);

class TSettingsObjDialogPrompts : public ISettingsObjPrompts {
public:
    void ShowMessage(std::string_view ACaption, std::string_view AText, bool AError) override;
    std::string InputEdit(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                          std::string_view ACancelCaption, std::string_view ADefault) override;
    std::string InputList(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                          std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems) override;
    std::string SaveFileName(std::string_view ATitle, std::string_view AFileName, std::string_view ADefaultExt,
                             std::string_view AFilter) override;
    std::string OpenFileName(std::string_view ATitle, std::string_view ADefaultExt, std::string_view AFilter) override;
};

// Gives the settings object the program's dialogs.
void InstallSettingsObjDialogs(TSettingsObj& AObj);
