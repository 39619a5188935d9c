// The text outputs as lines made when they are read (the preview's source):
// every line is the line of the text made whole, in every format, flat and
// grouped, under option sets that change what stands around the rows; a
// sort makes no row until lines are read; a change of entries or values
// measures them again. And a grouped TXT written in pieces looks at the
// blanks it holds back once.
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelUnicode.h"
#include "tests/filelist/FileListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The lines of AText as a plain-text editor breaks them.
std::vector<std::string> EditorLines(const std::string& AText)
{
    std::vector<std::size_t> starts;
    FindTextLineStarts(AText, starts);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? TextLineEndBefore(AText, starts[i + 1]) : AText.size();
        lines.push_back(AText.substr(starts[i], end - starts[i]));
    }
    return lines;
}

// Every line made when read is the whole text's line; the whole text is the
// writer's; no line is wider than the columns the lines give. True when the
// lines were made one by one (not held whole).
bool ExpectTheWholeTextsLines(TFileListViewCore& AList, std::int32_t AFormat, bool AOrderOnly,
                              const std::string& AWhat)
{
    std::string whole;
    AList.ExportToText(AFormat, whole);
    const std::unique_ptr<TFileListTextLines> lines = AList.ExportToTextLines(AFormat);
    if (lines->IsWhole()) {
        EXPECT_TRUE(lines->WholeText() == whole) << AWhat;
        return false;
    }
    EXPECT_TRUE(lines->MakeWholeText() == whole) << AWhat;
    const std::vector<std::string> expected = EditorLines(whole);
    EXPECT_EQ(lines->LineCount(), expected.size()) << AWhat;
    for (std::size_t i = 0; i < expected.size() && i < lines->LineCount(); ++i) {
        const std::string line = lines->Line(i);
        if (line != expected[i]) {
            ADD_FAILURE() << AWhat << " line " << i << ": \"" << line << "\" instead of \"" << expected[i] << "\"";
            break;
        }
        if (!AOrderOnly) {
            EXPECT_LE(Utf8DisplayWidth(line), lines->Columns()) << AWhat << " line " << i;
        }
    }
    return true;
}

struct TOptionSet {
    const char* Name;
    std::function<void(TFileListViewExportFormatInfo&)> Apply;
};

const TOptionSet kOptionSets[] = {
    {"defaults", [](TFileListViewExportFormatInfo&) {}},
    {"framed",
     [](TFileListViewExportFormatInfo& f) {
         f.TitleLine = f.HeaderRow = f.TXTUnderline = f.GroupTitles = f.GroupHeaderRows = f.GroupSummaries = true;
         f.SummaryFileCount = f.SummarySize = f.SummaryDuration = f.SummaryLineCount = true;
         f.NameAsLink = true;
     }},
    {"bare",
     [](TFileListViewExportFormatInfo& f) {
         f.TitleLine = f.HeaderRow = f.TXTUnderline = f.GroupTitles = f.GroupHeaderRows = f.GroupSummaries = false;
         f.SummaryFileCount = f.SummarySize = f.SummaryDuration = false;
         f.NameAsLink = false;
     }},
    {"patterns",
     [](TFileListViewExportFormatInfo& f) {
         f.TitleLine = f.HeaderRow = f.TXTUnderline = true;
         f.TXTFillText = "ab";
         f.TXTColumnSeparator = " | ";
         f.TXTUnderlineText = "=-";
         f.CSVSeparator = "%tab%";
         f.CSVEnclosure = "'";
         f.CSVQuoteOnlyIfNecessary = false;
         f.HTMLFormattingLevel = 0;
     }},
    {"no fill",
     [](TFileListViewExportFormatInfo& f) {
         f.TXTFillText = "";
         f.TXTUnderlineText = "";
         f.TXTUnderline = true;
         f.HTMLFormattingLevel = 1;
     }},
    {"captions in groups only",
     [](TFileListViewExportFormatInfo& f) {
         f.HeaderRow = false;
         f.GroupHeaderRows = f.GroupTitles = true;
         f.SummaryFileCount = true;
     }},
};

