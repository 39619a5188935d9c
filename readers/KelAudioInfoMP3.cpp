#include "readers/KelAudioInfoMP3.h"

#include "foundation/KelBasic.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformIconv.h"
#include "readers/KelAudioInfoAPE.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::array<std::string_view, kID3GenreCount> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "A capella", "Euro-House", "Dance Hall"};

// Slots 0 to 21 for versions 2.2, 2.3 and 2.4.
constexpr std::array<std::array<std::string_view, 22>, 3> kFrameIDs = {{
    {"TP1", "TT2", "TAL", "TYE", "TCO", "COM", "TRK", "ULT", "PIC", "TCM", "TOA",
     "TCR", "TEN", "TLA", "TSS", "TMT", "TLE", "TPB", "TOF", "TOL", "TOR", "TOT"},
    {"TPE1", "TIT2", "TALB", "TYER", "TCON", "COMM", "TRCK", "USLT", "APIC", "TCOM", "TOPE",
     "TCOP", "TENC", "TLAN", "TSSE", "TMED", "TLEN", "TPUB", "TOFN", "TOLY", "TORY", "TOAL"},
    {"TPE1", "TIT2", "TALB", "TDRC", "TCON", "COMM", "TRCK", "USLT", "APIC", "TCOM", "TOPE",
     "TCOP", "TENC", "TLAN", "TSSE", "TMED", "TLEN", "TPUB", "TOFN", "TOLY", "TDOR", "TOAL"},
}};

constexpr std::int32_t kCommentSlot = 5;
constexpr std::int32_t kGenreSlot = 4;
// Slots 0 to 6 are the texts the getters read.
constexpr std::int32_t kShownSlots = 7;

std::string Utf16ToUtf8(std::string_view ABytes, std::size_t ACount, bool ABigEndian)
{
    std::u16string units(ACount, u'\0');
    for (std::size_t i = 0; i < ACount; ++i)
        units[i] = ABigEndian ? LoadU16BE(ABytes.data() + 2 * i) : LoadU16LE(ABytes.data() + 2 * i);
    return UTF16ToUTF8(units);
}

// Without a byte-order mark: Latin text has its zero bytes on the high side
// of each character, so more zeros in first place mean big-endian.
bool LooksBigEndian(std::string_view ABytes)
{
    std::size_t first = 0, second = 0;
    for (std::size_t i = 0; i + 1 < ABytes.size(); i += 2) {
        first += ABytes[i] == 0;
        second += ABytes[i + 1] == 0;
    }
    return first > second;
}

// The bytes of a body ahead of its text, from its first bytes: the encoding
// byte, for a shown comment (no description) its language, the empty
// description's byte order mark and terminator; then the text's own mark.
std::uint64_t TextLeadIn(bool AComment, const std::uint8_t* AHead, std::size_t AHeadSize)
{
    const auto mark = [&](std::size_t APos) {
        return APos + 1 < AHeadSize && ((AHead[APos] == 0xFF && AHead[APos + 1] == 0xFE) ||
                                        (AHead[APos] == 0xFE && AHead[APos + 1] == 0xFF));
    };
    const std::uint8_t encoding = AHeadSize > 0 ? AHead[0] : 0;
    std::size_t leadIn = 1;
    if (AComment) {
        leadIn = 4;
        if (encoding == 1 && mark(leadIn))
            leadIn += 2;
        leadIn += encoding == 1 || encoding == 2 ? 2 : 1;
    }
    if (encoding == 1 && mark(leadIn))
        leadIn += 2;
    return leadIn;
}

// A comment body: encoding, language, description up to its terminator,
// text. Without a terminator the description runs to the end and the text
// is empty.
struct TCommentParts {
    std::uint8_t Encoding = 0;
    std::string_view Description, Text;
};

TCommentParts SplitComment(std::string_view ABody)
{
    TCommentParts parts;
    parts.Encoding = static_cast<std::uint8_t>(ABody.empty() ? 0 : ABody[0]);
    const std::string_view rest = ABody.size() > 4 ? ABody.substr(4) : std::string_view();
    const bool wide = parts.Encoding == 1 || parts.Encoding == 2;
    // A UTF-16 description ends at the first zero character, on a whole
    // character: a search at any offset would end "d" at its own high byte.
    std::size_t end = std::string_view::npos;
    if (wide) {
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
            if (rest[i] == 0 && rest[i + 1] == 0) {
                end = i;
                break;
            }
    } else {
        end = rest.find('\0');
    }
    parts.Description = rest;
    if (end != std::string_view::npos) {
        parts.Description = rest.substr(0, end);
        parts.Text = rest.substr(end + (wide ? 2 : 1));
    }
    return parts;
}

