/*
 * Keeps the model behind a settings panel: a list of tabs (FTabs, where a tab's ID is its index)
 * and a list of control records (FControls, where a record's ID is its index). Each record holds a
 * kind, default and current values, and kind-specific lists. The Add* methods register tabs and
 * records, and BuildControls then creates the widgets. Widget events come back through
 * TabCheckBoxClicked, ControlValueChanged and ListOrderChanged, and are passed on to the On*
 * handlers. Save/LoadSettings write and read the values under each tab's INI section, and
 * SetLanguage re-reads the captions and language-following defaults. Two flags gate all event
 * traffic: FBuilt is false until the widgets exist, and FEventsSuppressed is true while the code
 * itself writes values.
 */
#include "settings/SettingsContainerCore.h"

#include <algorithm>

#include "foundation/KelCodePages.h"
#include "foundation/KelDocINI.h"
#include "foundation/KelErrors.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprResGlobal.h"

namespace {

// Both list-box kinds keep their item order in IntList, so saving, loading, resetting and reading
// an order all use this check to decide whether a record stores an order instead of a plain value.
bool IsListBoxKind(std::int32_t AKind)
{
    return AKind == scCtrlListBox || AKind == scCtrlTabListBox;
}

// An edit or memo whose default text is a text of the table.
bool HasLanguageDefault(const TSettingsContainerControl& ARecord)
{
    // Four edit-like kinds qualify, and only when a default text ID is set. A negative ID means
    // the default is a fixed text that never follows the language.
    const bool isEdit = ARecord.Kind == scCtrlEdit || ARecord.Kind == scCtrlCaptionedEdit ||
                        ARecord.Kind == scCtrlEditAlt || ARecord.Kind == scCtrlMemo;
    return isEdit && ARecord.DefaultTextSprId >= 0;
}

// A value the user has not made his own: the record's default text, or what
// its text ID reads in any language (the default a file was saved with, or
// one an earlier switch wrote).
bool IsLanguageDefault(const TSettingsContainerControl& ARecord, std::string_view AValue,
                       TSprTextsOfAllLanguages& ALanguages)
{
    // Compares against the record's current DefaultText, then asks the language table whether the
    // value is the text of DefaultTextSprId in some language. A stored default from another
    // language therefore still counts as "not the user's".
    return AValue == ARecord.DefaultText || ALanguages.IsTextOf(ARecord.DefaultTextSprId, AValue);
}

// Each '&' is written twice, so "A&B" becomes "A&&B" and a widget shows one literal ampersand
// instead of underlining the next letter. The reserve of two extra bytes only sizes the buffer in
// advance; longer results still grow it.
std::string DoubleAmpersands(std::string_view AText)
{
    std::string result;
    result.reserve(AText.size() + 2);
    for (char c : AText) {
        result += c;
        if (c == '&')
            result += '&';
    }
    return result;
}

// Maps the stored alignment number to the word written as its default text: 0 gives "left", 1
// gives "right", 2 gives "center", and any other value gives an empty string. LoadSettings parses
// the same three words back.
const char* AlignmentText(std::int32_t AValue)
{
    switch (AValue) {
    case 0:
        return "left";
    case 1:
        return "right";
    case 2:
        return "center";
    default:
        return "";
    }
}

// The integer ID of the ID combo item whose string ID is AStrID, matched
// exactly as the combo box selects it; none for other kinds.
std::optional<std::int32_t> IDComboItemIntID(const TSettingsContainerControl& ARecord, std::string_view AStrID)
{
    // Only the two ID-combo kinds have parallel StrList/IntList item tables; every other kind
    // returns nothing, so LoadSettings falls through to its number and per-kind parsing.
    if (ARecord.Kind != scCtrlIDComboBox && ARecord.Kind != scCtrlCaptionedIDComboBox)
        return std::nullopt;
    // Walks only as far as the shorter of the two lists and returns the first exact
    // (case-sensitive, untrimmed) match. With items ("a",1) and ("b",2), the text "b" gives 2 and
    // "B" gives nothing.
    for (std::size_t i = 0; i < ARecord.StrList.size() && i < ARecord.IntList.size(); ++i)
        if (ARecord.StrList[i] == AStrID)
            return ARecord.IntList[i];
    return std::nullopt;
}

} // namespace

// Lists the kinds that are drawn with a separate caption label. LanguageCaption appends ":" to the
// captions of exactly these kinds (plus scCtrlEditAlt).
bool SettingsControlKindHasCaptionLabel(std::int32_t AKind)
{
    switch (AKind) {
    case scCtrlCaptionedEdit:
    case scCtrlMemo:
    case scCtrlCaptionedIDComboBox:
    case scCtrlComboBox:
    case scCtrlCaptionedNumberComboBox:
    case scCtrlCaptionedFileFormatComboBox:
    case scCtrlAlignmentComboBox:
    case scCtrlSizeTypeComboBox:
    case scCtrlCodePageComboBox:
    case scCtrlLineBreakComboBox:
    case scCtrlCaptionedDateTimeEdit:
    case scCtrlEditWithButton:
        return true;
    default:
        return false;
    }
}

// Trims the text before handing it to TryStrToInt32, so surrounding spaces do not stop a number
// from being read. Whatever TryStrToInt32 rejects becomes "no number" instead of a zero, which
// lets callers choose their own fallback.
std::optional<std::int32_t> SettingsWholeNumber(std::string_view AText)
{
    std::int32_t value = 0;
    if (TryStrToInt32(Trim(AText), value))
        return value;
    return std::nullopt;
}

// Offsets a program text number into the text table by ProgTextBase; for n the result is
// ProgTextBase + n. A missing value gives -1, the same "no text" marker the caption and
// default-text ID fields use.
std::int32_t ProgTextID(std::optional<std::int32_t> AProgText)
{
    return AProgText ? ProgTextBase + *AProgText : -1;
}

// Strips a count suffix added by FinishGroupCaption: "Columns (3)" gives "Columns". Everything
// from the first '(' on is dropped, along with one space before it. A caption with no '(' is
// returned whole.
std::string GroupCaptionBase(std::string_view ACaption)
{
    const auto pos = ACaption.find('(');
    if (pos == std::string_view::npos)
        return std::string(ACaption);
    std::string base(ACaption.substr(0, pos));
    if (!base.empty() && base.back() == ' ')
        base.pop_back();
    return base;
}

TSettingsContainerCore::TSettingsContainerCore() = default;

TSettingsContainerCore::~TSettingsContainerCore() = default;

// --- Properties ------------------------------------------------------------

void TSettingsContainerCore::SetShowNumberOfCheckedTabs(bool AValue)
{
    // Returns early when nothing changes. Otherwise the group captions are recounted at once, so a
    // "(n)" suffix appears or disappears without waiting for the next check-box click.
    if (FShowNumberOfCheckedTabs == AValue)
        return;
    FShowNumberOfCheckedTabs = AValue;
    RefreshCheckedCounts();
}

// Stores the caption and redraws the option-button captions only when the text really differs.
// SetLanguage calls this on every switch.
void TSettingsContainerCore::SetStrCaptionOptionButtons(std::string_view AValue)
{
    if (FStrCaptionOptionButtons == AValue)
        return;
    FStrCaptionOptionButtons = AValue;
    ShowOptionButtonCaptions();
}

