/*
 * Builds the main window's settings pages through the program object's custom-tab and
 * custom-control calls, recording for each identified control the index the program object
 * returned. TMainProgPageValues reads values back by control ID through such an index table, and
 * MainPageControlOfIndex maps an index back to its ID. The remaining helpers place splitters and
 * windows, working in 64-bit so sums and products of 32-bit sizes cannot overflow.
 */
#include "mainwindow/MainWindowPages.h"

#include "foundation/KelCodePages.h"
#include "settings/KelSettingsObject.h"
#include "settings/SettingsContainerCore.h"
#include "shell/VornProgObj.h"

#include <algorithm>

TMainPageIndexes BuildMainPages(TVornProgObj& AProg, const std::string& AMonospaceFontName,
                                std::int32_t AMonospaceFontSize)
{
    TMainPageIndexes indexes;
    // Every control ID starts at -1, so an ID whose control is never built reads as having no
    // index.
    indexes.fill(-1);
    // Value controls are 185 pixels wide; one beside the control before stands
    // 325 pixels from the page's left edge (an indent counts from the start left).
    constexpr std::int32_t width = 185;
    constexpr std::int32_t besideLeft = 325;
    const TSettingsObj* object = AProg.Settings().SettingsObject();
    // Without a settings object the start position counts as 0, so a beside control's indent is
    // the full 325; with a start of 20 it is 305.
    const std::int32_t startLeft = object ? object->ControlArrangementStartPositionLeft : 0;
    for (const TMainPageDef& page : MainPages()) {
        const std::int32_t tab = page.CreateIsProgText ? AProg.AddCustomTabProgText(page.CreateTextID, page.Section)
                                                       : AProg.AddCustomTab(page.CreateTextID, page.Section);
        // Captions 839-843 are program texts.
        AProg.SetCustomTabCaption(tab, page.CaptionID - 770);
        // The index of the latest radio group on this page; the radio buttons after it join that
        // group, and it is -1 until a group appears on the page.
        std::int32_t group = -1;
        for (const TMainPageControlDef& c : page.Controls) {
            const std::int32_t indent = c.Beside ? besideLeft - startLeft : 0;
            const std::string value = ResolveMainDefault(c.Default, AMonospaceFontName, AMonospaceFontSize);
            std::int32_t index = -1;
            switch (c.Kind) {
            case mpkHeading:
            case mpkNote:
                index = AProg.AddCustomLabel(tab, c.CaptionID, c.Kind == mpkHeading, c.Beside);
                break;
            case mpkEdit:
                index = AProg.AddCustomEdit(tab, c.CaptionID, c.Key, value, false, c.Beside, indent, width);
                break;
            case mpkCheckBox:
                // The box starts checked only when the resolved default is exactly "1".
                index = AProg.AddCustomCheckBox(tab, c.CaptionID, c.Key, value == "1", false, c.Beside);
                break;
            case mpkRadioGroup:
                // A default that is not a whole number selects item 0.
                index = group = AProg.AddCustomRadioGroup(tab, c.Key, SettingsWholeNumber(value).value_or(0));
                break;
            case mpkRadioButton:
                index = AProg.AddCustomRadioButtonProgText(tab, group, SettingsWholeNumber(value).value_or(0), c.Key,
                                                           c.CaptionID - 770, c.Beside);
                break;
            case mpkFontName:
                index = AProg.AddCustomFontNameEdit(tab, c.CaptionID, c.Key, value, false, c.Beside, indent, width);
                break;
            case mpkColor:
                index = AProg.AddCustomColorEdit(tab, c.CaptionID, c.Key, value, false, c.Beside, indent, width);
                break;
            case mpkCodePage:
                // A default that is not a whole number falls back to code page 65001.
                index = AProg.AddCustomCodePageComboBox(tab, c.CaptionID, c.Key,
                                                        SettingsWholeNumber(value).value_or(65001), false, c.Beside,
                                                        indent, width);
                break;
            }
            // Controls without an ID are built but not recorded; a later control with the same ID
            // replaces the earlier index.
            if (c.ID != mpcNone)
                indexes[static_cast<std::size_t>(c.ID)] = index;
        }
    }
    return indexes;
}

