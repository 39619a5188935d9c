// Shows the settings framework's widgets (for looking at them, not a test):
// the output-options panel with a picture profile and a text profile and a
// text combo box, in the language given as the first argument (a number,
// default 0); with "dialog" as the second argument the list options dialog
// of an option panel's list of rows instead.
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"
#include "settings/gui/SaveSettingsContainerSpr.h"
#include "settings/gui/SettingsContainerDialogs.h"
#include "settings/gui/TextComboBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::int32_t language = argc > 1 ? std::atoi(argv[1]) : 0;
    SwitchLanguage(language);
    if (argc > 2 && std::strcmp(argv[2], "dialog") == 0) {
        TSettingsContainerVirtualListViewDialog dialog;
        dialog.StrCaption = SprTable[429];
        dialog.StrCancel = SprTable[153];
        dialog.AddControl(1, SprTable[189], "1");
        dialog.AddControl(0, SprTable[197], "1");
        dialog.AddControl(2, SprTable[233], "1");
        dialog.AddControl(2, SprTable[236], "1");
        dialog.Execute();
        return 0;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dorvane settings widgets"));
    auto* layout = new QHBoxLayout(&window);

    auto* picture = new TSaveSettingsContainerSpr(&window);
    picture->SetStorageProfile(spImgAllFromFile);
    picture->CaptionFormatSpr = capFormatAndFileExt;
    picture->SetLanguage(language);
    picture->setMinimumWidth(320);
    layout->addWidget(picture);

    auto* text = new TSaveSettingsContainerSpr(&window);
    text->SetStorageProfile(spTextDefNew);
    text->SetShowOverwriteFile(false);
    text->SetOptOpenFileAfterCreating(true);
    text->SetLanguage(language);
    text->setMinimumWidth(320);

    auto* right = new QVBoxLayout;
    right->addWidget(text);
    auto* combo = new TTextComboBox(&window);
    combo->AddItemText("<tab>");
    combo->AddItemText(";<space>");
    combo->SetTextRaw("<linebreak>");
    combo->SetLanguage(language);
    right->addWidget(combo);
    right->addStretch(1);
    layout->addLayout(right);

    window.resize(700, 260);
    window.show();
    return app.exec();
}
