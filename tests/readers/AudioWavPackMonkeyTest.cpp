// WavPack and Monkey's Audio: layouts and mode texts over crafted headers,
// wavpack-made fixtures against wvunpack -s and ffprobe (see
// tests/readers/data/make_stream_fixtures.sh), hostile sizes.
#include "readers/KelAudioInfo.h"
#include "readers/KelAudioInfoMONKEY.h"
#include "readers/KelAudioInfoWAVPACK.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

const std::string kWavPackDir = std::string(DORVANE_TEST_DATA_DIR) + "/audio/";

std::string LE16(std::uint32_t AValue)
{
    return {char(AValue & 0xFF), char((AValue >> 8) & 0xFF)};
}
std::string WavPackLE32(std::uint32_t AValue)
{
    return LE16(AValue & 0xFFFF) + LE16(AValue >> 16);
}

// An ID3v2 tag of AVersion holding ABody, with a footer when AFooter is set
// (version 2.4 only); the size field counts the body alone.
std::string ID3v2(int AVersion, const std::string& ABody, bool AFooter = false)
{
    const std::uint32_t n = std::uint32_t(ABody.size());
    const std::string size = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
    const std::string rest = std::string{char(AVersion), 0, char(AFooter ? 0x10 : 0)} + size;
    return "ID3" + rest + ABody + (AFooter ? "3DI" + rest : std::string());
}

std::string WvBlock(std::uint32_t ABlockSize, std::uint32_t ATotal, std::uint32_t ABlockSamples, std::uint32_t AFlags,
                    const std::string& ABody = std::string())
{
    return "wvpk" + WavPackLE32(ABlockSize) + LE16(0x0410) + LE16(0) + WavPackLE32(ATotal) + WavPackLE32(0) + WavPackLE32(ABlockSamples) +
           WavPackLE32(AFlags) + WavPackLE32(0) + ABody;
}

TEST(WavPack, BlockLayout)
{
    const std::uint32_t rate44 = 9u << 23;
    const std::string v23 = ID3v2(3, "TIT2" + std::string(16, '\0'));
    const std::string v24 = ID3v2(4, std::string(20, '\0'), true);
    const struct {
        const char* Name;
        std::string Bytes;
        bool Result;
        std::int32_t Rate;
        std::int32_t Bits;
        TAudioInfoChannels Channels;
        double Duration;
        const char* Encoder;
        // Bytes in front of the stream.
        std::size_t Front = 0;
    } cases[] = {
        {"44.1 kHz 16-bit", WvBlock(24, 441000, 1000, rate44 | 1, std::string(100, '\0')), true, 44100, 16, aicStereo,
         10.0, "lossless"},
        {"mono", WvBlock(24, 441000, 1000, rate44 | 1 | 4), true, 44100, 16, aicMono, 10.0, "lossless"},
        {"very fast", WvBlock(24, 441000, 1000, rate44 | 1, std::string("xx\x65\x02\x06", 5)), true, 44100, 16,
         aicStereo, 10.0, "lossless (very fast)"},
        {"hybrid high", WvBlock(24, 441000, 1000, rate44 | 1 | 8, std::string("\x65\x02\x08", 3)), true, 44100, 16,
         aicStereo, 10.0, "hybrid lossy (high)"},
        // Index 15: the rate is in the sample-rate sub-block (ID 0x27, here
        // with the odd-size flag: 3 bytes in 2 words), behind other
        // sub-blocks, one of them with a three-byte size. Without one the
        // rate and all that hangs on it stay 0.
        {"rate index 15", WvBlock(24 + 6, 176400, 1000, (15u << 23) | 2, std::string("\x67\x02\x10\xB1\x02\x00", 6)),
         true, 176400, 24, aicStereo, 1.0, "lossless"},
        {"rate behind other sub-blocks",
         WvBlock(24 + 18, 88200, 1000, (15u << 23) | 2,
                 std::string("\x28\x01xy" "\xA1\x02\x00\x00" "abcd" "\x67\x02\x10\xB1\x02\x00", 18)),
         true, 176400, 24, aicStereo, 0.5, "lossless"},
        {"rate index 15 without a rate", WvBlock(24, 44100, 1000, (15u << 23) | 3), true, 0, 32, aicStereo, 0, "lossless"},
        {"rate sub-block behind the block's end",
         WvBlock(24 + 2, 176400, 1000, (15u << 23) | 2, std::string("\x28\x00\x67\x02\x10\xB1\x02\x00", 8)), true, 0,
         24, aicStereo, 0, "lossless"},
        {"rate sub-block cut short", WvBlock(24 + 4, 176400, 1000, (15u << 23) | 2, std::string("\x27\x01\x10\xB1", 4)),
         true, 0, 24, aicStereo, 0, "lossless"},
        // Unknown total: the blocks' own counts are added up.
        {"summed blocks", WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1) + WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1),
         true, 44100, 16, aicStereo, 1.0, "lossless"},
        // A last block cut inside its header adds nothing it does not hold.
        {"cut last block",
         WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1) + WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1).substr(0, 12), true,
         44100, 16, aicStereo, 0.5, "lossless"},
        // Block sizes that do not fit: the count walk ends at the data's end.
        // (A size of 0 points into the block's own header: one block.)
        {"block size 0", WvBlock(0, 0, 44100, rate44 | 1) + WvBlock(0, 0, 44100, rate44 | 1), true, 44100, 16,
         aicStereo, 1.0, "lossless"},
        {"block size 0xFFFFFFFF", WvBlock(0xFFFFFFFF, 0, 44100, rate44 | 1), true, 44100, 16, aicStereo, 1.0,
         "lossless"},
        {"not WavPack", std::string(64, 'x'), false, 0, 0, aicMultiChannel, 0, ""},
        // Taggers put an ID3v2 tag in front: the stream begins behind its
        // header, body and (version 2.4) footer. Three bare letters are none.
        {"behind a bare ID3", "ID3" + WvBlock(24, 441000, 1000, rate44 | 1), false, 0, 0, aicMultiChannel, 0, ""},
        {"behind ID3v2.3", v23 + WvBlock(24, 441000, 1000, rate44 | 1), true, 44100, 16, aicStereo, 10.0, "lossless",
         v23.size()},
        {"behind ID3v2.4 with a footer",
         v24 + WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1 | 4) +
             WvBlock(24, 0xFFFFFFFF, 22050, rate44 | 1 | 4, std::string("\x65\x02\x02", 3)),
         true, 44100, 16, aicMono, 1.0, "lossless (fast)", v24.size()},
        {"behind ID3v2.4 without its footer", ID3v2(4, std::string(20, '\0'), true).substr(0, 30) +
             WvBlock(24, 441000, 1000, rate44 | 1), false, 0, 0, aicMultiChannel, 0, ""},
        {"behind an ID3v2 tag past the end", ID3v2(3, std::string(100, '\0')).substr(0, 50) +
             WvBlock(24, 441000, 1000, rate44 | 1), false, 0, 0, aicMultiChannel, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TWavePackTag tag;
        EXPECT_EQ(tag.ReadFromReader(reader), c.Result);
        EXPECT_EQ(tag.SampleRate, c.Rate);
        EXPECT_EQ(tag.Bits, c.Bits);
        EXPECT_EQ(tag.GetChannels(), c.Channels);
        EXPECT_DOUBLE_EQ(tag.Duration, c.Duration);
        EXPECT_EQ(tag.Encoder, c.Encoder);
        if (c.Duration > 0) { // the file from the stream's start counts
            EXPECT_EQ(tag.Bitrate, std::int32_t(std::nearbyint(double(c.Bytes.size() - c.Front) * 8 / c.Duration)));
        } else {
            EXPECT_EQ(tag.Bitrate, 0);
        }
    }
}

