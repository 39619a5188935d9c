/*
 * Reads an Ogg file's stream kind, identification header, comment fields and length.
 * ReadFromStream saves the reader's position, resets every field, reads from offset 0 through
 * ReadInfo and seeks back. ReadInfo skips a leading ID3v2 tag, takes the first two pages through
 * TOGGStream and TOggPacketReader, and picks the kind from the packet signatures. ReadHeader
 * copies the identification bytes straight from the file, ReadComments fills Frames, and
 * GetLastGranule supplies the sample count. Duration and bit rate are derived from these last of
 * all.
 */
#include "readers/KelAudioInfoVORBIS.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "foundation/KelFormatSettings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The header fields read through this are 32-bit values stored little endian; the cast gives their
// signed reading.
std::int32_t LoadI32LE(const unsigned char* AData)
{
    return static_cast<std::int32_t>(LoadU32LE(AData));
}

} // namespace

// Sizes below 1024 stay in bytes; otherwise n counts the divisions by 1024. Example: 1,234,567
// bytes gives 1205.6 after one division and 1.1774 after two, so n is 2; rounding to four digits
// gives 1.177, printed as "1.18 MB".
std::string FormatByteSize(std::int64_t ASize)
{
    if (ASize < 1024)
        return std::to_string(ASize) + " Byte";
    static const char* const kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB", " ZB", " YB"};
    int n = 1;
    double value = double(ASize) / 1024.0;
    while (n < 8 && value >= 1024.0) {
        value /= 1024.0;
        ++n;
    }
    // Four significant digits, shown with two decimals.
    const int intDigits = value >= 1 ? int(std::floor(std::log10(value))) + 1 : 1;
    const double scale = std::pow(10.0, 4 - intDigits);
    value = std::nearbyint(value * scale) / scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    // Only a '.' written by snprintf is swapped for the separator from FormatSettings.
    const auto dot = result.find('.');
    if (dot != std::string::npos)
        result.replace(dot, 1, FormatSettings.DecimalSeparator);
    return result + kUnits[n - 1];
}

// A picture yields a text about its size, never its bytes; kind 0 yields an empty string.
std::string TVorbisTagFrame::GetText() const
{
    if (Kind == 2)
        return "COVER ART BINARY " + FormatByteSize(StreamSize);
    if (Kind == 1)
        return DecodeUtf8Lenient(Stream);
    return {};
}

void TVorbisTag::ResetData()
{
    Frames.clear();
    FileName.clear();
    Exists = false;
    FileSize = 0;
    ID3v2Size = 0;
    StreamKind = skNone;
    FirstPacket.clear();
    std::memset(VorbisHeader, 0, sizeof VorbisHeader);
    std::memset(OpusHeader, 0, sizeof OpusHeader);
    std::memset(SpeexHeader, 0, sizeof SpeexHeader);
    HeaderEnd = 0;
    Samples = 0;
    Duration = 0;
    BitRate = 0;
    Album.clear();
    Artist.clear();
    Comment.clear();
    Genre.clear();
    Title.clear();
    Date.clear();
    TrackNumber.clear();
}

// Frames owns the frame through a unique_ptr, so the returned pointer stays valid while the vector
// grows; Index is the frame's place in Frames when it was added.
TVorbisTagFrame* TVorbisTag::AddFrame(std::string_view AName)
{
    auto frame = std::make_unique<TVorbisTagFrame>();
    frame->Name = std::string(AName);
    frame->Index = std::int32_t(Frames.size());
    Frames.push_back(std::move(frame));
    return Frames.back().get();
}

// Names are compared in ASCII upper case, and the first matching frame wins, so for a repeated
// field only its first value is returned; no match gives an empty string.
std::string TVorbisTag::GetFieldText(std::string_view AName) const
{
    const std::string name = AsciiUpperCase(AName);
    for (const auto& frame : Frames)
        if (AsciiUpperCase(frame->Name) == name)
            return frame->GetText();
    return {};
}

// The offsets point into the identification bytes that ReadHeader kept for the current StreamKind;
// Theora and an unrecognised stream give 0.
std::int32_t TVorbisTag::Channels() const
{
    switch (StreamKind) {
    case skVorbis: return VorbisHeader[11];
    case skOpus: return OpusHeader[9];
    case skSpeex: return LoadI32LE(SpeexHeader + 48);
    default: return 0;
    }
}

std::int32_t TVorbisTag::GetSampleRate() const
{
    switch (StreamKind) {
    case skVorbis: return LoadI32LE(VorbisHeader + 12);
    case skOpus: return LoadI32LE(OpusHeader + 12);
    case skSpeex: return LoadI32LE(SpeexHeader + 36);
    default: return 0;
    }
}

TAudioInfoChannels TVorbisTag::GetChannelMode() const
{
    return AudioChannelsOfCount(Channels());
}

