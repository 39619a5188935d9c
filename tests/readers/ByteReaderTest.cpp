#include "readers/KelByteReader.h"

#include "readers/KelDocumentInfo.h"
#include "readers/KelTextInfo.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string kBytes = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x7F\xFF\x80\x81", 12);

// The same checks over memory and over a file, so both modes agree.
void CheckNumbersAndBounds(TByteReader& R)
{
    EXPECT_EQ(R.Size(), 12u);
    EXPECT_EQ(R.U8(), 0x01);
    EXPECT_EQ(R.U16LE(), 0x0302);
    EXPECT_EQ(R.U16BE(), 0x0405);
    R.Seek(0);
    EXPECT_EQ(R.U24BE(), 0x010203u);
    R.Seek(0);
    EXPECT_EQ(R.U32LE(), 0x04030201u);
    EXPECT_EQ(R.U32BE(), 0x05060708u);
    R.Seek(0);
    EXPECT_EQ(R.U64LE(), 0x0807060504030201ull);
    // 7F FF 80 81: the top bit of every byte is ignored.
    EXPECT_EQ(R.Synchsafe32(), (0x7Fu << 21) | (0x7Fu << 14) | (0x00u << 7) | 0x01u);
    EXPECT_EQ(R.Pos(), 12u);
    EXPECT_EQ(R.Remaining(), 0u);

    // Past the end: typed error, position kept.
    R.Seek(10);
    EXPECT_THROW(R.U32LE(), EReadPastEnd);
    EXPECT_EQ(R.Pos(), 10u);
    EXPECT_THROW(R.Skip(3), EReadPastEnd);
    EXPECT_THROW(R.Seek(13), EReadPastEnd);
    R.Seek(12); // the end itself is a position
    // A length taken from a file is checked before anything is allocated.
    EXPECT_THROW(R.ReadBytes(0x7FFFFFFF), EReadPastEnd);
    EXPECT_THROW(R.ReadBytes(0xFFFFFFFFFFFFFFFFull), EReadPastEnd);
    R.Seek(2);
    EXPECT_EQ(R.ReadBytes(3), std::string("\x03\x04\x05"));

    // Zero-filled reads where a short read is no error.
    char buf[6];
    R.Seek(9);
    EXPECT_EQ(R.ReadZeroFilled(buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 6), std::string("\xFF\x80\x81\0\0\0", 6));
    EXPECT_EQ(R.Pos(), 12u);

    // Window and PeekAt do not move the position.
    R.Seek(1);
    EXPECT_EQ(R.Window(10, 8), std::string("\x80\x81"));
    EXPECT_EQ(R.Window(12, 8), std::string());
    char four[4];
    EXPECT_TRUE(R.PeekAt(8, four, 4));
    EXPECT_EQ(std::string(four, 4), std::string("\x7F\xFF\x80\x81"));
    EXPECT_FALSE(R.PeekAt(9, four, 4));
    EXPECT_EQ(std::string(four, 4), std::string(4, '\0'));
    EXPECT_FALSE(R.PeekAt(0xFFFFFFFFFFFFFFF0ull, four, 4));
    EXPECT_EQ(R.HeldFrom(10), std::string("\x80\x81"));
    EXPECT_EQ(R.HeldFrom(12), std::string());
    EXPECT_EQ(R.Pos(), 1u);
}

TEST(ByteReader, MemoryNumbersAndBounds)
{
    TByteReader reader(kBytes);
    CheckNumbersAndBounds(reader);
}

TEST(ByteReader, FileNumbersAndBounds)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "bytes.bin";
    std::ofstream(path, std::ios::binary) << kBytes;
    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.Name(), path);
    CheckNumbersAndBounds(reader);
}

TEST(ByteReader, MissingFileAndFolderAreNoFile)
{
    TTempFolder dir;
    TByteReader reader;
    EXPECT_FALSE(reader.OpenFile(dir.Path() + "absent"));
    EXPECT_FALSE(reader.OpenFile(dir.Path()));
}

// A file of ASize bytes whose pattern does not repeat within a window; gives
// its bytes.
std::string WritePatternedFile(const std::string& APath, std::size_t ASize)
{
    std::string data(ASize, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(APath, std::ios::binary) << data;
    return data;
}

TEST(ByteReader, FileReadsAcrossWindowsAndLargeReads)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "large.bin";
    const std::string data = WritePatternedFile(path, 3 * TByteReader::kWindowSize + 17);

    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    // A read that straddles the window edge, then one larger than a window.
    reader.Seek(TByteReader::kWindowSize - 3);
    EXPECT_EQ(reader.ReadBytes(10), data.substr(TByteReader::kWindowSize - 3, 10));
    reader.Seek(5);
    EXPECT_EQ(reader.ReadBytes(2 * TByteReader::kWindowSize + 1), data.substr(5, 2 * TByteReader::kWindowSize + 1));
    // Every byte by window, as a scan walks.
    std::string scanned;
    for (std::uint64_t p = 0; p < reader.Size(); ++p)
        scanned += reader.Window(p, 4).front();
    EXPECT_EQ(scanned, data);
}

