/*
 * Finds an APE tag of version 1000 or 2000 at the end of a file and turns its items into named
 * frames and text fields. ReadFromStream resets the tag and calls ReadFooterAndItems, then puts
 * the reader back where it found it on every path, also when the read is cancelled.
 * ReadFooterAndItems locates the 32-byte footer, seeks back by the tag size and stores each text
 * or binary item as a TAPEv2Frame. On success, version 1000 text frames are decoded again with the
 * stricter GetTextV1, and FillTextFields copies the known keys into Artist, Title and the rest.
 */
#include "readers/KelAudioInfoAPE.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelUnicode.h"

#include <cstring>

namespace {

// The process-wide default code page is UTF-8, so the fallback decoding of
// the APE rules reads UTF-8 once more: valid bytes pass, others fail.
bool DecodeDefaultCodePage(std::string_view ABytes, std::string& AText)
{
    if (!IsValidUtf8(ABytes))
        return false;
    AText.assign(ABytes);
    return true;
}

std::string BinaryText(std::size_t ASize)
{
    // The size follows "BINARY " in a readable unit.
    return "BINARY " + FileSizeToBestUnitStr(static_cast<std::int64_t>(ASize));
}

std::string CutTrailingControls(std::string AText)
{
    std::size_t end = AText.size();
    // Strips every trailing byte up to 32, so spaces, NULs and line breaks: "Rock\0 " gives
    // "Rock", and an all-blank text gives empty.
    while (end > 0 && static_cast<unsigned char>(AText[end - 1]) <= 32)
        --end;
    AText.resize(end);
    return AText;
}

// A key ends at its zero byte (or at the end of the data).
std::string ReadItemKey(TByteReader& AReader)
{
    std::string keyBytes;
    for (;;) {
        // The key is gathered in 256-byte windows until a zero byte, which is consumed too;
        // without one the key runs to the end of the data.
        const std::string_view w = AReader.Window(AReader.Pos(), 256);
        if (w.empty())
            break;
        const std::size_t nul = w.find('\0');
        if (nul != std::string_view::npos) {
            keyBytes.append(w.substr(0, nul));
            AReader.Skip(nul + 1);
            break;
        }
        keyBytes.append(w);
        AReader.Skip(w.size());
    }
    std::string key;
    // A key that is not valid UTF-8 comes back empty and so matches no text field.
    DecodeDefaultCodePage(keyBytes, key);
    return key;
}

} // namespace

bool IsLatin1Text(std::string_view AText)
{
    for (const char c : AText) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 127 to 159 (DEL and the C1 controls) fail; ASCII and Latin-1 letters pass, and an
        // empty text passes.
        if (b >= 127 && b <= 159)
            return false;
    }
    return true;
}

bool IsAPETagPreamble(TByteReader& AReader)
{
    char preamble[8];
    // A short read is zero filled, so fewer than 8 bytes left simply compare unequal.
    AReader.ReadZeroFilled(preamble, sizeof preamble);
    return std::memcmp(preamble, "APETAGEX", 8) == 0;
}

std::string TAPEv2Frame::GetText() const
{
    // Kind 2 is binary; a text value that is not valid UTF-8 gives empty text here.
    if (Kind == 2)
        return BinaryText(Stream.size());
    std::string text;
    if (!Stream.empty())
        DecodeDefaultCodePage(Stream, text);
    return CutTrailingControls(std::move(text));
}

std::string TAPEv2Frame::GetTextV1() const
{
    if (Kind == 2)
        return BinaryText(Stream.size());
    std::string text;
    // Unlike GetText, bytes that are not valid UTF-8 show as binary.
    if (!Stream.empty() && !DecodeDefaultCodePage(Stream, text))
        return BinaryText(Stream.size());
    return CutTrailingControls(std::move(text));
}

bool TAPEv2Frame::SetText(std::string_view AText)
{
    Stream.assign(AText);
    Kind = 1;
    return true;
}

TAPEv2Frame* TAPEv2Tag::AddFrame(std::string_view AName)
{
    auto frame = std::make_unique<TAPEv2Frame>(this);
    frame->Name.assign(AName);
    // Index is the frame's position in Frames, counting from 0 in the order items are added;
    // Frames owns the frame.
    frame->Index = FrameCount();
    Frames.push_back(std::move(frame));
    return Frames.back().get();
}

void TAPEv2Tag::ResetData()
{
    ClearFrames();
    FileName.clear();
    Artist.clear();
    Title.clear();
    Album.clear();
    Track.clear();
    Year.clear();
    Genre.clear();
    Comment.clear();
    Exists = false;
    TagVersion = 0;
    TagFlags = 0;
    TagSize = 0;
    FileSize = 0;
    Duration = 0;
}

