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
    const std::unique_ptr<TFileListTextLines> lines = AList.ExportToTextLines(AFormat, AOrderOnly);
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
        std::unique_ptr<TFileListTextLines> lines = list.ExportToTextLines(0, false);
        EXPECT_GE(list.ExportRowsMade() - made, static_cast<std::uint64_t>(kEntries)) << what;

        list.SortItems(flvColName, 0, false);
        made = list.ExportRowsMade();
        lines = list.ExportToTextLines(0, true);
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
    list.ExportToTextLines(0, false);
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
