/*
 * Tests the text combo box that shows tokens such as "<space>" in its raw text and turns them into
 * real characters. The test expects typing and list picks to call OnSelectionChange before the
 * OnChange signal, and text writers to call neither. It expects a language switch to rename tokens
 * in the raw text and items and to rename them back. It also checks that the Replace flags change
 * the conversions.
 */
#include "settings/gui/TextComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextComboBox, SelectionChangeComesBeforeOnChangeWithBothTexts)
{
    TTextComboBox box;
    std::vector<std::string> order;
    std::string raw, replaced;
    // The callback gets both forms, so typing ";<space>" should report that raw text and "; " as
    // the replaced text.
    box.OnSelectionChange = [&](TTextComboBox* ASender, const std::string& ARaw, const std::string& AReplaced) {
        EXPECT_EQ(ASender, &box);
        raw = ARaw;
        replaced = AReplaced;
        order.push_back("selection");
    };
    QObject::connect(&box, &TCustomComboBox::OnChange, [&] { order.push_back("change"); });
    QTest::keyClicks(box.lineEdit(), QStringLiteral(";<space>"));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "selection");
    EXPECT_EQ(order.back(), "change");
    EXPECT_EQ(raw, ";<space>");
    EXPECT_EQ(replaced, "; ");

    // A pick from the list reports as well; writers do not.
    order.clear();
    // AddItemText and SetTextRaw are writers, so order must stay empty until the pick below.
    box.AddItemText("<tab>");
    box.SetTextRaw("x");
    EXPECT_TRUE(order.empty());
    emit box.activated(0);
    EXPECT_EQ(order, (std::vector<std::string>{"selection", "change"}));
}

TEST(TextComboBox, LanguageSwitchRewritesTextAndItems)
{
    TTextComboBox box;
    box.AddItemText("a<space>b");
    box.AddItemText("a b");
    box.AddItemText("<linebreak>");
    box.SetItemIndex(0);
    // "<empty>" has an empty replaced form, which GetTextReplaced confirms after the switch.
    box.SetTextRaw("<empty>");
    box.SetLanguage(1);
    EXPECT_EQ(box.LanguageNumber(), 1);
    EXPECT_EQ(box.TextRaw(), "<leer>");
    EXPECT_EQ(box.ItemText(0), "a<leerzeichen>b");
    // An item without tokens keeps its text in every language.
    EXPECT_EQ(box.ItemText(1), "a b");
    EXPECT_EQ(box.ItemText(2), "<zeilenumbruch>");
    EXPECT_EQ(box.GetTextReplaced(), "");
    box.SetLanguage(6);
    EXPECT_EQ(box.TextRaw(), "<vide>");
    // Going back to language 0 restores every original token name, so the switch is a round trip.
    box.SetLanguage(0);
    EXPECT_EQ(box.TextRaw(), "<empty>");
    EXPECT_EQ(box.ItemText(0), "a<space>b");
    EXPECT_EQ(box.ItemText(2), "<linebreak>");
}

TEST(TextComboBox, FlagsReachTheConversions)
{
    TTextComboBox box;
    // With Replace.Tab off, "<tab>" stays literal in the replaced text.
    box.Replace.Tab = false;
    box.SetTextRaw("a<tab>b");
    EXPECT_EQ(box.GetTextReplaced(), "a<tab>b");
    // This flag also rewrites the decimal point on a language switch: "1.5" becomes "1,5" in
    // language 1 and returns on language 0.
    box.Replace.DecimalSeparatorForLanguage = true;
    box.SetTextRaw("1.5");
    box.SetLanguage(1);
    EXPECT_EQ(box.TextRaw(), "1,5");
    box.SetLanguage(0);
    EXPECT_EQ(box.TextRaw(), "1.5");
}

} // namespace
