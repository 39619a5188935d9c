#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"
#include "tests/MemoryTestSupport.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/TextLinesTestSupport.h"

namespace {

const std::string kData = std::string(DORVANE_TEST_DATA_DIR) + "/codepages/";

// ASCII, Latin-1, Central European, Greek, Cyrillic, CJK and emoji, CR LF and LF.
std::string Sample()
{
    return ReadBytes(kData + "sample.utf8");
}

std::string Bytes(std::initializer_list<unsigned char> AList)
{
    return std::string(AList.begin(), AList.end());
}

bool IsLossless(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 64999:
    case 65000:
    case 65001:
    case 65002:
        return true;
    default:
        return false;
    }
}

// The iconv name of the fixture for a code page, empty when there is none.
std::string FixtureName(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 1:
    case 1252:
        return "CP1252";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 88591:
        return "ISO-8859-1";
    case 88592:
        return "ISO-8859-2";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    default:
        return {};
    }
}

class KelTextFiles : public ::testing::Test {
protected:
    void TearDown() override { ResetPlatformWriteCallsForTest(); }
    TTempFolder FTemp;
};

} // namespace

// The expected files were made once with `iconv -c -f UTF-8 -t <name>
// sample.utf8` (glibc iconv) and, for the way back, `iconv -f <name> -t UTF-8`.
TEST_F(KelTextFiles, BytesAgreeWithIconv)
{
    for (std::int32_t id : {1, 1250, 1251, 1252, 1253, 88591, 88592, 1200, 1201, 12000, 12001}) {
        const std::string fixture = kData + "sample." + FixtureName(id);
        const std::string path = FTemp.File("out.txt");
        ASSERT_TRUE(WriteTextFile(Sample(), path, id, false, false));
        EXPECT_EQ(ReadBytes(path), ReadBytes(fixture)) << id;

        const std::string back = IsLossless(id) ? Sample() : ReadBytes(fixture + ".utf8");
        EXPECT_EQ(ReadTextFileInCodePage(fixture, id), back) << id;
    }
}

TEST_F(KelTextFiles, EveryWritableCodePageRoundTrips)
{
    const std::string sample = Sample();
    for (std::int32_t id : GetCodePageIDList()) {
        for (bool mark : {false, true}) {
            const std::string path = FTemp.File("rt-" + std::to_string(id) + (mark ? "-bom" : "") + ".txt");
            ASSERT_TRUE(WriteTextFile(sample, path, id, false, mark)) << id;
            const std::string back = ReadTextFileInCodePage(path, id);
            if (IsLossless(id)) {
                EXPECT_EQ(back, sample) << id << " mark " << mark;
            } else if (id == 0) {
                // One "?" for every character beyond ASCII.
                EXPECT_EQ(Utf8Length(back), Utf8Length(sample));
                EXPECT_EQ(back.find_first_of("\x80\xFF"), std::string::npos);
                EXPECT_EQ(back.substr(0, 19), "Plain ASCII line.\r\n");
            } else {
                EXPECT_EQ(back, ReadBytes(kData + "sample." + FixtureName(id) + ".utf8")) << id;
            }

            std::int32_t detected = -1;
            bool hasMark = false;
            DetectCodePageAndBOM(path, detected, hasMark);
            const bool writesMark = (mark && id != 64999 && IsLossless(id)) || id == 65002;
            EXPECT_EQ(hasMark, writesMark) << id;
            if (writesMark) {
                EXPECT_EQ(detected, id == 65001 ? 65002 : id);
                EXPECT_EQ(ReadTextFile(path), sample) << id;
            }
        }
    }
}

