/*
 * Checks the texts that TFileListViewCore gives for its cells. FillTwoEntries loads a full file
 * entry and a bare folder entry, and AddOneRecordOfEachKind adds the records they point at. The
 * tests read cells through GetEntryCellText, GetExportCellText, GetRowTexts and GetRowCellText,
 * and also call the formatting functions ColorDepthToText, ResolutionToText and
 * FramesPerSecondToText directly. Further tests cover display options, custom and dynamic columns,
 * the view filter, selection reports and captions. Unless a test sets FormatSettings itself, the
 * expected texts use "," for decimals and "." for thousands.
 */
#include "filelist/FileListCellFormats.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
#include "tests/filelist/FileListTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Fixture for the cell-text tests, with two helpers that look up column infos and pair the
// on-screen text of a cell with its export text.
class CellTexts : public TPinnedFormatTest {
protected:
    // The column info of a built-in kind.
    static const TFileListViewColumnInfo& Column(const TFileListViewCore& AList, TFileListViewColumnType AKind)
    {
        // Linear search of ColumnInfos by kind only, so for a kind registered more than once the
        // first info wins.
        for (const auto& info : AList.ColumnInfos())
            if (info.ColumnType == AKind)
                return info;
        // Throwing makes a test fail at once when a kind has no info, so no reference to a missing
        // element is ever returned.
        throw std::logic_error("no such column");
    }
    // "[on screen|in the output]" of entry 0 for each kind.
    static std::string ShownAndOutputCells(TFileListViewCore& AList,
                                           std::initializer_list<TFileListViewColumnType> AKinds)
    {
        // Builds, for example, "[Titel|Titel][ |]", so one comparison checks both the
        // GetEntryCellText and the GetExportCellText paths. A placeholder shows as " " on screen
        // and "" in the output.
        std::string texts;
        for (auto kind : AKinds)
            texts +=
                "[" + AList.GetEntryCellText(0, Column(AList, kind)) + "|" + AList.GetExportCellText(0, kind) + "]";
        return texts;
    }
};

// Entry 0 has a record of every kind, entry 1 none (-1, or -2 where the
// read-out was off), so every column shows its value and its placeholder.
void FillTwoEntries(TFileListViewCore& AList)
{
    // Pushed first, so this is entry 0 and its Numbering cell reads "1".
    TFileListViewItem full;
    full.ID = 7;
    full.FileName = "Song.mp3";
    full.FilePath = "/music/Band/Album/Song.mp3";
    full.FileExt = "MP3";
    full.TypeCategory = 3;
    // 1048575 is one byte short of 1024 * 1024, so the size stays in KB: 1048575 / 1024 =
    // 1023.999..., shown with three decimals as "1.023,999 KB".
    full.Size = 1048575;
    // 26 is the length of "/music/Band/Album/Song.mp3" (6 + 5 + 6 + 9).
    full.PathLength = 26;
    full.FolderLevel = 3;
    full.Date = MakeDate(2024, 2, 29, 13, 5, 9);
    full.DateModified = MakeDate(2024, 2, 29, 13, 5, 9);
    full.DateAccessed = MakeDate(2025, 12, 1, 0, 0, 0);
    full.DateCreated = MakeDate(2023, 5, 6, 7, 8, 9);
    full.Hidden = false;
    full.ReadOnly = true;
    full.Status = 1;
    // Every index 0 points at the first record of its kind that AddOneRecordOfEachKind appends
    // below.
    full.FolderInfoIndex = 0;
    full.VolumeInfoIndex = 0;
    full.TextInfoIndex = 0;
    full.ImageInfoIndex = 0;
    full.AudioInfoIndex = 0;
    full.VideoInfoIndex = 0;
    full.DocumentInfoIndex = 0;
    full.AttributeInfoIndex = 0;
    full.CheckSumInfoIndex = 0;
    AList.Items().push_back(full);

    // Entry 1 is a folder with out-of-range dates and read-out-off indexes, so each column shows
    // its placeholder here.
    TFileListViewItem bare;
    bare.FileName = "Docs";
    bare.FilePath = "/Docs";
    bare.FileExt = "DIR";
    bare.TypeCategory = 0;
    bare.IsFolder = true;
    bare.Size = 0;
    bare.PathLength = 5;
    bare.Date = std::numeric_limits<double>::quiet_NaN(); // no valid date: no text
    bare.DateModified = 1e9;                               // beyond the year 9999
    bare.DateAccessed = -1e9;
    bare.DateCreated = 0; // no birth time, or dates not read
    bare.Hidden = true;
    bare.Status = 10; // no such status
    bare.FolderInfoIndex = flvReadOutWasOff;
    bare.AudioInfoIndex = flvReadOutWasOff;
    bare.ImageInfoIndex = flvReadOutWasOff;
    bare.VideoInfoIndex = flvReadOutWasOff;
    bare.DocumentInfoIndex = flvReadOutWasOff;
    AList.Items().push_back(bare);

    // The records are added after both entries, and the record indexes set above refer into these
    // arrays.
    AddOneRecordOfEachKind(AList);
}

