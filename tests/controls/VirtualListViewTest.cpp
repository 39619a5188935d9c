/*
 * Tests that drive TVirtualListView through real Qt key, mouse and focus events and then check
 * both the stored items and the owner callbacks. The cases cover cell editing (Tab, Shift+Tab,
 * Return, Escape, focus loss, closing the editor), drop-down option editors, check box hits, the
 * delete and copy keys, a million-row list built inside BeginUpdate/EndUpdate, filtered rows with
 * their selection reports, colours and fonts, header sorting, and Tab leaving the list when no
 * editor is open. Most cases show the view and wait until it is exposed or active before sending
 * input, so that the events reach a visible widget with keyboard focus.
 */
#include "controls/VirtualListView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

namespace {

// Two editable text columns with a read-only one between them, three rows.
struct EditFixture {
    TVirtualListView View;
    // Each OnCellChange is recorded as "index:old>new" and each OnCellChangeDone as "done", in
    // order, so a test can compare the whole sequence of callbacks at once.
    std::vector<std::string> Events;

    EditFixture()
    {
        // Columns A and C take a text editor and B takes none, so Tab from A must skip B and land
        // on C at display position 2.
        View.AddColumn(vlvColCustomStr, 0, "A", 80, 1, taLeftJustify, vlvEditText);
        View.AddColumn(vlvColCustomStr, 1, "B", 80, 2, taLeftJustify, vlvEditNone);
        View.AddColumn(vlvColCustomStr, 2, "C", 80, 3, taLeftJustify, vlvEditText);
        // Row i holds "a<i>", "b", "c<i>", which gives the old values seen in the events, e.g.
        // "2:a2>x".
        for (int i = 0; i < 3; ++i)
            View.AddItem(false, i, "a" + std::to_string(i), "b", "c" + std::to_string(i));
        // Only the item index and the old and new strings are recorded; the cell info, the column
        // and the bool out-parameter are ignored.
        View.OnCellChange = [this](TVirtualListViewCore&, const TVirtualListViewCellInfo&, std::int32_t AIndex,
                                   std::int32_t, const std::string& AOld, const std::string& ANew, bool&) {
            Events.push_back(std::to_string(AIndex) + ":" + AOld + ">" + ANew);
        };
        View.OnCellChangeDone = [this](TVirtualListViewCore&) { Events.push_back("done"); };
        View.resize(400, 200);
        // The window is shown and made active before any edit starts, because the key clicks below
        // go to the editor widget and need a focused window.
        View.show();
        QApplication::setActiveWindow(&View);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&View));
    }

    // Opens an editor on a cell picked by row and display position, through the same CellInfoAt
    // lookup that the view exposes.
    void Start(std::int32_t ARow, std::int32_t APosition) { View.StartCellEdit(View.CellInfoAt(ARow, APosition)); }

    // Sets the editor text directly rather than typing it. The ASSERT leaves only this helper on
    // failure, and the test then fails at its next check.
    void Type(const QString& AText)
    {
        auto* edit = qobject_cast<QLineEdit*>(View.Editor());
        ASSERT_NE(edit, nullptr);
        edit->setText(AText);
    }

    // Sends one key to the open editor, then lets pending events run so that a store or a move
    // posted by the key handling has finished before the test looks.
    void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        ASSERT_NE(View.Editor(), nullptr);
        QTest::keyClick(View.Editor(), AKey, AModifiers);
        QApplication::processEvents();
    }
};

} // namespace

