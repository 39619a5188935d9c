// TAlignmentComboBox: a horizontal alignment, stored as "left", "right" or
// "center". The captions are English until a language-aware owner replaces
// them. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"
#include "foundation/KelBasic.h"

#include <string>
#include <string_view>

class TAlignmentComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TAlignmentComboBox(QWidget* AParent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    // Selects the value's item; the current value does nothing. No event.
    void SetAlignment(TAlignment AValue);
    std::string AlignmentAsText() const;
    // "left", "right" or "center", case counts; any other text is ignored.
    void SetAlignmentAsText(std::string_view AText);

    const std::string& StrAlignLeft() const { return FStrAlignLeft; }
    const std::string& StrAlignRight() const { return FStrAlignRight; }
    const std::string& StrAlignCenter() const { return FStrAlignCenter; }
    // Replace the item's caption in place; value and selection stay.
    void SetStrAlignLeft(std::string_view AText);
    void SetStrAlignRight(std::string_view AText);
    void SetStrAlignCenter(std::string_view AText);
    void SetCaptions(std::string_view ALeft, std::string_view ARight, std::string_view ACenter);

signals:
    void OnSelectionChange(TAlignment AAlignment);

protected:
    void Change() override;

private:
    std::int32_t IndexOf(TAlignment AValue) const;

    TAlignment FAlignment = taLeftJustify;
    std::int32_t FIndexLeft = 0;
    std::int32_t FIndexRight = 1;
    std::int32_t FIndexCenter = 2;
    std::string FStrAlignCenter = "Center";
    std::string FStrAlignLeft = "Left";
    std::string FStrAlignRight = "Right";
};
