/*
 * Constructors only; a given caption is set after the multi-line base has been built.
 */
#include "controls/RadioButtonML.h"

TRadioButtonML::TRadioButtonML(QWidget* AParent) : TMultiLineButton<QRadioButton>(AParent) {}

TRadioButtonML::TRadioButtonML(const QString& ACaption, QWidget* AParent) : TMultiLineButton<QRadioButton>(AParent)
{
    setText(ACaption);
}
