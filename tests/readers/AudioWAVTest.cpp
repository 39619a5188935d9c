#include "readers/KelAudioInfoWAV.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::string WavU16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string WavU32(std::uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)}; }

std::string Chunk(std::string_view AId, std::uint32_t ASize, std::string ABody)
{
    return std::string(AId) + WavU32(ASize) + ABody;
}

std::string Fmt(std::uint16_t AChannels, std::uint32_t ARate, std::uint32_t ABytesPerSecond)
{
    return Chunk("fmt ", 16, WavU16(1) + WavU16(AChannels) + WavU32(ARate) + WavU32(ABytesPerSecond) + WavU16(4) + WavU16(16));
}

// The data chunk's header and ABodyBytes bytes of its body.
std::string Data(std::uint32_t ASize, std::size_t ABodyBytes)
{
    return Chunk("data", ASize, std::string(ABodyBytes, '\0'));
}

std::string Riff(const std::string& AChunks)
{
    return "RIFF" + WavU32(static_cast<std::uint32_t>(AChunks.size() + 4)) + "WAVE" + AChunks;
}

std::string RF64(const std::string& AChunks)
{
    return "RF64" + WavU32(0xFFFFFFFF) + "WAVE" + AChunks;
}

// A "ds64" chunk: RIFF size (not read), data size, sample count, no table.
std::string Ds64(std::uint64_t ADataSize)
{
    const auto u64 = [](std::uint64_t v) { return WavU32(std::uint32_t(v)) + WavU32(std::uint32_t(v >> 32)); };
    return Chunk("ds64", 28, u64(0) + u64(ADataSize) + u64(0) + WavU32(0));
}

struct TWavCase {
    const char* Name;
    std::string Bytes;
    bool Result;
    TAudioInfoChannels Channels;
    std::int32_t SampleRate, BitRate;
    double Duration;
};

TEST(WAVTag, ChunkWalkTable)
{
    const std::string cd = Fmt(2, 44100, 176400);
    const TWavCase cases[] = {
        {"plain", Riff(cd + Data(1764000, 1764000)), true, aicStereo, 44100, 1411200, 10.0},
        {"data before fmt", Riff(Data(17640, 17640) + cd), true, aicStereo, 44100, 1411200, 0.1},
        {"mono, list chunk between", Riff(Fmt(1, 8000, 8000) + Chunk("LIST", 4, "INFO") + Data(4000, 4000)), true,
         aicMono, 8000, 64000, 0.5},
        {"six channels", Riff(Fmt(6, 48000, 576000) + Data(57600, 57600)), true, aicMultiChannel, 48000, 4608000, 0.1},
        {"no channels", Riff(Fmt(0, 48000, 96000) + Data(9600, 9600)), true, aicUnknown, 48000, 768000, 0.1},
        // An odd-sized chunk is followed by a pad byte; without skipping it
        // the walk would read "ata" as an identifier.
        {"odd chunk before data", Riff(cd + Chunk("note", 3, std::string("abc\0", 4)) + Data(1764, 1764)), true,
         aicStereo, 44100, 1411200, 0.01},
        {"zero bytes per second", Riff(Fmt(2, 44100, 0) + Data(100, 100)), true, aicStereo, 44100, 0, 0.0},
        // The size 0 of a chunk ends the walk before "fmt " is found.
        {"empty chunk first", Riff(Chunk("junk", 0, "") + cd + Data(100, 100)), false, aicUnknown, 0, 0, 0.0},
        {"identifier starting with NUL", Riff(std::string("\0abc", 4) + WavU32(4) + "xxxx" + cd + Data(100, 100)), false,
         aicUnknown, 0, 0, 0.0},
        {"no data chunk", Riff(cd + Chunk("LIST", 20, std::string(20, 'x'))), false, aicUnknown, 0, 0, 0.0},
        {"not WAVE", "RIFF" + WavU32(100) + "AVI " + cd + Data(100, 100), false, aicUnknown, 0, 0, 0.0},
        {"35 bytes", Riff(cd).substr(0, 35), false, aicUnknown, 0, 0, 0.0},
        // Recording not finished: the size says 0xFFFFFFFF, the file holds
        // 17,640 bytes of audio, and those count.
        {"unfinished recording", Riff(cd + Data(0xFFFFFFFF, 17640)), true, aicStereo, 44100, 1411200, 0.1},
        // A claimed size beyond the end counts only the bytes that are there.
        {"truncated data", Riff(cd + Data(1764000, 176400)), true, aicStereo, 44100, 1411200, 1.0},
        // RF64: the data size 0xFFFFFFFF stands for the 64-bit one in "ds64",
        // which may end before other chunks; without "ds64" the bytes that
        // are there count, and a data size of its own counts as in RIFF.
        {"RF64", RF64(Ds64(17640) + cd + Data(0xFFFFFFFF, 17640)), true, aicStereo, 44100, 1411200, 0.1},
        {"RF64, chunk after data", RF64(Ds64(1764) + cd + Data(0xFFFFFFFF, 1764) + Chunk("LIST", 4, "INFO")), true,
         aicStereo, 44100, 1411200, 0.01},
        {"RF64, data before fmt", RF64(Ds64(1764) + Data(0xFFFFFFFF, 1764) + cd), true, aicStereo, 44100, 1411200, 0.01},
        {"RF64 without ds64", RF64(cd + Data(0xFFFFFFFF, 1764)), true, aicStereo, 44100, 1411200, 0.01},
        {"RF64, own data size", RF64(Ds64(0) + cd + Data(1764, 1764) + Chunk("LIST", 4, "INFO")), true, aicStereo,
         44100, 1411200, 0.01},
        {"ds64 cut short", RF64(cd + Chunk("ds64", 16, std::string(8, '\0'))), false, aicUnknown, 0, 0, 0.0},
        // "ds64" counts only in RF64.
        {"ds64 in RIFF", Riff(Ds64(1764) + cd + Data(0xFFFFFFFF, 17640)), true, aicStereo, 44100, 1411200, 0.1},
        // fmt claims 16 body bytes but the file ends first.
        {"fmt cut short", Riff(Data(100, 100)) + "fmt " + WavU32(16) + WavU16(1) + WavU16(2), false, aicUnknown, 0, 0, 0.0},
    };
    for (const TWavCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TWAVTag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), c.Result);
        EXPECT_EQ(tag.Channels(), c.Channels);
        EXPECT_EQ(tag.SampleRate(), c.SampleRate);
        EXPECT_EQ(tag.BitRate(), c.BitRate);
        EXPECT_DOUBLE_EQ(tag.Duration(), c.Duration);
    }
}

