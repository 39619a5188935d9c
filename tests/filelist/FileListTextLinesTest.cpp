// The text outputs as lines made when they are read (the preview's source):
// every line is the line of the text made whole, in every format, flat and
// grouped, under option sets that change what stands around the rows; a
// sort makes no row until lines are read; a change of entries or values
// measures them again. And a grouped TXT written in pieces looks at the
// blanks it holds back once.
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelUnicode.h"
#include "output/KelOutputText.h"
#include "tests/AllocationCountTestSupport.h"
#include "tests/filelist/FileListTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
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
// away or values no column shows measure nothing. A cell format or a text of
// the list measures again the columns whose cells read it; a caption, the
// title, a summary option or a text no shown column reads measures nothing;
// the number and date settings measure every column again.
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
        {"a caption wider than its cells",
         [&] { list.ExportFormatInfo.ColumnFormats[flvColName].Caption = "Dateiname " + std::string(60, '=') + "|"; },
         0, 0},
        {"the caption narrower again", [&] { list.ExportFormatInfo.ColumnFormats[flvColName].Caption = "Datei"; }, 0,
         0},
        {"the title and the summary",
         [&] {
             list.ExportFormatInfo.TitleLine = true;
             list.ExportFormatInfo.TitleText = "Dateiliste";
             list.ExportFormatInfo.SummaryWordCount = true;
             list.Texts.Files = "Dateien";
         },
         0, 0},
        {"texts no shown column reads",
         [&] {
             list.Texts.TypeNames[1] = "Textdatei";
             list.ExportFormatInfo.HiddenYesText = "ja";
             list.ExportFormatInfo.DateFormatModified = "dd.mm.yyyy";
         },
         0, 0},
        {"a size format", [&] { list.ExportFormatInfo.SizeDecimalPlaces = 1; }, kEntries, kEntries},
        {"a name format", [&] { list.ExportFormatInfo.NameWithPath = true; }, kEntries, kEntries},
        {"the number settings", [&] { FormatSettings.DecimalSeparator = "."; }, 3 * kEntries, kEntries},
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

// CSV and HTML rows are measured whole: again when what a row reads
// changes (a cell format of a shown column, the separator, the HTML level,
// names as links, an alignment), never for a caption, the title or a text
// no shown column reads. The lines stay the whole text's.
TEST_F(FileListTextLines, WholeRowsAreMeasuredAgainOnlyWhenTheirTextsChange)
{
    constexpr std::int32_t kEntries = 500;
    struct TStep {
        const char* What;
        std::function<void(TFileListViewCore&)> Change;
        bool CSV;
        bool HTML;
    };
    const TStep steps[] = {
        {"nothing", [](TFileListViewCore&) {}, false, false},
        {"a caption", [](TFileListViewCore& AList) { AList.ExportFormatInfo.ColumnFormats[flvColName].Caption = "Dateiname"; },
         false, false},
        {"the title", [](TFileListViewCore& AList) { AList.ExportFormatInfo.TitleText = "Dateiliste"; }, false, false},
        {"a status text, no status column", [](TFileListViewCore& AList) { AList.Texts.StatusTexts[0] = "fertig"; },
         false, false},
        {"a type name, the type shown", [](TFileListViewCore& AList) { AList.Texts.TypeNames[1] = "Textdatei"; }, true,
         true},
        {"the CSV separator", [](TFileListViewCore& AList) { AList.ExportFormatInfo.CSVSeparator = " | "; }, true, false},
        {"the HTML level", [](TFileListViewCore& AList) { AList.ExportFormatInfo.HTMLFormattingLevel = 0; }, false,
         true},
        {"names as links", [](TFileListViewCore& AList) { AList.ExportFormatInfo.NameAsLink = false; }, false, true},
        {"an alignment",
         [](TFileListViewCore& AList) {
             AList.ExportFormatInfo.HTMLFormattingLevel = 2;
             AList.ExportFormatInfo.ColumnFormats[flvColSize].Alignment = taCenter;
         },
         false, true},
    };
    for (const std::int32_t format : {1, 3}) {
        TFileListViewCore list;
        FillMixedList(list, kEntries, false);
        list.GroupingColumns.clear();
        list.RowsPerThread = 100;
        list.ExportToTextLines(format);
        for (const TStep& step : steps) {
            const std::string what = std::string(step.What) + " " + std::to_string(format);
            step.Change(list);
            const std::uint64_t rows = list.ExportRowsMade();
            list.ExportToTextLines(format);
            EXPECT_EQ(list.ExportRowsMade() - rows, (format == 1 ? step.CSV : step.HTML) ? kEntries : 0u) << what;
            ExpectTheWholeTextsLines(list, format, false, what);
        }
    }
}

// A CSV or HTML row holds its entry's number, which a sort or a drag
// changes: the widest row moved from number 1 to number 12 is a column
// wider. With a numbering column the rows are measured again after the
// entries moved, so that no line is wider than the columns the lines give;
// without one the measure is kept.
TEST_F(FileListTextLines, WholeRowsWithNumbersAreMeasuredAgainAfterAMove)
{
    constexpr std::int32_t kEntries = 12;
    struct TMove {
        const char* What;
        std::function<void(TFileListViewCore&)> Apply;
    };
    const TMove moves[] = {
        {"sorted", [](TFileListViewCore& AList) { AList.SortItems(flvColName, 0, true); }},
        {"dragged",
         [](TFileListViewCore& AList) {
             TBooleanArray rows(static_cast<std::size_t>(AList.GetItemCount()), false);
             rows[0] = true;
             AList.MoveSelectedItems(rows, kEntries);
         }},
    };
    for (const std::int32_t format : {1, 3}) {
        for (const TMove& move : moves) {
            for (const bool numbered : {true, false}) {
                const std::string what = std::string(move.What) + " format " + std::to_string(format) +
                                         (numbered ? " numbered" : "");
                TFileListViewCore list;
                for (std::int32_t i = 0; i < kEntries; ++i) {
                    TFileListViewItem item;
                    // The widest row first, the last after either move.
                    item.FileName = i == 0 ? "z" + std::string(200, 'x') + ".txt" : "a" + std::to_string(i) + ".txt";
                    item.FilePath = "/d/" + item.FileName;
                    item.FileExt = "TXT";
                    list.Items().push_back(item);
                }
                list.ExportColumns = {{flvColName, 0}};
                if (numbered)
                    list.ExportColumns.insert(list.ExportColumns.begin(), {flvColNumbering, 0});
                list.ExportToTextLines(format);
                move.Apply(list);
                const std::uint64_t rows = list.ExportRowsMade();
                list.ExportToTextLines(format);
                EXPECT_EQ(list.ExportRowsMade() - rows, numbered ? static_cast<std::uint64_t>(kEntries) : 0u) << what;
                EXPECT_TRUE(ExpectTheWholeTextsLines(list, format, false, what));
            }
        }
    }
}

