// A property holding control characters (the title of an encrypted PDF read
// as text, a file name with an escape sequence) through every output of the
// list. The outputs are read back by independent tools: html5lib in strict
// mode, Python's csv module, openpyxl and LibreOffice headless; the checker
// also looks for any raw control character left in the files.
#include "filelist/FileListViewCore.h"

#include "foundation/KelFormatSettings.h"
#include "tests/filelist/FileListTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output/OutputTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string kControlCheckerDir = DORVANE_TEST_DATA_DIR;

// Every byte 0x01-0x1F, DEL and the C1 controls U+0085 and U+009F.
std::string ControlText(std::string_view APrefix)
{
    std::string text(APrefix);
    for (int b = 1; b < 0x20; ++b)
        text += static_cast<char>(b);
    return text + "\x7F" "\xC2\x85" "\xC2\x9F" "end";
}

class ControlChars : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        const std::string titles[] = {ControlText("Title"), "Plain"};
        const std::string names[] = {ControlText("name") + ".pdf", "plain.pdf"};
        for (std::size_t i = 0; i < 2; ++i) {
            TFileListViewItem item;
            item.FileName = names[i];
            item.FilePath = "/docs/" + names[i];
            item.TypeCategory = ftcDocument;
            item.DocumentInfoIndex = static_cast<std::int32_t>(i);
            FList.Items().push_back(item);
            TFileListViewDocumentInfo document;
            document.Done = true;
            document.Title = titles[i];
            document.Author = i == 0 ? "A\x1B[31mred\x1B[0m" : "B";
            FList.DocumentInfos.push_back(document);
        }
        FList.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}, {flvColDocumentAuthor, 0}};
        FList.Texts.FileList = ControlText("List");
        FList.ExportFormatInfo.TitleLine = true;
        FList.ExportFormatInfo.TitleText = ControlText("Heading");
        FList.ExportFormatInfo.HeaderRow = true;
        FList.ExportFormatInfo.NameAsLink = true;
        FList.ExportFormatInfo.CSVSeparator = ";";
        FList.ExportFormatInfo.CSVEnclosure = "\"";
        FList.GroupingColumns = {flvColDocumentTitle};
    }
    void TearDown() override { FormatSettings = FSaved; }

    std::string Export(std::int32_t AFormat, bool AGrouped)
    {
        FList.GroupedOutput = AGrouped;
        std::string text;
        FList.ExportToText(AFormat, text);
        return text;
    }

    TFileListViewCore FList;
    TTempFolder FFolder;

private:
    TFormatSettings FSaved;
};

} // namespace

// Every text and spreadsheet format keeps its structure: the HTML pages parse
// without a single error, the CSV texts give two records of three cells, the
// text tables keep one line per row, the spreadsheets open in openpyxl and
// LibreOffice. Where a format carries TAB and line breaks in a value (HTML,
// XML, CSV) they stay and everything else is dropped; DIF keeps the TAB and
// writes each line break as one blank; the text table shows each control
// character as a blank.
TEST_F(ControlChars, EveryOutputStaysWellFormed)
{
    std::string manifest = "{\"text\":[";
    const struct {
        std::int32_t Format;
        const char* Kind;
        const char* Extension;
    } formats[] = {{0, "txt", "txt"}, {1, "csv", "csv"}, {3, "html", "html"}, {4, "dif", "dif"}};
    bool first = true;
    for (const auto& f : formats)
        for (const bool grouped : {false, true})
            for (const std::int32_t level : {0, 2}) {
                if (level > 0 && f.Format != 3)
                    continue;
                FList.ExportFormatInfo.HTMLFormattingLevel = level;
                const std::string name =
                    std::string(grouped ? "grouped" : "flat") + std::to_string(level) + "." + f.Extension;
                WriteBytes(FFolder.File(name), Export(f.Format, grouped));
                manifest += std::string(first ? "" : ",") + "{\"file\":\"" + name + "\",\"kind\":\"" + f.Kind +
                            "\",\"grouped\":" + (grouped ? "true" : "false") + "}";
                first = false;
            }
    FList.GroupedOutput = false;
    ASSERT_TRUE(FList.SaveToXLSXFile(FFolder.File("list-xlsx.xlsx")));
    ASSERT_TRUE(FList.SaveToODSFile(FFolder.File("list-ods.ods")));
    manifest += "],\"spreadsheets\":[\"list-xlsx.xlsx\",\"list-ods.ods\"],";
    manifest += "\"title\":" + HexJson(ControlText("Title")) + ",\"name\":" + HexJson(ControlText("name") + ".pdf") +
                ",\"author\":" + HexJson("A\x1B[31mred\x1B[0m") + ",\"heading\":" + HexJson(ControlText("Heading")) +
                ",\"list\":" + HexJson(ControlText("List")) + "}";
    WriteBytes(FFolder.File("manifest.json"), manifest);
    DORVANE_EXPECT_CHECKER_OK(
        outputtest::RunCheckerAt(kControlCheckerDir + "/check_control_chars.py", {FFolder.Path()}));
}
