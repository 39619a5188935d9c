/*
 * Exercises the settings object through fake host controls and custom tab controls under gtest.
 * The fixture swaps the language-change hook for a counter and puts the language back to 0 around
 * each test, so switches can be counted and do not carry over between tests. THosts registers one
 * fake of each host kind in a fixed order. The tests then drive the save, reset, language, build
 * and URL-appendix paths and check the fakes' call log and fields. The later tests build custom
 * tabs and controls, read text into them, and check the typed getters, including their fallbacks
 * for indexes outside the list.
 */
#include "settings/KelSettingsObject.h"

#include "SettingsFakes.h"
#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Counts calls made through LanguageChangeHook while a test runs. SetUp zeroes it after its own
// SwitchLanguage(0), so a test sees only the switches it causes.
int GSwitches = 0;
// Matches the hook's signature. The language argument is ignored because the tests check only how
// many switches happened.
void CountSwitch(std::int32_t)
{
    ++GSwitches;
}

class SettingsObject : public ::testing::Test {
protected:
    // The old hook is saved before it is replaced so TearDown can restore it. SwitchLanguage(0)
    // runs after CountSwitch is installed, so every test starts at language 0, and the count is
    // zeroed afterwards to drop any switch SetUp itself caused.
    void SetUp() override
    {
        FSavedHook = LanguageChangeHook;
        LanguageChangeHook = CountSwitch;
        SwitchLanguage(0);
        GSwitches = 0;
    }
    // The saved hook is restored before switching back to 0, so CountSwitch does not see the reset
    // and the next test still starts from language 0.
    void TearDown() override
    {
        LanguageChangeHook = FSavedHook;
        SwitchLanguage(0);
    }

private:
    // Holds the hook that was active before the test. It is null until SetUp runs.
    TLanguageChangeHook FSavedHook = nullptr;
};

// One host of every kind, registered in kind order.
struct THosts {
    // The order of registration matters: the log assertions in DispatchByKind expect panel, list
    // and output in exactly this order. The three panels are built in the body from the Log
    // member, and the tests read their calls back from Log.
    explicit THosts(TSettingsObj& AObj)
    {
        Panel = std::make_shared<TFakePanel>("panel", Log);
        List = std::make_shared<TFakePanel>("list", Log);
        Output = std::make_shared<TFakePanel>("output", Log);
        AObj.RegisterSettingsContainer(Panel);
        AObj.RegisterFileListView(List, "filelist");
        // The output panel is registered as hckSaveSettingsContainer with an empty key. The tests
        // expect it to get save, reset and language calls like the other panels, but not build or
        // URL calls.
        AObj.RegisterHostControl(Output, hckSaveSettingsContainer, "export", "", 0, "");
        AObj.RegisterCheckBox(Check, "main", "check", true);
        AObj.RegisterHostControl(Radio, hckRadioButton, "main", "radio", 0, "0");
        AObj.RegisterHostControl(Combo, hckComboBoxText, "main", "combo", 0, "plain");
        AObj.RegisterHostControl(TextCombo, hckTextComboBox, "main", "separator", 0, "<space>");
        // The splitter has no default text. DispatchByKind expects SaveSettings not to write the
        // windowsize section at all, even with the splitter at 2500.
        AObj.RegisterHostControl(Splitter, hckSplitterPanel, "windowsize", "split", 0, "");
        AObj.RegisterHostControl(ListView, hckVirtualListView, "main", "rows", 0, "");
    }
    TCallLog Log;
    std::shared_ptr<TFakePanel> Panel, List, Output;
    std::shared_ptr<TFakeCheck> Check = std::make_shared<TFakeCheck>();
    std::shared_ptr<TFakeCheck> Radio = std::make_shared<TFakeCheck>();
    std::shared_ptr<TFakeCombo> Combo = std::make_shared<TFakeCombo>();
    std::shared_ptr<TFakeTextCombo> TextCombo = std::make_shared<TFakeTextCombo>();
    std::shared_ptr<TFakeSplitter> Splitter = std::make_shared<TFakeSplitter>();
    std::shared_ptr<TFakeList> ListView = std::make_shared<TFakeList>();
};