// Counts every tab whose TabActive flag is set. This includes label tabs, which AddTab,
// LoadSettings and ResetToDefaults all force to active.
std::int32_t TSettingsContainerCore::TabActiveCount() const
{
    return static_cast<std::int32_t>(
        std::count_if(FTabs.begin(), FTabs.end(), [](const TSettingsContainerTab& t) { return t.TabActive; }));
}

// --- Tabs ------------------------------------------------------------------

std::int32_t TSettingsContainerCore::AddTab(std::string_view ACaption, std::string_view AINISection,
                                            std::int32_t ARequiredID, bool ADefaultValueActive,
                                            bool ADefaultValueOpen, TSettingsContainerTabType ATabType,
                                            std::int32_t AGroup, std::int32_t AOpenMode, bool ABoldCaption,
                                            bool ASpaceAbove, bool AExecuteValueChangeAlsoIfThisTabIsNotActive)
{
    // The new tab's ID is the current tab count, so IDs stay equal to positions in FTabs. A caller
    // passing ARequiredID other than -1 asserts the ID its constants expect; a mismatch throws.
    const std::int32_t id = TabCount();
    // Checked before the list grows, so a failed add leaves no half tab behind.
    if (ARequiredID != -1 && ARequiredID != id)
        throw EUsageError("SC-TAB-ID " + std::to_string(ARequiredID) + " INCORRECT - REQUIRED=" +
                          std::to_string(id));
    TSettingsContainerTab tab;
    tab.ID = id;
    tab.Caption = ACaption;
    tab.INISection = AINISection;
    // scTabTypeDefault is never stored: it is replaced by the container's DefaultTabType, so later
    // checks against scTabTypeCheckBox or scTabTypeLabel see the real type.
    tab.TabType = ATabType == scTabTypeDefault ? DefaultTabType : ATabType;
    tab.Group = AGroup;
    tab.DefaultValueActive = ADefaultValueActive;
    tab.DefaultValueOpen = ADefaultValueOpen;
    tab.ExecuteValueChangeAlsoIfThisTabIsNotActive = AExecuteValueChangeAlsoIfThisTabIsNotActive;
    tab.BoldCaption = ABoldCaption;
    tab.SpaceAbove = ASpaceAbove;
    // The tab remembers the group header opened most recently by an AGroup of 1, or -1 once
    // EndTabGroup has closed the group.
    tab.ParentGroup = FCurrentGroup;
    // AOpenMode 0 takes the container's DefaultTabOpen, 1 opens the tab, and any other value
    // leaves it closed.
    const bool open = AOpenMode == 0 ? DefaultTabOpen : AOpenMode == 1;
    // The tab is stored before CreateTabWidgets and SetTabOpen run, because both look it up by ID
    // in FTabs.
    FTabs.push_back(std::move(tab));
    CreateTabWidgets(id);
    SetTabOpen(id, open);
    // A group header becomes the current group, so the tabs added after it record it as their
    // ParentGroup.
    if (AGroup == 1)
        FCurrentGroup = id;
    // Label tabs have no check box, so they are made active here. For them SetTabActive only sets
    // the flag and returns before any widget or event work.
    if (FTabs[id].TabType == scTabTypeLabel)
        SetTabActive(id, true);
    return id;
}

bool TSettingsContainerCore::EndTabGroup()
{
    FCurrentGroup = -1;
    return true;
}

// The flag is set for every tab type, but only check-box tabs show it and react to it. For other
// types, SetTabActive is a silent assignment.
void TSettingsContainerCore::SetTabActive(std::int32_t ATabID, bool AValue)
{
    if (!ValidTab(ATabID))
        return;
    TSettingsContainerTab& tab = FTabs[ATabID];
    const bool was = tab.TabActive;
    tab.TabActive = AValue;
    if (tab.TabType != scTabTypeCheckBox)
        return;
    // The widget is updated first. Then, only on a real change, the same path as a user click
    // runs: the event (if built and not suppressed), the open state if OpenWithCheckBox is set,
    // and the group counts.
    ShowTabActive(ATabID);
    // The check box follows TabActive, and its change runs the click handler.
    if (was != AValue)
        TabCheckBoxClicked(ATabID, AValue);
}

// There is no equality check, so the widget is redrawn even when the state is unchanged. AddTab
// relies on this to show the initial state of a new tab.
void TSettingsContainerCore::SetTabOpen(std::int32_t ATabID, bool AValue)
{
    if (!ValidTab(ATabID))
        return;
    FTabs[ATabID].TabOpen = AValue;
    ShowTabOpen(ATabID);
}

void TSettingsContainerCore::ToggleTabOpen(std::int32_t ATabID)
{
    if (ValidTab(ATabID))
        SetTabOpen(ATabID, !FTabs[ATabID].TabOpen);
}

// Stores the caption and shows it at once. FinishGroupCaption and SetLanguage both set captions
// through here.
void TSettingsContainerCore::SetTabCaption(std::int32_t ATabID, std::string_view ACaption)
{
    if (!ValidTab(ATabID))
        return;
    FTabs[ATabID].Caption = ACaption;
    ShowTabCaption(ATabID);
}

// Only stores the text ID; SetLanguage later replaces the tab caption with GetText of this ID on
// each switch.
void TSettingsContainerCore::SetTabCaptionSprId(std::int32_t ATabID, std::int32_t ATextID)
{
    if (ValidTab(ATabID))
        FTabs[ATabID].CaptionSprId = ATextID;
}

// A hidden tab keeps its values and active state; only the widget visibility changes, and only on
// a real change.
void TSettingsContainerCore::SetTabVisible(std::int32_t ATabID, bool AValue)
{
    if (!ValidTab(ATabID) || FTabs[ATabID].TabVisible == AValue)
        return;
    FTabs[ATabID].TabVisible = AValue;
    ShowTabVisible(ATabID);
}

// This per-tab flag is read by ControlValueChanged when ExecuteValueChangeOnlyIfTabActive gates
// events on inactive tabs.
void TSettingsContainerCore::SetTabExecuteValueChangeAlsoIfNotActive(std::int32_t ATabID, bool AValue)
{
    if (ValidTab(ATabID))
        FTabs[ATabID].ExecuteValueChangeAlsoIfThisTabIsNotActive = AValue;
}

// This is the single place where a check-box tab's activation takes effect. The event fires only
// after BuildControls and outside suppressed stretches (loading, resetting), so code-driven
// changes are not reported as user actions.
void TSettingsContainerCore::TabCheckBoxClicked(std::int32_t ATabID, bool AChecked)
{
    if (!ValidTab(ATabID))
        return;
    FTabs[ATabID].TabActive = AChecked;
    if (FBuilt && !FEventsSuppressed && OnTabActivationChange)
        OnTabActivationChange(*this, ATabID, AChecked);
    // With OpenWithCheckBox set, checking a tab also opens it and unchecking closes it.
    if (OpenWithCheckBox)
        SetTabOpen(ATabID, AChecked);
    RefreshCheckedCounts();
}

// A click on a tab header only toggles the tab open or closed; activation is left to the check
// box.
void TSettingsContainerCore::TabHeaderClicked(std::int32_t ATabID)
{
    ToggleTabOpen(ATabID);
}