// Output columns: a mix; a right-aligned size first (the bare grouped table
// starts with its blanks); a column empty for every entry (rows of blanks
// only, which the grouped table trims away).
const std::vector<TFileListViewColumnTypeIndexRecArr> kColumnSets = {
    {{flvColNumbering, 0}, {flvColName, 0}, {flvColExt, 0}, {flvColSize, 0}, {flvColDateModified, 0},
     {flvColType, 0}, {flvColPath, 0}},
    {{flvColSize, 0}, {flvColName, 0}},
    {{flvColAudioArtist, 0}},
};

class FileListTextLines : public TPinnedFormatTest {};

} // namespace

TEST_F(FileListTextLines, EveryLineIsTheLineOfTheWholeText)
{
    std::size_t made = 0;
    std::size_t cases = 0;
    for (const TOptionSet& options : kOptionSets) {
        for (std::size_t c = 0; c < kColumnSets.size(); ++c) {
            TFileListViewCore list;
            FillMixedList(list, 40, false);
            options.Apply(list.ExportFormatInfo);
            list.ExportColumns = kColumnSets[c];
            for (const bool grouped : {false, true}) {
                list.GroupedOutput = grouped;
                for (const std::int32_t format : {0, 1, 3, 4}) {
                    const std::string what = std::string(options.Name) + " columns " + std::to_string(c) +
                                             (grouped ? " grouped" : " flat") + " format " + std::to_string(format);
                    made += ExpectTheWholeTextsLines(list, format, false, what) ? 1 : 0;
                    ++cases;
                }
            }
        }
    }
    // Only a grouped TXT of nothing but blanks is no lines (its text is empty).
    EXPECT_GE(made, cases - 6);
}

// Lines that cannot be made row by row: a cell or a separator that breaks a
// line. The text is then held whole, the writer's bytes.
TEST_F(FileListTextLines, ALineBreakInsideARowKeepsTheTextWhole)
{
    for (const char* name : {"two\r\nlines.txt", "lone\nfeed.txt", "line\xE2\x80\xA8separator.txt"}) {
        TFileListViewCore list;
        FillMixedList(list, 20, false);
        list.ExportColumns = kColumnSets[0];
        list.Items()[7].FileName = name;
        for (const bool grouped : {false, true}) {
            list.GroupedOutput = grouped;
            for (const std::int32_t format : {0, 1, 3, 4})
                EXPECT_FALSE(ExpectTheWholeTextsLines(list, format, false, name + std::to_string(format)));
        }
    }
    TFileListViewCore list;
    FillMixedList(list, 20, false);
    list.ExportColumns = kColumnSets[0];
    list.ExportFormatInfo.TXTColumnSeparator = "\n";
    list.ExportFormatInfo.CSVSeparator = "\r\n";
    EXPECT_FALSE(ExpectTheWholeTextsLines(list, 0, false, "separator"));
    EXPECT_FALSE(ExpectTheWholeTextsLines(list, 1, false, "separator"));
    // A heading that breaks a line elsewhere than at CR or LF is no blank to trim.
    list.GroupedOutput = true;
    list.ExportFormatInfo.TXTColumnSeparator = " ";
    list.ExportFormatInfo.TitleLine = true;
    list.ExportFormatInfo.TitleText = "\xE2\x80\xA8";
    EXPECT_FALSE(ExpectTheWholeTextsLines(list, 0, false, "title"));
}

