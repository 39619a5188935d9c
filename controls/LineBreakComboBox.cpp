/*
 * Captions for line-break IDs and a combo box that lists them. GetLineBreakDisplayName gives fixed
 * captions for the three optional entries, the binary ID and the known line breaks, and passes any
 * other ID to GetLineBreakName. The box hands the name routine to TIDListComboBox and fills its
 * items at once. AddItems puts the enabled optional entries first, then the IDs from
 * GetLineBreakIDList. Both string setters parse through ParseLineBreakName, and the Show setters
 * refill through SetShow.
 */
#include "controls/LineBreakComboBox.h"

#include "foundation/KelCodePages.h"
#include "localization/SprResGlobal.h"

std::string GetLineBreakDisplayName(std::int32_t AID, bool ALong)
{
    switch (AID) {
    // IDs 2 to 4 take their long captions from the UI text table at each call, so a language
    // switch shows up without caching.
    case 2: return ALong ? SprTable[235] : "AUTO";
    case 3: return ALong ? SprTable[93] : "KEEP";
    case 4: return ALong ? SprTable[108] : "SYSTEM";
    // The binary entry has the same caption in both forms.
    case 5: return "BINARY";
    case 10: return "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)";
    case 11: return "VT - Vertical Tab (U+000B)";
    case 13: return "CR - Classic Mac OS, Apple II, Commodore (U+000D)";
    case 21: return "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)";
    case 1310: return "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)";
    case 10000: return "FF - Unicode Form Feed (U+000C)";
    case 10085: return "NEL - Unicode New Line (U+0085)";
    case 12028: return "LS - Unicode Line Seperator (U+2028)";
    case 12029: return "PS - Unicode Paragraph Separator (U+2029)";
    // IDs with no case of their own use the name routine's wording.
    default: return GetLineBreakName(AID, ALong);
    }
}

TLineBreakComboBox::TLineBreakComboBox(QWidget* AParent) : TIDListComboBox(1310, &GetLineBreakName, AParent)
{
    // Filling here means the box holds items as soon as it is constructed.
    FillItems();
}

void TLineBreakComboBox::AddItems()
{
    // The optional entries come in a fixed order (automatic, keep, system) ahead of every line
    // break.
    if (FShowItemAutoDetect)
        AddID(2, false);
    if (FShowItemKeep)
        AddID(3, false);
    if (FShowItemSystem)
        AddID(4, false);
    // The extended flag picks the ID list, so turning it off shortens the list.
    for (std::int32_t id : GetLineBreakIDList(FShowExtendedItems))
        AddID(id, true);
}

std::string TLineBreakComboBox::LineBreakAsString() const
{
    // The short name, not the long caption, so the text can be parsed back by
    // SetLineBreakAsString.
    return GetLineBreakName(FValue, false);
}

void TLineBreakComboBox::SetLineBreakAsString(std::string_view AText)
{
    SetValue(ParseLineBreakName(AText));
}

std::string TLineBreakComboBox::LineBreakAsIsoString() const
{
    // The label form differs from LineBreakAsString, but both setters accept either, since the
    // same parser reads them.
    return GetLineBreakLabel(FValue);
}

void TLineBreakComboBox::SetLineBreakAsIsoString(std::string_view AText)
{
    SetValue(ParseLineBreakName(AText));
}

void TLineBreakComboBox::SetShowExtendedItems(bool AValue)
{
    SetShow(FShowExtendedItems, AValue);
}

void TLineBreakComboBox::SetShowItemAutoDetect(bool AValue)
{
    SetShow(FShowItemAutoDetect, AValue);
}

void TLineBreakComboBox::SetShowItemKeep(bool AValue)
{
    SetShow(FShowItemKeep, AValue);
}

void TLineBreakComboBox::SetShowItemSystem(bool AValue)
{
    SetShow(FShowItemSystem, AValue);
}
