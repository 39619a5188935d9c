// The list's output table: options record, cell texts, flat table, groups
// and summary line.
#include "filelist/FileListViewCore.h"

#include "filelist/FileListExportRows.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"
#include "tests/filelist/FileListTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <random>

namespace {

// A list made inside a test builds its date pattern from the pinned settings.
class ExportTable : public TPinnedFormatTest {};

// Entry 0 has a record of every kind; entry 1, a folder, has none.
void AddFullAndBareEntries(TFileListViewCore& AList)
{
    // The full entry points to index 0 of every record array. AddOneRecordOfEachKind below appends
    // exactly those first records, so every kind has a value to show.
    TFileListViewItem full;
    full.FileName = "report.final.mp3";
    full.FilePath = "/Data/Photos/report.final.mp3";
    full.FileExt = "MP3";
    full.TypeCategory = 3;
    full.Size = 1536;
    // Set by hand, not derived: "/Data/Photos/report.final.mp3" is 5 + 7 + 17 = 29 characters and
    // "/Data/Photos.2020" is 17, and the PathLength cells echo these numbers.
    full.PathLength = 29;
    full.FolderLevel = 2;
    // A leap day, so the dd.mm.yyyy pattern must print 29.02 as it stands.
    full.Date = MakeDate(2024, 2, 29, 13, 5, 9);
    full.DateModified = MakeDate(2024, 2, 29, 13, 5, 9);
    full.DateAccessed = MakeDate(2025, 12, 1, 0, 0, 0);
    full.DateCreated = MakeDate(2020, 1, 2, 3, 4, 5);
    full.ReadOnly = true;
    full.Status = 1;
    full.FolderInfoIndex = full.VolumeInfoIndex = full.TextInfoIndex = full.ImageInfoIndex = 0;
    full.AudioInfoIndex = full.VideoInfoIndex = full.DocumentInfoIndex = full.AttributeInfoIndex = 0;
    full.CheckSumInfoIndex = 0;
    AList.Items().push_back(full);

    TFileListViewItem bare;
    bare.FileName = "Photos.2020";
    bare.FilePath = "/Data/Photos.2020";
    bare.FileExt = "DIR";
    bare.IsFolder = true;
    bare.Size = 0;
    bare.PathLength = 17;
    bare.FolderLevel = 1;
    // A NaN date leaves the folder's Date cell empty. Its DateModified and DateAccessed keep their
    // default value, and the expected cells show that value as 30.12.1899 00:00:00.
    bare.Date = std::numeric_limits<double>::quiet_NaN();
    bare.Hidden = true;
    bare.Status = 10;
    // Two kinds are marked with flvReadOutWasOff and the others keep their default index; the
    // expected cells for all of them are empty for this entry alike.
    bare.AudioInfoIndex = flvReadOutWasOff;
    bare.TextInfoIndex = flvReadOutWasOff;
    AList.Items().push_back(bare);

    // The records added here are the targets of the full entry's indexes. The two edits after it
    // set a vertical resolution of 300, used by the print-size cases, and an audio comment with a
    // line break, which the cell passes through unchanged.
    AddOneRecordOfEachKind(AList);
    AList.ImageInfos[0].ResolutionVert = 300;
    AList.AudioInfos[0].Comment = "line1\nline2";
}

// at() throws on a row shorter than AColumn, so a malformed table fails the test instead of
// reading past a row.
TStrArray Column(const TStrArray2D& ATable, std::size_t AColumn)
{
    TStrArray cells;
    for (const auto& row : ATable)
        cells.push_back(row.at(AColumn));
    return cells;
}

} // namespace

