// The option panel's widgets, offscreen: value changes per kind, event
// gating, tab headers, spacings, the wheel and the language switch.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/IDComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"
#include "filelist/gui/KelDirSelectDialog.h"
#include "foundation/KelDocINI.h"
#include "localization/SprResGlobal.h"
#include "settings/gui/SettingsContainerSpr.h"

namespace {

// One recorded value change: the control ID and the text, integer and floating value the panel
// passes along.
struct TEvent {
    std::int32_t ID;
    std::string Text;
    std::int32_t Int;
    double Double;
};

// Records every value-change event of a panel.
struct TRecorder {
    std::vector<TEvent> Events;
    // The lambda captures this, so the recorder must stay alive as long as the panel can still
    // fire. It also takes the place of any handler set earlier.
    explicit TRecorder(TSettingsContainerCore& APanel)
    {
        APanel.OnCustomTabValueChange = [this](TSettingsContainerCore&, std::int32_t AID, const std::string& AText,
                                               std::int32_t AInt, double ADouble) {
            Events.push_back({AID, AText, AInt, ADouble});
        };
    }
};

// A stand-in text table: text n reads "T<n>", text 189 is AName and text 5
// holds an ampersand.
void StandInTable(const char* AName)
{
    // Sizing the table to GeneralTextCount + ProgTextCount lets program-text ids past the general
    // ones be set as well.
    SprTable.SetLength(GeneralTextCount + ProgTextCount);
    for (std::int32_t id = 0; id < GeneralTextCount + ProgTextCount; ++id)
        SprTable.SetText(id, "T" + std::to_string(id));
    SprTable.SetText(189, AName);
    // The ampersand lets CaptionsFromTheTextTable check that captions escape it instead of making
    // an accelerator.
    SprTable.SetText(5, "A&B");
}

template <typename T>
T* Widget(TSettingsContainer& APanel, std::int32_t AID)
{
    // Returns nullptr when the control has no widget yet or its widget is of another type.
    return qobject_cast<T*>(APanel.ControlWidget(AID));
}

void PickItem(QComboBox* ACombo, int AIndex)
{
    ACombo->setCurrentIndex(AIndex);
    // setCurrentIndex does not send activated, so it is emitted by hand.
    emit ACombo->activated(AIndex); // what a user's pick sends
}

class SettingsContainerGui : public ::testing::Test {
protected:
    // StandInTable writes the global SprTable; clearing it keeps its texts out of later tests.
    void TearDown() override { SprTable.Clear(); }
};

} // namespace

