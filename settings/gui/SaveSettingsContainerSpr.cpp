/*
 * Shows the output-options panel in the interface language chosen by SetLanguage. SetLanguage
 * stores the language number and sets each caption from SprTable by text ID. It then rewrites the
 * pattern words in the folder, name and format combo boxes into that language, and recomputes the
 * indent last. LoadSettings and ResetOptions run the base step first and then the same rewrite, so
 * loaded or default patterns appear in the current language. The folder button runs ChooseFolder,
 * which starts the chooser at the stored folder only when that folder names an existing directory.
 */
#include "settings/gui/SaveSettingsContainerSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/KelTextMeasurer.h"
#include "controls/RadioButtonML.h"
#include "localization/SprResGlobal.h"
#include "settings/gui/SettingsContainerSpr.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// Rewrites every item of ACombo and its shown text through TranslateSavePattern. The selection
// index and the shown text are read before any item changes, so both can be put back afterwards.
void TranslateCombo(TCustomComboBox* ACombo, std::int32_t ALanguage)
{
    const std::int32_t index = ACombo->ItemIndex();
    const std::string text = TranslateSavePattern(ACombo->Text(), ALanguage);
    for (std::int32_t i = 0; i < ACombo->ItemCount(); ++i)
        ACombo->SetItemText(i, TranslateSavePattern(ACombo->ItemText(i), ALanguage));
    // A combo with no selection (index -1) is left without one.
    if (index >= 0)
        ACombo->SetItemIndex(index);
    // An editable field may show a typed text that no item holds.
    if (ACombo->Style() == csDropDown)
        ACombo->SetText(text);
}

} // namespace

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* AParent) : TSaveSettingsContainer(AParent)
{
    // Connected once, here, so each button click runs ChooseFolder exactly once.
    connect(FolderButton(), &QPushButton::clicked, this, [this] { ChooseFolder(); });
}

void TSaveSettingsContainerSpr::SetLanguage(std::int32_t ALanguageNumber)
{
    FLanguage = ALanguageNumber;
    OverwriteRadio()->setText(ToQ(SprTable[416]));
    NewFileRadio()->setText(ToQ(SprTable[415] + ":"));
    SetCaptionFolder(SprTable[197] + ":");
    SetCaptionName(SprTable[189] + ":");
    SetCaptionFormat(SaveSettingsFormatCaption(CaptionFormatSpr, SprTable[233], SprTable[236], SprTable[237]));
    OpenAfterCheck()->setText(ToQ(SprTable[142]));
    DeleteOriginalCheck()->setText(ToQ(SprTable[417]));
    // Runs after FLanguage is stored, because TranslatePatterns reads it.
    TranslatePatterns();
    UpdateIndent();
}

void TSaveSettingsContainerSpr::TranslatePatterns()
{
    TranslateCombo(FolderCombo(), FLanguage);
    TranslateCombo(NameCombo(), FLanguage);
    TranslateCombo(FormatCombo(), FLanguage);
    // Runs only after all three combos are rewritten, so it reads the translated texts.
    TakeValuesFromFields();
}

void TSaveSettingsContainerSpr::LoadSettings(const TDocINI& ADocument, std::string_view ASection)
{
    TSaveSettingsContainer::LoadSettings(ADocument, ASection);
    // Runs after the base load has filled the fields; otherwise the loaded words would stay in the
    // language they were saved in.
    TranslatePatterns();
}

void TSaveSettingsContainerSpr::ResetOptions()
{
    TSaveSettingsContainer::ResetOptions();
    // Same reason as in LoadSettings: the base reset fills the fields with default patterns, which
    // are then put into the current language.
    TranslatePatterns();
}

void TSaveSettingsContainerSpr::ChooseFolder()
{
    const QFileInfo current(ToQ(ValFolder()));
    // An empty path, or one that is not an existing directory, opens the chooser with an empty
    // start path.
    const std::string initial = !ValFolder().empty() && current.isDir() ? ValFolder() : std::string();
    // A cancelled chooser yields no value and leaves the folder unchanged.
    if (const std::optional<std::string> folder = ChooseSettingsFolder(this, initial))
        SetValFolder(*folder);
}
