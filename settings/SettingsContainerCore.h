// TSettingsContainerCore: everything of the option panel that needs no window.
// Tabs (collapsible, grouped, switched on by a check box) and option records
// (one per option control, by control ID), the two ID registries, the adders,
// the value-change rule with its event gating, the readers, saving, loading and
// resetting against the settings document, the list-box orders, the group
// counts, and the language decisions (program text IDs, default texts, the
// caption each record's control gets).
//
// The panel widget (settings/gui/SettingsContainer) derives from this class and
// overrides the hooks below to mirror state into its widgets; the core alone
// runs without a QApplication (tests drive it that way). GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelBasic.h"
#include "settings/SettingsContainerListView.h"

class TDocINI;

enum TSettingsContainerTabType : std::int32_t {
    scTabTypeDefault = 0,  // the panel's DefaultTabType is used
    scTabTypeLabel = 1,    // caption as a label; always active
    scTabTypeCheckBox = 2, // caption as a check box that sets TabActive
    scTabTypeHeader = 3,   // label with space above, no option button
};

enum TSettingsContainerStandardTabType : std::int32_t {
    scStandardTabNone = 0,
    scStandardTabReplacement,
    scStandardTabMultiReplacements,
    scStandardTabTextEncoding,
    scStandardTabLineBreaks,
    scStandardTabWriting,
};

// Control kinds; the numbers are stored nowhere but are fixed all the same,
// because callers and tables refer to them by number.
enum TSettingsContainerControlKind : std::int32_t {
    scCtrlText = 0,
    scCtrlLabel = 1,
    scCtrlColumnLabel = 2,
    scCtrlHTMLPanel = 3,
    scCtrlEdit = 4,
    scCtrlCaptionedEdit = 5,
    scCtrlEditAlt = 6,
    scCtrlButton = 7,
    scCtrlMemo = 8,
    scCtrlCheckBox = 9,
    scCtrlRadioButton = 10,
    scCtrlRadioGroup = 11,
    scCtrlRadioGroupItem = 12,
    scCtrlIDComboBox = 13,
    scCtrlCaptionedIDComboBox = 14,
    scCtrlComboBox = 15,
    scCtrlNumberComboBox = 16,
    scCtrlCaptionedNumberComboBox = 17,
    scCtrlFileFormatComboBox = 18,
    scCtrlCaptionedFileFormatComboBox = 19,
    scCtrlAlignmentComboBox = 20,
    scCtrlSizeTypeComboBox = 21,
    scCtrlCodePageComboBox = 22,
    scCtrlLineBreakComboBox = 23,
    scCtrlDateTimeEdit = 24,
    scCtrlCaptionedDateTimeEdit = 25,
    scCtrlEditWithButton = 26,
    scCtrlListView = 27,
    scCtrlNone = 28,
    scCtrlListViewButtons = 29,
    scCtrlListBox = 30,
    scCtrlTabListBox = 31,
    scCtrlListBoxItem = 32,
};

// Whether a kind shows a separate caption label above its control.
bool SettingsControlKindHasCaptionLabel(std::int32_t AKind);

// One tab: its data and state. The widgets of a tab belong to the panel widget.
struct TSettingsContainerTab {
    std::int32_t ID = -1;
    std::string Caption;
    std::int32_t CaptionSprId = -1;
    // Empty: neither loaded nor saved.
    std::string INISection;
    bool TabOpen = false;
    bool TabActive = false;
    TSettingsContainerTabType TabType = scTabTypeCheckBox;
    // 1 = a group tab.
    std::int32_t Group = 0;
    TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
    bool TabVisible = true;
    bool DefaultValueActive = false;
    bool DefaultValueOpen = false;
    bool ExecuteValueChangeAlsoIfThisTabIsNotActive = false;
    // How the widget builds it.
    bool BoldCaption = false;
    bool SpaceAbove = false;
    // The group tab whose content holds this tab; -1 = the top level.
    std::int32_t ParentGroup = -1;
};
using TSettingsContainerTabArray = std::vector<TSettingsContainerTab>;

