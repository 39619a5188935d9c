// The list's reader threads, hand-over and launchers, driven through the list
// core with the event loop of a QCoreApplication (no window).
#include "filelist/FileListViewCore.h"
#include "filelist/FileListReadOutState.h"
#include "filelist/FileListTextLines.h"

#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "hashing/KelFileHash.h"
#include "output/KelZIPObjects.h"
#include "platform/PlatformSafeFile.h"
#include "readers/KelDocDOM.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Hang guard of the waits: far beyond any run of these tests on a loaded
// machine; reaching it means a reader that does not stop.
constexpr int kHangGuardMs = 60000;

// Lets reader threads wait until the test opens it, or the test wait until
// a reader opens it.
class TGate {
public:
    void Open()
    {
        std::lock_guard lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(FMutex);
        FEntered = true;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FOpen; });
    }
    void WaitEntered()
    {
        std::unique_lock lock(FMutex);
        FChanged.wait_for(lock, std::chrono::milliseconds(kHangGuardMs), [this] { return FEntered; });
    }
    bool WaitOpened()
    {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, std::chrono::milliseconds(kHangGuardMs), [this] { return FOpen; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
    bool FEntered = false;
};

// Holds a reader thread at a known point of its reading: once AHoldAfter
// bytes are read, its next read waits until the stop flag it was given is
// set (the list going away sets it), and what is read from then on is
// counted. "Read after the stop" is so measured from the stop itself,
// whatever the scheduler of a loaded machine does between the test's steps.
// A read seam for its lifetime: the list must be gone (its threads joined)
// before it ends. One reading thread at a time.
class TReadHold {
public:
    explicit TReadHold(std::uint64_t AHoldAfter) : FHoldAfter(AHoldAfter)
    {
        TPlatformReadCalls calls;
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) { return Read(AHandle, AData, ACount); };
        SetPlatformReadCallsForTest(calls);
    }
    ~TReadHold() { ResetPlatformReadCallsForTest(); }
    TReadHold(const TReadHold&) = delete;
    TReadHold& operator=(const TReadHold&) = delete;

    // The stop flag of the held thread's own run, given by a reader of the
    // test before it reads (it lives as long as that thread).
    void WatchStop(const std::atomic<bool>& AStop) { FStop.store(&AStop); }
    // For a thread held in another run: released by a reader that saw its
    // own stop (the list stops every run in one step).
    void Release() { FReleaseAsked.store(true); }
    // True once a reader waits at the hold; false after the hang guard.
    bool WaitHeld() { return FHeld.WaitOpened(); }
    std::uint64_t BytesAfterStop() const { return FAfterStop.load(); }

private:
    ssize_t Read(int AHandle, void* AData, std::size_t ACount)
    {
        if (!FReleased.load() && FBefore.load() >= FHoldAfter) {
            FHeld.Open();
            QElapsedTimer guard;
            guard.start();
            while (!Stopped() && guard.elapsed() < kHangGuardMs)
                std::this_thread::yield();
            FReleased.store(true);
        }
        const ssize_t n = ::read(AHandle, AData, ACount);
        if (n > 0)
            (FReleased.load() ? FAfterStop : FBefore) += static_cast<std::uint64_t>(n);
        return n;
    }
    bool Stopped() const
    {
        const std::atomic<bool>* stop = FStop.load();
        return FReleaseAsked.load() || (stop && stop->load());
    }

    const std::uint64_t FHoldAfter;
    std::atomic<std::uint64_t> FBefore{0};
    std::atomic<std::uint64_t> FAfterStop{0};
    std::atomic<bool> FReleased{false};
    std::atomic<bool> FReleaseAsked{false};
    std::atomic<const std::atomic<bool>*> FStop{nullptr};
    TGate FHeld;
};

// A text reader for tests: the record's Lines tell which file it read.
class TFakeTextReader : public TFileListPropertyReader<TFileListViewTextInfo> {
public:
    std::function<void(const std::string&)> Before;
    void Read(const std::string& APath, TFileListViewTextInfo& AResult, const std::atomic<bool>&) override
    {
        if (Before)
            Before(APath);
        AResult.Lines = static_cast<std::int32_t>(std::filesystem::file_size(APath));
        AResult.LineBreak = 10;
    }
};

TFileListPropertyReaderFactory<TFileListViewTextInfo> FakeText(std::function<void(const std::string&)> ABefore)
{
    return [ABefore] {
        auto reader = std::make_unique<TFakeTextReader>();
        reader->Before = ABefore;
        return reader;
    };
}

std::string Name(const std::string& APath)
{
    return std::filesystem::path(APath).filename().string();
}

// Files of the given sizes, named f0, f1, ...
TStrArray MakeFiles(const TTempFolder& ADir, std::initializer_list<std::size_t> ASizes, const std::string& AExt = ".txt")
{
    TStrArray paths;
    std::size_t n = 0;
    for (std::size_t size : ASizes) {
        paths.push_back(ADir.File("f" + std::to_string(n++) + AExt));
        WriteBytes(paths.back(), std::string(size, 'x'));
    }
    return paths;
}

// --- Hand-over timing ------------------------------------------------------------

