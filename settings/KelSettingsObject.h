// TSettingsObj: the hub of the program's settings. It keeps the registered
// host controls (option panels, the file list, check boxes ...) and saves,
// loads, resets and re-captions them as a group; keeps the custom tabs and
// controls of the settings dialog with their values; reads and writes the
// start file, profiles, free settings files and the language file; and
// remembers the language, the default code page and the save-settings
// choices.
//
// Plain C++: hosts come in through ISettingsHostControl adapters (the
// widget adapters live in settings/gui), messages and file dialogs through
// ISettingsObjPrompts, and the settings dialog through hooks. The object
// owns the adapters, never the controls behind them. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelColors.h"
#include "foundation/KelConfig.h"
#include "localization/SprConsts.h"
#include "settings/KelSettingsHostControls.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TSettingsObjHostControlKind : std::int32_t {
    hckSettingsContainer = 0,
    hckFileListView = 1,
    hckSaveSettingsContainer = 2,
    hckCheckBox = 3,
    hckRadioButton = 4,
    hckComboBoxText = 5,
    hckTextComboBox = 6,
    hckSplitterPanel = 7,
    hckVirtualListView = 8,
};

struct TSettingsObjHostControl {
    std::shared_ptr<ISettingsHostControl> Control;
    std::string Section;
    std::string Key;
    std::int32_t DefaultInt = 0;
    std::string DefaultText;
    TSettingsObjHostControlKind Kind = hckCheckBox;
    // Layout flags of a list view's table; always false here.
    bool WithIDs = false;
    bool WithCheckMarks = false;
};

enum TSettingsObjCustomControlType : std::int32_t {
    ctLabelHeading = 0,
    ctLabel = 1,
    ctCheckBox = 2,
    ctRadioButton = 3,
    ctEdit = 4,
    ctEditTextTop = 5,
    ctEditTextRight = 6,
    ctComboBox = 7,
    ctComboBoxTextTop = 8,
    ctComboBoxTextRight = 9,
    ctButtonEditText = 10,
    ctButton = 11,
    ctRadioGroup = 12,
    ctRadioGroupItem = 13,
    ctColorEditTextTop = 14,
    ctColorEditTextRight = 15,
    ctFontNameEditTextTop = 16,
    ctFontNameEditTextRight = 17,
    ctCodePageComboBoxTextTop = 18,
    ctCodePageComboBoxTextRight = 19,
    ctAlignmentComboBoxTextTop = 20,
    ctAlignmentComboBoxTextRight = 21,
    ctAlignmentVerticalComboBoxTextTop = 22,
    ctAlignmentVerticalComboBoxTextRight = 23,
    ctButtonResetControls = 24,
    ctButtonColumnsDialog = 25,
    ctCheckBoxCharacters = 26,
};

// What a ctButtonColumnsDialog needs of the list it is linked to.
class ISettingsColumnsDialogHost {
public:
    virtual ~ISettingsColumnsDialogHost() = default;
    virtual void ShowColumnsDialog() = 0;
};

struct TSettingsObjCustomTab {
    std::int32_t TabCaptionSprId = -1;
    std::int32_t MenuCaptionSprId = -1;
    bool DividerAfter = false;
    std::string INISection;
};

struct TSettingsObjCustomControl {
    std::int32_t TabIndex = 0;
    // Its own index; for a radio button of a group the value it stands for.
    std::int32_t ID = 0;
    // For a radio button of a group: the text the group stores for it.
    std::string RadioKey;
    std::int32_t GroupIndex = -1;
    bool HasKey = false;
    std::int32_t CaptionSprId = -1;
    std::int32_t DescriptionSprId = 0;
    TSettingsObjCustomControlType ControlType = ctLabel;
    std::int32_t LinkedIndex = -1;
    // The file list whose columns dialog a ctButtonColumnsDialog opens; not owned.
    ISettingsColumnsDialogHost* LinkedObject = nullptr;
    std::int32_t Indent = 0;
    // 0 natural width, -1 to the right edge.
    std::int32_t Width = 0;
    std::string INIKey;
    std::int32_t ValueInt = 0;
    std::int32_t DefaultInt = 0;
    // The stored form of the value.
    std::string ValueText;
    std::string DefaultText;
    bool AddBeside = false;
    // For a radio group: its buttons in adding order.
    TIntArray Members;
    // For the combo-box types: the item texts.
    TStrArray Items;
};

