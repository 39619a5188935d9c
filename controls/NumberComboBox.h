// TNumberComboBox: an integer picked from ValueMin to ValueMax in steps of
// ValueInterval, or typed when AllowEditing is on. It reports changes through
// OnChange only. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"

#include <cstdint>
#include <string>
#include <string_view>

class TNumberComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TNumberComboBox(QWidget* AParent = nullptr);

    std::int32_t Value() const { return FValue; }
    // Refused when outside the range or not listed; no event.
    void SetValue(std::int32_t AValue);
    std::string ValueAsString() const;
    // A decimal integer with an optional sign; anything else is ignored.
    void SetValueAsString(std::string_view AText);

    std::int32_t ValueMin() const { return FValueMin; }
    std::int32_t ValueMax() const { return FValueMax; }
    std::int32_t ValueInterval() const { return FValueInterval; }
    // The range writers refill the list, which leaves nothing selected and
    // the value as it was. A minimum above the maximum, a maximum below the
    // minimum and an interval below 1 are refused.
    void SetValueMin(std::int32_t AValue);
    void SetValueMax(std::int32_t AValue);
    void SetValueInterval(std::int32_t AValue);

    bool AllowEditing() const { return FAllowEditing; }
    void SetAllowEditing(bool AValue);

protected:
    // A typed or picked integer becomes the value without a range test.
    void Change() override;

private:
    void FillItems();

    std::int32_t FValue = 0;
    std::int32_t FValueInterval = 1;
    std::int32_t FValueMax = 10;
    std::int32_t FValueMin = 0;
    bool FAllowEditing = false;
};
