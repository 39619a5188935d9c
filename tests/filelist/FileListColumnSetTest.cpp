/*
 * Checks how TFileListViewCore manages its column set. It covers finding or adding column infos,
 * registering columns, choosing the shown columns and their order, storing header widths,
 * auto-sizing, and reading cell texts and cell infos by header position. THeaderList counts
 * DoUpdateColumns calls and returns the widths the test puts into Widths, so header rebuilds and
 * width reads can be checked without a widget.
 */
#include "filelist/FileListViewCore.h"

#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// A core whose header hooks are counted and whose header widths are set by the test.
class THeaderList : public TFileListViewCore {
public:
    int HeaderUpdates = 0;
    TIntArray Widths; // the header's widths, as a widget would report them

protected:
    void DoUpdateColumns(bool, bool, bool) override { ++HeaderUpdates; }
    TIntArray GetHeaderColumnWidths() const override { return Widths; }
};

// Turns ShownColumns into column keys, such as "name" or "str3", for compact comparisons.
TStrArray ShownKeys(const TFileListViewCore& AList)
{
    TStrArray keys;
    for (std::int32_t index : AList.ShownColumns) {
        const auto& info = AList.ColumnInfos()[static_cast<std::size_t>(index)];
        keys.push_back(TFileListViewCore::ColumnTypeToKey(info.ColumnType, info.Number));
    }
    return keys;
}

} // namespace

TEST(FileListColumnSet, FindAndRegisterColumns)
{
    THeaderList list;
    // Without the create flag a missing info gives -1. With it, the info is appended after the 69
    // built-in ones, and a second lookup finds that same info.
    EXPECT_EQ(list.FindColumnInfo(flvColCustomStr, 2, false), -1);
    EXPECT_EQ(list.FindColumnInfo(flvColCustomStr, 2, true), 69);
    EXPECT_EQ(list.FindColumnInfo(flvColCustomStr, 2, true), 69);
    EXPECT_EQ(list.ColumnInfos().size(), 70u);
    const auto& added = list.ColumnInfos()[69];
    EXPECT_EQ(added.Caption, "");
    EXPECT_EQ(added.Width, 0);
    EXPECT_FALSE(added.Selectable);
    EXPECT_EQ(list.FindColumnInfo(flvColSize, 0, false), 1);

    // Registering fills everything and numbers the selectable columns.
    const std::int32_t a = list.RegisterColumn(flvColCustomStr, 0, "Note", 120, 7, taCenter, flvEditDropDown,
                                               flvFormatLeadingZeros2, {"x", "y"}, true, true);
    // The last flag false leaves this column out of the visible default, as vis[1] shows below.
    const std::int32_t b = list.RegisterColumn(flvColCustomInt, 0, "Count", 60, 8, taRightJustify, flvEditNone,
                                               flvFormatDefault, {}, true, false);
    // A kind and number that already exist return the existing index 0, and no info is appended.
    const std::int32_t c = list.RegisterColumn(flvColName, 0, "Name", 200, 0, taLeftJustify, flvEditNone,
                                               flvFormatDefault, {}, true, true);
    EXPECT_EQ(a, 70);
    EXPECT_EQ(b, 71);
    EXPECT_EQ(c, 0);
    const auto& note = list.ColumnInfos()[70];
    EXPECT_EQ(note.Caption, "Note");
    EXPECT_EQ(note.Width, 120);
    EXPECT_EQ(note.DefaultWidth, 120);
    EXPECT_EQ(note.ColumnData, 7);
    EXPECT_EQ(note.Alignment, taCenter);
    EXPECT_EQ(note.EditType, flvEditDropDown);
    EXPECT_EQ(note.FormatType, flvFormatLeadingZeros2);
    EXPECT_EQ(note.DropDownValues, (TStrArray{"x", "y"}));
    EXPECT_TRUE(note.Visible && note.DefaultVisible);
    // An index of -1 is rejected.
    EXPECT_FALSE(list.SetColumnInfo(-1, "x", 1, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, true, true));

    TFileListViewColumnVisInfoArray vis;
    // Lists the selectable columns in the order they were registered: 70, 71, 0.
    list.GetDefaultColumnVisInfo(vis);
    ASSERT_EQ(vis.size(), 3u);
    EXPECT_EQ(vis[0].Index, 70);
    EXPECT_EQ(vis[1].Index, 71);
    EXPECT_EQ(vis[2].Index, 0);
    EXPECT_TRUE(vis[0].Visible);
    EXPECT_FALSE(vis[1].Visible);

    // The chooser's order; a column missing from it stays, hidden, at the end.
    list.SetColumnSet(true, false, {{0, true}, {70, true}});
    EXPECT_EQ(ShownKeys(list), (TStrArray{"name", "str0"}));
    // Column 71, absent from the chooser list, is appended to ColumnOrder and stays hidden.
    EXPECT_EQ(list.ColumnOrder, (TIntArray{0, 70, 71}));
    list.GetColumnVisInfo(vis);
    ASSERT_EQ(vis.size(), 3u);
    EXPECT_EQ(vis[0].Index, 0);
    EXPECT_EQ(vis[2].Index, 71);
    EXPECT_FALSE(vis[2].Visible);
    EXPECT_EQ(list.HeaderUpdates, 1);
    // With the first flag false the shown set changes, but no header rebuild is counted.
    list.SetColumnSet(false, false, {{71, true}});
    EXPECT_EQ(list.HeaderUpdates, 1);
    EXPECT_EQ(ShownKeys(list), TStrArray{"int0"});
}

