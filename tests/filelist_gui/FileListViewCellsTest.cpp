/*
 * Checks that the file list view's Qt model returns the same display text as GetRowCellText for
 * all 69 built-in columns on two rows, then spot-checks a few formatted cells. One row points at
 * an image record and the other carries flvReadOutWasOff, so cells are compared both with and
 * without a record. The global FormatSettings are swapped for the test and restored at the end.
 */
#include "filelist/gui/FileListView.h"

#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

// The model shows what the core's cell texts make, for every built-in column,
// with records and without.
TEST(FileListViewCells, ModelShowsTheCoreTexts)
{
    // Saved here so that the changed separators do not leak into later tests in the same process.
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    FormatSettings.DecimalSeparator = ",";
    FormatSettings.ThousandSeparator = ".";

    TFileListView view;
    view.DateFormat = "dd.mm.yyyy hh:nn";
    TFileListViewItem withRecords;
    withRecords.FileName = "a.png";
    withRecords.FilePath = "/pics/a.png";
    // 1048575 / 1024 = 1023.999 KB, and with the separators swapped it must read "1.023,999 KB".
    withRecords.Size = 1048575;
    withRecords.Date = 45351.5; // 2024-02-29 12:00
    withRecords.ImageInfoIndex = 0;
    withRecords.TypeCategory = 2;
    view.Items().push_back(withRecords);
    TFileListViewItem without = withRecords;
    without.FileName = "b.png";
    without.ImageInfoIndex = flvReadOutWasOff;
    view.Items().push_back(without);
    TFileListViewImageInfo image;
    image.Width = 640;
    // 640:480 reduces by 160 to the "4:3" expected below.
    image.Height = 480;
    view.ImageInfos.push_back(image);

    view.ShownColumns.clear();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(view.ColumnInfos().size()); ++i)
        view.ShownColumns.push_back(i);
    view.RefreshItems();
    view.RebuildHeader();

    const auto* model = view.model();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 69);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 69; ++c)
            EXPECT_EQ(model->data(model->index(r, c), Qt::DisplayRole).toString().toStdString(),
                      view.GetRowCellText(r, c))
                << "row " << r << " column " << c;

    auto cell = [&](int ARow, TFileListViewColumnType AKind) {
        for (int c = 0; c < 69; ++c)
            if (view.ColumnInfos()[static_cast<std::size_t>(c)].ColumnType == AKind)
                return model->data(model->index(ARow, c), Qt::DisplayRole).toString();
        return QString("no column");
    };
    EXPECT_EQ(cell(0, flvColSize), "1.023,999 KB");
    EXPECT_EQ(cell(0, flvColDate), "29.02.2024 12:00");
    EXPECT_EQ(cell(0, flvColImageAspectRatio), "4:3");
    // The second row has no image record, so its aspect cell is a single space.
    EXPECT_EQ(cell(1, flvColImageAspectRatio), " ");
    EXPECT_EQ(cell(1, flvColTextLineBreakType), "UNKNOWN");
    EXPECT_EQ(cell(0, flvColType), "Image");
    FormatSettings = saved;
}
