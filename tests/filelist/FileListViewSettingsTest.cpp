/*
 * Checks how the file list saves and loads its settings section through TConfigSaver: column keys,
 * grouping, column lists, widths, filters and options. TSettingsList stands in for the widget. It
 * supplies header widths, records each header rebuild with its full or partial flag, counts
 * shown-column notifications and lets tests build column infos directly. The tests pin which keys
 * are written, what loading keeps when a key is missing or invalid, and that saving, loading and
 * saving again reproduces a reviewed section.
 */
#include "filelist/FileListViewSettings.h"

#include "filelist/FileListViewCore.h"
#include "foundation/KelConfig.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Stands in for the widget: header widths in, header rebuilds out.
class TSettingsList : public TFileListViewCore {
public:
    // These are returned as the header's current widths in ShownColumns order, so the save reads
    // them through the hook and not from the column infos.
    TIntArray HeaderWidths;
    std::vector<bool> Rebuilds; // true: in full
    int ShownColumnsLoaded = 0;

    // The header's registering routines live elsewhere; tests shape the
    // column infos directly.
    TFileListViewColumnInfos& Infos() { return const_cast<TFileListViewColumnInfos&>(ColumnInfos()); }
    // Finds the info by kind and number, or appends a default one. The returned reference points
    // into the vector, so a later append can invalidate it, and each call's result is used at
    // once.
    TFileListViewColumnInfo& Info(TFileListViewColumnType AKind, std::int32_t ANumber = 0)
    {
        for (auto& info : Infos())
            if (info.ColumnType == AKind && info.Number == ANumber)
                return info;
        TFileListViewColumnInfo info;
        info.ColumnType = AKind;
        info.Number = ANumber;
        Infos().push_back(info);
        return Infos().back();
    }
    std::int32_t IndexOf(TFileListViewColumnType AKind, std::int32_t ANumber = 0)
    {
        for (std::size_t i = 0; i < ColumnInfos().size(); ++i)
            if (ColumnInfos()[i].ColumnType == AKind && ColumnInfos()[i].Number == ANumber)
                return static_cast<std::int32_t>(i);
        // Returns -1 when no info has that kind and number.
        return -1;
    }
    // Name, Size, Ext and Path selectable; order Path, Name, Size, Ext; Path and Name shown.
    void ShapeColumns()
    {
        for (auto kind : {flvColName, flvColSize, flvColExt, flvColPath})
            Info(kind).Selectable = true;
        // ColumnOrder and ShownColumns hold indexes into ColumnInfos, not kinds, so they are
        // filled only after all infos exist.
        ColumnOrder = {IndexOf(flvColPath), IndexOf(flvColName), IndexOf(flvColSize), IndexOf(flvColExt)};
        ShownColumns = {IndexOf(flvColPath), IndexOf(flvColName)};
    }

protected:
    TIntArray GetHeaderColumnWidths() const override { return HeaderWidths; }
    void DoRebuildHeader(bool AFull) override { Rebuilds.push_back(AFull); }
    void DoShownColumnsLoaded() override { ++ShownColumnsLoaded; }
};

// Saves into an empty document under the "filelist" section and returns the whole text.
std::string SectionText(TSettingsList& AList, bool ASaveWidths)
{
    TConfigSaver doc;
    AList.SaveSettings(doc, ASaveWidths, "filelist");
    return doc.GetText();
}

// Parses the text into a document that LoadSettings then reads as its source.
TConfigSaver Doc(std::string_view AText)
{
    TConfigSaver doc;
    doc.SetText(AText);
    return doc;
}

} // namespace

