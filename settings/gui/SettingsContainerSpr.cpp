/*
 * Adds text-table captions to the settings panel's adders and wires its special controls once they
 * are built. The program-text adders turn a QVariant into a number with ProgTextNumber, map it
 * through ProgTextID and hand the resulting ID to the general adders, so both kinds of caption end
 * up as one text ID. After the base build, BuildWidgets gives the code-page and line-break combo
 * boxes their name routine and connects each folder edit's button to ChooseFolder. Folder picking
 * goes through one replaceable chooser held in a function-local static, which
 * SetSettingsFolderChooser swaps and ChooseSettingsFolder calls.
 */
#include "settings/gui/SettingsContainerSpr.h"

#include <cmath>
#include <limits>

#include "controls/CodePageComboBox.h"
#include "controls/EditWithButton.h"
#include "controls/KelTextMeasurer.h"
#include "controls/LineBreakComboBox.h"
#include "filelist/gui/KelDirSelectDialogSpr.h"

namespace {

// The program's own folder dialog in its plain form.
std::optional<std::string> DirSelectFolderChooser(QWidget* /*AParent*/, const std::string& AInitialDir)
{
    // The parent argument is ignored. The answer is read back from InitialDir after Execute
    // returns true, the same field that seeded the dialog; a false Execute counts as a cancel and
    // gives none.
    TDirSelectDialogSpr dialog(false);
    dialog.InitialDir = AInitialDir;
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.InitialDir;
}

// The current chooser lives in a function-local static, set to the default on first use.
// SetSettingsFolderChooser and ChooseSettingsFolder therefore share one slot with no dependence on
// the order of static initialisation.
TSettingsFolderChooser& FolderChooser()
{
    static TSettingsFolderChooser chooser = DirSelectFolderChooser;
    return chooser;
}

} // namespace

// Only integer and floating-point variant types are accepted. Every other type, Bool and QString
// among them, falls to default and gives none; no text-to-number conversion is tried.
std::optional<std::int32_t> ProgTextNumber(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        // Integers must lie between 0 and INT32_MAX - 1000: 0 and 2147482647 pass, while -1 and
        // 2147482648 give none.
        const qlonglong value = AValue.toLongLong(&ok);
        if (!ok || value < 0 || value > std::numeric_limits<std::int32_t>::max() - 1000)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // Rounded, as a whole-number variant conversion does.
        const double value = AValue.toDouble();
        // NaN, infinities, values below 0 and values above 1e9 give none. lround rounds halves
        // away from zero, so 2.5 gives 3 and 0.4 gives 0.
        if (!std::isfinite(value) || value < 0 || value > 1e9)
            return std::nullopt;
        return static_cast<std::int32_t>(std::lround(value));
    }
    default:
        return std::nullopt;
    }
}

TSettingsFolderChooser SetSettingsFolderChooser(TSettingsFolderChooser AChooser)
{
    // The old chooser is copied out before the slot is overwritten, so a test can restore it by
    // passing the returned value back.
    TSettingsFolderChooser previous = FolderChooser();
    // An empty function puts the default back, so the slot is never empty and ChooseSettingsFolder
    // calls it without a check.
    FolderChooser() = AChooser ? std::move(AChooser) : TSettingsFolderChooser(DirSelectFolderChooser);
    return previous;
}

// Calls whichever chooser is installed at the moment of the call, so a replacement made after the
// panel was built still applies to its folder buttons.
std::optional<std::string> ChooseSettingsFolder(QWidget* AParent, const std::string& AInitialDir)
{
    return FolderChooser()(AParent, AInitialDir);
}

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AParent) : TSettingsContainer(AParent) {}

TSettingsContainerSpr::~TSettingsContainerSpr() = default;

