// The list's text outputs against reviewed reference files, and read back by
// independent parsers: Python's csv module and html5lib (Debian's python3,
// installed by the scripts) must find exactly the cells, captions, titles,
// summaries and link targets the list holds.
#include "filelist/FileListViewCore.h"

#include "foundation/KelBasicPaths.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"
#include "tests/filelist/ExportReference.h"
#include "tests/filelist/FileListTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Folder that holds check_list_output.py, which the last test runs with python3 against the files
// it writes.
const std::string kTextDataDir = DORVANE_TEST_DATA_DIR;

// Names and tags with markup characters, a TAB, a lone LF, CR LF, non-ASCII
// text and a byte that is not UTF-8; two type groups in the list's order.
void FillTrickyList(TFileListViewCore& AList)
{
    // One item of the list: a null Artist gives the item no audio record, and a negative Lines
    // gives it no text record.
    struct TEntry {
        const char* Name;
        const char* Folder;
        std::int32_t Type;
        std::int64_t Size;
        const char* Artist;
        const char* Title;
        double Duration;
        std::int32_t Lines;
    };
    // The expected texts below print type 3 as Audio and type 1 as Text. Items 1 and 3 are audio
    // and items 2, 4 and 5 are text, and the numbering follows this order.
    const TEntry entries[] = {
        {"Tom & Jerry <1>.mp3", "/music/", 3, 5000000, "\"Q\" & 'A'; x", "Tab\there", 200.4, -1},
        {"na\xC3\xAFve r\xC3\xA9sum\xC3\xA9.txt", "/docs/", 1, 1234, nullptr, nullptr, 0, 10},
        {"#hash?%.mp3", "/music/a b/", 3, 0, "line1\nline2", "crlf\r\nline", 61, -1},
        {"bad\xFF" "byte.txt", "/docs/", 1, 10, nullptr, nullptr, 0, 1},
        {"semi;colon \xE2\x82\xAC.txt", "/docs/", 1, 2048, nullptr, nullptr, 0, 0},
    };
    for (const auto& e : entries) {
        TFileListViewItem item;
        item.FileName = e.Name;
        item.FilePath = std::string(e.Folder) + e.Name;
        item.TypeCategory = e.Type;
        item.Size = e.Size;
        if (e.Artist) {
            // The index is the position the record takes once it is pushed, so it is read before
            // push_back; the first audio item gets 0 and the second gets 1.
            item.AudioInfoIndex = static_cast<std::int32_t>(AList.AudioInfos.size());
            TFileListViewAudioInfo audio;
            audio.Artist = e.Artist;
            audio.Title = e.Title;
            audio.Duration = e.Duration;
            AList.AudioInfos.push_back(audio);
        }
        // Zero lines still make a record, as the fifth entry shows; only -1 means none.
        if (e.Lines >= 0) {
            item.TextInfoIndex = static_cast<std::int32_t>(AList.TextInfos.size());
            TFileListViewTextInfo text;
            text.Lines = e.Lines;
            // A count derived from the lines: 10 lines give 200 chars, and 0 lines give 0.
            text.Chars = e.Lines * 20;
            AList.TextInfos.push_back(text);
        }
        AList.Items().push_back(item);
    }
    // Six columns in this order; several tests replace the set with a shorter one before
    // exporting.
    AList.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}, {flvColSize, 0},
                           {flvColType, 0},      {flvColAudioArtist, 0}, {flvColAudioTitle, 0}};
    // A caption holding markup characters, which CSV and HTML must write so that readers get the
    // same text back.
    AList.ExportFormatInfo.ColumnFormats[flvColAudioArtist].Caption = "Artist <&>";
    // Centring with a fill: in TextTableFraming, "Text" in a five-wide column comes out as
    // "Text.".
    AList.ExportFormatInfo.ColumnFormats[flvColType].Alignment = taCenter;
    AList.ExportFormatInfo.TitleLine = true;
    AList.ExportFormatInfo.TitleText = "Files & \"Folders\"";
    // These words make up the summaries and group titles, such as "5 Files - 04:21" and "Audio
    // Files".
    AList.Texts.FileList = "File <List>";
    AList.Texts.File = "File";
    AList.Texts.Files = "Files";
    AList.Texts.Line = "Line";
    AList.Texts.Lines = "Lines";
    // Grouping by type gives an Audio group (items 1 and 3) and a Text group (items 2, 4 and 5).
    AList.GroupingColumns = {flvColType};
}

