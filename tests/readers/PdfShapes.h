// PDFs built byte by byte whose cross-reference sections claim more than
// they hold, and ordinary PDFs of the same size to set them beside (shared
// by the reader's tests and benchmark).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdf_shapes {

inline std::string Deflate(const std::string& AData)
{
    uLongf size = compressBound(static_cast<uLong>(AData.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.data()),
              static_cast<uLong>(AData.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// A cross-reference stream's row of /W [1 4 2]: type, offset or stream
// number, generation or index.
inline std::string Row142(int AType, std::int64_t AField, int AIndex)
{
    std::string r(1, static_cast<char>(AType));
    for (int shift = 24; shift >= 0; shift -= 8)
        r += static_cast<char>((AField >> shift) & 0xFF);
    return r + static_cast<char>((AIndex >> 8) & 0xFF) + static_cast<char>(AIndex & 0xFF);
}

// What the /Length of every cross-reference stream of a chain says.
enum class TLength {
    Exact,       // the deflated rows' size
    Huge,        // 33554432
    NoObject,    // 7999999 0 R, which no object answers
    NotANumber,  // 5 0 R, which holds a name
    Bomb,        // exact, the rows inflating to 4 MiB of free rows
};

inline std::string Title() { return "Chained sections"; }

// ASections cross-reference streams chained by /Prev (/W [1 4 1]), each
// listing itself; the newest one, read first, also lists /Info 1, the
// catalog 2, the page tree 3, its page 4 and object 5. AFiller bytes of
// comment lines follow the sections (without "endstream", "stream" or
// "startxref"), then startxref naming the newest section.
inline std::string ChainedXRefStreams(int ASections, TLength ALength, std::size_t AFiller)
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::int64_t offsets[6] = {};
    const char* objects[6] = {nullptr,
                              "<</Title (Chained sections) /Producer (Byte by byte)>>",
                              "<</Type /Catalog /Pages 3 0 R>>",
                              "<</Type /Pages /Kids [4 0 R] /Count 1>>",
                              "<</Type /Page /Parent 3 0 R /MediaBox [0 0 200 200]>>",
                              "/NotANumber"};
    for (int n = 1; n <= 5; ++n) {
        offsets[n] = static_cast<std::int64_t>(data.size());
        data += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const auto row = [](int AType, std::int64_t AOffset) {
        std::string r(1, static_cast<char>(AType));
        for (int shift = 24; shift >= 0; shift -= 8)
            r += static_cast<char>((AOffset >> shift) & 0xFF);
        return r + '\0';
    };
    // The same deflated zeros for every section: 4 MiB of free rows.
    const std::string bomb = ALength == TLength::Bomb ? Deflate(std::string(4u << 20, '\0')) : std::string();
    std::int64_t previous = 0;
    for (int s = 0; s < ASections; ++s) {
        const int number = 6 + s;
        const auto at = static_cast<std::int64_t>(data.size());
        const bool newest = s + 1 == ASections;
        std::string rows = row(1, at);
        std::string index = "[" + std::to_string(number) + " 1]";
        if (newest) {
            rows.insert(0, row(0, 0) + row(1, offsets[1]) + row(1, offsets[2]) + row(1, offsets[3]) +
                               row(1, offsets[4]) + row(1, offsets[5]));
            index = "[0 6 " + std::to_string(number) + " 1]";
        }
        const std::string stream = ALength == TLength::Bomb ? bomb : Deflate(rows);
        std::string length = std::to_string(stream.size());
        if (ALength == TLength::Huge)
            length = "33554432";
        else if (ALength == TLength::NoObject)
            length = "7999999 0 R";
        else if (ALength == TLength::NotANumber)
            length = "5 0 R";
        data += std::to_string(number) + " 0 obj\n<</Type /XRef /Size " + std::to_string(number + 1) +
                " /W [1 4 1] /Index " + index + " /Root 2 0 R /Info 1 0 R" +
                (previous > 0 ? " /Prev " + std::to_string(previous) : std::string()) + " /Length " + length +
                " /Filter /FlateDecode>>\nstream\n" + stream + "\nendstream\nendobj\n";
        previous = at;
    }
    const std::string line = "% filler without the keywords of a section or its data\n";
    for (std::size_t n = 0; n < AFiller; n += line.size())
        data += line;
    data += "startxref\n" + std::to_string(previous) + "\n%%EOF\n";
    return data;
}

// An object stream that inflates to just under 32 MiB, nearly all of it its
// header: /N 8 and /First 33,000,000, blanks after the eight pairs; the
// eight values of /Info name the strings behind the header. A file of
// about 33 KB.
inline std::string HugeObjectStreamHeader()
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::int64_t offsets[5] = {};
    const char* objects[5] = {nullptr, "<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                              "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]>>",
                              "<</Title 11 0 R /Author 12 0 R /Subject 13 0 R /Keywords 14 0 R /Creator 15 0 R"
                              " /Producer 16 0 R /CreationDate 17 0 R /ModDate 18 0 R>>"};
    for (int n = 1; n <= 4; ++n) {
        offsets[n] = static_cast<std::int64_t>(data.size());
        data += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const char* values[8] = {"(Huge header)", "(A)", "(S)", "(K)", "(C)", "(P)", "(D:20240102030405)",
                             "(D:20240102030405)"};
    constexpr std::size_t kFirst = 33000000;
    std::string header;
    std::string body;
    for (int k = 0; k < 8; ++k) {
        header += std::to_string(11 + k) + " " + std::to_string(body.size()) + " ";
        body += std::string(values[k]) + "\n";
    }
    header.resize(kFirst, ' ');
    const std::string stored = Deflate(header + body);
    header.clear();
    header.shrink_to_fit();
    const auto streamAt = static_cast<std::int64_t>(data.size());
    data += "10 0 obj\n<</Type /ObjStm /N 8 /First " + std::to_string(kFirst) + " /Length " +
            std::to_string(stored.size()) + " /Filter /FlateDecode>>\nstream\n" + stored + "\nendstream\nendobj\n";
    const auto xrefAt = static_cast<std::int64_t>(data.size());
    std::string rows = Row142(0, 0, 0xFFFF);
    for (int n = 1; n <= 4; ++n)
        rows += Row142(1, offsets[n], 0);
    for (int n = 5; n <= 9; ++n)
        rows += Row142(0, 0, 0);
    rows += Row142(1, streamAt, 0);
    for (int k = 0; k < 8; ++k)
        rows += Row142(2, 10, k);
    rows += Row142(1, xrefAt, 0);
    const std::string stream = Deflate(rows);
    data += "19 0 obj\n<</Type /XRef /Size 20 /W [1 4 2] /Root 1 0 R /Info 4 0 R /Length " +
            std::to_string(stream.size()) + " /Filter /FlateDecode>>\nstream\n" + stream +
            "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    return data;
}

// One cross-reference stream of 8,388,607 rows, /W [1 1 0]: /Info, the
// catalog, the page tree and its page within the first 256 bytes, every
// other object at offset 0. Its rows inflate to 16 MiB from 16 KB; comment
// lines bring the file to about 8.5 MB, more bytes than it lists objects.
inline std::string EightMillionRows()
{
    std::string data = "%PDF-1.7\n";
    std::int64_t offsets[5] = {};
    const char* objects[5] = {nullptr, "<</Title (Rows)>>", "<</Type/Catalog/Pages 3 0 R>>",
                              "<</Type/Pages/Kids[4 0 R]/Count 1>>", "<</Type/Page/Parent 3 0 R>>"};
    for (int n = 1; n <= 4; ++n) {
        offsets[n] = static_cast<std::int64_t>(data.size());
        data += std::to_string(n) + " 0 obj" + objects[n] + "endobj\n";
    }
    const std::string line = "% filler without the keywords of a section or its data\n";
    while (data.size() < 8500000)
        data += line;
    constexpr std::size_t kRows = 8388607;
    std::string rows(2 * kRows, '\0');
    for (std::size_t n = 1; n < kRows; ++n)
        rows[2 * n] = 1;
    for (int n = 1; n <= 4; ++n)
        rows[2 * static_cast<std::size_t>(n) + 1] = static_cast<char>(offsets[n]);
    const std::string stream = Deflate(rows);
    const auto at = static_cast<std::int64_t>(data.size());
    data += "8388606 0 obj\n<</Type /XRef /Size 8388607 /W [1 1 0] /Root 2 0 R /Info 1 0 R /Length " +
            std::to_string(stream.size()) + " /Filter /FlateDecode>>\nstream\n" + stream +
            "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return data;
}

// The objects every shape below begins with: /Info 1, the catalog 2, the
// page tree 3 and its page 4, their offsets in AOffsets[1] to [4].
inline std::string OnePageObjects(std::int64_t (&AOffsets)[5], const std::string& ATitle)
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    const std::string objects[5] = {{}, "<</Title (" + ATitle + ") /Producer (Byte by byte)>>",
                                    "<</Type /Catalog /Pages 3 0 R>>", "<</Type /Pages /Kids [4 0 R] /Count 1>>",
                                    "<</Type /Page /Parent 3 0 R /MediaBox [0 0 200 200]>>"};
    for (int n = 1; n <= 4; ++n) {
        AOffsets[n] = static_cast<std::int64_t>(data.size());
        data += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    return data;
}

// A classic table, the newest section, that lists object 9 in ASubsections
// one-row subsections, every row past the file's end, and names by /Prev
// the newest of AStreams cross-reference streams chained by /Prev (/W
// [1 4 2]), each with /Length 9 0 R, so each stream's data ends at its
// endstream; the oldest lists /Info 1, the catalog 2, the page tree 3 and
// its page 4. A file of 262,144 subsections and 1,000 streams has 6.4 MB.
inline std::string FailedLengthLookup(int ASubsections, int AStreams)
{
    std::int64_t offsets[5] = {};
    std::string data = OnePageObjects(offsets, "Failed length lookup");
    std::int64_t previous = 0;
    for (int s = 0; s < AStreams; ++s) {
        const int number = 10 + s;
        const auto at = static_cast<std::int64_t>(data.size());
        std::string rows = Row142(1, at, 0);
        std::string index = "[" + std::to_string(number) + " 1]";
        if (s == 0) {
            rows.insert(0, Row142(0, 0, 0xFFFF) + Row142(1, offsets[1], 0) + Row142(1, offsets[2], 0) +
                               Row142(1, offsets[3], 0) + Row142(1, offsets[4], 0));
            index = "[0 5 " + std::to_string(number) + " 1]";
        }
        data += std::to_string(number) + " 0 obj\n<</Type /XRef /Size " + std::to_string(number + 1) +
                " /Index " + index + " /W [1 4 2] /Root 2 0 R /Info 1 0 R" +
                (previous > 0 ? " /Prev " + std::to_string(previous) : std::string()) +
                " /Filter /FlateDecode /Length 9 0 R>>\nstream\n" + Deflate(rows) + "\nendstream\nendobj\n";
        previous = at;
    }
    const auto at = static_cast<std::int64_t>(data.size());
    const std::string past = std::to_string(at + 24 * static_cast<std::int64_t>(ASubsections) + 4096);
    const std::string line = "9 1\n" + std::string(10 - past.size(), '0') + past + " 00000 n \n";
    data += "xref\n";
    data.reserve(data.size() + line.size() * static_cast<std::size_t>(ASubsections) + 200);
    for (int k = 0; k < ASubsections; ++k)
        data += line;
    data += "trailer\n<</Size " + std::to_string(10 + AStreams) + " /Root 2 0 R /Info 1 0 R /Prev " +
            std::to_string(previous) + ">>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return data;
}

// One cross-reference stream whose /Index lists /Info 1, the catalog 2, the
// page tree 3 and its page 4 in one run, then ARuns one-row runs of numbers
// two apart (free rows, the last one the stream itself): /Index alone has
// 2.3 MB for 262,146 runs.
inline std::string OneRowIndexRuns(int ARuns)
{
    std::int64_t offsets[5] = {};
    std::string data = OnePageObjects(offsets, "One-row runs");
    const auto at = static_cast<std::int64_t>(data.size());
    const int own = 6 + 2 * (ARuns - 1);
    std::string rows = Row142(0, 0, 0xFFFF);
    for (int n = 1; n <= 4; ++n)
        rows += Row142(1, offsets[n], 0);
    std::string index = "[0 5";
    for (int k = 0; k < ARuns; ++k) {
        index += " " + std::to_string(6 + 2 * k) + " 1";
        rows += k + 1 < ARuns ? Row142(0, 0, 0) : Row142(1, at, 0);
    }
    index += "]";
    const std::string stream = Deflate(rows);
    data += std::to_string(own) + " 0 obj\n<</Type /XRef /Size " + std::to_string(own + 1) + " /Index " + index +
            " /W [1 4 2] /Root 2 0 R /Info 1 0 R /Filter /FlateDecode /Length " + std::to_string(stream.size()) +
            ">>\nstream\n" + stream + "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return data;
}

// AStreams cross-reference streams chained by /Prev (/W [1 4 2], no
// /Index), each inflating to ARowBytes of rows: free rows, but for /Info 1,
// the catalog 2, the page tree 3 and its page 4 in the newest. 300 streams
// of 33 MB of rows make a file of 9.7 MB.
inline std::string RowsOfChainedXRefStreams(int AStreams, std::size_t ARowBytes)
{
    std::int64_t offsets[5] = {};
    std::string data = OnePageObjects(offsets, "Rows of chained streams");
    const std::size_t rowCount = ARowBytes / 7;
    std::string rows(rowCount * 7, '\0');
    const std::string older = Deflate(rows);
    std::int64_t previous = 0;
    for (int s = 0; s < AStreams; ++s) {
        const auto number = static_cast<std::int64_t>(rowCount) + s;
        const auto at = static_cast<std::int64_t>(data.size());
        std::string stream;
        if (s + 1 == AStreams) {
            for (int n = 1; n <= 4; ++n)
                rows.replace(7 * static_cast<std::size_t>(n), 7, Row142(1, offsets[n], 0));
            stream = Deflate(rows);
        }
        const std::string& stored = stream.empty() ? older : stream;
        data += std::to_string(number) + " 0 obj\n<</Type /XRef /Size " + std::to_string(rowCount) +
                " /W [1 4 2] /Root 2 0 R /Info 1 0 R" +
                (previous > 0 ? " /Prev " + std::to_string(previous) : std::string()) + " /Length " +
                std::to_string(stored.size()) + " /Filter /FlateDecode>>\nstream\n" + stored +
                "\nendstream\nendobj\n";
        previous = at;
    }
    data += "startxref\n" + std::to_string(previous) + "\n%%EOF\n";
    return data;
}

// Catalog 1, page tree 2, page 3 and /Info 4 as objects of their own;
// /Info's eight values objects 20 to 27 in five object streams (10 to 14),
// each stream its objects followed by 31 MiB of zeros, deflated. In the
// order the values are read (Title, Author, Subject, Keywords, Creator,
// Producer, CreationDate, ModDate) they lie in streams 10, 11, 12, 13, 14,
// 10, 11, 12: a cache of the four streams used last has always just
// dropped the one the next value needs. About 159 KB.
inline std::string FiveObjectStreamsOfZeros()
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::string> rows(30, Row142(0, 0, 0));
    rows[0] = Row142(0, 0, 0xFFFF);
    const auto object = [&](int ANumber, const std::string& ABody) {
        rows[static_cast<std::size_t>(ANumber)] = Row142(1, static_cast<std::int64_t>(data.size()), 0);
        data += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    };
    object(1, "<</Type /Catalog /Pages 2 0 R>>");
    object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]>>");
    object(4, "<</Title 20 0 R /Author 21 0 R /Subject 22 0 R /Keywords 23 0 R /Creator 24 0 R /Producer 25 0 R"
              " /CreationDate 26 0 R /ModDate 27 0 R>>");
    const char* values[8] = {"(Five streams)", "(Ann)", "(Zeros)", "(cache, order)", "(Writer)", "(Byte by byte)",
                             "(D:20240102030405Z)", "(D:20240203040506Z)"};
    for (int stream = 10; stream <= 14; ++stream) {
        std::string header;
        std::string body;
        int count = 0;
        for (int k = stream - 10; k < 8; k += 5) {
            rows[static_cast<std::size_t>(20 + k)] = Row142(2, stream, count++);
            header += std::to_string(20 + k) + " " + std::to_string(body.size()) + " ";
            body += std::string(values[k]) + "\n";
        }
        const std::string stored = Deflate(header + body + std::string(std::size_t(31) << 20, '\0'));
        rows[static_cast<std::size_t>(stream)] = Row142(1, static_cast<std::int64_t>(data.size()), 0);
        data += std::to_string(stream) + " 0 obj\n<</Type /ObjStm /N " + std::to_string(count) + " /First " +
                std::to_string(header.size()) + " /Filter /FlateDecode /Length " + std::to_string(stored.size()) +
                ">>\nstream\n" + stored + "\nendstream\nendobj\n";
    }
    const auto at = static_cast<std::int64_t>(data.size());
    rows[29] = Row142(1, at, 0);
    std::string table;
    for (const std::string& row : rows)
        table += row;
    const std::string stream = Deflate(table);
    data += "29 0 obj\n<</Type /XRef /Size 30 /W [1 4 2] /Root 1 0 R /Info 4 0 R /Filter /FlateDecode /Length " +
            std::to_string(stream.size()) + ">>\nstream\n" + stream + "\nendstream\nendobj\nstartxref\n" +
            std::to_string(at) + "\n%%EOF\n";
    return data;
}