TEST(WavPack, RiffModeTexts)
{
    const struct {
        std::uint16_t Bits, Flags;
        const char* Text;
    } cases[] = {
        {2, 0x10, "5-bit lossy high"},       {2, 0x2, "5-bit lossy fast"},          {5, 0, "8-bit lossy"},
        {1, 0x400, "hybrid lossy"},          {1, 0x480, "hybrid lossless"},         {1, 0x8400, "hybrid lossy (high)"},
        {0, 0, "lossless (fast mode)"},      {0, 0x8010, "lossless (high mode)"},  {0, 0x10, "lossless"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWavePackTag::RiffModeText(c.Bits, c.Flags), c.Text) << c.Bits << " " << c.Flags;
    // The old RIFF-wrapped layout: "fmt " figures, then the header in "data".
    const std::string fmt = LE16(1) + LE16(2) + WavPackLE32(44100) + WavPackLE32(176400) + LE16(4) + LE16(16);
    const auto header = [](std::uint32_t ABlockSize) {
        return "wvpk" + WavPackLE32(ABlockSize) + LE16(3) + LE16(2) + LE16(0x10) + LE16(0) + WavPackLE32(441000) +
               std::string(16, '\0');
    };
    const std::string wv = header(20);
    const std::string bytes = "RIFF" + WavPackLE32(0) + "WAVE" + "fmt " + WavPackLE32(16) + fmt + "data" + WavPackLE32(36) + wv;
    TByteReader reader(bytes);
    TWavePackTag tag;
    ASSERT_TRUE(tag.ReadFromReader(reader));
    EXPECT_EQ(tag.Version, 3);
    EXPECT_EQ(tag.Encoder, "5-bit lossy high");
    EXPECT_EQ(tag.GetChannels(), aicStereo);
    EXPECT_DOUBLE_EQ(tag.Duration, 10.0);
    EXPECT_EQ(tag.Bitrate, std::int32_t(std::nearbyint((double(bytes.size()) - 20) * 8 / 10)));
    // The same behind an ID3v2 tag: the same figures, its bytes are no
    // part of the stream's.
    const std::string tagged = ID3v2(3, std::string(3000, '\0')) + bytes;
    TByteReader taggedReader(tagged);
    TWavePackTag behind;
    ASSERT_TRUE(behind.ReadFromReader(taggedReader));
    EXPECT_EQ(behind.Version, 3);
    EXPECT_EQ(behind.Encoder, "5-bit lossy high");
    EXPECT_DOUBLE_EQ(behind.Duration, 10.0);
    EXPECT_EQ(behind.Bitrate, tag.Bitrate);
    // A block larger than the file leaves the rate the "fmt " chunk gives
    // (176,400 bytes a second), never a negative one.
    const std::string huge = "RIFF" + WavPackLE32(0) + "WAVE" + "fmt " + WavPackLE32(16) + fmt + "data" +
                             WavPackLE32(36) + header(0xF0000000);
    TByteReader hugeReader(huge);
    TWavePackTag hugeBlock;
    ASSERT_TRUE(hugeBlock.ReadFromReader(hugeReader));
    EXPECT_DOUBLE_EQ(hugeBlock.Duration, 10.0);
    EXPECT_EQ(hugeBlock.Bitrate, 1411);
}

// Answer lines "key: value" of wvunpack -s and key=value of ffprobe.
std::string Field(const std::string& AFile, const std::string& AKey)
{
    const std::string text = ReadBytes(kWavPackDir + AFile);
    const std::size_t at = text.find(AKey);
    if (at == std::string::npos)
        return "<missing " + AKey + ">";
    std::size_t from = at + AKey.size();
    while (from < text.size() && (text[from] == ' ' || text[from] == ':' || text[from] == '='))
        ++from;
    return text.substr(from, text.find('\n', from) - from);
}

TEST(WavPack, FixturesAgreeWithWvunpack)
{
    const struct {
        const char* File;
        const char* Title;
        const char* Encoder;
        TAudioInfoChannels Channels;
        int Bits = 16;
    } cases[] = {
        {"wv-high-stereo.wv", "Wv Title", "lossless (high)", aicStereo},
        {"wv-fast-mono.wv", "Fast Mono", "lossless (fast)", aicMono},
        {"wv-extra-untagged.wv", "", "lossless", aicStereo},
        {"wv-hybrid.wv", "Hybrid", "hybrid lossy", aicStereo},
        // 176.4 kHz: not in the header's table, read from the sub-block.
        {"wv-rate-176k.wv", "", "lossless", aicStereo, 24},
        // 5.1: each frame a run of four blocks (2 + 1 + 1 + 2 channels).
        {"wv-pcm-5.1.wv", "", "lossless", aicMultiChannel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TWavePackTag tag;
        // The untagged file reads too: the stream header decides.
        ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + c.File));
        const std::string probe = std::string(c.File) + ".ffprobe";
        EXPECT_EQ(tag.SampleRate, std::stoi(Field(probe, "sample_rate")));
        EXPECT_EQ(tag.GetChannels(), c.Channels);
        EXPECT_EQ(tag.ChannelCount, std::stoi(Field(probe, "channels")));
        EXPECT_NEAR(tag.Duration, std::stod(Field(probe, "duration")), 1e-6);
        EXPECT_EQ(tag.Title, c.Title);
        EXPECT_EQ(tag.Bits, c.Bits); // wvunpack: "16-bit ints"
        EXPECT_NE(Field(std::string(c.File) + ".wvunpack", "source").find(std::to_string(c.Bits) + "-bit"),
                  std::string::npos);
        EXPECT_EQ(tag.Encoder.substr(0, std::string(c.Encoder).size()), c.Encoder);
    }
    // Files without a total in their header: the blocks are counted, each
    // frame once. The same 5.1 file packed from a pipe; four channels in
    // four 1 s frames whose second frame's last block lost its final flag
    // (the third frame's initial block still begins a frame). ffprobe gives
    // no duration; wvunpack's is in hundredths (4.00 s for the second).
    for (const char* file : {"wv-pcm-5.1-no-total.wv", "wv-frame-without-final-flag.wv"}) {
        SCOPED_TRACE(file);
        TWavePackTag tag;
        ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + file));
        EXPECT_EQ(tag.Samples, 0xFFFFFFFFll);
        EXPECT_EQ(tag.ChannelCount, std::stoi(Field(file + std::string(".wvunpack"), "channels")));
        const std::string duration = Field(file + std::string(".wvunpack"), "duration");
        ASSERT_EQ(duration.substr(0, 5), "0:00:");
        EXPECT_NEAR(tag.Duration, std::stod(duration.substr(5)), 0.005);
    }
    TAudioInfo info(kWavPackDir + "wv-high-stereo.wv");
    EXPECT_EQ(info.Format, aifWV);
    EXPECT_EQ(info.Artist, "Wv Artist");
    EXPECT_EQ(info.Track, ""); // "0" is emptied
    EXPECT_EQ(info.Duration, 2);
    TAudioInfo untagged(kWavPackDir + "wv-extra-untagged.wv");
    EXPECT_EQ(untagged.Format, aifWV);
    EXPECT_EQ(untagged.Title, "wv-extra-untagged");
    // ffprobe: 176400 Hz, 0.1 s, 392000 bit/s over the whole file.
    TAudioInfo highRate(kWavPackDir + "wv-rate-176k.wv");
    EXPECT_EQ(highRate.SampleRate, 176400);
    EXPECT_DOUBLE_EQ(highRate.DurationExact, 0.1);
    EXPECT_EQ(highRate.BitRate, 383); // 392000 / 1024
    // The same file without its sample-rate sub-block (its ID turned into
    // an unknown one): no rate, duration or bit rate, the channels stay.
    std::string bytes = ReadBytes(kWavPackDir + "wv-rate-176k.wv");
    const std::size_t rate = bytes.find(std::string("\x67\x02\x10\xB1\x02", 5));
    ASSERT_NE(rate, std::string::npos);
    bytes[rate] = '\x7F';
    TTempFolder dir;
    WriteBytes(dir.File("no-rate.wv"), bytes);
    TAudioInfo noRate(dir.File("no-rate.wv"));
    EXPECT_EQ(noRate.Format, aifWV);
    EXPECT_EQ(noRate.SampleRate, 0);
    EXPECT_EQ(noRate.DurationExact, 0);
    EXPECT_EQ(noRate.BitRate, 0);
    EXPECT_EQ(noRate.Channels, aicStereo);
}

