/*
 * Reads FLAC stream figures and Vorbis comments from native files or from Ogg pages, after passing
 * over a leading ID3v2 tag. ReadFromStream checks the signature and decodes STREAMINFO. It then
 * hands either the byte reader or a TOggPacketReader to the same WalkBlocks template, which reads
 * comment blocks through ReadVorbisComment and skips all other blocks. TOGGStream appends whole
 * page payloads, and TOggPacketReader pulls pages in as its reads need them and trims what was
 * consumed. The audio start and bit rate come from where the reader stopped, even when a read
 * throws.
 */
#include "readers/KelAudioInfoFLAC.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "readers/KelReaderNumbers.h"

#include <cmath>
#include <cstring>

std::int32_t GetID3v2Size(TByteReader& AReader)
{
    unsigned char header[10];
    AReader.Seek(0);
    AReader.ReadZeroFilled(header, sizeof header);
    if (std::memcmp(header, "ID3", 3) != 0)
        return 0;
    // The four size bytes carry 7 bits each, and the 10-byte header is added, so a stored size of
    // 1000 gives 1010.
    const std::uint64_t size = std::uint64_t(LoadSynchsafe32(header + 6)) + 10;
    // A size past the data counts as no tag, so a damaged header never makes the caller seek
    // beyond the end.
    return size > AReader.Size() ? 0 : std::int32_t(size);
}

// --- Ogg pages -------------------------------------------------------------

TOGGStream::TOGGStream(TByteReader& ASource) : Source(ASource)
{
    // At most the remaining bytes are peeked, so a short source leaves the tail of FirstPage zero.
    ASource.PeekAt(ASource.Pos(), FirstPage, std::min<std::uint64_t>(kMaxHeader, ASource.Remaining()));
}

std::int32_t TOGGStream::PageDataSize(const unsigned char* AHeader)
{
    std::int32_t size = 0;
    // Byte 26 is the segment count and each lacing byte after it adds one segment's length;
    // segments 255, 255 and 10 give 520.
    for (int i = 0; i < AHeader[26]; ++i)
        size += AHeader[27 + i];
    return size;
}

bool TOGGStream::GetNextPage(std::string& ADest)
{
    const std::uint64_t start = Source.Pos();
    unsigned char header[kMaxHeader] = {};
    try {
        Source.Read(header, 27);
        // The lacing table is header[26] bytes long and sits right after the 27 fixed bytes.
        Source.Read(header + 27, header[26]);
        const std::int32_t size = PageDataSize(header);
        // The position is moved back so a page cut short by the end of the data leaves nothing
        // half-read.
        if (std::uint64_t(size) > Source.Remaining()) {
            Source.Seek(start);
            return false;
        }
        // New data go after what is already held, so a packet spanning several pages stays
        // contiguous.
        const std::size_t old = ADest.size();
        ADest.resize(old + std::size_t(size));
        Source.Read(ADest.data() + old, std::size_t(size));
    } catch (const EReadPastEnd&) {
        Source.Seek(start);
        return false;
    }
    ++PageCount;
    return true;
}

void TOggPacketReader::Drop()
{
    // Keep the buffer small while walking long runs.
    if (Pos > 65536) {
        // Erasing only after 64 KiB have been consumed keeps the erase rare while still bounding
        // the buffer.
        Data.erase(0, Pos);
        Pos = 0;
    }
}

bool TOggPacketReader::Fill(std::uint64_t ACount)
{
    // Pages are appended until enough unread bytes are held; pages already appended stay in Data
    // when this returns false.
    while (Data.size() - Pos < ACount) {
        if (!FPages || !FPages->GetNextPage(Data))
            return false;
    }
    return true;
}

void TOggPacketReader::Read(void* ADest, std::size_t ACount)
{
    if (!Fill(ACount))
        throw EReadPastEnd("Ogg pages end early", {});
    std::memcpy(ADest, Data.data() + Pos, ACount);
    Pos += ACount;
    Drop();
}