// One row of the table: a column kind, the text expected for entry 0 and the text expected for
// entry 1.
struct TKindCase {
    TFileListViewColumnType Kind;
    const char* WithRecord;
    const char* WithoutRecord;
};

} // namespace

TEST_F(CellTexts, EveryColumnKindWithItsRecordPresentAndAbsent)
{
    TFileListViewCore list;
    // Pins the date text and the yes/no words. "Ja" and "Nein" then appear in the hidden,
    // read-only and BOM cells.
    list.DateFormat = "dd.mm.yyyy hh:nn:ss";
    list.YesText = "Ja";
    list.NoText = "Nein";
    FillTwoEntries(list);

    // Each kind's on-screen text for entry 0 (with records) and entry 1 (without). The
    // placeholders differ by kind: " " for most record columns, "" for dates, checksums and
    // read-out-off folders, and "BINARY", "0" or "UNKNOWN" for the text-file columns.
    const TKindCase cases[] = {
        // The entry itself (entry 1 is a folder with broken dates).
        {flvColName, "Song.mp3", "Docs"},
        {flvColExt, "MP3", "DIR"},
        {flvColType, "Audio", "Folder"},
        {flvColSize, "1.023,999 KB", "0 Byte"},
        {flvColDate, "29.02.2024 13:05:09", ""},
        {flvColPath, "/music/Band/Album/Song.mp3", "/Docs"},
        {flvColFolder, "Album", ""},
        {flvColNumbering, "1", "2"},
        {flvColPathLength, "26", "5"},
        {flvColFolderLevel, "3", "0"},
        {flvColDateModified, "29.02.2024 13:05:09", ""},
        {flvColDateAccessed, "01.12.2025 00:00:00", ""},
        {flvColDateCreated, "06.05.2023 07:08:09", " "},
        {flvColAttributeHidden, "Nein", "Ja"},
        {flvColAttributeReadOnly, "Ja", "Nein"},
        {flvColStatus, "Changed", "?"},
        // Folder figures and volume.
        {flvColFileCountDirect, "3", " "},
        {flvColFolderCountDirect, "2", " "},
        {flvColFileCountAll, "12", " "},
        {flvColFolderCountAll, "4", " "},
        {flvColFolderDeepness, "2", " "},
        {flvColVolumeName, "DATA", " "},
        // Text files: their own placeholders.
        {flvColTextEncoding, "UTF-8", "BINARY"},
        {flvColTextBOM, "Ja", "0"},
        {flvColTextEncodingWithBOM, "UTF-8 BOM", "BINARY"},
        {flvColTextLineBreakType, "LF", "UNKNOWN"},
        {flvColTextLineCount, "42", "0"},
        {flvColTextCharCount, "12345", "0"},
        {flvColTextWordCount, "200", "0"},
        // Images.
        {flvColImageWidth, "3000", " "},
        {flvColImageHeight, "2000", " "},
        {flvColImageAspectRatio, "3:2", " "},
        {flvColImageColorDepth, "24", " "},
        {flvColImageResHoriz, "300", " "},
        {flvColImageResVert, "150", " "},
        {flvColImageImgCount, "1", " "},
        // Audio.
        {flvColAudioArtist, "Ärger & Co", " "},
        {flvColAudioTitle, "Titel", " "},
        {flvColAudioAlbum, "Album", " "},
        {flvColAudioTrack, "03/12", " "},
        {flvColAudioDuration, "04:06", " "},
        {flvColAudioYear, "1999", " "},
        {flvColAudioGenre, "Rock", " "},
        {flvColAudioComment, "", " "},
        {flvColAudioSampleRate, "44100 Hz", " "},
        {flvColAudioBitRate, "320 kb/s", " "},
        {flvColAudioChannels, "Stereo", " "},
        // Video.
        {flvColVideoWidth, "1920", " "},
        {flvColVideoHeight, "1080", " "},
        {flvColVideoAspectRatio, "16:9", " "},
        {flvColVideoDuration, "01:02:05", " "},
        {flvColVideoFPS, "29,97", " "},
        // Documents and attributes.
        {flvColDocumentAuthor, "A. Autor", " "},
        {flvColDocumentTitle, "Bericht", " "},
        {flvColDocumentPageCount, "12", " "},
        {flvColAttributeRating, "4", " "},
        {flvColAttributeLink, "/target/file", " "},
        // Checksums: empty slots and missing records are both empty.
        {flvColCheckSumMD5, "D41D8CD98F00B204E9800998ECF8427E", ""},
        {flvColCheckSumCRC32, "00000000", ""},
        {flvColCheckSumCRC32B, "", ""},
        {flvColCheckSumSHA1, "", ""},
        {flvColCheckSumSHA2_224, "", ""},
        {flvColCheckSumSHA2_256, "", ""},
        {flvColCheckSumSHA2_384, "", ""},
        {flvColCheckSumSHA2_512, "CF83E135", ""},
        // Combined: the image (or audio) record comes first.
        {flvColCombinedWidth, "3000", " "},
        {flvColCombinedHeight, "2000", " "},
        {flvColCombinedAspectRatio, "3:2", " "},
        {flvColCombinedDuration, "04:06", " "},
    };
    // Every registered column kind is in the table once.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(flvRegisteredColumnCount));
    // First, each kind is read through its column info, for both entries.
    for (const auto& c : cases) {
        // Labels any failure with the kind being checked.
        SCOPED_TRACE(c.Kind);
        const auto& column = Column(list, c.Kind);
        EXPECT_EQ(list.GetEntryCellText(0, column), c.WithRecord);
        EXPECT_EQ(list.GetEntryCellText(1, column), c.WithoutRecord);
    }

    // The same through rows, with every column shown in table order.
    list.ShownColumns.clear();
    // Maps each kind in the cases table to its ColumnInfos index, so that shown column i holds
    // cases[i]'s kind and the row lines up with the table.
    for (const auto& c : cases)
        for (std::size_t i = 0; i < list.ColumnInfos().size(); ++i)
            if (list.ColumnInfos()[i].ColumnType == c.Kind)
                list.ShownColumns.push_back(static_cast<std::int32_t>(i));
    TStrArray row;
    // With the filter off, row 1 is entry 1.
    ASSERT_TRUE(list.GetRowTexts(1, row));
    // One text per shown column, and the table covers every registered kind once.
    ASSERT_EQ(row.size(), std::size(cases));
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i], cases[i].WithoutRecord) << cases[i].Kind;
}