// The cells' widths do not depend on the entries' order: after a sort the
// lines are laid out without making a row, and a line makes its own row
// only. Entries or values that change are measured again.
TEST_F(FileListTextLines, ASortMakesNoRowUntilALineIsRead)
{
    constexpr std::int32_t kEntries = 3000;
    TFileListViewCore list;
    FillMixedList(list, kEntries, false);
    list.ExportColumns = kColumnSets[0];
    list.RowsPerThread = 500;
    for (const bool grouped : {false, true}) {
        list.GroupedOutput = grouped;
        const std::string what = grouped ? "grouped" : "flat";
        std::uint64_t made = list.ExportRowsMade();
        std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
        // Measured once; the grouped table keeps the measure (only its
        // trimming looks at its first and last lines).
        if (grouped)
            EXPECT_LE(list.ExportRowsMade() - made, 2u) << what;
        else
            EXPECT_GE(list.ExportRowsMade() - made, static_cast<std::uint64_t>(kEntries)) << what;

        list.SortItems(flvColName, 0, false);
        made = list.ExportRowsMade();
        lines = list.ExportToTextLines(0);
        // The trimming of a grouped table looks at its first and last lines.
        EXPECT_LE(list.ExportRowsMade() - made, 2u) << what;
        made = list.ExportRowsMade();
        for (std::size_t i = 100; i < 130; ++i)
            lines->Line(i);
        EXPECT_EQ(list.ExportRowsMade() - made, 30u) << what;
        ExpectTheWholeTextsLines(list, 0, true, what + " sorted");
        list.SortItems(flvColSize, 0, true);
        ExpectTheWholeTextsLines(list, 0, true, what + " sorted again");

        // A longer name: the widths are measured again, also for a sort.
        list.Items()[17].FileName += " and a much longer name than any other";
        made = list.ExportRowsMade();
        ExpectTheWholeTextsLines(list, 0, true, what + " longer name");
        EXPECT_GE(list.ExportRowsMade() - made, static_cast<std::uint64_t>(kEntries)) << what;
    }
    // Values a reader hands over count as changed values.
    list.GroupedOutput = false;
    list.ExportColumns = kColumnSets[2];
    list.Items()[3].AudioInfoIndex = 0; // no record yet: an empty cell
    list.ExportToTextLines(0);
    TFileListViewAudioInfo audio;
    audio.Done = true;
    audio.Artist = "An artist wider than the empty column";
    list.AudioInfos.push_back(audio);
    list.ReadOutHandedOver(flvReaderAudio, 0);
    const std::uint64_t made = list.ExportRowsMade();
    ExpectTheWholeTextsLines(list, 0, true, "handed over");
    EXPECT_GE(list.ExportRowsMade() - made, static_cast<std::uint64_t>(kEntries));
}

// A grouped TXT written in pieces holds back a trailing run of blank rows
// until it knows whether text follows. Every byte it holds back is looked at
// once: 12,000 blank rows after a row with text cost what their bytes cost,
// not their bytes again for every row.
TEST_F(FileListTextLines, HeldBackBlankRowsAreLookedAtOnce)
{
    TFileListViewCore list;
    FillMixedList(list, 12000, false);
    TFileListViewAudioInfo audio;
    audio.Done = true;
    audio.Artist = std::string(100, 'A');
    list.AudioInfos.push_back(audio);
    list.Items()[0].AudioInfoIndex = 0;
    for (TFileListViewItem& item : list.Items())
        item.TypeCategory = 1;
    list.ExportColumns = {{flvColAudioArtist, 0}};
    list.GroupedOutput = true;
    list.ExportFormatInfo.SummaryFileCount = true;
    std::string whole;
    list.ExportToText(0, whole);
    ASSERT_GT(whole.size(), std::size_t(1) << 20);
    const std::uint64_t scanned = list.ExportBlanksScanned();
    std::string joined;
    list.ExportToText(0, [&joined](std::string_view APiece) { joined.append(APiece); });
    EXPECT_TRUE(joined == whole);
    EXPECT_LE(list.ExportBlanksScanned() - scanned, 2 * whole.size());
}

namespace {

// Every entry gets an audio, a text and a checksum record of its own, empty
// as a launch leaves them, so values can arrive for any of them.
void GiveEveryEntryRecords(TFileListViewCore& AList)
{
    AList.AudioInfos.clear();
    AList.TextInfos.clear();
    AList.CheckSumInfos.clear();
    for (std::size_t i = 0; i < AList.Items().size(); ++i) {
        TFileListViewItem& item = AList.Items()[i];
        const auto index = static_cast<std::int32_t>(i);
        TFileListViewAudioInfo audio;
        AList.AudioInfos.push_back(audio);
        item.AudioInfoIndex = index;
        TFileListViewTextInfo text;
        AList.TextInfos.push_back(text);
        item.TextInfoIndex = index;
        AList.CheckSumInfos.Append();
        item.CheckSumInfoIndex = index;
    }
}

} // namespace

