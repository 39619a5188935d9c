// The program object's way to the settings object: IProgObjSettings over a
// TSettingsObj it owns, and the output-options panel as a batch target.
// GUI thread only.
#pragma once

#include "settings/KelSettingsObject.h"
#include "shell/VornCommandLine.h"
#include "shell/VornProgSettings.h"

#include <QPointer>

#include <functional>
#include <memory>

class TSaveSettingsContainer;
class TSettingsObjDialog;

// Most overrides forward straight to FObject with no checks of their own. ShowSettingsDialog
// instead calls the replaceable ShowDialog.
class TSettingsObjLink : public IProgObjSettings {
public:
    TSettingsObjLink();
    ~TSettingsObjLink() override;

    TSettingsObj& Object() { return FObject; }
    // Always the address of the owned member, so this link never hands out null through the
    // interface.
    TSettingsObj* SettingsObject() override { return &FObject; }
    // Shows the settings dialog at a page (the object's own dialog unless
    // replaced).
    std::function<void(std::int32_t APage)> ShowDialog;

    void SetEvents(const TProgObjSettingsEvents& AEvents) override;
    void SetDialogParent(QWidget* AParent) override;
    // These setters change FObject at once and keep no copy here, like SetValues.
    void SetProgName(std::string_view AValue) override { FObject.ProgName = AValue; }
    void SetProgFileExtSettings(std::string_view AValue) override { FObject.SetProgFileExtSettings(AValue); }
    void SetLanguages(const TLanguageSet& AValue) override { FObject.Languages = AValue; }
    void SetEnableParameterTray(bool AValue) override { FObject.EnableParameterTray = AValue; }
    void SetTabCodePage(bool AValue) override { FObject.TabCodePage = AValue; }
    void SetTabLanguage(bool AValue) override { FObject.TabLanguage = AValue; }
    void SetTabSaveSettings(bool AValue) override { FObject.TabSaveSettings = AValue; }
    void SetSaveToAppDir(bool AValue) override { FObject.SetSaveToAppDir(AValue); }
    void SetSaveWindowSize(bool AValue) override { FObject.SetSaveWindowSize(AValue); }
    void SetAutoSaveOnExit(bool AValue) override { FObject.SetAutoSaveOnExit(AValue); }
    void SetFileExtensionSettings(bool AValue) override { FObject.FileExtensionSettings = AValue; }
    void SetFileExtensions(const TStrArray& AValue) override { FObject.FileExtensions = AValue; }
    void SetBatchMode(bool AValue) override { FObject.BatchMode = AValue; }
    void SetValues(const TProgObjSettingsValues& AValues) override;
    // Read from FObject on each call, so no separate copy can go stale here.
    bool SaveToAppDir() const override { return FObject.SaveToAppDir(); }
    bool SaveWindowSize() const override { return FObject.SaveWindowSize(); }
    bool AutoSaveOnExit() const override { return FObject.AutoSaveOnExit(); }

    void SetLanguage(std::int32_t ALanguage) override { FObject.SetLanguage(ALanguage); }
    void SetControlsLanguage(std::int32_t ALanguage) override { FObject.SetControlsLanguage(ALanguage); }
    void SetURLAppendix(std::string_view AAppendix, std::string_view APart) override
    {
        FObject.SetURLAppendix(AAppendix, APart);
    }
    void SetProgURLRef(std::string_view AValue) override { FObject.ProgURLRef = AValue; }

    // Load results come straight from the settings object; this link adds no error handling of its
    // own.
    bool LoadStartSettings() override { return FObject.LoadStartSettings(); }
    bool LoadSettings(std::string_view AName, bool AShowMessage) override
    {
        return FObject.LoadSettings(AName, AShowMessage);
    }
    void DoAutoSave() override { FObject.DoAutoSave(); }
    void ReportFileError(const std::exception_ptr& AError) override { FObject.ReportFileError(AError); }
    void HoldReports() override { FObject.HoldReports(); }
    void ShowHeldReports() override { FObject.ShowHeldReports(); }
    void ResetSettings() override { FObject.ResetSettings(); }
    TStrArray GetProfileNames(bool AProgramFolder, bool AUserFolder) const override
    {
        return FObject.GetProfileNames(AProgramFolder, AUserFolder);
    }
    bool SaveSplitterPositions(TConfigSaver& ASettings) const override
    {
        return FObject.SaveSplitterPositions(ASettings);
    }
    bool LoadSplitterPositions(const TConfigSaver& ASettings) override
    {
        return FObject.LoadSplitterPositions(ASettings);
    }
    void BuildSettingsContainers() override { FObject.BuildSettingsContainers(); }
    // Index-based lookups are passed through unchecked, so any range rule is the settings
    // object's.
    std::int32_t GetCustomTabCount() const override { return FObject.GetCustomTabCount(); }
    std::string GetCustomTabCaption(std::int32_t AIndex) const override { return FObject.GetCustomTabCaption(AIndex); }
    bool GetCustomTabDividerAfter(std::int32_t AIndex) const override
    {
        return FObject.GetCustomTabDividerAfter(AIndex);
    }
    // Goes through ShowDialog so that a replacement set after construction takes effect. An empty
    // ShowDialog makes this do nothing.
    void ShowSettingsDialog(std::int32_t APage) override
    {
        if (ShowDialog)
            ShowDialog(APage);
    }

private:
    // Must be declared before FDialog, since the constructor builds the dialog from it in the
    // initializer list.
    TSettingsObj FObject;
    // Declared after the object it hooks into, so it goes first.
    std::unique_ptr<TSettingsObjDialog> FDialog;
};

// The output-options panel as the target of the batch path.
class TSaveSettingsContainerBatchTarget : public TBatchOutputTarget {
public:
    // APanel may be null. Every setter then does nothing, and SetValuesFromPath gives false.
    explicit TSaveSettingsContainerBatchTarget(TSaveSettingsContainer* APanel);
    void SetValFolder(std::string_view AValue) override;
    void SetValName(std::string_view AValue) override;
    void SetValFormat(std::string_view AValue) override;
    void SetOptOpenFileAfterCreating(bool AValue) override;
    void SetOptDeleteOriginalFile(bool AValue) override;
    bool SetValuesFromPath(std::string_view APath) override;

private:
    // A QPointer goes null when the panel is destroyed. A target that outlives its panel therefore
    // turns calls into no-ops instead of uses of a freed widget.
    QPointer<TSaveSettingsContainer> FPanel;
};