void TAPEv2Tag::FillTextFields()
{
    // Keys match without regard to case; when a key appears twice, the later item's text wins.
    for (const auto& frame : Frames) {
        const std::string key = AsciiUpperCase(frame->Name);
        std::string* field = key == "ARTIST"    ? &Artist
                             : key == "TITLE"   ? &Title
                             : key == "ALBUM"   ? &Album
                             : key == "TRACK"   ? &Track
                             : key == "GENRE"   ? &Genre
                             : key == "YEAR"    ? &Year
                             : key == "COMMENT" ? &Comment
                                                : nullptr;
        if (field)
            *field = frame->GetText();
    }
}

std::int32_t TAPEv2Tag::ReadFooterAndItems(TByteReader& AReader, bool& ABadItem)
{
    const std::uint64_t size = AReader.Size();
    // Behind an ID3v1 tag the footer sits 160 bytes before the end.
    char tag[3] = {};
    // tag starts zeroed, so a file under 128 bytes never matches "TAG".
    if (size >= 128)
        AReader.PeekAt(size - 128, tag, sizeof tag);
    // E.g. a 10000-byte file without ID3v1 has its preamble at 9968; with one, at 9840.
    const std::uint64_t back = std::memcmp(tag, "TAG", 3) == 0 ? 160 : 32;
    if (size < back)
        return kNoTag;
    AReader.Seek(size - back);
    if (!IsAPETagPreamble(AReader))
        return kNoTag;
    unsigned char footer[24];
    if (AReader.ReadZeroFilled(footer, sizeof footer) < sizeof footer)
        return kShortFooter;
    // Version, tag size, item count and flags are little-endian 32-bit values; they are stored
    // before the version check, so they stay set on kBadVersion.
    const std::uint32_t version = LoadU32LE(footer);
    const std::uint32_t tagSize = LoadU32LE(footer + 4);
    const std::uint32_t itemCount = LoadU32LE(footer + 8);
    TagVersion = static_cast<std::int32_t>(version);
    TagSize = static_cast<std::int32_t>(tagSize);
    TagFlags = static_cast<std::int32_t>(LoadU32LE(footer + 12));
    if (version != 2000 && version != 1000)
        return kBadVersion;
    // A tag size larger than what precedes the footer's end cannot be sought
    // to: an error like any failed seek.
    const std::uint64_t footerEnd = AReader.Pos();
    if (tagSize > footerEnd)
        throw EReadPastEnd("APE tag size beyond the start", AReader.Name());
    // Items start tagSize bytes before the footer's end: footer end 10000 and size 232 put the
    // first item at 9768.
    AReader.Seek(footerEnd - tagSize);
    // Each item takes at least 9 bytes, so the count cannot keep the loop
    // going past the end of the data.
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        const std::uint32_t valueSize = AReader.U32LE();
        const std::uint32_t flags = AReader.U32LE();
        // Any flag above bit 2 marks a bad item, which decides the result only when a later read
        // fails.
        if (flags >> 3)
            ABadItem = true;
        // A value larger than the whole tag stops the scan with kBadItem; frames read so far stay.
        if (valueSize > tagSize)
            return kBadItem;
        const std::string key = ReadItemKey(AReader);
        // Bits 1 and 2 give the type: 0 is text (Kind 1), 1 binary (Kind 2); 2 is skipped, and 3
        // is skipped and marked bad.
        const std::uint32_t type = (flags >> 1) & 3;
        if (type <= 1) {
            std::string value = AReader.ReadBytes(valueSize);
            TAPEv2Frame* frame = AddFrame(key);
            frame->Stream = std::move(value);
            frame->Kind = type == 0 ? 1 : 2;
        } else {
            AReader.Skip(valueSize);
            if (type == 3)
                ABadItem = true;
        }
        Exists = true;
    }
    return kRead;
}

std::int32_t TAPEv2Tag::ReadFromStream(TByteReader& AReader)
{
    ResetData();
    const std::uint64_t start = AReader.Pos();
    FileSize = static_cast<std::int64_t>(AReader.Size());
    std::int32_t result = kError;
    bool badItem = false;
    try {
        result = ReadFooterAndItems(AReader, badItem);
    } catch (const EReadCanceled&) {
        AReader.Seek(start);
        throw;
    } catch (const EDorvaneError&) {
        result = badItem ? kBadItem : kError;
    }
    AReader.Seek(start);
    if (result == kRead) {
        // Version 1000 text frames are rewritten through GetTextV1, so invalid UTF-8 turns into
        // "BINARY" text before the fields are filled.
        if (TagVersion == 1000) {
            for (const auto& frame : Frames)
                if (frame->Kind == 1)
                    frame->SetText(frame->GetTextV1());
        }
        FillTextFields();
    }
    return result;
}
