// The options of the main window reaching the list's fields: all at once
// from the defaults and stored values, and one control at a time.
#include "mainwindow/MainWindowExportOptions.h"

#include "foundation/KelFormatSettings.h"
#include "tests/mainwindow/MainWindowOptionsFake.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Every field an option may write, by name, as text.
std::map<std::string, std::string> Dump(const TFileListViewCore& AList)
{
    // Flattens every field an option may write, in the export record and on the list itself, into
    // name → text, so two dumps taken around one change can be compared key by key.
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    auto b = [](bool AValue) { return std::string(AValue ? "1" : "0"); };
    // std::to_string prints floats with six decimals, so 0.1F shows as "0.100000", and a float
    // change below the sixth decimal would not count as a change.
    auto i = [](auto AValue) { return std::to_string(AValue); };
    std::map<std::string, std::string> d = {
        {"NameWithPath", b(f.NameWithPath)}, {"NameWithExtension", b(f.NameWithExtension)},
        {"NameAsLink", b(f.NameAsLink)}, {"DateFormatModified", f.DateFormatModified},
        {"DateFormatCreated", f.DateFormatCreated}, {"DateFormatAccessed", f.DateFormatAccessed},
        {"SizeType", i(f.SizeType)}, {"SizeDecimalPlaces", i(f.SizeDecimalPlaces)},
        {"SizeShowUnit", b(f.SizeShowUnit)}, {"SizeThousandSeparator", b(f.SizeThousandSeparator)},
        {"PathFormat", i(f.PathFormat)}, {"PathTrailingDelimiter", b(f.PathTrailingDelimiter)},
        {"PathWithName", b(f.PathWithName)}, {"PathWithExtension", b(f.PathWithExtension)},
        {"PathFromLevel", i(f.PathFromLevel)}, {"PathMaxLength", i(f.PathMaxLength)},
        {"FolderLevel", i(f.FolderLevel)}, {"HiddenYesText", f.HiddenYesText}, {"HiddenNoText", f.HiddenNoText},
        {"ReadOnlyYesText", f.ReadOnlyYesText}, {"ReadOnlyNoText", f.ReadOnlyNoText},
        {"BOMYesText", f.BOMYesText}, {"BOMNoText", f.BOMNoText}, {"EncodingWithBOM", b(f.EncodingWithBOM)},
        {"ImageAspectRatioFormat", i(f.ImageAspectRatioFormat)}, {"ColorDepthShowUnit", b(f.ColorDepthShowUnit)},
        {"ColorDepthFormat", i(f.ColorDepthFormat)}, {"ResolutionXShowUnit", b(f.ResolutionXShowUnit)},
        {"ResolutionXUnit", i(f.ResolutionXUnit)}, {"ResolutionYShowUnit", b(f.ResolutionYShowUnit)},
        {"ResolutionYUnit", i(f.ResolutionYUnit)}, {"SampleRateShowUnit", b(f.SampleRateShowUnit)},
        {"BitRateShowUnit", b(f.BitRateShowUnit)}, {"TrackNumberOnly", b(f.TrackNumberOnly)},
        {"AudioDurationMilliseconds", b(f.AudioDurationMilliseconds)},
        {"VideoAspectRatioFormat", i(f.VideoAspectRatioFormat)},
        {"VideoDurationMilliseconds", b(f.VideoDurationMilliseconds)},
        {"CombinedAspectRatioFormat", i(f.CombinedAspectRatioFormat)},
        {"CombinedDurationMilliseconds", b(f.CombinedDurationMilliseconds)}, {"TitleLine", b(f.TitleLine)},
        {"TitleText", f.TitleText}, {"HeaderRow", b(f.HeaderRow)}, {"SummaryFileCount", b(f.SummaryFileCount)},
        {"SummarySize", b(f.SummarySize)}, {"SummaryDuration", b(f.SummaryDuration)},
        {"SummaryLineCount", b(f.SummaryLineCount)}, {"SummaryCharCount", b(f.SummaryCharCount)},
        {"SummaryWordCount", b(f.SummaryWordCount)}, {"GroupTitles", b(f.GroupTitles)},
        {"GroupHeaderRows", b(f.GroupHeaderRows)}, {"GroupSummaries", b(f.GroupSummaries)},
        {"TXTFillText", f.TXTFillText}, {"TXTUnderlineText", f.TXTUnderlineText},
        {"TXTColumnSeparator", f.TXTColumnSeparator}, {"TXTUnderline", b(f.TXTUnderline)},
        {"CSVSeparator", f.CSVSeparator}, {"CSVEnclosure", f.CSVEnclosure},
        {"CSVQuoteOnlyIfNecessary", b(f.CSVQuoteOnlyIfNecessary)}, {"HTMLFormattingLevel", i(f.HTMLFormattingLevel)},
        {"HTMLFontName", f.HTMLFontName}, {"HTMLFontSize", f.HTMLFontSize}, {"HTMLFontColor", i(f.HTMLFontColor)},
        {"HTMLLineHeight", f.HTMLLineHeight}, {"HTMLBackgroundColor", i(f.HTMLBackgroundColor)},
        {"ImageTextStyle", b(f.ImageTextStyle)}, {"ImageFontName", f.ImageFontName},
        {"ImageFontSize", i(f.ImageFontSize)}, {"ImageFontColor", i(f.ImageFontColor)},
        {"ImageLineSpacing", i(f.ImageLineSpacing)}, {"ImageBackgroundColor", i(f.ImageBackgroundColor)},
        {"ImageMarginTop", i(f.ImageMarginTop)}, {"ImageMarginRight", i(f.ImageMarginRight)},
        {"ImageMarginBottom", i(f.ImageMarginBottom)}, {"ImageMarginLeft", i(f.ImageMarginLeft)},
        {"PrintTextStyle", b(f.PrintTextStyle)}, {"PrintFontName", f.PrintFontName},
        {"PrintFontSize", i(f.PrintFontSize)}, {"PrintFontColor", i(f.PrintFontColor)},
        {"PrintLineSpacing", i(f.PrintLineSpacing)}, {"PrintMarginTop", i(f.PrintMarginTop)},
        {"PrintMarginRight", i(f.PrintMarginRight)}, {"PrintMarginBottom", i(f.PrintMarginBottom)},
        {"PrintMarginLeft", i(f.PrintMarginLeft)},
        // The screen's own fields.
        {"list.FolderColumnLevel", i(AList.FolderColumnLevel)}, {"list.FileSizeType", i(AList.FileSizeType)},
        {"list.FileSizeDecimalPlaces", i(AList.FileSizeDecimalPlaces)},
        {"list.FileSizeIncludeUnit", b(AList.FileSizeIncludeUnit)},
        {"list.TextEncodingShowBOM", b(AList.TextEncodingShowBOM)},
        {"list.AudioSampleRateIncludeUnit", b(AList.AudioSampleRateIncludeUnit)},
        {"list.AudioBitRateIncludeUnit", b(AList.AudioBitRateIncludeUnit)},
        {"list.AudioTrackNumberOnly", b(AList.AudioTrackNumberOnly)},
        {"list.AudioDurationShowMilliseconds", b(AList.AudioDurationShowMilliseconds)},
        {"list.ImageAspectRatioFormat", i(AList.ImageAspectRatioFormat)},
        {"list.VideoAspectRatioFormat", i(AList.VideoAspectRatioFormat)},
        {"list.VideoDurationShowMilliseconds", b(AList.VideoDurationShowMilliseconds)},
        {"list.CombinedAspectRatioFormat", i(AList.CombinedAspectRatioFormat)},
        {"list.CombinedDurationShowMilliseconds", b(AList.CombinedDurationShowMilliseconds)},
        {"list.ImageColorDepthFormat", i(AList.ImageColorDepthFormat)},
        {"list.ImageColorDepthIncludeUnit", b(AList.ImageColorDepthIncludeUnit)},
        {"list.ImageResHorizFormat", i(AList.ImageResHorizFormat)},
        {"list.ImageResHorizIncludeUnit", b(AList.ImageResHorizIncludeUnit)},
        {"list.ImageResVertFormat", i(AList.ImageResVertFormat)},
        {"list.ImageResVertIncludeUnit", b(AList.ImageResVertIncludeUnit)},
        {"list.GroupedOutput", b(AList.GroupedOutput)}, {"list.GroupSortOrder", i(AList.GroupSortOrder)},
    };
    // Each column format from index 1 on adds a caption and an alignment entry; index 0 is left
    // out. Control 28 in the cases below changes "caption6", the caption of column format 6.
    for (std::size_t k = 1; k < f.ColumnFormats.size(); ++k) {
        d["caption" + std::to_string(k)] = f.ColumnFormats[k].Caption;
        d["align" + std::to_string(k)] = i(f.ColumnFormats[k].Alignment);
    }
    return d;
}

