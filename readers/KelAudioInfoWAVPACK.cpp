#include "readers/KelAudioInfoWAVPACK.h"

#include "foundation/KelErrors.h"
#include "readers/KelAudioInfoMP3.h"
#include "readers/KelReaderNumbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t kBlockRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                          32000, 44100, 48000, 64000, 88200, 96000, 192000};

// Metadata sub-blocks: an ID byte (its low six bits the kind, 0x40 one pad
// byte at the end, 0x80 a three-byte size), then the size in 16-bit words.
constexpr unsigned kSubBlockKind = 0x3F;
constexpr unsigned kSubBlockOddSize = 0x40;
constexpr unsigned kSubBlockLarge = 0x80;
constexpr unsigned kSubBlockSampleRate = 0x27;
constexpr unsigned kSubBlockDSD = 0x0E;
// A block holds a dozen or so; more means damaged data.
constexpr int kMaxSubBlocks = 256;

// More than two channels take a run of blocks per frame, each with one
// (mono flag) or two, from the initial to the final block; all of the run
// share the block index. WavPack allows 4096 channels.
constexpr std::uint32_t kFlagMono = 0x4;
constexpr std::uint32_t kFlagInitialBlock = 0x800;
constexpr std::uint32_t kFlagFinalBlock = 0x1000;
constexpr int kMaxFrameBlocks = 4096;

// DSD blocks (flag bit 31) count bytes of eight 1-bit samples per channel,
// at the table's rate shifted left by the first byte of the DSD sub-block.
constexpr std::uint32_t kFlagDSD = 0x80000000u;
// DSD64 over the 88200 of the table is 2; past 8 no file holds such a rate.
constexpr unsigned kMaxDSDShift = 8;

// The first ACount bytes of the first sub-block of kind AKind in the block
// at ABlock; false when it has none or it is shorter.
bool ReadSubBlock(TByteReader& AReader, std::uint64_t ABlock, std::uint32_t ABlockSize, unsigned AKind,
                  unsigned char* ADest, std::size_t ACount)
{
    const std::uint64_t end = std::min<std::uint64_t>(ABlock + 8 + std::uint64_t(ABlockSize), AReader.Size());
    std::uint64_t pos = ABlock + 32;
    for (int n = 0; n < kMaxSubBlocks && pos + 2 <= end; ++n) {
        unsigned char head[4] = {};
        const bool large = AReader.PeekAt(pos, head, 2) && (head[0] & kSubBlockLarge) != 0;
        if (large && !AReader.PeekAt(pos, head, 4))
            return false;
        const std::uint64_t headSize = large ? 4 : 2;
        const std::uint64_t words =
            large ? std::uint64_t(head[1]) | (std::uint64_t(head[2]) << 8) | (std::uint64_t(head[3]) << 16) : head[1];
        const std::uint64_t length = words * 2 - ((head[0] & kSubBlockOddSize) && words > 0 ? 1 : 0);
        if ((head[0] & kSubBlockKind) == AKind)
            return length >= ACount && pos + headSize + ACount <= end && AReader.PeekAt(pos + headSize, ADest, ACount);
        pos += headSize + words * 2;
    }
    return false;
}

// The rate of the sample-rate sub-block (24 bits, little endian), or 0 when
// the block has none: the rate of a file whose header gives the index of a
// rate outside the table.
std::int32_t SubBlockSampleRate(TByteReader& AReader, std::uint64_t ABlock, std::uint32_t ABlockSize)
{
    unsigned char rate[3];
    if (!ReadSubBlock(AReader, ABlock, ABlockSize, kSubBlockSampleRate, rate, sizeof rate))
        return 0;
    return std::int32_t(rate[0] | (rate[1] << 8) | (rate[2] << 16));
}

// The start of the first block that holds samples, its header in AHeader;
// AStart is that of the first block. wavpack stores a large header of the
// source file in blocks of their own ahead of the sound; they hold no
// samples and their flags no rate or bit depth. Without such a block the
// first one stays (AHeader untouched).
std::uint64_t FirstBlockWithSamples(TByteReader& AReader, std::uint64_t AStart, unsigned char* AHeader)
{
    // Every block moves at least 8 bytes on, so the file bounds the walk.
    std::uint64_t pos = AStart;
    unsigned char header[32];
    std::memcpy(header, AHeader, sizeof header);
    while (LoadU32LE(header + 20) == 0) {
        AReader.CheckStop();
        pos += 8 + std::uint64_t(LoadU32LE(header + 4));
        if (!AReader.PeekAt(pos, header, sizeof header) || std::memcmp(header, "wvpk", 4) != 0)
            return AStart;
    }
    std::memcpy(AHeader, header, sizeof header);
    return pos;
}

