// Damaged and hostile files: every reader on every prefix of every fixture,
// and on fixtures whose 32-bit fields are overwritten with 0, 0x7FFFFFFF and
// 0xFFFFFFFF. A reader may find nothing, but it must return (no exception
// other than its typed errors, no hang) and, under the sanitizer run, touch
// no byte it does not own. Allocations beyond the data are caught by the
// fuzz targets' allocation limit.
#include "readers/KelAudioInfoAPE.h"
#include "readers/KelAudioInfoMP3.h"
#include "readers/KelAudioInfoWAV.h"
#include "readers/KelAudioInfoWMA.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> Fixtures()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DORVANE_TEST_DATA_DIR) + "/audio")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".ffprobe" && ext != ".mediainfo" && ext != ".mutagen")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every reader in turn, as the audio front end would call them.
void ReadAll(std::string_view ABytes)
{
    TByteReader reader(ABytes);
    TID3v1Tag v1;
    const std::int32_t v1Code = v1.ReadFromStream(reader);
    EXPECT_TRUE(v1Code == kID3Read || v1Code == kID3ShortRead || v1Code == kID3NoTag);
    TID3v2Tag v2;
    v2.ReadFromStream(reader);
    v2.GetTitle();
    v2.GetGenre();
    v2.GetComment();
    const std::uint64_t start = v2.Exists ? std::uint64_t(std::uint32_t(v2.Size)) : 0;
    reader.Seek(std::min<std::uint64_t>(start, reader.Size()));
    TMpegInfo mpeg;
    const std::int32_t mpegCode = mpeg.ReadFromStream(reader);
    EXPECT_EQ(mpegCode == 0, mpeg.Found);
    if (mpeg.Found) {
        EXPECT_GE(mpeg.FramePos, 0);
        EXPECT_LT(mpeg.FramePos, std::int64_t(ABytes.size()));
        EXPECT_GT(mpeg.Duration, 0);
    }
    TWMATag wma;
    wma.ReadFromStream(reader);
    TWAVTag wav;
    wav.ReadFromStream(reader);
    EXPECT_GE(wav.Duration(), 0);
    TAPEv2Tag ape;
    reader.Seek(0);
    ape.ReadFromStream(reader);
    EXPECT_EQ(reader.Pos(), 0u);
    for (const auto& frame : ape.Frames) {
        EXPECT_LE(frame->Stream.size(), ABytes.size());
        frame->GetText();
    }
}

TEST(HostileInputs, EveryPrefixOfEveryFixture)
{
    for (const std::string& file : Fixtures()) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(file);
        ASSERT_FALSE(bytes.empty());
        for (std::size_t n = 0; n <= bytes.size(); ++n)
            EXPECT_NO_THROW(ReadAll(std::string_view(bytes).substr(0, n))) << n << " bytes";
    }
}

TEST(HostileInputs, SizeAndCountFieldsSetToExtremes)
{
    // Sizes and counts sit near the start (RIFF, ASF, ID3v2 headers) and
    // near the end (APE footer, ID3v1); every aligned 32-bit place there is
    // overwritten in turn.
    const std::uint32_t values[] = {0, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const std::string& file : Fixtures()) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(file);
        std::vector<std::size_t> places;
        for (std::size_t p = 0; p + 4 <= std::min<std::size_t>(bytes.size(), 768); p += 2)
            places.push_back(p);
        for (std::size_t p = bytes.size() >= 192 ? bytes.size() - 192 : 0; p + 4 <= bytes.size(); p += 2)
            places.push_back(p);
        for (const std::size_t p : places)
            for (const std::uint32_t v : values)
                for (const bool bigEndian : {false, true}) {
                    std::string damaged = bytes;
                    for (int i = 0; i < 4; ++i)
                        damaged[p + std::size_t(i)] = char(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
                    EXPECT_NO_THROW(ReadAll(damaged)) << "at " << p << " value " << v;
                }
    }
}

TEST(HostileInputs, FilesThatEndWhileBeingRead)
{
    // A real file cut short behaves like the prefix in memory.
    TTempFolder dir;
    const std::string bytes = ReadBytes(std::string(DORVANE_TEST_DATA_DIR) + "/audio/ffmpeg-wmav2-22k-mono.wma");
    // Its header object ends at byte 852.
    for (const std::size_t n : {std::size_t(0), std::size_t(15), std::size_t(200), std::size_t(851), std::size_t(852)}) {
        WriteBytes(dir.File("cut.wma"), bytes.substr(0, n));
        TWMATag tag;
        EXPECT_EQ(tag.ReadFromFile(dir.File("cut.wma")), n >= 852) << n;
        EXPECT_EQ(tag.Valid, n >= 852) << n;
    }
}

} // namespace
