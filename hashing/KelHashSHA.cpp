// SHA-0, SHA-1 and the SHA-2 family of FIPS 180-4.
#include "hashing/KelHash64Funcs.h"
#include "hashing/KelHashSHAx86.h"

#include <bit>
#include <cstring>

namespace {

// Round constants of SHA-224/256, one per step. They are indexed by t in the portable loop and
// passed whole to the hardware routine.
constexpr std::uint32_t kK256[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2};

// Round constants of SHA-384/512, one 64-bit word for each of the 80 steps.
constexpr std::uint64_t kK512[80] = {
    0x428A2F98D728AE22, 0x7137449123EF65CD, 0xB5C0FBCFEC4D3B2F, 0xE9B5DBA58189DBBC, 0x3956C25BF348B538,
    0x59F111F1B605D019, 0x923F82A4AF194F9B, 0xAB1C5ED5DA6D8118, 0xD807AA98A3030242, 0x12835B0145706FBE,
    0x243185BE4EE4B28C, 0x550C7DC3D5FFB4E2, 0x72BE5D74F27B896F, 0x80DEB1FE3B1696B1, 0x9BDC06A725C71235,
    0xC19BF174CF692694, 0xE49B69C19EF14AD2, 0xEFBE4786384F25E3, 0x0FC19DC68B8CD5B5, 0x240CA1CC77AC9C65,
    0x2DE92C6F592B0275, 0x4A7484AA6EA6E483, 0x5CB0A9DCBD41FBD4, 0x76F988DA831153B5, 0x983E5152EE66DFAB,
    0xA831C66D2DB43210, 0xB00327C898FB213F, 0xBF597FC7BEEF0EE4, 0xC6E00BF33DA88FC2, 0xD5A79147930AA725,
    0x06CA6351E003826F, 0x142929670A0E6E70, 0x27B70A8546D22FFC, 0x2E1B21385C26C926, 0x4D2C6DFC5AC42AED,
    0x53380D139D95B3DF, 0x650A73548BAF63DE, 0x766A0ABB3C77B2A8, 0x81C2C92E47EDAEE6, 0x92722C851482353B,
    0xA2BFE8A14CF10364, 0xA81A664BBC423001, 0xC24B8B70D0F89791, 0xC76C51A30654BE30, 0xD192E819D6EF5218,
    0xD69906245565A910, 0xF40E35855771202A, 0x106AA07032BBD1B8, 0x19A4C116B8D2D0C8, 0x1E376C085141AB53,
    0x2748774CDF8EEB99, 0x34B0BCB5E19B48A8, 0x391C0CB3C5C95A63, 0x4ED8AA4AE3418ACB, 0x5B9CCA4F7763E373,
    0x682E6FF3D6B2B8A3, 0x748F82EE5DEFB2FC, 0x78A5636F43172F60, 0x84C87814A1F0AB72, 0x8CC702081A6439EC,
    0x90BEFFFA23631E28, 0xA4506CEBDE82BDE9, 0xBEF9A3F7B2C67915, 0xC67178F2E372532B, 0xCA273ECEEA26619C,
    0xD186B8C721C0C207, 0xEADA7DD6CDE0EB1E, 0xF57D4F7FEE6ED178, 0x06F067AA72176FBA, 0x0A637DC5A2C898A6,
    0x113F9804BEF90DAE, 0x1B710B35131C471B, 0x28DB77F523047D84, 0x32CAAB7B40C72493, 0x3C9EBE0A15C9BEBC,
    0x431D67C49C100D4C, 0x4CC5D4BECB3E42B6, 0x597F299CFC657E2A, 0x5FCB6FAB3AD6FAEC, 0x6C44198C4A475817};

// 0x80, zeros, and a big-endian bit count of ACountBytes bytes, ending the
// message on a block boundary; the length field takes the last bytes.
TBytes BigEndianPadding(std::int32_t APosition, std::int32_t ABlockSize, std::int32_t ACountBytes,
                        std::int64_t AProcessedBytes)
{
    // room is the largest buffer fill that still leaves space for 0x80 and the count in the same
    // block. With 64-byte blocks and an 8-byte count, room is 56: Position 55 gives 9 bytes of
    // padding, Position 56 gives 72 bytes reaching into a second block, and Position 0 gives one
    // full block.
    const std::int32_t room = ABlockSize - ACountBytes;
    const std::int32_t length = APosition < room ? ABlockSize - APosition : 2 * ABlockSize - APosition;
    TBytes padding(static_cast<std::size_t>(length), 0);
    padding[0] = 0x80;
    const auto bytes = static_cast<std::uint64_t>(AProcessedBytes);
    // The bit count is bytes * 8 modulo 2^64, written big-endian into the last eight bytes. For
    // example, 3 bytes puts 24 in padding[length - 1]. length is at least 9 here, so the count
    // never overwrites the 0x80 at padding[0].
    const std::uint64_t low = bytes << 3;
    for (int i = 0; i < 8; ++i)
        padding[static_cast<std::size_t>(length - 1 - i)] = static_cast<std::uint8_t>(low >> (8 * i));
    // For a 16-byte count the three bits shifted out of the 64-bit product go into the lowest byte
    // of the upper half; the rest of that half stays zero.
    if (ACountBytes == 16) {
        const std::uint64_t high = bytes >> 61;
        padding[static_cast<std::size_t>(length - 9)] = static_cast<std::uint8_t>(high);
    }
    return padding;
}

// Writes every state word big-endian into a temporary and keeps its first AHashSize bytes. With
// eight 32-bit words and AHashSize 28, for example, the last four bytes are dropped. AHashSize
// must not exceed N * sizeof(TWord).
template <typename TWord, std::size_t N>
TBytes BigEndianWords(const TWord (&AState)[N], std::int32_t AHashSize)
{
    std::uint8_t all[N * sizeof(TWord)];
    // if constexpr picks the 32-bit or 64-bit byte-order copy from the word size.
    if constexpr (sizeof(TWord) == 4)
        CopyBigEndian32(reinterpret_cast<const std::uint8_t*>(AState), 0, all, 0, sizeof(all));
    else
        CopyBigEndian64(reinterpret_cast<const std::uint8_t*>(AState), 0, all, 0, sizeof(all));
    return TBytes(all, all + AHashSize);
}

}  // namespace

