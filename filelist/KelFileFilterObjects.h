// KelFileFilterObjects: the extension and name filters that decide which files
// may be added, and the classification of extensions into dialog groups and
// file-type categories. Plain C++; each filter object is used by one thread at
// a time.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelHashTables.h"

#include <cstdint>
#include <memory>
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

// The same filter in the form of Qt's file dialogs: "Name (*.a *.b);;All Files (*)".
// "*.*" becomes "*" (names without a dot count as well); an empty text gives
// the all-files item under AAllFilesCaption.
std::string DialogFilterToQtFilter(std::string_view ADialogFilter, std::string_view AAllFilesCaption);

// The name without folder and extension as the name filter sees it. A leading
// dot belongs to the name: ".bashrc" stays ".bashrc", ".config.old" gives ".config".
std::string ExtractFileNameNoExtKeepDot(std::string_view APath);

// Passes a file when its name without extension contains a text, or when a
// regular expression matches the whole of it; with or without regard to case.
// An expression that does not compile turns silently into plain text. Copies
// share the compiled expression, which is read-only after compiling.
class TFileNameFilterObj {
public:
    TFileNameFilterObj(std::string_view AText = "", bool AIsRegex = false, bool AMatchCase = true);

    void SetFilter(std::string_view AText, bool AIsRegex, bool AMatchCase);
    void AssignFilter(const TFileNameFilterObj& AOther);
    // Back to the text and expression flag of construction; match case stays.
    void ResetFilter();
    // Throws ERegExError when the expression exceeds the match limits.
    bool Matches(std::string_view AFileName) const;
    // The compiled expression is in force.
    bool HasExpression() const { return FExpression != nullptr; }

    // Written directly, these change nothing else; code that changes the
    // filter calls SetFilter.
    bool AllowAllNames = true;
    std::string FilterStr;
    std::string FilterStrUpper;
    std::string DefaultFilterStr;
    bool FilterStrIsRegex = false;
    bool DefaultFilterStrIsRegex = false;
    bool FilterStrMatchCase = true;

private:
    void Compile();

    struct TExpression;
    std::shared_ptr<const TExpression> FExpression;
};
