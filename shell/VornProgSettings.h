// What the program object uses of the settings object: the values it hands
// over, the files it has loaded and saved, the menus' questions and the
// settings dialog. The program object owns one implementation and is the main
// window's only way to it. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelConfig.h"
#include "localization/SprConsts.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// The values the start hands to the settings object in one step.
struct TProgObjSettingsValues {
    std::int32_t Language = 0;
    TLanguageSet Languages;
    bool TabCodePage = false;
    bool TabLanguage = true;
    bool TabSaveSettings = true;
    bool TabAutoStart = false;
    bool TabContextMenu = false;
    bool TabFileAssociations = true;
    bool TabProgramShortCut = false;
    std::string ProgName;
    std::string ProgNameDE;
    std::string ProgID;
    std::string ProgURLRef;
    std::string ProgVersionAsYYMMDD;
    std::string ProgFileExtSettings;
    std::string ProgWebsiteDE;
    std::string ProgWebsiteEN;
    std::string ProgWebsiteES;
    std::string ProgWebsiteFR;
    std::int32_t CodePage = 65001;
    bool CodePageWriteBOM = false;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    bool FileExtensionSettings = true;
    // "ext|description" lines.
    TStrArray FileExtensions;
};

// The settings object's events the program object listens to.
struct TProgObjSettingsEvents {
    std::function<void(std::int32_t ANewLanguage)> OnLanguageChange;
    // The new language's texts are in, an open settings dialog not yet
    // re-captioned.
    std::function<void(std::int32_t ANewLanguage)> OnLanguageSwitched;
    std::function<void(std::int32_t ANewCodePage, bool AWriteBOM)> OnCodePageChange;
    std::function<void()> OnSaveSettingsChange;
    std::function<void()> OnProfilesChange;
    std::function<void(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt)>
        OnCustomControlChange;
    std::function<void(std::int32_t AControlID)> OnButtonClick;
    std::function<void(TConfigSaver& ASettings)> OnLoadSettings;
    std::function<void(TConfigSaver& ASettings)> OnSaveSettings;
    std::function<void()> OnResetSettings;
};

class QWidget;
class TSettingsObj;

class IProgObjSettings {
public:
    virtual ~IProgObjSettings() = default;

    // The settings object itself, for the option-page wrappers; null for a
    // stand-in.
    virtual TSettingsObj* SettingsObject() { return nullptr; }

    virtual void SetEvents(const TProgObjSettingsEvents& AEvents) = 0;
    // The window the settings dialog belongs to (the main window).
    virtual void SetDialogParent(QWidget* /*AParent*/) {}

    // Writers the program object's own writers pass values on to.
    virtual void SetProgName(std::string_view AValue) = 0;
    virtual void SetProgFileExtSettings(std::string_view AValue) = 0;
    virtual void SetLanguages(const TLanguageSet& AValue) = 0;
    virtual void SetEnableParameterTray(bool AValue) = 0;
    virtual void SetTabCodePage(bool AValue) = 0;
    virtual void SetTabLanguage(bool AValue) = 0;
    virtual void SetTabSaveSettings(bool AValue) = 0;
    virtual void SetSaveToAppDir(bool AValue) = 0;
    virtual void SetSaveWindowSize(bool AValue) = 0;
    virtual void SetAutoSaveOnExit(bool AValue) = 0;
    virtual void SetFileExtensionSettings(bool AValue) = 0;
    virtual void SetFileExtensions(const TStrArray& AValue) = 0;
    virtual void SetBatchMode(bool AValue) = 0;
    // Every value of the start at once (the language through its writer).
    virtual void SetValues(const TProgObjSettingsValues& AValues) = 0;
    virtual bool SaveToAppDir() const = 0;
    virtual bool SaveWindowSize() const = 0;
    virtual bool AutoSaveOnExit() const = 0;

    // Language: the writer switches the text table when the number is new.
    virtual void SetLanguage(std::int32_t ALanguage) = 0;
    virtual void SetControlsLanguage(std::int32_t ALanguage) = 0;
    virtual void SetURLAppendix(std::string_view AAppendix, std::string_view AAppendixForURLPart) = 0;
    virtual void SetProgURLRef(std::string_view AValue) = 0;

    // Files.
    virtual bool LoadStartSettings() = 0;
    virtual bool LoadSettings(std::string_view AName, bool AShowMessage) = 0;
    virtual void DoAutoSave() = 0;
    // The error box of a settings file that could not be read; while held
    // (the start, until the main window is up) it waits for ShowHeldReports.
    virtual void ReportFileError(const std::exception_ptr& AError) = 0;
    virtual void HoldReports() = 0;
    virtual void ShowHeldReports() = 0;
    virtual void ResetSettings() = 0;
    virtual TStrArray GetProfileNames(bool AProgramFolder, bool AUserFolder) const = 0;
    virtual bool SaveSplitterPositions(TConfigSaver& ASettings) const = 0;
    virtual bool LoadSplitterPositions(const TConfigSaver& ASettings) = 0;
    virtual void BuildSettingsContainers() = 0;

    // The settings menu's questions and its dialog.
    virtual std::int32_t GetCustomTabCount() const = 0;
    virtual std::string GetCustomTabCaption(std::int32_t AIndex) const = 0;
    virtual bool GetCustomTabDividerAfter(std::int32_t AIndex) const = 0;
    // A custom tab index, or 7000 code page, 7001 language, 7002 save and
    // load settings, 7003 system integration.
    virtual void ShowSettingsDialog(std::int32_t APage) = 0;
};

// Settings pages of the menu entries.
inline constexpr std::int32_t SettingsPageCodePage = 7000;
inline constexpr std::int32_t SettingsPageLanguage = 7001;
inline constexpr std::int32_t SettingsPageSaveSettings = 7002;
inline constexpr std::int32_t SettingsPageSystemIntegration = 7003;
