// Documents made by independent tools (tests/readers/data/documents/
// make_document_fixtures.sh), checked against what pdfinfo, qpdf and exiftool
// report for them. Values the reader keeps as written (dates in the file's
// notation) are said so where they differ from the tools' decoding.
#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "output/KelZIPObjects.h"
#include "readers/KelByteReader.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelDocumentInfoPDF.h"

#include "tests/foundation/TempFolder.h"
#include "tests/readers/PdfStoreOf.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

const std::string kDocumentsDir = std::string(DORVANE_TEST_DATA_DIR) + "/documents/";

// "Key:   value" lines of pdfinfo.
std::map<std::string, std::string> PdfInfo(const std::string& APdf)
{
    std::map<std::string, std::string> result;
    std::istringstream in(ReadBytes(kDocumentsDir + APdf + ".pdfinfo"));
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const auto value = line.find_first_not_of(' ', colon + 1);
        result[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return result;
}

// A value pdfinfo printed, empty for a key it did not print.
std::string PdfInfoValue(const std::map<std::string, std::string>& AInfo, const std::string& AKey)
{
    const auto it = AInfo.find(AKey);
    return it == AInfo.end() ? std::string() : it->second;
}

// pdfinfo's "Mon Dec 14 10:21:31 2026 UTC" as yyyy-mm-dd hh:nn:ss (the
// fixtures were written in UTC, so the file's own notation agrees).
std::string PdfInfoDate(const std::string& AText)
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::istringstream in(AText);
    std::string weekday, month, day, time, year;
    in >> weekday >> month >> day >> time >> year;
    int m = 0;
    for (int k = 0; k < 12; ++k)
        if (month == months[k])
            m = k + 1;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s-%02d-%02d %s", year.c_str(), m, std::stoi(day), time.c_str());
    return buf;
}

// The /Info texts, pages, version and creation date as pdfinfo gave them.
void ExpectPdfinfoValues(const TDocumentInfoPDF& APdf, const std::map<std::string, std::string>& AInfo)
{
    EXPECT_EQ(APdf.MetaTitle, AInfo.at("Title"));
    EXPECT_EQ(APdf.MetaAuthor, AInfo.at("Author"));
    EXPECT_EQ(APdf.MetaSubject, AInfo.at("Subject"));
    EXPECT_EQ(APdf.MetaKeywords, AInfo.at("Keywords"));
    EXPECT_EQ(APdf.MetaApplication, AInfo.at("Creator"));
    EXPECT_EQ(APdf.MetaCreatedWith, AInfo.at("Producer"));
    EXPECT_EQ(std::to_string(APdf.PageCount), AInfo.at("Pages"));
    EXPECT_EQ(APdf.PDFVersion, AInfo.at("PDF version"));
    EXPECT_EQ(APdf.MetaCreated, PdfInfoDate(AInfo.at("CreationDate")));
}

// The six /Info texts as pdfinfo printed them; a key it did not print
// gives an empty value.
template <typename TDocument>
void ExpectPdfinfoTexts(const TDocument& ADoc, const std::map<std::string, std::string>& AInfo)
{
    EXPECT_EQ(ADoc.MetaTitle, PdfInfoValue(AInfo, "Title"));
    EXPECT_EQ(ADoc.MetaAuthor, PdfInfoValue(AInfo, "Author"));
    EXPECT_EQ(ADoc.MetaSubject, PdfInfoValue(AInfo, "Subject"));
    EXPECT_EQ(ADoc.MetaKeywords, PdfInfoValue(AInfo, "Keywords"));
    EXPECT_EQ(ADoc.MetaApplication, PdfInfoValue(AInfo, "Creator"));
    EXPECT_EQ(ADoc.MetaCreatedWith, PdfInfoValue(AInfo, "Producer"));
}

// A fixture as the document reader reads it: its six /Info texts, page
// count and version as pdfinfo printed them, and the page count qpdf
// --show-npages gave in <name>.qpdf.
TDocumentInfo ExpectPdfinfoAndQpdfValues(const std::string& AFile)
{
    const auto info = PdfInfo(AFile);
    TDocumentInfo doc(kDocumentsDir + AFile);
    ExpectPdfinfoTexts(doc, info);
    EXPECT_EQ(std::to_string(doc.PageCount), info.at("Pages"));
    EXPECT_EQ(doc.PDFVersion, info.at("PDF version"));
    const std::string qpdf = ReadBytes(kDocumentsDir + AFile + ".qpdf");
    EXPECT_NE(qpdf.find("--show-npages\n" + info.at("Pages") + "\n"), std::string::npos);
    return doc;
}

TEST(DocumentFixtures, PdfVariantsAgreeWithPdfinfo)
{
    for (const char* name : {"report.pdf", "report-classic.pdf", "report-objstm.pdf", "report-qdf.pdf",
                             "report-linear.pdf", "report-greek.pdf"}) {
        SCOPED_TRACE(name);
        const auto info = PdfInfo(name);
        TDocumentInfoPDF pdf(kDocumentsDir + name, true);
        ExpectPdfinfoValues(pdf, info);
        // Without /ModDate the date reads as zeros, and empty once an XMP
        // packet without xmp:ModifyDate has been consulted.
        const std::string noDate = info.at("Metadata Stream") == "yes" ? "" : "0000-00-00 00:00:00";
        EXPECT_EQ(pdf.MetaModified, info.count("ModDate") ? PdfInfoDate(info.at("ModDate")) : noDate);
    }
    // The update's XMP packet holds the same title (pdfinfo -meta).
    EXPECT_NE(ReadBytes(kDocumentsDir + "report-greek.pdf.meta").find("Ελληνικός τίτλος"), std::string::npos);
}