// The start file name follows the extension passed to SetProgFileExtSettings. OnSaveSettingsChange
// fires only when a setter changes the value: the first three calls keep the current values and
// give 0. Then AutoSaveOnExit goes false to true (1), SaveToAppDir false to true (2) and
// SaveWindowSize true to false (3).
TEST_F(SettingsObject, DefaultsStartFileAndSetterEvents)
{
    TSettingsObj obj;
    EXPECT_EQ(obj.StartFileName(), "start.cfg");
    obj.SetProgFileExtSettings("dvs");
    EXPECT_EQ(obj.StartFileName(), "start.dvs");
    EXPECT_EQ(obj.CodePage, 65001);
    EXPECT_TRUE(obj.TabLanguage && obj.TabSaveSettings && obj.SaveWindowSize());
    EXPECT_FALSE(obj.TabCodePage || obj.AutoSaveOnExit() || obj.SaveToAppDir());
    EXPECT_EQ(obj.ControlArrangementSpaceVertical, 12);

    int changes = 0;
    obj.OnSaveSettingsChange = [&] { ++changes; };
    obj.SetAutoSaveOnExit(false);
    obj.SetSaveWindowSize(true);
    obj.SetSaveToAppDir(false);
    EXPECT_EQ(changes, 0);
    obj.SetAutoSaveOnExit(true);
    EXPECT_EQ(changes, 1);
    obj.SetSaveToAppDir(true);
    obj.SetSaveWindowSize(false);
    EXPECT_EQ(changes, 3);
}

TEST_F(SettingsObject, LanguageSwitchesTheTableOnlyWhenNew)
{
    TSettingsObj obj;
    int recaptions = 0;
    obj.SetLanguage(0);
    EXPECT_EQ(GSwitches, 0);
    obj.DialogRecaptionHook = [&] { ++recaptions; };
    obj.SetLanguage(0);
    EXPECT_EQ(GSwitches, 0);
    EXPECT_EQ(recaptions, 1);
    obj.SetLanguage(1);
    EXPECT_EQ(GSwitches, 1);
    EXPECT_EQ(obj.Language(), 1);
    EXPECT_EQ(SprTable[197], "Ordner");
    obj.SetLanguage(1);
    EXPECT_EQ(GSwitches, 1);
    EXPECT_EQ(recaptions, 3);
}

