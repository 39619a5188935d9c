// Hashing files and streams by algorithm ID: what is hashed, what is refused,
// and how failures surface.
#include "HashTestSupport.h"

#include "foundation/KelErrors.h"
#include "platform/PlatformSafeFile.h"
#include "tests/ReadSeamTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class FileHash : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = "dorvane_filehash_";
        name += std::to_string(::getpid());
        FDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::string Write(const std::string& AName, std::string_view AContent)
    {
        const std::string path = (FDir / AName).string();
        std::ofstream(path, std::ios::binary).write(AContent.data(), static_cast<std::streamsize>(AContent.size()));
        return path;
    }

    std::filesystem::path FDir;
};

// A stream that fails after handing out some bytes.
class TFailingStream : public THashInputStream {
public:
    std::int64_t GetPosition() const override { return FPosition; }
    std::int64_t GetSize() const override { return 1 << 20; }
    std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) override
    {
        if (FPosition >= 100000)
            throw EFileReadError("read failed", "stream", EIO);
        std::fill(ABuffer, ABuffer + ACount, 0x55);
        FPosition += static_cast<std::int64_t>(ACount);
        return ACount;
    }

private:
    std::int64_t FPosition = 0;
};

}  // namespace

TEST_F(FileHash, EdgeCaseTable)
{
    const std::string empty = Write("empty", "");
    const std::string digits = Write("digits", "123456789");
    EXPECT_EQ(GetFileHash(empty, haAdler32, 16), "00000001");
    EXPECT_EQ(GetFileHash(empty, haCRC32_BZIP2_Reversed, 16), "00000000");
    EXPECT_EQ(GetFileHash(empty, haCRC32_PKZIP, 16), "00000000");
    EXPECT_EQ(GetFileHash(empty, haCRC32_PKZIP_Reversed, 16), "00000000");
    EXPECT_EQ(GetFileHash(empty, haMD5, 16), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(GetFileHash(digits, haAdler32, 16), "091E01DE");
    EXPECT_EQ(GetFileHash(digits, haCRC32_BZIP2_Reversed, 16), "181989FC");
    EXPECT_EQ(GetFileHash(digits, haCRC32_PKZIP, 16), "CBF43926");
    EXPECT_EQ(GetFileHash(digits, haCRC32_PKZIP_Reversed, 16), "2639F4CB");
    // Other bases.
    EXPECT_EQ(GetFileHash(empty, haMD5, 10), "281949768489412648962353822266799178366");
    EXPECT_EQ(GetFileHash(empty, haMD5, 62), "6SFsQFoWZKg7DZ3I6vLDPK");
    EXPECT_THROW(GetFileHash(empty, haMD5, 1), EUsageError);
    EXPECT_THROW(GetFileHash(empty, haMD5, 63), EUsageError);
    EXPECT_THROW(GetFileHash((FDir / "missing").string(), haMD5, 0), EUsageError);
}

TEST_F(FileHash, UnknownIDs)
{
    const std::string file = Write("f", "abc");
    for (std::int32_t id : {0, 4000, 7000, 7010, 2000, -1}) {
        EXPECT_EQ(GetFileHash(file, id, 16), "") << id;
        EXPECT_EQ(GetFileHash(file, id, 10), "0") << id;
    }
}

TEST_F(FileHash, OnlyRegularFilesAreHashed)
{
    EXPECT_EQ(GetFileHash((FDir / "missing").string(), haMD5, 16), "");
    EXPECT_EQ(GetFileHash("", haMD5, 16), "");
    EXPECT_EQ(GetFileHash(FDir.string(), haMD5, 16), "");  // a folder
    EXPECT_EQ(GetFileHash("/dev/null", haMD5, 16), "");    // a device

    // A FIFO without a writer would block an open or read for ever.
    const std::string fifo = (FDir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto result = std::async(std::launch::async, [&] { return GetFileHash(fifo, haMD5, 16); });
    // Ready at once when the FIFO is left alone; the limit only ends a hang.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), "");

    // A symbolic link to a regular file is hashed as that file.
    const std::string target = Write("target", "abc");
    std::filesystem::create_symlink(target, FDir / "link");
    EXPECT_EQ(GetFileHash((FDir / "link").string(), haMD5, 16), "900150983CD24FB0D6963F7D28E17F72");

    // A file of the system's own: its size says 0, its bytes do not change
    // while read. The digest is the one md5sum gives of the same bytes.
    std::string bytes;
    {
        std::ifstream in("/proc/version", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetFileHash("/proc/version", haMD5, 16), GetFileHash(Write("copy", bytes), haMD5, 16));
}

TEST_F(FileHash, FileThatCannotBeOpenedRaisesTheOpenError)
{
    // Root opens any file whatever its mode, so make open() itself fail: no
    // descriptor left below the process's limit (EMFILE).
    const std::string file = Write("existing", "abc");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    int errorCode = 0;
    std::string errorPath;
    try {
        GetFileHash(file, haMD5, 16);
    } catch (const EFileOpenError& e) {
        errorCode = e.ErrorCode;
        errorPath = e.Path;
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(errorCode, EMFILE);
    EXPECT_EQ(errorPath, file);
}

TEST_F(FileHash, ReadErrorIsAnErrorNotATruncatedDigest)
{
    // A read that fails after opening: reading a folder's descriptor gives EISDIR.
    const int fd = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    TFileHashStream stream(fd, FDir.string());
    std::uint8_t buffer[16];
    EXPECT_THROW(stream.Read(buffer, sizeof(buffer)), EFileReadError);

    TFailingStream failing;
    EXPECT_THROW(GetStreamHash(failing, haMD5, 16), EFileReadError);
    TFailingStream failing2;
    EXPECT_THROW(GetStreamHash(failing2, haCRC32_PKZIP, 10), EFileReadError);
}

// The file's reads fail or are interrupted through the platform's read seam:
// a failure after the first chunk is an error for every digest of the pass,
// never the digest of the bytes read so far; EINTR is retried.
TEST_F(FileHash, FileReadFailuresAndInterruptions)
{
    const std::string file = Write("large", std::string((std::size_t(5) << 20) / 2, 'q'));
    const std::int32_t ids[] = {haMD5, haSHA2_256};
    const std::atomic<bool> stop{false};
    const std::vector<std::string> intact = GetFileHashes(file, ids, 16, stop);
    struct TCase {
        const char* Name;
        int FailingCall;  // 1-based
        int Error;
    };
    for (const TCase& c : {TCase{"first read interrupted", 1, EINTR}, TCase{"second read interrupted", 2, EINTR},
                           TCase{"second read fails", 2, EIO}, TCase{"first read fails", 1, EIO}}) {
        SCOPED_TRACE(c.Name);
        for (int run = 0; run < 2; ++run) {
            int calls = 0;
            TPlatformReadCalls seam;
            seam.Read = [&](int AHandle, void* AData, std::size_t ACount) -> ssize_t {
                if (++calls == c.FailingCall) {
                    errno = c.Error;
                    return -1;
                }
                return ::read(AHandle, AData, ACount);
            };
            SetPlatformReadCallsForTest(seam);
            try {
                const std::vector<std::string> digests =
                    run == 0 ? GetFileHashes(file, ids, 16, stop) : std::vector{GetFileHash(file, haMD5, 16)};
                EXPECT_EQ(c.Error, EINTR);
                EXPECT_EQ(digests[0], intact[0]);
                if (run == 0) {
                    EXPECT_EQ(digests[1], intact[1]);
                }
            } catch (const EFileReadError& e) {
                EXPECT_EQ(c.Error, EIO);
                EXPECT_EQ(e.ErrorCode, EIO);
                EXPECT_EQ(e.Path, file);
            }
            ResetPlatformReadCallsForTest();
        }
    }
}

// A file truncated, grown or written to while it is hashed has no digest:
// the bytes read match neither its old nor its new content. Untouched, the
// same file gives md5sum's digest (md5sum over 2.5 MiB of "q").
TEST_F(FileHash, FileChangedWhileReadGivesNoDigest)
{
    const std::string file = Write("changing", "");
    const std::int32_t ids[] = {haMD5, haSHA2_256};
    const std::atomic<bool> stop{false};
    for (const TFileChange change : {fcTruncated, fcGrown, fcRewrittenInPlace}) {
        SCOPED_TRACE(ChangeName(change));
        for (int run = 0; run < 2; ++run) {
            Write("changing", std::string((std::size_t(5) << 20) / 2, 'q'));
            SetOldModifyTime(file);
            EXPECT_EQ(GetFileHash(file, haMD5, 16), "74D2AE9460686543F56247CBBCD57196");
            TChangeAfterReads changer(1, [&] { ChangeFile(file, change); });
            EXPECT_THROW(run == 0 ? GetFileHashes(file, ids, 16, stop) : std::vector{GetFileHash(file, haMD5, 16)},
                         EFileReadError);
            EXPECT_TRUE(changer.Changed());
        }
    }
}

TEST_F(FileHash, StreamHashStartsAtThePosition)
{
    const TBytes data = BytesOf("xyzabc");
    TMemoryHashStream stream(data);
    stream.SetPosition(3);
    EXPECT_EQ(GetStreamHash(stream, haMD5, 16), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(FileHash, ThreadsHashAtTheSameTime)
{
    // Reader threads share only the constant tables.
    const TBytes message = TestMessage(300000);
    std::vector<std::string> expected;
    for (std::int32_t id : AllAlgorithmIDs())
        expected.push_back(CreateHashAlgorithm(id)->ComputeBytes(message).ToString(false));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (std::size_t i = 0; i < AllAlgorithmIDs().size(); ++i)
                if (CreateHashAlgorithm(AllAlgorithmIDs()[i])->ComputeBytes(message).ToString(false) != expected[i])
                    ++mismatches;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

// Every read that copies more than a few KiB of a file lands on a cache
// line: some processors copy from the page cache into a destination 16 bytes
// off one (where new[] puts a MiB) several times slower. The digests were
// made by `openssl dgst -sha256 / -md5 / -sha1` and Python's zlib.crc32 over
// the same bytes.
TEST_F(FileHash, BulkReadsLandOnACacheLine)
{
    const std::string text = BulkLines();
    const std::string large = Write("large", text);
    const std::string small = Write("small", std::string_view(text).substr(0, 100000));
    const std::atomic<bool> stop{false};
    const TBulkReadCase cases[] = {
        {"a file in pieces", [&] { return GetFileHash(large, haSHA2_256, 16); },
         "8B8E1A0B5BA6128CA78089D21ABB261C78E6B543E9CA158DF8E0BECFDC975A1C"},
        {"a small file in one read", [&] { return GetFileHash(small, haSHA1, 16); },
         "A89A414BA2533ABE53AC8627978CAF2761A93D33"},
        {"several digests from one pass",
         [&] {
             const std::int32_t ids[] = {haMD5, haCRC32_PKZIP};
             const std::vector<std::string> digests = GetFileHashes(large, ids, 16, stop);
             return digests[0] + " " + digests[1];
         },
         "3DA68B5EE03682AE0101C4689A42E4C3 FF3E3C7E"},
        {"a stream over a file",
         [&] {
             TFileHashStream stream(::open(large.c_str(), O_RDONLY | O_CLOEXEC), large);
             return GetStreamHash(stream, haMD5, 16);
         },
         "3DA68B5EE03682AE0101C4689A42E4C3"},
    };
    CheckBulkReadsLandOnACacheLine(cases);
}
