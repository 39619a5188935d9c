// TIDListComboBox: the base of the code-page and line-break boxes, a list of
// numeric IDs shown through a replaceable name routine, with one ID as value.
// GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"
#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>

// Names a code-page or line-break ID: ALong for the form shown in lists,
// else the short form settings files store.
using TIDNameRoutine = std::string (*)(std::int32_t AID, bool ALong);

class TIDListComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    TIDListComboBox(std::int32_t AValue, TIDNameRoutine ANameRoutine, QWidget* AParent = nullptr);

    // Refills with the current name routine and selects the same position.
    void RefreshItemTexts();
    // The ID of each shown item.
    const TIntArray& ItemIDs() const { return FItemIDs; }

    // Assigning it does not refill; the owner calls RefreshItemTexts.
    TIDNameRoutine NameRoutine;

protected:
    void Change() override;
    // The subclass's event for a user's pick; runs before OnChange.
    virtual void SelectionChanged(std::int32_t AValue) = 0;
    // Adds the items through AddID.
    virtual void AddItems() = 0;
    // Appends an item captioned by the name routine; a listed ID equal to the
    // value is selected, an optional entry never is.
    void AddID(std::int32_t AID, bool AListed);
    // Rebuilds the list; DropDownCount follows the number of items.
    void FillItems();
    // Selects the first item of the ID and makes it the value; the current
    // value and IDs the list does not show do nothing.
    void SetValue(std::int32_t AValue);
    // Stores a show flag and refills when it changes.
    void SetShow(bool& AFlag, bool AValue);

    std::int32_t FValue;

private:
    TIntArray FItemIDs;
};