// Every key as the settings files know it, one per column kind.
TEST(FileListViewSettings, ColumnKeyTable)
{
    const char* const keys[] = {
        "name", "ext", "type", "size", "date", "path", "folder", "numbering", "filecount_direct",
        "foldercount_direct", "filecount_all", "foldercount_all", "path_length", "folder_level", "folder_deepness",
        "volume_name", "date_modified", "date_accessed", "date_created", "text_encoding", "text_bom",
        "text_encodingwithbom", "text_linebreaktype", "text_linecount", "text_charcount", "text_wordcount",
        "image_width", "image_height", "image_aspectratio", "image_colordepth", "image_reshoriz", "image_resvert",
        "image_imgcount", "audio_artist", "audio_title", "audio_album", "audio_track", "audio_duration",
        "audio_year", "audio_genre", "audio_comment", "audio_samplerate", "audio_bitrate", "audio_channels",
        "video_width", "video_height", "video_aspectratio", "video_duration", "video_fps", "document_author",
        "document_title", "document_pagecount", "attribute_hidden", "attribute_readonly", "attribute_rating",
        "attribute_link", "checksum_md5", "checksum_crc32", "checksum_crc32b", "checksum_sha1", "checksum_sha224",
        "checksum_sha256", "checksum_sha384", "checksum_sha512", "combined_width", "combined_height",
        "combined_aspectratio", "combined_duration", "status"};
    // The table is indexed by kind minus one, starting at flvColName. Adding a kind stops
    // compilation until a key is added here.
    static_assert(std::size(keys) == flvColStatus);
    for (std::int32_t kind = flvColName; kind <= flvColStatus; ++kind) {
        const auto type = static_cast<TFileListViewColumnType>(kind);
        // The number 7 is ignored for fixed kinds, and reading the key back gives number 0.
        const std::string key = TFileListViewCore::ColumnTypeToKey(type, 7);
        EXPECT_EQ(key, keys[kind - 1]) << "kind " << kind;
        TFileListViewColumnType back = flvColNone;
        std::int32_t number = -1;
        EXPECT_TRUE(TFileListViewCore::KeyToColumnType(key, back, number)) << key;
        EXPECT_EQ(back, type) << key;
        EXPECT_EQ(number, 0) << key;
    }

    struct TCase {
        const char* Key;
        bool Known;
        TFileListViewColumnType Kind;
        std::int32_t Number;
    };
    // Only the prefixes str, int and dyn followed by digits alone are custom keys. "str", "str 5",
    // "strx" and "Name" in that case are all rejected.
    const TCase cases[] = {
        {"str5", true, flvColCustomStr, 5},     {"int12", true, flvColCustomInt, 12},
        {"dyn3", true, flvColCustomDynamicContent, 3}, {"str0", true, flvColCustomStr, 0},
        {"strx", false, flvColNone, 0},          {"abc5", false, flvColNone, 0},
        {"str", false, flvColNone, 0},           {"Name", false, flvColNone, 0},
        {"", false, flvColNone, 0},              {"unknown", false, flvColNone, 0},
        {"str 5", false, flvColNone, 0},
    };
    for (const auto& c : cases) {
        // The kind starts as flvColSize so the test can see that a rejected key sets it to
        // flvColNone.
        TFileListViewColumnType kind = flvColSize;
        std::int32_t number = -1;
        EXPECT_EQ(TFileListViewCore::KeyToColumnType(c.Key, kind, number), c.Known) << c.Key;
        EXPECT_EQ(kind, c.Kind) << c.Key;
        if (c.Known) {
            EXPECT_EQ(number, c.Number) << c.Key;
        }
    }
    EXPECT_EQ(TFileListViewCore::ColumnTypeToKey(flvColCustomStr, 5), "str5");
    EXPECT_EQ(TFileListViewCore::ColumnTypeToKey(flvColCustomInt, 12), "int12");
    EXPECT_EQ(TFileListViewCore::ColumnTypeToKey(flvColCustomDynamicContent, 3), "dyn3");
    // Kinds outside the known range, including flvColMax and negative values, all map to
    // "unknown".
    for (auto kind : {flvColNone, flvColMax, static_cast<TFileListViewColumnType>(-4)})
        EXPECT_EQ(TFileListViewCore::ColumnTypeToKey(kind, 0), "unknown");
}

TEST(FileListViewSettings, GroupingAndGroupOrder)
{
    TSettingsList list;
    // A new list groups by type alone.
    EXPECT_EQ(list.GroupingColumns, (TFileListViewColumnTypeArr{flvColType}));
    // An empty or unknown key is skipped and the rest are kept in order. Both lists with at least
    // one column return 1.
    EXPECT_EQ(list.SetGroupingColumns("type", "", "size"), 1);
    EXPECT_EQ(list.GroupingColumns, (TFileListViewColumnTypeArr{flvColType, flvColSize}));
    EXPECT_EQ(list.SetGroupingColumns("str4", "nonsense", "audio_artist"), 1);
    EXPECT_EQ(list.GroupingColumns, (TFileListViewColumnTypeArr{flvColCustomStr, flvColAudioArtist}));
    // With all three keys empty the grouping list is cleared and the call returns -1.
    EXPECT_EQ(list.SetGroupingColumns("", "", ""), -1);
    EXPECT_TRUE(list.GroupingColumns.empty());
    // Values 0 to 2 pass through unchanged, and anything outside that range becomes 0.
    for (auto [value, expected] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {100, 0}})
        EXPECT_EQ(IntToGroupSortOrder(value), expected) << value;
    TFileListViewColumnTypeArr kinds;
    // AddColumnType returns the position where the kind was appended.
    EXPECT_EQ(TFileListViewCore::AddColumnType(kinds, flvColDate), 0);
    EXPECT_EQ(TFileListViewCore::AddColumnType(kinds, flvColPath), 1);
}