// wavpack of a 0.5 s DSD64 stereo DSF (make_stream_fixtures.sh): the block
// header counts bytes of eight 1-bit samples, at the table's rate (88200)
// shifted left by the DSD sub-block's first byte (2). Duration and bit rate
// are ffprobe's and mutagen's; the sample rate is the 1-bit rate wvunpack
// gives for the file and mutagen for its DSF source, 2822400 Hz, where
// ffprobe and mutagen give the .wv's bytes per second, an eighth of it.
TEST(WavPack, DsdFixtureAgreesWithFfprobeMutagenAndWvunpack)
{
    const std::string file = "wv-dsd64-stereo.wv";
    const std::string probe = file + ".ffprobe";
    const std::string answers = file + ".answers";
    const std::int32_t oneBitRate = std::stoi(Field(answers, "mutagen_dsf_sample_rate"));
    ASSERT_EQ(oneBitRate, 8 * std::stoi(Field(probe, "sample_rate")));
    EXPECT_NE(Field(file + ".wvunpack", "source").find("1-bit DSD at " + std::to_string(oneBitRate) + " Hz"),
              std::string::npos);
    TWavePackTag tag;
    ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + file));
    EXPECT_NEAR(tag.Duration, std::stod(Field(probe, "duration")), 1e-9);
    EXPECT_NEAR(tag.Duration, std::stod(Field(answers, "mutagen_length")), 1e-9);
    EXPECT_EQ(tag.Bitrate, std::stoi(Field(answers, "bit_rate")));
    EXPECT_EQ(tag.SampleRate, oneBitRate);
    EXPECT_EQ(tag.Bits, 1);
    EXPECT_EQ(tag.GetChannels(), aicStereo);
    TAudioInfo info(kWavPackDir + file);
    EXPECT_EQ(info.Format, aifWV);
    EXPECT_DOUBLE_EQ(info.DurationExact, 0.5);
    EXPECT_EQ(info.BitRate, std::int32_t(std::nearbyint(std::stod(Field(answers, "bit_rate")) / 1024)));
    EXPECT_EQ(info.SampleRate, oneBitRate);
    // Without the DSD sub-block (its ID turned into an unknown one) the
    // rate is unknown: no rate, duration or bit rate, the channels stay.
    // The sub-block stands at 142: ID 0x0E with the large and odd flags,
    // 15289 words, shift 2.
    std::string bytes = ReadBytes(kWavPackDir + file);
    ASSERT_EQ(bytes.substr(142, 5), std::string("\xCE\xB9\x3B\x00\x02", 5));
    bytes[142] = '\xFF';
    TTempFolder dir;
    WriteBytes(dir.File("no-dsd-block.wv"), bytes);
    TAudioInfo noShift(dir.File("no-dsd-block.wv"));
    EXPECT_EQ(noShift.Format, aifWV);
    EXPECT_EQ(noShift.SampleRate, 0);
    EXPECT_EQ(noShift.DurationExact, 0);
    EXPECT_EQ(noShift.BitRate, 0);
    EXPECT_EQ(noShift.Channels, aicStereo);
    // DSD64 5.1 from a DSDIFF source: the 1-bit rate and six channels of
    // wvunpack and ffprobe over a frame of four blocks.
    const std::string surround = "wv-dsd64-5.1.wv";
    TWavePackTag six;
    ASSERT_TRUE(six.ReadFromFile(kWavPackDir + surround));
    EXPECT_EQ(six.SampleRate, 8 * std::stoi(Field(surround + ".ffprobe", "sample_rate")));
    EXPECT_NE(Field(surround + ".wvunpack", "source").find("1-bit DSD at " + std::to_string(six.SampleRate) + " Hz"),
              std::string::npos);
    EXPECT_NEAR(six.Duration, std::stod(Field(surround + ".ffprobe", "duration")), 1e-6);
    EXPECT_EQ(six.ChannelCount, std::stoi(Field(surround + ".ffprobe", "channels")));
    EXPECT_EQ(six.GetChannels(), aicMultiChannel);
}