// A list built with no setup must carry exactly these output defaults; a changed default shows up
// here before it alters any exported file.
TEST_F(ExportTable, OptionsOfANewList)
{
    TFileListViewCore list;
    const TFileListViewExportFormatInfo& f = list.ExportFormatInfo;
    EXPECT_FALSE(f.NameWithPath);
    EXPECT_TRUE(f.NameWithExtension);
    EXPECT_FALSE(f.NameAsLink);
    for (const std::string* pattern :
         {&f.DateFormatModified, &f.DateFormatCreated, &f.DateFormatAccessed, &f.DateFormatDate})
        EXPECT_EQ(*pattern, "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(f.SizeType, sizeTypeBestUnit);
    EXPECT_EQ(f.SizeDecimalPlaces, 3);
    EXPECT_TRUE(f.SizeShowUnit);
    EXPECT_FALSE(f.SizeThousandSeparator);
    EXPECT_EQ(f.PathFormat, 0);
    EXPECT_TRUE(f.PathTrailingDelimiter && f.PathWithName && f.PathWithExtension);
    EXPECT_EQ(f.PathFromLevel, 2);
    EXPECT_EQ(f.PathMaxLength, 65);
    EXPECT_EQ(f.FolderLevel, -1);
    for (const std::string* yes : {&f.HiddenYesText, &f.ReadOnlyYesText, &f.BOMYesText})
        EXPECT_EQ(*yes, "1");
    for (const std::string* no : {&f.HiddenNoText, &f.ReadOnlyNoText, &f.BOMNoText})
        EXPECT_EQ(*no, "0");
    EXPECT_FALSE(f.EncodingWithBOM || f.ColorDepthShowUnit || f.ResolutionXShowUnit || f.ResolutionYShowUnit);
    // One check over six format selectors that are all expected at their first choice, 0.
    EXPECT_EQ(f.ImageAspectRatioFormat + f.ColorDepthFormat + f.ResolutionXUnit + f.ResolutionYUnit +
                  f.VideoAspectRatioFormat + f.CombinedAspectRatioFormat,
              0);
    EXPECT_TRUE(f.SampleRateShowUnit && f.BitRateShowUnit);
    EXPECT_FALSE(f.TrackNumberOnly || f.AudioDurationMilliseconds || f.VideoDurationMilliseconds ||
                 f.CombinedDurationMilliseconds);
    EXPECT_FALSE(f.TitleLine);
    EXPECT_EQ(f.TitleText, "File List");
    EXPECT_TRUE(f.HeaderRow && f.SummaryFileCount && f.SummarySize && f.SummaryDuration && f.SummaryLineCount &&
                f.SummaryCharCount);
    EXPECT_FALSE(f.SummaryWordCount);
    EXPECT_EQ(f.MonospaceFontName, "");
    EXPECT_TRUE(f.GroupTitles && f.GroupHeaderRows && f.GroupSummaries);
    EXPECT_EQ(f.TXTFillText, " ");
    EXPECT_EQ(f.TXTUnderlineText, "-");
    EXPECT_EQ(f.TXTColumnSeparator, "  ");
    EXPECT_TRUE(f.TXTUnderline);
    EXPECT_EQ(f.CSVSeparator, ";");
    EXPECT_EQ(f.CSVEnclosure, "\"");
    EXPECT_TRUE(f.CSVQuoteOnlyIfNecessary);
    EXPECT_EQ(f.HTMLFormattingLevel, 2);
    EXPECT_EQ(f.HTMLFontName, "Arial");
    EXPECT_EQ(f.HTMLFontSize, "12px");
    EXPECT_EQ(f.HTMLFontColor, 0u);
    EXPECT_EQ(f.HTMLLineHeight, "1.5");
    EXPECT_EQ(f.HTMLBackgroundColor, 0xFFFFFFu);
    EXPECT_FALSE(f.ImageTextStyle || f.PrintTextStyle);
    // Image and print fonts are checked in pairs: concatenated names must read "ArialArial" and
    // the two sizes must add up to 24.
    EXPECT_EQ(f.ImageFontName + f.PrintFontName, "ArialArial");
    EXPECT_EQ(f.ImageFontSize + f.PrintFontSize, 24);
    EXPECT_EQ(f.ImageFontColor + f.PrintFontColor, 0u);
    EXPECT_EQ(f.ImageLineSpacing, 0);
    EXPECT_EQ(f.PrintLineSpacing, 0.0F);
    EXPECT_EQ(f.ImageBackgroundColor, 0xFFFFFFu);
    for (std::int32_t margin : {f.ImageMarginTop, f.ImageMarginRight, f.ImageMarginBottom, f.ImageMarginLeft})
        EXPECT_EQ(margin, 20);
    for (float margin : {f.PrintMarginTop, f.PrintMarginRight, f.PrintMarginBottom, f.PrintMarginLeft})
        EXPECT_EQ(margin, 2.0F);

    // Captions and alignments per kind; the custom kinds have none.
    const struct {
        TFileListViewColumnType Kind;
        const char* Caption;
        TAlignment Alignment;
    } formats[] = {
        {flvColName, "Name", taLeftJustify},           {flvColExt, "Format", taLeftJustify},
        {flvColSize, "Size", taRightJustify},          {flvColNumbering, "Number", taRightJustify},
        {flvColFileCountAll, "File Count", taRightJustify}, {flvColFolderDeepness, "Deepness", taRightJustify},
        {flvColTextEncodingWithBOM, "Encoding", taLeftJustify}, {flvColImageColorDepth, "Color Depth", taRightJustify},
        {flvColImageAspectRatio, "Aspect Ratio", taLeftJustify}, {flvColAudioTrack, "Track", taRightJustify},
        {flvColAudioDuration, "Duration", taRightJustify}, {flvColAudioSampleRate, "SampleRate", taRightJustify},
        {flvColVideoFPS, "FPS", taRightJustify},       {flvColAttributeReadOnly, "ReadOnly", taLeftJustify},
        {flvColAttributeRating, "Rating", taRightJustify}, {flvColCheckSumSHA2_512, "SHA512", taLeftJustify},
        {flvColCombinedDuration, "Duration", taRightJustify}, {flvColCombinedAspectRatio, "Aspect Ratio", taLeftJustify},
        {flvColStatus, "Status", taLeftJustify},       {flvColCustomStr, "", taLeftJustify},
        {flvColCustomDynamicContent, "", taLeftJustify}, {flvColMax, "", taLeftJustify},
    };
    // ColumnFormats is indexed by kind, including the custom kinds and the flvColMax sentinel, so
    // it must accept flvColMax as an index; those entries have no caption and align left.
    for (const auto& format : formats) {
        SCOPED_TRACE(format.Kind);
        EXPECT_EQ(f.ColumnFormats[format.Kind].Caption, format.Caption);
        EXPECT_EQ(f.ColumnFormats[format.Kind].Alignment, format.Alignment);
    }
    // The words of the summary wait for the language; the others are English.
    EXPECT_EQ(list.Texts.FileList + list.Texts.File + list.Texts.Files + list.Texts.Line + list.Texts.Lines, "");
    EXPECT_EQ(list.Texts.Characters, "Characters");
    EXPECT_EQ(list.Texts.Word, "Word");
}

TEST_F(ExportTable, CellTextOfEveryKindWithAndWithoutItsRecord)
{
    TFileListViewCore list;
    AddFullAndBareEntries(list);
    // Worked example for the Size row: the full entry's 1536 bytes in the best unit with three
    // decimals are 1536 / 1024 = 1.5 KB, written "1,500 KB" with the pinned decimal comma, while
    // the folder's 0 bytes stay in Byte. Numbering counts from 1, so entry 0 is "1".
    const struct {
        TFileListViewColumnType Kind;
        const char* Full;
        const char* Bare;
    } cases[] = {
        {flvColNone, "", ""},
        {flvColName, "report.final.mp3", "Photos.2020"},
        {flvColExt, "MP3", "DIR"},
        {flvColType, "Audio", "Folder"},
        {flvColSize, "1,500 KB", "0 Byte"},
        {flvColDate, "29.02.2024 13:05:09", ""},
        {flvColPath, "/Data/Photos/report.final.mp3", "/Data/Photos.2020"},
        {flvColFolder, "Photos", "Data"},
        {flvColNumbering, "1", "2"},
        {flvColFileCountDirect, "3", ""},
        {flvColFolderCountDirect, "2", ""},
        {flvColFileCountAll, "12", ""},
        {flvColFolderCountAll, "4", ""},
        {flvColPathLength, "29", "17"},
        {flvColFolderLevel, "2", "1"},
        {flvColFolderDeepness, "2", ""},
        {flvColVolumeName, "DATA", ""},
        {flvColDateModified, "29.02.2024 13:05:09", "30.12.1899 00:00:00"},
        {flvColDateAccessed, "01.12.2025 00:00:00", "30.12.1899 00:00:00"},
        {flvColDateCreated, "02.01.2020 03:04:05", ""},
        {flvColTextEncoding, "UTF-8", ""},
        {flvColTextBOM, "1", ""},
        {flvColTextEncodingWithBOM, "UTF-8 BOM", ""},
        {flvColTextLineBreakType, "LF", ""},
        {flvColTextLineCount, "42", ""},
        {flvColTextCharCount, "12345", ""},
        {flvColTextWordCount, "200", ""},
        {flvColImageWidth, "3000", ""},
        {flvColImageHeight, "2000", ""},
        {flvColImageAspectRatio, "3:2", ""},
        {flvColImageColorDepth, "24", ""},
        {flvColImageResHoriz, "300", ""},
        {flvColImageResVert, "300", ""},
        {flvColImageImgCount, "1", ""},
        {flvColAudioArtist, "\xC3\x84rger & Co", ""},
        {flvColAudioTitle, "Titel", ""},
        {flvColAudioAlbum, "Album", ""},
        {flvColAudioTrack, "03/12", ""},
        {flvColAudioDuration, "04:06", ""},
        {flvColAudioYear, "1999", ""},
        {flvColAudioGenre, "Rock", ""},
        {flvColAudioComment, "line1\nline2", ""},
        {flvColAudioSampleRate, "44100 Hz", ""},
        {flvColAudioBitRate, "320 kb/s", ""},
        {flvColAudioChannels, "Stereo", ""},
        {flvColVideoWidth, "1920", ""},
        {flvColVideoHeight, "1080", ""},
        {flvColVideoAspectRatio, "16:9", ""},
        {flvColVideoDuration, "01:02:05", ""},
        {flvColVideoFPS, "29,97", ""},
        {flvColDocumentAuthor, "A. Autor", ""},
        {flvColDocumentTitle, "Bericht", ""},
        {flvColDocumentPageCount, "12", ""},
        {flvColAttributeHidden, "0", "1"},
        {flvColAttributeReadOnly, "1", "0"},
        {flvColAttributeRating, "4", ""},
        {flvColAttributeLink, "/target/file", ""},
        {flvColCheckSumMD5, "D41D8CD98F00B204E9800998ECF8427E", ""},
        {flvColCheckSumCRC32, "00000000", ""},
        {flvColCheckSumCRC32B, "", ""},
        {flvColCheckSumSHA2_512, "CF83E135", ""},
        {flvColCombinedWidth, "3000", ""},
        {flvColCombinedHeight, "2000", ""},
        {flvColCombinedAspectRatio, "3:2", ""},
        {flvColCombinedDuration, "04:06", ""},
        {flvColStatus, "Changed", "?"},
        {flvColCustomStr, "", ""},
        {flvColCustomInt, "", ""},
        {flvColCustomDynamicContent, "", ""},
        {flvColMax, "", ""},
    };
    // The screen's display options play no part.
    list.FileSizeType = sizeTypeByte;
    // Each screen option differs from what the output defaults produce ("yyyy" against "dd.mm.yyyy
    // hh:nn:ss", "Ja" against "1", sizes in bytes against the best unit). A cell that read a
    // screen option would therefore miss its expected text.
    list.DateFormat = "yyyy";
    list.FolderColumnLevel = 1;
    list.YesText = "Ja";
    list.TextEncodingShowBOM = true;
    list.Items()[0].CustomStrColumns = {"shown on screen only"};
    // Every kind is checked against both entries: the folder shows which kinds fall back to an
    // empty cell when a record is absent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(list.GetExportCellText(0, c.Kind), c.Full);
        EXPECT_EQ(list.GetExportCellText(1, c.Kind), c.Bare);
    }
    // Indexes just past the end and below zero both give an empty cell instead of reading outside
    // Items.
    EXPECT_EQ(list.GetExportCellText(2, flvColName), "");
    EXPECT_EQ(list.GetExportCellText(-1, flvColNumbering), "");
}

