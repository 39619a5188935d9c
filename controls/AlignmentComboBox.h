// TAlignmentComboBox: a horizontal alignment, stored as "left", "right" or
// "center". The captions are English until a language-aware owner replaces
// them. GUI thread only.
#pragma once

#include "controls/KelChoiceComboBox.h"
#include "foundation/KelBasic.h"

#include <string>
#include <string_view>

class TAlignmentComboBox : public TChoiceComboBox {
    Q_OBJECT
public:
    // Items: left, right, center.
    explicit TAlignmentComboBox(QWidget* AParent = nullptr);

    TAlignment Alignment() const { return static_cast<TAlignment>(ChoiceValue()); }
    // Selects the value's item; the current value does nothing. No event.
    void SetAlignment(TAlignment AValue) { SetChoiceValue(AValue); }
    std::string AlignmentAsText() const;
    // "left", "right" or "center", case counts; any other text is ignored.
    void SetAlignmentAsText(std::string_view AText);

    const std::string& StrAlignLeft() const { return Caption(0); }
    const std::string& StrAlignRight() const { return Caption(1); }
    const std::string& StrAlignCenter() const { return Caption(2); }
    // Replace the item's caption in place; value and selection stay.
    void SetStrAlignLeft(std::string_view AText) { SetCaption(0, AText); }
    void SetStrAlignRight(std::string_view AText) { SetCaption(1, AText); }
    void SetStrAlignCenter(std::string_view AText) { SetCaption(2, AText); }
    void SetCaptions(std::string_view ALeft, std::string_view ARight, std::string_view ACenter);

signals:
    void OnSelectionChange(TAlignment AAlignment);

protected:
    void SelectionChanged(std::int32_t AValue) override { emit OnSelectionChange(static_cast<TAlignment>(AValue)); }
};