TEST_F(SettingsObject, DispatchByKind)
{
    TSettingsObj obj;
    THosts hosts(obj);
    hosts.Check->Checked = false;
    hosts.Radio->Checked = true;
    hosts.Combo->Text = "typed";
    hosts.TextCombo->Text = ";<space>";
    hosts.Splitter->Position = 2500;
    hosts.ListView->Rows = {{"a", "b"}, {"c", "d"}};

    // Save: every kind but the splitter writes its key or section, in order.
    TConfigSaver doc;
    {
        // Through the public path: a save into a file is tested elsewhere;
        // here the document the handler sees is enough.
        obj.OnSaveSettings = [&](TConfigSaver& ADoc) { doc = ADoc; };
        obj.TabSaveSettings = false;
        // TabSaveSettings is cleared before both saves. The handler copies the document it
        // receives into doc, so the assertions below read exactly what the handler saw.
        obj.SaveSettings(3, "ignored", false); // mode 3 writes nothing
        EXPECT_TRUE(doc.Sections.empty());
        TTempFolder dir;
        // Mode 2 with a file in a temporary folder returns true and passes the built document to
        // OnSaveSettings.
        EXPECT_TRUE(obj.SaveSettings(2, dir.File("y.cfg"), false));
    }
    // Only the three panel-like hosts write to the log, each recording its section, in the order
    // they were registered.
    EXPECT_EQ(hosts.Log, (TCallLog{"panel:save:panel:widths", "list:save:filelist:widths", "output:save:export:widths"}));
    // The booleans are stored as "0" and "1": the unchecked check box gives "0" and the checked
    // radio gives "1".
    EXPECT_EQ(doc.ReadString("main", "check", ""), "0");
    EXPECT_EQ(doc.ReadString("main", "radio", ""), "1");
    EXPECT_EQ(doc.ReadString("main", "combo", ""), "typed");
    EXPECT_EQ(doc.ReadString("main", "separator", ""), ";<space>");
    EXPECT_EQ(doc.ReadStrArray2D("main", "rows"), (TStrArray2D{{"a", "b"}, {"c", "d"}}));
    EXPECT_FALSE(doc.SectionExists("windowsize"));

    // Reset: defaults; the text combo is rewritten into the language.
    hosts.Log.clear();
    // The language is set to 1 before the reset, so the test can show that the reset passes the
    // current language to the text combo.
    obj.SetLanguage(1);
    hosts.TextCombo->Languages.clear();
    obj.ResetSettings();
    EXPECT_EQ(hosts.Log, (TCallLog{"panel:reset", "list:reset", "output:reset"}));
    EXPECT_TRUE(hosts.Check->Checked);
    EXPECT_FALSE(hosts.Radio->Checked);
    EXPECT_EQ(hosts.Combo->Text, "plain");
    EXPECT_EQ(hosts.TextCombo->Text, "<space>");
    EXPECT_EQ(hosts.TextCombo->Languages, (std::vector<std::int32_t>{1}));
    // The reset leaves the splitter position alone.
    EXPECT_EQ(hosts.Splitter->Position, 2500);
    EXPECT_TRUE(hosts.ListView->Rows.empty());

    // Language: only kinds 0, 1, 2 and 6.
    hosts.Log.clear();
    hosts.TextCombo->Languages.clear();
    // SetControlsLanguage passes 6 to the hosts, but Language() stays 1: it does not change the
    // object's own language.
    obj.SetControlsLanguage(6);
    EXPECT_EQ(hosts.Log, (TCallLog{"panel:lang6", "list:lang6", "output:lang6"}));
    EXPECT_EQ(hosts.TextCombo->Languages, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(obj.Language(), 1);

    // Build and URL appendix: option panels only.
    hosts.Log.clear();
    // Only the host registered with RegisterSettingsContainer gets build and URL-appendix calls.
    // The file list and the export panel get neither.
    obj.BuildSettingsContainers();
    obj.SetURLAppendix("?a", "b");
    EXPECT_EQ(hosts.Log, (TCallLog{"panel:build", "panel:url:?a:b"}));
}

TEST_F(SettingsObject, LoadTouchesOnlyKeysThatExist)
{
    TSettingsObj obj;
    THosts hosts(obj);
    hosts.Check->Checked = true;
    hosts.Radio->Checked = true;
    hosts.Combo->Text = "kept";
    hosts.TextCombo->Text = "kept";
    hosts.ListView->Rows = {{"kept"}};

    TConfigSaver doc;
    doc.WriteBool("main", "check", false);
    doc.WriteString("main", "separator", "<space>");
    // The call returns true even though the document has no windowsize key. The splitter is set to
    // 1234 only afterwards, so this line checks just the return value.
    EXPECT_TRUE(obj.LoadSplitterPositions(doc));
    hosts.Splitter->Position = 1234;

    // LoadSettings reads from files; the host rules are the same, so drive them directly.
    for (const auto& host : obj.HostControls()) {
        TSettingsHostCall call;
        call.Section = host.Section;
        call.Key = host.Key;
        call.Language = 4;
        host.Control->LoadSettings(doc, call);
    }
    // Only the "check" and "separator" keys exist in doc, so only those two hosts change. The
    // radio, combo and list view keep their earlier values.
    EXPECT_FALSE(hosts.Check->Checked);
    EXPECT_TRUE(hosts.Radio->Checked);
    EXPECT_EQ(hosts.Combo->Text, "kept");
    EXPECT_EQ(hosts.TextCombo->Text, "<space>");
    // The text combo records the language from the call (4) even though it only loaded a key.
    EXPECT_EQ(hosts.TextCombo->Languages, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(hosts.ListView->Rows, (TStrArray2D{{"kept"}}));
    EXPECT_EQ(hosts.Splitter->Position, 1234);

    doc.WriteStrArray2D("main", "rows", {{"x", "y"}});
    doc.WriteInteger("windowsize", "split", 4000);
    hosts.ListView->LoadSettings(doc, {"main", "rows", 0, "", true, 0});
    EXPECT_EQ(hosts.ListView->Rows, (TStrArray2D{{"x", "y"}}));
    obj.LoadSplitterPositions(doc);
    EXPECT_EQ(hosts.Splitter->Position, 4000);
}

// first is never moved, and after the save its key is missing (IndexOfKey returns -1). second, at
// 6000, is written.
TEST_F(SettingsObject, SplitterAtZeroIsNotWritten)
{
    TSettingsObj obj;
    auto first = std::make_shared<TFakeSplitter>();
    auto second = std::make_shared<TFakeSplitter>();
    obj.RegisterHostControl(first, hckSplitterPanel, "windowsize", "one", 0, "");
    obj.RegisterHostControl(second, hckSplitterPanel, "windowsize", "two", 0, "");
    second->Position = 6000;
    TConfigSaver doc;
    EXPECT_TRUE(obj.SaveSplitterPositions(doc));
    EXPECT_EQ(doc.IndexOfKey("windowsize", "one"), -1);
    EXPECT_EQ(doc.ReadInteger("windowsize", "two", 0), 6000);
}

// A host with IsAlive false gets no reset, language or build call. The live host gets all three,
// in the order they were made.
TEST_F(SettingsObject, HostsThatAreGoneAreSkipped)
{
    TSettingsObj obj;
    TCallLog log;
    auto gone = std::make_shared<TFakePanel>("gone", log);
    auto here = std::make_shared<TFakePanel>("here", log);
    obj.RegisterSettingsContainer(gone);
    obj.RegisterSettingsContainer(here);
    gone->IsAlive = false;
    obj.ResetSettings();
    obj.SetControlsLanguage(1);
    obj.BuildSettingsContainers();
    EXPECT_EQ(log, (TCallLog{"here:reset", "here:lang1", "here:build"}));
}

// The reset restores CodePage and CodePageWriteBOM to their defaults but keeps AutoSaveOnExit and
// the language. It calls DialogPushValuesHook once and passes the object itself to
// OnResetSettings.
TEST_F(SettingsObject, ResetKeepsLanguageAndSaveChoices)
{
    TSettingsObj obj;
    obj.CodePage = 1252;
    obj.CodePageWriteBOM = true;
    obj.SetAutoSaveOnExit(true);
    obj.SetLanguage(1);
    int pushes = 0;
    TSettingsObj* sender = nullptr;
    obj.DialogPushValuesHook = [&] { ++pushes; };
    obj.OnResetSettings = [&](TSettingsObj* ASender) { sender = ASender; };
    obj.ResetSettings();
    EXPECT_EQ(obj.CodePage, 65001);
    EXPECT_FALSE(obj.CodePageWriteBOM);
    EXPECT_TRUE(obj.AutoSaveOnExit());
    EXPECT_EQ(obj.Language(), 1);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(sender, &obj);
}

// --- Custom tabs and controls ---------------------------------------------------

TEST_F(SettingsObject, CustomTabs)
{
    // AddCustomTab returns consecutive indexes from 0. SetCustomTabCaptionSprId affects only a tab
    // that exists, so index 5 is ignored. The caption for tab 0 then follows id 189, while
    // CustomTabs()[0].TabCaptionSprId still reports 468. The caption getter returns "" for indexes
    // outside the list.
    TSettingsObj obj;
    EXPECT_EQ(obj.AddCustomTab(468, "export_text"), 0);
    EXPECT_EQ(obj.AddCustomTab(197, "export_html"), 1);
    obj.SetCustomTabCaptionSprId(0, 189);
    obj.SetCustomTabCaptionSprId(5, 189); // ignored
    EXPECT_EQ(obj.GetCustomTabCount(), 2);
    EXPECT_EQ(obj.CustomTabs()[0].TabCaptionSprId, 468);
    EXPECT_EQ(obj.GetCustomTabCaption(0), SprTable[189]);
    EXPECT_EQ(obj.GetCustomTabCaption(1), "Folder");
    EXPECT_EQ(obj.GetCustomTabCaption(2), "");
    EXPECT_EQ(obj.GetCustomTabCaption(-1), "");
    EXPECT_FALSE(obj.GetCustomTabDividerAfter(0));
    EXPECT_FALSE(obj.GetCustomTabDividerAfter(2));
}

TEST_F(SettingsObject, CustomAddersKeepTheirValues)
{
    TSettingsObj obj;
    obj.AddCustomTab(1, "export_text");
    // Each adder returns the new control's index in CustomControls. The loop at the end checks
    // that each ID equals that index, that each has no group or link (-1), and that the defaults
    // equal the starting values.
    const auto heading = obj.AddCustomLabel(0, 10, true, false, 4, 100);
    const auto check = obj.AddCustomCheckBox(0, 11, false, "quote", true, true, 8);
    // A true third argument gives ctRadioButton instead of ctCheckBox. The default false becomes
    // ValueText "0".
    const auto radio = obj.AddCustomCheckBox(0, 12, true, "alone", false, false, 0);
    // Here the third argument picks the placement: true gives a ...TextRight type and false a
    // ...TextTop type, as the types checked below show. The text " 42 " is kept as written while
    // ValueInt becomes 42, but "4.2" gives 0.
    const auto edit = obj.AddCustomEdit(0, 13, true, "width", " 42 ", false, 0, -1);
    const auto decimal = obj.AddCustomEdit(0, 13, false, "ratio", "4.2", false, 0, 0);
    const auto color = obj.AddCustomColorEdit(0, 14, false, "color", "#00FF00", false, 0, 0);
    const auto font = obj.AddCustomFontNameEdit(0, 15, true, "font", "DejaVu Sans", false, 0, 0);
    const auto codePage = obj.AddCustomCodePageComboBox(0, 16, false, "codepage", 1252, false, 0, 0);
    const auto& c = obj.CustomControls();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[heading].ControlType, ctLabelHeading);
    EXPECT_FALSE(c[heading].HasKey);
    EXPECT_EQ(c[heading].Indent, 4);
    EXPECT_EQ(c[heading].Width, 100);
    EXPECT_EQ(c[check].ControlType, ctCheckBox);
    EXPECT_EQ(c[check].ValueText, "1");
    EXPECT_EQ(c[check].ValueInt, 1);
    EXPECT_TRUE(c[check].AddBeside);
    EXPECT_EQ(c[radio].ControlType, ctRadioButton);
    EXPECT_EQ(c[radio].ValueText, "0");
    EXPECT_EQ(c[edit].ControlType, ctEditTextRight);
    EXPECT_EQ(c[edit].ValueText, " 42 ");
    EXPECT_EQ(c[edit].ValueInt, 42);
    EXPECT_EQ(c[edit].Width, -1);
    EXPECT_EQ(c[decimal].ControlType, ctEditTextTop);
    EXPECT_EQ(c[decimal].ValueInt, 0);
    EXPECT_EQ(c[color].ControlType, ctColorEditTextTop);
    EXPECT_EQ(c[font].ControlType, ctFontNameEditTextRight);
    EXPECT_EQ(c[codePage].ControlType, ctCodePageComboBoxTextTop);
    EXPECT_EQ(c[codePage].ValueInt, 1252);
    EXPECT_FALSE(c[codePage].ValueText.empty());
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].ID, static_cast<std::int32_t>(i));
        EXPECT_EQ(c[i].GroupIndex, -1);
        EXPECT_EQ(c[i].LinkedIndex, -1);
        EXPECT_EQ(c[i].DefaultText, c[i].ValueText);
        EXPECT_EQ(c[i].DefaultInt, c[i].ValueInt);
    }
    // The "#00FF00" default reads back as that color rather than the 0x123456 fallback.
    EXPECT_EQ(obj.GetCustomValueColor(color, 0x123456), HexToColor("00FF00"));
}

