/*
 * Exercises the typed combo boxes through their writers and through simulated user picks and
 * typing. Number boxes rebuild their list from minimum, maximum and step. They refuse settings
 * that would invert the range or never end, and they accept typed numbers that are not listed.
 * Alignment and size boxes map between enum values, stored texts and replaceable captions; the
 * checks cover which writers emit signals and in what order. The last test checks the
 * character-set helpers on multi-byte UTF-8 text.
 */
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"

#include "UserInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Reads every caption in list order, so that a whole list can be compared in one assertion.
std::vector<std::string> Captions(const TCustomComboBox& ABox)
{
    std::vector<std::string> captions;
    for (std::int32_t i = 0; i < ABox.ItemCount(); ++i)
        captions.push_back(ABox.ItemText(i));
    return captions;
}

using TCaptions = std::vector<std::string>;

} // namespace

TEST(NumberComboBox, RangeWritersRefillWithoutSelecting)
{
    TNumberComboBox box;
    EXPECT_EQ(Captions(box), (TCaptions{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.DropDownCount(), 15);
    EXPECT_EQ(box.Style(), csDropDownList);
    QSignalSpy changes(&box, &TNumberComboBox::OnChange);

    // The range writers rebuild the list as 1 to 7 but leave nothing selected, so Value reads 0.
    box.SetValueMin(1);
    box.SetValueMax(7);
    EXPECT_EQ(Captions(box), (TCaptions{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.Value(), 0);
    box.SetValue(2);
    EXPECT_EQ(box.Text(), "2");
    EXPECT_EQ(box.Value(), 2);

    // A minimum above the maximum is refused; raising the maximum first works.
    box.SetValueMin(12);
    EXPECT_EQ(box.ValueMin(), 1);
    box.SetValueMax(72);
    box.SetValueMin(12);
    // 72 - 12 + 1 = 61 numbers.
    EXPECT_EQ(box.ItemCount(), 61);
    EXPECT_EQ(box.ItemText(0), "12");
    EXPECT_EQ(box.ItemText(60), "72");
    box.SetValueMax(11);
    EXPECT_EQ(box.ValueMax(), 72);
    // None of the writers above emitted OnChange.
    EXPECT_EQ(changes.count(), 0);
}

TEST(NumberComboBox, IntervalsAndValuesThatAreNotListed)
{
    TNumberComboBox box;
    box.SetValueInterval(3);
    EXPECT_EQ(Captions(box), (TCaptions{"0", "3", "6", "9"}));
    // A value off the step grid, or past the last item, leaves the previous selection in place.
    box.SetValue(4);
    EXPECT_EQ(box.Value(), 0);
    box.SetValue(9);
    EXPECT_EQ(box.Value(), 9);
    box.SetValue(12);
    EXPECT_EQ(box.Value(), 9);

    // Steps of 0 or less would never end the fill: refused.
    for (std::int32_t interval : {0, -3}) {
        box.SetValueInterval(interval);
        EXPECT_EQ(box.ValueInterval(), 3);
        EXPECT_EQ(box.ItemCount(), 4);
    }

    // The fill counts past the largest 32-bit integer without wrapping (a
    // wide step first, so that no list of two billion numbers is built).
    box.SetValueInterval(1000000000);
    box.SetValueMax(2147483647);
    // The next step, 3000000000, would pass the maximum, so the fill ends there.
    EXPECT_EQ(Captions(box), (TCaptions{"0", "1000000000", "2000000000"}));
    box.SetValueMin(2147483640);
    box.SetValueInterval(1);
    // 2147483640 through 2147483647 inclusive is eight items.
    EXPECT_EQ(box.ItemCount(), 8);
    EXPECT_EQ(box.ItemText(7), "2147483647");

    box.SetValueAsString("2147483645");
    EXPECT_EQ(box.Value(), 2147483645);
    // The empty text, letters, a hex prefix, leading blanks and a value one past the 32-bit
    // maximum are each rejected, and the value does not change.
    for (const char* refused : {"", "x1", "0x10", " 2147483646", "2147483648"}) {
        box.SetValueAsString(refused);
        EXPECT_EQ(box.Value(), 2147483645) << refused;
    }
    box.SetValueAsString("+2147483646");
    EXPECT_EQ(box.ValueAsString(), "2147483646");
}

TEST(NumberComboBox, TypedNumbersOutsideTheListAreTaken)
{
    TNumberComboBox box;
    box.SetAllowEditing(true);
    EXPECT_EQ(box.Style(), csDropDown);
    EXPECT_FALSE(box.ReadOnly());
    QSignalSpy changes(&box, &TNumberComboBox::OnChange);
    UserType(box, QStringLiteral("99"));
    EXPECT_EQ(box.Value(), 99);
    // Each keystroke emits OnChange once, so "9" and then "99" make two.
    EXPECT_EQ(changes.count(), 2);
    UserType(box, QStringLiteral("abc"));
    EXPECT_EQ(box.Value(), 99);
    // Three more keystrokes add three more signals, and text that is not a number leaves the value
    // at 99.
    EXPECT_EQ(changes.count(), 5);
    // No inline completion: a typed "1" stays "1" although "10" is listed.
    UserType(box, QStringLiteral("1"));
    EXPECT_EQ(box.Text(), "1");
    EXPECT_EQ(box.Value(), 1);
    // Typed values are not added to the list.
    EXPECT_EQ(box.ItemCount(), 11);

    box.SetAllowEditing(false);
    EXPECT_TRUE(box.ReadOnly());
    UserPick(box, 4);
    EXPECT_EQ(box.Value(), 4);
}

TEST(AlignmentComboBoxes, TextsValuesAndCaptions)
{
    TAlignmentComboBox box;
    EXPECT_EQ(Captions(box), (TCaptions{"Left", "Right", "Center"}));
    EXPECT_EQ(box.DropDownCount(), 3);
    EXPECT_EQ(box.Alignment(), taLeftJustify);
    QSignalSpy selections(&box, &TAlignmentComboBox::OnSelectionChange);
    QSignalSpy changes(&box, &TAlignmentComboBox::OnChange);
    box.SetAlignmentAsText("center");
    EXPECT_EQ(box.currentIndex(), 2);
    // Texts match case-sensitively, so "Left" is ignored and the alignment stays centre.
    box.SetAlignmentAsText("Left");
    EXPECT_EQ(box.Alignment(), taCenter);
    box.SetAlignmentAsText("left");
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.AlignmentAsText(), "left");
    box.SetAlignment(taRightJustify);
    EXPECT_EQ(box.AlignmentAsText(), "right");

    box.SetCaptions("Links", "Rechts", "Zentriert");
    EXPECT_EQ(Captions(box), (TCaptions{"Links", "Rechts", "Zentriert"}));
    EXPECT_EQ(box.StrAlignCenter(), "Zentriert");
    // Renaming the captions keeps the right-aligned selection and emits neither signal.
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(changes.count(), 0);

    TEventLog log;
    QObject::connect(&box, &TAlignmentComboBox::OnSelectionChange,
                     [&log](TAlignment AValue) { log.push_back("selection " + std::to_string(AValue)); });
    QObject::connect(&box, &TAlignmentComboBox::OnChange, [&log] { log.push_back("change"); });
    UserPick(box, 2);
    // A user pick emits the selection signal with the new value, 2 for centre, before OnChange.
    EXPECT_EQ(log, (TEventLog{"selection 2", "change"}));
    EXPECT_EQ(box.Alignment(), taCenter);
}

TEST(AlignmentComboBoxes, VerticalCentreIsTheLastItem)
{
    TAlignmentVerticalComboBox box;
    EXPECT_EQ(Captions(box), (TCaptions{"Top", "Bottom", "Center"}));
    EXPECT_EQ(box.Alignment(), tavTop);
    QSignalSpy selections(&box, &TAlignmentVerticalComboBox::OnSelectionChange);
    UserPick(box, 2);
    EXPECT_EQ(box.Alignment(), tavCenter);
    // Centre is listed third, but its enum value is 1, so the item index and the value differ.
    EXPECT_EQ(static_cast<int>(box.Alignment()), 1);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).at(0).value<TAlignmentVertical>(), tavCenter);
    EXPECT_EQ(box.AlignmentAsText(), "center");
    box.SetAlignmentAsText("bottom");
    EXPECT_EQ(box.currentIndex(), 1);
    box.SetAlignmentAsText("Top");
    EXPECT_EQ(box.Alignment(), tavBottom);
    box.SetStrAlignBottom("Unten");
    EXPECT_EQ(box.ItemText(1), "Unten");
    // Renaming a caption emitted no further selection signal.
    EXPECT_EQ(selections.count(), 1);

    // A capitalised text falls back to the given default, and integers outside the enum fall back
    // to top.
    EXPECT_EQ(StrToAlignmentVertical("Top", tavBottom), tavBottom);
    EXPECT_EQ(StrToAlignmentVertical("center", tavTop), tavCenter);
    EXPECT_EQ(IntToAlignmentVertical(1), tavCenter);
    EXPECT_EQ(IntToAlignmentVertical(2), tavBottom);
    EXPECT_EQ(IntToAlignmentVertical(7), tavTop);
}

TEST(SizeTypeComboBox, ExactTextsAndBestUnitCaption)
{
    TSizeTypeComboBox box;
    EXPECT_EQ(Captions(box), (TCaptions{"Best Unit", "Byte", "KB", "MB", "GB", "TB"}));
    // The stored text "BestUnit" differs from the caption "Best Unit".
    EXPECT_EQ(box.SizeTypeAsString(), "BestUnit");
    box.SetSizeTypeAsString("KB");
    EXPECT_EQ(box.SizeType(), sizeTypeKB);
    EXPECT_EQ(box.currentIndex(), 2);
    box.SetSizeTypeAsString("kb");
    // An unmatched text selects Best Unit rather than keeping KB, unlike the alignment boxes,
    // which keep their value.
    EXPECT_EQ(box.SizeType(), sizeTypeBestUnit);
    EXPECT_EQ(box.currentIndex(), 0);
    // The writer selects even when the value is the stored one.
    box.setCurrentIndex(4);
    box.SetSizeType(sizeTypeBestUnit);
    EXPECT_EQ(box.currentIndex(), 0);
    box.SetStrBestUnit("Beste Einheit");
    EXPECT_EQ(box.ItemText(0), "Beste Einheit");

    QSignalSpy selections(&box, &TSizeTypeComboBox::OnSelectionChange);
    UserPick(box, 5);
    EXPECT_EQ(box.SizeType(), sizeTypeTB);
    EXPECT_EQ(box.SizeTypeAsString(), "TB");
    EXPECT_EQ(selections.count(), 1);
}

TEST(CharacterRoutines, CodePointsAreTakenWhole)
{
    // Merging appends each character of the second string that the first lacks, once. Removal
    // drops every occurrence, and an empty set counts as contained.
    EXPECT_EQ(MergeCharacters("abc", "cdd"), "abcd");
    EXPECT_EQ(RemoveCharacters("abcabc", "b"), "acac");
    EXPECT_TRUE(ContainsAllCharacters("abc", "ca"));
    EXPECT_FALSE(ContainsAllCharacters("abc", "ad"));
    EXPECT_TRUE(ContainsAllCharacters("abc", ""));
    EXPECT_EQ(MergeCharacters("", ""), "");

    // "ä" is two bytes; "ã" shares its first byte and must not match it.
    EXPECT_EQ(MergeCharacters("xy", "\xC3\xA4x\xC3\xA4"), "xy\xC3\xA4");
    EXPECT_EQ(MergeCharacters("\xC3\xA3", "\xC3\xA4"), "\xC3\xA3\xC3\xA4");
    EXPECT_EQ(RemoveCharacters("a\xC3\xA4" "b\xC3\xA3", "\xC3\xA4"), "ab\xC3\xA3");
    EXPECT_TRUE(ContainsAllCharacters("z\xC3\xA4", "\xC3\xA4z"));
    EXPECT_FALSE(ContainsAllCharacters("\xC3\xA3", "\xC3\xA4"));
}
