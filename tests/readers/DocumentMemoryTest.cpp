// A document read keeps what its lookups can return, not the elements of the
// markup: pages and members at the read limits made of elements by the
// million, flat, nested and repeated, each read beside the values it must
// still give. The values are those the whole tree gives (the parse told no
// names, compared once by hand on these shapes) and follow from the shapes:
// the first title, the last meta author.
#include "output/KelZIPObjects.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelXMP.h"

#include "tests/AllocationCountTestSupport.h"
#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace document_memory_test {

constexpr std::size_t kMiB = 1024 * 1024;
// What a read may grow by beyond the text it is given: a few copies of the
// values it returns, the open elements up to the parser's limit, a tag.
constexpr std::int64_t kReadGrowth = 24 * std::int64_t(kMiB);
// The whole tree of these shapes took 300 MB to 1.7 GB.
constexpr std::int64_t kCap = std::int64_t(1) << 30;

// AHead, then AUnit as often as fits in ASize bytes with ATail after it.
std::string Fill(const std::string& AHead, const std::string& AUnit, const std::string& ATail, std::size_t ASize)
{
    std::string text = AHead;
    const std::size_t count = (ASize - AHead.size() - ATail.size()) / AUnit.size();
    text.reserve(ASize);
    for (std::size_t k = 0; k < count; ++k)
        text += AUnit;
    return text + ATail;
}

std::string Repeat(const std::string& AUnit, std::size_t ACount)
{
    std::string text;
    text.reserve(AUnit.size() * ACount);
    for (std::size_t k = 0; k < ACount; ++k)
        text += AUnit;
    return text;
}

struct TCase {
    const char* Name;
    std::string Text;
    const char* Title;
    const char* Author;
};

enum class TFormat { fmHtml, fmDocx, fmOdt };

void ExpectSmallReads(const TCase* ACases, std::size_t ACount, TFormat AFormat)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    for (std::size_t k = 0; k < ACount; ++k) {
        const TCase& c = ACases[k];
        SCOPED_TRACE(c.Name);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&c, AFormat] {
                TDocumentInfo info;
                if (AFormat == TFormat::fmHtml)
                    info.ReadHTMLText(c.Text);
                else if (AFormat == TFormat::fmDocx)
                    info.ReadDOCXMembers(c.Text, "");
                else
                    info.ReadODTMeta(c.Text);
                return info.MetaTitle == c.Title && info.MetaAuthor == c.Author;
            },
            kCap);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, kReadGrowth);
    }
}

TEST(DocumentMemory, HtmlPagesOfElementsByTheMillion)
{
    const std::size_t size = TDocumentInfo::kTextReadLimit;
    const std::string tail = "<title>T</title><meta name=author content=A>";
    const TCase cases[] = {
        // The parser closes no "a": 2.8 million nested elements.
        {"8 MiB of <a>", Fill("<html><head>", "<a>", tail, size), "T", "A"},
        {"8 MiB of <a></a>", Fill("<html><head>", "<a></a>", tail, size), "T", "A"},
        {"8 MiB of nested <b><i>", Fill("<html>", "<b><i>", tail, size), "T", "A"},
        {"a title repeated to 8 MiB", Fill("", "<title>x</title>", "", size), "x", ""},
        {"a meta repeated to 8 MiB", Fill("<title>T</title>", "<meta name=author content=x>", "", size), "T", "x"},
        // Kinds that alternate: each element counted past the limit cost a
        // stack entry of its own (a read grew by 42 MB). The title and meta in
        // the innermost desc or mi are HTML's (html5lib and parse5 read T
        // and A for 5,000 levels of the same).
        {"8 MiB of nested <svg><desc>", Fill("<html><head>", "<svg><desc>", tail, size), "T", "A"},
        {"8 MiB of nested <math><mi>", Fill("<html><head>", "<math><mi>", tail, size), "T", "A"},
    };
    ExpectSmallReads(cases, std::size(cases), TFormat::fmHtml);
}

TEST(DocumentMemory, CoreXmlOfElementsByTheMillion)
{
    // Members up to the size the ZIP extractor gives.
    const std::size_t size = TZipFileExtractor::kZipMemberLimit;
    const std::string head = "<?xml version=\"1.0\"?><cp:coreProperties"
                             " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    const std::string tail = "<dc:creator>A</dc:creator></cp:coreProperties>";
    const TCase cases[] = {
        {"16 MiB of <a/>", Fill(head + "<dc:title>T</dc:title>", "<a/>", tail, size), "T", "A"},
        {"a million nested elements", head + Repeat("<a>", 1000000) + "<dc:title>T</dc:title>" +
                                          Repeat("</a>", 1000000) + tail,
         "T", "A"},
        {"a title repeated to 16 MiB", Fill(head, "<dc:title>T</dc:title>", tail, size), "T", "A"},
        {"a namespace declared on every level",
         head + Repeat("<a xmlns:dc=\"http://purl.org/dc/elements/1.1/\">", 200000) + "<dc:title>T</dc:title>" + tail,
         "T", "A"},
    };
    ExpectSmallReads(cases, std::size(cases), TFormat::fmDocx);
}