TEST_F(KelTextFiles, DetectionFixtures)
{
    struct TCase {
        std::string Bytes;
        std::int32_t ID;
        bool Mark;
    };
    const TCase cases[] = {
        {"A", 0, false},
        {Bytes({0xE9}), 0, false}, // a single byte never counts
        {Bytes({0xFF, 0xFE}), 1200, true},
        {Bytes({0xFF, 0xFE, 0x00, 0x00}), 12000, true},
        {Bytes({0xFF, 0xFE, 0x00}), 1200, true},
        {Bytes({0x00, 0x00, 0xFE, 0xFF}), 12001, true},
        {Bytes({0xFE, 0xFF, 0x00, 0x41}), 1201, true},
        {Bytes({0xEF, 0xBB, 0xBF}), 65002, true},
        {Bytes({0x2B, 0x2F, 0x76, 0x39}), 65000, true},
        {Bytes({0x2B, 0x2F, 0x76, 0x38, 0x2D}), 65000, true},
        {Bytes({0x2B, 0x2F, 0x76, 0x41}), 0, false},
        {Bytes({0xF7, 0x64, 0x4C, 0x41}), 100, true},
        {Bytes({0x0E, 0xFE, 0xFF}), 101, true},
        {Bytes({0xFB, 0xEE, 0x28}), 102, true},
        {Bytes({0xDD, 0x73, 0x66, 0x73}), 103, true},
        {Bytes({0x84, 0x31, 0x95, 0x33}), 54936, true},
        {std::string("abc\0def", 7), 0, false},
        {"caf" + Bytes({0xC3, 0xA9}) + "!", 65001, false},
        {"caf" + Bytes({0xE9}) + "!", 1, false},
        {"end" + Bytes({0xE2, 0x82}), 1, false},              // cut sequence at the end
        {"x" + Bytes({0xED, 0xA0, 0x80}), 65001, false},      // structure only
        {"x" + Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 1, false},
    };
    for (const auto& c : cases) {
        const std::string path = FTemp.File("detect.bin");
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(DetectCodePage(path, false), c.ID) << ::testing::PrintToString(c.Bytes);
        EXPECT_EQ(DetectCodePage(path, true), c.Mark ? c.ID + 100000 : c.ID);
    }
    EXPECT_EQ(DetectCodePage(FTemp.File("missing"), true), 0);

    // A lone 0xE9 after a megabyte of ASCII is found across read chunks.
    const std::string path = FTemp.File("big.txt");
    WriteBytes(path, std::string((1 << 20) + 3, 'a') + Bytes({0xC3}) + Bytes({0xE9}));
    EXPECT_EQ(DetectCodePage(path, false), 1);
    WriteBytes(path, std::string((1 << 20) - 1, 'a') + Bytes({0xC3, 0xA9}));
    EXPECT_EQ(DetectCodePage(path, false), 65001);
}

TEST_F(KelTextFiles, ReadingEdgeCases)
{
    const std::string path = FTemp.File("read.txt");
    WriteBytes(path, Bytes({0xFF, 0xFE, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00}));
    EXPECT_EQ(ReadTextFile(path), "\xF0\x9F\x98\x80");
    WriteBytes(path, Bytes({0x00, 0x00, 0x00, 0x41, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0xD8, 0x00, 0x42}));
    EXPECT_EQ(ReadTextFileInCodePage(path, 12001), "A??"); // beyond U+10FFFF, a surrogate; cut unit ignored

    WriteBytes(path, "caf\xC3\xA9");
    EXPECT_EQ(ReadTextFileInCodePage(path, 65001), "caf\xC3\xA9");
    WriteBytes(path, "\xEF\xBB\xBF" "abc");
    EXPECT_EQ(ReadTextFileInCodePage(path, 2), "\xEF\xBB\xBF" "abc");
    EXPECT_EQ(ReadTextFileInCodePage(path, 65001), "abc");
    EXPECT_EQ(ReadTextFile(path), "abc");

    // Every unit after a U+0000 is swapped as well.
    WriteBytes(path, Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x04, 0x10}));
    EXPECT_EQ(ReadTextFileInCodePage(path, 1201), std::string("A\0\xC3\xA9\xD0\x90", 6));
    WriteBytes(path, Bytes({0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 0x42}));
    EXPECT_EQ(ReadTextFileInCodePage(path, 1200), "A\xF0\x9F\x98\x80\xEF\xBF\xBD");

    // 0 and 88591 take every byte as ISO-8859-1.
    WriteBytes(path, Bytes({0x41, 0x80, 0xE9}));
    EXPECT_EQ(ReadTextFileInCodePage(path, 0), "A\xC2\x80\xC3\xA9");
    EXPECT_EQ(ReadTextFileInCodePage(path, 88591), "A\xC2\x80\xC3\xA9");

    EXPECT_EQ(ReadTextFile(FTemp.File("missing.txt")), "");
    EXPECT_EQ(ReadTextFileInCodePage(FTemp.File("missing.txt"), 65001), "");
}