namespace {

// Entries of FillMixedList with records of every reader: record 0 of each
// kind (AddOneRecordOfEachKind), record 1 with other values, or none.
void FillListWithEveryRecord(TFileListViewCore& AList)
{
    FillMixedList(AList, 36, false);
    AList.GroupingColumns.clear();
    AddOneRecordOfEachKind(AList);
    AList.FolderInfos.push_back({1, 1, 0, 0, 5});
    AList.VolumeInfos.push_back({true, "", "USB STICK"});
    TFileListViewTextInfo text = AList.TextInfos[0];
    text.Encoding = 1252;
    text.LineBreak = 13;
    text.BOM = false;
    AList.TextInfos.push_back(text);
    TFileListViewImageInfo image = AList.ImageInfos[0];
    image.Width = 640;
    image.Height = 640;
    image.ColorDepth = 1;
    image.ResolutionHoriz = 72;
    image.ResolutionVert = 96;
    image.ResolutionUnit = 2;
    AList.ImageInfos.push_back(image);
    TFileListViewAudioInfo audio = AList.AudioInfos[0];
    audio.Track = "7";
    audio.Channels = aicMono;
    audio.Duration = 59.999;
    AList.AudioInfos.push_back(audio);
    TFileListViewVideoInfo video = AList.VideoInfos[0];
    video.Width = 720;
    video.Height = 576;
    video.Duration = 0.5;
    AList.VideoInfos.push_back(video);
    AList.DocumentInfos.push_back({true, 1, "B. Autorin", "Notiz", ""});
    AList.AttributeInfos.push_back({true, "", 1, "", 1});
    AList.CheckSumInfos.Append();
    for (std::size_t i = 0; i < AList.Items().size(); ++i) {
        TFileListViewItem& item = AList.Items()[i];
        const std::int32_t record = i % 3 == 2 ? -1 : static_cast<std::int32_t>(i % 3);
        item.FolderInfoIndex = record;
        item.VolumeInfoIndex = record;
        item.TextInfoIndex = record;
        item.ImageInfoIndex = i % 6 < 3 ? record : -1;
        item.VideoInfoIndex = i % 6 < 3 ? -1 : record;
        item.AudioInfoIndex = record;
        item.DocumentInfoIndex = record;
        item.AttributeInfoIndex = record;
        item.CheckSumInfoIndex = record;
        item.DateAccessed = item.DateCreated + 0.5;
        item.Status = static_cast<std::int32_t>(i % 4);
    }
}

} // namespace

