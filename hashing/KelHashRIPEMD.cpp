// The RIPEMD family: the RIPEMD of 1992 and RIPEMD-128/160/256/320 of 1996.
// The steps are loops over constant tables that the compiler unrolls.
#include "hashing/KelHash64Funcs.h"

#include <bit>
#include <utility>

namespace {

// Message word orders and shifts of RIPEMD-128/160 (the first four rounds are
// those of RIPEMD-128 as well).
constexpr int kRL[80] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                         10, 6,  15, 3,  12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                         2,  7,  0,  6,  13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                         14, 5,  6,  2,  4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// Word order of the right line, indexed by the step number j, like kRL for the left line.
constexpr int kRR[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,
                         0,  13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,
                         11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13,
                         9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
// Rotation amount of every left-line step.
constexpr int kSL[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                         11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                         14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                         8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
// Rotation amount of every right-line step.
constexpr int kSR[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                         12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                         12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                         12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// The original RIPEMD: one order and shift table for both lines.
constexpr int kR0[48] = {0, 1, 2,  3,  4,  5, 6,  7, 8,  9, 10, 11, 12, 13, 14, 15, 7,  4, 13, 1, 10, 6, 15, 3,
                         12, 0, 9, 5, 14, 2, 11, 8, 3, 10, 2,  4,  9,  15, 8,  1,  14, 7, 0,  6, 11, 13, 5, 12};
// Rotations shared by both lines of the RIPEMD of 1992. The table has only 48 entries because that
// hash has three rounds.
constexpr int kS0[48] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8, 7,  6,  8,  13, 11, 9, 7, 15,
                         7,  12, 15, 9,  7,  11, 13, 12, 11, 13, 14, 7,  14, 9, 13, 15, 6,  8,  13, 6,  12, 5, 7, 5};

// Parity, the first left round and the last right round.
inline std::uint32_t F1(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t F2(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// Each bit of x | ~y is 1 unless x is 0 and y is 1; that value is then XORed with z.
inline std::uint32_t F3(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x | ~y) ^ z; }
// Selector driven by z: the bit of x is taken where z is 1 and the bit of y elsewhere.
inline std::uint32_t F4(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t F5(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ (y | ~z); }
// Bitwise majority, used only in the second round of the 1992 RIPEMD.
inline std::uint32_t FMaj(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); }

// The round function of step j (0..79), counted from the left line's order.
inline std::uint32_t FRound(int ARound, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // ARound is a round index, and every value from 4 upward yields F5. The right lines pass 3 -
    // TRound or 4 - TRound, so they walk the functions in reverse order.
    switch (ARound) {
    case 0: return F1(x, y, z);
    case 1: return F2(x, y, z);
    case 2: return F3(x, y, z);
    case 3: return F4(x, y, z);
    default: return F5(x, y, z);
    }
}

// Left-line constants per round. The first round adds zero.
constexpr std::uint32_t kKL[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
// Right-line constants of RIPEMD-160/320. The last round adds zero, mirroring the left line's
// first round.
constexpr std::uint32_t kKR160[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};
// Right-line constants of RIPEMD-128/256, with zero in the fourth round.
constexpr std::uint32_t kKR128[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

void LoadWords(const std::uint8_t* ABlock, std::uint32_t* X)
{
    // Copies one 64-byte block through CopyLittleEndian32 into the sixteen words of X. Callers
    // pass AData + AIndex, so 64 bytes must be readable there.
    CopyLittleEndian32(ABlock, 0, reinterpret_cast<std::uint8_t*>(X), 0, 64);
}

// One round (16 steps) of the four-word lines of RIPEMD-128/256.
template <int TRound>
inline void Round128(std::uint32_t* L, std::uint32_t* R, const std::uint32_t* X)
{
    // The lines live in L and R between rounds and are copied back at the end. This lets callers
    // exchange words between the lines after a round, as RIPEMD-256 does.
    std::uint32_t a = L[0], b = L[1], c = L[2], d = L[3];
    std::uint32_t aa = R[0], bb = R[1], cc = R[2], dd = R[3];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        // j counts steps 0..63 across the rounds and selects this step's word and rotation from
        // the tables.
        const int j = TRound * 16 + i;
        // Left step. After it, the words shift one place and the new value becomes b.
        std::uint32_t t = std::rotl(a + FRound(TRound, b, c, d) + X[kRL[j]] + kKL[TRound], kSL[j]);
        a = d; d = c; c = b; b = t;
        // Right step: it has its own word order, rotations and constants, and takes the functions
        // in reverse, so the fourth function runs in round 0.
        t = std::rotl(aa + FRound(3 - TRound, bb, cc, dd) + X[kRR[j]] + kKR128[TRound], kSR[j]);
        aa = dd; dd = cc; cc = bb; bb = t;
    }
    L[0] = a; L[1] = b; L[2] = c; L[3] = d;
    R[0] = aa; R[1] = bb; R[2] = cc; R[3] = dd;
}

// One round of the five-word lines of RIPEMD-160/320.
template <int TRound>
inline void Round160(std::uint32_t* L, std::uint32_t* R, const std::uint32_t* X)
{
    std::uint32_t a = L[0], b = L[1], c = L[2], d = L[3], e = L[4];
    std::uint32_t aa = R[0], bb = R[1], cc = R[2], dd = R[3], ee = R[4];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const int j = TRound * 16 + i;
        // The five-word step adds e after the rotation and rotates c by 10 as it moves into d, so
        // every word changes each step.
        std::uint32_t t = std::rotl(a + FRound(TRound, b, c, d) + X[kRL[j]] + kKL[TRound], kSL[j]) + e;
        a = e; e = d; d = std::rotl(c, 10); c = b; b = t;
        // The right line walks from F5 down to F1.
        t = std::rotl(aa + FRound(4 - TRound, bb, cc, dd) + X[kRR[j]] + kKR160[TRound], kSR[j]) + ee;
        aa = ee; ee = dd; dd = std::rotl(cc, 10); cc = bb; bb = t;
    }
    L[0] = a; L[1] = b; L[2] = c; L[3] = d; L[4] = e;
    R[0] = aa; R[1] = bb; R[2] = cc; R[3] = dd; R[4] = ee;
}

}  // namespace

// --- RIPEMD (1992) ------------------------------------------------------------------------

void THashRIPEMD::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    // The 1992 RIPEMD runs two parallel four-word lines for 48 steps in three rounds. The lines
    // share word order and rotations and differ only in their constants.
    std::uint32_t X[16];
    LoadWords(AData + AIndex, X);
    // With identical orders, these constant tables are what separate the two lines.
    constexpr std::uint32_t kLeft[3] = {0x00000000, 0x5A827999, 0x6ED9EBA1};
    constexpr std::uint32_t kRight[3] = {0x50A28BE6, 0x00000000, 0x5C4DD124};
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    std::uint32_t aa = a, bb = b, cc = c, dd = d;
#pragma GCC unroll 48
    for (int j = 0; j < 48; ++j) {
        // round = j / 16 selects F2 for steps 0-15, FMaj for 16-31 and F1 for 32-47.
        const int round = j / 16;
        const std::uint32_t fl = round == 0 ? F2(b, c, d) : round == 1 ? FMaj(b, c, d) : F1(b, c, d);
        std::uint32_t t = std::rotl(a + fl + X[kR0[j]] + kLeft[round], kS0[j]);
        a = d; d = c; c = b; b = t;
        const std::uint32_t fr = round == 0 ? F2(bb, cc, dd) : round == 1 ? FMaj(bb, cc, dd) : F1(bb, cc, dd);
        t = std::rotl(aa + fr + X[kR0[j]] + kRight[round], kS0[j]);
        aa = dd; dd = cc; cc = bb; bb = t;
    }
    // Each state word becomes the old next word plus one word from each line. The assignments are
    // ordered so that every old State word is read before it is overwritten, and t holds the new
    // State[0] until the old State[0] has been used for State[3].
    const std::uint32_t t = State[1] + c + dd;
    State[1] = State[2] + d + aa;
    State[2] = State[3] + a + bb;
    State[3] = State[0] + b + cc;
    State[0] = t;
}

// --- RIPEMD-128 ---------------------------------------------------------------------------

void THashRIPEMD128::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    LoadWords(AData + AIndex, X);
    // Both lines start from the same four chaining words.
    std::uint32_t L[4] = {State[0], State[1], State[2], State[3]};
    std::uint32_t R[4] = {State[0], State[1], State[2], State[3]};
    Round128<0>(L, R, X);
    Round128<1>(L, R, X);
    Round128<2>(L, R, X);
    Round128<3>(L, R, X);
    // State[i] becomes the old State[i + 1] plus L[i + 2] and R[i + 3], all indices modulo 4; the
    // order keeps every old value readable until it is used. For example, i = 1 gives State[2] +
    // L[3] + R[0].
    const std::uint32_t t = State[1] + L[2] + R[3];
    State[1] = State[2] + L[3] + R[0];
    State[2] = State[3] + L[0] + R[1];
    State[3] = State[0] + L[1] + R[2];
    State[0] = t;
}

// --- RIPEMD-160 ---------------------------------------------------------------------------

void THashRIPEMD160::Initialize()
{
    THashMDBase::Initialize();
    // Only the fifth chaining word is set here. The others are left to THashMDBase::Initialize.
    State[4] = 0xC3D2E1F0;
}

// Five rounds of 16 steps on two five-word lines, both started from the same state.
void THashRIPEMD160::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    LoadWords(AData + AIndex, X);
    std::uint32_t L[5] = {State[0], State[1], State[2], State[3], State[4]};
    std::uint32_t R[5] = {State[0], State[1], State[2], State[3], State[4]};
    Round160<0>(L, R, X);
    Round160<1>(L, R, X);
    Round160<2>(L, R, X);
    Round160<3>(L, R, X);
    Round160<4>(L, R, X);
    // State[i] becomes the old State[i + 1] plus L[i + 2] and R[i + 3], indices modulo 5. For
    // example, i = 4 gives State[0] + L[1] + R[2].
    const std::uint32_t t = State[1] + L[2] + R[3];
    State[1] = State[2] + L[3] + R[4];
    State[2] = State[3] + L[4] + R[0];
    State[3] = State[4] + L[0] + R[1];
    State[4] = State[0] + L[1] + R[2];
    State[0] = t;
}