// One option record, indexed by control ID. The real control and its caption
// label are kept by the panel widget under the same ID.
struct TSettingsContainerControl {
    std::int32_t TabID = -1;
    // False for the gaps that explicit IDs leave.
    bool Used = false;
    // Radio-group button or list-box item: the group's or list box's ID.
    std::int32_t ParentID = -1;
    // Radio-group button: the value it stands for; list-box item: its ID.
    std::int32_t ItemIntID = -1;
    std::string ItemKey;
    std::int32_t Kind = scCtrlNone;
    std::string INIKey;
    std::int32_t ValueInt = 0;
    std::int32_t DefaultInt = 0;
    std::string ValueText;
    std::string DefaultText;
    // Text ID whose text is the default text (follows the language); -1 none.
    std::int32_t DefaultTextSprId = -1;
    // ID combos: integer IDs; number combos: [min, max, interval]; memo:
    // [height]; code page: [auto, keep]; line break: [auto, keep, system,
    // extended]; list boxes: the current order (item control IDs).
    TIntArray IntList;
    // ID combos: caption text IDs; list boxes: the default order.
    TIntArray IntList2;
    // ID combos: string IDs; plain combo box: its items.
    TStrArray StrList;
    bool Keyed = false;
    bool AllowEditing = false;
    std::string Caption;
    std::int32_t CaptionSprId = -1;
    // File-format combo: profile index; list-view column: its definition.
    std::int32_t IntParam = -1;
    // Radio buttons of a group, items of a list box, columns of a list view.
    TIntArray Children;
    // Changed by the user or loaded since the last reset; a default text of
    // any language loaded or shown by a switch leaves it clear. Whether an
    // edit's text follows the language is decided by the text itself.
    bool Changed = false;
    bool SpaceAbove = false;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// What a control reports when its value changes; built by the widget per kind.
struct TSettingsContainerChange {
    std::string Text;
    std::int32_t Int = 0;
    double Double = 0;
};

// "Whole number": trimmed of blanks, then a strict signed 32-bit decimal.
std::optional<std::int32_t> SettingsWholeNumber(std::string_view AText);

// Text ID of a program text given as a number relative to ProgTextBase; -1
// when no number is given.
std::int32_t ProgTextID(std::optional<std::int32_t> AProgText);

// The group caption's base: the text before the first "(", less the blank in
// front of it (only a blank is dropped); the whole caption without "(".
std::string GroupCaptionBase(std::string_view ACaption);

class TSettingsContainerCore {
public:
    TSettingsContainerCore();
    virtual ~TSettingsContainerCore();
    TSettingsContainerCore(const TSettingsContainerCore&) = delete;
    TSettingsContainerCore& operator=(const TSettingsContainerCore&) = delete;

    // --- Events (the sender is this core; the widget is the same object) ---
    std::function<void(TSettingsContainerCore& ASender, std::int32_t AControlID, const std::string& ANewValue,
                       std::int32_t ANewValueInt, double ANewValueDouble)>
        OnCustomTabValueChange;
    std::function<void(TSettingsContainerCore& ASender, std::int32_t ATabID,
                       TSettingsContainerStandardTabType ATabType)>
        OnStandardTabValueChange;
    std::function<void(TSettingsContainerCore& ASender, std::int32_t ATabID, bool ANewState)>
        OnTabActivationChange;
    std::function<void(TSettingsContainerCore& ASender, std::int32_t AControlID)> OnButtonClick;
    // Messages for the user (ReadOrderAsIntIDs on a plain list box); the widget
    // shows them in the message dialog.
    std::function<void(const std::string& AMessage)> OnMessage;
    // Text of a text ID; SprTable by default.
    std::function<std::string(std::int32_t ATextID)> OnGetText;

