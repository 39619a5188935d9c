// What the output-options panel decides without a window: the preset lists
// of its storage profiles, the format taken from a list entry, the split of a
// path into folder, name and format, the format field's caption, and the
// rewriting of pattern words ("<keep>", "%folder%", "%yyyy%" ...) into an
// interface language. Pure functions.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TSaveSettingsContainerStorageProfile : std::int32_t {
    spCustom = 0,
    spImgDefFromFile = 1,
    spImgDefNew = 2,
    spImgAllFromFile = 3,
    spImgAllNew = 4,
    spTextDefFromFile = 5,
    spTextDefNew = 6,
    spTextAndImgDefFromFile = 7,
    spTextAndImgDefNew = 8,
};

enum TCaptionFormatSpr : std::int32_t {
    capFormat = 0,
    capFileExtension = 1,
    capFormatAndFileExt = 2,
};

// The three item lists a profile puts into the folder, name and format
// fields, the item each selects (-1: none) and the format field's style.
struct TSaveSettingsProfileLists {
    TStrArray Folder;
    std::int32_t FolderIndex = -1;
    TStrArray Name;
    std::int32_t NameIndex = -1;
    TStrArray Format;
    std::int32_t FormatIndex = -1;
    bool AllowCustomFormat = true;
    // Rows of the format list's drop-down; 0 leaves the box's own setting.
    std::int32_t FormatDropDownCount = 0;
};
// spCustom and unknown values give empty lists: the caller changes nothing.
TSaveSettingsProfileLists GetStorageProfileLists(TSaveSettingsContainerStorageProfile AProfile);

// "PNG - Portable Network Graphics" gives "PNG"; other texts are trimmed.
std::string FormatFromComboText(std::string_view AText);

// How a path splits for the folder, name and format fields.
enum TOutputPathSplit : std::int32_t {
    opsNone = 0,       // no extension: nothing to take
    opsNameFormat = 1, // name and format; the folder stays
    opsFolderNameFormat = 2,
};
TOutputPathSplit SplitOutputPath(std::string_view APath, std::string& AFolder, std::string& AName,
                                 std::string& AFormat);

// The format field's caption from texts 233 ("Format"), 236 ("File
// Extension") and 237 ("Extension"); 236 gives way to 237 beyond 17 bytes.
std::string SaveSettingsFormatCaption(TCaptionFormatSpr AKind, std::string_view AFormatText,
                                      std::string_view AFileExtText, std::string_view AExtText);

// A pattern rewritten into the words of a language number (German 1,
// Spanish 4, French 6, English otherwise). "%folder" is a prefix rule, so
// "%folder1%" follows as well.
std::string TranslateSavePattern(std::string_view AText, std::int32_t ALanguage);