TEST(FileListColumnSet, ShownColumnsAndTheirKinds)
{
    THeaderList list;
    // flvColNone entries are skipped, so only path and size are shown.
    list.SetVisibleColumnTypeList(flvColPath, flvColNone, flvColSize);
    EXPECT_EQ(ShownKeys(list), (TStrArray{"path", "size"}));
    EXPECT_EQ(list.HeaderUpdates, 1);
    EXPECT_TRUE(list.IsColumnKindShown(flvColSize));
    EXPECT_FALSE(list.IsColumnKindShown(flvColName));
    // Asking for custom string 3 creates its info, which brings the count to 70.
    list.SetVisibleColumns({{flvColName, 0}, {flvColCustomStr, 3}});
    EXPECT_EQ(ShownKeys(list), (TStrArray{"name", "str3"}));
    EXPECT_EQ(list.ColumnInfos().size(), 70u);

    struct TCase {
        std::int32_t Header;
        bool Found;
        TFileListViewColumnType Kind;
        std::int32_t Number;
    };
    for (const TCase c : {TCase{0, true, flvColName, 0}, TCase{1, true, flvColCustomStr, 3},
                          TCase{2, false, flvColNone, 0}, TCase{-1, false, flvColNone, 0}}) {
        SCOPED_TRACE(c.Header);
        // The outputs start as flvColDate and 9, so the test can show that a miss resets them to
        // flvColNone and 0.
        TFileListViewColumnType kind = flvColDate;
        std::int32_t number = 9;
        EXPECT_EQ(list.GetColumnTypeAt(c.Header, kind, number), c.Found);
        EXPECT_EQ(kind, c.Kind);
        EXPECT_EQ(number, c.Number);
    }

    list.Widths = {111, 222};
    // Header widths are copied, in header order, to the shown infos: Name at 0 and str3 at 69.
    list.StoreColumnWidths();
    EXPECT_EQ(list.ColumnInfos()[0].Width, 111);
    EXPECT_EQ(list.ColumnInfos()[69].Width, 222);
    // Visible follows the shown set: Name is on and Size at index 1 is off.
    list.SyncColumnVisibility();
    EXPECT_TRUE(list.ColumnInfos()[0].Visible);
    EXPECT_FALSE(list.ColumnInfos()[1].Visible);

    // Under the header lock nothing is rebuilt; an empty set leaves no columns.
    list.HeaderLock = true;
    list.SetVisibleColumnTypes({});
    EXPECT_EQ(list.HeaderUpdates, 2);
    list.HeaderLock = false;
    // After unlocking, UpdateColumns rebuilds once and the empty set leaves no shown columns.
    list.UpdateColumns(true, true, true);
    EXPECT_TRUE(list.ShownColumns.empty());
    EXPECT_EQ(list.HeaderUpdates, 3);
    list.SetColumnAutoSize(true);
    // Setting the same auto-size value a second time triggers no further rebuild.
    list.SetColumnAutoSize(true);
    EXPECT_EQ(list.HeaderUpdates, 4);
}