// The options' effects, with the rules' own examples in Linux form.
TEST_F(ExportTable, CellTextsFollowTheOutputOptions)
{
    using TSetup = std::function<void(TFileListViewCore&)>;
    // With PathMaxLength 0 the path is cut to the 65-character limit. The 1 + 40 + 1 + 40 + 6 = 88
    // characters of the path set below do not fit, so the first folder becomes "...", which leaves
    // 5 + 40 + 6 = 51 characters.
    const std::string kShortened = "/.../" + std::string(40, 'b') + "/c.txt";
    // Each case gets a fresh list built by AddFullAndBareEntries, so one case's setup never leaks
    // into the next.
    const struct {
        const char* Name;
        TSetup Setup;
        TFileListViewColumnType Kind;
        const char* Expected;
    } cases[] = {
        {"name without extension", [](auto& l) { l.ExportFormatInfo.NameWithExtension = false; }, flvColName,
         "report.final"},
        {"name with path", [](auto& l) { l.ExportFormatInfo.NameWithPath = true; }, flvColName,
         "/Data/Photos/report.final.mp3"},
        {"folder and bare name",
         [](auto& l) {
             l.ExportFormatInfo.NameWithPath = true;
             l.ExportFormatInfo.NameWithExtension = false;
         },
         flvColName, "/Data/Photos/report.final"},
        {"only dot", [](auto& l) {
             // Without its extension, ".bashrc" becomes empty: the text from its only dot onwards
             // is dropped, even though the dot is the first character.
             l.ExportFormatInfo.NameWithExtension = false;
             l.Items()[0].FileName = ".bashrc";
         }, flvColName, ""},
        {"1023 bytes", [](auto& l) { l.Items()[0].Size = 1023; }, flvColSize, "1023 Byte"},
        {"1024 bytes", [](auto& l) { l.Items()[0].Size = 1024; }, flvColSize, "1,000 KB"},
        {"negative size", [](auto& l) { l.Items()[0].Size = -5; }, flvColSize, "-5 Byte"},
        {"remainder dropped",
         [](auto& l) {
             // 1792 bytes are 1.75 KB. With no decimals and no separator the fraction is cut to 1
             // KB. The next case differs only by the thousand separator, and there the same value
             // rounds to 2 KB.
             l.Items()[0].Size = 1792;
             l.ExportFormatInfo.SizeType = sizeTypeKB;
             l.ExportFormatInfo.SizeDecimalPlaces = 0;
         },
         flvColSize, "1 KB"},
        {"rounded with separators",
         [](auto& l) {
             l.Items()[0].Size = 1792;
             l.ExportFormatInfo.SizeType = sizeTypeKB;
             l.ExportFormatInfo.SizeDecimalPlaces = 0;
             l.ExportFormatInfo.SizeThousandSeparator = true;
         },
         flvColSize, "2 KB"},
        {"two decimals",
         [](auto& l) {
             // The entry's 1536 bytes in KB with two decimals are 1.5, written "1,50" with the
             // pinned decimal comma.
             l.ExportFormatInfo.SizeType = sizeTypeKB;
             l.ExportFormatInfo.SizeDecimalPlaces = 2;
         },
         flvColSize, "1,50 KB"},
        {"thousands in bytes",
         [](auto& l) {
             // In bytes with the thousand separator on and no unit, 1234567 is grouped with the
             // pinned dot as "1.234.567".
             l.Items()[0].Size = 1234567;
             l.ExportFormatInfo.SizeType = sizeTypeByte;
             l.ExportFormatInfo.SizeThousandSeparator = true;
             l.ExportFormatInfo.SizeShowUnit = false;
         },
         flvColSize, "1.234.567"},
        {"unknown size unit", [](auto& l) { l.ExportFormatInfo.SizeType = 6; }, flvColSize, ""},
        {"folder with trailing delimiter", [](auto& l) { l.ExportFormatInfo.PathWithName = false; }, flvColPath,
         "/Data/Photos/"},
        {"folder without trailing delimiter",
         [](auto& l) {
             // Without the name and the trailing delimiter only the folder part of the path is
             // left.
             l.ExportFormatInfo.PathWithName = false;
             l.ExportFormatInfo.PathTrailingDelimiter = false;
         },
         flvColPath, "/Data/Photos"},
        {"path without extension", [](auto& l) { l.ExportFormatInfo.PathWithExtension = false; }, flvColPath,
         "/Data/Photos/report.final"},
        {"direct folder", [](auto& l) { l.ExportFormatInfo.PathFormat = 1; }, flvColPath,
         "Photos/report.final.mp3"},
        {"direct folder without extension",
         [](auto& l) {
             // PathFormat 1 keeps just the direct folder, here Photos, and the flag for the
             // extension still applies to the name after it.
             l.ExportFormatInfo.PathFormat = 1;
             l.ExportFormatInfo.PathWithExtension = false;
         },
         flvColPath, "Photos/report.final"},
        {"short path is the path", [](auto& l) { l.ExportFormatInfo.PathFormat = 2; }, flvColPath,
         "/Data/Photos/report.final.mp3"},
        {"from level 2", [](auto& l) { l.ExportFormatInfo.PathFormat = 3; }, flvColPath, "/Photos/report.final.mp3"},
        {"from level 0",
         [](auto& l) {
             // With PathFromLevel 0 nothing is dropped. At the default level 2 the previous case
             // starts at "/Photos", losing the "/Data" component.
             l.ExportFormatInfo.PathFormat = 3;
             l.ExportFormatInfo.PathFromLevel = 0;
         },
         flvColPath, "/Data/Photos/report.final.mp3"},
        {"shortened to 65 when 0",
         [](auto& l) {
             // The 0 here is taken as the 65-character default, as the case name says; kShortened
             // above holds the traced result.
             l.ExportFormatInfo.PathFormat = 4;
             l.ExportFormatInfo.PathMaxLength = 0;
             l.Items()[0].FilePath = "/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/c.txt";
         },
         flvColPath, kShortened.c_str()},
        {"folder level 1", [](auto& l) { l.ExportFormatInfo.FolderLevel = 1; }, flvColFolder, "Data"},
        {"am/pm left out of the modified pattern",
         [](auto& l) { l.ExportFormatInfo.DateFormatModified = "m/d/yy h:nn:ss am/pm"; }, flvColDateModified,
         "2/29/24 13:05:09"},
        {"the locale's half-day words left out too",
         [](auto& l) { l.ExportFormatInfo.DateFormatModified = "ampm h:nn"; }, flvColDateModified, "13:05"},
        {"a lone a is no half-day", [](auto& l) { l.ExportFormatInfo.DateFormatModified = "yyyy a"; },
         flvColDateModified, "2024 a"},
        {"the Date pattern as it is", [](auto& l) { l.ExportFormatInfo.DateFormatDate = "yyyy a"; }, flvColDate,
         "2024 a"},
        {"encoding with mark", [](auto& l) { l.ExportFormatInfo.EncodingWithBOM = true; }, flvColTextEncoding,
         "UTF-8 BOM"},
        {"yes text of the mark", [](auto& l) { l.ExportFormatInfo.BOMYesText = "ja"; }, flvColTextBOM, "ja"},
        {"depth with unit", [](auto& l) { l.ExportFormatInfo.ColorDepthShowUnit = true; }, flvColImageColorDepth,
         "24 bit"},
        {"colours", [](auto& l) { l.ExportFormatInfo.ColorDepthFormat = 1; }, flvColImageColorDepth, "16777216"},
        {"colours with word",
         [](auto& l) {
             // 24 bits as a colour count are 2^24 = 16777216. The unit word comes from the list's
             // ColorsText, here "Farben".
             l.ExportFormatInfo.ColorDepthFormat = 1;
             l.ExportFormatInfo.ColorDepthShowUnit = true;
             l.ColorsText = "Farben";
         },
         flvColImageColorDepth, "16777216 Farben"},
        {"depth name", [](auto& l) { l.ExportFormatInfo.ColorDepthFormat = 2; }, flvColImageColorDepth,
         "True Color"},
        {"depth 8 has no name",
         [](auto& l) {
             // Format 2 gives the name "True Color" for the default depth of 24. A depth of 8 has
             // no name and falls back to the bit form with its unit, even though
             // ColorDepthShowUnit stays off.
             l.ExportFormatInfo.ColorDepthFormat = 2;
             l.ImageInfos[0].ColorDepth = 8;
         },
         flvColImageColorDepth, "8 bit"},
        {"resolution 0 is a blank", [](auto& l) { l.ImageInfos[0].ResolutionHoriz = 0; }, flvColImageResHoriz, " "},
        {"print width in inches",
         [](auto& l) {
             // Print width in inches: 3000 pixels at 300 dpi are 10.00 in.
             l.ExportFormatInfo.ResolutionXUnit = 3;
             l.ExportFormatInfo.ResolutionXShowUnit = true;
         },
         flvColImageResHoriz, "10,00 in"},
        {"print height in inches",
         [](auto& l) {
             // 2000 pixels at 300 dpi are 6.666… in, rounded to two decimals as "6,67".
             l.ExportFormatInfo.ResolutionYUnit = 3;
             l.ExportFormatInfo.ResolutionYShowUnit = true;
             l.ImageInfos[0].ResolutionVert = 300;
         },
         flvColImageResVert, "6,67 in"},
        {"print width in cm",
         [](auto& l) {
             // The same 10 inches times 2.54 give 25.40 cm.
             l.ExportFormatInfo.ResolutionXUnit = 4;
             l.ExportFormatInfo.ResolutionXShowUnit = true;
         },
         flvColImageResHoriz, "25,40 cm"},
        {"print height in cm",
         [](auto& l) {
             // 2000 / 300 × 2.54 = 16.933… cm, shown as "16,93".
             l.ExportFormatInfo.ResolutionYUnit = 4;
             l.ExportFormatInfo.ResolutionYShowUnit = true;
         },
         flvColImageResVert, "16,93 cm"},
        {"dpc shown as dpi",
         [](auto& l) {
             // 118 dots per centimetre times 2.54 are 299.72 per inch, rounded to "300 dpi".
             l.ImageInfos[0].ResolutionHoriz = 118;
             l.ImageInfos[0].ResolutionUnit = 2;
             l.ExportFormatInfo.ResolutionXUnit = 1;
             l.ExportFormatInfo.ResolutionXShowUnit = true;
         },
         flvColImageResHoriz, "300 dpi"},
        {"aspect ratio as factor", [](auto& l) { l.ExportFormatInfo.ImageAspectRatioFormat = 1; },
         flvColImageAspectRatio, "1,50"},
        {"track number only", [](auto& l) { l.ExportFormatInfo.TrackNumberOnly = true; }, flvColAudioTrack, "03"},
        {"audio milliseconds", [](auto& l) { l.ExportFormatInfo.AudioDurationMilliseconds = true; },
         flvColAudioDuration, "04:05:500"},
        {"sample rate without unit", [](auto& l) { l.ExportFormatInfo.SampleRateShowUnit = false; },
         flvColAudioSampleRate, "44100"},
        {"bit rate without unit", [](auto& l) { l.ExportFormatInfo.BitRateShowUnit = false; }, flvColAudioBitRate,
         "320"},
        {"video milliseconds", [](auto& l) { l.ExportFormatInfo.VideoDurationMilliseconds = true; },
         flvColVideoDuration, "01:02:05:250"},
        {"combined from video without image and audio",
         [](auto& l) {
             // With the image and audio records gone, the combined aspect ratio falls back to the
             // video record's 16:9. With all records present, the full entry's table above shows
             // the image's 3:2.
             l.Items()[0].ImageInfoIndex = flvNoRecord;
             l.Items()[0].AudioInfoIndex = flvNoRecord;
         },
         flvColCombinedAspectRatio, "16:9"},
        {"combined duration from video",
         [](auto& l) {
             // Without the audio record, the combined duration is the video's 3725.25 seconds,
             // which is 01:02:05:250 with milliseconds on.
             l.Items()[0].AudioInfoIndex = flvNoRecord;
             l.ExportFormatInfo.CombinedDurationMilliseconds = true;
         },
         flvColCombinedDuration, "01:02:05:250"},
        {"hidden text", [](auto& l) { l.ExportFormatInfo.HiddenNoText = "nein"; }, flvColAttributeHidden, "nein"},
        {"read-only text", [](auto& l) { l.ExportFormatInfo.ReadOnlyYesText = "RO"; }, flvColAttributeReadOnly,
         "RO"},
    };
    // A fresh list per case, so each expected text depends on its own setup only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileListViewCore list;
        AddFullAndBareEntries(list);
        c.Setup(list);
        EXPECT_EQ(list.GetExportCellText(0, c.Kind), c.Expected);
    }
    // Folders lose what follows their last dot too.
    TFileListViewCore list;
    // The folder "Photos.2020" loses ".2020" when extensions are off, just as a file name would.
    AddFullAndBareEntries(list);
    list.ExportFormatInfo.NameWithExtension = false;
    EXPECT_EQ(list.GetExportCellText(1, flvColName), "Photos");
}