// Returns the names whose text differs, walking AAfter in the map's key order, so the result is
// always sorted by name. ABefore.at throws for a name missing from ABefore; both dumps here come
// from Dump, so they share their names.
std::vector<std::string> Changed(const std::map<std::string, std::string>& ABefore,
                                 const std::map<std::string, std::string>& AAfter)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : AAfter)
        if (ABefore.at(name) != value)
            names.push_back(name);
    return names;
}

// The formatting settings are shared state outside the fixture; each test starts from
// default-constructed ones, and the previous ones come back in TearDown.
class TMainOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = TFormatSettings();
    }
    void TearDown() override { FormatSettings = FSaved; }

    TDialogRecorder Recorder;
    TFormatSettings FSaved;
};

} // namespace

// The fakes hold the table defaults, so every expectation here is a table default after
// ApplyExportOptions has copied it; the hidden and read-only texts are the SprTable entries 908
// and 909.
TEST_F(TMainOptionsTest, DefaultsOfTheTablesReachTheRecord)
{
    TFileListViewCore list;
    TFakeOptionPanel panel;
    TFakePages pages;
    ApplyExportOptions(list, panel, pages);
    const auto& f = list.ExportFormatInfo;
    EXPECT_TRUE(f.SizeThousandSeparator);
    EXPECT_TRUE(f.NameWithExtension);
    EXPECT_FALSE(f.NameWithPath);
    EXPECT_EQ(f.FolderLevel, -1);
    EXPECT_EQ(list.FolderColumnLevel, -1);
    EXPECT_EQ(f.PathMaxLength, 65);
    EXPECT_EQ(f.HiddenYesText, SprTable[908]);
    EXPECT_EQ(f.ReadOnlyNoText, SprTable[909]);
    EXPECT_EQ(f.TitleText, "File List");
    EXPECT_TRUE(f.SummaryWordCount);
    EXPECT_EQ(f.TXTColumnSeparator, "  ");
    EXPECT_EQ(f.CSVEnclosure, "\"");
    EXPECT_EQ(f.ImageFontSize, 11);
    EXPECT_EQ(f.ImageMarginLeft, 15);
    EXPECT_FLOAT_EQ(f.PrintLineSpacing, 0.1F);
    EXPECT_FLOAT_EQ(f.PrintMarginBottom, 2.0F);
    EXPECT_EQ(f.HTMLBackgroundColor, clWhite);
    EXPECT_EQ(f.ColumnFormats[flvColCheckSumSHA2_256].Caption, "SHA256");
    EXPECT_EQ(f.ColumnFormats[flvColFileCountAll].Caption, "Files");
    EXPECT_EQ(f.ColumnFormats[flvColNumbering].Caption, "Number");
    EXPECT_EQ(f.ColumnFormats[flvColVideoFPS].Caption, "FPS");
    EXPECT_EQ(f.ColumnFormats[flvColSize].Alignment, taRightJustify);
    EXPECT_EQ(f.ColumnFormats[flvColPath].Alignment, taLeftJustify);
    EXPECT_FALSE(list.GroupedOutput);
    EXPECT_EQ(list.GroupSortOrder, 0);
}