// Where the audio of an MP3 ends: before an ID3v1 tag at the end of the
// data and an APE tag in front of it (its header too where its flags say
// so). A tag that claims more bytes than stand before it is none.
std::uint64_t AudioEnd(TByteReader& AReader)
{
    std::uint64_t end = AReader.Size();
    unsigned char b[32];
    if (end >= 128 && AReader.PeekAt(end - 128, b, 3) && std::memcmp(b, "TAG", 3) == 0)
        end -= 128;
    if (end >= sizeof b && AReader.PeekAt(end - sizeof b, b, sizeof b) && std::memcmp(b, "APETAGEX", 8) == 0) {
        const std::uint32_t version = LoadU32LE(b + 8);
        const bool withHeader = version == 2000 && (LoadU32LE(b + 20) & 0x80000000u) != 0;
        const std::uint64_t size = std::uint64_t(LoadU32LE(b + 12)) + (withHeader ? sizeof b : 0);
        if ((version == 1000 || version == 2000) && size >= sizeof b && size <= end)
            end -= size;
    }
    return end;
}

// The identifier an ID3v2.2 frame name has in a tag of AVersion: the name
// of its slot, or of the popularimeter; empty for a frame no column shows.
std::string_view ID3v22NameIn(std::string_view AName, std::uint8_t AVersion, std::string_view APopularimeter)
{
    if (AName == "POP")
        return APopularimeter;
    for (std::size_t slot = 0; slot < kFrameIDs[0].size(); ++slot)
        if (AName == kFrameIDs[0][slot])
            return kFrameIDs[static_cast<std::size_t>(AVersion - 2)][slot];
    return {};
}

// Header, body and the version 2.4 footer the flags announce, from the 10
// bytes of an ID3v2 header.
std::uint32_t ID3v2TagSize(const unsigned char* AHeader)
{
    const bool footer = AHeader[3] == 4 && (AHeader[5] & 0x10) != 0;
    return 10 + LoadSynchsafe32(AHeader + 6) + (footer ? 10 : 0);
}

bool IsID3v2Version(unsigned char AMajor)
{
    return AMajor >= 2 && AMajor <= 4;
}

// A decimal number as the genre reference reads it; 255 when it is none.
std::int64_t GenreNumber(std::string_view AText)
{
    std::int32_t value = 0;
    return TryStrToInt32(AText, value) ? value : 255;
}

struct TMpegHeader {
    std::int32_t Version = 0, Layer = 0, SampleRate = 0;
    std::uint16_t BitRate = 0;
    std::uint8_t Padding = 0, ChannelMode = 0, ModeExtension = 0, Copyright = 0, Original = 0, Emphasis = 0;
    bool Protection = false;
};

constexpr std::uint16_t kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // MPEG-2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // MPEG-2/2.5 Layers II, III
};
constexpr std::int32_t kSampleRates[3][4] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};

// Layer III of MPEG-2 and 2.5 packs half the samples of MPEG-1 into a frame;
// Layer II keeps 1152 in every version.
std::int32_t SamplesPerFrame(std::int32_t AVersion, std::int32_t ALayer)
{
    if (ALayer == 1)
        return 384;
    if (ALayer == 3 && AVersion != 1)
        return 576;
    return 1152;
}

