// XMP packets read as RDF, beside exiftool's reading of the same packets
// (tests/readers/data/xmp/make_xmp_fixtures.py): the table of shapes, the
// PDF reader's fallback for what /Info leaves empty, and the rating of
// JPEG files. Where this reader decides what exiftool does not (a language
// alternative without "x-default", a property written twice), the test says
// so.
#include "foundation/KelErrors.h"
#include "readers/KelAttributeInfo.h"
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelXMP.h"

#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

namespace {

const std::string kXmpDir = std::string(DORVANE_TEST_DATA_DIR) + "/xmp/";

std::optional<std::string> XmpValueOf(std::string_view APacket, std::string_view AName, std::string_view ANamespace)
{
    return ReadXMPValues(APacket, {{AName, ANamespace}})[0];
}

// exiftool's date "2024:03:01 10:20:30+01:00" in the columns' notation.
std::string XmpExiftoolDate(std::string AValue)
{
    AValue.resize(std::min<std::size_t>(AValue.size(), 19));
    if (AValue.size() > 7)
        AValue[4] = AValue[7] = '-';
    return AValue;
}

TEST(XMP, ShapesAgreeWithExiftool)
{
    // Each line: a packet written by hand in one of the shapes RDF allows,
    // one property, and exiftool's value of it (null: no such tag).
    std::istringstream in(ReadBytes(kXmpDir + "xmp-shapes.jsonl"));
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        ++cases;
        SCOPED_TRACE(JsonStringValue(line, "name"));
        const std::optional<std::string> value = XmpValueOf(
            JsonStringValue(line, "packet"), JsonStringValue(line, "property"), JsonStringValue(line, "namespace"));
        const bool absent = line.find("\"expected\": null") != std::string::npos;
        EXPECT_EQ(value, absent ? std::nullopt : std::optional<std::string>(JsonStringValue(line, "expected")));
        // The rating column reads the same packets (1 to 5 stars as written).
        if (JsonStringValue(line, "property") == "xmp:Rating") {
            EXPECT_EQ(XMPRating(JsonStringValue(line, "packet")),
                      absent ? -1 : std::stoi(JsonStringValue(line, "expected")));
        }
    }
    EXPECT_GE(cases, 27);
}