// Every file read moves the injected clock on by 700 ms. The hand-over test
// comes after odd queue positions (every file for checksums, odd record
// indexes for audio) and fires when more than 1,500 ms have passed.
TEST(ReadOutThreads, HandOverTimingWithInjectedClock)
{
    TTempFolder dir;
    std::atomic<std::uint64_t> clock{0};
    const auto tick = [&clock] { return clock.load(); };
    const auto advance = [&clock](const std::string&) { clock += 700; };

    struct TCase {
        const char* Name;
        TFileListViewReaderKind Kind;
        std::vector<std::int32_t> HandOvers; // FileCurrent of the kind at each hand-over
    };
    const TCase cases[] = {
        // Positions 1 (1,400 ms), 3 (2,800 ms: over), 5 (1,400 ms since); the final one.
        {"queue reader", flvReaderText, {3, 5}},
        // Every file: 2,100 ms after file 2, again after file 5.
        {"checksums", flvReaderCheckSums, {2, 5}},
        // Records 1..6 (record 0 done): tests after 1, 3, 5; hands over after 3, then finally.
        {"audio", flvReaderAudio, {3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        clock = 0;
        TFileListViewCore list;
        list.ReadOutTickCount = tick;
        std::vector<std::int32_t> handOvers;
        list.OnReadingOutStatus = [&](TFileListViewCore&, std::int32_t, std::int32_t,
                                      const TFileListViewReadingOutStatusInfoArray& AStatus) {
            for (const auto& rec : AStatus)
                if (rec.Caption == list.ReaderCaption[c.Kind])
                    handOvers.push_back(rec.FileCurrent);
        };
        int done = 0;
        list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
        if (c.Kind == flvReaderText) {
            list.TextInfoReaderFactory = FakeText(advance);
            list.ReadOutTextInfo = true;
            list.AddPaths(MakeFiles(dir, {1, 2, 3, 4, 5, 6}), true);
        } else if (c.Kind == flvReaderCheckSums) {
            list.CheckSumHasher = [&clock](const std::string&, std::int32_t, const std::atomic<bool>&) {
                clock += 700;
                return std::string("AB");
            };
            ShowColumns(list, {flvColName, flvColCheckSumMD5});
            list.ReadOutCheckSums = true;
            list.AddPaths(MakeFiles(dir, {1, 1, 1, 1, 1, 1}), true);
        } else {
            struct TAudio : TFileListPropertyReader<TFileListViewAudioInfo> {
                std::atomic<std::uint64_t>* Clock = nullptr;
                void Read(const std::string&, TFileListViewAudioInfo& AResult, const std::atomic<bool>&) override
                {
                    *Clock += 700;
                    AResult.BitRate = 128;
                }
            };
            list.AudioReaderFactory = [&clock] {
                auto reader = std::make_unique<TAudio>();
                reader->Clock = &clock;
                return reader;
            };
            list.ReadOutAudioInfo = true;
            const TStrArray files = MakeFiles(dir, {1, 1, 1, 1, 1, 1, 1}, ".mp3");
            list.AddPaths(TStrArray(files.begin(), files.end() - 1), false);
            list.AudioInfos[0].Done = true;
            list.AddFile(files.back(), true);
        }
        ASSERT_TRUE(WaitForReadOuts(list));
        EXPECT_EQ(handOvers, c.HandOvers);
        EXPECT_EQ(done, 1);
    }
}

TEST(ReadOutThreads, OneFileHandsOverOnlyAtTheEnd)
{
    TTempFolder dir;
    std::atomic<std::uint64_t> clock{0};
    TFileListViewCore list;
    list.ReadOutTickCount = [&clock] { return clock.load(); };
    list.TextInfoReaderFactory = FakeText([&clock](const std::string&) { clock += 5000; });
    int statusCalls = 0;
    list.OnReadingOutStatus = [&](TFileListViewCore&, std::int32_t, std::int32_t,
                                  const TFileListViewReadingOutStatusInfoArray&) { ++statusCalls; };
    list.ReadOutTextInfo = true;
    list.AddPaths(MakeFiles(dir, {3}), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(statusCalls, 1);
    ASSERT_EQ(list.TextInfos.size(), 1u);
    EXPECT_TRUE(list.TextInfos[0].Done);
    EXPECT_EQ(list.TextInfos[0].Lines, 3);
}

// Two kinds busy: the report lists them in the fixed kind order and sums
// their figures.
TEST(ReadOutThreads, StatusListsBusyKindsInKindOrder)
{
    TTempFolder dir;
    TGate volumeGate;
    TFileListViewCore list;
    std::atomic<std::uint64_t> clock{0};
    list.ReadOutTickCount = [&clock] { return clock.load(); };
    list.TextInfoReaderFactory = FakeText([&clock](const std::string&) { clock += 2000; });
    struct TVolume : TFileListPropertyReader<TFileListViewVolumeInfo> {
        TGate* Gate = nullptr;
        void Read(const std::string&, TFileListViewVolumeInfo& AResult, const std::atomic<bool>&) override
        {
            Gate->Wait();
            AResult.VolumeName = "VOL";
        }
    };
    list.VolumeInfoReaderFactory = [&volumeGate] {
        auto reader = std::make_unique<TVolume>();
        reader->Gate = &volumeGate;
        return reader;
    };
    std::vector<TFileListViewReadingOutStatusInfoArray> reports;
    std::vector<std::pair<std::int32_t, std::int32_t>> sums;
    list.OnReadingOutStatus = [&](TFileListViewCore&, std::int32_t ACurrent, std::int32_t ACount,
                                  const TFileListViewReadingOutStatusInfoArray& AStatus) {
        reports.push_back(AStatus);
        sums.emplace_back(ACurrent, ACount);
    };
    list.ReadOutVolumeInfo = true;
    list.ReadOutTextInfo = true;
    list.AddPaths(MakeFiles(dir, {1, 2, 3, 4}), true);
    volumeGate.WaitEntered();
    // The text reader finishes while the volume reader waits.
    QElapsedTimer timer;
    timer.start();
    while (list.ReaderBusy[flvReaderText] && timer.elapsed() < kHangGuardMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(list.ReaderBusy[flvReaderText]);
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        ASSERT_EQ(reports[i].size(), 2u);
        EXPECT_EQ(reports[i][0].Caption, "Text Files");
        EXPECT_EQ(reports[i][1].Caption, "Data Medium");
        EXPECT_EQ(reports[i][1].FileCount, 4);
        EXPECT_EQ(sums[i].first, reports[i][0].FileCurrent + reports[i][1].FileCurrent);
        EXPECT_EQ(sums[i].second, 8);
    }
    EXPECT_EQ(reports.back()[0].FileCurrent, 3);
    volumeGate.Open();
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(reports.back().size(), 1u);
    EXPECT_EQ(list.VolumeInfos[3].VolumeName, "VOL");
}

// The list is emptied and refilled while a reader runs: the old run's
// results must not land in the new entries' records; the relaunch reads them.
TEST(ReadOutThreads, RefillDuringReadOut)
{
    TTempFolder dir;
    TTempFolder other;
    TGate gate;
    std::atomic<int> calls{0};
    TFileListViewCore list;
    list.TextInfoReaderFactory = FakeText([&](const std::string&) {
        if (calls++ == 0)
            gate.Wait();
    });
    int done = 0;
    list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
    list.ReadOutTextInfo = true;
    list.AddPaths(MakeFiles(dir, {10, 20}), true);
    gate.WaitEntered();
    list.Items().clear();
    list.RefreshItems();
    list.AddPaths(MakeFiles(other, {1, 2, 3}), true);
    EXPECT_TRUE(list.ReaderRestartPending[flvReaderText]);
    gate.Open();
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(done, 1);
    ASSERT_EQ(list.TextInfos.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list.TextInfos[i].Done);
        EXPECT_EQ(list.TextInfos[i].Lines, static_cast<std::int32_t>(i + 1));
    }
}

// A reader that throws on one file: that file gets its cleared result (an
// earlier read's values do not stay), the rest of the run goes on, and the
// kind is free again.
TEST(ReadOutThreads, ExceptionInOneFile)
{
    TTempFolder dir;
    TFileListViewCore list;
    list.TextInfoReaderFactory = FakeText([](const std::string& APath) {
        if (Name(APath) == "f1.txt")
            throw EFileOpenError("held by another program", APath, 13);
    });
    std::atomic<int> hashes{0};
    list.CheckSumHasher = [&hashes](const std::string& APath, std::int32_t, const std::atomic<bool>&) {
        ++hashes;
        if (Name(APath) == "f2.txt")
            throw EFileReadError("bad sector", APath, 5);
        return std::string("00");
    };
    ShowColumns(list, {flvColName, flvColCheckSumMD5});
    int done = 0;
    list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
    list.ReadOutTextInfo = true;
    list.ReadOutCheckSums = true;
    list.AddPaths(MakeFiles(dir, {1, 2, 3}), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(list.TextInfos[0].Done);
    EXPECT_TRUE(list.TextInfos[1].Done);
    EXPECT_EQ(list.TextInfos[1].Lines, 0);
    EXPECT_EQ(list.TextInfos[1].LineBreak, 0u);
    EXPECT_EQ(list.TextInfos[1].FilePath, dir.File("f1.txt"));
    EXPECT_TRUE(list.TextInfos[2].Done);
    EXPECT_EQ(list.TextInfos[2].Lines, 3);
    EXPECT_EQ(list.CheckSumInfos.Text(list.Items()[2].CheckSumInfoIndex, 0), "");
    EXPECT_EQ(list.CheckSumInfos.Text(list.Items()[0].CheckSumInfoIndex, 0), "00");
    EXPECT_EQ(hashes, 3);
    // Later launches of the kind still run.
    list.AddPaths(MakeFiles(dir, {1, 2, 3, 4}), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(done, 2);
}

// The list goes away while its readers run: it stops them, waits for them,
// and nothing reaches the destroyed list. The text reader holds its third
// file until the stop comes; the real hasher is inside a large sparse file
// and must give up within a block.
TEST(ReadOutThreads, DestroyingTheListDuringReadOut)
{
    TTempFolder dir;
    auto events = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> textReads{0};
    TGate textBusy;
    // The hasher is held after 16 MiB of the big file until the list stops.
    TReadHold hold(16u << 20);
    struct THoldingText : TFileListPropertyReader<TFileListViewTextInfo> {
        std::atomic<int>* Reads = nullptr;
        TGate* Busy = nullptr;
        TReadHold* Hold = nullptr;
        void Read(const std::string&, TFileListViewTextInfo& AResult, const std::atomic<bool>& AStop) override
        {
            if (++*Reads == 3) {
                Busy->Open();
                QElapsedTimer guard;
                guard.start();
                while (!AStop.load() && guard.elapsed() < kHangGuardMs)
                    std::this_thread::yield();
                // Set in the same step as the hasher's own flag.
                Hold->Release();
                throw EReadCanceled("stopped");
            }
            AResult.Lines = 1;
        }
    };
    const std::string big = dir.File("big.bin");
    WriteBytes(big, "x");
    std::filesystem::resize_file(big, std::uintmax_t(64) << 30);
    std::optional<TFileListViewCore> list(std::in_place);
    list->OnReadingOutDone = [events](TFileListViewCore&) { ++*events; };
    list->OnReadingOutStatus = [events](TFileListViewCore&, std::int32_t, std::int32_t,
                                        const TFileListViewReadingOutStatusInfoArray&) { ++*events; };
    list->ReadOutTickCount = [] { return std::uint64_t(0); };
    list->TextInfoReaderFactory = [&textReads, &textBusy, &hold] {
        auto reader = std::make_unique<THoldingText>();
        reader->Reads = &textReads;
        reader->Busy = &textBusy;
        reader->Hold = &hold;
        return reader;
    };
    ShowColumns(*list, {flvColName, flvColCheckSumSHA2_512});
    list->ReadOutTextInfo = true;
    list->ReadOutCheckSums = true;
    TStrArray files = MakeFiles(dir, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    files.push_back(big);
    list->AddPaths(files, true);
    // Both readers busy: the text reader in its third file, the hasher past
    // the small files and into the big one.
    ASSERT_TRUE(textBusy.WaitOpened());
    ASSERT_TRUE(hold.WaitHeld());
    ASSERT_TRUE(list->ReaderBusy[flvReaderText] && list->ReaderBusy[flvReaderCheckSums]);
    QElapsedTimer timer;
    timer.start();
    list.reset(); // leaves hand-overs and done steps queued behind
    EXPECT_LT(timer.elapsed(), kHangGuardMs);
    EXPECT_LT(hold.BytesAfterStop(), std::uint64_t(8) << 20);
    EXPECT_EQ(textReads, 3);
    // Whatever was queued for the list is dropped with it.
    const int eventsBefore = events->load();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(events->load(), eventsBefore);
}

// --- Launchers --------------------------------------------------------------------

TEST(ReadOutLaunchers, EmptyListOnlyClearsRestartFlags)
{
    TFileListViewCore list;
    list.ReaderRestartPending.fill(true);
    list.ReadOutCheckSums = true;
    ShowColumns(list, {flvColCheckSumMD5});
    list.StartReadOutAudio(true);
    list.StartReadOutVideo(true);
    list.StartReadOutImage(true);
    list.StartReadOutDocument(true);
    list.StartReadOutText(true);
    list.StartReadOutAttributes(true);
    list.StartReadOutVolume(true);
    list.StartReadOutCheckSums(true);
    for (std::size_t k = 0; k < flvReaderKindCount; ++k) {
        EXPECT_FALSE(list.ReaderRestartPending[k]) << k;
        EXPECT_FALSE(list.ReaderBusy[k]) << k;
    }
}

// Scenarios of launches, with what each reader was asked to read.
TEST(ReadOutLaunchers, Scenarios)
{
    struct TScenario {
        const char* Name;
        std::function<void(TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate& AGate)> Run;
        TStrArray Expected; // names read, in order
        std::function<void(TFileListViewCore& AList)> Check;
        int Runs = 1; // OnReadingOutDone fires once for each
    };
    struct TImage : TFileListPropertyReader<TFileListViewImageInfo> {
        TStrArray* Read_ = nullptr;
        std::mutex* Mutex = nullptr;
        void Read(const std::string& APath, TFileListViewImageInfo& AResult, const std::atomic<bool>&) override
        {
            std::lock_guard lock(*Mutex);
            Read_->push_back(Name(APath));
            AResult.Width = 1;
        }
    };
    static std::mutex readMutex;
    const auto images = [](TFileListViewCore& AList, TStrArray& ARead) {
        AList.ImageReaderFactory = [&ARead] {
            auto reader = std::make_unique<TImage>();
            reader->Read_ = &ARead;
            reader->Mutex = &readMutex;
            return reader;
        };
    };
    const auto hashes = [](TFileListViewCore& AList, TStrArray& ARead, TGate* AGate) {
        AList.CheckSumHasher = [&ARead, AGate](const std::string& APath, std::int32_t AID, const std::atomic<bool>&) {
            if (AGate)
                AGate->Wait();
            std::lock_guard lock(readMutex);
            ARead.push_back(Name(APath) + ":" + std::to_string(AID));
            return Name(APath) == "gone.txt" ? std::string() : std::to_string(AID);
        };
    };

    const TScenario scenarios[] = {
        {"ten images, first five done: only the rest",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate&) {
             images(AList, ARead);
             AList.ReadOutImageInfo = true;
             AList.AddPaths(MakeFiles(ADir, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, ".png"), false);
             for (std::size_t i = 0; i < 5; ++i)
                 AList.ImageInfos[i].Done = true;
             AList.StartReadOutImage(false);
         },
         {"f5.png", "f6.png", "f7.png", "f8.png", "f9.png"},
         nullptr},
        {"images added with the read-out off: switching it on reads all",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate&) {
             images(AList, ARead);
             AList.AddPaths(MakeFiles(ADir, {1, 1, 1}, ".png"), true);
             EXPECT_EQ(AList.Items()[0].ImageInfoIndex, flvReadOutWasOff);
             AList.SetReadOutImageInfo(true);
         },
         {"f0.png", "f1.png", "f2.png"},
         [](TFileListViewCore& AList) {
             EXPECT_EQ(AList.ImageInfos.size(), 3u);
             EXPECT_EQ(AList.ImageInfos[2].Width, 1);
         }},
        {"audio switched on later: the eleven extensions of adding",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray&, TGate&) {
             for (const char* name : {"a.ape", "b.mp3", "c.aac", "d.bwf"})
                 WriteBytes(ADir.File(name), "x");
             AList.AddPaths({ADir.File("a.ape"), ADir.File("b.mp3"), ADir.File("c.aac"), ADir.File("d.bwf")}, true);
             EXPECT_EQ(AList.Items()[0].AudioInfoIndex, flvReadOutWasOff);
             AList.SetReadOutAudioInfo(true);
         },
         {},
         [](TFileListViewCore& AList) {
             EXPECT_EQ(AList.Items()[0].AudioInfoIndex, 0);
             EXPECT_EQ(AList.Items()[1].AudioInfoIndex, 1);
             EXPECT_EQ(AList.Items()[2].AudioInfoIndex, flvNoRecord);
             EXPECT_EQ(AList.Items()[3].AudioInfoIndex, 2);
             EXPECT_EQ(AList.AudioInfos[0].Title, "a");
         }},
        {"checksums of 50, 150 and 20 bytes: small ones first",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate&) {
             hashes(AList, ARead, nullptr);
             ShowColumns(AList, {flvColCheckSumMD5});
             AList.ReadOutCheckSums = true;
             AList.AddPaths(MakeFiles(ADir, {50, 150, 20}), true);
         },
         {"f0.txt:5003", "f2.txt:5003", "f1.txt:5003"},
         [](TFileListViewCore& AList) {
             EXPECT_EQ(AList.Items()[0].CheckSumInfoIndex, 0);
             EXPECT_EQ(AList.Items()[2].CheckSumInfoIndex, 1);
             EXPECT_EQ(AList.Items()[1].CheckSumInfoIndex, 2);
         }},
        {"a second checksum column computes only the new digest",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate&) {
             hashes(AList, ARead, nullptr);
             ShowColumns(AList, {flvColCheckSumMD5});
             AList.ReadOutCheckSums = true;
             AList.AddPaths(MakeFiles(ADir, {1, 2}), true);
             ASSERT_TRUE(WaitForReadOuts(AList));
             ShowColumns(AList, {flvColCheckSumMD5, flvColCheckSumSHA1});
             AList.StartReadOutCheckSums(true);
         },
         {"f0.txt:5003", "f1.txt:5003", "f0.txt:7001", "f1.txt:7001"},
         [](TFileListViewCore& AList) {
             EXPECT_EQ(AList.CheckSumInfos.Text(1, 0), "5003");
             EXPECT_EQ(AList.CheckSumInfos.Text(1, 3), "7001");
         },
         2},
        {"a folder entry and a pending restart terminates with OnReadingOutDone",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate& AGate) {
             hashes(AList, ARead, &AGate);
             ShowColumns(AList, {flvColCheckSumMD5});
             AList.ReadOutCheckSums = true;
             std::filesystem::create_directory(ADir.File("sub"));
             WriteBytes(ADir.File("gone.txt"), "x");
             AList.AddFolders = true;
             AList.AddPaths({ADir.File("sub"), ADir.File("gone.txt")}, false);
             AList.AddPaths(MakeFiles(ADir, {1}), true);
             AGate.WaitEntered();
             AList.StartReadOutCheckSums(true);
             EXPECT_TRUE(AList.ReaderRestartPending[flvReaderCheckSums]);
             AGate.Open();
         },
         // The follow-up run finds nothing: not the folder, not the file without a digest.
         {"gone.txt:5003", "f0.txt:5003"},
         [](TFileListViewCore& AList) {
             EXPECT_EQ(AList.Items()[0].CheckSumInfoIndex, flvNoRecord);
             EXPECT_FALSE(AList.ReaderRestartPending[flvReaderCheckSums]);
         }},
        {"a launch while busy: the done step rescans and reads what came meanwhile",
         [&](TFileListViewCore& AList, const TTempFolder& ADir, TStrArray& ARead, TGate& AGate) {
             AList.TextInfoReaderFactory = FakeText([&ARead, &AGate](const std::string& APath) {
                 AGate.Wait();
                 std::lock_guard lock(readMutex);
                 ARead.push_back(Name(APath));
             });
             AList.ReadOutTextInfo = true;
             AList.AddPaths(MakeFiles(ADir, {1}), true);
             AGate.WaitEntered();
             WriteBytes(ADir.File("late.txt"), "ab");
             std::filesystem::create_directory(ADir.File("folder"));
             AList.AddFolders = true;
             AList.AddPaths({ADir.File("late.txt"), ADir.File("folder")}, true);
             EXPECT_TRUE(AList.ReaderRestartPending[flvReaderText]);
             AGate.Open();
         },
         {"f0.txt", "late.txt"},
         [](TFileListViewCore& AList) {
             EXPECT_TRUE(AList.TextInfos[static_cast<std::size_t>(AList.Items()[1].TextInfoIndex)].Done);
             // Folders are not read as text.
             EXPECT_EQ(AList.Items()[2].TextInfoIndex, flvNoRecord);
         }},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.Name);
        TTempFolder dir;
        TGate gate;
        TStrArray read;
        TFileListViewCore list;
        int done = 0;
        list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
        s.Run(list, dir, read, gate);
        ASSERT_TRUE(WaitForReadOuts(list));
        EXPECT_EQ(done, s.Runs);
        EXPECT_EQ(read, s.Expected);
        if (s.Check)
            s.Check(list);
    }
}

// --- Checksums of real files ------------------------------------------------------

