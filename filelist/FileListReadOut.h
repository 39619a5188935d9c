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
TFileListViewAudioInfo NewAudioRecord(const TSharedText& AFilePath);
// Artist and title of an audio record taken from the file name.
void SetAudioNamesFromPath(TFileListViewAudioInfo& ARecord, std::string_view AFilePath);

// One file of a reader's queue: the path (the entry's own text, shared) and
// the index of its result record.
struct TFileListViewThreadFileRec {
    TSharedText FilePath;
    std::int32_t RecordIndex = 0;
};
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// One file of the checksum reader's queue: its path, its record, and the
// slots (bit 1 << slot) whose digests the run makes, those the record lacks.
// Made by the launcher on the GUI thread; only read after. Sixteen bytes, as
// a launch over a long list makes one per entry.
struct TFileListViewCheckSumTempInfo {
    TSharedText FilePath;
    std::int32_t RecordIndex = 0;
    std::uint8_t Missing = 0;
};
using TFileListViewCheckSumTempInfoArray = TLargeArray<TFileListViewCheckSumTempInfo>;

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
// at its end.
//
// The contract of a read: Read gets AResult holding the file's cleared
// result (ClearedReadResult) and fills in what it finds. What it leaves there
// replaces the file's whole record, empty texts and zeros included (the
// record keeps only its path), and the record is marked done: it is not
// queued again. A file that cannot be read, or that is in no format the
// reader knows, thus shows cleared values, never those of an earlier read.
// Read may throw: the thread catches per file, and that file's record gets
// its cleared result all the same. AStop is set (from the GUI thread) when
// the list stops its readers; a long read should give up (throw) soon after.
template <typename TRecord>
class TFileListPropertyReader {
public:
    virtual ~TFileListPropertyReader() = default;
    virtual void Read(const std::string& APath, TRecord& AResult, const std::atomic<bool>& AStop) = 0;
};

template <typename TRecord>
using TFileListPropertyReaderFactory = std::function<std::unique_ptr<TFileListPropertyReader<TRecord>>()>;

// The result of a file that could not be read: zeros and empty texts; for
// audio the artist and title taken from the file name ("artist - title"), as
// the audio reader gives them for a file it cannot read. Its FilePath and
// Done are not part of the result.
template <typename TRecord>
TRecord ClearedReadResult(const std::string& /*AFilePath*/)
{
    return TRecord();
}
template <>
inline TFileListViewAudioInfo ClearedReadResult<TFileListViewAudioInfo>(const std::string& AFilePath)
{
    TFileListViewAudioInfo result;
    SetAudioNamesFromPath(result, AFilePath);
    return result;
}

// The stand-in of a kind whose reader does not exist yet: it finds nothing,
// so its records get their cleared results.
template <typename TRecord>
class TFileListNoReader : public TFileListPropertyReader<TRecord> {
public:
    void Read(const std::string&, TRecord&, const std::atomic<bool>&) override {}
};

template <typename TRecord>
TFileListPropertyReaderFactory<TRecord> NoReaderFactory()
{
    return [] { return std::make_unique<TFileListNoReader<TRecord>>(); };
}

// The readers of the readers library behind the interface.
TFileListPropertyReaderFactory<TFileListViewAudioInfo> AudioInfoReaderFactory();
TFileListPropertyReaderFactory<TFileListViewTextInfo> TextReaderFactory();
TFileListPropertyReaderFactory<TFileListViewDocumentInfo> DocumentReaderFactory();
TFileListPropertyReaderFactory<TFileListViewVolumeInfo> VolumeReaderFactory();
TFileListPropertyReaderFactory<TFileListViewImageInfo> ImageReaderFactory();
TFileListPropertyReaderFactory<TFileListViewVideoInfo> VideoReaderFactory();
// One reader object per run, reading every file of the run in turn.
TFileListPropertyReaderFactory<TFileListViewAttributeInfo> AttributeReaderFactory();

// The digest of a file for the checksum reader: upper-case hexadecimal, ""
// when the file is gone or no regular file. Called on the reader thread; it
// gives up (throws) soon after AStop is set. Errors of the file reach the
// caller as exceptions. The record keeps the digest's bytes, so a text that
// is not whole bytes of hexadecimal digits counts as no digest.
using TFileListCheckSumHasher =
    std::function<std::string(const std::string& APath, std::int32_t AAlgorithmID, const std::atomic<bool>& AStop)>;
TFileListCheckSumHasher FileCheckSumHasher();

// Milliseconds of a steady clock; called on the reader threads.
using TFileListTickCount = std::function<std::uint64_t()>;
TFileListTickCount SteadyTickCount();

// Hash algorithm ID of a checksum column kind and its slot in the record;
// false for other kinds.
bool CheckSumColumnAlgorithm(TFileListViewColumnType AKind, std::int32_t& AAlgorithmID, std::int32_t& ASlot);