// What a reader takes from the file: whole windows, reads larger than a
// window straight from the file, look-ahead outside the window.
TEST(ByteReader, CountsTheBytesTakenFromTheFile)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "count.bin";
    const std::uint64_t size = 2 * TByteReader::kWindowSize + 100;
    std::ofstream(path, std::ios::binary) << std::string(size, 'c');
    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.FileBytesRead(), 0u);
    reader.U32LE();
    reader.Seek(100);
    reader.U32LE();
    EXPECT_EQ(reader.FileBytesRead(), TByteReader::kWindowSize);
    char peek[8];
    EXPECT_TRUE(reader.PeekAt(size - 8, peek, sizeof peek));
    EXPECT_EQ(reader.FileBytesRead(), TByteReader::kWindowSize + 8);
    reader.Seek(10);
    reader.ReadBytes(TByteReader::kWindowSize + 1);
    EXPECT_EQ(reader.FileBytesRead(), 2 * TByteReader::kWindowSize + 9);
    TByteReader memory(kBytes);
    memory.U64LE();
    EXPECT_EQ(memory.FileBytesRead(), 0u);
}

// HeldFrom gives what the window holds from a position on and refills only
// when it holds nothing there: a walk through it reads each byte once.
TEST(ByteReader, HeldFromReadsOnlyWhatTheReaderDoesNotHold)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "held.bin";
    const std::string data = WritePatternedFile(path, 2 * TByteReader::kWindowSize + 17);
    constexpr std::size_t kWindow = TByteReader::kWindowSize;
    TByteReader walker;
    ASSERT_TRUE(walker.OpenFile(path));
    std::string walked;
    for (std::string_view held = walker.HeldFrom(0); !held.empty(); held = walker.HeldFrom(walked.size()))
        walked += held;
    EXPECT_EQ(walked, data);
    EXPECT_EQ(walker.FileBytesRead(), data.size());

    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.HeldFrom(5), data.substr(5, kWindow));
    // The last bytes of the window are held: nothing is read for them.
    EXPECT_EQ(reader.HeldFrom(kWindow), data.substr(kWindow, 5));
    EXPECT_EQ(reader.FileBytesRead(), kWindow);
    EXPECT_EQ(reader.HeldFrom(kWindow + 5), data.substr(kWindow + 5, kWindow));
    EXPECT_EQ(reader.FileBytesRead(), 2 * kWindow);
    EXPECT_EQ(reader.HeldFrom(data.size()), std::string());
    EXPECT_EQ(reader.Pos(), 0u);
}

TEST(ByteReader, StopFlagEndsAFileScanAtTheNextRefill)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "scan.bin";
    std::ofstream(path, std::ios::binary) << std::string(4 * TByteReader::kWindowSize, 'x');
    std::atomic<bool> stop{false};
    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path, &stop));
    EXPECT_EQ(reader.Window(0, 4), "xxxx");
    stop = true;
    // Inside the current window nothing is read, so nothing stops.
    EXPECT_EQ(reader.Window(100, 4), "xxxx");
    EXPECT_THROW(reader.Window(TByteReader::kWindowSize, 4), EReadCanceled);
    EXPECT_THROW(reader.CheckStop(), EReadCanceled);

    TByteReader memory(kBytes, &stop);
    EXPECT_THROW(memory.CheckStop(), EReadCanceled);
}

} // namespace

// Every read that copies more than a few KiB of a file lands on a cache
// line, for the window, for long reads past it into the caller's string,
// for the text statistics and for the document reader's first MiBs: some
// processors copy from the page cache into a destination 16 bytes off one
// (where std::string and new[] put a MiB) several times slower.
TEST(ByteReader, BulkReadsLandOnACacheLine)
{
    TTempFolder dir;
    const std::string path = dir.Path() + "large.bin";
    const std::string data = WritePatternedFile(path, 3 * TByteReader::kWindowSize + 17);
    const std::string text = BulkLines();
    const std::string textPath = dir.Path() + "large.txt";
    std::ofstream(textPath, std::ios::binary) << text;
    const std::string rtfPath = dir.Path() + "large.rtf";
    std::ofstream(rtfPath, std::ios::binary) << "{\\rtf1\\ansi{\\info{\\title Bulk}}" << text << "}";
    const TBulkReadCase cases[] = {
        {"a scan through the window",
         [&] {
             TByteReader reader;
             EXPECT_TRUE(reader.OpenFile(path));
             std::string seen;
             for (std::uint64_t pos = 0; pos < reader.Size();) {
                 const std::string_view held = reader.HeldFrom(pos);
                 seen += held;
                 pos += held.size();
             }
             return seen;
         },
         data},
        {"a read longer than the window",
         [&] {
             TByteReader reader;
             EXPECT_TRUE(reader.OpenFile(path));
             reader.Seek(3);
             return reader.ReadBytes(2 * TByteReader::kWindowSize + 9);
         },
         data.substr(3, 2 * TByteReader::kWindowSize + 9)},
        // Counts as `wc -l -c` gives them, the last line without a break.
        {"the text statistics",
         [&] {
             TTextInfo info(textPath);
             return std::to_string(info.Lines()) + " lines, " + std::to_string(info.Chars()) +
                    " characters";
         },
         "271405 lines, 3145745 characters"},
        {"a document read from its first MiBs",
         [&] {
             TDocumentInfo doc;
             EXPECT_TRUE(doc.Read(rtfPath));
             return doc.MetaTitle;
         },
         "Bulk"},
    };
    CheckBulkReadsLandOnACacheLine(cases);
}
