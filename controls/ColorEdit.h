// TColorEdit: a colour shown as "#RRGGBB" on a background of that colour,
// edited by typing hexadecimal digits or through the colour dialog behind the
// "..." button. GUI thread only.
#pragma once

#include "controls/EditWithButton.h"
#include "foundation/KelColors.h"

#include <functional>
#include <string>
#include <string_view>

// Asks the user for a colour starting from AColor; true with the choice in
// AColor when confirmed.
using TColorPicker = std::function<bool(QWidget* AParent, TColor& AColor)>;

// The platform's colour dialog.
bool PickColorWithDialog(QWidget* AParent, TColor& AColor);

class TColorEdit : public TButtonEdit {
    Q_OBJECT
public:
    // White at creation.
    explicit TColorEdit(QWidget* AParent = nullptr);

    TColor ColorAsTColor() const { return FColor; }
    // Shows the colour (also the current one) and fires OnChange once
    // through the edit.
    void SetColorAsTColor(TColor AColor);
    // Six upper-case digits without "#".
    std::string ColorAsHexColor() const;
    // Six hexadecimal digits once blanks and every "#" are removed; anything
    // else is ignored.
    void SetColorAsHexColor(std::string_view AText);

    // Replaceable so that tests need no modal loop.
    TColorPicker ColorPicker = PickColorWithDialog;

signals:
    // Once per change that leaves a valid colour in the edit.
    void OnChange();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void EditChanged() override;
    void ButtonClicked() override;

private:
    TColor FColor = clWhite;
    // False while the control writes the edit's text itself.
    bool FReactToEdit = true;
    bool FInEditHandler = false;
};
