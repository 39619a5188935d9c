// The option panel's core without a window: registries, group captions,
// values, loading, saving, orders and the language decisions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/KelDocINI.h"
#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"
#include "settings/SettingsContainerCore.h"

namespace {

std::string ReadFile(const std::filesystem::path& APath)
{
    // Binary mode keeps line endings exactly as stored, so the comparison with the saved text is
    // byte for byte.
    std::ifstream in(APath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A core that is "built" without widgets, so that counts and events run.
class TBuiltCore : public TSettingsContainerCore {
public:
    // Counts the value pushes, so a test can see that a reset wrote values out to the widgets.
    std::int32_t Pushed = 0;

protected:
    void ShowControlValue(std::int32_t) override { ++Pushed; }
};

// One OnCustomTabValueChange call as recorded: the reported ID, its text and its whole-number
// value, with the double argument dropped.
struct TEvent {
    std::int32_t ID;
    std::string Text;
    std::int32_t Int;
};

} // namespace

TEST(SettingsContainerCore, TabIDRegistry)
{
    TSettingsContainerCore sc;
    // With -1 the ID is the next free index, so the three calls get 0, 1 and 2.
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(sc.AddTab("T", "s", -1, false, false, scTabTypeDefault, 0, 0, false, false, false), i);
    // An explicit tab ID must equal the current count. 3 matches here, and repeating it fails
    // because 4 is then required, which the message states.
    EXPECT_EQ(sc.AddTab("T", "s", 3, false, false, scTabTypeDefault, 0, 0, false, false, false), 3);
    try {
        sc.AddTab("T", "s", 3, false, false, scTabTypeDefault, 0, 0, false, false, false);
        FAIL() << "no exception";
    } catch (const EUsageError& e) {
        EXPECT_STREQ(e.what(), "SC-TAB-ID 3 INCORRECT - REQUIRED=4");
    }
    // Nothing was added by the failed call.
    EXPECT_EQ(sc.TabCount(), 4);
    EXPECT_EQ(sc.Tab(3).TabType, scTabTypeCheckBox); // type 0 became the default type
    // IDs outside the list are ignored.
    sc.SetTabActive(99, true);
    sc.SetTabOpen(-1, true);
    sc.ToggleTabOpen(4);
    // None of these calls switched a tab on, and none of the four check-box tabs starts active.
    EXPECT_EQ(sc.TabActiveCount(), 0);
}

TEST(SettingsContainerCore, ControlIDRegistry)
{
    TSettingsContainerCore sc;
    sc.AddTab("T", "s", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    // Asking for control ID 10 on an empty list pads IDs 0 to 9 with unused records, so the count
    // becomes 11.
    EXPECT_EQ(sc.AddCheckBox(0, "k", false, -1, 10, false), 10);
    EXPECT_EQ(sc.ControlCount(), 11);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_FALSE(sc.Control(i).Used);
    try {
        // Reusing a taken control ID throws and leaves the count unchanged.
        sc.AddCheckBox(0, "k", false, -1, 10, false);
        FAIL() << "no exception";
    } catch (const EUsageError& e) {
        EXPECT_STREQ(e.what(), "SC-CONTROL-ID 10 ALREADY IN USE - LEN=11");
    }
    EXPECT_EQ(sc.ControlCount(), 11);
    EXPECT_EQ(sc.AddLabel(0, 5, false), 11); // appended
    EXPECT_EQ(sc.AddCheckBox(0, "j", true, -1, 3, false), 3); // a gap can be filled
    // A check box default of true is stored as the text "1".
    EXPECT_EQ(sc.Control(3).DefaultText, "1");
}

TEST(SettingsContainerCore, WholeNumbers)
{
    // Only decimal whole numbers parse, with an optional sign and surrounding blanks. Hex, "$",
    // fractions, inner blanks, empty text and anything past the 32-bit maximum give no value.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"65", 65},           {" 7 ", 7},        {"-12", -12},       {"+5", 5},
        {"2147483647", 2147483647}, {"abc", std::nullopt}, {"", std::nullopt}, {"0x10", std::nullopt},
        {"$10", std::nullopt}, {"1.5", std::nullopt}, {"2147483648", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SettingsWholeNumber(text), expected);
    }
    TSettingsContainerCore sc;
    sc.AddTab("T", "s", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    // AddEdit derives DefaultInt from the default text by the same rule, and uses 0 when the text
    // is no number.
    EXPECT_EQ(sc.Control(sc.AddEdit(0, "a", "65", -1, false, -1)).DefaultInt, 65);
    EXPECT_EQ(sc.Control(sc.AddEdit(0, "b", " 7 ", -1, false, -1)).DefaultInt, 7);
    EXPECT_EQ(sc.Control(sc.AddEdit(0, "c", "abc", -1, false, -1)).DefaultInt, 0);
}

TEST(SettingsContainerCore, GroupCaptions)
{
    // GroupCaptionBase drops a trailing part in parentheses, whatever it holds, and any blank
    // before it. A caption made only of "(x)" therefore becomes empty.
    const std::pair<const char*, const char*> bases[] = {
        {"General (2)", "General"}, {"Misc (old)", "Misc"}, {"(x)", ""}, {"Misc(old)", "Misc"}, {"Date", "Date"},
    };
    for (const auto& [caption, base] : bases)
        EXPECT_EQ(GroupCaptionBase(caption), base) << caption;

    TBuiltCore sc;
    // The two label tabs created with 1 in this argument are the ones whose captions gain counts.
    // Each counts the active check tabs that follow it.
    const auto group = sc.AddTab("General", "", -1, false, false, scTabTypeLabel, 1, 0, false, false, false);
    const auto a = sc.AddTab("A", "a", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto b = sc.AddTab("B", "b", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    sc.AddTab("C", "c", -1, false, false, scTabTypeLabel, 0, 0, false, false, false); // labels never count
    sc.EndTabGroup();
    const auto misc = sc.AddTab("Misc (old)", "", -1, false, false, scTabTypeLabel, 1, 0, false, false, false);
    const auto m = sc.AddTab("M", "m", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    sc.EndTabGroup();
    // Counted into the last group although added after EndTabGroup.
    const auto late = sc.AddTab("L", "l", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);

    sc.SetTabActive(a, true);
    sc.SetTabActive(b, true);
    sc.SetTabActive(m, true);
    EXPECT_EQ(sc.Tab(group).Caption, "General"); // nothing is counted before the build
    sc.BuildControls();
    // The build counts the active check tabs: a and b for General, m for Misc.
    EXPECT_EQ(sc.Tab(group).Caption, "General (2)");
    EXPECT_EQ(sc.Tab(misc).Caption, "Misc (1)");
    sc.SetTabActive(late, true);
    // Once built, each SetTabActive updates the count at once, and late joins Misc.
    EXPECT_EQ(sc.Tab(misc).Caption, "Misc (2)");
    sc.SetTabActive(a, false);
    sc.SetTabActive(b, false);
    // A count of zero drops the suffix instead of showing "(0)".
    EXPECT_EQ(sc.Tab(group).Caption, "General");
    sc.SetTabActive(a, true);
    // Switching the display off strips every count. Switching it back on rebuilds the counts from
    // the current states, and only a is active in General now.
    sc.SetShowNumberOfCheckedTabs(false);
    EXPECT_EQ(sc.Tab(group).Caption, "General");
    EXPECT_EQ(sc.Tab(misc).Caption, "Misc");
    sc.SetShowNumberOfCheckedTabs(true);
    EXPECT_EQ(sc.Tab(group).Caption, "General (1)");
}

TEST(SettingsContainerCore, TabStatesAndActivationEvent)
{
    TBuiltCore sc;
    std::vector<std::pair<std::int32_t, bool>> events;
    sc.OnTabActivationChange = [&](TSettingsContainerCore&, std::int32_t ATab, bool AState) {
        events.emplace_back(ATab, AState);
    };
    const auto label = sc.AddTab("L", "l", -1, false, false, scTabTypeLabel, 0, 1, false, false, false);
    const auto check = sc.AddTab("C", "c", -1, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
    EXPECT_TRUE(sc.Tab(label).TabActive); // active from the moment it is added
    EXPECT_TRUE(sc.Tab(label).TabOpen);
    EXPECT_FALSE(sc.Tab(check).TabOpen);
    sc.SetTabActive(check, true); // not built yet: no event
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sc.Tab(check).TabOpen); // OpenWithCheckBox is on by default
    sc.SetTabActive(check, false);
    sc.BuildControls();
    // With OpenWithCheckBox off after the build, activation and opening are separate. The event
    // fires once with the new state, but the tab stays closed until its header is clicked.
    sc.OpenWithCheckBox = false;
    sc.SetTabActive(check, true);
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, bool>>{{check, true}}));
    EXPECT_FALSE(sc.Tab(check).TabOpen);
    sc.TabHeaderClicked(check);
    EXPECT_TRUE(sc.Tab(check).TabOpen);
}

TEST(SettingsContainerCore, ValueChangeGating)
{
    // ExecuteValueChangeOnlyIfTabActive, tab active, the tab's "also if not active".
    struct TCase {
        bool OnlyIfActive, Active, Also, Fires;
    } const cases[] = {
        {false, false, false, true}, {true, false, false, false}, {true, true, false, true},
        {true, false, true, true},   {true, true, true, true},    {false, true, false, true},
    };
    for (const TCase& c : cases) {
        TBuiltCore sc;
        sc.ExecuteValueChangeOnlyIfTabActive = c.OnlyIfActive;
        // c.Also goes in as the last AddTab argument, the tab's own exception to the gate.
        const auto tab = sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, c.Also);
        const auto edit = sc.AddEdit(tab, "e", "65", -1, false, -1);
        sc.BuildControls();
        sc.SetTabActive(tab, c.Active);
        std::vector<TEvent> events;
        // The handler is attached after the build and the activation, so it can record only the
        // edit change below.
        sc.OnCustomTabValueChange = [&](TSettingsContainerCore&, std::int32_t AID, const std::string& AText,
                                        std::int32_t AInt, double) { events.push_back({AID, AText, AInt}); };
        // EditChange builds the change record for the typed text, and ControlValueChanged applies
        // it to the record before deciding whether to report it.
        sc.ControlValueChanged(edit, sc.EditChange(edit, "x"));
        SCOPED_TRACE(testing::Message() << c.OnlyIfActive << c.Active << c.Also);
        EXPECT_EQ(events.size(), c.Fires ? 1u : 0u);
        // The record changes either way.
        EXPECT_EQ(sc.GetValueText(edit, ""), "x");
        // "x" is no number, so the edit keeps its previous 65. Loading a non-number instead sets 0
        // (see LoadingPerKind).
        EXPECT_EQ(sc.GetValueInt(edit, 0), 65);
        EXPECT_TRUE(sc.Control(edit).Changed);
    }
}

TEST(SettingsContainerCore, RadioGroupReportsAsGroup)
{
    TBuiltCore sc;
    sc.ExecuteValueChangeOnlyIfTabActive = false;
    const auto tab = sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    // The group's default value is 1, so the button with value 1 starts checked ("1") and the
    // other unchecked ("0").
    const auto group = sc.AddRadioGroup(tab, "mode", 1, 20);
    const auto first = sc.AddRadioButtonByTextID(tab, group, 1, "long", 5);
    const auto second = sc.AddRadioButtonByTextID(tab, group, 2, "short", 6);
    EXPECT_EQ(sc.Control(first).DefaultText, "1");
    EXPECT_EQ(sc.Control(second).DefaultText, "0");
    // Buttons become the group's children in the order they were added.
    EXPECT_EQ(sc.Control(group).Children, (TIntArray{first, second}));
    sc.BuildControls();
    std::vector<TEvent> events;
    sc.OnCustomTabValueChange = [&](TSettingsContainerCore&, std::int32_t AID, const std::string& AText,
                                    std::int32_t AInt, double) { events.push_back({AID, AText, AInt}); };
    // The unchecked button raises no event. The newly checked button reports under the group's ID
    // with its key "short" and value 2, and the group's own value follows it.
    sc.ControlValueChanged(first, std::nullopt); // the button that became unchecked
    sc.ControlValueChanged(second, TSettingsContainerChange{"1", 1, 0});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ID, group);
    EXPECT_EQ(events[0].Text, "short");
    EXPECT_EQ(events[0].Int, 2);
    EXPECT_EQ(sc.GetValueInt(group, 0), 2);
    EXPECT_EQ(sc.GetValueText(group, ""), "short");
    // The button that lost its check is still marked changed, although no event named it.
    EXPECT_TRUE(sc.Control(first).Changed);
}

TEST(SettingsContainerCore, ReadersWithBadIDs)
{
    TSettingsContainerCore sc;
    sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto align = sc.AddAlignmentComboBox(0, "a", 7, -1, -1, false);
    const auto size = sc.AddSizeTypeComboBox(0, "s", sizeTypeKB, -1, -1, false);
    // An ID below zero or past the end gets the caller's default back from every reader.
    for (std::int32_t bad : {-1, 9999}) {
        EXPECT_EQ(sc.GetValueText(bad, "dflt"), "dflt");
        EXPECT_TRUE(sc.GetValueBool(bad, true));
        EXPECT_EQ(sc.GetValueInt(bad, 42), 42);
        EXPECT_EQ(sc.GetValueAlignment(bad, taCenter), taCenter);
        EXPECT_EQ(sc.GetValueSizeType(bad, sizeTypeMB), sizeTypeMB);
        EXPECT_EQ(sc.GetValueResolutionFormat(bad, 3), 3);
        EXPECT_TRUE(sc.ReadOrderAsIntIDs(bad, false).empty());
    }
    EXPECT_EQ(sc.Control(align).DefaultText, ""); // no name for 7
    // An alignment default without a name reads back as the caller's fallback.
    EXPECT_EQ(sc.GetValueAlignment(align, taRightJustify), taRightJustify);
    // A size type reads back as given, and its text is the unit's name.
    EXPECT_EQ(sc.GetValueSizeType(size, sizeTypeMB), sizeTypeKB);
    EXPECT_EQ(sc.GetValueText(size, ""), "KB");
}

namespace {

// Loading one stored text into one record of each kind.
struct TLoadCase {
    const char* Name;
    // Kind picks the control to create, and ValueInt is the whole number the stored text must load
    // as.
    std::int32_t Kind;
    const char* Stored;
    std::int32_t ValueInt;
};

} // namespace

TEST(SettingsContainerCore, LoadingPerKind)
{
    // A radio group accepts a button key or a value, and an unknown key keeps the default 1.
    // Alignment and size keys are case-sensitive, so "Right" and "kb" give 0, but blanks around "
    // TB " are ignored. An unknown code page gives 65001, not the 1252 default. An ID combo
    // matches keys before numbers, so "2" finds item 7.
    const TLoadCase cases[] = {
        {"radio by key", scCtrlRadioGroup, "short", 2},
        {"radio by value", scCtrlRadioGroup, "2", 2},
        {"radio unknown key", scCtrlRadioGroup, "medium", 1},
        {"alignment right", scCtrlAlignmentComboBox, "right", 1},
        {"alignment center", scCtrlAlignmentComboBox, "center", 2},
        {"alignment capital", scCtrlAlignmentComboBox, "Right", 0},
        {"size KB", scCtrlSizeTypeComboBox, "KB", 2},
        {"size kb", scCtrlSizeTypeComboBox, "kb", 0},
        {"size TB", scCtrlSizeTypeComboBox, " TB ", 5},
        {"code page utf8", scCtrlCodePageComboBox, "utf8", 65001},
        {"code page 1252", scCtrlCodePageComboBox, "Windows-1252", 1252},
        {"code page bogus", scCtrlCodePageComboBox, "bogus", 65001},
        {"line break long name", scCtrlLineBreakComboBox, "LF - Unix ...", 10},
        {"line break CRLF", scCtrlLineBreakComboBox, "CRLF", 1310},
        {"edit text", scCtrlEdit, "abc", 0},
        {"edit number", scCtrlEdit, " 12 ", 12},
        {"check box", scCtrlCheckBox, "1", 1},
        {"ID combo by key", scCtrlIDComboBox, "type", 3},
        {"ID combo key that is a number", scCtrlIDComboBox, "2", 7},
        {"ID combo unknown key", scCtrlIDComboBox, "bogus", 0},
    };
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBuiltCore sc;
        const auto tab = sc.AddTab("T", "sec", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
        std::int32_t id = -1;
        switch (c.Kind) {
        case scCtrlRadioGroup:
            id = sc.AddRadioGroup(tab, "k", 1, -1);
            sc.AddRadioButton(tab, id, 1, "long", -1, "Long");
            sc.AddRadioButton(tab, id, 2, "short", -1, "Short");
            break;
        case scCtrlAlignmentComboBox:
            id = sc.AddAlignmentComboBox(tab, "k", 1, -1, -1, false);
            break;
        case scCtrlSizeTypeComboBox:
            id = sc.AddSizeTypeComboBox(tab, "k", sizeTypeMB, -1, -1, false);
            break;
        case scCtrlCodePageComboBox:
            id = sc.AddCodePageComboBox(tab, "k", 1252, false, false, -1, -1, false);
            break;
        case scCtrlLineBreakComboBox:
            id = sc.AddLineBreakComboBox(tab, "k", 1310, false, false, false, false, -1, -1, false);
            break;
        case scCtrlEdit:
            id = sc.AddEdit(tab, "k", "5", -1, false, -1);
            break;
        case scCtrlIDComboBox:
            id = sc.AddIDComboBox(tab, "k", 0, "none", -1, false, false);
            sc.AddIDComboBoxItem(id, 0, "none", -1);
            sc.AddIDComboBoxItem(id, 3, "type", -1);
            sc.AddIDComboBoxItem(id, 7, "2", -1);
            break;
        default:
            id = sc.AddCheckBox(tab, "k", false, -1, -1, false);
        }
        TDocINI doc;
        doc.WriteString("sec", "k", c.Stored);
        // Each keyed control is read from its tab's section ("sec" here) and marked changed.
        sc.LoadSettings(doc);
        EXPECT_EQ(sc.GetValueInt(id, -7), c.ValueInt);
        EXPECT_EQ(sc.GetValueText(id, ""), c.Stored); // the stored text is kept as it was
        EXPECT_TRUE(sc.Control(id).Changed);
    }
}

TEST(SettingsContainerCore, LoadingWithoutSectionsAndReset)
{
    TBuiltCore sc;
    std::int32_t events = 0;
    sc.OnTabActivationChange = [&](TSettingsContainerCore&, std::int32_t, bool) { ++events; };
    sc.OnCustomTabValueChange = [&](TSettingsContainerCore&, std::int32_t, const std::string&, std::int32_t,
                                    double) { ++events; };
    const auto label = sc.AddTab("L", "lab", -1, false, false, scTabTypeLabel, 0, 1, false, false, false);
    // Created with both flags true, this tab is brought back active and open by ResetToDefaults
    // below.
    const auto check = sc.AddTab("C", "chk", -1, true, true, scTabTypeCheckBox, 0, 1, false, false, false);
    const auto edit = sc.AddEdit(check, "e", "dflt", -1, false, -1);
    sc.BuildControls();
    sc.SetTabActive(check, true);
    sc.SetTabOpen(label, false);
    sc.SetTabOpen(check, true);
    // Events from the setup calls are discarded, so the count covers only loading and resetting.
    events = 0;
    sc.LoadSettings(TDocINI{}); // a file without the panel's sections
    // What the file does not name stays as it was: a profile of a few keys
    // must not switch every column off.
    EXPECT_TRUE(sc.Tab(label).TabActive);
    EXPECT_FALSE(sc.Tab(label).TabOpen);
    EXPECT_TRUE(sc.Tab(check).TabActive);
    EXPECT_TRUE(sc.Tab(check).TabOpen);
    EXPECT_EQ(sc.GetValueText(edit, ""), "dflt");
    EXPECT_TRUE(sc.Control(edit).Changed); // loading marks keyed records
    EXPECT_EQ(events, 0);                  // nothing fires while loading
    // Pushed is zeroed so the check below sees only the reset's pushes.
    sc.Pushed = 0;
    sc.ResetToDefaults();
    EXPECT_TRUE(sc.Tab(check).TabActive);
    EXPECT_TRUE(sc.Tab(check).TabOpen);
    EXPECT_FALSE(sc.Control(edit).Changed);
    EXPECT_EQ(events, 0);
    EXPECT_GT(sc.Pushed, 0);
}

// A partial settings file (a profile of a few keys) changes only what it
// names; a key that is there, even empty, is read as before.
TEST(SettingsContainerCore, LoadingKeepsWhatTheFileDoesNotName)
{
    // Text is the INI content. The other fields are the expected state after loading: check tab
    // active and open, list order as text, and the edit's text and number.
    struct TCase {
        const char* Text;
        bool Active, Open;
        const char* Order;
        const char* Edit;
        std::int32_t EditInt;
    };
    // Switching a tab off closes it (the panel opens tabs with their check box).
    const TCase cases[] = {
        {"", true, true, "c|a|b", "xyz", 4},
        {"[export_image]\nlinespacing=2\n", true, true, "c|a|b", "xyz", 4},
        {"[chk]\nopen=0\n", true, false, "c|a|b", "xyz", 4},
        {"[chk]\nactive=0\n", false, false, "c|a|b", "xyz", 4},
        {"[chk]\nactive=\nopen=\ne=\n", false, false, "c|a|b", "", 0},
        {"[chk]\nactive=yes\n", false, false, "c|a|b", "xyz", 4},
        {"[lab]\norder=b\n", true, true, "b|a|c", "xyz", 4},
        {"[lab]\norder=\n", true, true, "a|b|c", "xyz", 4},
        // A key given twice: the first counts for the switch as for the text.
        {"[chk]\nactive=1\ne=7\n[chk]\nactive=0\ne=8\n", true, true, "c|a|b", "7", 7},
        {"[chk]\nactive=0\ne=7\n[chk]\nactive=1\ne=8\n", false, false, "c|a|b", "7", 7},
        {"[chk]\nactive=1\nactive=0\n", true, true, "c|a|b", "xyz", 4},
    };
    // An unrelated section changes nothing, open=0 only closes, and active=0 also closes. Empty
    // values count as given, reading as off and as an empty edit with 0. "yes" is not true. A
    // partial order puts the named key first and the rest in default order, and an empty order
    // gives the default.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TBuiltCore sc;
        const auto label = sc.AddTab("L", "lab", -1, false, false, scTabTypeLabel, 0, 1, false, false, false);
        const auto check = sc.AddTab("C", "chk", -1, false, false, scTabTypeCheckBox, 0, 1, false, false, false);
        const auto edit = sc.AddEdit(check, "e", "4", -1, false, -1);
        const auto box = sc.AddListBox(label, "order", true, -1, false);
        const auto a = sc.AddListBoxItem(label, box, 1, "a", -1, "A");
        const auto b = sc.AddListBoxItem(label, box, 2, "b", -1, "B");
        const auto cc = sc.AddListBoxItem(label, box, 3, "c", -1, "C");
        sc.BuildControls();
        // The state before the file: not the defaults.
        sc.SetTabActive(check, true);
        sc.SetTabOpen(check, true);
        // The list is rearranged to c, a, b first, so a file that leaves it alone shows "c|a|b"
        // instead of the default.
        sc.ListOrderChanged(box, {cc, a, b});
        sc.ControlValueChanged(edit, sc.EditChange(edit, "xyz"));
        ASSERT_EQ(sc.GetValueInt(edit, -1), 4);
        TDocINI doc;
        // An empty text skips SetText, which leaves a document with no sections.
        if (*c.Text != '\0') {
            ASSERT_TRUE(doc.SetText(c.Text));
        }
        sc.LoadSettings(doc);
        EXPECT_EQ(sc.Tab(check).TabActive, c.Active);
        EXPECT_EQ(sc.Tab(check).TabOpen, c.Open);
        EXPECT_TRUE(sc.Tab(label).TabActive);
        EXPECT_EQ(sc.OrderToText(box), c.Order);
        EXPECT_EQ(sc.GetValueText(edit, "?"), c.Edit);
        EXPECT_EQ(sc.GetValueInt(edit, -1), c.EditInt);
    }
}

namespace {

// Items number, name, format (control IDs 1, 2, 3 after the box at 0).
struct TListFixture {
    TBuiltCore Sc;
    std::int32_t Box, Number, Name, Format;
    TListFixture()
    {
        Sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
        // The items carry values 10 to 12, which ReadOrderAsIntIDs reports. Their keys are what
        // order texts are written in.
        Box = Sc.AddListBox(0, "order", false, -1, false);
        Number = Sc.AddListBoxItem(0, Box, 10, "number", -1, "Number");
        Name = Sc.AddListBoxItem(0, Box, 11, "name", -1, "Name");
        Format = Sc.AddListBoxItem(0, Box, 12, "format", -1, "Format");
    }
};

} // namespace

TEST(SettingsContainerCore, LabelTabsStayActiveAfterReset)
{
    // Label tabs have no switch, so their default state is no reason to gate
    // the changes of their controls.
    TBuiltCore sc;
    const auto label = sc.AddTab("L", "lab", -1, false, false, scTabTypeLabel, 0, 2, false, false, false);
    const auto edit = sc.AddEdit(label, "e", "a", -1, false, -1);
    const auto check = sc.AddTab("C", "chk", -1, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
    sc.BuildControls();
    sc.SetTabActive(check, true);
    // Reset keeps the label tab active and switches the check tab off, as it was created.
    sc.ResetToDefaults();
    EXPECT_TRUE(sc.Tab(label).TabActive);
    EXPECT_FALSE(sc.Tab(check).TabActive);
    std::vector<TEvent> events;
    sc.OnCustomTabValueChange = [&](TSettingsContainerCore&, std::int32_t AID, const std::string& AText,
                                    std::int32_t AInt, double) { events.push_back({AID, AText, AInt}); };
    sc.ControlValueChanged(edit, sc.EditChange(edit, "b"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Text, "b");
    TDocINI doc;
    // No "active" key is written for a label tab, so the fallback "none" comes back.
    sc.SaveSettings(doc);
    EXPECT_EQ(doc.ReadString("lab", "active", "none"), "none");
}

TEST(SettingsContainerCore, TextToOrder)
{
    TListFixture f;
    // Unknown keys are skipped and missing keys follow in default order, so every text yields each
    // item exactly once.
    const std::pair<const char*, TIntArray> cases[] = {
        {"name|number|nosuchkey", {f.Name, f.Number, f.Format}},
        {"format|name|number", {f.Format, f.Name, f.Number}},
        {"name|name|number", {f.Name, f.Number, f.Format}}, // a key twice counts once
        {"", {f.Number, f.Name, f.Format}},
        {"format", {f.Format, f.Number, f.Name}},
    };
    for (const auto& [text, order] : cases)
        EXPECT_EQ(f.Sc.TextToOrder(f.Box, text), order) << text;
    // TextToOrder only computes a result; the box still holds its default order.
    EXPECT_EQ(f.Sc.OrderToText(f.Box), "number|name|format");

    TDocINI doc;
    doc.WriteString("t", "order", "name|number|nosuchkey");
    f.Sc.LoadSettings(doc);
    // Loading applies the same rule, and the order is read back as item values, not control IDs.
    EXPECT_EQ(f.Sc.ReadOrderAsIntIDs(f.Box, false), (TIntArray{11, 10, 12}));
    EXPECT_EQ(f.Sc.OrderToText(f.Box), "name|number|format");
    // Reset restores the order in which the items were added.
    f.Sc.ResetToDefaults();
    EXPECT_EQ(f.Sc.OrderToText(f.Box), "number|name|format");
}

TEST(SettingsContainerCore, RearrangedOrderIsStored)
{
    TSettingsContainerCore sc;
    sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto box = sc.AddListBox(0, "order", false, -1, false);
    sc.AddListBoxItem(0, box, 1, "a", -1, "A");
    sc.AddListBoxItem(0, box, 2, "b", -1, "B");
    // ListOrderChanged takes control IDs, which are 1 and 2 here because the box holds ID 0.
    sc.ListOrderChanged(box, {2, 1});
    EXPECT_EQ(sc.OrderToText(box), "b|a");
    EXPECT_EQ(sc.TextToOrder(box, "b|a"), (TIntArray{2, 1}));
    // An ID that is no list box gives an empty order.
    EXPECT_EQ(sc.TextToOrder(99, "b|a"), TIntArray{});
}

TEST(SettingsContainerCore, ReadOrderOnlyActive)
{
    TBuiltCore sc;
    std::vector<std::string> messages;
    sc.OnMessage = [&](const std::string& AText) { messages.push_back(AText); };
    // The label tab gets ID 0 and the three check tabs IDs 1 to 3. The box's item values below
    // name these tabs.
    const auto general = sc.AddTab("General", "general", -1, true, false, scTabTypeLabel, 0, 0, false, false, false);
    for (std::int32_t i = 1; i <= 3; ++i)
        sc.AddTab("Col", "col" + std::to_string(i), -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto box = sc.AddListBox(general, "columnorder", true, -1, false);
    sc.AddListBoxItem(general, box, 3, "c3", -1, "C3");
    sc.AddListBoxItem(general, box, 1, "c1", -1, "C1");
    sc.AddListBoxItem(general, box, 2, "c2", -1, "C2");
    sc.AddListBoxItem(general, box, 0, "c0", -1, "C0"); // tab 0 never counts
    sc.AddListBoxItem(general, box, 9, "c9", -1, "C9"); // no such tab
    // Tab 0 is the label tab, active from the start. Tabs 1 and 3 are switched on and tab 2 stays
    // off.
    sc.SetTabActive(0, true);
    sc.SetTabActive(1, true);
    sc.SetTabActive(3, true);
    EXPECT_EQ(sc.ReadOrderAsIntIDs(box, false), (TIntArray{3, 1, 2, 0, 9}));
    // With only-active set, an item stays only if its value names an active tab other than 0. Tab
    // 2 is off, 0 never counts and 9 names no tab.
    EXPECT_EQ(sc.ReadOrderAsIntIDs(box, true), (TIntArray{3, 1}));
    EXPECT_TRUE(messages.empty());

    const auto plain = sc.AddListBox(general, "plain", false, -1, false);
    sc.AddListBoxItem(general, plain, 1, "x", -1, "X");
    // This box was created with false as its third argument, and asking it for only-active items
    // returns nothing and sends the message.
    EXPECT_EQ(sc.ReadOrderAsIntIDs(plain, false), TIntArray{1});
    EXPECT_TRUE(sc.ReadOrderAsIntIDs(plain, true).empty());
    EXPECT_EQ(messages, std::vector<std::string>{"ReadOrderAsIntIDs - General - not implemented"});
    const auto notABox = sc.AddCheckBox(general, "cb", false, -1, -1, false);
    // A control that is no list box gives an empty order.
    EXPECT_TRUE(sc.ReadOrderAsIntIDs(notABox, false).empty());
}

namespace {

// The round-trip schema: a label tab and a check tab with one control of
// each stored kind, and a tab list box over the tabs.
void BuildRoundTripSchema(TSettingsContainerCore& ASc)
{
    // Explicit tab IDs 0 to 3 each equal the count at the time, as TabIDRegistry requires.
    const auto general = ASc.AddTab("General", "general", 0, true, true, scTabTypeLabel, 0, 1, false, false, false);
    const auto fmt = ASc.AddTab("Format", "format", 1, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
    ASc.AddTab("Size", "size", 2, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
    ASc.AddTab("No section", "", 3, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
    // Fixed control IDs (0, 1, 10 to 13, 20) let the checks after reloading address controls by
    // number. The gaps are padded with unused records.
    ASc.AddCheckBox(fmt, "bold", false, -1, 0, false);
    const auto group = ASc.AddRadioGroup(fmt, "mode", 1, 1);
    ASc.AddRadioButton(fmt, group, 1, "long", -1, "Long");
    ASc.AddRadioButton(fmt, group, 2, "short", -1, "Short");
    ASc.AddAlignmentComboBox(fmt, "align", 0, -1, 10, false);
    ASc.AddSizeTypeComboBox(fmt, "unit", sizeTypeBestUnit, -1, 11, false);
    ASc.AddCodePageComboBox(fmt, "encoding", 65001, false, false, -1, 12, false);
    ASc.AddEdit(fmt, "Title Key", "x = y", 13, false, -1); // key case and blanks kept
    ASc.AddLabel(fmt, 5, false);                           // not keyed: never stored
    const auto box = ASc.AddListBox(general, "columns", true, 20, false);
    ASc.AddListBoxItem(general, box, 1, "format", -1, "Format");
    ASc.AddListBoxItem(general, box, 2, "size", -1, "Size");
    ASc.AddListBoxItem(general, box, 3, "none", -1, "None");
}

// Values as a user would leave them: loaded from the document of the changes.
void ChangeRoundTripValues(TSettingsContainerCore& ASc)
{
    TDocINI doc;
    doc.WriteBool("general", "open", false);
    doc.WriteBool("format", "active", true);
    doc.WriteBool("format", "open", true);
    doc.WriteString("format", "bold", "1");
    doc.WriteString("format", "mode", "short");
    doc.WriteString("format", "align", "center");
    doc.WriteString("format", "unit", "MB");
    doc.WriteString("format", "encoding", "UTF-16LE");
    doc.WriteString("format", "Title Key", "a=b; c");
    // The order names all three items, so it loads as size, none, format.
    doc.WriteString("general", "columns", "size|none|format");
    ASc.LoadSettings(doc);
}

std::filesystem::path TempDir()
{
    // mkdtemp replaces the trailing X characters and creates the directory. On failure an empty
    // path is returned, and the test stops at its ASSERT.
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-settings-XXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

} // namespace

TEST(SettingsContainerCore, RoundTrip)
{
    TBuiltCore sc;
    BuildRoundTripSchema(sc);
    ChangeRoundTripValues(sc);
    TDocINI saved;
    sc.SaveSettings(saved);
    // The reference was reviewed by hand against the schema and the changes.
    EXPECT_EQ(saved.GetText(), ReadFile(std::filesystem::path(DORVANE_TEST_DATA_DIR) / "roundtrip.ini"));

    // Python's configparser reads the same values (keys with case kept).
    const auto dir = TempDir();
    ASSERT_FALSE(dir.empty());
    const auto file = dir / "saved.ini";
    ASSERT_TRUE(saved.SaveToFile(file.string()));
    // The script's output is read as lines of "section/key", a tab and the value. It is compared
    // with the same map built from the saved document.
    const std::string command = "/usr/bin/python3 '" DORVANE_TEST_DATA_DIR "/read_ini.py' '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A non-zero exit status fails the test and prints what the script wrote.
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::map<std::string, std::string> python;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        python[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::map<std::string, std::string> ours;
    // Values are taken through ReadString so both maps hold the values as the document serves
    // them.
    for (const TDocINISection& section : saved.Sections)
        for (const auto& item : section.Items)
            ours[section.Name + "/" + item.Key] = saved.ReadString(section.Name, item.Key, "");
    EXPECT_EQ(python, ours);
    EXPECT_EQ(python["format/Title Key"], "a=b; c");
    EXPECT_EQ(python["format/mode"], "short");
    std::filesystem::remove_all(dir);

    // A fresh panel loads the same values back.
    TBuiltCore fresh;
    BuildRoundTripSchema(fresh);
    TDocINI reread;
    // Reloading from the saved text, not from the saved object, checks that the text alone carries
    // every value.
    ASSERT_TRUE(reread.SetText(saved.GetText()));
    fresh.LoadSettings(reread);
    ASSERT_EQ(fresh.ControlCount(), sc.ControlCount());
    // Every record must match, including the unused padding records.
    for (std::int32_t id = 0; id < sc.ControlCount(); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fresh.Control(id).ValueText, sc.Control(id).ValueText);
        EXPECT_EQ(fresh.Control(id).ValueInt, sc.Control(id).ValueInt);
        EXPECT_EQ(fresh.Control(id).IntList, sc.Control(id).IntList);
    }
    for (std::int32_t tab = 0; tab < sc.TabCount(); ++tab) {
        EXPECT_EQ(fresh.Tab(tab).TabActive, sc.Tab(tab).TabActive);
        EXPECT_EQ(fresh.Tab(tab).TabOpen, sc.Tab(tab).TabOpen);
    }
    // Mode loaded as "short" gives 2, "UTF-16LE" gives 1200, and the order's values come back as
    // 2, 3, 1. With only-active set, just the format tab (1) is on.
    EXPECT_EQ(fresh.GetValueInt(1, 0), 2);
    EXPECT_EQ(fresh.GetValueAlignment(10, taLeftJustify), taCenter);
    EXPECT_EQ(fresh.GetValueSizeType(11, sizeTypeBestUnit), sizeTypeMB);
    EXPECT_EQ(fresh.GetValueInt(12, 0), 1200);
    EXPECT_EQ(fresh.ReadOrderAsIntIDs(20, false), (TIntArray{2, 3, 1}));
    EXPECT_EQ(fresh.ReadOrderAsIntIDs(20, true), (TIntArray{1}));
}

TEST(SettingsContainerCore, LanguageCaptionsAndProgramTexts)
{
    TSettingsContainerCore sc;
    sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto check = sc.AddCheckBox(0, "c", false, 1, -1, false);
    const auto edit = sc.AddEdit(0, "e", "", -1, false, 189);
    const auto captioned = sc.AddCaptionedEdit(0, "ce", "", 2, -1, -1, false);
    const auto combo = sc.AddCaptionedIDComboBox(0, "ic", 0, "", 3, -1, false, false);
    const auto group = sc.AddRadioGroup(0, "g", 0, -1);
    const auto nothing = sc.AddCheckBox(0, "n", false, -1, -1, false);
    // Ampersands in a caption are doubled.
    EXPECT_EQ(sc.LanguageCaption(check, "A&B"), "A&&B");
    EXPECT_EQ(sc.LanguageCaption(edit, "Name"), std::nullopt); // a plain edit has no caption label
    // Captioned edits and captioned ID combo boxes get a trailing colon.
    EXPECT_EQ(sc.LanguageCaption(captioned, "Format"), "Format:");
    EXPECT_EQ(sc.LanguageCaption(combo, "Format"), "Format:");
    // Radio groups, and controls created without a text ID, get no caption.
    EXPECT_EQ(sc.LanguageCaption(group, "G"), std::nullopt);
    EXPECT_EQ(sc.LanguageCaption(nothing, "X"), std::nullopt); // no text IDs at all
    // ProgTextID maps 5 to 775, and an absent ID to -1.
    EXPECT_EQ(ProgTextID(5), 775);
    EXPECT_EQ(ProgTextID(std::nullopt), -1);
}
