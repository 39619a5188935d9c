// TSaveSettingsContainerSpr: the output-options panel in the interface
// language. Captions come from SprTable by text ID; the pattern words of the
// three fields are rewritten into the language at every switch, after a load
// and after a reset; the "..." button picks the folder through the
// settings folder chooser (SettingsContainerSpr.h). GUI thread only.
#pragma once

#include "settings/gui/SaveSettingsContainer.h"

#include <string>

class TSaveSettingsContainerSpr : public TSaveSettingsContainer {
    Q_OBJECT
public:
    explicit TSaveSettingsContainerSpr(QWidget* AParent = nullptr);

    // Chooses the format field's caption at the next language switch.
    TCaptionFormatSpr CaptionFormatSpr = capFormat;

    std::int32_t LanguageNumber() const { return FLanguage; }
    void SetLanguage(std::int32_t ALanguageNumber);

    void LoadSettings(const TDocINI& ADocument, std::string_view ASection) override;
    void ResetOptions() override;

    // The "..." button's action.
    void ChooseFolder();

private:
    void TranslatePatterns();

    std::int32_t FLanguage = 0;
};