// The measure a column change or a hand-over leaves is the measure made
// anew: over random column sets, values arriving (wider and narrower than
// before), changed cell formats, entries and sorts, the preview's lines are
// the whole text's lines in TXT and DIF. A width kept from before the change
// would pad the TXT table differently.
TEST_F(FileListTextLines, AKeptMeasureIsTheMeasureMadeAnew)
{
    TFileListViewCore list;
    FillMixedList(list, 200, false);
    list.RowsPerThread = 64;
    GiveEveryEntryRecords(list);
    list.ExportFormatInfo.SummaryLineCount = true;
    const TFileListViewColumnType pool[] = {
        flvColName,         flvColSize,           flvColExt,       flvColNumbering,      flvColType,
        flvColDateModified, flvColAudioArtist,    flvColAudioTitle, flvColTextLineCount, flvColCheckSumMD5,
        flvColCheckSumSHA1, flvColCombinedDuration, flvColPath,    flvColAttributeHidden};
    std::mt19937 random(20261215);
    const auto pick = [&random](std::size_t ACount) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, ACount - 1)(random));
    };
    const auto text = [&](std::size_t AMax) { return std::string(pick(AMax + 1), static_cast<char>('a' + pick(26))); };
    std::size_t lineSets = 0;
    for (std::int32_t step = 0; step < 120; ++step) {
        const std::size_t entry = pick(static_cast<std::size_t>(list.GetItemCount()));
        std::string what = "step " + std::to_string(step) + ": ";
        switch (pick(8)) {
        case 0:
        case 1: {
            TFileListViewColumnTypeIndexRecArr columns;
            for (std::size_t n = 1 + pick(4); n > 0; --n)
                columns.push_back({pool[pick(std::size(pool))], 0});
            list.ExportColumns = columns;
            what += "columns";
            break;
        }
        case 2: {
            // Every value anew, the widest of a new width: wider or narrower
            // than before.
            const std::size_t widest = pick(31);
            for (TFileListViewAudioInfo& audio : list.AudioInfos) {
                audio.Artist = text(widest);
                audio.Title = text(8);
                audio.Done = true;
            }
            list.AudioInfos[entry].Artist = std::string(widest, 'w');
            list.ReadOutHandedOver(flvReaderAudio, static_cast<std::int32_t>(entry));
            what += "audio values";
            break;
        }
        case 3: {
            const std::int64_t widest = std::int64_t{1} << (3 * pick(8));
            for (std::size_t i = 0; i < list.TextInfos.size(); ++i) {
                list.TextInfos[i].Lines = static_cast<std::int64_t>(pick(static_cast<std::size_t>(widest)));
                list.TextInfos[i].Done = true;
            }
            list.TextInfos[entry].Lines = widest;
            list.ReadOutHandedOver(flvReaderText, static_cast<std::int32_t>(entry));
            what += "text values";
            break;
        }
        case 4: {
            // Digests for all or for none.
            const bool digests = pick(2) == 0;
            for (std::size_t i = 0; i < list.CheckSumInfos.size(); ++i) {
                const auto index = static_cast<std::int32_t>(i);
                if (digests) {
                    list.CheckSumInfos.SetText(index, 0, "D41D8CD98F00B204E9800998ECF8427E");
                    list.CheckSumInfos.SetText(index, 3, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
                } else {
                    list.CheckSumInfos.Set(index, 0, {});
                    list.CheckSumInfos.Set(index, 3, {});
                }
            }
            list.ReadOutHandedOver(flvReaderCheckSums, static_cast<std::int32_t>(entry));
            what += "checksum values";
            break;
        }
        case 5:
            switch (pick(4)) {
            case 0: list.ExportFormatInfo.NameWithPath = !list.ExportFormatInfo.NameWithPath; break;
            case 1: list.ExportFormatInfo.SizeType = static_cast<std::int32_t>(pick(4)); break;
            case 2: list.Texts.TypeNames[pick(list.Texts.TypeNames.size())] = text(25); break;
            default: FormatSettings.ThousandSeparator = pick(2) == 0 ? "." : " ' "; break;
            }
            list.ExportFormatInfo.SizeThousandSeparator = true;
            what += "cell formats";
            break;
        case 6:
            list.Items()[entry].FileName = text(40);
            what += "entry";
            break;
        default:
            list.SortItems(pick(2) == 0 ? flvColName : flvColSize, 0, pick(2) == 0);
            what += "sort";
            break;
        }
        for (const std::int32_t format : {0, 4})
            lineSets += ExpectTheWholeTextsLines(list, format, false, what + " format " + std::to_string(format)) ? 1 : 0;
        if (HasFailure())
            break;
    }
    EXPECT_GE(lineSets, 200u);
}