// A record index past the end of its array is treated like a missing record.
TEST_F(CellTexts, ARecordIndexBeyondItsArrayShowsThePlaceholder)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    // Only one record of each kind exists, so indexes 5, 9 and 3 all fall outside their arrays.
    list.Items()[0].ImageInfoIndex = 5;
    list.Items()[0].TextInfoIndex = 9;
    list.Items()[0].CheckSumInfoIndex = 3;
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColImageWidth)), " ");
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColTextEncoding)), "BINARY");
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColCheckSumMD5)), "");
    // The combined columns fall back to the video record.
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColCombinedWidth)), "1920");
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColCombinedAspectRatio)), "16:9");
    // With audio removed as well, the combined duration falls through to the video record's
    // 01:02:05.
    list.Items()[0].AudioInfoIndex = flvNoRecord;
    EXPECT_EQ(list.GetEntryCellText(0, Column(list, flvColCombinedDuration)), "01:02:05");
}

// A video or image record in which the reader found nothing shows the
// placeholder, like no record; one value found is enough to show them all.
TEST_F(CellTexts, RecordsHoldingNothingShowThePlaceholder)
{
    // A record with Done set and every figure zero counts as empty, and the combined columns then
    // skip it.
    TFileListViewCore list;
    FillTwoEntries(list);
    // Removes the audio record so that the combined duration has to come from the image or video
    // record.
    list.Items()[0].AudioInfoIndex = flvNoRecord;
    const auto cells = [&list] {
        return ShownAndOutputCells(list, {flvColImageWidth, flvColImageAspectRatio, flvColVideoWidth,
                                          flvColVideoDuration, flvColCombinedWidth, flvColCombinedDuration});
    };
    // Empties the image record, so the image cells go blank and combined width falls to the
    // video's 1920.
    list.ImageInfos[0] = TFileListViewImageInfo{};
    list.ImageInfos[0].Done = true;
    EXPECT_EQ(cells(), "[ |][ |][1920|1920][01:02:05|01:02:05][1920|1920][01:02:05|01:02:05]");
    // Emptying the video record too leaves no source for any of the six cells.
    list.VideoInfos[0] = TFileListViewVideoInfo{};
    list.VideoInfos[0].Done = true;
    EXPECT_EQ(cells(), "[ |][ |][ |][ |][ |][ |]");
    // One non-zero figure per record is enough: the image shows width 0 and ratio 1:1, and the
    // combined width takes the image's 0 because the image comes first. The video's 1.25 s shows
    // as 00:01.
    list.ImageInfos[0].ColorDepth = 8;
    list.VideoInfos[0].Duration = 1.25;
    EXPECT_EQ(cells(), "[0|0][1:1|1:1][0|0][00:01|00:01][0|0][00:01|00:01]");
}

