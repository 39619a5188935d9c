// The framework contract, held for every algorithm: however the bytes arrive,
// the digest is the same; finishing twice restarts; streams are read to their
// end in chunks; ranges outside the data are refused.
#include "HashTestSupport.h"

#include "foundation/KelErrors.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Hashes the whole buffer in one call and returns uppercase hex with no dashes. The piecewise and
// stream tests compare their results against this one-shot result.
std::string Digest(THashBase& AHash, const TBytes& AData)
{
    return AHash.ComputeBytes(AData).ToString(false);
}

// ID 0 stands for SHA-0 here because the factory is not used for it; in FileHashTest, GetFileHash
// with ID 0 gives an empty digest. Every other ID goes through CreateHashAlgorithm.
std::unique_ptr<THashBase> Create(std::int32_t AID)
{
    if (AID == 0)
        return std::make_unique<THashSHA0>();
    return CreateHashAlgorithm(AID);
}

// Adds 0 after the listed IDs so every parameterized test also runs on SHA-0. The order of this
// vector is the order the test instances run in.
std::vector<std::int32_t> ParamIDs()
{
    std::vector<std::int32_t> ids = AllAlgorithmIDs();
    ids.push_back(0);  // SHA-0 has no ID
    return ids;
}

// Has no state of its own; GetParam() is the algorithm ID, with 0 meaning SHA-0.
class HashEveryAlgorithm : public ::testing::TestWithParam<std::int32_t> {};

}  // namespace

TEST_P(HashEveryAlgorithm, PiecesGiveTheSameDigest)
{
    auto hash = Create(GetParam());
    // Seeding with the ID gives each algorithm its own split pattern that repeats on every run, so
    // a failing round can be replayed exactly.
    std::mt19937 random(GetParam());
    const TBytes message = TestMessage(5000);
    const std::string expected = Digest(*hash, message);

    hash->Initialize();
    // Feeding one byte at a time makes every block pass through the internal buffer before it is
    // compressed.
    for (std::size_t i = 0; i < message.size(); ++i)
        hash->TransformBytes(message, i, 1);
    EXPECT_EQ(hash->TransformFinal().ToString(false), expected) << "byte by byte";

    for (int round = 0; round < 5; ++round) {
        hash->Initialize();
        std::size_t pos = 0;
        while (pos < message.size()) {
            // Piece sizes run from 0 to 300 inclusive. A size of 0 is fed as an empty piece and
            // must not change the digest. The other sizes fall across block boundaries at
            // irregular places.
            std::size_t n = std::uniform_int_distribution<std::size_t>(0, 300)(random);
            // Clamps the last piece to the bytes left, because a range past the end makes
            // TransformBytes throw EUsageError (see RangesBeyondTheDataAreRefused).
            n = std::min(n, message.size() - pos);
            hash->TransformBytes(message, pos, n);
            pos += n;
        }
        EXPECT_EQ(hash->TransformFinal().ToString(false), expected) << "random pieces, round " << round;
    }

    // A short piece first, then a long one: the buffered block is completed
    // and the following blocks are compressed straight from the caller's data.
    hash->Initialize();
    hash->TransformBytes(message, 0, 3);
    hash->TransformBytes(message, 3, 70);
    // The last piece is 5000 - 73 = 4927 bytes, which finishes the message.
    hash->TransformBytes(message, 73, message.size() - 73);
    EXPECT_EQ(hash->TransformFinal().ToString(false), expected);
}

TEST_P(HashEveryAlgorithm, FinishTwiceGivesTheEmptyDigest)
{
    auto hash = Create(GetParam());
    // The digest of an empty message is taken first as the reference for what a reset hash
    // produces.
    const std::string empty = Digest(*hash, {});
    hash->Initialize();
    const TBytes message = TestMessage(100);
    hash->TransformBytes(message, 0, message.size());
    const std::string full = hash->TransformFinal().ToString(false);
    // Makes sure the 100-byte message does not share the empty digest; otherwise the next check
    // could pass even without a reset.
    EXPECT_NE(full, empty);
    // The second TransformFinal gets no new bytes. It matches the empty digest only if the first
    // TransformFinal left the state freshly initialized.
    EXPECT_EQ(hash->TransformFinal().ToString(false), empty);

    // A zero-length piece changes nothing, also with a partly filled buffer.
    hash->Initialize();
    hash->TransformBytes(message, 0, 37);
    // A zero-length piece at offset 37 is within the 100 bytes, so it is accepted and adds
    // nothing.
    hash->TransformBytes(message, 37, 0);
    hash->TransformBytes(message, 37, message.size() - 37);
    EXPECT_EQ(hash->TransformFinal().ToString(false), full);
}

