/*
 * Builds the composite as a margin-free horizontal layout with the line edit, which takes all
 * extra width, and a "..." tool button that never takes the focus. The composite passes its focus
 * on to the edit. Text changes and button clicks go to the virtual EditChanged and ButtonClicked,
 * which TEditWithButton turns into its FValue, tooltip and signals. With AutoSize on, the height
 * is fixed to the layout's hint and is measured again on font and style changes.
 */
#include "controls/EditWithButton.h"

#include "controls/KelControlHelpers.h"
#include "controls/KelTextMeasurer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TButtonEdit::TButtonEdit(int ASpacing, QWidget* AParent) : QWidget(AParent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ASpacing);
    FEdit = new QLineEdit(this);
    FButton = new QToolButton(this);
    FButton->setText(QStringLiteral("..."));
    // A click on the button leaves the focus, and the caret, in the edit.
    FButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(FEdit);
    // textChanged also fires for setText, so a SetValue reaches EditChanged and OnChange just as
    // typing does.
    connect(FEdit, &QLineEdit::textChanged, this, [this] { EditChanged(); });
    connect(FButton, &QToolButton::clicked, this, [this] { ButtonClicked(); });
    SetAutoSize(true);
}

void TButtonEdit::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    if (AValue) {
        FitHeight();
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TButtonEdit::FitHeight()
{
    // Activating first makes the size hint reflect the children's current sizes.
    layout()->activate();
    setFixedHeight(layout()->sizeHint().height());
}

void TButtonEdit::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // A new font or style changes the children's size hints, so the fixed height must follow.
    if (FAutoSize && (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange))
        FitHeight();
}

bool TButtonEdit::Focused() const
{
    return FEdit->hasFocus();
}

void TButtonEdit::SetFocus()
{
    FEdit->setFocus();
}

TEditWithButton::TEditWithButton(QWidget* AParent) : TButtonEdit(4, AParent)
{
    resize(100, height());
}

void TEditWithButton::SetValue(std::string_view AValue)
{
    // Skipping an equal text avoids a setText that would report OnChange for nothing.
    if (AValue == FValue)
        return;
    FValue = AValue;
    Edit()->setText(ToQ(AValue));
    Edit()->setToolTip(PlainToolTip(AValue));
}

void TEditWithButton::EditChanged()
{
    FValue = FromQ(Edit()->text());
    // The hint shows a path too long for the field.
    Edit()->setToolTip(PlainToolTip(FValue));
    emit OnChange();
}
