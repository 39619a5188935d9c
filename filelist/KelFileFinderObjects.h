// KelFileFinderObjects: walks a folder (and the folders below it) and reports
// the files and folders that pass its extension, name, hidden and text-only
// tests. Runs synchronously on the calling thread; the callbacks run there
// too. The finder owns its two filters; callers copy their own settings into
// them before Find.
//
// Only regular files and folders are entries: FIFOs, sockets, devices and
// dangling links are neither opened nor reported. A folder reached again
// through a symbolic link during the same walk is skipped, so link loops end.
// Folders are opened relative to the one above them, so files whose full
// path is longer than the system's PATH_MAX are found too.
#pragma once

#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelBasic.h"
#include "foundation/KelDateTime.h"
#include "platform/PlatformFiles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The directory entry handed to OnFoundWithSearchRec: name and file facts
// (links followed). Folders are reported with size 0.
using TFileFinderSearchRec = TPlatformFolderEntry;

struct TAdvandedFileRec {
    std::string Path;
    std::string Folder; // with its trailing "/"
    std::string Name;   // without folder and extension
    std::int64_t Size = 0;
    TDateTime Date = 0; // last write, local time
};
using TAdvancedFileRecArr = std::vector<TAdvandedFileRec>;

class TFileFinderObj;

// Counters are the low 32 bits of the running values and already include the
// entry being reported. Folder paths end in "/".
using TFileFinderFolderEvent =
    std::function<void(TFileFinderObj& ASender, const std::string& AFolder, std::int32_t AFilesFound,
                       std::int32_t AFilesSearched, std::int32_t AFoldersFound, std::int32_t AFoldersSearched)>;
using TFileFinderFoundEvent =
    std::function<void(TFileFinderObj& ASender, const std::string& APath, std::int32_t AFilesFound,
                       std::int32_t AFilesSearched, std::int32_t AFoldersFound, std::int32_t AFoldersSearched,
                       bool AIsFolder)>;
using TFileFinderFoundWithInfoEvent =
    std::function<void(TFileFinderObj& ASender, const std::string& APath, std::int64_t ASize, TDateTime ADate,
                       std::int64_t ATotalSize, std::int32_t AFilesFound, std::int32_t AFilesSearched,
                       std::int32_t AFoldersFound, std::int32_t AFoldersSearched, bool AIsFolder)>;
using TFileFinderFoundWithSearchRecEvent =
    std::function<void(TFileFinderObj& ASender, const std::string& APath, const TFileFinderSearchRec& ASearchRec,
                       std::int64_t ATotalSize, std::int32_t AFilesFound, std::int32_t AFilesSearched,
                       std::int32_t AFoldersFound, std::int32_t AFoldersSearched, bool AIsFolder)>;
// Called between the pieces of a file's text test (OnlyTextFiles), which
// reads the file, with the file's path: a long test can show progress and
// see a Cancel.
using TFileFinderTextTestEvent = std::function<void(TFileFinderObj& ASender, const std::string& APath)>;
using TFileFinderEntryEvent =
    std::function<void(TFileFinderObj& ASender, const std::string& AFolder, const std::string& APath,
                       std::int32_t AFilesFound, std::int32_t AFilesSearched, std::int32_t AFoldersFound,
                       std::int32_t AFoldersSearched)>;

class TFileFinderObj {
public:
    TFileFinderObj() = default;
    TFileFinderObj(std::string_view AStartFolder, bool ASearchSubFolders);

    // False only when StartFolder is no existing folder; true also after a
    // cancellation. Results, details and TotalSize add to those of an earlier
    // Find. Exceptions of callbacks and of the text test end the walk and
    // reach the caller.
    bool Find();

    // Every field is written directly and has no side effect.
    std::string StartFolder;
    // Set by a callback (or other code) to stop the walk; Find clears it.
    // Also ends a text test under way: that file is not taken.
    bool Canceled = false;
    TStrArray FoundFolders;
    TAdvancedFileRecArr FoundFolderRecs;
    bool CollectResults = true;
    bool OnlyTextFiles = false;
    TFileFinderFoundWithInfoEvent OnFoundWithInfo;
    TFileFinderFoundWithSearchRecEvent OnFoundWithSearchRec;
    bool SearchFiles = true;
    bool SearchFolders = false;
    bool SearchSubFolders = true;
    bool UpperCaseExtension = true;
    bool IncludeHidden = false;
    TFileExtensionFilterObj ExtensionFilter{"", ""};
    TFileNameFilterObj NameFilter{"", false, true};
    TStrArray FoundFiles;
    TAdvancedFileRecArr FoundFileRecs;
    std::int64_t TotalSize = 0;
    TFileFinderFoundEvent OnFound;
    TFileFinderEntryEvent OnEntry;
    TFileFinderFolderEvent OnFolderEnter;
    TFileFinderTextTestEvent OnTextTest;
    bool SortAscending = true;
    bool SortByDate = false;
    bool SortByFolder = true;
    bool SortByName = false;
    bool StoreDetails = true;
    bool SortBySize = false;

private:
    struct TFrame;
    struct TRun;
    // Reports and lists the chain's new current folder; false when it
    // cannot be read (the chain is back at its parent then).
    bool EnterFolder(TRun& ARun);
    void LeaveFolder(TRun& ARun);
    void Walk(TRun& ARun);
    void Report(TRun& ARun, const std::string& APath, const TFileFinderSearchRec& AEntry, bool AIsFolder);
    bool IsTextFile(const std::string& APath);
    void SortResults();
};
