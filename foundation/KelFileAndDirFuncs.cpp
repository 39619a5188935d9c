/*
 * Answers the file list's questions about folders through the platform layer: whether a path is a
 * folder, whether a folder has visible subfolders, its subfolders sorted by name, and the totals
 * of files, folders, bytes and depth below a folder. GetFolderStats and CollectFolderStats both
 * run the one iterative walk, StartWalk, and copy different parts of its totals out. HasSubfolders
 * and ListSubfolders list a single folder by entry kind, and ListSubfolders calls HasSubfolders
 * once for each subfolder it finds. No state is kept between calls.
 */
#include "foundation/KelFileAndDirFuncs.h"

#include "foundation/KelUnicode.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformUserFolders.h"
#include "platform/PlatformVolumes.h"

#include <algorithm>

namespace {

// Totals of one subtree. Files, Folders and Size are added into the parent when a subtree ends.
// FilesDirect and FoldersDirect are not, so at the root they count only the root's own entries.
struct TStatsTotals {
    std::int64_t Files = 0;
    std::int64_t Folders = 0;
    std::int64_t Size = 0;
    std::int32_t Depth = 0;
    std::int64_t FilesDirect = 0;
    std::int64_t FoldersDirect = 0;
};

// One folder of the walk: its entries and what its subtree holds so far.
struct TStatsFrame {
    std::vector<TPlatformFolderEntry> Entries;
    // Index of the next entry to visit. It equals Entries.size() once the folder is done.
    std::size_t Next = 0;
    TStatsTotals Totals;
    // HasSubfolders and Deepest give the frame's Depth when it finishes: the deepest child Depth,
    // plus one if any subfolder was counted.
    bool HasSubfolders = false;
    std::int32_t Deepest = 0;
};

bool StartWalk(std::string_view AFolder, TStatsTotals& ATotals)
{
    // Reset first, so every false return leaves all totals at 0.
    ATotals = TStatsTotals{};
    const std::string folder(AFolder);
    TPlatformFileInfo info;
    if (!PlatformGetFileInfo(folder, info) || info.Kind != pfkFolder)
        return false;
    TPlatformWalkGuard guard;
    // Entering the root lets a link back to it be refused like any folder reached a second time.
    guard.Enter(info);
    // Depth first over a stack, each folder opened relative to the one
    // above: a chain thousands deep neither exhausts the stack nor costs a
    // lookup of its whole path per folder.
    TPlatformFolderChain chain;
    chain.Start(folder, info);
    std::vector<TStatsFrame> frames(1);
    if (!chain.List(frames[0].Entries))
        return false;
    for (;;) {
        TStatsFrame& frame = frames.back();
        if (frame.Next == frame.Entries.size()) {
            // Example: a folder whose only subfolder holds one empty folder. The empty folder gets
            // Depth 0, its parent 0 + 1 = 1 and the root 1 + 1 = 2.
            frame.Totals.Depth = frame.Deepest + (frame.HasSubfolders ? 1 : 0);
            if (frames.size() == 1) {
                ATotals = frame.Totals;
                return true;
            }
            const TStatsTotals sub = frame.Totals;
            frames.pop_back();
            TStatsFrame& parent = frames.back();
            parent.Totals.Files += sub.Files;
            parent.Totals.Folders += sub.Folders;
            parent.Totals.Size += sub.Size;
            parent.Deepest = std::max(parent.Deepest, sub.Depth);
            // Steps the chain back to the parent and tells it whether the parent still has entries
            // left to visit.
            chain.Ascend(parent.Next < parent.Entries.size());
            continue;
        }
        const TPlatformFolderEntry& e = frame.Entries[frame.Next++];
        // A hidden file is not counted, and a hidden folder is neither counted nor entered.
        if (IsHiddenName(e.Name))
            continue;
        if (e.Info.Kind == pfkFile) {
            ++frame.Totals.Files;
            ++frame.Totals.FilesDirect;
            frame.Totals.Size += static_cast<std::int64_t>(e.Info.Size);
        } else if (e.Info.Kind == pfkFolder) {
            if (!guard.Enter(e.Info))
                continue; // reached again through a link
            // The subfolder is counted before it is listed. One that cannot be listed still adds
            // to Folders and still gives its parent a Depth of at least 1.
            ++frame.Totals.Folders;
            ++frame.Totals.FoldersDirect;
            frame.HasSubfolders = true;
            chain.Descend(e.Name, e.Info);
            TStatsFrame sub;
            if (chain.List(sub.Entries))
                frames.push_back(std::move(sub));
            else
                chain.Ascend(true); // unreadable: counted, its contents not
        }
    }
}

} // namespace

