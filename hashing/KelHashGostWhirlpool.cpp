// GOST R 34.11-94 with the test parameter S-boxes, and Whirlpool (final
// version of ISO/IEC 10118-3:2004). Tables are built at compile time.
#include "hashing/KelHash64Funcs.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// --- GOST tables ---------------------------------------------------------------------

// The test parameter set; S-box 1 substitutes the least significant nibble.
constexpr std::uint8_t kGostSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12}};

using TGostTables = std::array<std::array<std::uint32_t, 256>, 4>;

// Table t serves byte t of a word: substitution and the rotation by 11 bits
// in one lookup.
constexpr TGostTables MakeGostTables()
{
    // Entry b of table t substitutes the low nibble of b with kGostSBox[2t] and the high nibble
    // with kGostSBox[2t+1]. It places the two results at bits 8t and 8t+4, then rotates left by
    // 11.
    TGostTables tables{};
    for (int t = 0; t < 4; ++t)
        for (std::uint32_t b = 0; b < 256; ++b) {
            const std::uint32_t v = (std::uint32_t{kGostSBox[2 * t][b & 15]} << (8 * t)) |
                                    (std::uint32_t{kGostSBox[2 * t + 1][b >> 4]} << (8 * t + 4));
            tables[static_cast<std::size_t>(t)][b] = std::rotl(v, 11);
        }
    return tables;
}

constexpr TGostTables GostSBoxTables = MakeGostTables();

// Before rotation, the four tables' entries fill separate bytes, and rotation distributes over
// XOR. So the XOR of the four lookups equals substituting all eight nibbles of x and then rotating
// the whole word left by 11.
inline std::uint32_t GostF(std::uint32_t x)
{
    return GostSBoxTables[0][x & 0xFF] ^ GostSBoxTables[1][(x >> 8) & 0xFF] ^ GostSBoxTables[2][(x >> 16) & 0xFF] ^
           GostSBoxTables[3][x >> 24];
}

// GOST 28147-89 encryption of the four 64-bit blocks (AWords[2i], AWords[2i+1])
// in place, block i under AKeys[i]. The four run in step: each round waits
// for its table lookups, and the other three blocks fill that wait.
void GostEncrypt4(const std::uint32_t (*AKeys)[8], std::uint32_t* AWords)
{
    std::uint32_t n1[4], n2[4];
    for (int i = 0; i < 4; ++i) {
        n1[i] = AWords[2 * i];
        n2[i] = AWords[2 * i + 1];
    }
#pragma GCC unroll 16
    // Each pass is two rounds. Key words run 0 to 7 three times for rounds 0 to 23, then 7 down to
    // 0 for rounds 24 to 31. For r = 24 the pair is keys 7 and 6; for r = 30 it is keys 1 and 0.
    for (int r = 0; r < 32; r += 2) {
        const int k1 = r < 24 ? r % 8 : 7 - r % 8;
        const int k2 = r < 24 ? (r + 1) % 8 : 7 - (r + 1) % 8;
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            n2[i] ^= GostF(n1[i] + AKeys[i][k1]);
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            n1[i] ^= GostF(n2[i] + AKeys[i][k2]);
    }
    // Stores the halves as (n2, n1), which is the output of a last round that does no swap.
    for (int i = 0; i < 4; ++i) {
        AWords[2 * i] = n2[i];
        AWords[2 * i + 1] = n1[i];
    }
}

using TBlock256 = std::array<std::uint8_t, 32>;

TBlock256 WordsToBytes(const std::uint32_t* AWords)
{
    TBlock256 bytes;
    CopyLittleEndian32(reinterpret_cast<const std::uint8_t*>(AWords), 0, bytes.data(), 0, 32);
    return bytes;
}

using TWords16 = std::array<std::uint16_t, 16>;

// psi: shift right by one 16-bit word; the new top word is y1^y2^y3^y4^y13^y16.
// psi is linear, so psi^n maps each output word to the XOR of a fixed set of
// input words: the sets are worked out at compile time, one bit per word.
using TPsiMasks = std::array<std::uint16_t, 16>;