// A kept column measure is used again while the column's cell text key
// stays: whatever an option or a text of the list does to the cells of a
// kind, that kind's key changes with it. Every kind over entries with
// records of every reader, one option or text changed at a time; each
// change alters some kind's cells.
TEST_F(FileListTextLines, ACellTextKeyChangesWithEveryTextOfItsCells)
{
    using TFormat = TFileListViewExportFormatInfo;
    struct TChange {
        const char* What;
        std::function<void(TFileListViewCore&, TFormat&)> Apply;
    };
    const TChange changes[] = {
        {"name with path", [](TFileListViewCore&, TFormat& f) { f.NameWithPath = true; }},
        {"name without extension", [](TFileListViewCore&, TFormat& f) { f.NameWithExtension = false; }},
        {"date pattern", [](TFileListViewCore&, TFormat& f) { f.DateFormatDate = "yyyy"; }},
        {"modified pattern", [](TFileListViewCore&, TFormat& f) { f.DateFormatModified = "yyyy"; }},
        {"created pattern", [](TFileListViewCore&, TFormat& f) { f.DateFormatCreated = "yyyy"; }},
        {"accessed pattern", [](TFileListViewCore&, TFormat& f) { f.DateFormatAccessed = "d mmmm yyyy"; }},
        {"size unit", [](TFileListViewCore&, TFormat& f) { f.SizeType = sizeTypeKB; }},
        {"size decimals", [](TFileListViewCore&, TFormat& f) { f.SizeDecimalPlaces = 1; }},
        {"size without unit", [](TFileListViewCore&, TFormat& f) { f.SizeShowUnit = false; }},
        {"size thousands", [](TFileListViewCore&, TFormat& f) { f.SizeThousandSeparator = !f.SizeThousandSeparator; }},
        {"path format", [](TFileListViewCore&, TFormat& f) { f.PathFormat = 1; }},
        {"path delimiter",
         [](TFileListViewCore&, TFormat& f) {
             f.PathWithName = false;
             f.PathTrailingDelimiter = !f.PathTrailingDelimiter;
         }},
        {"path without name", [](TFileListViewCore&, TFormat& f) { f.PathWithName = false; }},
        {"path without extension", [](TFileListViewCore&, TFormat& f) { f.PathWithExtension = false; }},
        {"path from level",
         [](TFileListViewCore&, TFormat& f) {
             f.PathFormat = 3;
             f.PathFromLevel = f.PathFromLevel == 3 ? 2 : 3;
         }},
        {"path length",
         [](TFileListViewCore&, TFormat& f) {
             f.PathFormat = 4;
             f.PathMaxLength = f.PathMaxLength == 10 ? 12 : 10;
         }},
        {"folder level", [](TFileListViewCore&, TFormat& f) { f.FolderLevel = 1; }},
        {"hidden yes", [](TFileListViewCore&, TFormat& f) { f.HiddenYesText = "ja"; }},
        {"hidden no", [](TFileListViewCore&, TFormat& f) { f.HiddenNoText = "nein"; }},
        {"read-only yes", [](TFileListViewCore&, TFormat& f) { f.ReadOnlyYesText = "ja"; }},
        {"read-only no", [](TFileListViewCore&, TFormat& f) { f.ReadOnlyNoText = "nein"; }},
        {"BOM yes", [](TFileListViewCore&, TFormat& f) { f.BOMYesText = "ja"; }},
        {"BOM no", [](TFileListViewCore&, TFormat& f) { f.BOMNoText = "nein"; }},
        {"encoding with BOM", [](TFileListViewCore&, TFormat& f) { f.EncodingWithBOM = !f.EncodingWithBOM; }},
        {"image aspect ratio", [](TFileListViewCore&, TFormat& f) { f.ImageAspectRatioFormat = 1; }},
        {"color depth unit", [](TFileListViewCore&, TFormat& f) { f.ColorDepthShowUnit = !f.ColorDepthShowUnit; }},
        {"color depth format", [](TFileListViewCore&, TFormat& f) { f.ColorDepthFormat = 2; }},
        {"colors text",
         [](TFileListViewCore& AList, TFormat& f) {
             f.ColorDepthFormat = 1;
             f.ColorDepthShowUnit = true;
             AList.ColorsText = AList.ColorsText == "Farben" ? "Colours" : "Farben";
         }},
        {"resolution x unit", [](TFileListViewCore&, TFormat& f) { f.ResolutionXShowUnit = !f.ResolutionXShowUnit; }},
        {"resolution x format", [](TFileListViewCore&, TFormat& f) { f.ResolutionXUnit = 3; }},
        {"resolution y unit", [](TFileListViewCore&, TFormat& f) { f.ResolutionYShowUnit = !f.ResolutionYShowUnit; }},
        {"resolution y format", [](TFileListViewCore&, TFormat& f) { f.ResolutionYUnit = 4; }},
        {"sample rate unit", [](TFileListViewCore&, TFormat& f) { f.SampleRateShowUnit = !f.SampleRateShowUnit; }},
        {"bit rate unit", [](TFileListViewCore&, TFormat& f) { f.BitRateShowUnit = !f.BitRateShowUnit; }},
        {"track number only", [](TFileListViewCore&, TFormat& f) { f.TrackNumberOnly = !f.TrackNumberOnly; }},
        {"audio milliseconds",
         [](TFileListViewCore&, TFormat& f) { f.AudioDurationMilliseconds = !f.AudioDurationMilliseconds; }},
        {"video aspect ratio", [](TFileListViewCore&, TFormat& f) { f.VideoAspectRatioFormat = 1; }},
        {"video milliseconds",
         [](TFileListViewCore&, TFormat& f) { f.VideoDurationMilliseconds = !f.VideoDurationMilliseconds; }},
        {"combined aspect ratio", [](TFileListViewCore&, TFormat& f) { f.CombinedAspectRatioFormat = 1; }},
        {"combined milliseconds",
         [](TFileListViewCore&, TFormat& f) { f.CombinedDurationMilliseconds = !f.CombinedDurationMilliseconds; }},
        {"type name", [](TFileListViewCore& AList, TFormat&) { AList.Texts.TypeNames[1] = "Textdatei"; }},
        {"status text", [](TFileListViewCore& AList, TFormat&) { AList.Texts.StatusTexts[1] = "gelesen"; }},
    };
    const auto cellsOf = [](const TFileListViewCore& AList, TFileListViewColumnType AKind) {
        TStrArray cells;
        for (std::int32_t i = 0; i < AList.GetItemCount(); ++i)
            cells.push_back(AList.GetExportCellText(i, AKind));
        return cells;
    };
    for (const TChange& change : changes) {
        TFileListViewCore list;
        FillListWithEveryRecord(list);
        std::vector<TStrArray> before;
        std::vector<TExportCellTextKey> keys;
        for (std::int32_t k = flvColNone; k <= flvColMax; ++k) {
            before.push_back(cellsOf(list, static_cast<TFileListViewColumnType>(k)));
            keys.push_back(list.GetExportCellTextKey(static_cast<TFileListViewColumnType>(k)));
        }
        change.Apply(list, list.ExportFormatInfo);
        std::int32_t changedKinds = 0;
        for (std::int32_t k = flvColNone; k <= flvColMax; ++k) {
            const auto kind = static_cast<TFileListViewColumnType>(k);
            if (cellsOf(list, kind) == before[static_cast<std::size_t>(k)])
                continue;
            ++changedKinds;
            EXPECT_FALSE(list.GetExportCellTextKey(kind) == keys[static_cast<std::size_t>(k)])
                << change.What << ": kind " << k;
        }
        EXPECT_GT(changedKinds, 0) << change.What;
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

// The preview's measure looks at every cell of a new column without
// copying the texts the entries and their records hold (names, paths,
// titles): a column of megabyte titles and a path column of a long list
// cost no allocation per cell; only texts that are made (sizes) are.
TEST_F(FileListTextLines, TheMeasureCopiesNoCellTheListHolds)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    constexpr std::int32_t kEntries = 2000;
    constexpr std::size_t kTitle = std::size_t(1) << 20;
    TFileListViewCore list;
    list.RowsPerThread = 500;
    for (std::int32_t i = 0; i < kEntries; ++i) {
        TFileListViewItem item;
        item.FileName = "a file name longer than a short string " + std::to_string(i) + ".mp3";
        item.FilePath = "/home/user/music/a folder of songs/" + item.FileName;
        item.FileExt = "mp3";
        item.AudioInfoIndex = i;
        list.Items().push_back(item);
        TFileListViewAudioInfo audio;
        audio.Done = true;
        audio.Title = i < 10 ? std::string(kTitle, static_cast<char>('A' + i)) : "Title " + std::to_string(i);
        list.AudioInfos.push_back(std::move(audio));
    }
    struct TCase {
        const char* What;
        TFileListViewColumnTypeIndexRecArr Columns;
        std::uint64_t MostAllocations;
    };
    const TCase cases[] = {
        {"name, format and path", {{flvColName, 0}, {flvColExt, 0}, {flvColPath, 0}}, 100},
        {"audio title ticked", {{flvColName, 0}, {flvColExt, 0}, {flvColPath, 0}, {flvColAudioTitle, 0}}, 100},
    };
    for (const TCase& test : cases) {
        list.ExportColumns = test.Columns;
        GAllocations = 0;
        GAllocatedBytes = 0;
        const std::uint64_t cells = list.ExportCellsMeasured();
        GCountAllocations = true;
        const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
        GCountAllocations = false;
        EXPECT_GE(list.ExportCellsMeasured() - cells, static_cast<std::uint64_t>(kEntries)) << test.What;
        EXPECT_LE(GAllocations.load(), test.MostAllocations) << test.What;
        EXPECT_LT(GAllocatedBytes.load(), kTitle) << test.What;
    }
    // Rows padded to a megabyte are not made whole here: the lines are
    // checked without the titles.
    list.ExportColumns = cases[0].Columns;
    ExpectTheWholeTextsLines(list, 0, false, cases[0].What);
}

namespace {

// What the scans look for, each a shape of bytes: control characters,
// quotes, CR, LF, a line separator, C1 controls, bytes from 0x80 up (wide,
// combining and four-byte characters, invalid and cut sequences).
const std::string_view kCellShapes[] = {
    "\x01", "\t", "\x1F", "\x7F", "\"", "\r", "\n", "\r\n", "\xE2\x80\xA8", "\xC2\x85", "\xC3\xA9",
    "\xE6\x97\xA5", "e\xCC\x81", "\xF0\x9F\x98\x80", "\x80", "\xFF", "\xE6\x97",
};

// The parts of AText, a view into a buffer exactly as long as the text
// around it (a read past its end shows under AddressSanitizer), are those a
// byte-by-byte walk finds: the text, every plain run long enough to be told
// (and nothing else as plain), a cell with its control characters as blanks.
void ExpectThePartsOf(std::string_view AText, const std::string& AWhat)
{
    TTextLineParts parts;
    parts.AddTextView(AText);
    EXPECT_EQ(parts.Text(), AText) << AWhat;
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
    const std::vector<TTextLineParts::TRun> runs = parts.PlainRuns();
    for (const auto& [begin, end] : runs) {
        ASSERT_LE(end, AText.size()) << AWhat;
        EXPECT_TRUE(std::all_of(AText.begin() + static_cast<std::ptrdiff_t>(begin),
                                AText.begin() + static_cast<std::ptrdiff_t>(end), plain))
            << AWhat;
    }
    for (std::size_t i = 0; i < AText.size();) {
        std::size_t end = i;
        while (end < AText.size() && plain(AText[end]))
            ++end;
        if (end - i >= 32) {
            EXPECT_TRUE(std::any_of(runs.begin(), runs.end(),
                                    [&](const auto& ARun) { return ARun.first <= i && ARun.second >= end; }))
                << AWhat << " at " << i;
        }
        i = std::max(end, i + 1);
    }
    TTextLineParts cell;
    cell.AddCell(std::string(AText));
    std::string blanks;
    AppendControlsAsBlanks(blanks, AText);
    EXPECT_EQ(cell.Text(), blanks) << AWhat;
    EXPECT_EQ(cell.Columns(), Utf8DisplayWidth(AText)) << AWhat;
}

} // namespace

// Cells and line parts are scanned eight bytes at a time. Each shape the
// scans look for, at every place among the eight and in the bytes after the
// last eight, in texts of several lengths and in views starting anywhere in
// a buffer: the parts are the byte-by-byte walk's, and the preview of a
// column whose widest cell holds the shape is the whole text in TXT, CSV and
// DIF (the cell's width, its line break and its quotes measured).
TEST_F(FileListTextLines, ScansEightBytesAtATimeSeeEveryByte)
{
    for (const std::string_view shape : kCellShapes) {
        for (std::size_t place = 0; place < 18; ++place) {
            const std::string text = std::string(place, 'x') + std::string(shape) + std::string(place * 5 % 11, 'y');
            const std::string what = HexJson(text);
            const auto buffer = std::make_unique<char[]>(text.size() + 2);
            std::copy(text.begin(), text.end(), buffer.get() + 1);
            buffer[0] = buffer[text.size() + 1] = 'z';
            const std::string_view whole(buffer.get(), text.size() + 2);
            for (std::size_t from = 0; from < whole.size(); ++from)
                ExpectThePartsOf(whole.substr(from), what + " from " + std::to_string(from));

            TFileListViewCore list;
            for (std::int32_t i = 0; i < 3; ++i)
                AddTitledEntry(list, "/docs/", "doc " + std::to_string(i) + ".rtf", ftcDocument, i == 1 ? text : "t");
            list.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}};
            for (const std::int32_t format : {0, 1, 4})
                ExpectTheWholeTextsLines(list, format, false, what + " format " + std::to_string(format));
        }
    }

    // Random texts of every length with many shapes.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = random() % 80;
        while (text.size() < length)
            text += random() % 4 == 0 ? std::string(kCellShapes[random() % std::size(kCellShapes)])
                                      : std::string(1, static_cast<char>('A' + random() % 26));
        const auto buffer = std::make_unique<char[]>(text.size());
        std::copy(text.begin(), text.end(), buffer.get());
        ExpectThePartsOf(std::string_view(buffer.get(), text.size()).substr(random() % (text.size() + 1)),
                         HexJson(text));
    }
}

