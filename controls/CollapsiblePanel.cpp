/*
 * Builds a panel from a vertical layout that holds a header above a tab. The header holds a
 * caption label with stretch and a fixed-size arrow. Four routes end in SetOpen: a header click, a
 * header key toggle, a caption press caught by the event filter, and an arrow change. SetOpen
 * keeps FOpen, the arrow, the header and the tab's visibility in step. Spacing and size changes
 * end in FitToContent, which resizes the panel only with AutoSize on.
 */
#include "controls/CollapsiblePanel.h"

#include "controls/FoldHeader.h"
#include "controls/ImageCheckBox.h"
#include "controls/KelTextMeasurer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget* AParent) : QWidget(AParent) {}

TCollapsiblePanel::TCollapsiblePanel(QWidget* AParent) : QWidget(AParent)
{
    // A starting size for use without a layout; the layouts below then fill it.
    resize(150, 100);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    FHeader = new TFoldHeader(this);
    FHeader->setObjectName(QStringLiteral("header"));
    // Header and arrow take the initial FOpen (true), so all three start in step.
    FHeader->SetOpen(FOpen);
    FHeader->setAccessibleName(ToQ(FCaption));
    connect(FHeader, &TRawPanel::OnClick, this, [this] { SetOpen(!FOpen); });
    connect(FHeader, &TFoldHeader::OnKeyToggle, this, [this] { SetOpen(!FOpen); });
    FHeaderLayout = new QHBoxLayout(FHeader);
    FHeaderLayout->setSpacing(0);

    FCaptionLabel = new QLabel(ToQ(FCaption), FHeader);
    FCaptionLabel->setObjectName(QStringLiteral("caption"));
    FCaptionLabel->setTextFormat(Qt::PlainText);
    FCaptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = FCaptionLabel->font();
    bold.setBold(FCaptionBold);
    FCaptionLabel->setFont(bold);
    // A press on the caption toggles; QLabel itself has no press signal.
    FCaptionLabel->installEventFilter(this);

    FArrow = new TImageCheckBox(FHeader);
    FArrow->setObjectName(QStringLiteral("arrow"));
    FArrow->SetIconSize(10);
    FArrow->SetChecked(FOpen);
    FArrow->setFixedSize(FArrow->sizeHint());
    // The arrow's state is taken as it is, not inverted, so the echo from SetOpen's own SetChecked
    // ends at the equality check.
    connect(FArrow, &TImageCheckBox::OnChange, this, [this] { SetOpen(FArrow->Checked()); });

    // The caption's stretch of 1 takes all spare width and keeps the arrow at the right edge.
    FHeaderLayout->addWidget(FCaptionLabel, 1);
    FHeaderLayout->addWidget(FArrow, 0, Qt::AlignVCenter);
    // Runs once FHeaderLayout exists; FAutoSize is still false, so only updateGeometry takes
    // effect.
    ApplySpacings();

    FTab = new TCollapsiblePanelTab(this);
    FTab->setObjectName(QStringLiteral("tab"));
    FLayout->addWidget(FHeader);
    // Stretch 1 gives the tab all the height below the header.
    FLayout->addWidget(FTab, 1);
}

void TCollapsiblePanel::SetCaption(std::string_view AValue)
{
    if (AValue == FCaption)
        return;
    FCaption = std::string(AValue);
    FCaptionLabel->setText(ToQ(FCaption));
    FHeader->setAccessibleName(ToQ(FCaption));
}

void TCollapsiblePanel::SetCaptionBold(bool AValue)
{
    if (AValue == FCaptionBold)
        return;
    FCaptionBold = AValue;
    QFont font = FCaptionLabel->font();
    font.setBold(AValue);
    FCaptionLabel->setFont(font);
}

void TCollapsiblePanel::SetCaptionBorderSpacingLeft(std::int32_t AValue)
{
    if (AValue == FSpacingLeft)
        return;
    FSpacingLeft = AValue;
    ApplySpacings();
}

void TCollapsiblePanel::SetCaptionBorderSpacingRight(std::int32_t AValue)
{
    if (AValue == FSpacingRight)
        return;
    FSpacingRight = AValue;
    ApplySpacings();
}

void TCollapsiblePanel::SetCaptionBorderSpacingTop(std::int32_t AValue)
{
    if (AValue == FSpacingTop)
        return;
    FSpacingTop = AValue;
    ApplySpacings();
}

void TCollapsiblePanel::SetCaptionBorderSpacingBottom(std::int32_t AValue)
{
    if (AValue == FSpacingBottom)
        return;
    FSpacingBottom = AValue;
    ApplySpacings();
}

// Qt orders margins left, top, right, bottom, unlike the setter names.
void TCollapsiblePanel::ApplySpacings()
{
    FHeaderLayout->setContentsMargins(FSpacingLeft, FSpacingTop, FSpacingRight, FSpacingBottom);
    FitToContent();
}

void TCollapsiblePanel::SetOpen(bool AValue)
{
    if (AValue == FOpen)
        return;
    FOpen = AValue;
    // The arrow's change comes back here, finds Open equal and stops.
    FArrow->SetChecked(AValue);
    FHeader->SetOpen(AValue);
    FTab->setVisible(AValue);
    FitToContent();
}

void TCollapsiblePanel::SetAutoSize(bool AValue)
{
    if (AValue == FAutoSize)
        return;
    FAutoSize = AValue;
    FitToContent();
}

// updateGeometry always runs, so an enclosing layout asks again. activate applies the tab's new
// visibility before sizeHint is read. The width is kept.
void TCollapsiblePanel::FitToContent()
{
    updateGeometry();
    if (!FAutoSize)
        return;
    FLayout->activate();
    resize(width(), sizeHint().height());
}

// A press on the panel itself raises only OnClick and does not toggle; accept stops it reaching
// the parent.
void TCollapsiblePanel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    AEvent->accept();
    emit OnClick();
}

bool TCollapsiblePanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Any mouse button toggles, and returning true consumes the press.
    if (AWatched == FCaptionLabel && AEvent->type() == QEvent::MouseButtonPress) {
        SetOpen(!FOpen);
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