// A column change or values handed over measure what changed only: a new
// column's cells, a column that shows the reader's records; a column taken
// away or values no column shows measure nothing. A change of the cell
// formats measures every column again.
TEST_F(FileListTextLines, AChangeMeasuresOnlyWhatChanged)
{
    constexpr std::uint64_t kEntries = 2000;
    TFileListViewCore list;
    FillMixedList(list, static_cast<std::int32_t>(kEntries), false);
    list.RowsPerThread = 500;
    GiveEveryEntryRecords(list);
    const TFileListViewColumnTypeIndexRecArr nameAndSize = {{flvColName, 0}, {flvColSize, 0}};
    list.ExportColumns = nameAndSize;
    list.SortItems(flvColName, 0, false);
    list.SortItems(flvColSize, 0, false);
    list.ExportToTextLines(0);

    struct TStep {
        const char* What;
        std::function<void()> Change;
        std::uint64_t Cells;
        std::uint64_t Rows;
    };
    const TStep steps[] = {
        {"MD5 ticked", [&] { list.ExportColumns.push_back({flvColCheckSumMD5, 0}); }, kEntries, kEntries},
        {"digests handed over",
         [&] {
             list.CheckSumInfos.SetText(5, 0, "D41D8CD98F00B204E9800998ECF8427E");
             list.ReadOutHandedOver(flvReaderCheckSums, 5);
         },
         kEntries, kEntries},
        {"MD5 unticked", [&] { list.ExportColumns = nameAndSize; }, 0, 0},
        {"MD5 ticked again", [&] { list.ExportColumns.push_back({flvColCheckSumMD5, 0}); }, 0, 0},
        {"audio values no column shows",
         [&] {
             list.AudioInfos[3].Artist = "Artist";
             list.ReadOutHandedOver(flvReaderAudio, 3);
         },
         0, 0},
        {"sorted", [&] { list.SortItems(flvColName, 0, true); }, 0, 0},
        {"cell formats", [&] { list.ExportFormatInfo.SizeDecimalPlaces = 1; }, 3 * kEntries, kEntries},
        {"an entry", [&] { list.Items()[9].FileName = "renamed"; }, 3 * kEntries, kEntries},
    };
    for (const TStep& step : steps) {
        step.Change();
        for (const std::int32_t format : {0, 4}) {
            const std::uint64_t cells = list.ExportCellsMeasured();
            const std::uint64_t rows = list.ExportRowsMade();
            const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(format);
            const bool first = format == 0;
            EXPECT_EQ(list.ExportCellsMeasured() - cells, first ? step.Cells : 0u) << step.What << " " << format;
            EXPECT_EQ(list.ExportRowsMade() - rows, first ? step.Rows : 0u) << step.What << " " << format;
        }
        ExpectTheWholeTextsLines(list, 0, false, step.What);
    }
}