// An audio figure the reader did not find (0, channels unknown) shows the
// placeholder, each on its own: a failed read keeps only its texts, a file
// without its rate has no duration or bit rate but its channels. The
// combined duration then comes from the video record.
TEST_F(CellTexts, AudioFiguresNotFoundShowThePlaceholder)
{
    // Each zero audio figure blanks only its own cell, while the title and channels still show.
    TFileListViewCore list;
    FillTwoEntries(list);
    const auto cells = [&list] {
        return ShownAndOutputCells(list, {flvColAudioTitle, flvColAudioDuration, flvColAudioSampleRate,
                                          flvColAudioBitRate, flvColAudioChannels, flvColCombinedDuration});
    };
    TFileListViewAudioInfo& audio = list.AudioInfos[0];
    // With the duration at 0, the combined duration skips audio and shows the video's 01:02:05.
    audio.SampleRate = 0;
    audio.BitRate = 0;
    audio.Duration = 0;
    EXPECT_EQ(cells(), "[Titel|Titel][ |][ |][ |][Stereo|Stereo][01:02:05|01:02:05]");
    // Unknown channels blank the channels cell, and a reset video record leaves combined duration
    // with no source.
    audio.Channels = aicUnknown;
    list.VideoInfos[0] = TFileListViewVideoInfo{};
    EXPECT_EQ(cells(), "[Titel|Titel][ |][ |][ |][ |][ |]");
}

// A page count the document reader did not find (0) shows the placeholder;
// the author and title stay.
TEST_F(CellTexts, DocumentPageCountNotFoundShowsThePlaceholder)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    // Only the page count goes blank, while the author and title of the same record still show.
    list.DocumentInfos[0].PageCount = 0;
    EXPECT_EQ(ShownAndOutputCells(list, {flvColDocumentPageCount, flvColDocumentAuthor, flvColDocumentTitle}),
              "[ |][A. Autor|A. Autor][Bericht|Bericht]");
}

TEST_F(CellTexts, DisplayOptions)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    // Each option below is changed in turn and read back from entry 0.
    auto text = [&](TFileListViewColumnType AKind) { return list.GetEntryCellText(0, Column(list, AKind)); };

    // Level 1 takes the first folder of "/music/Band/Album/Song.mp3", which is "music". Level 0
    // gives the root "/".
    list.FolderColumnLevel = 1;
    EXPECT_EQ(text(flvColFolder), "music");
    list.FolderColumnLevel = 0;
    EXPECT_EQ(text(flvColFolder), "/");
    // With ShowBOM on, the encoding column shows the same text as the encoding-with-BOM column.
    list.TextEncodingShowBOM = true;
    EXPECT_EQ(text(flvColTextEncoding), "UTF-8 BOM");
    // Format 1 writes the ratio as a decimal: 3000 / 2000 = 1,50, and the video's 1920 / 1080 =
    // 1,777... rounds to 1,78.
    list.ImageAspectRatioFormat = 1;
    EXPECT_EQ(text(flvColImageAspectRatio), "1,50");
    list.VideoAspectRatioFormat = 1;
    EXPECT_EQ(text(flvColVideoAspectRatio), "1,78");
    list.CombinedAspectRatioFormat = 1;
    EXPECT_EQ(text(flvColCombinedAspectRatio), "1,50");
    // Format 2 names the depth class, so 24 bits gives "True Color".
    list.ImageColorDepthFormat = 2;
    EXPECT_EQ(text(flvColImageColorDepth), "True Color");
    // Format 3 gives the size in inches: 3000 px / 300 dpi = 10,00, with the unit because
    // IncludeUnit is on.
    list.ImageResHorizFormat = 3;
    list.ImageResHorizIncludeUnit = true;
    EXPECT_EQ(text(flvColImageResHoriz), "10,00 in");
    // Format 4 gives the size in centimetres: 2000 px / 150 = 13,33 in, times 2,54 = 33,87. There
    // is no unit, because ResVertIncludeUnit defaults to false.
    list.ImageResVertFormat = 4;
    EXPECT_EQ(text(flvColImageResVert), "33,87");
    list.AudioSampleRateIncludeUnit = false;
    list.AudioBitRateIncludeUnit = false;
    list.AudioTrackNumberOnly = true;
    // The audio duration is 245.5 s. Without milliseconds it rounds to "04:06"; with them it shows
    // "04:05:500". Likewise the track "03/12" trims to "03".
    list.AudioDurationShowMilliseconds = true;
    EXPECT_EQ(text(flvColAudioSampleRate), "44100");
    EXPECT_EQ(text(flvColAudioBitRate), "320");
    EXPECT_EQ(text(flvColAudioTrack), "03");
    EXPECT_EQ(text(flvColAudioDuration), "04:05:500");
    list.VideoDurationShowMilliseconds = true;
    // The video's 3725.25 s shows as 01:02:05 plus 250 ms.
    EXPECT_EQ(text(flvColVideoDuration), "01:02:05:250");
    list.CombinedDurationShowMilliseconds = true;
    // The combined duration takes the audio record's 245.5 s.
    EXPECT_EQ(text(flvColCombinedDuration), "04:05:500");
    list.FileSizeType = sizeTypeByte;
    // The byte unit shows the whole count with "." thousands.
    EXPECT_EQ(text(flvColSize), "1.048.575 Byte");
    list.FileSizeType = sizeTypeMB;
    list.FileSizeDecimalPlaces = 1;
    list.FileSizeIncludeUnit = false;
    // 1048575 / 1048576 = 0.99999..., which rounds to "1,0" at one decimal, with no unit.
    EXPECT_EQ(text(flvColSize), "1,0");
    list.DateFormat = "yyyy-mm-dd";
    // DateFormat alone decides the date text, so a date-only format drops the time.
    EXPECT_EQ(text(flvColDate), "2024-02-29");
}