// wavpack keeps a source header above a megabyte in blocks of their own,
// with no samples, no rate index and no DSD flag, ahead of the sound
// (make_stream_fixtures.sh; kept out of audio/, whose every prefix other
// tests read). The figures are those of the first block with samples:
// ffprobe's duration and rate (for DSD the bytes per second, an eighth of
// the 1-bit rate), wvunpack's sample format.
TEST(WavPack, SourceHeaderBlocksAheadOfTheSound)
{
    const std::string dir = std::string(DORVANE_TEST_DATA_DIR) + "/audio-large/";
    const struct {
        const char* File;
        int RateFactor;
        const char* Source;
    } cases[] = {
        {"wv-pcm-wrapper-blocks-first.wv", 1, "16-bit ints at "},
        {"wv-dsd-wrapper-blocks-first.wv", 8, "1-bit DSD at "},
    };
    const auto field = [](const std::string& AFile, const std::string& AKey) {
        return Field("../audio-large/" + AFile, AKey);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string probe = std::string(c.File) + ".ffprobe";
        const std::int32_t rate = c.RateFactor * std::stoi(field(probe, "sample_rate"));
        ASSERT_EQ(field(std::string(c.File) + ".wvunpack", "source"), c.Source + std::to_string(rate) + " Hz");
        TWavePackTag tag;
        ASSERT_TRUE(tag.ReadFromFile(dir + c.File));
        EXPECT_EQ(tag.SampleRate, rate);
        EXPECT_EQ(tag.Bits, c.RateFactor == 8 ? 1 : 16);
        EXPECT_NEAR(tag.Duration, std::stod(field(probe, "duration")), 1e-6);
        EXPECT_EQ(tag.GetChannels(), aicStereo);
        EXPECT_EQ(tag.Encoder.substr(0, 8), "lossless");
    }
}