// A radio group stores its default number as text ("2") and lists its buttons in the order they
// were added. The button added with true gets ValueText "1".
TEST_F(SettingsObject, RadioGroupsStoreKeysAndNumbers)
{
    TSettingsObj obj;
    obj.AddCustomTab(1, "export_html");
    const auto group = obj.AddCustomRadioGroup(0, "style", 2);
    const auto plain = obj.AddCustomRadioButton(0, group, 1, "plain", 20, false, 0, 0);
    const auto html = obj.AddCustomRadioButton(0, group, 2, "html", 21, true, 0, 0);
    const auto& c = obj.CustomControls();
    EXPECT_EQ(c[group].ValueText, "2");
    EXPECT_EQ(c[group].CaptionSprId, -1);
    EXPECT_EQ(c[group].Members, (TIntArray{plain, html}));
    EXPECT_EQ(c[plain].ValueText, "0");
    EXPECT_EQ(c[html].ValueText, "1");
    EXPECT_EQ(c[html].ID, 2);
    EXPECT_EQ(c[html].GroupIndex, group);
    EXPECT_FALSE(c[html].HasKey);

    // The key lookup is case-sensitive: "HTML" and an index that is not a group both return the
    // fallback 9.
    EXPECT_EQ(obj.LookupCustomRadioGroup(group, "plain", 9), 1);
    EXPECT_EQ(obj.LookupCustomRadioGroup(group, "HTML", 9), 9);
    EXPECT_EQ(obj.LookupCustomRadioGroup(99, "plain", 9), 9);

    // Reading the key "plain" sets ValueInt to that button's number 1 and keeps "plain" as the
    // text.
    obj.ReadCustomValue(group, "plain");
    EXPECT_EQ(obj.GetCustomValueText(group, ""), "plain");
    EXPECT_EQ(obj.GetCustomValueInt(group, -1), 1);
    obj.ReadCustomValue(group, " 2 "); // a number wins over the keys
    EXPECT_EQ(obj.CustomControls()[group].ValueInt, 2);
    obj.ReadCustomValue(group, "unknown");
    EXPECT_EQ(obj.CustomControls()[group].ValueInt, 2); // the group's default
}

