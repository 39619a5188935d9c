// TAlignmentVerticalComboBox: a vertical alignment, stored as "top",
// "center" or "bottom"; the center item comes last in the list. Also the
// conversions of TAlignmentVertical and the character-set routines behind
// the settings object's character check boxes. GUI thread only (the free
// routines are stateless).
#pragma once

#include "controls/KelCustomComboBox.h"
#include "foundation/KelBasic.h"

#include <string>
#include <string_view>

class TAlignmentVerticalComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TAlignmentVerticalComboBox(QWidget* AParent = nullptr);

    TAlignmentVertical Alignment() const { return FAlignment; }
    // Selects the value's item; the current value does nothing. No event.
    void SetAlignment(TAlignmentVertical AValue);
    std::string AlignmentAsText() const;
    // "top", "center" or "bottom", case counts; any other text is ignored.
    void SetAlignmentAsText(std::string_view AText);

    const std::string& StrAlignTop() const { return FStrAlignTop; }
    const std::string& StrAlignBottom() const { return FStrAlignBottom; }
    const std::string& StrAlignCenter() const { return FStrAlignCenter; }
    void SetStrAlignTop(std::string_view AText);
    void SetStrAlignBottom(std::string_view AText);
    void SetStrAlignCenter(std::string_view AText);
    void SetCaptions(std::string_view ATop, std::string_view ABottom, std::string_view ACenter);

signals:
    void OnSelectionChange(TAlignmentVertical AVerticalAlignment);

protected:
    void Change() override;

private:
    std::int32_t IndexOf(TAlignmentVertical AValue) const;

    TAlignmentVertical FAlignment = tavTop;
    std::int32_t FIndexTop = 0;
    std::int32_t FIndexBottom = 1;
    std::int32_t FIndexCenter = 2;
    std::string FStrAlignCenter = "Center";
    std::string FStrAlignTop = "Top";
    std::string FStrAlignBottom = "Bottom";
};

// "top", "center", "bottom" exactly; any other text gives ADefault.
TAlignmentVertical StrToAlignmentVertical(std::string_view AText, TAlignmentVertical ADefault);
// 0 top, 1 center, 2 bottom; any other number gives tavTop.
TAlignmentVertical IntToAlignmentVertical(std::int32_t AValue);

// Character-set routines on code points of UTF-8 text (a character is all its
// bytes): AText plus the characters of AChars it lacks, in their order;
// AText without the characters of AChars; whether AText holds every
// character of AChars (true for empty AChars).
std::string MergeCharacters(std::string_view AText, std::string_view AChars);
std::string RemoveCharacters(std::string_view AText, std::string_view AChars);
bool ContainsAllCharacters(std::string_view AText, std::string_view AChars);
