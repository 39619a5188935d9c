// TChoiceComboBox: the base of the alignment boxes, a list-only box of three
// fixed items, each standing for an integer value, with captions a
// language-aware owner replaces. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TChoiceComboBox : public TCustomComboBox {
    Q_OBJECT
protected:
    // AValues[i] is the value of item i; item 0 is selected and its value
    // is the start value.
    TChoiceComboBox(const std::array<std::int32_t, 3>& AValues, const std::array<std::string, 3>& ACaptions,
                    QWidget* AParent);

    std::int32_t ChoiceValue() const { return FValue; }
    // Selects the value's item; the current value and unknown values do
    // nothing. No event.
    void SetChoiceValue(std::int32_t AValue);
    const std::string& Caption(std::int32_t AItem) const { return FCaptions[AItem]; }
    // Replaces the caption in place; value and selection stay.
    void SetCaption(std::int32_t AItem, std::string_view AText);

    void Change() override;
    // The subclass's event for a user's pick; runs before OnChange.
    virtual void SelectionChanged(std::int32_t AValue) = 0;

private:
    std::array<std::int32_t, 3> FValues;
    std::array<std::string, 3> FCaptions;
    std::int32_t FValue;
};
