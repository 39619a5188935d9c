// TSettingsObj: the custom tabs and controls of the settings dialog and
// their values.
#include "settings/KelSettingsObject.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"

namespace {

// A text that, trimmed, is a whole decimal number.
bool TryIntegerText(std::string_view AText, std::int32_t& AValue)
{
    // The empty check keeps a blank or all-space text from counting as a number, whatever
    // TryStrToInt32 would make of it.
    const std::string trimmed = Trim(AText);
    return !trimmed.empty() && TryStrToInt32(trimmed, AValue);
}

// Each caption placement (text on top or to the right) is one kind of value, so these helpers test
// both types of a pair together.
bool IsCodePageType(TSettingsObjCustomControlType AType)
{
    return AType == ctCodePageComboBoxTextTop || AType == ctCodePageComboBoxTextRight;
}

bool IsAlignmentType(TSettingsObjCustomControlType AType)
{
    return AType == ctAlignmentComboBoxTextTop || AType == ctAlignmentComboBoxTextRight;
}

bool IsVerticalAlignmentType(TSettingsObjCustomControlType AType)
{
    return AType == ctAlignmentVerticalComboBoxTextTop || AType == ctAlignmentVerticalComboBoxTextRight;
}

std::int32_t VerticalAlignmentValue(std::string_view AText)
{
    // The comparisons are exact and case-sensitive: "Center", "" or any other word falls back to
    // top.
    if (AText == "center")
        return tavCenter;
    if (AText == "bottom")
        return tavBottom;
    return tavTop;
}

} // namespace

// --- Tabs ----------------------------------------------------------------------

std::int32_t TSettingsObj::AddCustomTab(std::int32_t ATabCaptionSprId, std::string_view ASection)
{
    TSettingsObjCustomTab tab;
    tab.TabCaptionSprId = ATabCaptionSprId;
    // The menu caption starts out equal to the tab caption; SetCustomTabCaptionSprId later changes
    // only the menu one.
    tab.MenuCaptionSprId = ATabCaptionSprId;
    tab.INISection = std::string(ASection);
    FCustomTabs.push_back(std::move(tab));
    return static_cast<std::int32_t>(FCustomTabs.size()) - 1;
}

void TSettingsObj::SetCustomTabCaptionSprId(std::int32_t AIndex, std::int32_t ASprId)
{
    // An out-of-range index is ignored without a sign, unlike the adders, which throw.
    if (AIndex >= 0 && AIndex < GetCustomTabCount())
        FCustomTabs[static_cast<std::size_t>(AIndex)].MenuCaptionSprId = ASprId;
}

std::string TSettingsObj::GetCustomTabCaption(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCustomTabCount())
        return {};
    // Returns the menu caption rather than TabCaptionSprId, looked up at call time so that it
    // follows a language switch.
    return SprTable[FCustomTabs[static_cast<std::size_t>(AIndex)].MenuCaptionSprId];
}

bool TSettingsObj::GetCustomTabDividerAfter(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCustomTabCount())
        return false;
    return FCustomTabs[static_cast<std::size_t>(AIndex)].DividerAfter;
}

// --- Adders ----------------------------------------------------------------------

void TSettingsObj::CheckTab(std::int32_t ATab) const
{
    // A control on a tab that does not exist would never be shown or saved.
    if (ATab < 0 || ATab >= GetCustomTabCount())
        throw EUsageError("SO-CUSTOM-TAB " + std::to_string(ATab) + " DOES NOT EXIST - COUNT=" +
                          std::to_string(GetCustomTabCount()));
}

bool TSettingsObj::ValidIndex(std::int32_t AIndex) const
{
    // The size is cast to int32 so the comparison stays signed and a negative index fails instead
    // of wrapping.
    return AIndex >= 0 && AIndex < static_cast<std::int32_t>(FCustomControls.size());
}

