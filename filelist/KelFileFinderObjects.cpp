/*
 * Walks a folder tree depth first from StartFolder with an explicit stack of frames, while a
 * platform folder chain follows the current path. Files are tested against the extension filter,
 * the name filter and, optionally, a text test; folders are found as well, and each hit is
 * collected and reported through callbacks. All counters and walk state live in a TRun that exists
 * only for one Find call, and Canceled stops the walk between entries. Find ends by sorting the
 * detailed file records and rebuilding FoundFiles from them.
 */
#include "filelist/KelFileFinderObjects.h"

#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <utility>

// The entries of one folder on the walk's current chain.
struct TFileFinderObj::TFrame {
    // Listed once when the folder is entered; Next indexes the entry to look at next.
    std::vector<TPlatformFolderEntry> Entries;
    std::size_t Next = 0;
    // The entry before Next is a folder whose OnEntry waits for its walk.
    bool EntryPending = false;
};

// Counters are 64-bit and reach callbacks only through Low32.
struct TFileFinderObj::TRun {
    std::int64_t FilesFound = 0;
    std::int64_t FilesSearched = 0;
    std::int64_t FoldersFound = 0;
    std::int64_t FoldersSearched = 0;
    bool ExtensionFilterActive = false;
    bool NameFilterActive = false;
    bool AnyFoundEvent = false;
    // Remembers folders already entered on this walk, so one reached again through a link is
    // skipped.
    TPlatformWalkGuard Guard;
    // The folders from the start folder down to the one being read, and
    // their entries.
    TPlatformFolderChain Chain;
    // Holds one frame for each folder on Chain that was listed successfully.
    std::vector<TFrame> Frames;
};
namespace {

// The low 32 bits, as the callbacks take them.
std::int32_t Low32(std::int64_t AValue)
{
    // Keeps the low 32 bits: 4294967301 (2^32 + 5) gives 5, and 2^31 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(AValue)));
}

TDateTime ModifyDate(const TPlatformFileInfo& AInfo)
{
    // A missing modification time gives the date value 0.
    if (!AInfo.ModifyTime.Valid)
        return 0;
    return UnixTimeToLocalDateTime(AInfo.ModifyTime.Seconds, AInfo.ModifyTime.NanoSeconds);
}

std::int64_t SizeOf(const TPlatformFileInfo& AInfo)
{
    return static_cast<std::int64_t>(AInfo.Size);
}

} // namespace

TFileFinderObj::TFileFinderObj(std::string_view AStartFolder, bool ASearchSubFolders)
    : StartFolder(AStartFolder), SearchSubFolders(ASearchSubFolders)
{
}

// Returns false without touching any results when the start folder is missing or is not a folder.
// Results and TotalSize from earlier calls are not cleared here.
bool TFileFinderObj::Find()
{
    Canceled = false;
    TPlatformFileInfo info;
    if (StartFolder.empty() || !PlatformGetFileInfo(StartFolder, info) || info.Kind != pfkFolder)
        return false;
    TRun run;
    run.ExtensionFilterActive = !ExtensionFilter.AllowAllExtensions;
    run.NameFilterActive = !NameFilter.AllowAllNames;
    // Worked out once, so Report returns at once when no found callback is set.
    run.AnyFoundEvent = OnFound || OnFoundWithInfo || OnFoundWithSearchRec;
    // The start folder is registered first, so a link back to it is not entered again.
    run.Guard.Enter(info);
    run.Chain.Start(StartFolder, info);
    if (EnterFolder(run))
        Walk(run);
    // Runs even after a cancellation or an unreadable start folder.
    SortResults();
    return true;
}

// OnFolderEnter fires before listing, so it also fires for a folder that then turns out to be
// unreadable.
bool TFileFinderObj::EnterFolder(TRun& ARun)
{
    if (OnFolderEnter)
        OnFolderEnter(*this, ARun.Chain.Path(), Low32(ARun.FilesFound), Low32(ARun.FilesSearched),
                      Low32(ARun.FoldersFound), Low32(ARun.FoldersSearched));
    TFrame frame;
    // No frame is pushed on failure, so the parent's pending entry is reported on the next pass of
    // Walk.
    if (!ARun.Chain.List(frame.Entries)) {
        // Unreadable or vanished: passed over silently.
        ARun.Chain.Ascend(true);
        return false;
    }
    ARun.Frames.push_back(std::move(frame));
    return true;
}

void TFileFinderObj::LeaveFolder(TRun& ARun)
{
    ARun.Frames.pop_back();
    // Tells the chain whether the parent frame still has entries left to read.
    ARun.Chain.Ascend(!ARun.Frames.empty() && ARun.Frames.back().Next < ARun.Frames.back().Entries.size());
}

