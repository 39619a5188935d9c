// The option tables of the main window and the maps from column tabs to
// columns and read-outs.
#include "mainwindow/MainWindowSchema.h"

#include "filelist/FileListViewCore.h"
#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// Walks MainTabs in order. Each tab's ID must equal its position, and each Section may appear
// once, since a second insert of the same name returns false. The IDs of tabs flagged as opening a
// group or as active are gathered for comparison with fixed lists.
TEST(MainWindowSchema, TabsAreNumberedInOrderWithTheirGroups)
{
    const auto tabs = MainTabs();
    ASSERT_EQ(static_cast<std::int32_t>(tabs.size()), MainTabCount);
    std::set<std::string> sections;
    std::vector<std::int32_t> groups;
    std::vector<std::int32_t> active;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].ID, static_cast<std::int32_t>(i));
        EXPECT_TRUE(sections.insert(tabs[i].Section).second) << tabs[i].Section;
        if (tabs[i].Flags & mtfOpensGroup)
            groups.push_back(tabs[i].ID);
        if (tabs[i].Flags & mtfActive)
            active.push_back(tabs[i].ID);
        // Only tab 0 is open at start.
        EXPECT_EQ((tabs[i].Flags & mtfOpen) != 0, i == 0);
    }
    // Both lists come out ascending because the loop pushes IDs from 0 upward, so the expected
    // vectors must be written in that order too.
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 8, 12, 20, 22, 34, 40, 48, 55, 59, 64, 73, 78}));
    EXPECT_EQ(active, (std::vector<std::int32_t>{1, 2, 4, 5}));
}

TEST(MainWindowSchema, ControlIDsAreUniqueAndEveryColumnTabEndsInHeaderAndAlignment)
{
    std::set<std::int32_t> ids;
    for (const TMainControlDef& control : AllMainControls()) {
        // Controls with ControlID 0 are skipped, so any number of them may exist. Every other ID
        // must lie in 1..MainControlIDMax, appear only once, and be found by FindMainControl on
        // its own tab.
        if (control.ControlID == 0)
            continue;
        EXPECT_GE(control.ControlID, 1);
        EXPECT_LE(control.ControlID, MainControlIDMax);
        EXPECT_TRUE(ids.insert(control.ControlID).second) << control.ControlID;
        EXPECT_EQ(FindMainControl(control.ControlID)->Tab, control.Tab);
    }
    for (const TMainTabDef& tab : MainTabs()) {
        // A tab without mtfLabelTab counts as a column tab. Such a tab must have a nonzero
        // HeaderID and a column kind other than flvColNone, and a label tab must have neither.
        const bool columnTab = (tab.Flags & mtfLabelTab) == 0;
        EXPECT_EQ(columnTab, tab.HeaderID != 0) << tab.ID;
        EXPECT_EQ(columnTab, MainTabColumnKind(tab.ID) != flvColNone) << tab.ID;
        if (!columnTab)
            continue;
        std::vector<TMainControlDef> controls = MainTabControls(tab.ID);
        // The header and alignment pair ends the tab, or stands before its one note.
        while (!controls.empty() && controls.back().Kind == mckNote)
            controls.pop_back();
        // Once trailing notes are dropped, at least two controls must remain, so that the last two
        // can be read as the header edit and the alignment box.
        ASSERT_GE(controls.size(), 2U) << tab.ID;
        const TMainControlDef& header = controls[controls.size() - 2];
        const TMainControlDef& align = controls.back();
        EXPECT_EQ(header.Kind, mckEdit);
        EXPECT_STREQ(header.Key, "header");
        EXPECT_EQ(header.ControlID, tab.HeaderID);
        EXPECT_EQ(header.CaptionID, 773);
        EXPECT_EQ(header.DefaultTextID, tab.HeaderTextID);
        // The header's Gap is set exactly when other controls stand before the pair. A tab holding
        // only header and alignment gives a size of 2 and Gap false.
        EXPECT_EQ(header.Gap, controls.size() > 2) << tab.ID;
        EXPECT_EQ(align.Kind, mckAlignmentBox);
        EXPECT_STREQ(align.Key, "align");
        EXPECT_EQ(align.ControlID, tab.AlignID);
        EXPECT_TRUE(align.Gap);
    }
    // The notes after the alignment box.
    for (std::int32_t tab : {27, 35, 36, 37, 38, 41, 42, 43})
        EXPECT_EQ(MainTabControls(tab).back().Kind, mckNote) << tab;
}