// A Monkey's Audio header of the descriptor layout (3980 on).
std::string MacNew(std::uint32_t AVersion, std::uint32_t ADescriptorBytes, std::uint32_t ALevel,
                   std::uint32_t ABlocksPerFrame, std::uint32_t AFinal, std::uint32_t AFrames, std::uint32_t ABits,
                   std::uint32_t AChannels, std::uint32_t ARate)
{
    std::string d = "MAC " + LE16(AVersion) + LE16(0) + WavPackLE32(ADescriptorBytes) + WavPackLE32(24) + WavPackLE32(0) + WavPackLE32(44) +
                    WavPackLE32(0) + WavPackLE32(0) + WavPackLE32(0) + std::string(16, '\0');
    if (ADescriptorBytes > 52 && ADescriptorBytes < 1000)
        d += std::string(ADescriptorBytes - 52, 'p');
    return d + LE16(ALevel) + LE16(0) + WavPackLE32(ABlocksPerFrame) + WavPackLE32(AFinal) + WavPackLE32(AFrames) + LE16(ABits) +
           LE16(AChannels) + WavPackLE32(ARate);
}

std::string MacOld(std::uint32_t AVersion, std::uint32_t ALevel, std::uint32_t AFlags, std::uint32_t AChannels,
                   std::uint32_t AFrames, std::uint32_t AFinal, std::uint32_t APeak)
{
    return "MAC " + LE16(AVersion) + LE16(ALevel) + LE16(AFlags) + LE16(AChannels) + WavPackLE32(44100) + WavPackLE32(44) +
           WavPackLE32(0) + WavPackLE32(AFrames) + WavPackLE32(AFinal) + WavPackLE32(APeak);
}