// Bit j of masks[i] set means output word i of psi^ATimes includes input word j. Starting from the
// identity, each step applies psi to the masks themselves. After one step masks[15] is 0x900F
// (words 0 to 3, 12 and 15), and each lower masks[i] is 1 << (i + 1).
constexpr TPsiMasks PsiPower(int ATimes)
{
    TPsiMasks masks{};
    for (int i = 0; i < 16; ++i)
        masks[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1u << i);
    for (int n = 0; n < ATimes; ++n) {
        const auto top = static_cast<std::uint16_t>(masks[0] ^ masks[1] ^ masks[2] ^ masks[3] ^ masks[12] ^ masks[15]);
        for (int i = 0; i < 15; ++i)
            masks[static_cast<std::size_t>(i)] = masks[static_cast<std::size_t>(i + 1)];
        masks[15] = top;
    }
    return masks;
}

constexpr TPsiMasks kPsi1 = PsiPower(1);
constexpr TPsiMasks kPsi12 = PsiPower(12);
constexpr TPsiMasks kPsi61 = PsiPower(61);

inline void GostPsi(TWords16& Y, const TPsiMasks& AMasks)
{
    // Copies the input first because any output word may read any input word, including words
    // already overwritten.
    const TWords16 in = Y;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint16_t v = 0;
#pragma GCC unroll 16
        for (std::size_t j = 0; j < 16; ++j)
            if ((AMasks[i] >> j) & 1)
                v ^= in[j];
        Y[i] = v;
    }
}

// Splits each 32-bit word into its low half, then its high half. So y[0] is the least significant
// 16 bits of word 0, matching y1 as the least significant word.
TWords16 ToWords16(const std::uint32_t* AWords)
{
    TWords16 out;
    for (int i = 0; i < 8; ++i) {
        out[static_cast<std::size_t>(2 * i)] = static_cast<std::uint16_t>(AWords[i]);
        out[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint16_t>(AWords[i] >> 16);
    }
    return out;
}

// --- Whirlpool tables ------------------------------------------------------------------

constexpr std::uint8_t kWhirlE[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
constexpr std::uint8_t kWhirlR[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};

// Splits u into nibbles, passing the high one through kWhirlE and the low one through the inverse
// of kWhirlE. Both are then mixed with kWhirlR of their XOR and recombined through kWhirlE and its
// inverse. The inverse table is filled first because every entry needs it.
constexpr std::array<std::uint8_t, 256> MakeWhirlpoolSBox()
{
    std::uint8_t inverse[16] = {};
    for (std::uint8_t i = 0; i < 16; ++i)
        inverse[kWhirlE[i]] = i;
    std::array<std::uint8_t, 256> s{};
    for (int u = 0; u < 256; ++u) {
        const std::uint8_t a = kWhirlE[u >> 4];
        const std::uint8_t b = inverse[u & 15];
        const std::uint8_t r = kWhirlR[a ^ b];
        s[static_cast<std::size_t>(u)] = static_cast<std::uint8_t>((kWhirlE[a ^ r] << 4) | inverse[b ^ r]);
    }
    return s;
}

// Multiplies in GF(2^8): x is added for each set bit of b while x doubles, reducing by 0x11D
// whenever doubling sets bit 8. For example, GfMul(0x80, 2) gives 0x1D.
constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b)
{
    std::uint32_t result = 0, x = a;
    for (; b; b >>= 1) {
        if (b & 1)
            result ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return static_cast<std::uint8_t>(result);
}

struct TWhirlpoolTables {
    std::uint64_t C[8][256];
    std::uint64_t RC[11];  // rc[1] .. rc[10]
};

// C[0][x] packs S[x] times each kRow coefficient into a 64-bit word, with the first coefficient in
// the top byte. C[k] is that word rotated right by 8k bits, so one lookup per byte covers both
// substitution and row multiply.
constexpr TWhirlpoolTables MakeWhirlpoolTables()
{
    constexpr std::array<std::uint8_t, 256> S = MakeWhirlpoolSBox();
    constexpr std::uint8_t kRow[8] = {1, 1, 4, 1, 8, 5, 2, 9};
    TWhirlpoolTables t{};
    for (int x = 0; x < 256; ++x) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | GfMul(S[static_cast<std::size_t>(x)], kRow[i]);
        for (int k = 0; k < 8; ++k)
            t.C[k][x] = std::rotr(v, 8 * k);
    }
    // Round constant r is the eight S-box outputs for inputs 8(r-1) to 8(r-1)+7, the first in the
    // top byte. RC[0] stays zero and is never read.
    for (int r = 1; r <= 10; ++r) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | S[static_cast<std::size_t>(8 * (r - 1) + i)];
        t.RC[r] = v;
    }
    return t;
}