class ExportText : public testing::Test {
protected:
    void SetUp() override
    {
        // FormatSettings is global, and tests such as the HTML widths test change its
        // DecimalSeparator. Saving it here and restoring it in TearDown keeps that change from
        // reaching later tests.
        FSaved = FormatSettings;
        // Each test starts from the same separators, whatever an earlier test left behind.
        FormatSettings = DefaultFormatSettings();
        FillTrickyList(FList);
    }
    void TearDown() override { FormatSettings = FSaved; }

    // GroupedOutput stays set on FList after the call, so later direct calls such as
    // ExportAsTabSeparated see the last value used here.
    std::string Export(std::int32_t AFormat, bool AGrouped)
    {
        FList.GroupedOutput = AGrouped;
        // The text is filled beforehand so a test can tell whether ExportToText replaces the
        // string or appends to it; the empty-list test expects "" afterwards.
        std::string text = "stale";
        FList.ExportToText(AFormat, text);
        return text;
    }

    TFileListViewCore FList;

private:
    TFormatSettings FSaved;
};


// Joins each text's HexJson form with commas inside square brackets; an empty array gives "[]".
std::string HexList(const TStrArray& ATexts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ATexts.size(); ++i)
        out += (i ? "," : "") + HexJson(ATexts[i]);
    return out + "]";
}

// The same for a table: an array of row arrays, each built by HexList.
std::string HexTable(const TStrArray2D& ARows)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ARows.size(); ++i)
        out += (i ? "," : "") + HexList(ARows[i]);
    return out + "]";
}

// What the checker compares with: captions, rows, link paths and summaries
// of the flat list and of every group.
std::string ExpectedJSON(TFileListViewCore& AList)
{
    // These are the captions the header row and the group header rows use.
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    TStrArray captions;
    for (const auto& info : infos)
        captions.push_back(info.Caption);
    TStrArray2D rows;
    AList.GetExportTableFlat(false, false, rows);
    TStrArray paths;
    // Link targets in the list's order, one per item, so they pair up with the flat rows.
    for (const auto& item : AList.Items())
        paths.push_back(item.FilePath);
    std::string json = "{\"captions\":" + HexList(captions) + ",\"rows\":" + HexTable(rows) +
                       ",\"paths\":" + HexList(paths) + ",\"title\":" + HexJson(AList.ExportFormatInfo.TitleText) +
                       ",\"filelist\":" + HexJson(AList.Texts.FileList) +
                       ",\"summary\":" + HexJson(AList.GetSummaryText()) +
                       ",\"groups\":[";
    // Each group carries its caption, its rows, the indexes of its items and the totals its
    // summary is made from.
    TFileListViewExportGroupArray groups;
    AList.BuildExportGroups(groups);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        TStrArray groupPaths;
        // The indexes point into Items(), so each group's paths are the FilePath of its own items.
        for (const std::int32_t index : groups[g].ItemIndexes)
            groupPaths.push_back(AList.Items()[static_cast<std::size_t>(index)].FilePath);
        json += std::string(g ? "," : "") + "{\"caption\":" + HexJson(groups[g].Caption) +
                ",\"rows\":" + HexTable(groups[g].Rows) + ",\"paths\":" + HexList(groupPaths) +
                ",\"summary\":" +
                HexJson(AList.GetGroupSummaryText(groups[g].ItemCount, groups[g].TotalSize, groups[g].TotalDuration,
                                              groups[g].LineCount, groups[g].WordCount, groups[g].CharCount)) +
                "}";
    }
    // Closes the groups array and the outer object.
    return json + "]}";
}

} // namespace

TEST_F(ExportText, FlatAndGroupedTextsMatchTheirReferences)
{
    ExpectReference("flat.txt", Export(0, false));
    ExpectReference("grouped.txt", Export(0, true));
    ExpectReference("flat.csv", Export(1, false));
    ExpectReference("grouped.csv", Export(1, true));
    // The grouped CSV export just above left GroupedOutput true, and ExportAsTabSeparated reads
    // it.
    FList.GroupedOutput = false;
    std::string text;
    FList.ExportAsTabSeparated(text);
    ExpectReference("flat-tab.csv", text);
    // HTML is format 3; level 0 with names as links gives the plainest page.
    FList.ExportFormatInfo.HTMLFormattingLevel = 0;
    FList.ExportFormatInfo.NameAsLink = true;
    ExpectReference("flat-level0.html", Export(3, false));
    FList.ExportFormatInfo.HTMLFormattingLevel = 2;
    // The reference fixes how a font name holding markup is written at level 2.
    FList.ExportFormatInfo.HTMLFontName = "Liberation Sans</style><b>";
    ExpectReference("grouped-level2.html", Export(3, true));
}