TEST_P(HashEveryAlgorithm, DigestTextHasTheTableLength)
{
    auto hash = Create(GetParam());
    const std::string text = Digest(*hash, TestMessage(10));
    // DigestBytes returns 4 for any ID it does not list, including 0, so SHA-0's 20 bytes are
    // given explicitly.
    const std::size_t bytes = GetParam() == 0 ? 20 : DigestBytes(GetParam());
    // Two hex characters per byte; for example, MD5's 16 bytes give 32 characters.
    EXPECT_EQ(text.size(), 2 * bytes);
    EXPECT_EQ(hash->GetHashSize(), static_cast<std::int32_t>(bytes));
    // The ungrouped form uses only uppercase hex digits, with no dashes or lowercase letters.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_P(HashEveryAlgorithm, StreamsAtTheChunkSize)
{
    auto hash = Create(GetParam());
    // These lengths are one below, exactly at, one above, and twice 65536. They put the stream's
    // end just before, on, and after a multiple of that size.
    for (std::size_t length : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{131072}}) {
        const TBytes message = TestMessage(length);
        TMemoryHashStream stream(message);
        // A length of -1 reads from the current position to the end of the stream.
        EXPECT_EQ(hash->ComputeStream(&stream, -1).ToString(false), Digest(*hash, message)) << length;
    }
    // An explicit length, from the middle of a stream.
    const TBytes message = TestMessage(200000);
    TMemoryHashStream stream(message);
    stream.SetPosition(1000);
    const TBytes part(message.begin() + 1000, message.begin() + 1000 + 70000);
    // The stream starts at position 1000 and reads 70000 bytes, so the digest covers message bytes
    // 1000 through 70999 only.
    EXPECT_EQ(hash->ComputeStream(&stream, 70000).ToString(false), Digest(*hash, part));
    // A stream at its end feeds nothing.
    TMemoryHashStream atEnd(message);
    atEnd.SetPosition(message.size());
    // At the end of the stream, -1 finds nothing left to read, so the result is the empty-message
    // digest.
    EXPECT_EQ(hash->ComputeStream(&atEnd, -1).ToString(false), Digest(*hash, {}));
}

TEST_P(HashEveryAlgorithm, RangesBeyondTheDataAreRefused)
{
    auto hash = Create(GetParam());
    const TBytes message = TestMessage(100);
    TMemoryHashStream stream(message);
    stream.SetPosition(50);
    // After position 50 only 50 of the 100 bytes remain, so asking for 51 is refused.
    EXPECT_THROW(hash->ComputeStream(&stream, 51), EUsageError);
    // The refusal comes before any read, which is shown by the position staying at 50.
    EXPECT_EQ(stream.GetPosition(), 50) << "refused before reading";
    EXPECT_NO_THROW(hash->ComputeStream(&stream, 50));
    hash->Initialize();
    // 90 + 11 = 101 is past the 100 bytes. The next line shows that an offset past the end is
    // refused even with a length of 0.
    EXPECT_THROW(hash->TransformBytes(message, 90, 11), EUsageError);
    EXPECT_THROW(hash->TransformBytes(message, 101, 0), EUsageError);
}

INSTANTIATE_TEST_SUITE_P(All, HashEveryAlgorithm, ::testing::ValuesIn(ParamIDs()),
                         [](const ::testing::TestParamInfo<std::int32_t>& AInfo) {
                             // Each instance is named by the algorithm's GetName(), so the names
                             // must be unique valid gtest identifiers, including SHA-0's.
                             return Create(AInfo.param)->GetName();
                         });

// --- Digest values ---------------------------------------------------------------------------

TEST(HashResult, TextForms)
{
    // Values narrower than four bytes print as one short group, and an empty result prints as an
    // empty string.
    EXPECT_EQ(THashResult(std::uint8_t{0x0A}).ToString(true), "0A");
    EXPECT_EQ(THashResult(std::uint16_t{0xBEEF}).ToString(true), "BEEF");
    EXPECT_EQ(THashResult(std::uint32_t{0x01020304}).ToString(true), "01020304");
    // The grouped form puts a dash after every four bytes; for example, 8 bytes give two groups of
    // 8 hex digits.
    EXPECT_EQ(THashResult(std::uint64_t{0x0102030405060708}).ToString(true), "01020304-05060708");
    EXPECT_EQ(THashResult(TBytes{}).ToString(true), "");

    const THashResult md5 = THashMD5().ComputeString("");
    EXPECT_EQ(md5.ToString(true), "D41D8CD9-8F00B204-E9800998-ECF8427E");
    EXPECT_EQ(md5.ToString(false), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5.ToHexString(), md5.ToString(false));
    // SHA-1's 20 bytes give 40 hex digits plus 4 dashes between its five groups, 44 characters in
    // all.
    EXPECT_EQ(THashSHA1().ComputeString("").ToString(true).size(), 44u);

    const std::string grouped = THashSHA2_512().ComputeString("").ToString(true);
    // SHA2-512's 64 bytes form 16 groups, so 128 hex digits plus 15 dashes.
    EXPECT_EQ(grouped.size(), 128u + 15u);
    EXPECT_EQ(std::count(grouped.begin(), grouped.end(), '-'), 15);
}

