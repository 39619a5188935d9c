/*
 * Finds the format and length of a RIFF or RF64 WAVE file by walking its chunks until both "fmt "
 * and "data" have been seen. ReadFromFile first sets artist and title from the file name, then
 * hands the opened reader to ReadFromStream. A failed walk leaves the format fields unchanged.
 */
#include "readers/KelAudioInfoWAV.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

// Only the first " - " splits the name: "Band - Song - Live" gives artist "Band" and title "Song -
// Live".
void SplitArtistTitleFromFileName(const std::string& AFileName, std::string& AArtist, std::string& ATitle)
{
    const std::string name = ExtractFileNameNoExt(AFileName);
    const std::size_t dash = name.find(" - ");
    if (dash == std::string::npos) {
        AArtist.clear();
        ATitle = name;
        return;
    }
    AArtist = Trim(std::string_view(name).substr(0, dash));
    ATitle = Trim(std::string_view(name).substr(dash + 3));
}

void TWAVTag::ResetData()
{
    FChannelCount = 0;
    FSampleRate = 0;
    FDuration = 0;
    FBitRate = 0;
    FTitle.clear();
    FArtist.clear();
}

TAudioInfoChannels TWAVTag::Channels() const
{
    return AudioChannelsOfCount(FChannelCount);
}

bool TWAVTag::ReadFromFile(const std::string& AFileName)
{
    if (!PlatformIsRegularFile(AFileName))
        return false;
    SplitArtistTitleFromFileName(AFileName, FArtist, FTitle);
    TByteReader reader;
    if (!reader.OpenFile(AFileName))
        return false;
    return ReadFromStream(reader);
}

bool TWAVTag::ReadFromStream(TByteReader& AReader)
{
    const std::uint64_t size = AReader.Size();
    if (size < 36)
        return false;
    try {
        char head[12];
        AReader.Seek(0);
        AReader.Read(head, sizeof head);
        // RF64: RIFF's layout for more than 4 GiB, the 64-bit sizes in "ds64".
        const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
        if ((!rf64 && std::memcmp(head, "RIFF", 4) != 0) || std::memcmp(head + 8, "WAVE", 4) != 0)
            return false;

        bool haveFmt = false, haveData = false;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0, bytesPerSecond = 0;
        std::uint64_t dataSize = 0;
        std::optional<std::uint64_t> ds64DataSize;
        // Chunks start after the 12 bytes of signature, RIFF size and "WAVE"; each has a 4-byte id
        // and a 32-bit little-endian size.
        std::uint64_t pos = 12;
        while (pos + 8 <= size) {
            AReader.Seek(pos);
            char id[4];
            AReader.Read(id, 4);
            std::uint64_t chunkSize = AReader.U32LE();
            // A zero id byte, such as zero padding, ends the walk.
            if (id[0] == 0)
                break;
            // A ds64 body is read as the 8-byte RIFF size followed by the data size; that size
            // replaces a data chunk's 0xFFFFFFFF only when the ds64 chunk came first.
            if (rf64 && std::memcmp(id, "ds64", 4) == 0 && chunkSize >= 16) {
                AReader.Skip(8); // the RIFF size
                ds64DataSize = AReader.U64LE();
            } else if (rf64 && std::memcmp(id, "data", 4) == 0 && chunkSize == 0xFFFFFFFF && ds64DataSize) {
                chunkSize = *ds64DataSize;
            }
            // 16 body bytes are read whatever the chunk's size; a file that ends sooner throws
            // EReadPastEnd, which yields false.
            if (std::memcmp(id, "fmt ", 4) == 0) {
                unsigned char body[16];
                AReader.Read(body, sizeof body);
                channels = LoadU16LE(body + 2);
                sampleRate = LoadU32LE(body + 4);
                bytesPerSecond = LoadU32LE(body + 8);
                haveFmt = true;
            } else if (std::memcmp(id, "data", 4) == 0) {
                // Unsigned, and no more than what follows: a file still being
                // recorded says 0xFFFFFFFF.
                dataSize = std::min(chunkSize, size - (pos + 8));
                haveData = true;
            }
            // A data chunk that runs past the end is already counted, so a truncated recording
            // still succeeds.
            if (chunkSize == 0 || chunkSize > size - (pos + 8))
                break;
            if (haveFmt && haveData)
                break;
            // Odd-sized chunks are followed by a pad byte.
            pos += 8 + chunkSize + (chunkSize & 1);
        }
        if (!haveFmt || !haveData)
            return false;
        FChannelCount = channels;
        FSampleRate = static_cast<std::int32_t>(sampleRate);
        // Example: 44,100 Hz 16-bit stereo is 176,400 bytes per second, or 1,411,200 bit/s.
        FBitRate = static_cast<std::int32_t>(bytesPerSecond * 8u);
        // Whole milliseconds first: 1,000,000 data bytes at 176,400 B/s gives 5668 ms, so 5.668 s.
        // An empty data chunk leaves the duration at 0.
        if (dataSize > 0 && bytesPerSecond > 0)
            FDuration = static_cast<double>(dataSize * 1000 / bytesPerSecond) / 1000.0;
        return true;
    } catch (const EReadPastEnd&) {
        return false;
    }
}