// --- SHA-0 and SHA-1 -----------------------------------------------------------------------

THashSHA0::THashSHA0() : TBlockHash(20, 64) {}

// Loads the five starting chaining words that TransformBlock and GetResult work on, then calls
// TBlockHash::Initialize.
void THashSHA0::Initialize()
{
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    State[4] = 0xC3D2E1F0;
    TBlockHash::Initialize();
}

// These three macros use their arguments without parentheses, so they are only given plain
// variable names.
#define SHA1_CH(b, c, d) (d ^ (b & (c ^ d)))
#define SHA1_PARITY(b, c, d) (b ^ c ^ d)
#define SHA1_MAJ(b, c, d) ((b & c) | (d & (b | c)))

namespace {

// The schedule word for step t (16..79) in a ring of 16 words, computed inside
// the rounds so that it overlaps with them. SHA-1 rotates it by one bit; the
// SHA-0 of 1993 does not.
template <bool TRotate>
inline std::uint32_t Schedule(std::uint32_t* W, int t)
{
    // Slot t & 15 still holds W[t - 16], so x is W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]. For t = 16
    // it reads slots 13, 8, 2 and 0, then overwrites slot 0.
    const std::uint32_t x = W[(t - 3) & 15] ^ W[(t - 8) & 15] ^ W[(t - 14) & 15] ^ W[t & 15];
    // The overwritten word W[t - 16] is never read again, so 16 slots replace an 80-word schedule.
    return W[t & 15] = TRotate ? std::rotl(x, 1) : x;
}

// Below 16 the word comes straight from the block; from 16 on it is computed on first use. The
// steps must therefore run in increasing t.
#define SHA1_W(t) ((t) < 16 ? W[t] : Schedule<TRotate>(W, t))

// f is added after the word and constant but before b is rotated, so the round function sees the
// old b.
#define SHA1_STEP(f, k, a, b, c, d, e, t)                    \
    e += SHA1_W(t) + (k);                                    \
    e += (f);                                                \
    e += std::rotl(a, 5);                                    \
    b = std::rotl(b, 30)

// Instead of moving the five words after every step, each call passes them in rotated order. The
// new value lands in e, then d, c, b and a, and after five steps the names line up again. That is
// why each call covers exactly five steps from a multiple of 5.
#define SHA1_FIVE(F, k, t)                                  \
    SHA1_STEP(F(b, c, d), k, a, b, c, d, e, t);             \
    SHA1_STEP(F(a, b, c), k, e, a, b, c, d, t + 1);         \
    SHA1_STEP(F(e, a, b), k, d, e, a, b, c, t + 2);         \
    SHA1_STEP(F(d, e, a), k, c, d, e, a, b, t + 3);         \
    SHA1_STEP(F(c, d, e), k, b, c, d, e, a, t + 4)

// Compresses one 64-byte block into the five words at AState. TRotate picks SHA-1's rotated
// schedule or SHA-0's unrotated one; everything else is shared.
template <bool TRotate>
void Sha1Compress(std::uint32_t* AState, const std::uint8_t* ABlock)
{
    std::uint32_t W[16];
    // The 16 big-endian words loaded here also seed the schedule ring.
    CopyBigEndian32(ABlock, 0, reinterpret_cast<std::uint8_t*>(W), 0, 64);
    std::uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3], e = AState[4];
    // Four groups of 20 steps, each with its own function and constant: choose, parity, majority,
    // parity.
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 0);
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 5);
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 10);
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 15);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 20);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 25);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 30);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 35);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 40);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 45);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 50);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 55);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 60);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 65);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 70);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 75);
    // Feed-forward modulo 2^32 into the caller's state.
    AState[0] += a;
    AState[1] += b;
    AState[2] += c;
    AState[3] += d;
    AState[4] += e;
}

