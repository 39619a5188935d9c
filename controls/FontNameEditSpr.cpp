/*
 * Opens the font dialog on the current name; OK stores the choice.
 */
#include "controls/FontNameEditSpr.h"

#include "controls/KelFontSelectDialogSpr.h"

void TFontNameEditSpr::ButtonClicked()
{
    TFontSelectDialogSpr dialog(true);
    dialog.InitialFont = FontName();
    if (dialog.Execute())
        SetFontName(dialog.InitialFont);
}