// What the reader meets every day: APages pages (an object each) in one
// page tree, /Info and a classic table, and a content stream of the first
// page that brings the file to about ASize bytes (upper-case letters, so no
// keyword of the format, all lower case, can appear in it).
inline std::string Ordinary(std::size_t ASize, int APages)
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::int64_t> offsets(static_cast<std::size_t>(APages) + 5, 0);
    const auto object = [&](int ANumber, const std::string& ABody) {
        offsets[static_cast<std::size_t>(ANumber)] = static_cast<std::int64_t>(data.size());
        data += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    };
    object(1, "<</Title (Ordinary) /Producer (Byte by byte)>>");
    object(2, "<</Type /Catalog /Pages 3 0 R>>");
    std::string kids;
    for (int k = 0; k < APages; ++k)
        kids += std::to_string(5 + k) + " 0 R ";
    object(3, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + ">>");
    const std::size_t rest = 64 * static_cast<std::size_t>(APages) + 20 * (static_cast<std::size_t>(APages) + 5) + 400;
    std::string content(ASize > data.size() + rest ? ASize - data.size() - rest : 16, '\0');
    std::uint32_t x = 12345;
    for (char& c : content) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>('A' + (x >> 16) % 26);
    }
    object(4, "<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream");
    for (int k = 0; k < APages; ++k)
        object(5 + k, "<</Type /Page /Parent 3 0 R /MediaBox [0 0 200 200]" +
                          std::string(k == 0 ? " /Contents 4 0 R" : "") + ">>");
    const auto xref = static_cast<std::int64_t>(data.size());
    data += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        const std::string offset = std::to_string(offsets[n]);
        data += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
    }
    data += "trailer\n<</Size " + std::to_string(offsets.size()) +
            " /Root 2 0 R /Info 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return data;
}

