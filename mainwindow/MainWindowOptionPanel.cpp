/*
 * Builds the main window's option panel from its tab and control tables, and reads the panel's
 * values back for the output options. BuildMainOptionPanel walks the tabs in table order. For each
 * tab it closes the open tab group when the tab starts a new one, adds the tab and then hands each
 * of the tab's controls to AddControl. AddControl throws when the panel assigns a control an ID
 * other than the table's, so the table IDs and the panel IDs stay the same. TMainOptionPanelValues
 * passes reads through to the panel, except that an ID box's stored key is turned back into its
 * item number.
 */
#include "mainwindow/MainWindowOptionPanel.h"

#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"

namespace {

std::string DefaultTextOf(const TMainControlDef& AControl)
{
    // A text ID of 0 or more takes precedence over the literal default, so the default follows the
    // current language's text table.
    if (AControl.DefaultTextID >= 0)
        return SprTable[AControl.DefaultTextID];
    return ResolveMainDefault(AControl.DefaultText, "", 0);
}

void AddControl(TSettingsContainerCore& APanel, const TMainControlDef& AC)
{
    // Labels, notes, radio buttons and item rows return early and are never checked. Only a Kind
    // that no case matches leaves -1 here, which then fails the check below.
    std::int32_t id = -1;
    switch (AC.Kind) {
    case mckLabel:
    case mckNote: APanel.AddLabel(AC.Tab, AC.CaptionID, AC.Gap); return;
    case mckCheckBox:
        id = APanel.AddCheckBox(AC.Tab, AC.Key, AC.DefaultInt != 0, AC.CaptionID, AC.ControlID, AC.Gap);
        break;
    case mckEdit:
        id = APanel.AddCaptionedEdit(AC.Tab, AC.Key, DefaultTextOf(AC), AC.CaptionID, AC.ControlID,
                                     AC.DefaultTextID, AC.Gap);
        break;
    case mckEditNoCaption:
        id = APanel.AddEdit(AC.Tab, AC.Key, DefaultTextOf(AC), AC.ControlID, AC.Gap, AC.DefaultTextID);
        break;
    case mckRadioGroup: id = APanel.AddRadioGroup(AC.Tab, AC.Key, AC.DefaultInt, AC.ControlID); break;
    case mckRadioButton: APanel.AddRadioButtonByTextID(AC.Tab, AC.Owner, AC.Item, AC.Key, AC.CaptionID); return;
    case mckNumberBox:
        id = AC.CaptionID >= 0
                 ? APanel.AddCaptionedNumberComboBox(AC.Tab, AC.Key, AC.DefaultInt, AC.Min, AC.Max, AC.Step,
                                                     AC.CaptionID, AC.ControlID, AC.Editable, AC.Gap)
                 : APanel.AddNumberComboBox(AC.Tab, AC.Key, AC.DefaultInt, AC.Min, AC.Max, AC.Step, AC.ControlID,
                                            AC.Editable, AC.Gap);
        break;
    case mckIDBox:
        id = AC.CaptionID >= 0 ? APanel.AddCaptionedIDComboBox(AC.Tab, AC.Key, AC.DefaultInt, AC.DefaultText,
                                                               AC.CaptionID, AC.ControlID, false, AC.Gap)
                               : APanel.AddIDComboBox(AC.Tab, AC.Key, AC.DefaultInt, AC.DefaultText, AC.ControlID,
                                                      false, AC.Gap);
        break;
    case mckIDBoxItem: APanel.AddIDComboBoxItem(AC.Owner, AC.Item, AC.Key, AC.CaptionID); return;
    case mckSizeTypeBox:
        id = APanel.AddSizeTypeComboBox(AC.Tab, AC.Key, static_cast<TSizeType>(AC.DefaultInt), AC.CaptionID,
                                        AC.ControlID, AC.Gap);
        break;
    case mckAlignmentBox:
        id = APanel.AddAlignmentComboBox(AC.Tab, AC.Key, AC.DefaultInt, AC.CaptionID, AC.ControlID, AC.Gap);
        break;
    case mckListBox: id = APanel.AddListBox(AC.Tab, AC.Key, true, AC.ControlID, AC.Gap); break;
    case mckListBoxItem: APanel.AddListBoxItemByTextID(AC.Tab, AC.Owner, AC.Item, AC.Key, AC.CaptionID); return;
    }
    // For example, a table ControlID of 12 that the panel gives as 13 throws "MAIN-OPTION-ID 12
    // GOT 13". This stops the panel from ever running with IDs that differ from the tables.
    if (id != AC.ControlID)
        throw EUsageError("MAIN-OPTION-ID " + std::to_string(AC.ControlID) + " GOT " + std::to_string(id));
}

} // namespace

void BuildMainOptionPanel(TSettingsContainerCore& APanel)
{
    for (const TMainTabDef& tab : MainTabs()) {
        // Each group-opening tab first ends the group before it. The last group is closed once the
        // loop is done.
        const bool group = (tab.Flags & mtfOpensGroup) != 0;
        if (group)
            APanel.EndTabGroup();
        const bool bold = (tab.Flags & mtfBoldSpaced) != 0;
        // Caption-only tabs are always active, also after a reset.
        APanel.AddTab(SprTable[tab.CaptionID], tab.Section, tab.ID, (tab.Flags & (mtfActive | mtfLabelTab)) != 0,
                      (tab.Flags & mtfOpen) != 0,
                      (tab.Flags & mtfLabelTab) ? scTabTypeLabel : scTabTypeCheckBox, group ? 1 : 0,
                      (tab.Flags & mtfOpen) ? 1 : 2, bold, bold, (tab.Flags & mtfReportsInactive) != 0);
        // Keeps the caption's text ID with the tab, apart from the text already resolved for
        // AddTab.
        APanel.SetTabCaptionSprId(tab.ID, tab.CaptionID);
        for (const TMainControlDef& control : MainTabControls(tab.ID))
            AddControl(APanel, control);
    }
    APanel.EndTabGroup();
    // The panel shows the defaults until settings are loaded.
    APanel.ResetToDefaults();
}

std::string TMainOptionPanelValues::GetValueText(std::int32_t AControlID, const std::string& ADefault) const
{
    return FPanel.GetValueText(AControlID, ADefault);
}

std::int32_t TMainOptionPanelValues::GetValueInt(std::int32_t AControlID, std::int32_t ADefault) const
{
    // An ID box's value is the item its key names; a loaded key carries no number.
    if (AControlID >= 0 && AControlID < FPanel.ControlCount()) {
        const TSettingsContainerControl& r = FPanel.Control(AControlID);
        if (r.Used && (r.Kind == scCtrlIDComboBox || r.Kind == scCtrlCaptionedIDComboBox)) {
            // Pairs keys with numbers up to the shorter list, and the first matching key wins. For
            // example, StrList {"a","b"}, IntList {3,7} and ValueText "b" give 7.
            for (std::size_t i = 0; i < r.StrList.size() && i < r.IntList.size(); ++i)
                if (r.StrList[i] == r.ValueText)
                    return r.IntList[i];
        }
    }
    // Reached for controls that are not ID boxes, for IDs out of range, and for an ID box whose
    // text matches none of its keys.
    return FPanel.GetValueInt(AControlID, ADefault);
}

bool TMainOptionPanelValues::GetValueBool(std::int32_t AControlID, bool ADefault) const
{
    return FPanel.GetValueBool(AControlID, ADefault);
}