// The channels of the frame whose first block is at ABlock (its header in
// AHeader): the sum over the frame's blocks. A frame whose final block is
// not found keeps the figure of its first block.
std::int32_t FrameChannels(TByteReader& AReader, std::uint64_t ABlock, const unsigned char* AHeader)
{
    const std::uint32_t flags = LoadU32LE(AHeader + 24);
    const std::int32_t first = (flags & kFlagMono) ? 1 : 2;
    if ((flags & (kFlagInitialBlock | kFlagFinalBlock)) != kFlagInitialBlock)
        return first;
    std::int32_t channels = first;
    std::uint64_t pos = ABlock;
    unsigned char header[32];
    std::memcpy(header, AHeader, sizeof header);
    for (int n = 1; n < kMaxFrameBlocks; ++n) {
        pos += 8 + std::uint64_t(LoadU32LE(header + 4));
        if (!AReader.PeekAt(pos, header, sizeof header) || std::memcmp(header, "wvpk", 4) != 0 ||
            LoadU32LE(header + 16) != LoadU32LE(AHeader + 16))
            break;
        const std::uint32_t blockFlags = LoadU32LE(header + 24);
        channels += (blockFlags & kFlagMono) ? 1 : 2;
        if (blockFlags & kFlagFinalBlock)
            return channels;
    }
    return first;
}

} // namespace

void TWavePackTag::ResetStream()
{
    FormatTag = 0;
    Version = 0;
    ChannelMode.clear();
    Samples = 0;
    BSamples = 0;
    Ratio = 0;
    Encoder.clear();
    Bits = 0;
    SampleRate = 0;
    Bitrate = 0;
    ChannelCount = 0;
}

TAudioInfoChannels TWavePackTag::GetChannels() const
{
    return ChannelCount == 1 ? aicMono : ChannelCount == 2 ? aicStereo : aicMultiChannel;
}

std::string TWavePackTag::RiffModeText(std::uint16_t ABits, std::uint16_t AFlags)
{
    if (ABits != 0) {
        if (AFlags & 0x400) {
            std::string text = "hybrid";
            text += (AFlags & 0x80) ? " lossless" : " lossy";
            if (AFlags & 0x8000)
                text += " (high)";
            return text;
        }
        std::string text = std::to_string(ABits + 3) + "-bit lossy";
        if (AFlags & (0x2 | 0x10))
            text += (AFlags & 0x10) ? " high" : " fast";
        return text;
    }
    if (!(AFlags & 0x10))
        return "lossless (fast mode)";
    return (AFlags & 0x8000) ? "lossless (high mode)" : "lossless";
}

bool TWavePackTag::ReadRiffHeader(TByteReader& AReader, std::uint64_t AStart)
{
    unsigned char head[12];
    AReader.Seek(AStart);
    if (AReader.ReadZeroFilled(head, 12) < 12 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool result = false;
    while (AReader.Pos() < AReader.Size()) {
        unsigned char chunk[8];
        if (AReader.ReadZeroFilled(chunk, 8) < 8)
            break;
        const std::uint32_t size = LoadU32LE(chunk + 4);
        if (size == 0)
            break;
        const std::uint64_t dataStart = AReader.Pos();
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || AReader.ReadZeroFilled(fmt, 16) < 16)
                break;
            result = true;
            FormatTag = LoadU16LE(fmt);
            ChannelCount = LoadU16LE(fmt + 2);
            SampleRate = std::int32_t(LoadU32LE(fmt + 4));
            Bits = LoadU16LE(fmt + 14);
            Bitrate = RoundToInt32OrZero(double(LoadU32LE(fmt + 8)) / 125.0);
            if (size > AReader.Size() - dataStart)
                break;
            AReader.Seek(dataStart + size);
        } else if (std::memcmp(chunk, "data", 4) == 0 && result) {
            unsigned char wv[36];
            if (AReader.ReadZeroFilled(wv, 36) < 36 || std::memcmp(wv, "wvpk", 4) != 0)
                break;
            Version = LoadU16LE(wv + 8);
            const std::uint16_t bits = LoadU16LE(wv + 10);
            const std::uint16_t flags = LoadU16LE(wv + 12);
            ChannelCount = 2 - (flags & 1);
            Samples = LoadU32LE(wv + 16);
            Encoder = RiffModeText(bits, flags);
            // No rate, no duration: nothing is guessed.
            Duration = SampleRate > 0 ? double(Samples) / SampleRate : 0;
            // A tag in front of the stream is no part of it; one at the end
            // counts. A block larger than the stream's bytes leaves the rate of
            // the "fmt " chunk.
            const std::int64_t stream = FileSize - std::int64_t(AStart);
            const std::int64_t block = LoadU32LE(wv + 4);
            if (Duration > 0 && block <= stream)
                Bitrate = RoundToInt32OrZero(double(stream - block) * 8.0 / Duration);
            break;
        } else {
            break;
        }
    }
    return result;
}

