// The texts of HTML pages and of DOCX and ODT metadata as their standards
// read them: character references decoded, titles as HTML's RCDATA, CDATA
// sections as text, comments and markup inside them changing nothing. The
// expected values come from independent readers: html5lib and xml.etree for
// the tables (tests/readers/data/documents/texts/*.jsonl, written once by
// tools/compare_document_texts.py --write-tables), python-docx, odfpy and
// exiftool for the documents beside them (make_text_fixtures.py), XMP packets
// of PDFs included.
#include "foundation/KelErrors.h"
#include "readers/KelDocumentInfo.h"

#include "tests/foundation/TempFolder.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>

namespace {

const std::string kTextsDir = std::string(DORVANE_TEST_DATA_DIR) + "/documents/texts/";

std::vector<std::string> TableLines(const std::string& AName)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(kTextsDir + AName));
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

TEST(DocumentTexts, HtmlPagesAgreeWithHtml5lib)
{
    // Each line: a page, the first title element's text (trimmed) and the
    // author meta's content as html5lib 1.1 parses the page.
    const auto lines = TableLines("html-pages.jsonl");
    ASSERT_GE(lines.size(), 60u);
    int withTitle = 0;
    int withAuthor = 0;
    for (const std::string& line : lines) {
        const std::string page = JsonStringValue(line, "page");
        SCOPED_TRACE(page);
        TDocumentInfo doc;
        doc.ReadHTMLText(page);
        EXPECT_EQ(doc.MetaTitle, JsonStringValue(line, "title"));
        EXPECT_EQ(doc.MetaAuthor, JsonStringValue(line, "author"));
        withTitle += doc.MetaTitle.empty() ? 0 : 1;
        withAuthor += doc.MetaAuthor.empty() ? 0 : 1;
    }
    EXPECT_GT(withTitle, 30);
    EXPECT_GT(withAuthor, 15);
    // What html5lib said, spelled out for the shapes that went wrong.
    EXPECT_EQ(JsonStringValue(lines[0], "title"), "How to use the <style> element");
    EXPECT_EQ(JsonStringValue(lines[0], "author"), "Jane");
    EXPECT_EQ(JsonStringValue(lines[3], "title"), "Right");
    EXPECT_EQ(JsonStringValue(lines[7], "author"), "Jane");
}

TEST(DocumentTexts, XmlPartsAgreeWithXmlEtree)
{
    // Each line: a core.xml and app.xml, or a meta.xml, and the properties
    // as xml.etree finds them by namespace (the text of the first element,
    // trimmed; the numbers as integers, 0 when there is none).
    const auto lines = TableLines("xml-parts.jsonl");
    ASSERT_GE(lines.size(), 40u);
    for (const std::string& line : lines) {
        const bool docx = JsonStringValue(line, "kind") == "docx";
        TDocumentInfo doc;
        if (docx) {
            SCOPED_TRACE(JsonStringValue(line, "core") + JsonStringValue(line, "app"));
            doc.ReadDOCXMembers(JsonStringValue(line, "core"), JsonStringValue(line, "app"));
        } else {
            SCOPED_TRACE(JsonStringValue(line, "meta"));
            doc.ReadODTMeta(JsonStringValue(line, "meta"));
        }
        const std::map<std::string, const std::string*> texts = {
            {"title", &doc.MetaTitle},         {"author", &doc.MetaAuthor},
            {"subject", &doc.MetaSubject},     {"description", &doc.MetaDescription},
            {"keywords", &doc.MetaKeywords},   {"created", &doc.MetaCreated},
            {"modified", &doc.MetaModified},   {"printed", &doc.MetaPrinted},
            {"application", &doc.MetaApplication}, {"generator", &doc.MetaCreatedWith}};
        const std::map<std::string, const std::int32_t*> numbers = {
            {"revision", &doc.Revision},
            {"pages", &doc.PageCount},
            {"paragraphs", &doc.ParagraphCount},
            {"words", &doc.WordCount},
            {"characters", &doc.CharCountWithoutSpaces},
            {"characters_with_spaces", &doc.CharCountWithSpaces},
            {"editing_time", &doc.EditingTime}};
        for (const auto& [key, value] : texts) {
            if (line.find("\"" + key + "\": ") != std::string::npos) {
                EXPECT_EQ(*value, JsonStringValue(line, key)) << key;
            }
        }
        for (const auto& [key, value] : numbers) {
            if (line.find("\"" + key + "\": ") != std::string::npos) {
                EXPECT_EQ(*value, JsonIntValue(line, key)) << key;
            }
        }
    }
    // Spelled out: entities, a CDATA title, numeric references, a comment
    // holding a title element.
    EXPECT_EQ(JsonStringValue(lines[0], "title"), "Profit & Loss <Q1>");
    EXPECT_EQ(JsonStringValue(lines[0], "author"), "Smith & Sons");
    EXPECT_EQ(JsonStringValue(lines[1], "title"), "Q&A <draft> notes");
    EXPECT_EQ(JsonStringValue(lines[1], "author"), "Петр");
    EXPECT_EQ(JsonStringValue(lines[2], "title"), "Right");
}

