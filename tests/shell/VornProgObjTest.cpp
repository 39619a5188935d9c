// The program object offscreen on a main window, with a recording settings
// object that keeps its start file in the per-user folder of a temporary
// HOME: writers, start-up order, command line, language, menus, window size,
// splash choice, close query and the batch path.
#include "shell/VornProgObj.h"

#include "filelist/FileListViewCore.h"
#include "foundation/KelDocINI.h"
#include "foundation/KelProgramFolder.h"
#include "platform/PlatformSafeFile.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprResGlobal.h"
#include "shell/KelInfoDialogObj.h"
#include "shell/VornProgArtwork.h"
#include "shell/VornSettingsObjLink.h"
#include "settings/gui/SaveSettingsContainer.h"
#include "controls/KelCodeDialogs.h"
#include "tests/shell/XdgSandbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Records what the program object asks; loads and saves its start file as
// a TConfigSaver in the per-user folder, firing the load and save events.
class TRecordingSettings : public IProgObjSettings {
public:
    std::vector<std::string>* Log = nullptr;
    TProgObjSettingsEvents Events;
    TProgObjSettingsValues Values;
    std::string ProgName, Ext = "cfg";
    std::int32_t Language = 0;
    bool ToAppDir = false, WindowSize = true, AutoSave = false, Batch = false;
    TStrArray Profiles;
    TStrArray LoadedFiles;
    std::vector<std::pair<std::string, std::string>> CustomTabs; // caption, divider after ("1")
    std::vector<std::int32_t> DialogPages;
    std::string URLAppendix, URLRef;

    void Note(const std::string& AText)
    {
        if (Log)
            Log->push_back(AText);
    }
    void SetEvents(const TProgObjSettingsEvents& AEvents) override { Events = AEvents; }
    void SetProgName(std::string_view AValue) override { ProgName = AValue; }
    void SetProgFileExtSettings(std::string_view AValue) override { Ext = AValue; }
    void SetLanguages(const TLanguageSet& AValue) override { Values.Languages = AValue; }
    void SetEnableParameterTray(bool AValue) override { Values.EnableParameterTray = AValue; }
    void SetTabCodePage(bool AValue) override { Values.TabCodePage = AValue; }
    void SetTabLanguage(bool AValue) override { Values.TabLanguage = AValue; }
    void SetTabSaveSettings(bool AValue) override { Values.TabSaveSettings = AValue; }
    void SetSaveToAppDir(bool AValue) override { ToAppDir = AValue; }
    void SetSaveWindowSize(bool AValue) override { WindowSize = AValue; }
    void SetAutoSaveOnExit(bool AValue) override { AutoSave = AValue; }
    void SetFileExtensionSettings(bool AValue) override { Values.FileExtensionSettings = AValue; }
    void SetFileExtensions(const TStrArray& AValue) override { Values.FileExtensions = AValue; }
    void SetBatchMode(bool AValue) override { Batch = AValue; }
    // Logs "values" first, so the start-up log shows where the values arrive. It then replaces
    // every stored value and takes the program name and extension from them. The language goes
    // through SetLanguage, so the global texts switch only when the number differs from the
    // current one.
    void SetValues(const TProgObjSettingsValues& AValues) override
    {
        Note("values");
        Values = AValues;
        SetLanguage(AValues.Language);
        ProgName = AValues.ProgName;
        Ext = AValues.ProgFileExtSettings;
    }
    bool SaveToAppDir() const override { return ToAppDir; }
    bool SaveWindowSize() const override { return WindowSize; }
    bool AutoSaveOnExit() const override { return AutoSave; }
    // The global texts change only on an actual change. Passing the current language again leaves
    // SwitchLanguage uncalled.
    void SetLanguage(std::int32_t ALanguage) override
    {
        if (ALanguage != Language) {
            Language = ALanguage;
            SwitchLanguage(ALanguage);
        }
    }
    // Ignored: the tests check control texts only through the global table.
    void SetControlsLanguage(std::int32_t) override {}
    // Joins the two parts with "|", so one string comparison checks both, as in "...|pelgrave" in
    // the language test.
    void SetURLAppendix(std::string_view AAppendix, std::string_view APart) override
    {
        URLAppendix = std::string(AAppendix) + "|" + std::string(APart);
    }
    void SetProgURLRef(std::string_view AValue) override { URLRef = AValue; }
    // Logs "load start" before any check, so the attempt shows in the log even in batch mode. In
    // batch mode, or when "start." + Ext cannot be loaded from the per-user folder under ProgName,
    // it returns false without firing an event. Only a loaded document reaches OnLoadSettings.
    bool LoadStartSettings() override
    {
        Note("load start");
        TConfigSaver document;
        if (Batch || !document.LoadFromUserFolder("start." + Ext, ProgName))
            return false;
        if (Events.OnLoadSettings)
            Events.OnLoadSettings(document);
        return true;
    }
    // Reads no file and always succeeds. It records the name and adds " +message" when a message
    // is asked for, so a profile menu entry "a&b" logs "load a&b +message". A command-line profile
    // logs the bare name.
    bool LoadSettings(std::string_view AName, bool AShowMessage) override
    {
        Note("load " + std::string(AName) + (AShowMessage ? " +message" : ""));
        LoadedFiles.emplace_back(AName);
        return true;
    }
    // Logs "autosave" even when it then does nothing. It writes only when automatic saving is on
    // and batch mode is off. The save handler fills a fresh document, which then replaces
    // start.<Ext> in the per-user folder.
    void DoAutoSave() override
    {
        Note("autosave");
        if (!AutoSave || Batch)
            return;
        TConfigSaver document;
        if (Events.OnSaveSettings)
            Events.OnSaveSettings(document);
        document.SaveToUserFolder("start." + Ext, ProgName);
    }
    // The error text goes to the held list while reports are held, and to the shown list
    // otherwise. Reports raised outside a start-up therefore appear in ShownReports at once.
    void ReportFileError(const std::exception_ptr& AError) override
    {
        (Holding ? HeldReports : ShownReports).push_back(GetErrorBoxText(AError).Text);
    }
    void HoldReports() override { Holding = true; }
    // Held reports are appended after those already shown, in the order they arrived. The held
    // list is then emptied, so a second call adds nothing.
    void ShowHeldReports() override
    {
        Holding = false;
        ShownReports.insert(ShownReports.end(), HeldReports.begin(), HeldReports.end());
        HeldReports.clear();
    }
    bool Holding = false;
    TStrArray HeldReports, ShownReports;
    // Only logged: no stored value is reset.
    void ResetSettings() override { Note("reset"); }
    TStrArray GetProfileNames(bool, bool) const override { return Profiles; }
    // Splitter positions are accepted in both directions without touching the document.
    bool SaveSplitterPositions(TConfigSaver&) const override { return true; }
    bool LoadSplitterPositions(const TConfigSaver&) override { return true; }
    void BuildSettingsContainers() override { Note("build containers"); }
    std::int32_t GetCustomTabCount() const override { return static_cast<std::int32_t>(CustomTabs.size()); }
    // The index is not checked: callers must stay below GetCustomTabCount().
    std::string GetCustomTabCaption(std::int32_t AIndex) const override
    {
        return CustomTabs[static_cast<std::size_t>(AIndex)].first;
    }
    bool GetCustomTabDividerAfter(std::int32_t AIndex) const override
    {
        // Only the exact text "1" counts as a divider; the empty string used in the menu test
        // gives none.
        return CustomTabs[static_cast<std::size_t>(AIndex)].second == "1";
    }
    void ShowSettingsDialog(std::int32_t APage) override { DialogPages.push_back(APage); }
};