TEST(MonkeysAudio, LayoutsAndBlocksPerFrame)
{
    const struct {
        const char* Name;
        std::string Bytes;
        bool Result;
        std::int64_t Samples;
        const char* Level;
        TAudioInfoChannels Channels;
    } cases[] = {
        {"3990", MacNew(3990, 52, 2000, 73728, 1000, 1000, 16, 2, 44100), true, 73655272, "Normal", aicStereo},
        {"descriptor 56", MacNew(3990, 56, 3000, 1000, 10, 2, 16, 6, 44100), true, 1010, "High", aicMultiChannel},
        {"descriptor 2^32-1", MacNew(3990, 0xFFFFFFFF, 2000, 1000, 10, 2, 16, 2, 44100), false, 0, "", aicUnknown},
        {"level 2500", MacNew(3990, 52, 2500, 1000, 10, 2, 16, 1, 44100), true, 1010, "2500", aicMono},
        {"level 7000", MacNew(3990, 52, 7000, 1000, 10, 2, 16, 1, 44100), true, 1010, "7000", aicMono},
        {"old 3950", MacOld(3950, 2000, 0, 2, 2, 10, 0), true, 294912 + 10, "Normal", aicStereo},
        {"old 3850 level 4000", MacOld(3850, 4000, 0, 2, 2, 10, 0), true, 73728 + 10, "Extra High", aicStereo},
        {"old 3850 level 3000", MacOld(3850, 3000, 0, 2, 2, 10, 0), true, 9216 + 10, "High", aicStereo},
        {"short", MacOld(3850, 3000, 0, 2, 2, 10, 0).substr(0, 20), false, 0, "", aicUnknown},
        {"zero rate", MacNew(3990, 52, 2000, 1000, 10, 2, 16, 2, 0), false, 1010, "Normal", aicStereo},
        // 2^32-1 frames of 2^32-1 blocks: no signed overflow; the total is capped.
        {"huge counts", MacNew(3990, 52, 2000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 16, 2, 44100), true,
         INT64_MAX, "Normal", aicStereo},
        // Taggers put an ID3v2 tag in front: the header follows its header,
        // body and (version 2.4) footer. Three bare letters are none.
        {"behind a bare ID3", "ID3" + MacOld(3850, 3000, 0, 2, 2, 10, 0), false, 0, "", aicUnknown},
        {"behind ID3v2.3", ID3v2(3, "TIT2" + std::string(3929, '\0')) + MacOld(3850, 3000, 0, 2, 2, 10, 0), true,
         9216 + 10, "High", aicStereo},
        {"behind ID3v2.4 with a footer",
         ID3v2(4, std::string(20, '\0'), true) + MacNew(3990, 56, 2000, 1000, 10, 2, 16, 6, 44100), true, 1010,
         "Normal", aicMultiChannel},
        {"behind ID3v2.2", ID3v2(2, std::string(7, '\0')) + MacOld(3950, 2000, 0, 1, 2, 10, 0), true, 294912 + 10,
         "Normal", aicMono},
        {"behind an ID3v2 tag past the end", ID3v2(3, std::string(100, '\0')).substr(0, 50) +
             MacOld(3850, 3000, 0, 2, 2, 10, 0), false, 0, "", aicUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TMonkeysAudioTag tag;
        EXPECT_EQ(tag.ReadFromReader(reader), c.Result);
        EXPECT_EQ(tag.TotalSamples, c.Samples);
        EXPECT_EQ(tag.CompressionModeStr, c.Level);
        EXPECT_EQ(tag.GetChannels(), c.Channels);
    }
    const std::string bytes = MacNew(3990, 52, 2000, 73728, 1000, 1000, 16, 2, 44100);
    TByteReader reader(bytes);
    TMonkeysAudioTag tag;
    ASSERT_TRUE(tag.ReadFromReader(reader));
    EXPECT_EQ(tag.VersionStr, "3.99");
    EXPECT_NEAR(tag.Duration, 1670.187, 0.001);
    EXPECT_EQ(tag.Bitrate, std::llround(double(tag.FileSize) * 8 * 44100 / 73655272.0));
    // Behind an ID3v2 tag the bit rate is the stream's, in both layouts; an
    // APE tag at the end still counts.
    const std::string item = WavPackLE32(1) + WavPackLE32(0) + "Title" + std::string(1, '\0') + "T";
    const auto apeFooter = [&](std::uint32_t AFlags) {
        return "APETAGEX" + WavPackLE32(2000) + WavPackLE32(std::uint32_t(item.size()) + 32) + WavPackLE32(1) +
               WavPackLE32(AFlags) + std::string(8, '\0');
    };
    const std::string apeTag = apeFooter(0xA0000000) + item + apeFooter(0x80000000);
    const std::string shortStream = MacNew(3990, 52, 2000, 1000, 10, 2, 16, 2, 44100);
    const std::string withApe = shortStream + std::string(500, 'd') + apeTag;
    for (const std::string& stream : {shortStream, MacOld(3850, 3000, 0, 2, 2, 10, 0), withApe}) {
        TByteReader alone(stream);
        TMonkeysAudioTag untagged;
        ASSERT_TRUE(untagged.ReadFromReader(alone));
        ASSERT_GT(untagged.Bitrate, 0);
        for (const std::string& front : {ID3v2(3, std::string(4000, '\0')), ID3v2(4, std::string(20, '\0'), true)}) {
            const std::string file = front + stream;
            TByteReader reader(file);
            TMonkeysAudioTag behind;
            ASSERT_TRUE(behind.ReadFromReader(reader));
            EXPECT_EQ(behind.FileSize, std::int64_t(file.size()));
            EXPECT_EQ(behind.Title, untagged.Title);
            EXPECT_EQ(behind.Bitrate, untagged.Bitrate);
        }
    }
    TByteReader apeReader(withApe);
    TMonkeysAudioTag ape;
    ASSERT_TRUE(ape.ReadFromReader(apeReader));
    EXPECT_EQ(ape.Title, "T");
    EXPECT_EQ(ape.Bitrate, std::llround(double(withApe.size()) * 8 * 44100 / 1010.0));
    // Old layout, flags 0x21 and peak 16384: 8 bits, 16384 / 256 × 0.5 × 100.
    const std::string oldBytes = MacOld(3850, 3000, 0x21, 2, 2, 10, 16384);
    TByteReader oldReader(oldBytes);
    TMonkeysAudioTag old;
    ASSERT_TRUE(old.ReadFromReader(oldReader));
    EXPECT_EQ(old.Bits, 8);
    EXPECT_TRUE(old.HasPeakLevel);
    EXPECT_DOUBLE_EQ(old.PeakLevelRatio, 3200.0);
}

// A header claiming one sample at 1,536,000 Hz, the highest rate a header
// may give, in a file of 800 GB (sparse): its bit rate, about 10^19 bit/s,
// is past 64 bits and is none, not the smallest 64-bit number.
TEST(MonkeysAudio, BitRatePastSixtyFourBitsIsNone)
{
    TTempFolder dir;
    const std::string path = dir.File("rate-past-64-bits.ape");
    WriteBytes(path, MacNew(3990, 52, 2000, 1, 1, 1, 16, 2, 1536000));
    std::filesystem::resize_file(path, 800000000000);
    TMonkeysAudioTag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.TotalSamples, 1);
    EXPECT_EQ(tag.Bitrate, 0);
    TAudioInfo info(path);
    EXPECT_EQ(info.BitRate, 0);
}