TEST_F(TMainOptionsTest, StoredValuesReachTheRecord)
{
    TFileListViewCore list;
    TFakeOptionPanel panel;
    TFakePages pages;
    panel.Set(180, "Digest", 0);   // SHA256 header
    panel.Set(283, "down", 1);     // descending groups
    panel.Set(279, "1", 1);        // grouping on
    panel.Set(46, "3", 3);         // folder level 3 ...
    pages.Texts[mpcImageMarginLeft] = "40";
    pages.Texts[mpcImageMarginBottom] = "5";
    // A comma works as the decimal separator: "1,5" arrives as 1.5. The fake's int reading could
    // not produce that, since it gives the default for "1,5".
    pages.Texts[mpcPrintMarginTop] = "1,5";
    pages.Texts[mpcPrintMarginRight] = "2.5";
    // A text that is no number leaves the line spacing at 0.1, the same as in the defaults test.
    pages.Texts[mpcPrintLineSpacing] = "none";
    pages.Texts[mpcHTMLFontColor] = "#FF0000";
    ApplyExportOptions(list, panel, pages);
    const auto& f = list.ExportFormatInfo;
    EXPECT_EQ(f.ColumnFormats[flvColCheckSumSHA2_256].Caption, "Digest");
    EXPECT_EQ(list.GroupSortOrder, 1);
    EXPECT_TRUE(list.GroupedOutput);
    EXPECT_EQ(f.ImageMarginLeft, 40);
    EXPECT_EQ(f.ImageMarginBottom, 5);
    // The two margins not set here keep the tables' 15.
    EXPECT_EQ(f.ImageMarginTop, 15);
    EXPECT_EQ(f.ImageMarginRight, 15);
    EXPECT_FLOAT_EQ(f.PrintMarginTop, 1.5F);
    EXPECT_FLOAT_EQ(f.PrintMarginRight, 2.5F);
    EXPECT_FLOAT_EQ(f.PrintLineSpacing, 0.1F);
    EXPECT_EQ(f.HTMLFontColor, 0x0000FFU); // red in the lowest byte
    // ... but the direct folder wins whatever the number says.
    EXPECT_EQ(f.FolderLevel, -1);
    // With control 43 switched to "folderlevel", the stored level 3 gets through. f is a
    // reference, so it shows the record after the second ApplyExportOptions.
    panel.Set(43, "folderlevel", 2);
    ApplyExportOptions(list, panel, pages);
    EXPECT_EQ(f.FolderLevel, 3);
    EXPECT_EQ(list.FolderColumnLevel, 3);
}

