// What TCheckBoxML and TRadioButtonML share: a caption that wraps onto as many
// lines as the control's width needs, centred vertically beside the box, and
// a preferred height that grows with the lines. GUI thread only.
#pragma once

#include "controls/KelControlHelpers.h"
#include "controls/KelTextMeasurer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <string>
#include <string_view>

// A caption with its line breaks turned into single blanks: every CR, then
// every LF becomes a blank, then pairs of blanks become one (one pass).
std::string FlattenMultiLineCaption(std::string_view ACaption);

// The preferred height of a wrapped caption: when the text is at least as
// wide as AWidth - AReserved, the number of wrapped lines times the text
// height; otherwise AInheritedHeight. ALines receives the lines drawn (the
// text alone when it is not wrapped).
int MultiLinePreferredHeight(const TTextMeasurer& AMeasurer, std::string_view ACaption, int AWidth,
                             int AReserved, int AInheritedHeight, TStrArray& ALines);

// ABase is QCheckBox or QRadioButton.
template <class ABase>
class TMultiLineButton : public ABase {
public:
    explicit TMultiLineButton(QWidget* AParent) : ABase(AParent) { ApplySizePolicy(); }

    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue)
    {
        if (AValue == FWordWrap)
            return;
        FWordWrap = AValue;
        if (FWordWrap)
            FlattenCaption();
        ApplySizePolicy();
        this->updateGeometry();
        this->update();
    }

    // Hides QAbstractButton::setText: with WordWrap on, line breaks in the
    // caption become blanks (the caption property shows the changed text).
    void setText(const QString& AText)
    {
        ABase::setText(AText);
        if (FWordWrap)
            FlattenCaption();
        this->updateGeometry();
    }

    bool hasHeightForWidth() const override { return FWordWrap; }

    // Whether the whole caption shows at the present size: no line (a single
    // word too long for the room beside the box) runs past the right edge,
    // and the lines fit the height.
    bool CaptionFits() const
    {
        const TFontTextMeasurer measurer(this->font());
        if (!FWordWrap)
            return ABase::sizeHint().width() <= this->width();
        TStrArray lines;
        PreferredHeight(this->width(), lines);
        const int room = this->width() - Reserved();
        for (const auto& line : lines)
            if (measurer.TextWidth(line) > room)
                return false;
        return static_cast<int>(lines.size()) * QFontMetrics(this->font()).height() <= this->height();
    }

    int heightForWidth(int AWidth) const override
    {
        TStrArray lines;
        return PreferredHeight(AWidth, lines);
    }

    QSize sizeHint() const override
    {
        const QSize inherited = ABase::sizeHint();
        if (!FWordWrap)
            return inherited;
        TStrArray lines;
        return QSize(inherited.width(), PreferredHeight(this->width(), lines));
    }

    QSize minimumSizeHint() const override
    {
        if (!FWordWrap)
            return ABase::minimumSizeHint();
        // May shrink to a narrow column, down to the longest word (a line is
        // broken at blanks only); the height then follows the width.
        const TFontTextMeasurer measurer(this->font());
        int longest = measurer.TextWidth("wwww");
        TStrArray words;
        SplitText(words, " ", FlattenMultiLineCaption(FromQ(this->text())));
        for (const auto& word : words)
            longest = std::max(longest, measurer.TextWidth(word));
        return QSize(Reserved() + longest, ABase::sizeHint().height());
    }

protected:
    // Indicator and label-spacing metrics of the base class.
    virtual QStyle::PrimitiveElement IndicatorElement() const = 0;
    virtual QStyle::SubElement IndicatorRectElement() const = 0;
    virtual QStyle::PixelMetric LabelSpacingMetric() const = 0;

    // The held-back width: the width of "ww", or the indicator and its gap
    // when the style needs more, so that no line runs past the right edge.
    int Reserved() const
    {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const int textLeft = this->style()->subElementRect(IndicatorRectElement(), &option, this).right() + 1 +
                             this->style()->pixelMetric(LabelSpacingMetric(), &option, this);
        return std::max(TFontTextMeasurer(this->font()).TextWidth("ww"), textLeft);
    }

    int PreferredHeight(int AWidth, TStrArray& ALines) const
    {
        const int inherited = ABase::sizeHint().height();
        const std::string caption = FromQ(this->text());
        ALines.clear();
        if (!FWordWrap || caption.empty())
            return inherited;
        return MultiLinePreferredHeight(TFontTextMeasurer(this->font()), FlattenMultiLineCaption(caption), AWidth,
                                        Reserved(), inherited, ALines);
    }

    bool hitButton(const QPoint& APos) const override
    {
        // The whole control answers a click, every line of the caption too.
        return FWordWrap ? this->rect().contains(APos) : ABase::hitButton(APos);
    }

    void resizeEvent(QResizeEvent* AEvent) override
    {
        ABase::resizeEvent(AEvent);
        if (FWordWrap && AEvent->size().width() != AEvent->oldSize().width())
            this->updateGeometry();
    }

    void paintEvent(QPaintEvent* AEvent) override
    {
        if (!FWordWrap) {
            ABase::paintEvent(AEvent);
            return;
        }
        QPainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        QStyle* style = this->style();
        QStyleOptionButton indicator = option;
        indicator.rect = style->subElementRect(IndicatorRectElement(), &option, this);
        style->drawPrimitive(IndicatorElement(), &indicator, &painter, this);

        TStrArray lines;
        PreferredHeight(this->width(), lines);
        if (lines.empty())
            return;
        const QFontMetrics metrics(this->font());
        const int lineHeight = metrics.height();
        const int left = indicator.rect.right() + 1 + style->pixelMetric(LabelSpacingMetric(), &option, this);
        const int blockHeight = static_cast<int>(lines.size()) * lineHeight;
        int top = (this->height() - blockHeight) / 2;
        QRect textRect(left, top, std::max(0, this->width() - left), blockHeight);
        for (const auto& line : lines) {
            style->drawItemText(&painter, QRect(left, top, textRect.width(), lineHeight),
                                Qt::AlignLeft | Qt::AlignVCenter, this->palette(), this->isEnabled(), ToQ(line),
                                QPalette::WindowText);
            top += lineHeight;
        }
        if (this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = textRect.adjusted(-1, 0, 1, 0).intersected(this->rect());
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    // The height follows the width a layout gives; a fixed height taken from
    // the width before the layout ran would cut the lines off.
    void ApplySizePolicy()
    {
        QSizePolicy policy = this->sizePolicy();
        // A wrapping caption may be narrower than its one-line width.
        policy.setHorizontalPolicy(FWordWrap ? QSizePolicy::Preferred : QSizePolicy::Minimum);
        policy.setVerticalPolicy(FWordWrap ? QSizePolicy::Minimum : QSizePolicy::Fixed);
        policy.setHeightForWidth(FWordWrap);
        this->setSizePolicy(policy);
    }

    void FlattenCaption()
    {
        const std::string caption = FromQ(this->text());
        if (caption.empty())
            return;
        const std::string flat = FlattenMultiLineCaption(caption);
        if (flat != caption)
            ABase::setText(ToQ(flat));
    }

    bool FWordWrap = true;
};