constexpr TWhirlpoolTables WhirlpoolTables = MakeWhirlpoolTables();

// rho: word j is C0[byte 0 of word j] xor C1[byte 1 of word j-1] ... xor
// C7[byte 7 of word j-7], byte 0 the most significant.
inline void WhirlpoolRho(const std::uint64_t* AIn, std::uint64_t* AOut)
{
    const auto& C = WhirlpoolTables.C;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        AOut[j] = C[0][AIn[j] >> 56] ^ C[1][(AIn[(j + 7) & 7] >> 48) & 0xFF] ^
                  C[2][(AIn[(j + 6) & 7] >> 40) & 0xFF] ^ C[3][(AIn[(j + 5) & 7] >> 32) & 0xFF] ^
                  C[4][(AIn[(j + 4) & 7] >> 24) & 0xFF] ^ C[5][(AIn[(j + 3) & 7] >> 16) & 0xFF] ^
                  C[6][(AIn[(j + 2) & 7] >> 8) & 0xFF] ^ C[7][AIn[(j + 1) & 7] & 0xFF];
    }
}

}  // namespace

// --- THashGost -------------------------------------------------------------------------------

THashGost::THashGost() : TBlockHash(32, 32) {}

void THashGost::Initialize()
{
    std::memset(ControlSum, 0, sizeof(ControlSum));
    std::memset(State, 0, sizeof(State));
    TBlockHash::Initialize();
}

void THashGost::Compress(const std::uint32_t* AMessage)
{
    // Key generation on 64-bit words, y1 the least significant: A moves each
    // word down one place and puts y1 ^ y2 on top; P makes byte i of key word
    // k from byte k of word i.
    static constexpr std::uint64_t kC3[4] = {0xFF00FF00FF00FF00, 0x00FF00FF00FF00FF, 0xFF0000FF00FFFF00,
                                             0xFF00FFFF000000FF};
    // u holds H and v the message block as four 64-bit words. Each is built from two 32-bit words,
    // with the lower-index word in the low half.
    std::uint64_t u[4], v[4];
    for (int i = 0; i < 4; ++i) {
        u[i] = std::uint64_t{State[2 * i]} | (std::uint64_t{State[2 * i + 1]} << 32);
        v[i] = std::uint64_t{AMessage[2 * i]} | (std::uint64_t{AMessage[2 * i + 1]} << 32);
    }
    std::uint32_t keys[4][8];
    for (int j = 0; j < 4; ++j) {
        // From the second key on, u steps by A once, and the constant is added only before the
        // third key. v steps by A twice, which the four assignments to v do in one go.
        if (j > 0) {
            const std::uint64_t u0 = u[0];
            u[0] = u[1]; u[1] = u[2]; u[2] = u[3]; u[3] = u0 ^ u[0];
            if (j == 2)
                for (int i = 0; i < 4; ++i)
                    u[i] ^= kC3[i];
            const std::uint64_t v0 = v[0], v1 = v[1];
            v[0] = v[2]; v[1] = v[3]; v[2] = v0 ^ v1; v[3] = v1 ^ v[0];
        }
        std::uint64_t w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = u[i] ^ v[i];
        for (int k = 0; k < 8; ++k)
            keys[j][k] = static_cast<std::uint32_t>(((w[0] >> (8 * k)) & 0xFF) | (((w[1] >> (8 * k)) & 0xFF) << 8) |
                                                    (((w[2] >> (8 * k)) & 0xFF) << 16) |
                                                    (((w[3] >> (8 * k)) & 0xFF) << 24));
    }
    // Encryption of the four 64-bit quarters of H.
    std::uint32_t s[8];
    // Encrypts a copy so that State still holds the old H for the shuffle below. Key j encrypts
    // quarter j.
    std::memcpy(s, State, sizeof(s));
    GostEncrypt4(keys, s);
    // Shuffle: H := psi^61(H xor psi(M xor psi^12(S))).
    TWords16 y = ToWords16(s);
    GostPsi(y, kPsi12);
    const TWords16 m = ToWords16(AMessage);
    for (int i = 0; i < 16; ++i)
        y[static_cast<std::size_t>(i)] ^= m[static_cast<std::size_t>(i)];
    GostPsi(y, kPsi1);
    const TWords16 h = ToWords16(State);
    for (int i = 0; i < 16; ++i)
        y[static_cast<std::size_t>(i)] ^= h[static_cast<std::size_t>(i)];
    GostPsi(y, kPsi61);
    for (int i = 0; i < 8; ++i)
        State[i] = std::uint32_t{y[static_cast<std::size_t>(2 * i)]} |
                   (std::uint32_t{y[static_cast<std::size_t>(2 * i + 1)]} << 16);
}