// The same written as PDF 1.5 and later writers do: /Info, the catalog,
// the page tree and the APages pages in a deflated object stream, found
// through a cross-reference stream; the content stream of the first page
// brings the file to about ASize bytes.
inline std::string OrdinaryCompressed(std::size_t ASize, int APages)
{
    std::string data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::string kids;
    for (int k = 0; k < APages; ++k)
        kids += std::to_string(6 + k) + " 0 R ";
    std::vector<std::string> packed = {"<</Title (Ordinary) /Producer (Byte by byte)>>",
                                       "<</Type /Catalog /Pages 3 0 R>>",
                                       "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + ">>"};
    std::vector<int> numbers = {1, 2, 3};
    for (int k = 0; k < APages; ++k) {
        packed.push_back("<</Type /Page /Parent 3 0 R /MediaBox [0 0 200 200]" +
                         std::string(k == 0 ? " /Contents 4 0 R" : "") + ">>");
        numbers.push_back(6 + k);
    }
    std::string header;
    std::string body;
    for (std::size_t k = 0; k < packed.size(); ++k) {
        header += std::to_string(numbers[k]) + " " + std::to_string(body.size()) + " ";
        body += packed[k] + "\n";
    }
    const std::string objects = Deflate(header + body);
    const std::size_t rows = static_cast<std::size_t>(APages) + 6;
    const std::size_t rest = objects.size() + 7 * rows + 600;
    std::string content(ASize > data.size() + rest ? ASize - data.size() - rest : 16, '\0');
    std::uint32_t x = 12345;
    for (char& c : content) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>('A' + (x >> 16) % 26);
    }
    const auto contentAt = static_cast<std::int64_t>(data.size());
    data += "4 0 obj\n<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream\nendobj\n";
    const auto streamAt = static_cast<std::int64_t>(data.size());
    data += "5 0 obj\n<</Type /ObjStm /N " + std::to_string(packed.size()) + " /First " +
            std::to_string(header.size()) + " /Length " + std::to_string(objects.size()) +
            " /Filter /FlateDecode>>\nstream\n" + objects + "\nendstream\nendobj\n";
    const auto xrefAt = static_cast<std::int64_t>(data.size());
    // Rows 0 to 5, then the pages; the stream itself is the last object.
    std::string table = Row142(0, 0, 0xFFFF) + Row142(2, 5, 0) + Row142(2, 5, 1) + Row142(2, 5, 2) +
                        Row142(1, contentAt, 0) + Row142(1, streamAt, 0);
    for (int k = 0; k < APages; ++k)
        table += Row142(2, 5, 3 + k);
    table += Row142(1, xrefAt, 0);
    const std::string rowsData = Deflate(table);
    data += std::to_string(6 + APages) + " 0 obj\n<</Type /XRef /Size " + std::to_string(7 + APages) +
            " /W [1 4 2] /Root 2 0 R /Info 1 0 R /Length " + std::to_string(rowsData.size()) +
            " /Filter /FlateDecode>>\nstream\n" + rowsData + "\nendstream\nendobj\nstartxref\n" +
            std::to_string(xrefAt) + "\n%%EOF\n";
    return data;
}

} // namespace pdf_shapes