// Expected digests from md5sum, sha1sum, sha224sum, sha256sum, sha384sum,
// sha512sum and "rhash --crc32" (the CRC32B column). The CRC32 column is the
// CRC-32/BZIP2 with its bytes reversed: taken from the block CRC that
// "bzip2 -c FILE" stores at bytes 10..13 ("123456789" gives FC891918 there).
TEST(ReadOutCheckSums, FixtureFolderEqualsTheTools)
{
    struct TExpected {
        const char* File;
        const char* Digests[8];
    };
    const TExpected expected[] = {
        {"abc.txt",
         {"900150983CD24FB0D6963F7D28E17F72", "73BB8C64", "352441C2", "A9993E364706816ABA3E25717850C26C9CD0D89D",
          "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7",
          "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
          "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7",
          "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"}},
        {"bytes.bin",
         {"E6899EAAF06FD702F3ED3F988EB19362", "CC6BE0ED", "B0C0DF2A", "AC2A264C8EC1F4232A40854E8239BC3A697AB1D2",
          "591B51555CC8C83F6951D9EC73D834D6D17865FECDB543605471A562",
          "F3A25AA93AA2FBBA28D79260535BBD6A5EB0FC1C24A8B0F04E12B484C1DFE363",
          "6BEE04118003CF5630CCB22CDB53F78DC079231C7D09209955DFC34234CBAB03D41DA198E30BF1E77EF8B289DDD794EC",
          "F1721F49518EE462A3D81DEF26D81037CD474B4254B85AD7C8F1509594D0177BBB996EE9625813852BACAC108C2A72C83A8587050FEC1DCDA64730D6470953E6"}},
        {"empty",
         {"D41D8CD98F00B204E9800998ECF8427E", "00000000", "00000000", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
          "D14A028C2A3A2BC9476102BB288234C415A2B01F828EA62AC5B3E42F",
          "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
          "38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B",
          "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"}},
        {"fox.txt",
         {"32B2A2CEE6B73E62E8E0CE0130BE8C27", "C29994C5", "340878C7", "99C5F2B52D039F930777146FC7510E81ACA96FEB",
          "625321AEDC9ADABFD4EC02B1704B10E500C5681D8B8527D1F06C8BC5",
          "D243E7ED44C77BBFCE9069DDCE64B6F5E82B55B7CB329F75D5973481D5178B7D",
          "857D2DD999447FA1FF2D8C128FC83971FE97505F15E9E787EAE3A77455A3A2E85C52F9F2A5A6F21804D885D9AF60C6E3",
          "162113554E91888DC3376B4264A14F71BBE7ED20D090083349D3F0EDCB1D41F72E8F398B117806BBB0AF02F381E534E22CB5E967BDA728A383408EA6B290713D"}},
    };
    TFileListViewCore list;
    ShowColumns(list, {flvColName, flvColCheckSumMD5, flvColCheckSumCRC32, flvColCheckSumCRC32B, flvColCheckSumSHA1,
                       flvColCheckSumSHA2_224, flvColCheckSumSHA2_256, flvColCheckSumSHA2_384,
                       flvColCheckSumSHA2_512});
    list.ReadOutCheckSums = true;
    const std::string folder = std::string(DORVANE_TEST_DATA_DIR) + "/checksums";
    for (const auto& e : expected)
        list.AddFile(folder + "/" + e.File, false);
    list.EndAdding();
    ASSERT_TRUE(WaitForReadOuts(list));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].File);
        const auto& item = list.Items()[i];
        ASSERT_GE(item.CheckSumInfoIndex, 0);
        const std::int32_t record = item.CheckSumInfoIndex;
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(list.CheckSumInfos.Text(record, slot), expected[i].Digests[slot]) << "slot " << slot;
            // The cell on screen and in every output shows the same text.
            const auto row = static_cast<std::int32_t>(i);
            EXPECT_EQ(list.GetRowCellText(row, slot + 1), expected[i].Digests[slot]) << "slot " << slot;
            EXPECT_EQ(list.GetExportCellText(row, static_cast<TFileListViewColumnType>(flvColCheckSumMD5 + slot)),
                      expected[i].Digests[slot])
                << "slot " << slot;
        }
    }
    // Sorting by a checksum column orders by the digest text.
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        std::vector<std::pair<std::string, std::string>> byText;
        for (const auto& e : expected)
            byText.emplace_back(e.Digests[slot], e.File);
        std::sort(byText.begin(), byText.end());
        list.SortItems(static_cast<TFileListViewColumnType>(flvColCheckSumMD5 + slot), 0, true);
        for (std::size_t i = 0; i < byText.size(); ++i)
            EXPECT_EQ(list.Items()[i].FileName, byText[i].second);
    }
}

// Counts, per path, the opens and the bytes read through the platform's read
// seam while it lives. The reader thread calls it, so it locks.
class TReadCounter {
public:
    struct TFileReads {
        int Opens = 0;
        int Reads = 0;
        std::uint64_t Bytes = 0;
    };
    TReadCounter()
    {
        TPlatformReadCalls calls;
        calls.Open = [this](const char* APath, int AFlags) {
            const int fd = ::open(APath, AFlags);
            std::lock_guard lock(FMutex);
            ++FFiles[APath].Opens;
            if (fd >= 0)
                FPathOf[fd] = APath;
            return fd;
        };
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) {
            const ssize_t n = ::read(AHandle, AData, ACount);
            std::lock_guard lock(FMutex);
            TFileReads& file = FFiles[FPathOf.count(AHandle) ? FPathOf[AHandle] : "fd " + std::to_string(AHandle)];
            ++file.Reads;
            if (n > 0)
                file.Bytes += static_cast<std::uint64_t>(n);
            return n;
        };
        SetPlatformReadCallsForTest(calls);
    }
    ~TReadCounter() { ResetPlatformReadCallsForTest(); }
    TReadCounter(const TReadCounter&) = delete;
    TReadCounter& operator=(const TReadCounter&) = delete;
    std::map<std::string, TFileReads> Files()
    {
        std::lock_guard lock(FMutex);
        return FFiles;
    }

private:
    std::mutex FMutex;
    std::map<std::string, TFileReads> FFiles;
    std::map<int, std::string> FPathOf;
};

// Several checksum columns read each file once: one open, its bytes read in
// one pass, every digest fed from the same buffers. The sizes: empty, small
// (one read), exactly the hashing's 1 MiB read chunk, and three chunks and a
// bit. Expected digests from md5sum, sha1sum, sha256sum and sha512sum over
// the files that
//   /usr/bin/python3 -c 'open("F","wb").write(bytes((i*131 + (i>>10)) & 255 for i in range(N)))'
// makes for N = 1048576 and 3146728 ("small.txt" written as it is).
TEST(ReadOutCheckSums, SeveralColumnsReadEachFileOnce)
{
    const auto pattern = [](std::size_t ASize) {
        std::string bytes(ASize, '\0');
        for (std::size_t i = 0; i < ASize; ++i)
            bytes[i] = static_cast<char>((i * 131 + (i >> 10)) & 255);
        return bytes;
    };
    struct TExpected {
        const char* File;
        std::string Bytes;
        const char* MD5;
        const char* SHA1;
        const char* SHA256;
        const char* SHA512;
    };
    const TExpected expected[] = {
        {"empty", "", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
         "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
         "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
        {"small.txt", "The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6",
         "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12", "D7A8FBB307D7809469CA9ABCB0082E4F8D5651E46D3CDB762D02D0BF37C9E592",
         "07E547D9586F6A73F73FBAC0435ED76951218FB7D0C8D788A309D785436BBB642E93A252A954F23912547D1E8A3B5ED6E1BFD7097821233FA0538F3DB854FEE6"},
        {"chunk.bin", pattern(std::size_t(1) << 20), "C7801FE65B0BF80153B24DDE9E3F8AD7",
         "BC1D731383A7EB5E279DD7A3A9DB3CF041BBE9DB", "0596BC83FABA474D3DE3FA26A0A69E7D7DE8EE32F6C982FC9D44B81014C230B2",
         "4E9FE35D5730F6C632EB9F866165142C236DC2947626AF5FCB79119C6ADD29FF790C861318A372627E4358EBE8C336EC97CBCE37AF7B9E0090FCF43C09BC3ECE"},
        {"chunks.bin", pattern((std::size_t(3) << 20) + 1000), "9B46369D182915B6CB0439F29E1AD8DC",
         "35B2A142F462A6C8C8581FF3967AF04D465995B7", "EF4F287767D136BC146382CF0699CE032EACE5A9FD1C79A448EF2BDBBE3754A2",
         "ACB490745F42D85FBC8B8F88D0F13F545178A2CF80620F2F951A73D426626AFC51AE4CBE7DB9C26DC996DDD210B16F24987AE3F52FB091B217D478A46C59F895"},
    };
    TTempFolder dir;
    for (const auto& e : expected)
        WriteBytes(dir.File(e.File), e.Bytes);
    TFileListViewCore list;
    ShowColumns(list, {flvColName, flvColCheckSumMD5, flvColCheckSumSHA1, flvColCheckSumSHA2_256,
                       flvColCheckSumSHA2_512});
    list.ReadOutCheckSums = true;
    TReadCounter counter;
    for (const auto& e : expected)
        list.AddFile(dir.File(e.File), false);
    list.EndAdding();
    ASSERT_TRUE(WaitForReadOuts(list));
    const auto files = counter.Files();
    EXPECT_EQ(files.size(), std::size(expected)) << "only the listed files are opened";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].File);
        const auto found = files.find(dir.File(expected[i].File));
        ASSERT_NE(found, files.end());
        EXPECT_EQ(found->second.Opens, 1);
        EXPECT_EQ(found->second.Bytes, expected[i].Bytes.size());
        // One pass: a read per 1 MiB chunk and at most one more that finds the end.
        EXPECT_LE(found->second.Reads, static_cast<int>(expected[i].Bytes.size() >> 20) + 2);
        const auto& item = list.Items()[i];
        ASSERT_GE(item.CheckSumInfoIndex, 0);
        const std::int32_t record = item.CheckSumInfoIndex;
        EXPECT_EQ(list.CheckSumInfos.Text(record, flvColCheckSumMD5 - flvColCheckSumMD5), expected[i].MD5);
        EXPECT_EQ(list.CheckSumInfos.Text(record, flvColCheckSumSHA1 - flvColCheckSumMD5), expected[i].SHA1);
        EXPECT_EQ(list.CheckSumInfos.Text(record, flvColCheckSumSHA2_256 - flvColCheckSumMD5), expected[i].SHA256);
        EXPECT_EQ(list.CheckSumInfos.Text(record, flvColCheckSumSHA2_512 - flvColCheckSumMD5), expected[i].SHA512);
    }
}

// The real text and volume readers through the list.
TEST(ReadOutCheckSums, RealTextAndVolumeReaders)
{
    TTempFolder dir;
    WriteBytes(dir.File("a.txt"), "one two\nthree\n");
    TFileListViewCore list;
    list.ReadOutTextInfo = true;
    list.ReadOutVolumeInfo = true;
    list.AddFile(dir.File("a.txt"), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    const auto& text = list.TextInfos[static_cast<std::size_t>(list.Items()[0].TextInfoIndex)];
    EXPECT_TRUE(text.Done);
    EXPECT_EQ(text.Lines, 3);
    EXPECT_EQ(text.Words, 3);
    EXPECT_EQ(text.LineBreak, 10u);
    EXPECT_TRUE(list.VolumeInfos[static_cast<std::size_t>(list.Items()[0].VolumeInfoIndex)].Done);
}

} // namespace

