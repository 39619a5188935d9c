#include "readers/KelTextInfo.h"
#include "readers/KelVolumeInfo.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"
#include "platform/PlatformVolumes.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace {

void Write(const std::string& APath, const std::string& ABytes)
{
    std::ofstream out(APath, std::ios::binary);
    out << ABytes;
}

struct TTextCase {
    const char* Name;
    std::string Bytes;
    bool Result;
    std::uint32_t Encoding, LineBreak;
    std::int32_t Lines, Chars, Words;
    bool BOM;
};

TEST(TextInfo, StatisticsTable)
{
    const std::string big = [] {
        // Over two read chunks, CR LF pairs and a multi-byte letter across
        // every chunk edge, so counts must survive the cuts.
        std::string s;
        while (s.size() < (2u << 20) + 100)
            s += "ab\xC3\xA4 c.\r\n";
        return s;
    }();
    const std::int32_t bigLines = static_cast<std::int32_t>(big.size() / 9); // 9 bytes, 8 characters and 2 words per line
    const TTextCase cases[] = {
        {"empty", "", true, 0, 0, 0, 0, 0, false},
        {"no break", "abc", true, 0, 0, 1, 3, 0, false},
        {"crlf", "a\r\nb\r\n", true, 0, 1310, 3, 6, 2, false},
        {"lf", "one two\nthree", true, 0, 10, 2, 13, 2, false},
        // CR LF is tested first; the lone LF is not counted.
        {"mixed", "a\nb\r\nc", true, 0, 1310, 2, 6, 2, false},
        // The detection names UTF-8 with a mark 65002.
        {"utf8 bom", "\xEF\xBB\xBF\xC3\xA4\xC3\xB6", true, 65002, 0, 1, 2, 0, true},
        {"utf8", "\xC3\xA4 x", true, 65001, 0, 1, 3, 1, false},
        {"utf16le bom", std::string("\xFF\xFE" "a\0\n\0b\0", 8), true, 1200, 10, 2, 3, 1, true},
        {"nul", std::string("ab\0cd", 5), false, 5, 5, 0, 0, 0, false},
        {"big", big, true, 65001, 1310, bigLines + 1, bigLines * 8, bigLines * 2, false},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(c.Name);
        Write(path, c.Bytes);
        TTextInfo info;
        EXPECT_EQ(info.Read(path), c.Result);
        EXPECT_EQ(info.Encoding(), c.Encoding);
        EXPECT_EQ(info.LineBreak(), c.LineBreak);
        EXPECT_EQ(info.Lines(), c.Lines);
        EXPECT_EQ(info.Chars(), c.Chars);
        EXPECT_EQ(info.Words(), c.Words);
        EXPECT_EQ(info.BOM(), c.BOM);
    }
}

std::string Repeat(std::string_view AUnit, std::size_t ACount)
{
    std::string s;
    s.reserve(AUnit.size() * ACount);
    for (std::size_t i = 0; i < ACount; ++i)
        s += AUnit;
    return s;
}

// UTF-16 and UTF-32 of UTF-8 text, with their marks.
std::string Utf16(std::string_view AText, bool ABigEndian)
{
    return EncodeTextInCodePage(AText, ABigEndian ? 1201 : 1200, true);
}

// Large texts read in chunks count as the whole-text routines count the
// same bytes decoded at once (the expected values come from those routines).
// Each case puts something that must not be cut at a chunk or cut edge.
TEST(TextInfo, StreamedCountsEqualTheWholeText)
{
    constexpr std::size_t kMiB = 1 << 20;
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::uint32_t Encoding;
    };
    // Fills up to one byte short of AEdge with three-byte letters (AEdge - 1
    // is a multiple of 3 for the edges used), then ATail.
    const auto upTo = [](std::size_t AEdge, std::string_view ATail) {
        return Repeat("\xE4\xB8\xAD", (AEdge - 1) / 3) + std::string(ATail);
    };
    const TCase cases[] = {
        // 5 MiB of one CJK letter, no ASCII byte: the long run is cut anyway.
        {"cjk", Repeat("\xE4\xB8\xAD", 1747627), 65001},
        {"nel", Repeat("\xE4\xB8\xAD\xE4\xB8\xAD\xC2\x85", 500000), 65001},
        {"ls", Repeat("\xE4\xB8\xAD\xE2\x80\xA8", 900000), 65001},
        {"ps", Repeat("\xC3\xA4\xE2\x80\xA9", 1100000), 65001},
        // A CR as the last byte of the cut run, its LF in the next chunk.
        {"cr lf at the cut", upTo(4 * kMiB, "\r\n") + Repeat("\xE4\xB8\xAD", 1000) + "\r\n", 65001},
        // A surrogate pair across the first chunk edge, U+FEFF at the start
        // of the second chunk, a lone high surrogate at the very end.
        {"utf16le pair at the edge",
         std::string("\xFF\xFE") + Utf16(Repeat("ab ", (kMiB - 4) / 6), false).substr(2) +
             std::string("\x3D\xD8\x00\xDE\xFF\xFE", 6) + Utf16(Repeat("c\n", 300000), false).substr(2) +
             std::string("\x3D\xD8", 2),
         1200},
        {"utf16be", Utf16(Repeat("\xF0\x9F\x98\x80 x\r\n", 400000), true), 1201},
        {"utf32le", EncodeTextInCodePage(Repeat("\xE4\xB8\xAD w.\n", 200000), 12000, true), 12000},
        {"utf32be with U+FEFF at a chunk start",
         EncodeTextInCodePage(Repeat("ab", (kMiB - 4) / 8) + "\xEF\xBB\xBF" + Repeat("z ", 100000), 12001, true),
         12001},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_GT(c.Bytes.size(), kMiB);
        const std::string path = dir.File("big.txt");
        Write(path, c.Bytes);
        const std::string text = DecodeTextInCodePage(c.Bytes, static_cast<std::int32_t>(c.Encoding));
        const std::int32_t breakID = DetectLineBreak(text);
        TTextInfo info;
        ASSERT_TRUE(info.Read(path));
        EXPECT_EQ(info.Encoding(), c.Encoding);
        EXPECT_EQ(info.LineBreak(), static_cast<std::uint32_t>(breakID));
        EXPECT_EQ(info.Lines(), breakID == 0 ? 1 : CountLineBreaks(text, breakID) + 1);
        EXPECT_EQ(info.Chars(), static_cast<std::int32_t>(Utf8Length(text)));
        EXPECT_EQ(info.Words(), CountWords(text));
    }
    // python3: len(("\u4e2d" * 1747627).encode("utf-8").decode("utf-8")) == 1747627
    Write(dir.File("cjk.txt"), cases[0].Bytes);
    EXPECT_EQ(TTextInfo(dir.File("cjk.txt")).Chars(), 1747627);
}

