/*
 * Turns code-page IDs into captions and settings names, and fills the combo box's list. AddItems
 * puts the optional IDs 2 and 3 first, when their flags are set. It then adds every ID from
 * GetCodePageIDList except 65002 and 64999, and shortens "WINDOWS" to "WIN" in every caption. The
 * string setters parse a name and pass the ID to SetValue. The show setters change a flag through
 * SetShow.
 */
#include "controls/CodePageComboBox.h"

#include "foundation/KelCodePages.h"
#include "localization/SprResGlobal.h"

// The short form names only IDs 2 and 3 itself and leaves every other ID to GetCodePageName. The
// long form has fixed captions, reads the region text from SprTable, and sends unlisted IDs to the
// long GetCodePageName. For example, 1251 long gives "WINDOWS-1251 (" + SprTable[370] + ")".
std::string GetCodePageDisplayName(std::int32_t AID, bool ALong)
{
    if (!ALong) {
        if (AID == 2)
            return "AUTO";
        if (AID == 3)
            return "KEEP";
        return GetCodePageName(AID, false);
    }
    switch (AID) {
    case 0: return "ASCII (7 BIT)";
    case 1: return "WINDOWS CODEPAGE (ANSI)";
    case 2: return SprTable[235];
    case 3: return SprTable[93];
    case 1200: return "UTF-16 Little Endian";
    case 1201: return "UTF-16 Big Endian";
    case 1250: return "WINDOWS-1250 (" + SprTable[377] + ")";
    case 1251: return "WINDOWS-1251 (" + SprTable[370] + ")";
    case 1252: return "WINDOWS-1252 (" + SprTable[378] + ")";
    case 1253: return "WINDOWS-1253 (" + SprTable[369] + ")";
    case 12000: return "UTF-32 Little Endian";
    case 12001: return "UTF-32 Big Endian";
    case 64999: return "UTF-7 ANSI";
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    case 65002: return "UTF-8 BOM";
    case 88591: return "LATIN-1 (ISO 8859-1)";
    case 88592: return "LATIN-2 (ISO 8859-2)";
    default: return GetCodePageName(AID, true);
    }
}

// Both show flags start false, so this first fill holds neither optional entry.
TCodePageComboBox::TCodePageComboBox(QWidget* AParent) : TIDListComboBox(65001, &GetCodePageName, AParent)
{
    FillItems();
}

void TCodePageComboBox::AddItems()
{
    if (FShowItemAutoDetect)
        AddID(2, false);
    if (FShowItemKeep)
        AddID(3, false);
    // 65002 and 64999 never get an item, so a value set to either is shown by no item.
    for (std::int32_t id : GetCodePageIDList()) {
        // UTF-8 with a byte-order mark and UTF-7 without one are chosen elsewhere.
        if (id != 65002 && id != 64999)
            AddID(id, true);
    }
    // Shorter captions keep the drop-down narrow.
    for (std::int32_t i = 0; i < ItemCount(); ++i)
        SetItemText(i, StrReplaceAll(ItemText(i), "WINDOWS", "WIN"));
}

std::string TCodePageComboBox::CodePageAsString() const
{
    // Reads FValue, not the caption, so the shortened "WIN" captions never reach settings.
    return GetCodePageName(FValue, false);
}

void TCodePageComboBox::SetCodePageAsString(std::string_view AText)
{
    SetValue(ParseCodePageName(AText));
}

std::string TCodePageComboBox::CodePageAsIsoString() const
{
    return GetCodePageLabel(FValue);
}

void TCodePageComboBox::SetCodePageAsIsoString(std::string_view AText)
{
    // Uses the same parser as the short-name setter.
    SetValue(ParseCodePageName(AText));
}

void TCodePageComboBox::SetShowItemAutoDetect(bool AValue)
{
    // SetShow takes the flag by reference.
    SetShow(FShowItemAutoDetect, AValue);
}

void TCodePageComboBox::SetShowItemKeep(bool AValue)
{
    SetShow(FShowItemKeep, AValue);
}