#if DORVANE_ADDRESS_SANITIZER
// Counting the allocations leaves AddressSanitizer its own new and delete
// (scripts/asan.sh runs these tests under it): a block freed by a delete
// that does not match its new is still told.
TEST_F(FileListTextLines, AddressSanitizerStillTellsADeleteNotMatchingItsNew)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Through a volatile, so that the compiler does not see the pair.
            void* volatile block = ::operator new[](16);
            ::operator delete(block);
        },
        "alloc-dealloc-mismatch");
}
#endif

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

// Every line of AList's text in AFormat told in parts is the whole text's
// line: every part of it between two places, its width, its plain stretches
// and the blanks at its ends. False when the text is held whole.
bool ExpectEveryPartOfEveryLine(TFileListViewCore& AList, std::int32_t AFormat, const std::string& AWhat)
{
    std::string whole;
    AList.ExportToText(AFormat, whole);
    const std::unique_ptr<TFileListTextLines> lines = AList.ExportToTextLines(AFormat);
    if (lines->IsWhole())
        return false;
    const std::vector<std::string> expected = EditorLines(whole);
    EXPECT_EQ(lines->LineCount(), expected.size()) << AWhat;
    std::mt19937 random(7);
    for (std::size_t i = 0; i < expected.size() && i < lines->LineCount(); ++i) {
        const std::string& line = expected[i];
        const TTextLineParts parts = lines->LineParts(i);
        if (parts.Size() != line.size() || parts.Text() != line) {
            ADD_FAILURE() << AWhat << " line " << i << ": \"" << parts.Text() << "\" instead of \"" << line << "\"";
            return true;
        }
        EXPECT_EQ(parts.Columns(), Utf8DisplayWidth(line)) << AWhat << " line " << i;
        for (const auto& [begin, end] : parts.PlainRuns())
            for (std::size_t b = begin; b < end; ++b)
                EXPECT_TRUE(line[b] >= 0x20 && line[b] < 0x7F) << AWhat << " line " << i << " byte " << b;
        const std::size_t leading =
            std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > 32; }) -
            line.begin();
        EXPECT_EQ(parts.LeadingBlanks(), leading) << AWhat << " line " << i;
        const std::size_t trailing = std::find_if(line.rbegin(), line.rend(), [](char c) {
                                         return static_cast<unsigned char>(c) > 32;
                                     }) - line.rbegin();
        EXPECT_EQ(parts.TrailingBlanks(), trailing) << AWhat << " line " << i;
        for (int k = 0; k < 6 && !line.empty(); ++k) {
            std::size_t begin = random() % (line.size() + 1);
            std::size_t end = random() % (line.size() + 1);
            if (begin > end)
                std::swap(begin, end);
            EXPECT_EQ(PartOf(*lines, i, begin, end), line.substr(begin, end - begin))
                << AWhat << " line " << i << " from " << begin << " to " << end;
        }
    }
    return true;
}

} // namespace

