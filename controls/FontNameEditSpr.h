// TFontNameEditSpr: a font name, typed into the edit or chosen in the font
// selection dialog (in the current language) behind the "..." button; the
// edit with button whose button opens that dialog. The name is not checked
// against the installed fonts. GUI thread only.
#pragma once

#include "controls/EditWithButton.h"

#include <string>
#include <string_view>

class TFontNameEditSpr : public TEditWithButton {
    Q_OBJECT
public:
    explicit TFontNameEditSpr(QWidget* AParent = nullptr) : TEditWithButton(AParent) {}

    const std::string& FontName() const { return Value(); }
    // A new name goes into the edit, which reports it through OnChange; the
    // current name does nothing.
    void SetFontName(std::string_view AValue) { SetValue(AValue); }

protected:
    // Opens the dialog with the Advanced button; OK takes its name.
    void ButtonClicked() override;
};