std::int32_t TSettingsContainerSpr::AddTab(std::int32_t ATextID, std::string_view AINISection,
                                           std::int32_t ARequiredID, bool ADefaultValueActive, bool ADefaultValueOpen,
                                           TSettingsContainerTabType ATabType, std::int32_t AGroup,
                                           std::int32_t AOpenMode, bool ABoldCaption, bool ASpaceAbove,
                                           bool AExecuteValueChangeAlsoIfThisTabIsNotActive)
{
    // The core gets the resolved caption text now. SetTabCaptionSprId then stores ATextID against
    // the returned tab index, so a later language change can fetch the caption again.
    const std::int32_t tab = TSettingsContainerCore::AddTab(
        GetText(ATextID), AINISection, ARequiredID, ADefaultValueActive, ADefaultValueOpen, ATabType, AGroup,
        AOpenMode, ABoldCaption, ASpaceAbove, AExecuteValueChangeAlsoIfThisTabIsNotActive);
    SetTabCaptionSprId(tab, ATextID);
    return tab;
}

std::int32_t TSettingsContainerSpr::AddTabProgText(const QVariant& AProgTextID, std::string_view AINISection,
                                                   std::int32_t ARequiredID, bool ADefaultValueActive,
                                                   bool ADefaultValueOpen, TSettingsContainerTabType ATabType,
                                                   std::int32_t AGroup, std::int32_t AOpenMode, bool ABoldCaption,
                                                   bool ASpaceAbove, bool AExecuteValueChangeAlsoIfThisTabIsNotActive)
{
    // When the variant yields no number the resolved ID is negative and no tab is added; the other
    // ProgText adders below pass such an ID on instead.
    const std::int32_t textID = ProgTextID(ProgTextNumber(AProgTextID));
    if (textID < 0)
        return -1;
    return AddTab(textID, AINISection, ARequiredID, ADefaultValueActive, ADefaultValueOpen, ATabType, AGroup,
                  AOpenMode, ABoldCaption, ASpaceAbove, AExecuteValueChangeAlsoIfThisTabIsNotActive);
}

std::int32_t TSettingsContainerSpr::AddLabelProgText(std::int32_t ATabID, const QVariant& AProgTextID,
                                                     bool ASpaceAbove)
{
    // Same resolution as the other ProgText adders: ProgTextNumber, then ProgTextID, then the
    // matching general adder with whatever ID results.
    return AddLabel(ATabID, ProgTextID(ProgTextNumber(AProgTextID)), ASpaceAbove);
}

std::int32_t TSettingsContainerSpr::AddCaptionedEditProgText(std::int32_t ATabID, std::string_view AINIKey,
                                                             std::string_view ADefault,
                                                             const QVariant& ACaptionProgTextID,
                                                             std::int32_t AControlID, std::int32_t ADefaultTextSprId,
                                                             bool ASpaceAbove)
{
    return AddCaptionedEdit(ATabID, AINIKey, ADefault, ProgTextID(ProgTextNumber(ACaptionProgTextID)), AControlID,
                            ADefaultTextSprId, ASpaceAbove);
}

std::int32_t TSettingsContainerSpr::AddCheckBoxProgText(std::int32_t ATabID, std::string_view AINIKey, bool ADefault,
                                                        const QVariant& ACaptionProgTextID, std::int32_t AControlID,
                                                        bool ASpaceAbove)
{
    return AddCheckBox(ATabID, AINIKey, ADefault, ProgTextID(ProgTextNumber(ACaptionProgTextID)), AControlID,
                       ASpaceAbove);
}

std::int32_t TSettingsContainerSpr::AddRadioButtonProgText(std::int32_t ATabID, std::int32_t AGroupID,
                                                           std::int32_t AValue, std::string_view AKey,
                                                           const QVariant& ACaptionProgTextID)
{
    return AddRadioButtonByTextID(ATabID, AGroupID, AValue, AKey, ProgTextID(ProgTextNumber(ACaptionProgTextID)));
}

std::int32_t TSettingsContainerSpr::AddListBoxItem(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                                   std::string_view AKey, std::int32_t ATextID)
{
    // Only a renaming forward to AddListBoxItemByTextID; no text is resolved here.
    return AddListBoxItemByTextID(ATabID, AListBoxID, AIntID, AKey, ATextID);
}