// A rate or channel count no file has fails the read, as the limits of a
// WMA header do: a fuzzed rate field 0xA3000001 showed -1,560,281,087 Hz and
// a length of microseconds. The limits themselves are read.
TEST(MonkeysAudio, RatesAndChannelCountsNoFileHasFailTheRead)
{
    const struct {
        const char* Name;
        std::uint32_t Rate;
        std::uint32_t Channels;
        bool Result;
    } cases[] = {
        {"rate 0xA3000001", 0xA3000001, 2, false}, {"rate 1,536,001", 1536001, 2, false},
        {"rate 1,536,000", 1536000, 2, true},      {"rate 0", 0, 2, false},
        {"rate 1", 1, 2, true},                    {"no channel", 44100, 0, false},
        {"33 channels", 44100, 33, false},         {"50,688 channels", 44100, 50688, false},
        {"32 channels", 44100, 32, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::string& bytes :
             {MacNew(3990, 52, 2000, 73728, 1000, 1000, 16, c.Channels, c.Rate),
              "MAC " + LE16(3850) + LE16(2000) + LE16(0) + LE16(c.Channels) + WavPackLE32(c.Rate) +
                  std::string(24, '\1')}) {
            TByteReader reader(bytes);
            TMonkeysAudioTag tag;
            EXPECT_EQ(tag.ReadFromReader(reader), c.Result);
            EXPECT_EQ(tag.Duration > 0, c.Result);
            if (!c.Result) {
                EXPECT_EQ(tag.Bitrate, 0);
            }
        }
    }
    // The fixture script's file with that rate: ffprobe refuses it (mutagen
    // and mediainfo give 2,734,686,209 Hz); the list shows no value at all.
    const std::string file = "mac-impossible-rate.ape";
    EXPECT_EQ(Field(file + ".answers", "ffprobe_error").substr(0, 19), "Invalid sample rate");
    TAudioInfo info;
    EXPECT_FALSE(info.Read(kWavPackDir + file));
    EXPECT_EQ(info.Format, aifUnknow);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.DurationExact, 0);
    EXPECT_EQ(info.BitRate, 0);
    EXPECT_EQ(info.Channels, aicUnknown);
    EXPECT_EQ(info.Title, "mac-impossible-rate");
}

// A Monkey's Audio file behind a 3,943-byte ID3v2.3 tag (with an APE tag),
// a WavPack file behind one of version 2.4 with a footer (without): the
// figures are ffprobe's; the bit rate, in kbit/s of 1024, is ffprobe's of
// the same file without the ID3v2 tag (make_id3v2_cover_fixtures.sh cuts it
// off), the whole of that file; the titles the APE tag's as mutagen reads
// it, else the file name: the ID3v2 tag's title is not read. Its leading
// bytes send a file of any name to the right reader.
TEST(WavPackMonkeys, FilesBehindAnID3v2TagAgreeWithFfprobe)
{
    const struct {
        const char* File;
        TAudioInfoFormat Format;
        const char* Title;
        const char* WithoutTag;
    } cases[] = {
        {"mac-behind-id3v2.ape", aifAPE, "Mac Title Behind ID3v2", "mac-one-frame.ape"},
        {"wv-behind-id3v2.wv", aifWV, "wv-behind-id3v2", "wv-quiet.wv"},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string answers = std::string(c.File) + ".answers";
        // The ID3v2 title is the text of the tag's first frame.
        const std::string bytes = ReadBytes(kWavPackDir + c.File);
        ASSERT_EQ(bytes.substr(0, 3), "ID3");
        EXPECT_EQ(bytes.find(Field(answers, "mutagen_id3v2_title")), 10u + 11u);
        TAudioInfo info;
        ASSERT_TRUE(info.Read(kWavPackDir + c.File));
        EXPECT_EQ(info.Format, c.Format);
        EXPECT_EQ(info.SampleRate, std::stoi(Field(answers, "sample_rate")));
        EXPECT_EQ(std::stoi(Field(answers, "channels")), 2);
        EXPECT_EQ(info.Channels, aicStereo);
        EXPECT_NEAR(info.DurationExact, std::stod(Field(answers, "duration")), 1e-6);
        const std::string withoutTag = std::string(c.WithoutTag) + ".answers";
        ASSERT_EQ(ReadBytes(kWavPackDir + c.File).substr(ReadBytes(kWavPackDir + c.File).size() -
                                                         ReadBytes(kWavPackDir + c.WithoutTag).size()),
                  ReadBytes(kWavPackDir + c.WithoutTag));
        EXPECT_EQ(info.BitRate, std::lround(std::stod(Field(withoutTag, "bit_rate")) / 1024));
        EXPECT_EQ(info.Title, c.Title);
        if (c.Format == aifAPE) {
            EXPECT_EQ(info.Title, Field(answers, "mutagen_ape_title"));
        } else {
            EXPECT_EQ(Field(answers, "mutagen_ape_error"), "No APE tag found");
        }
        EXPECT_EQ(DetectAudioFormat(kWavPackDir + c.File), c.Format);
        const std::string unnamed = dir.File(std::string("Some Artist - ") + c.File + ".dat");
        WriteBytes(unnamed, ReadBytes(kWavPackDir + c.File));
        TAudioInfo byBytes;
        ASSERT_TRUE(byBytes.Read(unnamed));
        EXPECT_EQ(byBytes.Format, c.Format);
        EXPECT_EQ(byBytes.SampleRate, info.SampleRate);
        EXPECT_EQ(byBytes.Artist, info.Artist);
    }
}

