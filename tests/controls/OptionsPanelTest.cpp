/*
 * Tests for a panel of check boxes built from delimited text. The panel lays the boxes out in rows
 * of a set number of columns and gives back the IDs of the checked boxes. The grid helpers are
 * checked on their own, then against the rows and minimum widths the panel builds.
 */
#include "controls/OptionsPanel.h"
#include "controls/RawPanel.h"

#include <QCheckBox>

#include <gtest/gtest.h>

TEST(OptionsPanel, OptionsFromTextAndCheckedIDs)
{
    TOptionsPanel panel;
    EXPECT_EQ(panel.Columns(), 1);
    // The first argument lists the checked IDs and the second the options. Both are split on ';'
    // or ',' with blanks trimmed and empty entries dropped, giving Text, Image and Audio, each
    // captioned with its ID.
    panel.SetOptionsFromText(" Image ; Text", " Text , Image ;; Audio ; ");
    ASSERT_EQ(panel.Options().size(), 3u);
    EXPECT_EQ(panel.Options()[0].ID, "Text");
    EXPECT_EQ(panel.Options()[1].Caption, "Image");
    EXPECT_EQ(panel.Options()[2].ID, "Audio");
    EXPECT_TRUE(panel.Options()[0].Control->isChecked());
    EXPECT_TRUE(panel.Options()[1].Control->isChecked());
    EXPECT_FALSE(panel.Options()[2].Control->isChecked());
    // IDs are joined in option order, not in the order the checked list named them.
    EXPECT_EQ(panel.GetCheckedIDsAsText(","), "Text,Image");
    panel.Options()[2].Control->setChecked(true);
    panel.Options()[0].Control->setChecked(false);
    EXPECT_EQ(panel.GetCheckedIDsAsText(", "), "Image, Audio");
    panel.Options()[1].Control->setChecked(false);
    panel.Options()[2].Control->setChecked(false);
    // With nothing checked, the result is an empty string, not a separator.
    EXPECT_EQ(panel.GetCheckedIDsAsText(","), "");
    // Exact, case-sensitive comparison.
    panel.SetOptionsFromText("text", "Text");
    EXPECT_FALSE(panel.Options()[0].Control->isChecked());
}

TEST(OptionsPanel, GridRowsAndMinimumWidths)
{
    EXPECT_EQ(OptionsPanelRowCounts(7, 3), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(OptionsPanelRowCounts(7, 1), std::vector<int>(7, 1));
    // Zero columns means one group holding every option, and zero options means no rows at all.
    EXPECT_EQ(OptionsPanelRowCounts(7, 0), std::vector<int>{7});
    EXPECT_EQ(OptionsPanelRowCounts(0, 3), std::vector<int>{});
    // With three columns, a width of 300 gives 97 per box. One column sets no minimum, and a third
    // argument of 120 is returned instead of the smaller 97.
    EXPECT_EQ(OptionsPanelMinControlWidth(300, 3, 0), 97);
    EXPECT_EQ(OptionsPanelMinControlWidth(300, 1, 0), 0);
    EXPECT_EQ(OptionsPanelMinControlWidth(300, 3, 120), 120);

    TOptionsPanel panel;
    panel.SetColumns(3);
    panel.SetOptionsFromText("", "a,b,c,d,e,f,g");
    ASSERT_EQ(panel.Rows().size(), 3u);
    std::vector<int> counts;
    for (TRawPanel* row : panel.Rows())
        counts.push_back(static_cast<int>(row->findChildren<QCheckBox*>().size()));
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 1}));
    // Option 4, the fifth, is the second box of the second row.
    EXPECT_EQ(panel.Options()[4].Control->parentWidget(), panel.Rows()[1]);
    panel.resize(300, panel.height());
    for (const auto& option : panel.Options())
        EXPECT_EQ(option.Control->minimumWidth(), 97);

    // Columns only matter at the next build.
    panel.SetColumns(1);
    EXPECT_EQ(panel.Rows().size(), 3u);
}

TEST(OptionsPanel, SettingOptionsAgainReplacesTheCheckBoxes)
{
    TOptionsPanel panel;
    panel.SetColumns(2);
    panel.SetOptionsFromText("", "a,b,c");
    panel.SetOptionsFromText("y", "x,y");
    EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 2);
    // Rebuilding deletes the old boxes and rows: two options in two columns need one row.
    EXPECT_EQ(panel.findChildren<TRawPanel*>().size(), 1);
    EXPECT_EQ(panel.GetCheckedIDsAsText(","), "y");
    panel.SetColumns(0);
    panel.SetOptionsFromText("", "p,q,r");
    EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 3);
    // With zero columns the boxes are built without any row panels.
    EXPECT_TRUE(panel.Rows().empty());
}

TEST(OptionsPanel, ChangeEventAndAutoHeight)
{
    TOptionsPanel panel;
    int changes = 0;
    QObject::connect(&panel, &TOptionsPanel::OnChange, [&changes] { ++changes; });
    panel.SetOptionsFromText("", "one,two,three,four");
    // Building the options emits no OnChange; only a click by the user does.
    EXPECT_EQ(changes, 0);
    panel.Options()[1].Control->click();
    EXPECT_EQ(changes, 1);
    // One column: one check box a line, the panel as high as they are.
    const int boxHeight = panel.Options()[0].Control->sizeHint().height();
    EXPECT_GE(panel.height(), 4 * boxHeight);
    EXPECT_LT(panel.Options()[0].Control->y(), panel.Options()[3].Control->y());
}
