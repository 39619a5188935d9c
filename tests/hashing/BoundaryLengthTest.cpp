// Digests of the test message at block-boundary lengths, against the values
// that independent tools gave (see make_hash_vectors.py and HashVectors.inc):
// fed at once from memory, and read back from a file by GetFileHash.
#include "HashTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// One row of the table: a message length, an algorithm ID as CreateHashAlgorithm takes it, and the
// digest text that ToString(false) and GetFileHash are expected to give.
struct TVector {
    std::size_t Length;
    std::int32_t ID;
    const char* Digest;
};

// Several rows share a length, one row per algorithm, so the tests below build each message once
// per length and reuse it.
const TVector kVectors[] = {
#include "HashVectors.inc"
};

// The process ID in the name keeps concurrent test processes apart; create_directories also
// succeeds when the folder is already there, and each caller removes it when done.
std::filesystem::path TempDir()
{
    std::string name = "dorvane_hash_vectors_";
    name += std::to_string(::getpid());
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

// With 64-byte blocks, 55 bytes still leave room in one block for the padding byte and the 8-byte
// length, while 56 needs a second block; 111 and 112 are the same edge for 128-byte blocks with
// their 16-byte length field.
TEST(HashBoundaryLengths, EveryToolValueCovered)
{
    // Every algorithm an independent tool can check appears at every length.
    std::map<std::int32_t, std::set<std::size_t>> lengths;
    for (const TVector& v : kVectors)
        lengths[v.ID].insert(v.Length);
    EXPECT_EQ(lengths.size(), 19u);
    for (const auto& [id, set] : lengths) {
        EXPECT_TRUE(set.count(0) && set.count(55) && set.count(56) && set.count(111) && set.count(112)) << id;
        EXPECT_TRUE(set.count(65536) && set.count(3145735)) << id;
    }
}

// A new map entry starts empty, so a size mismatch means this length's message is not built yet;
// for length 0 the empty entry serves as it is.
TEST(HashBoundaryLengths, FedAtOnceMatchesTools)
{
    std::map<std::size_t, TBytes> messages;
    for (const TVector& v : kVectors) {
        auto& message = messages[v.Length];
        if (message.size() != v.Length)
            message = TestMessage(v.Length);
        auto hash = CreateHashAlgorithm(v.ID);
        EXPECT_EQ(hash->ComputeBytes(message).ToString(false), v.Digest)
            << hash->GetName() << " of " << v.Length << " bytes";
    }
}

TEST(HashBoundaryLengths, FilesMatchTools)
{
    const auto dir = TempDir();
    std::map<std::size_t, std::string> files;
    // One file per length, written the first time that length appears and then hashed once for
    // each algorithm listed at that length.
    for (const TVector& v : kVectors) {
        auto it = files.find(v.Length);
        if (it == files.end()) {
            std::string name = "m";
            name += std::to_string(v.Length);
            const std::string path = (dir / name).string();
            const TBytes message = TestMessage(v.Length);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
            it = files.emplace(v.Length, path).first;
        }
        EXPECT_EQ(GetFileHash(it->second, v.ID, 16), v.Digest) << v.ID << " of a file of " << v.Length << " bytes";
    }
    std::filesystem::remove_all(dir);
}

TEST(HashBoundaryLengths, HardwareAndPortablePathsMatchTools)
{
    // Both block paths, at every length of the table, fed at once and in
    // uneven pieces that mix single buffered blocks with runs of blocks.
    std::set<std::int32_t> ids;
    // Only algorithms with a hardware block path are run here; the others would test the portable
    // path twice.
    if (HashHardwareAvailable())
        ids.insert({haSHA1, haSHA2_224, haSHA2_256});
    if (HashAVX2Available())
        ids.insert({haSHA2_384, haSHA2_512});
    if (ids.empty())
        GTEST_SKIP() << "The processor lacks the x86 SHA extensions and AVX2: only the portable path is tested.";
    if (!HashHardwareAvailable())
        std::cout << "No x86 SHA extensions: SHA-1 and SHA-256 are tested on the portable path only.\n";
    if (!HashAVX2Available())
        std::cout << "No AVX2: SHA-384 and SHA-512 are tested on the portable path only.\n";
    // The portable switch is global, so its setting is saved here and restored after both passes,
    // leaving later tests unaffected.
    const bool before = HashPortableOnly();
    std::map<std::size_t, TBytes> messages;
    for (const bool portable : {false, true}) {
        SetHashPortableOnly(portable);
        for (const TVector& v : kVectors) {
            if (!ids.count(v.ID))
                continue;
            auto& message = messages[v.Length];
            if (message.size() != v.Length)
                message = TestMessage(v.Length);
            auto hash = CreateHashAlgorithm(v.ID);
            EXPECT_EQ(hash->ComputeBytes(message).ToString(false), v.Digest)
                << hash->GetName() << " of " << v.Length << " bytes, portable " << portable;
            hash->Initialize();
            std::size_t pos = 0;
            // Piece sizes grow as 1, 64, 253, 820, and so on; the pieces cover bytes 0–1, 1–65,
            // 65–318 and 318–1138, so block edges fall mid-piece and single buffered blocks mix
            // with longer runs.
            for (std::size_t step = 1; pos < message.size(); step = step * 3 + 61) {
                const std::size_t n = std::min(step, message.size() - pos);
                hash->TransformBytes(message, pos, n);
                pos += n;
            }
            EXPECT_EQ(hash->TransformFinal().ToString(false), v.Digest)
                << hash->GetName() << " of " << v.Length << " bytes in pieces, portable " << portable;
        }
    }
    SetHashPortableOnly(before);
}

TEST(HashBoundaryLengths, HardwarePathAgreesOnEveryRunOfBlocks)
{
    // The AVX2 SHA-512 code works four blocks at a time and prepares the next
    // four while it runs: runs of 1 to 13 blocks, at every offset of a
    // message fed in such runs, must give what the portable code gives (the
    // portable code is held to the tools above).
    if (!HashHardwareAvailable() && !HashAVX2Available())
        GTEST_SKIP() << "The processor lacks the x86 SHA extensions and AVX2.";
    const bool before = HashPortableOnly();
    // That is 40 blocks of 128 bytes plus 17, or 80 blocks of 64 plus 17; the odd tail forces a
    // partial final block. With a run of 3 and a 128-byte block, this gives thirteen 384-byte
    // pieces and then 145 bytes.
    const TBytes message = TestMessage(128 * 40 + 17);
    for (const std::int32_t id : {haSHA1, haSHA2_256, haSHA2_384, haSHA2_512}) {
        auto hash = CreateHashAlgorithm(id);
        const std::size_t block = id == haSHA2_384 || id == haSHA2_512 ? 128 : 64;
        for (std::size_t run = 1; run <= 13; ++run) {
            std::string digest[2];
            for (const bool portable : {false, true}) {
                SetHashPortableOnly(portable);
                hash->Initialize();
                for (std::size_t pos = 0; pos < message.size(); pos += run * block)
                    hash->TransformBytes(message, pos, std::min(run * block, message.size() - pos));
                // The bool indexes the array, so digest[0] is the hardware result and digest[1] is
                // the portable one.
                digest[portable] = hash->TransformFinal().ToString(false);
            }
            EXPECT_EQ(digest[0], digest[1]) << hash->GetName() << " in runs of " << run << " blocks";
        }
    }
    SetHashPortableOnly(before);
}

TEST(HashBoundaryLengths, OnePassForSeveralAlgorithmsMatchesTools)
{
    // GetFileHashes feeds every algorithm from the same read buffers.
    const auto dir = TempDir();
    // Rows are grouped by length, and the ID list below keeps their order, so digests[i] answers
    // vectors[i].
    std::map<std::size_t, std::vector<const TVector*>> byLength;
    for (const TVector& v : kVectors)
        byLength[v.Length].push_back(&v);
    // The flag is never set, so every read runs to the end of the file.
    const std::atomic<bool> stop{false};
    for (const auto& [length, vectors] : byLength) {
        const std::string path = (dir / ("all" + std::to_string(length))).string();
        const TBytes message = TestMessage(length);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
        std::vector<std::int32_t> ids;
        for (const TVector* v : vectors)
            ids.push_back(v->ID);
        // The unknown ID goes last; this checks that it yields an empty digest without disturbing
        // the other results.
        ids.push_back(-1);  // unknown: "" as in GetFileHash
        const std::vector<std::string> digests = GetFileHashes(path, ids, 16, stop);
        ASSERT_EQ(digests.size(), ids.size());
        for (std::size_t i = 0; i < vectors.size(); ++i)
            EXPECT_EQ(digests[i], vectors[i]->Digest) << vectors[i]->ID << " of a file of " << length << " bytes";
        EXPECT_EQ(digests.back(), "");
    }
    // A file that cannot be read gives one empty string per requested algorithm, not an error.
    EXPECT_EQ(GetFileHashes((dir / "missing").string(), std::vector<std::int32_t>{haMD5, haSHA1}, 16, stop),
              (std::vector<std::string>{"", ""}));
    std::filesystem::remove_all(dir);
}