std::int64_t TWavePackTag::CountSamples(TByteReader& AReader, std::uint64_t AStart)
{
    // Every block moves at least 8 bytes on, so the file bounds the walk.
    std::int64_t total = 0;
    std::uint64_t pos = AStart;
    // The blocks of one frame (more than two channels) hold the same samples
    // of different channels: only the frame's first block counts. A block
    // with the initial flag always begins a new frame, also when the last
    // one lost its final flag.
    bool inFrame = false;
    while (pos < AReader.Size()) {
        AReader.CheckStop();
        // Fresh each time: a block cut short must not count its forerunner's figures.
        unsigned char header[32] = {};
        AReader.PeekAt(pos, header, std::min<std::uint64_t>(32, AReader.Size() - pos));
        if (std::memcmp(header, "wvpk", 4) != 0)
            break;
        const std::uint32_t flags = LoadU32LE(header + 24);
        if (!inFrame || (flags & kFlagInitialBlock))
            total += LoadU32LE(header + 20);
        if (flags & kFlagInitialBlock)
            inFrame = !(flags & kFlagFinalBlock);
        else if (flags & kFlagFinalBlock)
            inFrame = false;
        pos += 8 + std::uint64_t(LoadU32LE(header + 4));
    }
    return total;
}

bool TWavePackTag::ReadBlockHeader(TByteReader& AReader, std::uint64_t AStart)
{
    unsigned char header[32];
    AReader.Seek(AStart);
    AReader.ReadZeroFilled(header, 32);
    if (std::memcmp(header, "wvpk", 4) != 0)
        return false;
    const std::uint64_t block = FirstBlockWithSamples(AReader, AStart, header);
    AReader.Seek(block + 32 <= AReader.Size() ? block + 32 : AReader.Size());
    Version = header[9];
    const std::uint32_t flags = LoadU32LE(header + 24);
    ChannelCount = FrameChannels(AReader, block, header);
    Bits = std::int32_t((flags & 3) + 1) * 8;
    Samples = LoadU32LE(header + 12);
    BSamples = LoadU32LE(header + 20);
    // Four bits: the bit above them is reserved.
    const std::uint32_t rateIndex = (flags >> 23) & 0xF;
    SampleRate = rateIndex < 15 ? kBlockRates[rateIndex] : SubBlockSampleRate(AReader, block, LoadU32LE(header + 4));
    // Samples (DSD: bytes) per second per channel, which the counts of the
    // header are in.
    std::int64_t countRate = SampleRate;
    if (flags & kFlagDSD) {
        // Without its shift the rate is unknown, and so are duration and
        // bit rate: nothing is shown rather than a guess.
        unsigned char shift = 0xFF;
        ReadSubBlock(AReader, block, LoadU32LE(header + 4), kSubBlockDSD, &shift, 1);
        countRate = shift <= kMaxDSDShift ? countRate << shift : 0;
        const std::int64_t oneBitRate = countRate * 8;
        if (oneBitRate > INT32_MAX)
            countRate = 0;
        SampleRate = countRate > 0 ? std::int32_t(oneBitRate) : 0;
        Bits = 1;
    }
    Encoder = (flags & 8) ? "hybrid lossy" : "lossless";
    std::int64_t total = Samples;
    if (total == 0 || total == 0xFFFFFFFFll) {
        const std::uint64_t pos = AReader.Pos();
        total = std::int64_t(std::uint32_t(CountSamples(AReader, AStart)));
        AReader.Seek(pos);
    }
    Duration = total > 0 && countRate > 0 ? double(total) / double(countRate) : 0;
    // A tag in front of the stream is no part of it; one at the end counts.
    if (total > 0)
        Bitrate = RoundToInt32OrZero(double(FileSize - std::int64_t(AStart)) * 8.0 * double(countRate) / double(total));
    unsigned char after[4096];
    AReader.ReadZeroFilled(after, sizeof after);
    for (std::size_t i = 0; i <= 4093; ++i) {
        if (after[i] == 0x65 && after[i + 1] == 0x02) {
            switch (after[i + 2]) {
            case 8: Encoder += " (high)"; break;
            case 0: Encoder += " (normal)"; break;
            case 2: Encoder += " (fast)"; break;
            case 6: Encoder += " (very fast)"; break;
            default: break;
            }
            break;
        }
    }
    return true;
}

bool TWavePackTag::ReadHeader(TByteReader& AReader)
{
    unsigned char magic[4];
    // Taggers that write ID3v2 to any file put it in front of the stream.
    const std::uint64_t start = LeadingID3v2Size(AReader);
    if (!AReader.PeekAt(start, magic, sizeof magic))
        return false;
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return ReadRiffHeader(AReader, start);
    if (std::memcmp(magic, "wvpk", 4) == 0)
        return ReadBlockHeader(AReader, start);
    return false;
}

bool TWavePackTag::ReadFromReader(TByteReader& AReader)
{
    return ReadApeBasedStream(*this, AReader);
}

bool TWavePackTag::ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    return ReadApeBasedFile(*this, AFileName, AStop);
}