// The rule for reading text into a number depends on the control type. CustomControlsForDialog
// gives write access, used here to turn two edits into alignment combo boxes. An edit accepts only
// whole numbers (spaces trimmed), and anything else gives 0. A bad code page falls back to the
// default given, 65001. The alignment names are case-sensitive, and unknown names give 0.
// ValueText always keeps the text exactly as read.
TEST_F(SettingsObject, ReadingRuleByType)
{
    TSettingsObj obj;
    obj.AddCustomTab(1, "t");
    const auto edit = obj.AddCustomEdit(0, 1, false, "e", "", false, 0, 0);
    const auto codePage = obj.AddCustomCodePageComboBox(0, 1, false, "c", 65001, false, 0, 0);
    auto& controls = obj.CustomControlsForDialog();
    const auto align = obj.AddCustomEdit(0, 1, false, "a", "", false, 0, 0);
    const auto vertical = obj.AddCustomEdit(0, 1, false, "v", "", false, 0, 0);
    controls[align].ControlType = ctAlignmentComboBoxTextTop;
    controls[vertical].ControlType = ctAlignmentVerticalComboBoxTextRight;
    struct TCase {
        std::int32_t Index;
        const char* Text;
        std::int32_t Value;
    };
    const TCase cases[] = {
        {edit, " 12 ", 12}, {edit, "1.5", 0},        {edit, "abc", 0},        {edit, "", 0},
        {codePage, "1252", 1252}, {codePage, "bogus", 65001},
        {align, "right", 1}, {align, "center", 2},   {align, "CENTER", 0},    {align, "left", 0},
        {vertical, "bottom", 2}, {vertical, "center", 1}, {vertical, "x", 0},
    };
    for (const auto& c : cases) {
        obj.ReadCustomValue(c.Index, c.Text);
        EXPECT_EQ(obj.CustomControls()[c.Index].ValueInt, c.Value) << c.Text;
        EXPECT_EQ(obj.CustomControls()[c.Index].ValueText, c.Text);
    }
}