TEST_F(KelTextFiles, WritingEdgeCases)
{
    const std::string path = FTemp.File("write.txt");
    struct TCase {
        std::string Text;
        std::int32_t ID;
        bool Mark;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"abc", 0, false, "abc"},
        {"caf\xC3\xA9 \xE4\xB8\xAD!", 0, false, "caf? ?!"},
        {"", 65002, false, "\xEF\xBB\xBF"},
        {"", 65000, true, "+/v8"},
        {"A", 65000, true, "+/v8-A"},
        {"\xC3\xA9", 65000, true, "+/v8A6Q"},
        {"A", 64999, true, "A"},
        {"A", 65001, true, "\xEF\xBB\xBF" "A"},
        {"A", 5, true, "A"},
        // U+0000 does not end UTF-32 output.
        {std::string("A\0B", 3), 12000, false, Bytes({0x41, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0})},
        {"\xF0\x9F\x98\x80", 12001, true, Bytes({0, 0, 0xFE, 0xFF, 0, 0x01, 0xF6, 0x00})},
        {"\xF0\x9F\x98\x80", 1201, true, Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00})},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteTextFile(c.Text, path, c.ID, false, c.Mark));
        EXPECT_EQ(ReadBytes(path), c.Bytes) << c.ID << " " << c.Text;
    }
    // Reading the marked UTF-7 file gives the text without U+FEFF.
    WriteTextFile("A", path, 65000, false, true);
    EXPECT_EQ(ReadTextFileInCodePage(path, 65000), "A");
    // In any other form U+FEFF stays at the start of the text.
    WriteTextFile("\xC3\xA9", path, 65000, false, true);
    EXPECT_EQ(ReadTextFileInCodePage(path, 65000), "\xEF\xBB\xBF\xC3\xA9");

    // Appending keeps what is there; replacing does not.
    WriteTextFile("one\n", path, 65001, false, false);
    WriteTextFile("two\n", path, 65001, true, false);
    EXPECT_EQ(ReadBytes(path), "one\ntwo\n");

    // Missing folders are created.
    const std::string deep = FTemp.File("a/b/c/deep.txt");
    EXPECT_TRUE(WriteTextFile("x", deep, 65001, false, false));
    EXPECT_EQ(ReadBytes(deep), "x");
}

TEST_F(KelTextFiles, FailedWritesKeepTheOldFile)
{
    const std::string path = FTemp.File("keep.txt");
    WriteBytes(path, "old content");

    const auto countFiles = [this] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(FTemp.Path()))
            ++n;
        return n;
    };

    // A full disk in the middle of the data.
    TPlatformWriteCalls calls;
    calls.Write = [](int AHandle, const void* AData, std::size_t ACount) -> ssize_t {
        if (ACount > 3) {
            ::write(AHandle, AData, 3);
            return 3;
        }
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_THROW(WriteTextFile("new content", path, 65001, false, false), EFileWriteError);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(countFiles(), 1u); // no temporary file left behind

    calls = {};
    calls.Close = [](int AHandle) {
        ::close(AHandle);
        errno = EIO;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_THROW(WriteTextFile("new content", path, 65001, false, false), EFileWriteError);
    EXPECT_EQ(ReadBytes(path), "old content");

    calls = {};
    calls.Rename = [](const char*, const char*) {
        errno = EXDEV;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_THROW(WriteTextFile("new content", path, 65001, false, false), EFileWriteError);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(countFiles(), 1u);

    // The file cannot be created (a read-only folder for an ordinary user).
    calls = {};
    calls.Open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(WriteTextFile("new content", path, 65001, false, false));
    EXPECT_FALSE(WriteTextFile("new content", path, 65001, true, false));
    EXPECT_EQ(ReadBytes(path), "old content");

    ResetPlatformWriteCallsForTest();
    // A folder that cannot exist: its parent is a file.
    EXPECT_FALSE(WriteTextFile("x", path + "/sub.txt", 65001, false, false));
    // A folder in place of the file is never replaced.
    std::filesystem::create_directory(FTemp.File("dir"));
    EXPECT_FALSE(WriteTextFile("x", FTemp.File("dir"), 65001, false, false));
    EXPECT_TRUE(std::filesystem::is_directory(FTemp.File("dir")));
    EXPECT_EQ(ReadBytes(path), "old content");
}

TEST_F(KelTextFiles, ReplacingKeepsLinksAndPermissions)
{
    const std::string target = FTemp.File("target.txt");
    const std::string link = FTemp.File("link.txt");
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteTextFile("new", link, 65001, false, false));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(KelTextFiles, FifosAreNeverOpened)
{
    const std::string fifo = FTemp.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer for ever.
    EXPECT_EQ(DetectCodePage(fifo, true), 0);
    EXPECT_EQ(ReadTextFile(fifo), "");
    EXPECT_EQ(ReadTextFileInCodePage(fifo, 65001), "");
    EXPECT_FALSE(IsBinaryFile(fifo));
}

TEST_F(KelTextFiles, BinaryFiles)
{
    const std::string path = FTemp.File("bin");
    struct TCase {
        std::string Bytes;
        bool Binary;
    };
    const TCase cases[] = {
        {"plain text\r\n\ttab\f\v\x15\x1A", false},
        {std::string("text\0more", 9), true},
        {"\x01", true},
        {"caf\xE9\x81 \x07", true},
        {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}), false},
        {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x01, 0x00}), true},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x1B}), true},
        {"", false},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(IsBinaryFile(path), c.Binary) << ::testing::PrintToString(c.Bytes);
    }
    WriteBytes(path, std::string(3 << 20, 'x') + '\x02');
    EXPECT_TRUE(IsBinaryFile(path));
    EXPECT_FALSE(IsBinaryFile(FTemp.File("missing")));
}

