// Adler-32, the generic catalogue CRC and the slicing-by-16 CRC-32.
#include "hashing/KelHash64Funcs.h"

#include "foundation/KelErrors.h"

#include <array>
#include <bit>

namespace {

// Largest run for which both Adler sums stay below 2^31 without reduction.
constexpr std::size_t kAdlerRun = 3800;
constexpr std::uint32_t kAdlerModulus = 65521;

using TSlicingTable = std::array<std::array<std::uint32_t, 256>, 16>;

// Fills table[j][i] with the reflected CRC-32 register after byte i is followed by j zero bytes.
// Each pass of j runs eight more bit steps on the same v, so table[0] is the plain byte table and
// table[15] carries a byte across fifteen extra bytes.
constexpr TSlicingTable MakeSlicingTable()
{
    TSlicingTable table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i;
        for (int j = 0; j < 16; ++j) {
            for (int k = 0; k < 8; ++k)
                v = (v >> 1) ^ ((v & 1) ? 0xEDB88320u : 0u);
            table[static_cast<std::size_t>(j)][i] = v;
        }
    }
    return table;
}

// Built at compile time: no start-up order, no race between reader threads.
constexpr TSlicingTable CRC32SlicingTable = MakeSlicingTable();

// Reverses the order of the low ABits bits and drops any bits above them. For example,
// Reflect(0b0011, 4) gives 0b1100 and Reflect(0x1FF, 8) gives 0xFF.
std::uint64_t Reflect(std::uint64_t AValue, std::int32_t ABits)
{
    std::uint64_t result = 0;
    for (std::int32_t i = 0; i < ABits; ++i) {
        result = (result << 1) | (AValue & 1);
        AValue >>= 1;
    }
    return result;
}

// 2^AWidth - 1 without shifting a 64-bit value by 64.
std::uint64_t MaskOfWidth(std::int32_t AWidth)
{
    return AWidth >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << AWidth) - 1;
}

// Maps the width to a digest length in bytes: 3 to 7 gives 1, 8 to 16 gives 2, 17 to 39 gives 4
// and 40 to 64 gives 8. It runs in the constructor's base initializer, so a bad width throws
// before any field is set.
std::int32_t CrcHashSize(std::int32_t AWidth)
{
    if (AWidth < 3 || AWidth > 64)
        throw EUsageError("CRC WIDTH MUST BE 3 TO 64");
    if (AWidth < 8)
        return 1;
    if (AWidth <= 16)
        return 2;
    if (AWidth < 40)
        return 4;
    return 8;
}

// Takes the low ACount bytes of AValue, least significant first when ALeastFirst is set. With a
// count of 4, 0x12345678 gives 78 56 34 12, or 12 34 56 78 otherwise.
TBytes LowBytes(std::uint64_t AValue, std::int32_t ACount, bool ALeastFirst)
{
    TBytes bytes(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) {
        const auto b = static_cast<std::uint8_t>(AValue >> (8 * i));
        bytes[static_cast<std::size_t>(ALeastFirst ? i : ACount - 1 - i)] = b;
    }
    return bytes;
}

}  // namespace

// --- Adler-32 -----------------------------------------------------------------------

THashAdler32::THashAdler32() : THashBase(4, 1) {}

void THashAdler32::Initialize()
{
    FA = 1;
    FB = 0;
}