TEST_F(ExportText, EmptyListGivesEmptyTextInEveryFormat)
{
    TFileListViewCore list;
    list.ExportFormatInfo.TitleLine = true;
    for (const bool grouped : {false, true}) {
        list.GroupedOutput = grouped;
        // Each format, grouped or not, replaces the "stale" text with nothing when the list has no
        // items.
        for (const std::int32_t format : {0, 1, 2, 3, 4, 7}) {
            std::string text = "stale";
            list.ExportToText(format, text);
            EXPECT_EQ(text, "") << format;
        }
        std::string text = "stale";
        list.ExportAsTabSeparated(text);
        EXPECT_EQ(text, "");
    }
    // FList holds five items, yet format 2 also yields an empty text.
    std::string text = "stale";
    FList.ExportToText(2, text);
    EXPECT_EQ(text, "");
}

TEST_F(ExportText, TabSeparatedLeavesTheOptionsAlone)
{
    FList.ExportFormatInfo.CSVSeparator = ",";
    FList.ExportFormatInfo.CSVQuoteOnlyIfNecessary = false;
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        std::string text;
        FList.ExportAsTabSeparated(text);
        // The output uses TAB even though CSVSeparator is "," and quoting is set to always; the
        // assertions after it show both options unchanged.
        EXPECT_NE(text.find("\t"), std::string::npos);
        EXPECT_EQ(FList.ExportFormatInfo.CSVSeparator, ",");
        EXPECT_FALSE(FList.ExportFormatInfo.CSVQuoteOnlyIfNecessary);
    }
}

TEST_F(ExportText, GroupedCSVEnclosesCaptionsLikeCells)
{
    // Grouping by artist gives three groups, as the expected text shows: items 2, 4 and 5 (no
    // audio) under an empty caption, then item 1, then item 3. The captions of items 1 and 3 hold
    // quotes and a LF.
    FList.GroupingColumns = {flvColAudioArtist};
    FList.ExportColumns = {{flvColNumbering, 0}};
    // With the header row off, only the group captions and the numbers remain.
    FList.ExportFormatInfo.HeaderRow = false;
    // An unenclosed quote in a caption would swallow the rows after it.
    EXPECT_EQ(Export(1, true), "\r\n\r\n2\r\n4\r\n5\r\n\r\n\"\"\"Q\"\" & 'A'; x\"\r\n1\r\n"
                               "\r\n\"line1\nline2\"\r\n3\r\n");
}

TEST_F(ExportText, TextTableFraming)
{
    FList.ExportColumns = {{flvColNumbering, 0}, {flvColType, 0}};
    FList.ExportFormatInfo.TitleLine = false;
    FList.ExportFormatInfo.HeaderRow = false;
    FList.ExportFormatInfo.TXTColumnSeparator = "|";
    // The underline repeats this pattern, cut at the table width: widths 1 + 1 + 5 give "=-=-=-=".
    FList.ExportFormatInfo.TXTUnderlineText = "=-";
    // Fill used for alignment padding instead of a blank.
    FList.ExportFormatInfo.TXTFillText = ".";
    // Only the file count and the duration remain in the summary: 200.4 s + 61 s = 261.4 s, shown
    // as 04:21.
    FList.ExportFormatInfo.SummarySize = false;
    FList.ExportFormatInfo.SummaryLineCount = false;
    FList.ExportFormatInfo.SummaryCharCount = false;
    // Flat: no line break after the last row or the summary; "Text" centred in 5 gets its fill behind.
    EXPECT_EQ(Export(0, false), "1|Audio\r\n2|Text.\r\n3|Audio\r\n4|Text.\r\n5|Text.\r\n=-=-=-=\r\n"
                                "5 Files - 04:21");
    // Grouped without captions anywhere: widths from the cells of all groups, no blank line at either end.
    FList.ExportFormatInfo.GroupHeaderRows = false;
    // The underline is off here, so the group captions stand on their own lines.
    FList.ExportFormatInfo.TXTUnderline = false;
    EXPECT_EQ(Export(0, true), "Audio Files\r\n1|Audio\r\n3|Audio\r\n2 Files - 04:21\r\n\r\n"
                               "Text Files\r\n2|Text.\r\n4|Text.\r\n5|Text.\r\n3 Files\r\n\r\n5 Files - 04:21");
    // Grouped captions count for the widths whenever they are written, with HeaderRow off too.
    FList.ExportFormatInfo.GroupHeaderRows = true;
    // In the next expected text, "Number" sets the first column to 6 wide, so the right-aligned
    // "1" becomes ".....1".
    FList.ExportFormatInfo.GroupTitles = false;
    FList.ExportFormatInfo.SummaryFileCount = false;
    FList.ExportFormatInfo.SummaryDuration = false;
    EXPECT_EQ(Export(0, true), "Number|Type.\r\n.....1|Audio\r\n.....3|Audio\r\n\r\n"
                               "Number|Type.\r\n.....2|Text.\r\n.....4|Text.\r\n.....5|Text.");
    // One caption line above all groups, and an empty line after it when groups have titles.
    FList.ExportFormatInfo.HeaderRow = true;
    // The header is written once; the underline is 12 wide (6 + 1 + 5) under the header and under
    // each group title.
    FList.ExportFormatInfo.GroupHeaderRows = false;
    FList.ExportFormatInfo.GroupTitles = true;
    FList.ExportFormatInfo.TXTUnderline = true;
    EXPECT_EQ(Export(0, true), "Number|Type.\r\n=-=-=-=-=-=-\r\n\r\nAudio Files\r\n=-=-=-=-=-=-\r\n"
                               ".....1|Audio\r\n.....3|Audio\r\n\r\nText Files\r\n=-=-=-=-=-=-\r\n"
                               ".....2|Text.\r\n.....4|Text.\r\n.....5|Text.");
}