// Decoding in pieces gives the text of decoding the joined bytes, for every
// code page and wherever the bytes are cut: inside a mark, a unit, a
// surrogate pair, a UTF-7 run. The inputs: the sample in each code page, with
// and without its mark, and ends that leave something open.
TEST_F(KelTextFiles, DecoderInPiecesEqualsDecodingWhole)
{
    const std::string sample = Sample();
    const std::int32_t codePages[] = {0, 1, 1250, 1251, 1252, 1253, 88591, 88592, 1200, 1201, 12000, 12001,
                                      64999, 65000, 65001, 65002, 100, 101, 54936, 6};
    const std::string openEnds[] = {"",
                                    Bytes({0x3D, 0xD8}),
                                    Bytes({0xD8, 0x3D, 0x41}),
                                    Bytes({0x00, 0xD8, 0x00}),
                                    "+2D3",
                                    "+",
                                    "\xE9\x81"};
    for (std::int32_t id : codePages) {
        std::vector<std::string> inputs = {"", "+/v", "+/v8-", Bytes({0xFF, 0xFE, 0x00}), Bytes({0xEF, 0xBB})};
        for (bool mark : {false, true})
            for (const auto& end : openEnds)
                inputs.push_back(EncodeTextInCodePage(sample.substr(0, 60), id, mark) + end);
        inputs.push_back(EncodeTextInCodePage(sample, id, true));
        for (const auto& bytes : inputs) {
            SCOPED_TRACE(std::to_string(id) + " " + ::testing::PrintToString(bytes));
            const std::string whole = DecodeTextInCodePage(bytes, id);
            std::vector<std::vector<std::size_t>> cuttings;
            for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
                cuttings.push_back({cut});
            for (std::size_t step : {1, 3}) {
                cuttings.emplace_back();
                for (std::size_t cut = step; cut < bytes.size(); cut += step)
                    cuttings.back().push_back(cut);
            }
            for (const auto& cuts : cuttings) {
                TTextDecoder decoder(id);
                std::string text;
                std::size_t from = 0;
                for (std::size_t cut : cuts) {
                    decoder.Decode(std::string_view(bytes).substr(from, cut - from), text);
                    from = cut;
                }
                decoder.Decode(std::string_view(bytes).substr(from), text);
                decoder.Finish(text);
                ASSERT_EQ(text, whole) << "cut at " << ::testing::PrintToString(cuts);
            }
        }
    }
}

// A 1 GiB file with a mark is tested in pieces, in bounded memory: behind a
// UTF-16 mark the zeros are U+0000 (binary at the first piece), behind the
// UTF-7 mark they decode to nothing (text, read to the end).
TEST_F(KelTextFiles, BinaryTestOfAMarkedFileReadsInPieces)
{
    for (const auto& [mark, binary] : {std::pair{Bytes({0xFF, 0xFE}), true}, std::pair{std::string("+/v8-"), false},
                                       std::pair{Bytes({0xEF, 0xBB, 0xBF}), true}}) {
        SCOPED_TRACE(::testing::PrintToString(mark));
        const std::string path = FTemp.File("marked.txt");
        WriteBytes(path, mark);
        std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
        const TPeakGrowth growth =
            MeasurePeakGrowthInChild([&] { return IsBinaryFile(path) == binary; }, std::int64_t(256) << 20);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, std::int64_t(64) << 20);
    }
}