// A temporary HOME, program folder and command line, English texts, and a
// main window; the program object is the fixture's to make.
class TProgObjSandbox : public TXdgSandbox {
protected:
    // The order matters. The base sandbox makes the temporary HOME first. The texts are installed
    // and set to English, so captions compare against English strings. The program folder is
    // pointed at "program/" and created, so lang.cfg can be written there. The command line starts
    // empty, and the window gets a known 900x600 size.
    void SetUp() override
    {
        TXdgSandbox::SetUp();
        InstallProgramTexts();
        SwitchLanguage(0);
        SetProgramFolderOverride(Root.File("program/"));
        fs::create_directories(Root.File("program"));
        SetCmdLineParams(TStrArray{});
        Window = std::make_unique<QMainWindow>();
        Window->resize(900, 600);
    }
    // The program object is destroyed before the window it was built on. The global program
    // folder, command line and language are then put back, so the next test starts from the same
    // state.
    void TearDown() override
    {
        Program.reset();
        Window.reset();
        SetProgramFolderOverride("");
        SetCmdLineParams(TStrArray{});
        SwitchLanguage(0);
        TXdgSandbox::TearDown();
    }
    // This is the folder LoadFromUserFolder and SaveToUserFolder use here: the start-up test reads
    // back through one what the other wrote. With "" it yields the folder itself for
    // create_directories.
    std::string UserFile(const std::string& AName) const { return ConfigHome() + "/Pelgrave Works/Dorvane/" + AName; }

    std::unique_ptr<QMainWindow> Window;
    std::unique_ptr<TVornProgObj> Program;
};

class VornProgObj : public TProgObjSandbox {
protected:
    // The raw pointer is taken before ownership moves into the program object. It stays valid
    // until TearDown resets Program.
    void SetUp() override
    {
        TProgObjSandbox::SetUp();
        auto settings = std::make_unique<TRecordingSettings>();
        Settings = settings.get();
        Settings->Log = &Log;
        Program = std::make_unique<TVornProgObj>(Window.get(), std::move(settings));
        // After this call the settings object already holds the program's name, settings extension
        // and languages, as the identity test checks.
        AssignDorvaneProgramValues(*Program);
        // A fixed compilation date makes the version strings and URL references compared below
        // predictable.
        Program->SetProgCompilationDate("2026/03/09");
        // Every System hook is replaced by a recorder. Language, screen size (1920x1080) and the
        // zip flag come from fields the tests set. URL openings, warnings, splash windows, sleeps
        // and error boxes become Log or Opened entries instead of real windows and waits.
        Program->System.SystemLanguage = [this] { return SystemLanguage; };
        Program->System.ScreenSize = [] { return TScreenSize{1920, 1080}; };
        Program->System.OpenURL = [this](const QUrl& AURL) {
            Opened.push_back(AURL.toString().toStdString());
            return true;
        };
        Program->System.RunningFromZip = [this] { return FromZip; };
        Program->System.WarningBox = [this](const std::string& ACaption, const std::string& AText) {
            // Only the first 11 characters are kept, so the entry stays short and independent of
            // the rest of the text. The zip warning logs as "warning Warning: Apparently,".
            Log.push_back("warning " + ACaption + ": " + AText.substr(0, 11));
        };
        Program->System.ShowSplash = [this](const QImage& APicture, std::int32_t ADuration) {
            Log.push_back("splash " + std::to_string(ADuration));
            SplashPicture = APicture;
        };
        Program->System.Sleep = [this](std::int32_t AMs) { Log.push_back("sleep " + std::to_string(AMs)); };
        Program->System.ShowError = [this](const std::exception_ptr&) { Log.push_back("error box"); };
    }
    // Searches the whole window tree by object name. It returns nullptr while the menus are not
    // built, which the batch test relies on.
    QMenu* Menu(const char* AName) const { return Window->findChild<QMenu*>(QString::fromLatin1(AName)); }
    // Object names in menu order. Separators are included because the program names its dividers.
    static std::vector<std::string> EntryNames(QMenu* AMenu)
    {
        std::vector<std::string> names;
        for (QAction* action : AMenu->actions())
            names.push_back(action->objectName().toStdString());
        return names;
    }
    TRecordingSettings* Settings = nullptr;
    std::vector<std::string> Log;
    std::vector<std::string> Opened;
    std::string SystemLanguage = "en_US";
    bool FromZip = false;
    QImage SplashPicture;
};

// Built with no window and no settings object, so the class defaults show unchanged. The
// compilation date is only checked for its shape because nothing sets it.
TEST_F(VornProgObj, DefaultsAtCreation)
{
    TVornProgObj plain(nullptr);
    EXPECT_EQ(plain.ProgID, "XX");
    EXPECT_EQ(plain.ProgName(), "ProgName");
    EXPECT_EQ(plain.ProgYear, "2008");
    EXPECT_EQ(plain.ProgFileExtSettings(), "cfg");
    EXPECT_EQ(plain.Languages(), (TLanguageSet{langEN, langDE}));
    EXPECT_EQ(plain.CodePage(), 65001);
    EXPECT_TRUE(plain.AllowMultipleInstances);
    EXPECT_FALSE(plain.EnableBatchProcessor);
    EXPECT_FALSE(plain.EnableParameterTray());
    EXPECT_TRUE(plain.SettingsTabFileAssociations);
    EXPECT_EQ(plain.SplashScreenDuration, 2500);
    EXPECT_EQ(plain.BatchParameters.GetCount(), 14);
    EXPECT_TRUE(std::regex_match(plain.ProgCompilationDate(), std::regex(R"(\d{4}/\d{2}/\d{2})")));
}

