// MD2 (RFC 1319), MD4 (RFC 1320) and MD5 (RFC 1321).
#include "hashing/KelHash64Funcs.h"

#include <bit>
#include <cstring>

namespace {

// The MD2 substitution, a permutation built from the digits of pi.
constexpr std::uint8_t kMD2S[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,   243, 192, 199,
    115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212, 224, 22,  103, 66,  111, 24,
    138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142, 187, 47,  238, 122, 169, 104,
    121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,
    53,  62,  204, 231, 191, 247, 151, 3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,
    170, 198, 79,  184, 56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,
    100, 113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246, 28,  70,
    97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,
    44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,  106, 220, 55,  200, 108, 193,
    171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254,
    59,  0,   29,  57,  242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,
    80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20};

inline void LoadLittleEndian16(const std::uint8_t* ABlock, std::uint32_t* X)
{
    CopyLittleEndian32(ABlock, 0, reinterpret_cast<std::uint8_t*>(X), 0, 64);
}

}  // namespace

// --- MD2 ------------------------------------------------------------------------------

THashMD2::THashMD2() : TBlockHash(16, 16), State(16, 0), Checksum(16, 0) {}

void THashMD2::Initialize()
{
    std::fill(State.begin(), State.end(), 0);
    std::fill(Checksum.begin(), Checksum.end(), 0);
    TBlockHash::Initialize();
}

void THashMD2::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    const std::uint8_t* m = AData + AIndex;
    // x is the 48-byte work area, made of three 16-byte parts: the current state, the message
    // block, and their XOR.
    std::uint8_t x[48];
    for (int i = 0; i < 16; ++i) {
        x[i] = State[static_cast<std::size_t>(i)];
        x[16 + i] = m[i];
        x[32 + i] = static_cast<std::uint8_t>(State[static_cast<std::size_t>(i)] ^ m[i]);
    }
    // t carries the last substituted byte from one position to the next and from one pass to the
    // next, so each byte of x depends on every byte before it.
    std::uint32_t t = 0;
    // There are 18 passes over all 48 bytes. After pass j, t advances by j modulo 256. For
    // example, if a pass ends with t = 250 and j = 10, the next pass starts from table index 4.
    for (std::uint32_t j = 0; j < 18; ++j) {
        for (int k = 0; k < 48; ++k) {
            // The index is always 0..255, because t is either a byte of x or has been masked with
            // 0xFF.
            x[k] ^= kMD2S[t];
            t = x[k];
        }
        t = (t + j) & 0xFF;
    }
    // Only the first 16 bytes of x become the new state; the other 32 bytes are discarded.
    std::memcpy(State.data(), x, 16);
    // The checksum chain starts from its own last byte, the value the previous block left. Each
    // byte then feeds the next through l.
    std::uint8_t l = Checksum[15];
    for (std::size_t i = 0; i < 16; ++i) {
        // m[i] ^ l is a byte, so this index stays within the 256-entry table.
        Checksum[i] ^= kMD2S[m[i] ^ l];
        l = Checksum[i];
    }
}

// MD2 padding always adds 1 to 16 bytes to reach a block boundary, and every padding byte equals
// the padding count. After the padding, the 16-byte checksum is hashed as a final block.
void THashMD2::Finish()
{
    // Example: with 5 bytes buffered, n = 11, so eleven bytes of value 11 are fed. With an empty
    // buffer, n = 16 and a whole block of 16s is fed, so the padding is never empty.
    const std::int32_t n = 16 - Buffer.Position;
    FeedPadding(TBytes(static_cast<std::size_t>(n), static_cast<std::uint8_t>(n)));
    // The padding must be fed before this copy is taken, so that the checksum also covers the
    // padded last block.
    const TBytes checksum = Checksum;  // the checksum block changes Checksum again
    FeedPadding(checksum);
}

TBytes THashMD2::GetResult()
{
    // The digest is the 16-byte state itself. It is only the MD2 value after Finish has fed the
    // padding and the checksum block.
    return State;
}

// --- MD4 ------------------------------------------------------------------------------

namespace {

// Bitwise selector: each bit of x picks the bit of y where x is 1 and the bit of z where x is 0.
// Writing it as z ^ (x & (y ^ z)) takes one operation fewer than (x & y) | (~x & z).
inline std::uint32_t MD4F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// Bitwise majority: a result bit is 1 when at least two inputs have it set. For example, x = 1, y
// = 0, z = 1 gives 0 | (1 & 1) = 1.
inline std::uint32_t MD4G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); }
// Bitwise parity of the three words, used in round three.
inline std::uint32_t MD4H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }

}  // namespace