std::int32_t TSettingsObj::AddCustomControl(std::int32_t ATab, std::int32_t ACaptionSprId, bool AHasKey,
                                            std::string_view AKey, std::int32_t AValueInt,
                                            std::string_view AValueText, bool AAddBeside, std::int32_t AIndent,
                                            std::int32_t AWidth, TSettingsObjCustomControlType AType)
{
    // Runs before anything is built, so a bad tab throws EUsageError and leaves FCustomControls
    // unchanged.
    CheckTab(ATab);
    TSettingsObjCustomControl control;
    control.TabIndex = ATab;
    // ID starts as the control's own index; AddCustomRadioButton overwrites it with the button's
    // value.
    control.ID = static_cast<std::int32_t>(FCustomControls.size());
    control.HasKey = AHasKey;
    control.CaptionSprId = ACaptionSprId;
    control.INIKey = std::string(AKey);
    control.ValueInt = AValueInt;
    // Each default starts equal to its value, which is what ResetCustomControl restores.
    control.DefaultInt = AValueInt;
    control.ValueText = std::string(AValueText);
    control.DefaultText = std::string(AValueText);
    control.AddBeside = AAddBeside;
    control.Indent = AIndent;
    control.Width = AWidth;
    control.ControlType = AType;
    FCustomControls.push_back(std::move(control));
    return static_cast<std::int32_t>(FCustomControls.size()) - 1;
}

std::int32_t TSettingsObj::AddCustomLabel(std::int32_t ATab, std::int32_t ACaptionSprId, bool AHeading,
                                          bool AAddBeside, std::int32_t AIndent, std::int32_t AWidth)
{
    // Labels have no key, so HasKey is false and they carry no value.
    return AddCustomControl(ATab, ACaptionSprId, false, "", 0, "", AAddBeside, AIndent, AWidth,
                            AHeading ? ctLabelHeading : ctLabel);
}

std::int32_t TSettingsObj::AddCustomCheckBox(std::int32_t ATab, std::int32_t ACaptionSprId, bool AAsRadioButton,
                                             std::string_view AKey, bool ADefault, bool AAddBeside,
                                             std::int32_t AIndent)
{
    // The state is kept in both forms as 1/"1" or 0/"0"; the width is fixed at 0, natural width.
    return AddCustomControl(ATab, ACaptionSprId, true, AKey, ADefault ? 1 : 0, ADefault ? "1" : "0", AAddBeside,
                            AIndent, 0, AAsRadioButton ? ctRadioButton : ctCheckBox);
}

std::int32_t TSettingsObj::AddCustomEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                         std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                                         std::int32_t AIndent, std::int32_t AWidth)
{
    std::int32_t value = 0;
    // Forces 0 on failure whatever TryIntegerText left behind: "12" gives ValueInt 12, while "abc"
    // gives 0. The text default is kept as given in either case.
    if (!TryIntegerText(ADefault, value))
        value = 0;
    return AddCustomControl(ATab, ACaptionSprId, true, AKey, value, ADefault, AAddBeside, AIndent, AWidth,
                            ACaptionRight ? ctEditTextRight : ctEditTextTop);
}

std::int32_t TSettingsObj::AddCustomColorEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                              std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                                              std::int32_t AIndent, std::int32_t AWidth)
{
    // Color and font-name controls hold their value only as text; ValueInt stays 0, and
    // GetCustomValueColor parses the text each time it is asked.
    return AddCustomControl(ATab, ACaptionSprId, true, AKey, 0, ADefault, AAddBeside, AIndent, AWidth,
                            ACaptionRight ? ctColorEditTextRight : ctColorEditTextTop);
}

std::int32_t TSettingsObj::AddCustomFontNameEdit(std::int32_t ATab, std::int32_t ACaptionSprId, bool ACaptionRight,
                                                 std::string_view AKey, std::string_view ADefault, bool AAddBeside,
                                                 std::int32_t AIndent, std::int32_t AWidth)
{
    return AddCustomControl(ATab, ACaptionSprId, true, AKey, 0, ADefault, AAddBeside, AIndent, AWidth,
                            ACaptionRight ? ctFontNameEditTextRight : ctFontNameEditTextTop);
}

