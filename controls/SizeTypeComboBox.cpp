/*
 * Fills a read-only drop-down list with the best-unit caption followed by Byte to TB, and records
 * in FItemIndexes which item shows each unit. Setting a unit selects its item through that table.
 * A user's change goes the other way: Change searches the table for the selected item, stores the
 * unit it finds and then signals it.
 */
#include "controls/SizeTypeComboBox.h"

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* AParent) : TCustomComboBox(AParent)
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
    // The index is read before the item is added, so it is the position the new item takes.
    FItemIndexes[sizeTypeBestUnit] = ItemCount();
    AddItemText(FStrBestUnit);
    const std::array<std::pair<TSizeType, const char*>, 5> units = {
        {{sizeTypeByte, "Byte"}, {sizeTypeKB, "KB"}, {sizeTypeMB, "MB"}, {sizeTypeGB, "GB"}, {sizeTypeTB, "TB"}}};
    for (const auto& [unit, caption] : units) {
        FItemIndexes[unit] = ItemCount();
        AddItemText(caption);
    }
    SetItemIndex(0);
}

void TSizeTypeComboBox::SetSizeType(TSizeType AValue)
{
    // Values outside the six units are ignored, which keeps the FItemIndexes lookup in bounds.
    if (AValue < sizeTypeBestUnit || AValue > sizeTypeTB)
        return;
    FSizeType = AValue;
    SetItemIndex(FItemIndexes[AValue]);
}

std::string TSizeTypeComboBox::SizeTypeAsString() const
{
    return SizeTypeToStr(FSizeType);
}

void TSizeTypeComboBox::SetSizeTypeAsString(std::string_view AText)
{
    SetSizeType(StrToSizeType(AText, sizeTypeBestUnit));
}

void TSizeTypeComboBox::SetStrBestUnit(std::string_view AText)
{
    if (AText == FStrBestUnit)
        return;
    FStrBestUnit = AText;
    SetItemText(FItemIndexes[sizeTypeBestUnit], AText);
}

void TSizeTypeComboBox::Change()
{
    const std::int32_t i = ItemIndex();
    if (i < 0)
        return;
    // Reverse lookup: the first unit whose item equals the selection wins. If none matches,
    // FSizeType keeps its last value, but the signal still fires.
    for (std::size_t unit = 0; unit < FItemIndexes.size(); ++unit) {
        if (FItemIndexes[unit] == i) {
            FSizeType = static_cast<TSizeType>(unit);
            break;
        }
    }
    emit OnSelectionChange(FSizeType);
    TCustomComboBox::Change();
}