void TFileFinderObj::Walk(TRun& ARun)
{
    // Depth first through a stack of folders, not by recursion: a chain of
    // folders thousands deep must not exhaust the stack.
    while (!ARun.Frames.empty()) {
        // The reference is used only within this pass; every push_back through EnterFolder is
        // followed straight away by continue.
        TFrame& frame = ARun.Frames.back();
        const std::string& dir = ARun.Chain.Path();
        if (frame.EntryPending) {
            // A folder's walk has ended: its own entry report follows it.
            frame.EntryPending = false;
            // Next - 1 is the folder whose contents were just walked, so a subfolder b holding x
            // reports x before b.
            if (OnEntry)
                OnEntry(*this, dir, dir + frame.Entries[frame.Next - 1].Name, Low32(ARun.FilesFound),
                        Low32(ARun.FilesSearched), Low32(ARun.FoldersFound), Low32(ARun.FoldersSearched));
        }
        // After a cancellation the folder's other entries are skipped.
        if (Canceled || frame.Next >= frame.Entries.size()) {
            LeaveFolder(ARun);
            continue;
        }
        const TPlatformFolderEntry& entry = frame.Entries[frame.Next++];
        // Names that are empty, "." or ".." are skipped and reach no counter or callback.
        if (entry.Name.empty() || entry.Name == "." || entry.Name == "..")
            continue;
        // Any name starting with a dot counts as hidden, for folders as well as files.
        if (!IncludeHidden && entry.Name[0] == '.')
            continue;
        std::string path;
        if (entry.Info.Kind == pfkFolder) {
            // A folder seen before on this walk (through a link) is not an
            // entry again; without recursion there is no loop to break.
            if (SearchSubFolders && !ARun.Guard.Enter(entry.Info))
                continue;
            ++ARun.FoldersSearched;
            path = dir + entry.Name;
            if (SearchFolders) {
                ++ARun.FoldersFound;
                // A folder's own st_size says nothing about its contents: folders have no size.
                TFileFinderSearchRec folder = entry;
                folder.Info.Size = 0;
                if (CollectResults) {
                    FoundFolders.push_back(path);
                    if (StoreDetails)
                        FoundFolderRecs.push_back(
                            {path, dir, ExtractFileNameNoExtKeepDot(entry.Name), 0, ModifyDate(entry.Info)});
                }
                Report(ARun, path, folder, true);
            }
            // Without subfolder search the folder falls through to the OnEntry report below, after
            // being counted.
            if (SearchSubFolders) {
                // Its own entry report follows its walk.
                frame.EntryPending = true;
                if (!Canceled) {
                    ARun.Chain.Descend(entry.Name, entry.Info);
                    EnterFolder(ARun);
                }
                continue;
            }
        } else if (entry.Info.Kind == pfkFile) {
            // Every regular file counts as searched, even when SearchFiles is off.
            ++ARun.FilesSearched;
            if (SearchFiles) {
                bool accepted = true;
                // Matches expects upper case, so ExtractFileExtNoDot's result is upper-cased only
                // when UpperCaseExtension asks for it. With false, a current list left empty falls
                // back to the general list.
                if (ARun.ExtensionFilterActive) {
                    std::string ext = ExtractFileExtNoDot(entry.Name);
                    if (UpperCaseExtension)
                        ext = Utf8UpperCase(ext);
                    accepted = ExtensionFilter.Matches(ext, false);
                }
                if (accepted && ARun.NameFilterActive)
                    accepted = NameFilter.Matches(entry.Name);
                path = dir + entry.Name;
                // Reads the file: only for files that passed both filters.
                if (accepted && OnlyTextFiles)
                    accepted = IsTextFile(path);
                // The walk ends at the loop's head, which still reports the
                // folders left.
                if (Canceled)
                    continue;
                if (accepted) {
                    // TotalSize goes up only for accepted files, never for folders.
                    ++ARun.FilesFound;
                    TotalSize += SizeOf(entry.Info);
                    if (CollectResults) {
                        FoundFiles.push_back(path);
                        if (StoreDetails)
                            FoundFileRecs.push_back({path, dir, ExtractFileNameNoExtKeepDot(entry.Name),
                                                     SizeOf(entry.Info), ModifyDate(entry.Info)});
                    }
                    Report(ARun, path, entry, false);
                }
            }
        } else {
            continue; // FIFOs, sockets, devices and dangling links are no entries
        }
        // Reached for files whether or not they were accepted, and for folders when subfolders are
        // not searched.
        if (OnEntry) {
            if (path.empty())
                path = dir + entry.Name;
            OnEntry(*this, dir, path, Low32(ARun.FilesFound), Low32(ARun.FilesSearched), Low32(ARun.FoldersFound),
                    Low32(ARun.FoldersSearched));
        }
    }
}

// The callback runs while the file is read; once it returns Canceled as true, the read stops with
// EReadCanceled and the file counts as not text.
bool TFileFinderObj::IsTextFile(const std::string& APath)
{
    try {
        return !IsBinaryFile(APath, [this, &APath] {
            if (OnTextTest)
                OnTextTest(*this, APath);
            return Canceled;
        });
    } catch (const EReadCanceled&) {
        return false;
    }
}