// Whatever the window does to the list between two previews, the second
// preview's lines are the whole text's lines: removing entries (and with
// them their records), the language, the size unit, the date format, the
// name and path options, a column twice, captions, grouping, the view
// filter, a drag, values handed over. Each change makes some column wider
// or narrower, so a width kept from before it would pad the table apart
// from the whole text.
TEST_F(FileListTextLines, EveryChangeOfTheWindowIsSeenByThePreview)
{
    struct TChange {
        const char* What;
        std::function<void(TFileListViewCore&)> Apply;
    };
    const auto longest = [](TFileListViewCore& AList) {
        std::size_t widest = 0;
        for (std::size_t i = 1; i < AList.Items().size(); ++i)
            if (Utf8DisplayWidth(AList.Items()[i].FilePath) > Utf8DisplayWidth(AList.Items()[widest].FilePath))
                widest = i;
        return widest;
    };
    const TChange changes[] = {
        {"the widest entry removed",
         [](TFileListViewCore& AList) { AList.RemoveFilesOrFolders(false, true); }},
        {"files removed", [](TFileListViewCore& AList) { AList.RemoveFilesOrFolders(true, false); }},
        {"entries cut by the limit", [](TFileListViewCore& AList) { AList.SetFileLimit(3); }},
        {"entries with a status removed", [](TFileListViewCore& AList) { AList.RemoveByStatus(2, true); }},
        {"language: status and type names, yes and no",
         [](TFileListViewCore& AList) {
             for (std::string& text : AList.Texts.StatusTexts)
                 text = "Ein viel l\xC3\xA4ngerer Zustand";
             for (std::string& text : AList.Texts.TypeNames)
                 text = "Ein viel l\xC3\xA4ngerer Typ";
             AList.ExportFormatInfo.HiddenYesText = "Jawohl, versteckt";
             AList.ExportFormatInfo.HiddenNoText = "Nein";
         }},
        {"language: month names",
         [](TFileListViewCore&) {
             for (std::string& name : FormatSettings.LongMonthNames)
                 name = "M";
         }},
        {"size in MB", [](TFileListViewCore& AList) { AList.ExportFormatInfo.SizeType = sizeTypeMB; }},
        {"size in the best unit", [](TFileListViewCore& AList) { AList.ExportFormatInfo.SizeType = sizeTypeBestUnit; }},
        {"date format",
         [](TFileListViewCore& AList) { AList.ExportFormatInfo.DateFormatModified = "dddd, d. mmmm yyyy, hh:nn:ss"; }},
        {"name with path", [](TFileListViewCore& AList) { AList.ExportFormatInfo.NameWithPath = true; }},
        {"path without name", [](TFileListViewCore& AList) { AList.ExportFormatInfo.PathWithName = false; }},
        {"a column twice",
         [](TFileListViewCore& AList) {
             AList.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColName, 1}, {flvColStatus, 0}};
         }},
        {"captions",
         [](TFileListViewCore& AList) {
             AList.SetExportColumnCaption(flvColExt, "An extension caption wider than every extension");
         }},
        {"grouped",
         [](TFileListViewCore& AList) {
             AList.GroupedOutput = true;
             AList.GroupingColumns = {flvColExt};
         }},
        {"view filter",
         [](TFileListViewCore& AList) {
             AList.ViewFilters = {{flvColExt, ".txt", flvFilterMatchEqual, false, 0}};
             AList.SetFilterOn(true);
         }},
        {"dragged",
         [](TFileListViewCore& AList) {
             TBooleanArray rows(AList.Items().size(), false);
             rows[0] = rows[5] = true;
             AList.MoveSelectedItems(rows, 20);
         }},
        {"colours text",
         [](TFileListViewCore& AList) {
             AList.ExportColumns.push_back({flvColImageColorDepth, 0});
             AList.ExportToTextLines(0);
             AList.ColorsText = "Farben in einer viel l\xC3\xA4ngeren Sprache";
         }},
        {"digests in lower case handed over",
         [](TFileListViewCore& AList) {
             AList.ExportColumns.push_back({flvColCheckSumMD5, 0});
             AList.ExportToTextLines(0);
             AList.CheckSumInfos.SetText(4, 0, "d41d8cd98f00b204e9800998ecf8427e");
             AList.ReadOutHandedOver(flvReaderCheckSums, 4);
         }},
    };
    for (const TChange& change : changes) {
        const TFormatSettings numbers = FormatSettings;
        TFileListViewCore list;
        FillMixedList(list, 60, false);
        list.RowsPerThread = 16;
        GiveEveryEntryRecords(list);
        list.ExportColumns.push_back({flvColStatus, 0});
        list.ExportFormatInfo.DateFormatModified = "d mmmm yyyy";
        list.ExportFormatInfo.PathWithName = true;
        list.ExportFormatInfo.SummarySize = list.ExportFormatInfo.SummaryFileCount = true;
        // The widest path and name belong to a folder, the one entry with
        // status 2.
        const std::size_t widest = longest(list);
        list.Items()[widest].IsFolder = true;
        list.Items()[widest].Status = 2;
        for (const std::int32_t format : {0, 4})
            list.ExportToTextLines(format);
        change.Apply(list);
        for (const std::int32_t format : {0, 4})
            ExpectTheWholeTextsLines(list, format, false, std::string(change.What) + " format " + std::to_string(format));
        FormatSettings = numbers;
    }
}