TEST_F(CellTexts, SizeRule)
{
    // Best unit, three decimals, "," thousands and "." decimals (English style here).
    FormatSettings.DecimalSeparator = ".";
    FormatSettings.ThousandSeparator = ",";
    TFileListViewCore list;
    FillTwoEntries(list);
    const auto& column = Column(list, flvColSize);
    struct {
        std::int64_t Size;
        bool Unit;
        const char* Text;
    } const cases[] = {
        {1023, true, "1,023 Byte"},          {1024, true, "1.000 KB"},
        {1048575, true, "1,023.999 KB"},     {1048576, true, "1.000 MB"},
        {std::int64_t{1} << 40, true, "1.000 TB"}, {(std::int64_t{1} << 30) * 3 / 2, true, "1.500 GB"},
        {0, true, "0 Byte"},                 {0, false, "0"},
        {-5000, true, "-5,000 Byte"},
    };
    // Each case rewrites entry 0's size and the unit flag before reading the same column.
    for (const auto& c : cases) {
        list.Items()[0].Size = c.Size;
        list.FileSizeIncludeUnit = c.Unit;
        EXPECT_EQ(list.GetEntryCellText(0, column), c.Text) << c.Size;
    }
}

TEST_F(CellTexts, ColorDepthRule)
{
    // Format 0 shows bits, format 1 the colour count 2^depth, and format 2 a class name. Any other
    // format gives "".
    struct {
        std::int32_t Depth, Format;
        bool Unit;
        const char* Text;
    } const cases[] = {
        {8, 0, false, "8"},
        {8, 0, true, "8 bit"},
        {8, 1, false, "256"},
        {8, 1, true, "256 Farben"},
        {62, 1, false, "4611686018427387904"},
        {63, 1, true, ""}, // no 64-bit count
        {64, 1, false, ""},
        {-1, 1, false, "0"},
        {1, 2, false, "Monochrom"},
        {15, 2, false, "High Color"},
        {16, 2, false, "High Color"},
        {24, 2, false, "True Color"},
        {30, 2, false, "Deep Color"},
        {48, 2, false, "Deep Color"},
        {8, 2, false, "8 bit"}, // unit whatever the flag
        {8, 3, true, ""},
        {8, -1, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorDepthToText(c.Depth, c.Format, c.Unit, "Farben"), c.Text)
            << c.Depth << " in format " << c.Format;
}

TEST_F(CellTexts, ResolutionRule)
{
    // Res is a resolution in Unit (1 dpi, 2 dpc, 0 none given). Format 0 keeps it, 1 converts to
    // dpi, 2 to dpc, 3 gives Pixels as inches and 4 as centimetres. Flag adds the unit.
    struct {
        std::int32_t Res, Pixels, Unit, Format;
        bool Flag;
        const char* Text;
    } const cases[] = {
        {0, 3000, 1, 0, true, " "},
        {0, 3000, 2, 3, false, " "},
        {0, 3000, 9, 7, false, " "},
        {300, 3000, 1, 0, true, "300 dpi"},
        {300, 3000, 2, 0, true, "300 dpc"},
        {300, 3000, 0, 0, true, "300"},
        {300, 3000, 5, 0, true, ""},
        {300, 3000, 5, 0, false, "300"},
        {300, 3000, 2, 1, true, "762 dpi"},
        {300, 3000, 2, 1, false, "762"},
        {300, 3000, 0, 1, true, "300 dpi"},
        {300, 3000, 1, 2, true, "118 dpc"},
        {118, 3000, 2, 2, true, "118 dpc"},
        {300, 3000, 1, 3, true, "10,00 in"},
        {118, 3000, 2, 3, true, "10,01 in"},
        {300, 0, 1, 3, true, "0 in"},
        {-300, 3000, 1, 3, false, "0"},
        {300, 3000, 1, 4, true, "25,40 cm"},
        {300, 3000, 2, 4, false, "10,00"},
        {300, -1, 2, 4, false, "0"},
        {300, 3000, 7, 1, true, " dpi"},
        {300, 3000, 7, 4, false, ""},
        {300, 3000, 1, 5, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolutionToText(c.Res, c.Pixels, c.Unit, c.Format, c.Flag), c.Text)
            << c.Res << "/" << c.Pixels << " unit " << c.Unit << " format " << c.Format;
}

TEST_F(CellTexts, FramesPerSecond)
{
    // At most two decimals, with trailing zeros dropped: 23.976 gives "23,98" and 25.0 gives "25".
    // Zero and negative rates give "0", and NaN gives "".
    EXPECT_EQ(FramesPerSecondToText(29.97), "29,97");
    EXPECT_EQ(FramesPerSecondToText(25.0), "25");
    EXPECT_EQ(FramesPerSecondToText(23.976), "23,98");
    EXPECT_EQ(FramesPerSecondToText(12.5), "12,5");
    EXPECT_EQ(FramesPerSecondToText(0), "0");
    EXPECT_EQ(FramesPerSecondToText(-0.001), "0");
    EXPECT_EQ(FramesPerSecondToText(std::nan("")), "");
}

TEST_F(CellTexts, CustomColumns)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    // Number indexes the custom arrays from 0, so Number 1 reads "zwei".
    list.Items()[0].CustomStrColumns = {"eins", "zwei"};
    list.Items()[0].CustomIntColumns = {0, 0};
    TFileListViewColumnInfo str;
    str.ColumnType = flvColCustomStr;
    str.Number = 1;
    EXPECT_EQ(list.GetEntryCellText(0, str), "zwei");
    // An index past an entry's array, or an entry with no array at all, reads "".
    str.Number = 2; // entries added before the column existed
    EXPECT_EQ(list.GetEntryCellText(0, str), "");
    EXPECT_EQ(list.GetEntryCellText(1, str), "");

    TFileListViewColumnInfo num;
    num.ColumnType = flvColCustomInt;
    num.Number = 1;
    // ShowOption uses the value as an index into these names. Out-of-range values show as the
    // number itself.
    num.DropDownValues = {"rot", "grün", "blau"};
    // Packed 2024-02-29 13:05:08: date 0x585D, time 0x68A4.
    const std::int64_t packed = (std::int64_t{0x585D} << 16) | 0x68A4;
    const std::int64_t midnight = std::int64_t{0x585D} << 16;
    // ShowOption uses only the low 32 bits, so this value picks index 2, "blau".
    const std::int64_t high = (std::int64_t{1} << 32) + 2; // the low 32 bits are 2
    struct {
        TFileListViewFormatType Format;
        std::int64_t Value;
        const char* Text;
    } const cases[] = {
        {flvFormatDefault, -9000000000, "-9000000000"},
        {flvFormatShowOption, 2, "blau"},
        {flvFormatShowOption, 3, "3"},
        {flvFormatShowOption, -1, "-1"},
        {flvFormatShowOption, high, "blau"},
        {flvFormatSecToHMS, 3725, "01:02:05"},
        {flvFormatSecToHMS, 59, "00:00:59"},
        {flvFormatSecToMSorHMS, 59, "00:59"},
        {flvFormatSecToMSorHMS, 3725, "01:02:05"},
        {flvFormatBytesToBestUnit, 1536, "1,500 KB"},
        {flvFormatBytesToBestUnit, 5000000000000, "4,547 TB"},
        {flvFormatFileDate, packed, "29.02.2024 13:05:08"},
        {flvFormatFileDate, midnight, "29.02.2024"},
        {flvFormatFileDate, 0, ""},                                  // month 0
        {flvFormatFileDate, (std::int64_t{0x585D} << 16) | 0xC000, ""}, // hour 24
        {flvFormatFileDate, (std::int64_t{0x585D} << 16) | 0x001E, ""}, // second 60
        {flvFormatFileDate, std::int64_t{0x585E} << 16, ""},        // 30 February
        {flvFormatLeadingZeros2, 7, "07"},
        {flvFormatLeadingZeros3, 7, "007"},
        {flvFormatLeadingZeros3, 12345, "12345"},
        {flvFormatLeadingZeros4, 42, "0042"},
        {flvFormatPercentFromInt, 85, "85 %"},
        {static_cast<TFileListViewFormatType>(10), 85, ""},
    };
    // The same entry and column are reused, with only the value and FormatType changed each time.
    for (const auto& c : cases) {
        list.Items()[0].CustomIntColumns[1] = c.Value;
        num.FormatType = c.Format;
        EXPECT_EQ(list.GetEntryCellText(0, num), c.Text) << "format " << c.Format << " value " << c.Value;
    }
    // The size options of the list apply to byte counts.
    num.FormatType = flvFormatBytesToBestUnit;
    list.Items()[0].CustomIntColumns[1] = 1536;
    // The list's FileSizeType and IncludeUnit also govern byte-count custom columns, so 1536 shows
    // as "1.536".
    list.FileSizeType = sizeTypeByte;
    list.FileSizeIncludeUnit = false;
    EXPECT_EQ(list.GetEntryCellText(0, num), "1.536");
}

TEST_F(CellTexts, DynamicColumn)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    TFileListViewColumnInfo dynamic;
    dynamic.ColumnType = flvColCustomDynamicContent;
    dynamic.Number = 5;
    // With no fetch handler set, a dynamic cell reads "?".
    EXPECT_EQ(list.GetEntryCellText(0, dynamic), "?");

    // The handler receives the entry index, the column's Number as the fetch ID, the entry's ID
    // and its FilePath. The content arrives empty.
    list.OnFetchDynamicColumnContent = [](TFileListViewCore&, std::int32_t AIndex, std::int32_t AFetchID,
                                          const std::string& AFileName, std::int32_t& AID, std::string& AContent) {
        EXPECT_TRUE(AContent.empty());
        AContent = std::to_string(AIndex) + "/" + std::to_string(AFetchID) + "/" + std::to_string(AID) + "/" +
                   AFileName;
        AID = 99;
    };
    // The ID the handler writes back replaces the entry's ID, here 7 becoming 99.
    EXPECT_EQ(list.GetEntryCellText(0, dynamic), "0/5/7//music/Band/Album/Song.mp3");
    EXPECT_EQ(list.Items()[0].ID, 99);

    // A handler that empties the list while painting leaves no entry behind to write to.
    list.OnFetchDynamicColumnContent = [](TFileListViewCore& ASender, std::int32_t, std::int32_t,
                                          const std::string&, std::int32_t& AID, std::string& AContent) {
        ASender.Items().clear();
        AID = 1;
        AContent = "gone";
    };
    // The fetched text is still returned, even though the entry it came from has gone.
    EXPECT_EQ(list.GetEntryCellText(1, dynamic), "gone");
    EXPECT_TRUE(list.Items().empty());
}

