// TVornProgObj: the program's identity and its generic application services.
// The main window owns one; it owns the settings object (through
// IProgObjSettings) and the info window object, forwards their events, runs
// the start (language, title, ZIP warning, splash, settings, command line,
// menus, window size) and the close query (automatic saving). Single
// instance, batch runs and the tray icon are built but stay off unless their
// properties switch them on. GUI thread only.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "foundation/KelBasic.h"
#include "foundation/KelConfig.h"
#include "localization/SprConsts.h"
#include "shell/VornCommandLine.h"
#include "shell/VornProgRules.h"
#include "shell/VornProgSettings.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ISettingsHostControl;
class QAbstractButton;
class QAction;
class QMenu;
class QSystemTrayIcon;
class TFileListView;
class TFileListViewCore;
class TInfoDialogObj;
class TInstanceManager;

using TProgObjOpenFilesNotification = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders)>;
using TProgObjBatchProcessProc = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders,
                                                    const TStrArray& AParameters, TKeyValueArrayObj& AKeyValues)>;
using TProgObjNewInstanceProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;
using TProgObjCodePageChangeNotification = std::function<void(std::int32_t ANewCodePage, bool AWriteBOM)>;
using TProgObjCustomControlChangeNotification =
    std::function<void(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt)>;
using TProgObjSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& ASettings)>;
using TProgObjWindowSizeLoadOrSaveNotification =
    std::function<void(const std::string& APreferredSection, TConfigSaver& ASettings)>;
using TProgObjButtonClickNotification = std::function<void(std::int32_t AControlID)>;

// The places the object reaches the system through; tests replace them.
struct TProgObjSystem {
    // The interface language as "de_AT" or "pt-BR".
    std::function<std::string()> SystemLanguage;
    std::function<TScreenSize()> ScreenSize;
    // Opens a web address; only http and https reach it.
    std::function<bool(const QUrl&)> OpenURL;
    std::function<bool()> RunningFromZip;
    // The modal warning box (caption, text).
    std::function<void(const std::string&, const std::string&)> WarningBox;
    // Shows the splash window with a picture for a duration.
    std::function<void(const QImage&, std::int32_t)> ShowSplash;
    // Pauses the start ("-wait750").
    std::function<void(std::int32_t AMilliseconds)> Sleep;
    // The error box of a failure the start goes on after.
    std::function<void(const std::exception_ptr&)> ShowError;
};
TProgObjSystem DefaultProgObjSystem();

class TVornProgObj : public QObject {
    Q_OBJECT
public:
    // AOwnerForm: the main window (may be null). ASettings: the settings
    // object; null creates the program's own (TSettingsObj).
    explicit TVornProgObj(QWidget* AOwnerForm, std::unique_ptr<IProgObjSettings> ASettings = nullptr);
    ~TVornProgObj() override;

    TProgObjSystem System;

    // --- Identity ---------------------------------------------------------
    std::string ProgID = "XX";
    const std::string& ProgName() const { return FProgName; }
    void SetProgName(std::string_view AValue);
    std::string ProgNameDE;
    TProgWebsites ProgWebsites{"example.org/de", "example.org/en", "es.example.org", "fr.example.org"};
    std::string ProgYear = "2008";
    const std::string& ProgCompilationDate() const { return FCompilationDate; }
    // Builds keep the date they were configured on; tests fix one here.
    void SetProgCompilationDate(std::string_view AValue) { FCompilationDate = AValue; }
    const std::string& ProgFileExtSettings() const { return FProgFileExtSettings; }
    void SetProgFileExtSettings(std::string_view AValue);
    std::string ProgCompilationYear() const { return CompilationYearFromDate(FCompilationDate); }
    std::string GetProgVersion() const { return VersionFromDate(FCompilationDate); }
    std::string GetProgVersionAsYYMMDD() const { return VersionAsYYMMDDFromDate(FCompilationDate); }

    // --- Languages and code page -----------------------------------------
    std::int32_t Language() const { return FLanguage; }
    const TLanguageSet& Languages() const { return FLanguages; }
    void SetLanguages(const TLanguageSet& AValue);
    std::int32_t CodePage() const { return FCodePage; }
    bool CodePageWriteBOM() const { return FCodePageWriteBOM; }

    // --- Switches -----------------------------------------------------------
    bool AllowMultipleInstances = true;
    bool EnableParameterHide = false;
    bool EnableParameterTray() const { return FEnableParameterTray; }
    void SetEnableParameterTray(bool AValue);
    bool EnableBatchProcessor = false;
    bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
    const TStrArray& FileExtensions() const { return FFileExtensions; }
    void SetFileExtensions(const TStrArray& AValue);
    bool FileExtensionSettings() const { return FFileExtensionSettings; }
    void SetFileExtensionSettings(bool AValue);
    bool MenuInfo = true;
    bool MenuSettings = true;
    bool MenuSettingsShowReset = true;