// Rebuilds the caption from its base text: "Columns" with 3 checked tabs becomes "Columns (3)",
// and with 0 it becomes plain "Columns". SetTabCaption runs only when the text differs, avoiding
// needless redraws. AGroupTab is not range-checked, so callers must pass an index from FTabs.
void TSettingsContainerCore::FinishGroupCaption(std::int32_t AGroupTab, std::int32_t ACount)
{
    const std::string& caption = FTabs[AGroupTab].Caption;
    std::string wanted = GroupCaptionBase(caption);
    if (ACount > 0 && FShowNumberOfCheckedTabs)
        wanted += " (" + std::to_string(ACount) + ")";
    if (wanted != caption)
        SetTabCaption(AGroupTab, wanted);
}

// Counts by position in FTabs, not by ParentGroup. Each tab with Group 1 starts a new count, and
// every active check-box tab after it, up to the next group tab, adds one. For tabs [G1, C on, C
// off, C on, G2, C on], G1 shows 2 and G2 shows 1; active tabs before the first group count for
// none.
void TSettingsContainerCore::RefreshCheckedCounts()
{
    // Nothing is counted before the widgets exist or while values are written in bulk;
    // ApplyValuesToControls calls this again once the bulk write ends.
    if (!FBuilt || FEventsSuppressed)
        return;
    std::int32_t lastGroup = -1;
    std::int32_t count = 0;
    for (const TSettingsContainerTab& tab : FTabs) {
        if (tab.Group == 1) {
            if (lastGroup >= 0)
                FinishGroupCaption(lastGroup, count);
            lastGroup = tab.ID;
            count = 0;
        } else if (tab.TabActive && tab.TabType == scTabTypeCheckBox) {
            ++count;
        }
    }
    if (lastGroup >= 0)
        FinishGroupCaption(lastGroup, count);
}

// --- Control records ---------------------------------------------------------

std::int32_t TSettingsContainerCore::ReserveControlID(std::int32_t AControlID)
{
    // -1 asks for the next free slot at the end: a fresh record is appended and its index
    // returned.
    if (AControlID == -1) {
        FControls.emplace_back();
        return ControlCount() - 1;
    }
    // Any other negative ID is a programming error and throws before the list is touched.
    if (AControlID < -1)
        throw EUsageError("SC-CONTROL-ID " + std::to_string(AControlID) + " INCORRECT");
    // An explicit ID may reuse a slot only if no record claims it yet. The message includes the
    // current length to help find the collision.
    if (AControlID < ControlCount() && FControls[AControlID].Used)
        throw EUsageError("SC-CONTROL-ID " + std::to_string(AControlID) + " ALREADY IN USE - LEN=" +
                          std::to_string(ControlCount()));
    // An ID beyond the end grows the list up to that index, filling the gap with
    // default-constructed records that later explicit IDs can take.
    if (AControlID >= ControlCount())
        FControls.resize(static_cast<std::size_t>(AControlID) + 1);
    return AControlID;
}

std::int32_t TSettingsContainerCore::AddControl(std::int32_t AKind, std::int32_t ATabID, std::int32_t ACaptionSprId,
                                                std::string_view ACaption, bool AKeyed, std::string_view AINIKey,
                                                std::int32_t AControlID, std::int32_t ADefaultInt,
                                                std::string_view ADefaultText, bool ASpaceAbove)
{
    // The slot is reset to a fresh record before it is filled, so nothing from a reserved gap slot
    // leaks into the new control.
    const std::int32_t id = ReserveControlID(AControlID);
    TSettingsContainerControl& r = FControls[id];
    r = TSettingsContainerControl{};
    r.Kind = AKind;
    r.Used = true;
    r.TabID = ATabID;
    r.Keyed = AKeyed;
    r.CaptionSprId = ACaptionSprId;
    r.Caption = ACaption;
    r.INIKey = AINIKey;
    // Current and default values start equal; ResetToDefaults copies the defaults back the same
    // way.
    r.ValueInt = r.DefaultInt = ADefaultInt;
    r.ValueText = r.DefaultText = ADefaultText;
    r.SpaceAbove = ASpaceAbove;
    return id;
}

