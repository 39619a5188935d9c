// Shared by the hashing tests.
#pragma once

#include "hashing/KelFileHash.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The test message of make_hash_vectors.py: the top bytes of a 32-bit LCG.
inline TBytes TestMessage(std::size_t ALength)
{
    // All bytes are zero at first and each one is overwritten by the loop.
    TBytes out(ALength);
    // The fixed seed makes the message identical on every run, so digests written into the tests
    // stay valid.
    std::uint32_t x = 0x2545F491;
    for (std::size_t i = 0; i < ALength; ++i) {
        // uint32 arithmetic wraps modulo 2^32, which serves as the generator's modulus.
        x = x * 1103515245u + 12345u;
        // Only the top byte is kept, since in a power-of-two-modulus generator the low bits repeat
        // with short periods.
        out[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

inline TBytes BytesOf(std::string_view AText)
{
    return TBytes(AText.begin(), AText.end());
}

inline const std::vector<std::int32_t>& AllAlgorithmIDs()
{
    // 23 IDs and no 0. ThreadsHashAtTheSameTime indexes its expected digests by position in this
    // list.
    static const std::vector<std::int32_t> ids = {
        haAdler32,  haWhirlpool, haCRC32_BZIP2_Reversed, haCRC32_PKZIP, haCRC32_PKZIP_Reversed, haGost,
        haMD2,      haMD4,       haMD5,                  haRIPEMD,      haRIPEMD128,            haRIPEMD160,
        haRIPEMD256, haRIPEMD320, haSHA1,                haSHA2_224,    haSHA2_256,             haSHA2_384,
        haSHA2_512, haSHA3_224,  haSHA3_256,             haSHA3_384,    haSHA3_512};
    return ids;
}

// Digest length in bytes by ID.
inline std::size_t DigestBytes(std::int32_t AID)
{
    // The four checksums (Adler32 and the three CRC32 IDs) fall to the default of 4 bytes, and so
    // does any unlisted ID.
    switch (AID) {
    case haWhirlpool: case haSHA2_512: case haSHA3_512: return 64;
    case haGost: case haRIPEMD256: case haSHA2_256: case haSHA3_256: return 32;
    case haMD2: case haMD4: case haMD5: case haRIPEMD: case haRIPEMD128: return 16;
    case haRIPEMD160: case haSHA1: return 20;
    case haRIPEMD320: return 40;
    case haSHA2_224: case haSHA3_224: return 28;
    case haSHA2_384: case haSHA3_384: return 48;
    default: return 4;
    }
}