// Messages and file dialogs of the settings object. The GUI installs the
// code-built dialogs and QFileDialog; without prompts nothing is shown and
// every question counts as cancelled.
class ISettingsObjPrompts {
public:
    virtual ~ISettingsObjPrompts() = default;
    // One OK button; the caption is text 1 or text 7.
    virtual void ShowMessage(std::string_view ACaption, std::string_view AText, bool AError) = 0;
    // The answer, or the NUL marker when cancelled.
    virtual std::string InputEdit(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                                  std::string_view ACancelCaption, std::string_view ADefault) = 0;
    virtual std::string InputList(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                                  std::string_view ACancelCaption, std::string_view ADefault,
                                  const TStrArray& AItems) = 0;
    // The chosen path, or empty when cancelled. AFilter is "description
    // (*.ext)|*.ext".
    virtual std::string SaveFileName(std::string_view ATitle, std::string_view AFileName,
                                     std::string_view ADefaultExt, std::string_view AFilter) = 0;
    virtual std::string OpenFileName(std::string_view ATitle, std::string_view ADefaultExt,
                                     std::string_view AFilter) = 0;
};

using TSettingsObjChangeNotification = std::function<void()>;
using TSettingsButtonClickNotification = std::function<void(std::int32_t AControlID)>;
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& ASettings)>;
using TCodePageChangeNotification = std::function<void(std::int32_t ANewCodePage, bool AWriteBOM)>;
using TTabCustomControlChangeNotification =
    std::function<void(std::int32_t AControlID, const std::string& ANewValue, std::int32_t ANewValueInt)>;

class TSettingsObj {
public:
    TSettingsObj();
    ~TSettingsObj();
    TSettingsObj(const TSettingsObj&) = delete;
    TSettingsObj& operator=(const TSettingsObj&) = delete;

    // --- Identity and options ------------------------------------------
    std::string ProgName;
    std::string ProgNameDE;
    std::string ProgID;
    std::string ProgVersionAsYYMMDD;
    std::string ProgURLRef;
    std::string ProgWebsiteDE;
    std::string ProgWebsiteEN;
    std::string ProgWebsiteES;
    std::string ProgWebsiteFR;
    TLanguageSet Languages;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    bool BatchMode = false;
    std::int32_t CodePage = 65001;
    bool CodePageWriteBOM = false;
    // Extra file types for the association dialog: "ext|description".
    TStrArray FileExtensions;
    bool FileExtensionSettings = true;
    bool TabCodePage = false;
    bool TabLanguage = true;
    bool TabSaveSettings = true;
    bool TabFileAssociations = false;
    bool TabContextMenu = false;
    bool TabProgramShortCut = false;
    bool TabAutoStart = false;
    std::int32_t ControlArrangementStartPositionLeft = 12;
    std::int32_t ControlArrangementStartPositionTop = 16;
    std::int32_t ControlArrangementSpaceVertical = 12;
    std::int32_t ControlArrangementSpaceVerticalBetweenControls = 7;

    const std::string& ProgFileExtSettings() const { return FProgFileExtSettings; }
    // Also makes the start file name "start." + the extension.
    void SetProgFileExtSettings(std::string_view AValue);
    const std::string& StartFileName() const { return FStartFileName; }

    std::int32_t Language() const { return FLanguage; }
    // Switches the text table when the number is new; an open dialog is
    // re-captioned either way.
    void SetLanguage(std::int32_t ALanguage);

    bool SaveToAppDir() const { return FSaveToAppDir; }
    void SetSaveToAppDir(bool AValue);
    bool SaveWindowSize() const { return FSaveWindowSize; }
    void SetSaveWindowSize(bool AValue);
    bool AutoSaveOnExit() const { return FAutoSaveOnExit; }
    void SetAutoSaveOnExit(bool AValue);

    // --- Events ----------------------------------------------------------
    TLanguageChangeNotification OnLanguageChange;
    // A new language's texts are in; fired before an open dialog takes its
    // captions, so that what they show of the program (its name in the
    // window title) is already that language's.
    TLanguageChangeNotification OnLanguageSwitched;
    TCodePageChangeNotification OnCodePageChange;
    TSettingsObjChangeNotification OnSaveSettingsChange;
    TSettingsObjChangeNotification OnProfilesChange;
    TSettingsButtonClickNotification OnButtonClick;
    TSettingsLoadOrSaveNotification OnSaveSettings;
    TSettingsLoadOrSaveNotification OnLoadSettings;
    std::function<void(TSettingsObj* ASender)> OnResetSettings;
    TTabCustomControlChangeNotification OnCustomControlChange;