TEST_F(ExportText, TextTableLinesUpWideCharacters)
{
    // A Japanese name is 9 wide characters (18 columns) and ".txt"; the mixed
    // one has a decomposed e + U+0301 (one column) and three wide kanji.
    // Widths by Python's unicodedata.east_asian_width (W for kanji and kana).
    TFileListViewCore list;
    for (const char* name : {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1"
                             "\xE3\x82\xA4\xE3\x83\xAB\xE5\x90\x8D.txt",
                             "Re\xCC\x81sum\xC3\xA9 \xE5\xB1\xA5\xE6\xAD\xB4\xE6\x9B\xB8 v2.pdf", "plain.txt"}) {
        TFileListViewItem item;
        item.FileName = name;
        item.FilePath = std::string("/docs/") + name;
        // Extensions become "TXT" and "PDF", without the dot.
        item.FileExt = Utf8UpperCase(ExtractFileExtNoDot(item.FilePath));
        list.Items().push_back(item);
    }
    list.ExportColumns = {{flvColName, 0}, {flvColNumbering, 0}, {flvColExt, 0}};
    // The centred caption of two kanji is 4 columns wide, so "TXT" (3 columns) gets one blank
    // behind it.
    list.ExportFormatInfo.ColumnFormats[flvColExt].Alignment = taCenter;
    list.ExportFormatInfo.ColumnFormats[flvColExt].Caption = "\xE5\xBD\xA2\xE5\xBC\x8F"; // two kanji
    // With the title and every summary part off, only the header, the underline and the rows are
    // left.
    list.ExportFormatInfo.TitleLine = false;
    list.ExportFormatInfo.TXTColumnSeparator = "|";
    list.ExportFormatInfo.SummaryFileCount = false;
    list.ExportFormatInfo.SummarySize = false;
    list.ExportFormatInfo.SummaryDuration = false;
    list.ExportFormatInfo.SummaryLineCount = false;
    list.ExportFormatInfo.SummaryCharCount = false;
    list.ExportFormatInfo.SummaryWordCount = false;
    std::string text;
    list.ExportToText(0, text);
    // The name column is 22 wide (18 + 4 for ".txt"); the underline is 22 + 1 + 6 + 1 + 4 = 34
    // dashes.
    EXPECT_EQ(text, "Name                  |Number|\xE5\xBD\xA2\xE5\xBC\x8F\r\n"
                    "----------------------------------\r\n"
                    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
                    "\xE3\x83\xAB\xE5\x90\x8D.txt|     1|TXT \r\n"
                    "Re\xCC\x81sum\xC3\xA9 \xE5\xB1\xA5\xE6\xAD\xB4\xE6\x9B\xB8 v2.pdf  |     2|PDF \r\n"
                    "plain.txt             |     3|TXT ");
}

TEST_F(ExportText, GroupedHTMLWidthsAreSharesOfTheTextTable)
{
    FList.ExportColumns = {{flvColNumbering, 0}, {flvColType, 0}};
    FList.ExportFormatInfo.HTMLFormattingLevel = 1;
    // With no separator, the shares come from the cell widths alone.
    FList.ExportFormatInfo.TXTColumnSeparator = "";
    // The expected percentages still use "." although the decimal separator is ",".
    FormatSettings.DecimalSeparator = ",";
    std::string page = Export(3, true);
    // "Number" and "Type" have 6 and 5 characters: 54.55 and 45.45 percent.
    EXPECT_NE(page.find("<td style=\"text-align:right;font-weight:bold;width:54.55%\">Number</td>"
                        "<td style=\"text-align:center;font-weight:bold;width:45.45%\">Type</td>"),
              std::string::npos);
    // Level 1 puts the styles inline on each cell and writes no style element.
    EXPECT_EQ(page.find("<style"), std::string::npos);
    // Every caption and cell empty and no separator: the shares are 0.00.
    FList.ExportColumns = {{flvColCustomStr, 0}};
    page = Export(3, true);
    EXPECT_NE(page.find("width:0.00%\"></td>"), std::string::npos);
}

