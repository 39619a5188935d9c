// KelFileAndDirFuncs: what the file list asks the file system about folders
// and files: existence, subfolders, folder statistics, special folders and
// volume labels. Walks look only at regular files and folders (FIFOs,
// sockets and devices are never opened), skip hidden entries where the rule
// says so, and follow a symbolic link to a folder only once per walk.
// Stateless; any thread (the list calls some of them on reader threads).
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TDirInfoRec {
    std::string Name;         // the folder's own name
    std::string Path;         // full path without a trailing "/"
    bool HasChildren = false; // HasSubfolders of Path
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// Hidden on Linux: the name starts with "." (not "." or "..").
bool IsHiddenName(std::string_view AName);

// The path (one trailing "/" removed, "/" itself kept) is a folder; links
// are followed.
bool FolderExistsByFind(std::string_view APath);
// True at the first subfolder that is not hidden.
bool HasSubfolders(std::string_view AFolder);
// Every direct subfolder, hidden ones included, sorted by name (case
// ignored) as the user expects from a folder tree.
void ListSubfolders(std::string_view AFolder, TDirInfoRecArr& AResult);

// Counts files and folders of a folder, hidden entries and everything below
// them left out. Depth: 0 without subfolders, 1 with only empty ones...
// False (all outputs 0) when the folder does not exist.
bool GetFolderStats(std::string_view AFolder, std::int64_t& AFilesTotal, std::int64_t& AFilesDirect,
                    std::int64_t& AFoldersTotal, std::int64_t& AFoldersDirect, std::int64_t& ASize,
                    std::int32_t& ADepth);
// The totals of everything below the folder.
bool CollectFolderStats(std::string_view AFolder, std::int64_t& AFiles, std::int64_t& AFolders,
                        std::int32_t& ADepth, std::int64_t& ASize);

// 0 the desktop folder, 1 the home folder, 2 the network neighbourhood
// (which has no folder on Linux: ""); "" for other kinds.
std::string GetSpecialFolderByKind(std::int32_t AKind);

// The label of the file system that holds the path, else its mount point's
// name; "" when the path does not exist.
std::string GetDriveVolumeLabel(std::string_view APath);