std::int32_t TSettingsContainerSpr::AddListBoxItemProgText(std::int32_t ATabID, std::int32_t AListBoxID,
                                                           std::int32_t AIntID, std::string_view AKey,
                                                           const QVariant& AProgTextID)
{
    return AddListBoxItemByTextID(ATabID, AListBoxID, AIntID, AKey, ProgTextID(ProgTextNumber(AProgTextID)));
}

std::int32_t TSettingsContainerSpr::AddIDComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                  std::int32_t ADefaultIntID, std::string_view ADefaultStrID,
                                                  std::int32_t ACaptionTextID, std::int32_t AControlID,
                                                  bool AAllowEditing, bool ASpaceAbove)
{
    return AddCaptionedIDComboBox(ATabID, AINIKey, ADefaultIntID, ADefaultStrID, ACaptionTextID, AControlID,
                                  AAllowEditing, ASpaceAbove);
}

std::int32_t TSettingsContainerSpr::AddIDComboBoxItemProgText(std::int32_t AComboID, std::int32_t AIntID,
                                                              std::string_view AStrID, const QVariant& AProgTextID)
{
    return AddIDComboBoxItem(AComboID, AIntID, AStrID, ProgTextID(ProgTextNumber(AProgTextID)));
}

std::int32_t TSettingsContainerSpr::AddSizeTypeComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                        TSizeType ADefault, std::int32_t ACaptionTextID,
                                                        std::int32_t AControlID)
{
    // Always passes false as the core's last argument, which this overload does not expose.
    return TSettingsContainerCore::AddSizeTypeComboBox(ATabID, AINIKey, ADefault, ACaptionTextID, AControlID, false);
}

std::int32_t TSettingsContainerSpr::AddNumberComboBox(std::int32_t ATabID, std::string_view AINIKey,
                                                      std::int32_t ADefault, std::int32_t AMin, std::int32_t AMax,
                                                      std::int32_t AInterval, std::int32_t ACaptionTextID,
                                                      std::int32_t AControlID, bool AAllowEditing, bool ASpaceAbove)
{
    return AddCaptionedNumberComboBox(ATabID, AINIKey, ADefault, AMin, AMax, AInterval, ACaptionTextID, AControlID,
                                      AAllowEditing, ASpaceAbove);
}

void TSettingsContainerSpr::BuildWidgets()
{
    // The base build must run first, because the loop reads the widgets it creates through
    // ControlWidget.
    TSettingsContainer::BuildWidgets();
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
        // IDs not in use are skipped. qobject_cast also gives null for a missing widget or one of
        // another class, so a kind that does not match its widget is passed over rather than
        // dereferenced.
        if (!Control(id).Used)
            continue;
        QWidget* control = ControlWidget(id);
        switch (Control(id).Kind) {
        case scCtrlCodePageComboBox:
            if (auto* combo = qobject_cast<TCodePageComboBox*>(control)) {
                // The name routine is set before RefreshItemTexts, so the refresh already uses the
                // language-dependent names.
                combo->NameRoutine = GetCodePageDisplayName;
                combo->RefreshItemTexts();
            }
            break;
        case scCtrlLineBreakComboBox:
            if (auto* combo = qobject_cast<TLineBreakComboBox*>(control)) {
                combo->NameRoutine = GetLineBreakDisplayName;
                combo->RefreshItemTexts();
            }
            break;
        case scCtrlEditWithButton:
            if (auto* edit = qobject_cast<TEditWithButton*>(control))
                connect(edit, &TEditWithButton::OnButtonClick, this, [this, id] { ChooseFolder(id); });
            break;
        default:
            break;
        }
    }
}

void TSettingsContainerSpr::ChooseFolder(std::int32_t AControlID)
{
    // Opens the chooser at the folder currently stored for the control. A cancel (no value)
    // changes neither the record nor the edit.
    const std::optional<std::string> folder = ChooseSettingsFolder(this, Control(AControlID).ValueText);
    if (!folder)
        return;
    // The record is written before the edit shows the folder, so the stored value is already
    // current when the edit's text changes.
    Record(AControlID).ValueText = *folder;
    if (auto* edit = qobject_cast<TEditWithButton*>(ControlWidget(AControlID)))
        edit->SetValue(*folder);
}