bool DecodeMpegHeader(const unsigned char* H, TMpegHeader& AOut, std::int32_t& ALength)
{
    if (H[0] != 0xFF || H[1] < 0xE0)
        return false;
    switch ((H[1] >> 3) & 3) {
    case 0: AOut.Version = 3; break;
    case 2: AOut.Version = 2; break;
    case 3: AOut.Version = 1; break;
    default: return false;
    }
    const int layerBits = (H[1] >> 1) & 3;
    if (layerBits == 0)
        return false;
    AOut.Layer = 4 - layerBits;
    AOut.Protection = (H[1] & 1) == 0;
    const int bitRateIndex = H[2] >> 4;
    if (bitRateIndex == 15)
        return false;
    const int row = AOut.Version == 1 ? AOut.Layer - 1 : (AOut.Layer == 1 ? 3 : 4);
    AOut.BitRate = kBitRates[row][bitRateIndex];
    AOut.SampleRate = kSampleRates[AOut.Version - 1][(H[2] >> 2) & 3];
    AOut.Padding = (H[2] >> 1) & 1;
    AOut.ChannelMode = H[3] >> 6;
    AOut.ModeExtension = (H[3] >> 4) & 3;
    AOut.Copyright = (H[3] >> 3) & 1;
    AOut.Original = (H[3] >> 2) & 1;
    AOut.Emphasis = H[3] & 3;
    // Allowed bit-rate and mode pairs of MPEG-1 Layer II.
    if (AOut.Layer == 2 && AOut.Version == 1) {
        const std::uint16_t br = AOut.BitRate;
        const bool single = AOut.ChannelMode == 3;
        if (!single && (br == 32 || br == 48 || br == 56 || br == 80))
            return false;
        if (single && (br == 224 || br == 256 || br == 320 || br == 384))
            return false;
    }
    if (AOut.SampleRate == 0)
        ALength = 65534;
    else if (AOut.Layer == 1)
        ALength = 4 * (12000 * AOut.BitRate / AOut.SampleRate) + 4 * AOut.Padding;
    else
        ALength = 125 * SamplesPerFrame(AOut.Version, AOut.Layer) * AOut.BitRate / AOut.SampleRate + AOut.Padding;
    return ALength != 0;
}

// The body's code, or the tag readers' codes for a read past the end (6)
// and any other failure (11); a stop request goes on to the caller.
template <typename TBody>
std::int32_t WithID3Codes(TBody ABody)
{
    try {
        return ABody();
    } catch (const EReadCanceled&) {
        throw;
    } catch (const EReadPastEnd&) {
        return kID3ShortRead;
    } catch (const EDorvaneError&) {
        return kID3Error;
    }
}

} // namespace

std::string_view ID3GenreName(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= kID3GenreCount)
        return {};
    return kGenres[static_cast<std::size_t>(AIndex)];
}

std::uint64_t LeadingID3v2Size(TByteReader& AReader)
{
    // Through the reader's window, which the stream header read next takes
    // too: a look of its own would cost the file one more read.
    const std::string_view window = AReader.Window(0, 10);
    const auto* h = reinterpret_cast<const unsigned char*>(window.data());
    if (window.size() < 10 || std::memcmp(h, "ID3", 3) != 0 || !IsID3v2Version(h[3]))
        return 0;
    return ID3v2TagSize(h);
}

std::string DecodeLatin1OrAnsi(std::string_view ABytes)
{
    std::string text;
    if (!IsLatin1Text(ABytes) && PlatformCodePageToUtf8(ABytes, "CP1252", text))
        return text;
    text.clear();
    for (const char c : ABytes)
        Utf8Append(text, static_cast<unsigned char>(c));
    return text;
}

// --- ID3v1 -------------------------------------------------------------------

void TID3v1Tag::ResetData()
{
    const std::string nuls(30, '\0');
    Title = Artist = Album = Year = Comment = nuls;
    Track = 0;
    GenreID = 0;
    Exists = false;
    IsVersion11 = false;
}

std::string TID3v1Tag::GetGenreText() const
{
    // Without a tag GenreID is 0, which would name "Blues".
    if (!Exists)
        return {};
    return std::string(ID3GenreName(GenreID));
}