std::int32_t TMainProgPageValues::Index(TMainPageControlID AID) const
{
    // IDs outside the table give -1, which is still passed on to the program's getters.
    return AID >= 0 && AID < mpcCount ? FIndexes[static_cast<std::size_t>(AID)] : -1;
}

std::string TMainProgPageValues::GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const
{
    const std::int32_t index = Index(AID);
    if (const TSettingsObj* object = FProg.Settings().SettingsObject()) {
        const auto& controls = object->CustomControls();
        if (index >= 0 && static_cast<std::size_t>(index) < controls.size()) {
            const TSettingsObjCustomControl& control = controls[static_cast<std::size_t>(index)];
            // A code-page combo box holds a code page number, so its text is that code page's
            // name.
            if (control.ControlType == ctCodePageComboBoxTextTop || control.ControlType == ctCodePageComboBoxTextRight)
                return GetCodePageName(control.ValueInt, false);
        }
    }
    // In every other case, including no settings object or an index out of range, the program's
    // own lookup answers, with ADefault.
    return FProg.GetCustomValueText(index, ADefault);
}

bool TMainProgPageValues::GetCustomValueBool(TMainPageControlID AID, bool ADefault) const
{
    return FProg.GetCustomValueBool(Index(AID), ADefault);
}

std::int32_t TMainProgPageValues::GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const
{
    return FProg.GetCustomValueInt(Index(AID), ADefault);
}

TColor TMainProgPageValues::GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const
{
    return static_cast<TColor>(FProg.GetCustomValueColor(Index(AID), static_cast<std::uint32_t>(ADefault)));
}

TMainPageControlID MainPageControlOfIndex(const TMainPageIndexes& AIndexes, std::int32_t AIndex)
{
    if (AIndex < 0)
        return mpcNone;
    // A linear search in which the lowest matching ID wins.
    for (std::size_t i = 0; i < AIndexes.size(); ++i)
        if (AIndexes[i] == AIndex)
            return static_cast<TMainPageControlID>(i);
    return mpcNone;
}

std::int32_t ClampSplitPosition(std::int32_t AValue, std::int32_t ATotal, std::int32_t APanelMin,
                                std::int32_t AOtherMin)
{
    const std::int64_t raised = std::max<std::int64_t>(AValue, APanelMin);
    // The position is raised to APanelMin, then capped so the other panel keeps AOtherMin plus 40;
    // the cap wins when both cannot hold. With total 600, other minimum 200 and panel minimum 100,
    // a value of 50 becomes 100 and 500 becomes 360.
    return static_cast<std::int32_t>(std::min<std::int64_t>(raised, std::int64_t{ATotal} - AOtherMin - 40));
}

std::int32_t CenteredWindowStart(std::int32_t AAreaStart, std::int32_t AAreaLength, std::int32_t ALength)
{
    const std::int64_t room = std::int64_t{AAreaLength} - ALength;
    // When the window is longer than the area, the room is negative and the window starts at the
    // area's start; area 0 and 1920 with length 800 gives 560.
    return static_cast<std::int32_t>(AAreaStart + std::max<std::int64_t>(0, room / 2));
}

std::int32_t SplitRatioTag(std::int32_t APosition, std::int32_t ATotal)
{
    if (ATotal <= 0)
        return 0;
    // The ratio is stored in hundredths of a percent and truncated: 300 of 1200 gives 2500.
    return static_cast<std::int32_t>(static_cast<double>(APosition) / ATotal * 10000.0);
}

std::int32_t SplitPositionFromTag(std::int32_t ATag, std::int32_t ATotal, std::int32_t APanelMin,
                                  std::int32_t AOtherMin)
{
    // This reverses the tag: 2500 of a total of 1000 gives 250, which is then brought into the
    // 32-bit range and the split limits.
    const std::int64_t position = std::int64_t{ATotal} * ATag / 10000;
    return ClampSplitPosition(static_cast<std::int32_t>(
                                  std::clamp<std::int64_t>(position, INT32_MIN, INT32_MAX)),
                              ATotal, APanelMin, AOtherMin);
}