std::string TOggPacketReader::ReadBytes(std::uint64_t ACount)
{
    if (!Fill(ACount))
        throw EReadPastEnd("Ogg pages end early", {});
    std::string bytes = Data.substr(Pos, std::size_t(ACount));
    Pos += std::size_t(ACount);
    Drop();
    return bytes;
}

void TOggPacketReader::Skip(std::uint64_t ACount)
{
    while (ACount > 0) {
        // A used-up buffer is discarded before the next page is loaded, so skipping a large field
        // never holds more than one page of it.
        if (Data.size() == Pos) {
            Data.clear();
            Pos = 0;
            if (!FPages || !FPages->GetNextPage(Data))
                throw EReadPastEnd("Ogg pages end early", {});
        }
        const std::uint64_t step = std::min<std::uint64_t>(ACount, Data.size() - Pos);
        Pos += std::size_t(step);
        ACount -= step;
    }
    Drop();
}

std::uint32_t TOggPacketReader::U32LE()
{
    unsigned char b[4];
    Read(b, 4);
    return LoadU32LE(b);
}

bool TOggPacketReader::NextPageOnly()
{
    std::string page;
    if (!FPages || !FPages->GetNextPage(page))
        return false;
    // Any unread bytes of the earlier pages are thrown away.
    Data = std::move(page);
    Pos = 0;
    return true;
}

std::string DecodeUtf8Lenient(std::string_view ABytes)
{
    // Valid UTF-8 comes back unchanged; otherwise each position is decoded on its own, and the
    // decoder's reported length moves i on.
    if (IsValidUtf8(ABytes))
        return std::string(ABytes);
    std::string result;
    for (std::size_t i = 0; i < ABytes.size();) {
        std::size_t len = 1;
        Utf8Append(result, Utf8DecodeAt(ABytes, i, len));
        i += len;
    }
    return result;
}

// --- FLAC -------------------------------------------------------------------

std::string TVorbisComment::GetText() const
{
    if (Kind != 1)
        return {};
    std::string bytes = Stream;
    // A tab or other control byte becomes a blank before decoding, while line breaks survive.
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 32 && c != '\r' && c != '\n')
            c = ' ';
    return DecodeUtf8Lenient(bytes);
}

void TFlacTag::ResetData(bool AInfo, bool AComments)
{
    // ReadFromStream clears only the stream figures, so comments are kept unless AComments is also
    // set, as Clear does.
    if (AInfo) {
        FormatKind = 0;
        std::memset(NativeHeader, 0, sizeof NativeHeader);
        std::memset(OggHeader, 0, sizeof OggHeader);
        Channels = 0;
        SampleRate = 0;
        BitsPerSample = 0;
        Samples = 0;
        FileSize = 0;
        AudioStart = 0;
        BitRate = 0;
    }
    if (AComments)
        Comments.clear();
}

bool TFlacTag::IsValid() const
{
    // The signature must match the container recorded in FormatKind, so a stale header of the
    // other kind does not count.
    const bool header = (FormatKind == 1 && std::memcmp(NativeHeader, "fLaC", 4) == 0) ||
                        (FormatKind == 2 && std::memcmp(OggHeader + 9, "fLaC", 4) == 0);
    return header && Channels > 0 && SampleRate > 0 && BitsPerSample > 0 && Samples > 0;
}

double TFlacTag::GetDuration() const
{
    // Example: 441000 samples at 44100 Hz give 10 seconds.
    return IsValid() && SampleRate > 0 ? double(Samples) / SampleRate : 0.0;
}

TAudioInfoChannels TFlacTag::GetChannelMode() const
{
    return IsValid() ? AudioChannelsOfCount(Channels) : aicUnknown;
}

std::string TFlacTag::GetFieldText(std::string_view AName) const
{
    // Names are compared upper-cased, so the first field of that name wins in any case; a non-text
    // field gives empty text.
    const std::string name = AsciiUpperCase(AName);
    for (const auto& comment : Comments)
        if (AsciiUpperCase(comment->Name) == name)
            return comment->Kind == 1 ? comment->GetText() : std::string();
    return {};
}

