#include "controls/ComboBoxSpr.h"
#include "controls/IDComboBox.h"
#include "controls/KelControlHelpers.h"

#include "UserInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A stand-in German table for the IDs these boxes show.
constexpr TSprText kIDStandInGerman[] = {
    {93, "Beibehalten"},
    {235, "Automatisch erkennen"},
};

// Three entries: a text-ID caption, a literal one, and one whose string ID is
// empty.
void FillThree(TComboBoxSpr& ABox)
{
    ABox.AddItem(235, "", "auto", 2);
    ABox.AddItem(-1, "Literal", "lit", 7);
    ABox.AddItem(-1, "No string ID", "", 9);
}

} // namespace

TEST(IDComboBoxes, NewBoxSettersAndLookups)
{
    TComboBoxSpr box;
    EXPECT_EQ(box.SelectedIntId(), -1);
    EXPECT_TRUE(IsNulMarker(box.SelectedStrId()));
    EXPECT_EQ(box.Style(), csDropDown);
    FillThree(box);
    QSignalSpy selections(&box, &TComboBoxSpr::OnSelectionChange);
    QSignalSpy changes(&box, &TComboBoxSpr::OnChange);

    // "" is an ID like any other, because the start value is the marker.
    box.SetSelectedStrId("");
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(box.SelectedIntId(), 9);

    box.SetSelectedIntId(7);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.SelectedStrId(), "lit");
    // The recorded ID does nothing, even after a change by other means.
    box.setCurrentIndex(0);
    box.SetSelectedIntId(7);
    EXPECT_EQ(box.currentIndex(), 0);
    box.SetSelectedStrId("lit");
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.SelectedIntId(), 7);
    // Unknown IDs change nothing; string IDs compare with case.
    box.SetSelectedIntId(99);
    box.SetSelectedStrId("LIT");
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.SelectedIntId(), 7);
    EXPECT_EQ(box.SelectedStrId(), "lit");

    EXPECT_EQ(box.IndexOfStrId("auto"), 0);
    EXPECT_EQ(box.IndexOfStrId("AUTO"), -1);
    EXPECT_EQ(box.IndexOfIntId(9), 2);
    EXPECT_EQ(box.IndexOfIntId(3), -1);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(changes.count(), 0);
}

TEST(IDComboBoxes, DuplicateIntegerIDSelectsTheFirst)
{
    TIDComboBox box;
    box.AddItem(-1, "One", "one", 1);
    box.AddItem(-1, "First five", "five-a", 5);
    box.AddItem(-1, "Second five", "five-b", 5);
    box.SetSelectedIntId(5);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.SelectedStrId(), "five-a");
    box.SetSelectedStrId("five-b");
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.SelectedIntId(), 5);
}

TEST(IDComboBoxes, PickingOneOfTwoEqualCaptionsTakesThePickedEntry)
{
    // Before the owner sets the captions every item reads "".
    TIDComboBox box;
    box.AddItemByTextID(10, "first", 1);
    box.AddItemByTextID(11, "second", 2);
    QSignalSpy selections(&box, &TIDComboBox::OnSelectionChange);
    UserPick(box, 1);
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(box.SelectedStrId(), "second");
    ASSERT_EQ(selections.count(), 1);
}

TEST(IDComboBoxes, UserPickFiresSelectionChangeThenChange)
{
    TComboBoxSpr box;
    FillThree(box);
    TEventLog log;
    QObject::connect(&box, &TComboBoxSpr::OnSelectionChange, [&log](const std::string& AStrId, std::int32_t AIntId) {
        log.push_back("selection " + AStrId + " " + std::to_string(AIntId));
    });
    QObject::connect(&box, &TComboBoxSpr::OnChange, [&log] { log.push_back("change"); });
    UserPick(box, 1);
    EXPECT_EQ(log, (TEventLog{"selection lit 7", "change"}));
    EXPECT_EQ(box.SelectedIntId(), 7);

    // A list-only box picked by the keyboard, as Qt delivers it.
    box.SetStyle(csDropDownList);
    log.clear();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log, (TEventLog{"selection  9", "change"}));
    EXPECT_EQ(box.SelectedStrId(), "");
}