// GetCustomValueInt parses the text with a comma or dot as the decimal mark and rounds the result.
// For example, "2,5" gives 2 and " 2.6 " gives 3. Text that is not a number, like "no", returns
// the stored ValueInt 7, not the -1 argument.
TEST_F(SettingsObject, CustomGetters)
{
    TSettingsObj obj;
    obj.AddCustomTab(1, "t");
    const auto edit = obj.AddCustomEdit(0, 1, false, "e", "7", false, 0, 0);
    // Expected values from Python's round(), which rounds halves to even:
    // round(2.5) == 2, round(3.5) == 4, round(-2.5) == -2, round(0.5) == 0.
    struct TCase {
        const char* Text;
        std::int32_t Value;
    };
    const TCase cases[] = {{"2,5", 2}, {"3,5", 4}, {"-2.5", -2}, {"0.5", 0}, {" 2.6 ", 3}, {"12", 12}, {"no", 7}};
    for (const auto& c : cases) {
        obj.CustomControlsForDialog()[edit].ValueText = c.Text;
        obj.CustomControlsForDialog()[edit].ValueInt = 7;
        EXPECT_EQ(obj.GetCustomValueInt(edit, -1), c.Value) << c.Text;
    }
    obj.CustomControlsForDialog()[edit].ValueText = "2,25";
    EXPECT_DOUBLE_EQ(obj.GetCustomValueFloat(edit, 0), 2.25);
    obj.CustomControlsForDialog()[edit].ValueText = "x";
    EXPECT_DOUBLE_EQ(obj.GetCustomValueFloat(edit, 1.5), 1.5);
    obj.CustomControlsForDialog()[edit].ValueText = " 00ff00 ";
    // The color text is trimmed and may be lower case without "#". A five-digit value like
    // "#00FF0" returns the fallback 1.
    EXPECT_EQ(obj.GetCustomValueColor(edit, 1), HexToColor("00FF00"));
    obj.CustomControlsForDialog()[edit].ValueText = "#00FF0";
    EXPECT_EQ(obj.GetCustomValueColor(edit, 1), 1u);
    // GetCustomValueBool reads ValueInt, so 1 gives true whatever the text is.
    obj.CustomControlsForDialog()[edit].ValueInt = 1;
    EXPECT_TRUE(obj.GetCustomValueBool(edit, false));

    // Outside the list: the defaults.
    for (const std::int32_t bad : {-1, 1, 1000}) {
        EXPECT_EQ(obj.GetCustomValueText(bad, "d"), "d");
        EXPECT_FALSE(obj.GetCustomValueBool(bad, false));
        EXPECT_EQ(obj.GetCustomValueInt(bad, 5), 5);
        EXPECT_DOUBLE_EQ(obj.GetCustomValueFloat(bad, 2.5), 2.5);
        EXPECT_EQ(obj.GetCustomValueColor(bad, 3), 3u);
        obj.ResetCustomControl(bad);
        obj.ReadCustomValue(bad, "x");
    }

    std::int32_t resetIndex = -1;
    obj.DialogResetControlHook = [&](std::int32_t AIndex) { resetIndex = AIndex; };
    // The reset restores DefaultText "7" and DefaultInt 7, then reports the index to
    // DialogResetControlHook.
    obj.ResetCustomControl(edit);
    EXPECT_EQ(obj.GetCustomValueText(edit, ""), "7");
    EXPECT_EQ(obj.CustomControls()[edit].ValueInt, 7);
    EXPECT_EQ(resetIndex, edit);
}

// The adders throw EUsageError for a tab that does not exist (no tabs yet, index 1 of a single
// tab, or -1). They also throw for a group index that is a label or is past the end. None of the
// failed calls adds a control, so only the label remains.
TEST_F(SettingsObject, AddersRefuseTabsAndGroupsThatDoNotExist)
{
    TSettingsObj obj;
    EXPECT_THROW(obj.AddCustomLabel(0, 1, false, false, 0, 0), EUsageError);
    obj.AddCustomTab(1, "t");
    EXPECT_THROW(obj.AddCustomCheckBox(1, 1, false, "k", true, false, 0), EUsageError);
    EXPECT_THROW(obj.AddCustomEdit(-1, 1, false, "k", "", false, 0, 0), EUsageError);
    const auto label = obj.AddCustomLabel(0, 1, false, false, 0, 0);
    EXPECT_THROW(obj.AddCustomRadioButton(0, label, 1, "k", 1, false, 0, 0), EUsageError);
    EXPECT_THROW(obj.AddCustomRadioButton(0, 7, 1, "k", 1, false, 0, 0), EUsageError);
    EXPECT_EQ(obj.CustomControls().size(), 1u);
}

} // namespace