// The same stream without and behind an ID3v2.3 and an ID3v2.4 tag holding
// a cover of 3 and 6 KB (make_id3v2_cover_fixtures.sh; mutagen reads the
// covers): the same bit rate, ffprobe's over the file without the tag (the
// whole of it, an APE tag at its end included; ffprobe cuts to whole bit/s).
// mediainfo's bit rate of the audio stream is the same in all three.
TEST(WavPackMonkeys, ACoverInAnID3v2TagInFrontLeavesTheBitRate)
{
    const struct {
        const char* Base;
        const char* Extension;
        TAudioInfoFormat Format;
    } cases[] = {
        {"wv-quiet", ".wv", aifWV},
        {"mac-one-frame", ".ape", aifAPE},
    };
    for (const auto& c : cases) {
        const std::string base = std::string(c.Base) + c.Extension;
        const double probeBitRate = std::stod(Field(base + ".answers", "bit_rate"));
        for (const std::string& file : {base, std::string(c.Base) + "-behind-id3v23-cover" + c.Extension,
                                        std::string(c.Base) + "-behind-id3v24-cover" + c.Extension}) {
            SCOPED_TRACE(file);
            const std::string answers = file + ".answers";
            if (file != base) {
                ASSERT_EQ(ReadBytes(kWavPackDir + file).substr(0, 3), "ID3");
                EXPECT_GE(std::stoi(Field(answers, "mutagen_apic_bytes")), 3000);
            }
            EXPECT_EQ(Field(answers, "mediainfo_bitrate"), Field(base + ".answers", "mediainfo_bitrate"));
            TAudioInfo info;
            ASSERT_TRUE(info.Read(kWavPackDir + file));
            EXPECT_EQ(info.Format, c.Format);
            EXPECT_EQ(info.SampleRate, std::stoi(Field(answers, "sample_rate")));
            EXPECT_EQ(info.Channels, aicStereo);
            EXPECT_NEAR(info.DurationExact, std::stod(Field(answers, "duration")), 1e-6);
            EXPECT_EQ(info.BitRate, std::lround(probeBitRate / 1024));
            std::int64_t bitRate = 0;
            if (c.Format == aifWV) {
                TWavePackTag tag;
                ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + file));
                bitRate = tag.Bitrate;
            } else {
                TMonkeysAudioTag tag;
                ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + file));
                bitRate = tag.Bitrate;
            }
            EXPECT_GE(bitRate, std::int64_t(probeBitRate));
            EXPECT_LE(bitRate, std::int64_t(probeBitRate) + 1);
        }
    }
}

// Headers written by the fixture script, read independently by mediainfo
// (and the tag by mutagen).
TEST(MonkeysAudio, SyntheticFilesAgreeWithMediainfo)
{
    for (const char* file : {"mac-3990-synthetic.ape", "mac-3950-synthetic.ape"}) {
        SCOPED_TRACE(file);
        const std::string answer = std::string(file) + ".mediainfo";
        TMonkeysAudioTag tag;
        ASSERT_TRUE(tag.ReadFromFile(kWavPackDir + file));
        EXPECT_EQ(tag.SampleRate, std::stoul(Field(answer, "SamplingRate")));
        EXPECT_EQ(tag.ChannelCount, std::stoi(Field(answer, "Channels")));
        EXPECT_EQ(tag.Bits, std::stoi(Field(answer, "BitDepth")));
        EXPECT_EQ(std::int64_t(tag.Duration * 1000), std::stoll(Field(answer, "Duration"))); // whole ms, cut
    }
    TAudioInfo info(kWavPackDir + "mac-3990-synthetic.ape");
    EXPECT_EQ(info.Format, aifAPE);
    EXPECT_EQ(info.Artist, Field("mac-3990-synthetic.ape.mutagen", "Artist"));
    EXPECT_EQ(info.Title, Field("mac-3990-synthetic.ape.mutagen", "Title"));
    EXPECT_EQ(info.Track, "2");
    EXPECT_EQ(info.Channels, aicStereo);
    // Untagged: the header alone decides; the title is the name.
    TAudioInfo untagged(kWavPackDir + "mac-3950-synthetic.ape");
    EXPECT_EQ(untagged.Format, aifAPE);
    EXPECT_EQ(untagged.Title, "mac-3950-synthetic");
    EXPECT_EQ(untagged.Channels, aicMono);
}

// Every prefix of the WavPack fixtures and of a Monkey's Audio header.
TEST(WavPackMonkeys, EveryPrefixReadsSafely)
{
    std::vector<std::string> inputs;
    for (const char* file :
         {"wv-high-stereo.wv", "wv-hybrid.wv", "wv-fast-mono.wv", "wv-rate-176k.wv", "wv-dsd64-stereo.wv",
          "wv-pcm-5.1-no-total.wv", "wv-frame-without-final-flag.wv"})
        inputs.push_back(ReadBytes(kWavPackDir + file));
    inputs.push_back(MacNew(3990, 56, 2000, 73728, 1000, 1000, 16, 2, 44100));
    for (const std::string& bytes : inputs) {
        for (std::size_t n = 0; n <= bytes.size(); n += (n < 300 ? 1 : 61)) {
            const std::string_view prefix(bytes.data(), n);
            TByteReader a(prefix);
            TWavePackTag wv;
            wv.ReadFromReader(a);
            TByteReader b(prefix);
            TMonkeysAudioTag mac;
            mac.ReadFromReader(b);
        }
    }
}

} // namespace
