// TRadioButtonML: a radio button whose caption wraps onto several lines
// (WordWrap, on by default). Radio buttons with one parent form a group.
// GUI thread only.
#pragma once

#include "controls/KelMultiLineButton.h"

#include <QRadioButton>

class TRadioButtonML : public TMultiLineButton<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButtonML(QWidget* AParent = nullptr);
    explicit TRadioButtonML(const QString& ACaption, QWidget* AParent = nullptr);

protected:
    QStyle::PrimitiveElement IndicatorElement() const override { return QStyle::PE_IndicatorRadioButton; }
    QStyle::SubElement IndicatorRectElement() const override { return QStyle::SE_RadioButtonIndicator; }
    QStyle::PixelMetric LabelSpacingMetric() const override { return QStyle::PM_RadioButtonLabelSpacing; }
};