TEST(DocumentMemory, OdtMetaOfElementsByTheMillion)
{
    const std::size_t size = TZipFileExtractor::kZipMemberLimit;
    const std::string head = "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                             " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
                             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>";
    const std::string tail = "<dc:creator>A</dc:creator></office:meta></office:document-meta>";
    const TCase cases[] = {
        {"16 MiB of statistics",
         Fill(head + "<dc:title>T</dc:title>", "<meta:document-statistic meta:page-count=\"2\"/>", tail, size), "T",
         "A"},
        {"16 MiB of nested <p>", Fill(head + "<dc:title>T</dc:title>", "<p>", tail, size), "T", "A"},
    };
    ExpectSmallReads(cases, std::size(cases), TFormat::fmOdt);
}

TEST(DocumentMemory, AKeptElementCostsWhatItsMarkupDoes)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    // A title holding 2 MiB of nested elements: its text is that markup (the
    // elements closed by the title's end tag, so without end tags); the
    // read keeps it, a stack entry per element inside and some copies.
    const std::string inner = Repeat("<a><b>", 2 * kMiB / 6);
    const std::string core = "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                             "<dc:title>" +
                             inner + "</dc:title></cp:coreProperties>";
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            TDocumentInfo info;
            info.ReadDOCXMembers(core, "");
            return info.MetaTitle == inner;
        },
        kCap);
    EXPECT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, std::int64_t(24 * inner.size()));
}

TEST(DocumentMemory, NamespaceDeclarationsCostWhatAttributesDo)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    // A DOCX whose core.xml root carries 100,000 namespace declarations
    // beside one whose root carries as many plain attributes, each read
    // whole from disk. The declarations are kept while their element is
    // open, but no prefix is indexed unless a lookup asks for it: the read
    // allocates as often for both. Indexing each declaration's prefix took
    // an allocation apiece (and 2.9 s at 550,000 where the attributes took
    // 0.27 s).
    TTempFolder dir;
    TAllocationTally counts[2];
    for (const bool declarations : {true, false}) {
        std::string core = "<?xml version=\"1.0\"?><cp:coreProperties"
                           " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
        for (int k = 0; k < 100000; ++k)
            core += (declarations ? " xmlns:p" : " p") + std::to_string(k) + "=\"urn:x\"";
        core += "><dc:title>Title</dc:title><dc:creator>Author</dc:creator><cp:revision>3</cp:revision>"
                "</cp:coreProperties>";
        const std::string path = dir.File(declarations ? "declarations.docx" : "attributes.docx");
        TZipperFilelist zipper(path, {});
        zipper.AddEntry("docProps/core.xml", core);
        ASSERT_TRUE(zipper.Zip());
        TDocumentInfo info;
        counts[declarations ? 0 : 1] = CountAllocationsOf([&] { info.Read(path); });
        EXPECT_EQ(info.MetaTitle, "Title");
        EXPECT_EQ(info.MetaAuthor, "Author");
        EXPECT_EQ(info.Revision, 3);
    }
    EXPECT_LE(counts[0].Allocations, counts[1].Allocations + 64);
}

TEST(DocumentMemory, ANamespaceNameIsReadOnceWhileItIsBound)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    // A prefix bound once to a long namespace name (written with a
    // reference, so that it is decoded), then used by thousands of elements
    // that the lookups look at: in a core.xml elements of a wanted local
    // name, in an XMP packet rdf:Description elements with an attribute of
    // that prefix. The name was read again for each of them, a read
    // allocating the name's length times the elements (a core.xml of 2 MB
    // took four minutes). Read once, the read allocates a few copies of its
    // text (the name copied and decoded).
    const std::string name = "urn:x&amp;" + std::string(64 * 1024, 'u');
    const int elements = 2000;
    std::string core = "<cp:coreProperties"
                       " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                       " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:x=\"" +
                       name + "\">";
    std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
                         " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:p=\"" +
                         name + "\">";
    for (int k = 0; k < elements; ++k) {
        core += "<x:title/>";
        packet += "<rdf:Description p:a=\"\"/>";
    }
    core += "<dc:title>T</dc:title></cp:coreProperties>";
    packet += "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title>"
              "</rdf:Description></rdf:RDF></x:xmpmeta>";
    TDocumentInfo info;
    const TAllocationTally coreRead = CountAllocationsOf([&] { info.ReadDOCXMembers(core, ""); });
    EXPECT_EQ(info.MetaTitle, "T");
    EXPECT_LT(coreRead.Bytes, 8 * core.size());
    std::optional<std::string> title;
    const TAllocationTally packetRead =
        CountAllocationsOf([&] { title = ReadXMPValues(packet, {{"dc:title", kXMPNamespaceDC}})[0]; });
    EXPECT_EQ(title, "T");
    EXPECT_LT(packetRead.Bytes, 8 * packet.size());
}

} // namespace document_memory_test