// Name, extension and languages came from SetUp's program values, so they reach the settings
// object before any test step. The three writers below pass their flag straight through.
TEST_F(VornProgObj, IdentityAndWritersReachTheSettingsObject)
{
    EXPECT_EQ(Settings->ProgName, "Dorvane");
    EXPECT_EQ(Settings->Ext, "dvs");
    EXPECT_TRUE(Settings->Values.Languages.Contains(langPTBR));
    Program->SetSettingsAutoSaveOnExit(true);
    Program->SetSettingsSaveToAppDir(true);
    Program->SetSettingsSaveWindowSize(false);
    EXPECT_TRUE(Settings->AutoSave);
    EXPECT_TRUE(Settings->ToAppDir);
    EXPECT_FALSE(Settings->WindowSize);
    // The settings object's own changes come back as fields.
    Settings->AutoSave = false;
    Settings->Events.OnSaveSettingsChange();
    EXPECT_FALSE(Program->SettingsAutoSaveOnExit());
    // The version, the six-digit form and the year all derive from the compilation date set in
    // SetUp. The URL reference and info address are built from the program values.
    EXPECT_EQ(Program->GetProgVersion(), "26.3.9");
    EXPECT_EQ(Program->GetProgVersionAsYYMMDD(), "260309");
    EXPECT_EQ(Program->ProgCompilationYear(), "2026");
    EXPECT_EQ(Program->GetURLRef("m"), "&rf=dvmwen260309");
    EXPECT_EQ(Program->GetInfoURL(2), "example.org/pelgrave/dorvane-help");
}

// Three arguments of different types give two entries. The string argument is dropped, and the two
// numeric ones are each stored as another table number.
TEST_F(VornProgObj, HelpTextsFromNumbersOnly)
{
    Program->SetHelpTexts(std::int32_t{171}, std::string("172"), 173.0);
    EXPECT_EQ(Program->InfoObject().HelpTexts, (TIntArray{941, 943}));
}

// Every settings event should reach the matching program handler with its arguments unchanged and
// in firing order. The language event also updates the program's language, the info object's
// language and URL reference, and the window title in the new language.
TEST_F(VornProgObj, ForwardedSettingsEvents)
{
    std::vector<std::string> seen;
    Program->OnLanguageChange = [&](std::int32_t ALanguage) { seen.push_back("language " + std::to_string(ALanguage)); };
    Program->OnCodePageChange = [&](std::int32_t ACodePage, bool ABOM) {
        seen.push_back("codepage " + std::to_string(ACodePage) + (ABOM ? " bom" : ""));
    };
    Program->OnSettingsCustomInputChange = [&](std::int32_t AID, const std::string& AText, std::int32_t AValue) {
        seen.push_back("custom " + std::to_string(AID) + " " + AText + " " + std::to_string(AValue));
    };
    Program->OnSettingsButtonClick = [&](std::int32_t AID) { seen.push_back("button " + std::to_string(AID)); };
    Program->OnSettingsReset = [&] { seen.push_back("reset"); };
    Settings->Events.OnLanguageChange(1);
    Settings->Events.OnCodePageChange(1252, true);
    Settings->Events.OnCustomControlChange(4, "x", 7);
    Settings->Events.OnButtonClick(9);
    Settings->Events.OnResetSettings();
    EXPECT_THAT(seen, ElementsAre("language 1", "codepage 1252 bom", "custom 4 x 7", "button 9", "reset"));
    EXPECT_EQ(Program->Language(), 1);
    EXPECT_EQ(Program->CodePage(), 1252);
    EXPECT_TRUE(Program->CodePageWriteBOM());
    EXPECT_EQ(Program->InfoObject().Language(), 1);
    EXPECT_EQ(Program->InfoObject().ProgURLRef, "&rf=dvhwde260309");
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Mirrowan"));
}

// With no language file, the system locale "pt_BR.UTF-8" gives language 3. The program folder's
// "lang=de" then wins over the user folder's "lang=fr", giving 1 and switching the global table to
// German. Once that file is removed, the user folder's file gives 6. The settings object receives
// URL parts built for that language.
TEST_F(VornProgObj, LanguageFromTheLanguageFileThenTheSystem)
{
    SystemLanguage = "pt_BR.UTF-8";
    Program->ChooseLanguage();
    EXPECT_EQ(Program->Language(), 3);
    // The program folder's file comes first.
    WriteBytes(Root.File("program/lang.cfg"), "lang=de\r\n");
    fs::create_directories(UserFile(""));
    WriteBytes(UserFile("lang.cfg"), "lang=fr\r\n");
    Program->ChooseLanguage();
    EXPECT_EQ(Program->Language(), 1);
    EXPECT_EQ(SprTable[11], "Einstellungen");
    fs::remove(Root.File("program/lang.cfg"));
    Program->ChooseLanguage();
    EXPECT_EQ(Program->Language(), 6);
    EXPECT_EQ(Settings->URLAppendix, "&rf=dvwwfr260309|pelgrave");
    EXPECT_EQ(Settings->URLRef, "&rf=dvewfr260309");
}

// A language file past the size limit, or one that cannot be opened: the
// system's language, and the failure goes to the settings object's reports
// (held during the start, like those of the start file).
TEST_F(VornProgObj, LanguageFileTooLargeOrUnreadableGivesTheSystemLanguage)
{
    SystemLanguage = "fr_FR.UTF-8";
    const std::string file = Root.File("program/lang.cfg");
    WriteBytes(file, "lang=de\r\n");
    // One byte over kMaxSettingsFileBytes is enough to refuse the file. The system's "fr_FR" then
    // gives 6, and the report naming the path is shown at once because no start-up is holding
    // reports.
    fs::resize_file(file, kMaxSettingsFileBytes + 1);
    Program->ChooseLanguage();
    EXPECT_EQ(Program->Language(), 6);
    ASSERT_EQ(Settings->ShownReports.size(), 1u);
    EXPECT_NE(Settings->ShownReports[0].find(file), std::string::npos);

    // Back to its nine bytes, so only the open hook makes the second attempt fail. The hook
    // refuses just this path with EACCES and passes every other path to the real open.
    fs::resize_file(file, 9);
    TPlatformReadCalls calls;
    calls.Open = [file](const char* APath, int AFlags) {
        if (file == APath) {
            errno = EACCES;
            return -1;
        }
        return ::open(APath, AFlags);
    };
    SetPlatformReadCallsForTest(calls);
    // The previous choice left the global texts in another language. English is restored so the
    // report below begins with the current SprTable[110] text.
    SwitchLanguage(0);
    Program->ChooseLanguage();
    ResetPlatformReadCallsForTest();
    EXPECT_EQ(Program->Language(), 6);
    ASSERT_EQ(Settings->ShownReports.size(), 2u);
    // rfind with position 0 checks for a prefix: the report's first two lines are the caption and
    // the path, followed by the reason.
    EXPECT_EQ(Settings->ShownReports[1].rfind(SprTable[110] + "\n" + file + "\n", 0), 0u) << Settings->ShownReports[1];

    // With the hook removed, the same nine bytes read normally and give language 1.
    Program->ChooseLanguage();
    EXPECT_EQ(Program->Language(), 1);
}