TEST(HashResult, IntegerViewsAndComparison)
{
    const THashResult crc = THashCRC32_PKZIP().ComputeString("123456789");
    // The unsigned view of the CRC32 result for "123456789" is the catalogue check value.
    EXPECT_EQ(crc.GetUInt32(), 0xCBF43926u);
    // The signed view holds the same 32 bits, read as int32.
    EXPECT_EQ(crc.GetInt32(), static_cast<std::int32_t>(0xCBF43926u));
    EXPECT_EQ(THashResult(std::uint64_t{0x1122334455667788}).GetUInt64(), 0x1122334455667788u);
    EXPECT_EQ(THashResult(std::uint16_t{0x1234}).GetUInt16(), 0x1234);
    EXPECT_EQ(THashResult(std::uint8_t{0x12}).GetUInt8(), 0x12);

    const THashResult a(TBytes{1, 2, 3, 4});
    // A four-byte array {1,2,3,4} equals the uint32 0x01020304, so integer results are held with
    // the most significant byte first.
    EXPECT_TRUE(a.CompareTo(THashResult(std::uint32_t{0x01020304})));
    EXPECT_FALSE(a.CompareTo(THashResult(TBytes{1, 2, 3, 5})));
    // CompareTo also compares lengths, so a shorter or longer result is unequal even when one is a
    // prefix of the other.
    EXPECT_FALSE(a.CompareTo(THashResult(TBytes{1, 2, 3})));  // a prefix is not equal
    EXPECT_FALSE(a.CompareTo(THashResult(TBytes{1, 2, 3, 4, 0})));
    EXPECT_EQ(a.GetHashCode(), THashResult(TBytes{1, 2, 3, 4}).GetHashCode());
    // This test requires only that equal bytes give equal hash codes and that this one pair
    // differs.
    EXPECT_NE(a.GetHashCode(), THashResult(TBytes{1, 2, 3, 5}).GetHashCode());
}

TEST(HashByteOrder, CopiesSwapWords)
{
    const std::uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint32_t words[2];
    // Arguments are source, source offset, destination, destination offset, and byte count. Bytes
    // 1..8 read as big-endian words give 0x01020304 and 0x05060708 whatever the host's byte order.
    CopyBigEndian32(source, 0, reinterpret_cast<std::uint8_t*>(words), 0, 8);
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ(words[1], 0x05060708u);
    std::uint64_t word;
    CopyBigEndian64(source, 0, reinterpret_cast<std::uint8_t*>(&word), 0, 8);
    EXPECT_EQ(word, 0x0102030405060708u);
    CopyLittleEndian64(source, 0, reinterpret_cast<std::uint8_t*>(&word), 0, 8);
    EXPECT_EQ(word, 0x0807060504030201u);
    // Starts at source offset 4 and copies 4 bytes, so bytes 5,6,7,8 read little-endian give
    // 0x08070605.
    CopyLittleEndian32(source, 4, reinterpret_cast<std::uint8_t*>(words), 0, 4);
    EXPECT_EQ(words[0], 0x08070605u);
}

TEST(HashReadBuffer, NestedStreamsOnOneThreadKeepTheirOwnChunks)
{
    // Stream chunks come from one buffer per thread; a stream whose reads
    // hash another stream on the same thread must not see its chunk overwritten.
    class TNestingStream : public TMemoryHashStream {
    public:
        // FInner is a reference, so the inner data must outlive the stream; here innerData lives
        // for the whole test.
        explicit TNestingStream(std::span<const std::uint8_t> AData, const TBytes& AInner)
            : TMemoryHashStream(AData), FInner(AInner) {}
        std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) override
        {
            // The outer chunk is copied into the caller's buffer first. The inner hash then runs
            // before Read returns, while the caller still has to hash that chunk.
            const std::size_t n = TMemoryHashStream::Read(ABuffer, ACount);
            TMemoryHashStream inner(FInner);
            // Each Read overwrites InnerDigest, and every run hashes the same data, so the last
            // value is the one checked.
            InnerDigest = GetStreamHash(inner, haMD5, 16);
            return n;
        }
        std::string InnerDigest;

    private:
        const TBytes& FInner;
    };
    // The inner data is 70001 bytes, which is more than 65536, and the outer data spans several of
    // those lengths.
    const TBytes outer = TestMessage(200000), innerData = TestMessage(70001);
    TNestingStream stream(outer, innerData);
    const std::string digest = GetStreamHash(stream, haSHA2_256, 16);
    // If the inner hashing had overwritten the outer chunk, the outer SHA2-256 would differ from
    // the one-shot digest of the same bytes.
    EXPECT_EQ(digest, CreateHashAlgorithm(haSHA2_256)->ComputeBytes(outer).ToString(false));
    EXPECT_EQ(stream.InnerDigest, CreateHashAlgorithm(haMD5)->ComputeBytes(innerData).ToString(false));
}
