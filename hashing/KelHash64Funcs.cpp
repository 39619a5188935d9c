// The hash framework: byte order, digest values, streams and block buffering.
#include "hashing/KelHash64Funcs.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformReadBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// --- THashResult -----------------------------------------------------------------

namespace {

// Byte i takes the bits 8 × (size − 1 − i) upward, so the first byte is the most significant; for
// example, the uint16_t value 0x1234 gives {0x12, 0x34}.
template <typename T>
TBytes BigEndianBytes(T AValue)
{
    TBytes bytes(sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(AValue >> (8 * (sizeof(T) - 1 - i)));
    return bytes;
}

// Reads AWidth bytes, first byte most significant, and uses zero for positions past the end of
// ABytes; for example, {0xAB} read at width 2 gives 0xAB00. Bytes beyond AWidth are ignored.
std::uint64_t ReadBigEndian(const TBytes& ABytes, std::size_t AWidth)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < AWidth; ++i)
        value = (value << 8) | (i < ABytes.size() ? ABytes[i] : 0);
    return value;
}

// Base64 with the standard alphabet. Each three input bytes give four characters. One leftover
// byte gives two characters and "==", and two leftover bytes give three characters and "=".
std::string Base64(std::string_view AText)
{
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(AText[k])); };
    for (; i + 3 <= AText.size(); i += 3) {
        const std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        for (int s = 18; s >= 0; s -= 6)
            out += kAlphabet[(v >> s) & 63];
    }
    const std::size_t rest = AText.size() - i;
    if (rest > 0) {
        std::uint32_t v = byte(i) << 16;
        if (rest == 2)
            v |= byte(i + 1) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

// The bytes are held through a shared pointer to const, so copies of a result share one vector and
// none of them can change it.
THashResult::THashResult(TBytes ABytes) : FBytes(std::make_shared<const TBytes>(std::move(ABytes))) {}
THashResult::THashResult(std::uint8_t AValue) : THashResult(TBytes{AValue}) {}
THashResult::THashResult(std::uint16_t AValue) : THashResult(BigEndianBytes(AValue)) {}
THashResult::THashResult(std::uint32_t AValue) : THashResult(BigEndianBytes(AValue)) {}
THashResult::THashResult(std::uint64_t AValue) : THashResult(BigEndianBytes(AValue)) {}

// The integer getters all go through ReadBigEndian, so a digest shorter than the width reads as if
// zero bytes followed it.
std::uint8_t THashResult::GetUInt8() const { return static_cast<std::uint8_t>(ReadBigEndian(*FBytes, 1)); }
std::uint16_t THashResult::GetUInt16() const { return static_cast<std::uint16_t>(ReadBigEndian(*FBytes, 2)); }
std::uint32_t THashResult::GetUInt32() const { return static_cast<std::uint32_t>(ReadBigEndian(*FBytes, 4)); }
// A plain reinterpretation of the unsigned value; for example, 0xFFFFFFFF becomes −1.
std::int32_t THashResult::GetInt32() const { return static_cast<std::int32_t>(GetUInt32()); }
std::uint64_t THashResult::GetUInt64() const { return ReadBigEndian(*FBytes, 8); }

std::string THashResult::ToHexString() const
{
    std::string text;
    text.reserve(FBytes->size() * 2);
    for (std::uint8_t b : *FBytes) {
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 15];
    }
    return text;
}

std::string THashResult::ToString(bool AGroup) const
{
    const std::string hex = ToHexString();
    // Digests of one or two bytes are never grouped, even with AGroup.
    if (!AGroup || FBytes->size() <= 2)
        return hex;
    // Groups of four bytes; a shorter last group is written as it is.
    std::string text;
    // Each step takes 8 hex digits, which is four bytes; for example, a 5-byte digest "0011223344"
    // becomes "00112233-44".
    for (std::size_t i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += '-';
        text += hex.substr(i, 8);
    }
    return text;
}

bool THashResult::CompareTo(const THashResult& AOther) const
{
    const TBytes& a = *FBytes;
    const TBytes& b = AOther.GetBytes();
    // Starting from the size difference makes results of different lengths unequal. The loop still
    // runs over the shorter length without an early exit.
    std::size_t diff = a.size() ^ b.size();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        diff |= static_cast<std::size_t>(a[i] ^ b[i]);
    return diff == 0;
}

