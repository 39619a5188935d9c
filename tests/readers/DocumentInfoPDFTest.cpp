// PDF cross-references, objects and properties on synthetic files built here
// (offsets computed while writing, streams deflated with zlib).
#include "readers/KelByteReader.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelDocumentInfoPDF.h"

#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/PdfShapes.h"
#include "tests/readers/PdfStoreOf.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

namespace {

std::string Deflate(const std::string& AData)
{
    uLongf size = compressBound(static_cast<uLong>(AData.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.data()),
             static_cast<uLong>(AData.size()));
    out.resize(size);
    return out;
}

std::string Pad10(std::int64_t AValue)
{
    std::string s = std::to_string(AValue);
    return std::string(10 - s.size(), '0') + s;
}

// A PDF written front to back; objects remember their offsets.
struct TPdfWriter {
    std::string Data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, std::int64_t> Offsets;

    void Object(int ANumber, const std::string& ABody)
    {
        Offsets[ANumber] = static_cast<std::int64_t>(Data.size());
        Data += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    }
    // /Length as ALength writes it, else the data's size.
    void StreamObject(int ANumber, const std::string& ADictionary, const std::string& AStreamData,
                      const std::string& ALength = {})
    {
        Offsets[ANumber] = static_cast<std::int64_t>(Data.size());
        Data += std::to_string(ANumber) + " 0 obj\n<<" + ADictionary + " /Length " +
                (ALength.empty() ? std::to_string(AStreamData.size()) : ALength) + ">>\nstream\r\n" + AStreamData +
                "\nendstream\nendobj\n";
    }
    // A classic table of the listed objects (one subsection each run of
    // numbers), with the trailer text; returns its offset.
    std::int64_t Table(const std::vector<int>& ANumbers, const std::string& ATrailer, bool AWithFree = true)
    {
        const auto at = static_cast<std::int64_t>(Data.size());
        Data += "xref\n";
        if (AWithFree)
            Data += "0 1\n0000000000 65535 f \n";
        for (std::size_t k = 0; k < ANumbers.size();) {
            std::size_t e = k;
            while (e + 1 < ANumbers.size() && ANumbers[e + 1] == ANumbers[e] + 1)
                ++e;
            Data += std::to_string(ANumbers[k]) + " " + std::to_string(e - k + 1) + "\n";
            for (std::size_t j = k; j <= e; ++j)
                Data += Pad10(Offsets[ANumbers[j]]) + " 00000 n \n";
            k = e + 1;
        }
        Data += "trailer\n<<" + ATrailer + ">>\n";
        return at;
    }
    void End(std::int64_t AXRef) { Data += "startxref\n" + std::to_string(AXRef) + "\n%%EOF\n"; }
};

// Offset of the last classic table ("startxref" also holds "xref").
std::int64_t LastTable(const std::string& AData)
{
    return static_cast<std::int64_t>(AData.rfind("\nxref\n") + 1);
}

const std::string kPages = "<</Type /Pages /Kids [4 0 R 5 0 R] /Count 2>>";
const std::string kPage = "<</Type /Page /Parent 3 0 R /MediaBox [0 0 612 792]>>";

// Catalog 1, info 2, pages 3, two pages 4 and 5, and the objects AMore as
// 6, 7 ..., classic table.
TPdfWriter ClassicPdf(const std::string& AInfo, const std::vector<std::string>& AMore = {})
{
    TPdfWriter w;
    w.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
    w.Object(2, AInfo);
    w.Object(3, kPages);
    w.Object(4, kPage);
    w.Object(5, kPage);
    std::vector<int> numbers = {1, 2, 3, 4, 5};
    for (const std::string& body : AMore) {
        numbers.push_back(numbers.back() + 1);
        w.Object(numbers.back(), body);
    }
    w.End(w.Table(numbers, "/Size " + std::to_string(numbers.back() + 1) + " /Root 1 0 R /Info 2 0 R"));
    return w;
}

TDocumentInfoPDF ReadPdf(const std::string& AData, bool AMeta = true)
{
    TDocumentInfoPDF pdf(std::string(), AMeta);
    TByteReader reader(AData);
    EXPECT_TRUE(pdf.ReadFromStream(reader));
    return pdf;
}

void ExpectQuick(const std::string& AData)
{
    const auto start = std::chrono::steady_clock::now();
    ReadPdf(AData);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)); // a hang, not a slow machine
}

// The rows of a cross-reference stream, /W [1 2 1]: Up-filtered, each with
// its PNG filter byte, or the fields alone (no predictor).
std::string XRefRows(const std::vector<std::array<int, 3>>& ARows, bool AUpFilter)
{
    std::string raw;
    std::array<unsigned char, 4> last{};
    for (const auto& row : ARows) {
        const std::array<unsigned char, 4> fields{static_cast<unsigned char>(row[0]),
                                                  static_cast<unsigned char>((row[1] >> 8) & 0xFF),
                                                  static_cast<unsigned char>(row[1] & 0xFF),
                                                  static_cast<unsigned char>(row[2])};
        if (AUpFilter) {
            raw += '\x02';
            for (std::size_t c = 0; c < fields.size(); ++c)
                raw += static_cast<char>(static_cast<unsigned char>(fields[c] - last[c]));
            last = fields;
        } else {
            raw.append(reinterpret_cast<const char*>(fields.data()), fields.size());
        }
    }
    return raw;
}

