/*
 * Walks the header object of an ASF file. After checking the leading identifier, it steps from
 * object to object by each one's stored size. Four kinds of object fill a private TRecord: stream
 * figures come from fixed offsets, and texts come from the two description objects, each routed to
 * a TSlot. Only after the walk does Plausible judge the record. A plausible record is copied into
 * the tag's fields, with texts trimmed and converted to UTF-8 and the track number chosen by
 * TrackNumber; otherwise the fields stay as ResetData left them.
 */
#include "readers/KelAudioInfoWMA.h"

#include "foundation/KelBasic.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

using TGuid = std::array<unsigned char, 16>;

// The identifiers in the byte order the file stores them.
constexpr TGuid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                     0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                               0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

// Every object begins with a 16-byte identifier and an 8-byte size, so no object can be smaller
// than this.
constexpr std::size_t kObjectHeaderSize = 24;

// Indexes into TRecord::Texts, with slCount as the array's length; slTrack and slTrackNumber are
// kept apart so that TrackNumber can prefer one over the other.
enum TSlot { slTitle, slArtist, slAlbum, slTrack, slYear, slGenre, slComment, slTrackNumber, slCount };

// What the header walk gathers before Plausible decides whether any of it is used; the texts stay
// UTF-16 until then.
struct TRecord {
    std::uint32_t MaxBitRate = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint32_t BytesPerSecond = 0;
    std::array<std::u16string, slCount> Texts;
};

bool SameGuid(const unsigned char* A, const TGuid& B)
{
    return std::memcmp(A, B.data(), B.size()) == 0;
}

// n bytes of UTF-16LE of which at most 250 characters are kept.
std::u16string ReadString(TByteReader& AReader, std::uint16_t ALength)
{
    // Example: a length of 10 keeps 5 characters, while a length of 1000 still consumes all 1000
    // bytes but keeps only the first 250, so the reader ends up after the string either way; an
    // odd last byte is read but not kept.
    const std::size_t chars = ALength < 502 ? ALength / 2 : 250;
    const std::string bytes = AReader.ReadBytes(ALength);
    std::u16string text(chars, u'\0');
    for (std::size_t i = 0; i < chars; ++i)
        text[i] = LoadU16LE(bytes.data() + 2 * i);
    return text;
}

void ReadContentDescription(TByteReader& AReader, TRecord& ARecord)
{
    // All five lengths come before all five strings, so every length must be read before any text.
    std::uint16_t lengths[5];
    for (std::uint16_t& length : lengths)
        length = AReader.U16LE();
    // title, author, copyright, description, rating
    constexpr int kSlots[5] = {slTitle, slArtist, -1, slComment, -1};
    for (int i = 0; i < 5; ++i) {
        if (lengths[i] == 0)
            continue;
        std::u16string text = ReadString(AReader, lengths[i]);
        if (kSlots[i] >= 0)
            ARecord.Texts[static_cast<std::size_t>(kSlots[i])] = std::move(text);
    }
}

// A track stored as a number (Windows Media Player writes WM/TrackNumber as
// a 32-bit one): a WORD, DWORD or QWORD of its own length. Other typed
// values are passed over.
std::optional<std::uint64_t> ReadTrackNumber(TByteReader& AReader, std::string_view AKey, std::uint16_t AType,
                                             std::uint16_t ALength)
{
    // AKey arrives trimmed and upper-cased. On nullopt nothing has been read, so the caller can
    // still skip the value's bytes.
    if (AKey != "WM/TRACK" && AKey != "WM/TRACKNUMBER")
        return std::nullopt;
    // Each type is taken only with the length that matches its width; a type 3 value of length 8,
    // for instance, is refused and skipped by the caller.
    switch (AType) {
    case 3:
        if (ALength == 4)
            return AReader.U32LE();
        break;
    case 4:
        if (ALength == 8)
            return AReader.U64LE();
        break;
    case 5:
        if (ALength == 2)
            return AReader.U16LE();
        break;
    default: break;
    }
    return std::nullopt;
}

void ReadExtendedContentDescription(TByteReader& AReader, TRecord& ARecord)
{
    static const std::pair<std::string_view, TSlot> kNames[] = {
        {"WM/TITLE", slTitle},   {"WM/AUTHOR", slArtist},       {"WM/ALBUMTITLE", slAlbum},
        {"WM/TRACK", slTrack},   {"WM/TRACKNUMBER", slTrackNumber}, {"WM/YEAR", slYear},
        {"WM/GENRE", slGenre},   {"WM/DESCRIPTION", slComment},
    };
    // Each descriptor takes at least 6 bytes, so the count cannot outrun the data.
    const std::uint16_t count = AReader.U16LE();
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t nameLength = AReader.U16LE();
        const std::u16string name = ReadString(AReader, nameLength);
        const std::uint16_t type = AReader.U16LE();
        const std::uint16_t valueLength = AReader.U16LE();
        // Names match regardless of case and surrounding blanks, so " wm/Title" becomes WM/TITLE.
        const std::string key = Utf8UpperCase(Trim(UTF16ToUTF8(name)));
        std::u16string value;
        // Type 0 values are read as strings; a numeric track value becomes its decimal digits,
        // widened one byte per character into UTF-16.
        if (type == 0) {
            value = ReadString(AReader, valueLength);
        } else if (const std::optional<std::uint64_t> number = ReadTrackNumber(AReader, key, type, valueLength)) {
            const std::string digits = std::to_string(*number);
            value.assign(digits.begin(), digits.end());
        } else {
            AReader.Skip(valueLength);
            continue;
        }
        // A name listed twice in the file overwrites the earlier value; unlisted names are read
        // and dropped.
        for (const auto& [text, slot] : kNames)
            if (key == text)
                ARecord.Texts[slot] = value;
    }
}

