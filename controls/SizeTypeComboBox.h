// TSizeTypeComboBox: the unit sizes are shown in, stored as "BestUnit",
// "Byte", "KB", "MB", "GB" or "TB". Only the best-unit caption follows the
// language. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"
#include "foundation/KelBasic.h"

#include <array>
#include <string>
#include <string_view>

class TSizeTypeComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TSizeTypeComboBox(QWidget* AParent = nullptr);

    TSizeType SizeType() const { return FSizeType; }
    // Always stores and selects. No event.
    void SetSizeType(TSizeType AValue);
    std::string SizeTypeAsString() const;
    // An unknown text (the comparison is exact) selects the best unit.
    void SetSizeTypeAsString(std::string_view AText);
    const std::string& StrBestUnit() const { return FStrBestUnit; }
    void SetStrBestUnit(std::string_view AText);

signals:
    void OnSelectionChange(TSizeType ASizeType);

protected:
    void Change() override;

private:
    TSizeType FSizeType = sizeTypeBestUnit;
    std::string FStrBestUnit = "Best Unit";
    // The item of each unit, in the order of TSizeType.
    std::array<std::int32_t, 6> FItemIndexes{};
};