TEST_F(ExportTable, SummaryLine)
{
    // Each entry has 1000 bytes and a text record of its own with ALines lines and 7 words. Only
    // the first entry has a character (1), so the character total is 1 for any non-empty list.
    const auto makeList = [](TFileListViewCore& AList, std::int32_t AEntries, std::int32_t ALines) {
        for (std::int32_t i = 0; i < AEntries; ++i) {
            TFileListViewItem item;
            item.Size = 1000;
            item.TextInfoIndex = static_cast<std::int32_t>(AList.TextInfos.size());
            AList.Items().push_back(item);
            TFileListViewTextInfo text;
            text.Lines = ALines;
            text.Chars = i == 0 ? 1 : 0;
            text.Words = 7;
            AList.TextInfos.push_back(text);
        }
        AList.Texts.File = "File";
        AList.Texts.Files = "Files";
        AList.Texts.Line = "Line";
        AList.Texts.Lines = "Lines";
    };
    using TSetup = std::function<void(TFileListViewExportFormatInfo&)>;
    // Builds a setup that switches every summary part off and then one part back on.
    const auto only = [](bool TFileListViewExportFormatInfo::*AField) {
        return [AField](TFileListViewExportFormatInfo& f) {
            f.SummaryFileCount = f.SummarySize = f.SummaryDuration = false;
            f.SummaryLineCount = f.SummaryCharCount = f.SummaryWordCount = false;
            f.*AField = true;
        };
    };
    // Worked example for "defaults": 2 × 1000 bytes = 2000 / 1024 = 1.953 KB, 2 × 3 = 6 lines and
    // 1 character, which takes the singular. Words are off by default, and a part whose count is 0
    // is left out, except that the file count appears even at 0.
    const struct {
        const char* Name;
        std::int32_t Entries;
        std::int32_t Lines;
        TSetup Setup;
        const char* Expected;
    } cases[] = {
        {"defaults", 2, 3, [](auto&) {}, "2 Files - 1,953 KB - 6 Lines - 1 Character"},
        {"empty list, count only", 0, 0, only(&TFileListViewExportFormatInfo::SummaryFileCount), "0 Files"},
        {"one entry", 1, 1, [](auto&) {}, "1 File - 0,977 KB - 1 Line - 1 Character"},
        {"zero counts left out, size kept", 1, 0, [](auto& f) { f.SummaryCharCount = false; }, "1 File - 0,977 KB"},
        {"words", 2, 0, only(&TFileListViewExportFormatInfo::SummaryWordCount), "14 Words"},
        {"nothing on", 2, 3,
         [only](auto& f) {
             only(&TFileListViewExportFormatInfo::SummaryWordCount)(f);
             f.SummaryWordCount = false;
         },
         ""},
    };
    // Each case builds a new list, so Texts and the counts come only from makeList and the case's
    // setup.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileListViewCore list;
        makeList(list, c.Entries, c.Lines);
        c.Setup(list.ExportFormatInfo);
        EXPECT_EQ(list.GetSummaryText(), c.Expected);
        // HasSummary must match whether any summary text exists, except that an empty list counts
        // as having a summary.
        EXPECT_EQ(list.HasSummary(), *c.Expected != '\0' || c.Entries == 0);
    }
    // Durations of audio and video both count; milliseconds when any duration column shows them.
    TFileListViewCore list;
    AddFullAndBareEntries(list);
    list.Texts.Files = "Files";
    list.Texts.Lines = "Lines";
    // 245.5 s of audio plus 3725.25 s of video give 3970.75 s. That is 1 h 6 min 10.75 s, shown
    // rounded as 01:06:11 on the next line.
    EXPECT_DOUBLE_EQ(list.GetTotalDuration(), 245.5 + 3725.25);
    // The size is the full entry's 1536 bytes as "1,500 KB"; the folder adds 0. Lines and
    // characters come from the single text record, which only the full entry points to.
    EXPECT_EQ(list.GetSummaryText(), "2 Files - 1,500 KB - 42 Lines - 12345 Characters - 01:06:11");
    list.ExportFormatInfo.VideoDurationMilliseconds = true;
    // One duration column with milliseconds on is enough to switch the summary to the ms form,
    // here 01:06:10:750.
    EXPECT_EQ(list.GetSummaryText(), "2 Files - 1,500 KB - 42 Lines - 12345 Characters - 01:06:10:750");
    // A group's line comes from its own totals.
    EXPECT_EQ(list.GetGroupSummaryText(1, 0, 0, 1, 0, 0), "1  - 0 Byte - 1 ");
}