namespace {

// Which read-outs the shown columns switch on, over the base flags (folder
// figures on from construction).
TEST(ReadOutLaunchers, ReadOutFlagsFromColumns)
{
    struct TCase {
        std::initializer_list<TFileListViewColumnType> Columns;
        // text, image, audio, video, document, folder, checksums, attributes, volume
        std::array<bool, 9> Flags;
    };
    const TCase cases[] = {
        {{flvColName, flvColSize, flvColAttributeHidden, flvColAttributeReadOnly},
         {false, false, false, false, false, true, false, false, false}},
        {{flvColTextWordCount, flvColVolumeName}, {true, false, false, false, false, true, false, false, true}},
        {{flvColCombinedDuration}, {false, false, true, true, false, true, false, false, false}},
        {{flvColCombinedWidth, flvColFolderDeepness}, {false, true, false, true, false, true, false, false, false}},
        {{flvColDocumentPageCount, flvColAttributeLink, flvColCheckSumSHA1},
         {false, false, false, false, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        TFileListViewCore list;
        ShowColumns(list, c.Columns);
        list.SetReadOutFlagsFromColumns();
        const std::array<bool, 9> flags = {list.ReadOutTextInfo,     list.ReadOutImageInfo,   list.ReadOutAudioInfo,
                                           list.ReadOutVideoInfo,    list.ReadOutDocumentInfo, list.ReadOutFolderInfo,
                                           list.ReadOutCheckSums,    list.ReadOutAttributes,  list.ReadOutVolumeInfo};
        EXPECT_EQ(flags, c.Flags) << c.Columns.begin()[0];
    }
    TFileListViewCore list;
    list.ReadOutBaseFlags[0] = true;
    ShowColumns(list, {flvColName});
    list.SetReadOutFlagsFromColumns();
    EXPECT_TRUE(list.ReadOutTextInfo);
}

// The base flags: the construction values and what code sets through the
// read-out setters survive column changes; a read-out that only a column
// asked for goes with the column.
TEST(ReadOutLaunchers, BaseFlagsOutliveColumnChanges)
{
    TTempFolder dir;
    std::filesystem::create_directories(dir.File("a/b"));
    WriteBytes(dir.File("a/one.txt"), "12345");
    WriteBytes(dir.File("a/b/two.txt"), "123");
    TFileListViewCore list;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    list.VolumeInfoReaderFactory = NoReaderFactory<TFileListViewVolumeInfo>();
    // Written as a field, then taken as loaded.
    list.ReadOutAudioInfo = true;
    list.StoreReadOutBaseFlags();
    // A folder column comes and goes, then a volume column.
    ShowColumns(list, {flvColName, flvColFileCountAll});
    list.ShownColumnsChanged();
    ShowColumns(list, {flvColName, flvColSize, flvColVolumeName});
    list.ShownColumnsChanged();
    EXPECT_TRUE(list.ReadOutFolderInfo);
    EXPECT_TRUE(list.ReadOutVolumeInfo);
    // A folder added after the change still gets its figures and its size.
    list.AddFile(dir.File("a"), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetRowCellText(0, 1), "8 Byte");
    ASSERT_GE(list.Items()[0].FolderInfoIndex, 0);

    // Set by code: stays on over a change that shows no text column; the
    // volume read-out only the column wanted goes.
    list.SetReadOutTextInfo(true);
    ShowColumns(list, {flvColName, flvColSize});
    list.ShownColumnsChanged();
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_TRUE(list.ReadOutTextInfo);
    EXPECT_TRUE(list.ReadOutAudioInfo);
    EXPECT_TRUE(list.ReadOutFolderInfo);
    EXPECT_FALSE(list.ReadOutVolumeInfo);
    // Switched off by code: the base follows.
    list.SetReadOutFolderInfo(false);
    list.ShownColumnsChanged();
    EXPECT_FALSE(list.ReadOutFolderInfo);
}

// Folder figures added with the read-out off are read when it is switched on;
// a folder that is gone keeps its mark and is tried again later.
TEST(ReadOutLaunchers, FolderFiguresOnSwitchingOn)
{
    TTempFolder dir;
    std::filesystem::create_directories(dir.File("a/b"));
    WriteBytes(dir.File("a/one.txt"), "12345");
    WriteBytes(dir.File("a/b/two.txt"), "123");
    std::filesystem::create_directory(dir.File("gone"));
    TFileListViewCore list;
    list.ReadOutFolderInfo = false;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    list.AddPaths({dir.File("a"), dir.File("gone")}, true);
    ASSERT_EQ(list.GetItemCount(), 2);
    std::filesystem::remove(dir.File("gone"));
    list.SetReadOutFolderInfo(true);
    ASSERT_EQ(list.Items()[0].FolderInfoIndex, 0);
    EXPECT_EQ(list.FolderInfos[0].FileCountAll, 2);
    EXPECT_EQ(list.FolderInfos[0].FileCountDirect, 1);
    EXPECT_EQ(list.Items()[0].Size, 8);
    EXPECT_EQ(list.Items()[1].FolderInfoIndex, flvReadOutWasOff);
}

// The checksum hasher opens regular files only: a FIFO gives no digest at
// once instead of waiting for a writer.
TEST(ReadOutCheckSums, HasherOpensRegularFilesOnly)
{
    TTempFolder dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    const TFileListCheckSumHasher hasher = FileCheckSumHasher();
    EXPECT_EQ(hasher(fifo, haMD5, stop), "");
    EXPECT_EQ(hasher(dir.Path(), haMD5, stop), "");
    EXPECT_EQ(hasher(dir.File("missing"), haMD5, stop), "");
    WriteBytes(dir.File("abc"), "abc");
    EXPECT_EQ(hasher(dir.File("abc"), haMD5, stop), "900150983CD24FB0D6963F7D28E17F72");
    stop = true;
    EXPECT_ANY_THROW(hasher(dir.File("abc"), haMD5, stop));
}

} // namespace

namespace {

// A listed file replaced by a FIFO: no reader opens it, its record gets the
// cleared result, and the run ends.
TEST(ReadOutThreads, FifoInPlaceOfAListedFile)
{
    TTempFolder dir;
    const TStrArray files = MakeFiles(dir, {1, 2});
    TFileListViewCore list;
    list.AddPaths(files, true);
    std::filesystem::remove(files[0]);
    ASSERT_EQ(::mkfifo(files[0].c_str(), 0600), 0);
    int done = 0;
    list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
    list.SetReadOutTextInfo(true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(list.TextInfos[0].Done);
    EXPECT_EQ(list.TextInfos[0].Chars, 0);
    EXPECT_TRUE(list.TextInfos[1].Done);
    EXPECT_EQ(list.TextInfos[1].Chars, 2);
}

} // namespace

namespace {

// Emptied and refilled after checksum records existed: every read-out of
// the refill delivers (the checksum launch must not drop the text run that
// started just before it).
TEST(ReadOutThreads, RefillAfterCheckSumsKeepsTextResults)
{
    TTempFolder dir;
    TTempFolder other;
    TFileListViewCore list;
    list.TextInfoReaderFactory = FakeText(nullptr);
    list.CheckSumHasher = [](const std::string&, std::int32_t, const std::atomic<bool>&) { return std::string("AA"); };
    ShowColumns(list, {flvColName, flvColCheckSumMD5});
    list.ReadOutTextInfo = true;
    list.ReadOutCheckSums = true;
    list.AddPaths(MakeFiles(dir, {1, 2}), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    list.Items().clear();
    list.RefreshItems();
    list.AddPaths(MakeFiles(other, {3, 4, 5}), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    ASSERT_EQ(list.GetItemCount(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& item = list.Items()[i];
        const auto& text = list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)];
        EXPECT_TRUE(text.Done);
        EXPECT_EQ(text.Lines, static_cast<std::int32_t>(Name(item.FilePath)[1] - '0' + 3));
        EXPECT_EQ(list.CheckSumInfos.Text(item.CheckSumInfoIndex, 0), "AA");
    }
}

// Counts the reads of a kind and delivers nothing, as the stand-ins do.
template <typename TRecord>
struct TCountingNoReader : TFileListPropertyReader<TRecord> {
    std::atomic<int>* Reads = nullptr;
    void Read(const std::string&, TRecord&, const std::atomic<bool>&) override
    {
        ++*Reads;
    }
};

template <typename TRecord>
TFileListPropertyReaderFactory<TRecord> CountingNoReader(std::atomic<int>& AReads)
{
    return [&AReads] {
        auto reader = std::make_unique<TCountingNoReader<TRecord>>();
        reader->Reads = &AReads;
        return reader;
    };
}

// A reader with nothing to deliver still marks its records read: adding one
// file to a list reads that one file, not every earlier one again.
TEST(ReadOutThreads, ReadersWithoutResultsReadEachFileOnce)
{
    struct TCase {
        const char* Name;
        const char* Ext;
        std::function<void(TFileListViewCore&, std::atomic<int>&)> Setup;
        std::function<std::vector<bool>(const TFileListViewCore&)> DoneFlags;
    };
    const auto flags = [](const auto& ARecords) {
        std::vector<bool> done;
        for (const auto& r : ARecords)
            done.push_back(r.Done);
        return done;
    };
    const TCase cases[] = {
        {"audio", ".mp3",
         [](TFileListViewCore& AList, std::atomic<int>& AReads) {
             AList.AudioReaderFactory = CountingNoReader<TFileListViewAudioInfo>(AReads);
             AList.ReadOutAudioInfo = true;
         },
         [&](const TFileListViewCore& AList) { return flags(AList.AudioInfos); }},
        {"image", ".png",
         [](TFileListViewCore& AList, std::atomic<int>& AReads) {
             AList.ImageReaderFactory = CountingNoReader<TFileListViewImageInfo>(AReads);
             AList.ReadOutImageInfo = true;
         },
         [&](const TFileListViewCore& AList) { return flags(AList.ImageInfos); }},
        {"video", ".mp4",
         [](TFileListViewCore& AList, std::atomic<int>& AReads) {
             AList.VideoReaderFactory = CountingNoReader<TFileListViewVideoInfo>(AReads);
             AList.ReadOutVideoInfo = true;
         },
         [&](const TFileListViewCore& AList) { return flags(AList.VideoInfos); }},
        {"document", ".pdf",
         [](TFileListViewCore& AList, std::atomic<int>& AReads) {
             AList.DocumentReaderFactory = CountingNoReader<TFileListViewDocumentInfo>(AReads);
             AList.ReadOutDocumentInfo = true;
         },
         [&](const TFileListViewCore& AList) { return flags(AList.DocumentInfos); }},
        {"attributes", ".lnk",
         [](TFileListViewCore& AList, std::atomic<int>& AReads) {
             AList.AttributeReaderFactory = CountingNoReader<TFileListViewAttributeInfo>(AReads);
             AList.ReadOutAttributes = true;
         },
         [&](const TFileListViewCore& AList) { return flags(AList.AttributeInfos); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder dir;
        std::atomic<int> reads{0};
        TFileListViewCore list;
        c.Setup(list, reads);
        const TStrArray files = MakeFiles(dir, {1, 1, 1, 1, 1, 1}, c.Ext);
        list.AddPaths(TStrArray(files.begin(), files.begin() + 3), true);
        ASSERT_TRUE(WaitForReadOuts(list));
        for (std::size_t i = 3; i < files.size(); ++i) {
            list.AddFile(files[i], true);
            ASSERT_TRUE(WaitForReadOuts(list));
        }
        EXPECT_EQ(reads, 6);
        EXPECT_EQ(c.DoneFlags(list), std::vector<bool>(6, true));
    }
    // The built-in stand-ins behave the same.
    TTempFolder dir;
    TFileListViewCore list;
    list.ReadOutAudioInfo = true;
    list.AddPaths(MakeFiles(dir, {1, 1}, ".mp3"), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    ASSERT_EQ(list.AudioInfos.size(), 2u);
    EXPECT_TRUE(list.AudioInfos[0].Done && list.AudioInfos[1].Done);
    // Nothing delivered: the title taken from the name stays.
    EXPECT_EQ(list.AudioInfos[1].Title, "f1");
}

// The real text reader in the middle of a large file when the list goes
// away: it gives up within a chunk. The sparse file is read by the code-page
// detection (all of it, had it no stop); the text file by the counting.
TEST(ReadOutThreads, DestroyingTheListDuringALargeTextRead)
{
    TTempFolder dir;
    // Behind the UTF-7 signature the zeros decode to nothing, so the whole
    // file is read (zeros behind plain text end the read at once: binary).
    const std::string sparse = dir.File("sparse.txt");
    WriteBytes(sparse, "+/v8-");
    std::filesystem::resize_file(sparse, std::uintmax_t(64) << 30);
    const std::string text = dir.File("text.txt");
    {
        std::string block = "\xEF\xBB\xBF";
        while (block.size() < (1u << 20))
            block += "Words and more words, line after line.\n";
        std::ofstream out(text, std::ios::binary);
        for (int i = 0; i < 256; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (const std::string& path : {sparse, text}) {
        SCOPED_TRACE(Name(path));
        // In the middle of the file: some chunks read, most still to come.
        TReadHold hold(8u << 20);
        std::optional<TFileListViewCore> list(std::in_place);
        // The real reader, which tells the hold its stop flag.
        struct TWatched : TFileListPropertyReader<TFileListViewTextInfo> {
            std::unique_ptr<TFileListPropertyReader<TFileListViewTextInfo>> Real = TextReaderFactory()();
            TReadHold* Hold = nullptr;
            void Read(const std::string& APath, TFileListViewTextInfo& AResult,
                      const std::atomic<bool>& AStop) override
            {
                Hold->WatchStop(AStop);
                Real->Read(APath, AResult, AStop);
            }
        };
        list->TextInfoReaderFactory = [&hold] {
            auto reader = std::make_unique<TWatched>();
            reader->Hold = &hold;
            return reader;
        };
        list->ReadOutTextInfo = true;
        list->AddFile(path, true);
        ASSERT_TRUE(hold.WaitHeld());
        ASSERT_TRUE(list->ReaderBusy[flvReaderText]);
        QElapsedTimer timer;
        timer.start();
        list.reset();
        EXPECT_LT(timer.elapsed(), kHangGuardMs);
        // Within a chunk (1 MiB; the detection's own reads are no larger).
        EXPECT_LT(hold.BytesAfterStop(), std::uint64_t(8) << 20);
    }
}

// No reader thread can be made: the run ends at once instead of leaving
// the kind busy for good, and a later launch still runs.
TEST(ReadOutThreads, ThreadThatCannotStartEndsTheRun)
{
    TTempFolder dir;
    TFileListViewCore list;
    list.TextInfoReaderFactory = FakeText(nullptr);
    int done = 0;
    list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
    list.ReadOutTextInfo = true;
    // Below any system's smallest stack: the thread cannot be created.
    list.ReadOutState().ReaderStackSize = 1;
    list.AddPaths(MakeFiles(dir, {1}), true);
    EXPECT_FALSE(list.ReaderBusy[flvReaderText]);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(list.TextInfos[0].Done);
    list.ReadOutState().ReaderStackSize = 4 * 1024 * 1024;
    list.StartReadOutText(true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_TRUE(list.TextInfos[0].Done);
}

// The extensions that get audio records are the same when adding with the
// read-out on and when it is switched on later.
TEST(ReadOutLaunchers, AudioRecordExtensionsOfAddingAndRescans)
{
    for (const bool onWhenAdding : {true, false}) {
        SCOPED_TRACE(onWhenAdding);
        TTempFolder dir;
        TStrArray files;
        for (std::string_view ext : kAudioRecordExts)
            files.push_back(dir.File("a." + Utf8LowerCase(ext)));
        files.push_back(dir.File("a.aac"));
        for (const auto& f : files)
            WriteBytes(f, "x");
        TFileListViewCore list;
        list.ReadOutAudioInfo = onWhenAdding;
        list.AddPaths(files, true);
        list.SetReadOutAudioInfo(true);
        ASSERT_TRUE(WaitForReadOuts(list));
        for (std::size_t i = 0; i + 1 < files.size(); ++i)
            EXPECT_GE(list.Items()[i].AudioInfoIndex, 0) << files[i];
        EXPECT_LT(list.Items().back().AudioInfoIndex, 0);
        EXPECT_EQ(list.AudioInfos.size(), std::size(kAudioRecordExts));
    }
}

// A checksum column that a loaded column set or the default set adds while
// the checksum read-out is on already is computed for every entry.
TEST(ReadOutCheckSums, ColumnShownWhileTheReadOutIsOn)
{
    const auto info = [](TFileListViewCore& AList, TFileListViewColumnType AKind) -> TFileListViewColumnInfo& {
        auto& infos = const_cast<TFileListViewColumnInfos&>(AList.ColumnInfos());
        return *std::find_if(infos.begin(), infos.end(), [AKind](const TFileListViewColumnInfo& AInfo) {
            return AInfo.ColumnType == AKind && AInfo.Number == 0;
        });
    };
    struct TCase {
        const char* Name;
        std::function<void(TFileListViewCore&)> ShowSha256;
    };
    const TCase cases[] = {
        {"loaded column set",
         [&](TFileListViewCore& AList) {
             for (auto kind : {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256})
                 info(AList, kind).Selectable = true;
             ShowColumns(AList, {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256});
             TDocINI withSha;
             AList.SaveSettings(withSha, false, "list");
             ShowColumns(AList, {flvColName, flvColCheckSumMD5});
             AList.LoadSettings(withSha, "list");
         }},
        {"reset to the default set",
         [&](TFileListViewCore& AList) {
             for (auto& column : const_cast<TFileListViewColumnInfos&>(AList.ColumnInfos()))
                 column.Selectable = false;
             std::int32_t position = 0;
             for (auto kind : {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256}) {
                 info(AList, kind).Selectable = info(AList, kind).DefaultVisible = true;
                 info(AList, kind).DefaultPosition = position++;
             }
             AList.ResetSettings();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder dir;
        TFileListViewCore list;
        list.AllowColumnCustomization = true;
        std::atomic<int> hashes{0};
        list.CheckSumHasher = [&hashes](const std::string&, std::int32_t AID, const std::atomic<bool>&) {
            ++hashes;
            return std::to_string(AID);
        };
        ShowColumns(list, {flvColName, flvColCheckSumMD5});
        list.SetReadOutFlagsFromColumns();
        ASSERT_TRUE(list.ReadOutCheckSums);
        list.AddPaths(MakeFiles(dir, {1, 2}), true);
        ASSERT_TRUE(WaitForReadOuts(list));
        ASSERT_EQ(hashes, 2);
        c.ShowSha256(list);
        ASSERT_TRUE(WaitForReadOuts(list));
        EXPECT_EQ(hashes, 4);
        for (std::int32_t record = 0; record < static_cast<std::int32_t>(list.CheckSumInfos.size()); ++record) {
            EXPECT_EQ(list.CheckSumInfos.Text(record, 0), "5003");
            EXPECT_EQ(list.CheckSumInfos.Text(record, 5), "7003");
        }
    }
}

} // namespace

// The document columns of the fixture documents, read by the list's own
// document reader: one row per file, in the list's order.
TEST(ReadOutDocuments, FixtureFolderCells)
{
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/documents/";
    TTempFolder dir;
    for (const char* name : {"report.pdf", "report-objstm.pdf", "report-greek.pdf", "report.docx", "report.odt",
                             "report.rtf", "ampersand.docx"})
        std::filesystem::copy_file(fixtures + name, dir.File(name));
    WriteBytes(dir.File("page.html"), "<title>Start page</title><meta name=\"author\" content=\"Web Team\">");
    WriteBytes(dir.File("old.doc"), "binary");
    WriteBytes(dir.File("broken.docx"), "no zip");
    TFileListViewCore list;
    list.AddFolders = false;
    list.AddFilesFromFolders = true;
    ShowColumns(list, {flvColName, flvColDocumentPageCount, flvColDocumentAuthor, flvColDocumentTitle});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutDocumentInfo);
    list.AddPaths({dir.Path()}, true);
    ASSERT_TRUE(WaitForReadOuts(list));
    std::map<std::string, std::string> rows;
    for (std::int32_t row = 0; row < list.GetItemCount(); ++row)
        rows[list.GetRowCellText(row, 0)] = list.GetRowCellText(row, 1) + "|" + list.GetRowCellText(row, 2) + "|" +
                                            list.GetRowCellText(row, 3);
    const std::map<std::string, std::string> expected = {
        {"ampersand.docx", "1|John Doe|Profit & Loss"},
        {"broken.docx", " ||"},
        {"old.doc", " ||"},
        {"page.html", "1|Web Team|Start page"},
        {"report-greek.pdf", "1|Jane Roe|Ελληνικός τίτλος"},
        {"report-objstm.pdf", "1|Jane Roe|Quarterly Report"},
        {"report.docx", " |Jane Roe|Quarterly Report"}, // its app.xml names no pages (exiftool neither)
        {"report.odt", " |Jane Roe|Quarterly Report"},
        {"report.pdf", "1|Jane Roe|Quarterly Report"},
        {"report.rtf", " |Jane Roe|Quarterly Report"},
    };
    EXPECT_EQ(rows, expected);
}

// The list goes away while the document reader is inside the tree parse of
// a page of 100,000 comments closed by "--!>" (a parse of minutes once): the
// parse is held at its third test of the stop flag until the list sets the
// flag, ends right there, and the list's destruction returns.
TEST(ReadOutDocuments, DestroyingTheListDuringADocumentParse)
{
    TTempFolder dir;
    std::string page;
    for (int k = 0; k < 100000; ++k)
        page += "<!--a--!>";
    WriteBytes(dir.File("comments.html"), page + "<title>After the comments</title>");
    std::atomic<const std::atomic<bool>*> stopFlag{nullptr};
    std::atomic<int> tests{0};
    std::atomic<int> testsAfterStop{0};
    std::atomic<std::uint64_t> heldAt{0};
    TGate held;
    const auto stopped = [&stopFlag] {
        const std::atomic<bool>* stop = stopFlag.load();
        return stop != nullptr && stop->load();
    };
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        if (stopped()) {
            ++testsAfterStop;
            return;
        }
        if (++tests == 3) {
            heldAt = AProgress;
            held.Open();
            QElapsedTimer guard;
            guard.start();
            while (!stopped() && guard.elapsed() < kHangGuardMs)
                std::this_thread::yield();
        }
    });
    struct TWatched : TFileListPropertyReader<TFileListViewDocumentInfo> {
        std::unique_ptr<TFileListPropertyReader<TFileListViewDocumentInfo>> Real = DocumentReaderFactory()();
        std::atomic<const std::atomic<bool>*>* Flag = nullptr;
        void Read(const std::string& APath, TFileListViewDocumentInfo& AResult,
                  const std::atomic<bool>& AStop) override
        {
            Flag->store(&AStop);
            Real->Read(APath, AResult, AStop);
        }
    };
    std::optional<TFileListViewCore> list(std::in_place);
    list->DocumentReaderFactory = [&stopFlag] {
        auto reader = std::make_unique<TWatched>();
        reader->Flag = &stopFlag;
        return reader;
    };
    ShowColumns(*list, {flvColName, flvColDocumentTitle});
    list->ShownColumnsChanged();
    ASSERT_TRUE(list->ReadOutDocumentInfo);
    list->AddFile(dir.File("comments.html"), true);
    ASSERT_TRUE(held.WaitOpened());
    ASSERT_TRUE(list->ReaderBusy[flvReaderDocument]);
    list.reset();
    SetDocDOMStopCheckForTest({});
    // Held some two thousand comments in; the parse ended at that test, no
    // other came after the stop.
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(testsAfterStop, 0);
    EXPECT_LT(heldAt.load(), page.size() / 10);
}

// Documents that record no page count show a blank cell for it, on screen,
// in the output, and sort with the entries that have none; they
// showed "0". Their author and title stay. The counts that are recorded show
// as the tools read them (tests/readers/data/documents/page-counts: exiftool
// 2 for LibreOffice's ODT and DOCX, pdfinfo 2 for its PDF, exiftool 3 for the
// RTF; none for LibreOffice's RTF and its DOCX never laid out); an HTML page
// is one page; DOC is not read. Encrypted PDFs (encrypted/, 4 pages by
// pdfinfo and qpdf) show their count unless their page tree sits in an
// encrypted object stream, which leaves it not known (-1 pages).
TEST(ReadOutDocuments, PageCountNotFoundShowsBlankCells)
{
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/documents/";
    TTempFolder dir;
    for (const char* name : {"two-pages.odt", "two-pages.docx", "two-pages.pdf", "nofpages.rtf", "no-pages.docx",
                             "two-pages.rtf", "two-pages.doc"})
        std::filesystem::copy_file(fixtures + "page-counts/" + name, dir.File(name));
    for (const char* name : {"objstm-aes256.pdf", "objstm-rc4-40.pdf", "plain-aes256.pdf"})
        std::filesystem::copy_file(fixtures + "encrypted/" + name, dir.File(name));
    std::filesystem::copy_file(fixtures + "page.html", dir.File("page.html"));
    // odfpy's ODT: no document statistics.
    std::filesystem::copy_file(fixtures + "report.odt", dir.File("no-statistics.odt"));
    WriteBytes(dir.File("broken.docx"), "no zip");
    // Not a document: no record at all.
    WriteBytes(dir.File("notes.txt"), "text");

    TFileListViewCore list;
    list.AddFolders = false;
    list.AddFilesFromFolders = true;
    ShowColumns(list, {flvColName, flvColDocumentPageCount, flvColDocumentAuthor});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutDocumentInfo);
    list.AddPaths({dir.Path()}, true);
    ASSERT_TRUE(WaitForReadOuts(list));

    using TCells = std::vector<std::string>;
    TCellsByName onScreen, output;
    ShownAndOutputCellsByName(list, onScreen, output);
    const TCellsByName expected = {
        {"two-pages.odt", {"2", "Pat Writer"}},
        {"two-pages.docx", {"2", "Pat Writer"}},
        {"two-pages.pdf", {"2", "Pat Writer"}},
        {"nofpages.rtf", {"3", "Pat Writer"}},
        {"page.html", {"1", "Web Team"}},
        {"no-pages.docx", {" ", "Pat Writer"}},
        {"two-pages.rtf", {" ", "Pat Writer"}},
        {"two-pages.doc", {" ", ""}},
        {"no-statistics.odt", {" ", "Jane Roe"}},
        {"broken.docx", {" ", ""}},
        {"notes.txt", {" ", " "}},
        {"objstm-aes256.pdf", {" ", ""}},
        {"objstm-rc4-40.pdf", {" ", ""}},
        {"plain-aes256.pdf", {"4", ""}},
    };
    EXPECT_EQ(onScreen, expected);
    // Every output is made of these cells; there the placeholder is empty.
    for (const auto& [name, cells] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(output[name][0], cells[0] == " " ? "" : cells[0]);
    }

    // Sorting: the counts not found come first, like entries without a record.
    list.SortItems(flvColDocumentPageCount, 0, true);
    TCells pages;
    for (std::int32_t row = 0; row < list.GetItemCount(); ++row)
        pages.push_back(list.GetRowCellText(row, 1));
    EXPECT_EQ(pages, (TCells{" ", " ", " ", " ", " ", " ", " ", " ", "1", "2", "2", "2", "3", "4"}));
}

// --- Removals during read-outs ------------------------------------------------------

// A slow reader while entries are removed: every result lands in the record
// of its own entry and removed entries get none. Emptying the list stops the
// reader at once (no wait on the GUI thread) and it reads no further file.
// Either way the run ends with one OnReadingOutDone.
TEST(ReadOutRemovals, ResultsReachOnlyKeptEntries)
{
    struct TCase {
        const char* Name;
        TBooleanArray Selected; // rows removed while the reader is held in f1
        std::size_t Kept;
        int Reads;              // files the reader was asked for in all
    };
    const TCase cases[] = {
        {"f0, f2 and f4 go", {true, false, true, false, true, false}, 3, 6},
        {"all go", {true, true, true, true, true, true}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder dir;
        TGate gate;
        std::atomic<int> calls{0};
        TFileListViewCore list;
        list.TextInfoReaderFactory = FakeText([&](const std::string&) {
            if (calls++ == 1)
                gate.Wait();
        });
        int done = 0;
        list.OnReadingOutDone = [&done](TFileListViewCore&) { ++done; };
        list.ReadOutTextInfo = true;
        list.AddPaths(MakeFiles(dir, {1, 2, 3, 4, 5, 6}), true);
        gate.WaitEntered();
        list.SelectedRows = c.Selected;
        list.RemoveSelected();
        ASSERT_EQ(list.Items().size(), c.Kept);
        EXPECT_FALSE(list.IsReadingOutDone()); // held, not waited for
        gate.Open();
        ASSERT_TRUE(WaitForReadOuts(list));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(calls.load(), c.Reads);
        if (c.Kept == 0) {
            EXPECT_TRUE(list.TextInfos.empty());
        }
        for (const auto& item : list.Items()) {
            SCOPED_TRACE(item.FilePath);
            ASSERT_GE(item.TextInfoIndex, 0);
            const auto& record = list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)];
            EXPECT_TRUE(record.Done);
            EXPECT_EQ(record.FilePath, item.FilePath);
            EXPECT_EQ(record.Lines, static_cast<std::int32_t>(std::filesystem::file_size(item.FilePath)));
        }
    }
}

// A setter that writes true again launches nothing more; the volume launcher
// and the folder figures run on every write of true. Records are marked
// unread before each step, so a launch shows as a run of the reader.
TEST(ReadOutRemovals, ReadOutSetterLaunchCounts)
{
    TTempFolder dir;
    std::filesystem::create_directory(dir.File("d1"));
    std::filesystem::create_directory(dir.File("d2"));
    std::atomic<int> audioRuns{0}, volumeRuns{0};
    TFileListViewCore list;
    list.AudioReaderFactory = [&audioRuns] {
        ++audioRuns;
        return NoReaderFactory<TFileListViewAudioInfo>()();
    };
    const auto volumes = VolumeReaderFactory();
    list.VolumeInfoReaderFactory = [&volumeRuns, volumes] {
        ++volumeRuns;
        return volumes();
    };
    list.ReadOutFolderInfo = false;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    list.AddPaths(MakeFiles(dir, {1, 2}, ".mp3"), true);
    list.AddFile(dir.File("d1"), true);
    ASSERT_TRUE(WaitForReadOuts(list));
    struct TStep {
        const char* Name;
        std::function<void()> Set;
        int Audio, Volume;
    };
    const TStep steps[] = {
        {"audio on", [&] { list.SetReadOutAudioInfo(true); }, 1, 0},
        {"audio on again", [&] { list.SetReadOutAudioInfo(true); }, 1, 0},
        {"volume on", [&] { list.SetReadOutVolumeInfo(true); }, 1, 1},
        {"volume on again", [&] { list.SetReadOutVolumeInfo(true); }, 1, 2},
        {"audio off and on", [&] {
             list.SetReadOutAudioInfo(false);
             list.SetReadOutAudioInfo(true);
         }, 2, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        // Records left to read, so that every launch makes a run.
        for (auto& record : list.AudioInfos)
            record.Done = false;
        for (auto& record : list.VolumeInfos)
            record.Done = false;
        step.Set();
        ASSERT_TRUE(WaitForReadOuts(list));
        EXPECT_EQ(audioRuns.load(), step.Audio);
        EXPECT_EQ(volumeRuns.load(), step.Volume);
    }
    // Folder figures: read on each write of true, for the folders lacking them.
    EXPECT_EQ(list.Items()[2].FolderInfoIndex, flvReadOutWasOff);
    list.SetReadOutFolderInfo(true);
    EXPECT_EQ(list.FolderInfos.size(), 1u);
    list.ReadOutFolderInfo = false;
    list.AddFile(dir.File("d2"), true);
    list.ReadOutFolderInfo = true;
    list.SetReadOutFolderInfo(true);
    EXPECT_EQ(list.FolderInfos.size(), 2u);
    EXPECT_EQ(list.Items()[3].FolderInfoIndex, 1);
}


namespace {

// The real audio reader through the list: a folder of fixtures (texts from
// mutagen-inspect, rates and channels from ffprobe; see
// tests/readers/data/make_audio_fixtures.sh) and the audio columns' cells.
TEST(ReadOutAudio, FixtureFolderFillsTheAudioColumns)
{
    const std::string source = std::string(DORVANE_TESTS_DIR) + "/readers/data/audio/";
    TTempFolder dir;
    const struct {
        const char* Source;
        const char* Name;
    } files[] = {
        {"id3v24-enc1.mp3", "a.mp3"},
        {"ffmpeg-wmav2-22k-mono.wma", "b.wma"},
        {"ffmpeg-pcm16-44k-stereo.wav", "Band - Song.wav"},
        {"ffmpeg-pcm16-44k-stereo.wav", "Hidden - Wave.ogg"}, // found by its leading bytes
        {"flac-tagged.flac", "c.flac"},
        {"ogg-vorbis.ogg", "d.ogg"},
        {"opus-44k.opus", "e.opus"},
        {"wv-fast-mono.wv", "f.wv"},
        {"mac-3990-synthetic.ape", "g.ape"},
        {"lame-cbr128-44k-stereo.mp3", "untagged.mp3"},
    };
    for (const auto& f : files)
        WriteBytes(dir.File(f.Name), ReadBytes(source + f.Source));
    WriteBytes(dir.File("Someone - Something.flac"), "not audio at all");
    TFileListViewCore list;
    const std::vector<TFileListViewColumnType> kinds = {
        flvColAudioArtist, flvColAudioTitle,      flvColAudioAlbum,   flvColAudioTrack,
        flvColAudioYear,   flvColAudioGenre,      flvColAudioComment, flvColAudioSampleRate,
        flvColAudioBitRate, flvColAudioChannels};
    ShowColumns(list, {flvColName, flvColAudioArtist, flvColAudioTitle, flvColAudioAlbum, flvColAudioTrack,
                       flvColAudioYear, flvColAudioGenre, flvColAudioComment, flvColAudioSampleRate,
                       flvColAudioBitRate, flvColAudioChannels, flvColAudioDuration});
    list.ReadOutAudioInfo = true;
    list.AddPaths({dir.Path()}, true);
    ASSERT_TRUE(WaitForReadOuts(list));
    std::map<std::string, std::vector<std::string>> rows;
    for (std::int32_t i = 0; i < std::int32_t(list.Items().size()); ++i) {
        std::vector<std::string> cells;
        for (auto kind : kinds)
            for (const auto& column : list.ColumnInfos())
                if (column.ColumnType == kind && column.Number == 0)
                    cells.push_back(list.GetEntryCellText(i, column));
        rows[std::filesystem::path(list.Items()[std::size_t(i)].FilePath).filename().string()] = cells;
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"a.mp3", {"Ärtist", "Tëst Title ☂", "Albüm", "3/12", "2004", "Rock", "Cömment", "22050 Hz", "", "Mono"}},
        // ffmpeg writes the comment as "Description", which the WMA reader does not take;
        // WM/Track 5 counts from 0: mediainfo reads track 6.
        {"b.wma", {"WMA Ärtist", "WMA Títle", "WMA Album", "6", "2004", "Jazz", "", "22050 Hz", "", "Mono"}},
        {"Band - Song.wav", {"Band", "Song", "", "", "", "", "", "44100 Hz", "1378 kb/s", "Stereo"}},
        {"Hidden - Wave.ogg", {"Hidden", "Wave", "", "", "", "", "", "44100 Hz", "1378 kb/s", "Stereo"}},
        // metaflac, vorbiscomment, mutagen; rates from ffprobe/opusinfo/mediainfo.
        {"c.flac", {"Flac Ärtist", "Flac Title", "Flac Album", "7/9", "2011", "Ambient", "Tab inside", "44100 Hz", "",
                    "Stereo"}},
        {"d.ogg", {"Ogg Ärtist", "Ogg Title", "Ogg Album", "4", "2019", "Jazz", "Ogg note", "44100 Hz", "112 kb/s",
                   "Stereo"}},
        {"e.opus", {"Opus Artist", "Opus Title", "Opus Album", "", "", "", "", "44100 Hz", "", "Stereo"}},
        {"f.wv", {"", "Fast Mono", "", "", "", "", "", "48000 Hz", "", "Mono"}},
        {"g.ape", {"Mac Artist", "Mac Title", "", "2", "", "", "", "44100 Hz", "", "Stereo"}},
        // No tag at all: no genre either (it showed "Blues"); the ID3v1 track "0" stays.
        {"untagged.mp3", {"", "", "", "0", "", "", "", "44100 Hz", "128 kb/s", "Stereo"}},
        // Nothing read: the texts from the name, blank figures.
        {"Someone - Something.flac", {"Someone", "Something", "", "", "", "", "", " ", " ", " "}},
    };
    for (const auto& [name, cells] : expected) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rows.count(name), 1u);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (!cells[k].empty() || k < 7) {
                EXPECT_EQ(rows[name][k], cells[k]) << "column " << k;
            }
        }
    }
}


// Audio files whose reader found no figures show blank cells for them, on
// screen, in the output, and sort and group with the entries that have none;
// they showed "0 Hz", "0 kb/s", "Unknown" and "00:00". The texts taken from
// the name stay. A WavPack file whose rate is in no sub-block has blank
// rate-dependent cells and its channels. The readable files keep the values
// ffprobe gives (tests/readers/data: 22050 Hz mono 2 s; 8000 Hz mono 0.5 s,
// 64,000 bit/s; WavPack stereo).
TEST(ReadOutAudio, NothingFoundShowsBlankCells)
{
    const std::string source = std::string(DORVANE_TESTS_DIR) + "/readers/data/audio/";
    TTempFolder dir;
    WriteBytes(dir.File("tagless.flac"), ReadBytes(source + "flac-streaminfo-only-22k-mono.flac"));
    WriteBytes(dir.File("rf64.wav"), ReadBytes(source + "ffmpeg-rf64-8k-mono.wav"));
    std::string wavpack = ReadBytes(source + "wv-rate-176k.wv");
    wavpack[wavpack.find(std::string("\x67\x02\x10\xB1\x02", 5))] = '\x7F'; // no sample-rate sub-block
    WriteBytes(dir.File("no-rate.wv"), wavpack);
    WriteBytes(dir.File("Someone - Something.flac"), "not audio at all");
    WriteBytes(dir.File("empty.mp3"), "");
    // A RIFF header without chunks.
    WriteBytes(dir.File("header-only.wav"), std::string("RIFF\x24\0\0\0WAVE", 12) + std::string(32, '\0'));

    TFileListViewCore list;
    list.AddFilesFromFolders = true;
    // Milliseconds, so that half a second does not look like nothing.
    list.AudioDurationShowMilliseconds = list.ExportFormatInfo.AudioDurationMilliseconds = true;
    list.CombinedDurationShowMilliseconds = list.ExportFormatInfo.CombinedDurationMilliseconds = true;
    ShowColumns(list, {flvColName, flvColAudioArtist, flvColAudioTitle, flvColAudioDuration, flvColAudioSampleRate,
                       flvColAudioBitRate, flvColAudioChannels, flvColCombinedDuration});
    list.ReadOutAudioInfo = true;
    list.AddPaths({dir.Path()}, true);
    ASSERT_TRUE(WaitForReadOuts(list));

    using TCells = std::vector<std::string>;
    TCellsByName onScreen, output;
    ShownAndOutputCellsByName(list, onScreen, output);
    const TCells nothing = {" ", " ", " ", " "};
    const auto row = [](const char* AArtist, const char* ATitle, TCells AFigures) {
        TCells cells = {AArtist, ATitle};
        cells.insert(cells.end(), AFigures.begin(), AFigures.end());
        cells.push_back(AFigures[0]); // the combined duration: the audio one
        return cells;
    };
    const std::map<std::string, TCells> expected = {
        {"tagless.flac", row("", "tagless", {"00:02:000", "22050 Hz", "25 kb/s", "Mono"})},
        {"rf64.wav", row("", "rf64", {"00:00:500", "8000 Hz", "62 kb/s", "Mono"})},
        {"no-rate.wv", row("", "no-rate", {" ", " ", " ", "Stereo"})},
        {"Someone - Something.flac", row("Someone", "Something", nothing)},
        {"empty.mp3", row("", "empty", nothing)},
        {"header-only.wav", row("", "header-only", nothing)},
    };
    EXPECT_EQ(onScreen, expected);
    // Every output is made of these cells; there the placeholder is empty.
    for (const auto& [name, cells] : expected) {
        SCOPED_TRACE(name);
        for (std::size_t c = 0; c < cells.size(); ++c)
            EXPECT_EQ(output[name][c], cells[c] == " " ? "" : cells[c]) << "column " << c;
    }

    // Sorting: channels not found come before Mono and Stereo, like entries
    // without a record (they sorted last, as "Unknown").
    list.SortItems(flvColAudioChannels, 0, true);
    TCells channels;
    for (std::int32_t row = 0; row < list.GetItemCount(); ++row)
        channels.push_back(list.GetRowCellText(row, 6));
    EXPECT_EQ(channels, (TCells{" ", " ", " ", "Mono", "Mono", "Stereo"}));
    // Grouping by sample rate: one group of the rates not found, none "0 Hz".
    list.GroupedOutput = true;
    list.GroupingColumns = {flvColAudioSampleRate};
    list.ExportFormatInfo.SampleRateShowUnit = true;
    TFileListViewExportGroupArray groups;
    list.BuildExportGroups(groups);
    TCells captions;
    for (const auto& group : groups)
        captions.push_back(group.Caption + "=" + std::to_string(group.ItemCount));
    EXPECT_EQ(captions, (TCells{"=4", "22050 Hz=1", "8000 Hz=1"}));
}

// Videos and images whose reader finds nothing (a container no reader knows,
// Matroska, TGA) show blank cells, on screen and in the output, like an entry
// without a record; they showed "0 0 1:1 00:00 0". The records are made by
// switching the read-out on after adding, which gives every video and image a
// record. The readable files keep their values (ffprobe and identify answers
// stored beside the fixtures: 160 x 120, 2 s at 25 fps; 40 x 30).
// Adds the files of AFolder with only the name column shown, so that no
// reader has run when the columns under test are shown.
void AddFolderUnread(TFileListViewCore& AList, const std::string& AFolder)
{
    AList.AddFolders = false;
    AList.AddFilesFromFolders = true;
    ShowColumns(AList, {flvColName});
    AList.ShownColumnsChanged();
    AList.AddPaths({AFolder}, true);
    ASSERT_TRUE(WaitForReadOuts(AList));
}

TEST(ReadOutVideoImage, NothingFoundShowsBlankCells)
{
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/";
    TTempFolder dir;
    for (const auto& [source, name] : std::vector<std::pair<std::string, std::string>>{
             {"video/avi-mjpeg.avi", "clip.avi"},
             {"video/mp4-fragmented.mp4", "fragmented.mp4"},
             {"video/mkv-mjpeg.mkv", "unread-matroska.mkv"},
             {"video/webm-vp8.webm", "unread-webm.webm"},
             {"image/png-rgb8.png", "picture.png"}})
        WriteBytes(dir.File(name), ReadBytes(fixtures + source));
    // A few bytes with each format's leading bytes: no reader knows them.
    WriteBytes(dir.File("unread-ogg.ogv"), std::string("OggS\0\x02", 6) + std::string(58, '\0'));
    WriteBytes(dir.File("unread-mpeg.mpg"),
               std::string("\0\0\x01\xBA\x44\0\x04\0\x04\x01", 10) + std::string(54, '\0'));
    WriteBytes(dir.File("unread-asf.wmv"),
               std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) +
                   std::string(48, '\0'));
    WriteBytes(dir.File("unread-3gp.3gp"), std::string("\0\0\0\x14" "ftyp3gp4\0\0\0\0" "3gp4", 20));
    WriteBytes(dir.File("unread-targa.tga"), std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\0", 18) +
                                                 std::string(12, '\x7F'));

    TFileListViewCore list;
    AddFolderUnread(list, dir.Path());
    ShowColumns(list, {flvColName, flvColVideoWidth, flvColVideoHeight, flvColVideoAspectRatio,
                       flvColVideoDuration, flvColVideoFPS, flvColImageWidth, flvColImageHeight,
                       flvColImageAspectRatio, flvColImageColorDepth, flvColImageImgCount, flvColCombinedWidth,
                       flvColCombinedHeight, flvColCombinedAspectRatio, flvColCombinedDuration});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutVideoInfo && list.ReadOutImageInfo);
    ASSERT_TRUE(WaitForReadOuts(list));

    // Video width, height, ratio, duration, fps; image width, height, ratio,
    // depth, count; combined width, height, ratio, duration.
    using TCells = std::vector<std::string>;
    const TCells nothing(14, " ");
    const std::map<std::string, TCells> expected = {
        {"clip.avi", {"160", "120", "4:3", "00:02", "25", " ", " ", " ", " ", " ", "160", "120", "4:3", "00:02"}},
        // ffprobe: 32 x 24, 2.08 s at 25 fps, in movie fragments.
        {"fragmented.mp4", {"32", "24", "4:3", "00:02", "25", " ", " ", " ", " ", " ", "32", "24", "4:3", "00:02"}},
        {"picture.png", {" ", " ", " ", " ", " ", "40", "30", "4:3", "24", "1", "40", "30", "4:3", " "}},
        {"unread-matroska.mkv", nothing},
        {"unread-webm.webm", nothing},
        {"unread-ogg.ogv", nothing},
        {"unread-mpeg.mpg", nothing},
        {"unread-asf.wmv", nothing},
        {"unread-3gp.3gp", nothing},
        {"unread-targa.tga", nothing},
    };
    TCellsByName shown, exported;
    ShownAndOutputCellsByName(list, shown, exported);
    EXPECT_EQ(shown, expected);
    // The output's placeholder is the empty text.
    for (const auto& [name, cells] : exported)
        if (expected.at(name) == nothing) {
            EXPECT_EQ(cells, TCells(14, "")) << name;
        }
    EXPECT_EQ(exported["clip.avi"][3], "00:02");
}

// An image whose read fails before its size is known shows nothing, not the
// density its JFIF segment gave on the way: a JPEG cut off after that
// segment and one with a second SOI behind it (identify refuses both:
// "insufficient image data", "two SOI markers"; the fixtures are made by
// tests/readers/data/make_header_fault_fixtures.py) showed 0, 0, 0, 0 and
// 72 dpi. The whole JPEG beside them keeps its values (40 x 30 at 300 dpi,
// exiftool).
TEST(ReadOutVideoImage, ImageReadFailedBeforeItsSizeShowsBlankCells)
{
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/image/";
    TTempFolder dir;
    for (const char* name : {"header-faults/jpeg-cut-after-jfif.jpg", "header-faults/jpeg-second-soi.jpg",
                             "jpeg-300dpi.jpg"})
        WriteBytes(dir.File(std::filesystem::path(name).filename().string()), ReadBytes(fixtures + name));
    TFileListViewCore list;
    AddFolderUnread(list, dir.Path());
    ShowColumns(list, {flvColName, flvColImageWidth, flvColImageHeight, flvColImageAspectRatio,
                       flvColImageColorDepth, flvColImageImgCount, flvColImageResHoriz, flvColImageResVert});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutImageInfo);
    ASSERT_TRUE(WaitForReadOuts(list));

    using TCells = std::vector<std::string>;
    const TCells nothing(7, " ");
    const std::map<std::string, TCells> expected = {
        {"jpeg-cut-after-jfif.jpg", nothing},
        {"jpeg-second-soi.jpg", nothing},
        {"jpeg-300dpi.jpg", {"40", "30", "4:3", "24", "1", "300", "300"}},
    };
    TCellsByName shown, exported;
    ShownAndOutputCellsByName(list, shown, exported);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(exported["jpeg-cut-after-jfif.jpg"], TCells(7, ""));
}

// Durations no clock shows, beside an AVI that keeps its 2 s (ffprobe):
// - a damaged MP4 whose movie header claims 2^64 - 2 seconds at time scale 1
//   (exiftool reads 213503982334601 days, ffprobe -2 s) showed "-30:-8": its
//   seconds were cast to 64 bits out of range; its total is past any clock
//   too, so the summary line leaves the duration out;
// - a damaged FLV whose script data says -65.5 s (exiftool "-0:01:06",
//   mediainfo -65500 ms, ffprobe refuses the file) showed "-1:-6" and took its
//   figure off the summary's total, which then vanished; the total is the
//   AVI's 2 s.
// Both are hand-made by tests/readers/data/make_hostile_video_fixtures.py.
// Their duration cells are blank on screen and in every output, with and
// without milliseconds.
TEST(ReadOutVideoImage, DurationsNoClockShowsAreBlank)
{
    struct TCase {
        const char* Fixture;
        const char* Name;
        bool TotalLeftOut;
    };
    const TCase cases[] = {
        {"hostile-video/mp4-duration-past-clock.mp4", "past-clock.mp4", true},
        {"hostile-video/flv-negative-duration.flv", "negative.flv", false},
    };
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder dir;
        WriteBytes(dir.File(c.Name), ReadBytes(fixtures + c.Fixture));
        WriteBytes(dir.File("clip.avi"), ReadBytes(fixtures + "video/avi-mjpeg.avi"));
        TFileListViewCore list;
        AddFolderUnread(list, dir.Path());
        ShowColumns(list, {flvColName, flvColVideoWidth, flvColVideoDuration, flvColCombinedDuration});
        list.ShownColumnsChanged();
        ASSERT_TRUE(WaitForReadOuts(list));
        list.ExportColumns = {{flvColName, 0}, {flvColVideoDuration, 0}, {flvColCombinedDuration, 0}};
        list.ExportFormatInfo.SummaryDuration = true;

        using TCells = std::vector<std::string>;
        for (const bool ms : {false, true}) {
            SCOPED_TRACE(ms ? "with milliseconds" : "whole seconds");
            list.VideoDurationShowMilliseconds = list.CombinedDurationShowMilliseconds = ms;
            list.ExportFormatInfo.VideoDurationMilliseconds = list.ExportFormatInfo.CombinedDurationMilliseconds = ms;
            const std::string clip = ms ? "00:02:000" : "00:02";
            TCellsByName shown, exported;
            ShownAndOutputCellsByName(list, shown, exported);
            EXPECT_EQ(shown[c.Name], (TCells{"64", "", ""}));
            EXPECT_EQ(exported[c.Name], (TCells{"64", "", ""}));
            EXPECT_EQ(shown["clip.avi"], (TCells{"160", clip, clip}));
            EXPECT_EQ(exported["clip.avi"], (TCells{"160", clip, clip}));

            // A total past any clock has no duration part and no dangling " - ".
            const std::string summary = list.GetSummaryText();
            if (c.TotalLeftOut) {
                EXPECT_EQ(summary.find(':'), std::string::npos) << summary;
                EXPECT_FALSE(summary.empty() || summary.ends_with(" - ")) << summary;
            } else {
                EXPECT_TRUE(summary.ends_with(clip)) << summary;
            }

            // TXT, CSV, HTML and DIF; XLSX and ODS read back from their packages.
            std::vector<std::pair<std::string, std::string>> outputs;
            for (const std::int32_t format : {0, 1, 3, 4}) {
                std::string text;
                list.ExportToText(format, text);
                outputs.emplace_back("format " + std::to_string(format), text);
            }
            const std::string xlsx = dir.File("list.xlsx"), ods = dir.File("list.ods");
            ASSERT_TRUE(list.SaveToXLSXFile(xlsx));
            ASSERT_TRUE(list.SaveToODSFile(ods));
            std::string member;
            TZipFileExtractor(xlsx).ExtractFile("xl/worksheets/sheet.xml", member);
            outputs.emplace_back("xlsx", member);
            TZipFileExtractor(ods).ExtractFile("content.xml", member);
            outputs.emplace_back("ods", member);
            const std::string stem = std::string(c.Name).substr(0, std::string(c.Name).find('.'));
            for (const auto& [name, text] : outputs) {
                SCOPED_TRACE(name);
                EXPECT_NE(text.find(stem), std::string::npos);
                EXPECT_NE(text.find(clip), std::string::npos);
                EXPECT_EQ(text.find(":-"), std::string::npos);
                EXPECT_EQ(text.find("-30"), std::string::npos);
            }
        }
    }
}

// TIFFs at 150 per unit (tests/readers/data/make_tiff_unit_fixtures.sh) in
// the resolution cell as stored and per centimetre, on screen and in the
// output. Without a ResolutionUnit tag the unit is the inch: identify says
// PixelsPerInch and 59.06 per centimetre (it showed "150" and "150 dpc").
// With the tag at 1 (no absolute unit) identify says Undefined and 150 per
// centimetre, as it is stored.
TEST(ReadOutVideoImage, TiffResolutionPerInchAndPerCentimetre)
{
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/image/resolution-unit/";
    const auto identifyPerCm = [&](const std::string& AName) {
        const std::string answer = ReadBytes(fixtures + AName + ".answer");
        const std::string key = "identify_xres_per_cm=";
        const std::size_t at = answer.find(key);
        return at == std::string::npos ? std::string("?")
                                        : std::to_string(std::lround(std::stod(answer.substr(at + key.size()))));
    };
    TTempFolder dir;
    for (const char* name : {"tiff-no-unit-tag.tif", "tiff-unit-none.tif"})
        std::filesystem::copy_file(fixtures + name, dir.File(name));
    TFileListViewCore list;
    AddFolderUnread(list, dir.Path());
    ShowColumns(list, {flvColName, flvColImageResHoriz});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutImageInfo);
    ASSERT_TRUE(WaitForReadOuts(list));
    ASSERT_EQ(identifyPerCm("tiff-no-unit-tag.tif"), "59");
    ASSERT_EQ(identifyPerCm("tiff-unit-none.tif"), "150");

