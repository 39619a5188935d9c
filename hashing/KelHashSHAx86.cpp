// SHA-1 and SHA-256 block functions on the x86 SHA extensions, SHA-384/512 on
// AVX2, and the run-time choice between them and the portable code. Each
// function carries its own target attribute, so the build runs on any x86-64
// and takes these paths only where the processor reports the instructions.
#include "hashing/KelHashSHAx86.h"

#include "hashing/KelHash64Funcs.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DORVANE_SHA_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

bool DetectSHA()
{
#ifdef DORVANE_SHA_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
#else
    return false;
#endif
}

bool DetectAVX2()
{
#ifdef DORVANE_SHA_X86
    // Also checks that the system saves the YMM registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

bool PortableFromEnvironment()
{
    const char* value = std::getenv("DORVANE_HASH_PORTABLE");
    return value && *value && std::strcmp(value, "0") != 0;
}

const bool gHardwareSHA = DetectSHA();
const bool gAVX2 = DetectAVX2();
std::atomic<bool> gPortableOnly{PortableFromEnvironment()};

}  // namespace

bool HashHardwareAvailable()
{
    return gHardwareSHA;
}

bool HashAVX2Available()
{
    return gAVX2;
}

void SetHashPortableOnly(bool AValue)
{
    gPortableOnly.store(AValue, std::memory_order_relaxed);
}

bool HashPortableOnly()
{
    return gPortableOnly.load(std::memory_order_relaxed);
}

bool UseHardwareSHA()
{
    return gHardwareSHA && !gPortableOnly.load(std::memory_order_relaxed);
}

bool UseAVX2SHA512()
{
    return gAVX2 && !gPortableOnly.load(std::memory_order_relaxed);
}

#ifdef DORVANE_SHA_X86

#define DORVANE_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

DORVANE_SHA_TARGET void Sha1BlocksX86(std::uint32_t* AState, const std::uint8_t* AData, std::size_t ACount)
{
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AState)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(AState[4]), 0, 0, 0);
    for (; ACount > 0; --ACount, AData += 64) {
        const __m128i abcdSave = abcd, eSave = e0;
        __m128i m[4];
        __m128i start = abcd, e = e0;
        // Four rounds per group; the message words come four at a time, each
        // group's words from the four before it.
#define SHA1_GROUP(i, f)                                                                                   \
    if ((i) < 4)                                                                                           \
        m[(i) & 3] = _mm_shuffle_epi8(                                                                     \
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 16 * (i))), mask);                     \
    else                                                                                                   \
        m[(i) & 3] = _mm_sha1msg2_epu32(                                                                   \
            _mm_xor_si128(_mm_sha1msg1_epu32(m[(i) & 3], m[((i) + 1) & 3]), m[((i) + 2) & 3]),             \
            m[((i) + 3) & 3]);                                                                             \
    e = (i) == 0 ? _mm_add_epi32(e0, m[0]) : _mm_sha1nexte_epu32(start, m[(i) & 3]);                        \
    start = abcd;                                                                                          \
    abcd = _mm_sha1rnds4_epu32(abcd, e, f)
        SHA1_GROUP(0, 0); SHA1_GROUP(1, 0); SHA1_GROUP(2, 0); SHA1_GROUP(3, 0); SHA1_GROUP(4, 0);
        SHA1_GROUP(5, 1); SHA1_GROUP(6, 1); SHA1_GROUP(7, 1); SHA1_GROUP(8, 1); SHA1_GROUP(9, 1);
        SHA1_GROUP(10, 2); SHA1_GROUP(11, 2); SHA1_GROUP(12, 2); SHA1_GROUP(13, 2); SHA1_GROUP(14, 2);
        SHA1_GROUP(15, 3); SHA1_GROUP(16, 3); SHA1_GROUP(17, 3); SHA1_GROUP(18, 3); SHA1_GROUP(19, 3);