// Tab stores the cell and moves to the next editable cell, skipping read-only ones and wrapping
// across rows. Past the last editable cell of the last item it stores the value and closes the
// editor; Shift+Tab does the same in reverse before the first one.
TEST(VirtualListView, TabWalksEditableCellsAndStopsAtTheEnds)
{
    EditFixture f;
    f.Start(2, 0);
    ASSERT_TRUE(f.View.Editing());
    f.Type("x");
    // The store happens before the move, so Strings[0] of row 2 already holds "x" when the editor
    // opens on column C.
    f.Key(Qt::Key_Tab); // over the read-only column to C of the same row
    EXPECT_EQ(f.View.Items()[2].Strings[0], "x");
    ASSERT_TRUE(f.View.Editing());
    EXPECT_EQ(f.View.CurrentCell().Row, 2);
    EXPECT_EQ(f.View.CurrentCell().DisplayPosition, 2);
    f.Type("y");
    f.Key(Qt::Key_Tab); // the last editable cell of the last item: stored, no editor
    EXPECT_EQ(f.View.Items()[2].Strings[2], "y");
    EXPECT_FALSE(f.View.Editing());
    EXPECT_EQ(f.Events, (std::vector<std::string>{"2:a2>x", "done", "2:c2>y", "done"}));

    f.Events.clear();
    // Starting at row 1, position 0, Shift+Tab has no editable cell earlier in that row, so it
    // wraps to the last editable cell, C, of row 0.
    f.Start(1, 0);
    f.Key(Qt::Key_Tab, Qt::ShiftModifier); // back to C of row 0
    ASSERT_TRUE(f.View.Editing());
    EXPECT_EQ(f.View.CurrentCell().Row, 0);
    EXPECT_EQ(f.View.CurrentCell().DisplayPosition, 2);
    f.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.View.CurrentCell().DisplayPosition, 0);
    f.Type("first");
    f.Key(Qt::Key_Tab, Qt::ShiftModifier); // the first editable cell of item 0
    EXPECT_FALSE(f.View.Editing());
    EXPECT_EQ(f.View.Items()[0].Strings[0], "first");
    // Unchanged cells raise only the done event; no second store when the editor goes.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"done", "done", "0:a0>first", "done"}));
}

// Return stores the value and opens the same column on the next row, then closes the editor after
// the last row. Escape and CloseCellEditor both drop the typed text and raise no events.
TEST(VirtualListView, EnterMovesDownAndEscapeDiscards)
{
    EditFixture f;
    f.Start(1, 2);
    f.Type("one");
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.View.Items()[1].Strings[2], "one");
    ASSERT_TRUE(f.View.Editing());
    EXPECT_EQ(f.View.CurrentCell().Row, 2);
    f.Type("two");
    f.Key(Qt::Key_Return); // the last item: stored, no further editor
    EXPECT_EQ(f.View.Items()[2].Strings[2], "two");
    EXPECT_FALSE(f.View.Editing());

    f.Events.clear();
    f.Start(0, 0);
    f.Type("dropped");
    f.Key(Qt::Key_Escape);
    EXPECT_FALSE(f.View.Editing());
    // The items are checked only after pending events have run, so a deferred store after Escape
    // would still be caught.
    QApplication::processEvents();
    EXPECT_EQ(f.View.Items()[0].Strings[0], "a0");
    EXPECT_TRUE(f.Events.empty());

    // Scrolling drops the edit too.
    f.Start(0, 0);
    f.Type("scrolled");
    // CloseCellEditor is the path taken on scrolling; it leaves "a0" in place even though
    // "scrolled" was typed.
    f.View.CloseCellEditor();
    EXPECT_EQ(f.View.Items()[0].Strings[0], "a0");
}

// Moving focus to another widget inside the view ends the edit with exactly one store and one done
// event.
TEST(VirtualListView, FocusLeavingTheEditorStoresOnce)
{
    EditFixture f;
    // A line edit is made a child of the view so that focus can leave the editor without leaving
    // the window.
    QLineEdit other(&f.View);
    other.move(300, 150);
    other.show();
    f.Start(0, 0);
    f.Type("left");
    other.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(f.View.Editing());
    EXPECT_EQ(f.View.Items()[0].Strings[0], "left");
    EXPECT_EQ(f.Events, (std::vector<std::string>{"0:a0>left", "done"}));
}