    struct TCase {
        std::int32_t Format;
        const char* NoTag;
        const char* UnitNone;
    };
    const TCase cases[] = {{0, "150 dpi", "150"}, {2, "59 dpc", "150 dpc"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        list.ImageResHorizFormat = list.ExportFormatInfo.ResolutionXUnit = c.Format;
        list.ImageResHorizIncludeUnit = list.ExportFormatInfo.ResolutionXShowUnit = true;
        TCellsByName shown, exported;
        ShownAndOutputCellsByName(list, shown, exported);
        const TCellsByName expected = {{"tiff-no-unit-tag.tif", {c.NoTag}}, {"tiff-unit-none.tif", {c.UnitNone}}};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(exported, expected);
    }
}

// Opens fail with EACCES for names ending in "denied.txt" (root may open
// any file, so permission cannot be taken away), and a file named
// "truncated.txt" is cut to half its size after its second read.
class TFailingFiles {
public:
    TFailingFiles()
    {
        TPlatformReadCalls calls;
        calls.Open = [this](const char* APath, int AFlags) {
            const std::string path = APath;
            if (path.ends_with("denied.txt")) {
                errno = EACCES;
                return -1;
            }
            const int fd = ::open(APath, AFlags);
            std::lock_guard lock(FMutex);
            if (fd >= 0)
                FPathOf[fd] = path;
            return fd;
        };
        calls.Read = [this](int AHandle, void* AData, std::size_t ACount) {
            std::string truncate;
            {
                std::lock_guard lock(FMutex);
                const std::string& path = FPathOf[AHandle];
                if (path.ends_with("truncated.txt") && ++FTruncatedReads == 3)
                    truncate = path;
            }
            if (!truncate.empty())
                ChangeFile(truncate, fcTruncated);
            return ::read(AHandle, AData, ACount);
        };
        SetPlatformReadCallsForTest(calls);
    }
    ~TFailingFiles() { ResetPlatformReadCallsForTest(); }
    TFailingFiles(const TFailingFiles&) = delete;
    TFailingFiles& operator=(const TFailingFiles&) = delete;
    bool Truncated()
    {
        std::lock_guard lock(FMutex);
        return FTruncatedReads >= 3;
    }

private:
    std::mutex FMutex;
    std::map<int, std::string> FPathOf;
    int FTruncatedReads = 0;
};

// A file whose text read fails shows blank text cells, on screen and in the
// output, and sorts with the entries that have no text record: one that
// cannot be opened, one gone or no longer a regular file when read, one
// truncated while it is read. Files that were read show their figures, an
// empty one and a binary one too (wc -m and wc -w give 8 characters and 2
// words for "one two\n"). The checksum of the truncated file is blank as
// that of the file that cannot be opened.
TEST(ReadOutText, FailedReadsShowBlankCells)
{
    TTempFolder dir;
    WriteBytes(dir.File("text.txt"), "one two\n");
    WriteBytes(dir.File("empty.txt"), "");
    WriteBytes(dir.File("binary.bin"), std::string("ab\0", 3));
    WriteBytes(dir.File("denied.txt"), "one two\n");
    WriteBytes(dir.File("vanished.txt"), "one two\n");
    WriteBytes(dir.File("now-a-fifo.txt"), "one two\n");
    std::string lines;
    while (lines.size() < (3u << 20))
        lines += "one two\n";
    WriteBytes(dir.File("truncated.txt"), lines);
    SetOldModifyTime(dir.File("truncated.txt"));

    TFileListViewCore list;
    AddFolderUnread(list, dir.Path());
    ::unlink(dir.File("vanished.txt").c_str());
    ::unlink(dir.File("now-a-fifo.txt").c_str());
    ASSERT_EQ(::mkfifo(dir.File("now-a-fifo.txt").c_str(), 0600), 0);

    TFailingFiles failing;
    ShowColumns(list, {flvColName, flvColTextEncoding, flvColTextBOM, flvColTextLineBreakType, flvColTextLineCount,
                       flvColTextCharCount, flvColTextWordCount});
    list.ShownColumnsChanged();
    ASSERT_TRUE(list.ReadOutTextInfo);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_TRUE(failing.Truncated());

    using TCells = std::vector<std::string>;
    const TCells blank(6, " ");
    const std::map<std::string, TCells> expected = {
        {"text.txt", {"US-ASCII", "No", "LF", "2", "8", "2"}},
        {"empty.txt", {"US-ASCII", "No", "UNKNOWN", "0", "0", "0"}},
        {"binary.bin", {"BINARY", "No", "BINARY", "0", "0", "0"}},
        {"denied.txt", blank},
        {"vanished.txt", blank},
        {"now-a-fifo.txt", blank},
        {"truncated.txt", blank},
    };
    TCellsByName shown, exported;
    ShownAndOutputCellsByName(list, shown, exported);
    EXPECT_EQ(shown, expected);
    for (const auto& [name, cells] : exported)
        if (expected.at(name) == blank) {
            EXPECT_EQ(cells, TCells(6, "")) << name;
        }

    // Sorted by encoding: the four failed files first, as entries without a record.
    list.SortItems(flvColTextEncoding, 0, true);
    std::set<std::string> first;
    for (std::int32_t row = 0; row < 4; ++row)
        first.insert(list.GetRowCellText(row, 0));
    EXPECT_EQ(first, (std::set<std::string>{"denied.txt", "vanished.txt", "now-a-fifo.txt", "truncated.txt"}));

    WriteBytes(dir.File("truncated.txt"), lines);
    SetOldModifyTime(dir.File("truncated.txt"));
    TFileListViewCore sums;
    ShowColumns(sums, {flvColName, flvColCheckSumMD5});
    sums.ReadOutCheckSums = true;
    sums.AddFile(dir.File("denied.txt"), false);
    sums.AddFile(dir.File("truncated.txt"), false);
    TFailingFiles failingAgain;
    sums.EndAdding();
    ASSERT_TRUE(WaitForReadOuts(sums));
    EXPECT_TRUE(failingAgain.Truncated());
    EXPECT_EQ(sums.GetRowCellText(1, 1), sums.GetRowCellText(0, 1));
    EXPECT_EQ(sums.GetRowCellText(1, 1), "");
}

} // namespace