// A folder in the place of the language file is no missing file: the
// system's language, and the report an unreadable one gets, with the reason
// ("Is a directory": python3 -c 'import os; print(os.strerror(21))').
TEST_F(VornProgObj, LanguageFileThatIsAFolderGivesTheSystemLanguageAndSaysWhy)
{
    SystemLanguage = "fr_FR.UTF-8";
    // Both places get a folder in turn. create_directories on the user path also makes its
    // parents. Each turn removes the folder and resets the language, so the second turn meets the
    // same state and adds exactly one report.
    for (const std::string& file : {Root.File("program/lang.cfg"), UserFile("lang.cfg")}) {
        fs::create_directories(file);
        Program->ChooseLanguage();
        EXPECT_EQ(Program->Language(), 6);
        ASSERT_FALSE(Settings->ShownReports.empty());
        EXPECT_EQ(Settings->ShownReports.back(), "Loading Failed\n" + file + "\nIs a directory");
        fs::remove(file);
        SwitchLanguage(0);
    }
    EXPECT_EQ(Settings->ShownReports.size(), 2u);
}

TEST_F(VornProgObj, MenuTreeBuiltOnce)
{
    // Two custom tabs: the first has a divider after it, the second has none. The expected entry
    // order below shows the divider only after tab 0.
    Settings->CustomTabs = {{"Columns & More", "1"}, {"Output", ""}};
    Program->BuildMenus();
    Program->BuildProfilesMenu();
    Program->ApplyLanguage(0);
    ASSERT_NE(Menu("m_settings"), nullptr);
    ASSERT_NE(Menu("m_info"), nullptr);
    EXPECT_EQ(Program->MainMenu(), Window->menuBar());
    const auto expected = std::vector<std::string>{
        "m_settings_tab0",   "m_settings_tab0_divider",       "m_settings_tab1",
        "m_settings_divider1", "m_settings_systemintegeration", "m_settings_fileassociations",
        "m_settings_divider2", "m_settings_language",          "m_settings_divider3",
        "m_settings_reset",    "m_settings_save"};
    // The fixed entries follow the custom tabs, with numbered dividers between groups.
    // "m_settings_systemintegeration" is the object name as the program sets it.
    EXPECT_EQ(EntryNames(Menu("m_settings")), expected);
    EXPECT_THAT(EntryNames(Menu("m_info")),
                ElementsAre("m_info0", "m_info6", "m_info7", "m_info8", "m_info9", "m_info10"));
    // Twice: nothing added.
    Program->BuildMenus();
    EXPECT_EQ(EntryNames(Menu("m_settings")), expected);
    EXPECT_EQ(Window->menuBar()->actions().size(), 2);

    EXPECT_EQ(Menu("m_settings")->title(), QStringLiteral("Settings"));
    // An ampersand in a caption is doubled, so Qt shows it literally instead of taking it as a
    // shortcut marker. "Info & Help" and "Columns & More" come out as "&&".
    EXPECT_EQ(Menu("m_info")->title(), QStringLiteral("Info && Help"));
    auto action = [&](const char* AName) { return Window->findChild<QAction*>(QString::fromLatin1(AName)); };
    EXPECT_EQ(action("m_settings_tab0")->text(), QStringLiteral("Columns && More"));
    EXPECT_EQ(action("m_settings_save")->text(), QStringLiteral("Save or Load Settings..."));
    EXPECT_EQ(action("m_info0")->text(), QStringLiteral("Help and Introduction"));
    EXPECT_EQ(action("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(action("m_info8")->text(), QStringLiteral("example.org/pelgrave/dorvane-help - Introduction to this software"));

    // Each settings entry opens the dialog on its own page: the second custom tab on page 1,
    // language and file associations on the pages the test expects.
    action("m_settings_tab1")->trigger();
    action("m_settings_language")->trigger();
    action("m_settings_fileassociations")->trigger();
    EXPECT_THAT(Settings->DialogPages, ElementsAre(1, 7001, 7003));
    action("m_info8")->trigger();
    EXPECT_THAT(Opened, ElementsAre("http://www.example.org/pelgrave/dorvane-help&rf=dvmwen260309"));
    action("m_info0")->trigger();
    ASSERT_NE(Program->InfoObject().Dialog(), nullptr);
    EXPECT_TRUE(Program->InfoObject().Dialog()->isVisible());

    // German captions after a switch.
    SwitchLanguage(1);
    Program->ApplyLanguage(1);
    EXPECT_EQ(Menu("m_settings")->title(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(action("m_info8")->text().toStdString(), "example.org/pelgrave/mirrowan-hilfe - " + SprTable[691]);
}

TEST_F(VornProgObj, ProfileEntriesFollowTheProfiles)
{
    Program->BuildMenus();
    Program->BuildProfilesMenu();
    // Before any profile exists, the settings menu has no profile entries at all.
    for (QAction* a : Menu("m_settings")->actions())
        EXPECT_FALSE(a->objectName().startsWith(QStringLiteral("m_settings_profiles_")));
    // Four names, but the expected tail ends at entry 1. The name with a path part and the empty
    // name get no entry, and the divider comes before the profile entries.
    Settings->Profiles = {"a&b", "plain", "../evil", ""};
    Settings->Events.OnProfilesChange();
    const std::vector<std::string> names = EntryNames(Menu("m_settings"));
    EXPECT_THAT(std::vector<std::string>(names.end() - 3, names.end()),
                ElementsAre("m_settings_profiles_divider", "m_settings_profiles_0", "m_settings_profiles_1"));
    auto* first = Window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0"));
    EXPECT_EQ(first->text(), QStringLiteral("a&&b"));
    // The caption has its ampersand doubled, but the entry loads the original name, with a
    // message.
    first->trigger();
    EXPECT_THAT(Settings->LoadedFiles, ElementsAre("a&b"));
    EXPECT_EQ(Log.back(), "load a&b +message");
    // Rebuilt without duplicates; gone when no profile is left.
    Settings->Events.OnProfilesChange();
    EXPECT_EQ(EntryNames(Menu("m_settings")).size(), names.size());
    Settings->Profiles.clear();
    Settings->Events.OnProfilesChange();
    EXPECT_EQ(EntryNames(Menu("m_settings")).back(), "m_settings_save");
}

TEST_F(VornProgObj, SplashPictureByLanguage)
{
    // A program object with no pictures must not ask for a splash window at all.
    TVornProgObj plain(nullptr);
    std::int32_t shown = 0;
    plain.System.ShowSplash = [&](const QImage&, std::int32_t) { ++shown; };
    plain.ShowSplashScreen();
    EXPECT_EQ(shown, 0); // no pictures: no window

    // With the German picture empty and language 1 active, the English picture is shown. The
    // duration is passed through unchanged.
    Program->ImgSplashScreenDE = QImage();
    Settings->Events.OnLanguageChange(1);
    Program->SplashScreenDuration = 2504;
    Program->ShowSplashScreen();
    EXPECT_EQ(Log.back(), "splash 2504");
    EXPECT_EQ(SplashPicture, Program->ImgSplashScreenEN);
    Program->ImgSplashScreenDE = DrawSplashPicture("Mirrowan");
    Program->ShowSplashScreen();
    EXPECT_EQ(SplashPicture, Program->ImgSplashScreenDE);
}

TEST_F(VornProgObj, HeaderPictureByLanguage)
{
    QImage picture;
    // The info object asks for the header of language 1 and gets the German picture. Once that is
    // empty, it falls back to the English one.
    Program->InfoObject().OnFetchHeaderImage(1, picture);
    EXPECT_EQ(picture, Program->ImgHeaderDE);
    Program->ImgHeaderDE = QImage();
    picture = QImage();
    Program->InfoObject().OnFetchHeaderImage(1, picture);
    EXPECT_EQ(picture, Program->ImgHeaderEN);
}

TEST_F(VornProgObj, WindowSizeSavedAndLoaded)
{
    Window->move(40, 30);
    Window->resize(800, 500);
    // Saving writes the current size and "0" for not maximized into the windowsize section.
    TConfigSaver saved;
    Settings->Events.OnSaveSettings(saved);
    EXPECT_EQ(saved.ReadString("windowsize", "width", ""), "800");
    EXPECT_EQ(saved.ReadString("windowsize", "maximized", ""), "0");

    TConfigSaver stored;
    // The stored position lies far off the 1920x1080 screen. The test checks only that width and
    // height are applied and that the load handler is told the section name.
    stored.SetText("[windowsize]\nmaximized=0\ntop=2000\nleft=-20\nwidth=700\nheight=450\n");
    std::string section;
    Program->OnWindowSizeLoad = [&](const std::string& ASection, TConfigSaver&) { section = ASection; };
    Settings->Events.OnLoadSettings(stored);
    EXPECT_EQ(Window->size(), QSize(700, 450));
    EXPECT_EQ(section, "windowsize");

    // With maximized=1 the window ends maximized, whatever width and height say.
    stored.SetText("[windowsize]\nmaximized=1\nwidth=300\nheight=200\n");
    Settings->Events.OnLoadSettings(stored);
    EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);

    // Not saved or loaded when the user turned it off.
    Program->SetSettingsSaveWindowSize(false);
    TConfigSaver none;
    Settings->Events.OnSaveSettings(none);
    EXPECT_FALSE(none.SectionExists("windowsize"));
}

// On the 1080-high screen, a height of 1030 maximizes the window and 1029 does not. The second
// object has its own window and no settings object passed in.
TEST_F(VornProgObj, TooBigWindowIsMaximized)
{
    Window->resize(800, 1030);
    Program->MaximizeIfTooBig();
    EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);
    QMainWindow small;
    small.resize(800, 1029);
    TVornProgObj other(&small);
    other.System.ScreenSize = [] { return TScreenSize{1920, 1080}; };
    other.MaximizeIfTooBig();
    EXPECT_FALSE(small.windowState() & Qt::WindowMaximized);
}

TEST_F(VornProgObj, StartUpRestoresAndAddsThenBuildsTheMenus)
{
    fs::create_directories(UserFile(""));
    // The start file sets the window size and an option that the settings load handler reads back
    // from the "main" section.
    WriteBytes(UserFile("start.dvs"), "[windowsize]\nmaximized=0\ntop=20\nleft=10\nwidth=640\nheight=480\n"
                                      "[main]\nsome_option=1\n");
    fs::create_directories(Root.File("tree/folder"));
    WriteBytes(Root.File("tree/file.txt"), "x");
    WriteBytes(Root.File("tree/profile.dvs"), "[main]\n");
    // The command line holds a file, a folder with a trailing slash, a profile with the settings
    // extension, the batch switch and a batch key. The profile must go to LoadSettings rather than
    // to the open handler.
    SetCmdLineParams({Root.File("tree/file.txt"), Root.File("tree/folder/"), Root.File("tree/profile.dvs"), "-cl",
                      "save=/x.csv"});
    std::string option;
    Program->OnSettingsLoad = [&](TConfigSaver& ADocument) { option = ADocument.ReadString("main", "some_option", ""); };
    TStrArray files, folders;
    Program->OnOpenFiles = [&](const TStrArray& AFiles, const TStrArray& AFolders) {
        Log.push_back("open files");
        files = AFiles;
        folders = AFolders;
    };
    FromZip = true;
    Settings->Profiles = {"mine"};

    EXPECT_TRUE(Program->StartUp());
    // The settings profile entry "mine" is set so the profile entries are built with the menus
    // after start-up.
    EXPECT_FALSE(Program->BatchMode); // "-cl" does nothing while batches are off
    EXPECT_TRUE(Program->ShowMainForm);
    EXPECT_EQ(option, "1");
    // Files and folders are split, and the folder's trailing slash is gone.
    EXPECT_EQ(Window->size(), QSize(640, 480));
    EXPECT_THAT(files, ElementsAre(Root.File("tree/file.txt")));
    EXPECT_THAT(folders, ElementsAre(Root.File("tree/folder")));
    EXPECT_THAT(Settings->LoadedFiles, ElementsAre(Root.File("tree/profile.dvs")));
    // The start-up order is: the zip warning, the splash, the values, the start file, the settings
    // containers, the command-line profile without a message, and then the files. The menus are
    // built afterwards, in English, with the profile entry last.
    EXPECT_THAT(Log, ElementsAre("warning Warning: Apparently,", "splash 2500", "values", "load start",
                                 "build containers", "load " + Root.File("tree/profile.dvs"), "open files"));
    ASSERT_NE(Menu("m_settings"), nullptr);
    EXPECT_EQ(Menu("m_settings")->title(), QStringLiteral("Settings"));
    EXPECT_EQ(EntryNames(Menu("m_settings")).back(), "m_settings_profiles_0");
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Dorvane"));
    EXPECT_EQ(Settings->Values.ProgURLRef, "&rf=dvewen260309");
    EXPECT_EQ(Program->InfoObject().ProgVersion, "26.3.9");
    EXPECT_EQ(Program->InfoObject().ProgCompilationYear, "2026");
    // With the default switches here, start-up makes neither a tray icon nor an instance manager.
    EXPECT_EQ(Program->TrayIcon(), nullptr);
    EXPECT_EQ(Program->InstanceManager(), nullptr);

    // Closing with automatic saving writes the start file.
    Program->SetSettingsAutoSaveOnExit(true);
    Window->show();
    Window->resize(720, 510);
    EXPECT_TRUE(Window->close());
    TConfigSaver written;
    ASSERT_TRUE(written.LoadFromUserFolder("start.dvs", "Dorvane"));
    EXPECT_EQ(written.ReadString("windowsize", "width", ""), "720");
    EXPECT_EQ(written.ReadString("windowsize", "height", ""), "510");
}

TEST_F(VornProgObj, SwitchesStayOffUnlessEnabled)
{
    // Every switch is refused while its feature is off. The window is shown and the splash runs
    // once. There is no wait, and since switches are not files, nothing is opened.
    SetCmdLineParams({"-hide", "-tray", "-batch", "-wait750"});
    EXPECT_TRUE(Program->StartUp());
    EXPECT_TRUE(Program->ShowMainForm);
    EXPECT_FALSE(Program->BatchMode);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "splash 2500"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "sleep 750"), 0);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "open files"), 0);
}

