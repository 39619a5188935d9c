// Tests that watch or disturb a reader through the platform's read seam:
// counting the bytes it reads, and changing a file while a reader is in the
// middle of it. No timing is involved. One seam at a time.
#pragma once

#include "platform/PlatformSafeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Counts the bytes read; AOnRead runs before each read with the count so far.
class TReadBytes {
public:
    explicit TReadBytes(std::function<void(std::uint64_t)> AOnRead = {}) : FOnRead(std::move(AOnRead))
    {
        TPlatformReadCalls calls;
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) {
            if (FOnRead)
                FOnRead(FBytes.load());
            const ssize_t n = ::read(AHandle, AData, ACount);
            if (n > 0)
                FBytes += static_cast<std::uint64_t>(n);
            return n;
        };
        SetPlatformReadCallsForTest(calls);
    }
    ~TReadBytes() { ResetPlatformReadCallsForTest(); }
    TReadBytes(const TReadBytes&) = delete;
    TReadBytes& operator=(const TReadBytes&) = delete;
    std::uint64_t Bytes() const { return FBytes.load(); }

private:
    std::function<void(std::uint64_t)> FOnRead;
    std::atomic<std::uint64_t> FBytes{0};
};

// Where the reads land: every read(2) and pread(2) through the seam that
// copies more than a few KiB (4096 bytes) is a bulk read, and one whose
// destination is off a cache line (64 bytes) is counted apart. Some
// processors copy from the page cache into such a destination several times
// slower. The reads themselves are the real ones.
class TBulkReadPlaces {
public:
    TBulkReadPlaces()
    {
        TPlatformReadCalls calls;
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) {
            return Note(AData, ::read(AHandle, AData, ACount));
        };
        calls.ReadAt = [this](int AHandle, void* AData, std::size_t ACount, off_t AOffset) {
            return Note(AData, ::pread(AHandle, AData, ACount, AOffset));
        };
        SetPlatformReadCallsForTest(calls);
    }
    ~TBulkReadPlaces() { ResetPlatformReadCallsForTest(); }
    TBulkReadPlaces(const TBulkReadPlaces&) = delete;
    TBulkReadPlaces& operator=(const TBulkReadPlaces&) = delete;
    int Bulk() const { return FBulk.load(); }
    int OffACacheLine() const { return FOffACacheLine.load(); }

private:
    ssize_t Note(const void* AData, ssize_t ACopied)
    {
        if (ACopied > 4096) {
            ++FBulk;
            if (reinterpret_cast<std::uintptr_t>(AData) % 64 != 0)
                ++FOffACacheLine;
        }
        return ACopied;
    }
    std::atomic<int> FBulk{0};
    std::atomic<int> FOffACacheLine{0};
};

// Three MiB and a few bytes of numbered lines ("line 0\n", "line 1\n" ...),
// the last one cut short: 3,145,745 bytes, 271,404 line breaks, as `wc -l -c`
// counts them.
inline std::string BulkLines()
{
    std::string text;
    for (int line = 0; text.size() < (3u << 20) + 17; ++line)
        text += "line " + std::to_string(line) + "\n";
    text.resize((3u << 20) + 17);
    return text;
}

// What Read gives must be Expected, with at least one bulk read, and every
// bulk read on a cache line.
struct TBulkReadCase {
    const char* Name;
    std::function<std::string()> Read;
    std::string Expected;
};

inline void CheckBulkReadsLandOnACacheLine(std::span<const TBulkReadCase> ACases)
{
    for (const TBulkReadCase& c : ACases) {
        SCOPED_TRACE(c.Name);
        TBulkReadPlaces places;
        const std::string got = c.Read();
        if (c.Expected.size() < 100)
            EXPECT_EQ(got, c.Expected);
        else
            EXPECT_TRUE(got == c.Expected) << got.size() << " bytes against " << c.Expected.size();
        EXPECT_GT(places.Bulk(), 0);
        EXPECT_EQ(places.OffACacheLine(), 0) << "of " << places.Bulk() << " bulk reads";
    }
}

// After AAfterReads reads, AChange runs once, on the reading thread, before
// the read that follows.
class TChangeAfterReads {
public:
    TChangeAfterReads(int AAfterReads, std::function<void()> AChange)
        : FAfterReads(AAfterReads), FChange(std::move(AChange))
    {
        TPlatformReadCalls calls;
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) {
            if (FReads.fetch_add(1) == FAfterReads)
                FChange();
            return ::read(AHandle, AData, ACount);
        };
        SetPlatformReadCallsForTest(calls);
    }
    ~TChangeAfterReads() { ResetPlatformReadCallsForTest(); }
    TChangeAfterReads(const TChangeAfterReads&) = delete;
    TChangeAfterReads& operator=(const TChangeAfterReads&) = delete;
    bool Changed() const { return FReads.load() > FAfterReads; }

private:
    int FAfterReads;
    std::function<void()> FChange;
    std::atomic<int> FReads{0};
};

// The ways a file changes under a reader. Its modification time is set a
// day back first, so any write moves it whatever the clock's granularity.
enum TFileChange { fcTruncated, fcGrown, fcRewrittenInPlace };

inline void SetOldModifyTime(const std::string& APath)
{
    struct stat st {};
    ::stat(APath.c_str(), &st);
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 86400, 0}};
    ::utimensat(AT_FDCWD, APath.c_str(), times, 0);
}

inline void ChangeFile(const std::string& APath, TFileChange AChange)
{
    struct stat st {};
    ::stat(APath.c_str(), &st);
    if (AChange == fcTruncated) {
        [[maybe_unused]] const int rc = ::truncate(APath.c_str(), st.st_size / 2);
        return;
    }
    const int fd = ::open(APath.c_str(), O_WRONLY);
    const char byte = 'Z';
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, &byte, 1, AChange == fcGrown ? st.st_size : 0);
    ::close(fd);
}

inline const char* ChangeName(TFileChange AChange)
{
    return AChange == fcTruncated ? "truncated" : AChange == fcGrown ? "grown" : "rewritten in place";
}
