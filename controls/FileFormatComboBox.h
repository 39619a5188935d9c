// TFileFormatComboBox: a file format chosen by its extension. The profile
// decides the list: a few or all image formats ("PNG - Portable Network
// Graphics"), or a few text extensions that the user may also type. The value
// is the extension in front of " - ". GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TFileFormatComboBoxProfile : std::int32_t {
    ffpCustom = 0,
    ffpImgDefFromFile,
    ffpImgDefNew,
    ffpImgAllFromFile,
    ffpImgAllNew,
    ffpTextDefFromFile,
    ffpTextDefNew,
};

class TFileFormatComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TFileFormatComboBox(QWidget* AParent = nullptr);

    TFileFormatComboBoxProfile Profile() const { return FProfile; }
    // Refills when the profile changes; the first entry is selected.
    void SetProfile(TFileFormatComboBoxProfile AValue);
    // 0 to 6 set the profile and refill even when it is the current one;
    // other numbers are ignored.
    void SetProfileIndex(std::int32_t AIndex);

    // The text before " - ", trimmed (the whole text when there is none).
    std::string Extension() const;
    // Selects the first entry that is the extension or starts with it and a
    // blank (ASCII case ignored); else a typable box shows AExt as given.
    void SetExtension(std::string_view AExt);

    // Refills and puts the descriptions into the language; the extension
    // shown before stays shown. No event.
    void ApplyLanguage(std::int32_t ALanguage);
    // Replaces AFind (case counts) in every entry and in the shown text; the
    // selected entry stays selected.
    void ReplaceInItems(std::string_view AFind, std::string_view AReplace);

private:
    void FillItems();

    TFileFormatComboBoxProfile FProfile = ffpCustom;
};