// One step adds the round function, a message word and a constant to a, then rotates it left by s.
// Only a is written, so the callers rotate the roles of a, b, c, d by passing the variables in
// shifted order instead of moving values around.
#define MD4_STEP(f, a, b, c, d, x, k, s) a = std::rotl(a + f(b, c, d) + (x) + (k), s)

// Compresses one 64-byte block at AData + AIndex into the four-word State in 48 steps. The steps
// form three rounds of 16, and each round has its own function, constant, word order and shifts.
// The length argument is ignored.
void THashMD4::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    // The rounds below use X[0] to X[15] as the message words, so all 64 bytes must be readable at
    // AData + AIndex.
    LoadLittleEndian16(AData + AIndex, X);
    // These working copies leave State holding the chaining value that the feed-forward at the end
    // needs.
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];

    // Round one takes the words in order 0..15, adds a zero constant, and rotates by 3, 7, 11 and
    // 19.
    MD4_STEP(MD4F, a, b, c, d, X[0], 0u, 3);   MD4_STEP(MD4F, d, a, b, c, X[1], 0u, 7);
    MD4_STEP(MD4F, c, d, a, b, X[2], 0u, 11);  MD4_STEP(MD4F, b, c, d, a, X[3], 0u, 19);
    MD4_STEP(MD4F, a, b, c, d, X[4], 0u, 3);   MD4_STEP(MD4F, d, a, b, c, X[5], 0u, 7);
    MD4_STEP(MD4F, c, d, a, b, X[6], 0u, 11);  MD4_STEP(MD4F, b, c, d, a, X[7], 0u, 19);
    MD4_STEP(MD4F, a, b, c, d, X[8], 0u, 3);   MD4_STEP(MD4F, d, a, b, c, X[9], 0u, 7);
    MD4_STEP(MD4F, c, d, a, b, X[10], 0u, 11); MD4_STEP(MD4F, b, c, d, a, X[11], 0u, 19);
    MD4_STEP(MD4F, a, b, c, d, X[12], 0u, 3);  MD4_STEP(MD4F, d, a, b, c, X[13], 0u, 7);
    MD4_STEP(MD4F, c, d, a, b, X[14], 0u, 11); MD4_STEP(MD4F, b, c, d, a, X[15], 0u, 19);

    constexpr std::uint32_t k2 = 0x5A827999;
    // Round two reads the words column-wise: 0, 4, 8, 12, then 1, 5, 9, 13, and so on. Its
    // rotations are 3, 5, 9 and 13.
    MD4_STEP(MD4G, a, b, c, d, X[0], k2, 3);   MD4_STEP(MD4G, d, a, b, c, X[4], k2, 5);
    MD4_STEP(MD4G, c, d, a, b, X[8], k2, 9);   MD4_STEP(MD4G, b, c, d, a, X[12], k2, 13);
    MD4_STEP(MD4G, a, b, c, d, X[1], k2, 3);   MD4_STEP(MD4G, d, a, b, c, X[5], k2, 5);
    MD4_STEP(MD4G, c, d, a, b, X[9], k2, 9);   MD4_STEP(MD4G, b, c, d, a, X[13], k2, 13);
    MD4_STEP(MD4G, a, b, c, d, X[2], k2, 3);   MD4_STEP(MD4G, d, a, b, c, X[6], k2, 5);
    MD4_STEP(MD4G, c, d, a, b, X[10], k2, 9);  MD4_STEP(MD4G, b, c, d, a, X[14], k2, 13);
    MD4_STEP(MD4G, a, b, c, d, X[3], k2, 3);   MD4_STEP(MD4G, d, a, b, c, X[7], k2, 5);
    MD4_STEP(MD4G, c, d, a, b, X[11], k2, 9);  MD4_STEP(MD4G, b, c, d, a, X[15], k2, 13);

    constexpr std::uint32_t k3 = 0x6ED9EBA1;
    // Round three takes the words in bit-reversed index order (0, 8, 4, 12, 2, ...), with
    // rotations 3, 9, 11 and 15.
    MD4_STEP(MD4H, a, b, c, d, X[0], k3, 3);   MD4_STEP(MD4H, d, a, b, c, X[8], k3, 9);
    MD4_STEP(MD4H, c, d, a, b, X[4], k3, 11);  MD4_STEP(MD4H, b, c, d, a, X[12], k3, 15);
    MD4_STEP(MD4H, a, b, c, d, X[2], k3, 3);   MD4_STEP(MD4H, d, a, b, c, X[10], k3, 9);
    MD4_STEP(MD4H, c, d, a, b, X[6], k3, 11);  MD4_STEP(MD4H, b, c, d, a, X[14], k3, 15);
    MD4_STEP(MD4H, a, b, c, d, X[1], k3, 3);   MD4_STEP(MD4H, d, a, b, c, X[9], k3, 9);
    MD4_STEP(MD4H, c, d, a, b, X[5], k3, 11);  MD4_STEP(MD4H, b, c, d, a, X[13], k3, 15);
    MD4_STEP(MD4H, a, b, c, d, X[3], k3, 3);   MD4_STEP(MD4H, d, a, b, c, X[11], k3, 9);
    MD4_STEP(MD4H, c, d, a, b, X[7], k3, 11);  MD4_STEP(MD4H, b, c, d, a, X[15], k3, 15);

    // Feed-forward: each state word gains the matching working word modulo 2^32, which chains this
    // block into the next.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}

