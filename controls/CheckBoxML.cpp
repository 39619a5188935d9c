/*
 * Constructs the multi-line check box, optionally with its caption.
 */
#include "controls/CheckBoxML.h"

TCheckBoxML::TCheckBoxML(QWidget* AParent) : TMultiLineButton<QCheckBox>(AParent) {}

TCheckBoxML::TCheckBoxML(const QString& ACaption, QWidget* AParent) : TMultiLineButton<QCheckBox>(AParent)
{
    setText(ACaption);
}