    // --- Seams -------------------------------------------------------------
    std::shared_ptr<ISettingsObjPrompts> Prompts;
    // Filled while the settings dialog exists: re-caption and re-lay it;
    // show the current values in it; show one control's reset value.
    std::function<void()> DialogRecaptionHook;
    std::function<void()> DialogPushValuesHook;
    std::function<void(std::int32_t AIndex)> DialogResetControlHook;
    std::function<void(std::int32_t APage)> DialogShowHook;

    // Builds the settings dialog when needed and shows the page: a custom
    // tab's index, 7000 text files, 7001 language, 7002 save, 7003 system
    // integration; other numbers keep the active page.
    void ShowSettingsDialog(std::int32_t APage);

    // --- Host controls ---------------------------------------------------
    std::int32_t RegisterHostControl(std::shared_ptr<ISettingsHostControl> AControl,
                                     TSettingsObjHostControlKind AKind, std::string_view ASection,
                                     std::string_view AKey, std::int32_t ADefaultInt, std::string_view ADefaultText);
    std::int32_t RegisterSettingsContainer(std::shared_ptr<ISettingsHostControl> AContainer);
    std::int32_t RegisterFileListView(std::shared_ptr<ISettingsHostControl> AFileListView, std::string_view ASection);
    std::int32_t RegisterCheckBox(std::shared_ptr<ISettingsHostControl> ACheckBox, std::string_view ASection,
                                  std::string_view AKey, bool ADefault);
    const std::vector<TSettingsObjHostControl>& HostControls() const { return FHostControls; }

    void BuildSettingsContainers();
    // Passes a switch to the option panels, the file list, the output-options
    // panels and the text combo boxes; Language stays.
    void SetControlsLanguage(std::int32_t ALanguage);
    void SetURLAppendix(std::string_view AAppendix, std::string_view AAppendixForURLPart);

    // --- Files and profiles ----------------------------------------------
    // Mode 0: a file name in the program folder; 1: in the per-user folder;
    // 2: a path. True only when this write succeeded. A failure's message
    // names the file and the system's reason.
    bool SaveSettings(std::int32_t AMode, std::string_view AName, bool AShowMessage);
    // An absolute path, or a file or profile name looked up in the program
    // folder, then in the per-user folder (the name, then name + "." +
    // extension). False, and nothing changed, when nothing could be read.
    // A file larger than kMaxSettingsFileBytes is refused unread, and one
    // that is there but cannot be read (no permission, an I/O error, no
    // regular file) is refused too; either is always reported with its
    // reason (ReportFileError), also without AShowMessage.
    bool LoadSettings(std::string_view AName, bool AShowMessage);
    bool LoadStartSettings();
    // Skipped for the rest of the run once the start file was refused (too
    // large or unreadable): only the user's own save replaces it (or a later
    // load of it that succeeds). A save that fails shows the save's failure
    // message; a success or a skip shows nothing.
    void DoAutoSave();
    // Shows the error box of a settings file that could not be read (the
    // start file, a profile, the language file), or keeps it while reports
    // are held: the start holds them until the main window is up, since a
    // box would otherwise stand alone before it.
    void ReportFileError(const std::exception_ptr& AError);
    void HoldReports();
    // Shows the held reports in order, the same text once (a settings file
    // named on the command line is loaded twice at start), and stops holding.
    void ShowHeldReports();
    // Profile names without extension, sorted and listed once ignoring case.
    TStrArray GetProfileNames(bool AProgramFolder, bool AUserFolder) const;
    bool SaveSplitterPositions(TConfigSaver& ASettings) const;
    bool LoadSplitterPositions(const TConfigSaver& ASettings);
    void ResetSettings();

    // The settings dialog's actions on its save-settings and language pages.
    void DoSaveStartSettings();
    void DoLoadStartSettings();
    void DoSaveProfile();
    void DoLoadProfile();
    void DoSaveSettingsFile();
    void DoLoadSettingsFile();
    void DoDeleteSettings();
    void DoSaveLanguageFile();

    // --- Custom tabs and controls ----------------------------------------
    std::int32_t AddCustomTab(std::int32_t ATabCaptionSprId, std::string_view ASection);
    void SetCustomTabCaptionSprId(std::int32_t AIndex, std::int32_t ASprId);
    std::int32_t GetCustomTabCount() const { return static_cast<std::int32_t>(FCustomTabs.size()); }
    std::int32_t CustomTabCount() const { return GetCustomTabCount(); }
    std::string GetCustomTabCaption(std::int32_t AIndex) const;
    bool GetCustomTabDividerAfter(std::int32_t AIndex) const;
    const std::vector<TSettingsObjCustomTab>& CustomTabs() const { return FCustomTabs; }
    const std::vector<TSettingsObjCustomControl>& CustomControls() const { return FCustomControls; }
    // For the settings dialog (which owns the controls' widgets).
    std::vector<TSettingsObjCustomControl>& CustomControlsForDialog() { return FCustomControls; }

