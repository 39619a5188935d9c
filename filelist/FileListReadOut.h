// Types of the list's background read-outs: the reader threads' queues, the
// status records, and the reader interface that the property readers plug
// into. Plain data; the threads and the hand-over live in the list core
// (FileListReadOut.cpp).
#pragma once

#include "filelist/FileListTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Extensions (upper case) of the audio files that get an audio record, when
// added with the read-out on and when a rescan finds them.
inline constexpr std::string_view kAudioRecordExts[] = {"MP3", "OGG", "WMA", "WAV",  "WAVE", "FLAC",
                                                         "OPUS", "SPX", "APE", "WV", "BWF"};
bool IsAudioRecordExt(std::string_view AExt);
// A new, unread audio record for a file: artist and title taken from the name
// ("artist - title") until the tags are read.
TFileListViewAudioInfo NewAudioRecord(const std::string& AFilePath);

// One file of a reader's queue: the path and the index of its result record.
struct TFileListViewThreadFileRec {
    std::string FilePath;
    std::int32_t RecordIndex = 0;
};
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// One file of the checksum reader's queue, with the digests it already has.
struct TFileListViewCheckSumTempInfo {
    TFileListViewCheckSumInfo CheckSums;
    std::string FilePath;
    std::int32_t RecordIndex = 0;
    bool Done = false;
};
using TFileListViewCheckSumTempInfoArray = std::vector<TFileListViewCheckSumTempInfo>;

// One running reader in the status report. FileCurrent is the record index
// handed over last (0-based), not a count.
struct TFileListViewReadingOutStatusInfoRec {
    std::string Caption;
    std::int32_t FileCurrent = 0;
    std::int32_t FileCount = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

// A property reader as a reader thread uses it: made by its factory on the
// reader thread at the start of a run, used for every file of the run, freed
// at its end. Read fills the result fields of AResult (its FilePath and Done
// are not looked at) and gives false when it has nothing to deliver for the
// file, whose record then keeps its values. Either way the record counts as
// read and is not queued again. It may throw: the thread catches per file,
// and that file gets no result. AStop is set (from the GUI thread) when the
// list stops its readers; a long read should give up (throw) soon after.
template <typename TRecord>
class TFileListPropertyReader {
public:
    virtual ~TFileListPropertyReader() = default;
    virtual bool Read(const std::string& APath, TRecord& AResult, const std::atomic<bool>& AStop) = 0;
};

template <typename TRecord>
using TFileListPropertyReaderFactory = std::function<std::unique_ptr<TFileListPropertyReader<TRecord>>()>;

// The stand-in of a kind whose reader does not exist yet: it delivers
// nothing, so the kind's cells keep their placeholders.
template <typename TRecord>
class TFileListNoReader : public TFileListPropertyReader<TRecord> {
public:
    bool Read(const std::string&, TRecord&, const std::atomic<bool>&) override { return false; }
};

template <typename TRecord>
TFileListPropertyReaderFactory<TRecord> NoReaderFactory()
{
    return [] { return std::make_unique<TFileListNoReader<TRecord>>(); };
}

// The text and volume readers of the readers library behind the interface.
TFileListPropertyReaderFactory<TFileListViewTextInfo> TextReaderFactory();
TFileListPropertyReaderFactory<TFileListViewVolumeInfo> VolumeReaderFactory();

// The digest of a file for the checksum reader: upper-case hexadecimal, ""
// when the file is gone or no regular file. Called on the reader thread; it
// gives up (throws) soon after AStop is set. Errors of the file reach the
// caller as exceptions.
using TFileListCheckSumHasher =
    std::function<std::string(const std::string& APath, std::int32_t AAlgorithmID, const std::atomic<bool>& AStop)>;
TFileListCheckSumHasher FileCheckSumHasher();

// Milliseconds of a steady clock; called on the reader threads.
using TFileListTickCount = std::function<std::uint64_t()>;
TFileListTickCount SteadyTickCount();

// Hash algorithm ID of a checksum column kind and its slot in the record;
// false for other kinds.
bool CheckSumColumnAlgorithm(TFileListViewColumnType AKind, std::int32_t& AAlgorithmID, std::int32_t& ASlot);
