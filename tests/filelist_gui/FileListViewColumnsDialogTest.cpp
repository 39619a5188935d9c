/*
 * Drives the column chooser dialog against a small TFileListView fixture with five registered
 * columns. Each test copies the list's current column info into the dialog with SetColumns, then
 * calls Execute. A TFileListDialogRunnerScope callback works the modal window while it is open: it
 * ticks boxes, drags, sorts and deletes rows, then presses OK, Reset or Cancel. Afterwards the
 * test reads the answer with GetColumns and may feed it back to the list through Apply. One dialog
 * object can be executed several times, and its rows carry over from one run to the next.
 */
#include "filelist/gui/KelFileListViewColumnsDialog.h"

#include "controls/VirtualListView.h"
#include "filelist/gui/FileListView.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TVis = std::vector<std::pair<std::int32_t, bool>>;

// Reduces the info to (index, visible) pairs so that EXPECT_EQ can compare and print whole
// sequences.
TVis AsPairs(const TFileListViewColumnVisInfoArray& AInfo)
{
    TVis result;
    for (const auto& element : AInfo)
        result.emplace_back(element.Index, element.Visible);
    return result;
}

// A list with five selectable columns in registration order: name, size and
// artist shown; path and extension not. The built-in columns are not
// selectable, so the chooser is empty without these.
struct TChooserList {
    TFileListView List;
    std::int32_t Name, Size, Path, Ext, Artist;

    TChooserList()
    {
        // Keeps the index that RegisterColumn returns, so the expectations name columns by role
        // rather than by position.
        const auto add = [this](TFileListViewColumnType AType, const char* ACaption, bool AVisible) {
            return List.RegisterColumn(AType, 0, ACaption, 100, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                                       true, AVisible);
        };
        Name = add(flvColName, "Name", true);
        Size = add(flvColSize, "Size", true);
        Path = add(flvColPath, "Path", false);
        Ext = add(flvColExt, "Extension", false);
        Artist = add(flvColAudioArtist, "Artist", true);
        // Supplies the Category texts: "Audio" for the artist column and "General" for every other
        // column.
        List.ColumnTitleProvider = [](TFileListViewColumnType AType) -> std::string {
            return AType == flvColAudioArtist ? "Audio" : "General";
        };
        TFileListViewColumnVisInfoArray defaults;
        List.GetDefaultColumnVisInfo(defaults);
        // Starts the list from its registered defaults, so the shown columns are name, size and
        // artist.
        List.SetColumnSet(true, false, defaults);
    }

    TFileListViewColumnVisInfoArray Current()
    {
        TFileListViewColumnVisInfoArray info;
        List.GetColumnVisInfo(info);
        return info;
    }

    // What the list does with the chooser's answer.
    void Apply(TFileListViewColumnsDialog& ADialog)
    {
        TFileListViewColumnVisInfoArray info;
        ADialog.GetColumns(info);
        // Widths are stored before the new set is applied, in the same order the list itself uses.
        List.StoreColumnWidths();
        List.SetColumnSet(true, true, info);
    }
};

// Collects the display text of one column for every model row, in row order.
QStringList ListTexts(TVirtualListView& AView, int AColumn)
{
    QStringList texts;
    for (int row = 0; row < AView.Model().rowCount(); ++row)
        texts << AView.Model().data(AView.Model().index(row, AColumn), Qt::DisplayRole).toString();
    return texts;
}

// Mouse positions taken from visualRect or header geometry, and the focus check, need a window
// that is actually exposed.
void ShowAndWait(QDialog& AWindow)
{
    AWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AWindow));
}

} // namespace