// --- RIPEMD-256 ---------------------------------------------------------------------------

void THashRIPEMD256::Initialize()
{
    THashMDBase::Initialize();
    // RIPEMD-256 keeps two separate four-word chains, and State[4..7] seed the right line.
    State[4] = 0x76543210;
    State[5] = 0xFEDCBA98;
    State[6] = 0x89ABCDEF;
    State[7] = 0x01234567;
}

// Runs the four-word rounds with each line taken from its own half of State, exchanging one word
// between the lines after every round.
void THashRIPEMD256::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    LoadWords(AData + AIndex, X);
    std::uint32_t L[4] = {State[0], State[1], State[2], State[3]};
    std::uint32_t R[4] = {State[4], State[5], State[6], State[7]};
    Round128<0>(L, R, X);
    // After round r the lines exchange word r: first A, then B, C and D. This exchange is the only
    // place the two chains mix.
    std::swap(L[0], R[0]);
    Round128<1>(L, R, X);
    std::swap(L[1], R[1]);
    Round128<2>(L, R, X);
    std::swap(L[2], R[2]);
    Round128<3>(L, R, X);
    std::swap(L[3], R[3]);
    // No cross combination happens here: each of the eight words gains only the matching word of
    // its own line.
    for (int i = 0; i < 4; ++i) {
        State[static_cast<std::size_t>(i)] += L[i];
        State[static_cast<std::size_t>(i + 4)] += R[i];
    }
}