// For each case, a new list gets all defaults, one ApplyOptionChange runs, and the names whose
// text changed must be exactly the case's fields. Each value differs from its default, or the
// change would not show: control 2 is set to "0" because NameWithExtension is true by default.
TEST_F(TMainOptionsTest, EachControlChangesExactlyItsOwnFields)
{
    struct TCase {
        std::int32_t ID;
        const char* Value;
        std::int32_t Int;
        std::vector<std::string> Fields;
    };
    // Each row is a control ID, a text, a number and the dump names that must change.
    const TCase cases[] = {
        {1, "1", 1, {"NameWithPath"}},
        {2, "0", 0, {"NameWithExtension"}},
        {3, "1", 1, {"NameAsLink"}},
        {34, "yyyy", 0, {"DateFormatModified"}},
        {37, "yyyy", 0, {"DateFormatCreated"}},
        {40, "yyyy", 0, {"DateFormatAccessed"}},
        {10, "KB", 2, {"SizeType", "list.FileSizeType"}},
        {13, "1", 1, {"SizeDecimalPlaces", "list.FileSizeDecimalPlaces"}},
        {11, "0", 0, {"SizeShowUnit", "list.FileSizeIncludeUnit"}},
        {12, "0", 0, {"SizeThousandSeparator"}},
        {17, "short", 2, {"PathFormat"}},
        {25, "0", 0, {"PathTrailingDelimiter"}},
        {26, "0", 0, {"PathWithName"}},
        {27, "0", 0, {"PathWithExtension"}},
        {22, "5", 5, {"PathFromLevel"}},
        {24, "12", 0, {"PathMaxLength"}},
        {158, "Y", 0, {"HiddenYesText"}},
        {159, "N", 0, {"HiddenNoText"}},
        {162, "Y", 0, {"ReadOnlyYesText"}},
        {163, "N", 0, {"ReadOnlyNoText"}},
        {140, "Y", 0, {"BOMYesText"}},
        {141, "N", 0, {"BOMNoText"}},
        {137, "1", 1, {"EncodingWithBOM", "list.TextEncodingShowBOM"}},
        {118, "ratio", 2, {"ImageAspectRatioFormat", "list.ImageAspectRatioFormat"}},
        {123, "1", 1, {"ColorDepthShowUnit", "list.ImageColorDepthIncludeUnit"}},
        {122, "colors", 1, {"ColorDepthFormat", "list.ImageColorDepthFormat"}},
        {127, "0", 0, {"ResolutionXShowUnit", "list.ImageResHorizIncludeUnit"}},
        {126, "dpi", 1, {"ResolutionXUnit", "list.ImageResHorizFormat"}},
        {131, "0", 0, {"ResolutionYShowUnit", "list.ImageResVertIncludeUnit"}},
        {130, "dpi", 1, {"ResolutionYUnit", "list.ImageResVertFormat"}},
        {86, "0", 0, {"SampleRateShowUnit", "list.AudioSampleRateIncludeUnit"}},
        {90, "0", 0, {"BitRateShowUnit", "list.AudioBitRateIncludeUnit"}},
        {70, "1", 1, {"TrackNumberOnly", "list.AudioTrackNumberOnly"}},
        {75, "1", 1, {"AudioDurationMilliseconds", "list.AudioDurationShowMilliseconds"}},
        {101, "ratio", 2, {"VideoAspectRatioFormat", "list.VideoAspectRatioFormat"}},
        {106, "1", 1, {"VideoDurationMilliseconds", "list.VideoDurationShowMilliseconds"}},
        {190, "ratio", 2, {"CombinedAspectRatioFormat", "list.CombinedAspectRatioFormat"}},
        {194, "1", 1, {"CombinedDurationMilliseconds", "list.CombinedDurationShowMilliseconds"}},
        {268, "1", 1, {"TitleLine"}},
        {269, "T", 0, {"TitleText"}},
        {270, "0", 0, {"HeaderRow"}},
        {272, "0", 0, {"SummaryFileCount"}},
        {273, "0", 0, {"SummarySize"}},
        {274, "0", 0, {"SummaryLineCount"}},
        {275, "0", 0, {"SummaryCharCount"}},
        {276, "0", 0, {"SummaryWordCount"}},
        {277, "0", 0, {"SummaryDuration"}},
        {284, "0", 0, {"GroupTitles"}},
        {285, "0", 0, {"GroupHeaderRows"}},
        {286, "0", 0, {"GroupSummaries"}},
        {279, "1", 1, {"list.GroupedOutput"}},
        {283, "list", 2, {"list.GroupSortOrder"}},
        {28, "Where", 0, {"caption6"}},
        {29, "right", 1, {"align6"}},
        {195, "Length", 0, {"caption68"}},
        {196, "center", 2, {"align68"}},
        {180, "Digest", 0, {"caption62"}},
        {43, "folderlevel", 2, {"FolderLevel", "list.FolderColumnLevel"}},
        // Not mapped or outside the range: nothing.
        {199, "x", 0, {}},
        {0, "1", 1, {}},
        {287, "1", 1, {}},
        {500, "1", 1, {}},
    };
    TFakeOptionPanel panel;
    // Level 4 is stored before the loop for control 43's case, where both folder fields are
    // expected to change from their default -1.
    panel.Set(46, "4", 4);
    for (const TCase& c : cases) {
        // A fresh list and fresh pages per case, so changes to the list never carry into the next
        // case.
        TFileListViewCore list;
        TFakePages pages;
        ApplyExportOptions(list, panel, pages);
        const auto before = Dump(list);
        ApplyOptionChange(list, panel, c.ID, c.Value, c.Int);
        // The expected names are sorted first, because Changed returns them in key order.
        EXPECT_EQ(Changed(before, Dump(list)), [&] {
            std::vector<std::string> sorted = c.Fields;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }()) << c.ID;
    }
}