// A line of the text table told in parts is the whole text's line: every
// part of it between two places, its width, its plain stretches and the
// blanks at its ends, under fills, separators and rules of every kind, cells
// aligned every way, headings, group titles and summaries, control
// characters, wide and combining characters and invalid UTF-8 in the cells.
// A row padded to megabytes holds neither its cells nor its padding.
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
                cases += ExpectEveryPartOfEveryLine(list, 0, what) ? 1 : 0;
            }
        }
    }
    // Only the grouped tables of nothing but blanks are held whole.
    EXPECT_GE(cases, std::size(kTableOptions) * std::size(kOptionSets) * 2 - 2);

    // Rows, caption row and rules padded to 8 MiB by one title: no line holds
    // its cells (the title is read where its record holds it), and a part
    // of it far out is the whole text's.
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
        EXPECT_LT(parts.HeldBytes(), 4096u) << i;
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

// CSV, HTML and DIF rows are told in parts too: under every option set and
// column set, flat and grouped, each of their lines is the whole text's in
// every part, with its width, plain stretches and blanks.
TEST_F(FileListTextLines, APartOfALineIsThatPartOfTheWholeTextInEveryFormat)
{
    std::size_t cases = 0;
    for (const TOptionSet& options : kOptionSets) {
        for (std::size_t c = 0; c < kColumnSets.size(); ++c) {
            TFileListViewCore list;
            FillMixedList(list, 30, false);
            // A C1 control, a noncharacter, a combining mark, quotes and tags.
            list.Items()[4].FileName = "c1\xC2\x85" "control \"q\".txt";
            list.Items()[5].FileName = "e\xCC\x81" "combining\xEF\xBF\xBE<x>.txt";
            options.Apply(list.ExportFormatInfo);
            list.ExportColumns = kColumnSets[c];
            for (const bool grouped : {false, true}) {
                list.GroupedOutput = grouped;
                for (const std::int32_t format : {1, 3, 4})
                    cases += ExpectEveryPartOfEveryLine(list, format,
                                                        std::string(options.Name) + " columns " + std::to_string(c) +
                                                            (grouped ? " grouped" : " flat") + " format " +
                                                            std::to_string(format))
                                 ? 1
                                 : 0;
            }
        }
    }
    EXPECT_EQ(cases, std::size(kOptionSets) * kColumnSets.size() * 2 * 3);
}

namespace {

// The widest line of AList's text in AFormat, in display columns.
std::size_t WidestLine(TFileListViewCore& AList, std::int32_t AFormat)
{
    std::string whole;
    AList.ExportToText(AFormat, whole);
    std::size_t widest = 0;
    for (const std::string& line : EditorLines(whole))
        widest = std::max(widest, Utf8DisplayWidth(line));
    return widest;
}

} // namespace