// The counters are taken once, so all three callbacks see the same values.
void TFileFinderObj::Report(TRun& ARun, const std::string& APath, const TFileFinderSearchRec& AEntry, bool AIsFolder)
{
    if (!ARun.AnyFoundEvent)
        return;
    const std::int32_t filesFound = Low32(ARun.FilesFound);
    const std::int32_t filesSearched = Low32(ARun.FilesSearched);
    const std::int32_t foldersFound = Low32(ARun.FoldersFound);
    const std::int32_t foldersSearched = Low32(ARun.FoldersSearched);
    if (OnFound)
        OnFound(*this, APath, filesFound, filesSearched, foldersFound, foldersSearched, AIsFolder);
    if (OnFoundWithInfo)
        OnFoundWithInfo(*this, APath, SizeOf(AEntry.Info), ModifyDate(AEntry.Info), TotalSize, filesFound,
                        filesSearched, foldersFound, foldersSearched, AIsFolder);
    if (OnFoundWithSearchRec)
        OnFoundWithSearchRec(*this, APath, AEntry, TotalSize, filesFound, filesSearched, foldersFound,
                             foldersSearched, AIsFolder);
}

namespace {

struct TSortItem {
    std::string Folder; // upper case
    std::string Name;   // upper case
    TDateTime Date;
    std::int64_t Size;
    std::size_t Index;
};

template <typename T>
int CompareValues(const T& A, const T& B)
{
    return A < B ? -1 : (B < A ? 1 : 0);
}

} // namespace

// Only FoundFileRecs is sorted, and FoundFiles is rebuilt from it. Without StoreDetails the
// records are empty and nothing changes; FoundFolders is never sorted.
void TFileFinderObj::SortResults()
{
    if (!(SortByName || SortByDate || SortBySize) || FoundFileRecs.size() < 2)
        return;
    std::vector<TSortItem> items;
    items.reserve(FoundFileRecs.size());
    // Upper-cased keys are computed once for each record rather than on every comparison; Index
    // leads back to the original record.
    for (std::size_t i = 0; i < FoundFileRecs.size(); ++i) {
        const TAdvandedFileRec& r = FoundFileRecs[i];
        items.push_back({SortByFolder ? Utf8UpperCase(r.Folder) : std::string(),
                         SortByName ? Utf8UpperCase(r.Name) : std::string(), r.Date, r.Size, i});
    }
    // Texts compare byte by byte (std::string compares unsigned bytes).
    const auto compare = [this](const TSortItem& A, const TSortItem& B) {
        // The folder is the first key only with SortByFolder. After it there is one more key: name
        // if set, otherwise date, otherwise size.
        int c = SortByFolder ? A.Folder.compare(B.Folder) : 0;
        if (c == 0) {
            if (SortByName)
                c = A.Name.compare(B.Name);
            else if (SortByDate)
                c = CompareValues(A.Date, B.Date);
            else
                c = CompareValues(A.Size, B.Size);
        }
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        // Reversing the sign makes the sort descending; records with equal keys may come out in
        // any order.
        return SortAscending ? c : -c;
    };
    // Hoare quicksort, middle record as pivot; the smaller part recurses, so
    // the depth stays logarithmic.
    const std::function<void(std::ptrdiff_t, std::ptrdiff_t)> sortRange = [&](std::ptrdiff_t ALeft,
                                                                             std::ptrdiff_t ARight) {
        while (ALeft < ARight) {
            std::ptrdiff_t i = ALeft, j = ARight;
            // Trace for sizes [3,1,2]: pivot 1 swaps items 0 and 1, giving [1,3,2]. The right part
            // then has pivot 3 and swaps into [1,2,3].
            const TSortItem pivot = items[static_cast<std::size_t>(ALeft + (ARight - ALeft) / 2)];
            do {
                while (compare(items[static_cast<std::size_t>(i)], pivot) < 0)
                    ++i;
                while (compare(items[static_cast<std::size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Recursing into the smaller side and looping over the larger keeps the call depth
            // logarithmic.
            if (j - ALeft < ARight - i) {
                sortRange(ALeft, j);
                ALeft = i;
            } else {
                sortRange(i, ARight);
                ARight = j;
            }
        }
    };
    // Called only with at least two items, so the right end is never below zero.
    sortRange(0, static_cast<std::ptrdiff_t>(items.size()) - 1);

    TAdvancedFileRecArr sorted;
    sorted.reserve(items.size());
    // Moving out by Index leaves FoundFileRecs in a moved-from state until it is replaced on the
    // next line.
    for (const TSortItem& item : items)
        sorted.push_back(std::move(FoundFileRecs[item.Index]));
    FoundFileRecs = std::move(sorted);
    FoundFiles.clear();
    for (const TAdvandedFileRec& r : FoundFileRecs)
        FoundFiles.push_back(r.Path);
}
