// The ways a file is replaced, each writing AText over APath: in one call,
// in pieces of three bytes, and as a finished file from a work folder beside
// it (the spreadsheet writers); and what a save leaves to look at.
#pragma once

#include "platform/PlatformSafeFile.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A finished file from a work folder beside APath takes its place.
inline TPlatformFileResult SaveFromWorkFolder(const std::string& APath, const std::string& AText)
{
    std::string work;
    if (!PlatformMakeWorkFolder(APath, work))
        return TPlatformFileResult{pfsOpenFailed, errno};
    TPlatformFileResult result = PlatformWriteNewFile(work + "/package", AText, false);
    if (result.Status == pfsOk)
        result = PlatformReplaceFileWith(work + "/package", APath);
    PlatformRemoveFolderTree(work);
    return result;
}

// The replacing file fed APieceSize bytes a call.
inline TPlatformFileResult SaveInPieces(const std::string& APath, const std::string& AText, std::size_t APieceSize)
{
    TPlatformReplacingFile file;
    TPlatformFileResult result = file.Open(APath, false);
    for (std::size_t at = 0; result.Status == pfsOk && at < AText.size(); at += APieceSize)
        result = file.Write(std::string_view(AText).substr(at, APieceSize));
    return result.Status == pfsOk ? file.Commit() : result;
}

inline std::string TextOf(const std::string& APath)
{
    std::string data;
    PlatformReadFile(APath, data);
    return data;
}

// The names of work files (".dorvane-...") in AFolder.
inline std::vector<std::string> WorkFilesOf(const std::string& AFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        if (entry.path().filename().string().rfind(".dorvane-", 0) == 0)
            names.push_back(entry.path().string());
    return names;
}

using TTextSaver = std::function<TPlatformFileResult(const std::string&, const std::string&)>;

inline const std::pair<const char*, TTextSaver> kTextSavers[] = {
    {"in one call",
     [](const std::string& APath, const std::string& AText) { return PlatformWriteFileReplacing(APath, AText, false); }},
    {"in pieces", [](const std::string& APath, const std::string& AText) { return SaveInPieces(APath, AText, 3); }},
    {"from a work folder", SaveFromWorkFolder},
};
