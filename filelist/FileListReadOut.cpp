#include "filelist/FileListReadOutState.h"

#include "filelist/FileListParallel.h"
#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "platform/PlatformProcess.h"
#include "hashing/KelFileHash.h"
#include "readers/KelAttributeInfo.h"
#include "readers/KelAudioInfo.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelImageInfo.h"
#include "readers/KelTextInfo.h"
#include "readers/KelVideoInfo.h"
#include "readers/KelVolumeInfo.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <utility>
#include <condition_variable>
#include <mutex>
#include <climits>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::uint64_t kHandOverIntervalMs = 1500;

// The hash algorithm of each checksum slot (CheckSumColumnSlot): MD5, CRC32,
// CRC32B, SHA-1, SHA2-224, SHA2-256, SHA2-384, SHA2-512.
const std::int32_t kCheckSumAlgorithms[8] = {
    haMD5,      haCRC32_BZIP2_Reversed, haCRC32_PKZIP, haSHA1,
    haSHA2_224, haSHA2_256,             haSHA2_384,    haSHA2_512,
};

class TTextReader : public TFileListPropertyReader<TFileListViewTextInfo> {
public:
    void Read(const std::string& APath, TFileListViewTextInfo& AResult, const std::atomic<bool>& AStop) override
    {
        TTextInfo info;
        // False also for a binary file, which has its figures all the same.
        AResult.Found = info.Read(APath, AStop) || info.Encoding() == 5;
        AResult.Encoding = info.Encoding();
        AResult.LineBreak = info.LineBreak();
        AResult.Lines = info.Lines();
        AResult.Chars = info.Chars();
        AResult.Words = info.Words();
        AResult.BOM = info.BOM();
    }
};

// Whatever Read returns counts: a file no format reader knows keeps the
// artist and title taken from its name.
class TAudioReader : public TFileListPropertyReader<TFileListViewAudioInfo> {
public:
    void Read(const std::string& APath, TFileListViewAudioInfo& AResult, const std::atomic<bool>& AStop) override
    {
        TAudioInfo info({}, &AStop);
        info.RemoveLineBreaks = true;
        info.Read(APath);
        AResult.Artist = info.Artist;
        AResult.Title = info.Title;
        AResult.Album = info.Album;
        AResult.Track = info.Track;
        AResult.Year = info.Year;
        AResult.Genre = info.Genre;
        AResult.Comment = info.Comment;
        AResult.Channels = info.Channels;
        AResult.SampleRate = info.SampleRate;
        AResult.BitRate = info.BitRate;
        AResult.Duration = info.DurationExact;
    }
};

// One TDocumentInfo per file: pages, author and title.
class TDocumentReader : public TFileListPropertyReader<TFileListViewDocumentInfo> {
public:
    void Read(const std::string& APath, TFileListViewDocumentInfo& AResult, const std::atomic<bool>& AStop) override
    {
        TDocumentInfo info;
        info.Stop = &AStop;
        if (!info.Read(APath))
            return;
        AResult.PageCount = info.PageCount;
        AResult.Author = info.MetaAuthor;
        AResult.Title = info.MetaTitle;
    }
};

class TVolumeReader : public TFileListPropertyReader<TFileListViewVolumeInfo> {
public:
    void Read(const std::string& APath, TFileListViewVolumeInfo& AResult, const std::atomic<bool>&) override
    {
        TVolumeInfo info;
        info.Load(APath);
        // Files of one volume come in runs: their records share one name.
        if (FLastName != info.VolumeName())
            FLastName = info.VolumeName();
        AResult.VolumeName = FLastName;
    }

private:
    TSharedText FLastName;
};

class TImageReader : public TFileListPropertyReader<TFileListViewImageInfo> {
public:
    void Read(const std::string& APath, TFileListViewImageInfo& AResult, const std::atomic<bool>& AStop) override
    {
        TImageInfo info;
        info.Read(APath, &AStop);
        AResult.Width = info.Width;
        AResult.Height = info.Height;
        AResult.AspectRatio = info.AspectRatioFactor;
        AResult.ColorDepth = info.ColorDepth;
        AResult.ResolutionHoriz = info.ResolutionX;
        AResult.ResolutionVert = info.ResolutionY;
        AResult.ResolutionUnit = info.ResolutionUnit;
        AResult.ImageCount = info.ImageCount;
    }
};

class TVideoReader : public TFileListPropertyReader<TFileListViewVideoInfo> {
public:
    void Read(const std::string& APath, TFileListViewVideoInfo& AResult, const std::atomic<bool>& AStop) override
    {
        TVideoInfo info;
        info.Read(APath, &AStop);
        AResult.Width = info.Width;
        AResult.Height = info.Height;
        AResult.Duration = info.DurationExact;
        AResult.AspectRatio = info.AspectRatioFactor;
        AResult.FramesPerSecond = info.FramesPerSecond;
    }
};

// One attribute object serves the whole run.
class TAttributeReader : public TFileListPropertyReader<TFileListViewAttributeInfo> {
public:
    void Read(const std::string& APath, TFileListViewAttributeInfo& AResult, const std::atomic<bool>& AStop) override
    {
        FInfo.Read(APath, &AStop);
        AResult.Link = FInfo.Link;
        AResult.Rating = FInfo.Rating;
    }

private:
    TAttributeInfo FInfo;
};

// --- Records by kind ------------------------------------------------------------

template <typename TRecord>
struct TKindOf;
template <>
struct TKindOf<TFileListViewAudioInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderAudio;
    static auto& Records(TFileListViewCore& AList) { return AList.AudioInfos; }
};
template <>
struct TKindOf<TFileListViewVideoInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderVideo;
    static auto& Records(TFileListViewCore& AList) { return AList.VideoInfos; }
};
template <>
struct TKindOf<TFileListViewImageInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderImage;
    static auto& Records(TFileListViewCore& AList) { return AList.ImageInfos; }
};
template <>
struct TKindOf<TFileListViewTextInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderText;
    static auto& Records(TFileListViewCore& AList) { return AList.TextInfos; }
};
template <>
struct TKindOf<TFileListViewDocumentInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderDocument;
    static auto& Records(TFileListViewCore& AList) { return AList.DocumentInfos; }
};
template <>
struct TKindOf<TFileListViewAttributeInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderAttributes;
    static auto& Records(TFileListViewCore& AList) { return AList.AttributeInfos; }
};
template <>
struct TKindOf<TFileListViewVolumeInfo> {
    static constexpr TFileListViewReaderKind Kind = flvReaderVolume;
    static auto& Records(TFileListViewCore& AList) { return AList.VolumeInfos; }
};

// A reader's result replaces the record; the record keeps its own path (and
// the attribute record its index) and is read.
template <typename TRecord>
void CopyResult(TRecord& ARecord, TRecord&& AResult)
{
    TSharedText path = std::move(ARecord.FilePath);
    ARecord = std::move(AResult);
    ARecord.FilePath = std::move(path);
    ARecord.Done = true;
}

void CopyResult(TFileListViewAttributeInfo& ARecord, TFileListViewAttributeInfo&& AResult)
{
    const std::int32_t index = ARecord.RecordIndex;
    TSharedText path = std::move(ARecord.FilePath);
    ARecord = std::move(AResult);
    ARecord.FilePath = std::move(path);
    ARecord.RecordIndex = index;
    ARecord.Done = true;
}

template <typename TRecord>
struct TReadResult {
    std::int32_t RecordIndex = 0;
    TSharedText FilePath;
    TRecord Result;
};

using TCheckSumQueue = std::shared_ptr<const TFileListViewCheckSumTempInfoArray>;

// Files handed over together: the queue's positions [First, First + Count),
// and for each of them in turn, for each slot the run makes for it (in the
// order of the algorithms), a length byte and that many digest bytes. A
// length 0 is a digest that could not be made.
struct TCheckSumBatch {
    std::size_t First = 0;
    std::size_t Count = 0;
    std::vector<std::uint8_t> Digests;
};