std::int32_t TSettingsObj::AddCustomCodePageComboBox(std::int32_t ATab, std::int32_t ACaptionSprId,
                                                     bool ACaptionRight, std::string_view AKey,
                                                     std::int32_t ADefaultCodePage, bool AAddBeside,
                                                     std::int32_t AIndent, std::int32_t AWidth)
{
    // The code page is kept as its number and as GetCodePageLabel's text, so ValueText holds the
    // label form.
    return AddCustomControl(ATab, ACaptionSprId, true, AKey, ADefaultCodePage, GetCodePageLabel(ADefaultCodePage),
                            AAddBeside, AIndent, AWidth,
                            ACaptionRight ? ctCodePageComboBoxTextRight : ctCodePageComboBoxTextTop);
}

std::int32_t TSettingsObj::AddCustomRadioGroup(std::int32_t ATab, std::string_view AKey, std::int32_t ADefault)
{
    // A group has no caption (-1) and keeps its default as decimal text: 2 becomes "2". Its
    // buttons are added afterwards and gathered in Members.
    return AddCustomControl(ATab, -1, true, AKey, ADefault, std::to_string(ADefault), false, 0, 0, ctRadioGroup);
}

std::int32_t TSettingsObj::AddCustomRadioButton(std::int32_t ATab, std::int32_t AGroup, std::int32_t AValue,
                                                std::string_view AKey, std::int32_t ACaptionSprId, bool AAddBeside,
                                                std::int32_t AIndent, std::int32_t AWidth)
{
    // The group is checked before the button is created, so a bad group throws without adding
    // anything.
    if (!ValidIndex(AGroup) || FCustomControls[static_cast<std::size_t>(AGroup)].ControlType != ctRadioGroup)
        throw EUsageError("SO-CUSTOM-RADIOGROUP " + std::to_string(AGroup) + " DOES NOT EXIST");
    // A button starts chosen when its value equals the group's default: with a default of 2, the
    // button for 2 gets 1 and "1", and all others get 0.
    const bool chosen = FCustomControls[static_cast<std::size_t>(AGroup)].DefaultInt == AValue;
    const std::int32_t index = AddCustomControl(ATab, ACaptionSprId, false, "", chosen ? 1 : 0, chosen ? "1" : "0",
                                                AAddBeside, AIndent, AWidth, ctRadioGroupItem);
    // The reference is taken only after the push, since push_back may reallocate FCustomControls.
    auto& button = FCustomControls[static_cast<std::size_t>(index)];
    // From here on, ID holds the button's value rather than its index; LookupCustomRadioGroup
    // returns this value.
    button.ID = AValue;
    button.RadioKey = std::string(AKey);
    button.GroupIndex = AGroup;
    // Members keeps adding order, which decides the winner when two buttons share a key.
    FCustomControls[static_cast<std::size_t>(AGroup)].Members.push_back(index);
    return index;
}

// --- Values ----------------------------------------------------------------------

std::string TSettingsObj::GetCustomValueText(std::int32_t AIndex, std::string_view ADefault) const
{
    if (!ValidIndex(AIndex))
        return std::string(ADefault);
    return FCustomControls[static_cast<std::size_t>(AIndex)].ValueText;
}

bool TSettingsObj::GetCustomValueBool(std::int32_t AIndex, bool ADefault) const
{
    if (!ValidIndex(AIndex))
        return ADefault;
    // Only exactly 1 counts as true; 2 or -1 read as false.
    return FCustomControls[static_cast<std::size_t>(AIndex)].ValueInt == 1;
}