// A document title of 4 MiB makes the caption row and the rule under it as
// wide: the text around the rows is taken over as the writer hands it, not
// copied line by line, and its lines are still the whole text's.
TEST_F(FileListTextLines, ALongCellIsNotCopiedAtTheHandOver)
{
    constexpr std::size_t kTitle = std::size_t(4) << 20;
    TFileListViewCore list;
    for (std::int32_t i = 0; i < 3; ++i) {
        TFileListViewItem item;
        item.FileName = "report " + std::to_string(i) + ".rtf";
        item.FilePath = "/docs/" + item.FileName;
        item.TypeCategory = ftcDocument;
        item.DocumentInfoIndex = i;
        list.Items().push_back(item);
        list.DocumentInfos.push_back({true, 1, "", i == 1 ? std::string(kTitle, 'T') : "short", ""});
    }
    list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
    list.ExportFormatInfo.TitleLine = true;
    list.ExportFormatInfo.TitleText = "Documents";
    list.ExportFormatInfo.HeaderRow = true;
    list.ExportFormatInfo.TXTUnderline = true;
    const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
    ASSERT_FALSE(lines->IsWhole());
    EXPECT_EQ(lines->CopiedBytes(), 0u);
    // Title, blank, captions and rule lines: the captions and the rule as wide as the title.
    EXPECT_GT(lines->Line(2).size(), kTitle);
    EXPECT_GT(lines->Line(3).size(), kTitle);
    EXPECT_TRUE(ExpectTheWholeTextsLines(list, 0, false, "4 MiB title"));
}

namespace {

// Fills, separators and rules of every kind: several characters, wide ones
// (a wide fill that does not fit leaves a blank), zero-width ones, none.
struct TTableOptions {
    const char* Name;
    const char* Fill;
    const char* Separator;
    const char* Rule;
};
const TTableOptions kTableOptions[] = {
    {"blank", " ", "  ", "-"},
    {"pattern", "ab", " | ", "=-"},
    {"middle dot", "\xC2\xB7", "\xE2\x94\x82", "\xE2\x94\x80"},
    {"wide fill", "\xE6\x97\xA5", "\t", "\xE6\x97\xA5-"},
    {"combining fill", "e\xCC\x81", "", "e\xCC\x81="},
    {"no fill", "", " ", ""},
};

// Bytes ABegin to AEnd of line AIndex told in parts.
std::string PartOf(const TFileListTextLines& ALines, std::size_t AIndex, std::size_t ABegin, std::size_t AEnd)
{
    std::string part;
    ALines.LineParts(AIndex).Append(ABegin, AEnd, part);
    return part;
}

} // namespace

