/*
 * Draws a caption-less toggle in the window text colour, as an arrow, a square or a circle. A
 * mouse press flips Checked, which emits OnChange and repaints. The arrow's shape is computed
 * apart from the painting, as a list of horizontal pixel runs.
 */
#include "controls/ImageCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

std::vector<TPixelRun> ImageCheckBoxArrowRuns(int AWidth, int AHeight, int AIconSize, bool AChecked)
{
    std::vector<TPixelRun> runs;
    // Example with a 25 x 25 control, icon 11, unchecked: x = 7 and y = 12 - 2 = 10. Runs of 11,
    // 9, 7, 5, 3 and 1 pixels sit at x 7 to 12 and y 10 to 15. Each run starts one pixel further
    // right and is two shorter, so all are centred on x = 12. When checked, the rows start at y 15
    // and climb to 10.
    int x = (AWidth - AIconSize) / 2;
    int y = AChecked ? AHeight / 2 - AIconSize / 4 + AIconSize / 2 : AHeight / 2 - AIconSize / 4;
    for (int k = AIconSize; k > 0; k -= 2) {
        runs.push_back({x, y, k});
        ++x;
        y += AChecked ? -1 : 1;
    }
    return runs;
}

TImageCheckBox::TImageCheckBox(QWidget* AParent) : QWidget(AParent)
{
    resize(25, 25);
}

void TImageCheckBox::SetChecked(bool AValue)
{
    if (AValue == FChecked)
        return;
    FChecked = AValue;
    emit OnChange();
    update();
}

void TImageCheckBox::SetIconSize(std::int32_t AValue)
{
    if (AValue == FIconSize)
        return;
    FIconSize = AValue;
    // sizeHint depends on the icon size, so any layout holding the box must be told.
    updateGeometry();
    update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType AValue)
{
    if (AValue == FIconType)
        return;
    FIconType = AValue;
    update();
}

QSize TImageCheckBox::sizeHint() const
{
    return QSize(FIconSize + 2, FIconSize + 2);
}

void TImageCheckBox::mousePressEvent(QMouseEvent* AEvent)
{
    // Any button toggles; the press is consumed here.
    AEvent->accept();
    SetChecked(!FChecked);
}

void TImageCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // A pen width of 0 is Qt's cosmetic pen, one pixel wide at any scale.
    painter.setPen(QPen(ink, 0));
    const int n = FIconSize;
    const int x = (width() - n) / 2;
    const int y = (height() - n) / 2;
    switch (FIconType) {
    case itArrow:
        for (const auto& run : ImageCheckBoxArrowRuns(width(), height(), n, FChecked))
            painter.drawLine(run.X, run.Y, run.X + run.Length - 1, run.Y);
        break;
    case itSquare:
        if (FChecked)
            painter.fillRect(x, y, n, n, ink);
        else
            painter.drawRect(x, y, n, n);
        break;
    case itCircle:
        if (FChecked) {
            // Only the filled circle is antialiased; the outline and the other icons stay
            // pixel-exact.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(ink);
        }
        painter.drawEllipse(x, y, n, n);
        break;
    }
}