#undef SHA1_GROUP
        e0 = _mm_sha1nexte_epu32(start, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState), _mm_shuffle_epi32(abcd, 0x1B));
    AState[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

DORVANE_SHA_TARGET void Sha256BlocksX86(std::uint32_t* AState, const std::uint32_t* AK, const std::uint8_t* AData,
                                         std::size_t ACount)
{
    const __m128i mask = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
    // The instructions keep the state as (A, B, E, F) and (C, D, G, H).
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AState)), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AState + 4)), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);
    for (; ACount > 0; --ACount, AData += 64) {
        const __m128i save0 = state0, save1 = state1;
        __m128i m[4];
#define SHA256_GROUP(i)                                                                                    \
    if ((i) < 4)                                                                                           \
        m[(i) & 3] = _mm_shuffle_epi8(                                                                     \
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 16 * (i))), mask);                     \
    else                                                                                                   \
        m[(i) & 3] = _mm_sha256msg2_epu32(                                                                 \
            _mm_add_epi32(_mm_sha256msg1_epu32(m[(i) & 3], m[((i) + 1) & 3]),                              \
                          _mm_alignr_epi8(m[((i) + 3) & 3], m[((i) + 2) & 3], 4)),                          \
            m[((i) + 3) & 3]);                                                                             \
    {                                                                                                      \
        __m128i k = _mm_add_epi32(m[(i) & 3], _mm_loadu_si128(reinterpret_cast<const __m128i*>(AK + 4 * (i)))); \
        state1 = _mm_sha256rnds2_epu32(state1, state0, k);                                                 \
        state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(k, 0x0E));                       \
    }
        SHA256_GROUP(0) SHA256_GROUP(1) SHA256_GROUP(2) SHA256_GROUP(3)
        SHA256_GROUP(4) SHA256_GROUP(5) SHA256_GROUP(6) SHA256_GROUP(7)
        SHA256_GROUP(8) SHA256_GROUP(9) SHA256_GROUP(10) SHA256_GROUP(11)
        SHA256_GROUP(12) SHA256_GROUP(13) SHA256_GROUP(14) SHA256_GROUP(15)
#undef SHA256_GROUP
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState), _mm_blend_epi16(tmp, state1, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState + 4), _mm_alignr_epi8(state1, tmp, 8));
}

#define DORVANE_AVX2_TARGET __attribute__((target("avx2,bmi,bmi2")))

namespace {

template <int N>
DORVANE_AVX2_TARGET inline __m256i Rotr64x4(__m256i AValue)
{
    return _mm256_or_si256(_mm256_srli_epi64(AValue, N), _mm256_slli_epi64(AValue, 64 - N));
}

// The message schedule of four blocks at once, one block per 64-bit lane:
// W[t] for t < 80, then W[t] + K[t] as the rounds read it.
struct TSha512Group {
    __m256i W[80];
    __m256i WK[80];
};

// Reads up to four blocks (lanes past the last block repeat it) into W and
// WK for t < 16.
DORVANE_AVX2_TARGET inline void Sha512LoadGroup(TSha512Group& AGroup, const std::uint64_t* AK, const std::uint8_t* AData,
                                                std::size_t ACount)
{
    const __m256i swap = _mm256_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                         14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    const std::uint8_t* block[4];
    for (std::size_t l = 0; l < 4; ++l)
        block[l] = AData + 128 * (l < ACount ? l : ACount - 1);
    for (int q = 0; q < 4; ++q) {
        __m256i r[4];
        for (int l = 0; l < 4; ++l)
            r[l] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block[l] + 32 * q)), swap);
        const __m256i t0 = _mm256_unpacklo_epi64(r[0], r[1]), t1 = _mm256_unpackhi_epi64(r[0], r[1]);
        const __m256i t2 = _mm256_unpacklo_epi64(r[2], r[3]), t3 = _mm256_unpackhi_epi64(r[2], r[3]);
        AGroup.W[4 * q + 0] = _mm256_permute2x128_si256(t0, t2, 0x20);
        AGroup.W[4 * q + 1] = _mm256_permute2x128_si256(t1, t3, 0x20);
        AGroup.W[4 * q + 2] = _mm256_permute2x128_si256(t0, t2, 0x31);
        AGroup.W[4 * q + 3] = _mm256_permute2x128_si256(t1, t3, 0x31);
    }
    for (int t = 0; t < 16; ++t)
        AGroup.WK[t] = _mm256_add_epi64(AGroup.W[t], _mm256_set1_epi64x(static_cast<long long>(AK[t])));
}