TEST_F(VornProgObj, HideAndBatchWhenEnabled)
{
    // With the hide switch enabled, the main form stays hidden and no splash window is asked for.
    Program->EnableParameterHide = true;
    SetCmdLineParams({"-hide"});
    EXPECT_TRUE(Program->StartUp());
    EXPECT_FALSE(Program->ShowMainForm);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "splash 2500"), 0);
}

TEST_F(VornProgObj, OpenFilesFailureGoesToTheErrorBox)
{
    WriteBytes(Root.File("file.txt"), "x");
    SetCmdLineParams({Root.File("file.txt")});
    // An exception from the open handler goes to the error box. Start-up still succeeds and still
    // builds the menus.
    Program->OnOpenFiles = [](const TStrArray&, const TStrArray&) { throw std::runtime_error("refused"); };
    EXPECT_TRUE(Program->StartUp());
    EXPECT_NE(std::find(Log.begin(), Log.end(), "error box"), Log.end());
    EXPECT_NE(Menu("m_settings"), nullptr);
}

// An output target that keeps folder, name and format for checking. It ignores the two options and
// never takes values from a path.
class TPanel : public TBatchOutputTarget {
public:
    void SetValFolder(std::string_view AValue) override { Folder = AValue; }
    void SetValName(std::string_view AValue) override { Name = AValue; }
    void SetValFormat(std::string_view AValue) override { Format = AValue; }
    void SetOptOpenFileAfterCreating(bool) override {}
    void SetOptDeleteOriginalFile(bool) override {}
    bool SetValuesFromPath(std::string_view) override { return false; }
    std::string Folder, Name, Format;
};