TVorbisComment* TFlacTag::AddComment(std::string_view AName)
{
    auto comment = std::make_unique<TVorbisComment>();
    comment->Name = std::string(AName);
    comment->Index = std::int32_t(Comments.size());
    comment->Parent = this;
    Comments.push_back(std::move(comment));
    return Comments.back().get();
}

void TFlacTag::DecodeStreamInfo(const unsigned char* AInfo)
{
    // Sample rate is 20 bits from bytes 10, 11 and the high nibble of 12; bytes 0x0A, 0xC4, 0x42
    // give 0x0AC44 = 44100, and channels ((0x42 >> 1) & 7) + 1 = 2. Channels and bit depth are
    // stored minus one, so a high nibble of 0xF in byte 13 gives 16 bits.
    SampleRate = std::int32_t((std::uint32_t(AInfo[10]) << 12) | (std::uint32_t(AInfo[11]) << 4) | (AInfo[12] >> 4));
    Channels = std::uint8_t(((AInfo[12] >> 1) & 7) + 1);
    BitsPerSample = std::uint8_t((((AInfo[12] & 1) << 4) | (AInfo[13] >> 4)) + 1);
    // All 36 bits of the count: long high-rate recordings pass 2^32.
    Samples = std::int64_t((std::uint64_t(AInfo[13] & 0x0F) << 32) | LoadU32BE(AInfo + 14));
}

template <typename TInput>
void TFlacTag::ReadVorbisComment(TInput& AInput, bool ADecodeFields)
{
    // The vendor string is passed over unread.
    const std::int32_t vendor = std::int32_t(AInput.U32LE());
    if (vendor > 0)
        AInput.Skip(std::uint64_t(vendor));
    const std::int32_t count = std::int32_t(AInput.U32LE());
    // Every field reads at least its length, so the data bound the loop.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length = std::int32_t(AInput.U32LE());
        if (length <= 0)
            continue;
        // Oversized fields, and every field when not decoding, are skipped by length so the
        // position stays on the next field.
        if (std::uint64_t(length) > kMaxCommentFieldBytes || !ADecodeFields) {
            AInput.Skip(std::uint64_t(length));
            continue;
        }
        const std::string text = AInput.ReadBytes(std::uint64_t(length));
        const std::size_t eq = text.find('=');
        // A field without '=' is dropped.
        if (eq == std::string::npos)
            continue;
        // The name is upper-cased and the value is everything after the first '=', so "title=A=B"
        // gives TITLE with value "A=B".
        TVorbisComment* comment = AddComment(AsciiUpperCase(std::string_view(text).substr(0, eq)));
        comment->Stream = text.substr(eq + 1);
        comment->Kind = 1;
    }
    // The seven texts are filled again after each comment block, from the whole list so far.
    FillVorbisCommentTexts(*this);
}

template <typename TInput>
std::int32_t TFlacTag::WalkBlocks(TInput& AInput, bool ADecodeFields)
{
    for (;;) {
        unsigned char header[4];
        AInput.Read(header, 4);
        // The block header holds a last-block flag in the top bit, the type in the low seven bits
        // and a 24-bit big-endian length.
        const int type = header[0] & 0x7F;
        const bool last = (header[0] & 0x80) != 0;
        const std::uint32_t length = LoadU24BE(header + 1);
        if (length != 0) {
            // The comment block's own length is not used; the lengths of its fields move the
            // position.
            if (type == 4) {
                ReadVorbisComment(AInput, ADecodeFields);
            } else if (type > 6) {
                return kRead;
            } else {
                // Padding, pictures and the rest: passed over.
                AInput.Skip(length);
            }
        } else if (type > 6) {
            return kRead;
        }
        if (last)
            return kRead;
    }
}