double TVorbisTag::GetDuration() const
{
    switch (StreamKind) {
    case skVorbis: {
        if (Samples > 0)
            return GetSampleRate() > 0 ? double(Samples) / GetSampleRate() : 0.0;
        // With no last granule the length is estimated. Example: a 4,000,000-byte file without a
        // tag at a nominal 128000 bit/s gives 4,000,000 × 8 / 128000 = 250 s.
        const std::int32_t nominal = LoadI32LE(VorbisHeader + 20);
        if (nominal <= 0 || Channels() <= 0)
            return 0;
        // No last granule: the whole file at the nominal rate.
        return double(FileSize - ID3v2Size) * 8.0 / nominal;
    }
    case skOpus:
        // The pre-skip stays in, as the players' own length display has it.
        return Samples > 0 ? double(Samples) / 48000.0 : 0.0;
    case skSpeex:
        return Samples > 0 && GetSampleRate() > 0 ? double(Samples) / GetSampleRate() : 0.0;
    default:
        return 0;
    }
}

// Returns the granule position of the last page whose capture pattern lies in the window, or 0 for
// a file under 4 bytes or a window without "OggS".
std::int64_t TVorbisTag::GetLastGranule(TByteReader& AReader)
{
    // The last "OggS" among the final 40964 bytes, and its page header.
    constexpr std::uint64_t kBack = 40960 + 4;
    const std::uint64_t size = AReader.Size();
    if (size < 4)
        return 0;
    const std::uint64_t start = size > kBack ? size - kBack : 0;
    // The window may come up short when the file shrank since it was opened.
    const std::size_t i = AReader.Window(start, std::size_t(size - start)).rfind("OggS");
    if (i == std::string_view::npos)
        return 0;
    // Zeroed so that a page header cut off by the file's end reads its missing bytes as 0.
    unsigned char header[27] = {};
    AReader.PeekAt(start + i, header, std::min<std::uint64_t>(27, size - (start + i)));
    // The granule position occupies bytes 6 to 13 of the page header.
    return static_cast<std::int64_t>(LoadU64LE(header + 6));
}

// The bytes are taken at ID3v2Size + 28, past the first page's 27-byte header and one lacing
// value. Bytes past the file's end stay zero. The position is restored because the page reader
// continues from the reader's position.
void TVorbisTag::ReadHeader(TByteReader& AReader, unsigned char* ADest, std::size_t ACount)
{
    const std::uint64_t pos = AReader.Pos();
    const std::uint64_t at = std::uint64_t(ID3v2Size) + 28;
    std::memset(ADest, 0, ACount);
    if (at < AReader.Size())
        AReader.PeekAt(at, ADest, std::min<std::uint64_t>(ACount, AReader.Size() - at));
    AReader.Seek(pos);
}

// The vendor length and the field count must lie in the page already loaded, or EReadPastEnd is
// thrown. A field without '=' adds no frame.
void TVorbisTag::ReadComments(TOggPacketReader& APackets, TByteReader& AReader)
{
    // Vendor and count from the page in hand; every field may need pages.
    const auto need = [&](std::uint64_t ACount) {
        if (!APackets.Fill(ACount))
            throw EReadPastEnd("Ogg comment header ends early", {});
    };
    const auto rest = [&]() { return APackets.Data.size() - APackets.Pos; };
    if (rest() < 4)
        throw EReadPastEnd("Ogg comment header ends early", {});
    const std::int32_t vendor = std::int32_t(APackets.U32LE());
    if (vendor > 0) {
        if (std::uint64_t(vendor) > rest())
            throw EReadPastEnd("Ogg comment header ends early", {});
        APackets.Skip(std::uint64_t(vendor));
    }
    if (rest() < 4)
        throw EReadPastEnd("Ogg comment header ends early", {});
    const std::int32_t count = std::int32_t(APackets.U32LE());
    // Every field reads its length, so the pages bound the loop.
    for (std::int32_t i = 0; i < count; ++i) {
        need(4);
        const std::int32_t length = std::int32_t(APackets.U32LE());
        // A length with its top bit set reads as negative and is treated like an empty field.
        if (length <= 0)
            continue;
        const auto size = std::uint64_t(length);
        if (size > kMaxCommentFieldBytes) {
            // Too long to hold: only a picture's size is of use.
            unsigned char name[22];
            need(std::min<std::uint64_t>(size, sizeof name));
            std::memcpy(name, APackets.Data.data() + APackets.Pos, sizeof name);
            APackets.Skip(size);
            // The 22 bytes are exactly the name, so the size minus 23 (name plus '=') is the
            // value's size; any other overlong field is dropped.
            if (AsciiUpperCase(std::string_view(reinterpret_cast<const char*>(name), 22)) == "METADATA_BLOCK_PICTURE") {
                TVorbisTagFrame* frame = AddFrame("METADATA_BLOCK_PICTURE");
                frame->Kind = 2;
                frame->StreamSize = std::int64_t(size) - 23;
            }
            continue;
        }
        const std::string text = APackets.ReadBytes(size);
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        TVorbisTagFrame* frame = AddFrame(AsciiUpperCase(std::string_view(text).substr(0, eq)));
        frame->Stream = text.substr(eq + 1);
        frame->StreamSize = std::int64_t(frame->Stream.size());
        frame->Kind = frame->Name == "METADATA_BLOCK_PICTURE" ? 2 : 1;
    }
    // The reader's position once the comment pages are consumed; ReadInfo's bit-rate estimate
    // counts only the bytes after it.
    HeaderEnd = std::int64_t(AReader.Pos());
    FillVorbisCommentTexts(*this);
}