// A line of the text table told in parts is the whole text's line: every
// part of it between two places, its width, its plain stretches and the
// blanks at its ends, under fills, separators and rules of every kind, cells
// aligned every way, headings, group titles and summaries, control
// characters, wide and combining characters and invalid UTF-8 in the cells.
// A row padded to megabytes holds its cells, not its padding.
TEST_F(FileListTextLines, APartOfALineIsThatPartOfTheWholeText)
{
    std::size_t cases = 0;
    for (const TTableOptions& table : kTableOptions) {
        for (const TOptionSet& options : kOptionSets) {
            for (const bool grouped : {false, true}) {
                TFileListViewCore list;
                FillMixedList(list, 30, false);
                // A C1 control, a combining mark, a long name.
                list.Items()[4].FileName = "c1\xC2\x85" "control.txt";
                list.Items()[5].FileName = "e\xCC\x81" "combining.txt";
                list.Items()[6].FileName = std::string(300, 'L') + ".txt";
                list.ExportColumns = kColumnSets[0];
                options.Apply(list.ExportFormatInfo);
                TFileListViewExportFormatInfo& f = list.ExportFormatInfo;
                f.TXTFillText = table.Fill;
                f.TXTColumnSeparator = table.Separator;
                f.TXTUnderlineText = table.Rule;
                f.ColumnFormats[flvColName].Alignment = taCenter;
                f.ColumnFormats[flvColExt].Alignment = taRightJustify;
                list.GroupedOutput = grouped;
                const std::string what =
                    std::string(table.Name) + " " + options.Name + (grouped ? " grouped" : " flat");
                std::string whole;
                list.ExportToText(0, whole);
                const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
                if (lines->IsWhole())
                    continue;
                ++cases;
                const std::vector<std::string> expected = EditorLines(whole);
                ASSERT_EQ(lines->LineCount(), expected.size()) << what;
                std::mt19937 random(7);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const std::string& line = expected[i];
                    const TTextLineParts parts = lines->LineParts(i);
                    ASSERT_EQ(parts.Size(), line.size()) << what << " line " << i;
                    ASSERT_EQ(parts.Text(), line) << what << " line " << i;
                    EXPECT_EQ(parts.Columns(), Utf8DisplayWidth(line)) << what << " line " << i;
                    for (const auto& [begin, end] : parts.PlainRuns())
                        for (std::size_t b = begin; b < end; ++b)
                            ASSERT_TRUE(line[b] >= 0x20 && line[b] < 0x7F) << what << " line " << i << " byte " << b;
                    const std::size_t leading =
                        std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > 32; }) -
                        line.begin();
                    EXPECT_EQ(parts.LeadingBlanks(), leading) << what << " line " << i;
                    const std::size_t trailing = std::find_if(line.rbegin(), line.rend(), [](char c) {
                                                     return static_cast<unsigned char>(c) > 32;
                                                 }) - line.rbegin();
                    EXPECT_EQ(parts.TrailingBlanks(), trailing) << what << " line " << i;
                    for (int k = 0; k < 6 && !line.empty(); ++k) {
                        std::size_t begin = random() % (line.size() + 1);
                        std::size_t end = random() % (line.size() + 1);
                        if (begin > end)
                            std::swap(begin, end);
                        ASSERT_EQ(PartOf(*lines, i, begin, end), line.substr(begin, end - begin))
                            << what << " line " << i << " from " << begin << " to " << end;
                    }
                }
            }
        }
    }
    // Only the grouped tables of nothing but blanks are held whole.
    EXPECT_GE(cases, std::size(kTableOptions) * std::size(kOptionSets) * 2 - 2);

    // Rows, caption row and rules padded to 8 MiB by one title: each line holds
    // its cells, and a part of it far out is the whole text's.
    TFileListViewCore list;
    for (std::int32_t i = 0; i < 5; ++i) {
        TFileListViewItem item;
        item.FileName = "file " + std::to_string(i) + ".rtf";
        item.FilePath = "/docs/" + item.FileName;
        item.DocumentInfoIndex = i;
        list.Items().push_back(item);
        TFileListViewDocumentInfo document;
        document.Done = true;
        document.Title = i == 2 ? std::string(std::size_t(8) << 20, 'T') : "Title " + std::to_string(i);
        list.DocumentInfos.push_back(document);
    }
    list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}, {flvColName, 0}};
    list.ExportFormatInfo.HeaderRow = list.ExportFormatInfo.TXTUnderline = true;
    std::string whole;
    list.ExportToText(0, whole);
    const std::vector<std::string> expected = EditorLines(whole);
    const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
    ASSERT_EQ(lines->LineCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TTextLineParts parts = lines->LineParts(i);
        ASSERT_EQ(parts.Size(), expected[i].size()) << i;
        const bool holdsTheTitle = i == 4;
        EXPECT_LT(parts.HeldBytes(), holdsTheTitle ? expected[i].size() + 4096 : 4096u) << i;
        const std::size_t far = expected[i].size() - std::min<std::size_t>(expected[i].size(), 300);
        EXPECT_EQ(PartOf(*lines, i, far, far + 200), expected[i].substr(far, 200)) << i;
    }
}

// A caption or a rule that breaks a line elsewhere than at CR or LF: the
// text table's caption row and rule lines are then several lines of the
// whole text, and so of the preview.
TEST_F(FileListTextLines, ACaptionOrRuleThatBreaksALineIsSeveralLines)
{
    for (const bool grouped : {false, true}) {
        for (const char* const what : {"caption", "rule"}) {
            TFileListViewCore list;
            FillMixedList(list, 20, false);
            list.ExportColumns = kColumnSets[0];
            list.GroupedOutput = grouped;
            TFileListViewExportFormatInfo& f = list.ExportFormatInfo;
            f.HeaderRow = f.TXTUnderline = f.GroupTitles = true;
            if (std::string(what) == "caption")
                f.ColumnFormats[flvColName].Caption = "Name\xE2\x80\xA8" "Second";
            else
                f.TXTUnderlineText = "=\xE2\x80\xA9-";
            ExpectTheWholeTextsLines(list, 0, false, std::string(what) + (grouped ? " grouped" : " flat"));
        }
    }
}