// W[t] and W[t] + K[t] in all four lanes, for one t from 16 to 79.
DORVANE_AVX2_TARGET inline void Sha512ScheduleStep(TSha512Group& AGroup, const std::uint64_t* AK, int t)
{
    const __m256i* W = AGroup.W;
    const __m256i x = W[t - 15], y = W[t - 2];
    const __m256i s0 = _mm256_xor_si256(_mm256_xor_si256(Rotr64x4<1>(x), Rotr64x4<8>(x)), _mm256_srli_epi64(x, 7));
    const __m256i s1 = _mm256_xor_si256(_mm256_xor_si256(Rotr64x4<19>(y), Rotr64x4<61>(y)), _mm256_srli_epi64(y, 6));
    const __m256i w = _mm256_add_epi64(_mm256_add_epi64(W[t - 16], s0), _mm256_add_epi64(W[t - 7], s1));
    AGroup.W[t] = w;
    AGroup.WK[t] = _mm256_add_epi64(w, _mm256_set1_epi64x(static_cast<long long>(AK[t])));
}

}  // namespace

// One round with the names rotated by the caller, so no value moves: d
// becomes the new e and h the new a. Written out because the compiler spills
// when it plans eighty unrolled rounds itself. The order keeps both chains
// short: d + h + W + K is summed before e is known, Ch(e, f, g) is added as
// (e & f) + (~e & g) (the parts share no bit), and Maj(a, b, c) is
// (a & (b ^ c)) ^ (b & c), whose second half does not wait for a. BC holds
// b ^ c and leaves with a ^ b, the next round's b ^ c.
#define DORVANE_SHA512_ROUND(a, b, c, d, e, f, g, h, wk)                                                     \
    __asm__("add %[w], %[H]\n\t"                                                                         \
            "andn %[G], %[E], %[t1]\n\t"                                                                 \
            "add %[H], %[D]\n\t"                                                                         \
            "mov %[F], %[t2]\n\t"                                                                        \
            "and %[E], %[t2]\n\t"                                                                        \
            "add %[t2], %[t1]\n\t"                                                                       \
            "add %[t1], %[D]\n\t"                                                                        \
            "add %[t1], %[H]\n\t"                                                                        \
            "rorx $14, %[E], %[t1]\n\t"                                                                  \
            "rorx $18, %[E], %[t2]\n\t"                                                                  \
            "xor %[t2], %[t1]\n\t"                                                                       \
            "rorx $41, %[E], %[t2]\n\t"                                                                  \
            "xor %[t2], %[t1]\n\t"                                                                       \
            "add %[t1], %[D]\n\t"                                                                        \
            "add %[t1], %[H]\n\t"                                                                        \
            "mov %[B], %[t2]\n\t"                                                                        \
            "and %[C], %[t2]\n\t"                                                                        \
            "mov %[A], %[t1]\n\t"                                                                        \
            "and %[BC], %[t1]\n\t"                                                                       \
            "xor %[t2], %[t1]\n\t"                                                                       \
            "add %[t1], %[H]\n\t"                                                                        \
            "mov %[A], %[BC]\n\t"                                                                        \
            "xor %[B], %[BC]\n\t"                                                                        \
            "rorx $28, %[A], %[t1]\n\t"                                                                  \
            "rorx $34, %[A], %[t2]\n\t"                                                                  \
            "xor %[t2], %[t1]\n\t"                                                                       \
            "rorx $39, %[A], %[t2]\n\t"                                                                  \
            "xor %[t2], %[t1]\n\t"                                                                       \
            "add %[t1], %[H]"                                                                            \
            : [H] "+r"(h), [D] "+r"(d), [BC] "+r"(bc), [t1] "=&r"(t1), [t2] "=&r"(t2)                     \
            : [A] "r"(a), [B] "r"(b), [C] "r"(c), [E] "r"(e), [F] "r"(f), [G] "r"(g), [w] "m"(wk)          \
            : "cc")