// --- RIPEMD-320 ---------------------------------------------------------------------------

void THashRIPEMD320::Initialize()
{
    THashMDBase::Initialize();
    // The ten chaining words split into a left chain, State[0..4], and a right chain, State[5..9].
    State[4] = 0xC3D2E1F0;
    State[5] = 0x76543210;
    State[6] = 0xFEDCBA98;
    State[7] = 0x89ABCDEF;
    State[8] = 0x01234567;
    State[9] = 0x3C2D1E0F;
}

// The RIPEMD-320 counterpart of RIPEMD-256, built on the five-word rounds.
void THashRIPEMD320::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    LoadWords(AData + AIndex, X);
    std::uint32_t L[5] = {State[0], State[1], State[2], State[3], State[4]};
    std::uint32_t R[5] = {State[5], State[6], State[7], State[8], State[9]};
    Round160<0>(L, R, X);
    // The exchanged words follow the order B, D, A, C, E, one after each of the five rounds.
    std::swap(L[1], R[1]);
    Round160<1>(L, R, X);
    std::swap(L[3], R[3]);
    Round160<2>(L, R, X);
    std::swap(L[0], R[0]);
    Round160<3>(L, R, X);
    std::swap(L[2], R[2]);
    Round160<4>(L, R, X);
    std::swap(L[4], R[4]);
    // Each half only adds its own line, with no cross combination between the chains.
    for (int i = 0; i < 5; ++i) {
        State[static_cast<std::size_t>(i)] += L[i];
        State[static_cast<std::size_t>(i + 5)] += R[i];
    }
}