// The saved section, reviewed against the key table; loading it into a new
// list and saving again gives the same text.
TEST(FileListViewSettings, GoldenSectionLoadsBackIdentically)
{
    TSettingsList list;
    // Every option that the section writes gets a non-default value, so the golden text covers
    // each key.
    list.FileNameFilter().SetFilter("report|memo", true, false);
    list.FileExtensionFilter().SetExtensions("txt,md");
    list.SearchSubDirectories = false;
    list.AddHiddenFiles = true;
    list.ApplyFilterForSingleFiles = true;
    list.LastUsedFolder = "/tmp";
    list.ShowFilterOptOnlyTextFiles = true;
    list.AddOnlyTextFiles = true;
    list.AllowColumnCustomization = true;
    list.ShapeColumns();
    // One width per shown column, path first, in ShownColumns order.
    list.HeaderWidths = {420, 180}; // path, name
    list.Info(flvColDate).Width = 200;

    TConfigSaver doc;
    // A "main" section written first shows that saving adds the list's section next to others and
    // leaves them in place.
    doc.WriteString("main", "language", "en");
    list.SaveSettings(doc, true, "filelist");
    const std::string text = doc.GetText();
    EXPECT_EQ(text, ReadBytes(std::string(DORVANE_TEST_DATA_DIR) + "/view-settings.ini"));

    // Loading only accepts selectable columns and reads onlytextfiles only while that option is
    // offered. The loaded list therefore needs the same selectable infos and flags as the saved
    // one.
    TSettingsList loaded;
    for (auto kind : {flvColName, flvColSize, flvColExt, flvColPath})
        loaded.Info(kind).Selectable = true;
    loaded.ShowFilterOptOnlyTextFiles = true;
    loaded.AllowColumnCustomization = true;
    loaded.LoadSettings(Doc(text), "filelist");
    // A load that accepts a column list sends exactly one shown-columns notification and one full
    // rebuild.
    EXPECT_EQ(loaded.ShownColumnsLoaded, 1);
    EXPECT_EQ(loaded.Rebuilds, (std::vector<bool>{true}));
    EXPECT_EQ(loaded.ShownColumns, list.ShownColumns);
    EXPECT_EQ(loaded.ColumnOrder, list.ColumnOrder);
    EXPECT_EQ(loaded.FileNameFilter().FilterStr, "report|memo");
    EXPECT_TRUE(loaded.FileNameFilter().HasExpression());
    EXPECT_FALSE(loaded.FileNameFilter().FilterStrMatchCase);

    TConfigSaver again;
    again.WriteString("main", "language", "en");
    // The widths come through the hook at save time, so the loaded list has to supply them again.
    loaded.HeaderWidths = {420, 180};
    loaded.SaveSettings(again, true, "filelist");
    EXPECT_EQ(again.GetText(), text);
}