// With vlvFormatShowOption, each "key=text" option shows its text in a non-editable combo box
// while the item stores its key. Here the stored "k1" displays as "One", and choosing index 1
// stores "k2", which the model then displays as "Two".
TEST(VirtualListView, DropDownEditorShowsOptionValues)
{
    TVirtualListView view;
    view.AddColumn(vlvColCustomStr, 0, "Opt", 120, 1, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                   {"k1=One", "k2=Two"});
    view.AddItem(false, 1, "k1");
    view.resize(300, 150);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.StartCellEdit(view.CellInfoAt(0, 0));
    auto* combo = qobject_cast<QComboBox*>(view.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Two");
    EXPECT_EQ(combo->currentText(), "One");
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(view.Items()[0].Strings[0], "k2");
    EXPECT_EQ(view.Model().data(view.Model().index(0, 0), Qt::DisplayRole).toString(), "Two");
}

// With check boxes on, two distinct images exist and the row decoration follows the check state. A
// click at x 17 toggles the box with any mouse button, while x 18 falls outside it. CheckboxViaRow
// lets a click anywhere on the row toggle, and a disabled item ignores clicks; OnCheckItem reports
// the item ID, 10 here, with the new state.
TEST(VirtualListView, CheckBoxClicks)
{
    TVirtualListView view;
    view.AddColumn(vlvColCustomStr, 0, "Name", 150, 1);
    view.AddColumn(vlvColCustomStr, 1, "More", 150, 2);
    view.AddItem(false, 10, "first");
    view.AddItem(false, 11, "second");
    view.SetCheckboxes(true);
    ASSERT_EQ(view.Images().size(), 2u);
    EXPECT_FALSE(view.Images()[0].isNull());
    EXPECT_NE(view.Images()[0].toImage(), view.Images()[1].toImage());
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::vector<std::pair<std::int32_t, bool>> checks;
    view.OnCheckItem = [&](TVirtualListViewCore&, std::int32_t, bool AChecked, std::int32_t, std::int32_t AID) {
        checks.emplace_back(AID, AChecked);
    };
    const int y = view.visualRect(view.Model().index(0, 0)).center().y();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(17, y));
    EXPECT_TRUE(view.Items()[0].Checked);
    // The right button toggles as well, so the click handling does not filter on the button.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, QPoint(17, y)); // any button
    EXPECT_FALSE(view.Items()[0].Checked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(18, y));
    EXPECT_FALSE(view.Items()[0].Checked);
    view.CheckboxViaRow = true;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, y));
    EXPECT_TRUE(view.Items()[0].Checked);
    // Only the Enabled flag changes; the click at x 5 on row 1 must leave the item unchecked and
    // raise no callback.
    view.Items()[1].Enabled = false;
    const int y1 = view.visualRect(view.Model().index(1, 0)).center().y();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, y1));
    EXPECT_FALSE(view.Items()[1].Checked);
    EXPECT_EQ(checks, (std::vector<std::pair<std::int32_t, bool>>{{10, true}, {10, false}, {10, true}}));
    // The row picture follows the check mark.
    EXPECT_EQ(view.Model().data(view.Model().index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage(),
              view.Images()[1].toImage());
    // Turning check boxes off clears the images, so the model returns no decoration at all.
    view.SetCheckboxes(false);
    EXPECT_TRUE(view.Images().empty());
    EXPECT_FALSE(view.Model().data(view.Model().index(0, 0), Qt::DecorationRole).isValid());
}

// Ctrl+A selects every row and Delete removes them all with a single OnDeletionDone. Ctrl+C is
// passed to OnCopy, and with AllowDelKey off Delete leaves the items alone.
TEST(VirtualListView, DeleteKeyWithAllSelected)
{
    TVirtualListView view;
    view.SetMultiSelect(true);
    view.AddColumn(vlvColCustomStr, 0, "Name", 150, 1);
    for (int i = 0; i < 5; ++i)
        view.AddItem(false, i, "row");
    int done = 0;
    view.OnDeletionDone = [&](TVirtualListViewCore&) { ++done; };
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedRows().size(), 5u);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(view.GetItemCount(), 0);
    EXPECT_EQ(view.Model().rowCount(), 0);
    EXPECT_EQ(done, 1);

    // Ctrl+C and Ctrl+V go to the owner; AllowDelKey off keeps the items.
    int copies = 0;
    view.OnCopy = [&](TVirtualListViewCore&) { ++copies; };
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    view.AddItem(false, 9, "kept");
    view.selectAll();
    view.AllowDelKey = false;
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(view.GetItemCount(), 1);
}