TEST_F(ExportText, IndependentReadersFindTheCellsAgain)
{
    const char* python = "/usr/bin/python3";
    // The test is skipped, not failed, when the interpreter is absent.
    if (!std::filesystem::exists(python))
        GTEST_SKIP() << "Debian's python3 is not installed (scripts/common.sh installs it)";
    TTempFolder dir;
    // What the script compares the parsed files against.
    WriteBytes(dir.File("expected.json"), ExpectedJSON(FList));
    // Always stands for CSVQuoteOnlyIfNecessary being false.
    struct TVariant {
        const char* File;
        const char* Separator;
        const char* Enclosure;
        bool Always;
        bool Grouped;
    };
    // "%Tab%" is a separator marker; the manifest gives it to the script as a real TAB.
    const TVariant variants[] = {
        {"semicolon.csv", ";", "\"", false, false}, {"semicolon-grouped.csv", ";", "\"", false, true},
        {"tab-marker.csv", "%Tab%", "'", false, false}, {"always.csv", ",", "\"", true, false},
        {"always-grouped.csv", ",", "\"", true, true},
    };
    std::string manifest = "{\"csv\":[";
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        const TVariant& v = variants[i];
        FList.ExportFormatInfo.CSVSeparator = v.Separator;
        FList.ExportFormatInfo.CSVEnclosure = v.Enclosure;
        FList.ExportFormatInfo.CSVQuoteOnlyIfNecessary = !v.Always;
        WriteBytes(dir.File(v.File), Export(1, v.Grouped));
        // JSON escapes in the manifest: a "%" separator is written as \t and a double-quote
        // enclosure as \".
        manifest += std::string(i ? "," : "") + "{\"file\":\"" + v.File + "\",\"separator\":\"" +
                    (v.Separator[0] == '%' ? "\\t" : v.Separator) + "\",\"enclosure\":\"" +
                    (v.Enclosure[0] == '"' ? "\\\"" : v.Enclosure) + "\",\"grouped\":" +
                    (v.Grouped ? "true" : "false") + "}";
    }
    // The tab-separated text keeps the enclosure the user chose.
    FList.ExportFormatInfo.CSVEnclosure = "'";
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        std::string text;
        FList.ExportAsTabSeparated(text);
        const std::string name = grouped ? "tab-grouped.csv" : "tab.csv";
        WriteBytes(dir.File(name), text);
        manifest += ",{\"file\":\"" + name + "\",\"separator\":\"\\t\",\"enclosure\":\"'\",\"grouped\":" +
                    (grouped ? "true" : "false") + "}";
    }
    manifest += "],\"html\":[";
    FList.ExportFormatInfo.NameAsLink = true;
    // Six pages, levels 0 to 2, flat and grouped; a comma goes before every entry except the first
    // (level 0, flat).
    for (const std::int32_t level : {0, 1, 2}) {
        FList.ExportFormatInfo.HTMLFormattingLevel = level;
        for (const bool grouped : {false, true}) {
            const std::string name = "level" + std::to_string(level) + (grouped ? "-grouped" : "") + ".html";
            WriteBytes(dir.File(name), Export(3, grouped));
            manifest += std::string(level || grouped ? "," : "") + "{\"file\":\"" + name +
                        "\",\"grouped\":" + (grouped ? "true" : "false") + "}";
        }
    }
    WriteBytes(dir.File("manifest.json"), manifest + "]}");
    // 2>&1 sends the script's error output into the pipe too, so it shows in the failure messages.
    const std::string command = std::string(python) + " " + kTextDataDir + "/check_list_output.py " + dir.Path() +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, which is the end of the script's output.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose returns a wait status; an exit code of 77 from the script makes this test a skip and
    // shows why.
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << output;
    // Any other exit code or signal fails the test with the script's output attached.
    EXPECT_EQ(status, 0) << output;
    // The script must also report that it checked something; a silent exit with status 0 does not
    // pass.
    EXPECT_NE(output.find("checked"), std::string::npos) << output;
}