TEST(FileListViewSettings, ColumnListItems)
{
    // Unlisted columns follow the listed ones in ColumnInfos order and are shown by their Visible
    // flag. For "size=1|name=2|ext=1" the order is size, name, ext, then path. Size and ext are
    // shown as 1, name is hidden as 2 and path is shown because it is Visible. In case three,
    // "name=", "name", "=1", unknown "bogus", non-selectable "date" and "size=x" are all dropped.
    struct TCase {
        const char* Name;
        const char* Columns;
        TIntArray Order;      // as kinds
        TIntArray Shown;      // as kinds
        bool Accepted;
    };
    // Before loading: order path, name, size, ext; path and name shown.
    const TCase cases[] = {
        {"only path=1: path first, the rest in column-info order", "path=1",
         {flvColPath, flvColName, flvColSize, flvColExt}, {flvColPath, flvColName}, true},
        {"only 1 means shown", "size=1|name=2|ext=1", {flvColSize, flvColName, flvColExt, flvColPath},
         {flvColSize, flvColExt, flvColPath}, true},
        {"malformed and unknown items are skipped", "name=|name|=1|bogus=1|date=1|size=x|ext=0|size=1",
         {flvColExt, flvColSize, flvColName, flvColPath}, {flvColSize, flvColName, flvColPath}, true},
        {"nothing usable keeps the columns", "name|date=1", {flvColPath, flvColName, flvColSize, flvColExt},
         {flvColPath, flvColName}, false},
    };
    for (const auto& c : cases) {
        TSettingsList list;
        list.AllowColumnCustomization = true;
        list.ShapeColumns();
        // Path and name are marked visible because unlisted columns keep their Visible flag.
        for (const auto& info : {flvColPath, flvColName})
            list.Info(info).Visible = true;
        list.LoadSettings(Doc(std::string("[filelist]\ncolumns=") + c.Columns + "\n"), "filelist");
        TIntArray order, shown;
        for (auto i : list.ColumnOrder)
            order.push_back(list.ColumnInfos()[static_cast<std::size_t>(i)].ColumnType);
        for (auto i : list.ShownColumns)
            shown.push_back(list.ColumnInfos()[static_cast<std::size_t>(i)].ColumnType);
        EXPECT_EQ(order, c.Order) << c.Name;
        EXPECT_EQ(shown, c.Shown) << c.Name;
        EXPECT_EQ(list.ShownColumnsLoaded, c.Accepted ? 1 : 0) << c.Name;
        EXPECT_EQ(list.Rebuilds, c.Accepted ? std::vector<bool>{true} : std::vector<bool>{}) << c.Name;
        // After an accepted list, each info's Position equals its place in ColumnOrder.
        for (std::size_t p = 0; c.Accepted && p < list.ColumnOrder.size(); ++p) {
            EXPECT_EQ(list.ColumnInfos()[static_cast<std::size_t>(list.ColumnOrder[p])].Position,
                      static_cast<std::int32_t>(p))
                << c.Name;
        }
    }
}

TEST(FileListViewSettings, CustomColumnsAndWidths)
{
    TSettingsList list;
    list.AllowColumnCustomization = true;
    // A custom column only enters the shown list when it is selectable, so "strx" and "abc5" drop
    // out and "str5" alone is shown.
    list.Info(flvColCustomStr, 5).Selectable = true;
    list.Info(flvColCustomDynamicContent, 3).DefaultWidth = 90;
    // "dyn4" has no info and is ignored. "name=x" and an empty "size=" are invalid and leave those
    // widths as they were.
    list.LoadSettings(Doc("[filelist]\ncolumns=str5=1|strx=1|abc5=1\n"
                          "columnwidths=dyn3=120|dyn4=50|name=x|size=|path=333\n"),
                      "filelist");
    EXPECT_EQ(list.ShownColumns, (TIntArray{list.IndexOf(flvColCustomStr, 5)}));
    EXPECT_EQ(list.Info(flvColCustomDynamicContent, 3).Width, 120);
    EXPECT_EQ(list.Info(flvColPath).Width, 333);
    // Name keeps its default width of 150 because its entry was invalid.
    EXPECT_EQ(list.Info(flvColName).Width, 150);
    // One full rebuild covers both the new column list and the new widths.
    EXPECT_EQ(list.Rebuilds, (std::vector<bool>{true}));
}

TEST(FileListViewSettings, WithoutColumnCustomization)
{
    TSettingsList list;
    list.ShapeColumns();
    // Name's 150 equals its default, so only path, whose default is 300, is written.
    list.HeaderWidths = {150, 150}; // path differs from its default 300
    const std::string text = SectionText(list, true);
    // Without customization the column list is never saved, and each saved line ends in CRLF.
    EXPECT_EQ(text.find("columns="), std::string::npos);
    EXPECT_NE(text.find("columnwidths=path=150\r\n"), std::string::npos) << text;

    TSettingsList other;
    const TIntArray shown = other.ShownColumns;
    // The columns key is ignored on load, but the width is still applied.
    other.LoadSettings(Doc("[filelist]\ncolumns=size=1\ncolumnwidths=size=77\n"), "filelist");
    EXPECT_EQ(other.ShownColumns, shown);
    EXPECT_EQ(other.Info(flvColSize).Width, 77);
    // Only widths changed, so the rebuild is partial.
    EXPECT_EQ(other.Rebuilds, (std::vector<bool>{false})) << "widths only";

    // Widths at their defaults write no key; loading without it keeps the widths.
    TSettingsList plain;
    // When every width is at its default, no columnwidths key is written.
    EXPECT_EQ(SectionText(plain, true).find("columnwidths"), std::string::npos);
    plain.Info(flvColName).Width = 99;
    // The section has no columnwidths key, so the width of 99 stays and nothing is rebuilt.
    plain.LoadSettings(Doc("[filelist]\nhiddenfiles=1\n"), "filelist");
    EXPECT_EQ(plain.Info(flvColName).Width, 99);
    EXPECT_TRUE(plain.Rebuilds.empty());
}