TEST_F(VornProgObj, BatchRunWithTheFlagSet)
{
    fs::create_directories(Root.File("tree"));
    WriteBytes(Root.File("tree/a.txt"), "x");
    WriteBytes(Root.File("tree/b.jpg"), "x");
    // The folder holds a txt and a jpg file. "filter-ext=txt" should leave only the txt file in
    // the list. "save-ext" is a key, and "word" is a plain word.
    SetCmdLineParams({"-batch", Root.File("tree"), "filter-ext=txt", "save-ext=csv", "word"});
    TFileListViewCore list;
    TPanel panel;
    Program->EnableBatchProcessor = true;
    Program->AttachedFileList = &list;
    Program->AttachedOutputPanel = &panel;
    TStrArray words;
    Program->OnBatchProcess = [&](const TStrArray&, const TStrArray& AFolders, const TStrArray& AWords,
                                  TKeyValueArrayObj& AKeyValues) {
        words = AWords;
        EXPECT_EQ(AFolders.size(), 1u);
        EXPECT_EQ(AKeyValues.GetValue("save-ext", ""), "csv");
    };
    // Automatic saving is turned on to show that batch mode reaches the settings object, which
    // then skips file access.
    Program->SetSettingsAutoSaveOnExit(true);
    // A batch run returns false from StartUp, asks for termination and keeps the main form hidden.
    // It builds no menus and shows no splash.
    EXPECT_FALSE(Program->StartUp());
    EXPECT_TRUE(Program->BatchMode);
    EXPECT_TRUE(Settings->Batch);
    EXPECT_TRUE(Program->TerminateRequested);
    EXPECT_FALSE(Program->ShowMainForm);
    EXPECT_FALSE(Program->BatchFailed);
    EXPECT_THAT(words, ElementsAre("word"));
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.Items()[0].FileName, "a.txt");
    EXPECT_EQ(panel.Format, "csv");
    EXPECT_EQ(Menu("m_settings"), nullptr);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "splash 2500"), 0);

    // A failing handler is reported, not swallowed.
    Program->OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {
        throw std::runtime_error("failed");
    };
    // A second run whose handler throws should set BatchFailed rather than let the exception
    // escape.
    Program->ProcessParameters(true, {"x"});
    EXPECT_TRUE(Program->BatchFailed);
}