TEST(MainWindowSchema, ColumnOrderListNamesEveryColumnTabOnceWithPathLast)
{
    std::vector<std::int32_t> items;
    // Gathers the list-box items of tab 80 in their listed order; other control kinds on that tab
    // are ignored.
    for (const TMainControlDef& control : MainTabControls(80))
        if (control.Kind == mckListBoxItem)
            items.push_back(control.Item);
    ASSERT_EQ(items.size(), 66U);
    EXPECT_EQ(items.front(), 7); // numbering
    EXPECT_EQ(items.back(), 5);  // path
    // The set must be as large as the list, which rules out duplicates. It must also equal the set
    // of tabs with a header, so each column tab is named once and no other ID is.
    std::set<std::int32_t> unique(items.begin(), items.end());
    EXPECT_EQ(unique.size(), items.size());
    std::set<std::int32_t> columnTabs;
    for (const TMainTabDef& tab : MainTabs())
        if (tab.HeaderID != 0)
            columnTabs.insert(tab.ID);
    EXPECT_EQ(unique, columnTabs);
}

TEST(MainWindowSchema, GroupingItemsNameTheListsColumnKinds)
{
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::string>>> boxes;
    // Gathers only ID-box items owned by controls 280 to 282, grouped by owner, each as its item
    // ID and key in listed order.
    for (const TMainControlDef& control : MainTabControls(82))
        if (control.Kind == mckIDBoxItem && control.Owner >= 280 && control.Owner <= 282)
            boxes[control.Owner].push_back({control.Item, control.Key});
    ASSERT_EQ(boxes.size(), 3U);
    // Box 281 has one item more than box 280, and that item is the leading "none" with ID 0; box
    // 280 starts with a real column key.
    EXPECT_EQ(boxes[280].size(), 32U);
    EXPECT_EQ(boxes[281].size(), 33U);
    EXPECT_EQ(boxes[281].front(), std::make_pair(0, std::string("none")));
    EXPECT_NE(boxes[280].front().second, "none");
    EXPECT_EQ(FindMainControl(280)->DefaultInt, 3);
    EXPECT_EQ(FindMainControl(281)->DefaultInt, 0);
    // Each key, as handed to the list, names the kind its item ID gives.
    for (const auto& [id, key] : boxes[280]) {
        TFileListViewColumnType kind = flvColNone;
        std::int32_t number = 0;
        // A key the list cannot parse stops the test at once, before its kind is compared with the
        // item ID.
        ASSERT_TRUE(TFileListViewCore::KeyToColumnType(MainGroupingKeyToListKey(key), kind, number)) << key;
        EXPECT_EQ(kind, id) << key;
    }
    // The key "none" gives an empty list key.
    EXPECT_EQ(MainGroupingKeyToListKey("none"), "");
}

TEST(MainWindowSchema, PagesAndTheirDefaults)
{
    const auto pages = MainPages();
    ASSERT_EQ(pages.size(), 5U);
    EXPECT_STREQ(pages[0].Section, "export_text");
    EXPECT_STREQ(pages[4].Section, "export_print");
    std::set<std::int32_t> ids;
    for (const TMainPageDef& page : pages)
        for (const TMainPageControlDef& control : page.Controls)
            if (control.ID != mpcNone) {
                // Page control IDs must be distinct across all five pages. Their count must match
                // mpcCount, and mpcNone is left out of both.
                EXPECT_TRUE(ids.insert(control.ID).second);
            }
    EXPECT_EQ(static_cast<std::int32_t>(ids.size()), mpcCount);

    // FormatSettings is global: a copy is taken here and written back at the end. The defaults
    // below resolve through the separator and formats set here, e.g. the print line spacing
    // becomes "0,1" with a comma as decimal separator.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ",";
    FormatSettings.ShortDateFormat = "DD.MM.YYYY";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    EXPECT_EQ(ResolveMainDefault(FindMainPageControl(mpcPrintLineSpacing)->Default, "", 0), "0,1");
    EXPECT_EQ(ResolveMainDefault(FindMainPageControl(mpcPrintMarginLeft)->Default, "", 0), "2,0");
    EXPECT_EQ(ResolveMainDefault(FindMainPageControl(mpcTextPreviewFontSize)->Default, "Mono", 10), "10");
    EXPECT_EQ(ResolveMainDefault(FindMainPageControl(mpcCSVPreviewFontName)->Default, "Mono", 10), "Mono");
    // Control 34's default text is expected to be the short date and long time formats set above,
    // joined by a blank and given in lower case.
    EXPECT_EQ(ResolveMainDefault(FindMainControl(34)->DefaultText, "", 0), "dd.mm.yyyy hh:nn:ss");
    FormatSettings = saved;
}