TEST_F(ExportTable, FlatTableRowsByRequestAndOption)
{
    // The rows add up as follows: a caption row when it is asked for and HeaderRow is on, the
    // entries, then a summary row when the second flag is set and some summary part is on. Trace
    // for 2 entries with no caption asked: a.txt, b.txt, then "2 Files - 3 Byte", because the
    // sizes 1 + 2 make 3 bytes.
    const struct {
        std::int32_t Entries;
        bool WithHeaderRow;
        bool WithTitleRow;
        bool HeaderRow;
        bool Summary;
        std::size_t Rows;
        const char* First;
        const char* Last;
    } cases[] = {
        {0, true, false, true, true, 1, "Name", "Name"},
        {0, true, true, true, true, 2, "Name", "0 Files - 0 Byte"},
        {0, false, false, true, true, 0, "", ""},
        {0, true, true, true, false, 1, "Name", "Name"},
        {2, true, false, false, true, 2, "a.txt", "b.txt"},
        {2, false, true, true, true, 3, "a.txt", "2 Files - 3 Byte"},
        {2, true, true, true, true, 4, "Name", "2 Files - 3 Byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Entries << c.WithHeaderRow << c.WithTitleRow << c.HeaderRow);
        TFileListViewCore list;
        list.Texts.Files = "Files";
        for (std::int32_t i = 0; i < c.Entries; ++i) {
            TFileListViewItem item;
            item.FileName = i == 0 ? "a.txt" : "b.txt";
            item.Size = 1 + i;
            list.Items().push_back(item);
        }
        list.ExportFormatInfo.HeaderRow = c.HeaderRow;
        // Summary switches off every part the defaults have on. Word count is already off by
        // default, so false leaves no summary text and no summary row.
        list.ExportFormatInfo.SummaryLineCount = list.ExportFormatInfo.SummaryCharCount = c.Summary;
        list.ExportFormatInfo.SummaryFileCount = list.ExportFormatInfo.SummarySize = c.Summary;
        list.ExportFormatInfo.SummaryDuration = c.Summary;
        // The table is pre-filled so that a result appended to old content fails the row count.
        TStrArray2D table{{"old"}};
        list.GetExportTable(c.WithHeaderRow, c.WithTitleRow, true, table);
        ASSERT_EQ(table.size(), c.Rows);
        // A new list writes four output columns, and the caption and summary rows are padded to
        // that width too.
        for (const auto& row : table)
            EXPECT_EQ(row.size(), 4u);
        if (c.Rows > 0) {
            EXPECT_EQ(table.front()[0], c.First);
            EXPECT_EQ(table.back()[0], c.Last);
        }
        if (c.WithTitleRow && c.Summary && c.Rows > 0) {
            // The summary text sits only in the first cell and the rest of the summary row stays
            // empty.
            EXPECT_EQ(table.back()[1] + table.back()[2] + table.back()[3], "");
        }
    }
}

TEST_F(ExportTable, FlatTableCoversFilteredEntriesAndRepeatedKinds)
{
    TFileListViewCore list;
    AddFullAndBareEntries(list);
    // With the filter on and only entry 1 listed, the table still holds both entries in list
    // order, numbered 1 and 2.
    list.FilterOn = true;
    list.FilteredIndexes = {1};
    list.ExportFormatInfo.ColumnFormats[flvColCustomStr] = {"Custom", taCenter};
    // The custom string kind appears twice, with numbers 0 and 1. Both copies take the caption and
    // alignment set for the kind just above, and their cells are empty because neither entry holds
    // custom strings.
    list.ExportColumns = {{flvColNumbering, 0}, {flvColCustomStr, 0}, {flvColCustomStr, 1}, {flvColType, 0}};
    TFileListViewExportColumnFormatInfoArray infos;
    list.GetExportColumnFormatInfos(infos);
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[1].Caption + infos[2].Caption, "CustomCustom");
    EXPECT_EQ(infos[2].Alignment, taCenter);
    // Numbering keeps its kind's default right alignment.
    EXPECT_EQ(infos[0].Alignment, taRightJustify);
    TStrArray2D table;
    list.GetExportTable(true, false, false, table);
    EXPECT_EQ(table, (TStrArray2D{{"Number", "Custom", "Custom", "Type"}, {"1", "", "", "Audio"}, {"2", "", "", "Folder"}}));
}