    bool SettingsAutoSaveOnExit() const { return FSettingsAutoSaveOnExit; }
    void SetSettingsAutoSaveOnExit(bool AValue);
    bool SettingsSaveToAppDir() const { return FSettingsSaveToAppDir; }
    void SetSettingsSaveToAppDir(bool AValue);
    bool SettingsSaveWindowSize() const { return FSettingsSaveWindowSize; }
    void SetSettingsSaveWindowSize(bool AValue);
    bool SettingsTabAutoStart = false;
    bool SettingsTabContextMenu = false;
    bool SettingsTabFileAssociations = true;
    bool SettingsTabProgramShortCut = false;
    bool SettingsTabCodePage() const { return FSettingsTabCodePage; }
    void SetSettingsTabCodePage(bool AValue);
    bool SettingsTabLanguage() const { return FSettingsTabLanguage; }
    void SetSettingsTabLanguage(bool AValue);
    bool SettingsTabSaveSettings() const { return FSettingsTabSaveSettings; }
    void SetSettingsTabSaveSettings(bool AValue);
    bool ShowWarningIfAppIsNotExtracted = true;
    bool SplashScreenAutoShow = true;
    std::int32_t SplashScreenDuration = 2500;
    QImage ImgSplashScreenEN;
    QImage ImgSplashScreenDE;
    QImage ImgHeaderEN;
    QImage ImgHeaderDE;
    bool TrayIconAlwaysVisible = false;
    bool TrayMinimizeToTrayIcon = false;
    bool TrayCloseToTrayIcon = false;

    // --- Batch ----------------------------------------------------------------
    TKeyValueArrayObj BatchParameters;
    // Targets of the batch path; not owned.
    TFileListViewCore* AttachedFileList = nullptr;
    TBatchOutputTarget* AttachedOutputPanel = nullptr;

    // --- Events ------------------------------------------------------------
    TProgObjNewInstanceProc OnNewInstance;
    TProgObjBatchProcessProc OnBatchProcess;
    TProgObjOpenFilesNotification OnOpenFiles;
    TLanguageChangeNotification OnLanguageChange;
    // Runs the steps of one language switch the user makes (the registered
    // controls take the new texts, then OnLanguageChange) as one piece of
    // work: the main window builds what the switch touches once, at its end.
    // Unset, the steps just run.
    std::function<void(const std::function<void()>& ASteps)> LanguageChangeScope;
    TProgObjCodePageChangeNotification OnCodePageChange;
    TProgObjCustomControlChangeNotification OnSettingsCustomInputChange;
    TProgObjSettingsLoadOrSaveNotification OnSettingsLoad;
    TProgObjSettingsLoadOrSaveNotification OnSettingsSave;
    std::function<void()> OnSettingsReset;
    TProgObjWindowSizeLoadOrSaveNotification OnWindowSizeLoad;
    TProgObjWindowSizeLoadOrSaveNotification OnWindowSizeSave;
    TProgObjButtonClickNotification OnSettingsButtonClick;

    // --- State of the run ---------------------------------------------------
    bool BatchMode = false;
    bool InstanceWillBeClosed = false;
    // False when the start decided that no main window appears.
    bool ShowMainForm = true;
    // The start asked the program to end (another instance runs, a batch ran).
    bool TerminateRequested = false;
    // A batch handler failed: the run ends with exit code 1.
    bool BatchFailed = false;

    QWidget* OwnerForm() const { return FOwnerForm; }
    IProgObjSettings& Settings() { return *FSettings; }
    TInfoDialogObj& InfoObject() { return *FInfo; }
    TInstanceManager* InstanceManager() const { return FInstanceManager.get(); }
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
    QMenuBar* MainMenu() const { return FMainMenu; }

