#include "controls/RawPanel.h"

#include <QMouseEvent>

TRawPanel::TRawPanel(QWidget* AParent) : QWidget(AParent)
{
    resize(100, 100);
    setFocusPolicy(Qt::NoFocus);
}

void TRawPanel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // The press was ours even when no one listens; parents must not see it.
    AEvent->accept();
    emit OnClick();
}