std::int32_t THashResult::GetHashCode() const
{
    // The bytes as UTF-8 text (invalid bytes become U+FFFD), Base64, upper case.
    const std::string_view raw(reinterpret_cast<const char*>(FBytes->data()), FBytes->size());
    std::string text;
    for (std::size_t pos = 0; pos < raw.size();) {
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(raw, pos, len);
        // A byte of 0x80 or more that decodes with length 1 is counted as invalid and written as
        // U+FFFD.
        const bool valid = len > 1 || static_cast<std::uint8_t>(raw[pos]) < 0x80;
        Utf8Append(text, valid ? cp : U'\uFFFD');
        pos += len;
    }
    // h is rotated left 5 bits and then XORed with each upper-cased Base64 character; for example,
    // "AB" gives 0x41, then rotl(0x41, 5) ^ 0x42 = 0x820 ^ 0x42 = 0x862. Digits, "+", "/" and "="
    // pass unchanged.
    std::uint32_t h = 0;
    for (char c : Base64(text)) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        h = std::rotl(h, 5) ^ static_cast<std::uint8_t>(c);
    }
    return static_cast<std::int32_t>(h);
}

// --- TMemoryHashStream -----------------------------------------------------------

std::size_t TMemoryHashStream::Read(std::uint8_t* ABuffer, std::size_t ACount)
{
    // A position at or past the end, which SetPosition allows, returns 0 before the subtraction
    // below could wrap around.
    if (FPosition >= FData.size())
        return 0;
    const std::size_t n = std::min(ACount, FData.size() - FPosition);
    std::memcpy(ABuffer, FData.data() + FPosition, n);
    FPosition += n;
    return n;
}

// --- THashBase -------------------------------------------------------------------

THashBase::THashBase(std::int32_t AHashSize, std::int32_t ABlockSize)
    : FBufferSize(kStreamChunkSize), FBlockSize(ABlockSize), FHashSize(AHashSize)
{
}

THashResult THashBase::ComputeString(std::string_view AText)
{
    return ComputeBytes({reinterpret_cast<const std::uint8_t*>(AText.data()), AText.size()});
}

THashResult THashBase::ComputeBytes(std::span<const std::uint8_t> ABytes)
{
    // Initialize runs first, so any input fed before this call is dropped.
    Initialize();
    TransformBytes(ABytes, 0, ABytes.size());
    return TransformFinal();
}

THashResult THashBase::ComputeStream(THashInputStream* AStream, std::int64_t ALength)
{
    Initialize();
    TransformStream(AStream, ALength);
    return TransformFinal();
}

void THashBase::TransformStream(THashInputStream* AStream, std::int64_t ALength)
{
    if (!AStream)
        return;
    const std::int64_t position = AStream->GetPosition();
    const std::int64_t size = AStream->GetSize();
    // ALength −1 means up to the end; anything below −1, or more than remains, is refused. For
    // example, with size 100 and position 40, 60 is accepted and 61 throws.
    if (ALength < -1 || (ALength >= 0 && ALength > size - position))
        throw EUsageError("HASH STREAM LENGTH BEYOND THE END OF THE STREAM");
    // At or past the end nothing is read, and the caller's TransformFinal then digests no bytes
    // from this stream.
    if (position >= size)
        return;
    const std::size_t chunkSize = static_cast<std::size_t>(FBufferSize);
    TPlatformReadBuffer buffer(chunkSize);
    std::uint8_t* chunk = buffer.Data();
    // Reading stops at the first short read, which by the stream contract is the end of the data.
    // A stream whose length is a multiple of the chunk size needs one more read that returns 0,
    // and that empty chunk is also passed on.
    if (ALength == -1) {
        for (;;) {
            const std::size_t count = AStream->Read(chunk, chunkSize);
            DoTransformBytes(chunk, count);
            if (count < chunkSize)
                break;
        }
        return;
    }
    std::int64_t total = 0;
    while (total < ALength) {
        const std::size_t count = AStream->Read(chunk, chunkSize);
        const std::int64_t wanted = ALength - total;
        // The last chunk is cut to the bytes still wanted; for example, with chunks of 65536 and
        // ALength 100000, the second read feeds only 34464 bytes.
        if (static_cast<std::int64_t>(count) >= wanted) {
            DoTransformBytes(chunk, static_cast<std::size_t>(wanted));
            return;
        }
        DoTransformBytes(chunk, count);
        total += static_cast<std::int64_t>(count);
        if (count == 0)
            // The stream ended before its size said; nothing more will come.
            return;
    }
}

void THashBase::TransformBytes(std::span<const std::uint8_t> AData, std::size_t AIndex, std::size_t ALength)
{
    // AIndex is checked first so that AData.size() − AIndex cannot wrap. Comparing against it
    // instead of AIndex + ALength avoids overflow.
    if (AIndex > AData.size() || ALength > AData.size() - AIndex)
        throw EUsageError("HASH INPUT RANGE OUTSIDE THE DATA");
    if (ALength > 0)
        DoTransformBytes(AData.data() + AIndex, ALength);
}

// --- TBlockHash ------------------------------------------------------------------

void TBlockHash::THashBuffer::Create(std::int32_t ASize)
{
    Data.assign(static_cast<std::size_t>(ASize), 0);
    Initialize();
}