// A batch goes to the GUI thread when the hand-over interval is up or when
// it holds this many bytes, whichever comes first: small files hash faster
// than a second's digests should be held.
constexpr std::size_t kCheckSumBatchBytes = std::size_t{1} << 20;
// Batches posted and not yet handed over, at most. Beyond that the reader
// waits: a GUI thread busy with something else would otherwise gather the
// digests of the whole run in its event queue.
constexpr int kCheckSumBatchesInFlight = 1;
// Files the workers may run ahead of the hand-over, at most; their digests
// wait in a ring of this many cells.
constexpr std::size_t kCheckSumWindow = 4096;

// Room for a batch's digests at once: the last file may pass the limit by
// all eight slots at their longest.
std::shared_ptr<TCheckSumBatch> NewCheckSumBatch(std::size_t AFirst)
{
    auto batch = std::make_shared<TCheckSumBatch>();
    batch->First = AFirst;
    batch->Digests.reserve(kCheckSumBatchBytes + kCheckSumSlots * (kMaxDigestBytes + 1));
    return batch;
}

using TAlgorithmSlots = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The hasher FileCheckSumHasher gives. The reader recognises it and reads each
// file once for all the algorithms shown instead of once per algorithm.
struct TFileDigestHasher {
    std::string operator()(const std::string& APath, std::int32_t AAlgorithmID, const std::atomic<bool>& AStop) const
    {
        return GetFileHash(APath, AAlgorithmID, 16, AStop);
    }
};