TEST(FileListColumnSet, AutoSizeWidths)
{
    struct TCase {
        const char* Name;
        TIntArray Widths;
        std::int32_t ControlWidth;
        TIntArray Expected;
    };
    // Widths scale to the control width minus 25. For example, 525 - 25 = 500 split 100:300 gives
    // 125 and 375. The results round down, and a zero sum or a control of 25 pixels or less leaves
    // the widths as they are.
    const TCase cases[] = {
        {"proportions", {100, 300}, 525, {125, 375}},
        // 1 / (2 / 186) is 92.999... in floating point; the exact width is 93.
        {"whole widths stay whole", {1, 1}, 211, {93, 93}},
        {"rounded down", {100, 100, 100}, 125, {33, 33, 33}},
        {"sum zero", {0, 0}, 525, {0, 0}},
        {"control of 25 pixels", {100, 300}, 25, {100, 300}},
        {"control narrower", {100, 300}, 10, {100, 300}},
        {"no columns", {}, 525, {}},
        {"large", {2000000000, 2000000000}, 2000000025, {1000000000, 1000000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TFileListViewCore::AutoSizeColumnWidths(c.Widths, c.ControlWidth), c.Expected);
    }
}

TEST(FileListColumnSet, CellTextsAndCellInfo)
{
    // Saves the global settings and restores them at the end, so the pinned date formats do not
    // leak into other tests.
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    THeaderList list;
    list.CustomStrColumnCount = 2;
    TFileListViewItem file;
    file.ID = 42;
    file.FileName = "a.mp3";
    file.FileExt = "MP3";
    file.FilePath = "/music/x/a.mp3";
    file.PathLength = 14;
    file.FolderLevel = 3;
    file.Size = 1234;
    // 45351.5 shows as 2024-02-29 12:00:00. The folder's default date of 0 shows as 1899-12-30.
    file.Date = 45351.5;
    file.TypeCategory = 3;
    file.Status = 2;
    file.AudioInfoIndex = 0;
    file.VolumeInfoIndex = 0;
    file.CustomStrColumns = {"zero", "one"};
    file.CustomIntColumns = {-7};
    list.Items().push_back(file);
    TFileListViewItem folder;
    folder.FileName = "x";
    folder.FilePath = "/music/x";
    folder.IsFolder = true;
    folder.Size = 99;
    // The folder's read-out-off audio and missing volume record both show as "".
    folder.AudioInfoIndex = flvReadOutWasOff;
    folder.VolumeInfoIndex = flvNoRecord;
    list.Items().push_back(folder);
    TFileListViewAudioInfo audio;
    audio.Artist = "Artist";
    audio.Track = "07";
    list.AudioInfos.push_back(audio);
    TFileListViewVolumeInfo volume;
    volume.VolumeName = "Music";
    list.VolumeInfos.push_back(volume);
    // Level -1 shows the parent folder: "x" for the file and "music" for the folder.
    list.FolderColumnLevel = -1;

    struct TCase {
        TFileListViewColumnType Kind;
        std::int32_t Number;
        std::string File, Folder;
    };
    const std::string typeName = list.GetFileTypeName(3, false);
    const TCase cases[] = {
        {flvColName, 0, "a.mp3", "x"},
        {flvColExt, 0, "MP3", ""},
        {flvColPath, 0, "/music/x/a.mp3", "/music/x"},
        {flvColType, 0, typeName, list.GetFileTypeName(0, false)},
        {flvColSize, 0, "1.205 KB", " "},
        {flvColDate, 0, "2024-02-29 12:00:00", "1899-12-30 00:00:00"},
        {flvColFolder, 0, "x", "music"},
        {flvColNumbering, 0, "1", "2"},
        {flvColPathLength, 0, "14", "0"},
        {flvColFolderLevel, 0, "3", "0"},
        {flvColVolumeName, 0, "Music", ""},
        {flvColAudioArtist, 0, "Artist", ""},
        {flvColAudioTrack, 0, "07", ""},
        {flvColStatus, 0, "Not Changed", "New"},
        {flvColCustomStr, 1, "one", ""},
        {flvColCustomInt, 0, "-7", ""},
        {flvColAudioDuration, 0, "?", "?"},
        {flvColTextLineCount, 0, "?", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TFileListViewCore::ColumnTypeToKey(c.Kind, c.Number));
        // Shows Name plus the case's column, so header position 1 is always the column under test.
        list.SetVisibleColumns({{flvColName, 0}, {c.Kind, c.Number}});
        std::string text = "old";
        list.GetCellTextAt(0, 1, text);
        EXPECT_EQ(text, c.File);
        list.GetCellTextAt(1, 1, text);
        EXPECT_EQ(text, c.Folder);
    }
    std::string text = "old";
    // A header position or row out of range sets the text to "".
    list.GetCellTextAt(0, 2, text);
    EXPECT_EQ(text, "");
    list.GetCellTextAt(2, 0, text);
    EXPECT_EQ(text, "");

    // The cell info of a row and header column, through the view filter.
    list.SetVisibleColumnTypes({flvColName, flvColPath});
    const std::int32_t nameColumn = list.FindColumnInfo(flvColName, 0, false);
    // Only the folder's path equals "/music/x", so filtered row 0 is entry 1.
    list.ViewFilters = {{flvColPath, "/music/x", flvFilterMatchEqual, false, 0}};
    list.SetFilterOn(true);
    TFileListViewCellInfo info;
    list.FillCellInfo(0, 0, info);
    EXPECT_EQ(info.Row, 0);
    EXPECT_EQ(info.Index, 1);
    EXPECT_EQ(info.ID, 0);
    EXPECT_EQ(info.HeaderIndex, 0);
    EXPECT_EQ(info.ColumnIndex, nameColumn);
    EXPECT_EQ(info.ColumnType, flvColName);
    EXPECT_EQ(info.Text, "x");
    // A row past the filtered entries leaves info equal to a default TFileListViewCellInfo.
    list.FillCellInfo(1, 5, info);
    EXPECT_EQ(info, TFileListViewCellInfo());
    list.SetFilterOn(false);
    list.FillCellInfo(0, 1, info);
    EXPECT_EQ(info.Index, 0);
    EXPECT_EQ(info.ID, 42);
    EXPECT_EQ(info.Text, "/music/x/a.mp3");
    // A row outside the list still names its column.
    list.FillCellInfo(-1, 1, info);
    EXPECT_EQ(info.Index, -1);
    EXPECT_EQ(info.ColumnType, flvColPath);
    EXPECT_EQ(info.Text, "");
    FormatSettings = saved;
}
