// TFileNameCreatorObj: holds an old file name (split into folder, name and
// extension) and the folder, name and extension of a new one. It only keeps
// what it is given; nothing here turns a pattern into a path. Owned by the
// output-options panel; GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TFileNameCreatorObj {
public:
    const std::string& FileNameOld() const { return FFileNameOld; }
    // Kept unchanged and split into FolderOld, NameOld and ExtensionOld.
    void SetFileNameOld(std::string_view AValue);

    std::string FolderOld;
    std::string NameOld;
    // Without the dot.
    std::string ExtensionOld;

    // Trimmed (blanks and control characters at both ends).
    const std::string& FolderNew() const { return FFolderNew; }
    void SetFolderNew(std::string_view AValue);
    const std::string& NameNew() const { return FNameNew; }
    void SetNameNew(std::string_view AValue);
    const std::string& ExtensionNew() const { return FExtensionNew; }
    void SetExtensionNew(std::string_view AValue);

    std::int32_t FileNumber = 1;
    std::int32_t FileCount = 1;
    bool ExtensionAlwaysLowerCase = true;

private:
    std::string FFileNameOld;
    std::string FFolderNew;
    std::string FNameNew;
    std::string FExtensionNew;
};
