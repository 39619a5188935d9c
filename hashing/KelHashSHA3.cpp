// SHA-3 (FIPS 202): the sponge over Keccak-f[1600].
#include "hashing/KelHash64Funcs.h"

#include "foundation/KelErrors.h"

#include <bit>
#include <cstring>

namespace {

// One constant per round, indexed by the round counter and XORed only into lane 0 at the end of
// that round.
constexpr std::uint64_t kRoundConstants[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000, 0x000000000000808B,
    0x0000000080000001, 0x8000000080008081, 0x8000000000008009, 0x000000000000008A, 0x0000000000000088,
    0x0000000080008009, 0x000000008000000A, 0x000000008000808B, 0x800000000000008B, 0x8000000000008089,
    0x8000000000008003, 0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008};

// rho offsets and pi positions, in the order the combined rho-pi step walks.
constexpr int kRho[24] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14, 27, 41, 56, 8, 25, 43, 62, 18, 39, 61, 20, 44};
// kPi holds each of lanes 1 to 24 exactly once and ends with 1, so the walk below is one closed
// cycle: each lane takes the value displaced from the one before it, rotated by the matching kRho
// offset.
constexpr int kPi[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4, 15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1};

// A is the 25-lane state, lane x + 5y, permuted in place through 24 rounds of theta, combined
// rho-pi, chi and iota.
void KeccakF1600(std::uint64_t* A)
{
    for (int round = 0; round < 24; ++round) {
        std::uint64_t C[5];
#pragma GCC unroll 5
        // Column parities: C[x] is the XOR of the five lanes in column x.
        for (int x = 0; x < 5; ++x)
            C[x] = A[x] ^ A[x + 5] ^ A[x + 10] ^ A[x + 15] ^ A[x + 20];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x) {
            // Each column is mixed with the parity of column x-1 and the rotated parity of column
            // x+1; (x + 4) % 5 gives x-1 without a negative remainder.
            const std::uint64_t d = C[(x + 4) % 5] ^ std::rotl(C[(x + 1) % 5], 1);
#pragma GCC unroll 5
            for (int y = 0; y < 25; y += 5)
                A[y + x] ^= d;
        }
        // t carries the displaced lane along the cycle, starting at lane 1; because kPi ends at 1,
        // the last write closes the loop, and lane 0, whose offset is zero, is never touched.
        std::uint64_t t = A[1];
#pragma GCC unroll 24
        for (int i = 0; i < 24; ++i) {
            const int j = kPi[i];
            const std::uint64_t next = A[j];
            A[j] = std::rotl(t, kRho[i]);
            t = next;
        }
#pragma GCC unroll 5
        for (int y = 0; y < 25; y += 5) {
            // The whole row is read first, so each new lane is computed from old values even
            // though earlier lanes of the row have already been overwritten.
            const std::uint64_t r0 = A[y], r1 = A[y + 1], r2 = A[y + 2], r3 = A[y + 3], r4 = A[y + 4];
            A[y] = r0 ^ (~r1 & r2);
            A[y + 1] = r1 ^ (~r2 & r3);
            A[y + 2] = r2 ^ (~r3 & r4);
            A[y + 3] = r3 ^ (~r4 & r0);
            A[y + 4] = r4 ^ (~r0 & r1);
        }
        A[0] ^= kRoundConstants[round];
    }
}

}  // namespace

namespace {

// The rate must be whole lanes and the digest must fit in one squeeze.
std::uint8_t CheckedSha3Size(std::uint8_t AHashSize)
{
    // Rate is 200 - 2 * size bytes, which is whole 8-byte lanes only when size is a multiple of 4;
    // e.g. 32 gives a rate of 136 bytes, 17 lanes, and 64 gives 72, still not less than the
    // digest.
    if (AHashSize < 4 || AHashSize > 64 || AHashSize % 4 != 0)
        throw EUsageError("SHA-3 HASH SIZE MUST BE A MULTIPLE OF 4 FROM 4 TO 64");
    return AHashSize;
}

}  // namespace

// The check runs inside the base-class initializer, so a bad size throws before any member is
// built.
THashSHA3::THashSHA3(std::uint8_t AHashSize)
    : TBlockHash(CheckedSha3Size(AHashSize), 200 - 2 * AHashSize), FHashSize(AHashSize), FRate(200 - 2 * AHashSize)
{
}

void THashSHA3::Initialize()
{
    // Zeroing the sponge state must come with each restart; the base call then resets its own
    // buffering.
    std::memset(State, 0, sizeof(State));
    TBlockHash::Initialize();
}

void THashSHA3::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint64_t lanes[21];
    // Only the first rate/8 lanes absorb input; the remaining capacity lanes change only through
    // the permutation.
    const int count = FRate / 8;
    // Bytes are packed little-endian into lanes, the byte order Keccak uses.
    CopyLittleEndian64(AData + AIndex, 0, reinterpret_cast<std::uint8_t*>(lanes), 0, static_cast<std::size_t>(FRate));
    for (int i = 0; i < count; ++i)
        State[i] ^= lanes[i];
    KeccakF1600(State);
}

void THashSHA3::Finish()
{
    const std::int32_t p = Buffer.Position;
    // Zeroing from the current position leaves the tail of the last block clear for the padding
    // bits.
    std::fill(Buffer.Data.begin() + p, Buffer.Data.end(), 0);
    Buffer.Position = 0;
    // The domain byte goes right after the data and 0x80 is XORed into the last rate byte; when p
    // is FRate - 1 both land in the same byte, which is why the second uses XOR.
    Buffer.Data[static_cast<std::size_t>(p)] = PaddingByte;
    Buffer.Data[static_cast<std::size_t>(FRate - 1)] ^= 0x80;
    TransformBlock(Buffer.Data.data(), FRate, 0);
}

TBytes THashSHA3::GetResult()
{
    std::uint8_t all[200];
    // All 25 lanes are written out little-endian and cut to the digest size; the digest is never
    // longer than the rate, so one squeeze is enough.
    CopyLittleEndian64(reinterpret_cast<const std::uint8_t*>(State), 0, all, 0, sizeof(all));
    return TBytes(all, all + FHashSize);
}
