// SHA-1 and SHA-256 block functions on the x86 SHA extensions, and the run-time
// choice between them and the portable code. Each function carries its own
// target attribute, so the build runs on any x86-64 and takes this path only
// where the processor reports the instructions.
#include "hashing/KelHashSHAx86.h"

#include "hashing/KelHash64Funcs.h"

#include <atomic>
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

bool PortableFromEnvironment()
{
    const char* value = std::getenv("DORVANE_HASH_PORTABLE");
    return value && *value && std::strcmp(value, "0") != 0;
}

const bool gHardwareSHA = DetectSHA();
std::atomic<bool> gPortableOnly{PortableFromEnvironment()};

}  // namespace

bool HashHardwareAvailable()
{
    return gHardwareSHA;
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

#else

void Sha1BlocksX86(std::uint32_t*, const std::uint8_t*, std::size_t) {}
void Sha256BlocksX86(std::uint32_t*, const std::uint32_t*, const std::uint8_t*, std::size_t) {}

#endif
