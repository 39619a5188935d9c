// The texts of HTML pages and of DOCX and ODT metadata as their standards
// read them: character references decoded, titles as HTML's RCDATA, CDATA
// sections as text, comments and markup inside them changing nothing. The
// expected values come from independent readers: html5lib and xml.etree for
// the tables (tests/readers/data/documents/texts/*.jsonl, written once by
// tools/compare_document_texts.py --write-tables), python-docx, odfpy and
// exiftool for the documents beside them (make_text_fixtures.py), XMP packets
// of PDFs included.
#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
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
    // author meta's content as html5lib 1.1 parses the page; from line 65 on
    // pages with templates, SVG and MathML, as parse5 7.1 parses them
    // (html5lib has no template element, and agrees on SVG and MathML).
    const auto lines = TableLines("html-pages.jsonl");
    ASSERT_GE(lines.size(), 133u);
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
    // A template's contents are no part of the page; an SVG or MathML title
    // is no title of the page.
    EXPECT_EQ(JsonStringValue(lines[64], "title"), "Real title");
    EXPECT_EQ(JsonStringValue(lines[65], "author"), "Head author");
    EXPECT_EQ(JsonStringValue(lines[66], "page"),
              "<body><svg><title>Icon</title></svg><p>Only an icon has a title</p>");
    EXPECT_EQ(JsonStringValue(lines[66], "title"), "");
    EXPECT_EQ(JsonStringValue(lines[68], "title"), "Real");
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

const std::string kEncodingsDir = std::string(DORVANE_TEST_DATA_DIR) + "/documents/encodings/";

std::map<std::string, std::string> EncodingAnswer(const std::string& AFile)
{
    std::map<std::string, std::string> answer;
    for (const auto& [key, value] : ToolAnswerPairs(kEncodingsDir + AFile))
        answer[key] = value;
    return answer;
}

TEST(DocumentTexts, XmlPartsInTheEncodingTheyDeclare)
{
    // python-docx's file with core.xml rewritten by xml.etree's writer in
    // UTF-16 (mark), UTF-16BE (no mark) and ISO-8859-1
    // (make_encoding_fixtures.py): python-docx, xml.etree and LibreOffice
    // read "Café über Straße" by "Jürgen Müller".
    for (const char* name : {"utf16-core.docx", "utf16be-core.docx", "latin1-core.docx"}) {
        SCOPED_TRACE(name);
        const auto docx = EncodingAnswer(std::string(name) + ".python-docx");
        const auto etree = EncodingAnswer(std::string(name) + ".etree");
        const auto office = EncodingAnswer(std::string(name) + ".libreoffice");
        TDocumentInfo doc(kEncodingsDir + name);
        EXPECT_EQ(doc.MetaTitle, docx.at("title"));
        EXPECT_EQ(doc.MetaAuthor, docx.at("author"));
        EXPECT_EQ(doc.MetaSubject, docx.at("subject"));
        EXPECT_EQ(doc.MetaDescription, docx.at("description"));
        for (const char* key : {"title", "author", "subject", "description"})
            EXPECT_EQ(docx.at(key), etree.at(key)) << key;
        for (const char* key : {"title", "author", "subject"})
            EXPECT_EQ(docx.at(key), office.at(key)) << key;
        EXPECT_EQ(doc.Revision, 1);
    }
    EXPECT_EQ(EncodingAnswer("latin1-core.docx.python-docx").at("title"), "Café über Straße");
    // LibreOffice's ODT with meta.xml in UTF-16 (odfpy refuses it).
    TDocumentInfo odt(kEncodingsDir + "utf16-meta.odt");
    EXPECT_EQ(odt.MetaTitle, EncodingAnswer("utf16-meta.odt.etree").at("title"));
    EXPECT_EQ(odt.MetaTitle, EncodingAnswer("utf16-meta.odt.libreoffice").at("title"));
    EXPECT_EQ(odt.MetaTitle, "Quarterly Profit & Loss");

    // KOI8-R is none of the text files' code pages: the tools read the part,
    // the reader shows nothing rather than bytes that are no UTF-8.
    EXPECT_EQ(EncodingAnswer("koi8r-core.docx.python-docx").at("title"), "Café über Straße");
    TDocumentInfo koi8(kEncodingsDir + "koi8r-core.docx");
    EXPECT_EQ(koi8.MetaTitle, "");
    EXPECT_EQ(koi8.MetaAuthor, "");
    EXPECT_EQ(koi8.Revision, 0);
}

TEST(DocumentTexts, BytesThatAreNoUtf8ShowAsReplacementCharacters)
{
    // A UTF-8 core.xml whose title holds FF, NUL, F4 90 80 80 or F7 BF BF
    // BF: python-docx, xml.etree and LibreOffice refuse the whole part
    // (exiftool shows "?" for each byte). The reader shows the part with
    // U+FFFD for each maximal part of an ill-formed sequence and for NUL, as
    // Python's decoder (errors='replace') and html5lib give them.
    for (const char* name : {"ff-title.docx", "nul-title.docx", "f4-title.docx", "f7-title.docx"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(EncodingAnswer(std::string(name) + ".etree").count("refused"), 0u);
        EXPECT_NE(EncodingAnswer(std::string(name) + ".python-docx").count("refused"), 0u);
        const auto replaced = EncodingAnswer(std::string(name) + ".replace");
        TDocumentInfo doc(kEncodingsDir + name);
        EXPECT_EQ(doc.MetaTitle, replaced.at("title"));
        EXPECT_EQ(doc.MetaAuthor, replaced.at("author"));
        EXPECT_TRUE(IsValidUtf8(doc.MetaTitle));
    }
    EXPECT_EQ(EncodingAnswer("f7-title.docx.replace").at("title"), "Caf\uFFFD\uFFFD\uFFFD\uFFFD über Straße");

    // Pages declared UTF-8, with and without a UTF-8 mark, holding such
    // bytes in the title: html5lib's titles.
    const auto lines = std::vector<std::string>([] {
        std::vector<std::string> out;
        std::istringstream in(ReadBytes(kEncodingsDir + "html-utf8-bytes.jsonl"));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }());
    ASSERT_EQ(lines.size(), 16u);
    TTempFolder dir;
    for (const std::string& line : lines) {
        const std::string hex = JsonStringValue(line, "hex");
        std::string bytes;
        for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
        SCOPED_TRACE(hex);
        WriteBytes(dir.File("page.html"), bytes);
        TDocumentInfo doc(dir.File("page.html"));
        EXPECT_EQ(doc.MetaTitle, JsonStringValue(line, "title"));
    }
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