std::int32_t TFlacTag::ReadFromStream(TByteReader& AReader, bool ADecodeFields)
{
    // Comments survive here; ReadFromFile clears them beforehand through Clear.
    ResetData(true, false);
    if (AReader.Size() == 0)
        return kEmpty;
    FileSize = std::int64_t(AReader.Size());
    std::int32_t result = -1;
    // finish works out the audio start from the reader's position and the bit rate from it.
    // Example: FileSize 10,000,000 and AudioStart 8,000 give 79,936 kbit, which over 240 s is 333
    // kb/s.
    const auto finish = [&] {
        if (IsValid()) {
            AudioStart = std::int64_t(AReader.Pos());
            BitRate = RoundToInt32OrZero((double(FileSize - AudioStart) / 1000.0 * 8.0) / GetDuration());
        }
        // When no branch set a result, an exception cut the read short, and without valid figures
        // it becomes kNotFlac.
        if (result < 0 && !IsValid())
            result = kNotFlac;
    };
    try {
        const std::uint64_t id3 = std::uint64_t(GetID3v2Size(AReader));
        AReader.Seek(id3);
        AReader.ReadZeroFilled(NativeHeader, sizeof NativeHeader);
        if (std::memcmp(NativeHeader, "fLaC", 4) == 0) {
            FormatKind = 1;
            DecodeStreamInfo(NativeHeader + 8);
            // The high bit of the STREAMINFO block header marks it as the last block, so there are
            // no comments to walk.
            if (NativeHeader[4] & 0x80)
                result = kStreamInfoOnly;
            else
                result = WalkBlocks(AReader, ADecodeFields);
        } else {
            AReader.Seek(id3);
            unsigned char page[TOGGStream::kMaxHeader];
            AReader.ReadZeroFilled(page, sizeof page);
            if (std::memcmp(page, "OggS", 4) != 0) {
                result = kNotFlac;
            } else {
                // 28 bytes pass the 27-byte page header and the single lacing byte of the first
                // page, landing on the 51-byte FLAC mapping packet.
                AReader.Seek(std::min<std::uint64_t>(id3 + 28, AReader.Size()));
                AReader.ReadZeroFilled(OggHeader, sizeof OggHeader);
                if (!(OggHeader[0] == 0x7F && std::memcmp(OggHeader + 1, "FLAC", 4) == 0 && OggHeader[5] == 1 &&
                      std::memcmp(OggHeader + 9, "fLaC", 4) == 0)) {
                    // An Ogg stream whose version byte is not 1 gives kOggNotFlac; any other
                    // mismatch gives kNotFlac.
                    result = OggHeader[5] == 1 ? kNotFlac : kOggNotFlac;
                } else {
                    FormatKind = 2;
                    DecodeStreamInfo(OggHeader + 17);
                    // Byte 13 is the STREAMINFO block header inside the mapping packet, with the
                    // same last-block bit as the native form.
                    if (OggHeader[13] & 0x80) {
                        result = kStreamInfoOnly;
                    } else {
                        // The reader now stands after the first page, so the pages read from here
                        // hold the remaining metadata blocks.
                        TOGGStream pages(AReader);
                        TOggPacketReader packets(&pages);
                        pages.GetNextPage(packets.Data);
                        result = WalkBlocks(packets, ADecodeFields);
                    }
                }
            }
        }
    } catch (...) {
        // The bit rate is worked out before the exception goes on, so it reflects whatever was
        // read.
        finish();
        throw;
    }
    finish();
    return result;
}

bool TFlacTag::ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    // Clearing first keeps a repeated read from adding to the comments of an earlier file.
    Clear();
    TByteReader reader;
    if (!reader.OpenFile(AFileName, AStop))
        return false;
    try {
        const std::int32_t result = ReadFromStream(reader, true);
        // kStreamInfoOnly counts only when the decoded figures pass IsValid.
        return result == kRead || (result == kStreamInfoOnly && IsValid());
    } catch (const EReadPastEnd&) {
        // A block or field cut short: no result, whatever was found.
        return false;
    }
}