// The reader's own code-page detection finds what the text files' detection
// finds, marks included.
TEST(TextInfo, EncodingAndMarkAreTheDetectedOnes)
{
    const std::string cases[] = {
        "a", "ab", "\xC3\xA4x", "x\xC3", "\xF8" "ab", "\xE9t\xE9", "\xEF\xBB\xBF" "ab", "+/v8-ab", "+/v+",
        std::string("\xFF\xFE\0\0a\0\0\0", 8), std::string("\xFF\xFE\0\0", 4), std::string("\0\0\xFE\xFF\0\0\0a", 8),
        std::string("\xFF\xFE" "a\0", 4), "\xFF\xFE", std::string("\xFE\xFF\0a", 4), "\xF7\x64\x4C ab",
        "\x0E\xFE\xFF ab", "\xFB\xEE\x28 ab", "\xDD\x73\x66\x73 ab", "\x84\x31\x95\x33 ab",
    };
    TTempFolder dir;
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        const std::string path = dir.File("t");
        Write(path, bytes);
        std::int32_t codePage = 0;
        bool bom = false;
        DetectCodePageAndBOM(path, codePage, bom);
        TTextInfo info;
        if (info.Read(path)) {
            EXPECT_EQ(info.Encoding(), static_cast<std::uint32_t>(codePage));
        }
        EXPECT_EQ(info.BOM(), bom);
    }
}

// A set stop flag ends the read at its next chunk.
TEST(TextInfo, StopFlagEndsTheRead)
{
    TTempFolder dir;
    Write(dir.File("a.txt"), "one two\n");
    std::atomic<bool> stop{true};
    TTextInfo info;
    EXPECT_THROW(info.Read(dir.File("a.txt"), stop), EReadCanceled);
    stop = false;
    EXPECT_TRUE(info.Read(dir.File("a.txt"), stop));
    EXPECT_EQ(info.Words(), 2);
}

TEST(TextInfo, MissingFileFolderAndFifoLeaveResults)
{
    TTempFolder dir;
    Write(dir.File("a.txt"), "x\ny");
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TTextInfo info(dir.File("a.txt"));
    info.Tag = 7;
    for (const std::string& path : {dir.File("missing"), dir.Path(), fifo}) {
        EXPECT_FALSE(info.Read(path));
        EXPECT_EQ(info.Lines(), 2);
        EXPECT_EQ(info.LineBreak(), 10u);
    }
    info.Clear();
    EXPECT_EQ(info.Lines(), 0);
    EXPECT_EQ(info.Tag, 7);
}