TEST(XMP, RulesOfItsOwn)
{
    const std::string head = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">";
    const std::string tail = "</rdf:RDF></x:xmpmeta>";
    struct TCase {
        const char* Name;
        std::string Packet;
        const char* Property;
        std::optional<std::string> Value;
    };
    const TCase cases[] = {
        // exiftool names these Title-de and Title-fr and gives no Title: the
        // column shows the first.
        {"alternative without x-default",
         "<rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Erst</rdf:li><rdf:li xml:lang=\"fr\">Deux"
         "</rdf:li></rdf:Alt></dc:title></rdf:Description>",
         "dc:title", "Erst"},
        {"empty alternative", "<rdf:Description><dc:title><rdf:Alt/></dc:title></rdf:Description>", "dc:title",
         std::nullopt},
        // exiftool takes the last of a property written twice; the first
        // in document order counts here, attribute or element.
        {"attribute before element",
         "<rdf:Description xmp:Rating=\"2\"><xmp:Rating>4</xmp:Rating></rdf:Description>", "xmp:Rating", "2"},
        {"element before attribute",
         "<rdf:Description><xmp:Rating>4</xmp:Rating></rdf:Description><rdf:Description xmp:Rating=\"2\"/>",
         "xmp:Rating", "4"},
        {"structure before attribute",
         "<rdf:Description><xmp:Rating rdf:parseType=\"Resource\"><xmp:a>1</xmp:a></xmp:Rating></rdf:Description>"
         "<rdf:Description xmp:Rating=\"2\"/>",
         "xmp:Rating", "2"},
        // Shapes RDF gives no meaning: the element's texts, as before.
        {"elements of no RDF meaning",
         "<rdf:Description><dc:title><b>Bold</b> <i>italic</i></dc:title></rdf:Description>", "dc:title",
         "Bold italic"},
        {"text beside an array",
         "<rdf:Description><dc:title>Lead<rdf:Alt><rdf:li>Item</rdf:li></rdf:Alt></dc:title></rdf:Description>",
         "dc:title", "Lead Item"},
        {"absent", "<rdf:Description xmp:Label=\"x\"/>", "xmp:Rating", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string_view ns =
            std::string_view(c.Property).starts_with("dc:") ? kXMPNamespaceDC : kXMPNamespaceXMP;
        EXPECT_EQ(XmpValueOf(head + c.Packet + tail, c.Property, ns), c.Value);
    }
    // Without any declaration the usual prefixes stand for their namespaces.
    EXPECT_EQ(XmpValueOf("<rdf:Description xmp:Rating=\"3\"/>", "xmp:Rating", kXMPNamespaceXMP), "3");
    // Several properties in one read, each in its order.
    const auto values = ReadXMPValues(head +
                                          "<rdf:Description xmp:CreatorTool=\"T\"><dc:creator><rdf:Bag><rdf:li>A"
                                          "</rdf:li></rdf:Bag></dc:creator></rdf:Description>" +
                                          tail,
                                      {{"dc:creator", kXMPNamespaceDC},
                                       {"xmp:Rating", kXMPNamespaceXMP},
                                       {"xmp:CreatorTool", kXMPNamespaceXMP}});
    EXPECT_EQ(values, (std::vector<std::optional<std::string>>{"A", std::nullopt, "T"}));
}

TEST(XMP, PdfPropertiesFromThePacketAgreeWithExiftool)
{
    // PDF 2.0 files without /Info (pdfinfo shows none of these fields); the
    // packets were written by exiftool.
    {
        // The shorthand form: every property an attribute of rdf:Description.
        const std::string json = ReadBytes(kXmpDir + "compact-properties.pdf.exiftool.json");
        TDocumentInfo doc(kXmpDir + "compact-properties.pdf");
        EXPECT_EQ(doc.PDFVersion, "2.0");
        EXPECT_EQ(doc.MetaCreated, XmpExiftoolDate(JsonStringValue(json, "XMP-xmp:CreateDate")));
        EXPECT_EQ(doc.MetaModified, XmpExiftoolDate(JsonStringValue(json, "XMP-xmp:ModifyDate")));
        EXPECT_EQ(doc.MetaApplication, JsonStringValue(json, "XMP-xmp:CreatorTool"));
        EXPECT_EQ(doc.MetaCreatedWith, JsonStringValue(json, "XMP-pdf:Producer"));
        EXPECT_EQ(doc.MetaKeywords, JsonStringValue(json, "XMP-pdf:Keywords"));
        EXPECT_EQ(doc.MetaCreated, "2024-03-01 10:20:30");
        EXPECT_EQ(doc.MetaCreatedWith, "Maker & Co");
    }
    {
        // The title's "x-default" item among two languages; the author a
        // list of two, indented, whose items the column joins by a blank.
        const std::string json = ReadBytes(kXmpDir + "language-alternatives.pdf.exiftool.json");
        ASSERT_NE(json.find("\"XMP-dc:Creator\": [\"Ann Smith\",\"Bob Jones\"]"), std::string::npos);
        TDocumentInfo doc(kXmpDir + "language-alternatives.pdf");
        EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "XMP-dc:Title"));
        EXPECT_EQ(doc.MetaTitle, "R&D <Plan> 2024");
        EXPECT_EQ(doc.MetaAuthor, "Ann Smith Bob Jones");
    }
    {
        // A placed image's properties in xmpMM:Pantry before the
        // document's own (exiftool names them PantryTitle and so on): none
        // of them is the document's, and it has no keywords.
        const std::string json = ReadBytes(kXmpDir + "pantry-before-properties.pdf.exiftool.json");
        ASSERT_NE(json.find("\"XMP-xmpMM:PantryKeywords\": \"placed\""), std::string::npos);
        ASSERT_EQ(json.find("\"XMP-pdf:Keywords\""), std::string::npos);
        TDocumentInfo doc(kXmpDir + "pantry-before-properties.pdf");
        EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "XMP-dc:Title"));
        EXPECT_EQ(doc.MetaAuthor, JsonStringValue(json, "XMP-dc:Creator"));
        EXPECT_EQ(doc.MetaCreated, XmpExiftoolDate(JsonStringValue(json, "XMP-xmp:CreateDate")));
        EXPECT_EQ(doc.MetaApplication, JsonStringValue(json, "XMP-xmp:CreatorTool"));
        EXPECT_EQ(doc.MetaCreatedWith, JsonStringValue(json, "XMP-pdf:Producer"));
        EXPECT_EQ(doc.MetaKeywords, "");
        EXPECT_EQ(doc.MetaTitle, "Brochure");
    }
}

TEST(XMP, JpegRatingsAgreeWithExiftool)
{
    // Packets written by hand, put into the JPEG by exiftool as they are:
    // the basic schema bound to "xap", and a comment holding an older rating.
    for (const char* name : {"xap-prefix-rating.jpg", "rating-in-comment.jpg"}) {
        SCOPED_TRACE(name);
        const std::int32_t expected = JsonIntValue(ReadBytes(kXmpDir + name + std::string(".exiftool.json")),
                                                   "XMP-xmp:Rating");
        TAttributeInfo info;
        EXPECT_TRUE(info.Read(kXmpDir + name));
        EXPECT_EQ(info.Rating, expected);
        EXPECT_EQ(info.Rating, std::string_view(name).starts_with("xap") ? 2 : 1);
    }
}

