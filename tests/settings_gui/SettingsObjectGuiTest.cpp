/*
 * Tests how the settings object saves, loads, resets and relabels real Qt widgets through host
 * adapters. Each widget is registered with a section, a key and a default; saving writes a file
 * that TConfigSaver or a Python configparser script reads back. Reset applies the registered
 * defaults, and a language switch changes the shown text tokens and labels. Further tests cover
 * option panels, splitter positions and the code-built prompt and file dialogs, each swapped for a
 * runner and restored afterwards.
 */
#include "settings/KelSettingsObject.h"

#include "controls/KelCodeDialogs.h"
#include "controls/SplitterPanel.h"
#include "controls/VirtualListView.h"
#include "filelist/gui/FileListViewSpr.h"
#include "localization/SprConsts.h"
#include "settings/gui/SaveSettingsContainerSpr.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "settings/gui/SettingsHostAdapters.h"
#include "settings/gui/SettingsObjectPrompts.h"
#include "settings/gui/TextComboBox.h"
#include "tests/settings/SettingsTestFolders.h"
#include "tests/output_qt/PictureTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class SettingsObjectGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        SwitchLanguage(0);
        FObj.ProgName = "Dorvane";
        FObj.SetProgFileExtSettings("dvs");
    }
    void TearDown() override { SwitchLanguage(0); }
    TSettingsTestFolders FFolders;
    // A reference into FFolders, which is declared just above it and so already exists.
    TTempFolder& FRoot = FFolders.Root;
    TSettingsObj FObj;
};

TEST_F(SettingsObjectGui, WidgetAdaptersSaveLoadResetAndLanguage)
{
    QCheckBox check;
    QRadioButton radio;
    QComboBox combo;
    // Editable, so the combo can hold a typed text that is not one of its items.
    combo.setEditable(true);
    TTextComboBox textCombo;
    TSaveSettingsContainerSpr output;
    TVirtualListView listView;
    auto* gone = new QCheckBox;
    FObj.RegisterCheckBox(CheckBoxHost(&check), "main", "check", true);
    FObj.RegisterHostControl(CheckBoxHost(&radio), hckRadioButton, "main", "radio", 0, "0");
    FObj.RegisterHostControl(ComboBoxTextHost(&combo), hckComboBoxText, "main", "combo", 0, "plain");
    FObj.RegisterHostControl(TextComboBoxHost(&textCombo), hckTextComboBox, "main", "sep", 0, "<space>");
    FObj.RegisterHostControl(SaveSettingsContainerHost(&output), hckSaveSettingsContainer, "output", "", 0, "");
    FObj.RegisterHostControl(VirtualListViewHost(&listView), hckVirtualListView, "main", "rows", 0, "");
    // Registered and then deleted, so saving must leave out its key.
    FObj.RegisterCheckBox(CheckBoxHost(gone), "main", "gone", true);
    delete gone; // skipped from now on

    check.setChecked(false);
    radio.setChecked(true);
    combo.setEditText(QStringLiteral("typed"));
    textCombo.SetTextRaw("a<tab>b");
    output.SetValFolder("/out");
    listView.AddColumn(vlvColCustomStr, 0, "Col", 100, 1);
    listView.AddItem(false, 0, "first");
    // Location 0 puts the file under the root's "program" folder in these test folders.
    EXPECT_TRUE(FObj.SaveSettings(0, "w.dvs", false));
    TConfigSaver saved;
    ASSERT_TRUE(saved.LoadFromFile(FRoot.File("program/w.dvs")));
    // Checkbox and radio states are stored as "0" and "1"; the text combo keeps its raw tokens,
    // and the list view stores its rows as a 2D string array.
    EXPECT_EQ(saved.ReadString("main", "check", ""), "0");
    EXPECT_EQ(saved.ReadString("main", "radio", ""), "1");
    EXPECT_EQ(saved.ReadString("main", "combo", ""), "typed");
    EXPECT_EQ(saved.ReadString("main", "sep", ""), "a<tab>b");
    // The output container writes its own "folder" key into the section it was registered under,
    // with an empty key given at registration.
    EXPECT_EQ(saved.ReadString("output", "folder", ""), "/out");
    EXPECT_EQ(saved.ReadStrArray2D("main", "rows"), (TStrArray2D{{"first"}}));
    EXPECT_EQ(saved.IndexOfKey("main", "gone"), -1);

    FObj.ResetSettings();
    EXPECT_TRUE(check.isChecked());
    // Each control gets back its registered default: the radio's "0" unchecks it and the list view
    // is emptied.
    EXPECT_FALSE(radio.isChecked());
    EXPECT_EQ(combo.currentText(), QStringLiteral("plain"));
    EXPECT_EQ(textCombo.TextRaw(), "<space>");
    EXPECT_EQ(listView.GetItemCount(), 0);

    SwitchLanguage(1);
    FObj.SetLanguage(1);
    FObj.SetControlsLanguage(1);
    // Once switched to language 1, the "<space>" token is shown in that language's word.
    EXPECT_EQ(textCombo.TextRaw(), "<leerzeichen>");
    EXPECT_EQ(output.FolderLabel()->text(), QStringLiteral("Ordner:"));

    // A stored text in English words is shown in the current language's.
    EXPECT_TRUE(FObj.LoadSettings("w", false));
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(combo.currentText(), QStringLiteral("typed"));
    EXPECT_EQ(textCombo.TextRaw(), "a<tab>b");
    EXPECT_EQ(listView.GetItemCount(), 1);
    textCombo.SetTextRaw("a b<tab>");
    FObj.SaveSettings(0, "w.dvs", false);
    EXPECT_TRUE(FObj.LoadSettings("w", false));
    // After a save and a load in language 1, the literal space typed into the combo comes back as
    // the current language's space token, while the tab token is kept as it was.
    EXPECT_EQ(textCombo.TextRaw(), "a<leerzeichen>b<tab>");
}