TEST_F(CellTexts, RowsFollowTheViewFilter)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    // Shown columns are indexes into ColumnInfos, and index 18 is checked next to be Numbering.
    list.ShownColumns = {0, 18}; // Name, Number
    ASSERT_EQ(list.ColumnInfos()[18].ColumnType, flvColNumbering);
    TStrArray row;
    ASSERT_TRUE(list.GetRowTexts(1, row));
    EXPECT_EQ(row, (TStrArray{"Docs", "2"}));
    // A failing GetRowTexts also clears the row.
    EXPECT_FALSE(list.GetRowTexts(2, row)); // beyond the entries: nothing
    EXPECT_TRUE(row.empty());
    EXPECT_FALSE(list.GetRowTexts(-1, row));

    // With the filter on, row 0 shows entry 1 and still numbers it 2.
    list.FilterOn = true;
    // Row r shows entry FilteredIndexes[r]. Index 5 points past the two entries, so row 1 fails.
    list.FilteredIndexes = {1, 5};
    ASSERT_TRUE(list.GetRowTexts(0, row));
    EXPECT_EQ(row, (TStrArray{"Docs", "2"}));
    EXPECT_FALSE(list.GetRowTexts(1, row)); // a stale index
    EXPECT_FALSE(list.GetRowTexts(2, row)); // beyond FilteredIndexes
    // GetRowCellText takes a row and a shown-column position, not a ColumnInfos index.
    EXPECT_EQ(list.GetRowCellText(0, 1), "2");
    EXPECT_EQ(list.GetRowCellText(0, 2), ""); // no such header column

    list.ShownColumns.clear();
    // With no shown columns a row has no texts, and the call reports false.
    EXPECT_FALSE(list.GetRowTexts(0, row));
}

