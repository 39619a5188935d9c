// Shows the settings dialog (for looking at it, not a test) with the
// program's configuration: five output pages, the first shaped like the HTML
// page, then system integration, language and save. Arguments: the language
// number (default 0) and the page to show (default 0; 7001 language, 7002
// save, 7003 system integration).
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "settings/gui/SettingsDialog.h"
#include "settings/gui/SettingsObjectPrompts.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The program's texts are installed before the language is switched. The language from the
    // first argument is applied later through the settings object, after the dialog exists.
    InstallProgramTexts();
    SwitchLanguage(0);
    TSettingsObj settings;
    settings.ProgName = "Dorvane";
    settings.SetProgFileExtSettings("dvs");
    // Every language below LanguageCount is offered except langSR.
    for (std::int32_t i = 0; i < LanguageCount; ++i)
        if (static_cast<TLanguages>(i) != langSR)
            settings.Languages.Include(static_cast<TLanguages>(i));
    settings.TabFileAssociations = true;
    settings.TabAutoStart = true;
    // Only the first tab's handle is kept for the controls below. The other four get keys from
    // their caption numbers, so 840 gives "export_840".
    const std::int32_t html = settings.AddCustomTab(842, "export_html");
    for (const std::int32_t caption : {840, 843, 841, 844})
        settings.AddCustomTab(caption, "export_" + std::to_string(caption));
    settings.AddCustomLabel(html, 847, true, false, 0, 0);
    // The radio buttons take this group handle with indexes 0 to 2 and keys "0" to "2".
    const std::int32_t group = settings.AddCustomRadioGroup(html, "formattinglevel", 2);
    settings.AddCustomRadioButton(html, group, 0, "0", 834, false, 0, 0);
    settings.AddCustomRadioButton(html, group, 1, "1", 835, false, 0, 0);
    settings.AddCustomRadioButton(html, group, 2, "2", 836, false, 0, 0);
    settings.AddCustomLabel(html, 493, true, false, 0, 0);
    settings.AddCustomFontNameEdit(html, 493, true, "fontname", "Arial", false, 0, 0);
    settings.AddCustomEdit(html, 496, true, "fontsize", "12px", true, 0, 60);
    settings.AddCustomColorEdit(html, 507, true, "color_font", "#000000", false, 0, 0);
    settings.AddCustomEdit(html, 522, true, "linespacing", "1.5", true, 0, 60);
    settings.AddCustomLabel(html, 552, true, false, 0, 0);
    settings.AddCustomColorEdit(html, 507, true, "color_background", "#FFFFFF", false, 0, 0);
    settings.AddCustomLabel(html, 15, true, false, 0, 0);
    settings.AddCustomFontNameEdit(html, 493, true, "preview_fontname", "DejaVu Sans Mono", false, 0, 0);
    settings.AddCustomEdit(html, 496, true, "preview_fontsize", "10", true, 0, 60);
    settings.AddCustomLabel(html, 234, true, false, 0, 0);
    settings.AddCustomCodePageComboBox(html, 234, false, "encoding", 65001, false, 0, -1);
    // The dialogs are installed and the dialog object is created before SetLanguage and
    // ShowSettingsDialog. Both calls then act on a settings object that already has its dialog.
    InstallSettingsObjDialogs(settings);
    TSettingsObjDialog dialog(settings);
    settings.SetLanguage(argc > 1 ? std::atoi(argv[1]) : 0);
    settings.ShowSettingsDialog(argc > 2 ? std::atoi(argv[2]) : 0);
    return QApplication::exec();
}