// Adds the block into the 256-bit control sum, carrying from word 0 upward. A carry out of word 7
// is dropped, so the sum is kept mod 2^256, and only then is the block compressed.
void THashGost::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t m[8];
    CopyLittleEndian32(AData + AIndex, 0, reinterpret_cast<std::uint8_t*>(m), 0, 32);
    std::uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t sum = std::uint64_t{ControlSum[i]} + m[i] + carry;
        ControlSum[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    Compress(m);
}

void THashGost::Finish()
{
    // The bit count is read before any padding is fed. Only a non-empty partial block is filled
    // out with zeros to 32 bytes.
    const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) * 8;
    if (Buffer.Position > 0)
        FeedPadding(TBytes(static_cast<std::size_t>(32 - Buffer.Position), 0));
    // The length block holds the bit count in its two lowest words and zeros elsewhere. It is
    // compressed after the message, and the control sum is compressed last.
    const std::uint32_t length[8] = {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    Compress(length);
    const std::uint32_t sum[8] = {ControlSum[0], ControlSum[1], ControlSum[2], ControlSum[3],
                                  ControlSum[4], ControlSum[5], ControlSum[6], ControlSum[7]};
    Compress(sum);
}

TBytes THashGost::GetResult()
{
    // The digest is State's eight words written out in order through WordsToBytes.
    const TBlock256 bytes = WordsToBytes(State);
    return TBytes(bytes.begin(), bytes.end());
}

// --- THashWhirlPool ----------------------------------------------------------------------------

THashWhirlPool::THashWhirlPool() : TBlockHash(64, 64) {}

void THashWhirlPool::Initialize()
{
    std::memset(State, 0, sizeof(State));
    TBlockHash::Initialize();
}

// The key starts as H and the state as m xor H. In each of the ten rounds the key moves by rho
// plus the round constant, then the state moves by rho plus the new key. The closing XOR with both
// H and m feeds the block forward.
void THashWhirlPool::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint64_t m[8], k[8], s[8], t[8];
    CopyBigEndian64(AData + AIndex, 0, reinterpret_cast<std::uint8_t*>(m), 0, 64);
    for (int i = 0; i < 8; ++i) {
        k[i] = State[i];
        s[i] = m[i] ^ k[i];
    }
    for (int r = 1; r <= 10; ++r) {
        WhirlpoolRho(k, t);
        t[0] ^= WhirlpoolTables.RC[r];
        std::memcpy(k, t, sizeof(k));
        WhirlpoolRho(s, t);
        for (int i = 0; i < 8; ++i)
            s[i] = t[i] ^ k[i];
    }
    for (int i = 0; i < 8; ++i)
        State[i] ^= s[i] ^ m[i];
}

void THashWhirlPool::Finish()
{
    const std::uint64_t bits = static_cast<std::uint64_t>(ProcessedBytes) * 8;
    // Pads to byte 56, or to byte 120 across the next block when the tail is past byte 31. This
    // makes the 0x80 byte, the zeros and the 8-byte bit count end on a 64-byte boundary: a 10-byte
    // tail gets 54 bytes and a 40-byte tail gets 88.
    const std::int32_t padLength = Buffer.Position > 31 ? 120 - Buffer.Position : 56 - Buffer.Position;
    TBytes padding(static_cast<std::size_t>(padLength) + 8, 0);
    padding[0] = 0x80;
    // The bit count goes at the very end, most significant byte first, so byte padLength + 7 takes
    // the lowest 8 bits.
    for (int i = 0; i < 8; ++i)
        padding[static_cast<std::size_t>(padLength + 7 - i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    FeedPadding(padding);
}

TBytes THashWhirlPool::GetResult()
{
    TBytes digest(64);
    CopyBigEndian64(reinterpret_cast<const std::uint8_t*>(State), 0, digest.data(), 0, 64);
    return digest;
}