std::int32_t TSettingsContainerCore::AddText(std::int32_t ATabID, std::int32_t ACaptionSprId,
                                             std::string_view ACaption, std::int32_t AControlID, bool ASpaceAbove)
{
    // Text, label, column-label, HTML-panel and button records are not keyed and have no INI key,
    // so StoredRecordsByTab never saves them.
    return AddControl(scCtrlText, ATabID, ACaptionSprId, ACaption, false, "", AControlID, 0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddLabel(std::int32_t ATabID, std::int32_t ACaptionSprId, bool ASpaceAbove)
{
    return AddControl(scCtrlLabel, ATabID, ACaptionSprId, "", false, "", -1, 0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddColumnLabel(std::int32_t ATabID, std::int32_t ACaptionSprId,
                                                    std::int32_t AControlID, bool ASpaceAbove)
{
    return AddControl(scCtrlColumnLabel, ATabID, ACaptionSprId, "", false, "", AControlID, 0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddHTMLPanel(std::int32_t ATabID, std::int32_t ACaptionSprId,
                                                  std::int32_t AControlID, bool ASpaceAbove)
{
    return AddControl(scCtrlHTMLPanel, ATabID, ACaptionSprId, "", false, "", AControlID, 0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddEdit(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                             std::int32_t AControlID, bool ASpaceAbove, std::int32_t ADefaultTextSprId)
{
    // The numeric default is read from the default text, falling back to 0: a default of "25"
    // gives 25 and "abc" gives 0. EditChange falls back to the same number when typed text is not
    // a whole number.
    const std::int32_t id = AddControl(scCtrlEdit, ATabID, -1, "", true, AINIKey, AControlID,
                                       SettingsWholeNumber(ADefault).value_or(0), ADefault, ASpaceAbove);
    // Setting the default text ID after AddControl is what makes the edit follow the language in
    // SetLanguage and LoadSettings.
    FControls[id].DefaultTextSprId = ADefaultTextSprId;
    return id;
}

std::int32_t TSettingsContainerCore::AddCaptionedEdit(std::int32_t ATabID, std::string_view AINIKey,
                                                      std::string_view ADefault, std::int32_t ACaptionSprId,
                                                      std::int32_t AControlID, std::int32_t ADefaultTextSprId,
                                                      bool ASpaceAbove)
{
    const std::int32_t id = AddControl(scCtrlCaptionedEdit, ATabID, ACaptionSprId, "", true, AINIKey, AControlID,
                                       SettingsWholeNumber(ADefault).value_or(0), ADefault, ASpaceAbove);
    FControls[id].DefaultTextSprId = ADefaultTextSprId;
    return id;
}

std::int32_t TSettingsContainerCore::AddMemo(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                             std::int32_t ACaptionSprId, std::int32_t AHeight,
                                             std::int32_t AControlID, std::int32_t ADefaultTextSprId,
                                             bool ASpaceAbove)
{
    const std::int32_t id = AddControl(scCtrlMemo, ATabID, ACaptionSprId, "", true, AINIKey, AControlID,
                                       SettingsWholeNumber(ADefault).value_or(0), ADefault, ASpaceAbove);
    FControls[id].DefaultTextSprId = ADefaultTextSprId;
    // A memo's IntList holds a single entry: its height.
    FControls[id].IntList = {AHeight};
    return id;
}

std::int32_t TSettingsContainerCore::AddButton(std::int32_t ATabID, std::int32_t ACaptionSprId,
                                               std::int32_t AControlID, bool ASpaceAbove)
{
    return AddControl(scCtrlButton, ATabID, ACaptionSprId, "", false, "", AControlID, 0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddCheckBox(std::int32_t ATabID, std::string_view AINIKey, bool ADefault,
                                                 std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                 bool ASpaceAbove)
{
    // Check boxes store their state twice, 1/0 as ValueInt and "1"/"0" as text. The text is what
    // SaveSettings writes, and GetValueBool reads only ValueInt == 1.
    return AddControl(scCtrlCheckBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID, ADefault ? 1 : 0,
                      ADefault ? "1" : "0", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddStandaloneRadioButton(std::int32_t ATabID, std::string_view AINIKey,
                                                              bool ADefault, std::int32_t ACaptionSprId,
                                                              std::int32_t AControlID, bool ASpaceAbove)
{
    return AddControl(scCtrlRadioButton, ATabID, ACaptionSprId, "", true, AINIKey, AControlID, ADefault ? 1 : 0,
                      ADefault ? "1" : "0", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddRadioGroup(std::int32_t ATabID, std::string_view AINIKey,
                                                   std::int32_t ADefault, std::int32_t AControlID)
{
    // The group saves its chosen value as the number's text, so a group default of 2 is stored as
    // "2" and read back by the number branch of LoadSettings.
    return AddControl(scCtrlRadioGroup, ATabID, -1, "", true, AINIKey, AControlID, ADefault,
                      std::to_string(ADefault), false);
}

std::int32_t TSettingsContainerCore::AddRadioButton(std::int32_t ATabID, std::int32_t AGroupID, std::int32_t AValue,
                                                    std::string_view AKey, std::int32_t ACaptionSprId,
                                                    std::string_view ACaption)
{
    // Items can only hang under an existing radio-group record; anything else throws before a
    // record is reserved.
    if (!ValidControl(AGroupID) || FControls[AGroupID].Kind != scCtrlRadioGroup)
        throw EUsageError("SC-CONTROL-ID " + std::to_string(AGroupID) + " IS NO RADIO GROUP");
    // The item whose value equals the group's default starts out selected (1); all others start at
    // 0.
    const bool isDefault = FControls[AGroupID].DefaultInt == AValue;
    // Items always take a fresh ID and are not keyed. Only the group is saved, and it keeps the
    // item's value and key when the item is chosen.
    const std::int32_t id = AddControl(scCtrlRadioGroupItem, ATabID, ACaptionSprId, ACaption, false, "", -1,
                                       isDefault ? 1 : 0, isDefault ? "1" : "0", false);
    TSettingsContainerControl& r = FControls[id];
    r.ParentID = AGroupID;
    r.ItemIntID = AValue;
    r.ItemKey = AKey;
    // Children links the group to its items, so FindRadioValueByKey can map a stored key back to a
    // value.
    FControls[AGroupID].Children.push_back(id);
    return id;
}

std::int32_t TSettingsContainerCore::AddRadioButtonByTextID(std::int32_t ATabID, std::int32_t AGroupID,
                                                            std::int32_t AValue, std::string_view AKey,
                                                            std::int32_t ACaptionSprId)
{
    return AddRadioButton(ATabID, AGroupID, AValue, AKey, ACaptionSprId, "");
}

std::int32_t TSettingsContainerCore::AddListBox(std::int32_t ATabID, std::string_view AINIKey, bool AItemsAreTabs,
                                                std::int32_t AControlID, bool ASpaceAbove)
{
    // AItemsAreTabs selects the tab list-box kind, whose item IDs are read as tab IDs by
    // ReadOrderAsIntIDs.
    return AddControl(AItemsAreTabs ? scCtrlTabListBox : scCtrlListBox, ATabID, -1, "", true, AINIKey, AControlID,
                      0, "", ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddListBoxItem(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                                    std::string_view AKey, std::int32_t ACaptionSprId,
                                                    std::string_view ACaption)
{
    // The owner must be one of the two list-box kinds; otherwise this throws before a record is
    // reserved.
    if (!ValidControl(AListBoxID) || !IsListBoxKind(FControls[AListBoxID].Kind))
        throw EUsageError("SC-CONTROL-ID " + std::to_string(AListBoxID) + " IS NO LIST BOX");
    const std::int32_t id =
        AddControl(scCtrlListBoxItem, ATabID, ACaptionSprId, ACaption, false, "", -1, 0, "", false);
    TSettingsContainerControl& r = FControls[id];
    r.ParentID = AListBoxID;
    // ItemIntID is what ReadOrderAsIntIDs reports, and ItemKey is what the saved order text is
    // made of.
    r.ItemIntID = AIntID;
    r.ItemKey = AKey;
    TSettingsContainerControl& box = FControls[AListBoxID];
    box.Children.push_back(id);
    // Both lists hold item control IDs, not ItemIntIDs. IntList2 keeps the insertion order as the
    // default, used by ResetToDefaults and by TextToOrder's fallback. IntList is the current order
    // the user may rearrange.
    box.IntList2.push_back(id);
    box.IntList.push_back(id);
    return id;
}

std::int32_t TSettingsContainerCore::AddListBoxItemByTextID(std::int32_t ATabID, std::int32_t AListBoxID,
                                                            std::int32_t AIntID, std::string_view AKey,
                                                            std::int32_t ACaptionSprId)
{
    return AddListBoxItem(ATabID, AListBoxID, AIntID, AKey, ACaptionSprId, "");
}

std::int32_t TSettingsContainerCore::AddIDComboBoxEx(std::int32_t ATabID, std::string_view AINIKey,
                                                     std::int32_t ADefaultIntID, std::string_view ADefaultStrID,
                                                     bool AWithCaptionLabel, std::string_view ACaption,
                                                     std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                     bool AAllowEditing, bool ASpaceAbove)
{
    // The default item's integer ID becomes DefaultInt and its string ID becomes the default text,
    // which is also the saved form.
    const std::int32_t id =
        AddControl(AWithCaptionLabel ? scCtrlCaptionedIDComboBox : scCtrlIDComboBox, ATabID, ACaptionSprId, ACaption,
                   true, AINIKey, AControlID, ADefaultIntID, ADefaultStrID, ASpaceAbove);
    FControls[id].AllowEditing = AAllowEditing;
    return id;
}

std::int32_t TSettingsContainerCore::AddIDComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                   std::int32_t ADefaultIntID, std::string_view ADefaultStrID,
                                                   std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove)
{
    // Builds the captioned kind as well, with no caption text ID; it differs from
    // AddCaptionedIDComboBox only in the caption ID passed.
    return AddIDComboBoxEx(ATabID, AINIKey, ADefaultIntID, ADefaultStrID, true, "", -1, AControlID, AAllowEditing,
                           ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddCaptionedIDComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                            std::int32_t ADefaultIntID, std::string_view ADefaultStrID,
                                                            std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                            bool AAllowEditing, bool ASpaceAbove)
{
    return AddIDComboBoxEx(ATabID, AINIKey, ADefaultIntID, ADefaultStrID, true, "", ACaptionSprId, AControlID,
                           AAllowEditing, ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddIDComboBoxItem(std::int32_t AComboID, std::int32_t AIntID,
                                                       std::string_view AStrID, std::int32_t ACaptionSprId)
{
    // Items may be added only to an ID-combo record, and they can be added at any time after it.
    if (!ValidControl(AComboID) ||
        (FControls[AComboID].Kind != scCtrlIDComboBox && FControls[AComboID].Kind != scCtrlCaptionedIDComboBox))
        throw EUsageError("SC-CONTROL-ID " + std::to_string(AComboID) + " IS NO ID COMBO BOX");
    TSettingsContainerControl& r = FControls[AComboID];
    // IntList, StrList and IntList2 grow together, so index i holds the item's integer ID, string
    // ID and caption text ID. The return value is this item index, not a control ID.
    r.IntList.push_back(AIntID);
    r.StrList.emplace_back(AStrID);
    r.IntList2.push_back(ACaptionSprId);
    return static_cast<std::int32_t>(r.IntList.size()) - 1;
}

std::int32_t TSettingsContainerCore::AddComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                 std::string_view ADefault, const TStrArray& AItems,
                                                 std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove)
{
    const std::int32_t id =
        AddControl(scCtrlComboBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID, 0, ADefault, ASpaceAbove);
    // A plain combo box keeps its items as strings; its value is the text itself, with ValueInt
    // left at 0.
    FControls[id].StrList = AItems;
    return id;
}

std::int32_t TSettingsContainerCore::AddAlignmentComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                          std::int32_t ADefault, std::int32_t ACaptionSprId,
                                                          std::int32_t AControlID, bool ASpaceAbove)
{
    // The default number is stored with its word as text, so the saved value reads "left", "right"
    // or "center" instead of a number.
    return AddControl(scCtrlAlignmentComboBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID, ADefault,
                      AlignmentText(ADefault), ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddSizeTypeComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                         TSizeType ADefault, std::int32_t ACaptionSprId,
                                                         std::int32_t AControlID, bool ASpaceAbove)
{
    // The size type's text form is what gets saved; LoadSettings turns it back with StrToSizeType.
    return AddControl(scCtrlSizeTypeComboBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID,
                      static_cast<std::int32_t>(ADefault), SizeTypeToStr(ADefault), ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddNumberComboBoxEx(std::int32_t ATabID, std::string_view AINIKey,
                                                         std::int32_t ADefault, std::int32_t AMin, std::int32_t AMax,
                                                         std::int32_t AInterval, bool AWithCaptionLabel,
                                                         std::string_view ACaption, std::int32_t ACaptionSprId,
                                                         std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove)
{
    const std::int32_t id =
        AddControl(AWithCaptionLabel ? scCtrlCaptionedNumberComboBox : scCtrlNumberComboBox, ATabID, ACaptionSprId,
                   ACaption, true, AINIKey, AControlID, ADefault, std::to_string(ADefault), ASpaceAbove);
    // For a number combo box, IntList holds three entries in the order minimum, maximum, interval.
    FControls[id].IntList = {AMin, AMax, AInterval};
    FControls[id].AllowEditing = AAllowEditing;
    return id;
}

std::int32_t TSettingsContainerCore::AddCaptionedNumberComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                                std::int32_t ADefault, std::int32_t AMin,
                                                                std::int32_t AMax, std::int32_t AInterval,
                                                                std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                                bool AAllowEditing, bool ASpaceAbove)
{
    return AddNumberComboBoxEx(ATabID, AINIKey, ADefault, AMin, AMax, AInterval, true, "", ACaptionSprId, AControlID,
                               AAllowEditing, ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddNumberComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                       std::int32_t ADefault, std::int32_t AMin, std::int32_t AMax,
                                                       std::int32_t AInterval, std::int32_t AControlID,
                                                       bool AAllowEditing, bool ASpaceAbove)
{
    return AddNumberComboBoxEx(ATabID, AINIKey, ADefault, AMin, AMax, AInterval, false, "", -1, AControlID,
                               AAllowEditing, ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddFileFormatComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                           std::string_view ADefault, std::int32_t AProfileIndex,
                                                           bool AWithCaptionLabel, std::int32_t ACaptionSprId,
                                                           std::int32_t AControlID, bool ASpaceAbove)
{
    const std::int32_t id =
        AddControl(AWithCaptionLabel ? scCtrlCaptionedFileFormatComboBox : scCtrlFileFormatComboBox, ATabID,
                   ACaptionSprId, "", true, AINIKey, AControlID, 0, ADefault, ASpaceAbove);
    // IntParam carries the profile index for the file-format box's item lists.
    FControls[id].IntParam = AProfileIndex;
    return id;
}

std::int32_t TSettingsContainerCore::AddCodePageComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                         std::int32_t ADefault, bool AShowAutoDetect, bool AShowKeep,
                                                         std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                         bool ASpaceAbove)
{
    // The saved text is the code page label; LoadSettings turns it back with ParseCodePageName.
    // IntList holds two 1/0 flags: show auto-detect, then show keep.
    const std::int32_t id = AddControl(scCtrlCodePageComboBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID,
                                       ADefault, GetCodePageLabel(ADefault), ASpaceAbove);
    FControls[id].IntList = {AShowAutoDetect ? 1 : 0, AShowKeep ? 1 : 0};
    return id;
}

std::int32_t TSettingsContainerCore::AddLineBreakComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                          std::int32_t ADefault, bool AShowAutoDetect, bool AShowKeep,
                                                          bool AShowSystem, bool AShowExtended,
                                                          std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                          bool ASpaceAbove)
{
    const std::int32_t id = AddControl(scCtrlLineBreakComboBox, ATabID, ACaptionSprId, "", true, AINIKey, AControlID,
                                       ADefault, GetLineBreakLabel(ADefault), ASpaceAbove);
    // IntList holds four 1/0 flags in this order: auto-detect, keep, system, extended.
    FControls[id].IntList = {AShowAutoDetect ? 1 : 0, AShowKeep ? 1 : 0, AShowSystem ? 1 : 0, AShowExtended ? 1 : 0};
    return id;
}

std::int32_t TSettingsContainerCore::AddDateTimeEdit(std::int32_t ATabID, std::string_view AINIKey,
                                                     std::string_view ADefault, bool AWithCaptionLabel,
                                                     std::int32_t ACaptionSprId, std::int32_t AControlID,
                                                     bool ASpaceAbove)
{
    return AddControl(AWithCaptionLabel ? scCtrlCaptionedDateTimeEdit : scCtrlDateTimeEdit, ATabID, ACaptionSprId,
                      "", true, AINIKey, AControlID, 0, ADefault, ASpaceAbove);
}

std::int32_t TSettingsContainerCore::AddEditWithButton(std::int32_t ATabID, std::string_view AINIKey,
                                                       std::string_view ADefault, std::int32_t ACaptionSprId,
                                                       std::int32_t AControlID, bool ASpaceAbove)
{
    return AddControl(scCtrlEditWithButton, ATabID, ACaptionSprId, "", true, AINIKey, AControlID, 0, ADefault,
                      ASpaceAbove);
}

// --- Value changes -----------------------------------------------------------

void TSettingsContainerCore::ControlValueChanged(std::int32_t AControlID,
                                                 const std::optional<TSettingsContainerChange>& AChange)
{
    // While FEventsSuppressed is set (loading, resetting, pushing values to widgets), widget
    // change notifications are dropped entirely, so code-driven writes are never taken for user
    // edits.
    if (FEventsSuppressed || !ValidControl(AControlID) || !FControls[AControlID].Used)
        return;
    TSettingsContainerControl& r = FControls[AControlID];
    // A record is marked changed even when no new value comes with the call.
    r.Changed = true;
    if (!AChange)
        return;
    r.ValueText = AChange->Text;
    r.ValueInt = AChange->Int;
    std::int32_t reportedID = AControlID;
    std::string text = AChange->Text;
    std::int32_t value = AChange->Int;
    // A radio item passes its change up to its group: the group's value becomes the item's
    // ItemIntID and key. The event reports the group, so clicking an item with value 2 and key
    // "center" under group 10 reports (10, "center", 2).
    if (r.Kind == scCtrlRadioGroupItem && ValidControl(r.ParentID)) {
        TSettingsContainerControl& group = FControls[r.ParentID];
        value = r.ItemIntID;
        text = r.ItemKey;
        group.ValueInt = value;
        group.ValueText = text;
        reportedID = r.ParentID;
    }
    const bool tabValid = ValidTab(r.TabID);
    // With gating off, every change fires. With gating on, the record's tab must exist and be
    // active or carry ExecuteValueChangeAlsoIfThisTabIsNotActive; a record on an invalid tab then
    // never fires.
    const bool fire = !ExecuteValueChangeOnlyIfTabActive ||
                      (tabValid && (FTabs[r.TabID].TabActive ||
                                    FTabs[r.TabID].ExecuteValueChangeAlsoIfThisTabIsNotActive));
    if (!fire)
        return;
    // Changes on a standard tab are reported per tab and its standard type instead of per control.
    // All other changes go to the custom handler with the reported ID.
    if (tabValid && FTabs[r.TabID].StandardTabType != scStandardTabNone) {
        if (OnStandardTabValueChange)
            OnStandardTabValueChange(*this, r.TabID, FTabs[r.TabID].StandardTabType);
    } else if (OnCustomTabValueChange) {
        OnCustomTabValueChange(*this, reportedID, text, value, AChange->Double);
    }
}

// Builds the change an edit reports: the text as typed, and its whole number or else the record's
// DefaultInt (0 for an unknown ID). With a default of "10", typing "x" reports Int 10. Double
// keeps its default.
TSettingsContainerChange TSettingsContainerCore::EditChange(std::int32_t AControlID, std::string_view AText) const
{
    TSettingsContainerChange change;
    change.Text = AText;
    const std::int32_t fallback = ValidControl(AControlID) ? FControls[AControlID].DefaultInt : 0;
    change.Int = SettingsWholeNumber(AText).value_or(fallback);
    return change;
}

// Takes the new order as item control IDs. Unlike ControlValueChanged, it ignores suppression and
// tab gating and reports an empty text with 0.
void TSettingsContainerCore::ListOrderChanged(std::int32_t AControlID, const TIntArray& AItemOrder)
{
    if (!ValidControl(AControlID))
        return;
    FControls[AControlID].IntList = AItemOrder;
    if (OnCustomTabValueChange)
        OnCustomTabValueChange(*this, AControlID, "", 0, 0);
}

// Button clicks bypass tab gating and suppression and go straight to OnButtonClick.
void TSettingsContainerCore::ButtonClicked(std::int32_t AControlID)
{
    if (OnButtonClick)
        OnButtonClick(*this, AControlID);
}

// --- Readers -----------------------------------------------------------------

std::string TSettingsContainerCore::GetValueText(std::int32_t AControlID, std::string_view ADefault) const
{
    // All readers return the caller's default for an invalid control ID; for a valid one they
    // return the stored value as it is.
    return ValidControl(AControlID) ? FControls[AControlID].ValueText : std::string(ADefault);
}

bool TSettingsContainerCore::GetValueBool(std::int32_t AControlID, bool ADefault) const
{
    // Only exactly 1 reads as true, so a stored 2 reads as false.
    return ValidControl(AControlID) ? FControls[AControlID].ValueInt == 1 : ADefault;
}

std::int32_t TSettingsContainerCore::GetValueInt(std::int32_t AControlID, std::int32_t ADefault) const
{
    return ValidControl(AControlID) ? FControls[AControlID].ValueInt : ADefault;
}

TAlignment TSettingsContainerCore::GetValueAlignment(std::int32_t AControlID, TAlignment ADefault) const
{
    // Values outside 0..2 fall back to ADefault before the cast, so no unlisted alignment is
    // produced.
    return static_cast<TAlignment>(ValueInRange(AControlID, 2, ADefault));
}

TSizeType TSettingsContainerCore::GetValueSizeType(std::int32_t AControlID, TSizeType ADefault) const
{
    // IntToSizeType is given sizeTypeBestUnit as the fallback for stored numbers it does not map.
    return ValidControl(AControlID) ? IntToSizeType(FControls[AControlID].ValueInt, sizeTypeBestUnit) : ADefault;
}

// Accepts only 0..AMax inclusive: with AMax 2, a stored 3 or -1 gives ADefault.
std::int32_t TSettingsContainerCore::ValueInRange(std::int32_t AControlID, std::int32_t AMax,
                                                  std::int32_t ADefault) const
{
    if (!ValidControl(AControlID))
        return ADefault;
    const std::int32_t v = FControls[AControlID].ValueInt;
    return v >= 0 && v <= AMax ? v : ADefault;
}

// Returns the ItemIntIDs of a list box in its current order; a non-list-box or invalid ID gives an
// empty list.
TIntArray TSettingsContainerCore::ReadOrderAsIntIDs(std::int32_t AControlID, bool AOnlyActive) const
{
    TIntArray result;
    if (!ValidControl(AControlID) || !IsListBoxKind(FControls[AControlID].Kind))
        return result;
    const TSettingsContainerControl& box = FControls[AControlID];
    // Filtering by activation applies only to tab list boxes. A plain list box asked for active
    // items gets a message and an empty result.
    if (AOnlyActive && box.Kind == scCtrlListBox) {
        if (OnMessage)
            OnMessage("ReadOrderAsIntIDs - General - not implemented");
        return result;
    }
    for (std::int32_t item : box.IntList) {
        // Entries that are not valid control IDs are skipped, so the result can be shorter than
        // the list.
        if (!ValidControl(item))
            continue;
        const std::int32_t v = FControls[item].ItemIntID;
        // Items of a tab list box stand for tabs; tab 0 never counts.
        if (AOnlyActive && !(v > 0 && v < TabCount() && FTabs[v].TabActive))
            continue;
        result.push_back(v);
    }
    return result;
}

// --- Persistence -------------------------------------------------------------

std::vector<TIntArray> TSettingsContainerCore::StoredRecordsByTab() const
{
    // Groups the saved records per tab, in ascending control ID order. Only used, keyed records
    // with an INI key on a valid tab are included, which leaves out radio items, list-box items
    // and all caption-only kinds.
    std::vector<TIntArray> result(FTabs.size());
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
        const TSettingsContainerControl& r = FControls[id];
        if (r.Used && r.Keyed && !r.INIKey.empty() && ValidTab(r.TabID))
            result[r.TabID].push_back(id);
    }
    return result;
}

// Tabs without an INI section are skipped together with their records. Label tabs get no "active"
// key because they are always active.
void TSettingsContainerCore::SaveSettings(TDocINI& ADoc) const
{
    const std::vector<TIntArray> byTab = StoredRecordsByTab();
    for (const TSettingsContainerTab& tab : FTabs) {
        if (tab.INISection.empty())
            continue;
        if (tab.TabType != scTabTypeLabel)
            ADoc.WriteBool(tab.INISection, "active", tab.TabActive);
        ADoc.WriteBool(tab.INISection, "open", tab.TabOpen);
        for (std::int32_t id : byTab[tab.ID]) {
            const TSettingsContainerControl& r = FControls[id];
            // Only text is written: a list box writes its order as item keys, and every other
            // record writes ValueText. LoadSettings must therefore rebuild each ValueInt from that
            // text.
            ADoc.WriteString(tab.INISection, r.INIKey, IsListBoxKind(r.Kind) ? OrderToText(id) : r.ValueText);
        }
    }
}

void TSettingsContainerCore::LoadSettings(const TDocINI& ADoc)
{
    const std::vector<TIntArray> byTab = StoredRecordsByTab();
    // Built once per load and used to recognize language defaults in any language.
    TSprTextsOfAllLanguages languages;
    // Suppressed for the whole load, so SetTabActive's click path and the widget writes raise no
    // events or recounts. Suppression is lifted before ApplyValuesToControls, which handles it
    // itself.
    FEventsSuppressed = true;
    for (std::int32_t tabID = 0; tabID < TabCount(); ++tabID) {
        const std::string section = FTabs[tabID].INISection;
        if (section.empty())
            continue;
        // A file that does not name a key (a profile of a few keys) leaves
        // its value as it is: a missing "active" must not switch the
        // columns off. A key that is there reads as ever.
        const auto named = [&ADoc, &section](std::string_view AKey) {
            std::string value;
            return ADoc.TryReadString(section, AKey, value);
        };
        if (named("active"))
            SetTabActive(tabID, ADoc.ReadBool(section, "active", false));
        // A label tab stays active whatever the file says, or the tab-activity gate would block
        // every change on it.
        if (FTabs[tabID].TabType == scTabTypeLabel)
            SetTabActive(tabID, true);
        if (named("open"))
            SetTabOpen(tabID, ADoc.ReadBool(section, "open", false));
        for (std::int32_t id : byTab[tabID]) {
            TSettingsContainerControl& r = FControls[id];
            // Every stored record of the tab is marked changed, including one whose key the file
            // lacks; only the language-default branch below clears the mark.
            r.Changed = true;
            // Parsing the kept text again would reset an order (which the
            // text does not follow) and an edit's fallback number.
            std::string stored;
            if (!ADoc.TryReadString(section, r.INIKey, stored))
                continue;
            // A stored value that is the default text in any language is replaced by the current
            // language's default. For example, a file saved with one language's default and loaded
            // under another shows the second language's text.
            if (HasLanguageDefault(r) && IsLanguageDefault(r, stored, languages)) {
                // Shown in the current language, and it goes on following it.
                const std::string current = GetText(r.DefaultTextSprId);
                // When the text table yields nothing for the ID, the previous DefaultText is kept,
                // so the value never becomes empty for that reason.
                if (!current.empty())
                    r.DefaultText = current;
                stored = r.DefaultText;
                r.Changed = false;
            }
            r.ValueText = std::move(stored);
            // ValueText keeps the text exactly as stored; only the parsing below uses the trimmed
            // copy.
            const std::string t = Trim(r.ValueText);
            // An ID combo's key names its item; the item's ID is the value,
            // without waiting for a combo box to translate it.
            if (const auto item = IDComboItemIntID(r, r.ValueText)) {
                r.ValueInt = *item;
                continue;
            }
            // Checked before the per-kind parsing, so a whole number wins for every kind: a radio
            // group stored as "2" or an alignment stored as "1" is taken directly.
            if (const auto number = SettingsWholeNumber(t)) {
                r.ValueInt = *number;
                continue;
            }
            // Fallbacks for text that is not a number: each kind turns its own words back into a
            // value.
            switch (r.Kind) {
            case scCtrlRadioGroup:
                r.ValueInt = FindRadioValueByKey(id, t, r.DefaultInt);
                break;
            case scCtrlAlignmentComboBox:
                // Mirrors AlignmentText; any word other than "right" or "center" reads as 0
                // (left).
                r.ValueInt = t == "right" ? 1 : t == "center" ? 2 : 0;
                break;
            case scCtrlSizeTypeComboBox:
                r.ValueInt = StrToSizeType(t, sizeTypeBestUnit);
                break;
            case scCtrlCodePageComboBox:
                r.ValueInt = ParseCodePageName(t);
                break;
            case scCtrlLineBreakComboBox:
                r.ValueInt = ParseLineBreakName(t);
                break;
            case scCtrlListBox:
            case scCtrlTabListBox:
                // The order text is turned back into item control IDs; ValueInt is not touched
                // here.
                r.IntList = TextToOrder(id, t);
                break;
            default:
                // Other kinds with non-numeric text (edits, plain combos, date edits) keep their
                // text as the value, and ValueInt becomes 0.
                r.ValueInt = 0;
                break;
            }
        }
    }
    FEventsSuppressed = false;
    ApplyValuesToControls();
}

void TSettingsContainerCore::ResetToDefaults()
{
    // Defaults are applied under suppression, so SetTabActive's click path raises no activation
    // events and no intermediate recounts.
    FEventsSuppressed = true;
    for (std::int32_t tabID = 0; tabID < TabCount(); ++tabID) {
        // A label tab has no switch of its own: it stays active, as after
        // adding and loading, or every change on it would be gated off.
        SetTabActive(tabID, FTabs[tabID].DefaultValueActive || FTabs[tabID].TabType == scTabTypeLabel);
        SetTabOpen(tabID, FTabs[tabID].DefaultValueOpen);
    }
    // Every used record takes its defaults and loses its changed mark.
    for (TSettingsContainerControl& r : FControls) {
        if (!r.Used)
            continue;
        r.ValueText = r.DefaultText;
        r.ValueInt = r.DefaultInt;
        r.Changed = false;
        // A list box's current order goes back to the insertion order kept in IntList2.
        if (IsListBoxKind(r.Kind))
            r.IntList = r.IntList2;
    }
    FEventsSuppressed = false;
    ApplyValuesToControls();
}

// Before BuildControls there are no widgets to update; BuildControls calls this itself afterwards.
void TSettingsContainerCore::ApplyValuesToControls()
{
    if (!FBuilt)
        return;
    // Suppressing while showing values means the widgets' own change notifications reach
    // ControlValueChanged and return early, instead of being reported as user edits.
    FEventsSuppressed = true;
    for (std::int32_t id = 0; id < ControlCount(); ++id)
        if (FControls[id].Used)
            ShowControlValue(id);
    FEventsSuppressed = false;
    // Runs after suppression ends, so the group captions reflect the values just applied.
    RefreshCheckedCounts();
}

// Returns the ItemIntID of the first child whose key equals AKey exactly, or ADefault when no
// child matches or the group ID is invalid.
std::int32_t TSettingsContainerCore::FindRadioValueByKey(std::int32_t AGroupID, std::string_view AKey,
                                                         std::int32_t ADefault) const
{
    if (!ValidControl(AGroupID))
        return ADefault;
    for (std::int32_t child : FControls[AGroupID].Children)
        if (ValidControl(child) && FControls[child].ItemKey == AKey)
            return FControls[child].ItemIntID;
    return ADefault;
}

// Joins item keys with '|' in the current order: with items keyed "name" and "size" in the order
// size, name, the text is "size|name". An invalid entry leaves an empty segment.
std::string TSettingsContainerCore::OrderToText(std::int32_t AListBoxID) const
{
    std::string result;
    if (!ValidControl(AListBoxID))
        return result;
    bool first = true;
    for (std::int32_t item : FControls[AListBoxID].IntList) {
        if (!first)
            result += '|';
        first = false;
        if (ValidControl(item))
            result += FControls[item].ItemKey;
    }
    return result;
}

// Turns a saved order back into item control IDs. The text is wrapped in '|', and each child's
// first "|key|" is replaced by "|ID|" before the numbers are read.
TIntArray TSettingsContainerCore::TextToOrder(std::int32_t AListBoxID, std::string_view AText) const
{
    TIntArray result;
    if (!ValidControl(AListBoxID))
        return result;
    const TSettingsContainerControl& box = FControls[AListBoxID];
    // With children 21 keyed "a" and 22 keyed "b", the text "b|a" becomes "|b|a|" and then
    // "|22|21|", which gives the order [22, 21].
    std::string s = "|" + std::string(AText) + "|";
    for (std::int32_t child : box.Children) {
        const std::string key = "|" + FControls[child].ItemKey + "|";
        const auto pos = s.find(key);
        if (pos != std::string::npos)
            s.replace(pos, key.size(), "|" + std::to_string(child) + "|");
    }
    const auto isChild = [&box](std::int32_t AID) {
        return std::find(box.Children.begin(), box.Children.end(), AID) != box.Children.end();
    };
    const auto taken = [&result](std::int32_t AID) {
        return std::find(result.begin(), result.end(), AID) != result.end();
    };
    std::size_t start = 0;
    // Reads each '|'-separated segment, including the empty ones at both ends. Only segments that
    // are whole numbers naming a child of this box are taken, each once, so unknown keys and
    // duplicates drop out.
    while (start <= s.size()) {
        auto end = s.find('|', start);
        if (end == std::string::npos)
            end = s.size();
        if (const auto number = SettingsWholeNumber(std::string_view(s).substr(start, end - start)))
            if (isChild(*number) && !taken(*number))
                result.push_back(*number);
        start = end + 1;
    }
    // Children missing from the text (items added after the file was saved) are appended in
    // insertion order.
    if (result.size() < box.Children.size())
        for (std::int32_t child : box.Children)
            if (!taken(child))
                result.push_back(child);
    // If the count still does not match the children, the default insertion order is returned
    // instead.
    if (result.size() != box.Children.size())
        return box.IntList2;
    return result;
}

// --- Build and language ------------------------------------------------------

void TSettingsContainerCore::BuildControls()
{
    // Builds only once. FBuilt is set after BuildWidgets, so events and recounts stay off while
    // the widgets are being made, and then the stored values are pushed into them.
    if (FBuilt)
        return;
    BuildWidgets();
    FBuilt = true;
    ApplyValuesToControls();
}

// An OnGetText handler, when set, takes precedence over the text table for every text ID.
std::string TSettingsContainerCore::GetText(std::int32_t ATextID) const
{
    if (OnGetText)
        return OnGetText(ATextID);
    return SprTable[ATextID];
}

// Decides what a record shows for the given caption: nothing when the record has no caption or
// default text ID, or when its kind shows no caption.
std::optional<std::string> TSettingsContainerCore::LanguageCaption(std::int32_t AControlID,
                                                                   std::string_view ACaption) const
{
    if (!ValidControl(AControlID))
        return std::nullopt;
    const TSettingsContainerControl& r = FControls[AControlID];
    // A record with only a default text ID still reaches the switch. For example, a plain edit
    // lands in the default branch and gets nothing, since it has no caption label.
    if (r.CaptionSprId == -1 && r.DefaultTextSprId == -1)
        return std::nullopt;
    switch (r.Kind) {
    case scCtrlText:
    case scCtrlLabel:
    case scCtrlColumnLabel:
    case scCtrlHTMLPanel:
    case scCtrlButton:
        // These kinds show the caption unchanged.
        return std::string(ACaption);
    case scCtrlCheckBox:
    case scCtrlRadioButton:
    case scCtrlRadioGroupItem:
        // Shown, not taken as an accelerator.
        return DoubleAmpersands(ACaption);
    default:
        // Every caption label ends in ":" (kind 6 has none to show it).
        if (SettingsControlKindHasCaptionLabel(r.Kind) || r.Kind == scCtrlEditAlt)
            return std::string(ACaption) + ":";
        return std::nullopt;
    }
}

// Stores the language number but does nothing else while the text table is empty. Otherwise it
// re-reads the option-button caption, every tab caption that has a text ID, every control caption
// and every language-following default.
void TSettingsContainerCore::SetLanguage(std::int32_t ALanguage)
{
    FLanguageNumber = ALanguage;
    if (SprTable.IsEmpty())
        return;
    SetStrCaptionOptionButtons(GetText(19));
    TSprTextsOfAllLanguages languages;
    for (std::int32_t tabID = 0; tabID < TabCount(); ++tabID)
        if (FTabs[tabID].CaptionSprId != -1)
            SetTabCaption(tabID, GetText(FTabs[tabID].CaptionSprId));
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
        TSettingsContainerControl& r = FControls[id];
        if (!r.Used)
            continue;
        // Records without a caption ID pass an empty caption, which LanguageCaption turns into a
        // bare ":" or nothing depending on the kind.
        const std::string caption = r.CaptionSprId >= 0 ? GetText(r.CaptionSprId) : std::string();
        ShowControlLanguage(id, LanguageCaption(id, caption));
        if (!HasLanguageDefault(r))
            continue;
        // Decided by the text itself: a default shown once is no user's
        // text, and every switch takes it along; typed text stays.
        const bool untouched = IsLanguageDefault(r, r.ValueText, languages);
        // The new default is taken only after the check above, so the check compares against the
        // old language's default as well as against every language.
        r.DefaultText = GetText(r.DefaultTextSprId);
        // Only a value still equal to a default moves to the new language; typed text is left
        // alone, and the widget is updated only when the text really changes.
        if (untouched && r.ValueText != r.DefaultText) {
            r.ValueText = r.DefaultText;
            ShowDefaultText(id);
        }
        // A language default is never counted as a user change, even when it already matched the
        // new language.
        if (untouched)
            FControls[id].Changed = false;
    }
    // Recounting restores the "(n)" suffixes that the tab caption reset removed.
    RefreshCheckedCounts();
}

// Re-reads the default text of every used record that has a default text ID, of any kind, and then
// resets the whole container to its defaults, discarding current values and tab states.
void TSettingsContainerCore::RefreshDefaultTexts()
{
    for (TSettingsContainerControl& r : FControls)
        if (r.Used && r.DefaultTextSprId != -1)
            r.DefaultText = GetText(r.DefaultTextSprId);
    ResetToDefaults();
}