// Several files hashed at once give the digests of one worker, a file that
// vanished fails alike, and the hand-overs come in list order (each file is
// handed over on its own through a clock that always says the interval is
// up), so the progress never goes back.
TEST(ReadOutCheckSums, SeveralWorkersMatchOneAndHandOverInOrder)
{
    TTempFolder dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 48; ++i) {
        // Sizes from empty to a few hundred KiB, so files finish out of order.
        std::string bytes(static_cast<std::size_t>((i * 7919) % 48 * 6000), '\0');
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<char>((b * 31 + static_cast<std::size_t>(i)) & 255);
        paths.push_back(dir.File("f" + std::to_string(i) + ".bin"));
        WriteBytes(paths.back(), bytes);
    }
    const std::size_t gone = 17;
    const auto digestsOf = [&](std::uint32_t AWorkers, std::vector<std::int32_t>& AHandedOver) {
        TFileListViewCore list;
        ShowColumns(list, {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256});
        list.ReadOutCheckSums = true;
        list.CheckSumWorkers = AWorkers;
        auto tick = std::make_shared<std::atomic<std::uint64_t>>(0);
        list.ReadOutTickCount = [tick] { return tick->fetch_add(2000); };
        list.OnReadingOutStatus = [&AHandedOver](TFileListViewCore& AList, std::int32_t, std::int32_t,
                                                 const TFileListViewReadingOutStatusInfoArray&) {
            AHandedOver.push_back(AList.LastReadOutIndex[flvReaderCheckSums]);
        };
        for (const auto& path : paths)
            list.AddFile(path, false);
        ::unlink(paths[gone].c_str());
        list.EndAdding();
        EXPECT_TRUE(WaitForReadOuts(list));
        std::vector<std::array<std::string, 2>> digests;
        for (const auto& item : list.Items()) {
            const std::int32_t record = item.CheckSumInfoIndex;
            digests.push_back({list.CheckSumInfos.Text(record, flvColCheckSumMD5 - flvColCheckSumMD5),
                               list.CheckSumInfos.Text(record, flvColCheckSumSHA2_256 - flvColCheckSumMD5)});
        }
        return digests;
    };
    std::vector<std::int32_t> handedOverOne, handedOverFour;
    const auto one = digestsOf(1, handedOverOne);
    WriteBytes(paths[gone], "back");
    const auto four = digestsOf(4, handedOverFour);
    ASSERT_EQ(one.size(), paths.size());
    EXPECT_EQ(four, one);
    EXPECT_TRUE(one[gone][0].empty());
    const std::atomic<bool> noStop{false};
    for (std::size_t i = 0; i < one.size(); ++i) {
        if (i == gone)
            continue;
        EXPECT_EQ(one[i][0], GetFileHash(paths[i], haMD5, 16, noStop)) << paths[i];
    }
    EXPECT_TRUE(std::is_sorted(handedOverFour.begin(), handedOverFour.end()));
    EXPECT_GT(handedOverFour.size(), paths.size() / 2) << "handed over file by file";
}