#undef SHA1_FIVE
#undef SHA1_STEP
#undef SHA1_W

}  // namespace

#undef SHA1_MAJ
#undef SHA1_PARITY
#undef SHA1_CH

void THashSHA0::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    // SHA-0 always takes the portable path with the unrotated schedule.
    Sha1Compress<false>(State, AData + AIndex);
}

void THashSHA1::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    // A single block goes through TransformBlocks so that it can reach the hardware path too.
    TransformBlocks(AData + AIndex, 1);
}

void THashSHA1::TransformBlocks(const std::uint8_t* AData, std::size_t ACount)
{
    // When UseHardwareSHA() is true, all ACount consecutive blocks go to Sha1BlocksX86 in one
    // call. Otherwise each block is compressed in turn at a 64-byte stride, and an ACount of zero
    // leaves State unchanged.
    if (UseHardwareSHA()) {
        Sha1BlocksX86(State, AData, ACount);
        return;
    }
    for (std::size_t i = 0; i < ACount; ++i)
        Sha1Compress<true>(State, AData + 64 * i);
}

void THashSHA0::Finish()
{
    // 64-byte blocks with an 8-byte bit count.
    FeedPadding(BigEndianPadding(Buffer.Position, 64, 8, ProcessedBytes));
}

TBytes THashSHA0::GetResult()
{
    // 20 bytes: the five state words, big-endian.
    return BigEndianWords(State, 20);
}

// --- SHA-224 and SHA-256 ----------------------------------------------------------------------

THashSHA2_256Base::THashSHA2_256Base(std::int32_t AHashSize) : TBlockHash(AHashSize, 64) {}