TEST_F(TMainOptionsTest, SideEffectsOfSpecialControls)
{
    TFileListViewCore list;
    TFakeOptionPanel panel;
    // ApplyOptionChange returns what the caller must redo, and each check reads one flag: control
    // 199 asks for the column set, 279 for the read-outs, 281 for the grouping, 137 for a repaint,
    // and 1 for no repaint.
    EXPECT_TRUE(ApplyOptionChange(list, panel, 199, "", 0).RefreshColumnsSet);
    EXPECT_TRUE(ApplyOptionChange(list, panel, 279, "1", 1).RefreshReadOuts);
    EXPECT_TRUE(ApplyOptionChange(list, panel, 281, "type", 3).RefreshGrouping);
    EXPECT_TRUE(ApplyOptionChange(list, panel, 137, "1", 1).Invalidate);
    EXPECT_FALSE(ApplyOptionChange(list, panel, 1, "1", 1).Invalidate);
    // The level number changes nothing while the direct folder is chosen.
    panel.Set(43, "directfolder", 1);
    // With 43 stored as "directfolder", a level change on 46 leaves the level at -1, so this
    // change reads control 43 from the panel, not from the list.
    ApplyOptionChange(list, panel, 46, "5", 5);
    EXPECT_EQ(list.FolderColumnLevel, -1);
    panel.Set(43, "folderlevel", 2);
    // With "folderlevel" stored, the same change puts 5 into both the list's column level and the
    // export record.
    ApplyOptionChange(list, panel, 46, "5", 5);
    EXPECT_EQ(list.FolderColumnLevel, 5);
    EXPECT_EQ(list.ExportFormatInfo.FolderLevel, 5);
    // The panel still holds "folderlevel" here, yet the record's level drops to -1, so a change to
    // 43 goes by the text passed in.
    ApplyOptionChange(list, panel, 43, "directfolder", 1);
    EXPECT_EQ(list.ExportFormatInfo.FolderLevel, -1);
}

