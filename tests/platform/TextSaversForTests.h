// The ways a file is replaced, each writing AText over APath: in one call,
// in pieces of three bytes, and as a finished file from a work folder beside
// it (the spreadsheet writers).
#pragma once

#include "platform/PlatformSafeFile.h"

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

using TTextSaver = std::function<TPlatformFileResult(const std::string&, const std::string&)>;

inline const std::pair<const char*, TTextSaver> kTextSavers[] = {
    {"in one call",
     [](const std::string& APath, const std::string& AText) { return PlatformWriteFileReplacing(APath, AText, false); }},
    {"in pieces",
     [](const std::string& APath, const std::string& AText) {
         TPlatformReplacingFile file;
         TPlatformFileResult result = file.Open(APath, false);
         for (std::size_t at = 0; result.Status == pfsOk && at < AText.size(); at += 3)
             result = file.Write(std::string_view(AText).substr(at, 3));
         return result.Status == pfsOk ? file.Commit() : result;
     }},
    {"from a work folder",
     [](const std::string& APath, const std::string& AText) {
         std::string work;
         if (!PlatformMakeWorkFolder(APath, work))
             return TPlatformFileResult{pfsOpenFailed, errno};
         TPlatformFileResult result = PlatformWriteNewFile(work + "/package", AText, false);
         if (result.Status == pfsOk)
             result = PlatformReplaceFileWith(work + "/package", APath);
         PlatformRemoveFolderTree(work);
         return result;
     }},
};