// The key=value answer of a library beside a fixture.
std::map<std::string, std::string> LibraryAnswer(const std::string& AFile)
{
    std::map<std::string, std::string> answer;
    for (const auto& [key, value] : ToolAnswerPairs(kTextsDir + AFile))
        answer[key] = value;
    return answer;
}

TEST(DocumentTexts, OfficeFilesWithEscapedTextsAgreeWithTheLibraries)
{
    // python-docx wrote "Profit & Loss <Q1>" by "Smith & Sons" as &amp; and
    // &lt;; the same file with its title in a CDATA section and with its
    // author as numeric references. exiftool agrees but for the CDATA
    // section, which it shows with its markup.
    for (const char* name : {"profit-loss.docx", "cdata-title.docx", "numeric-author.docx"}) {
        SCOPED_TRACE(name);
        const auto answer = LibraryAnswer(std::string(name) + ".python-docx");
        const std::string json = ReadBytes(kTextsDir + name + ".exiftool.json");
        TDocumentInfo doc(kTextsDir + name);
        EXPECT_EQ(doc.MetaTitle, answer.at("title"));
        EXPECT_EQ(doc.MetaAuthor, answer.at("author"));
        EXPECT_EQ(doc.MetaAuthor, JsonStringValue(json, "Creator"));
        if (std::string_view(name) != "cdata-title.docx") {
            EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "Title"));
        }
    }
    EXPECT_EQ(LibraryAnswer("cdata-title.docx.python-docx").at("title"), "Q&A <draft> notes");
    EXPECT_EQ(LibraryAnswer("numeric-author.docx.python-docx").at("author"), "Петр & Co");

    // LibreOffice Writer's ODT of a page titled "Quarterly Profit & Loss";
    // its author is an initial creator only, which the reader does not take.
    const auto answer = LibraryAnswer("libreoffice-ampersand.odt.odfpy");
    TDocumentInfo odt(kTextsDir + "libreoffice-ampersand.odt");
    EXPECT_EQ(odt.MetaTitle, answer.at("title"));
    EXPECT_EQ(odt.MetaTitle,
              JsonStringValue(ReadBytes(kTextsDir + "libreoffice-ampersand.odt.exiftool.json"), "Title"));
    EXPECT_EQ(odt.MetaTitle, "Quarterly Profit & Loss");
    EXPECT_EQ(odt.MetaAuthor, "");
}

TEST(DocumentTexts, XmpPacketTextsAgreeWithExiftool)
{
    // A PDF without /Info whose XMP packet holds the title with &amp; and
    // &lt;, the author as numeric references and the producer as a CDATA
    // section (make_text_fixtures.py); exiftool -j reads them decoded.
    const std::string json = ReadBytes(kTextsDir + "xmp-ampersand.pdf.exiftool.json");
    TDocumentInfo doc(kTextsDir + "xmp-ampersand.pdf");
    EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "Title"));
    EXPECT_EQ(doc.MetaAuthor, JsonStringValue(json, "Creator"));
    EXPECT_EQ(doc.MetaCreatedWith, JsonStringValue(json, "Producer"));
    EXPECT_EQ(doc.MetaTitle, "Profit & Loss <Q1>");
    EXPECT_EQ(doc.MetaCreatedWith, "Q&A <draft> maker");
}

TEST(DocumentTexts, AStopFlagEndsTheRead)
{
    // The stop flag is set: every markup reader gives up with EReadCanceled
    // at its first test of the flag, on a page whose comments end in "--!>"
    // and on office files alike, and keeps no texts.
    std::string page = "<html><head>";
    for (int k = 0; k < 10000; ++k)
        page += "<!--a--!>";
    page += "<title>After the comments</title></head></html>";
    TTempFolder dir;
    WriteBytes(dir.File("comments.html"), page);
    std::atomic<bool> stop{true};
    for (const std::string& file : {dir.File("comments.html"), kTextsDir + "profit-loss.docx",
                                    kTextsDir + "libreoffice-ampersand.odt"}) {
        SCOPED_TRACE(file);
        TDocumentInfo doc;
        doc.Stop = &stop;
        EXPECT_THROW(doc.Read(file), EReadCanceled);
        EXPECT_EQ(doc.MetaTitle, "");
    }
    // Not set: the same files read whole.
    std::atomic<bool> go{false};
    TDocumentInfo doc;
    doc.Stop = &go;
    EXPECT_TRUE(doc.Read(dir.File("comments.html")));
    EXPECT_EQ(doc.MetaTitle, "After the comments");
}

} // namespace