bool Plausible(const TRecord& R)
{
    // Every figure must be set and in range, so a header lacking the file or stream properties
    // object leaves zeros here and fails.
    return R.MaxBitRate >= 1 && R.MaxBitRate <= 319999 && (R.Channels == 1 || R.Channels == 2) &&
           R.SampleRate >= 8000 && R.SampleRate <= 96000 && R.BytesPerSecond >= 1 && R.BytesPerSecond <= 39999;
}

// WM/TrackNumber where it is a number, else WM/Track, which counts from 0
// (Windows Media Player writes both); 0 when neither is one.
std::int32_t TrackNumber(const std::string& ATrackNumber, const std::string& ATrack)
{
    // Example: "7" and "6" give 7; "" and "6" give 7 as well; "x" and "" give 0. The INT32_MAX
    // test keeps the +1 from overflowing.
    std::int32_t value = 0;
    if (TryStrToInt32(Trim(ATrackNumber), value))
        return value;
    if (TryStrToInt32(Trim(ATrack), value) && value < INT32_MAX)
        return value + 1;
    return 0;
}

} // namespace

void TWMATag::ResetData()
{
    // Every field goes back to its default so a reused object keeps nothing from an earlier file.
    Valid = false;
    FileSize = 0;
    ChannelCount = 0;
    SampleRate = 0;
    Duration = 0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
    Album.clear();
    Year.clear();
    Genre.clear();
    Comment.clear();
    Track = 0;
}

TAudioInfoChannels TWMATag::GetChannels() const
{
    switch (ChannelCount) {
    case 1: return aicMono;
    case 2: return aicStereo;
    default: return aicUnknown;
    }
}

bool TWMATag::ReadFromFile(const std::string& AFileName)
{
    // Reset before opening so that a missing file, which returns false, leaves no figures from an
    // earlier read.
    ResetData();
    try {
        TByteReader reader;
        if (!reader.OpenFile(AFileName))
            return false;
        return ReadFromStream(reader);
    } catch (const EFileOpenError&) {
        return false;
    }
}

bool TWMATag::ReadFromStream(TByteReader& AReader)
{
    ResetData();
    TRecord record;
    const std::uint64_t fileSize = AReader.Size();
    try {
        AReader.Seek(0);
        unsigned char guid[16];
        AReader.Read(guid, sizeof guid);
        // Not ASF: the read itself succeeded, so the result is true with Valid still false.
        if (!SameGuid(guid, kHeaderObject))
            return true;
        // The header object starts at 0, so its stored size is also the position where it ends.
        const std::uint64_t headerEnd = AReader.U64LE();
        const std::uint32_t objectCount = AReader.U32LE();
        // Two bytes after the object count are passed over unread.
        AReader.Skip(2);
        // An object under 24 bytes or reaching past the header object ends
        // the walk: a size of 0 would read the same object again and again.
        for (std::uint32_t i = 0; i < objectCount; ++i) {
            const std::uint64_t start = AReader.Pos();
            AReader.Read(guid, sizeof guid);
            const std::uint32_t objectSize = static_cast<std::uint32_t>(AReader.U64LE());
            if (objectSize < kObjectHeaderSize || start + objectSize > headerEnd)
                break;
            if (SameGuid(guid, kFileProperties)) {
                // Fixed offsets from the object's start; only the needed fields are taken, and the
                // Seek after the branches moves on.
                AReader.Seek(start + 100);
                record.MaxBitRate = AReader.U32LE();
            } else if (SameGuid(guid, kStreamProperties)) {
                AReader.Seek(start + 80);
                record.Channels = AReader.U16LE();
                record.SampleRate = AReader.U32LE();
                record.BytesPerSecond = AReader.U32LE();
            } else if (SameGuid(guid, kContentDescription)) {
                ReadContentDescription(AReader, record);
            } else if (SameGuid(guid, kExtendedContentDescription)) {
                ReadExtendedContentDescription(AReader, record);
            }
            // Jumps by the stored size whatever the handler consumed, so the walk stays aligned on
            // object boundaries.
            AReader.Seek(start + objectSize);
        }
    } catch (const EReadCanceled&) {
        throw;
    } catch (const EDorvaneError&) {
        // Any other reader failure, a short read included, ends with false and the fields as
        // reset.
        return false;
    }
    if (Plausible(record)) {
        Valid = true;
        FileSize = static_cast<std::int64_t>(fileSize);
        ChannelCount = static_cast<std::uint8_t>(record.Channels);
        SampleRate = static_cast<std::int32_t>(record.SampleRate);
        // Example: 4,000,000 bytes at a MaxBitRate of 128000 give 250 seconds; Plausible has
        // already ruled out a divisor of 0.
        Duration = double(fileSize) * 8 / record.MaxBitRate;
        // Example: 16000 bytes per second give 128 kbit/s; the range check keeps the product
        // within 32 bits.
        BitRate = static_cast<std::int32_t>(record.BytesPerSecond * 8 / 1000);
        const auto text = [&record](TSlot ASlot) { return Trim(UTF16ToUTF8(record.Texts[ASlot])); };
        Title = text(slTitle);
        Artist = text(slArtist);
        Album = text(slAlbum);
        Year = text(slYear);
        Genre = text(slGenre);
        Comment = text(slComment);
        Track = TrackNumber(UTF16ToUTF8(record.Texts[slTrackNumber]), UTF16ToUTF8(record.Texts[slTrack]));
    }
    return true;
}
