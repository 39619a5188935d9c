// The option panel's list of rows: the button row under a list view and the
// "Add" dialog, offscreen.
#include "settings/gui/SettingsContainerDialogs.h"

#include "controls/PaddingButton.h"
#include "controls/VirtualListView.h"
#include "localization/SprConsts.h"
#include "settings/gui/SettingsContainerSpr.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The fixture builds one tab holding a list view with three column children and a button row.
// BuildControls creates the widgets, and SetLanguage(0) gives the buttons their English captions.
class ListOptionsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SwitchLanguage(0);
        const auto tab = FPanel.AddTab(-1, "t", 0, false, true, scTabTypeCheckBox, 0, 1, false, false, false);
        // Columns: a single-line text and two yes/no columns.
        FPanel.ListViewColumnDefinitions = {{0, 189}, {2, 197}, {2, 233}};
        // Each child made next carries its column index in IntParam and its column's caption id;
        // together they become the list view's Children.
        FList = FPanel.AddControl(scCtrlListView, tab, -1, "", false, "", -1, 0, "", false);
        TIntArray children;
        for (std::int32_t j = 0; j < 3; ++j) {
            const auto child = FPanel.AddControl(scCtrlNone, tab, -1, "", false, "", -1, 0, "", false);
            FPanel.EditControl(child).IntParam = j;
            FPanel.EditControl(child).CaptionSprId = FPanel.ListViewColumnDefinitions[j].CaptionSprId;
            children.push_back(child);
        }
        FPanel.EditControl(FList).Children = children;
        FRow = FPanel.AddControl(scCtrlListViewButtons, tab, -1, "", false, "", -1, FList, "", false);
        // The button row finds its list view through ValueInt; RowWithoutAListViewDoesNothing
        // points it elsewhere.
        FPanel.EditControl(FRow).ValueInt = FList;
        FPanel.BuildControls();
        FPanel.SetLanguage(0);
    }
    // The dialog runner is a global hook, so resetting it keeps one test's lambda from running in
    // the next.
    void TearDown() override { SetListViewDialogRunner(nullptr); }

    // qobject_cast gives nullptr when the control's widget is of another type, which the first
    // test asserts against.
    TVirtualListView* View() { return qobject_cast<TVirtualListView*>(FPanel.ControlWidget(FList)); }
    TSettingsContainerListViewButtons* Row()
    {
        return qobject_cast<TSettingsContainerListViewButtons*>(FPanel.ControlWidget(FRow));
    }

    TSettingsContainerSpr FPanel;
    std::int32_t FList = -1;
    std::int32_t FRow = -1;
};

TEST_F(ListOptionsDialog, ButtonRowIsBuiltAndCaptioned)
{
    ASSERT_NE(Row(), nullptr);
    ASSERT_NE(View(), nullptr);
    // Buttons are numbered from 1 and there are four, so Button(5) returns nullptr.
    EXPECT_EQ(Row()->Button(1)->text(), QStringLiteral("Add..."));
    EXPECT_EQ(Row()->Button(2)->text(), QStringLiteral("Edit..."));
    EXPECT_EQ(Row()->Button(3)->text(), QStringLiteral("Remove Selected"));
    EXPECT_EQ(Row()->Button(4)->text(), QStringLiteral("Remove All"));
    EXPECT_EQ(Row()->Button(5), nullptr);
}

TEST_F(ListOptionsDialog, AddDialogHasOneInputPerColumnAndAppendsOnOK)
{
    int runs = 0;
    // The runner takes the place of the modal run: it inspects the dialog, fills it as a user
    // would and returns the result code. The text column gets one single-line edit, and the two
    // yes/no columns get check boxes under one "Options" heading, both checked at first.
    SetListViewDialogRunner([&](QDialog& ADialog) {
        ++runs;
        EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("Add"));
        const auto edits = ADialog.findChildren<QLineEdit*>();
        const auto checks = ADialog.findChildren<QCheckBox*>();
        EXPECT_EQ(edits.size(), 1);
        EXPECT_TRUE(ADialog.findChildren<QPlainTextEdit*>().isEmpty());
        int headings = 0;
        for (QLabel* label : ADialog.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Options"))
                ++headings;
        EXPECT_EQ(headings, 1);
        EXPECT_EQ(checks.size(), 2);
        for (QCheckBox* check : checks)
            EXPECT_TRUE(check->isChecked());
        if (checks.size() == 2)
            checks[1]->setChecked(false);
        if (!edits.isEmpty())
            edits.front()->setText(QStringLiteral("typed"));
        // The first run accepts and the second cancels, so only one row is appended.
        return runs == 1 ? QDialog::Accepted : QDialog::Rejected;
    });
    Row()->Button(1)->click();
    ASSERT_EQ(View()->GetItemCount(), 1);
    TStrArray2D rows;
    View()->SaveToStrArray2D(false, false, false, rows);
    // Check boxes are stored as "1" and "0", so unchecking the second box gives "0" in the third
    // column.
    EXPECT_EQ(rows, (TStrArray2D{{"typed", "1", "0"}}));

    Row()->Button(1)->click(); // cancelled
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(View()->GetItemCount(), 1);
}

TEST_F(ListOptionsDialog, EditDoesNothingRemoveAllEmpties)
{
    // Two rows are loaded directly. Edit opens no dialog, so runs stays 0, while Remove All clears
    // both rows.
    View()->LoadFromStrArray2D(false, false, {{"a", "1", "1"}, {"b", "0", "0"}}, true);
    int runs = 0;
    SetListViewDialogRunner([&](QDialog&) {
        ++runs;
        return QDialog::Accepted;
    });
    Row()->Button(2)->click();
    EXPECT_EQ(View()->GetItemCount(), 2);
    EXPECT_EQ(runs, 0);
    Row()->Button(4)->click();
    EXPECT_EQ(View()->GetItemCount(), 0);
}

TEST_F(ListOptionsDialog, RowWithoutAListViewDoesNothing)
{
    // ValueInt now names the button row itself, which is no list view, so Add must not open a
    // dialog.
    FPanel.EditControl(FRow).ValueInt = FRow; // not a list view
    int runs = 0;
    SetListViewDialogRunner([&](QDialog&) {
        ++runs;
        return QDialog::Accepted;
    });
    Row()->Button(1)->click();
    EXPECT_EQ(runs, 0);
}

// The runner checks that both Execute calls get the same QDialog. The control added after the
// first Execute gets no input widget of its own, so Inputs stays at 2, yet its value "1" still
// appears in Values.
TEST(ListOptionsDialogForm, BuiltOnceWithAMemoForLongText)
{
    TSettingsContainerVirtualListViewDialog dialog;
    dialog.StrCaption = "Caption";
    dialog.StrCancel = "Cancel";
    EXPECT_EQ(dialog.AddControl(0, "Long", "line 1\nline 2"), 0);
    EXPECT_EQ(dialog.AddControl(1, "Short", "x"), 1);
    QDialog* first = nullptr;
    SetListViewDialogRunner([&](QDialog& ADialog) {
        if (!first)
            first = &ADialog;
        EXPECT_EQ(first, &ADialog);
        return QDialog::Rejected;
    });
    // Execute returns false because the runner rejects.
    EXPECT_FALSE(dialog.Execute());
    dialog.AddControl(2, "Later", "1");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Inputs().size(), 2u);
    EXPECT_EQ(dialog.Values(), (TStrArray{"line 1\nline 2", "x", "1"}));
    EXPECT_GE(dialog.Form()->minimumWidth(), 400);
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    SetListViewDialogRunner(nullptr);
}

} // namespace