    // Adders throw EUsageError for a tab (or group) that does not exist.
    std::int32_t AddCustomLabel(std::int32_t ATab, std::int32_t ACaptionSprId, bool AHeading, bool AAddBeside,
                                std::int32_t AIndent, std::int32_t AWidth);
    std::int32_t AddCustomCheckBox(std::int32_t ATab, std::int32_t ACaptionSprId, bool AAsRadioButton,
                                   std::string_view AKey, bool ADefault, bool AAddBeside, std::int32_t AIndent);
    std::int32_t AddCustomEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                               std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                               std::int32_t AIndent, std::int32_t AWidth);
    std::int32_t AddCustomColorEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                    std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                                    std::int32_t AIndent, std::int32_t AWidth);
    std::int32_t AddCustomFontNameEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                       std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                                       std::int32_t AIndent, std::int32_t AWidth);
    std::int32_t AddCustomCodePageComboBox(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                           std::string_view AKey, std::int32_t ADefaultCodePage, bool AAddBeside,
                                           std::int32_t AIndent, std::int32_t AWidth);
    std::int32_t AddCustomRadioGroup(std::int32_t ATab, std::string_view AKey, std::int32_t ADefault);
    std::int32_t AddCustomRadioButton(std::int32_t ATab, std::int32_t AGroup, std::int32_t AValue,
                                      std::string_view AKey, std::int32_t ACaptionSprId, bool AAddBeside,
                                      std::int32_t AIndent, std::int32_t AWidth);

    std::string GetCustomValueText(std::int32_t AIndex, std::string_view ADefault) const;
    bool GetCustomValueBool(std::int32_t AIndex, bool ADefault) const;
    std::int32_t GetCustomValueInt(std::int32_t AIndex, std::int32_t ADefault) const;
    double GetCustomValueFloat(std::int32_t AIndex, double ADefault) const;
    TColor GetCustomValueColor(std::int32_t AIndex, TColor ADefault) const;
    // Back to its defaults; an open dialog shows them.
    void ResetCustomControl(std::int32_t AIndex);
    // The value of the group's first button whose key is AText, else ADefault.
    std::int32_t LookupCustomRadioGroup(std::int32_t AGroup, std::string_view AText, std::int32_t ADefault) const;
    // Takes a stored text into a control by the reading rule.
    void ReadCustomValue(std::int32_t AIndex, std::string_view AText);

private:
    TSettingsHostCall HostCall(const TSettingsObjHostControl& AHost) const;
    std::int32_t AddCustomControl(std::int32_t ATab, std::int32_t ACaptionSprId, bool AHasKey,
                                  std::string_view AKey, std::int32_t AValueInt, std::string_view AValueText,
                                  bool AAddBeside, std::int32_t AIndent, std::int32_t AWidth,
                                  TSettingsObjCustomControlType AType);
    void CheckTab(std::int32_t ATab) const;
    bool ValidIndex(std::int32_t AIndex) const;
    void SaveCustomValues(TConfigSaver& ADocument) const;
    // SaveSettings without messages; AFailure: the failure's message text.
    bool WriteSettingsFile(std::int32_t AMode, std::string_view AName, std::string& AFailure);
    void LoadCustomValues(const TConfigSaver& ADocument);
    // ARefusal: the error of a file refused for its size or because it could
    // not be read, else empty.
    bool ReadSettingsDocument(std::string_view AName, TConfigSaver& ADocument, std::exception_ptr& ARefusal) const;
    void Message(std::int32_t ACaptionId, std::int32_t ATextId, bool AError) const;
    std::int32_t StartMode() const { return FSaveToAppDir ? 0 : 1; }

    std::string FProgFileExtSettings = "cfg";
    std::string FStartFileName = "start.cfg";
    std::int32_t FLanguage = 0;
    bool FSaveToAppDir = false;
    bool FSaveWindowSize = true;
    bool FAutoSaveOnExit = false;
    bool FStartFileRefused = false;
    bool FHoldingReports = false;
    std::vector<std::exception_ptr> FHeldReports;
    std::vector<TSettingsObjHostControl> FHostControls;
    std::vector<TSettingsObjCustomTab> FCustomTabs;
    std::vector<TSettingsObjCustomControl> FCustomControls;
};