// One 64-byte block. The hardware routine is used when available; otherwise the schedule is
// expanded to 64 words and the steps run in portable code.
void THashSHA2_256Base::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    if (UseHardwareSHA()) {
        Sha256BlocksX86(State, kK256, AData + AIndex, 1);
        return;
    }
    std::uint32_t W[64];
    CopyBigEndian32(AData + AIndex, 0, reinterpret_cast<std::uint8_t*>(W), 0, 64);
#pragma GCC unroll 48
    // Each new word mixes W[t-16], W[t-7] and the sigma functions of W[t-15] and W[t-2]. For
    // example, W[16] uses W[0], W[9], W[1] and W[14].
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = std::rotr(W[t - 15], 7) ^ std::rotr(W[t - 15], 18) ^ (W[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(W[t - 2], 17) ^ std::rotr(W[t - 2], 19) ^ (W[t - 2] >> 10);
        W[t] = W[t - 16] + s0 + W[t - 7] + s1;
    }
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    std::uint32_t e = State[4], f = State[5], g = State[6], h = State[7];
    // Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)); a ^ b is the next round's b ^ c.
    std::uint32_t bc = b ^ c;
#pragma GCC unroll 64
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const std::uint32_t ch = g ^ (e & (f ^ g));
        // t1 feeds both new words, the next e and the next a.
        const std::uint32_t t1 = (h + kK256[t] + W[t]) + ch + s1;
        const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const std::uint32_t ab = a ^ b;
        // Example per bit: a = 1, b = 0, c = 1 gives ab = 1 and bc = 1, so maj = 0 ^ 1 = 1, the
        // majority.
        const std::uint32_t maj = b ^ (ab & bc);
        bc = ab;
        // The words shift one place. Only e and a take new values: d + t1 and t1 + s0 + maj.
        h = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + s0 + maj;
    }
    State[0] += a; State[1] += b; State[2] += c; State[3] += d;
    State[4] += e; State[5] += f; State[6] += g; State[7] += h;
}

// The hardware routine gets the whole run. Otherwise TransformBlock is called at offsets 64 * i
// from AData, and each call checks UseHardwareSHA again.
void THashSHA2_256Base::TransformBlocks(const std::uint8_t* AData, std::size_t ACount)
{
    if (UseHardwareSHA()) {
        Sha256BlocksX86(State, kK256, AData, ACount);
        return;
    }
    for (std::size_t i = 0; i < ACount; ++i)
        TransformBlock(AData, 64, 64 * i);
}

void THashSHA2_256Base::Finish()
{
    // 64-byte blocks with an 8-byte bit count, as for SHA-0/SHA-1.
    FeedPadding(BigEndianPadding(Buffer.Position, 64, 8, ProcessedBytes));
}

TBytes THashSHA2_256Base::GetResult()
{
    // GetHashSize decides how many of the 32 state bytes are kept, so the two hash sizes share
    // this code.
    return BigEndianWords(State, GetHashSize());
}

void THashSHA2_224::Initialize()
{
    // SHA-224 differs from SHA-256 only in these starting words and in its hash size.
    constexpr std::uint32_t kInit[8] = {0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939,
                                        0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4};
    // sizeof(State) is the copy length, so State must be exactly eight 32-bit words, like kInit.
    std::memcpy(State, kInit, sizeof(State));
    TBlockHash::Initialize();
}

