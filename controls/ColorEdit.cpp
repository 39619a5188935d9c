/*
 * Keeps the colour in FColor and mirrors it into the edit as "#" plus hex digits, on a background
 * of that colour with text in its contrast colour. Typed text comes back through EditChanged and
 * SetColorAsHexColor. The key filter blocks printable characters that are not hex digits. The
 * button runs the replaceable ColorPicker.
 */
#include "controls/ColorEdit.h"

#include "controls/KelQtColors.h"
#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <QColor>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// ASCII only; other Unicode digits are refused.
bool IsHexDigit(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool PickColorWithDialog(QWidget* AParent, TColor& AColor)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(AColor), AParent);
    // Cancelling the dialog gives an invalid colour, and AColor is then left unchanged.
    if (!chosen.isValid())
        return false;
    AColor = FromQColor(chosen);
    return true;
}

TColorEdit::TColorEdit(QWidget* AParent) : TButtonEdit(0, AParent)
{
    Edit()->installEventFilter(this);
    SetColorAsTColor(clWhite);
}

void TColorEdit::SetColorAsTColor(TColor AColor)
{
    FColor = AColor;
    // setText triggers EditChanged, which must not parse the text back while FReactToEdit is
    // false.
    FReactToEdit = false;
    Edit()->setText(ToQ("#" + ColorToHex(FColor)));
    FReactToEdit = true;
    QPalette palette = Edit()->palette();
    palette.setColor(QPalette::Base, ToQColor(FColor));
    palette.setColor(QPalette::Text, ToQColor(GetContrastColor(FColor)));
    Edit()->setPalette(palette);
}

std::string TColorEdit::ColorAsHexColor() const
{
    return ColorToHex(FColor);
}

void TColorEdit::SetColorAsHexColor(std::string_view AText)
{
    const std::string text = Trim(AText);
    if (IsValidHexColor(text))
        SetColorAsTColor(HexToColorDef(text, FColor));
}

void TColorEdit::EditChanged()
{
    // The rewrite into "#RRGGBB" that a typed colour causes is no change of
    // its own.
    if (FInEditHandler)
        return;
    FInEditHandler = true;
    // For example, typing the last digit of "#12ab3f" parses it and rewrites it as "#12AB3F". The
    // nested EditChanged from that rewrite returns at once, and OnChange fires once below.
    if (FReactToEdit)
        SetColorAsHexColor(FromQ(Edit()->text()));
    FInEditHandler = false;
    if (IsValidHexColor(FromQ(Edit()->text())))
        emit OnChange();
}

bool TColorEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched != Edit() || AEvent->type() != QEvent::KeyPress)
        return TButtonEdit::eventFilter(AWatched, AEvent);
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    // Only keys that type characters are filtered: shortcuts, navigation,
    // Backspace and Delete pass.
    if (key->modifiers() & Qt::ControlModifier)
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    for (QChar c : text) {
        // A pasted or composed text with any non-hex character is dropped whole.
        if (!IsHexDigit(c))
            return true;
    }
    return false;
}

void TColorEdit::ButtonClicked()
{
    // Works on a copy, so a cancelled or failed pick leaves FColor untouched; a null ColorPicker
    // does nothing.
    TColor color = FColor;
    if (ColorPicker && ColorPicker(this, color))
        SetColorAsTColor(color);
}