bool IsHiddenName(std::string_view AName)
{
    // Example: ".config" is hidden, while ".", ".." and "" are not.
    return !AName.empty() && AName.front() == '.' && AName != "." && AName != "..";
}

bool FolderExistsByFind(std::string_view APath)
{
    if (APath.empty())
        return false;
    std::string path(APath);
    // The size check keeps "/" whole, and only one trailing slash goes, so "a//" becomes "a/".
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    TPlatformFileInfo info;
    return PlatformGetFileInfo(path, info) && info.Kind == pfkFolder;
}

bool HasSubfolders(std::string_view AFolder)
{
    // Called once per subfolder a tree shows: kinds from the listing, and the
    // first visible subfolder ends the probe.
    bool found = false;
    PlatformListFolderKinds(std::string(AFolder), [&](const std::string& AName, TPlatformFileKind AKind) {
        // Returning false stops the listing at the first visible subfolder. Hidden folders and
        // other kinds keep it going.
        found = AKind == pfkFolder && !IsHiddenName(AName);
        return !found;
    });
    return found;
}

void ListSubfolders(std::string_view AFolder, TDirInfoRecArr& AResult)
{
    AResult.clear();
    const std::string folder(AFolder);
    std::vector<std::pair<std::string, TDirInfoRec>> found;
    PlatformListFolderKinds(folder, [&](const std::string& AName, TPlatformFileKind AKind) {
        if (AKind == pfkFolder) {
            TDirInfoRec rec;
            rec.Name = AName;
            rec.Path = PlatformJoinPath(folder, AName);
            // The upper-cased name is the sort key, so the order ignores case.
            found.emplace_back(Utf8UpperCase(AName), std::move(rec));
        }
        return true;
    });
    // One HasSubfolders probe per subfolder fills HasChildren before sorting.
    for (auto& f : found)
        f.second.HasChildren = HasSubfolders(f.second.Path);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Names that are equal once upper-cased fall back to a byte comparison, so "A" comes
        // before "a" and the result does not depend on listing order.
        return a.first != b.first ? a.first < b.first : a.second.Name < b.second.Name;
    });
    for (auto& f : found)
        AResult.push_back(std::move(f.second));
}

bool GetFolderStats(std::string_view AFolder, std::int64_t& AFilesTotal, std::int64_t& AFilesDirect,
                    std::int64_t& AFoldersTotal, std::int64_t& AFoldersDirect, std::int64_t& ASize,
                    std::int32_t& ADepth)
{
    TStatsTotals t;
    // On false the outputs are still written, and all are 0 because StartWalk reset the totals.
    const bool ok = StartWalk(AFolder, t);
    AFilesTotal = t.Files;
    AFilesDirect = t.FilesDirect;
    AFoldersTotal = t.Folders;
    AFoldersDirect = t.FoldersDirect;
    ASize = t.Size;
    ADepth = t.Depth;
    return ok;
}

bool CollectFolderStats(std::string_view AFolder, std::int64_t& AFiles, std::int64_t& AFolders,
                        std::int32_t& ADepth, std::int64_t& ASize)
{
    TStatsTotals t;
    // Same walk as GetFolderStats, without the direct counts.
    const bool ok = StartWalk(AFolder, t);
    AFiles = t.Files;
    AFolders = t.Folders;
    ADepth = t.Depth;
    ASize = t.Size;
    return ok;
}

std::string GetSpecialFolderByKind(std::int32_t AKind)
{
    switch (AKind) {
    // Kind 2 and every other kind fall to the empty default.
    case 0:
        return PlatformXdgUserDir("DESKTOP");
    case 1:
        return PlatformHomeFolder();
    default:
        return std::string();
    }
}

std::string GetDriveVolumeLabel(std::string_view APath)
{
    return PlatformVolumeLabel(std::string(APath));
}