// Builds one control of each kind and checks the ID, text and numbers that each one's change event
// reports.
TEST_F(SettingsContainerGui, ValueChangePerKind)
{
    TSettingsContainerSpr sc;
    // Reports changes whether or not the tab is active.
    sc.ExecuteValueChangeOnlyIfTabActive = false;
    const auto tab = sc.AddTab(-1, "t", 0, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
    const auto edit = sc.AddEdit(tab, "edit", "65", -1, false, -1);
    const auto check = sc.AddCheckBox(tab, "check", false, 1, -1, false);
    const auto group = sc.AddRadioGroup(tab, "mode", 1, -1);
    const auto first = sc.AddRadioButtonByTextID(tab, group, 1, "long", 2);
    const auto second = sc.AddRadioButtonByTextID(tab, group, 2, "short", 3);
    const auto align = sc.AddAlignmentComboBox(tab, "align", 0, 4, -1, false);
    const auto date = sc.AddDateTimeEdit(tab, "date", "20000101000000", true, 6, -1, false);
    const auto number = sc.AddNumberComboBox(tab, "num", 2, 0, 10, 2, 7, -1, false, false);
    const auto size = sc.AddSizeTypeComboBox(tab, "size", sizeTypeBestUnit, 8, -1);
    const auto combo = sc.AddIDComboBox(tab, "ic", 1, "a", 9, -1, false, false);
    sc.AddIDComboBoxItem(combo, 1, "a", 10);
    sc.AddIDComboBoxItem(combo, 2, "b", 11);
    const auto folder = sc.AddEditWithButton(tab, "dir", "/tmp", 12, -1, false);
    sc.BuildControls();
    TRecorder rec(sc);

    Widget<QLineEdit>(sc, edit)->setText("x");
    ASSERT_EQ(rec.Events.size(), 1u);
    EXPECT_EQ(rec.Events[0].ID, edit);
    EXPECT_EQ(rec.Events[0].Text, "x");
    EXPECT_EQ(rec.Events[0].Int, 65); // not a number: DefaultInt
    // Surrounding spaces are trimmed before the number is read, so " 12 " gives 12.
    Widget<QLineEdit>(sc, edit)->setText(" 12 ");
    EXPECT_EQ(rec.Events.back().Int, 12);

    rec.Events.clear();
    Widget<QCheckBox>(sc, check)->click();
    ASSERT_EQ(rec.Events.size(), 1u);
    EXPECT_EQ(rec.Events[0].Text, "1");
    EXPECT_EQ(rec.Events[0].Int, 1);

    rec.Events.clear();
    EXPECT_TRUE(Widget<QRadioButton>(sc, first)->isChecked()); // the default value 1
    Widget<QRadioButton>(sc, second)->click();
    ASSERT_EQ(rec.Events.size(), 1u); // the button that became unchecked reports nothing
    // The event carries the group's ID with the chosen button's text value and number.
    EXPECT_EQ(rec.Events[0].ID, group);
    EXPECT_EQ(rec.Events[0].Text, "short");
    EXPECT_EQ(rec.Events[0].Int, 2);
    // The button that lost its check is still marked Changed, though it sent no event.
    EXPECT_TRUE(sc.Control(first).Changed);

    rec.Events.clear();
    PickItem(Widget<TAlignmentComboBox>(sc, align), 2);
    ASSERT_EQ(rec.Events.size(), 1u);
    EXPECT_EQ(rec.Events[0].Text, Widget<TAlignmentComboBox>(sc, align)->AlignmentAsText());
    EXPECT_EQ(rec.Events[0].Int, Widget<TAlignmentComboBox>(sc, align)->Alignment());
    // GetValueAlignment returns the number the event sent; taLeftJustify is only the fallback.
    EXPECT_EQ(sc.GetValueAlignment(align, taLeftJustify), rec.Events[0].Int);

    rec.Events.clear();
    auto* dateEdit = Widget<TDateTimeEdit>(sc, date);
    dateEdit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240102030405");
    // The panel reacts to OnChange, so the test emits it after setting the date, and exactly one
    // event follows.
    emit dateEdit->OnChange();
    ASSERT_EQ(rec.Events.size(), 1u);
    EXPECT_EQ(rec.Events[0].Text, "20240102030405");
    // A date reports its text, 0 as the integer, and its day count as the floating value.
    EXPECT_EQ(rec.Events[0].Int, 0);
    // 2024-01-02 is day 45293 after 1899-12-30; 03:04:05 is 11045 s.
    EXPECT_NEAR(rec.Events[0].Double, 45293 + 11045.0 / 86400, 1e-9);

    rec.Events.clear();
    auto* numberBox = Widget<TNumberComboBox>(sc, number);
    // findText locates the entry by its text, so the test does not depend on the list's order.
    PickItem(numberBox, numberBox->findText("6"));
    PickItem(Widget<TSizeTypeComboBox>(sc, size), 0);
    PickItem(Widget<TIDComboBox>(sc, combo), 1);
    ASSERT_EQ(rec.Events.size(), 3u);
    EXPECT_EQ(rec.Events[0].Text, "6");
    EXPECT_EQ(rec.Events[0].Int, 6);
    EXPECT_EQ(rec.Events[1].Text, Widget<TSizeTypeComboBox>(sc, size)->SizeTypeAsString());
    EXPECT_EQ(rec.Events[2].Text, "b");
    EXPECT_EQ(rec.Events[2].Int, 2);
    // GetValueText gives the chosen item's text "b", while the event's integer holds its ID 2.
    EXPECT_EQ(sc.GetValueText(combo, ""), "b");

    // The folder button asks the (replaced) chooser and takes its answer.
    std::string asked;
    const auto previous = SetSettingsFolderChooser([&](QWidget*, const std::string& AInitialDir) {
        asked = AInitialDir;
        return std::optional<std::string>("/srv/data");
    });
    auto* folderEdit = Widget<TEditWithButton>(sc, folder);
    // The panel passes the current value "/tmp" to the chooser as the start folder and writes the
    // answer back. The old chooser is restored before the checks, so a failing expectation cannot
    // leave it replaced.
    emit folderEdit->OnButtonClick();
    SetSettingsFolderChooser(previous);
    EXPECT_EQ(asked, "/tmp");
    EXPECT_EQ(folderEdit->Value(), "/srv/data");
    EXPECT_EQ(sc.GetValueText(folder, ""), "/srv/data");

    // The default chooser is the folder dialog in its plain form: OK takes its
    // folder, Cancel keeps the value.
    bool plain = false;
    std::string shown;
    int answer = QDialog::Accepted;
    // The runner reads how the dialog was set up and answers for it; whatever PathEdit holds is
    // what OK hands back.
    const auto previousRunner = SetDirSelectDialogRunner([&](TDirSelectDialog& ADialog) {
        plain = !ADialog.FileSearchDialog;
        shown = ADialog.InitialDir;
        ADialog.PathEdit->setText("/usr");
        return answer;
    });
    emit folderEdit->OnButtonClick();
    EXPECT_TRUE(plain);
    EXPECT_EQ(shown, "/srv/data");
    EXPECT_EQ(sc.GetValueText(folder, ""), "/usr");
    // With Rejected, the value stays "/usr".
    answer = QDialog::Rejected;
    emit folderEdit->OnButtonClick();
    SetDirSelectDialogRunner(previousRunner);
    EXPECT_EQ(sc.GetValueText(folder, ""), "/usr");
}

// Eight runs cover every mix of the three switches. An event is expected unless the panel gates on
// active tabs, the tab is inactive and the tab does not report while inactive. The value is stored
// in every case.
TEST_F(SettingsContainerGui, GatingThroughAnEdit)
{
    // ExecuteValueChangeOnlyIfTabActive, tab active, the tab's "also if not active".
    for (int bits = 0; bits < 8; ++bits) {
        const bool onlyIfActive = bits & 1, active = bits & 2, also = bits & 4;
        TSettingsContainer sc;
        sc.ExecuteValueChangeOnlyIfTabActive = onlyIfActive;
        // The last argument is the tab's switch for reporting even while inactive.
        const auto tab = sc.AddTab("T", "t", -1, false, true, scTabTypeCheckBox, 0, 1, false, false, also);
        const auto edit = sc.AddEdit(tab, "e", "", -1, false, -1);
        sc.BuildControls();
        sc.SetTabActive(tab, active);
        // The recorder is attached after SetTabActive, so only the edit's change is counted.
        TRecorder rec(sc);
        Widget<QLineEdit>(sc, edit)->setText("x");
        SCOPED_TRACE(bits);
        EXPECT_EQ(rec.Events.size(), (!onlyIfActive || active || also) ? 1u : 0u);
        EXPECT_EQ(sc.GetValueText(edit, ""), "x");
    }
}

// Changes made before BuildControls and during LoadSettings raise neither value events nor
// activation events, though state and widgets follow them. A user's click after loading does raise
// one.
TEST_F(SettingsContainerGui, NoEventsBeforeTheBuildOrWhileLoading)
{
    TSettingsContainer sc;
    sc.ExecuteValueChangeOnlyIfTabActive = false;
    std::int32_t activations = 0;
    sc.OnTabActivationChange = [&](TSettingsContainerCore&, std::int32_t, bool) { ++activations; };
    TRecorder rec(sc);
    const auto tab = sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
    const auto edit = sc.AddEdit(tab, "e", "", -1, false, -1);
    const auto check = sc.AddCheckBox(tab, "c", false, -1, -1, false);
    sc.TabCheckBox(tab)->click(); // before the build: TabActive changes, no event
    EXPECT_TRUE(sc.Tab(tab).TabActive);
    EXPECT_EQ(activations, 0);
    // Control widgets exist only after BuildControls.
    EXPECT_EQ(sc.ControlWidget(edit), nullptr);
    sc.BuildControls();
    EXPECT_TRUE(rec.Events.empty());

    TDocINI doc;
    // The tab's "active" key sits in the tab's section "t", beside its controls' keys.
    doc.WriteBool("t", "active", false);
    doc.WriteString("t", "e", "loaded");
    doc.WriteString("t", "c", "1");
    sc.LoadSettings(doc);
    EXPECT_TRUE(rec.Events.empty());
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(Widget<QLineEdit>(sc, edit)->text(), "loaded");
    EXPECT_TRUE(Widget<QCheckBox>(sc, check)->isChecked());
    EXPECT_FALSE(sc.TabCheckBox(tab)->isChecked());

    sc.TabCheckBox(tab)->click();
    EXPECT_EQ(activations, 1);
}

// With OpenWithCheckBox, the click that activates a tab also opens its content; without it, the
// content stays closed. The option button flips TabOpen either way. show() is needed because no
// widget of a hidden window is visible.
TEST_F(SettingsContainerGui, OpenWithCheckBox)
{
    for (bool openWith : {false, true}) {
        TSettingsContainer sc;
        sc.OpenWithCheckBox = openWith;
        const auto tab = sc.AddTab("T", "t", -1, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
        sc.BuildControls();
        sc.show();
        // The header widgets are found by object name: "cb_tab" or "bt_tab" followed by the tab
        // index.
        QCheckBox* box = sc.findChild<QCheckBox*>("cb_tab0");
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_TRUE(sc.Tab(tab).TabActive);
        EXPECT_EQ(sc.Tab(tab).TabOpen, openWith);
        EXPECT_EQ(sc.TabContent(tab)->isVisible(), openWith);
        // The option button toggles the content.
        QWidget* button = sc.findChild<QWidget*>("bt_tab0");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(sc.Tab(tab).TabOpen, !openWith);
    }
}

// A label tab with the group flag starts a group that EndTabGroup ends, so the header tab after it
// is outside the group. Label tabs get a label and an option button, and check-box tabs get a
// check box.
TEST_F(SettingsContainerGui, HeadersByTabType)
{
    TSettingsContainer sc;
    const auto group = sc.AddTab("G", "", -1, true, true, scTabTypeLabel, 1, 1, true, false, false);
    const auto inner = sc.AddTab("I", "i", -1, false, false, scTabTypeCheckBox, 0, 1, false, false, false);
    sc.EndTabGroup();
    const auto header = sc.AddTab("H", "h", -1, false, false, scTabTypeHeader, 0, 1, false, false, false);
    EXPECT_NE(sc.TabLabel(group), nullptr);
    EXPECT_NE(sc.TabOptionButton(group), nullptr);
    EXPECT_NE(sc.TabCheckBox(inner), nullptr);
    EXPECT_EQ(sc.TabOptionButton(header), nullptr); // a header tab has no option button
    EXPECT_TRUE(sc.Tab(group).TabActive);
    // The inner tab lives in the group's content; closing the group hides it.
    sc.show();
    EXPECT_TRUE(sc.TabPanel(inner)->isVisible());
    // Clicking the group's label folds it, and the inner tab's panel hides with the group's
    // content.
    QTest::mouseClick(sc.TabLabel(group), Qt::LeftButton);
    EXPECT_FALSE(sc.Tab(group).TabOpen);
    EXPECT_FALSE(sc.TabPanel(inner)->isVisible());
    sc.SetTabVisible(header, false);
    EXPECT_FALSE(sc.TabPanel(header)->isVisible());
}

// Three tabs hold three check boxes each, the middle one with its last argument set. Expected
// spacing is 4 by default and 13 above a flagged control. The last control of the first two tabs
// gets 8 below. In the third tab the captioned edit comes last and keeps 4.
TEST_F(SettingsContainerGui, BottomSpacingOfTheLastControlOfEachTab)
{
    TSettingsContainer sc;
    std::vector<TIntArray> ids(3);
    for (std::int32_t t = 0; t < 3; ++t) {
        sc.AddTab("T", "t" + std::to_string(t), -1, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
        for (std::int32_t c = 0; c < 3; ++c)
            ids[t].push_back(sc.AddCheckBox(t, "c" + std::to_string(c), false, -1, -1, c == 1));
    }
    const auto captioned = sc.AddCaptionedEdit(2, "ce", "", 3, -1, -1, true);
    sc.BuildControls();
    for (std::int32_t t = 0; t < 3; ++t)
        for (std::int32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << t << "/" << c);
            EXPECT_EQ(sc.ControlSpacingBottom(ids[t][c]), (c == 2 && t < 2) ? 8 : 4);
            EXPECT_EQ(sc.ControlSpacingTop(ids[t][c]), c == 1 ? 13 : 4);
        }
    // A captioned control takes its space above on the label.
    EXPECT_EQ(sc.ControlSpacingTop(captioned), 4);
    EXPECT_EQ(sc.ControlSpacingBottom(captioned), 4); // the last control of the last tab
    ASSERT_NE(sc.CaptionLabel(captioned), nullptr);
    // The indentation equals the width of "ww" in the panel's font.
    EXPECT_EQ(sc.Indentation(), QFontMetrics(sc.font()).horizontalAdvance("ww"));
}

// Twenty tabs in a 200x150 panel make it scroll, and a wheel step of 120 units moves 12 pixels:
// +120 from 60 gives 48, and -240 then gives 72. A wheel over a number combo box scrolls the panel
// instead of stepping the box, so 72 becomes 60 and the value stays 5.
TEST_F(SettingsContainerGui, WheelScrollsTwelvePixelsAndChangesNoValue)
{
    TSettingsContainer sc;
    sc.resize(200, 150);
    for (std::int32_t t = 0; t < 20; ++t) {
        sc.AddTab("T", "t" + std::to_string(t), -1, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
        sc.AddNumberComboBox(t, "n", 5, 0, 10, 1, -1, false, false);
    }
    sc.BuildControls();
    sc.show();
    // processEvents lets the layout settle so the scroll bar has its range.
    QApplication::processEvents();
    QScrollBar* bar = sc.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(60);
    const auto wheel = [](QWidget* ATarget, int ADelta) {
        QWheelEvent event(QPointF(5, 5), ATarget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ATarget, &event);
    };
    wheel(sc.viewport(), 120);
    EXPECT_EQ(bar->value(), 48);
    wheel(sc.viewport(), -240);
    EXPECT_EQ(bar->value(), 72);
    auto* combo = Widget<TNumberComboBox>(sc, 3);
    ASSERT_NE(combo, nullptr);
    wheel(combo, 120);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(combo->Value(), 5);
}

// Before the first SetLanguage, captions show "xx". After it, each caption reads its id's text,
// and captions in front of edits and combos add a colon. A program-text id given as the string
// "80" is refused (CaptionSprId -1), so that check box keeps "xx".
TEST_F(SettingsContainerGui, CaptionsFromTheTextTable)
{
    TSettingsContainerSpr sc;
    const auto tab = sc.AddTab(20, "t", -1, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
    const auto check = sc.AddCheckBox(tab, "c", false, 5, -1, false);
    const auto noNumber = sc.AddCheckBoxProgText(tab, "n", false, QVariant("80"), -1, false);
    const auto captioned = sc.AddCaptionedEdit(tab, "ce", "", 30, -1, -1, false);
    const auto combo = sc.AddIDComboBox(tab, "ic", 1, "a", 31, -1, false, false);
    sc.AddIDComboBoxItem(combo, 1, "a", 32);
    const auto group = sc.AddRadioGroup(tab, "g", 1, -1);
    const auto radio = sc.AddRadioButtonProgText(tab, group, 1, "one", QVariant(3));
    sc.BuildControls();
    EXPECT_EQ(Widget<QCheckBox>(sc, check)->text(), "xx"); // until the first switch
    EXPECT_EQ(sc.Control(noNumber).CaptionSprId, -1);

    StandInTable("Name");
    sc.SetLanguage(0);
    EXPECT_EQ(sc.TabCheckBox(tab)->text(), "T20");
    // The option button shows text 19, not the tab's own text 20.
    EXPECT_EQ(sc.findChild<QPushButton*>("bt_tab0")->text(), "T19");
    EXPECT_EQ(Widget<QCheckBox>(sc, check)->text(), "A&&B"); // shown as "A&B", no accelerator
    EXPECT_EQ(Widget<QCheckBox>(sc, noNumber)->text(), "xx");
    EXPECT_EQ(sc.CaptionLabel(captioned)->text(), "T30:");
    EXPECT_EQ(sc.CaptionLabel(combo)->text(), "T31:");
    EXPECT_EQ(Widget<TIDComboBox>(sc, combo)->itemText(0), "T32");
    // Program text 3 reads T773 here, and program text 4 reads T774 in ProgramTextTabs: an offset
    // of 770 in this table.
    EXPECT_EQ(Widget<QRadioButton>(sc, radio)->text(), "T773");
}

// An edit the user has not typed into follows every switch, whatever the
// switches before it wrote; a loaded value that is a default text counts as
// untouched, a typed or loaded text of the user's own is kept.
TEST_F(SettingsContainerGui, DefaultTextsFollowEverySwitch)
{
    TSettingsContainerSpr sc;
    sc.ExecuteValueChangeOnlyIfTabActive = false;
    const auto tab = sc.AddTab(-1, "t", -1, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
    // The last argument, 189, is the id of the default text, which StandInTable sets to its word.
    const auto edit = sc.AddCaptionedEdit(tab, "name", "", 30, -1, 189, false);
    const auto loaded = sc.AddCaptionedEdit(tab, "other", "", 31, -1, 189, false);
    const auto typed = sc.AddCaptionedEdit(tab, "typed", "", 32, -1, 189, false);
    sc.BuildControls();
    TRecorder rec(sc);

    StandInTable("Name");
    // RefreshDefaultTexts writes the default word into the untouched edit.
    sc.RefreshDefaultTexts();
    EXPECT_EQ(sc.GetValueText(edit, ""), "Name");
    // Typing marks the edit Changed, which keeps it out of later rewrites.
    Widget<QLineEdit>(sc, typed)->setText("Mine");
    EXPECT_TRUE(sc.Control(typed).Changed);
    for (const char* word : {"Nom", "Name", "Nombre"}) {
        SCOPED_TRACE(word);
        rec.Events.clear();
        StandInTable(word);
        // Each switch rewrites the untouched edit, whatever an earlier switch wrote; Changed stays
        // false and an event is recorded.
        sc.SetLanguage(6);
        // Written into the edit as a user's edit would be: the change event runs.
        EXPECT_EQ(Widget<QLineEdit>(sc, edit)->text().toStdString(), word);
        EXPECT_EQ(sc.GetValueText(edit, ""), word);
        EXPECT_FALSE(sc.Control(edit).Changed);
        EXPECT_FALSE(rec.Events.empty());
        EXPECT_EQ(sc.GetValueText(typed, ""), "Mine");
        EXPECT_EQ(Widget<QLineEdit>(sc, typed)->text(), "Mine");
    }

    TDocINI doc;
    doc.WriteString("t", "other", "Mine");
    doc.WriteString("t", "name", "Nombre");
    // "Mine" matches no default word, so the loaded edit is marked Changed. "Nombre" matches the
    // table's current word, so name stays untouched.
    sc.LoadSettings(doc);
    EXPECT_TRUE(sc.Control(loaded).Changed);
    EXPECT_FALSE(sc.Control(edit).Changed);
    StandInTable("Nom");
    sc.SetLanguage(6);
    EXPECT_EQ(sc.GetValueText(loaded, ""), "Mine"); // a loaded text of the user's is never replaced
    EXPECT_EQ(sc.GetValueText(edit, ""), "Nom");    // a loaded default text follows

    // A stored word of a real language counts as a default text too.
    doc.WriteString("t", "name", "\xD0\x98\xD0\xBC\xD1\x8F"); // the Russian word for "Name"
    // The edit shows the current word "Nom", not the stored one.
    sc.LoadSettings(doc);
    EXPECT_EQ(sc.GetValueText(edit, ""), "Nom");
    EXPECT_EQ(Widget<QLineEdit>(sc, edit)->text(), "Nom");

    // Unlike SetLanguage, RefreshDefaultTexts also puts the default word into the edit loaded with
    // "Mine".
    sc.RefreshDefaultTexts();
    EXPECT_EQ(sc.GetValueText(edit, ""), "Nom");
    EXPECT_EQ(sc.GetValueText(loaded, ""), "Nom");
    EXPECT_EQ(Widget<QLineEdit>(sc, loaded)->text(), "Nom");
}

// AddTabProgText takes the caption id as a number. A string, an invalid QVariant and a bool are
// refused with -1 and add no tab. ProgTextNumber accepts a double or a qint64 but not a string.
TEST_F(SettingsContainerGui, ProgramTextTabs)
{
    StandInTable("Name");
    TSettingsContainerSpr sc;
    EXPECT_EQ(sc.AddTabProgText(QVariant(4), "a", 0, false, false, scTabTypeCheckBox, 0, 0, false, false, false), 0);
    EXPECT_EQ(sc.Tab(0).Caption, "T774");
    EXPECT_EQ(sc.Tab(0).CaptionSprId, 774);
    EXPECT_EQ(sc.AddTabProgText(QVariant("80"), "b", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false),
              -1);
    EXPECT_EQ(sc.AddTabProgText(QVariant(), "b", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false), -1);
    EXPECT_EQ(sc.AddTabProgText(QVariant(true), "b", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, false),
              -1);
    EXPECT_EQ(sc.TabCount(), 1);
    // The refused calls used up no ID, so the next tab gets 1.
    EXPECT_EQ(sc.AddTab(20, "c", 1, false, false, scTabTypeCheckBox, 0, 0, false, false, false), 1);
    EXPECT_EQ(ProgTextNumber(QVariant(7.0)), 7);
    EXPECT_EQ(ProgTextNumber(QVariant(qint64(12))), 12);
    EXPECT_EQ(ProgTextNumber(QVariant(QStringLiteral("80"))), std::nullopt);
}

namespace {

QWidget* Focused()
{
    return QApplication::focusWidget();
}

QWidget* PressTab(bool ABack = false)
{
    // Shift+Tab arrives as Key_Backtab with the Shift modifier, so both are sent; the function
    // returns where focus went.
    QTest::keyClick(Focused(), ABack ? Qt::Key_Backtab : Qt::Key_Tab, ABack ? Qt::ShiftModifier : Qt::NoModifier);
    return Focused();
}

// The header row of a tab: the panel that holds its caption.
QWidget* HeaderOf(TSettingsContainer& APanel, std::int32_t ATabID)
{
    QWidget* caption = APanel.TabLabel(ATabID);
    if (!caption)
        caption = APanel.TabCheckBox(ATabID);
    // Label tabs have a label and check-box tabs a check box; the header row is that caption's
    // parent.
    return caption ? caption->parentWidget() : nullptr;
}

// The main window's shape: label groups that fold, check-box tabs with an
// option button inside them, a header tab after the last group.
struct TKeyboardPanel {
    // The window puts a line edit before the panel, so focus has a stop outside it.
    QWidget Window;
    QLineEdit* Before = nullptr;
    TSettingsContainer* Panel = nullptr;
    std::int32_t General = -1, Name = -1, Audio = -1, Artist = -1, Header = -1;
    std::int32_t NameCheck = -1, NameEdit = -1, ArtistCheck = -1, HeaderEdit = -1;

    TKeyboardPanel()
    {
        // Widgets added to the layout become children of Window, which deletes them with itself.
        auto* layout = new QVBoxLayout(&Window);
        Before = new QLineEdit;
        layout->addWidget(Before);
        Panel = new TSettingsContainer;
        layout->addWidget(Panel, 1);
        TSettingsContainer& sc = *Panel;
        // Activating a check-box tab does not open it, so its controls are no focus stops until
        // opened.
        sc.OpenWithCheckBox = false;
        General = sc.AddTab("General", "general", -1, true, true, scTabTypeLabel, 1, 1, true, false, false);
        Name = sc.AddTab("Name", "name", -1, true, false, scTabTypeCheckBox, 0, 2, false, false, false);
        NameCheck = sc.AddCheckBox(Name, "first", false, -1, -1, false);
        NameEdit = sc.AddEdit(Name, "second", "", -1, false, -1);
        sc.EndTabGroup();
        Audio = sc.AddTab("Audio", "audio", -1, true, false, scTabTypeLabel, 1, 2, false, false, false);
        Artist = sc.AddTab("Artist", "artist", -1, false, false, scTabTypeCheckBox, 0, 2, false, false, false);
        ArtistCheck = sc.AddCheckBox(Artist, "a", false, -1, -1, false);
        sc.EndTabGroup();
        Header = sc.AddTab("Table", "table", -1, false, false, scTabTypeHeader, 0, 2, false, false, false);
        HeaderEdit = sc.AddEdit(Header, "e", "", -1, false, -1);
        sc.BuildControls();
        Window.resize(300, 600);
        Window.show();
        // Focus and key events reach only an active window; each test waits for activation before
        // pressing keys.
        QApplication::setActiveWindow(&Window);
    }
};

} // namespace

TEST_F(SettingsContainerGui, FoldHeadersOpenAndCloseFromTheKeyboard)
{
    TKeyboardPanel p;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.Window));
    TSettingsContainer& sc = *p.Panel;
    QWidget* general = HeaderOf(sc, p.General);
    QWidget* audio = HeaderOf(sc, p.Audio);
    QWidget* header = HeaderOf(sc, p.Header);

    // Closed groups: every header is a stop, the hidden controls are not.
    p.Before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(PressTab(), general);
    // General is open, so Name's check box and option button follow its header. Name is closed, so
    // its own controls are skipped.
    EXPECT_EQ(PressTab(), sc.TabCheckBox(p.Name));
    EXPECT_EQ(PressTab(), sc.TabOptionButton(p.Name));
    EXPECT_EQ(PressTab(), audio);
    EXPECT_EQ(PressTab(), header);
    EXPECT_EQ(PressTab(), p.Before);
    // Back-tab walks the same stops in reverse.
    EXPECT_EQ(PressTab(true), header);
    EXPECT_EQ(PressTab(true), audio);

    // Space opens the group; its first control comes next.
    QTest::keyClick(audio, Qt::Key_Space);
    EXPECT_TRUE(sc.Tab(p.Audio).TabOpen);
    EXPECT_TRUE(sc.TabContent(p.Audio)->isVisible());
    EXPECT_EQ(PressTab(), sc.TabCheckBox(p.Artist));
    EXPECT_EQ(PressTab(true), audio);
    // Enter closes it again.
    QTest::keyClick(audio, Qt::Key_Return);
    EXPECT_FALSE(sc.Tab(p.Audio).TabOpen);
    EXPECT_FALSE(sc.TabContent(p.Audio)->isVisible());
    EXPECT_EQ(PressTab(), header);
    // Keypad Enter on a header tab, whose controls then follow it.
    QTest::keyClick(header, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(sc.Tab(p.Header).TabOpen);
    EXPECT_EQ(PressTab(), sc.ControlWidget(p.HeaderEdit));
    // A tab opened by its option button: its controls follow the button.
    sc.TabOptionButton(p.Name)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focused(), Qt::Key_Space);
    EXPECT_TRUE(sc.Tab(p.Name).TabOpen);
    EXPECT_EQ(PressTab(), sc.ControlWidget(p.NameCheck));
    EXPECT_EQ(PressTab(), sc.ControlWidget(p.NameEdit));
    // After the open tab's controls, focus moves on to the next group's header.
    EXPECT_EQ(PressTab(), audio);
}

TEST_F(SettingsContainerGui, AFocusedFoldHeaderIsFramedAndNamedAsAButton)
{
    TKeyboardPanel p;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.Window));
    TSettingsContainer& sc = *p.Panel;
    QWidget* audio = HeaderOf(sc, p.Audio);
    sc.TabOptionButton(p.Name)->setFocus(Qt::TabFocusReason);
    // A grab taken before the header has focus is the unfocused look that the later grabs are
    // compared against.
    const QImage unfocused = audio->grab().toImage();
    ASSERT_EQ(PressTab(), audio);
    EXPECT_NE(audio->grab().toImage(), unfocused);
    PressTab(true);
    EXPECT_EQ(audio->grab().toImage(), unfocused);

    // A click still folds the group and leaves the focus where it was.
    QTest::mouseClick(sc.TabLabel(p.Audio), Qt::LeftButton);
    EXPECT_TRUE(sc.Tab(p.Audio).TabOpen);
    EXPECT_EQ(Focused(), sc.TabOptionButton(p.Name));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(audio);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The accessible name follows the label, even after SetTabCaption, and expanded reflects that
    // the group is open.
    EXPECT_EQ(accessible->text(QAccessible::Name), sc.TabLabel(p.Audio)->text());
    EXPECT_TRUE(accessible->state().expanded);
    sc.SetTabCaption(p.Audio, "Sound");
    EXPECT_EQ(accessible->text(QAccessible::Name), "Sound");
}