TEST(MainWindowColumnMap, ColumnsAndReadOutsOfActiveTabs)
{
    // Default order with the four tabs of a fresh start.
    TMainColumnSelection s = SelectMainColumns({1, 2, 4, 5}, false, {});
    // The four tabs of a fresh start give name, ext, size and path in that order, and none of them
    // needs a reader.
    EXPECT_EQ(s.Columns, (TFileListViewColumnTypeIndexRecArr{{flvColName, 0}, {flvColExt, 0}, {flvColSize, 0},
                                                             {flvColPath, 0}}));
    EXPECT_EQ(s.ReadOuts, 0U);

    // Each case names the tabs to activate and the reader flags SelectMainColumns must report. The
    // flags combine by bitwise or, so one tab may need two readers.
    struct TCase {
        TIntArray Tabs;
        std::uint32_t ReadOuts;
    };
    const TCase cases[] = {
        {{60, 61}, 0},                        // hidden and read-only come with the entry
        {{62}, mroAttributes},                // rating
        {{63}, mroAttributes},                // link
        {{21}, mroVolume},
        {{23, 33}, mroAudio},
        {{39}, mroVideo},
        {{47}, mroImage},
        {{49, 54}, mroText},
        {{58}, mroDocument},
        {{72}, mroCheckSums},
        {{74}, mroImage | mroVideo},
        {{77}, mroAudio | mroVideo},
        {{0, 8, 78, 83}, 0},                  // label tabs give nothing
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SelectMainColumns(c.Tabs, false, {}).ReadOuts, c.ReadOuts);
    // Label tabs give no columns either, not just no readers.
    EXPECT_EQ(SelectMainColumns({0, 8, 78, 83}, false, {}).Columns.size(), 0U);
    EXPECT_EQ(MainTabColumnKind(26), flvColAudioTrack);
    EXPECT_EQ(MainTabColumnKind(45), flvColImageResHoriz);
    EXPECT_EQ(MainTabColumnKind(72), flvColCheckSumSHA2_512);
    EXPECT_EQ(MainTabColumnKind(16), flvColFileCountDirect);
    EXPECT_EQ(MainTabColumnKind(11), flvColDateAccessed);
}

TEST(MainWindowColumnMap, GroupingStartsTheReaderOfItsColumnOnlyWhileOn)
{
    // A grouping column adds its reader's flag only while the grouping argument is true. The type
    // column adds nothing, so with type and image count grouped only mroImage remains.
    EXPECT_EQ(SelectMainColumns({1}, true, {flvColAudioArtist}).ReadOuts, mroAudio);
    EXPECT_EQ(SelectMainColumns({1}, false, {flvColAudioArtist}).ReadOuts, 0U);
    EXPECT_EQ(SelectMainColumns({1}, true, {flvColType, flvColImageImgCount}).ReadOuts, mroImage);
    EXPECT_EQ(MainGroupingReadOuts(flvColTextEncodingWithBOM), mroText);
    EXPECT_EQ(MainGroupingReadOuts(flvColAttributeHidden), 0U);
    EXPECT_EQ(MainGroupingReadOuts(flvColCombinedHeight), mroImage | mroVideo);
}