std::int32_t TID3v1Tag::ReadFromStream(TByteReader& AReader)
{
    ResetData();
    return WithID3Codes([&]() -> std::int32_t {
        // Never before the start of a short file.
        if (AReader.Size() < 128)
            return kID3ShortRead;
        AReader.Seek(AReader.Size() - 128);
        unsigned char b[128];
        AReader.Read(b, sizeof b);
        if (std::memcmp(b, "TAG", 3) != 0)
            return kID3NoTag;
        Exists = true;
        IsVersion11 = b[125] == 0 && b[126] != 0;
        // A text ends at its first NUL: what follows is the field's filling,
        // whatever an older tagger's buffer left there, and stays NUL.
        const auto field = [&b](std::size_t AFrom, std::size_t ACount) {
            const std::string_view bytes(reinterpret_cast<const char*>(b) + AFrom, ACount);
            return bytes.substr(0, bytes.find('\0'));
        };
        const auto text = [&field](std::size_t AFrom, std::size_t ACount) {
            const std::string_view bytes = field(AFrom, ACount);
            return DecodeLatin1OrAnsi(bytes) + std::string(ACount - bytes.size(), '\0');
        };
        Title = text(3, 30);
        Artist = text(33, 30);
        Album = text(63, 30);
        Year = DecodeLatin1OrAnsi(TrimCharsRight(field(93, 4), kTrimCharSet));
        if (IsVersion11) {
            Comment = text(97, 28) + std::string(2, '\0');
            Track = b[126];
        } else {
            Comment = text(97, 30);
            Track = 0;
        }
        GenreID = b[127];
        return kID3Read;
    });
}

// --- ID3v2 -------------------------------------------------------------------

void TID3v2Tag::ResetData()
{
    Frames.clear();
    Exists = false;
    VersionID = 3;
    Revision = 0;
    Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
    PaddingSize = 0;
    Size = 0;
}

std::string_view TID3v2Tag::FrameID(std::int32_t ASlot, std::uint8_t AVersion)
{
    if (ASlot < 0 || ASlot >= 22 || AVersion < 2 || AVersion > 4)
        return {};
    return kFrameIDs[AVersion - 2][static_cast<std::size_t>(ASlot)];
}

std::int32_t TID3v2Tag::ReadFromStream(TByteReader& AReader)
{
    ResetData();
    std::int32_t code = ReadHeader(AReader);
    if (Exists && code == kID3Read)
        code = ReadFrames(AReader);
    return code;
}

std::int32_t TID3v2Tag::ReadHeader(TByteReader& AReader)
{
    return WithID3Codes([&]() -> std::int32_t {
        AReader.Seek(0);
        unsigned char h[10];
        AReader.Read(h, sizeof h);
        if (std::memcmp(h, "ID3", 3) != 0)
            return kID3NoTag;
        if (!IsID3v2Version(h[3]))
            return kID3BadVersion;
        Size = static_cast<std::int32_t>(ID3v2TagSize(h));
        Exists = true;
        Unsynchronisation = (h[5] & 0x80) != 0;
        ExtendedHeader = h[3] >= 3 && (h[5] & 0x40) != 0;
        Experimental = h[3] >= 3 && (h[5] & 0x20) != 0;
        Footer = h[3] == 4 && (h[5] & 0x10) != 0;
        VersionID = h[3];
        Revision = h[4];
        if (ExtendedHeader) {
            unsigned char e[6];
            AReader.Read(e, sizeof e);
            // Version 4 counts the whole extended header, version 3 all but
            // its own 4-byte size.
            const std::int64_t rest =
                VersionID == 4 ? std::int64_t(LoadSynchsafe32(e)) - 6 : std::int64_t(LoadU32BE(e)) - 2;
            if (rest < 0)
                return kID3Error;
            AReader.Skip(static_cast<std::uint64_t>(rest));
        }
        return kID3Read;
    });
}