// 2 GiB and more of audio is read as an unsigned size, not as negative.
TEST(WAVTag, DataOfTwoGiBHasItsDuration)
{
    TTempFolder dir;
    const std::string path = dir.File("long.wav");
    {
        const std::string head = Riff(Fmt(2, 44100, 176400) + Data(0x80000000u, 0));
        std::ofstream out(path, std::ios::binary);
        out << head;
    }
    // A sparse file: the size is there without the disk space.
    std::filesystem::resize_file(path, 44 + 0x80000000ull);
    TWAVTag tag;
    EXPECT_TRUE(tag.ReadFromFile(path));
    EXPECT_DOUBLE_EQ(tag.Duration(), 12173.943);
}

TEST(WAVTag, NamesFromTheFileName)
{
    TTempFolder dir;
    const std::string wav = Riff(Fmt(2, 44100, 176400) + Data(100, 100));
    struct TNameCase {
        const char* File;
        std::string Bytes;
        bool Result;
        const char* Artist;
        const char* Title;
    } cases[] = {
        {"Band - Song.wav", wav, true, "Band", "Song"},
        {"A - B - C.wave", wav, true, "A", "B - C"},
        {"Just a name.bwf", wav, true, "", "Just a name"},
        // Set before the file is looked at, so also for a file that is too short.
        {"Short - One.wav", wav.substr(0, 35), false, "Short", "One"},
    };
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(c.File);
        WriteBytes(dir.File(c.File), c.Bytes);
        TWAVTag tag;
        EXPECT_EQ(tag.ReadFromFile(dir.File(c.File)), c.Result);
        EXPECT_EQ(tag.Artist(), c.Artist);
        EXPECT_EQ(tag.Title(), c.Title);
    }
    TWAVTag missing;
    EXPECT_FALSE(missing.ReadFromFile(dir.File("Gone - Away.wav")));
    EXPECT_EQ(missing.Title(), "");
}

} // namespace