TEST(XMP, PacketsInTheEncodingTheyDeclare)
{
    // Packets written by hand (make_xmp_fixtures.py), beside exiftool's
    // reading: UTF-16BE in a PDF, its mark only in xpacket's begin;
    // UTF-16LE with a mark before it in a JPEG.
    {
        const std::string json = ReadBytes(kXmpDir + "utf16be-packet.pdf.exiftool.json");
        TDocumentInfo doc(kXmpDir + "utf16be-packet.pdf");
        EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "XMP-dc:Title"));
        EXPECT_EQ(doc.MetaTitle, "Caf\u00e9 \u00fcber Stra\u00dfe \u2603");
        EXPECT_EQ(doc.MetaApplication, JsonStringValue(json, "XMP-xmp:CreatorTool"));
    }
    const std::string jpeg = ReadBytes(kXmpDir + "utf16le-mark-rating.jpg");
    const std::string json = ReadBytes(kXmpDir + "utf16le-mark-rating.jpg.exiftool.json");
    TAttributeInfo info;
    EXPECT_TRUE(info.Read(kXmpDir + "utf16le-mark-rating.jpg"));
    EXPECT_EQ(info.Rating, JsonIntValue(json, "XMP-xmp:Rating"));
    EXPECT_EQ(info.Rating, 3);
    // The APP1 segment's packet given directly.
    const std::string signature("http://ns.adobe.com/xap/1.0/\0", 29);
    const std::size_t at = jpeg.find(signature);
    ASSERT_NE(at, std::string::npos);
    const std::size_t length =
        static_cast<unsigned char>(jpeg[at - 2]) * 256u + static_cast<unsigned char>(jpeg[at - 1]);
    const std::string packet = jpeg.substr(at + signature.size(), length - 2 - signature.size());
    ASSERT_TRUE(packet.starts_with("\xFF\xFE<"));
    const auto values = ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}, {"xmp:CreatorTool", kXMPNamespaceXMP}});
    EXPECT_EQ(values[0], JsonStringValue(json, "XMP-dc:Title"));
    EXPECT_EQ(values[1], JsonStringValue(json, "XMP-xmp:CreatorTool"));
}

TEST(XMP, BytesThatAreNoUtf8ShowAsReplacementCharacters)
{
    // A UTF-8 packet whose title holds FF, F4 90 80 80 and E2 82: one U+FFFD
    // for each maximal part of an ill-formed sequence, as Python's decoder
    // gives (.replace); exiftool shows a "?" for each byte it cannot read
    // ("A?B????C??D") and reads the rest alike.
    const std::string packet = ReadBytes(kXmpDir + "invalid-utf8-title.xmp");
    const std::string json = ReadBytes(kXmpDir + "invalid-utf8-title.xmp.exiftool.json");
    ASSERT_EQ(JsonStringValue(json, "XMP-dc:Title"), "A?B????C??D");
    const auto replaced = ToolAnswerPairs(kXmpDir + "invalid-utf8-title.xmp.replace");
    ASSERT_EQ(replaced.size(), 1u);
    const auto values = ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}, {"xmp:CreatorTool", kXMPNamespaceXMP}});
    EXPECT_EQ(values[0], replaced[0].second);
    EXPECT_EQ(values[0], "A\uFFFDB\uFFFD\uFFFD\uFFFD\uFFFDC\uFFFDD");
    EXPECT_EQ(values[1], JsonStringValue(json, "XMP-xmp:CreatorTool"));
}

TEST(XMP, AStopFlagEndsTheRead)
{
    std::string packet = "<rdf:RDF><rdf:Description><dc:title><rdf:Alt>";
    for (int k = 0; k < 100000; ++k)
        packet += "<rdf:li xml:lang=\"de\">x</rdf:li>";
    packet += "</rdf:Alt></dc:title></rdf:Description></rdf:RDF>";
    std::atomic<bool> stop{true};
    EXPECT_THROW(ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}}, &stop), EReadCanceled);
    // Set once the parse is under way, inside the title's items.
    stop = false;
    std::uint64_t checks = 0;
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        ++checks;
        if (AProgress > packet.size() / 2)
            stop = true;
    });
    EXPECT_THROW(ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}}, &stop), EReadCanceled);
    SetDocDOMStopCheckForTest({});
    EXPECT_GT(checks, 1u);
}

TEST(XMP, ValuesNestedByTheMillionKeepLittle)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    // A title whose value nests lists in lists 400,000 deep, then the
    // property again as attributes of a million rdf:Description elements:
    // what the read keeps stays within a few times the packet.
    std::string packet = "<rdf:RDF><rdf:Description><dc:title>";
    for (int k = 0; k < 400000; ++k)
        packet += "<rdf:Seq><rdf:li>";
    packet += "deep";
    for (int k = 0; k < 400000; ++k)
        packet += "</rdf:li></rdf:Seq>";
    packet += "</dc:title></rdf:Description>";
    for (int k = 0; k < 1000000; ++k)
        packet += "<rdf:Description dc:title=\"t\"/>";
    packet += "</rdf:RDF>";
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&packet] { return ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}})[0] == "deep"; },
        std::int64_t(1) << 30);
    EXPECT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, std::int64_t(96) << 20) << "packet " << packet.size();
}

} // namespace