    // --- Option pages: wrappers over the settings object ---------------------
    // A text ID given as an integer is a general text; one given as a
    // TVariant a program text (value + 770). A TVariant that holds no number
    // adds nothing and gives -1; so does every wrapper without a settings object.
    void SetCustomTabCaption(std::int32_t ATab, const TVariant& AText);
    std::int32_t AddCustomTab(std::int32_t ATextID, std::string_view ASection);
    std::int32_t AddCustomTabProgText(const TVariant& AText, std::string_view ASection);
    std::int32_t AddCustomLabel(std::int32_t ATab, std::int32_t ATextID, bool AHeading, bool AAddBeside = false,
                                std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomLabelProgText(std::int32_t ATab, const TVariant& AText, bool AHeading,
                                        bool AAddBeside = false, std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomCheckBox(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey, bool ADefault,
                                   bool AAsRadioButton = false, bool AAddBeside = false, std::int32_t AIndent = 0);
    std::int32_t AddCustomCheckBoxProgText(std::int32_t ATab, const TVariant& AText, std::string_view AKey,
                                           bool ADefault, bool AAsRadioButton = false, bool AAddBeside = false,
                                           std::int32_t AIndent = 0);
    std::int32_t AddCustomRadioGroup(std::int32_t ATab, std::string_view AKey, std::int32_t ADefaultIndex);
    std::int32_t AddCustomRadioButtonProgText(std::int32_t ATab, std::int32_t AGroup, std::int32_t AValue,
                                              std::string_view AKey, const TVariant& AText, bool AAddBeside = false,
                                              std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                               std::string_view ADefault, bool ACaptionRight = false, bool AAddBeside = false,
                               std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomEditProgText(std::int32_t ATab, const TVariant& AText, std::string_view AKey,
                                       std::string_view ADefault, bool ACaptionRight = false, bool AAddBeside = false,
                                       std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomColorEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                    std::string_view ADefault, bool ACaptionRight = false, bool AAddBeside = false,
                                    std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomFontNameEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                       std::string_view ADefault, bool ACaptionRight = false,
                                       bool AAddBeside = false, std::int32_t AIndent = 0, std::int32_t AWidth = 0);
    std::int32_t AddCustomCodePageComboBox(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                           std::int32_t ADefaultCodePage, bool ACaptionRight = false,
                                           bool AAddBeside = false, std::int32_t AIndent = 0,
                                           std::int32_t AWidth = 0);
    std::string GetCustomValueText(std::int32_t AIndex, std::string_view ADefault) const;
    bool GetCustomValueBool(std::int32_t AIndex, bool ADefault) const;
    std::int32_t GetCustomValueInt(std::int32_t AIndex, std::int32_t ADefault) const;
    double GetCustomValueFloat(std::int32_t AIndex, double ADefault) const;
    std::uint32_t GetCustomValueColor(std::int32_t AIndex, std::uint32_t ADefault) const;
    // Registers an option panel (and gives its links the referrer), the file
    // list under a section, a check box under a section and key.
    std::int32_t AttachSettingsContainer(const std::shared_ptr<ISettingsHostControl>& AContainer);
    std::int32_t AttachFileListView(TFileListView* AList, std::string_view ASection);
    std::int32_t AttachCheckBox(QAbstractButton* ACheckBox, std::string_view ASection, bool ADefault,
                                std::string_view AKey);

    // --- Operations -----------------------------------------------------------
    // The info window's introduction paragraphs (program texts).
    void SetHelpTexts(const TVariant& AText1, const TVariant& AText2, const TVariant& AText3);

    bool StartUp();
    // The close query: automatic saving, then close-to-tray. False keeps the
    // window open.
    bool OwnerCloseQuery();
    void InstanceNotification();
    void InstanceParams(const TStrArray& AParams, bool ABatch);
    void ProcessParameters(bool ABatch, const TStrArray& AParameters);

    void ChooseLanguage();
    void ApplyLanguage(std::int32_t ALanguage);
    void ApplyTitle();
    std::string TitleText() const;
    void ShowSplashScreen();
    void BuildMenus();
    void BuildProfilesMenu();
    void SaveWindowSize(TConfigSaver& ADocument);
    void LoadWindowSize(TConfigSaver& ADocument);
    void MaximizeIfTooBig();
    void CreateTrayIcon();
    std::string GetURLRef(std::string_view AKind) const;
    std::string GetInfoURL(std::int32_t AKind) const;
    // False when the address is not http(s) or the opener failed.
    bool OpenWebPage(std::string_view AAddress, std::string_view AKind);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void HookSettingsEvents();
    QAction* AddMenuEntry(QMenu* AMenu, const QString& AName, std::int32_t ATag);
    void AddSettingsEntry(QMenu* AMenu, const QString& AName, std::int32_t ATag);
    void RestoreFromTray();
    void SetCaption(const char* AName, const std::string& ACaption);

    QPointer<QWidget> FOwnerForm;
    QPointer<QMenuBar> FMainMenu;
    std::unique_ptr<IProgObjSettings> FSettings;
    std::unique_ptr<TInfoDialogObj> FInfo;
    std::unique_ptr<TInstanceManager> FInstanceManager;
    QSystemTrayIcon* FTrayIcon = nullptr;
    QMenu* FTrayMenu = nullptr;
    bool FCloseRequestedFromTray = false;
    bool FCloseQueryInstalled = false;
    // Set while a close request is answered, and while it is handed on to
    // the form's own close handling.
    bool FAnsweringClose = false;
    bool FHandingCloseOn = false;

    std::string FProgName = "ProgName";
    std::string FCompilationDate;
    std::string FProgFileExtSettings = "cfg";
    std::int32_t FLanguage = 0;
    TLanguageSet FLanguages{langEN, langDE};
    std::int32_t FCodePage = 65001;
    bool FCodePageWriteBOM = false;
    bool FEnableParameterTray = false;
    TStrArray FFileExtensions;
    bool FFileExtensionSettings = true;
    bool FSettingsAutoSaveOnExit = false;
    bool FSettingsSaveToAppDir = false;
    bool FSettingsSaveWindowSize = true;
    bool FSettingsTabCodePage = false;
    bool FSettingsTabLanguage = true;
    bool FSettingsTabSaveSettings = true;
};

// The values the main window gives its program object: the program's
// identity, languages, settings pages and pictures.
void AssignDorvaneProgramValues(TVornProgObj& AProgram);