bool TVorbisTag::ReadInfo(TByteReader& AReader)
{
    ID3v2Size = GetID3v2Size(AReader);
    AReader.Seek(std::uint64_t(ID3v2Size));
    TOGGStream pages(AReader);
    if (std::memcmp(pages.FirstPage, "OggS", 4) != 0)
        return false;
    // The first page's packet is kept in FirstPacket for the Speex test, and the second page goes
    // into the packet reader.
    pages.GetNextPage(FirstPacket);
    TOggPacketReader packets(&pages);
    pages.GetNextPage(packets.Data);
    const std::string_view second = packets.Rest();
    if (second.substr(0, 8) == "OpusTags") {
        StreamKind = skOpus;
        ReadHeader(AReader, OpusHeader, sizeof OpusHeader);
        // Pos skips the 8-byte "OpusTags" signature so that ReadComments starts at the vendor
        // length; Vorbis skips its 7 bytes likewise.
        packets.Pos = 8;
    } else if (second.substr(0, 7) == std::string_view("\x03vorbis", 7)) {
        StreamKind = skVorbis;
        ReadHeader(AReader, VorbisHeader, sizeof VorbisHeader);
        packets.Pos = 7;
    } else if (std::string_view(FirstPacket).substr(0, 7) == "Speex  ") {
        StreamKind = skSpeex;
        ReadHeader(AReader, SpeexHeader, sizeof SpeexHeader);
    } else {
        // ffmpeg puts Theora's comment header on the second page itself,
        // so that page counts too before the 17 further ones.
        bool theora = second.substr(0, 7) == std::string_view("\x81theora", 7);
        for (int i = 0; i < 17 && !theora; ++i) {
            if (!packets.NextPageOnly())
                break;
            theora = packets.Rest().substr(0, 7) == std::string_view("\x81theora", 7);
        }
        // With no Theora header on those pages the stream is unrecognised: ReadFromStream returns
        // kError and Exists stays false.
        if (!theora)
            return false;
        StreamKind = skTheora;
        packets.Pos = 7;
    }
    ReadComments(packets, AReader);
    // For Theora no granule is read, so Samples, Duration and BitRate all stay 0.
    if (StreamKind != skTheora) {
        Samples = GetLastGranule(AReader);
        Duration = GetDuration();
        // ResetData zeroes VorbisHeader, so for Opus and Speex this is 0 and the estimate below is
        // used; a Vorbis nominal of 128000 gives 128.
        const std::int32_t nominal = LoadI32LE(VorbisHeader + 20);
        if (StreamKind == skVorbis && nominal != 0) {
            BitRate = nominal / 1000;
        } else if (Duration > 0) {
            // Bytes per second over 125 gives kbit/s. Example: 3,000,000 bytes after the headers
            // over 200 s is 15,000 B/s, or 120 kbit/s.
            const double rate = double(FileSize - HeaderEnd) / Duration / 125.0;
            BitRate = std::isfinite(rate) && std::fabs(rate) < 2e9 ? std::int32_t(std::nearbyint(rate)) : 0;
        } else {
            // No length to divide by: no bit rate, the rest of the read stands.
            BitRate = 0;
        }
    }
    return true;
}

// Only EReadPastEnd is caught; any other exception leaves before the seek back.
std::int32_t TVorbisTag::ReadFromStream(TByteReader& AReader)
{
    ResetData();
    FileSize = std::int64_t(AReader.Size());
    const std::uint64_t pos = AReader.Pos();
    std::int32_t result = kError;
    try {
        AReader.Seek(0);
        Exists = ReadInfo(AReader);
        if (Exists)
            result = kRead;
    } catch (const EReadPastEnd&) {
        result = kError;
    }
    AReader.Seek(pos);
    return result;
}

// FileName is set only after a successful read, so a failed read leaves every field as ResetData
// set it.
bool TVorbisTag::ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    ResetData();
    TByteReader reader;
    if (!reader.OpenFile(AFileName, AStop))
        return false;
    if (ReadFromStream(reader) != kRead)
        return false;
    FileName = AFileName;
    return true;
}