// The stop question is asked before every piece after the first; a true
// answer ends the scan with EReadCanceled within a piece.
TEST_F(KelTextFiles, BinaryTestStopsWhenAsked)
{
    const std::string path = FTemp.File("long.txt");
    WriteBytes(path, "+/v8-");
    std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
    int asked = 0;
    {
        TReadBytes reads;
        EXPECT_THROW(IsBinaryFile(path, [&asked] { return ++asked == 3; }), EReadCanceled);
        EXPECT_LT(reads.Bytes(), std::uint64_t(3) << 20);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(IsBinaryFile(FTemp.File("missing"), [] { return true; }));
}

TEST(KelTextFilesLineBreaks, DetectSplitAndCount)
{
    struct TCase {
        std::string Text;
        std::int32_t ID;
    };
    const TCase cases[] = {
        {"a\nb\rc", 10},
        {"a\nb\r\nc\nd", 1310},
        {"no breaks", 0},
        {"", 0},
        {"a\rb", 13},
        {"a\x15" "b\fc", 21},
        {"a\fb\vc", 10000},
        {"a\xC2\x85" "b\xE2\x80\xA8", 10085},
        {"a\xE2\x80\xA8" "b", 12028},
        {"a\xE2\x80\xA9" "b\v", 12029},
        {"a\vb", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectLineBreak(c.Text), c.ID) << ::testing::PrintToString(c.Text);

    EXPECT_EQ(DetectLineBreakStr("plain"), "\r\n");
    EXPECT_EQ(DetectLineBreakStr("a\nb"), "\n");

    TStrArray lines;
    EXPECT_EQ(SplitAtDetectedLineBreak(lines, "a\r\nb\nc\r\n"), 3);
    EXPECT_EQ(lines, (TStrArray{"a", "b\nc", ""}));
    lines.clear();
    EXPECT_EQ(SplitAtDetectedLineBreak(lines, "one line"), 1);
    EXPECT_EQ(lines, (TStrArray{"one line"}));

    // Settings and path lists take CR LF, LF and CR alike; other kinds only
    // where none of the three occurs.
    struct TAnyCase {
        std::string Text;
        TStrArray Lines;
    };
    const TAnyCase anyCases[] = {
        {"a\r\nb\nc\r\n", {"a", "b", "c", ""}},
        {"a\rb\r\nc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\r", {"a", ""}},
        {"one line", {"one line"}},
        {"", {""}},
        {"a\fb\fc", {"a", "b", "c"}},
        {"a\xE2\x80\xA8" "b", {"a", "b"}},
        {"a\fb\nc", {"a\fb", "c"}},
    };
    for (const auto& c : anyCases) {
        lines.clear();
        EXPECT_EQ(SplitTextFileLines(lines, c.Text), static_cast<std::int32_t>(c.Lines.size()))
            << ::testing::PrintToString(c.Text);
        EXPECT_EQ(lines, c.Lines) << ::testing::PrintToString(c.Text);
    }

    EXPECT_EQ(CountLineBreaks("a\nb\n", 10), 2);
    EXPECT_EQ(CountLineBreaks("a\nb\n", 1310), 0);
    EXPECT_EQ(CountLineBreaks("a\r\n\r\nb", 0), 2);
    EXPECT_EQ(CountLineBreaks("\r\n\r\n", 13), 2);
    EXPECT_EQ(CountLineBreaks("x\xE2\x80\xA8y\xE2\x80\xA8", 12028), 2);
}

TEST(KelTextFilesUTF16, CodePointsAndSwapping)
{
    EXPECT_EQ(CodePointToUTF16(0x1F600), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(CodePointToUTF16(0xD800), u"?");
    EXPECT_EQ(CodePointToUTF16(0x110000), u"?");
    EXPECT_EQ(CodePointToUTF16(0xE9), u"\u00E9");
    EXPECT_EQ(CodePointToUTF16(0x10FFFF), (std::u16string{0xDBFF, 0xDFFF}));

    char16_t buffer[] = {0x4100, 0x00E9, 0, 0x4100};
    SwapUTF16ByteOrder(buffer);
    EXPECT_EQ(buffer[0], 0x0041);
    EXPECT_EQ(buffer[1], 0xE900);
    EXPECT_EQ(buffer[3], 0x4100); // after the end mark: untouched

    EXPECT_EQ(UTF16ToUTF8(UTF8ToUTF16("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80")), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF8ToUTF16("\xE9"), u"\u00E9"); // an invalid byte stands for itself
}

// A text written in pieces gives the bytes of the whole text written at once,
// in every kind of code page: those converted piece by piece (UTF-8, UTF-16,
// UTF-32, ASCII, the system converter's single-byte ones) and those
// collected first (UTF-7, one the converter does not know).
TEST_F(KelTextFiles, PiecesGiveTheBytesOfTheWholeText)
{
    const std::vector<std::string> pieces = {"K\xC3\xA4se;\xE2\x82\xAC", "\r\n", "",
                                             "\xE6\x97\xA5\xE6\x9C\xAC +-\r\n", "bad\xFF" "byte\r\n",
                                             "\xF0\x9F\x98\x80"};
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;
    for (const std::int32_t page : {0, 1200, 1201, 12000, 12001, 65000, 65001, 65002, 1252, 1250, 1251, 88591, 932}) {
        for (const bool bom : {false, true}) {
            const std::string expected = FTemp.File("whole.txt");
            const std::string actual = FTemp.File("pieces.txt");
            WriteBytes(actual, "old");
            ASSERT_TRUE(WriteTextFile(whole, expected, page, false, bom));
            ASSERT_TRUE(WriteTextFileInPieces(actual, page, bom, [&](const TTextPieceWriter& AWrite) {
                for (const std::string& piece : pieces)
                    AWrite(piece);
            }));
            EXPECT_EQ(ReadBytes(actual), ReadBytes(expected)) << page << " " << bom;
        }
    }
}

// A long text in a single-byte code page of the system's converter goes
// out piece by piece as it is made, as UTF-8 does, never collected whole
// first: each piece is written before the next is made.
TEST_F(KelTextFiles, SingleByteCodePagesAreWrittenAsThePiecesCome)
{
    for (const std::int32_t page : {65001, 1252, 1250, 88592}) {
        std::size_t written = 0;
        TPlatformWriteCalls calls;
        calls.Write = [&written](int AHandle, const void* AData, std::size_t ACount) -> ssize_t {
            const ssize_t n = ::write(AHandle, AData, ACount);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            return n;
        };
        SetPlatformWriteCallsForTest(calls);
        std::vector<std::size_t> writtenBefore;
        ASSERT_TRUE(WriteTextFileInPieces(FTemp.File("pieces.txt"), page, false, [&](const TTextPieceWriter& AWrite) {
            for (int i = 0; i < 3; ++i) {
                writtenBefore.push_back(written);
                AWrite("K\xC3\xA4se " + std::to_string(i) + "\r\n");
            }
        }));
        ResetPlatformWriteCallsForTest();
        // "ä" takes two bytes in UTF-8, one in the others.
        const std::size_t line = page == 65001 ? 9 : 8;
        EXPECT_EQ(writtenBefore, (std::vector<std::size_t>{0, line, 2 * line})) << page;
        EXPECT_EQ(written, 3 * line) << page;
    }
}

// A write failing after some pieces were written keeps the old file and
// leaves no temporary file; so does a producer that gives up.
TEST_F(KelTextFiles, PiecesFailingHalfwayKeepTheOldFile)
{
    const std::string path = FTemp.File("keep.txt");
    const auto produce = [](const TTextPieceWriter& AWrite) {
        for (int i = 0; i < 5; ++i)
            AWrite("piece " + std::to_string(i) + "\r\n");
    };
    const auto fileCount = [this] {
        return std::distance(std::filesystem::directory_iterator(FTemp.Path()), std::filesystem::directory_iterator());
    };
    for (const std::int32_t page : {65001, 1200}) {
        WriteBytes(path, "old content");
        int writes = 0;
        TPlatformWriteCalls calls;
        calls.Write = [&writes](int AHandle, const void* AData, std::size_t ACount) -> ssize_t {
            if (++writes == 3) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(AHandle, AData, ACount);
        };
        SetPlatformWriteCallsForTest(calls);
        EXPECT_THROW(WriteTextFileInPieces(path, page, false, produce), EFileWriteError) << page;
        ResetPlatformWriteCallsForTest();
        EXPECT_EQ(writes, 3) << page; // the pieces after the failure were not written
        EXPECT_EQ(ReadBytes(path), "old content") << page;
        EXPECT_EQ(fileCount(), 1) << page;

        EXPECT_THROW(WriteTextFileInPieces(path, page, false,
                                           [](const TTextPieceWriter& AWrite) {
                                               AWrite("first\r\n");
                                               throw EFileReadError("the producer failed", "x");
                                           }),
                     EFileReadError);
        EXPECT_EQ(ReadBytes(path), "old content") << page;
        EXPECT_EQ(fileCount(), 1) << page;
    }
}

// The lines of a file read in pieces are those of the whole text split at
// once (lines longer than the limit left out), wherever the pieces end: in
// a character, between CR and LF, in a UTF-16 surrogate pair, a UTF-7 run
// or a mark. Every code page, with and without its mark, texts with and
// without CR and LF, at every piece size from one byte.
TEST_F(KelTextFiles, LinesReadInPiecesAreTheLinesOfTheWholeText)
{
    const std::string sample = Sample();
    std::vector<std::pair<std::string, std::string>> files; // what, bytes
    for (const std::int32_t codePage : {0, 1, 1200, 1201, 12000, 12001, 64999, 65000, 65001, 1250, 88592}) {
        files.emplace_back("sample in " + std::to_string(codePage), EncodeTextInCodePage(sample, codePage, false));
        files.emplace_back("sample in " + std::to_string(codePage) + " with mark",
                           EncodeTextInCodePage(sample, codePage, true));
    }
    const std::string noCRorLF = "one\ftwo\xC2\x85three\xE2\x80\xA8" "four\vfive\x15six\xE2\x80\xA9";
    files.emplace_back("breaks other than CR and LF", noCRorLF);
    files.emplace_back("the same in UTF-16", EncodeTextInCodePage(noCRorLF, 1200, true));
    files.emplace_back("vertical tabs only", "a\vbb\vccc\v");
    files.emplace_back("no break at all", "just one line of text");
    files.emplace_back("CR before CR LF, LF CR", "a\r\r\nb\n\rc\r\n\r\nd\r");
    files.emplace_back("ANSI", "caf\xE9\r\nna\xEFve\r\n\x80\x81\x9D\r\n");
    files.emplace_back("UTF-7 runs and plus signs", "+/v8-A+AOk-b\r\n+AOkA6QDp-+-\n+2D3eAA-\r\n+AOk\r\nend+");
    files.emplace_back("UTF-16 with a lone surrogate and an odd end",
                       Bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b'}));
    files.emplace_back("UTF-8 mark only", "\xEF\xBB\xBF");
    files.emplace_back("empty", "");
    const std::string name = FTemp.File("lines.txt");
    for (const auto& [what, bytes] : files) {
        WriteBytes(name, bytes);
        for (const std::size_t maxLine : {std::size_t{4}, std::size_t{1} << 20}) {
            const TStrArray expected = text_lines::WholeTextLines(name, maxLine);
            for (const std::size_t piece : {1, 2, 3, 4, 5, 7, 13, 64, 0}) {
                bool complete = false;
                EXPECT_EQ(text_lines::LinesReadInPieces(name, maxLine, piece, complete), expected)
                    << what << ", pieces of " << piece << ", lines up to " << maxLine;
                EXPECT_TRUE(complete);
            }
        }
    }
}

// The visitor and the go-on question stop the reading; a missing file has
// no lines.
TEST_F(KelTextFiles, ReadingLinesStops)
{
    const std::string name = FTemp.File("stop.txt");
    WriteBytes(name, "a\nb\nc\nd\n");
    SetTextLinePieceSizeForTest(2);
    TStrArray lines;
    EXPECT_FALSE(ForEachTextFileLine(
        name, 100,
        [&](std::string_view ALine) {
            lines.emplace_back(ALine);
            return lines.size() < 2;
        },
        nullptr));
    EXPECT_EQ(lines, (TStrArray{"a", "b"}));
    int asked = 0;
    lines.clear();
    EXPECT_FALSE(ForEachTextFileLine(
        name, 100,
        [&](std::string_view ALine) {
            lines.emplace_back(ALine);
            return true;
        },
        [&] { return ++asked < 5; }));
    EXPECT_EQ(asked, 5);
    EXPECT_LT(lines.size(), 4u);
    SetTextLinePieceSizeForTest(0);
    EXPECT_TRUE(ForEachTextFileLine(
        FTemp.File("missing.txt"), 100, [](std::string_view) { return true; }, nullptr));
}

// Files read within a size limit: one at the limit is read whole, one byte
// more is refused by its size before a byte is read, and neither missing
// files nor FIFOs or devices are opened.
TEST_F(KelTextFiles, ReadingWithinALimit)
{
    const std::string path = FTemp.File("limited.txt");
    struct TCase {
        std::size_t Size;
        bool Refused;
    };
    for (const TCase& c : {TCase{0, false}, TCase{99, false}, TCase{100, false}, TCase{101, true}}) {
        SCOPED_TRACE(c.Size);
        WriteBytes(path, std::string(c.Size, 'a'));
        std::string bytes = "old";
        TReadBytes reads;
        if (!c.Refused) {
            EXPECT_TRUE(ReadFileWithinLimit(path, 100, bytes));
            EXPECT_EQ(bytes, std::string(c.Size, 'a'));
            continue;
        }
        try {
            ReadFileWithinLimit(path, 100, bytes);
            ADD_FAILURE() << "not refused";
        } catch (const EFileTooLargeError& e) {
            EXPECT_EQ(e.Path, path);
            EXPECT_EQ(e.Size, c.Size);
            EXPECT_EQ(e.Limit, 100u);
        }
        EXPECT_EQ(reads.Bytes(), 0u);
        EXPECT_THROW(ReadTextFileWithinLimit(path, 100), EFileTooLargeError);
    }
    std::string bytes;
    EXPECT_FALSE(ReadFileWithinLimit(FTemp.File("missing"), 100, bytes));
    EXPECT_EQ(ReadTextFileWithinLimit(FTemp.File("missing"), 100), "");
}

// A file that is there but cannot be read is no missing file: the error
// names it and carries the system's reason. FIFOs, devices and folders are
// still never opened.
TEST_F(KelTextFiles, AFileThatCannotBeReadWithinALimitSaysWhy)
{
    const std::string fifo = FTemp.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = FTemp.File("locked.cfg");
    const std::string broken = FTemp.File("broken.cfg");
    WriteBytes(locked, "lang=de\r\n");
    WriteBytes(broken, "lang=de\r\n");
    std::filesystem::create_directory(FTemp.File("folder.cfg"));
    struct TCase {
        std::string Path;
        bool Opened;
        bool ReadError;
        int ErrorCode;
    };
    const TCase cases[] = {
        {FTemp.File("folder.cfg"), false, false, EISDIR},
        {fifo, false, false, kPlatformNotRegularFile},
        {"/dev/zero", false, false, kPlatformNotRegularFile},
        {locked, true, false, EACCES}, // as mode 000 for anyone but root
        {broken, true, true, EIO},
    };
    std::vector<std::string> opened;
    TPlatformReadCalls calls;
    calls.Open = [&](const char* APath, int AFlags) {
        opened.emplace_back(APath);
        if (locked == APath) {
            errno = EACCES;
            return -1;
        }
        return ::open(APath, AFlags);
    };
    calls.Read = [](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    SetPlatformReadCallsForTest(calls);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        opened.clear();
        std::string bytes = "old";
        try {
            ReadFileWithinLimit(c.Path, 100, bytes);
            ADD_FAILURE() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Path, c.Path);
            EXPECT_EQ(e.ErrorCode, c.ErrorCode);
            EXPECT_EQ(dynamic_cast<const EFileReadError*>(&e) != nullptr, c.ReadError);
            EXPECT_EQ(dynamic_cast<const EFileOpenError*>(&e) != nullptr, !c.ReadError);
        }
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(opened.size(), c.Opened ? 1u : 0u);
        EXPECT_THROW(ReadTextFileWithinLimit(c.Path, 100), EFileError);
    }
    ResetPlatformReadCallsForTest();
}

// A file that grows past the limit after its size was taken (here to 2 GiB
// before the first read) is refused after the limit and one byte more.
TEST_F(KelTextFiles, AFileGrowingWhileReadWithinALimitIsRefused)
{
    const std::string path = FTemp.File("growing.txt");
    WriteBytes(path, "lang=de\r\n");
    std::uint64_t read = 0;
    TPlatformReadCalls calls;
    calls.Read = [&](int AHandle, void* AData, std::size_t ACount) {
        if (read == 0)
            std::filesystem::resize_file(path, std::uintmax_t(2) << 30);
        const ssize_t n = ::read(AHandle, AData, ACount);
        if (n > 0)
            read += static_cast<std::uint64_t>(n);
        return n;
    };
    SetPlatformReadCallsForTest(calls);
    std::string bytes;
    try {
        ReadFileWithinLimit(path, 3u << 20, bytes);
        ADD_FAILURE() << "not refused";
    } catch (const EFileTooLargeError& e) {
        EXPECT_EQ(e.Size, std::uint64_t(2) << 30);
        EXPECT_EQ(e.Limit, 3u << 20);
    }
    ResetPlatformReadCallsForTest();
    EXPECT_EQ(read, (3u << 20) + 1);
    EXPECT_TRUE(bytes.empty());
}

// The text is that of ReadTextFile: the code page is detected on the bytes.
TEST_F(KelTextFiles, TextWithinALimitIsReadTextFilesText)
{
    for (const char* fixture : {"sample.utf8", "sample.UTF-16LE", "sample.CP1252", "sample.UTF-32BE"}) {
        SCOPED_TRACE(fixture);
        const std::string path = kData + fixture;
        EXPECT_EQ(ReadTextFileWithinLimit(path, 1u << 20), ReadTextFile(path));
    }
    const std::string marked = FTemp.File("marked.cfg");
    WriteBytes(marked, Bytes({0xFF, 0xFE, 'l', 0, '=', 0, 0xE4, 0}));
    EXPECT_EQ(ReadTextFileWithinLimit(marked, 100), "l=\xC3\xA4");
    EXPECT_EQ(ReadTextFile(marked), "l=\xC3\xA4");
}

// Every read that copies more than a few KiB of a file lands on a cache
// line: some processors copy from the page cache into a destination 16 bytes
// off one (where std::string puts a MiB) several times slower. Line and
// byte counts as `wc -l -c` gives them.
TEST_F(KelTextFiles, BulkReadsLandOnACacheLine)
{
    const std::string text = BulkLines();
    const std::string name = FTemp.File("large.txt");
    WriteBytes(name, text);
    const TBulkReadCase cases[] = {
        {"the text", [&] { return ReadTextFile(name); }, text},
        {"the text within a limit", [&] { return ReadTextFileWithinLimit(name, 4u << 20); }, text},
        {"the code page", [&] { return std::to_string(DetectCodePage(name, false)); }, "0"},
        {"the binary test", [&] { return std::string(IsBinaryFile(name) ? "binary" : "text"); }, "text"},
        {"the lines",
         [&] {
             std::size_t lines = 0, bytes = 0;
             ForEachTextFileLine(name, 100, [&](std::string_view ALine) {
                 ++lines;
                 bytes += ALine.size() + 1;
                 return true;
             }, {});
             return std::to_string(lines) + " lines, " + std::to_string(bytes - 1) + " bytes";
         },
         "271405 lines, 3145745 bytes"},
    };
    CheckBulkReadsLandOnACacheLine(cases);
}