// A cell that breaks a line makes its row several lines of the text (CR and
// LF only where the format keeps them: TXT and DIF write them as blanks).
// The rows are still laid out one by one, and each of their lines, in every
// part, is the whole text's line; the widest line the lines give is the
// widest line of the text (a table without fill counts its width). Breaks at a cell's edges, two in
// a row, several in a cell, in a long cell, in the first row of a grouped
// table whose blanks are trimmed. Only a separator that breaks a line keeps
// the text whole.
TEST_F(FileListTextLines, ALineBreakInsideACellMakesItsRowSeveralLines)
{
    const char* const names[] = {"two\r\nlines.txt", "lone\nfeed.txt",  "line\xE2\x80\xA8separator.txt",
                                 "\xE2\x80\xA9para.txt", "end\xEF\xB7\x90", "\r\r\n\n\xE2\x80\xA8\xE2\x80\xA8x"};
    std::size_t cases = 0;
    for (const char* name : names) {
        for (const TOptionSet& options : kOptionSets) {
            TFileListViewCore list;
            FillMixedList(list, 20, false);
            options.Apply(list.ExportFormatInfo);
            list.ExportColumns = kColumnSets[0];
            list.Items()[7].FileName = name;
            list.Items()[12].FileName = std::string(3000, 'w') + "\xE2\x80\xA8" + std::string(2000, 'v') + name;
            for (const bool grouped : {false, true}) {
                list.GroupedOutput = grouped;
                for (const std::int32_t format : {0, 1, 3, 4}) {
                    const std::string what = std::string(name) + " " + options.Name +
                                             (grouped ? " grouped " : " flat ") + std::to_string(format);
                    ASSERT_TRUE(ExpectEveryPartOfEveryLine(list, format, what)) << what;
                    // A text table without fill pads no row: its rows count the table's width.
                    if (format == 0 && list.ExportFormatInfo.TXTFillText.empty())
                        EXPECT_GE(list.ExportToTextLines(format)->Columns(), WidestLine(list, format)) << what;
                    else
                        EXPECT_EQ(list.ExportToTextLines(format)->Columns(), WidestLine(list, format)) << what;
                    ++cases;
                }
            }
        }
    }
    EXPECT_EQ(cases, std::size(names) * std::size(kOptionSets) * 2 * 4);

    // Every row broken, without a caption row: the widest line is a row's.
    TFileListViewCore broken;
    FillMixedList(broken, 12, false);
    broken.ExportColumns = {{flvColName, 0}, {flvColSize, 0}};
    for (TFileListViewItem& item : broken.Items())
        item.FileName += "\xE2\x80\xA8" + std::string(item.FileName.size() % 5, 'x');
    for (const std::int32_t format : {0, 1, 3, 4}) {
        ASSERT_TRUE(ExpectEveryPartOfEveryLine(broken, format, "every row " + std::to_string(format)));
        EXPECT_EQ(broken.ExportToTextLines(format)->Columns(), WidestLine(broken, format)) << format;
    }

    // The bare grouped table starts and ends with its rows: a row whose first
    // line is blanks before another break than CR or LF keeps that line, empty.
    for (const char* edge : {"\xE2\x80\xA8tail", "   \xE2\x80\xA9", "\xE2\x80\xA8", "  \r\n  \xE2\x80\xA8 "}) {
        TFileListViewCore list;
        FillMixedList(list, 6, false);
        kOptionSets[2].Apply(list.ExportFormatInfo);
        list.ExportColumns = {{flvColName, 0}};
        list.GroupedOutput = true;
        list.Items()[0].FileName = edge;
        list.Items()[5].FileName = edge;
        EXPECT_TRUE(ExpectEveryPartOfEveryLine(list, 0, std::string("edge ") + edge)) << edge;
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
    EXPECT_TRUE(ExpectTheWholeTextsLines(list, 0, false, "title"));
}

// A sort of 5,000 songs of which two carry descriptions in their tags (a
// title of 2,048 bytes, an artist of 4,000 and an album of 2,500), each
// sentence ending in a line separator or in a CR LF: the lines are laid out
// without the whole text, making the rows of the two songs only (whose
// breaks they count; CR and LF break no line of the text table), and a line
// read makes its own row. Every line is still the whole text's.
TEST_F(FileListTextLines, ASortWithCellsThatBreakLinesMakesOnlyTheirRows)
{
    for (const std::string_view end : {std::string_view("\xE2\x80\xA8"), std::string_view("\r\n")}) {
        const auto description = [end](std::size_t ABytes) {
            std::string text;
            while (text.size() < ABytes)
                text.append("Recorded live in the old town hall, remastered from the tapes.").append(end);
            return text.substr(0, ABytes);
        };
        TFileListViewCore list;
        for (std::int32_t i = 0; i < 5000; ++i) {
            const std::string number = std::to_string((i * 7919) % 5000);
            if (i % 4 != 0) {
                AddTitledEntry(list, "/home/user/", "photo " + number + ".jpg", ftcImage, "");
                continue;
            }
            AddTitledEntry(list, "/home/user/", "song " + number + ".mp3", ftcAudio, "Song " + number);
            TFileListViewAudioInfo& audio = list.AudioInfos.back();
            audio.Artist = "Artist " + std::to_string(i % 37);
            audio.Album = "Album " + std::to_string(i % 11);
            if (i == 1000)
                audio.Title = description(2048);
            if (i == 3000) {
                audio.Artist = description(4000);
                audio.Album = description(2500);
            }
        }
        list.ExportColumns = {{flvColName, 0}, {flvColAudioTitle, 0}, {flvColAudioArtist, 0}, {flvColAudioAlbum, 0}};
        list.ExportFormatInfo.HeaderRow = true;
        const bool breaks = end != "\r\n";
        // The preview before the sort measured the cells.
        list.ExportToTextLines(0);
        for (const bool ascending : {true, false}) {
            list.SortItems(flvColName, 0, ascending);
            const std::uint64_t made = list.ExportRowsMade();
            const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0);
            ASSERT_FALSE(lines->IsWhole()) << breaks;
            EXPECT_EQ(list.ExportRowsMade() - made, breaks ? 2u : 0u) << breaks;
            const std::uint64_t read = list.ExportRowsMade();
            for (std::size_t i = 2000; i < 2040; ++i)
                lines->Line(i);
            EXPECT_LE(list.ExportRowsMade() - read, 40u) << breaks;
        }
        ExpectTheWholeTextsLines(list, 0, false, breaks ? "line separators" : "CR LF");
    }
}

namespace {

// One cell, as a list holds it, for lines that read it where it lies.
class TOneCell : public TTextLineCells {
public:
    explicit TOneCell(std::string AText) : Text(std::move(AText)) {}
    std::string_view Cell(std::size_t) const override { return Text; }
    std::string Text;
};

} // namespace

// A cell of a line is read where it lies and written as its format writes
// it, only as far as it is read: with each shape a format writes otherwise
// (a control character, a C1 control, a CR LF, a quote, an ampersand, a
// noncharacter, invalid UTF-8), scattered through 20 KiB so that a read
// starts from a mark in the middle, every part of the line is that part of
// the writer's text, and its width, plain stretches and blanks are the
// text's. A cell the list changed behind the line reads as blanks of its
// old size, never past the new text's end.
TEST_F(FileListTextLines, ACellReadWhereItLiesIsWrittenAsItsFormatWritesIt)
{
    const TTextRewrite rewrites[] = {{trControlsAsBlanks}, {trWithoutControls}, {trWithoutControls, '"'},
                                     {trEscapedHTML},      {trDIF},             {trDIF, '"'}};
    const std::string_view shapes[] = {"\x01", "\t", "\x7F", "\xC2\x85", "\r\n", "\r", "\"", "&", "<x>",
                                       "\xEF\xBF\xBE", "\xE6\x97\xA5", "\xE6\x97", "\xFF", " ", "\t\x01 \r\n"};
    std::mt19937 random(68);
    for (const TTextRewrite& rewrite : rewrites) {
        for (const std::string_view shape : shapes) {
            for (const std::size_t every : {std::size_t(1), std::size_t(37), std::size_t(5000)}) {
                std::string text;
                while (text.size() < 20000)
                    text.append(std::string(every, static_cast<char>('a' + text.size() % 26))).append(shape);
                // A cell of nothing but the shape: blanks from end to end, or nothing at all.
                for (const bool only : {false, true}) {
                    const std::string cell = only ? std::string(shape) : text;
                    const std::string what = "rewrite " + std::to_string(rewrite.Kind) + "/" +
                                             std::to_string(rewrite.Doubled) + " shape " + HexJson(shape) +
                                             " every " + std::to_string(every) + (only ? " only" : "");
                    auto cells = std::make_shared<TOneCell>(cell);
                    TTextLineParts parts;
                    parts.SetCells(cells);
                    parts.AddText(" [");
                    parts.AddCellOf(0, rewrite);
                    parts.AddText("] ");
                    std::string line = " [";
                    AppendRewritten(line, cell, rewrite);
                    line += "] ";
                    ASSERT_EQ(parts.Size(), line.size()) << what;
                    ASSERT_EQ(parts.Text(), line) << what;
                    EXPECT_EQ(parts.Columns(), 4 + RewrittenWidth(rewrite, cell)) << what;
                    for (const auto& [begin, end] : parts.PlainRuns())
                        for (std::size_t b = begin; b < end; ++b)
                            ASSERT_TRUE(line[b] >= 0x20 && line[b] < 0x7F) << what << " byte " << b;
                    for (const std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3)}) {
                        TTextLineParts cutParts = parts;
                        cutParts.Cut(cut, cut);
                        const std::size_t front = std::min(cut, line.size());
                        const std::string inner =
                            line.substr(front, line.size() - front - std::min(cut, line.size() - front));
                        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
                        const std::size_t leading = std::find_if_not(inner.begin(), inner.end(), blank) - inner.begin();
                        const std::size_t trailing = std::find_if_not(inner.rbegin(), inner.rend(), blank) - inner.rbegin();
                        EXPECT_EQ(cutParts.LeadingBlanks(), leading) << what << " cut " << cut;
                        EXPECT_EQ(cutParts.TrailingBlanks(), trailing) << what << " cut " << cut;
                    }
                    for (int k = 0; k < 20; ++k) {
                        std::size_t begin = random() % (line.size() + 1);
                        std::size_t end = std::min(line.size(), begin + random() % 9000);
                        std::string part = "kept";
                        parts.Append(begin, end, part);
                        ASSERT_EQ(part, "kept" + line.substr(begin, end - begin)) << what << " " << begin << "-" << end;
                    }
                    // Changed behind the line: shorter, then longer.
                    for (const std::size_t size : {cell.size() / 2, cell.size() * 2 + 1}) {
                        cells->Text.assign(size, 'z');
                        cells->Text.shrink_to_fit();
                        const std::string changed = parts.Text();
                        ASSERT_EQ(changed.size(), line.size()) << what;
                        EXPECT_EQ(changed.substr(2, changed.size() - 4), std::string(line.size() - 4, ' ')) << what;
                    }
                }
            }
        }
    }
}