TEST(FileListViewColumnsDialog, RowsShowTheColumnsAndOkSetsColumnsAndReadOuts)
{
    TChooserList fixture;
    TFileListViewColumnsDialog dialog(fixture.List);
    dialog.SetColumns(fixture.Current());
    ASSERT_EQ(dialog.Rows().size(), 5U);
    EXPECT_EQ(dialog.Rows()[4].Caption, "Artist");
    EXPECT_EQ(dialog.Rows()[4].Title, "Audio");
    EXPECT_EQ(dialog.Rows()[4].ColumnType, flvColAudioArtist);
    // The dialog has no window before Execute runs.
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_FALSE(fixture.List.ReadOutAudioInfo);
    // The artist column is shown, but SetColumnSet was told not to set the flags.

    TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
        EXPECT_EQ(AWindow.windowTitle(), "Columns");
        EXPECT_EQ(AWindow.size(), QSize(480, 430));
        EXPECT_EQ(AWindow.minimumSize(), QSize(350, 350));
        EXPECT_TRUE(dialog.OkButton->isDefault());
        EXPECT_EQ(dialog.ResetButton->toolTip(), "Reset to Default");
        TVirtualListView& view = *dialog.ColumnList;
        EXPECT_TRUE(view.Checkboxes());
        EXPECT_FALSE(view.CheckboxViaRow);
        EXPECT_EQ(view.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Column");
        EXPECT_EQ(view.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Category");
        EXPECT_EQ(view.columnWidth(0), 190);
        EXPECT_EQ(view.columnWidth(1), 190);
        EXPECT_EQ(ListTexts(view, 0), (QStringList{"Name", "Size", "Path", "Extension", "Artist"}));
        EXPECT_EQ(ListTexts(view, 1), (QStringList{"General", "General", "General", "General", "Audio"}));
        ShowAndWait(AWindow);
        EXPECT_EQ(AWindow.focusWidget(), dialog.OkButton);
        // Ticking a box, then hiding the size column by its box.
        const auto clickBox = [&view](int ARow) {
            // Clicking at x 8 on the row's vertical centre lands on the checkbox. With
            // CheckboxViaRow off, a click elsewhere on the row would not toggle it.
            const int y = view.visualRect(view.Model().index(ARow, 0)).center().y();
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(8, y));
        };
        // Row 2 is Path, which was hidden and is now ticked. Row 1 is Size, which was shown and is
        // now unticked.
        clickBox(2);
        clickBox(1);
        dialog.OkButton->click();
    });
    ASSERT_EQ(dialog.Execute(), mrOK);
    fixture.Apply(dialog);
    EXPECT_EQ(fixture.List.ShownColumns, (TIntArray{fixture.Name, fixture.Path, fixture.Artist}));
    EXPECT_EQ(fixture.List.GetHeaderCaptions(), (TStrArray{"Name", "Path", "Artist"}));
    // Apply passes true to SetColumnSet, so the shown artist column now turns on the audio
    // read-out.
    EXPECT_TRUE(fixture.List.ReadOutAudioInfo);
}