TEST_F(SettingsObjectGui, ThisProgramsRegistrationsReadByConfigparser)
{
    // Skipped where the python3 interpreter is missing, because the file is checked by an outside
    // configparser script.
    if (!HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "Debian's python3 is not installed (scripts/common.sh installs it)";
    QCheckBox addFiles, addFolders, openAfter, showPreview;
    TFileListViewSpr list;
    TSettingsContainerSpr panel;
    const auto columns = panel.AddTab(189, "columns", 0, true, true, scTabTypeCheckBox, 0, 1, false, false, false);
    panel.AddCheckBox(columns, "size", true, 190, -1, false);
    const auto format = panel.AddTab(233, "format", 1, false, false, scTabTypeCheckBox, 0, 1, false, false, false);
    panel.AddCheckBox(format, "header", false, 191, -1, false);
    FObj.RegisterCheckBox(CheckBoxHost(&addFiles), "main", "add_files", true);
    FObj.RegisterCheckBox(CheckBoxHost(&addFolders), "main", "add_folders", false);
    FObj.RegisterCheckBox(CheckBoxHost(&openAfter), "main", "open_after_creation", true);
    FObj.RegisterCheckBox(CheckBoxHost(&showPreview), "main", "show_preview", true);
    FObj.RegisterSettingsContainer(SettingsContainerHost(&panel));
    FObj.RegisterFileListView(FileListViewHost(&list), "filelist");
    for (const char* section : {"export_text", "export_html", "export_csv", "export_image", "export_print"}) {
        const auto tab = FObj.AddCustomTab(468, section);
        FObj.AddCustomCheckBox(tab, 1, false, "header", true, false, 0);
        FObj.AddCustomEdit(tab, 1, false, "title", "A = B; C", false, 0, 0);
    }
    // Runs during the save and writes its own section, which the expected order puts last.
    FObj.OnSaveSettings = [](TConfigSaver& ADoc) {
        ADoc.WriteInteger("windowsize", "width", 1024);
        ADoc.WriteInteger("windowsize", "height", 700);
    };
    FObj.BuildSettingsContainers();
    FObj.ResetSettings();
    // Location 1 writes the start file under the config folder of the test root.
    ASSERT_TRUE(FObj.SaveSettings(1, FObj.StartFileName(), false));

    const auto result = RunCommand("/usr/bin/python3 " DORVANE_TEST_DATA_DIR "/read_sections.py " +
                                   Quoted(FRoot.File("config/Pelgrave Works/Dorvane/start.dvs")));
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    TStrArray sections;
    std::size_t from = 0;
    // Splits the script output into lines; when no newline is left, end is npos, so substr takes
    // the rest and the loop stops. Lines that start with a bracket are section headers.
    while (from < result.Output.size()) {
        const std::size_t end = result.Output.find('\n', from);
        const std::string line = result.Output.substr(from, end - from);
        if (!line.empty() && line.front() == '[')
            sections.push_back(line);
        from = end == std::string::npos ? result.Output.size() : end + 1;
    }
    // Expected order: registered checkboxes, option-panel tabs, file list, custom tabs in order of
    // addition, the object's own settings, then the callback's section.
    EXPECT_EQ(sections, (TStrArray{"[main]", "[columns]", "[format]", "[filelist]", "[export_text]", "[export_html]", "[export_csv]",
                                   "[export_image]", "[export_print]", "[settings]", "[windowsize]"}));
    EXPECT_NE(result.Output.find("[main]\nadd_files=1\nadd_folders=0\nopen_after_creation=1\nshow_preview=1\n"),
              std::string::npos)
        << result.Output;
    // The value "A = B; C" must come back whole, so neither the equals sign nor the semicolon may
    // cut it.
    EXPECT_NE(result.Output.find("[export_csv]\nheader=1\ntitle=A = B; C\n"), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("[settings]\nautosave=0\nlocation=0\nwindowsize=1\n"), std::string::npos);
}

TEST_F(SettingsObjectGui, OptionPanelThroughTheAdapter)
{
    auto panel = std::make_unique<TSettingsContainerSpr>();
    const auto tab = panel->AddTab(189, "columns", 0, true, true, scTabTypeCheckBox, 0, 1, false, false, false);
    const auto check = panel->AddCheckBox(tab, "size", false, 190, -1, false);
    FObj.RegisterSettingsContainer(SettingsContainerHost(panel.get()));
    FObj.BuildSettingsContainers();
    FObj.SetControlsLanguage(0);
    // The appendix given to the object is passed on to every registered panel.
    FObj.SetURLAppendix("?lang=en", "en");
    EXPECT_EQ(panel->URLAppendix, "?lang=en");
    auto* box = qobject_cast<QCheckBox*>(panel->ControlWidget(check));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), ToQ(SprTable[190]));
    box->setChecked(true);
    EXPECT_TRUE(FObj.SaveSettings(0, "p.dvs", false));
    FObj.ResetSettings();
    // Reset puts back the default given to AddCheckBox, which was false.
    EXPECT_FALSE(panel->GetValueBool(check, true));
    EXPECT_TRUE(FObj.LoadSettings("p", false));
    EXPECT_TRUE(panel->GetValueBool(check, false));
    EXPECT_TRUE(box->isChecked());
    // A panel gone before the settings object is skipped.
    panel.reset();
    EXPECT_TRUE(FObj.SaveSettings(0, "p.dvs", false));
    FObj.ResetSettings();
    FObj.SetControlsLanguage(1);
}