// Adds each byte to a and each new a to b, reducing both mod 65521 only at the end of each run of
// up to kAdlerRun bytes. The sums carry over between calls through FA and FB.
void THashAdler32::DoTransformBytes(const std::uint8_t* AData, std::size_t ALength)
{
    std::uint32_t a = FA;
    std::uint32_t b = FB;
    while (ALength > 0) {
        const std::size_t run = ALength < kAdlerRun ? ALength : kAdlerRun;
        for (std::size_t i = 0; i < run; ++i) {
            a += AData[i];
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
        AData += run;
        ALength -= run;
    }
    FA = a;
    FB = b;
}

// Packs b into the high 16 bits and a into the low 16 bits, then resets. Hashing nothing therefore
// yields 1, since a starts at 1 and b at 0.
THashResult THashAdler32::TransformFinal()
{
    const std::uint32_t value = (FB << 16) | FA;
    Initialize();
    return THashResult(value);
}

// --- Generic CRC ----------------------------------------------------------------------

THashCRC::THashCRC(std::int32_t AWidth, std::uint64_t APolynomial, std::uint64_t AInit, bool AReflectIn,
                   bool AReflectOut, std::uint64_t AXorOut, bool AReverseResultBytes)
    : THashBase(CrcHashSize(AWidth), 1), FWidth(AWidth), FPolynomial(APolynomial), FInit(AInit),
      FXorOut(AXorOut), FReflectIn(AReflectIn), FReflectOut(AReflectOut), FReverseResultBytes(AReverseResultBytes)
{
}

// Builds one 256-entry table for widths of 8 and up. Each byte is placed at the top of the
// width-bit register and stepped eight times by the polynomial. For reflected input the byte is
// reflected before stepping and the result after, so the table is indexed by the low byte of a
// reflected register.
void THashCRC::GenerateTable()
{
    FTable.assign(256, 0);
    for (std::uint64_t i = 0; i < 256; ++i) {
        std::uint64_t v = FReflectIn ? Reflect(i, 8) : i;
        v <<= (FWidth - 8);
        for (int k = 0; k < 8; ++k) {
            const bool top = (v & FHighBit) != 0;
            v <<= 1;
            if (top)
                v ^= FPolynomial;
        }
        if (FReflectIn)
            v = Reflect(v, FWidth);
        FTable[i] = v & FMask;
    }
    // For an unreflected 32-bit CRC, slice k holds the register after byte i is followed by k zero
    // bytes. Each slice is made from the one before by one more byte step, and the eight slices
    // let DoTransformBytes take eight bytes per step.
    if (FWidth == 32 && !FReflectIn) {
        FSliceTable.assign(8 * 256, 0);
        for (std::size_t i = 0; i < 256; ++i)
            FSliceTable[i] = static_cast<std::uint32_t>(FTable[i]);
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t i = 0; i < 256; ++i) {
                const std::uint32_t prev = FSliceTable[(k - 1) * 256 + i];
                FSliceTable[k * 256 + i] = (prev << 8) ^ FSliceTable[prev >> 24];
            }
    }
}

// The mask and top-bit test are set before GenerateTable reads them, so the table is built on the
// first Initialize and kept after that. The reflected table path works on a reflected register, so
// FInit is reflected here.
void THashCRC::Initialize()
{
    FMask = MaskOfWidth(FWidth);
    FHighBit = std::uint64_t{1} << (FWidth - 1);
    FHash = FInit;
    if (FWidth >= 8) {
        if (FTable.empty())
            GenerateTable();
        if (FReflectIn)
            FHash = Reflect(FHash, FWidth);
    }
}