// The bool result tells whether the list's fields took the change; the print values accept either
// a comma or a point as the decimal separator.
TEST_F(TMainOptionsTest, PageChangesWithEitherDecimalSeparator)
{
    TFileListViewCore list;
    auto& f = list.ExportFormatInfo;
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcPrintLineSpacing, "0,3", 0));
    EXPECT_FLOAT_EQ(f.PrintLineSpacing, 0.3F);
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcPrintMarginLeft, "1.25", 0));
    EXPECT_FLOAT_EQ(f.PrintMarginLeft, 1.25F);
    // An empty text sets the right print margin to 2.0.
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcPrintMarginRight, "", 0));
    EXPECT_FLOAT_EQ(f.PrintMarginRight, 2.0F);
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcImageMarginLeft, "40", 40));
    EXPECT_EQ(f.ImageMarginLeft, 40);
    // The image margins of a list that never had ApplyExportOptions start at 20, and only the left
    // one moves; the tables' default is 15.
    EXPECT_EQ(f.ImageMarginRight, 20);
    // A hex color arrives with its first and last byte pairs swapped. Green sits in the middle, so
    // "#00FF00" reads 0x00FF00 either way, unlike "#FF0000", which became 0x0000FF above.
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcImageFontColor, "#00FF00", 0));
    EXPECT_EQ(f.ImageFontColor, 0x00FF00U);
    // The separator is stored as the text given; "%tab%" is not turned into a tab here.
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcCSVFieldSeparator, "%tab%", 0));
    EXPECT_EQ(f.CSVSeparator, "%tab%");
    EXPECT_TRUE(ApplyPageOptionChange(list, mpcTextInsertLines, "0", 0));
    EXPECT_FALSE(f.TXTUnderline);
    // Read by the window itself.
    EXPECT_FALSE(ApplyPageOptionChange(list, mpcTextEncoding, "utf16le", 0));
    EXPECT_FALSE(ApplyPageOptionChange(list, mpcHTMLPreviewFontSize, "12", 12));
}

// ReadYesNoTexts reads each yes/no text from its control again and overwrites what the record
// held. The "x" put into BOMYesText gives way to control 140's "with", and a text not set by hand
// comes back as its table default.
TEST_F(TMainOptionsTest, YesNoTextsReadAgainFromTheirControls)
{
    TFileListViewCore list;
    TFakeOptionPanel panel;
    panel.Set(140, "with", 0);
    panel.Set(163, "writable", 0);
    list.ExportFormatInfo.BOMYesText = "x";
    ReadYesNoTexts(list, panel);
    EXPECT_EQ(list.ExportFormatInfo.BOMYesText, "with");
    EXPECT_EQ(list.ExportFormatInfo.ReadOnlyNoText, "writable");
    EXPECT_EQ(list.ExportFormatInfo.HiddenYesText, SprTable[908]);
}

