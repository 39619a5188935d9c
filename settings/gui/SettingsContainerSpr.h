// TSettingsContainerSpr: the option panel the program shows. Tab and control
// captions are text IDs of the UI text table; SetLanguage (in the core)
// re-reads them. Its adders take a general text ID, or a program text as a
// number relative to ProgTextBase given as a QVariant: a variant that holds no
// number gives no text ID (-1). Its build gives the code-page and line-break
// combo boxes their display names in the current language and the folder
// edits their folder chooser. GUI thread only.
#pragma once

#include <QVariant>

#include <functional>
#include <optional>
#include <string>

#include "settings/gui/SettingsContainer.h"

// The number a program-text variant holds; none for anything but a number
// (strings, Booleans and empty variants included).
std::optional<std::int32_t> ProgTextNumber(const QVariant& AValue);

// Asks for a folder, starting in AInitialDir; none when cancelled. Replaceable
// for tests; the default is the folder dialog (TDirSelectDialogSpr, plain form).
using TSettingsFolderChooser = std::function<std::optional<std::string>(QWidget* AParent, const std::string& AInitialDir)>;
TSettingsFolderChooser SetSettingsFolderChooser(TSettingsFolderChooser AChooser);
// Runs the current chooser (the option panel's folder edits, the output-options
// panel's "..." button).
std::optional<std::string> ChooseSettingsFolder(QWidget* AParent, const std::string& AInitialDir);

class TSettingsContainerSpr : public TSettingsContainer {
    Q_OBJECT
public:
    explicit TSettingsContainerSpr(QWidget* AParent = nullptr);
    ~TSettingsContainerSpr() override;

    using TSettingsContainerCore::AddAlignmentComboBox;
    using TSettingsContainerCore::AddCaptionedEdit;
    using TSettingsContainerCore::AddCheckBox;
    using TSettingsContainerCore::AddIDComboBoxItem;
    using TSettingsContainerCore::AddLabel;

    // The caption is the text of ATextID.
    std::int32_t AddTab(std::int32_t ATextID, std::string_view AINISection, std::int32_t ARequiredID,
                        bool ADefaultValueActive, bool ADefaultValueOpen, TSettingsContainerTabType ATabType,
                        std::int32_t AGroup, std::int32_t AOpenMode, bool ABoldCaption, bool ASpaceAbove,
                        bool AExecuteValueChangeAlsoIfThisTabIsNotActive);
    // No number: adds nothing and gives -1.
    std::int32_t AddTabProgText(const QVariant& AProgTextID, std::string_view AINISection, std::int32_t ARequiredID,
                                bool ADefaultValueActive, bool ADefaultValueOpen, TSettingsContainerTabType ATabType,
                                std::int32_t AGroup, std::int32_t AOpenMode, bool ABoldCaption, bool ASpaceAbove,
                                bool AExecuteValueChangeAlsoIfThisTabIsNotActive);
    // The ProgText adders below add the control even without a number, with
    // caption text ID -1.
    std::int32_t AddLabelProgText(std::int32_t ATabID, const QVariant& AProgTextID, bool ASpaceAbove);
    std::int32_t AddCaptionedEditProgText(std::int32_t ATabID, std::string_view AINIKey, std::string_view ADefault,
                                          const QVariant& ACaptionProgTextID, std::int32_t AControlID,
                                          std::int32_t ADefaultTextSprId, bool ASpaceAbove);
    std::int32_t AddCheckBoxProgText(std::int32_t ATabID, std::string_view AINIKey, bool ADefault,
                                     const QVariant& ACaptionProgTextID, std::int32_t AControlID, bool ASpaceAbove);
    std::int32_t AddRadioButtonProgText(std::int32_t ATabID, std::int32_t AGroupID, std::int32_t AValue,
                                        std::string_view AKey, const QVariant& ACaptionProgTextID);
    std::int32_t AddListBoxItem(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                std::string_view AKey, std::int32_t ATextID);
    std::int32_t AddListBoxItemProgText(std::int32_t ATabID, std::int32_t AListBoxID, std::int32_t AIntID,
                                        std::string_view AKey, const QVariant& AProgTextID);
    // A captioned ID combo box (kind 14).
    std::int32_t AddIDComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefaultIntID,
                               std::string_view ADefaultStrID, std::int32_t ACaptionTextID, std::int32_t AControlID,
                               bool AAllowEditing, bool ASpaceAbove);
    std::int32_t AddIDComboBoxItemProgText(std::int32_t AComboID, std::int32_t AIntID, std::string_view AStrID,
                                           const QVariant& AProgTextID);
    std::int32_t AddSizeTypeComboBox(std::int32_t ATabID, std::string_view AINIKey, TSizeType ADefault,
                                     std::int32_t ACaptionTextID, std::int32_t AControlID);
    // A captioned number combo box (kind 17).
    std::int32_t AddNumberComboBox(std::int32_t ATabID, std::string_view AINIKey, std::int32_t ADefault,
                                   std::int32_t AMin, std::int32_t AMax, std::int32_t AInterval,
                                   std::int32_t ACaptionTextID, std::int32_t AControlID, bool AAllowEditing,
                                   bool ASpaceAbove);

protected:
    void BuildWidgets() override;

private:
    void ChooseFolder(std::int32_t AControlID);
};