namespace {

// Entries by genre, album and year, one audio record each.
void AddSongs(TFileListViewCore& AList, const std::vector<std::array<const char*, 3>>& ASongs)
{
    // The genre doubles as the file name, so rows show which group they belong to. Every song has
    // 10 bytes and 60 seconds, which makes group totals easy to trace.
    for (const auto& song : ASongs) {
        TFileListViewItem item;
        item.FileName = std::string(song[0]) + ".mp3";
        item.TypeCategory = 3;
        item.Size = 10;
        item.AudioInfoIndex = static_cast<std::int32_t>(AList.AudioInfos.size());
        AList.Items().push_back(item);
        TFileListViewAudioInfo audio;
        audio.Genre = song[0];
        audio.Album = song[1];
        audio.Year = song[2];
        audio.Duration = 60;
        AList.AudioInfos.push_back(audio);
    }
    // Grouped output is switched on here, but each caller still sets GroupingColumns; without them
    // the table stays flat.
    AList.GroupedOutput = true;
}

TStrArray Captions(const TFileListViewExportGroupArray& AGroups)
{
    TStrArray captions;
    for (const auto& group : AGroups)
        captions.push_back(group.Caption);
    return captions;
}

} // namespace

TEST_F(ExportTable, GroupKeysJoinTheirParts)
{
    TFileListViewCore list;
    // Traced keys: an empty album between two filled parts is skipped ("Rock > 1999"). An empty
    // part at the end keeps its separator ("Rock > "). An empty first part leaves no separator
    // ("1999"). Blanks around a part are trimmed (" Rock " becomes "Rock").
    AddSongs(list, {{"Rock", "", "1999"}, {"Rock", "", ""}, {"", "", "1999"}, {" Rock ", "X", "1999"}});
    list.GroupingColumns = {flvColAudioGenre, flvColAudioAlbum, flvColAudioYear};
    EXPECT_EQ(list.GetExportGroupKey(0), "Rock > 1999");
    EXPECT_EQ(list.GetExportGroupKey(1), "Rock > ");
    EXPECT_EQ(list.GetExportGroupKey(2), "1999");
    EXPECT_EQ(list.GetExportGroupKey(3), "Rock > X > 1999");
    // Type keys take the plural name; kinds without a key rule add an empty part.
    list.GroupingColumns = {flvColType, flvColName};
    EXPECT_EQ(list.GetExportGroupKey(0), "Audio Files > ");
    // Size has no key rule. As the first part it leaves nothing, so no separator appears before
    // "Audio Files".
    list.GroupingColumns = {flvColSize, flvColType};
    EXPECT_EQ(list.GetExportGroupKey(0), "Audio Files");
    // No audio record: an empty key, one group for all.
    TFileListViewCore plain;
    // Three default entries, none of them with an audio record, so all keys are empty and fall
    // into a single group with an empty caption.
    plain.Items().resize(3);
    plain.GroupedOutput = true;
    plain.GroupingColumns = {flvColAudioArtist};
    TFileListViewExportGroupArray groups;
    plain.BuildExportGroups(groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Caption, "");
    EXPECT_EQ(groups[0].ItemIndexes, (TIntArray{0, 1, 2}));
}