// A hand-edited settings file reaches the drawing: values outside the sane
// ranges are pulled to their ends, texts that are no finite number keep the
// default. Both ways in, the whole file and one changed control.
TEST_F(TMainOptionsTest, DrawingValuesFromSettingsArePulledIntoTheirRanges)
{
    // Each case is a page control, the stored text, and the value the record must hold afterwards.
    struct TCase {
        TMainPageControlID ID;
        const char* Text;
        double Expected;
    };
    // Returns the field as a double, so int and float fields share one EXPECT_FLOAT_EQ; -1 answers
    // an ID not listed here, and no case uses one.
    const auto field = [](TFileListViewExportFormatInfo& AInfo, TMainPageControlID AID) -> double {
        switch (AID) {
        case mpcImageFontSize: return AInfo.ImageFontSize;
        case mpcImageLineSpacing: return AInfo.ImageLineSpacing;
        case mpcImageMarginTop: return AInfo.ImageMarginTop;
        case mpcImageMarginLeft: return AInfo.ImageMarginLeft;
        case mpcPrintFontSize: return AInfo.PrintFontSize;
        case mpcPrintLineSpacing: return AInfo.PrintLineSpacing;
        case mpcPrintMarginTop: return AInfo.PrintMarginTop;
        case mpcPrintMarginBottom: return AInfo.PrintMarginBottom;
        default: return -1;
        }
    };
    // Out-of-range numbers land on the ends the rows show: image line spacing 0 to 500, image top
    // margin 0 to 1000, font sizes 1 to 200, print line spacing at most 5 and print bottom margin
    // at most 10. "inf" and "nan" keep the defaults 0.1 and 2, and "-0,5" ends at 0.
    const TCase cases[] = {
        {mpcImageLineSpacing, "-2147483648", 0},
        {mpcImageLineSpacing, "2147483647", 500},
        {mpcImageLineSpacing, "7", 7},
        {mpcImageMarginTop, "-2147483648", 0},
        {mpcImageMarginTop, "2147483647", 1000},
        {mpcImageMarginLeft, "999", 999},
        {mpcImageFontSize, "2147483647", 200},
        {mpcImageFontSize, "-2147483648", 1},
        {mpcImageFontSize, "0", 1},
        {mpcPrintFontSize, "100000", 200},
        {mpcPrintLineSpacing, "-2147483648", 0},
        {mpcPrintLineSpacing, "1e308", 5},
        {mpcPrintLineSpacing, "inf", 0.1},
        {mpcPrintMarginTop, "nan", 2},
        {mpcPrintMarginTop, "-0,5", 0},
        {mpcPrintMarginBottom, "2147483647", 10},
        {mpcPrintMarginBottom, "9,75", 9.75},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ID) + ": " + c.Text);
        TFileListViewCore list;
        TFakeOptionPanel panel;
        TFakePages pages;
        // Only the control under test differs from the table defaults, so its value reaches the
        // record through ApplyExportOptions.
        pages.Texts[c.ID] = c.Text;
        ApplyExportOptions(list, panel, pages);
        EXPECT_FLOAT_EQ(field(list.ExportFormatInfo, c.ID), c.Expected);

        TFileListViewCore changed;
        char* end = nullptr;
        // The number is what a control would pass beside the text. strtol stops at the first
        // non-digit, so "1e308" gives 1, "inf" and "nan" give 0, and "9,75" gives 9. The expected
        // values still match those from the whole file, so the field is taken from the text.
        const long number = std::strtol(c.Text, &end, 10);
        // This second list never had ApplyExportOptions, so the change starts from the record's
        // own values.
        ASSERT_TRUE(ApplyPageOptionChange(changed, c.ID, c.Text, static_cast<std::int32_t>(number)));
        EXPECT_FLOAT_EQ(field(changed.ExportFormatInfo, c.ID), c.Expected);
    }
}