std::int32_t TID3v2Tag::ReadFrames(TByteReader& AReader)
{
    const std::size_t headerLength = VersionID == 2 ? 6 : 10;
    const std::size_t idLength = VersionID == 2 ? 3 : 4;
    // Only the frames a column shows are kept: the text slots the getters
    // read and the popularimeter of the rating column. Every other frame
    // (pictures, lyrics, private data) is passed over by its size.
    const std::string_view comment = FrameID(kCommentSlot, VersionID);
    const std::string_view popularimeter = VersionID == 2 ? "POP" : "POPM";
    const auto shown = [&](std::string_view AID) {
        if (AID == popularimeter)
            return true;
        for (std::int32_t slot = 0; slot < kShownSlots; ++slot)
            if (AID == FrameID(slot, VersionID))
                return true;
        return false;
    };
    // Frames lie inside the tag; what follows it is audio, never a text.
    const std::uint64_t tagEnd = std::uint64_t(std::max<std::int64_t>(std::int64_t(Size) - (Footer ? 10 : 0), 0));
    return WithID3Codes([&]() -> std::int32_t {
        bool haveComment = false;
        while (std::int64_t(AReader.Pos()) < std::int64_t(Size) - PaddingSize && AReader.Pos() < AReader.Size()) {
            const std::uint64_t headerPos = AReader.Pos();
            char header[10];
            AReader.Read(header, headerLength);
            const auto isIDChar = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
            // iTunes 12.1 wrote ID3v2.2 names padded with a NUL ("TP1\0")
            // into ID3v2.3 tags: such a frame is the 2.2 frame of that name.
            // A version 2.4 footer ("3DI") is none.
            const bool shortName = idLength == 4 && header[3] == '\0' && headerPos < tagEnd;
            bool validID = true;
            for (std::size_t i = 0; i < (shortName ? 3 : idLength); ++i)
                if (!isIDChar(header[i]))
                    validID = false;
            if (!validID) {
                PaddingSize = static_cast<std::int32_t>(std::int64_t(Size) + std::int64_t(headerLength) -
                                                        std::int64_t(AReader.Pos()));
                break;
            }
            const std::string_view id = shortName ? ID3v22NameIn(std::string_view(header, 3), VersionID, popularimeter)
                                                  : std::string_view(header, idLength);
            std::int32_t frameSize = 0;
            if (VersionID == 2)
                frameSize = static_cast<std::int32_t>(LoadU24BE(header + 3));
            else if (VersionID == 3)
                frameSize = static_cast<std::int32_t>(LoadU32BE(header + 4));
            else
                frameSize = static_cast<std::int32_t>(LoadSynchsafe32(header + 4));
            const std::uint64_t bodySize = frameSize > 0 ? std::uint64_t(frameSize) : 0;
            if (bodySize > tagEnd - std::min(tagEnd, AReader.Pos()) || bodySize > AReader.Remaining())
                return kID3ShortRead;
            if (!shown(id) || (id == comment && haveComment)) {
                AReader.Skip(bodySize);
                continue;
            }
            TID3v2Frame frame;
            frame.ID.assign(id);
            frame.FrameSize = frameSize;
            frame.Header.assign(header, headerLength);
            std::uint8_t head[kID3FrameLeadInLimit] = {};
            const std::size_t headSize = static_cast<std::size_t>(std::min<std::uint64_t>(bodySize, sizeof head));
            AReader.PeekAt(AReader.Pos(), head, headSize);
            const std::uint64_t readLimit = kID3FrameReadLimit + TextLeadIn(id == comment, head, headSize);
            frame.Data = AReader.ReadBytes(std::min<std::uint64_t>(bodySize, readLimit));
            AReader.Skip(bodySize - frame.Data.size());
            // Of repeated frames only the one a getter would pick is kept:
            // the first comment without description, the last popularimeter
            // with a rating byte, the last of every other frame.
            if (id == comment) {
                const TCommentParts parts = SplitComment(frame.Data);
                if (!DecodeText(parts.Encoding, parts.Description).empty())
                    continue;
                haveComment = true;
            } else if (id == popularimeter) {
                const std::size_t nul = frame.Data.find('\0');
                if (nul == std::string::npos || nul + 1 >= frame.Data.size())
                    continue;
            }
            auto same = std::find_if(Frames.begin(), Frames.end(),
                                     [&](const TID3v2Frame& AFrame) { return AFrame.ID == frame.ID; });
            if (same != Frames.end())
                *same = std::move(frame);
            else
                Frames.push_back(std::move(frame));
        }
        return kID3Read;
    });
}

const TID3v2Frame* TID3v2Tag::LastFrame(std::int32_t ASlot) const
{
    const std::string_view id = FrameID(ASlot, VersionID);
    for (auto it = Frames.rbegin(); it != Frames.rend(); ++it)
        if (it->ID == id)
            return &*it;
    return nullptr;
}

std::string TID3v2Tag::GetText(std::int32_t ASlot) const
{
    const TID3v2Frame* frame = LastFrame(ASlot);
    if (!frame || frame->Data.empty())
        return {};
    return DecodeText(static_cast<std::uint8_t>(frame->Data[0]), std::string_view(frame->Data).substr(1));
}