// A file of the system's own gives its size as 0 and more bytes when read,
// without changing: it is counted like a copy of it.
TEST(TextInfo, AFileOfTheSystemIsCounted)
{
    std::string bytes;
    {
        std::ifstream in("/proc/version", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(bytes.empty());
    TTempFolder dir;
    Write(dir.File("copy"), bytes);
    TTextInfo system, copy;
    EXPECT_TRUE(system.Read("/proc/version"));
    ASSERT_TRUE(copy.Read(dir.File("copy")));
    EXPECT_EQ(system.Lines(), copy.Lines());
    EXPECT_EQ(system.Words(), copy.Words());
    EXPECT_EQ(system.Encoding(), copy.Encoding());
}

// A file of ASignature followed by zeros up to ASize bytes, without its
// zeros taking any room (a sparse file).
std::string SparseFile(const TTempFolder& ADir, const std::string& AName, std::string_view ASignature,
                       std::uintmax_t ASize)
{
    const std::string path = ADir.File(AName);
    Write(path, std::string(ASignature));
    std::filesystem::resize_file(path, ASize);
    return path;
}

constexpr std::uintmax_t kGiB = std::uintmax_t(1) << 30;
constexpr std::int64_t kMemoryCap = std::int64_t(256) << 20;
constexpr std::int64_t kMemoryBound = std::int64_t(64) << 20;

// A 1 GiB file behind each signature whose code page was read whole is
// read in pieces: behind UTF-7 the zeros decode to nothing (the whole file
// is read, as text without characters), behind the others they stay zeros,
// which end the read as binary.
TEST(TextInfo, SignatureFilesAreReadInBoundedMemory)
{
    struct TCase {
        const char* Name;
        std::string Signature;
        bool Result;
        std::uint32_t Encoding;
    };
    const TCase cases[] = {
        {"utf-7", "+/v8-", true, 65000},
        {"gb18030", "\x84\x31\x95\x33", false, 5},
        {"scsu", "\x0E\xFE\xFF", false, 5},
        {"utf-1", "\xF7\x64\x4C", false, 5},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = SparseFile(dir, c.Name, c.Signature, kGiB);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&] {
                TTextInfo info;
                return info.Read(path) == c.Result && info.Encoding() == c.Encoding && info.BOM() &&
                       info.Lines() == 0 && info.Chars() == 0;
            },
            kMemoryCap);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, kMemoryBound);
    }
}

// The stop flag, set while the UTF-7 file is being read (here from the read
// itself), ends the read within a chunk.
TEST(TextInfo, StopFlagSetDuringASignatureFileEndsTheRead)
{
    TTempFolder dir;
    const std::string path = SparseFile(dir, "utf7.txt", "+/v8-", kGiB);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            std::atomic<bool> stop{false};
            TReadBytes reads([&stop](std::uint64_t ABytes) {
                if (ABytes >= (std::uint64_t(8) << 20))
                    stop = true;
            });
            try {
                TTextInfo().Read(path, stop);
            } catch (const EReadCanceled&) {
                return reads.Bytes() < (std::uint64_t(12) << 20);
            }
            return false;
        },
        kMemoryCap);
    EXPECT_TRUE(growth.Completed);
}

// Binary is certain at the first binary control character of a file without
// a mark, whatever its code page: the detection stops reading there.
TEST(TextInfo, BinaryFileIsDecidedAtItsFirstBinaryByte)
{
    TTempFolder dir;
    const std::string zeros = SparseFile(dir, "zeros.bin", "x", kGiB);
    std::string late(3 << 20, 'a');
    late += "\xC3\xA4";
    late += '\x01';
    late += std::string(1 << 20, 'b');
    Write(dir.File("late.bin"), late + std::string(4 << 20, 'c'));
    for (const auto& [path, bound] : {std::pair{zeros, std::uint64_t(2) << 20},
                                      std::pair{dir.File("late.bin"), std::uint64_t(6) << 20}}) {
        SCOPED_TRACE(path);
        TReadBytes reads;
        TTextInfo info;
        EXPECT_FALSE(info.Read(path));
        EXPECT_EQ(info.Encoding(), 5u);
        EXPECT_EQ(info.LineBreak(), 5u);
        EXPECT_FALSE(info.BOM());
        EXPECT_LT(reads.Bytes(), bound);
    }
}

// Counts of a file truncated, grown or written to while it is read belong
// to no version of it: the read fails, during the code-page detection as
// during the counting.
TEST(TextInfo, FileChangedWhileReadFails)
{
    TTempFolder dir;
    const std::string path = dir.File("changing.txt");
    for (const TFileChange change : {fcTruncated, fcGrown, fcRewrittenInPlace}) {
        for (const int afterReads : {1, 8}) {
            SCOPED_TRACE(std::string(ChangeName(change)) + " after " + std::to_string(afterReads));
            Write(path, Repeat("one two\n", 400000));
            SetOldModifyTime(path);
            TChangeAfterReads changer(afterReads, [&] { ChangeFile(path, change); });
            TTextInfo info;
            EXPECT_THROW(info.Read(path), EFileReadError);
            EXPECT_TRUE(changer.Changed());
        }
    }
    Write(path, Repeat("one two\n", 400000));
    EXPECT_EQ(TTextInfo(path).Words(), 800000);
}

TEST(VolumeInfo, LabelOfPathAndEmptyPath)
{
    TTempFolder dir;
    TVolumeInfo info(dir.Path());
    EXPECT_EQ(info.VolumeName(), PlatformVolumeLabel(dir.Path()));
    info.Load("");
    EXPECT_EQ(info.VolumeName(), PlatformVolumeLabel(dir.Path()));
    info.Load(dir.File("missing/x"));
    EXPECT_EQ(info.VolumeName(), "");
}

} // namespace