// The lines a preview keeps while the list changes (records moved as their
// array grows, a title handed over, entries removed) read their cells anew
// where they now lie: a short title moved with its record is read at its
// new place, a changed one as blanks until its line is made again (its
// entry's stamp tells the preview), a removed entry's as blanks; nothing is
// read where a text was (AddressSanitizer tells, scripts/asan.sh).
TEST_F(FileListTextLines, AKeptLineReadsItsCellsWhereTheyNowLie)
{
    TFileListViewCore list;
    FillLongTitleList(list, false);
    for (const std::int32_t format : {0, 1, 3, 4}) {
        const std::string what = "format " + std::to_string(format);
        std::string whole;
        list.ExportToText(format, whole);
        const std::vector<std::string> expected = EditorLines(whole);
        const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(format);
        ASSERT_FALSE(lines->IsWhole()) << what;
        std::vector<TTextLineParts> kept;
        for (std::size_t i = 0; i < lines->LineCount(); ++i)
            kept.push_back(lines->LineParts(i));
        // The records' array grows: every short title moves.
        const TFileListViewAudioInfoArray before = list.AudioInfos;
        list.AudioInfos.resize(list.AudioInfos.size() + 4000);
        list.AudioInfos.shrink_to_fit();
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i].Text(), expected[i]) << what << " line " << i;
        // A title handed over, longer than before.
        list.AudioInfos[3].Title = "a much longer title than before";
        std::size_t blanked = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string text = kept[i].Text();
            EXPECT_EQ(text.size(), expected[i].size()) << what << " line " << i;
            blanked += text != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(blanked, 1u) << what;
        // Every entry removed.
        TFileListViewCore emptied;
        list.Items().swap(emptied.Items());
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i].Text().size(), expected[i].size()) << what << " line " << i;
        list.Items().swap(emptied.Items());
        list.AudioInfos = before;
    }
}

// A row whose title breaks its line keeps as many lines as it was laid out
// with while a title handed over changes it, until the lines are laid out
// again: it is cut where it breaks now, its lines are those of the new title
// as far as it has lines, and those it no longer fills are empty; never is
// a byte read past a title's end.
TEST_F(FileListTextLines, ABrokenRowHandedOverIsCutWhereItBreaksNow)
{
    const std::string separator = "\xE2\x80\xA8";
    struct TCase {
        const char* Name;
        std::string Title;
        // Lines of the row that stay the fresh layout's; the others are empty.
        std::size_t Kept;
    };
    const TCase cases[] = {
        {"same breaks", "FIRST" + separator + "SECOND" + separator + "THIRD", 3},
        {"one break", "one" + separator + "two and a longer second line", 2},
        {"no break", "a single line", 1},
        {"more breaks", "a" + separator + "b" + separator + "c" + separator + "d", 3},
    };
    for (const TCase& change : cases) {
        for (const std::int32_t format : {0, 1, 3}) {
            const std::string what = std::string(change.Name) + " format " + std::to_string(format);
            TFileListViewCore list;
            for (std::int32_t i = 0; i < 3; ++i)
                AddTitledEntry(list, "/music/", "song " + std::to_string(i) + ".mp3", ftcAudio,
                               i == 1 ? "first" + separator + "second" + separator + "third" : "Song");
            list.ExportColumns = {{flvColName, 0}, {flvColAudioTitle, 0}};
            list.ExportFormatInfo.HeaderRow = true;
            const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(format);
            ASSERT_FALSE(lines->IsWhole()) << what;
            std::size_t first = lines->LineCount();
            for (std::size_t i = 0; i < lines->LineCount(); ++i)
                if (lines->EntryOfLine(i) == 1)
                    first = std::min(first, i);
            ASSERT_LT(first + 2, lines->LineCount()) << what;
            list.AudioInfos[1].Title = change.Title;
            list.ReadOutHandedOver(flvReaderAudio, 1, 1);
            const std::unique_ptr<TFileListTextLines> fresh = list.ExportToTextLines(format);
            // The text table keeps the widths it was laid out with: a row
            // is padded to them.
            const auto unpadded = [](std::string ALine) {
                ALine.erase(ALine.find_last_not_of(' ') + 1);
                return ALine;
            };
            for (std::size_t k = 0; k < 3; ++k) {
                if (k < change.Kept)
                    EXPECT_EQ(unpadded(lines->Line(first + k)), unpadded(fresh->Line(first + k)))
                        << what << " line " << k;
                else
                    EXPECT_EQ(lines->Line(first + k), "") << what << " line " << k;
                EXPECT_EQ(lines->EntryOfLine(first + k), 1) << what << " line " << k;
            }
        }
    }
}