TEST(DocumentInfoPDF, ClassicTableAndInfo)
{
    TPdfWriter w = ClassicPdf("<</Title (Report) /Author <FEFF0041> /Producer (a \\(b\\) c)"
                              " /CreationDate (D:20200102030405+01'00')>>");
    const TDocumentInfoPDF pdf = ReadPdf(w.Data);
    EXPECT_EQ(pdf.PageCount, 2);
    EXPECT_EQ(pdf.PDFVersion, "1.7");
    TPdfStoreOf read(w.Data);
    EXPECT_EQ(read.Store.Root(), (TPdfReference{1, 0}));
    EXPECT_EQ(read.Store.Info(), (TPdfReference{2, 0}));
    EXPECT_EQ(read.Store.ListedObjects(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(read.Store.Row(0).Kind, TPdfXRefRow::TKind::Free);
    EXPECT_EQ(read.Store.Row(4).Offset, w.Offsets[4]);
    EXPECT_EQ(pdf.MetaTitle, "Report");
    EXPECT_EQ(pdf.MetaAuthor, "A"); // the mark of a UTF-16 string is dropped
    EXPECT_EQ(pdf.MetaCreatedWith, "a (b) c");
    EXPECT_EQ(pdf.MetaCreated, "2020-01-02 03:04:05");
    EXPECT_EQ(pdf.MetaModified, "0000-00-00 00:00:00"); // no /ModDate and no XMP
    EXPECT_GT(pdf.MetaCreatedAsDateTime(), 43800.0);

    const TDocumentInfoPDF pagesOnly = ReadPdf(w.Data, false);
    EXPECT_EQ(pagesOnly.PageCount, 2);
    EXPECT_EQ(pagesOnly.PDFVersion, "");
    EXPECT_EQ(pagesOnly.MetaTitle, "");
}

TEST(DocumentInfoPDF, TableLinesEndInAnyMix)
{
    // xref, 0 3 and three 20-byte entries, then /Root 1 and /Info 2: entries
    // 0 to 2 whatever ends the entries and whatever ends the other lines.
    for (const char* entryEnd : {"\n", "\r\n", "\r", " \n", " \r"}) {
        for (const char* eol : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(testing::PrintToString(std::string(entryEnd) + "|" + eol));
            TPdfWriter w;
            w.Object(1, "<</Type /Catalog>>");
            w.Object(2, "<</Title (Mixed) /Author (Ends)>>");
            const auto at = static_cast<std::int64_t>(w.Data.size());
            w.Data += std::string("xref") + eol + "0 3" + eol + "0000000000 65535 f" + entryEnd;
            for (int n : {1, 2})
                w.Data += Pad10(w.Offsets[n]) + " 00000 n" + entryEnd;
            w.Data += std::string("trailer") + eol + "<</Size 3 /Root 1 0 R /Info 2 0 R>>" + eol;
            w.End(at);
            const TDocumentInfoPDF pdf = ReadPdf(w.Data);
            TPdfStoreOf read(w.Data);
            EXPECT_EQ(read.Store.ListedObjects(), (std::vector<std::int64_t>{0, 1, 2}));
            EXPECT_EQ(read.Store.Row(0).Kind, TPdfXRefRow::TKind::Free);
            EXPECT_EQ(read.Store.Row(1).Offset, w.Offsets[1]);
            EXPECT_EQ(read.Store.Row(2).Offset, w.Offsets[2]);
            EXPECT_EQ(read.Store.Root(), (TPdfReference{1, 0}));
            EXPECT_EQ(read.Store.Info(), (TPdfReference{2, 0}));
            EXPECT_EQ(pdf.MetaTitle, "Mixed");
            EXPECT_EQ(pdf.MetaAuthor, "Ends");
        }
    }
}

TEST(DocumentInfoPDF, EncryptedFilesGiveNoTexts)
{
    // Encrypted strings read as bytes are noise: texts stay empty, the
    // page count and the version do not.
    for (const char* encrypt : {" /Encrypt 9 0 R", " /Encrypt <</Filter /Standard /V 1 /R 2>>", "/Encrypt<<>>"}) {
        SCOPED_TRACE(encrypt);
        TPdfWriter w;
        w.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
        w.Object(2, "<</Title (\x01\x9f\x1b) /Author <0A0D1F> /CreationDate (D:20200102030405)>>");
        w.Object(3, kPages);
        w.Object(4, kPage);
        w.Object(5, kPage);
        w.End(w.Table({1, 2, 3, 4, 5}, std::string("/Size 6 /Root 1 0 R /Info 2 0 R") + encrypt));
        const TDocumentInfoPDF pdf = ReadPdf(w.Data);
        EXPECT_TRUE(pdf.Encrypted());
        EXPECT_EQ(pdf.MetaTitle, "");
        EXPECT_EQ(pdf.MetaAuthor, "");
        EXPECT_EQ(pdf.MetaCreated, "");
        EXPECT_EQ(pdf.PageCount, 2);
        EXPECT_EQ(pdf.PDFVersion, "1.7");
    }
    // A key that merely begins with the word is no encryption.
    EXPECT_FALSE(ReadTrailerKeys("/Size 3 /Encryption (none)").Encrypt);
    EXPECT_TRUE(ReadTrailerKeys("/Size 3 /Encrypt 4 0 R").Encrypt);
}

TEST(DocumentInfoPDF, LocatingTheLastSection)
{
    // 34 bytes from the end hold "startxref", the offset and "%%EOF".
    TPdfWriter w = ClassicPdf("<</Title (T)>>");
    EXPECT_EQ(ReadPdf(w.Data).MetaTitle, "T");
    std::string noEof = w.Data.substr(0, w.Data.rfind("%%EOF"));
    EXPECT_EQ(ReadPdf(noEof).MetaTitle, "");
    EXPECT_EQ(ReadPdf(noEof).PageCount, 2);
    // A PDF of 34 bytes or less gives only the page count.
    const TDocumentInfoPDF tiny = ReadPdf("%PDF-1.4 /Type /Page ");
    EXPECT_EQ(tiny.PageCount, 1);
    EXPECT_EQ(tiny.PDFVersion, "");
    // Not a PDF at all.
    const TDocumentInfoPDF text = ReadPdf(std::string(100, 'x'));
    EXPECT_EQ(text.PageCount, 0);
    EXPECT_EQ(text.MetaTitle, "");
}

TEST(DocumentInfoPDF, LastSectionFoundInTheFilesLastKiB)
{
    // Bytes after %%EOF (line ends, a gateway's padding): "startxref" and
    // "%%EOF" are looked for in the file's last 1,024 bytes, as Acrobat
    // does; further from the end they are not found, and only the page
    // count is read.
    const std::string base = ClassicPdf("<</Title (Tail)>>").Data;
    const std::size_t pair = base.size() - base.rfind("startxref");
    struct TCase {
        std::string Tail;
        const char* Title;
    };
    const TCase cases[] = {
        {std::string(40, '\n'), "Tail"},
        {std::string(900, '\0'), "Tail"},
        {std::string(1024 - pair, ' '), "Tail"},
        {std::string(1025 - pair, ' '), ""},
        {std::string(5000, '\0'), ""},
        // The last "startxref" counts, and needs an "%%EOF" after it.
        {"\nstartxref\n99\n", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tail.size());
        const TDocumentInfoPDF pdf = ReadPdf(base + c.Tail);
        EXPECT_EQ(pdf.MetaTitle, c.Title);
        EXPECT_EQ(pdf.PageCount, 2);
    }
    // Of two sections whose "startxref" lie in the last KiB, the last is
    // the newest.
    TPdfWriter w = ClassicPdf("<</Title (Old)>>");
    const std::int64_t first = LastTable(w.Data);
    w.Object(2, "<</Title (New)>>");
    w.End(w.Table({2}, "/Size 6 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(first), false));
    EXPECT_EQ(ReadPdf(w.Data + std::string(100, '\0')).MetaTitle, "New");
    // An update cut off before its "%%EOF" (pdfinfo, which rebuilds the
    // cross-reference, reads "New") does not fall back to the older
    // section's "startxref", nor to one in a stream's data: it shows no
    // title rather than the old one.
    TPdfWriter cut = ClassicPdf("<</Title (Old)>>");
    const std::int64_t older = LastTable(cut.Data);
    cut.StreamObject(7, "", "startxref\n" + std::to_string(older) + "\n%%EOF\n");
    cut.Object(2, "<</Title (New)>>");
    cut.End(cut.Table({2, 7}, "/Size 8 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(older), false));
    const std::string update = cut.Data.substr(0, cut.Data.rfind("%%EOF"));
    EXPECT_EQ(ReadPdf(update).MetaTitle, "");
    EXPECT_EQ(ReadPdf(update + "%%EOF\n").MetaTitle, "New");
}

TEST(DocumentInfoPDF, IncrementalUpdateKeepsTheNewestObject)
{
    TPdfWriter w = ClassicPdf("<</Title (Old) /Author (Kept)>>");
    const std::int64_t first = LastTable(w.Data);
    w.Object(2, "<</Title (New)>>");
    w.End(w.Table({2}, "/Size 6 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(first), false));
    const TDocumentInfoPDF pdf = ReadPdf(w.Data);
    TPdfStoreOf read(w.Data);
    EXPECT_EQ(read.Store.Row(2).Offset, w.Offsets[2]);
    EXPECT_EQ(pdf.MetaTitle, "New");
    EXPECT_EQ(pdf.MetaAuthor, "");
    EXPECT_EQ(read.Store.ListedObjects().size(), 6u);
}

TEST(DocumentInfoPDF, PagesCountedInTheNewestPageTree)
{
    // An update that rewrites page 5 with /Rotate 90: the bytes hold three
    // page objects, the page tree two pages.
    TPdfWriter w = ClassicPdf("<</Title (T)>>");
    const std::int64_t first = LastTable(w.Data);
    w.Object(5, "<</Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Rotate 90>>");
    w.End(w.Table({5}, "/Size 6 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(first), false));
    EXPECT_EQ(ReadPdf(w.Data).PageCount, 2);
    // Counting only reads no tree.
    EXPECT_EQ(ReadPdf(w.Data, false).PageCount, 3);

    // A /Count no file of six objects can hold leaves the raw count (2).
    struct TCase {
        const char* Count;
        int Pages;
    };
    const TCase cases[] = {
        {"/Count 1", 1},  {"/Count\r\n6", 6},    {"/Count 2.0", 2},          {"/Count 7", 2},
        {"/Count 0", 2},  {"/Count -1", 2},     {"/Count 1 0 R", 2},        {"/Count 99999999999", 2},
        {"/CountX 1", 2}, {"/Count /Kids", 2},  {"", 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Count);
        TPdfWriter tree;
        tree.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
        tree.Object(2, "<</Title (T)>>");
        tree.Object(3, std::string("<</Type /Pages /Kids [4 0 R 5 0 R] ") + c.Count + ">>");
        tree.Object(4, kPage);
        tree.Object(5, kPage);
        tree.End(tree.Table({1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 2 0 R"));
        EXPECT_EQ(ReadPdf(tree.Data).PageCount, c.Pages);
    }
}

TEST(DocumentInfoPDF, SubsectionsAndBadOffsets)
{
    TPdfWriter w;
    w.Object(7, "<</Title (Seven)>>");
    w.Object(8, "<</Type /Catalog>>");
    const auto at = static_cast<std::int64_t>(w.Data.size());
    w.Data += "xref\n0 1\n0000000000 65535 f \n7 2\n" + Pad10(w.Offsets[7]) + " 00000 n \n" + Pad10(w.Offsets[8]) +
              " 00000 n \n9 1\n9999999999 00000 n \ntrailer\n<</Size 10 /Root 8 0 R /Info 7 0 R>>\n";
    w.End(at);
    TDocumentInfoPDF pdf = ReadPdf(w.Data);
    TPdfStoreOf read(w.Data);
    EXPECT_EQ(read.Store.ListedObjects(), (std::vector<std::int64_t>{0, 7, 8})); // 9 lies beyond the file
    EXPECT_EQ(pdf.MetaTitle, "Seven");
    // Object 0 and numbers beyond the table give nothing.
    EXPECT_EQ(read.Store.Resolve({7, 0}), "<</Title (Seven)>>");
    EXPECT_EQ(read.Store.Resolve({0, 0}), std::nullopt);
    EXPECT_EQ(read.Store.Resolve({9, 0}), std::nullopt);
    EXPECT_EQ(read.Store.Resolve({-1, 0}), std::nullopt);
}

TEST(DocumentInfoPDF, TableKeywordRunTogetherWithItsFirstSubsection)
{
    // "xref0 3": the keyword and the first subsection's number as one run
    // of characters still begin a table, as viewers read it. A word that
    // merely begins with the keyword does not.
    struct TCase {
        const char* Head;
        bool Free;
        std::vector<std::int64_t> Listed;
    };
    const TCase cases[] = {
        {"xref0 3\n", true, {0, 1, 2}},  {"xref0 3\r\n", true, {0, 1, 2}}, {"xref1 2\n", false, {1, 2}},
        {"xref 0 3\n", true, {0, 1, 2}}, {"xrefs0 3\n", true, {}},         {"xref0x 3\n", true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Head);
        TPdfWriter w;
        w.Object(1, "<</Type /Catalog>>");
        w.Object(2, "<</Title (Joined)>>");
        const auto at = static_cast<std::int64_t>(w.Data.size());
        w.Data += std::string(c.Head) + (c.Free ? "0000000000 65535 f \n" : "") + Pad10(w.Offsets[1]) +
                  " 00000 n \n" + Pad10(w.Offsets[2]) + " 00000 n \ntrailer\n<</Size 3 /Root 1 0 R /Info 2 0 R>>\n";
        w.End(at);
        EXPECT_EQ(TPdfStoreOf(w.Data).Store.ListedObjects(), c.Listed);
        EXPECT_EQ(ReadPdf(w.Data).MetaTitle, c.Listed.empty() ? "" : "Joined");
    }
}

TEST(DocumentInfoPDF, DamagedTableRowsKeepTheTrailerAfterThem)
{
    // An update's table lists /Info 2, then a damaged line, then page 5: the
    // row before the damage stays, the lines after it list nothing (page 5
    // is the older table's), and the trailer after them counts: its /Prev
    // leads to the older table. Noise holding "(" or "<" would open a string
    // that hides the trailer; a word that merely holds "trailer" is none.
    const std::string damages[] = {
        std::string("\x8f(\x01\xd3 noise \xfe<\x00\x9c", 13),
        "7 x",
        "000000001x 00000 n ",
        "(xtrailer trailers startxref1 <",
        std::string(300, '0'),
    };
    const auto update = [](const std::string& ALine, std::int64_t& AOldPage, std::int64_t& ANewPage) {
        TPdfWriter w = ClassicPdf("<</Title (Old)>>");
        const std::int64_t first = LastTable(w.Data);
        AOldPage = w.Offsets[5];
        w.Object(2, "<</Title (Updated)>>");
        w.Object(5, "<</Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Rotate 90>>");
        ANewPage = w.Offsets[5];
        const auto at = static_cast<std::int64_t>(w.Data.size());
        w.Data += "xref\n2 1\n" + Pad10(w.Offsets[2]) + " 00000 n \n" + ALine + "\n5 1\n" + Pad10(w.Offsets[5]) +
                  " 00000 n \ntrailer\n<</Size 6 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(first) + ">>\n";
        w.End(at);
        return w.Data;
    };
    for (const std::string& damage : damages) {
        SCOPED_TRACE(testing::PrintToString(damage));
        std::int64_t oldPage = 0;
        std::int64_t newPage = 0;
        const std::string data = update(damage, oldPage, newPage);
        TPdfStoreOf read(data);
        EXPECT_EQ(read.Store.ListedObjects(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(read.Store.Row(2).Offset, static_cast<std::int64_t>(data.find("2 0 obj\n<</Title (Updated)")));
        EXPECT_EQ(read.Store.Row(5).Offset, oldPage);
        EXPECT_EQ(read.Store.Info(), (TPdfReference{2, 0}));
        const TDocumentInfoPDF pdf = ReadPdf(data);
        EXPECT_EQ(pdf.MetaTitle, "Updated");
        EXPECT_EQ(pdf.PageCount, 2);
    }
    // A comment is no damage, and the keyword in it ends nothing.
    std::int64_t oldPage = 0;
    std::int64_t newPage = 0;
    const std::string commented = update("% the trailer follows", oldPage, newPage);
    EXPECT_EQ(TPdfStoreOf(commented).Store.Row(5).Offset, newPage);
    EXPECT_EQ(ReadPdf(commented).MetaTitle, "Updated");
}

// Catalog 1, pages 3 and info 2 in object stream 6; xref stream 7 with the
// given dictionary entries, deflated or stored without /Filter.
std::string CompressedPdf(const std::string& AXRefKeys, bool AUpFilter, bool ADeflated = true)
{
    TPdfWriter w;
    w.Object(4, kPage);
    w.Object(5, kPage);
    const std::string objects[] = {"<</Type /Catalog /Pages 3 0 R>>", "<</Title (Packed) /Author (P)>>", kPages};
    std::string header;
    std::string body;
    const int numbers[] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        header += std::to_string(numbers[k]) + " " + std::to_string(body.size()) + " ";
        body += objects[k] + "\n";
    }
    w.StreamObject(6, "/Type /ObjStm /N 3 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                   Deflate(header + body));
    const auto at = static_cast<std::int64_t>(w.Data.size());
    w.Offsets[7] = at;
    const std::vector<std::array<int, 3>> rows = {
        {0, 0, 255},
        {2, 6, 0},
        {2, 6, 1},
        {2, 6, 2},
        {1, static_cast<int>(w.Offsets[4]), 0},
        {1, static_cast<int>(w.Offsets[5]), 0},
        {1, static_cast<int>(w.Offsets[6]), 0},
        {1, static_cast<int>(at), 0},
    };
    const std::string raw = XRefRows(rows, AUpFilter);
    w.StreamObject(7,
                   "/Type /XRef /Size 8 /Root 1 0 R /Info 2 0 R /W [1 2 1]" +
                       std::string(ADeflated ? " /Filter /FlateDecode" : "") + AXRefKeys,
                   ADeflated ? Deflate(raw) : raw);
    w.End(at);
    return w.Data;
}

TEST(DocumentInfoPDF, CrossReferenceStreamsAndObjectStreams)
{
    const std::string predictor = " /DecodeParms <</Columns 4 /Predictor 12>>";
    const std::string data = CompressedPdf(predictor, true);
    const TDocumentInfoPDF pdf = ReadPdf(data);
    TPdfStoreOf read(data);
    // Row 0 is free.
    EXPECT_EQ(read.Store.ListedObjects(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(read.Store.Row(0).Kind, TPdfXRefRow::TKind::Free);
    EXPECT_EQ(read.Store.Row(2).Kind, TPdfXRefRow::TKind::Packed);
    EXPECT_EQ(read.Store.Row(2).StreamObject, 6);
    EXPECT_EQ(read.Store.Row(2).StreamIndex, 1);
    EXPECT_EQ(read.Store.Row(7).Kind, TPdfXRefRow::TKind::Plain);
    // Info inside the object stream is read through it.
    EXPECT_EQ(pdf.MetaTitle, "Packed");
    EXPECT_EQ(pdf.MetaAuthor, "P");
    EXPECT_EQ(pdf.PageCount, 2);

    // Without a predictor the rows are read as they are, deflated or stored
    // without /Filter (MuPDF writes its updates so).
    for (const bool deflated : {true, false}) {
        SCOPED_TRACE(deflated);
        const std::string plainData = CompressedPdf("", false, deflated);
        const TDocumentInfoPDF plain = ReadPdf(plainData);
        EXPECT_EQ(TPdfStoreOf(plainData).Store.ListedObjects().size(), 8u);
        EXPECT_EQ(plain.MetaTitle, "Packed");
        EXPECT_EQ(plain.PageCount, 2);
    }
    // A predictor the reader does not know, or a filter it does not know:
    // only the stream object itself.
    for (const char* keys : {" /DecodeParms <</Columns 4 /Predictor 2>>", " /Filter /LZWDecode"}) {
        SCOPED_TRACE(keys);
        const std::string unknownData = CompressedPdf(keys, false, false);
        const TDocumentInfoPDF unknown = ReadPdf(unknownData);
        EXPECT_EQ(TPdfStoreOf(unknownData).Store.ListedObjects(), (std::vector<std::int64_t>{7}));
        EXPECT_EQ(unknown.MetaTitle, "");
    }

    // /Index [10 2 20 1]: the first three rows are 10, 11 and 20.
    const std::string indexed = CompressedPdf(predictor + " /Index [10 2 20 1]", true);
    // 10 is free; 7 is the stream's own number.
    EXPECT_EQ(TPdfStoreOf(indexed).Store.ListedObjects(), (std::vector<std::int64_t>{7, 10, 11, 20}));
}

TEST(DocumentInfoPDF, RowsPastThoseTheIndexListsNumberNothing)
{
    // The stream holds eight rows (/Size 8); where /Index lists fewer, the
    // rows past them number nothing, one pair or several (7 is the stream's
    // own number, row 0 a free row).
    const std::string predictor = " /DecodeParms <</Columns 4 /Predictor 12>>";
    struct TCase {
        const char* Index;
        std::vector<std::int64_t> Listed;
    };
    const TCase cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7}},
        {" /Index [0 5]", {0, 1, 2, 3, 4, 7}},
        {" /Index [4 1]", {4, 7}},
        {" /Index [2 0]", {7}},
        {" /Index [0 2 5 1]", {0, 1, 5, 7}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(TPdfStoreOf(CompressedPdf(predictor + c.Index, true)).Store.ListedObjects(), c.Listed);
    }
}

TEST(DocumentInfoPDF, EncryptedObjectStreamsLeaveThePageCountUnknown)
{
    // The same file marked encrypted: its object stream would be ciphertext,
    // so the catalog and the page tree in it are out of reach. The two page
    // objects outside it are not taken for the count (they read 2 pages): in
    // an encrypted file the raw bytes cannot tell whether they are all.
    const std::string predictor = " /DecodeParms <</Columns 4 /Predictor 12>>";
    const TDocumentInfoPDF pdf = ReadPdf(CompressedPdf(predictor + " /Encrypt 9 0 R", true));
    EXPECT_TRUE(pdf.Encrypted());
    EXPECT_EQ(pdf.PageCount, TDocumentInfoPDF::kPageCountUnknown);
    EXPECT_EQ(pdf.MetaTitle, "");
    EXPECT_EQ(pdf.PDFVersion, "1.7");
    // Counting only reads no cross-reference and knows of no encryption.
    EXPECT_EQ(ReadPdf(CompressedPdf(predictor + " /Encrypt 9 0 R", true), false).PageCount, 2);
}

// Object streams and one cross-reference stream 7 (rows /W [1 2 1] without
// predictor) that lists every object written through Plain and Packed.
struct TPackedPdf {
    TPdfWriter W;
    std::map<int, std::array<int, 3>> Rows;

    void Plain(int ANumber, const std::string& ABody)
    {
        W.Object(ANumber, ABody);
        Rows[ANumber] = {1, static_cast<int>(W.Offsets[ANumber]), 0};
    }
    // Object stream AStream holding AObjects, /Length as ALength writes it,
    // else the data's size.
    void Packed(int AStream, const std::vector<std::pair<int, std::string>>& AObjects, const std::string& ALength,
                bool ADeflated = true)
    {
        std::string header;
        std::string body;
        for (std::size_t k = 0; k < AObjects.size(); ++k) {
            header += std::to_string(AObjects[k].first) + " " + std::to_string(body.size()) + " ";
            body += AObjects[k].second + "\n";
            Rows[AObjects[k].first] = {2, AStream, static_cast<int>(k)};
        }
        const std::string data = ADeflated ? Deflate(header + body) : header + body;
        W.StreamObject(AStream,
                       "/Type /ObjStm /N " + std::to_string(AObjects.size()) + " /First " +
                           std::to_string(header.size()) + (ADeflated ? " /Filter /FlateDecode" : ""),
                       data, ALength);
        Rows[AStream] = {1, static_cast<int>(W.Offsets[AStream]), 0};
    }
    // Stored (ADeflated false) or deflated rows, /Length as ALength writes
    // it, else the rows' size.
    std::string Finish(const std::string& ALength = {}, bool ADeflated = true)
    {
        const auto at = static_cast<std::int64_t>(W.Data.size());
        Rows[7] = {1, static_cast<int>(at), 0};
        std::vector<std::array<int, 3>> rows(static_cast<std::size_t>(Rows.rbegin()->first + 1), {0, 0, 0});
        for (const auto& [n, row] : Rows)
            rows[static_cast<std::size_t>(n)] = row;
        const std::string raw = XRefRows(rows, false);
        W.StreamObject(7,
                       "/Type /XRef /Size " + std::to_string(rows.size()) + " /Root 1 0 R /Info 2 0 R /W [1 2 1]" +
                           (ADeflated ? " /Filter /FlateDecode" : ""),
                       ADeflated ? Deflate(raw) : raw, ALength);
        W.End(at);
        return W.Data;
    }
};

// Catalog 1, /Info 2 and the page tree 3 (two pages, 4 and 5, outside).
std::vector<std::pair<int, std::string>> PackedDocument(const std::string& ATitle)
{
    return {{1, "<</Type /Catalog /Pages 3 0 R>>"}, {2, "<</Title (" + ATitle + ") /Author (P)>>"}, {3, kPages}};
}

TEST(DocumentInfoPDF, ObjectStreamLengthsByReference)
{
    // The length object read through the table. The objects are stored as
    // they are, and the title holds the keyword: read up to the first
    // endstream, the stream ends inside it. A length inside another object
    // stream (which writers never make) is not read: that would inflate the
    // other stream, whose length may be such a reference again, for every
    // stream read; the page objects of their own are still counted.
    const std::string title = "cut at endstream if the length were not read";
    for (const bool packedLength : {false, true}) {
        SCOPED_TRACE(packedLength);
        TPackedPdf p;
        p.Plain(4, kPage);
        p.Plain(5, kPage);
        p.Packed(6, PackedDocument(title), "9 0 R", false);
        const std::size_t size = p.W.Data.rfind("\nendstream") - p.W.Data.rfind("stream\r\n") - 8;
        if (packedLength)
            p.Packed(8, {{9, std::to_string(size)}}, {});
        else
            p.Plain(9, std::to_string(size));
        const TDocumentInfoPDF pdf = ReadPdf(p.Finish());
        EXPECT_EQ(pdf.MetaTitle, packedLength ? "" : title);
        EXPECT_EQ(pdf.MetaAuthor, packedLength ? "" : "P");
        EXPECT_EQ(pdf.PageCount, 2);
    }

    // A length that cannot be read: the stream ends at its endstream keyword
    // and the values are still read. Stream 6 with its length in stream 8,
    // whose own is in stream 6: neither is followed.
    struct TCase {
        const char* Name;
        const char* Length;
        std::function<void(TPackedPdf&)> More;
        std::vector<std::pair<int, std::string>> AlsoInStream6;
    };
    const TCase cases[] = {
        {"missing", "9 0 R", [](TPackedPdf&) {}, {}},
        {"free row", "9 0 R", [](TPackedPdf& p) { p.Rows[9] = {0, 0, 0}; }, {}},
        {"not a number", "9 0 R", [](TPackedPdf& p) { p.Plain(9, "(twelve)"); }, {}},
        {"negative", "9 0 R", [](TPackedPdf& p) { p.Plain(9, "-5"); }, {}},
        {"beyond the file", "9 0 R", [](TPackedPdf& p) { p.Plain(9, "99999999"); }, {}},
        {"too short", "9 0 R", [](TPackedPdf& p) { p.Plain(9, "3"); }, {}},
        {"offset of another object", "9 0 R",
         [](TPackedPdf& p) {
             p.Plain(10, "7");
             p.Rows[9] = p.Rows[10];
         },
         {}},
        {"itself", "6 0 R", [](TPackedPdf&) {}, {}},
        {"no object can have it", "8388608 0 R", [](TPackedPdf&) {}, {}},
        {"loop", "9 0 R", [](TPackedPdf& p) { p.Packed(8, {{9, "5"}}, "10 0 R"); }, {{10, "7"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPackedPdf p;
        p.Plain(4, kPage);
        p.Plain(5, kPage);
        auto objects = PackedDocument("Packed");
        objects.insert(objects.end(), c.AlsoInStream6.begin(), c.AlsoInStream6.end());
        p.Packed(6, objects, c.Length);
        c.More(p);
        const std::string data = p.Finish();
        const TDocumentInfoPDF pdf = ReadPdf(data);
        EXPECT_EQ(pdf.MetaTitle, "Packed");
        EXPECT_EQ(pdf.MetaAuthor, "P");
        EXPECT_EQ(pdf.PageCount, 2);
        ExpectQuick(data);
    }
}

TEST(DocumentInfoPDF, CrossReferenceStreamLengthsByReference)
{
    // The newest section's length lies in an object written after it (as a
    // writer that streams its output does), in one the file lacks, or in
    // the stream itself: no section read before tells where, so the stream
    // ends at endstream, without the line end before the keyword (stored
    // rows of 4 bytes would not divide otherwise).
    for (const char* length : {"8 0 R", "99 0 R", "7 0 R"}) {
        for (const bool deflated : {true, false}) {
            for (const char* eol : {"\n", "\r\n", "\r"}) {
                SCOPED_TRACE(testing::PrintToString(std::string(length) + "|" + eol + "|" + std::to_string(deflated)));
                TPackedPdf p;
                p.Plain(4, kPage);
                p.Plain(5, kPage);
                p.Packed(6, PackedDocument("Packed"), {});
                std::string data = p.Finish(length, deflated);
                const std::size_t end = data.rfind("\nendstream");
                const std::size_t size = end - data.rfind("stream\r\n") - 8;
                data.insert(data.rfind("startxref"), "8 0 obj\n" + std::to_string(size) + "\nendobj\n");
                data.replace(end, 1, eol);
                const TDocumentInfoPDF pdf = ReadPdf(data);
                EXPECT_EQ(TPdfStoreOf(data).Store.ListedObjects().size(), 8u);
                EXPECT_EQ(pdf.MetaTitle, "Packed");
                EXPECT_EQ(pdf.PageCount, 2);
            }
        }
    }
}

// Catalog 1, /Info 2 and the page tree 3 in object stream 6 after an
// outline item 8 with a /Title of its own (index 0), /N as AStreamCount
// says; pages 4 and 5 and cross-reference stream 7 without predictor, its
// fields AWidths bytes wide and the row of /Info naming AInfoIndex.
std::string WideFieldsPdf(const std::array<int, 3>& AWidths, std::uint64_t AInfoIndex, int AStreamCount = 4)
{
    TPdfWriter w;
    w.Object(4, kPage);
    w.Object(5, kPage);
    const std::pair<int, std::string> objects[] = {{8, "<</Title (Outline item)>>"},
                                                   {2, "<</Title (Document)>>"},
                                                   {1, "<</Type /Catalog /Pages 3 0 R>>"},
                                                   {3, kPages}};
    std::string header;
    std::string body;
    for (const auto& [number, text] : objects) {
        header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
        body += text + "\n";
    }
    w.StreamObject(6,
                   "/Type /ObjStm /N " + std::to_string(AStreamCount) + " /First " + std::to_string(header.size()) +
                       " /Filter /FlateDecode",
                   Deflate(header + body));
    const auto at = static_cast<std::int64_t>(w.Data.size());
    const std::vector<std::array<std::uint64_t, 3>> rows = {
        {0, 0, 0}, {2, 6, 2}, {2, 6, AInfoIndex}, {2, 6, 3}, {1, std::uint64_t(w.Offsets[4]), 0},
        {1, std::uint64_t(w.Offsets[5]), 0}, {1, std::uint64_t(w.Offsets[6]), 0}, {1, std::uint64_t(at), 0},
        {2, 6, 0}};
    std::string raw;
    for (const auto& row : rows)
        for (int k = 0; k < 3; ++k)
            for (int j = AWidths[static_cast<std::size_t>(k)] - 1; j >= 0; --j)
                raw += static_cast<char>(j < 8 ? (row[static_cast<std::size_t>(k)] >> (8 * j)) & 0xFF : 0);
    w.StreamObject(7,
                   "/Type /XRef /Size 9 /Root 1 0 R /Info 2 0 R /Filter /FlateDecode /W [" +
                       std::to_string(AWidths[0]) + " " + std::to_string(AWidths[1]) + " " +
                       std::to_string(AWidths[2]) + "]",
                   Deflate(raw));
    w.End(at);
    return w.Data;
}

TEST(DocumentInfoPDF, CrossReferenceStreamFieldsUpToEightBytes)
{
    // Fields are big-endian numbers of up to 8 bytes. A wider field, an
    // index past what 32 bits hold or past the stream's /N names no object:
    // never the outline item at index 0. Nor does an index whose place in
    // the stream's header holds another object (the outline item, 8).
    struct TCase {
        std::array<int, 3> Widths;
        std::uint64_t InfoIndex;
        int StreamCount;
        const char* Title;
    };
    const TCase cases[] = {
        {{1, 2, 1}, 1, 4, "Document"},
        {{1, 3, 5}, 1, 4, "Document"},
        {{1, 4, 6}, 1, 4, "Document"},
        {{1, 8, 8}, 1, 4, "Document"},
        {{2, 4, 2}, 1, 4, "Document"},
        {{1, 2, 8}, (std::uint64_t(1) << 32) + 1, 4, ""},
        {{1, 2, 8}, std::uint64_t(1) << 63, 4, ""},
        {{1, 2, 9}, 1, 4, ""},
        {{1, 2, 1}, 1, 1, ""},
        {{1, 2, 1}, 0, 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Widths[0] << " " << c.Widths[1] << " " << c.Widths[2] << " index "
                                          << c.InfoIndex << " /N " << c.StreamCount);
        const TDocumentInfoPDF pdf = ReadPdf(WideFieldsPdf(c.Widths, c.InfoIndex, c.StreamCount));
        EXPECT_EQ(pdf.MetaTitle, c.Title);
    }
    // Offsets of 8 bytes: page 4 found through them.
    const std::string wideData = WideFieldsPdf({1, 8, 8}, 1);
    const std::string narrowData = WideFieldsPdf({1, 2, 1}, 1);
    TPdfStoreOf wide(wideData);
    EXPECT_EQ(wide.Store.Row(4).Offset, TPdfStoreOf(narrowData).Store.Row(4).Offset);
    EXPECT_EQ(wide.Store.Row(2).StreamIndex, 1);
    EXPECT_EQ(ReadPdf(wideData).PageCount, 2);
}

// /Info 2 holding AInfo and objects 6 and 7 as given; 8 is a free row.
std::string InfoValuesPdf(const std::string& AInfo, const std::string& ASix, const std::string& ASeven)
{
    std::string data = ClassicPdf(AInfo, {ASix, ASeven}).Data;
    data.insert(data.rfind("trailer"), "8 1\n0000000000 65535 f \n");
    return data;
}

TEST(DocumentInfoPDF, InfoValuesNamedByReference)
{
    // A value "6 0 R" is the string object 6 holds, decoded as one written
    // in place; anything else object 6 may be gives the empty value.
    struct TCase {
        const char* Info;
        const char* Six;
        const char* Title;
    };
    const TCase cases[] = {
        {"<</Title 6 0 R>>", "(Report \\(draft\\))", "Report (draft)"},
        {"<</Title 6 0 R>>", "<FEFF0041>", "A"},
        {"<</Title 6 0 R>>", "% a comment\n(T) % another", "T"},
        {"<</Title 6 0 R>>", "42", ""},
        {"<</Title 6 0 R>>", "<</Title (Inner)>>", ""},
        {"<</Title 6 0 R>>", "[(T)]", ""},
        {"<</Title 6 0 R>>", "/T", ""},
        {"<</Title 6 0 R>>", "(T) (U)", ""},
        {"<</Title 6 0 R>>", "7 0 R", ""},           // a reference to a reference
        {"<</Title 8 0 R>>", "(T)", ""},             // a free row
        {"<</Title 9 0 R>>", "(T)", ""},             // no such object
        {"<</Title 0 0 R>>", "(T)", ""},
        {"<</Title 6 0 R /Title (Later)>>", "42", "Later"},
        {"<</Title 6 0 R /Title 7 0 R>>", "42", ""}, // one reference a key
        {"<</Title (First) /Title 6 0 R>>", "(T)", "First"},
        {"<</Author 6 0 R /Title 7 0 R>>", "(A)", "Seven"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Info) + " " + c.Six);
        const TDocumentInfoPDF pdf = ReadPdf(InfoValuesPdf(c.Info, c.Six, "(Seven)"));
        EXPECT_EQ(pdf.MetaTitle, c.Title);
    }
    // Every value by reference, one object serving both dates.
    const TDocumentInfoPDF all = ReadPdf(
        InfoValuesPdf("<</Title 6 0 R /Author 6 0 R /Subject 6 0 R /Keywords 6 0 R /Creator 6 0 R /Producer 6 0 R"
                      " /CreationDate 7 0 R /ModDate 7 0 R>>",
                      "(V)", "(D:20200102030405Z)"));
    for (const std::string* value : {&all.MetaTitle, &all.MetaAuthor, &all.MetaSubject, &all.MetaKeywords,
                                     &all.MetaApplication, &all.MetaCreatedWith})
        EXPECT_EQ(*value, "V");
    EXPECT_EQ(all.MetaCreated, "2020-01-02 03:04:05");
    EXPECT_EQ(all.MetaModified, "2020-01-02 03:04:05");
    // A dictionary of which no value gives a string sets nothing, not even
    // the empty dates, as one of names and numbers did.
    const TDocumentInfoPDF none = ReadPdf(InfoValuesPdf("<</Title 6 0 R /Trapped /False>>", "42", "(Seven)"));
    EXPECT_EQ(none.MetaCreated, "");
    const TDocumentInfoPDF one = ReadPdf(InfoValuesPdf("<</Title 7 0 R /Trapped /False>>", "42", "(Seven)"));
    EXPECT_EQ(one.MetaCreated, "0000-00-00 00:00:00");
}

TEST(DocumentInfoPDF, PagesCountedInTheRawBytes)
{
    struct TCase {
        std::string Text;
        int Pages;
    };
    const TCase cases[] = {
        {"/Type /Page ", 1},         {"/Type/Page>>", 1},      {"/Type   /Page\n", 1},
        {"/Type    /Page ", 0},      {"/Type /Pages ", 0},     {"/Type /PageLabel ", 0},
        {"/Type /Page", 0},          {"x/Type /Page/Type /Page/", 2},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadPdf(c.Text).PageCount, c.Pages) << c.Text;
    // Hits across the reader's window boundaries count once.
    for (std::size_t shift = 0; shift < 16; ++shift) {
        std::string data(TByteReader::kWindowSize - 8 + shift, ' ');
        data += "/Type /Page ";
        EXPECT_EQ(ReadPdf(data).PageCount, 1) << shift;
    }
}

TEST(DocumentInfoPDF, Strings)
{
    struct TCase {
        const char* In;
        const char* Out;
    };
    const TCase cases[] = {
        {"<FEFF0041>", "A"},
        {"<feff03a9>", "\xCE\xA9"},
        {"<48656C6C6F>", "Hello"},
        {"<4869F>", "Hi\xC3\xB0"},                  // odd digits: a 0 is appended; Latin-1
        {"<EFBBBF4F4B>", "OK"},                     // UTF-8 with its mark
        {"(a \\(b\\) c)", "a (b) c"},
        {"(line\\nbreak)", "line\nbreak"},
        {"(\\t\\r\\b\\f\\\\)", "\t\r\b\f\\"},
        {"(\\101\\60x\\0053)", "A0x\x05" "3"},
        {"(con\\\ntinued)", "continued"},
        {"(\xFE\xFF\\000G)", "G"},                  // UTF-16 in a literal string
        {"<FEFF 0041 006E\n006E\t0061\r>", "Anna"}, // white space between the digits
        {"< 48 69 >", "Hi"},
        {"<4\n8 6>", "H`"},
        {"(caf\xE9)", "caf\xC3\xA9"},
        {"plain", "plain"},
        // Without a mark: PDFDocEncoding, not ISO-8859-1.
        {"(Ann\\351e \\204 \\223nal \\222)", "Ann\xC3\xA9" "e \xE2\x80\x94 \xEF\xAC\x81nal \xE2\x84\xA2"},
        {"<8D8E>", "\xE2\x80\x9C\xE2\x80\x9D"},           // curly double quotes
        {"(\x80\x83\xA0)", "\xE2\x80\xA2\xE2\x80\xA6\xE2\x82\xAC"}, // bullet, ellipsis, euro
        {"(\\030\\037)", "\xCB\x98\xCB\x9C"},                 // breve, tilde
        {"(\x7F\x9F\xAD)", "\x7F\xC2\x9F\xC2\xAD"},          // undefined: kept as ISO-8859-1
        {"<FEFF2014>", "\xE2\x80\x94"},                         // marked UTF-16 as it is
        {"(\xFE\xFF\\000\\204)", "\xC2\x84"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodePDFString(c.In), c.Out) << c.In;
}

TEST(DocumentInfoPDF, DatesAndDictionaries)
{
    EXPECT_EQ(ConvertPDFDate("D:20200102030405+01'00'"), "2020-01-02 03:04:05");
    EXPECT_EQ(ConvertPDFDate("D:2020"), "2020-00-00 00:00:00");
    EXPECT_EQ(ConvertPDFDate(""), "0000-00-00 00:00:00");
    // Values that are no strings are stepped over; only strings are kept.
    struct TDictionaryCase {
        const char* In;
        std::vector<std::pair<std::string, std::string>> Out;
    };
    const TDictionaryCase dictionaries[] = {
        {"<</Trapped /False /Title (T) /Author (A)>>", {{"Title", "T"}, {"Author", "A"}}},
        {"<</Title 9 0 R /Author 10 0 R /Creator (Writer)>>", {{"Creator", "Writer"}}},
        {"<</Pages 3 /Ratio -1.5 /On true /Off false /None null /Title(T)>>", {{"Title", "T"}}},
        {"<</List [(a) <41> [/N (b)] <</K (c)>> 1 0 R] /Title (T)>>", {{"Title", "T"}}},
        {"<</Extra <</Inner <</S (x >> y \\) z) /H <3E3E>>> /A [(])]>> /Title (T)>>", {{"Title", "T"}}},
        {"<</Subject <54> /Title (T)>>", {{"Subject", "T"}, {"Title", "T"}}},
        {"<</A 1 % (comment\r/Title (T)>>", {{"Title", "T"}}},
        {"<</Title(T)/Author<41>/Keywords/K/Subject(S)>>", {{"Title", "T"}, {"Author", "A"}, {"Subject", "S"}}},
        {"<</Title (T) /Nested <</Author (inner)>> /Author (outer)>>", {{"Title", "T"}, {"Author", "outer"}}},
        {"<</Broken [(a) /Title (T)", {}},
        {"<</Title (unclosed", {}},
        {"", {}},
    };
    for (const TDictionaryCase& c : dictionaries) {
        SCOPED_TRACE(c.In);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& pair : ParsePDFDictionary(c.In))
            pairs.emplace_back(pair.Key, pair.Value);
        EXPECT_EQ(pairs, c.Out);
    }
    // Deep nesting is counted, not recursed into.
    const std::string deep = "<</Deep " + std::string(100000, '[') + "(x)" + std::string(100000, ']') +
                             " /Title (T) /Open " + std::string(100000, '[');
    ASSERT_EQ(ParsePDFDictionary(deep).size(), 1u);
    EXPECT_EQ(ParsePDFDictionary(deep)[0].Value, "T");
    // Balanced parentheses belong to a literal string; escaped ones and an
    // escaped backslash before the closing one do not count.
    const auto nested = ParsePDFDictionary("<</Title (Report (draft) v2) /Author (Team (QA)) /Subject (a ((b)) \\) c)"
                                           " /Keywords (k\\\\) /Creator <41> /Producer (x \\( y)>>");
    ASSERT_EQ(nested.size(), 6u);
    EXPECT_EQ(nested[0].Value, "Report (draft) v2");
    EXPECT_EQ(nested[1].Value, "Team (QA)");
    EXPECT_EQ(nested[2].Value, "a ((b)) ) c");
    EXPECT_EQ(nested[3].Value, "k\\");
    EXPECT_EQ(nested[4].Key, "Creator");
    EXPECT_EQ(nested[5].Value, "x ( y");
    const std::string_view xref = "/Size 6 /Root 1 0 R /W [1 2 1] /Index [0 6] /Prev 99 /Length 45 0 R";
    const TPdfTrailerKeys t = ReadTrailerKeys(xref);
    EXPECT_EQ(t.Size, 6);
    EXPECT_EQ(t.Root, (TPdfReference{1, 0}));
    EXPECT_EQ(t.W, (std::vector<std::int32_t>{1, 2, 1}));
    EXPECT_EQ(t.Index, "[0 6]");
    EXPECT_EQ(t.Prev, 99);
    const TPdfStreamKeys s = ReadStreamKeys(xref);
    EXPECT_EQ(s.Length, 0); // the length lies in object 45
    EXPECT_EQ(s.LengthObject, (TPdfReference{45, 0}));
    // Only a number, a generation and R make a reference.
    struct TLengthCase {
        const char* In;
        std::int32_t Length;
        std::int32_t Object;
    };
    const TLengthCase lengths[] = {
        {"/Length 12", 12, 0},          {"/Length 12 0 R>>", 0, 12},       {"/Length  12\r\n0 R/Filter", 0, 12},
        {"/Length 12 0 Rx", 12, 0},     {"/Length 12 0", 12, 0},           {"/Length 12 0 R /Length 30", 30, 0},
        {"/Length 0 0 R", 0, -1},       {"/Length 8388608 0 R", 0, -1},    {"/Length 12 -1 R", 0, -1},
    };
    for (const TLengthCase& c : lengths) {
        const TPdfStreamKeys length = ReadStreamKeys(c.In);
        EXPECT_EQ(length.Length, c.Length) << c.In;
        EXPECT_EQ(length.LengthObject.Number, c.Object) << c.In;
    }
}

TEST(DocumentInfoPDF, XMPFillsWhatInfoLeavesEmpty)
{
    TPdfWriter w;
    const std::string xmp =
        "<x:xmpmeta><rdf:RDF><rdf:Description><dc:title><rdf:Alt><rdf:li>XMP title</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>"
        "<xmp:CreateDate>2020-05-01T10:20:30+02:00</xmp:CreateDate></rdf:Description></rdf:RDF></x:xmpmeta>";
    w.Object(1, "<</Type /Catalog /Pages 3 0 R /Metadata 6 0 R>>");
    w.Object(2, "<</Title (Report)>>");
    w.Object(3, "<</Type /Pages /Count 0>>");
    w.StreamObject(6, "/Type /Metadata /Subtype /XML", xmp);
    w.End(w.Table({1, 2, 3, 6}, "/Size 7 /Root 1 0 R /Info 2 0 R"));
    const TDocumentInfoPDF pdf = ReadPdf(w.Data);
    EXPECT_EQ(pdf.MetaTitle, "Report");
    EXPECT_EQ(pdf.MetaAuthor, "Ann Bob");
    EXPECT_EQ(pdf.MetaCreated, "2020-05-01 10:20:30");
    EXPECT_EQ(pdf.MetaModified, ""); // the packet has no xmp:ModifyDate
}

TEST(DocumentInfoPDF, XMPPacketOfElementsByTheMillionKeepsWhatItReads)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    // A 16 MiB packet: 5 million unclosed elements, then the title, then the
    // creator repeated. The read keeps the title's and the first creator's
    // markup (the whole tree took 1.5 GB); the values are those of the whole
    // tree, and follow from the shape. The elements stand around
    // rdf:Description: inside it they would be properties, the title inside
    // them none of the packet's.
    std::string xmp = "<x:xmpmeta><rdf:RDF>";
    while (xmp.size() < 15u * 1024u * 1024u)
        xmp += "<a>";
    xmp += "<rdf:Description><dc:title><rdf:Alt><rdf:li>XMP title</rdf:li></rdf:Alt></dc:title>";
    while (xmp.size() < 16u * 1024u * 1024u)
        xmp += "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>";
    TPdfWriter w;
    w.Object(1, "<</Type /Catalog /Pages 3 0 R /Metadata 6 0 R>>");
    w.Object(2, "<</Producer (P)>>");
    w.Object(3, "<</Type /Pages /Count 0>>");
    w.StreamObject(6, "/Type /Metadata /Subtype /XML", xmp);
    w.End(w.Table({1, 2, 3, 6}, "/Size 7 /Root 1 0 R /Info 2 0 R"));
    xmp.clear();
    xmp.shrink_to_fit();
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&w] {
            const TDocumentInfoPDF pdf = ReadPdf(w.Data);
            return pdf.MetaTitle == "XMP title" && pdf.MetaAuthor == "Ann" && pdf.MetaCreatedWith == "P";
        },
        std::int64_t(1) << 30);
    EXPECT_TRUE(growth.Completed);
    // The packet's text and a copy of it, and little more.
    EXPECT_LT(growth.Bytes, std::int64_t(64) << 20);
}

// --- Hostile files: no result, and no crash, hang or large allocation. -----------

TEST(DocumentInfoPDF, HostileCrossReferences)
{
    // A /Prev cycle between two sections, and a section that names itself.
    TPdfWriter w = ClassicPdf("<</Title (T)>>");
    const std::int64_t first = LastTable(w.Data);
    // The second table starts where the data ends once the first one points at it.
    std::string pointer;
    for (int k = 0; k < 3; ++k)
        pointer = " /Prev " + std::to_string(w.Data.size() + pointer.size());
    w.Data.replace(w.Data.rfind("/Info 2 0 R"), 11, "/Info 2 0 R" + pointer);
    const std::int64_t second = static_cast<std::int64_t>(w.Data.size());
    ASSERT_EQ(pointer, " /Prev " + std::to_string(second));
    w.Data += "xref\n0 1\n0000000000 65535 f \ntrailer\n<</Prev " + std::to_string(first) + ">>\n";
    w.End(second);
    EXPECT_EQ(ReadPdf(w.Data).MetaTitle, "T");
    ExpectQuick(w.Data);
    TPdfWriter self = ClassicPdf("<</Title (T)>>");
    const std::int64_t at = LastTable(self.Data);
    self.Data.replace(self.Data.rfind("/Info 2 0 R"), 11, "/Info 2 0 R /Prev " + std::to_string(at));
    self.Data.resize(self.Data.rfind("startxref"));
    self.End(at);
    EXPECT_EQ(ReadPdf(self.Data).MetaTitle, "T");

    // A subsection at 2^31 - 1 and one at the largest number allowed.
    TPdfWriter far;
    far.Object(8388607, "<</Title (F)>>");
    const std::string farOffset = Pad10(far.Offsets[8388607]);
    const auto farAt = static_cast<std::int64_t>(far.Data.size());
    far.Data += "xref\n2147483647 2\n" + farOffset + " 00000 n \n" + farOffset + " 00000 n \n8388607 1\n" + farOffset +
                " 00000 n \n-5 1\n" + farOffset + " 00000 n \ntrailer\n<</Info 8388607 0 R>>\n";
    far.End(farAt);
    const TDocumentInfoPDF farPdf = ReadPdf(far.Data);
    EXPECT_EQ(TPdfStoreOf(far.Data).Store.ListedObjects(), (std::vector<std::int64_t>{8388607}));
    EXPECT_EQ(farPdf.MetaTitle, "F");

    // /Length of 2 GiB, /W that are not three numbers of 0 to 8.
    for (const std::string& keys :
         {std::string(" /DecodeParms <</Predictor 12>> /Length 2147483647"), std::string(" /W [-1 2 1] /Predictor 12"),
          std::string(" /W [0 0 0] /Predictor 12"), std::string(" /W [9 2 1] /Predictor 12"),
          std::string(" /W [1 2] /Predictor 12"), std::string(" /Index [-4 3] /Predictor 12"),
          std::string(" /Index [0 2147483647 5 2147483647] /Predictor 12")}) {
        const std::string data = CompressedPdf(keys, true);
        ExpectQuick(data);
    }
    // Rows of no bytes at all, without a predictor.
    const std::string noBytes = CompressedPdf(" /W [0 0 0]", false, false);
    EXPECT_EQ(TPdfStoreOf(noBytes).Store.ListedObjects(), (std::vector<std::int64_t>{7}));
}

TEST(DocumentInfoPDF, EveryPrefixOfTheSmallFiles)
{
    const std::string files[] = {ClassicPdf("<</Title (T) /Author <FEFF0041>>>").Data,
                                 CompressedPdf(" /DecodeParms <</Predictor 12>>", true)};
    for (const std::string& file : files)
        for (std::size_t n = 0; n <= file.size(); ++n) {
            const std::string prefix = file.substr(0, n);
            ReadPdf(prefix);
        }
}

TEST(DocumentInfoPDF, StreamsThatInflateBeyondTheLimit)
{
    // An xref stream and an object stream of zeros far above the limit: that
    // section is lost, nothing else.
    const std::string bomb = Deflate(std::string(TPdfObjectStore::kInflateLimit + 1024 * 1024, '\0'));
    TPdfWriter w;
    w.Object(1, "<</Type /Catalog>>");
    w.Object(2, "<</Title (Kept)>>");
    w.StreamObject(3, "/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode", bomb);
    const std::int64_t table = w.Table({1, 2, 3}, "/Size 5 /Root 1 0 R /Info 2 0 R");
    const auto at = static_cast<std::int64_t>(w.Data.size());
    w.StreamObject(4, "/Type /XRef /W [1 2 1] /DecodeParms <</Predictor 12>> /Filter /FlateDecode /Prev " +
                          std::to_string(table),
                   bomb);
    w.End(at);
    const auto start = std::chrono::steady_clock::now();
    const TDocumentInfoPDF pdf = ReadPdf(w.Data);
    EXPECT_EQ(pdf.MetaTitle, "Kept");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)); // a hang, not a slow machine
}

// Bytes this process has asked the kernel to read so far (-1 when the
// kernel does not tell).
std::int64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

TEST(DocumentInfoPDF, AFileIsReadInWorkBoundedByItsSize)
{
    // Cross-reference streams chained by /Prev whose lengths claim what the
    // file does not hold, or lead to objects that are no numbers, or none,
    // followed by bytes without a keyword; a chain of thousands of sections;
    // streams that inflate far beyond their size. Each section read to the
    // next "startxref", or to 32 MiB of what its length claims, read the
    // file once a section (a 42 MB file of 1,000 such sections took more
    // than five minutes). Now every byte is read about once: all the reads
    // stay within a small multiple of the file's size, and inflating within
    // the file's allowance.
    if (BytesReadByProcess() < 0)
        GTEST_SKIP() << "/proc/self/io is not there to count the bytes read";
    using pdf_shapes::TLength;
    struct TCase {
        const char* Name;
        int Sections;
        TLength Length;
        std::size_t Filler;
    };
    const TCase cases[] = {
        {"1000 sections, /Length exact, 2 MB after", 1000, TLength::Exact, 2u << 20},
        {"1000 sections, /Length 33554432, 2 MB after", 1000, TLength::Huge, 2u << 20},
        {"1000 sections, /Length 7999999 0 R, 2 MB after", 1000, TLength::NoObject, 2u << 20},
        {"1100 sections, /Length object not a number", 1100, TLength::NotANumber, 0},
        {"5000 sections", 5000, TLength::Exact, 0},
        {"300 sections inflating 4 MiB each", 300, TLength::Bomb, 0},
    };
    const TTempFolder folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = pdf_shapes::ChainedXRefStreams(c.Sections, c.Length, c.Filler);
        const std::string file = folder.File("shape.pdf");
        std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        const std::int64_t before = BytesReadByProcess();
        const TDocumentInfoPDF pdf(file, true);
        const std::int64_t read = BytesReadByProcess() - before;
        const auto size = static_cast<std::int64_t>(data.size());
        // The page count's pass over the file, and the sections and
        // objects about once more.
        EXPECT_LE(read, 3 * size + (1 << 20));
        if (c.Length == TLength::Bomb) {
            EXPECT_LE(pdf.Work(), TPdfObjectStore::kInflateLimit +
                                      (TPdfObjectStore::kInflatePerFileByte + 2) * data.size());
        } else {
            EXPECT_LE(pdf.Work(), 3 * data.size());
            // The newest section lists /Info.
            EXPECT_EQ(pdf.MetaTitle, pdf_shapes::Title());
            EXPECT_EQ(pdf.PageCount, 1);
        }
    }
}

TEST(DocumentInfoPDF, NoMoreObjectsThanTheFileHasBytes)
{
    // A cross-reference stream of 16 KB whose rows inflate to 8 MiB: four
    // million rows of objects at offset 0, after /Info 2 and the catalog 1
    // (/W [1 2 0]). The table took every one of them (400 MB, seconds); a
    // file lists no more objects than it has bytes.
    TPdfWriter w;
    w.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
    w.Object(2, "<</Title (Rows)>>");
    w.Object(3, kPages);
    const auto at = static_cast<std::int64_t>(w.Data.size());
    std::string rows;
    const auto row = [&rows](char AType, std::int64_t AOffset) {
        rows += {AType, static_cast<char>((AOffset >> 8) & 0xFF), static_cast<char>(AOffset & 0xFF)};
    };
    row(0, 0);
    for (int n = 1; n <= 3; ++n)
        row(1, w.Offsets[n]);
    while (rows.size() < (std::size_t(12) << 20))
        row(1, 0);
    w.StreamObject(4, "/Type /XRef /Size 4194304 /Root 1 0 R /Info 2 0 R /W [1 2 0] /Filter /FlateDecode",
                   Deflate(rows));
    w.End(at);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&w] {
            const TDocumentInfoPDF pdf = ReadPdf(w.Data);
            return pdf.MetaTitle == "Rows";
        },
        std::int64_t(2) << 30);
    EXPECT_TRUE(growth.Completed);
    // The inflated rows, and little more.
    EXPECT_LT(growth.Bytes, std::int64_t(64) << 20);
}

TEST(DocumentInfoPDF, MemoryGrowsWithTheInflatedStreamsAlone)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    // A 33 KB file whose object stream holds a header of 33 MB, /Info's
    // eight values behind it: the header was split into strings for every
    // value read (627 MB, minutes). An 8.5 MB file of one cross-reference
    // stream of 8,388,607 rows: a map node a row (939 MB). Now a header is
    // read once and rows stay in their inflated bytes: what a read takes
    // beyond those stays under 64 MB.
    struct TCase {
        const char* Name;
        std::string Data;
        std::int64_t Inflated;
        const char* Title;
    };
    const TCase cases[] = {
        {"object stream header of 33 MB", pdf_shapes::HugeObjectStreamHeader(), 33000100, "Huge header"},
        {"8,388,607 rows", pdf_shapes::EightMillionRows(), 2 * 8388607, "Rows"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&c] {
                const TDocumentInfoPDF pdf = ReadPdf(c.Data);
                return pdf.MetaTitle == c.Title && pdf.PageCount == 1;
            },
            std::int64_t(512) << 20);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, c.Inflated + (std::int64_t(64) << 20));
    }
    // The values all come from the header's eight pairs.
    const TDocumentInfoPDF huge = ReadPdf(cases[0].Data);
    EXPECT_EQ(huge.MetaAuthor, "A");
    EXPECT_EQ(huge.MetaCreatedWith, "P");
    EXPECT_EQ(huge.MetaModified, "2024-01-02 03:04:05");
}

TEST(PdfMemory, RowsAReadKeepsStayWithin64MB)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    // A 9.7 MB file of 300 cross-reference streams chained by /Prev, each
    // inflating to 33 MB of rows: the read kept the rows of every section
    // the file's allowance let it inflate (188 MB). The rows a read keeps
    // stay within 64 MB; beside them, the stream being inflated (no more
    // than one stream's limit) and a little more. The newest section,
    // read first, lists /Info and the page tree.
    const std::string data = pdf_shapes::RowsOfChainedXRefStreams(300, 33000000);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&data] {
            const TDocumentInfoPDF pdf = ReadPdf(data);
            return pdf.MetaTitle == "Rows of chained streams" && pdf.PageCount == 1;
        },
        std::int64_t(2) << 30);
    EXPECT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, (std::int64_t(64) << 20) + std::int64_t(TPdfObjectStore::kInflateLimit) +
                                (std::int64_t(8) << 20));
}

TEST(DocumentInfoPDF, StopReachesEveryInflate)
{
    // Set once the sections are read: the object stream of the first value
    // would inflate 33 MB; the stop ends it at its first window.
    const std::string data = pdf_shapes::HugeObjectStreamHeader();
    std::atomic<bool> stop{false};
    TByteReader reader(data, &stop);
    TPdfObjectStore store(reader);
    ASSERT_TRUE(store.ReadCrossReferences());
    stop = true;
    EXPECT_THROW(store.Resolve({11, 0}), EReadCanceled);
    EXPECT_LT(store.Work(), std::uint64_t(1) << 20);
}

// Runs AStep on a thread of its own and sets AStop once that thread has
// spent AUnderWay of processor time, so the step is well under way; false
// when the step had ended before the stop came.
bool StopOnceUnderWay(const std::function<void()>& AStep, std::atomic<bool>& AStop,
                      std::chrono::nanoseconds AUnderWay)
{
    std::atomic<bool> done{false};
    std::thread worker([&AStep, &done] {
        AStep();
        done = true;
    });
    bool running = false;
    clockid_t clock{};
    if (pthread_getcpuclockid(worker.native_handle(), &clock) == 0) {
        for (timespec spent{}; !done && clock_gettime(clock, &spent) == 0;) {
            if (std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec) >= AUnderWay)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        AStop = true;
        running = !done;
    }
    AStop = true;
    worker.join();
    return running;
}

TEST(DocumentInfoPDF, StopEndsAListOfHugeObjectStreams)
{
    // Files whose object stream inflates 33 MB, read one after the other as
    // the list's document thread reads them; Stop comes once the reading
    // thread has spent 5 ms of processor time (the sections took a fraction
    // of that: it is inflating). Each read took minutes, and none looked at
    // the flag. The read under way leaves with the stop, and no other file
    // is begun.
    const TTempFolder folder;
    std::vector<std::string> files;
    const std::string data = pdf_shapes::HugeObjectStreamHeader();
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        files.push_back(folder.File(name));
        std::ofstream(files.back(), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::atomic<bool> stop{false};
    std::size_t begun = 0;
    std::size_t completed = 0;
    std::size_t canceled = 0;
    const auto list = [&] {
        for (const std::string& file : files) {
            if (stop)
                break;
            ++begun;
            TDocumentInfo doc;
            doc.Stop = &stop;
            try {
                doc.Read(file);
                ++completed;
            } catch (const EReadCanceled&) {
                ++canceled;
            }
        }
    };
    if (!StopOnceUnderWay(list, stop, std::chrono::milliseconds(5)))
        GTEST_SKIP() << "the files were read before the stop came";
    EXPECT_EQ(canceled, 1u);
    EXPECT_EQ(begun, completed + 1);
    EXPECT_LT(begun, files.size());

    // The store alone: the inflate under way ends at the stop, short of
    // the 33 MB the stream holds.
    std::atomic<bool> storeStop{false};
    TByteReader reader(data, &storeStop);
    TPdfObjectStore store(reader);
    ASSERT_TRUE(store.ReadCrossReferences());
    bool storeCanceled = false;
    const auto resolve = [&] {
        try {
            store.Resolve({11, 0});
        } catch (const EReadCanceled&) {
            storeCanceled = true;
        }
    };
    if (!StopOnceUnderWay(resolve, storeStop, std::chrono::milliseconds(5)))
        GTEST_SKIP() << "the stream was inflated before the stop came";
    EXPECT_TRUE(storeCanceled);
    EXPECT_LT(store.Inflated(), std::uint64_t(33000000));
}

TEST(DocumentInfoPDF, StreamBytesAreReadOnce)
{
    // A stream's data never runs into, nor begins among, the bytes another
    // stream was read from. Here the cross-reference stream 7, stored
    // without a filter, lists the catalog, /Info and the page tree in object
    // stream 6. When its /Length covers object 6 too, the data of 6 begins
    // among bytes already read as rows, and gives nothing.
    const auto file = [](bool ACovering) {
        TPdfWriter w;
        w.Object(4, kPage);
        w.Object(5, kPage);
        const std::string objects[] = {"<</Type /Catalog /Pages 3 0 R>>", "<</Title (Packed)>>", kPages};
        std::string header;
        std::string body;
        for (int k = 0; k < 3; ++k) {
            header += std::to_string(k + 1) + " " + std::to_string(body.size()) + " ";
            body += objects[k] + "\n";
        }
        const std::string packed = Deflate(header + body);
        std::string objectStream = "6 0 obj\n<</Type /ObjStm /N 3 /First " + std::to_string(header.size()) +
                                   " /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode>>\nstream\n" +
                                   packed + "\nendstream\nendobj\n";
        // Whole rows of four bytes either way.
        while (objectStream.size() % 4 != 0)
            objectStream += ' ';
        const auto xrefAt = static_cast<std::int64_t>(w.Data.size());
        std::string head = "7 0 obj\n<</Type /XRef /Size 8 /Root 1 0 R /Info 2 0 R /W [1 2 1] /Index [0 8] /Length " +
                           std::to_string(ACovering ? 32 + objectStream.size() : 32) + ">>\nstream\n";
        const std::string close = "\nendstream\nendobj\n";
        const std::size_t rowsAt = static_cast<std::size_t>(xrefAt) + head.size();
        const std::size_t objectStreamAt = rowsAt + 32 + (ACovering ? 0 : close.size());
        const std::string rows =
            XRefRows({{0, 0, 0}, {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {1, static_cast<int>(w.Offsets[4]), 0},
                      {1, static_cast<int>(w.Offsets[5]), 0}, {1, static_cast<int>(objectStreamAt), 0},
                      {1, static_cast<int>(xrefAt), 0}},
                     false);
        w.Data += head + rows + (ACovering ? objectStream + close : close + objectStream);
        w.End(xrefAt);
        return w.Data;
    };
    EXPECT_EQ(ReadPdf(file(false)).MetaTitle, "Packed");
    EXPECT_EQ(ReadPdf(file(true)).MetaTitle, "");
}

} // namespace