TEST(DocumentFixtures, PdfShapesAgreeWithPdfinfo)
{
    // documents/make_pdf_shape_fixtures.py: literal strings with balanced
    // parentheses and hexadecimal strings with white space (pikepdf's QDF
    // file edited, mended by fix-qdf); a page rewritten by MuPDF's
    // incremental update in a classic, a linearized and an object-stream
    // file; two MuPDF updates whose cross-reference streams have no /Filter;
    // qpdf's object and cross-reference streams stored without /Filter.
    for (const char* name : {"balanced-parentheses.pdf", "hex-with-blanks.pdf", "rotated-page-classic.pdf",
                             "rotated-page-linear.pdf", "rotated-page-objstm.pdf",
                             "retitled-plain-xref-stream.pdf", "stored-object-streams.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("pdf-shapes/") + name;
        const auto info = PdfInfo(file);
        const auto value = [&info](const char* AKey) { return PdfInfoValue(info, AKey); };
        TDocumentInfo doc(kDocumentsDir + file);
        EXPECT_EQ(doc.MetaTitle, value("Title"));
        EXPECT_EQ(doc.MetaAuthor, value("Author"));
        EXPECT_EQ(doc.MetaSubject, value("Subject"));
        EXPECT_EQ(doc.MetaKeywords, value("Keywords"));
        EXPECT_EQ(std::to_string(doc.PageCount), value("Pages"));
        EXPECT_FALSE(doc.MetaTitle.empty());
    }
    // What pdfinfo said, spelled out.
    EXPECT_EQ(PdfInfo("pdf-shapes/balanced-parentheses.pdf").at("Author"), "Team (QA)");
    EXPECT_EQ(PdfInfo("pdf-shapes/hex-with-blanks.pdf").at("Author"), "Новости");
    EXPECT_EQ(PdfInfo("pdf-shapes/rotated-page-objstm.pdf").at("Pages"), "2");
    EXPECT_EQ(PdfInfo("pdf-shapes/retitled-plain-xref-stream.pdf").at("Title"), "Final title");
}

TEST(DocumentFixtures, PdfLengthsByReferenceAgreeWithPdfinfo)
{
    // documents/make_pdf_length_fixtures.py writes them byte by byte: one
    // page whose catalog, page tree, page and /Info lie in an object stream
    // written << /Type /ObjStm ... /Length 12 0 R ... /Filter /FlateDecode >>;
    // in the second the cross-reference stream too gives its length by
    // reference (an update's section tells where that object is); in the
    // third object 12 is missing and the stream ends at its endstream.
    // Expected: pdfinfo -enc UTF-8, and qpdf --show-npages and
    // --show-object=4 (the /Info dictionary), in <name>.qpdf.
    for (const char* name : {"objstm-length-by-reference.pdf", "xref-stream-length-by-reference.pdf",
                             "unreadable-length-reference.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("pdf-lengths/") + name;
        const auto info = PdfInfo(file);
        TDocumentInfo doc(kDocumentsDir + file);
        EXPECT_EQ(doc.MetaTitle, info.at("Title"));
        EXPECT_EQ(doc.MetaAuthor, info.at("Author"));
        EXPECT_EQ(doc.MetaCreatedWith, info.at("Producer"));
        EXPECT_EQ(doc.MetaCreated, PdfInfoDate(info.at("CreationDate")));
        EXPECT_EQ(doc.MetaModified, PdfInfoDate(info.at("ModDate")));
        EXPECT_EQ(std::to_string(doc.PageCount), info.at("Pages"));
        EXPECT_EQ(doc.MetaSubject, "");
        EXPECT_EQ(doc.MetaKeywords, "");
        EXPECT_EQ(doc.MetaApplication, "");
        const TDocumentInfoPDF pdf(kDocumentsDir + file, true);
        EXPECT_EQ(pdf.PDFVersion, info.at("PDF version"));
        const std::string qpdf = ReadBytes(kDocumentsDir + file + ".qpdf");
        EXPECT_NE(qpdf.find("--show-npages\n1\n"), std::string::npos);
        EXPECT_NE(qpdf.find("/Author (Ada Lovelace)"), std::string::npos);
    }
    // What the tools said, spelled out. The title is UTF-8 without a mark
    // in a literal string: pdfinfo reads its bytes in PDFDocEncoding, as the
    // reader does; qpdf shows the bytes as they are.
    const auto info = PdfInfo("pdf-lengths/objstm-length-by-reference.pdf");
    EXPECT_EQ(info.at("Title"), "Caf\xC3\x83\xC2\xA9 menu");
    EXPECT_EQ(info.at("Author"), "Ada Lovelace");
    EXPECT_EQ(info.at("Producer"), "Streaming writer 2.1");
    EXPECT_EQ(PdfInfoDate(info.at("CreationDate")), "2024-03-15 10:30:00");
    EXPECT_EQ(PdfInfoDate(info.at("ModDate")), "2024-03-16 11:45:00");
    EXPECT_EQ(info.at("Pages"), "1");
    for (const char* name : {"objstm-length-by-reference.pdf", "xref-stream-length-by-reference.pdf"})
        EXPECT_NE(ReadBytes(kDocumentsDir + "pdf-lengths/" + name + ".qpdf").find("No syntax or stream encoding errors"),
                  std::string::npos)
            << name;
    EXPECT_NE(ReadBytes(kDocumentsDir + "pdf-lengths/unreadable-length-reference.pdf.qpdf")
                  .find("recovered stream length"),
              std::string::npos);
}

TEST(DocumentFixtures, PdfSyntaxShapesAgreeWithPdfinfo)
{
    // documents/make_pdf_syntax_fixtures.py writes them byte by byte: a
    // trailer and a cross-reference stream's dictionary whose keys end lines
    // (one token a line among them), an update's /Index broken over lines,
    // a cross-reference stream whose /Length counts the line end after its
    // data followed by the object stream of the page tree, a reference of
    // another generation than its row, an object stream whose header names
    // another object at the row's index, a free row where /Info was, and
    // /W [0 4 1]. Expected: pdfinfo -enc UTF-8 (a key it does not print
    // gives an empty value), qpdf --check and --show-npages in <name>.qpdf.
    for (const char* name : {"trailer-keys-over-lines.pdf", "xref-stream-keys-over-lines.pdf",
                             "xref-stream-index-over-lines.pdf", "xref-stream-length-past-its-data.pdf",
                             "reference-generation-differs.pdf", "object-stream-names-another.pdf",
                             "free-row-where-info-was.pdf", "xref-stream-without-type-field.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("pdf-syntax/") + name;
        const auto info = PdfInfo(file);
        const auto value = [&info](const char* AKey) { return PdfInfoValue(info, AKey); };
        TDocumentInfo doc(kDocumentsDir + file);
        EXPECT_EQ(doc.MetaTitle, value("Title"));
        EXPECT_EQ(doc.MetaAuthor, value("Author"));
        EXPECT_EQ(doc.MetaCreatedWith, value("Producer"));
        EXPECT_EQ(std::to_string(doc.PageCount), value("Pages"));
        EXPECT_EQ(doc.PDFVersion, value("PDF version"));
        const std::string qpdf = ReadBytes(kDocumentsDir + file + ".qpdf");
        EXPECT_NE(qpdf.find("--show-npages\n" + value("Pages") + "\n"), std::string::npos);
    }
    // What the tools said, spelled out.
    const auto title = [](const char* AName) {
        return PdfInfoValue(PdfInfo(std::string("pdf-syntax/") + AName), "Title");
    };
    EXPECT_EQ(title("trailer-keys-over-lines.pdf"), "Keys over lines");
    EXPECT_EQ(title("xref-stream-keys-over-lines.pdf"), "Stream keys over lines");
    EXPECT_EQ(title("xref-stream-index-over-lines.pdf"), "After the update");
    EXPECT_EQ(title("xref-stream-length-past-its-data.pdf"), "Length past its data");
    EXPECT_EQ(title("xref-stream-without-type-field.pdf"), "No type field");
    for (const char* name : {"reference-generation-differs.pdf", "object-stream-names-another.pdf",
                             "free-row-where-info-was.pdf"})
        EXPECT_EQ(title(name), "") << name;
    EXPECT_EQ(PdfInfo("pdf-syntax/object-stream-names-another.pdf").at("Author"), "Right object");
    EXPECT_EQ(PdfInfo("pdf-syntax/xref-stream-index-over-lines.pdf").at("Pages"), "2");
    EXPECT_EQ(PdfInfo("pdf-syntax/xref-stream-length-past-its-data.pdf").at("Pages"), "2");
}

TEST(DocumentFixtures, PdfTokenShapesAgreeWithPdfinfo)
{
    // documents/make_pdf_bounds_fixtures.py writes them byte by byte: a
    // trailer whose string (a>>b) or comment (% >> here) holds ">>" before
    // /Root and /Info, a title holding the word endobj, an object header
    // written "5 0obj", /FlateDecode written /FlateD#65code on the
    // cross-reference stream and the object stream, the key /Title written
    // /T#69tle, and a cross-reference stream stored as it is under /Filter
    // null. Objects end where the format's tokens end them, and names mean
    // what their escapes spell. Expected: pdfinfo -enc UTF-8 (a key it does
    // not print gives an empty value) and qpdf --show-npages.
    for (const char* name : {"trailer-string-holds-brackets.pdf", "trailer-comment-holds-brackets.pdf",
                             "title-holds-endobj.pdf", "obj-without-blank.pdf", "filter-name-escaped.pdf",
                             "key-name-escaped.pdf", "xref-stream-filter-null.pdf"}) {
        SCOPED_TRACE(name);
        ExpectPdfinfoAndQpdfValues(std::string("pdf-bounds/") + name);
    }
    // What pdfinfo said, spelled out.
    const auto info = [](const char* AName) { return PdfInfo(std::string("pdf-bounds/") + AName); };
    EXPECT_EQ(info("trailer-string-holds-brackets.pdf").at("Title"), "String with brackets");
    EXPECT_EQ(info("trailer-comment-holds-brackets.pdf").at("Title"), "Comment with brackets");
    EXPECT_EQ(info("title-holds-endobj.pdf").at("Title"), "Minutes endobj draft");
    EXPECT_EQ(info("title-holds-endobj.pdf").at("Author"), "Clerk");
    EXPECT_EQ(info("obj-without-blank.pdf").at("Title"), "No blank before obj");
    EXPECT_EQ(info("obj-without-blank.pdf").at("Pages"), "2");
    EXPECT_EQ(info("filter-name-escaped.pdf").at("Title"), "Escaped filter name");
    EXPECT_EQ(info("key-name-escaped.pdf").at("Title"), "Title by escaped key");
    EXPECT_EQ(info("xref-stream-filter-null.pdf").at("Title"), "Cross-reference stream without a filter");
    EXPECT_EQ(info("xref-stream-filter-null.pdf").at("Pages"), "1");
}

TEST(DocumentFixtures, PdfCrossReferencesWhereViewersFindThem)
{
    // documents/make_pdf_xref_fixtures.py writes them byte by byte: a table
    // begun "xref0 10" in a three-page file that also holds three page
    // objects no tree names; a linearized three-page file whose first-page
    // table holds noise after its "7 6" header (its trailer names /Info,
    // listed in the main table through /Prev); an update whose
    // cross-reference stream says /Index [4 1] but holds a second row, where
    // /Info 5 would follow; 40 line feeds and 900 NUL bytes after %%EOF.
    // Expected: pdfinfo -enc UTF-8 (run in UTC; a key it does not print
    // gives an empty value, a date it does not print the zero date) and
    // qpdf --show-npages in <name>.qpdf.
    for (const std::string name : {"xref-keyword-joined-to-subsection.pdf",
                                   "linearized-noise-after-subsection-header.pdf",
                                   "xref-stream-index-lists-fewer-rows.pdf", "eof-then-40-line-feeds.pdf",
                                   "eof-then-900-nul-bytes.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = "pdf-xref/" + name;
        const auto info = PdfInfo(file);
        const auto date = [&info](const char* AKey) {
            return info.count(AKey) != 0 ? PdfInfoDate(info.at(AKey)) : std::string("0000-00-00 00:00:00");
        };
        const TDocumentInfo doc = ExpectPdfinfoAndQpdfValues(file);
        EXPECT_EQ(doc.MetaCreated, date("CreationDate"));
        EXPECT_EQ(doc.MetaModified, date("ModDate"));
        EXPECT_FALSE(doc.MetaCreatedWith.empty());
    }
    // What the tools said, spelled out.
    const auto info = [](const char* AName) { return PdfInfo(std::string("pdf-xref/") + AName); };
    EXPECT_EQ(info("xref-keyword-joined-to-subsection.pdf").at("Pages"), "3");
    EXPECT_EQ(info("xref-keyword-joined-to-subsection.pdf").at("Title"), "Joined keyword");
    EXPECT_EQ(info("linearized-noise-after-subsection-header.pdf").at("Optimized"), "yes");
    EXPECT_EQ(info("linearized-noise-after-subsection-header.pdf").at("Author"), "First-page writer");
    EXPECT_EQ(info("xref-stream-index-lists-fewer-rows.pdf").at("Creator"), "pdfcpu v0.3.6 dev");
    EXPECT_EQ(info("xref-stream-index-lists-fewer-rows.pdf").at("ModDate"), "Wed Aug 12 09:30:00 2020 UTC");
    EXPECT_EQ(info("eof-then-900-nul-bytes.pdf").at("Title"), "Nine hundred NUL bytes");

    // Each file with bytes after its %%EOF reads as it does without them.
    for (const std::string name : {"eof-then-40-line-feeds.pdf", "eof-then-900-nul-bytes.pdf"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(kDocumentsDir + "pdf-xref/" + name);
        const std::string cut = bytes.substr(0, bytes.rfind("%%EOF\n") + 6);
        ASSERT_LT(cut.size(), bytes.size());
        const TDocumentInfoPDF whole(kDocumentsDir + "pdf-xref/" + name, true);
        TDocumentInfoPDF without(std::string(), true);
        TByteReader reader(cut);
        ASSERT_TRUE(without.ReadFromStream(reader));
        EXPECT_EQ(whole.MetaTitle, without.MetaTitle);
        EXPECT_EQ(whole.MetaAuthor, without.MetaAuthor);
        EXPECT_EQ(whole.MetaCreatedWith, without.MetaCreatedWith);
        EXPECT_EQ(whole.MetaCreated, without.MetaCreated);
        EXPECT_EQ(whole.PageCount, without.PageCount);
        EXPECT_EQ(whole.PDFVersion, without.PDFVersion);
        EXPECT_FALSE(without.MetaTitle.empty());
    }
}

TEST(DocumentFixtures, PdfLineEndsInsideAStringReadAsQpdfReadsThem)
{
    // A literal /Title holding a raw CR, a raw LF and a raw CR LF
    // (documents/make_pdf_bounds_fixtures.py). The format reads each of them
    // as one LF, as qpdf --show-object=2 does; pdfinfo prints the bytes as
    // they stand.
    const std::string file = "pdf-bounds/title-raw-line-ends.pdf";
    ASSERT_NE(ReadBytes(kDocumentsDir + file + ".qpdf").find("/Title (one\\ntwo\\nthree\\nfour)"), std::string::npos);
    ASSERT_NE(ReadBytes(kDocumentsDir + file + ".pdfinfo").find("one\rtwo\nthree\r\nfour\n"), std::string::npos);
    TDocumentInfo doc(kDocumentsDir + file);
    EXPECT_EQ(doc.MetaTitle, "one\ntwo\nthree\nfour");
    EXPECT_EQ(doc.MetaAuthor, PdfInfo(file).at("Author"));
    EXPECT_EQ(std::to_string(doc.PageCount), PdfInfo(file).at("Pages"));
}

TEST(DocumentFixtures, PdfIndexAtTheEndsOf64BitsGivesNothing)
{
    // Five objects whose cross-reference stream numbers its six rows from
    // -9223372036854775807, or the first row 9223372036854775807 and the
    // others from 0 (documents/make_pdf_bounds_fixtures.py). The first
    // killed the reader (a difference of object numbers beyond 64 bits, then
    // a row read 2^63 rows past the data); the second summed beyond 64 bits.
    // pdfinfo and qpdf refuse both (their answers beside them): no value,
    // and no object number a file cannot use.
    for (const char* name : {"index-far-below-zero.pdf", "index-at-the-top-of-64-bits.pdf"}) {
        SCOPED_TRACE(name);
        const std::string path = kDocumentsDir + "pdf-bounds/" + name;
        const std::string pdfinfo = ReadBytes(path + ".pdfinfo");
        ASSERT_NE(pdfinfo.find("Couldn't read xref table\nexit status 1\n"), std::string::npos);
        ASSERT_EQ(pdfinfo.find("Title:"), std::string::npos);
        ASSERT_NE(ReadBytes(path + ".qpdf").find("unable to find trailer dictionary"), std::string::npos);
        TDocumentInfo doc(path);
        for (const std::string* text : {&doc.MetaTitle, &doc.MetaAuthor, &doc.MetaSubject, &doc.MetaKeywords,
                                        &doc.MetaApplication, &doc.MetaCreatedWith, &doc.MetaCreated,
                                        &doc.MetaModified})
            EXPECT_EQ(*text, "");
        TPdfStoreOf read({}, path);
        for (std::int64_t n = 1; n <= 4; ++n)
            EXPECT_EQ(read.Store.Resolve({n, 0}), std::nullopt) << n;
        for (const std::int64_t n : read.Store.ListedObjects()) {
            EXPECT_GE(n, 0);
            EXPECT_LE(n, kPdfMaxObjectNumber);
        }
    }
}

TEST(DocumentFixtures, PdfInflatingCountsEveryByteOnceAgainstTheAllowance)
{
    // A 159 KB file of five object streams, each its objects and then 31 MiB
    // of zeros; /Info's eight values lie in them in an order that has a
    // cache of the four streams used last always drop the one the next
    // value needs (documents/make_pdf_bounds_fixtures.py; pdfinfo reads
    // every value). Each stream inflated again for each value: 231 MB against
    // an allowance of 36 MB. Every byte inflated counts once against the
    // allowance, whatever stream or retry it belongs to: the values read
    // within it are pdfinfo's, the others empty, and the title, in the first
    // stream, fits.
    const std::string file = "pdf-bounds/five-object-streams-of-zeros.pdf";
    const std::string path = kDocumentsDir + file;
    const auto info = PdfInfo(file);
    const std::uint64_t size = std::filesystem::file_size(path);
    TPdfStoreOf read({}, path);
    const std::uint64_t allowance = read.Store.InflateAllowance();
    const TDocumentInfoPDF pdf(path, true);
    // The file's bytes a few times over, and the allowance.
    EXPECT_LE(pdf.Work(), allowance + 4 * size);
    EXPECT_EQ(pdf.MetaTitle, info.at("Title"));
    const std::pair<const std::string*, const char*> texts[] = {
        {&pdf.MetaAuthor, "Author"},        {&pdf.MetaSubject, "Subject"},    {&pdf.MetaKeywords, "Keywords"},
        {&pdf.MetaApplication, "Creator"}, {&pdf.MetaCreatedWith, "Producer"}};
    for (const auto& [value, key] : texts) {
        if (!value->empty()) {
            EXPECT_EQ(*value, info.at(key)) << key;
        }
    }
    const std::pair<const std::string*, const char*> dates[] = {{&pdf.MetaCreated, "CreationDate"},
                                                                {&pdf.MetaModified, "ModDate"}};
    for (const auto& [value, key] : dates) {
        if (*value != "0000-00-00 00:00:00") {
            EXPECT_EQ(*value, PdfInfoDate(info.at(key))) << key;
        }
    }
    // The store asked for the eight values in the order of their keys
    // (objects 20 to 27, as qpdf --show-object=4 lists them), twice.
    for (int round = 0; round < 2; ++round)
        for (std::int64_t n = 20; n <= 27; ++n)
            read.Store.Resolve({n, 0});
    EXPECT_LE(read.Store.Inflated(), allowance);
    EXPECT_LE(read.Store.Work(), allowance + 4 * size);
}

TEST(DocumentFixtures, PdfLengthLookupThatFailedIsNotRepeated)
{
    // The newest section lists object 9 in 4,096 one-row subsections, every
    // row past the file's end; the 40 cross-reference streams its /Prev
    // leads to each say /Length 9 0 R (documents/make_pdf_bounds_fixtures.py).
    // Each stream looked the object up again through every subsection: 42 MB
    // read for a 105 KB file (41 s for a 6.4 MB one of 262,144 subsections).
    // A lookup that failed is remembered and a section's runs are searched
    // in order: the read stays within a small multiple of the file's size.
    // The values as pdfinfo reads them.
    const std::string file = "pdf-bounds/length-lookup-that-fails.pdf";
    const std::string path = kDocumentsDir + file;
    const auto info = PdfInfo(file);
    const TDocumentInfoPDF pdf(path, true);
    ExpectPdfinfoTexts(pdf, info);
    EXPECT_EQ(std::to_string(pdf.PageCount), info.at("Pages"));
    EXPECT_EQ(info.at("Title"), "Length lookup that fails");
    EXPECT_LE(pdf.Work(), 4 * std::filesystem::file_size(path));
}

// The "key=value" lines of a tool's answer file.
std::map<std::string, std::string> KeyValueAnswer(const std::string& AFile)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(AFile));
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The value of "AKey": "..." in an exiftool -j answer.
std::string ExiftoolValue(const std::string& AJsonFile, const std::string& AKey)
{
    return JsonStringValue(ReadBytes(kDocumentsDir + AJsonFile), AKey);
}

TEST(DocumentFixtures, CrossReferenceLineEndsAgreeWithPdfinfo)
{
    // Tables whose entries end in LF, CR LF, CR, blank LF or blank CR and
    // whose headers end otherwise (documents/make_line_end_fixtures.py);
    // /Info only, its values as pdfinfo reads them.
    for (const char* entries : {"lf", "crlf", "cr", "splf", "spcr"}) {
        for (const char* headers : {"lf", "crlf", "cr"}) {
            const std::string name = std::string("line-ends/xref-") + entries + "-" + headers + ".pdf";
            SCOPED_TRACE(name);
            const auto info = PdfInfo(name);
            TDocumentInfoPDF pdf(kDocumentsDir + name, true);
            EXPECT_EQ(TPdfStoreOf({}, kDocumentsDir + name).Store.ListedObjects().size(), 5u);
            ExpectPdfinfoValues(pdf, info);
        }
    }
}

TEST(DocumentFixtures, TitleOnlyInAnXmpPacket)
{
    // No /Info; exiftool reads dc:title and dc:creator from the packet.
    const std::string name = "line-ends/xmp-only-crlf-lf.pdf";
    TDocumentInfo doc(kDocumentsDir + name);
    EXPECT_EQ(doc.MetaTitle, ExiftoolValue(name + ".exiftool.json", "Title"));
    EXPECT_EQ(doc.MetaAuthor, ExiftoolValue(name + ".exiftool.json", "Creator"));
    EXPECT_EQ(doc.MetaTitle, "Packet title");
    EXPECT_EQ(std::to_string(doc.PageCount), PdfInfo(name).at("Pages"));
}

TEST(DocumentFixtures, EncryptedPdfsKeepTheirStringsToThemselves)
{
    // qpdf-encrypted (empty user password) copies of a plain file: pdfinfo
    // decrypts the title, this reader does not and leaves every text empty.
    for (const char* name : {"line-ends/encrypted-aes.pdf", "line-ends/encrypted-rc4.pdf"}) {
        SCOPED_TRACE(name);
        const auto info = PdfInfo(name);
        ASSERT_EQ(info.at("Encrypted").rfind("yes", 0), 0u);
        ASSERT_FALSE(info.at("Title").empty());
        TDocumentInfo doc(kDocumentsDir + name);
        for (const std::string* text : {&doc.MetaTitle, &doc.MetaAuthor, &doc.MetaSubject, &doc.MetaKeywords,
                                        &doc.MetaApplication, &doc.MetaCreatedWith, &doc.MetaCreated,
                                        &doc.MetaModified})
            EXPECT_EQ(*text, "");
        EXPECT_EQ(std::to_string(doc.PageCount), info.at("Pages"));
        EXPECT_EQ(doc.PDFVersion, info.at("PDF version"));
    }
}

TEST(DocumentFixtures, EncryptedPageTreeInAnObjectStreamIsNotCounted)
{
    // documents/make_encrypted_pdf_fixtures.sh: four blank pages (pdfinfo and
    // qpdf --show-npages: 4) encrypted by qpdf. With object streams the page
    // tree's root is compressed (qpdf --show-xref) into encrypted data: its
    // count is not known without decrypting, where it read 0 pages. Without
    // them the tree gives the count.
    for (const char* name : {"encrypted/objstm-aes256.pdf", "encrypted/objstm-rc4-40.pdf",
                             "encrypted/plain-aes256.pdf"}) {
        SCOPED_TRACE(name);
        const auto info = PdfInfo(name);
        ASSERT_EQ(info.at("Encrypted").rfind("yes", 0), 0u);
        const std::string qpdf = ReadBytes(kDocumentsDir + name + ".qpdf");
        ASSERT_NE(qpdf.find("pages=" + info.at("Pages") + "\n"), std::string::npos);
        const bool compressed = qpdf.find(": compressed;") != std::string::npos;
        const std::int32_t expected =
            compressed ? TDocumentInfoPDF::kPageCountUnknown : std::stoi(info.at("Pages"));
        TDocumentInfo doc(kDocumentsDir + name);
        EXPECT_EQ(doc.PageCount, expected);
        EXPECT_EQ(doc.PDFVersion, info.at("PDF version"));
        EXPECT_EQ(doc.MetaCreatedWith, "");
    }
}

TEST(DocumentFixtures, PdfInfoTextsAgreeWithPdfinfo)
{
    // documents/make_pdf_info_fixtures.py: hand-made /Info dictionaries whose
    // string values follow names, numbers, booleans, null, arrays, nested
    // dictionaries and hexadecimal strings. Expected: pdfinfo -enc UTF-8,
    // cross-checked with exiftool -j.
    for (const char* name : {"name-before-title.pdf", "values-before-strings.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("pdf-info/") + name;
        TDocumentInfoPDF pdf(kDocumentsDir + file, true);
        ExpectPdfinfoTexts(pdf, PdfInfo(file));
        EXPECT_EQ(pdf.MetaTitle, ExiftoolValue(file + ".exiftool.json", "Title"));
        EXPECT_FALSE(pdf.MetaTitle.empty());
    }
    // What the tools said, spelled out.
    EXPECT_EQ(PdfInfo("pdf-info/name-before-title.pdf").at("Title"), "Report");
    const auto values = PdfInfo("pdf-info/values-before-strings.pdf");
    EXPECT_EQ(values.at("Subject"), "Subject");
    EXPECT_EQ(values.at("Keywords"), "alpha, beta");
    EXPECT_EQ(values.at("Producer"), "Maker");
}

TEST(DocumentFixtures, PdfInfoReferencesAreFollowed)
{
    // /Title 5 0 R /Author 6 0 R /Creator (Writer): the strings the
    // references name, as pdfinfo and exiftool read them.
    const std::string file = "pdf-info/references-before-creator.pdf";
    const auto info = PdfInfo(file);
    EXPECT_EQ(info.at("Title"), "Referenced title");
    EXPECT_EQ(info.at("Author"), "Ann");
    TDocumentInfo doc(kDocumentsDir + file);
    EXPECT_EQ(doc.MetaTitle, info.at("Title"));
    EXPECT_EQ(doc.MetaAuthor, info.at("Author"));
    EXPECT_EQ(doc.MetaTitle, ExiftoolValue(file + ".exiftool.json", "Title"));
    EXPECT_EQ(doc.MetaApplication, info.at("Creator"));
    EXPECT_EQ(doc.MetaApplication, ExiftoolValue(file + ".exiftool.json", "Creator"));
}

TEST(DocumentFixtures, PdfInfoValuesAsObjectsAgreeWithPdfinfo)
{
    // documents/make_pdf_value_fixtures.py writes them byte by byte: /Info
    // values as objects of their own (as macOS writes every one), in a
    // classic table or an object stream; values naming a number, a
    // dictionary, an array, a name, a reference, a free row or no object;
    // and cross-reference streams whose fields are 4, 6 or 8 bytes wide, the
    // first object of the object stream holding a /Title of its own.
    // Expected: pdfinfo -enc UTF-8 (a key pdfinfo does not print gives an
    // empty value), qpdf --check in <name>.qpdf.
    for (const char* name : {"info-values-as-objects.pdf", "info-values-not-strings.pdf",
                             "info-values-in-object-stream.pdf", "xref-wide-fields-1-4-6.pdf",
                             "xref-wide-fields-1-8-8.pdf"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("pdf-values/") + name;
        const auto info = PdfInfo(file);
        const TDocumentInfoPDF pdf(kDocumentsDir + file, true);
        ExpectPdfinfoTexts(pdf, info);
        if (info.count("CreationDate")) {
            EXPECT_EQ(pdf.MetaCreated, PdfInfoDate(info.at("CreationDate")));
        }
        if (info.count("ModDate")) {
            EXPECT_EQ(pdf.MetaModified, PdfInfoDate(info.at("ModDate")));
        }
        EXPECT_EQ(std::to_string(pdf.PageCount), info.at("Pages"));
        EXPECT_EQ(pdf.PDFVersion, info.at("PDF version"));
    }
    // What the tools said, spelled out.
    const auto mac = PdfInfo("pdf-values/info-values-as-objects.pdf");
    EXPECT_EQ(mac.at("Title"), "Microsoft Word - font-size-test.docx");
    EXPECT_EQ(mac.at("Producer"), "macOS Versie 10.14.6 (build 18G2022) Quartz PDFContext");
    EXPECT_EQ(mac.at("Creator"), "Word 2019 \xE2\x80\x93 Pages");
    EXPECT_EQ(PdfInfoDate(mac.at("ModDate")), "2020-05-27 09:53:31");
    EXPECT_EQ(mac.count("Keywords") + mac.count("Author") + mac.count("Subject"), 0u);
    const auto others = PdfInfo("pdf-values/info-values-not-strings.pdf");
    EXPECT_EQ(others.at("Creator"), "Writer");
    EXPECT_EQ(others.count("Title") + others.count("Author") + others.count("Subject") + others.count("Keywords"), 0u);
    EXPECT_EQ(PdfInfo("pdf-values/info-values-in-object-stream.pdf").at("Author"), "Ann\xC3\xA9");
    for (const char* name : {"xref-wide-fields-1-4-6.pdf", "xref-wide-fields-1-8-8.pdf"}) {
        EXPECT_EQ(PdfInfo(std::string("pdf-values/") + name).at("Producer"), "WeasyPrint 59.0");
        EXPECT_NE(ReadBytes(kDocumentsDir + "pdf-values/" + name + ".qpdf").find("No syntax or stream encoding errors"),
                  std::string::npos)
            << name;
    }
}

TEST(DocumentFixtures, PdfDocEncodingAgreesWithPdfinfo)
{
    // documents/make_pdf_info_fixtures.py: ps2pdf of a pdfmark title holding
    // an em dash, the fi ligature and a trademark sign as the bytes 84, 93
    // and 92; pdfinfo -enc UTF-8 and exiftool -j read the same.
    const std::string ghostscript = "pdf-info/ghostscript-pdfdoc-title.pdf";
    TDocumentInfo doc(kDocumentsDir + ghostscript);
    EXPECT_EQ(doc.MetaTitle, PdfInfo(ghostscript).at("Title"));
    EXPECT_EQ(doc.MetaTitle, ExiftoolValue(ghostscript + ".exiftool.json", "Title"));
    EXPECT_EQ(doc.MetaTitle, "Année — ﬁnal ™");
    EXPECT_EQ(doc.MetaCreatedWith, PdfInfo(ghostscript).at("Producer"));

    // A title of "|XX=" and the byte XX for 18-1F and 7F-FF. pdfinfo shows
    // the three codes PDFDocEncoding leaves undefined (7F, 9F, AD) as U+FFFD;
    // there the reader keeps the byte's ISO-8859-1 character, as exiftool
    // does.
    const std::string file = "pdf-info/pdfdoc-every-byte.pdf";
    TDocumentInfoPDF pdf(kDocumentsDir + file, true);
    const auto split = [](const std::string& AText) {
        std::map<std::string, std::string> result;
        std::size_t at = AText.find('|');
        while (at != std::string::npos) {
            const std::size_t next = AText.find('|', at + 1);
            const std::string part = AText.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            result[part.substr(0, 2)] = part.substr(3);
            at = next;
        }
        return result;
    };
    const auto ours = split(pdf.MetaTitle);
    const auto poppler = split(PdfInfo(file).at("Title"));
    const auto exiftool = split(ExiftoolValue(file + ".exiftool.json", "Title"));
    ASSERT_EQ(poppler.size(), 8u + 129u);
    ASSERT_EQ(ours.size(), poppler.size());
    int undefined = 0;
    for (const auto& [code, text] : poppler) {
        SCOPED_TRACE(code);
        if (text == "\xEF\xBF\xBD") {
            ++undefined;
            EXPECT_EQ(ours.at(code), exiftool.at(code));
        } else {
            EXPECT_EQ(ours.at(code), text);
        }
    }
    EXPECT_EQ(undefined, 3);
    EXPECT_EQ(poppler.at("84"), "—");
    EXPECT_EQ(poppler.at("A0"), "€");
    EXPECT_EQ(exiftool.at("AD"), "\xC2\xAD");
}

TEST(DocumentFixtures, ObjectOffsetsAgreeWithQpdf)
{
    for (const char* name : {"report.pdf", "report-classic.pdf", "report-objstm.pdf", "report-qdf.pdf",
                             "report-greek.pdf"}) {
        SCOPED_TRACE(name);
        TPdfStoreOf read({}, kDocumentsDir + name);
        std::istringstream in(ReadBytes(kDocumentsDir + std::string(name) + ".xref"));
        int rows = 0;
        for (std::string line; std::getline(in, line); ++rows) {
            const int number = std::stoi(line);
            const TPdfXRefRow entry = read.Store.Row(number);
            ASSERT_NE(entry.Kind, TPdfXRefRow::TKind::None) << line;
            long long offset = 0;
            int stream = 0, index = 0;
            if (std::sscanf(line.c_str(), "%*d/%*d: uncompressed; offset = %lld", &offset) == 1) {
                EXPECT_EQ(entry.Offset, offset) << line;
                EXPECT_EQ(entry.StreamObject, 0) << line;
            } else if (std::sscanf(line.c_str(), "%*d/%*d: compressed; stream = %d, index = %d", &stream, &index) == 2) {
                EXPECT_EQ(entry.StreamObject, stream) << line;
                EXPECT_EQ(entry.StreamIndex, index) << line;
            } else {
                ADD_FAILURE() << line;
            }
        }
        EXPECT_GT(rows, 10);
    }
}

TEST(DocumentFixtures, OfficeFilesAgreeWithExiftool)
{
    // exiftool -j: report.odt Title/Creator/Subject/Keyword(first)/Generator,
    // report.docx and report.rtf Title/Creator(Author)/Subject/Keywords.
    TDocumentInfo odt(kDocumentsDir + "report.odt");
    EXPECT_EQ(odt.MetaTitle, "Quarterly Report");
    EXPECT_EQ(odt.MetaAuthor, "Jane Roe");
    EXPECT_EQ(odt.MetaSubject, "Sales figures");
    EXPECT_EQ(odt.MetaKeywords, "sales");
    EXPECT_EQ(odt.MetaApplication, "ODFPY/1.4.2");
    EXPECT_EQ(odt.MetaCreatedWith, "ODFPY/1.4.2");

    TDocumentInfo docx(kDocumentsDir + "report.docx");
    EXPECT_EQ(docx.MetaTitle, "Quarterly Report");
    EXPECT_EQ(docx.MetaAuthor, "Jane Roe");
    EXPECT_EQ(docx.MetaSubject, "Sales figures");
    EXPECT_EQ(docx.MetaKeywords, "sales report");
    EXPECT_EQ(docx.MetaApplication, "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2");
    EXPECT_EQ(docx.EditingTime, 0);

    TDocumentInfo rtf(kDocumentsDir + "report.rtf");
    EXPECT_EQ(rtf.MetaTitle, "Quarterly Report");
    EXPECT_EQ(rtf.MetaAuthor, "Jane Roe");
    EXPECT_EQ(rtf.MetaSubject, "Sales figures");
    EXPECT_EQ(rtf.MetaKeywords, "sales, report");
    // Kept as written: exiftool decodes it to 0000:00:00 00:00:00.
    EXPECT_EQ(rtf.MetaCreated, "yr0\\mo0\\dy0\\hr0\\min0");

    // The entity decoded, as exiftool and python-docx read it.
    TDocumentInfo amp(kDocumentsDir + "ampersand.docx");
    EXPECT_EQ(amp.MetaTitle, ExiftoolValue("ampersand.docx.exiftool.json", "Title"));
    EXPECT_EQ(amp.MetaTitle, "Profit & Loss");
    EXPECT_EQ(amp.MetaAuthor, "John Doe");
    EXPECT_EQ(amp.MetaApplication, "Microsoft Macintosh Word");
    EXPECT_EQ(amp.PageCount, 1);
    EXPECT_EQ(amp.MetaCreated, "2013-12-23T23:15:00Z");

    TDocumentInfo noApp(kDocumentsDir + "no-app.docx");
    EXPECT_TRUE(noApp.Read(kDocumentsDir + "no-app.docx"));
    EXPECT_EQ(noApp.MetaTitle, ExiftoolValue("no-app.docx.exiftool.json", "Title"));
    EXPECT_EQ(noApp.MetaApplication, "");
    EXPECT_EQ(noApp.PageCount, 0);

    TDocumentInfo pdf(kDocumentsDir + "report.pdf");
    EXPECT_EQ(pdf.MetaTitle, "Quarterly Report");
    EXPECT_EQ(pdf.PageCount, 1);
    EXPECT_EQ(pdf.PDFVersion, "1.6");
}

// The RTF file's texts equal LibreOffice's File > Properties values (the
// answer file beside it).
void ExpectLibreOfficeValues(const std::string& AFile)
{
    SCOPED_TRACE(AFile);
    const std::string file = kDocumentsDir + AFile;
    const auto answer = KeyValueAnswer(file + ".libreoffice");
    TDocumentInfo doc(file);
    EXPECT_EQ(doc.MetaTitle, answer.at("title"));
    EXPECT_EQ(doc.MetaAuthor, answer.at("author"));
    EXPECT_EQ(doc.MetaSubject, answer.at("subject"));
    EXPECT_EQ(doc.MetaKeywords, answer.at("keywords"));
    EXPECT_EQ(doc.MetaDescription, answer.at("comment"));
}

TEST(DocumentFixtures, RtfEscapesAgreeWithLibreOffice)
{
    // Information groups with \'hh in code pages 1252, 1251 and 932 (and
    // none named), \uN with \ucN fallbacks, surrogate pairs and escaped
    // \, { and }; LibreOffice's own RTF export among them
    // (documents/make_rtf_escape_fixtures.py). The answers are LibreOffice's
    // File > Properties values.
    for (const char* name : {"escapes-1252.rtf", "cyrillic-1251.rtf", "japanese-932-uc2.rtf", "no-codepage.rtf",
                             "libreoffice-export.rtf"})
        ExpectLibreOfficeValues(std::string("rtf-escapes/") + name);
}

TEST(DocumentFixtures, RtfGroupLayoutsAgreeWithLibreOffice)
{
    // One group a line with CR LF between them; an author in an ANSI and a
    // Unicode form ({\upr{...}{\*\ud{...}}}) before other groups; LibreOffice's
    // export of Cyrillic and CJK properties, whose title it wraps so; \uc set
    // in a group around the text groups, which holds for the groups inside it
    // only, also in the \ud group of an \upr
    // (documents/make_rtf_escape_fixtures.py rtf-groups).
    for (const char* name : {"line-breaks.rtf", "upr-author.rtf", "libreoffice-unicode.rtf", "uc-in-info-group.rtf",
                             "upr-ud-uc0.rtf"})
        ExpectLibreOfficeValues(std::string("rtf-groups/") + name);
    // What LibreOffice showed, spelled out: the groups after the wrapped one
    // are read, and of two authors the last one counts.
    const auto answer = KeyValueAnswer(kDocumentsDir + "rtf-groups/libreoffice-unicode.rtf.libreoffice");
    EXPECT_EQ(answer.at("title"), "Новости дня");
    EXPECT_EQ(answer.at("author"), "Пётр Иванов");
    EXPECT_EQ(answer.at("subject"), "日本語の件名");
    EXPECT_EQ(KeyValueAnswer(kDocumentsDir + "rtf-groups/line-breaks.rtf.libreoffice").at("title"),
              "Quarterly Figures");
    TDocumentInfo lines(kDocumentsDir + "rtf-groups/line-breaks.rtf");
    EXPECT_EQ(lines.MetaCreated, "yr2026\\mo3\\dy4\\hr5\\min6");
    EXPECT_EQ(lines.PageCount, 3);
}

// The RTF file's texts equal what exiftool -j read (the answer beside it).
void ExpectExiftoolValues(const std::string& AFile)
{
    SCOPED_TRACE(AFile);
    const std::string json = ReadBytes(kDocumentsDir + AFile + ".exiftool.json");
    TDocumentInfo doc(kDocumentsDir + AFile);
    EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "Title"));
    EXPECT_EQ(doc.MetaAuthor, JsonStringValue(json, "Author"));
    EXPECT_EQ(doc.MetaSubject, JsonStringValue(json, "Subject"));
    EXPECT_EQ(doc.MetaKeywords, JsonStringValue(json, "Keywords"));
    EXPECT_EQ(doc.MetaDescription, JsonStringValue(json, "Comments"));
}

// The same against LibreOffice's File > Properties values, kept as JSON.
void ExpectLibreOfficeJsonValues(const std::string& AFile)
{
    SCOPED_TRACE(AFile);
    const std::string json = ReadBytes(kDocumentsDir + AFile + ".libreoffice.json");
    TDocumentInfo doc(kDocumentsDir + AFile);
    EXPECT_EQ(doc.MetaTitle, JsonStringValue(json, "title"));
    EXPECT_EQ(doc.MetaAuthor, JsonStringValue(json, "author"));
    EXPECT_EQ(doc.MetaSubject, JsonStringValue(json, "subject"));
    EXPECT_EQ(doc.MetaKeywords, JsonStringValue(json, "keywords"));
    EXPECT_EQ(doc.MetaDescription, JsonStringValue(json, "comment"));
}

TEST(DocumentFixtures, RtfLineBreaksAgreeWithExiftool)
{
    // LibreOffice's own export of a comment holding a line break, and \u10
    // and \u13 with and without fallbacks in every text group
    // (documents/make_rtf_escape_fixtures.py rtf-lines). exiftool keeps the
    // line breaks in every value; LibreOffice keeps them in the comment, its
    // one text of several lines, and drops them from the others.
    for (const char* name : {"libreoffice-comment-lines.rtf", "breaks-in-values.rtf"}) {
        const std::string file = std::string("rtf-lines/") + name;
        ExpectExiftoolValues(file);
        TDocumentInfo doc(kDocumentsDir + file);
        EXPECT_EQ(doc.MetaDescription,
                  JsonStringValue(ReadBytes(kDocumentsDir + file + ".libreoffice.json"), "comment"));
    }
    // Spelled out: the fallback \'0a is skipped, the line break kept once.
    EXPECT_NE(ReadBytes(kDocumentsDir + "rtf-lines/libreoffice-comment-lines.rtf")
                  .find("{\\doccomm Line one\\u10\\'0aLine two}"),
              std::string::npos);
    TDocumentInfo doc(kDocumentsDir + "rtf-lines/libreoffice-comment-lines.rtf");
    EXPECT_EQ(doc.MetaDescription, "Line one\nLine two");
}

TEST(DocumentFixtures, RtfCharacterSetsAgreeWithLibreOffice)
{
    // \'hh under \mac (the 128 upper bytes), \pc and \pca, and \mac with an
    // \ansicpg after and before it (documents/make_rtf_escape_fixtures.py
    // rtf-charsets). exiftool agrees but for the last: it lets \ansicpg win
    // wherever it stands, LibreOffice takes the last keyword.
    for (const char* name :
         {"mac-roman.rtf", "pc-437.rtf", "pca-850.rtf", "mac-then-ansicpg.rtf", "ansicpg-then-mac.rtf"}) {
        const std::string file = std::string("rtf-charsets/") + name;
        ExpectLibreOfficeJsonValues(file);
        if (std::string_view(name) != "ansicpg-then-mac.rtf")
            ExpectExiftoolValues(file);
    }
    TDocumentInfo mac(kDocumentsDir + "rtf-charsets/mac-roman.rtf");
    EXPECT_EQ(mac.MetaTitle, "Café “quoted”");
    EXPECT_EQ(mac.MetaAuthor, "François");
}

TEST(DocumentFixtures, RtfGroupRulesAgreeWithLibreOffice)
{
    // Values as RTF's group rules read them (documents/
    // make_rtf_escape_fixtures.py rtf-group-rules); the answers beside them
    // are LibreOffice's (soffice --headless --convert-to odt, then the
    // ODT's meta.xml), their title and author spelled out here.
    struct TCase {
        const char* Name;
        const char* Title;
        const char* Author;
    };
    const TCase cases[] = {
        // Word's \upr: the \ud form holds each character outside the code
        // page in a group of its own.
        {"upr-ud-inner-groups.rtf", "Plain title", "Axel Dörfler"},
        {"upr-ud-czech-1251.rtf", "Новости", "Antonín Dvořák"},
        {"upr-ud-cyrillic-1250.rtf", "Příliš žluťoučký kůň", "Иван Петров"},
        // A formatting group inside a value is its text; a destination is not.
        {"format-group-in-value.rtf", "Hello World again", "J. Smith"},
        {"bookmark-in-value.rtf", "VisibleText", ""},
        // Raw line ends are no text.
        {"line-end-in-value.rtf", "Twolines", "PatWriter"},
        // A backslash ends the control word before it.
        {"word-ends-at-backslash.rtf", "été", "Émile"},
        // Raw bytes are in the document's code page, UTF-8 or not.
        {"raw-bytes-1250.rtf", "Šéč", "Dvořák"},
        {"raw-utf8-in-1252.rtf", "cafÃ©", ""},
        // A raw line end between the digits of \'hh is passed over.
        {"line-end-in-escape.rtf", "AéB", ""},
        // In Shift-JIS the byte after a lead byte is its second one, a
        // backslash or a brace too.
        {"shift-jis-backslash-second-byte.rtf", "表示", "B"},
        {"shift-jis-brace-second-byte.rtf", "ボタン", "B"},
        // \ucN between the group's brace and its keyword does not hide it,
        // in the Unicode form of an \upr too, with \uc0 as well.
        {"uc-before-title.rtf", "Žluťou", "B"},
        {"uc-before-title-in-ud.rtf", "Žluťoučký", "B"},
        {"uc0-before-title-in-ud.rtf", "Žluťoučký", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = std::string("rtf-group-rules/") + c.Name;
        ExpectLibreOfficeJsonValues(file);
        const std::string answer = ReadBytes(kDocumentsDir + file + ".libreoffice.json");
        EXPECT_EQ(JsonStringValue(answer, "title"), c.Title);
        EXPECT_EQ(JsonStringValue(answer, "author"), c.Author);
    }
}

TEST(DocumentFixtures, HtmlNamesInAnyCaseAgreeWithHtml5lib)
{
    // <TITLE>, <META NAME="Author" CONTENT=...> and mixed-case end tags
    // (documents/make_html_fixtures.py); the values as html5lib reads
    // them, their own letter case kept.
    for (const char* name : {"upper-case.html", "mixed-case.html"}) {
        SCOPED_TRACE(name);
        const std::string file = kDocumentsDir + "html-case/" + name;
        const auto answer = KeyValueAnswer(file + ".html5lib");
        const auto value = [&answer](const char* AKey) {
            const auto it = answer.find(AKey);
            return it == answer.end() ? std::string() : it->second;
        };
        TDocumentInfo doc(file);
        EXPECT_EQ(doc.MetaTitle, value("title"));
        EXPECT_EQ(doc.MetaAuthor, answer.count("author") ? value("author") : value("dc.creator"));
        EXPECT_EQ(doc.MetaKeywords, value("keywords"));
        EXPECT_EQ(doc.MetaDescription, value("description"));
        EXPECT_EQ(doc.MetaApplication, value("application-name"));
        EXPECT_EQ(doc.MetaModified, value("last-modified"));
        EXPECT_FALSE(doc.MetaTitle.empty());
    }
}

TEST(DocumentFixtures, PropertiesUnderAnyNamespacePrefix)
{
    // Document properties written by xml.etree, which picks its own prefixes
    // ("ns0:", "ns1:"), and with a default namespace ("<title>" under
    // xmlns=Dublin Core, "d:Pages"); documents/make_namespace_fixtures.py.
    // Texts and revision as python-docx and odfpy read them by namespace;
    // the statistics as odfpy reads them, and exiftool -j for DOCX
    // (python-docx reads none).
    for (const char* name :
         {"etree-prefixes.docx", "default-namespace.docx", "etree-prefixes.odt", "default-namespace.odt"}) {
        SCOPED_TRACE(name);
        const std::string file = kDocumentsDir + "namespaces/" + name;
        const bool docx = std::string_view(name).ends_with(".docx");
        const auto answer = KeyValueAnswer(file + (docx ? ".python-docx" : ".odfpy"));
        const std::string json = docx ? ReadBytes(file + ".exiftool.json") : std::string();
        const auto count = [&](const char* AExiftoolKey, const char* AOdfpyKey) {
            return docx ? JsonIntValue(json, AExiftoolKey) : std::stoi(answer.at(AOdfpyKey));
        };
        TDocumentInfo doc(file);
        EXPECT_EQ(doc.MetaTitle, answer.at("title"));
        EXPECT_EQ(doc.MetaAuthor, answer.at("author"));
        EXPECT_EQ(doc.MetaSubject, answer.at("subject"));
        EXPECT_EQ(doc.MetaDescription, answer.at("description"));
        EXPECT_EQ(doc.MetaKeywords, answer.at("keywords"));
        EXPECT_EQ(doc.Revision, std::stoi(answer.at("revision")));
        EXPECT_EQ(doc.MetaApplication, docx ? JsonStringValue(json, "PropertiesApplication") : answer.at("generator"));
        EXPECT_EQ(doc.PageCount, count("PropertiesPages", "page-count"));
        EXPECT_EQ(doc.WordCount, count("PropertiesWords", "word-count"));
        EXPECT_EQ(doc.ParagraphCount, count("PropertiesParagraphs", "paragraph-count"));
        EXPECT_EQ(doc.CharCountWithSpaces, count("PropertiesCharactersWithSpaces", "character-count"));
        EXPECT_EQ(doc.CharCountWithoutSpaces, count("PropertiesCharacters", "non-whitespace-character-count"));
        if (docx) {
            EXPECT_EQ(doc.EditingTime, JsonIntValue(json, "PropertiesTotalTime") * 60);
        }
        EXPECT_FALSE(doc.MetaCreated.empty());
        EXPECT_FALSE(doc.MetaModified.empty());
    }
}

TEST(DocumentFixtures, HtmlMarkupInScriptOrStyleIsText)
{
    // A <title> in a script's string and a <meta> in a style's comment are
    // text there (documents/make_html_fixtures.py); the values as html5lib
    // reads them, as browsers do. exiftool agrees on the title in the
    // script, but takes the meta inside the style as the author.
    for (const char* name : {"title-in-script.html", "meta-in-style.html"}) {
        SCOPED_TRACE(name);
        const std::string file = kDocumentsDir + "html-raw-text/" + name;
        const auto answer = KeyValueAnswer(file + ".html5lib");
        TDocumentInfo doc(file);
        EXPECT_EQ(doc.MetaTitle, answer.at("title"));
        EXPECT_EQ(doc.MetaAuthor, answer.count("author") ? answer.at("author") : std::string());
    }
}

TEST(DocumentFixtures, HtmlCharsetsAgreeWithHtml5lib)
{
    // Pages in the character set they declare: <meta charset>, the
    // http-equiv form, an unquoted label in capitals, a declaration after
    // 1 KiB; a mark that beats the declaration, a declaration inside a
    // comment, UTF-16 declared in a page of single bytes
    // (documents/make_html_fixtures.py). The values as html5lib,
    // which decodes as browsers do, reads them.
    for (const char* name : {"meta-charset-1251.html", "http-equiv-shift-jis.html", "unquoted-koi8-r.html",
                             "late-declaration-1251.html", "bom-beats-declaration.html",
                             "declaration-in-comment.html", "declared-utf-16.html"}) {
        SCOPED_TRACE(name);
        const std::string file = kDocumentsDir + "html-charset/" + name;
        const auto answer = KeyValueAnswer(file + ".html5lib");
        TDocumentInfo doc(file);
        EXPECT_EQ(doc.MetaTitle, answer.at("title"));
        EXPECT_EQ(doc.MetaAuthor, answer.at("author"));
        EXPECT_EQ(doc.MetaDescription, answer.at("description"));
    }
    const auto answer = KeyValueAnswer(kDocumentsDir + "html-charset/meta-charset-1251.html.html5lib");
    EXPECT_EQ(answer.at("encoding"), "windows-1251");
    EXPECT_EQ(answer.at("title"), "Новости дня");
    EXPECT_EQ(KeyValueAnswer(kDocumentsDir + "html-charset/http-equiv-shift-jis.html.html5lib").at("title"),
              "今日のニュース");
}

// AContent written to AName in ADir; the file's path.
std::string Put(const TTempFolder& ADir, const std::string& AName, const std::string& AContent)
{
    WriteBytes(ADir.File(AName), AContent);
    return ADir.File(AName);
}

TEST(DocumentInfo, ExtensionsAndPlainFormats)
{
    TTempFolder dir;
    TDocumentInfo doc;
    doc.Tag = 5;
    // An unknown extension: False with the name set; a missing file: False.
    EXPECT_FALSE(doc.Read(Put(dir, "notes.txt", "text")));
    EXPECT_EQ(doc.FileName, dir.File("notes.txt"));
    EXPECT_FALSE(doc.Read(dir.File("missing.pdf")));
    EXPECT_EQ(doc.FileName, "");
    EXPECT_EQ(doc.Tag, 5);
    // DOC is recognised and gives nothing.
    EXPECT_TRUE(doc.Read(Put(dir, "old.doc", "\xD0\xCF\x11\xE0 whatever")));
    EXPECT_EQ(doc.MetaTitle, "");
    // The extension in any letter case.
    EXPECT_TRUE(doc.Read(Put(dir, "x.HtM", "<title>T</title>")));
    EXPECT_EQ(doc.MetaTitle, "T");
    EXPECT_TRUE(doc.Read(Put(dir, "copy.Docx", ReadBytes(kDocumentsDir + "report.docx"))));
    EXPECT_EQ(doc.MetaTitle, "Quarterly Report");

    // RTF: the information group as written.
    EXPECT_TRUE(doc.Read(Put(dir, "a.rtf", "{\\rtf1{\\info{\\title Annual report}{\\author J. Smith}"
                                           "{\\creatim\\yr2020\\mo1\\dy2\\hr3\\min4}{\\nofpages12}{\\edmins90}"
                                           "{\\version3}{\\nofwords100}{\\doccomm Notes}}}")));
    EXPECT_EQ(doc.MetaTitle, "Annual report");
    EXPECT_EQ(doc.MetaAuthor, "J. Smith");
    EXPECT_EQ(doc.MetaCreated, "yr2020\\mo1\\dy2\\hr3\\min4");
    EXPECT_EQ(doc.PageCount, 12);
    EXPECT_EQ(doc.EditingTime, 5400);
    EXPECT_EQ(doc.Revision, 3);
    EXPECT_EQ(doc.WordCount, 100);
    EXPECT_EQ(doc.MetaDescription, "Notes");
    EXPECT_TRUE(doc.Read(Put(dir, "b.rtf", "{\\rtf1 plain}")));
    EXPECT_EQ(doc.MetaTitle, "");

    // HTML: author wins over dc.creator in either order; always one page.
    for (const char* page : {"<html><head><title> Home </title><meta name=\"dc.creator\" content=\"DC\">"
                             "<meta name=\"author\" content=\"Au\"><meta NAME=\"keywords\" content=\"k1\">"
                             "<meta name=\"Descriptions\" content=\"ignored\"></head></html>",
                             "<meta name=\"author\" content=\"Au\"><meta name=\"dc.creator\" content=\"DC\">"
                             "<title>Home</title><meta name=\"keywords\" content=\"k1\">"}) {
        EXPECT_TRUE(doc.Read(Put(dir, "p.html", page)));
        EXPECT_EQ(doc.MetaTitle, "Home");
        EXPECT_EQ(doc.MetaAuthor, "Au");
        EXPECT_EQ(doc.MetaKeywords, "k1");
        EXPECT_EQ(doc.MetaDescription, "");
        EXPECT_EQ(doc.PageCount, 1);
    }
}

TEST(DocumentInfo, RtfEscapesAtTheEdges)
{
    struct TCase {
        const char* Text;
        const char* Title;
    };
    const TCase cases[] = {
        // An escaped brace right before the group's end stays text.
        {R"({\rtf1{\info{\title a\}}{\author b}}})", "a}"},
        {R"({\rtf1{\info{\title a\\}{\author b}}})", "a\\"},
        // One fallback character by default, none after \uc0; only the
        // outermost group's \uc counts; a control word is one character.
        {R"({\rtf1{\info{\title \u233\'e9\'e9}}})", "\xC3\xA9\xC3\xA9"},
        {R"({\rtf1\uc0{\info{\title \u233 x}}})", "\xC3\xA9x"},
        {R"({\rtf1{\fonttbl{\uc5 f;}}{\info{\title \u233?x}}})", "\xC3\xA9x"},
        {R"({\rtf1{\info{\title \u233\lquote x}}})", "\xC3\xA9x"},
        // A half of a surrogate pair alone is no character.
        {R"({\rtf1{\info{\title \u-10179?x}}})", "\xEF\xBF\xBDx"},
        {R"({\rtf1{\info{\title \u56832?x}}})", "\xEF\xBF\xBDx"},
        // A \uN naming a control character gives nothing, but for a line
        // break, which stays once whatever the fallback.
        {R"({\rtf1{\info{\title a\u0?b\u10?c\u-65536?d\u133?e}}})", "ab\ncde"},
        {R"({\rtf1{\info{\title a\u10\'0ab}}})", "a\nb"},
        {R"({\rtf1\uc2{\info{\title a\u13\'0d\'0d\u10\'0d\'0ab}}})", "a\r\nb"},
        {R"({\rtf1\uc0{\info{\title a\u13\u10 b}}})", "a\r\nb"},
        // A code page iconv does not know reads as Windows-1252.
        {R"({\rtf1\ansicpg99999{\info{\title \'e9}}})", "\xC3\xA9"},
        // \' without two hexadecimal digits gives nothing; \tab is a tab
        // (LibreOffice reads "5 \tx" from this title).
        {R"({\rtf1{\info{\title 5\'zz \tab x}}})", "5 \tx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TDocumentInfo doc;
        doc.ReadRTFText(c.Text);
        EXPECT_EQ(doc.MetaTitle, c.Title);
    }
}

TEST(DocumentInfo, RtfCharacterSetKeywords)
{
    // The titles as LibreOffice reads these files (converted to ODT): of
    // \ansi, \mac, \pc, \pca and \ansicpg the last one of the outermost
    // group counts; one in an inner group does not.
    struct TCase {
        const char* Text;
        const char* Title;
    };
    const TCase cases[] = {
        {R"({\rtf1\ansi\pc{\info{\title \'82\'e9}}})", "éΘ"},
        {R"({\rtf1\pc\ansi{\info{\title \'82\'e9}}})", "\u201Aé"},
        {R"({\rtf1\pc\pca{\info{\title \'9b}}})", "ø"},
        {R"({\rtf1\ansicpg1251\ansicpg1252{\info{\title \'e9}}})", "é"},
        {R"({\rtf1\ansicpg1251\ansi{\info{\title \'e9}}})", "é"},
        {R"({\rtf1\ansi{\mac}{\info{\title \'8e}}})", "Ž"},
        {R"({\rtf1\ansi{\ansicpg1251}{\info{\title \'e9}}})", "é"},
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\ansicpg1251{\info{\title \'e9}}})", "й"},
        {R"({\rtf1\mac\ansicpg10000{\info{\title \'8e}}})", "é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TDocumentInfo doc;
        doc.ReadRTFText(c.Text);
        EXPECT_EQ(doc.MetaTitle, c.Title);
    }
}

TEST(DocumentInfo, RtfInformationGroupsAtTheEdges)
{
    struct TCase {
        const char* Text;
        const char* Title;
        const char* Author;
    };
    const TCase cases[] = {
        // Whatever follows a group's closing brace, and an escaped brace
        // before it.
        {"{\\rtf1{\\info{\\title A}\n{\\author B}\r\n}}", "A", "B"},
        {"{\\rtf1{\\info{\\title a\\}}\t{\\author b\\\\}\r\n}}", "a}", "b\\"},
        // The Unicode form of a \upr group, the ANSI form without one; the
        // groups after it are read.
        {"{\\rtf1{\\info{\\upr{\\title ?}{\\*\\ud{\\title \\u1055?}}}{\\author B}}}", "\xD0\x9F", "B"},
        {"{\\rtf1{\\info{\\upr{\\title Plain}}{\\author B}}}", "Plain", "B"},
        {"{\\rtf1{\\info{\\upr{\\title ?}{\\*\\ud{\\title \\u1055?}}}", "\xD0\x9F", ""},
        // Groups after the information group are no properties.
        {"{\\rtf1{\\info{\\title A}}{\\author Body}}", "A", ""},
        // A group cut off at the end still counts.
        {"{\\rtf1{\\info{\\title A}{\\author B", "A", "B"},
        // Without an information group, what comes before the first "}}".
        {"{\\rtf1{\\title A}{\\author B}}", "A", "B"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\title \\'cf}{\\fonttbl{\\f0 x;}}{\\author B}}", "\xD0\x9F", ""},
        {"{\\rtf1{\\title A}", "", ""},
        // A group that gives nothing leaves the property as it was.
        {"{\\rtf1{\\info{\\title A}{\\author B}{\\title}{\\author \\u0?}}}", "A", "B"},
        // The information group is read wherever it stands, after the body
        // and its pictures too, but not inside a destination that is
        // skipped, as LibreOffice reads them.
        {"{\\rtf1\\ansi Hello\\par{\\info{\\title After text}}}", "After text", ""},
        {"{\\rtf1{\\nonshppict{\\pict 0102}}x\\par{\\info{\\title T}{\\author A}}}", "T", "A"},
        {"{\\rtf1\\ansi{\\*\\foo{\\info{\\title In dest}}}Hi}", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TDocumentInfo doc;
        doc.ReadRTFText(c.Text);
        EXPECT_EQ(doc.MetaTitle, c.Title);
        EXPECT_EQ(doc.MetaAuthor, c.Author);
    }
}

TEST(DocumentInfo, StopEndsALongRtfRead)
{
    std::atomic<bool> stop{true};
    TDocumentInfo doc;
    doc.Stop = &stop;
    std::string text = "{\\rtf1\\ansi{\\info{\\title ";
    for (int k = 0; k < 100000; ++k)
        text += "a ";
    EXPECT_THROW(doc.ReadRTFText(text + "}}}"), EReadCanceled);
    stop = false;
    doc.ReadRTFText(text + "}}}");
    EXPECT_EQ(doc.MetaTitle.size(), 199999u);
}

// An information group's content and the title and author read from it.
struct TRtfInfoCase {
    const char* Info;
    const char* Title;
    const char* Author;
};

// Each case's group read in {\rtf1\ansi\ansicpg<ACodePage>{\info ...}}.
void ExpectRtfInfoValues(const std::string& ACodePage, std::initializer_list<TRtfInfoCase> ACases)
{
    for (const auto& c : ACases) {
        SCOPED_TRACE(c.Info);
        TDocumentInfo doc;
        doc.ReadRTFText("{\\rtf1\\ansi\\ansicpg" + ACodePage + "{\\info" + c.Info + "}}");
        EXPECT_EQ(doc.MetaTitle, c.Title);
        EXPECT_EQ(doc.MetaAuthor, c.Author);
    }
}

TEST(DocumentInfo, RtfTextByTheFormatsRules)
{
    // The titles and authors as LibreOffice reads these information groups
    // (each in {\rtf1\ansi\ansicpg1252{\info ...}}, converted with soffice
    // --headless --convert-to odt, from the ODT's meta.xml).
    ExpectRtfInfoValues("1252", {
        // Destinations marked \* give nothing, whatever they hold; a known
        // one marked so is read.
        {R"({\title A{\*\foo B}C})", "AC", ""},
        {R"({\author A{\*\x B}C})", "", "AC"},
        {R"({\*\title B})", "B", ""},
        // A property inside another's value is read for itself.
        {R"({\title A{\author B}C})", "AC", "B"},
        // \binN skips N bytes; formatting words give nothing and eat one blank.
        {R"({\title a\bin3 xyzb})", "ab", ""},
        {R"({\title Hello{\fs20\b\i  bold } end})", "Hello bold  end", ""},
        {R"({\title A\nofpages3 B})", "AB", ""},
        // Control symbols and words that stand for characters.
        {R"({\title x\~a\-b\_c\:d\|e})", "x\u00A0a\u00ADb\u2011cde", ""},
        {R"({\title \bullet\endash\emdash\ldblquote\rdblquote\lquote\rquote})", "•–—“”‘’", ""},
        {R"({\title x\par y\line z\tab w})", "xyz\tw", ""},
        {"{\\title a\\\r\nb\\\nc}", "abc", ""},
        {R"({\title A\'4})", "A", ""},
        // \uc holds to the end of its group.
        {R"({\title A\uc2\u246\'e9\'e9B})", "AöB", ""},
        {R"({\title A{\uc2}\u246??B})", "Aö?B", ""},
        // The Unicode form of an \upr, wherever it stands in it.
        {R"({\upr{\*\ud{\title Uni}}{\title Ansi}})", "Uni", ""},
        // Control words before a destination's keyword do not hide it; in a
        // group marked \* any word but \uc that names no destination read
        // here makes it one to skip.
        {R"({\b\title Bold}{\i\author It})", "Bold", "It"},
        {R"({\tab\title X}{\fs20 \author P})", "X", "P"},
        {R"({\uc2\*\title Star}{\*\uc2\author A})", "Star", "A"},
        {R"({\uc2\*\foo{\title Hidden}}{\uc2\*\foo\author B})", "", ""},
        {R"({\title A{\b\author B}C})", "AC", "B"},
        {R"({\title A{\tab\author B}C})", "A\tC", "B"},
        {R"({\title A{\u381?\author B}C})", "AŽC", "B"},
        {R"({\title A{\uc1\*\bkmkstart x}C{\b\*\foo y}D})", "ACD", ""},
        // Raw line ends inside \'hh are passed over; a blank is no digit.
        {"{\\title A\\'\r\ne9B}{\\author A\\'e\n\n9B}", "AéB", "AéB"},
        {"{\\title A\\'e \r\n9B}", "A9B", ""},
    });
    // A file written as UTF-8, with its mark: the fallback of a \uN is one
    // character however many bytes it takes.
    TDocumentInfo marked;
    marked.ReadRTFText("\xEF\xBB\xBF{\\rtf1\\ansi{\\info{\\title \\u233 \xC3\xA9x}}}");
    EXPECT_EQ(marked.MetaTitle, "\xC3\xA9x");
}

TEST(DocumentInfo, RtfShiftJisWrittenAsItIs)
{
    // The titles and authors as LibreOffice reads these information groups
    // (each in {\rtf1\ansi\ansicpg932{\info ...}}, converted with soffice
    // --headless --convert-to odt, from the ODT's meta.xml): a lead byte
    // (80-9F, E0-FF) and the byte after it are one character, whatever that
    // byte is; a second byte that no character has gives U+FFFD for both.
    ExpectRtfInfoValues("932", {
        {"{\\title \x95\x5c x}{\\author B}", "表 x", "B"},
        {"{\\title \x81\x5c\\x y}", "―y", ""},
        {"{\\title \xe0\x5c\\x y}", "濬y", ""},
        {"{\\title \\'95\\'5c\x95\x5c}{\\author B}", "表表", "B"},
        {"{\\title \x95\\'5c}{\\author B}", "表'5c", "B"},
        {"{\\author B}{\\title \x95}}", "扶", "B"},
        {"{\\title \x95\r\n\x5c x}{\\author B}", "\uFFFDx", "B"},
        // DF is a character of one byte.
        {"{\\title \xdf\\x y}{\\author B}", "ﾟy", "B"},
    });
    // In a document of another code page the bytes stand alone.
    ExpectRtfInfoValues("1252", {{"{\\title \x95\x5c x}", "•x", ""}});
}

TEST(DocumentInfo, RtfGbkHangulAndBig5WrittenAsTheyAre)
{
    // A lead byte and the byte after it are one character whatever that
    // byte is, as in Shift-JIS: the characters as Python's gbk, cp949 and
    // cp950 codecs decode the pairs (LibreOffice takes the backslash of
    // 81 5C in GBK for a control symbol and shows U+FFFD). A second byte
    // that no character of the code page has gives U+FFFD for both.
    ExpectRtfInfoValues("936", {
        {"{\\title \x81\x5c x}{\\author B}", "乗 x", "B"},
        {"{\\title \x81\x7b\x81\x7d}{\\author B}", "亄亇", "B"},
        {"{\\title \xc4\xe3\xba\xc3}", "你好", ""},
        {"{\\title \x81\r\nx}{\\author B}", "\uFFFDx", "B"},
    });
    ExpectRtfInfoValues("950", {
        {"{\\title \xa1\x5c\xa4\x7b}{\\author B}", "﹏廾", "B"},
        {"{\\title \xa7\x41\xa6\x6e\xa5\x7d}{\\author B}", "你好囚", "B"},
    });
    ExpectRtfInfoValues("949", {
        {"{\\title \xbe\xc8\xb3\xe7 \x81\x41}", "안녕 갂", ""},
        // 7B cannot follow a lead byte in Unified Hangul Code.
        {"{\\title \x81\x7b}{\\author B}", "\uFFFD", "B"},
    });
}

TEST(DocumentInfo, HtmlCharsetDeclarations)
{
    // Cyrillic "При" in Windows-1251 (CF F0 E8) and KOI8-R (F0 D2 C9), the
    // titles as html5lib reads these pages (useChardet=False, so that no
    // guess stands in for a missing declaration).
    const std::string cp1251 = "<title>\xCF\xF0\xE8</title>";
    struct TCase {
        std::string Page;
        const char* Title;
    };
    const TCase cases[] = {
        {"<meta http-equiv=Content-Type content=\"text/html;charset='koi8-r'\"><title>\xF0\xD2\xC9</title>",
         "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<META  CHARSET = \" Windows-1251 \" >" + cp1251, "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<meta/charset=windows-1251>" + cp1251, "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<meta content=\"charset=windows-1251\" http-equiv=\"content-type\">" + cp1251, "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<!--> <meta charset=windows-1251>" + cp1251, "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<meta charset=koi8-r charset=windows-1251><title>\xF0\xD2\xC9</title>", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"<meta charset=gb2312><title>\xC4\xE3\xBA\xC3</title>", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"<meta charset=big5><title>\xA7\x41\xA6\x6E</title>", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"<meta charset=euc-kr><title>\xBE\xC8\xB3\xE7</title>", "\xEC\x95\x88\xEB\x85\x95"},
        {"<meta charset=sjis><title>\x5C\x83\x65</title>", "\\\xE3\x83\x86"},
        // Latin-1 is Windows-1252 and wins over well-formed UTF-8; UTF-16
        // declared in single bytes is UTF-8.
        {"<meta charset=latin1><title>\xC3\xA9</title>", "\xC3\x83\xC2\xA9"},
        {"<meta charset=utf-16le><title>\xC3\xA9</title>", "\xC3\xA9"},
        // Declared UTF-8 that is not: the stray byte is U+FFFD, as a browser shows it.
        {"<meta charset=utf-8><title>caf\xE9</title>", "caf\xEF\xBF\xBD"},
        // No declaration: without http-equiv, inside a comment or another
        // tag's attribute, an unknown label, another tag name. Not UTF-8, so
        // Windows-1252.
        {"<meta content=\"text/html; charset=windows-1251\">" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<meta name=\"x\" content=\"charset=windows-1251\">" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<!-- <meta charset=windows-1251> -->" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<a title=\"<meta charset=windows-1251>\"></a>" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<meta charset=no-such>" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<metax charset=windows-1251>" + cp1251, "\xC3\x8F\xC3\xB0\xC3\xA8"},
        {"<meta http-equiv=\"content-type\" content=\"charset='windows-1251\">" + cp1251,
         "\xC3\x8F\xC3\xB0\xC3\xA8"},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        TDocumentInfo doc(Put(dir, "page.html", c.Page));
        EXPECT_EQ(doc.MetaTitle, c.Title);
    }
}

TEST(DocumentInfo, HostileHtmlAndRtfHeads)
{
    // Shapes that make a careless scan quadratic: a <meta> with 200,000
    // attributes of different names before its charset, groups that
    // look like \upr and never close, unclosed tags and comments.
    std::string meta = "<meta";
    for (int k = 0; k < 200000; ++k)
        meta += " a" + std::to_string(k);
    meta += " charset=windows-1251><title>\xCF\xF0\xE8</title>";
    TDocumentInfo page;
    page.ReadHTMLText(DecodeHTMLBytes(meta, false));
    EXPECT_EQ(page.MetaTitle, "\xD0\x9F\xD1\x80\xD0\xB8");
    for (const char* repeated : {"<a ", "<!-- ", "<meta content='charset ", "<!", "</"}) {
        std::string text;
        for (int k = 0; k < 200000; ++k)
            text += repeated;
        EXPECT_FALSE(DecodeHTMLBytes(text, true).empty());
    }
    for (const char* repeated : {"{\\uprx", "{\\upr", "{\\upr{\\*\\ud", "{\\title x}"}) {
        std::string text = "{\\rtf1{\\info";
        for (int k = 0; k < 200000; ++k)
            text += repeated;
        TDocumentInfo rtf;
        rtf.ReadRTFText(text);
    }
}

TEST(DocumentInfo, HostileOfficeFiles)
{
    TTempFolder dir;
    TDocumentInfo doc;
    // Not a ZIP archive: the extractor's error leaves Read.
    EXPECT_THROW(doc.Read(Put(dir, "fake.docx", "not a zip at all")), EFileReadError);
    EXPECT_THROW(doc.Read(Put(dir, "fake.odt", std::string(4096, 'P'))), EFileReadError);
    // A core.xml that inflates beyond the member limit is refused, not read.
    const std::string folder = dir.File("pkg/docProps");
    std::filesystem::create_directories(folder);
    Put(dir, "pkg/docProps/core.xml", std::string(TZipFileExtractor::kZipMemberLimit + 4096, '<'));
    TZipperFilelist zipper(dir.File("bomb.docx"), {folder + "/core.xml"});
    zipper.SetBaseFolder(dir.File("pkg"));
    ASSERT_TRUE(zipper.Zip());
    EXPECT_LT(std::filesystem::file_size(dir.File("bomb.docx")), 1024u * 1024u);
    EXPECT_THROW(doc.Read(dir.File("bomb.docx")), EFileReadError);
    // An empty ZIP member list gives False.
    Put(dir, "pkg/other.xml", "<x/>");
    TZipperFilelist other(dir.File("empty.docx"), {dir.File("pkg/other.xml")});
    other.SetBaseFolder(dir.File("pkg"));
    ASSERT_TRUE(other.Zip());
    EXPECT_FALSE(doc.Read(dir.File("empty.docx")));
}

} // namespace