TEST_F(CellTexts, SelectionReportsTheEntry)
{
    TFileListViewCore list;
    FillTwoEntries(list);
    struct TReport {
        std::int32_t Row, Index, ID;
        bool Selected;
        std::string FileName;
    };
    std::vector<TReport> reports;
    // Records every report so the test can check the row, the entry index, the ID, the selected
    // flag and the path.
    list.OnSelectFileListItem = [&](TFileListViewCore&, std::int32_t ARow, bool ASelected, std::int32_t AIndex,
                                    std::int32_t AID, const std::string& AFileName) {
        reports.push_back({ARow, AIndex, AID, ASelected, AFileName});
    };

    // The report carries the entry's FilePath, not its FileName, and LastSelectedIndex takes the
    // entry index.
    list.HandleSelectItem(0, true);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Index, 0);
    EXPECT_EQ(reports[0].ID, 7);
    EXPECT_TRUE(reports[0].Selected);
    EXPECT_EQ(reports[0].FileName, "/music/Band/Album/Song.mp3");
    EXPECT_EQ(list.LastSelectedIndex, 0);

    // Row -1 sets LastSelectedIndex to -1. A row past the entries keeps the row number, and
    // neither case sends a report.
    list.HandleSelectItem(-1, false); // no item
    EXPECT_EQ(list.LastSelectedIndex, -1);
    list.HandleSelectItem(4, true); // beyond the entries: the row number is kept
    EXPECT_EQ(list.LastSelectedIndex, 4);
    EXPECT_EQ(reports.size(), 1u);

    list.FilterOn = true;
    list.FilteredIndexes = {1};
    // With the filter on, row 0 maps to entry 1, and entry 1 is what gets reported and stored.
    list.HandleSelectItem(0, false);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].Row, 0);
    EXPECT_EQ(reports[1].Index, 1);
    EXPECT_FALSE(reports[1].Selected);
    EXPECT_EQ(list.LastSelectedIndex, 1);
    list.HandleSelectItem(1, true); // beyond FilteredIndexes: nothing changes
    EXPECT_EQ(list.LastSelectedIndex, 1);
    EXPECT_EQ(reports.size(), 2u);

    // Without a handler the index is still kept.
    list.OnSelectFileListItem = nullptr;
    list.FilterOn = false;
    list.HandleSelectItem(0, true);
    EXPECT_EQ(list.LastSelectedIndex, 0);
}