void TBlockHash::THashBuffer::Initialize()
{
    Position = 0;
    // Zeroing the data as well as the position leaves nothing of an earlier digest in the block.
    std::fill(Data.begin(), Data.end(), 0);
}

bool TBlockHash::THashBuffer::Feed(const std::uint8_t*& AData, std::size_t& ALength, std::int64_t& AProcessed)
{
    if (ALength == 0)
        return false;
    // For example, with a 64-byte block, Position 60 and ALength 10, this copies 4 bytes, leaves
    // ALength at 6 and returns true.
    const std::size_t space = Data.size() - static_cast<std::size_t>(Position);
    const std::size_t n = std::min(ALength, space);
    std::memcpy(Data.data() + Position, AData, n);
    Position += static_cast<std::int32_t>(n);
    AData += n;
    ALength -= n;
    AProcessed += static_cast<std::int64_t>(n);
    return static_cast<std::size_t>(Position) == Data.size();
}

TBlockHash::TBlockHash(std::int32_t AHashSize, std::int32_t ABlockSize) : THashBase(AHashSize, ABlockSize)
{
    Buffer.Create(ABlockSize);
}

void TBlockHash::Initialize()
{
    Buffer.Initialize();
    ProcessedBytes = 0;
}

// Works in three stages: finishing a partly filled buffer, compressing whole blocks straight from
// the input, and keeping the tail. For example, with a 64-byte block, 10 buffered bytes and 200
// input bytes: 54 bytes complete one block, 128 bytes go directly as two blocks, and 18 are
// buffered. ProcessedBytes grows by 200.
void TBlockHash::DoTransformBytes(const std::uint8_t* AData, std::size_t ALength)
{
    const std::int32_t blockSize = GetBlockSize();
    // If the buffer does not fill, Feed has used up all of ALength, so the later stages do
    // nothing. Position is reset before the block is compressed.
    if (Buffer.Position > 0 && Buffer.Feed(AData, ALength, ProcessedBytes)) {
        Buffer.Position = 0;
        TransformBlock(Buffer.Data.data(), blockSize, 0);
    }
    const std::size_t blocks = ALength / static_cast<std::size_t>(blockSize);
    if (blocks > 0) {
        const std::size_t bytes = blocks * static_cast<std::size_t>(blockSize);
        // Blocks taken directly bypass Feed, so they are counted here.
        ProcessedBytes += static_cast<std::int64_t>(bytes);
        TransformBlocks(AData, blocks);
        AData += bytes;
        ALength -= bytes;
    }
    if (ALength > 0)
        Buffer.Feed(AData, ALength, ProcessedBytes);
}

void TBlockHash::TransformBlocks(const std::uint8_t* AData, std::size_t ACount)
{
    const std::int32_t blockSize = GetBlockSize();
    for (std::size_t i = 0; i < ACount; ++i)
        TransformBlock(AData + i * static_cast<std::size_t>(blockSize), blockSize, 0);
}

THashResult TBlockHash::TransformFinal()
{
    // The digest is taken before Initialize resets the state, which leaves the object ready for
    // the next digest.
    Finish();
    TBytes digest = GetResult();
    Initialize();
    return THashResult(std::move(digest));
}

// --- THashMDBase -----------------------------------------------------------------

THashMDBase::THashMDBase(std::int32_t AStateWords, std::int32_t AHashSize)
    : TBlockHash(AHashSize, 64), State(static_cast<std::size_t>(AStateWords), 0)
{
}

void THashMDBase::Initialize()
{
    // These are the four initial words; classes with more state words override Initialize.
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    // Resets the buffer and the byte count after the state.
    TBlockHash::Initialize();
}

void THashMDBase::Finish()
{
    // The bit count is taken before padding, because FeedPadding goes through DoTransformBytes and
    // adds to ProcessedBytes.
    const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) * 8;
    // The 0x80 byte and zeros bring Position to 56 modulo 64, and the 8-byte length follows. For
    // example, Position 10 needs 46 (54 bytes in all, one block), Position 60 needs 60 (68 bytes,
    // two blocks), and Position 56 needs 64.
    const std::int32_t padLength = Buffer.Position < 56 ? 56 - Buffer.Position : 120 - Buffer.Position;
    TBytes padding(static_cast<std::size_t>(padLength) + 8, 0);
    padding[0] = 0x80;
    // The bit length is written least significant byte first.
    for (int i = 0; i < 8; ++i)
        padding[static_cast<std::size_t>(padLength + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    FeedPadding(padding);
}

TBytes THashMDBase::GetResult()
{
    TBytes digest(State.size() * 4);
    // Each state word becomes four little-endian bytes, so 4, 5, 8 or 10 words give 16, 20, 32 or
    // 40 bytes.
    CopyLittleEndian32(reinterpret_cast<const std::uint8_t*>(State.data()), 0, digest.data(), 0, digest.size());
    return digest;
}