void THashSHA2_256::Initialize()
{
    constexpr std::uint32_t kInit[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                        0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
    std::memcpy(State, kInit, sizeof(State));
    TBlockHash::Initialize();
}

// --- SHA-384 and SHA-512 -----------------------------------------------------------------------

THashSHA2_512Base::THashSHA2_512Base(std::int32_t AHashSize) : TBlockHash(AHashSize, 128) {}

// The 64-bit counterpart: 128-byte blocks and 80 steps, with an AVX2 routine when UseAVX2SHA512()
// allows it.
void THashSHA2_512Base::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    if (UseAVX2SHA512()) {
        Sha512BlocksAVX2(State, kK512, AData + AIndex, 1);
        return;
    }
    std::uint64_t W[80];
    CopyBigEndian64(AData + AIndex, 0, reinterpret_cast<std::uint8_t*>(W), 0, 128);
#pragma GCC unroll 64
    // The 64-bit sigma functions use rotations 1 and 8 with a shift of 7, and rotations 19 and 61
    // with a shift of 6.
    for (int t = 16; t < 80; ++t) {
        const std::uint64_t s0 = std::rotr(W[t - 15], 1) ^ std::rotr(W[t - 15], 8) ^ (W[t - 15] >> 7);
        const std::uint64_t s1 = std::rotr(W[t - 2], 19) ^ std::rotr(W[t - 2], 61) ^ (W[t - 2] >> 6);
        W[t] = W[t - 16] + s0 + W[t - 7] + s1;
    }
    std::uint64_t a = State[0], b = State[1], c = State[2], d = State[3];
    std::uint64_t e = State[4], f = State[5], g = State[6], h = State[7];
    // The same Maj caching as the 32-bit loop: bc always holds the current b ^ c.
    std::uint64_t bc = b ^ c;
#pragma GCC unroll 80
    for (int t = 0; t < 80; ++t) {
        const std::uint64_t s1 = std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41);
        const std::uint64_t ch = g ^ (e & (f ^ g));
        const std::uint64_t t1 = (h + kK512[t] + W[t]) + ch + s1;
        const std::uint64_t s0 = std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39);
        const std::uint64_t ab = a ^ b;
        const std::uint64_t maj = b ^ (ab & bc);
        bc = ab;
        h = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + s0 + maj;
    }
    State[0] += a; State[1] += b; State[2] += c; State[3] += d;
    State[4] += e; State[5] += f; State[6] += g; State[7] += h;
}

// The AVX2 routine gets the whole run. Otherwise the blocks are compressed at a 128-byte stride.
void THashSHA2_512Base::TransformBlocks(const std::uint8_t* AData, std::size_t ACount)
{
    if (UseAVX2SHA512()) {
        Sha512BlocksAVX2(State, kK512, AData, ACount);
        return;
    }
    for (std::size_t i = 0; i < ACount; ++i)
        TransformBlock(AData, 128, 128 * i);
}

void THashSHA2_512Base::Finish()
{
    // 128-byte blocks with a 16-byte count, so the upper half of the count is filled from bytes >>
    // 61.
    FeedPadding(BigEndianPadding(Buffer.Position, 128, 16, ProcessedBytes));
}

TBytes THashSHA2_512Base::GetResult()
{
    // Keeps the first GetHashSize bytes of the 64-byte state.
    return BigEndianWords(State, GetHashSize());
}

void THashSHA2_384::Initialize()
{
    // SHA-384 starting words. Apart from these and the kept size, SHA-384 shares everything with
    // SHA-512.
    constexpr std::uint64_t kInit[8] = {0xCBBB9D5DC1059ED8, 0x629A292A367CD507, 0x9159015A3070DD17,
                                        0x152FECD8F70E5939, 0x67332667FFC00B31, 0x8EB44A8768581511,
                                        0xDB0C2E0D64F98FA7, 0x47B5481DBEFA4FA4};
    std::memcpy(State, kInit, sizeof(State));
    TBlockHash::Initialize();
}

void THashSHA2_512::Initialize()
{
    constexpr std::uint64_t kInit[8] = {0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B,
                                        0xA54FF53A5F1D36F1, 0x510E527FADE682D1, 0x9B05688C2B3E6C1F,
                                        0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179};
    // As for SHA-224, the copy length is sizeof(State), so State must be eight 64-bit words.
    std::memcpy(State, kInit, sizeof(State));
    TBlockHash::Initialize();
}