TEST(IDComboBoxes, TypingInEditableBoxesSelectsByCaption)
{
    TComboBoxSpr box;
    FillThree(box);
    box.SetSelectedIntId(2);
    QSignalSpy selections(&box, &TComboBoxSpr::OnSelectionChange);
    QSignalSpy changes(&box, &TComboBoxSpr::OnChange);
    // No entry has this caption: no selection, so nothing fires.
    UserType(box, QStringLiteral("Lit"));
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(box.SelectedIntId(), 2);
    // The last letter makes it an entry's caption although Qt's index stays.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("eral"));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.ItemIndex(), 1);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).at(1).toInt(), 7);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(box.SelectedStrId(), "lit");
}

TEST(IDComboBoxes, ProgramTextItems)
{
    TLanguageScope language;
    TComboBoxSpr box;
    EXPECT_EQ(box.AddProgramTextItem(std::nullopt, "none", 1), -1);
    EXPECT_EQ(box.ItemCount(), 0);
    EXPECT_TRUE(box.Items().empty());
    // Before the first switch the table is empty and so is the caption.
    EXPECT_EQ(box.AddProgramTextItem(80, "txt", 0), 0);
    EXPECT_EQ(box.Items()[0].TextID, 850);
    EXPECT_EQ(box.ItemText(0), "");

    InstallProgramTexts();
    SwitchLanguage(0);
    EXPECT_EQ(box.AddProgramTextItem(80, "txt2", 1), 1);
    EXPECT_EQ(box.ItemText(1), SprTable[850]);
    EXPECT_TRUE(box.ItemText(1).ends_with("(TXT)")) << box.ItemText(1);
    box.RefreshItemTexts();
    EXPECT_EQ(box.ItemText(0), SprTable[850]);
}

TEST(IDComboBoxes, RefreshItemTextsFollowsTheLanguage)
{
    TLanguageScope language;
    TComboBoxSpr box;
    FillThree(box);
    box.SetSelectedStrId("lit");
    ASSERT_EQ(box.ItemText(0), "");
    // Before the first switch nothing changes, not even a caption set by hand.
    box.setItemText(1, QStringLiteral("by hand"));
    box.RefreshItemTexts();
    EXPECT_EQ(box.ItemText(0), "");
    EXPECT_EQ(box.ItemText(1), "by hand");

    SwitchLanguage(0);
    box.RefreshItemTexts();
    EXPECT_EQ(box.ItemText(0), "Auto Detect");
    EXPECT_EQ(box.ItemText(1), "Literal");
    EXPECT_EQ(box.ItemText(2), "No string ID");

    SetGeneralTranslation(1, kIDStandInGerman);
    SwitchLanguage(1);
    box.RefreshItemTexts();
    EXPECT_EQ(box.ItemText(0), "Automatisch erkennen");
    EXPECT_EQ(box.ItemText(1), "Literal");
    EXPECT_EQ(box.SelectedIntId(), 7);
    EXPECT_EQ(box.SelectedStrId(), "lit");
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST(IDComboBoxes, OptionPanelKindShowsNoCaptionsAndGivesItsRecords)
{
    TLanguageScope language;
    SwitchLanguage(0);
    TIDComboBox box;
    EXPECT_TRUE(box.AllowEditing());
    EXPECT_EQ(box.AddItemByTextID(235, "auto", 2), 0);
    EXPECT_EQ(box.AddItem(-1, "Literal", "lit", 7), 1);
    EXPECT_EQ(box.Count(), 2);
    EXPECT_EQ(box.ItemText(0), "");
    EXPECT_EQ(box.ItemText(1), "");
    EXPECT_EQ(box.GetItemTextID(0), 235);
    EXPECT_EQ(box.GetItemTextID(1), -1);
    EXPECT_EQ(box.GetItemText(1), "Literal");
    for (std::int32_t outside : {-1, 2}) {
        EXPECT_EQ(box.GetItemTextID(outside), -1);
        EXPECT_EQ(box.GetItemText(outside), "");
    }
    box.SetAllowEditing(false);
    EXPECT_EQ(box.Style(), csDropDownList);
    EXPECT_FALSE(box.AllowEditing());
}