std::int32_t TSettingsObj::GetCustomValueInt(std::int32_t AIndex, std::int32_t ADefault) const
{
    if (!ValidIndex(AIndex))
        return ADefault;
    const auto& control = FCustomControls[static_cast<std::size_t>(AIndex)];
    std::int32_t value = 0;
    // A whole number in the text wins. Any other text goes through StrToFloatDefAnySep, with
    // ValueInt as its fallback, and is then rounded by RoundHalfEven.
    if (TryIntegerText(control.ValueText, value))
        return value;
    return RoundHalfEven(StrToFloatDefAnySep(Trim(control.ValueText), control.ValueInt));
}

double TSettingsObj::GetCustomValueFloat(std::int32_t AIndex, double ADefault) const
{
    if (!ValidIndex(AIndex))
        return ADefault;
    // Unlike the Int getter, the fallback here is the caller's default, not ValueInt.
    return StrToFloatDefAnySep(Trim(FCustomControls[static_cast<std::size_t>(AIndex)].ValueText), ADefault);
}

TColor TSettingsObj::GetCustomValueColor(std::int32_t AIndex, TColor ADefault) const
{
    if (!ValidIndex(AIndex))
        return ADefault;
    const std::string text = Trim(FCustomControls[static_cast<std::size_t>(AIndex)].ValueText);
    // The text is trimmed before the hex check; a text that fails IsValidHexColor yields the
    // caller's default.
    return IsValidHexColor(text) ? HexToColor(text) : ADefault;
}

void TSettingsObj::ResetCustomControl(std::int32_t AIndex)
{
    if (!ValidIndex(AIndex))
        return;
    auto& control = FCustomControls[static_cast<std::size_t>(AIndex)];
    // Both forms are restored together, so text and number match the defaults again.
    control.ValueText = control.DefaultText;
    control.ValueInt = control.DefaultInt;
    // The hook lets an open dialog show the restored value; without a dialog only the stored
    // values change.
    if (DialogResetControlHook)
        DialogResetControlHook(AIndex);
}

std::int32_t TSettingsObj::LookupCustomRadioGroup(std::int32_t AGroup, std::string_view AText,
                                                  std::int32_t ADefault) const
{
    // Only the index is checked, not the type; in this file only groups ever receive Members, so
    // any other control returns ADefault.
    if (!ValidIndex(AGroup))
        return ADefault;
    // Keys compare exactly, so case and spaces matter, and the first match in adding order wins.
    for (const std::int32_t member : FCustomControls[static_cast<std::size_t>(AGroup)].Members)
        if (ValidIndex(member) && FCustomControls[static_cast<std::size_t>(member)].RadioKey == AText)
            return FCustomControls[static_cast<std::size_t>(member)].ID;
    return ADefault;
}

void TSettingsObj::ReadCustomValue(std::int32_t AIndex, std::string_view AText)
{
    if (!ValidIndex(AIndex))
        return;
    auto& control = FCustomControls[static_cast<std::size_t>(AIndex)];
    // The raw text is kept unchanged; only the numeric reading uses the trimmed form.
    control.ValueText = std::string(AText);
    const std::string trimmed = Trim(AText);
    std::int32_t value = 0;
    // A whole number wins for every type, so a group stored as "2" takes 2 without a key lookup.
    // Otherwise a group matches its buttons' keys and falls back to its default, and code pages go
    // through ParseCodePageName. "right" and "center" map to their alignments, with anything else
    // left. Vertical alignment uses VerticalAlignmentValue, and every other type gets 0.
    if (TryIntegerText(trimmed, value))
        control.ValueInt = value;
    else if (control.ControlType == ctRadioGroup)
        control.ValueInt = LookupCustomRadioGroup(AIndex, trimmed, control.DefaultInt);
    else if (IsCodePageType(control.ControlType))
        control.ValueInt = ParseCodePageName(trimmed);
    else if (IsAlignmentType(control.ControlType))
        control.ValueInt = trimmed == "right" ? taRightJustify : trimmed == "center" ? taCenter : taLeftJustify;
    else if (IsVerticalAlignmentType(control.ControlType))
        control.ValueInt = VerticalAlignmentValue(trimmed);
    else
        control.ValueInt = 0;
}