// Stopping a run with several workers ends it without waiting for the
// queue: the workers finish at most the file each one reads.
TEST(ReadOutCheckSums, SeveralWorkersStopAtOnce)
{
    TTempFolder dir;
    const std::string bytes(4 << 20, 'x');
    TFileListViewCore list;
    ShowColumns(list, {flvColName, flvColCheckSumSHA2_512});
    list.ReadOutCheckSums = true;
    list.CheckSumWorkers = 4;
    for (int i = 0; i < 16; ++i) {
        WriteBytes(dir.File("big" + std::to_string(i)), bytes);
        list.AddFile(dir.File("big" + std::to_string(i)), false);
    }
    TReadCounter counter;
    list.EndAdding();
    list.StopReadOuts();
    ASSERT_TRUE(WaitForReadOuts(list));
    int opened = 0;
    for (const auto& [path, reads] : counter.Files())
        opened += reads.Opens;
    // Each of the four workers may have taken a file, and the run's own
    // thread one more, before the stop flag was seen.
    EXPECT_LE(opened, 5);
}

// The text preview made at every hand-over, at the end of the read-out and
// after a read-out stopped midway is the whole text: line counts arrive file
// by file (each widening the column), a file that cannot be opened gets a
// blank cell. A width kept from before a hand-over would pad the table apart
// from the whole text.
TEST(ReadOutText, PreviewAtEveryHandOverIsTheWholeText)
{
    TTempFolder dir;
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text.append(static_cast<std::size_t>(1) << i, '\n');
        WriteBytes(dir.File("lines-" + std::to_string(100 + i) + ".txt"), text);
    }
    WriteBytes(dir.File("denied.txt"), text + text);
    TFileListViewCore list;
    AddFolderUnread(list, dir.Path());
    list.ExportColumns = {{flvColName, 0}, {flvColTextLineCount, 0}, {flvColTextEncoding, 0}};
    list.ExportFormatInfo.SummaryLineCount = true;
    // Every file is handed over on its own.
    std::atomic<std::uint64_t> clock{0};
    list.ReadOutTickCount = [&clock] { return clock.fetch_add(1000000); };
    int previews = 0;
    const auto expectTheWholeText = [&previews](TFileListViewCore& AList, const std::string& AWhen) {
        for (const std::int32_t format : {0, 4}) {
            const std::unique_ptr<TFileListTextLines> lines = AList.ExportToTextLines(format);
            std::string whole;
            AList.ExportToText(format, whole);
            EXPECT_TRUE(lines->MakeWholeText() == whole) << AWhen << " format " << format;
        }
        ++previews;
    };
    list.OnReadingOutStatus = [&](TFileListViewCore& AList, std::int32_t, std::int32_t,
                                  const TFileListViewReadingOutStatusInfoArray&) {
        expectTheWholeText(AList, "hand-over");
    };
    list.OnReadingOutDone = [&](TFileListViewCore& AList) { expectTheWholeText(AList, "done"); };
    TFailingFiles failing;
    ShowColumns(list, {flvColName, flvColTextLineCount, flvColTextEncoding});
    list.ShownColumnsChanged();
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_GE(previews, 4);

    // A new read stopped after its first hand-over.
    list.OnReadingOutStatus = [&](TFileListViewCore& AList, std::int32_t, std::int32_t,
                                  const TFileListViewReadingOutStatusInfoArray&) {
        AList.StopReadOuts();
        expectTheWholeText(AList, "stopped");
    };
    list.OnReadingOutDone = nullptr;
    list.SetReadOutTextInfo(false);
    for (TFileListViewItem& item : list.Items())
        item.TextInfoIndex = flvNoRecord;
    list.TextInfos.clear();
    list.SetReadOutTextInfo(true);
    WaitForReadOuts(list, 5000);
    expectTheWholeText(list, "after the stop");
}