TEST(FileListViewColumnsDialog, DraggedSortedAndDeletedRowsAreWhatComesBack)
{
    TChooserList fixture;
    TFileListViewColumnsDialog dialog(fixture.List);
    dialog.SetColumns(fixture.Current());

    // A row dragged to the top comes back first.
    {
        TFileListDialogRunnerScope runner([&](QDialog&) {
            // Row 3 is Extension in registration order.
            dialog.ColumnList->DropRows({3}, 0);
            dialog.OkButton->click();
        });
        ASSERT_EQ(dialog.Execute(), mrOK);
        TFileListViewColumnVisInfoArray info;
        dialog.GetColumns(info);
        EXPECT_EQ(AsPairs(info), (TVis{{fixture.Ext, false},
                                       {fixture.Name, true},
                                       {fixture.Size, true},
                                       {fixture.Path, false},
                                       {fixture.Artist, true}}));
    }
    // A header click sorts by caption; the result follows.
    {
        // This run starts from the dragged order left by the previous Execute.
        TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
            ShowAndWait(AWindow);
            QHeaderView* header = dialog.ColumnList->horizontalHeader();
            // The click lands 20 pixels into the "Column" section at half the header's height,
            // sorting the rows alphabetically by caption.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
            dialog.OkButton->click();
        });
        ASSERT_EQ(dialog.Execute(), mrOK);
        TFileListViewColumnVisInfoArray info;
        dialog.GetColumns(info);
        EXPECT_EQ(AsPairs(info), (TVis{{fixture.Artist, true},
                                       {fixture.Ext, false},
                                       {fixture.Name, true},
                                       {fixture.Path, false},
                                       {fixture.Size, true}}));
    }
    // The Delete key removes the selected row.
    {
        TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
            ShowAndWait(AWindow);
            TVirtualListView& view = *dialog.ColumnList;
            view.setFocus();
            // After the sort, row 2 is Name. Name is the entry missing from the result below.
            view.selectRow(2);
            QTest::keyClick(&view, Qt::Key_Delete);
            dialog.OkButton->click();
        });
        ASSERT_EQ(dialog.Execute(), mrOK);
        TFileListViewColumnVisInfoArray info;
        dialog.GetColumns(info);
        EXPECT_EQ(AsPairs(info),
                  (TVis{{fixture.Artist, true}, {fixture.Ext, false}, {fixture.Path, false}, {fixture.Size, true}}));
    }
    fixture.Apply(dialog);
    // Only the ticked entries become shown columns, and they keep the dialog's order.
    EXPECT_EQ(fixture.List.ShownColumns, (TIntArray{fixture.Artist, fixture.Size}));
    // Next time the deleted column is back, unticked, at the end; none lost.
    TFileListViewColumnsDialog next(fixture.List);
    next.SetColumns(fixture.Current());
    TFileListViewColumnVisInfoArray info;
    next.GetColumns(info);
    // Name was deleted in the dialog but still exists in the list, so it is appended unticked
    // after the others.
    EXPECT_EQ(AsPairs(info), (TVis{{fixture.Artist, true},
                                   {fixture.Ext, false},
                                   {fixture.Path, false},
                                   {fixture.Size, true},
                                   {fixture.Name, false}}));
}

TEST(FileListViewColumnsDialog, ResetFillsTheDefaultsAndCancelAppliesNothing)
{
    TChooserList fixture;
    // The user's set: path first and shown, artist hidden.
    fixture.List.SetColumnSet(true, false,
                              {{fixture.Path, true}, {fixture.Name, true}, {fixture.Size, false},
                               {fixture.Ext, false}, {fixture.Artist, false}});
    const TVis before = AsPairs(fixture.Current());
    const TIntArray shownBefore = fixture.List.ShownColumns;

    TFileListViewColumnsDialog dialog(fixture.List);
    dialog.SetColumns(fixture.Current());
    TFileListDialogRunnerScope runner([&](QDialog&) {
        EXPECT_EQ(ListTexts(*dialog.ColumnList, 0), (QStringList{"Path", "Name", "Size", "Extension", "Artist"}));
        dialog.ResetButton->click();
        // Reset restores the registration order and default ticks. For example, Artist is ticked
        // again even though it was hidden.
        EXPECT_EQ(ListTexts(*dialog.ColumnList, 0), (QStringList{"Name", "Size", "Path", "Extension", "Artist"}));
        EXPECT_TRUE(dialog.ColumnList->Items()[4].Checked);
        dialog.CancelButton->click();
    });
    EXPECT_EQ(dialog.Execute(), mrCancel);
    // Cancel discards the reset, so both the column info and the shown columns match the snapshot
    // taken before.
    EXPECT_EQ(AsPairs(fixture.Current()), before);
    EXPECT_EQ(fixture.List.ShownColumns, shownBefore);

    // The close box is a cancel too.
    TFileListDialogRunnerScope closeBox([&](QDialog& AWindow) { AWindow.reject(); });
    EXPECT_EQ(dialog.Execute(), mrCancel);
}