TEST_F(ExportTable, GroupOrders)
{
    // Traced orders: 0 compares case-insensitively as text, so "10" comes before "9" and "B"
    // before "b". Order 1 reverses the keys, but "B" and "b" keep their first-seen order. Order 2
    // keeps the order in which each key first appears.
    const struct {
        std::int32_t Order;
        TStrArray Expected;
    } cases[] = {
        {0, {"10", "9", "A", "B", "b", "C"}},
        {1, {"C", "B", "b", "A", "9", "10"}},
        {2, {"B", "A", "C", "b", "9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Order);
        TFileListViewCore list;
        AddSongs(list, {{"B", "", ""}, {"A", "", ""}, {"B", "", ""}, {"C", "", ""}, {"b", "", ""}, {"9", "", ""},
                        {"10", "", ""}});
        list.GroupingColumns = {flvColAudioGenre};
        list.GroupSortOrder = c.Order;
        TFileListViewExportGroupArray groups;
        list.BuildExportGroups(groups);
        EXPECT_EQ(Captions(groups), c.Expected);
    }
}

// Thousands of keys, many repeated and some equal but for their case: each
// order groups them as sorting every entry's key stably would.
TEST_F(ExportTable, ManyGroupsInEachOrder)
{
    // A fixed seed makes the keys the same on every run. Drawing 6000 keys from 2500 numbers
    // repeats many of them, and about a third start with "G", so "g12" and "G12" are separate
    // captions with the same upper-case key.
    std::mt19937 random(11);
    std::vector<std::string> genres;
    for (int i = 0; i < 6000; ++i) {
        std::string genre = "g" + std::to_string(random() % 2500);
        if (random() % 3 == 0)
            genre[0] = 'G';
        genres.push_back(genre);
    }
    for (const std::int32_t order : {0, 1, 2}) {
        SCOPED_TRACE(order);
        TFileListViewCore list;
        std::vector<std::array<const char*, 3>> songs;
        for (const std::string& genre : genres)
            songs.push_back({genre.c_str(), "", ""});
        AddSongs(list, songs);
        list.GroupingColumns = {flvColAudioGenre};
        list.GroupSortOrder = order;
        // The reference: entries stably sorted by their upper-cased key,
        // then cut where the key changes.
        std::vector<std::size_t> entries(genres.size());
        std::iota(entries.begin(), entries.end(), 0);
        // The first position at which each exact key appears breaks ties between keys that are
        // equal once upper-cased, which keeps "g12" and "G12" next to each other in the order they
        // first appeared.
        std::map<std::string, std::size_t> firstSeen;
        for (std::size_t i = 0; i < genres.size(); ++i)
            firstSeen.try_emplace(genres[i], i);
        // Order 2 sorts only by first appearance, so groups follow the list as it was filled.
        if (order != 2)
            std::stable_sort(entries.begin(), entries.end(), [&](std::size_t a, std::size_t b) {
                const std::string ua = Utf8UpperCase(genres[a]);
                const std::string ub = Utf8UpperCase(genres[b]);
                if (ua != ub)
                    return order == 0 ? ua < ub : ub < ua;
                return firstSeen[genres[a]] < firstSeen[genres[b]];
            });
        else
            std::stable_sort(entries.begin(), entries.end(),
                             [&](std::size_t a, std::size_t b) { return firstSeen[genres[a]] < firstSeen[genres[b]]; });
        std::vector<std::pair<std::string, TIntArray>> expected;
        for (const std::size_t i : entries) {
            // Groups are cut on the exact key and not on the upper-cased one, so case variants
            // stay separate groups that sit next to each other.
            if (expected.empty() || expected.back().first != genres[i])
                expected.push_back({genres[i], {}});
            expected.back().second.push_back(static_cast<std::int32_t>(i));
        }
        TFileListViewExportGroupArray groups;
        // Only captions and entry indexes are compared, which is all the order check needs.
        list.BuildExportGroupEntries(groups);
        std::vector<std::pair<std::string, TIntArray>> got;
        for (const auto& group : groups)
            got.push_back({group.Caption, group.ItemIndexes});
        EXPECT_EQ(got, expected);
    }
}

TEST_F(ExportTable, GroupRowsTotalsAndLayout)
{
    TFileListViewCore list;
    AddSongs(list, {{"Pop", "", ""}, {"Rock", "", ""}, {"Pop", "", ""}});
    list.GroupingColumns = {flvColAudioGenre};
    list.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}};
    // Entry 2 also has a video record and a text record: both durations count.
    list.Items()[2].VideoInfoIndex = 0;
    // The fourth field gives the 30.5 seconds that take the Pop group's duration to 60 + 60 + 30.5
    // = 150.5.
    list.VideoInfos.push_back({true, 640, 480, 30.5, 0, 25, ""});
    list.Items()[2].TextInfoIndex = 0;
    TFileListViewTextInfo text;
    text.Lines = 4;
    text.Words = 5;
    text.Chars = 6;
    list.TextInfos.push_back(text);

    TFileListViewExportGroupArray groups;
    list.BuildExportGroups(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Caption, "Pop");
    EXPECT_EQ(groups[0].Rows, (TStrArray2D{{"1", "Pop.mp3"}, {"3", "Pop.mp3"}}));
    EXPECT_EQ(groups[0].ItemIndexes, (TIntArray{0, 2}));
    EXPECT_EQ(groups[0].ItemCount, 2);
    // Two songs of 10 bytes each.
    EXPECT_EQ(groups[0].TotalSize, 20);
    EXPECT_DOUBLE_EQ(groups[0].TotalDuration, 150.5);
    // Weighting puts the three counts into one number: 4 lines, 5 words and 6 characters give 4 +
    // 50 + 600 = 654.
    EXPECT_EQ(groups[0].LineCount + groups[0].WordCount * 10 + groups[0].CharCount * 100, 654);
    EXPECT_EQ(groups[1].Rows, (TStrArray2D{{"2", "Rock.mp3"}}));
    EXPECT_EQ(groups[1].LineCount + groups[1].WordCount + groups[1].CharCount, 0);

    TStrArray2D table;
    // Grouped, each group gives a title row with its caption, a caption row and its entries. An
    // empty row separates one group from the next, and none follows the last group. Numbering
    // keeps the entries' list positions (1, 3, then 2).
    list.GetExportTable(true, true, true, table);
    EXPECT_EQ(table, (TStrArray2D{{"Pop", ""},
                                  {"Number", "Name"},
                                  {"1", "Pop.mp3"},
                                  {"3", "Pop.mp3"},
                                  {"", ""},
                                  {"Rock", ""},
                                  {"Number", "Name"},
                                  {"2", "Rock.mp3"}}));
    // With the third argument false the caption rows inside groups go; the title rows and the
    // separator row stay.
    list.GetExportTable(true, true, false, table);
    EXPECT_EQ(table, (TStrArray2D{{"Pop", ""}, {"1", "Pop.mp3"}, {"3", "Pop.mp3"}, {"", ""}, {"Rock", ""},
                                  {"2", "Rock.mp3"}}));
    list.ExportFormatInfo.GroupTitles = false;
    list.ExportFormatInfo.GroupHeaderRows = false;
    list.GetExportTable(true, true, true, table);
    // With titles and group caption rows off, only the entries and the empty separator row between
    // the groups are left.
    EXPECT_EQ(Column(table, 0), (TStrArray{"1", "3", "", "2"}));
    // No grouping column: the flat table.
    list.GroupingColumns.clear();
    list.GetExportTable(true, false, true, table);
    // Without a grouping column the table is the flat one, with entries in list order under a
    // single caption row.
    EXPECT_EQ(Column(table, 0), (TStrArray{"Number", "1", "2", "3"}));
    // An empty list: no groups, no rows.
    TFileListViewCore empty;
    empty.GroupedOutput = true;
    // An empty list gives no group, so not even a caption row is written.
    empty.GetExportTable(true, true, true, table);
    EXPECT_TRUE(table.empty());
}

// Rows asked for one at a time, in any order, are the rows of the output
// table and of a walk over it: flat with and without the caption row,
// grouped with and without group titles and caption rows.
TEST_F(ExportTable, RowsByNumberAreTheTablesRows)
{
    TFileListViewCore list;
    AddSongs(list, {{"Pop", "", ""}, {"Rock", "", ""}, {"Pop", "", ""}, {"Jazz", "", ""}, {"Rock", "", ""}});
    list.GroupingColumns = {flvColAudioGenre};
    list.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}};
    auto& f = list.ExportFormatInfo;
    for (const bool grouped : {false, true}) {
        for (const bool titles : {false, true}) {
            for (const bool captions : {false, true}) {
                SCOPED_TRACE(std::to_string(grouped) + std::to_string(titles) + std::to_string(captions));
                list.GroupedOutput = grouped;
                f.GroupTitles = titles;
                f.GroupHeaderRows = captions;
                // HeaderRow follows GroupHeaderRows so that flat and grouped layouts use the same
                // caption setting in each pass.
                f.HeaderRow = captions;
                TStrArray2D table;
                list.GetExportTable(true, false, true, table);
                // The rows object is built with the same options as the table above, so its row
                // count must match the table's.
                const TFileListExportTableRows rows(list, grouped, true, true);
                ASSERT_EQ(rows.RowCount(), table.size());
                TStrArray2D walked;
                rows.ForEachRow([&](const TStrArray& ARow) { walked.push_back(ARow); });
                EXPECT_EQ(walked, table);
                TStrArray row;
                std::string made;
                // Rows are read from last to first, so no row's text can depend on an earlier call
                // having set up state.
                for (std::size_t i = table.size(); i-- > 0;) {
                    rows.GetRow(i, row);
                    EXPECT_EQ(row, table[i]) << i;
                    // made is handed in as a buffer the cell text can be written to; each view is
                    // compared before the next CellView call reuses it.
                    for (std::size_t c = 0; c < table[i].size(); ++c)
                        EXPECT_EQ(rows.CellView(i, c, made), table[i][c]) << i << " " << c;
                }
            }
        }
    }
}