void THashCRC::DoTransformBytes(const std::uint8_t* AData, std::size_t ALength)
{
    std::uint64_t hash = FHash;
    if (FWidth >= 8) {
        // With a reflected register, each new byte meets the low byte and the register moves
        // right.
        if (FReflectIn) {
            for (std::size_t i = 0; i < ALength; ++i)
                hash = (hash >> 8) ^ FTable[(hash ^ AData[i]) & 0xFF];
        } else {
            if (!FSliceTable.empty() && ALength >= 8) {
                // Eight bytes per step. Bits above the width never reach the
                // result, so the register can be cut to 32 bits here.
                const std::uint32_t* t = FSliceTable.data();
                auto c = static_cast<std::uint32_t>(hash);
                while (ALength >= 8) {
                    const std::uint8_t* b = AData;
                    c ^= (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
                    c = t[7 * 256 + (c >> 24)] ^ t[6 * 256 + ((c >> 16) & 0xFF)] ^ t[5 * 256 + ((c >> 8) & 0xFF)] ^
                        t[4 * 256 + (c & 0xFF)] ^ t[3 * 256 + b[4]] ^ t[2 * 256 + b[5]] ^ t[256 + b[6]] ^ t[b[7]];
                    AData += 8;
                    ALength -= 8;
                }
                hash = c;
            }
            // With an unreflected register, the top byte of the width sits at bit shift and is
            // combined with the input byte, then the register moves left. Bits pushed above the
            // width are cleared by the mask in TransformFinal.
            const std::int32_t shift = FWidth - 8;
            for (std::size_t i = 0; i < ALength; ++i)
                hash = (hash << 8) ^ FTable[((hash >> shift) & 0xFF) ^ AData[i]];
        }
    } else {
        // Widths below 8 use no table. Each input bit, from the top down, is compared with the
        // register's top bit, and the polynomial is applied when they differ. Reflected input is
        // handled by reflecting the byte first.
        for (std::size_t i = 0; i < ALength; ++i) {
            const std::uint64_t b = FReflectIn ? Reflect(AData[i], 8) : AData[i];
            for (int bit = 7; bit >= 0; --bit) {
                const bool top = ((hash & FHighBit) != 0) != (((b >> bit) & 1) != 0);
                hash <<= 1;
                if (top)
                    hash ^= FPolynomial;
            }
        }
    }
    FHash = hash;
}

THashResult THashCRC::TransformFinal()
{
    std::uint64_t hash = FHash;
    // Below width 8 the register is never held reflected, so only FReflectOut decides. From width
    // 8 on it is already reflected when FReflectIn is set, so one more reflection is needed only
    // when input and output reflection differ.
    if (FWidth < 8 ? FReflectOut : FReflectIn != FReflectOut)
        hash = Reflect(hash, FWidth);
    hash = (hash ^ FXorOut) & FMask;
    TBytes bytes = LowBytes(hash, GetHashSize(), FReverseResultBytes);
    Initialize();
    return THashResult(std::move(bytes));
}

// Constructor order: width 32, polynomial, initial value, no input or output reflection, final
// XOR, then result bytes least significant first.
THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, true)
{
}

// --- Fast CRC-32 --------------------------------------------------------------------------

THashCRC32Fast::THashCRC32Fast() : THashBase(4, 1) {}

void THashCRC32Fast::Initialize()
{
    // CurrentCRC holds the finished, inverted value, so TransformFinal returns it as is.
    // DoTransformBytes inverts it on entry and exit, so starting from 0 gives an all-ones
    // register.
    CurrentCRC = 0;
}

THashResult THashCRC32Fast::TransformFinal()
{
    const std::uint32_t value = CurrentCRC;
    Initialize();
    return THashResult(value);
}

void THashCRC32_PKZIP::DoTransformBytes(const std::uint8_t* AData, std::size_t ALength)
{
    const TSlicingTable& t = CRC32SlicingTable;
    std::uint32_t c = ~CurrentCRC;
    // Takes sixteen bytes per step. Only the first four are combined with the register, and byte n
    // is looked up in table 15 - n because 15 - n bytes follow it in the block.
    while (ALength >= 16) {
        const std::uint8_t* b = AData;
        c = t[15][b[0] ^ (c & 0xFF)] ^ t[14][b[1] ^ ((c >> 8) & 0xFF)] ^ t[13][b[2] ^ ((c >> 16) & 0xFF)] ^
            t[12][b[3] ^ (c >> 24)] ^ t[11][b[4]] ^ t[10][b[5]] ^ t[9][b[6]] ^ t[8][b[7]] ^ t[7][b[8]] ^
            t[6][b[9]] ^ t[5][b[10]] ^ t[4][b[11]] ^ t[3][b[12]] ^ t[2][b[13]] ^ t[1][b[14]] ^ t[0][b[15]];
        AData += 16;
        ALength -= 16;
    }
    // The leftover bytes, fewer than sixteen, take one table-0 lookup each.
    for (std::size_t i = 0; i < ALength; ++i)
        c = t[0][(c ^ AData[i]) & 0xFF] ^ (c >> 8);
    CurrentCRC = ~c;
}

THashResult THashCRC32_PKZIP_REVERSED::TransformFinal()
{
    // Swaps the four bytes of the stored CRC, so 0x12345678 is returned as 0x78563412, then
    // resets.
    const std::uint32_t value = __builtin_bswap32(CurrentCRC);
    Initialize();
    return THashResult(value);
}