    // --- Properties ---
    TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
    bool DefaultTabOpen = false;
    // RGB, 0xRRGGBB.
    std::uint32_t ColorTabContentBackground = 0xFFFFFF;
    bool ShowOptionButtons = true;
    bool OpenWithCheckBox = true;
    bool ExecuteValueChangeOnlyIfTabActive = true;
    std::string URLAppendix;
    std::string URLAppendixForURLPart;
    // The columns of the panel's list views (a column record's IntParam).
    TSettingsContainerVirtualListViewColumnDefinitions ListViewColumnDefinitions;

    bool ShowNumberOfCheckedTabs() const { return FShowNumberOfCheckedTabs; }
    void SetShowNumberOfCheckedTabs(bool AValue);
    const std::string& StrCaptionOptionButtons() const { return FStrCaptionOptionButtons; }
    void SetStrCaptionOptionButtons(std::string_view AValue);

    std::int32_t TabCount() const { return static_cast<std::int32_t>(FTabs.size()); }
    std::int32_t TabActiveCount() const;
    const TSettingsContainerTab& Tab(std::int32_t ATabID) const { return FTabs.at(ATabID); }
    const TSettingsContainerTabArray& Tabs() const { return FTabs; }
    std::int32_t ControlCount() const { return static_cast<std::int32_t>(FControls.size()); }
    const TSettingsContainerControl& Control(std::int32_t AControlID) const { return FControls.at(AControlID); }
    const TSettingsContainerControls& Controls() const { return FControls; }
    bool Built() const { return FBuilt; }
    bool EventsSuppressed() const { return FEventsSuppressed; }
    std::int32_t LanguageNumber() const { return FLanguageNumber; }

    // --- Tabs ---
    // AOpenMode: 0 DefaultTabOpen, 1 open, 2 closed. ARequiredID -1 = no check;
    // another ID than the next index throws EUsageError
    // "SC-TAB-ID <id> INCORRECT - REQUIRED=<index>" and adds nothing.
    std::int32_t AddTab(std::string_view ACaption, std::string_view AINISection, std::int32_t ARequiredID,
                        bool ADefaultValueActive, bool ADefaultValueOpen, TSettingsContainerTabType ATabType,
                        std::int32_t AGroup, std::int32_t AOpenMode, bool ABoldCaption, bool ASpaceAbove,
                        bool AExecuteValueChangeAlsoIfThisTabIsNotActive);
    bool EndTabGroup();
    // IDs outside the tab list are ignored.
    void SetTabActive(std::int32_t ATabID, bool AValue);
    void SetTabOpen(std::int32_t ATabID, bool AValue);
    void ToggleTabOpen(std::int32_t ATabID);
    void SetTabCaption(std::int32_t ATabID, std::string_view ACaption);
    void SetTabCaptionSprId(std::int32_t ATabID, std::int32_t ATextID);
    void SetTabVisible(std::int32_t ATabID, bool AValue);
    void SetTabExecuteValueChangeAlsoIfNotActive(std::int32_t ATabID, bool AValue);
    void RefreshCheckedCounts();

    // The tab's check box was clicked (or set by SetTabActive).
    void TabCheckBoxClicked(std::int32_t ATabID, bool AChecked);
    // A click on a caption label or a group header: toggles the tab.
    void TabHeaderClicked(std::int32_t ATabID);

    // --- Control records ---
    // -1 appends; an ID in use throws EUsageError
    // "SC-CONTROL-ID <id> ALREADY IN USE - LEN=<length>" and adds nothing.
    std::int32_t ReserveControlID(std::int32_t AControlID);
    std::int32_t AddControl(std::int32_t AKind, std::int32_t ATabID, std::int32_t ACaptionSprId,
                            std::string_view ACaption, bool AKeyed, std::string_view AINIKey,
                            std::int32_t AControlID, std::int32_t ADefaultInt, std::string_view ADefaultText,
                            bool ASpaceAbove);
    // Direct access for adders of kinds without one of their own.
    TSettingsContainerControl& EditControl(std::int32_t AControlID) { return FControls.at(AControlID); }