TEST_F(VornProgObj, SecondInstanceEndsQuietlyWhenSingleInstanceIsOn)
{
    // A private runtime folder with mode 0700 for both instances. The variable is removed again at
    // the end of the test.
    fs::create_directories(Root.File("run"));
    ::chmod(Root.File("run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", Root.File("run").c_str(), 1);
    // The first instance: this binary started as the instance tests' child.
    QProcess first;
    // The first instance is this same test binary, run with a filter for the child test, the child
    // variable and the offscreen platform. The test waits, up to ten seconds per read, until the
    // child prints "first".
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANE_INSTANCE_CHILD"), QStringLiteral("stay"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(environment);
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=InstanceManagerChild.Run")});
    QByteArray output;
    while (!output.contains("first\n") && first.waitForReadyRead(10000))
        output += first.readAllStandardOutput();
    ASSERT_TRUE(output.contains("first\n")) << output.toStdString();
    // With single instance on, a second start-up with an argument must end early. It returns
    // false, marks the instance as closing and logs nothing.
    Program->AllowMultipleInstances = false;
    SetCmdLineParams({"/nowhere"});
    EXPECT_FALSE(Program->StartUp());
    EXPECT_TRUE(Program->InstanceWillBeClosed);
    EXPECT_FALSE(Program->ShowMainForm);
    EXPECT_TRUE(Log.empty()); // no language, splash or settings
    // Closing the child's input is what the test expects to end the child within ten seconds.
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(10000));
    ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace

namespace {

// The program object over the program's own settings object.
class VornProgObjWithSettings : public TProgObjSandbox {
protected:
    // Every code dialog is answered at once with 1. Each call counts, keeps the text of its
    // "lb_text" label (or "?" when there is none), and records whether the main window was
    // visible. The previous runner is kept for TearDown.
    void SetUp() override
    {
        TProgObjSandbox::SetUp();
        FRunner = SetCodeDialogRunner([this](TCodeDialog& ADialog) {
            ++Messages;
            const auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text"));
            Texts.push_back(text ? text->text().toStdString() : "?");
            WindowShownAtMessage.push_back(Window->isVisible());
            return 1;
        });
        // The check box is a child of the window, so the window deletes it.
        Box = new QCheckBox(Window.get());
        // No settings object is passed in, so the program object uses its own; the tests reach it
        // through TSettingsObjLink.
        Program = std::make_unique<TVornProgObj>(Window.get());
        AssignDorvaneProgramValues(*Program);
        Program->System.ScreenSize = [] { return TScreenSize{1920, 1080}; };
        Program->System.RunningFromZip = [] { return false; };
        Program->System.ShowSplash = [](const QImage&, std::int32_t) {};
        Program->System.SystemLanguage = [] { return std::string("en_GB"); };
    }
    // The base TearDown destroys the program object and the window first. Only then is the
    // previous dialog runner restored.
    void TearDown() override
    {
        TProgObjSandbox::TearDown();
        SetCodeDialogRunner(FRunner);
    }

    QCheckBox* Box = nullptr;
    int Messages = 0;
    TStrArray Texts;
    std::vector<bool> WindowShownAtMessage;

private:
    TCodeDialogRunner FRunner;
};

TEST_F(VornProgObjWithSettings, StartRestoresClosingSaves)
{
    fs::create_directories(UserFile(""));
    WriteBytes(UserFile("start.dvs"),
               "[windowsize]\nmaximized=0\ntop=20\nleft=10\nwidth=640\nheight=480\n[main]\nshowpath=1\n");
    WriteBytes(Root.File("file.txt"), "x");
    SetCmdLineParams({Root.File("file.txt")});
    TStrArray opened;
    Program->OnOpenFiles = [&](const TStrArray& AFiles, const TStrArray&) { opened = AFiles; };
    // Binds the box to key "showpath" in section "main", defaulting to unchecked. A negative index
    // would mean the box was refused.
    ASSERT_GE(Program->AttachCheckBox(Box, "main", false, "showpath"), 0);
    EXPECT_TRUE(Program->StartUp());
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(Window->size(), QSize(640, 480));
    EXPECT_THAT(opened, ElementsAre(Root.File("file.txt")));
    ASSERT_NE(Window->findChild<QMenu*>(QStringLiteral("m_settings")), nullptr);

    // Unchecking the box and closing with automatic saving should write the box's new state and
    // the new width into the start file.
    Box->setChecked(false);
    Program->SetSettingsAutoSaveOnExit(true);
    Window->show();
    Window->resize(700, 500);
    EXPECT_TRUE(Window->close());
    const std::string written = ReadBytes(UserFile("start.dvs"));
    EXPECT_NE(written.find("showpath=0"), std::string::npos) << written;
    EXPECT_NE(written.find("width=700"), std::string::npos) << written;
}

// A start file and a profile on the command line past the size limit: the
// start goes on with the defaults, each is reported once after the main
// window is up (the profile is loaded twice at start), and closing with
// automatic saving on leaves the start file as it was.
TEST_F(VornProgObjWithSettings, SettingsFilesTooLargeAreReportedOverTheWindowAndKept)
{
    fs::create_directories(UserFile(""));
    const std::string start = UserFile("start.dvs");
    WriteBytes(start, "[main]\nshowpath=1\n[settings]\nautosave=1\n");
    // The start file is resized to 2 GiB, which it shows as "2.0 GB" and 2,147,483,648 bytes. The
    // profile is one byte over the limit, which its message shows as 4,194,305 bytes.
    fs::resize_file(start, std::uintmax_t(2) << 30);
    const std::string profile = Root.File("x.dvs");
    WriteBytes(profile, "[main]\nshowpath=1\n");
    fs::resize_file(profile, kMaxSettingsFileBytes + 1);
    // Zero-initialized so the comparison below does not read garbage if stat fails.
    struct stat before {};
    ::stat(start.c_str(), &before);
    SetCmdLineParams({profile});
    ASSERT_GE(Program->AttachCheckBox(Box, "main", false, "showpath"), 0);
    EXPECT_TRUE(Program->StartUp());
    // Both files are refused, so the box keeps its default. No message appears until the window is
    // shown and events are processed.
    EXPECT_FALSE(Box->isChecked());
    EXPECT_EQ(Messages, 0);

    Window->show();
    QCoreApplication::processEvents();
    // Two messages, in the order start file then profile, each shown while the main window was
    // visible.
    ASSERT_EQ(Texts.size(), 2u);
    EXPECT_EQ(Texts[0], "The settings file was not loaded because it is too large: it is 2.0 GB "
                        "(2,147,483,648 Byte) in size, and a settings file can be at most 4 MB.\n" +
                            start);
    EXPECT_NE(Texts[1].find("4.0 MB (4,194,305 Byte)"), std::string::npos) << Texts[1];
    EXPECT_NE(Texts[1].find(profile), std::string::npos) << Texts[1];
    EXPECT_THAT(WindowShownAtMessage, ElementsAre(true, true));

    Program->SetSettingsAutoSaveOnExit(true);
    EXPECT_TRUE(Window->close());
    struct stat after {};
    ::stat(start.c_str(), &after);
    // The same size and modification time, and the first 18 bytes still being the text written
    // above, show that closing did not rewrite the start file.
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    std::ifstream head(start, std::ios::binary);
    std::string text(18, '\0');
    head.read(text.data(), 18);
    EXPECT_EQ(text, "[main]\nshowpath=1\n");
}

// A start file that cannot be read (mode 000 for its owner; root reads
// anything, so a seam refuses it) and a profile on the command line that
// turns automatic saving on: the start goes on with the profile, the start
// file's reason is shown once the main window is up, beside that of a folder
// standing in for the language file, and closing leaves the start file as it
// was. The reasons are glibc's (python3 -c 'import os; print(os.strerror(13))',
// likewise 21).
TEST_F(VornProgObjWithSettings, AnUnreadableStartFileIsReportedOverTheWindowAndKept)
{
    fs::create_directories(UserFile(""));
    const std::string start = UserFile("start.dvs");
    std::string text = "[main]\nshowpath=1\n";
    // Lines of 63 bytes are added until the text reaches 1 MiB, so the comparison below involves a
    // large file.
    while (text.size() < (1u << 20))
        text += "# " + std::string(60, 'x') + "\n";
    WriteBytes(start, text);
    const std::string profile = Root.File("auto.dvs");
    WriteBytes(profile, "[settings]\nautosave=1\n");
    const std::string language = Root.File("program/lang.cfg");
    fs::create_directories(language);
    struct stat before {};
    ::stat(start.c_str(), &before);
    TPlatformReadCalls calls;
    // Only the start file's path is refused with EACCES. Every other path, including the profile,
    // opens normally.
    calls.Open = [start](const char* APath, int AFlags) {
        if (start == APath) {
            errno = EACCES;
            return -1;
        }
        return ::open(APath, AFlags);
    };
    SetPlatformReadCallsForTest(calls);
    // Removes the open hook on every way out of the test, including a failed ASSERT.
    struct TResetReadCalls {
        ~TResetReadCalls() { ResetPlatformReadCallsForTest(); }
    } resetReadCalls;
    SetCmdLineParams({profile});
    ASSERT_GE(Program->AttachCheckBox(Box, "main", false, "showpath"), 0);
    EXPECT_TRUE(Program->StartUp());
    EXPECT_FALSE(Box->isChecked());
    // The profile turned automatic saving on, which the test reads from the program's own settings
    // object.
    auto* settings = dynamic_cast<TSettingsObjLink*>(&Program->Settings());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->Object().AutoSaveOnExit());
    EXPECT_EQ(Messages, 0);

    Window->show();
    QCoreApplication::processEvents();
    // The language folder's report comes first, then the start file's, both after the window is
    // up.
    EXPECT_THAT(Texts, ElementsAre("Loading Failed\n" + language + "\nIs a directory",
                                   "Loading Failed\n" + start + "\nPermission denied"));
    EXPECT_THAT(WindowShownAtMessage, ElementsAre(true, true));

    // Checking the box before closing would show in the file if it were saved. The file must stay
    // byte for byte as written.
    Box->setChecked(true);
    EXPECT_TRUE(Window->close());
    struct stat after {};
    ::stat(start.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(ReadBytes(start) == text); // 1 MB: not printed when it differs
}

TEST_F(VornProgObjWithSettings, SavedProfileAppearsAndLoads)
{
    ASSERT_GE(Program->AttachCheckBox(Box, "main", false, "showpath"), 0);
    EXPECT_TRUE(Program->StartUp());
    auto* settings = dynamic_cast<TSettingsObjLink*>(&Program->Settings());
    ASSERT_NE(settings, nullptr);
    Box->setChecked(true);
    // Saving through the settings object writes the profile into the per-user folder. The change
    // event then adds a menu entry whose text doubles the ampersand and whose data holds the name
    // without the extension.
    ASSERT_TRUE(settings->Object().SaveSettings(1, "a&b.dvs", false));
    ASSERT_TRUE(fs::exists(UserFile("a&b.dvs")));
    settings->Object().OnProfilesChange();
    auto* entry = Window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("a&&b"));
    EXPECT_EQ(entry->data().toString(), QStringLiteral("a&b"));
    // The box is unchecked before loading, so its checked state afterwards comes from the profile.
    Box->setChecked(false);
    entry->trigger();
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(Messages, 1); // the outcome is reported
}

// Program text numbers are accepted as integers or floating values; a string or bool gives -1.
// Number 5 gives the caption SprTable[775], and 7 gives SprTable[777]. AddCustomTab takes a table
// index directly, so 11 gives SprTable[11].
TEST_F(VornProgObjWithSettings, WrappersTakeProgramTextsAsNumbersOnly)
{
    EXPECT_EQ(Program->AddCustomTabProgText(std::string("5"), "tab"), -1);
    EXPECT_EQ(Program->AddCustomTabProgText(true, "tab"), -1);
    const std::int32_t tab = Program->AddCustomTabProgText(std::int32_t{5}, "tab");
    ASSERT_EQ(tab, 0);
    auto* settings = dynamic_cast<TSettingsObjLink*>(&Program->Settings());
    EXPECT_EQ(settings->Object().GetCustomTabCaption(0), SprTable[775]);
    EXPECT_EQ(Program->AddCustomCheckBoxProgText(tab, std::string("x"), "key", true), -1);
    const std::int32_t check = Program->AddCustomCheckBoxProgText(tab, 6.0, "key", true);
    EXPECT_GE(check, 0);
    EXPECT_TRUE(Program->GetCustomValueBool(check, false));
    EXPECT_EQ(Program->AddCustomTab(11, "general"), 1);
    EXPECT_EQ(settings->Object().GetCustomTabCaption(1), SprTable[11]);
    Program->SetCustomTabCaption(1, std::int32_t{7});
    EXPECT_EQ(settings->Object().GetCustomTabCaption(1), SprTable[777]);
}

} // namespace