// --- Hand-overs while an output runs ----------------------------------------------

namespace {

// What an output wrote: the text, or the member of a package that holds the
// cells (a DIF file whole).
struct TOutputCase {
    const char* Name;
    std::int32_t TextFormat; // ExportToText's format, or -1 for a file
    bool (TFileListViewCore::*Save)(const std::string&);
    const char* Member; // in the package; nullptr: the file itself
    bool Grouped;
};

std::string WrittenOutput(TFileListViewCore& AList, const TOutputCase& ACase, const std::string& AFile)
{
    std::string out;
    if (ACase.TextFormat >= 0) {
        AList.ExportToText(ACase.TextFormat, [&out](std::string_view APiece) { out.append(APiece); });
        return out;
    }
    EXPECT_TRUE((AList.*ACase.Save)(AFile));
    if (!ACase.Member)
        return ReadBytes(AFile);
    TZipFileExtractor(AFile).ExtractFile(ACase.Member, out);
    return out;
}

} // namespace

// A save lets events through at its progress, and with them the readers'
// hand-overs. Entry f0 has its digest before the save; those of f1 and f2
// are handed over between the save's first walk (the widths, the groups)
// and its rows. The save writes the list as it stood when it began: the
// same bytes as an output made just before, every row as wide as its
// caption row and under its own group's title. The digests reach the list
// after the save.
TEST(ReadOutDuringOutput, ASaveWritesTheListAsItStoodWhenItBegan)
{
    const std::string kBefore(32, 'A'), kDuring(32, 'B');
    const TOutputCase cases[] = {
        {"TXT", 0, nullptr, nullptr, false},
        {"TXT grouped", 0, nullptr, nullptr, true},
        {"CSV grouped", 1, nullptr, nullptr, true},
        {"HTML grouped", 3, nullptr, nullptr, true},
        {"DIF text", 4, nullptr, nullptr, false},
        {"XLSX grouped", -1, &TFileListViewCore::SaveToXLSXFile, "xl/worksheets/sheet.xml", true},
        {"ODS grouped", -1, &TFileListViewCore::SaveToODSFile, "content.xml", true},
        {"DIF grouped", -1, &TFileListViewCore::SaveToDIFFile, nullptr, true},
    };
    for (const TOutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder dir;
        // Open whatever happens: the list joins its reader when it goes.
        TGate gate;
        const auto opened = qScopeGuard([&gate] { gate.Open(); });
        TFileListViewCore list;
        std::atomic<std::uint64_t> clock{0};
        // f0 is handed over on its own, f1 and f2 together at the run's end.
        list.ReadOutTickCount = [&clock] { return clock.load(); };
        list.CheckSumHasher = [&](const std::string& APath, std::int32_t, const std::atomic<bool>&) {
            if (Name(APath) == "f0.txt") {
                clock += 2000;
                return kBefore;
            }
            gate.Wait();
            return kDuring;
        };
        ShowColumns(list, {flvColName, flvColCheckSumMD5});
        list.ExportColumns = {{flvColName, 0}, {flvColCheckSumMD5, 0}};
        list.GroupedOutput = c.Grouped;
        list.GroupingColumns = {flvColCheckSumMD5};
        list.Texts.FileList = "File List";
        list.ReadOutCheckSums = true;
        list.AddPaths(MakeFiles(dir, {1, 1, 1}), true);
        gate.WaitEntered();
        QElapsedTimer guard;
        guard.start();
        while (list.GetExportCellText(0, flvColCheckSumMD5).empty() && guard.elapsed() < kHangGuardMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(list.GetExportCellText(0, flvColCheckSumMD5), kBefore);

        const std::string before = WrittenOutput(list, c, dir.File("before.out"));
        bool handedOver = false;
        const auto progress = [&](std::int32_t AStep, std::int64_t, std::int64_t) {
            if (AStep < 1 || handedOver)
                return true;
            // The reader ends; its calls are let through as a progress window does.
            gate.Open();
            const auto& run = list.ReadOutState().Runs[flvReaderCheckSums];
            while (run.Thread && !run.Thread->isFinished() && guard.elapsed() < kHangGuardMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
            handedOver = true;
            return true;
        };
        std::string during;
        list.RunOutput(progress, [&] { during = WrittenOutput(list, c, dir.File("during.out")); });
        ASSERT_TRUE(handedOver);
        EXPECT_EQ(during, before);
        if (c.TextFormat == 0 && !c.Grouped) {
            // Caption, rule, three entries: one width.
            TStrArray lines;
            SplitAtAnyLineBreak(lines, during, false);
            ASSERT_GE(lines.size(), 5u);
            for (std::size_t i = 1; i < 5; ++i)
                EXPECT_EQ(Utf8DisplayWidth(lines[i]), Utf8DisplayWidth(lines[0])) << i;
        }

        // Nothing handed over meanwhile is lost.
        ASSERT_TRUE(WaitForReadOuts(list));
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(list.GetExportCellText(i, flvColCheckSumMD5), i == 0 ? kBefore : kDuring) << i;
        EXPECT_NE(WrittenOutput(list, c, dir.File("after.out")), before);
    }
}
