// KelFileFilterObjects: the extension filter that decides which files may be
// added, and the classification of extensions into dialog groups and file-type
// categories. Plain C++; each filter object is used by one thread at a time.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelHashTables.h"

#include <cstdint>
#include <string>
#include <string_view>

// File-type categories every list entry carries (0 only for folders).
enum : std::int32_t {
    ftcFolder = 0,
    ftcText = 1,
    ftcImage = 2,
    ftcAudio = 3,
    ftcVideo = 4,
    ftcDocument = 5,
    ftcSpreadsheet = 6,
    ftcWebsite = 7,
    ftcFont = 8,
    ftcExecutable = 9,
    ftcArchive = 10,
    ftcPlaylist = 11,
    ftcOther = 12,
};

// Extension groups of file-dialog filters.
enum : std::int32_t {
    fegText = 0,
    fegImage = 1,
    fegAudio = 2,
    fegVideo = 3,
    fegDocument = 4,
    fegWebPage = 5,
    fegFont = 6,
    fegOther = 7,
};

// Extensions here are upper case without a dot. The current list holds what
// the user chose; the general list what the program allows at all (empty: no
// restriction). Both empty: every extension passes.
class TFileExtensionFilterObj {
public:
    TFileExtensionFilterObj(std::string_view AExtensionsText, std::string_view AGeneralText);

    void SetExtensionLists(std::string_view AExtensionsText, std::string_view AGeneralText);
    void SetExtensions(std::string_view AText);
    void ResetExtensions();
    void AddExtensions(std::string_view AText, std::string_view ASeparator, bool AClear);
    void Assign(const TFileExtensionFilterObj& AOther);
    std::string GetExtensionsText(std::string_view ASeparator) const;
    std::string GetGeneralExtensionsText(std::string_view ASeparator) const;
    // AExtension must already be upper case without a dot.
    bool Matches(std::string_view AExtension, bool AUseGeneralList) const;
    // Filter text for an open-file dialog: "Name (*.a;*.b)|*.a;*.b|..." pairs.
    std::string GetDialogFilter() const;

    bool ContainsGeneralAllowedExtensions() const { return FContainsGeneralAllowedExtensions; }

    // Written directly, this changes no list and no table.
    bool AllowAllExtensions = true;
    TStrArray Extensions;
    TStrArray GeneralAllowedExtensions;
    TStrIntHashTable ExtensionTable{117};
    TStrIntHashTable GeneralExtensionTable{117};
    std::string ExtensionsText;
    std::string GeneralAllowedExtensionsText;
    std::string StrAllFiles = "All Files";
    std::string StrDocuments = "Documents";
    std::string StrFiles = "Files";
    std::string StrFonts = "Fonts";
    std::string StrImages = "Images";
    std::string StrTextFiles = "Text Files";

private:
    void ParseInto(std::string_view AText, TStrArray& AList, bool AIsGeneral);
    void AddPiece(std::string_view APiece, TStrArray& AList, bool AIsGeneral);
    void RebuildTables();

    bool FContainsGeneralAllowedExtensions = false;
};

std::int32_t GetFileExtensionGroup(std::string_view AExtension);
std::string MakeDialogFilterItem(std::string_view AName, std::string_view AExtension);
// Category 1..12 of an extension; never 0 (the caller sets that for folders).
std::int32_t GetFileTypeCategory(std::string_view AExtension);
// English default name; a category outside 0..12 leaves AName as it was.
void GetFileTypeCategoryDefaultName(std::int32_t ACategory, bool APlural, std::string& AName);
// Name in the current UI language (GUI thread); outside 0..12 AName stays.
void GetFileTypeCategoryLocalName(std::int32_t ACategory, std::string& AName);
void GetFileTypeCategoryLocalNamePlural(std::int32_t ACategory, std::string& AName);