namespace {

// The real save settings container, through its batch target, receives the keys. Passing a null
// list view to AttachFileListView is refused, so the file list is attached directly.
TEST(VornProgObjBatch, RealOutputPanelTakesTheKeys)
{
    TTempFolder tree;
    WriteBytes(tree.File("a.txt"), "x");
    TFileListViewCore list;
    TSaveSettingsContainer panel;
    TSaveSettingsContainerBatchTarget target(&panel);
    QMainWindow window;
    TVornProgObj program(&window, std::make_unique<TSettingsObjLink>());
    program.AttachFileListView(nullptr, "filelist"); // nothing to register: refused
    program.AttachedFileList = &list;
    program.AttachedOutputPanel = &target;
    // The value " list " is stored trimmed as "list". Both option keys set their flags, and the
    // file is left where it is.
    program.ProcessParameters(true, {tree.File("a.txt"), "save-name= list ", "save-ext=csv", "openfile=1",
                                     "delfile=1"});
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(panel.ValName(), "list");
    EXPECT_EQ(panel.ValFormat(), "csv");
    EXPECT_TRUE(panel.OptOpenFileAfterCreating());
    EXPECT_TRUE(panel.OptDeleteOriginalFile()); // stored only: nothing here deletes files
    EXPECT_TRUE(fs::exists(tree.File("a.txt")));
    // "save" overrides the three values at once.
    program.ProcessParameters(true, {"save=/out/folder/result.html", "save-name=other"});
    EXPECT_EQ(panel.ValName(), "result");
    EXPECT_EQ(panel.ValFormat(), "html");
}

} // namespace