namespace {
// Title provider that names only the size kind and returns "?" for all other kinds.
std::string GermanTitle(TFileListViewColumnType AType)
{
    return AType == flvColSize ? "Größe" : "?";
}

// Counts each DoColumnCaptionsChanged call, so the test can see when a caption change asks for a
// refresh.
class TCaptionList : public TFileListViewCore {
public:
    int CaptionRefreshes = 0;

protected:
    void DoColumnCaptionsChanged() override { ++CaptionRefreshes; }
};
} // namespace

TEST_F(CellTexts, ColumnCaptionsAndTitles)
{
    TCaptionList list;
    // A fresh list shows Name, Date, Size and Path, and renaming the size column refreshes the
    // captions once.
    list.SetColumnCaption(flvColSize, "Größe");
    EXPECT_EQ(list.GetHeaderCaptions(), (TStrArray{"Name", "Date", "Größe", "Path"}));
    EXPECT_EQ(list.CaptionRefreshes, 1);
    // No column info of that kind and number: nothing happens.
    list.SetColumnCaption(flvColSize, 1, "X");
    list.SetColumnCaption(flvColCustomStr, 0, "X");
    EXPECT_EQ(list.CaptionRefreshes, 1);
    EXPECT_EQ(list.ColumnInfos().size(), 69u);

    std::string title;
    // Without a ColumnTitleProvider the title is "NOT IMPLEMENTED". With one set, its answer is
    // used.
    list.GetColumnTypeTitle(flvColSize, title);
    EXPECT_EQ(title, "NOT IMPLEMENTED");
    list.ColumnTitleProvider = &GermanTitle;
    list.GetColumnTypeTitle(flvColSize, title);
    EXPECT_EQ(title, "Größe");
}

TEST_F(CellTexts, DisplayOptionDefaults)
{
    // The image display options start at format 0 with no unit, and no row is selected.
    TFileListViewCore list;
    EXPECT_EQ(list.ImageColorDepthFormat, 0);
    EXPECT_FALSE(list.ImageColorDepthIncludeUnit);
    EXPECT_EQ(list.ImageResHorizFormat, 0);
    EXPECT_FALSE(list.ImageResHorizIncludeUnit);
    EXPECT_EQ(list.ImageResVertFormat, 0);
    EXPECT_FALSE(list.ImageResVertIncludeUnit);
    EXPECT_EQ(list.LastSelectedIndex, -1);
}