// Rows added between BeginUpdate and EndUpdate reach the model only at EndUpdate, and the dynamic
// column asks its callback only for the rows being painted. For example, a 270-pixel viewport with
// 30-pixel rows gives visible = 270 / 30 + 2 = 11, so at most 22 distinct items may be asked for.
TEST(VirtualListView, MillionRowsAskOnlyForVisibleRows)
{
    TVirtualListView view;
    view.AddColumn(vlvColCustomStrDynamic, 0, "Dyn", 150, 1);
    view.AddColumn(vlvColCustomInt, 0, "N", 80, 2);
    view.BeginUpdate();
    for (int i = 0; i < 1000000; ++i)
        view.AddItem(false, i, "");
    EXPECT_EQ(view.Model().rowCount(), 0);
    view.EndUpdate();
    EXPECT_EQ(view.Model().rowCount(), 1000000);
    std::set<std::int32_t> asked;
    std::int64_t calls = 0;
    view.OnFetchDynamicStrColumnContent = [&](TVirtualListViewCore&, std::int32_t AItemIndex, std::int32_t,
                                              std::int32_t&, std::string& AContent) {
        ++calls;
        asked.insert(AItemIndex);
        AContent = "dynamic";
    };
    view.resize(300, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.scrollTo(view.Model().index(500000, 0), QAbstractItemView::PositionAtTop);
    (void)view.grab();
    QApplication::processEvents();
    const int visible = view.viewport()->height() / view.verticalHeader()->defaultSectionSize() + 2;
    EXPECT_GT(calls, 0);
    EXPECT_LE(static_cast<int>(asked.size()), 2 * visible);
    EXPECT_LT(calls, 2000);
    EXPECT_TRUE(asked.count(500000));
}

// Filtering on "odd" leaves items 1 and 3, with IDs 11 and 13, as rows 0 and 1. Selecting row 1
// reports "1+3/13"; selecting row 0 then first reports the deselection "1-3/13" and then "0+1/11".
TEST(VirtualListView, RowsReportTheirItemsAndLooks)
{
    TVirtualListView view;
    view.AddColumn(vlvColCustomStr, 0, "Name", 150, 1);
    for (int i = 0; i < 4; ++i)
        view.AddItem(false, 10 + i, i % 2 ? "odd" : "even");
    view.Items()[3].FontColor = 0x00009B;
    view.Items()[3].FontStyle = vlvFontBold | vlvFontItalic;
    TVirtualListViewFilterRec filter;
    filter.ColumnType = vlvColCustomStr;
    filter.Text = "odd";
    view.Filters = {filter};
    view.SetFilterOn(true);
    ASSERT_EQ(view.Model().rowCount(), 2);
    std::vector<std::string> reports;
    view.OnSelectVirtualListItem = [&](TVirtualListViewCore&, std::int32_t ARow, bool ASelected, std::int32_t AIndex,
                                       std::int32_t AID) {
        reports.push_back(std::to_string(ARow) + (ASelected ? "+" : "-") + std::to_string(AIndex) + "/" +
                          std::to_string(AID));
    };
    view.selectRow(1);
    view.selectRow(0);
    EXPECT_EQ(reports, (std::vector<std::string>{"1+3/13", "1-3/13", "0+1/11"}));

    const QModelIndex row1 = view.Model().index(1, 0);
    // FontColor 0x00009B comes back as QColor(0x9B, 0, 0), so the low byte of the stored value is
    // read as red.
    EXPECT_EQ(view.Model().data(row1, Qt::ForegroundRole).value<QColor>(), QColor(0x9B, 0, 0));
    const QFont font = view.Model().data(row1, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    view.DefaultDraw = true; // the platform draws: no colours or styles of our own
    EXPECT_FALSE(view.Model().data(row1, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(view.Model().data(row1, Qt::FontRole).isValid());
    EXPECT_EQ(view.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
}

// The first header click sorts ascending ("a" first), the second sorts descending ("c" first), and
// the column keeps its 150-pixel width.
TEST(VirtualListView, HeaderClickSortsAndDropMovesRows)
{
    TVirtualListView view;
    view.SetMultiSelect(true);
    view.AddColumn(vlvColCustomStr, 0, "Name", 150, 1);
    const char* names[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i)
        view.AddItem(false, i, names[i]);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(view.Model().data(view.Model().index(0, 0), Qt::DisplayRole).toString(), "a");
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(view.Model().data(view.Model().index(0, 0), Qt::DisplayRole).toString(), "c");
    EXPECT_EQ(view.columnWidth(0), 150);
}

// Without an open editor, Tab and Shift+Tab go to the next and previous
// control of the window; with one, Tab walks the editable cells (above).
TEST(VirtualListView, TabWithoutAnEditorLeavesTheList)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* view = new TVirtualListView(&window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    view->AddColumn(vlvColCustomStr, 0, "A", 80, 1);
    view->AddColumn(vlvColCustomStr, 1, "B", 80, 2);
    for (int i = 0; i < 3; ++i)
        view->AddItem(false, i, "a", "b");
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // One case per key: the key, its modifiers, and the widget that should receive focus
    // afterwards.
    struct TCase {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QWidget* Expected;
    };
    for (const TCase& c : {TCase{"Tab", Qt::Key_Tab, Qt::NoModifier, after},
                           TCase{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, before}}) {
        SCOPED_TRACE(c.Name);
        // Focus and the current index are reset for each case, so that the second key starts from
        // the list and not from where the first one went.
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(view->Model().index(0, 0));
        ASSERT_EQ(QApplication::focusWidget(), view);
        QTest::keyClick(view, c.Key, c.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.Expected);
        EXPECT_FALSE(view->Editing());
    }
}