#define DORVANE_SHA512_8ROUNDS(x)                                                                         \
    DORVANE_SHA512_ROUND(a, b, c, d, e, f, g, h, (x)[0]);                                                      \
    DORVANE_SHA512_ROUND(h, a, b, c, d, e, f, g, (x)[4]);                                                      \
    DORVANE_SHA512_ROUND(g, h, a, b, c, d, e, f, (x)[8]);                                                      \
    DORVANE_SHA512_ROUND(f, g, h, a, b, c, d, e, (x)[12]);                                                     \
    DORVANE_SHA512_ROUND(e, f, g, h, a, b, c, d, (x)[16]);                                                     \
    DORVANE_SHA512_ROUND(d, e, f, g, h, a, b, c, (x)[20]);                                                     \
    DORVANE_SHA512_ROUND(c, d, e, f, g, h, a, b, (x)[24]);                                                     \
    DORVANE_SHA512_ROUND(b, c, d, e, f, g, h, a, (x)[28])

// The message schedule runs in vector registers, four blocks at once; the
// rounds stay scalar (BMI2 rotations) and read W + K from the table it wrote.
// While one group's rounds run, the next group's schedule is worked in
// between them, so the vector and the integer units are busy together.
DORVANE_AVX2_TARGET void Sha512BlocksAVX2(std::uint64_t* AState, const std::uint64_t* AK, const std::uint8_t* AData,
                                          std::size_t ACount)
{
    if (ACount == 0)
        return;
    TSha512Group groups[2];
    std::size_t n = ACount < 4 ? ACount : 4;
    Sha512LoadGroup(groups[0], AK, AData, n);
    for (int t = 16; t < 80; ++t)
        Sha512ScheduleStep(groups[0], AK, t);
    int current = 0;
    while (ACount > 0) {
        const std::size_t rest = ACount - n;
        const std::size_t next = rest < 4 ? rest : 4;
        TSha512Group& later = groups[current ^ 1];
        if (next > 0)
            Sha512LoadGroup(later, AK, AData + 128 * n, next);
        for (std::size_t lane = 0; lane < n; ++lane) {
            std::uint64_t a = AState[0], b = AState[1], c = AState[2], d = AState[3];
            std::uint64_t e = AState[4], f = AState[5], g = AState[6], h = AState[7];
            std::uint64_t bc = b ^ c, t1, t2;
            const std::uint64_t* x = reinterpret_cast<const std::uint64_t*>(groups[current].WK) + lane;
            int i = 0;
            if (next > 0) {
                // Four lanes here (only the last group has fewer): 16
                // schedule steps per lane fill the next group's 64.
                int t = 16 + 16 * static_cast<int>(lane);
                for (; i < 8; ++i, x += 32, t += 2) {
                    DORVANE_SHA512_8ROUNDS(x);
                    Sha512ScheduleStep(later, AK, t);
                    Sha512ScheduleStep(later, AK, t + 1);
                }
            }
            for (; i < 10; ++i, x += 32) {
                DORVANE_SHA512_8ROUNDS(x);
            }
            AState[0] += a; AState[1] += b; AState[2] += c; AState[3] += d;
            AState[4] += e; AState[5] += f; AState[6] += g; AState[7] += h;
        }
        AData += 128 * n;
        ACount -= n;
        n = next;
        current ^= 1;
    }
}

#undef DORVANE_SHA512_8ROUNDS
#undef DORVANE_SHA512_ROUND

#else

void Sha512BlocksAVX2(std::uint64_t*, const std::uint64_t*, const std::uint8_t*, std::size_t) {}
void Sha1BlocksX86(std::uint32_t*, const std::uint8_t*, std::size_t) {}
void Sha256BlocksX86(std::uint32_t*, const std::uint32_t*, const std::uint8_t*, std::size_t) {}

#endif