#undef MD4_STEP

// --- MD5 ------------------------------------------------------------------------------

namespace {

// The same bitwise selector as MD4F: where x is 1 the bit of y is taken, elsewhere the bit of z.
inline std::uint32_t MD5F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// (x and z) or (y and not z), as a sum of two disjoint terms that run in parallel.
inline std::uint32_t MD5G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) + (y & ~z); }
// Parity function of round three.
inline std::uint32_t MD5H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
// Function of round four. Where z is 0, x | ~z is all ones, so those bits of y are inverted. With
// z = 0 the result is simply ~y.
inline std::uint32_t MD5I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

}  // namespace

// Unlike the MD4 step, b is added after the rotation, so each new word also depends on the word
// just before it in the chain. As in MD4, only a is written.
#define MD5_STEP(f, a, b, c, d, x, t, s) a = b + std::rotl(a + f(b, c, d) + (x) + (t), s)

// Compresses one 64-byte block in 64 steps: four rounds of 16, each with one function, and a
// distinct additive constant for every step.
void THashMD5::TransformBlock(const std::uint8_t* AData, std::int32_t, std::size_t AIndex)
{
    std::uint32_t X[16];
    LoadLittleEndian16(AData + AIndex, X);
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];

    // Round one takes the words in order 0..15, with rotations 7, 12, 17 and 22.
    MD5_STEP(MD5F, a, b, c, d, X[0], 0xD76AA478, 7);   MD5_STEP(MD5F, d, a, b, c, X[1], 0xE8C7B756, 12);
    MD5_STEP(MD5F, c, d, a, b, X[2], 0x242070DB, 17);  MD5_STEP(MD5F, b, c, d, a, X[3], 0xC1BDCEEE, 22);
    MD5_STEP(MD5F, a, b, c, d, X[4], 0xF57C0FAF, 7);   MD5_STEP(MD5F, d, a, b, c, X[5], 0x4787C62A, 12);
    MD5_STEP(MD5F, c, d, a, b, X[6], 0xA8304613, 17);  MD5_STEP(MD5F, b, c, d, a, X[7], 0xFD469501, 22);
    MD5_STEP(MD5F, a, b, c, d, X[8], 0x698098D8, 7);   MD5_STEP(MD5F, d, a, b, c, X[9], 0x8B44F7AF, 12);
    MD5_STEP(MD5F, c, d, a, b, X[10], 0xFFFF5BB1, 17); MD5_STEP(MD5F, b, c, d, a, X[11], 0x895CD7BE, 22);
    MD5_STEP(MD5F, a, b, c, d, X[12], 0x6B901122, 7);  MD5_STEP(MD5F, d, a, b, c, X[13], 0xFD987193, 12);
    MD5_STEP(MD5F, c, d, a, b, X[14], 0xA679438E, 17); MD5_STEP(MD5F, b, c, d, a, X[15], 0x49B40821, 22);

    // Round two uses word (1 + 5i) mod 16 for step i; step 3, for example, reads X[0]. Its
    // rotations are 5, 9, 14 and 20.
    MD5_STEP(MD5G, a, b, c, d, X[1], 0xF61E2562, 5);   MD5_STEP(MD5G, d, a, b, c, X[6], 0xC040B340, 9);
    MD5_STEP(MD5G, c, d, a, b, X[11], 0x265E5A51, 14); MD5_STEP(MD5G, b, c, d, a, X[0], 0xE9B6C7AA, 20);
    MD5_STEP(MD5G, a, b, c, d, X[5], 0xD62F105D, 5);   MD5_STEP(MD5G, d, a, b, c, X[10], 0x02441453, 9);
    MD5_STEP(MD5G, c, d, a, b, X[15], 0xD8A1E681, 14); MD5_STEP(MD5G, b, c, d, a, X[4], 0xE7D3FBC8, 20);
    MD5_STEP(MD5G, a, b, c, d, X[9], 0x21E1CDE6, 5);   MD5_STEP(MD5G, d, a, b, c, X[14], 0xC33707D6, 9);
    MD5_STEP(MD5G, c, d, a, b, X[3], 0xF4D50D87, 14);  MD5_STEP(MD5G, b, c, d, a, X[8], 0x455A14ED, 20);
    MD5_STEP(MD5G, a, b, c, d, X[13], 0xA9E3E905, 5);  MD5_STEP(MD5G, d, a, b, c, X[2], 0xFCEFA3F8, 9);
    MD5_STEP(MD5G, c, d, a, b, X[7], 0x676F02D9, 14);  MD5_STEP(MD5G, b, c, d, a, X[12], 0x8D2A4C8A, 20);

    // Round three uses word (5 + 3i) mod 16, with rotations 4, 11, 16 and 23.
    MD5_STEP(MD5H, a, b, c, d, X[5], 0xFFFA3942, 4);   MD5_STEP(MD5H, d, a, b, c, X[8], 0x8771F681, 11);
    MD5_STEP(MD5H, c, d, a, b, X[11], 0x6D9D6122, 16); MD5_STEP(MD5H, b, c, d, a, X[14], 0xFDE5380C, 23);
    MD5_STEP(MD5H, a, b, c, d, X[1], 0xA4BEEA44, 4);   MD5_STEP(MD5H, d, a, b, c, X[4], 0x4BDECFA9, 11);
    MD5_STEP(MD5H, c, d, a, b, X[7], 0xF6BB4B60, 16);  MD5_STEP(MD5H, b, c, d, a, X[10], 0xBEBFBC70, 23);
    MD5_STEP(MD5H, a, b, c, d, X[13], 0x289B7EC6, 4);  MD5_STEP(MD5H, d, a, b, c, X[0], 0xEAA127FA, 11);
    MD5_STEP(MD5H, c, d, a, b, X[3], 0xD4EF3085, 16);  MD5_STEP(MD5H, b, c, d, a, X[6], 0x04881D05, 23);
    MD5_STEP(MD5H, a, b, c, d, X[9], 0xD9D4D039, 4);   MD5_STEP(MD5H, d, a, b, c, X[12], 0xE6DB99E5, 11);
    MD5_STEP(MD5H, c, d, a, b, X[15], 0x1FA27CF8, 16); MD5_STEP(MD5H, b, c, d, a, X[2], 0xC4AC5665, 23);

    // Round four uses word 7i mod 16; step 3, for example, reads X[5]. Its rotations are 6, 10, 15
    // and 21.
    MD5_STEP(MD5I, a, b, c, d, X[0], 0xF4292244, 6);   MD5_STEP(MD5I, d, a, b, c, X[7], 0x432AFF97, 10);
    MD5_STEP(MD5I, c, d, a, b, X[14], 0xAB9423A7, 15); MD5_STEP(MD5I, b, c, d, a, X[5], 0xFC93A039, 21);
    MD5_STEP(MD5I, a, b, c, d, X[12], 0x655B59C3, 6);  MD5_STEP(MD5I, d, a, b, c, X[3], 0x8F0CCC92, 10);
    MD5_STEP(MD5I, c, d, a, b, X[10], 0xFFEFF47D, 15); MD5_STEP(MD5I, b, c, d, a, X[1], 0x85845DD1, 21);
    MD5_STEP(MD5I, a, b, c, d, X[8], 0x6FA87E4F, 6);   MD5_STEP(MD5I, d, a, b, c, X[15], 0xFE2CE6E0, 10);
    MD5_STEP(MD5I, c, d, a, b, X[6], 0xA3014314, 15);  MD5_STEP(MD5I, b, c, d, a, X[13], 0x4E0811A1, 21);
    MD5_STEP(MD5I, a, b, c, d, X[4], 0xF7537E82, 6);   MD5_STEP(MD5I, d, a, b, c, X[11], 0xBD3AF235, 10);
    MD5_STEP(MD5I, c, d, a, b, X[2], 0x2AD7D2BB, 15);  MD5_STEP(MD5I, b, c, d, a, X[9], 0xEB86D391, 21);

    // Feed-forward modulo 2^32, as in MD4.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}

#undef MD5_STEP
