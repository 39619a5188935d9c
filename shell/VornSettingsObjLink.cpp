/*
 * Connects the program object to a TSettingsObj that the link owns. The constructor wires a
 * settings dialog and the object's prompt dialogs to that object, and SetEvents and SetValues then
 * copy the program's callbacks and starting values onto it. TSaveSettingsContainerBatchTarget
 * passes batch output options on to an output panel. The dialog is built from FObject in the
 * member initializer list, so FObject must already exist, which its earlier declaration in the
 * header ensures.
 */
#include "shell/VornSettingsObjLink.h"

#include "settings/gui/SaveSettingsContainer.h"
#include "settings/gui/SettingsDialog.h"
#include "settings/gui/SettingsObjectPrompts.h"

TSettingsObjLink::TSettingsObjLink() : FDialog(std::make_unique<TSettingsObjDialog>(FObject))
{
    InstallSettingsObjDialogs(FObject);
    // The default ShowDialog captures this, so it is valid only while the link lives. Assigning a
    // new ShowDialog replaces it, and ShowSettingsDialog then calls the replacement.
    ShowDialog = [this](std::int32_t APage) { FDialog->ShowSettingsDialog(APage); };
}

TSettingsObjLink::~TSettingsObjLink() = default;

void TSettingsObjLink::SetEvents(const TProgObjSettingsEvents& AEvents)
{
    FObject.OnLanguageChange = AEvents.OnLanguageChange;
    FObject.OnLanguageSwitched = AEvents.OnLanguageSwitched;
    FObject.OnCodePageChange = AEvents.OnCodePageChange;
    FObject.OnSaveSettingsChange = AEvents.OnSaveSettingsChange;
    FObject.OnProfilesChange = AEvents.OnProfilesChange;
    FObject.OnCustomControlChange = AEvents.OnCustomControlChange;
    FObject.OnButtonClick = AEvents.OnButtonClick;
    FObject.OnLoadSettings = AEvents.OnLoadSettings;
    FObject.OnSaveSettings = AEvents.OnSaveSettings;
    // The settings object passes itself to OnResetSettings, while the program's handler takes no
    // arguments. The lambda drops the pointer and skips the call when no handler was given, so an
    // empty std::function is never invoked.
    auto reset = AEvents.OnResetSettings;
    FObject.OnResetSettings = [reset](TSettingsObj*) {
        if (reset)
            reset();
    };
}

void TSettingsObjLink::SetDialogParent(QWidget* AParent)
{
    FDialog->SetParentWindow(AParent);
}

void TSettingsObjLink::SetValues(const TProgObjSettingsValues& AValues)
{
    // Language and the file-extension settings go through setters on the object; every other value
    // is a plain field copy.
    FObject.SetLanguage(AValues.Language);
    FObject.Languages = AValues.Languages;
    FObject.TabCodePage = AValues.TabCodePage;
    FObject.TabLanguage = AValues.TabLanguage;
    FObject.TabSaveSettings = AValues.TabSaveSettings;
    FObject.TabAutoStart = AValues.TabAutoStart;
    FObject.TabContextMenu = AValues.TabContextMenu;
    FObject.TabFileAssociations = AValues.TabFileAssociations;
    FObject.TabProgramShortCut = AValues.TabProgramShortCut;
    FObject.ProgName = AValues.ProgName;
    FObject.ProgNameDE = AValues.ProgNameDE;
    FObject.ProgID = AValues.ProgID;
    FObject.ProgURLRef = AValues.ProgURLRef;
    FObject.ProgVersionAsYYMMDD = AValues.ProgVersionAsYYMMDD;
    FObject.SetProgFileExtSettings(AValues.ProgFileExtSettings);
    FObject.ProgWebsiteDE = AValues.ProgWebsiteDE;
    FObject.ProgWebsiteEN = AValues.ProgWebsiteEN;
    FObject.ProgWebsiteES = AValues.ProgWebsiteES;
    FObject.ProgWebsiteFR = AValues.ProgWebsiteFR;
    FObject.CodePage = AValues.CodePage;
    FObject.CodePageWriteBOM = AValues.CodePageWriteBOM;
    FObject.EnableParameterTray = AValues.EnableParameterTray;
    FObject.EnableBatchProcessor = AValues.EnableBatchProcessor;
    FObject.FileExtensionSettings = AValues.FileExtensionSettings;
    FObject.FileExtensions = AValues.FileExtensions;
}

TSaveSettingsContainerBatchTarget::TSaveSettingsContainerBatchTarget(TSaveSettingsContainer* APanel) : FPanel(APanel)
{
}

void TSaveSettingsContainerBatchTarget::SetValFolder(std::string_view AValue)
{
    if (FPanel)
        FPanel->SetValFolder(AValue);
}

void TSaveSettingsContainerBatchTarget::SetValName(std::string_view AValue)
{
    if (FPanel)
        FPanel->SetValName(AValue);
}

void TSaveSettingsContainerBatchTarget::SetValFormat(std::string_view AValue)
{
    if (FPanel)
        FPanel->SetValFormat(AValue);
}

void TSaveSettingsContainerBatchTarget::SetOptOpenFileAfterCreating(bool AValue)
{
    if (FPanel)
        FPanel->SetOptOpenFileAfterCreating(AValue);
}

void TSaveSettingsContainerBatchTarget::SetOptDeleteOriginalFile(bool AValue)
{
    if (FPanel)
        FPanel->SetOptDeleteOriginalFile(AValue);
}

bool TSaveSettingsContainerBatchTarget::SetValuesFromPath(std::string_view APath)
{
    // False when there is no panel, otherwise the panel's own result.
    return FPanel && FPanel->SetValuesFromPath(APath);
}