std::string TID3v2Tag::GetGenre() const
{
    const std::string text = GetText(kGenreSlot);
    // ID3v2.4 may give an ID3v1 genre as its number alone ("13"); numbers
    // past the list stay as written.
    if (VersionID == 4 && !text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const std::int64_t number = GenreNumber(text);
        return number < kID3GenreCount ? std::string(ID3GenreName(static_cast<std::int32_t>(number))) : text;
    }
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open != std::string::npos && close != std::string::npos && open < close) {
        const std::int64_t number = GenreNumber(std::string_view(text).substr(open + 1, close - open - 1));
        // Modulo 256 as a byte holds it: (-1) is 255, no genre.
        const std::int64_t index = ((number % 256) + 256) % 256;
        if (index < kID3GenreCount)
            return std::string(ID3GenreName(static_cast<std::int32_t>(index)));
    }
    return text;
}

std::string TID3v2Tag::GetComment() const
{
    const std::string_view id = FrameID(kCommentSlot, VersionID);
    for (const TID3v2Frame& frame : Frames) {
        if (frame.ID != id)
            continue;
        const TCommentParts parts = SplitComment(frame.Data);
        if (DecodeText(parts.Encoding, parts.Description).empty())
            return DecodeText(parts.Encoding, parts.Text);
    }
    return {};
}

std::string TID3v2Tag::DecodeText(std::uint8_t AEncoding, std::string_view ARun)
{
    if (AEncoding > 3)
        return {};
    // Values are separated by a zero character, in UTF-16 a zero unit on a
    // character boundary. Each is decoded on its own, since each UTF-16 value
    // carries its own byte order mark, and the values are joined by a blank
    // as the zero bytes of an APE item's values are.
    const std::size_t unit = AEncoding == 1 || AEncoding == 2 ? 2 : 1;
    const auto zeroAt = [&](std::size_t AAt) { return ARun[AAt] == 0 && (unit == 1 || ARun[AAt + 1] == 0); };
    // A value without a mark keeps the byte order of the value before it;
    // the first that holds a character shows its order in its text.
    bool bigEndian = AEncoding == 2;
    bool orderKnown = AEncoding == 2;
    std::string text;
    std::size_t start = 0;
    for (std::size_t at = 0;; at += unit) {
        const bool last = at + unit > ARun.size();
        if (!last && !zeroAt(at))
            continue;
        std::string_view value = ARun.substr(start, (last ? ARun.size() : at) - start);
        std::string decoded;
        switch (AEncoding) {
        case 0:
            decoded = DecodeLatin1OrAnsi(value);
            break;
        case 1: {
            // Taggers do not all write the mark the format asks for: two
            // bytes are skipped only when they are one.
            const auto b0 = value.size() >= 2 ? static_cast<unsigned char>(value[0]) : 0;
            const auto b1 = value.size() >= 2 ? static_cast<unsigned char>(value[1]) : 0;
            if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
                bigEndian = b0 == 0xFE;
                orderKnown = true;
                value.remove_prefix(2);
            } else if (!orderKnown && value.size() >= 2) {
                bigEndian = LooksBigEndian(value);
                orderKnown = true;
            }
            decoded = Utf16ToUtf8(value, value.size() / 2, bigEndian);
            break;
        }
        case 2:
            decoded = Utf16ToUtf8(value, value.size() / 2, true);
            break;
        default:
            decoded.assign(value);
            break;
        }
        // A mark is no character of the text, in any Unicode encoding.
        if (AEncoding != 0 && decoded.starts_with("\xEF\xBB\xBF"))
            decoded.erase(0, 3);
        decoded = Trim(decoded);
        if (!decoded.empty()) {
            if (!text.empty())
                text += ' ';
            text += decoded;
        }
        if (last)
            return text;
        start = at + unit;
    }
}

// --- MPEG frames -------------------------------------------------------------

bool TMpegInfo::DecodeHeader(const unsigned char* AHeader, std::int32_t& AFrameLength)
{
    TMpegHeader h;
    const bool valid = DecodeMpegHeader(AHeader, h, AFrameLength);
    Version = h.Version;
    Layer = h.Layer;
    Protection = h.Protection;
    BitRate = h.BitRate;
    SampleRate = h.SampleRate;
    FPadding = h.Padding;
    ChannelMode = h.ChannelMode;
    ModeExtension = h.ModeExtension;
    Copyright = h.Copyright;
    Original = h.Original;
    Emphasis = h.Emphasis;
    return valid;
}