// Rows kept while the entries' numbers come to stand for other entries (a
// sort, a drag, a removal, the list emptied and filled again) show no
// entry's cell, flat or grouped: a number of the old order would show
// another entry's values. A removal at the end counts too, as the next
// entry added takes the number given up. Their captions and group titles
// stay. A value changed or an entry appended keep the numbers: the cells
// are then the list's as it stands.
TEST_F(ExportTable, RowsOfAnotherOrderShowNoEntry)
{
    struct TCase {
        const char* Name;
        bool Renumbered;
        std::function<void(TFileListViewCore&)> Change;
    };
    // Removes the entries whose selection flags are set, through the list's own selection path.
    const auto removing = [](TBooleanArray ARows) {
        return [ARows](TFileListViewCore& AList) {
            AList.SelectedRows = ARows;
            AList.RemoveSelected();
        };
    };
    const TCase cases[] = {
        {"sorted", true, [](TFileListViewCore& AList) { AList.SortDescending(flvColName, 0); }},
        {"a row dragged", true,
         [](TFileListViewCore& AList) { AList.MoveSelectedItems({false, false, false, true}, 0); }},
        {"the first entry removed", true, removing({true, false, false, false})},
        {"emptied and filled again", true,
         [](TFileListViewCore& AList) {
             // The list is emptied and filled with the same songs again; entry numbers now stand
             // for new entries even though the values repeat.
             AList.RemoveAll();
             AddSongs(AList, {{"Pop", "", ""}, {"Rock", "", ""}, {"Pop", "", ""}, {"Jazz", "", ""}});
             AList.RefreshItems();
         }},
        {"a value changed", false, [](TFileListViewCore& AList) { AList.Items()[0].FileName = "changed.mp3"; }},
        {"an entry appended", false, [](TFileListViewCore& AList) { AddSongs(AList, {{"Soul", "", ""}}); }},
        {"the last entry removed", true, removing({false, false, false, true})},
        {"the last entry removed and another appended", true,
         [&removing](TFileListViewCore& AList) {
             // The number given up by the removal is taken at once by the appended entry, so an
             // old row would show the wrong entry if the rows kept it.
             removing({false, false, false, true})(AList);
             AddSongs(AList, {{"Soul", "", ""}});
         }},
    };
    for (const bool grouped : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (grouped ? ", grouped" : ", flat"));
            TFileListViewCore list;
            AddSongs(list, {{"Pop", "", ""}, {"Rock", "", ""}, {"Pop", "", ""}, {"Jazz", "", ""}});
            // Names e0 to e3 are 6 characters with the entry's number at position 1, so each cell
            // read before the change can be traced back to the entry it showed.
            for (std::size_t i = 0; i < 4; ++i)
                list.Items()[i].FileName = "e" + std::to_string(i) + ".mp3";
            list.GroupingColumns = {flvColAudioGenre};
            list.GroupedOutput = grouped;
            list.ExportFormatInfo.GroupTitles = true;
            list.ExportColumns = {{flvColName, 0}};
            // The rows are laid out once, before the change, and then read again after it.
            const auto rows = SpreadsheetRows(list);
            std::string made;
            TStrArray before;
            for (std::size_t i = 0; i < rows->RowCount(); ++i)
                before.emplace_back(rows->CellView(i, 0, made));
            c.Change(list);
            for (std::size_t i = 0; i < before.size(); ++i) {
                const std::string cell(rows->CellView(i, 0, made));
                // Cells that are not entry names, such as group titles and empty cells, must read
                // the same after the change.
                if (before[i].size() != 6 || before[i][0] != 'e') {
                    EXPECT_EQ(cell, before[i]) << i;
                    continue;
                }
                // The digit gives the entry the cell stood for; the expected value is that entry's
                // name now, or empty if the list no longer holds it.
                const auto entry = static_cast<std::int32_t>(before[i][1] - '0');
                const std::string now =
                    entry < list.GetItemCount() ? std::string(list.Items()[static_cast<std::size_t>(entry)].FileName)
                                                : std::string();
                // After renumbering, the cell must be empty. Otherwise it shows the list as it
                // stands, for example "changed.mp3" after a value change.
                EXPECT_EQ(cell, c.Renumbered ? std::string() : now) << i;
            }
        }
    }
}

// Rows kept while the list changes under them (a view paints before it is
// given new rows): a cell of an entry the list no longer holds, or of a
// column it no longer writes, is empty; the others are the list's as it
// stands, flat and grouped. Group titles switched on or off keep the
// rows' layout: no row reads past its group's entries.
TEST_F(ExportTable, CellsOfRowsKeptWhileTheListChangesAreNeverReadPastIt)
{
    struct TCase {
        const char* Name;
        bool Grouped;
        std::function<void(TFileListViewCore&)> Change;
    };
    // Leaves one entry and one output column, so the kept rows refer to entries and a column that
    // no longer exist.
    const auto shrink = [](TFileListViewCore& AList) {
        AList.Items().resize(1);
        AList.ExportColumns.resize(1);
    };
    // Switching titles changes the layout a fresh build would make, but the kept rows must go on
    // using the layout they were made with.
    const auto titles = [](bool AOn) {
        return [AOn](TFileListViewCore& AList) { AList.ExportFormatInfo.GroupTitles = AOn; };
    };
    for (const TCase& c : {TCase{"flat, fewer entries and columns", false, shrink},
                           TCase{"grouped, fewer entries and columns", true, shrink},
                           TCase{"grouped, titles switched off", true, titles(false)}}) {
        SCOPED_TRACE(c.Name);
        TFileListViewCore list;
        AddSongs(list, {{"Pop", "", ""}, {"Rock", "", ""}, {"Pop", "", ""}, {"Jazz", "", ""}});
        list.GroupingColumns = {flvColAudioGenre};
        list.GroupedOutput = c.Grouped;
        list.ExportFormatInfo.GroupTitles = true;
        list.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}};
        const auto rows = SpreadsheetRows(list);
        const std::size_t count = rows->RowCount();
        // The count of cells built so far, so that only the reads after the change are measured.
        const std::uint64_t before = list.ExportCellsMade();
        c.Change(list);
        std::string made;
        std::size_t numbers = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view second = rows->CellView(i, 1, made);
            // (Caption rows keep the captions they were laid out with.)
            EXPECT_TRUE(second.empty() || second == "Name" || second.find(".mp3") != std::string_view::npos)
                << i << " " << second;
            const std::string first(rows->CellView(i, 0, made));
            // An all-digit first cell is a Numbering cell of an entry, and the number of such
            // cells is how many entries were read.
            numbers += !first.empty() && first.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
        }
        // Each entry still held is read at most once a column.
        const std::size_t entries = static_cast<std::size_t>(list.GetItemCount());
        // Cells of entries the list no longer holds must be empty, so there can be no more number
        // cells than entries held.
        EXPECT_LE(numbers, entries);
        // Cells built after the change are at most one per held entry and column; none are built
        // for removed entries or dropped columns.
        EXPECT_LE(list.ExportCellsMade() - before, entries * list.ExportColumns.size());
    }
}
