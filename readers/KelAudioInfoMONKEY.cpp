/*
 * Reads the Monkey's Audio stream header that follows any leading ID3v2 tag, on top of the APE tag
 * that TAPEv2Tag reads. From it come the sample count, duration, bit rate and compression-level
 * name. ReadFromReader and ReadFromFile go through the shared APE-based templates, which reset the
 * data, read the tag, set FileSize and only then call ReadHeader, which relies on FileSize.
 * Headers from version 3980 on carry a descriptor and a separate header; older ones have one fixed
 * header, and their frame size comes from the version.
 */
#include "readers/KelAudioInfoMONKEY.h"

#include "foundation/KelErrors.h"
#include "readers/KelAudioInfoMP3.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by CompressionMode / 1000, so 2000 gives "Normal".
const char* const kLevelNames[7] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};

// No PCM file has a higher rate or more channels: such a header is damaged.
constexpr std::uint32_t kMaxSampleRate = 1536000;
constexpr std::uint16_t kMaxChannels = 32;

} // namespace

void TMonkeysAudioTag::ResetStream()
{
    Version = 0;
    VersionStr.clear();
    PeakLevel = 0;
    PeakLevelRatio = 0;
    TotalSamples = 0;
    CompressionMode = 0;
    CompressionModeStr.clear();
    FormatFlags = 0;
    HasPeakLevel = HasSeekElements = WavNotStored = false;
    Bits = 0;
    SampleRate = 0;
    Bitrate = 0;
    ChannelCount = 0;
}

TAudioInfoChannels TMonkeysAudioTag::GetChannels() const
{
    return AudioChannelsOfCount(ChannelCount);
}

std::int64_t TMonkeysAudioTag::OldBlocksPerFrame(std::int32_t AVersion, std::int32_t ACompression)
{
    // Example: version 3850 with compression 4000 gives 73728 blocks, and with 2000 gives 9216.
    if (AVersion >= 3950)
        return 294912;
    if (AVersion >= 3900 || (AVersion >= 3800 && ACompression == 4000))
        return 73728;
    return 9216;
}

bool TMonkeysAudioTag::ReadHeader(TByteReader& AReader)
{
    unsigned char head[6];
    const std::uint64_t start = LeadingID3v2Size(AReader);
    if (start > AReader.Size())
        return false;
    AReader.Seek(start);
    if (AReader.ReadZeroFilled(head, 6) < 6 || std::memcmp(head, "MAC ", 4) != 0)
        return false;
    Version = LoadU16LE(head + 4);
    char text[32];
    // Example: version 3990 gives "3.99".
    std::snprintf(text, sizeof text, "%.2f", Version / 1000.0);
    VersionStr = text;
    std::int64_t totalFrames = 0, blocksPerFrame = 0, finalBlocks = 0;
    if (Version >= 3980) {
        unsigned char descriptor[46];
        if (AReader.ReadZeroFilled(descriptor, 46) < 46)
            return false;
        // 52 is the descriptor size this code reads: "MAC ", the 2-byte version and 46 more bytes.
        const std::uint32_t descriptorBytes = LoadU32LE(descriptor + 2);
        // The excess of a longer descriptor is passed over; a length past the
        // data ends the read as a short header.
        if (descriptorBytes > 52) {
            if (descriptorBytes - 52 > AReader.Remaining())
                return false;
            AReader.Skip(descriptorBytes - 52);
        }
        // Only 24 header bytes are read; a shorter header leaves the rest zero.
        const std::uint32_t headerBytes = std::min<std::uint32_t>(LoadU32LE(descriptor + 6), 24);
        unsigned char header[24] = {};
        if (AReader.ReadZeroFilled(header, headerBytes) < headerBytes)
            return false;
        CompressionMode = LoadU16LE(header);
        FormatFlags = LoadU16LE(header + 2);
        blocksPerFrame = LoadU32LE(header + 4);
        finalBlocks = LoadU32LE(header + 8);
        totalFrames = LoadU32LE(header + 12);
        Bits = LoadU16LE(header + 16);
        ChannelCount = LoadU16LE(header + 18);
        SampleRate = LoadU32LE(header + 20);
    } else {
        unsigned char header[30];
        if (AReader.ReadZeroFilled(header, 30) < 30)
            return false;
        CompressionMode = LoadU16LE(header);
        FormatFlags = LoadU16LE(header + 2);
        ChannelCount = LoadU16LE(header + 4);
        SampleRate = LoadU32LE(header + 6);
        totalFrames = LoadU32LE(header + 18);
        finalBlocks = LoadU32LE(header + 22);
        // Flag 8 means 24 bits and flag 1 means 8 bits, and flag 8 takes precedence; otherwise the
        // depth is 16 bits.
        Bits = (FormatFlags & 8) ? 24 : (FormatFlags & 1) ? 8 : 16;
        HasSeekElements = (FormatFlags & 4) != 0;
        WavNotStored = (FormatFlags & 0x10) != 0;
        HasPeakLevel = (FormatFlags & 0x20) != 0;
        if (HasPeakLevel) {
            PeakLevel = LoadU32LE(header + 26);
            // Example: peak 16384 at 16 bits gives 16384 / 65536 * 0.5 * 100 = 12.5.
            PeakLevelRatio = PeakLevel / std::pow(2.0, Bits) * 0.5 * 100;
        }
        blocksPerFrame = OldBlocksPerFrame(Version, CompressionMode);
    }
    // All frames but the last are full; 10 frames of 73728 with 1000 final blocks give 9 * 73728 +
    // 1000 = 664552.
    if (totalFrames > 0) {
        // Two 32-bit figures: their product fits 64 unsigned bits, not always
        // the signed total.
        const std::uint64_t total =
            std::uint64_t(totalFrames - 1) * std::uint64_t(blocksPerFrame) + std::uint64_t(finalBlocks);
        TotalSamples = total > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(total);
    }
    // Example: 3000 gives "High", while 2500 and 7000 give their numbers as text.
    if (CompressionMode % 1000 == 0 && CompressionMode <= 6000)
        CompressionModeStr = kLevelNames[CompressionMode / 1000];
    else
        CompressionModeStr = std::to_string(CompressionMode);
    // Checked before dividing, so the duration and bit rate below never divide by zero.
    if (SampleRate == 0 || SampleRate > kMaxSampleRate || ChannelCount == 0 || ChannelCount > kMaxChannels)
        return false;
    Duration = double(TotalSamples) / SampleRate;
    if (TotalSamples > 0) {
        // A file of hundreds of gigabytes over a few samples gives no bit
        // rate rather than one past 64 bits.
        // A tag in front of the stream is no part of it; one at the end counts.
        const double bits =
            std::nearbyint(double(FileSize - std::int64_t(start)) * 8.0 * SampleRate / double(TotalSamples));
        Bitrate = std::fabs(bits) < 9223372036854775808.0 ? static_cast<std::int64_t>(bits) : 0;
    }
    // A header without a bit depth or samples fails, though the figures read stay set.
    return Bits > 0 && TotalSamples > 0;
}

bool TMonkeysAudioTag::ReadFromReader(TByteReader& AReader)
{
    return ReadApeBasedStream(*this, AReader);
}

bool TMonkeysAudioTag::ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    return ReadApeBasedFile(*this, AFileName, AStop);
}