TEST_F(SettingsObjectGui, SplitterPositionsThroughTheAdapter)
{
    TSplitterPanel panel;
    panel.resize(400, 300);
    FObj.RegisterHostControl(SplitterPanelHost(&panel), hckSplitterPanel, "windowsize", "split", 0, "");
    TConfigSaver doc;
    doc.WriteInteger("windowsize", "split", 2500);
    // The adapter applies the stored value to the panel; the value saved afterwards must match
    // what the panel reports, not necessarily 2500.
    FObj.LoadSplitterPositions(doc);
    TConfigSaver out;
    FObj.SaveSplitterPositions(out);
    EXPECT_EQ(out.ReadInteger("windowsize", "split", -1), panel.GetSplitterPositionPermyriad());
}

TEST_F(SettingsObjectGui, PromptsUseTheCodeBuiltDialogs)
{
    InstallSettingsObjDialogs(FObj);
    std::string seen;
    // Records the title of the last dialog shown and fills any line edit with "mine".
    auto previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        seen = FromQ(ADialog.windowTitle());
        if (auto* edit = ADialog.findChild<QLineEdit*>())
            edit->setText(QStringLiteral("mine"));
        return mrOK;
    });
    // Asks for a name, saves the profile in the config folder, and its last dialog has the title
    // "Information".
    FObj.DoSaveProfile();
    EXPECT_TRUE(std::filesystem::exists(FRoot.File("config/Pelgrave Works/Dorvane/mine.dvs")));
    EXPECT_EQ(seen, "Information");

    std::string title, filter;
    bool save = false;
    // Replaces the file dialog; its answer, a path in the root, is where the settings file is
    // written.
    auto previousFiles = SetSettingsFileDialogRunner(
        [&](bool ASave, std::string_view ATitle, std::string_view, std::string_view, std::string_view AFilter) {
            save = ASave;
            title = std::string(ATitle);
            filter = std::string(AFilter);
            return FRoot.File("free.dvs");
        });
    FObj.DoSaveSettingsFile();
    EXPECT_TRUE(save);
    EXPECT_EQ(title, "Save Settings");
    // The filter is built from the program name and the settings extension, in the form
    // "description|pattern".
    EXPECT_EQ(filter, "Dorvane Settings (*.dvs)|*.dvs");
    EXPECT_TRUE(std::filesystem::exists(FRoot.File("free.dvs")));
    SetSettingsFileDialogRunner(previousFiles);
    SetCodeDialogRunner(previous);
}

} // namespace