std::int32_t TMpegInfo::ReadFromStream(TByteReader& AReader)
{
    Found = false;
    FramePos = -1;
    const std::uint64_t size = AReader.Size();
    FileSize = static_cast<std::int64_t>(size);
    std::uint64_t p = AReader.Pos();
    while (p + 4 <= size) {
        const std::string_view window = AReader.Window(p, TByteReader::kWindowSize);
        if (window.size() < 4)
            break; // the file shrank while it was read
        const auto* w = reinterpret_cast<const unsigned char*>(window.data());
        std::size_t i = 0;
        for (; i + 4 <= window.size(); ++i) {
            if (w[i] != 0xFF || w[i + 1] < 0xE0)
                continue;
            const std::uint64_t at = p + i;
            TMpegHeader first, second;
            std::int32_t l1 = 0, l2 = 0;
            if (!DecodeMpegHeader(w + i, first, l1))
                continue;
            unsigned char next[4];
            if (!AReader.PeekAt(at + std::uint64_t(l1), next, 4) || !DecodeMpegHeader(next, second, l2))
                continue;
            if (!AReader.PeekAt(at + std::uint64_t(l1) + std::uint64_t(l2), next, 4) || next[0] != 0xFF ||
                next[1] < 0xE0)
                continue;

            std::int32_t length = 0;
            DecodeHeader(w + i, length);
            // The Xing header's place depends on version and channel mode.
            // LAME and ffmpeg write the same header as "Info" in constant-rate
            // files.
            const bool single = ChannelMode == 3;
            const std::uint64_t offset = Version == 1 ? (single ? 21 : 36) : (single ? 13 : 21);
            unsigned char xing[12];
            const bool hasHeader = AReader.PeekAt(at + offset, xing, sizeof xing);
            const bool hasXing = hasHeader && std::memcmp(xing, "Xing", 4) == 0;
            const bool hasInfo = hasHeader && std::memcmp(xing, "Info", 4) == 0;
            const std::int64_t fromFrame = FileSize - static_cast<std::int64_t>(at);
            if (hasXing || hasInfo) {
                // The header's frame holds no audio: the length is the frames
                // it counts, whatever the bytes present (a file cut short
                // keeps it), and an "Info" file's bit rate is its audio's.
                const std::uint32_t frames = (xing[7] & 1) ? LoadU32BE(xing + 8) : 0;
                if (frames == 0 || SampleRate == 0)
                    continue;
                const double samples = double(frames) * SamplesPerFrame(Version, Layer);
                if (hasXing) {
                    // The bytes behind the header's frame over the length, cut
                    // to whole kbit/s. The header's own byte count (flag 2)
                    // counts its frame too, and holds when the file was cut
                    // short; without it the bytes run up to the tags at the
                    // end (under 1 kbit/s in a file cut short: 0).
                    unsigned char count[4];
                    const std::uint32_t counted =
                        (xing[7] & 2) && AReader.PeekAt(at + offset + sizeof xing, count, sizeof count)
                            ? LoadU32BE(count)
                            : 0;
                    const std::uint64_t audioEnd = std::max(AudioEnd(AReader), at + std::uint64_t(l1));
                    const std::uint64_t audio =
                        counted > std::uint32_t(l1) ? counted - std::uint32_t(l1) : audioEnd - at - std::uint64_t(l1);
                    const double bits = double(audio) * 8;
                    BitRate = static_cast<std::uint16_t>(
                        std::fmod(std::trunc((SampleRate / 1000.0) * bits / samples), 65536.0));
                } else {
                    BitRate = second.BitRate;
                }
                Duration = samples / SampleRate;
                Frames = static_cast<std::int32_t>(frames);
                VBR = hasXing;
            } else {
                if (BitRate == 0)
                    continue;
                Frames = static_cast<std::int32_t>(fromFrame / l1);
                Duration = double(fromFrame) * 8 / (BitRate * 1000.0);
                VBR = false;
            }
            Found = true;
            FramePos = static_cast<std::int64_t>(at);
            return kID3Read;
        }
        p += i;
    }
    return kMpegNoFrame;
}
