// TAlignmentVerticalComboBox: a vertical alignment, stored as "top",
// "center" or "bottom"; the center item comes last in the list. Also the
// conversions of TAlignmentVertical and the character-set routines behind
// the settings object's character check boxes. GUI thread only (the free
// routines are stateless).
#pragma once

#include "controls/KelChoiceComboBox.h"
#include "foundation/KelBasic.h"

#include <string>
#include <string_view>

class TAlignmentVerticalComboBox : public TChoiceComboBox {
    Q_OBJECT
public:
    // Items: top, bottom, center (the centre last).
    explicit TAlignmentVerticalComboBox(QWidget* AParent = nullptr);

    TAlignmentVertical Alignment() const { return static_cast<TAlignmentVertical>(ChoiceValue()); }
    // Selects the value's item; the current value does nothing. No event.
    void SetAlignment(TAlignmentVertical AValue) { SetChoiceValue(AValue); }
    std::string AlignmentAsText() const;
    // "top", "center" or "bottom", case counts; any other text is ignored.
    void SetAlignmentAsText(std::string_view AText);

    const std::string& StrAlignTop() const { return Caption(0); }
    const std::string& StrAlignBottom() const { return Caption(1); }
    const std::string& StrAlignCenter() const { return Caption(2); }
    void SetStrAlignTop(std::string_view AText) { SetCaption(0, AText); }
    void SetStrAlignBottom(std::string_view AText) { SetCaption(1, AText); }
    void SetStrAlignCenter(std::string_view AText) { SetCaption(2, AText); }
    void SetCaptions(std::string_view ATop, std::string_view ABottom, std::string_view ACenter);

signals:
    void OnSelectionChange(TAlignmentVertical AVerticalAlignment);

protected:
    void SelectionChanged(std::int32_t AValue) override
    {
        emit OnSelectionChange(static_cast<TAlignmentVertical>(AValue));
    }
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