TEST(FileListViewSettings, LoadingKeepsWhatIsMissingOrInvalid)
{
    TTempFolder temp;
    TSettingsList list;
    list.LastUsedFolder = temp.Path();
    list.FileExtensionFilter().SetExtensions("jpg");
    list.FileNameFilter().SetFilter("keep", false, true);
    list.LoadSettings(Doc("[filelist]\nsubdirectories=yes\nhiddenfiles=1\nfiltersinglefiles=0\n"
                          "onlytextfiles=1\ninitialdir_search=/no/such/folder\nfilter_name_regex=1\n"
                          "[other]\nfilter_extension=png\n"),
                      "filelist");
    // "yes" is neither 1 nor 0, so the earlier value stays.
    EXPECT_TRUE(list.SearchSubDirectories) << "neither 1 nor 0";
    EXPECT_TRUE(list.AddHiddenFiles);
    // onlytextfiles is ignored here because ShowFilterOptOnlyTextFiles is off.
    EXPECT_FALSE(list.AddOnlyTextFiles) << "only read while the option is offered";
    // A folder that does not exist is not taken, and the temporary folder stays.
    EXPECT_EQ(list.LastUsedFolder, temp.Path());
    // The filter_extension key sits in another section and is not read, so the stored upper-case
    // "JPG" remains.
    EXPECT_EQ(list.FileExtensionFilter().GetExtensionsText(","), "JPG");
    EXPECT_EQ(list.FileNameFilter().FilterStr, "keep");
    // filter_name_regex alone sets the regex flag and leaves the filter text unchanged.
    EXPECT_TRUE(list.FileNameFilter().FilterStrIsRegex);

    // An existing folder is accepted.
    list.LoadSettings(Doc("[filelist]\ninitialdir_search=/\n"), "filelist");
    EXPECT_EQ(list.LastUsedFolder, "/");
}

TEST(FileListViewSettings, Reset)
{
    TSettingsList list;
    list.AllowColumnCustomization = true;
    for (auto kind : {flvColName, flvColSize})
        list.Info(kind).Selectable = true;
    // The order comes from DefaultPosition (size 0, name 1), and only size has DefaultVisible.
    list.Info(flvColSize).DefaultPosition = 0;
    list.Info(flvColSize).DefaultVisible = true;
    list.Info(flvColName).DefaultPosition = 1;
    list.SearchSubDirectories = false;
    list.AddHiddenFiles = true;
    list.ApplyFilterForSingleFiles = true;
    // Resetting copies this default into AddOnlyTextFiles.
    list.AddOnlyTextFilesDefault = true;
    list.FileExtensionFilter().SetExtensions("txt");
    list.FileNameFilter().SetFilter("x", true, false);
    list.Info(flvColPath).Width = 5;
    list.LastUsedFolder = "/somewhere";
    // The reset puts options, filters, widths and columns back to their defaults but leaves
    // LastUsedFolder alone.
    list.ResetSettings();
    EXPECT_TRUE(list.SearchSubDirectories);
    EXPECT_FALSE(list.AddHiddenFiles);
    EXPECT_FALSE(list.ApplyFilterForSingleFiles);
    EXPECT_TRUE(list.AddOnlyTextFiles);
    EXPECT_EQ(list.FileExtensionFilter().GetExtensionsText(","), "");
    EXPECT_EQ(list.FileNameFilter().FilterStr, "");
    EXPECT_FALSE(list.FileNameFilter().FilterStrMatchCase) << "match case stays";
    // Path's width of 5 goes back to its default of 300.
    EXPECT_EQ(list.Info(flvColPath).Width, 300);
    EXPECT_EQ(list.LastUsedFolder, "/somewhere");
    EXPECT_EQ(list.ColumnOrder, (TIntArray{list.IndexOf(flvColSize), list.IndexOf(flvColName)}));
    EXPECT_EQ(list.ShownColumns, (TIntArray{list.IndexOf(flvColSize)}));
    // The column change brings one full rebuild.
    EXPECT_EQ(list.Rebuilds, (std::vector<bool>{true}));

    TSettingsList plain;
    // Nothing differs from the defaults, so no rebuild is requested.
    plain.ResetSettings();
    EXPECT_TRUE(plain.Rebuilds.empty()) << "nothing changed";
    plain.Info(flvColName).Width = 1;
    plain.ResetSettings();
    // Only a width changed, so the one rebuild is partial.
    EXPECT_EQ(plain.Rebuilds, (std::vector<bool>{false}));
}