    std::int32_t AddText(std::int32_t ATabID, std::int32_t ACaptionSprId, std::string_view ACaption,
                         std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddLabel(std::int32_t ATabID, std::int32_t ACaptionSprId, bool ASpaceAbove);
    std::int32_t AddColumnLabel(std::int32_t ATabID, std::int32_t ACaptionSprId, std::int32_t AControlID,
                                bool ASpaceAbove);
    std::int32_t AddHTMLPanel(std::int32_t ATabID, std::int32_t ACaptionSprId, std::int32_t AControlID,
                              bool ASpaceAbove);
    std::int32_t AddEdit(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                         std::int32_t AControlID, bool ASpaceAbove, std::int32_t ADefaultTextSprId);
    std::int32_t AddCaptionedEdit(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                  std::int32_t ACaptionSprId, std::int32_t AControlID,
                                  std::int32_t ADefaultTextSprId, bool ASpaceAbove);
    std::int32_t AddMemo(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                         std::int32_t ACaptionSprId, std::int32_t AHeight, std::int32_t AControlID,
                         std::int32_t ADefaultTextSprId, bool ASpaceAbove);
    std::int32_t AddButton(std::int32_t ATabID, std::int32_t ACaptionSprId, std::int32_t AControlID,
                           bool ASpaceAbove);
    std::int32_t AddCheckBox(std::int32_t ATabID, std::string_view AINIKey, bool ADefault,
                             std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    // A radio button of its own (kind 10), stored as "1"/"0".
    std::int32_t AddStandaloneRadioButton(std::int32_t ATabID, std::string_view AINIKey, bool ADefault,
                                          std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddRadioGroup(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                               std::int32_t AControlID);
    // A button of a radio group (kind 12); appended ID.
    std::int32_t AddRadioButton(std::int32_t ATabID, std::int32_t AGroupID, std::int32_t AValue,
                               std::string_view AKey, std::int32_t ACaptionSprId, std::string_view ACaption);
    std::int32_t AddRadioButtonByTextID(std::int32_t ATabID, std::int32_t AGroupID, std::int32_t AValue,
                                        std::string_view AKey, std::int32_t ACaptionSprId);
    std::int32_t AddListBox(std::int32_t ATabID, std::string_view AINIKey, bool AItemsAreTabs,
                            std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddListBoxItem(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                std::string_view AKey, std::int32_t ACaptionSprId, std::string_view ACaption);
    std::int32_t AddListBoxItemByTextID(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                        std::string_view AKey, std::int32_t ACaptionSprId);
    std::int32_t AddIDComboBoxEx(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefaultIntID,
                                 std::string_view ADefaultStrID, bool AWithCaptionLabel, std::string_view ACaption,
                                 std::int32_t ACaptionSprId, std::int32_t AControlID, bool AAllowEditing,
                                 bool ASpaceAbove);
    std::int32_t AddIDComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefaultIntID,
                               std::string_view ADefaultStrID, std::int32_t AControlID, bool AAllowEditing,
                               bool ASpaceAbove);
    std::int32_t AddCaptionedIDComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefaultIntID,
                                        std::string_view ADefaultStrID, std::int32_t ACaptionSprId,
                                        std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove);
    // The item's index in the combo box.
    std::int32_t AddIDComboBoxItem(std::int32_t AComboID, std::int32_t AIntID, std::string_view AStrID,
                                   std::int32_t ACaptionSprId);
    std::int32_t AddComboBox(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                             const TStrArray& AItems, std::int32_t ACaptionSprId, std::int32_t AControlID,
                             bool ASpaceAbove);
    // ADefault: 0 left, 1 right, 2 center.
    std::int32_t AddAlignmentComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                      std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddSizeTypeComboBox(std::int32_t ATabID, std::string_view AINIKey, TSizeType ADefault,
                                     std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddNumberComboBoxEx(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                     std::int32_t AMin, std::int32_t AMax, std::int32_t AInterval,
                                     bool AWithCaptionLabel, std::string_view ACaption, std::int32_t ACaptionSprId,
                                     std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove);
    std::int32_t AddCaptionedNumberComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                            std::int32_t AMin, std::int32_t AMax, std::int32_t AInterval,
                                            std::int32_t ACaptionSprId, std::int32_t AControlID,
                                            bool AAllowEditing, bool ASpaceAbove);
    std::int32_t AddNumberComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                   std::int32_t AMin, std::int32_t AMax, std::int32_t AInterval,
                                   std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove);
    // AWithCaptionLabel: kind 19, else 18. ADefault: the extension.
    std::int32_t AddFileFormatComboBox(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                       std::int32_t AProfileIndex, bool AWithCaptionLabel,
                                       std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddCodePageComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                     bool AShowAutoDetect, bool AShowKeep, std::int32_t ACaptionSprId,
                                     std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddLineBreakComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                      bool AShowAutoDetect, bool AShowKeep, bool AShowSystem, bool AShowExtended,
                                      std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);
    // ADefault: "yyyymmddhhnnss". AWithCaptionLabel: kind 25, else 24.
    std::int32_t AddDateTimeEdit(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                 bool AWithCaptionLabel, std::int32_t ACaptionSprId, std::int32_t AControlID,
                                 bool ASpaceAbove);
    // A folder edit with a button that opens the folder chooser.
    std::int32_t AddEditWithButton(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                   std::int32_t ACaptionSprId, std::int32_t AControlID, bool ASpaceAbove);

    // --- Value changes (from the widgets) ---
    // The value-change rule: ignored while events are suppressed or for an ID
    // outside the records; marks the record Changed; a missing AChange (a
    // kind without a value, an unchecked radio button, a control of another
    // class) stops there. Radio-group buttons report as their group.
    void ControlValueChanged(std::int32_t AControlID, const std::optional<TSettingsContainerChange>& AChange);
    // An edit's or memo's change: the text, its whole number or DefaultInt.
    TSettingsContainerChange EditChange(std::int32_t AControlID, std::string_view AText) const;
    // A list box was rearranged: its current order, then the event (no gating).
    void ListOrderChanged(std::int32_t AControlID, const TIntArray& AItemOrder);
    void ButtonClicked(std::int32_t AControlID);

    // --- Readers (the default for an ID outside the records) ---
    std::string GetValueText(std::int32_t AControlID, std::string_view ADefault) const;
    bool GetValueBool(std::int32_t AControlID, bool ADefault) const;
    std::int32_t GetValueInt(std::int32_t AControlID, std::int32_t ADefault) const;
    TAlignment GetValueAlignment(std::int32_t AControlID, TAlignment ADefault) const;
    TSizeType GetValueSizeType(std::int32_t AControlID, TSizeType ADefault) const;
    // The caller's three-valued (0 to 2) and five-valued (0 to 4) formats.
    template <typename T>
    T GetValueAspectRatioFormat(std::int32_t AControlID, T ADefault) const {
        return static_cast<T>(ValueInRange(AControlID, 2, static_cast<std::int32_t>(ADefault)));
    }
    template <typename T>
    T GetValueColorDepthFormat(std::int32_t AControlID, T ADefault) const {
        return static_cast<T>(ValueInRange(AControlID, 2, static_cast<std::int32_t>(ADefault)));
    }
    template <typename T>
    T GetValueResolutionFormat(std::int32_t AControlID, T ADefault) const {
        return static_cast<T>(ValueInRange(AControlID, 4, static_cast<std::int32_t>(ADefault)));
    }
    // The ItemIntIDs of a list box's items in the current order; with
    // AOnlyActive on a tab list box only those of active tabs 1..TabCount-1.
    TIntArray ReadOrderAsIntIDs(std::int32_t AControlID, bool AOnlyActive) const;

    // --- Persistence ---
    void SaveSettings(TDocINI& ADoc) const;
    // A stored text that is a default text of any language loads as the
    // current language's default and keeps following the language.
    void LoadSettings(const TDocINI& ADoc);
    void ResetToDefaults();
    // Pushes every record's value into its control (only once built).
    void ApplyValuesToControls();
    std::int32_t FindRadioValueByKey(std::int32_t AGroupID, std::string_view AKey, std::int32_t ADefault) const;
    std::string OrderToText(std::int32_t AListBoxID) const;
    TIntArray TextToOrder(std::int32_t AListBoxID, std::string_view AText) const;

    // --- Build and language ---
    // Creates the controls once (through BuildWidgets), then pushes the values.
    void BuildControls();
    // Re-captions tabs and controls from the text table and lets untouched
    // default texts follow the language: an edit that holds its default text
    // or what that text ID reads in another language gets the new language's
    // text; any other text is the user's and stays. An empty table only
    // stores the number.
    void SetLanguage(std::int32_t ALanguage);
    // DefaultText := the text of DefaultTextSprId for every record that has
    // one, then ResetToDefaults.
    void RefreshDefaultTexts();
    // The caption a record's control (or caption label) gets from ACaption at a
    // language switch; nothing for kinds whose caption does not change there.
    std::optional<std::string> LanguageCaption(std::int32_t AControlID, std::string_view ACaption) const;
    std::string GetText(std::int32_t ATextID) const;

protected:
    // --- Hooks for the widget; the core alone does nothing here ---
    // A tab was added: its header and content exist from now on.
    virtual void CreateTabWidgets(std::int32_t /*ATabID*/) {}
    // Creates the real controls of every used record.
    virtual void BuildWidgets() {}
    virtual void ShowTabOpen(std::int32_t /*ATabID*/) {}
    virtual void ShowTabActive(std::int32_t /*ATabID*/) {}
    virtual void ShowTabCaption(std::int32_t /*ATabID*/) {}
    virtual void ShowTabVisible(std::int32_t /*ATabID*/) {}
    virtual void ShowOptionButtonCaptions() {}
    // Pushes one record's value into its control (events are suppressed).
    virtual void ShowControlValue(std::int32_t /*AControlID*/) {}
    // Language switch, per used record: the caption (LanguageCaption; none
    // for kinds whose caption stays) and the items' texts by text ID.
    virtual void ShowControlLanguage(std::int32_t /*AControlID*/, const std::optional<std::string>& /*ACaption*/) {}
    // A language-following default text for an edit or memo; the widget sets
    // its text, which runs the value-change rule as a user's edit does.
    virtual void ShowDefaultText(std::int32_t /*AControlID*/) {}

    TSettingsContainerControl& Record(std::int32_t AControlID) { return FControls[AControlID]; }
    TSettingsContainerTab& MutableTab(std::int32_t ATabID) { return FTabs[ATabID]; }
    bool ValidTab(std::int32_t ATabID) const { return ATabID >= 0 && ATabID < TabCount(); }
    bool ValidControl(std::int32_t AControlID) const { return AControlID >= 0 && AControlID < ControlCount(); }

private:
    std::int32_t ValueInRange(std::int32_t AControlID, std::int32_t AMax, std::int32_t ADefault) const;
    // Per tab, the IDs of the records stored in its section, in ID order.
    std::vector<TIntArray> StoredRecordsByTab() const;
    void FinishGroupCaption(std::int32_t AGroupTab, std::int32_t ACount);

    bool FBuilt = false;
    bool FEventsSuppressed = false;
    bool FShowNumberOfCheckedTabs = true;
    std::string FStrCaptionOptionButtons = "Options";
    std::int32_t FCurrentGroup = -1;
    std::int32_t FLanguageNumber = 0;
    TSettingsContainerTabArray FTabs;
    TSettingsContainerControls FControls;
};
