// TCheckBoxML: a check box whose caption wraps onto several lines (WordWrap,
// on by default). GUI thread only.
#pragma once

#include "controls/KelMultiLineButton.h"

#include <QCheckBox>

class TCheckBoxML : public TMultiLineButton<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckBoxML(QWidget* AParent = nullptr);
    explicit TCheckBoxML(const QString& ACaption, QWidget* AParent = nullptr);

protected:
    QStyle::PrimitiveElement IndicatorElement() const override { return QStyle::PE_IndicatorCheckBox; }
    QStyle::SubElement IndicatorRectElement() const override { return QStyle::SE_CheckBoxIndicator; }
    QStyle::PixelMetric LabelSpacingMetric() const override { return QStyle::PM_CheckBoxLabelSpacing; }
};