// A paint after a sort, in every text format, of ten songs whose titles
// hold 1 MiB and a document whose title holds 4 MiB written otherwise by
// every format: the lines are laid out again (in CSV and HTML the rows
// measured anew) and those on screen are read as far as the preview reads
// them (its first characters measured, a stretch in the middle shown). The
// cells are read where the records hold them: all that is allocated is less
// than one title. (Each row read copied its cells whole, and CSV and HTML
// copied every cell to measure the rows.)
TEST_F(FileListTextLines, APaintAfterASortCopiesOfACellOnlyWhatItReads)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    constexpr std::size_t kTitle = std::size_t(1) << 20;
    constexpr std::size_t kRead = 8192;
    TFileListViewCore list;
    FillLongTitleList(list, true);
    for (const std::int32_t format : {0, 1, 3, 4}) {
        const std::string what = "format " + std::to_string(format);
        list.SortItems(flvColName, 0, format % 2 == 0);
        std::string whole;
        list.ExportToText(format, whole);
        const std::vector<std::string> expected = EditorLines(whole);
        whole = std::string();
        std::vector<std::string> read(std::min<std::size_t>(expected.size(), 40));
        for (std::string& part : read)
            part.reserve(2 * kRead);
        std::uint64_t bytes = 0;
        std::size_t runs = 0;
        {
            const TAllocationCount count;
            const std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(format);
            for (std::size_t i = 0; i < read.size() && i < lines->LineCount(); ++i) {
                const TTextLineParts line = lines->LineParts(i);
                runs += line.PlainRuns().size();
                line.Append(0, kRead, read[i]);
                const std::size_t middle = line.Size() / 2;
                line.Append(middle, middle + 400, read[i]);
            }
            bytes = count.Bytes();
        }
        EXPECT_LT(bytes, kTitle) << what;
        EXPECT_GT(runs, 0u) << what;
        for (std::size_t i = 0; i < read.size(); ++i) {
            const std::string& line = expected[i];
            const std::size_t middle = line.size() / 2;
            EXPECT_TRUE(read[i] == line.substr(0, kRead) + line.substr(middle, 400)) << what << " line " << i;
        }
    }
}

namespace {

// A cell of a line told in parts, its text given.
class TGivenCell : public TTextLineCells {
public:
    explicit TGivenCell(std::string AText) : FText(std::move(AText)) {}
    std::string_view Cell(std::size_t) const override { return FText; }

private:
    std::string FText;
};

// Parts of a line: a text ("t"), a cell written without its controls ("c")
// or a fill of one column ("f"), each with its bytes.
struct TPart {
    char Kind;
    std::string_view Bytes;
};

TTextLineParts LineOf(const std::vector<TPart>& AParts)
{
    TTextLineParts line;
    for (const TPart& part : AParts) {
        if (part.Kind == 'c') {
            line.SetCells(std::make_shared<const TGivenCell>(std::string(part.Bytes)));
            line.AddCellOf(0, {trWithoutControls});
        } else if (part.Kind == 'f') {
            line.AddRepeated(part.Bytes, 1);
        } else {
            line.AddText(std::string(part.Bytes));
        }
    }
    return line;
}

// The breaks of AText as [begin, end) places, as a plain-text editor finds them.
std::vector<TTextLineParts::TRun> EditorBreaks(const std::string& AText)
{
    std::vector<std::size_t> starts;
    FindTextLineStarts(AText, starts);
    std::vector<TTextLineParts::TRun> breaks;
    for (std::size_t k = 1; k < starts.size(); ++k)
        breaks.emplace_back(TextLineEndBefore(AText, starts[k]), starts[k]);
    return breaks;
}

const std::vector<TPart> kSplitBreaks[] = {
    {{'t', "a\r"}, {'t', "\nb"}},
    {{'t', "a\r"}, {'c', "\nb"}},
    {{'c', "a\r"}, {'t', "\n"}, {'c', "\nb"}},
    {{'t', "\r"}, {'t', "\r"}, {'t', "\n"}},
    {{'c', "x\r"}, {'c', "\n\r"}, {'c', "\ny"}},
    // A line separator's bytes in three parts.
    {{'t', "a\xE2"}, {'t', "\x80"}, {'t', "\xA8z"}},
    {{'c', "a\xE2\x80"}, {'t', "\xA8z"}},
    // A fill between ends what was begun.
    {{'t', "a\r"}, {'f', " "}, {'t', "\nb"}},
};

} // namespace

// A CR ending one part of a line and an LF starting the next (a text and a
// cell, two cells) are one break, as in the whole text; so are the bytes of
// a line separator written by several parts. A row told in such parts is
// the lines of the whole text in the preview.
TEST_F(FileListTextLines, ABreakSplitBetweenTwoPartsIsOneBreak)
{
    for (const std::vector<TPart>& parts : kSplitBreaks) {
        const TTextLineParts line = LineOf(parts);
        const std::string text = line.Text();
        EXPECT_EQ(line.Breaks(), EditorBreaks(text)) << HexJson(text);
        // From every place on, as a line cut by its breaks keeps a part of it.
        for (std::size_t from = 0; from < text.size(); ++from) {
            TTextLineParts kept = line;
            kept.Keep(from, text.size());
            EXPECT_EQ(kept.Breaks(), EditorBreaks(text.substr(from))) << HexJson(text) << " from " << from;
        }

        // Two rows of such a line, laid out as the writers lay out a row
        // whose cells break it.
        const std::string whole = text + "\r\n" + text + "\r\n";
        TFileListTextLines lines([whole] { return whole; });
        const auto maker = [parts](std::int32_t, std::size_t, TTextLineParts& AOut) { AOut = LineOf(parts); };
        TFileListTextLines::TBrokenRows broken;
        for (std::size_t row = 0; row < 2; ++row) {
            TFileListTextLines::TBrokenRow brokenRow;
            brokenRow.Row = row;
            brokenRow.Breaks.push_back(line.Breaks());
            brokenRow.Extra = brokenRow.Breaks.back().size();
            broken.push_back(brokenRow);
        }
        lines.AddRowParts({}, true, 2, maker, false, 1, Utf8DisplayWidth(whole), broken);
        lines.Finish(false);
        const std::vector<std::string> expected = EditorLines(whole);
        ASSERT_EQ(lines.LineCount(), expected.size()) << HexJson(text);
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(lines.Line(i), expected[i]) << HexJson(text) << " line " << i;
    }
}