// A FIFO, socket or device where a file was listed: never handed to a reader,
// reading it could block for ever.
bool IsSpecialFile(const std::string& APath)
{
    struct stat st {};
    return ::stat(APath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// What a reader thread knows of its run and its list. The list pointer is
// only used inside the queued calls, which run on the GUI thread.
struct TReadOutWorker {
    TFileListViewCore* List = nullptr;
    QObject* Context = nullptr;
    TFileListViewReaderKind Kind = flvReaderAudio;
    std::uint64_t RunID = 0;
    std::uint64_t Generation = 0;
    std::shared_ptr<std::atomic<bool>> Stop;
    TFileListTickCount Tick;

    bool Stopped() const { return Stop->load(std::memory_order_relaxed); }

    // Runs AFunc on the GUI thread, through the list's ReadOutArrived.
    template <typename TFunc>
    void Post(TFunc AFunc) const
    {
        QMetaObject::invokeMethod(
            Context, [list = List, call = std::move(AFunc)]() mutable { list->ReadOutArrived(std::move(call)); },
            Qt::QueuedConnection);
    }

    // The run is over: the done step runs on the GUI thread after every
    // hand-over posted before it. Without it the kind would stay busy for
    // good, so a post that fails for want of memory is tried again a while,
    // unless the run was stopped. A stopped run still posts once: a list
    // that was emptied waits for it, and a list going away joins the thread
    // before the context and its queued calls go.
    void PostDone() const noexcept
    {
        TFileListViewCore* list = List;
        const TFileListViewReaderKind kind = Kind;
        const std::uint64_t runID = RunID;
        for (int attempt = 0; attempt < 100; ++attempt) {
            try {
                Post([list, kind, runID] { list->ReadOutRunDone(kind, runID); });
                return;
            } catch (...) {
                if (Stopped())
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
};

bool RunIsCurrent(TFileListViewCore& AList, TFileListViewReaderKind AKind, std::uint64_t ARunID,
                  std::uint64_t AGeneration)
{
    auto& state = AList.ReadOutState();
    return state.Runs[static_cast<std::size_t>(AKind)].ID == ARunID && state.ListGeneration == AGeneration;
}

template <typename TRecord>
void HandOverRecords(TFileListViewCore& AList, std::uint64_t ARunID, std::uint64_t AGeneration,
                     std::vector<TReadResult<TRecord>>& ABatch)
{
    constexpr TFileListViewReaderKind kind = TKindOf<TRecord>::Kind;
    if (ABatch.empty() || !RunIsCurrent(AList, kind, ARunID, AGeneration))
        return;
    auto& records = TKindOf<TRecord>::Records(AList);
    std::int32_t first = INT32_MAX;
    std::int32_t last = -1;
    for (auto& result : ABatch) {
        const auto index = static_cast<std::size_t>(result.RecordIndex);
        // A record of another file means the list changed under the run.
        if (result.RecordIndex < 0 || index >= records.size() || records[index].FilePath != result.FilePath)
            continue;
        CopyResult(records[index], std::move(result.Result));
        first = std::min(first, result.RecordIndex);
        last = std::max(last, result.RecordIndex);
    }
    AList.ReadOutHandedOver(kind, first, last);
}

// The body of the record readers (all kinds but checksums). With
// AByRecordIndex (audio) the hand-over is tested after odd record indexes,
// otherwise after odd queue positions.
template <typename TRecord>
void RunRecordReader(const TReadOutWorker& AWorker, const TFileListViewThreadFileList& AQueue,
                     const TFileListPropertyReaderFactory<TRecord>& AFactory, bool AByRecordIndex)
{
    using TBatch = std::vector<TReadResult<TRecord>>;
    const auto handOver = [&AWorker](std::shared_ptr<TBatch> ABatch) {
        TFileListViewCore* list = AWorker.List;
        const std::uint64_t runID = AWorker.RunID, generation = AWorker.Generation;
        AWorker.Post([list, runID, generation, ABatch] { HandOverRecords<TRecord>(*list, runID, generation, *ABatch); });
    };
    try {
        std::unique_ptr<TFileListPropertyReader<TRecord>> reader;
        bool factoryFailed = false;
        try {
            if (AFactory)
                reader = AFactory();
        } catch (...) {
            // No reader this run: the records stay unread for a later one.
            factoryFailed = true;
        }
        auto batch = std::make_shared<TBatch>();
        std::uint64_t t0 = AWorker.Tick();
        for (std::size_t pos = 0; pos < AQueue.size() && !AWorker.Stopped(); ++pos) {
            const TFileListViewThreadFileRec& file = AQueue[pos];
            if (!factoryFailed) {
                const std::string path = file.FilePath;
                TReadResult<TRecord> result{file.RecordIndex, file.FilePath, ClearedReadResult<TRecord>(path)};
                // A special file never reaches a reader; it and a file whose
                // read throws keep the cleared result, and are read all the
                // same, or every launch would queue them again.
                try {
                    if (reader && !IsSpecialFile(path))
                        reader->Read(path, result.Result, *AWorker.Stop);
                } catch (...) {
                    result.Result = ClearedReadResult<TRecord>(path);
                }
                // A stopped read's result is no result.
                if (!AWorker.Stopped())
                    batch->push_back(std::move(result));
            }
            const bool test = AByRecordIndex ? (file.RecordIndex % 2 != 0) : (pos % 2 != 0);
            if (test && !batch->empty() && AWorker.Tick() - t0 > kHandOverIntervalMs) {
                handOver(std::move(batch));
                batch = std::make_shared<TBatch>();
                t0 = AWorker.Tick();
            }
        }
        if (!batch->empty() && !AWorker.Stopped())
            handOver(std::move(batch));
    } catch (...) {
        // Out of memory or the like: the done step still comes.
    }
    AWorker.PostDone();
}

bool IsNeeded(const TFileListViewCheckSumTempInfo& AItem, std::int32_t ASlot)
{
    return (AItem.Missing & (1u << ASlot)) != 0;
}

void HandOverCheckSums(TFileListViewCore& AList, std::uint64_t ARunID, std::uint64_t AGeneration,
                       const TAlgorithmSlots& AAlgorithms, const TFileListViewCheckSumTempInfoArray& AQueue,
                       const TCheckSumBatch& ABatch)
{
    if (ABatch.Count == 0 || !RunIsCurrent(AList, flvReaderCheckSums, ARunID, AGeneration))
        return;
    auto& state = AList.ReadOutState();
    auto& records = AList.CheckSumInfos;
    const std::uint8_t* at = ABatch.Digests.data();
    const std::uint8_t* const end = at + ABatch.Digests.size();
    std::int32_t first = INT32_MAX;
    std::int32_t last = -1;
    for (std::size_t pos = ABatch.First; pos < ABatch.First + ABatch.Count; ++pos) {
        const TFileListViewCheckSumTempInfo& item = AQueue[pos];
        first = std::min(first, item.RecordIndex);
        last = std::max(last, item.RecordIndex);
        const auto index = static_cast<std::size_t>(item.RecordIndex);
        // A record of another file means the list changed under the run.
        const bool ours = item.RecordIndex >= 0 && index < records.size() && index < state.CheckSumPaths.size() &&
                          state.CheckSumPaths[index] == item.FilePath;
        bool failed = false;
        for (const auto& [id, slot] : AAlgorithms) {
            if (!IsNeeded(item, slot))
                continue;
            if (at == end)
                return;
            const std::size_t length = *at++;
            if (length > static_cast<std::size_t>(end - at))
                return;
            if (length == 0)
                failed = true;
            else if (ours)
                records.Set(item.RecordIndex, slot, {at, length});
            at += length;
        }
        if (ours && failed)
            state.CheckSumFailed.insert(item.RecordIndex);
    }
    AList.ReadOutHandedOver(flvReaderCheckSums, first, last);
}

// Appends one digest to ADigests: its length and its bytes, or a length 0
// for no text (or one that is no digest). True when it was a digest.
bool AppendDigest(std::vector<std::uint8_t>& ADigests, std::string_view AText)
{
    const std::size_t at = ADigests.size();
    ADigests.push_back(0);
    if (AText.empty() || !AppendDigestFromHex(AText, ADigests))
        return false;
    ADigests[at] = static_cast<std::uint8_t>(ADigests.size() - at - 1);
    return true;
}

// A length 0 for every slot the item needs: a file without digests.
void AppendNoDigests(std::vector<std::uint8_t>& ADigests, const TFileListViewCheckSumTempInfo& AItem,
                     const TAlgorithmSlots& AAlgorithms)
{
    for (const auto& [id, slot] : AAlgorithms)
        if (IsNeeded(AItem, slot))
            ADigests.push_back(0);
}

// Appends the digests of one queued file that are still missing to
// ADigests, as a batch holds them; true when one of them could not be made
// this run. Safe on any thread with the default hasher.
bool HashCheckSumItem(const TFileListViewCheckSumTempInfo& AItem, const TAlgorithmSlots& AAlgorithms,
                      const TFileListCheckSumHasher& AHasher, bool AOnePass, const std::atomic<bool>& AStop,
                      std::vector<std::uint8_t>& ADigests)
{
    bool failed = false;
    if (AOnePass) {
        std::vector<std::int32_t> ids;
        for (const auto& [id, slot] : AAlgorithms)
            if (IsNeeded(AItem, slot))
                ids.push_back(id);
        std::vector<std::string> digests;
        try {
            if (!ids.empty())
                digests = GetFileHashes(AItem.FilePath, ids, 16, AStop);
        } catch (...) {
            digests.clear();
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
            // Gone, unreadable or stopped: no digest will come this run.
            if (!AppendDigest(ADigests, i < digests.size() ? std::string_view(digests[i]) : std::string_view()))
                failed = true;
        return failed;
    }
    for (const auto& [id, slot] : AAlgorithms) {
        if (!IsNeeded(AItem, slot))
            continue;
        std::string digest;
        // After a failure the file's other digests are not tried.
        if (!failed) {
            try {
                digest = AHasher ? AHasher(AItem.FilePath, id, AStop) : std::string();
            } catch (...) {
                digest.clear();
            }
        }
        if (!AppendDigest(ADigests, digest))
            // Gone, unreadable or stopped: no digest will come this run.
            failed = true;
    }
    return failed;
}

// Hashes the queue's files on up to AWorkers threads at once and hands the
// results over in queue order, so the progress and the records fill as with
// one thread. The workers take the next file from a shared counter and put
// its digests into a ring of cells, at most a window of files ahead of the
// one handed over next; the run's own thread only hands over (it hashes
// itself only when no worker could be made), so it never holds the progress
// back behind a large file of its own.
class TCheckSumPool {
public:
    TCheckSumPool(const TFileListViewCheckSumTempInfoArray& AQueue, const TAlgorithmSlots& AAlgorithms,
                  std::atomic<bool>& AStop)
        : FQueue(AQueue), FAlgorithms(AAlgorithms), FStop(AStop),
          FWindow(std::max<std::size_t>(1, std::min(kCheckSumWindow, AQueue.size()))), FCells(FWindow)
    {
    }
    ~TCheckSumPool()
    {
        // Left early (out of memory, say): the run's stop flag ends the
        // workers' reads, or the join would wait for whole files.
        if (FNext.load() < FQueue.size())
            FStop.store(true);
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FRoom.notify_all();
        for (auto& thread : FThreads)
            thread.join();
    }
    TCheckSumPool(const TCheckSumPool&) = delete;
    TCheckSumPool& operator=(const TCheckSumPool&) = delete;

    // Starts up to ACount threads; fewer where none can be made.
    void Start(std::size_t ACount)
    {
        for (std::size_t i = 0; i < ACount; ++i) {
            try {
                FThreads.emplace_back([this] {
                    while (HashNext()) {
                    }
                    // A stopped worker leaves files unclaimed: the thread
                    // waiting for one of them must wake and see the stop.
                    {
                        std::lock_guard lock(FMutex);
                    }
                    FDone.notify_all();
                });
            } catch (...) {
                break;
            }
        }
    }

    // Waits for the file at APos (hashing itself when no worker runs) and
    // appends its digests to ADigests; false when the run was stopped first.
    bool Take(std::size_t APos, std::vector<std::uint8_t>& ADigests)
    {
        TCell& cell = FCells[APos % FWindow];
        std::unique_lock lock(FMutex);
        while (cell.DoneAt != APos + 1) {
            if (FStop.load(std::memory_order_relaxed))
                return false;
            if (FThreads.empty()) {
                lock.unlock();
                HashNext();
                lock.lock();
                continue;
            }
            FDone.wait(lock, [&] { return cell.DoneAt == APos + 1 || FStop.load(std::memory_order_relaxed); });
        }
        if (cell.Broken)
            AppendNoDigests(ADigests, FQueue[APos], FAlgorithms);
        else
            ADigests.insert(ADigests.end(), cell.Digests.begin(), cell.Digests.end());
        FTaken = APos + 1;
        lock.unlock();
        FRoom.notify_all();
        return true;
    }

private:
    struct TCell {
        std::size_t DoneAt = 0; // the queue position + 1 whose digests it holds
        bool Broken = false;    // that file's hashing failed as a whole
        std::vector<std::uint8_t> Digests;
    };

    // Hashes the next unclaimed file; false when none is left or the run stops.
    bool HashNext()
    {
        if (FStop.load(std::memory_order_relaxed))
            return false;
        const std::size_t pos = FNext.fetch_add(1);
        if (pos >= FQueue.size())
            return false;
        TCell& cell = FCells[pos % FWindow];
        {
            // The cell is free once the file a window before it was taken.
            std::unique_lock lock(FMutex);
            FRoom.wait(lock, [&] { return pos < FTaken + FWindow || FFinished || FStop.load(); });
            if (FFinished || FStop.load())
                return false;
        }
        bool broken = false;
        cell.Digests.clear();
        static const TFileListCheckSumHasher kNoHasher;
        try {
            HashCheckSumItem(FQueue[pos], FAlgorithms, kNoHasher, true, FStop, cell.Digests);
        } catch (...) {
            // Out of memory or the like: this file has no digests this run.
            broken = true;
        }
        {
            std::lock_guard lock(FMutex);
            cell.Broken = broken;
            cell.DoneAt = pos + 1;
        }
        FDone.notify_all();
        return true;
    }

    const TFileListViewCheckSumTempInfoArray& FQueue;
    const TAlgorithmSlots& FAlgorithms;
    std::atomic<bool>& FStop;
    const std::size_t FWindow;
    std::vector<TCell> FCells;
    std::atomic<std::size_t> FNext{0};
    // Guarded by FMutex:
    std::size_t FTaken = 0;
    bool FFinished = false;
    std::mutex FMutex;
    std::condition_variable FDone;
    std::condition_variable FRoom;
    std::vector<std::thread> FThreads;
};

// Batches posted to the GUI thread whose hand-over has not run yet.
struct TBatchesInFlight {
    std::mutex Mutex;
    std::condition_variable Changed;
    int Count = 0;

    // Waits until one more may be posted (or the run stops) and counts it.
    void Enter(const std::atomic<bool>& AStop)
    {
        std::unique_lock lock(Mutex);
        while (Count >= kCheckSumBatchesInFlight && !AStop.load(std::memory_order_relaxed))
            // The stop flag is set without a word to this thread.
            Changed.wait_for(lock, std::chrono::milliseconds(50));
        ++Count;
    }
    void Leave()
    {
        {
            std::lock_guard lock(Mutex);
            --Count;
        }
        Changed.notify_all();
    }
};

// Rides along with a posted batch: the batch stops counting when its
// queued call has run, or was dropped unrun.
struct TBatchTicket {
    std::shared_ptr<TBatchesInFlight> InFlight;
    ~TBatchTicket() { InFlight->Leave(); }
};

void RunCheckSumReader(const TReadOutWorker& AWorker, const TCheckSumQueue& AQueue,
                       const std::shared_ptr<const TAlgorithmSlots>& AAlgorithms, const TFileListCheckSumHasher& AHasher,
                       std::size_t AWorkers)
{
    const auto inFlight = std::make_shared<TBatchesInFlight>();
    const auto handOver = [&AWorker, &AAlgorithms, &AQueue, &inFlight](std::shared_ptr<const TCheckSumBatch> ABatch) {
        inFlight->Enter(*AWorker.Stop);
        auto ticket = std::make_shared<TBatchTicket>();
        ticket->InFlight = inFlight;
        TFileListViewCore* list = AWorker.List;
        const std::uint64_t runID = AWorker.RunID, generation = AWorker.Generation;
        AWorker.Post([list, runID, generation, algorithms = AAlgorithms, queue = AQueue, ABatch, ticket] {
            HandOverCheckSums(*list, runID, generation, *algorithms, *queue, *ABatch);
        });
    };
    const TFileListViewCheckSumTempInfoArray& queue = *AQueue;
    // A hasher of the caller's own may not be safe on several threads: it
    // keeps to this one.
    const bool onePass = AHasher.target<TFileDigestHasher>() != nullptr;
    if (!onePass)
        AWorkers = 1;
    AWorkers = std::min(AWorkers, queue.size());
    try {
        std::unique_ptr<TCheckSumPool> pool;
        if (AWorkers > 1) {
            pool = std::make_unique<TCheckSumPool>(queue, *AAlgorithms, *AWorker.Stop);
            pool->Start(AWorkers);
        }
        auto batch = NewCheckSumBatch(0);
        std::uint64_t t0 = AWorker.Tick();
        for (std::size_t pos = 0; pos < queue.size(); ++pos) {
            if (AWorker.Stopped())
                break;
            if (pool) {
                if (!pool->Take(pos, batch->Digests))
                    break;
            } else {
                HashCheckSumItem(queue[pos], *AAlgorithms, AHasher, onePass, *AWorker.Stop, batch->Digests);
            }
            ++batch->Count;
            if (AWorker.Tick() - t0 > kHandOverIntervalMs || batch->Digests.size() >= kCheckSumBatchBytes) {
                handOver(std::move(batch));
                batch = NewCheckSumBatch(pos + 1);
                t0 = AWorker.Tick();
            }
        }
        if (batch->Count > 0 && !AWorker.Stopped())
            handOver(std::move(batch));
    } catch (...) {
    }
    AWorker.PostDone();
}

} // namespace

bool IsAudioRecordExt(std::string_view AExt)
{
    for (std::string_view ext : kAudioRecordExts)
        if (AExt == ext)
            return true;
    return false;
}

void SetAudioNamesFromPath(TFileListViewAudioInfo& ARecord, std::string_view AFilePath)
{
    const std::string name = ExtractFileNameNoExt(AFilePath);
    const auto dash = name.find(" - ");
    if (dash != std::string::npos) {
        ARecord.Artist = TrimChars(name.substr(0, dash), TCharSet(" "));
        ARecord.Title = TrimChars(name.substr(dash + 3), TCharSet(" "));
    } else {
        ARecord.Title = name;
    }
}

TFileListViewAudioInfo NewAudioRecord(const TSharedText& AFilePath)
{
    TFileListViewAudioInfo audio;
    audio.FilePath = AFilePath;
    SetAudioNamesFromPath(audio, AFilePath);
    return audio;
}

// --- Public helpers --------------------------------------------------------------

TFileListPropertyReaderFactory<TFileListViewTextInfo> TextReaderFactory()
{
    return [] { return std::make_unique<TTextReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewAudioInfo> AudioInfoReaderFactory()
{
    return [] { return std::make_unique<TAudioReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewDocumentInfo> DocumentReaderFactory()
{
    return [] { return std::make_unique<TDocumentReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewVolumeInfo> VolumeReaderFactory()
{
    return [] { return std::make_unique<TVolumeReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewImageInfo> ImageReaderFactory()
{
    return [] { return std::make_unique<TImageReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewVideoInfo> VideoReaderFactory()
{
    return [] { return std::make_unique<TVideoReader>(); };
}

TFileListPropertyReaderFactory<TFileListViewAttributeInfo> AttributeReaderFactory()
{
    return [] { return std::make_unique<TAttributeReader>(); };
}

TFileListCheckSumHasher FileCheckSumHasher()
{
    return TFileDigestHasher();
}

TFileListTickCount SteadyTickCount()
{
    return [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
}

bool CheckSumColumnAlgorithm(TFileListViewColumnType AKind, std::int32_t& AAlgorithmID, std::int32_t& ASlot)
{
    const std::int32_t slot = CheckSumColumnSlot(AKind);
    if (slot < 0)
        return false;
    AAlgorithmID = kCheckSumAlgorithms[slot];
    ASlot = slot;
    return true;
}

// --- Launching ------------------------------------------------------------------------

namespace {

// Starts a reader thread for a kind; the body runs on it.
void StartRun(TFileListViewCore& AList, TFileListViewReaderKind AKind,
              std::function<void(const TReadOutWorker&)> ABody)
{
    auto& state = AList.ReadOutState();
    auto& run = state.Runs[static_cast<std::size_t>(AKind)];
    TReadOutWorker worker;
    worker.List = &AList;
    worker.Context = state.Context.get();
    worker.Kind = AKind;
    worker.RunID = state.NextRunID++;
    worker.Generation = state.ListGeneration;
    worker.Stop = std::make_shared<std::atomic<bool>>(false);
    worker.Tick = AList.ReadOutTickCount ? AList.ReadOutTickCount : SteadyTickCount();
    run.ID = worker.RunID;
    run.Stop = worker.Stop;
    run.Thread.reset(QThread::create([worker, body = std::move(ABody)] { body(worker); }));
    run.Thread->setStackSize(state.ReaderStackSize);
    AList.ReaderBusy[static_cast<std::size_t>(AKind)] = true;
    // This run sees everything asked for so far.
    AList.ReaderRestartPending[static_cast<std::size_t>(AKind)] = false;
    run.Thread->start();
    // Neither running nor finished: no thread could be made (out of
    // resources). The run ends at once, or the kind would stay busy for good.
    if (!run.Thread->isRunning() && !run.Thread->isFinished())
        AList.ReadOutRunDone(AKind, worker.RunID);
}

// A checksum queue key: the candidate's size band (Size div 100), its entry
// and whether it gets a new record, ordered by band and then by entry, which
// is the stable ordering by band. Packed into one number where every band
// fits 32 bits (files below about 400 GiB), else kept wide.
struct TPackedCheckSumKey {
    std::uint64_t Value = 0;
    static bool Fits(std::int64_t ABand) { return ABand >= 0 && ABand <= 0xFFFFFFFF; }
    static TPackedCheckSumKey Make(std::int64_t ABand, std::size_t AEntry, bool ANew)
    {
        return {(static_cast<std::uint64_t>(ABand) << 32) | (static_cast<std::uint64_t>(AEntry) << 1) |
                (ANew ? 1u : 0u)};
    }
    std::size_t Entry() const { return static_cast<std::size_t>((Value & 0xFFFFFFFFu) >> 1); }
    bool New() const { return (Value & 1u) != 0; }
    bool operator<(const TPackedCheckSumKey& AOther) const { return Value < AOther.Value; }
};

struct TWideCheckSumKey {
    std::int64_t Band = 0;
    std::uint32_t EntryAndNew = 0;
    static TWideCheckSumKey Make(std::int64_t ABand, std::size_t AEntry, bool ANew)
    {
        return {ABand, static_cast<std::uint32_t>((AEntry << 1) | (ANew ? 1u : 0u))};
    }
    std::size_t Entry() const { return EntryAndNew >> 1; }
    bool New() const { return (EntryAndNew & 1u) != 0; }
    bool operator<(const TWideCheckSumKey& AOther) const
    {
        return Band != AOther.Band ? Band < AOther.Band : EntryAndNew < AOther.EntryAndNew;
    }
};

// Packed keys ordered by their band (the upper 32 bits), keeping the order
// of keys of one band: a counting sort over 16-bit digits, one pass where
// every band is below 65,536.
void SortByBand(TLargeArray<TPackedCheckSumKey>& AKeys)
{
    std::uint64_t widest = 0;
    for (const TPackedCheckSumKey& key : AKeys)
        widest |= key.Value >> 32;
    TLargeArray<TPackedCheckSumKey> other(AKeys.size());
    std::vector<std::size_t> starts(std::size_t(1) << 16);
    for (std::uint32_t shift = 32; shift < 64 && (shift == 32 || (widest >> (shift - 32)) != 0); shift += 16) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const TPackedCheckSumKey& key : AKeys)
            ++starts[(key.Value >> shift) & 0xFFFFu];
        std::size_t at = 0;
        for (std::size_t& start : starts)
            at += std::exchange(start, at);
        for (const TPackedCheckSumKey& key : AKeys)
            other[starts[(key.Value >> shift) & 0xFFFFu]++] = key;
        AKeys.swap(other);
    }
}

// The checksum launcher's queue, small files first. A long list is gone
// over in parts side by side (finding the candidates, ordering them, making
// their queue items); the entries learn their new record indexes on the
// calling thread. The result is that of one pass: records are numbered in
// queue order.
class TCheckSumLaunch {
public:
    TCheckSumLaunch(TFileListViewItems& AItems, TFileListViewCheckSumInfoArray& ARecords,
                    TFileListViewCore::TReadOutState& AState, const TAlgorithmSlots& AAlgorithms, bool AFollowUp,
                    std::size_t ARowsPerThread)
        : FItems(AItems), FRecords(ARecords), FState(AState), FAlgorithms(AAlgorithms), FFollowUp(AFollowUp),
          FRowsPerThread(ARowsPerThread)
    {
        for (const auto& [id, slot] : FAlgorithms)
            FNeeded = static_cast<std::uint8_t>(FNeeded | (1u << slot));
    }

    // The queue of the entries from AStart to the last one.
    TCheckSumQueue Build(std::size_t AStart)
    {
        const std::size_t count = FItems.size() - AStart;
        const std::size_t parts = PartsFor(count, FRowsPerThread);
        std::vector<std::size_t> found(parts, 0);
        std::vector<char> packed(parts, 1);
        RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            for (std::size_t i = ABegin; i < AEnd; ++i) {
                const TFileListViewItem& item = FItems[AStart + i];
                bool isNew = false;
                if (!Queued(item, isNew))
                    continue;
                ++found[APart];
                if (!TPackedCheckSumKey::Fits(item.Size / 100))
                    packed[APart] = 0;
            }
        });
        if (std::all_of(packed.begin(), packed.end(), [](char AFits) { return AFits != 0; }))
            return Build<TPackedCheckSumKey>(AStart, found);
        return Build<TWideCheckSumKey>(AStart, found);
    }

private:
    // The needed slots the record lacks.
    std::uint8_t Missing(std::int32_t AIndex) const
    {
        std::uint8_t missing = 0;
        for (const auto& [id, slot] : FAlgorithms)
            if (!FRecords.Has(AIndex, slot))
                missing = static_cast<std::uint8_t>(missing | (1u << slot));
        return missing;
    }

    // Whether the entry is queued; ANew: with a record still to be made.
    bool Queued(const TFileListViewItem& AItem, bool& ANew) const
    {
        ANew = false;
        if (AItem.IsFolder)
            return false;
        const std::int32_t index = AItem.CheckSumInfoIndex;
        if (index == flvNoRecord) {
            ANew = true;
            return true;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= FRecords.size())
            return false;
        // A file that just failed would only fail again.
        if (FFollowUp && FState.CheckSumFailedLastRun.count(index))
            return false;
        return Missing(index) != 0;
    }

    template <typename TKey>
    TCheckSumQueue Build(std::size_t AStart, const std::vector<std::size_t>& AFound)
    {
        const std::size_t count = FItems.size() - AStart;
        const std::size_t parts = AFound.size();
        std::vector<std::size_t> offsets(parts + 1, 0);
        for (std::size_t part = 0; part < parts; ++part)
            offsets[part + 1] = offsets[part] + AFound[part];
        TLargeArray<TKey> keys(offsets[parts]);
        RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            std::size_t out = offsets[APart];
            for (std::size_t i = ABegin; i < AEnd; ++i) {
                const TFileListViewItem& item = FItems[AStart + i];
                bool isNew = false;
                if (Queued(item, isNew))
                    keys[out++] = TKey::Make(item.Size / 100, AStart + i, isNew);
            }
        });
        const std::size_t keyParts = PartsFor(keys.size(), FRowsPerThread);
        // The keys were made in entry order: ordered by band alone, stably,
        // they stand in the order of (band, entry).
        if constexpr (std::is_same_v<TKey, TPackedCheckSumKey>)
            SortByBand(keys);
        else
            SortInParts(keys, std::less<TKey>(), keyParts);

        // New records, numbered in queue order: each part starts after the
        // new ones of the parts before it.
        std::vector<std::size_t> newBefore(keyParts + 1, 0);
        RunInParts(keys.size(), keyParts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            newBefore[APart + 1] = static_cast<std::size_t>(
                std::count_if(keys.begin() + static_cast<std::ptrdiff_t>(ABegin),
                              keys.begin() + static_cast<std::ptrdiff_t>(AEnd), [](const TKey& AKey) { return AKey.New(); }));
        });
        for (std::size_t part = 0; part < keyParts; ++part)
            newBefore[part + 1] += newBefore[part];
        const std::size_t first = FRecords.Append(newBefore[keyParts]);
        FState.CheckSumPaths.resize(FRecords.size());

        // The queue's record numbers in queue order, and each entry's place
        // in the queue, so the entries are then read in their own order (a
        // read in queue order jumps over the whole list).
        constexpr std::uint32_t kNotQueued = 0xFFFFFFFFu;
        auto queue = std::make_shared<TFileListViewCheckSumTempInfoArray>(keys.size());
        TLargeArray<std::uint32_t> place(count, kNotQueued);
        RunInParts(keys.size(), keyParts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            std::size_t record = first + newBefore[APart];
            for (std::size_t pos = ABegin; pos < AEnd; ++pos) {
                place[keys[pos].Entry() - AStart] = static_cast<std::uint32_t>(pos);
                (*queue)[pos].RecordIndex = keys[pos].New() ? static_cast<std::int32_t>(record++) : -1;
            }
        });
        // The digests' room is made once the keys are gone: the two are the
        // largest arrays of the launch.
        TLargeArray<TKey>().swap(keys);
        RunInParts(count, PartsFor(count, FRowsPerThread), [&](std::size_t ABegin, std::size_t AEnd, std::size_t) {
            for (std::size_t i = ABegin; i < AEnd; ++i) {
                if (place[i] == kNotQueued)
                    continue;
                TFileListViewItem& item = FItems[AStart + i];
                TFileListViewCheckSumTempInfo& file = (*queue)[place[i]];
                file.FilePath = item.FilePath;
                if (file.RecordIndex >= 0) {
                    FState.CheckSumPaths[static_cast<std::size_t>(file.RecordIndex)] = item.FilePath;
                    item.CheckSumInfoIndex = file.RecordIndex;
                    file.Missing = FNeeded;
                } else {
                    file.RecordIndex = item.CheckSumInfoIndex;
                    file.Missing = Missing(item.CheckSumInfoIndex);
                }
            }
        });
        TLargeArray<std::uint32_t>().swap(place);
        for (const auto& [id, slot] : FAlgorithms)
            FRecords.ReserveSlot(slot);
        return queue;
    }

    TFileListViewItems& FItems;
    TFileListViewCheckSumInfoArray& FRecords;
    TFileListViewCore::TReadOutState& FState;
    const TAlgorithmSlots& FAlgorithms;
    const bool FFollowUp;
    const std::size_t FRowsPerThread;
    std::uint8_t FNeeded = 0;
};

} // namespace

bool TFileListViewCore::BeginLaunch(TFileListViewReaderKind AKind)
{
    // A launch may clear records of its kind.
    ReaderValuesChanged(AKind);
    const auto k = static_cast<std::size_t>(AKind);
    if (FItems.empty()) {
        ReaderRestartPending[k] = false;
        // Whatever a running reader still delivers belongs to gone entries.
        ReadOutListEmptied();
        return false;
    }
    if (ReaderBusy[k]) {
        ReaderRestartPending[k] = true;
        return false;
    }
    return true;
}

template <typename TRecord>
void TFileListViewCore::LaunchQueueReader(TFileListViewReaderKind AKind, bool ARescan, TLargeArray<TRecord>& ARecords,
                                          std::int32_t TFileListViewItem::*AIndexField, std::int32_t ACreateMark,
                                          const std::function<bool(const TFileListViewItem&)>& AOfKind,
                                          const TFileListPropertyReaderFactory<TRecord>& AFactory)
{
    if (!BeginLaunch(AKind))
        return;
    const auto count = static_cast<std::int32_t>(FItems.size());
    const auto hasRecord = [&ARecords](std::int32_t AIndex) {
        return AIndex >= 0 && static_cast<std::size_t>(AIndex) < ARecords.size();
    };
    std::int32_t start = -1;
    if (ARescan) {
        start = 0;
    } else {
        for (std::int32_t i = count - 1; i >= 0; --i) {
            const TFileListViewItem& item = FItems[static_cast<std::size_t>(i)];
            if (!AOfKind(item))
                continue;
            const std::int32_t index = item.*AIndexField;
            if (hasRecord(index) && ARecords[static_cast<std::size_t>(index)].Done)
                break;
            if (index == ACreateMark || hasRecord(index))
                start = i;
        }
    }
    TFileListViewThreadFileList queue;
    for (std::int32_t i = std::max(start, 0); start >= 0 && i < count; ++i) {
        TFileListViewItem& item = FItems[static_cast<std::size_t>(i)];
        if (!AOfKind(item))
            continue;
        std::int32_t& index = item.*AIndexField;
        if (index == ACreateMark) {
            TRecord record;
            record.FilePath = item.FilePath;
            ARecords.push_back(std::move(record));
            index = static_cast<std::int32_t>(ARecords.size() - 1);
            AddThreadFile(queue, item.FilePath, index);
        } else if (hasRecord(index) && !ARecords[static_cast<std::size_t>(index)].Done) {
            AddThreadFile(queue, ARecords[static_cast<std::size_t>(index)].FilePath, index);
        }
    }
    if (queue.empty()) {
        ReaderRestartPending[static_cast<std::size_t>(AKind)] = false;
        return;
    }
    StartRun(*this, AKind, [queue = std::move(queue), factory = AFactory](const TReadOutWorker& AWorker) {
        RunRecordReader<TRecord>(AWorker, queue, factory, false);
    });
}

std::int32_t TFileListViewCore::AddThreadFile(TFileListViewThreadFileList& AQueue, const TSharedText& AFilePath,
                                              std::int32_t ARecordIndex)
{
    AQueue.push_back({AFilePath, ARecordIndex});
    return static_cast<std::int32_t>(AQueue.size() - 1);
}

void TFileListViewCore::StartReadOuts()
{
    const TIntArray added = std::move(RecentlyAdded);
    RecentlyAdded.clear();
    if (OnAddingDone)
        OnAddingDone(*this, added);
    if (ReadOutAudioInfo)
        StartReadOutAudio(false);
    if (ReadOutVideoInfo)
        StartReadOutVideo(false);
    if (ReadOutTextInfo)
        StartReadOutText(false);
    if (ReadOutCheckSums)
        StartReadOutCheckSums(false);
    if (ReadOutImageInfo)
        StartReadOutImage(false);
    if (ReadOutDocumentInfo)
        StartReadOutDocument(false);
    if (ReadOutAttributes)
        StartReadOutAttributes(false);
    if (ReadOutVolumeInfo)
        StartReadOutVolume(false);
}

void TFileListViewCore::StartReadOutAudio(bool ARescan)
{
    if (!BeginLaunch(flvReaderAudio))
        return;
    if (ARescan) {
        for (TFileListViewItem& item : FItems) {
            if (item.AudioInfoIndex != flvReadOutWasOff)
                continue;
            if (!IsAudioRecordExt(item.FileExt)) {
                item.AudioInfoIndex = flvNoRecord;
                continue;
            }
            AudioInfos.push_back(NewAudioRecord(item.FilePath));
            item.AudioInfoIndex = static_cast<std::int32_t>(AudioInfos.size() - 1);
        }
    }
    if (AudioInfos.empty() || AudioInfos.back().Done) {
        ReaderRestartPending[flvReaderAudio] = false;
        return;
    }
    std::size_t start = AudioInfos.size();
    while (start > 0 && !AudioInfos[start - 1].Done)
        --start;
    TFileListViewThreadFileList queue;
    for (std::size_t i = start; i < AudioInfos.size(); ++i)
        AddThreadFile(queue, AudioInfos[i].FilePath, static_cast<std::int32_t>(i));
    StartRun(*this, flvReaderAudio, [queue = std::move(queue), factory = AudioReaderFactory](const TReadOutWorker& AWorker) {
        RunRecordReader<TFileListViewAudioInfo>(AWorker, queue, factory, true);
    });
}

void TFileListViewCore::StartReadOutVideo(bool ARescan)
{
    LaunchQueueReader<TFileListViewVideoInfo>(
        flvReaderVideo, ARescan, VideoInfos, &TFileListViewItem::VideoInfoIndex, flvReadOutWasOff,
        [](const TFileListViewItem& AItem) { return AItem.TypeCategory == ftcVideo; }, VideoReaderFactory);
}

void TFileListViewCore::StartReadOutImage(bool ARescan)
{
    LaunchQueueReader<TFileListViewImageInfo>(
        flvReaderImage, ARescan, ImageInfos, &TFileListViewItem::ImageInfoIndex, flvReadOutWasOff,
        [](const TFileListViewItem& AItem) { return AItem.TypeCategory == ftcImage; }, ImageReaderFactory);
}

void TFileListViewCore::StartReadOutDocument(bool ARescan)
{
    LaunchQueueReader<TFileListViewDocumentInfo>(
        flvReaderDocument, ARescan, DocumentInfos, &TFileListViewItem::DocumentInfoIndex, flvReadOutWasOff,
        [](const TFileListViewItem& AItem) {
            return AItem.TypeCategory == ftcDocument || AItem.TypeCategory == ftcWebsite;
        },
        DocumentReaderFactory);
}

void TFileListViewCore::StartReadOutText(bool ARescan)
{
    // Folders have no text to count.
    LaunchQueueReader<TFileListViewTextInfo>(
        flvReaderText, ARescan, TextInfos, &TFileListViewItem::TextInfoIndex, flvNoRecord,
        [](const TFileListViewItem& AItem) { return !AItem.IsFolder; }, TextInfoReaderFactory);
}

void TFileListViewCore::StartReadOutAttributes(bool ARescan)
{
    LaunchQueueReader<TFileListViewAttributeInfo>(
        flvReaderAttributes, ARescan, AttributeInfos, &TFileListViewItem::AttributeInfoIndex, flvNoRecord,
        [](const TFileListViewItem&) { return true; }, AttributeReaderFactory);
}

void TFileListViewCore::StartReadOutVolume(bool ARescan)
{
    LaunchQueueReader<TFileListViewVolumeInfo>(
        flvReaderVolume, ARescan, VolumeInfos, &TFileListViewItem::VolumeInfoIndex, flvNoRecord,
        [](const TFileListViewItem&) { return true; }, VolumeInfoReaderFactory);
}

void TFileListViewCore::StartReadOutCheckSums(bool ARescan)
{
    auto& state = *FReadOut;
    const bool followUp = state.CheckSumFollowUp;
    state.CheckSumFollowUp = false;
    if (!BeginLaunch(flvReaderCheckSums))
        return;
    // Emptying the list dropped the paths with the records; records made
    // elsewhere get no path and so no result.
    state.CheckSumPaths.resize(CheckSumInfos.size());

    auto algorithms = std::make_shared<TAlgorithmSlots>();
    for (std::int32_t column : ShownColumns) {
        if (column < 0 || static_cast<std::size_t>(column) >= FColumnInfos.size())
            continue;
        std::int32_t id = 0, slot = 0;
        if (CheckSumColumnAlgorithm(FColumnInfos[static_cast<std::size_t>(column)].ColumnType, id, slot) &&
            std::none_of(algorithms->begin(), algorithms->end(), [slot](const auto& p) { return p.second == slot; }))
            algorithms->emplace_back(id, slot);
    }
    const auto count = static_cast<std::int32_t>(FItems.size());
    std::int32_t start = 0;
    if (!ARescan) {
        start = count;
        while (start > 0 && FItems[static_cast<std::size_t>(start - 1)].CheckSumInfoIndex == flvNoRecord)
            --start;
    }
    TCheckSumQueue queue;
    if (!algorithms->empty() && start < count)
        queue = TCheckSumLaunch(FItems, CheckSumInfos, state, *algorithms, followUp, RowsPerThread)
                    .Build(static_cast<std::size_t>(start));
    state.CheckSumFailedLastRun.clear();
    if (!queue || queue->empty()) {
        ReaderRestartPending[flvReaderCheckSums] = false;
        return;
    }
    state.CheckSumFailed.clear();
    // More than four threads gain little once the disk or the memory bus
    // is the limit.
    const std::size_t workers = CheckSumWorkers > 0 ? CheckSumWorkers : std::min<std::size_t>(PlatformUsableCPUs(), 4);
    StartRun(*this, flvReaderCheckSums,
             [queue = std::move(queue), algorithms = std::shared_ptr<const TAlgorithmSlots>(algorithms),
              hasher = CheckSumHasher, workers](const TReadOutWorker& AWorker) {
                 RunCheckSumReader(AWorker, queue, algorithms, hasher, workers);
             });
}

// --- Hand-over, done step, status ----------------------------------------------------

void TFileListViewCore::ReadOutHandedOver(TFileListViewReaderKind AKind, std::int32_t ALastRecordIndex)
{
    ReaderValuesChanged(AKind);
    LastReadOutIndex[static_cast<std::size_t>(AKind)] = ALastRecordIndex;
    ReportReadingOutStatus();
    DoReadOutResults();
}

void TFileListViewCore::ReadOutHandedOver(TFileListViewReaderKind AKind, std::int32_t AFirstRecord,
                                          std::int32_t ALastRecord)
{
    ReaderRecordsChanged(AKind, AFirstRecord, ALastRecord);
    LastReadOutIndex[static_cast<std::size_t>(AKind)] = ALastRecord;
    ReportReadingOutStatus();
    DoReadOutResults();
}

namespace {

// So many hand-overs are told apart; older ones count as changing every entry.
constexpr std::size_t kRecordsChangedKept = 256;

std::int32_t RecordOf(const TFileListViewItem& AItem, TFileListViewReaderKind AKind)
{
    switch (AKind) {
    case flvReaderAudio: return AItem.AudioInfoIndex;
    case flvReaderVideo: return AItem.VideoInfoIndex;
    case flvReaderImage: return AItem.ImageInfoIndex;
    case flvReaderText: return AItem.TextInfoIndex;
    case flvReaderDocument: return AItem.DocumentInfoIndex;
    case flvReaderAttributes: return AItem.AttributeInfoIndex;
    case flvReaderCheckSums: return AItem.CheckSumInfoIndex;
    case flvReaderVolume: return AItem.VolumeInfoIndex;
    }
    return flvNoRecord;
}

} // namespace

void TFileListViewCore::ReaderRecordsChanged(TFileListViewReaderKind AKind, std::int32_t AFirst, std::int32_t ALast)
{
    ++FContentGeneration;
    ++FReaderValuesGeneration[static_cast<std::size_t>(AKind)];
    FRecordsChanged.push_back({FContentGeneration, AKind, AFirst, ALast});
    if (FRecordsChanged.size() > kRecordsChangedKept) {
        FAllEntriesChanged = std::max(FAllEntriesChanged, FRecordsChanged.front().Generation);
        FRecordsChanged.pop_front();
    }
}

std::uint64_t TFileListViewCore::EntryValuesStamp(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return FContentGeneration;
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    for (auto change = FRecordsChanged.rbegin(); change != FRecordsChanged.rend(); ++change) {
        if (change->Generation <= FAllEntriesChanged)
            break;
        const std::int32_t record = RecordOf(item, change->Kind);
        if (record != flvNoRecord && record >= change->First && record <= change->Last)
            return change->Generation;
    }
    return FAllEntriesChanged;
}

void TFileListViewCore::ReadOutRunDone(TFileListViewReaderKind AKind, std::uint64_t ARunID)
{
    const auto k = static_cast<std::size_t>(AKind);
    auto& run = FReadOut->Runs[k];
    if (run.ID != ARunID)
        return;
    if (run.Thread) {
        // The body has posted its last call and is returning.
        run.Thread->wait();
        run.Thread.reset();
    }
    run.ID = 0;
    run.Stop.reset();
    ReaderBusy[k] = false;
    if (AKind == flvReaderCheckSums) {
        FReadOut->CheckSumFailedLastRun = std::move(FReadOut->CheckSumFailed);
        FReadOut->CheckSumFailed.clear();
    }
    if (ReaderRestartPending[k]) {
        switch (AKind) {
        case flvReaderAudio: StartReadOutAudio(true); break;
        case flvReaderVideo: StartReadOutVideo(true); break;
        case flvReaderImage: StartReadOutImage(true); break;
        case flvReaderText: StartReadOutText(true); break;
        case flvReaderDocument: StartReadOutDocument(true); break;
        case flvReaderAttributes: StartReadOutAttributes(true); break;
        case flvReaderCheckSums:
            FReadOut->CheckSumFollowUp = true;
            StartReadOutCheckSums(true);
            break;
        case flvReaderVolume: StartReadOutVolume(true); break;
        }
    }
    CheckReadingOutDone();
}

void TFileListViewCore::ReportReadingOutStatus()
{
    if (!OnReadingOutStatus)
        return;
    const std::size_t counts[flvReaderKindCount] = {AudioInfos.size(), VideoInfos.size(),    ImageInfos.size(),
                                                    TextInfos.size(),  DocumentInfos.size(), AttributeInfos.size(),
                                                    CheckSumInfos.size(), VolumeInfos.size()};
    TFileListViewReadingOutStatusInfoArray status;
    std::int32_t current = 0, total = 0;
    for (std::size_t k = 0; k < flvReaderKindCount; ++k) {
        if (!ReaderBusy[k])
            continue;
        TFileListViewReadingOutStatusInfoRec rec;
        rec.Caption = ReaderCaption[k];
        rec.FileCurrent = LastReadOutIndex[k];
        rec.FileCount = static_cast<std::int32_t>(std::min<std::size_t>(counts[k], INT32_MAX));
        current += rec.FileCurrent;
        total += rec.FileCount;
        status.push_back(std::move(rec));
    }
    if (!status.empty())
        OnReadingOutStatus(*this, current, total, status);
}

void TFileListViewCore::CheckReadingOutDone()
{
    if (!IsReadingOutDone())
        return;
    if (OnReadingOutDone)
        OnReadingOutDone(*this);
    DoReadOutResults();
}

void TFileListViewCore::ReadOutListEmptied()
{
    // Nothing reads on for entries that are gone; each stopped run ends with
    // its done step. No wait here: the GUI thread goes on at once.
    for (std::size_t k = 0; k < FReadOut->Runs.size(); ++k) {
        if (FReadOut->Runs[k].Stop)
            FReadOut->Runs[k].Stop->store(true);
        ReaderRestartPending[k] = false;
    }
    ++FReadOut->ListGeneration;
    FReadOut->CheckSumPaths.clear();
    FReadOut->CheckSumFailed.clear();
    FReadOut->CheckSumFailedLastRun.clear();
}

void TFileListViewCore::ReadOutArrived(std::function<void()> ACall)
{
    FReadOut->Held.push_back(std::move(ACall));
    RunHeldReadOuts();
}

void TFileListViewCore::RunHeldReadOuts()
{
    auto& held = FReadOut->Held;
    // A call that lets events through (a listener's message box) may start
    // an output: the rest wait for its end.
    while (!OutputRunning() && !held.empty()) {
        const std::function<void()> call = std::move(held.front());
        held.pop_front();
        call();
    }
}

void TFileListViewCore::ReleaseHeldReadOuts() noexcept
{
    if (FReadOut->Held.empty() || !FReadOut->Context)
        return;
    try {
        QMetaObject::invokeMethod(
            FReadOut->Context.get(), [this] { RunHeldReadOuts(); }, Qt::QueuedConnection);
    } catch (...) {
        // Without memory for the call the held ones run with the next
        // call of a thread, which comes at the latest with its run's end.
    }
}

void TFileListViewCore::StopReadOuts() noexcept
{
    if (!FReadOut)
        return;
    for (auto& run : FReadOut->Runs)
        if (run.Stop)
            run.Stop->store(true);
    for (std::size_t k = 0; k < FReadOut->Runs.size(); ++k) {
        auto& run = FReadOut->Runs[k];
        if (run.Thread) {
            run.Thread->wait();
            run.Thread.reset();
        }
        run.ID = 0;
        run.Stop.reset();
        ReaderBusy[k] = false;
        ReaderRestartPending[k] = false;
    }
    // Hand-overs and done steps still queued or held must not arrive.
    FReadOut->Held.clear();
    try {
        FReadOut->Context = std::make_unique<QObject>();
    } catch (...) {
        FReadOut->Context.reset();
    }
}

// --- Read-out properties ---------------------------------------------------------------

namespace {

// Stores a flag; true when it changed to true.
bool ChangedToTrue(bool& AFlag, bool AValue)
{
    const bool launch = AValue && !AFlag;
    AFlag = AValue;
    return launch;
}

// Places of the read-out flags in ReadOutBaseFlags and in the flags the columns derive.
enum : std::size_t { bfText, bfImage, bfAudio, bfVideo, bfDocument, bfFolder, bfCheckSums, bfAttributes, bfVolume };

} // namespace

void TFileListViewCore::StoreReadOutBaseFlags()
{
    ReadOutBaseFlags = {ReadOutTextInfo,     ReadOutImageInfo,  ReadOutAudioInfo,  ReadOutVideoInfo, ReadOutDocumentInfo,
                        ReadOutFolderInfo,   ReadOutCheckSums,  ReadOutAttributes, ReadOutVolumeInfo};
}

void TFileListViewCore::SetReadOutBaseFlag(std::size_t AFlag, bool AValue)
{
    if (!FSettingReadOutFlagsFromColumns)
        ReadOutBaseFlags[AFlag] = AValue;
}

void TFileListViewCore::SetReadOutAudioInfo(bool AValue)
{
    SetReadOutBaseFlag(bfAudio, AValue);
    if (ChangedToTrue(ReadOutAudioInfo, AValue))
        StartReadOutAudio(true);
}

void TFileListViewCore::SetReadOutVideoInfo(bool AValue)
{
    SetReadOutBaseFlag(bfVideo, AValue);
    if (ChangedToTrue(ReadOutVideoInfo, AValue))
        StartReadOutVideo(true);
}

void TFileListViewCore::SetReadOutImageInfo(bool AValue)
{
    SetReadOutBaseFlag(bfImage, AValue);
    if (ChangedToTrue(ReadOutImageInfo, AValue))
        StartReadOutImage(true);
}

void TFileListViewCore::SetReadOutDocumentInfo(bool AValue)
{
    SetReadOutBaseFlag(bfDocument, AValue);
    if (ChangedToTrue(ReadOutDocumentInfo, AValue))
        StartReadOutDocument(true);
}

void TFileListViewCore::SetReadOutTextInfo(bool AValue)
{
    SetReadOutBaseFlag(bfText, AValue);
    if (ChangedToTrue(ReadOutTextInfo, AValue))
        StartReadOutText(true);
}

void TFileListViewCore::SetReadOutAttributes(bool AValue)
{
    SetReadOutBaseFlag(bfAttributes, AValue);
    if (ChangedToTrue(ReadOutAttributes, AValue))
        StartReadOutAttributes(true);
}

void TFileListViewCore::SetReadOutCheckSums(bool AValue)
{
    SetReadOutBaseFlag(bfCheckSums, AValue);
    if (ChangedToTrue(ReadOutCheckSums, AValue))
        StartReadOutCheckSums(true);
}

void TFileListViewCore::SetReadOutVolumeInfo(bool AValue)
{
    SetReadOutBaseFlag(bfVolume, AValue);
    ReadOutVolumeInfo = AValue;
    if (AValue)
        StartReadOutVolume(true);
}

void TFileListViewCore::SetReadOutFolderInfo(bool AValue)
{
    SetReadOutBaseFlag(bfFolder, AValue);
    ReadOutFolderInfo = AValue;
    if (AValue)
        ReadFolderInfos();
}

void TFileListViewCore::SetReadOutFlagsFromColumns()
{
    std::array<bool, 9> flags = ReadOutBaseFlags;
    // The setters below must not take the columns' needs as base flags.
    struct TDeriving {
        bool& Flag;
        explicit TDeriving(bool& AFlag) : Flag(AFlag) { Flag = true; }
        ~TDeriving() { Flag = false; }
    } deriving(FSettingReadOutFlagsFromColumns);
    for (std::int32_t column : ShownColumns) {
        if (column < 0 || static_cast<std::size_t>(column) >= FColumnInfos.size())
            continue;
        const std::int32_t kind = FColumnInfos[static_cast<std::size_t>(column)].ColumnType;
        if ((kind >= 9 && kind <= 12) || kind == 15)
            flags[bfFolder] = true;
        const std::uint32_t readers = ReadersOfColumn(kind);
        const auto reads = [readers](TFileListViewReaderKind AReader) {
            return (readers & (1u << static_cast<std::uint32_t>(AReader))) != 0;
        };
        flags[bfVolume] = flags[bfVolume] || reads(flvReaderVolume);
        flags[bfText] = flags[bfText] || reads(flvReaderText);
        flags[bfImage] = flags[bfImage] || reads(flvReaderImage);
        flags[bfAudio] = flags[bfAudio] || reads(flvReaderAudio);
        flags[bfVideo] = flags[bfVideo] || reads(flvReaderVideo);
        flags[bfDocument] = flags[bfDocument] || reads(flvReaderDocument);
        flags[bfAttributes] = flags[bfAttributes] || reads(flvReaderAttributes);
        flags[bfCheckSums] = flags[bfCheckSums] || reads(flvReaderCheckSums);
    }
    SetReadOutAttributes(flags[bfAttributes]);
    SetReadOutTextInfo(flags[bfText]);
    SetReadOutImageInfo(flags[bfImage]);
    SetReadOutAudioInfo(flags[bfAudio]);
    SetReadOutVideoInfo(flags[bfVideo]);
    SetReadOutDocumentInfo(flags[bfDocument]);
    SetReadOutFolderInfo(flags[bfFolder]);
    SetReadOutCheckSums(flags[bfCheckSums]);
    SetReadOutVolumeInfo(flags[bfVolume]);
}

void TFileListViewCore::ShownColumnsChanged()
{
    // A change of the flag to true launches a rescan already.
    const bool checkSumsWereOn = ReadOutCheckSums;
    SetReadOutFlagsFromColumns();
    if (checkSumsWereOn && ReadOutCheckSums)
        StartReadOutCheckSums(true);
}

void TFileListViewCore::ReadFolderInfos()
{
    ContentChanged();
    const auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : v); };
    for (TFileListViewItem& item : FItems) {
        if (item.TypeCategory != ftcFolder || item.FolderInfoIndex != flvReadOutWasOff)
            continue;
        std::int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, size = 0;
        std::int32_t depth = 0;
        if (!GetFolderStats(item.FilePath, filesAll, filesDirect, foldersAll, foldersDirect, size, depth))
            continue;
        FolderInfos.push_back(
            {clamp(filesAll), clamp(filesDirect), clamp(foldersAll), clamp(foldersDirect), depth});
        item.FolderInfoIndex = static_cast<std::int32_t>(FolderInfos.size() - 1);
        item.Size = size;
    }
}
