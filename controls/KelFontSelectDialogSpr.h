// TFontSelectDialogSpr: the font selection dialog with its captions in the
// current UI language ("Serif" and "Sans Serif" stay English). It does not
// follow later switches: users make a new one each time. GUI thread only.
#pragma once

#include "controls/KelFontSelectDialog.h"

class TFontSelectDialogSpr : public TFontSelectDialog {
public:
    explicit TFontSelectDialogSpr(bool AShowAdvancedButton);
    TFontSelectDialogSpr(bool AShowAdvancedButton, const TStrArray& AFamilies, TFontClassifier AClassifier);

    // Reads the captions from SprTable; an empty table changes nothing.
    void SetLanguage();
};
