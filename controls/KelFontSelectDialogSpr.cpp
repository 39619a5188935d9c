/*
 * Sets the dialog's captions from the localized string table after the base constructor has loaded
 * the fonts; both constructors end the same way, so the captions are fixed once per object.
 */
#include "controls/KelFontSelectDialogSpr.h"

#include "localization/SprResGlobal.h"

TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowAdvancedButton) : TFontSelectDialog(AShowAdvancedButton)
{
    SetLanguage();
}

TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowAdvancedButton, const TStrArray& AFamilies,
                                           TFontClassifier AClassifier)
    : TFontSelectDialog(AShowAdvancedButton, AFamilies, std::move(AClassifier))
{
    SetLanguage();
}

void TFontSelectDialogSpr::SetLanguage()
{
    // Without a loaded table the base class's English defaults stay.
    if (SprTable.IsEmpty())
        return;
    StrCaption = SprTable[495];
    StrOk = SprTable[145];
    StrCancel = SprTable[153];
    StrFilter = SprTable[71];
    StrAdvanced = SprTable[20];
    StrName = SprTable[189];
    StrExampleText = SprTable[492];
    StrCharacterWidth = SprTable[503];
    StrFixedWidth = SprTable[504];
    StrVariableWidth = SprTable[505];
    StrLineWeight = SprTable[506];
    StrThin = SprTable[538];
    StrAverage = SprTable[302];
    StrThick = SprTable[537];
    StrType = SprTable[190];
    // StrSerif and StrSansSerif are not assigned here and keep their defaults.
    StrOthers = SprTable[558];
    StrFilterDesMultiCommaSemicolon = SprTable[73];
    StrInterpretAsRegex = SprTable[85];
    StrOptionen = SprTable[19];
    StrFormat = SprTable[233];
}
