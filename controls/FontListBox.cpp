/*
 * A scroll area whose vertical bar position is the index of the top item, kept in FTopIndex;
 * scrollContentsBy does nothing, so the view redraws rather than shifts. Paint fetches each drawn
 * item through OnData in owner-data mode and stores the height it actually drew in FItemInfos.
 * Those heights drive ItemAtY, ScrollToShow and the page step. Once a subtitle height is known,
 * they also drive FBottomFitCount, which caps the bar's maximum. Property setters clear the cached
 * heights and repaint; SetCount also rebuilds the cache and drops the selection. Mouse and key
 * handlers change the selection, and NotifySelect reports a new font name through OnSelectFont.
 */
#include "controls/FontListBox.h"

#include "controls/KelQtColors.h"
#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The lines of a text: one unless it holds CR LF.
TStrArray TextLines(const std::string& AText)
{
    // Without CR LF the whole text is one line, even if it holds a bare LF.
    if (AText.find("\r\n") == std::string::npos)
        return {AText};
    TStrArray lines;
    SplitAtLineBreaks(lines, AText);
    return lines;
}

} // namespace

TFontListBox::TFontListBox(QWidget* AParent) : QAbstractScrollArea(AParent)
{
    resize(100, 100);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // With the bar always shown, the viewport's width does not change with the count.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The range stays 0 until a count is set; one step is one item, and the page step of 3 holds
    // until Paint sets it.
    verticalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(3);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int AValue) { ScrollBarChanged(AValue); });
}

void TFontListBox::SetCount(std::int32_t AValue)
{
    if (AValue == FCount)
        return;
    // Without owner data the count stays as it is, but the cache and the selection are still
    // reset; a negative count becomes 0.
    if (FOwnerData)
        FCount = std::max(AValue, 0);
    ResetItems();
    UpdateScrollBar();
    viewport()->update();
}

void TFontListBox::SetShowFont(bool AValue)
{
    if (AValue == FShowFont)
        return;
    FShowFont = AValue;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetShowSubTitle(bool AValue)
{
    if (AValue == FShowSubTitle)
        return;
    FShowSubTitle = AValue;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetFontSize(std::int32_t AValue)
{
    if (AValue == FFontSize)
        return;
    FFontSize = AValue;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetSpacingBetweenItems(std::int32_t AValue)
{
    if (AValue == FSpacingBetweenItems)
        return;
    FSpacingBetweenItems = AValue;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetSpacingInItems(std::int32_t AValue)
{
    if (AValue == FSpacingInItems)
        return;
    FSpacingInItems = AValue;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetSubTitleFont(std::string_view AValue)
{
    if (AValue == FSubTitleFont)
        return;
    FSubTitleFont = AValue;
    viewport()->update();
}

void TFontListBox::SetSubTitleFontSize(std::int32_t AValue)
{
    if (AValue == FSubTitleFontSize)
        return;
    FSubTitleFontSize = AValue;
    // A new subtitle size makes its measured height invalid, which also stops the bottom-fit
    // measuring until the next paint.
    FSubTitleHeight = 0;
    ResetHeights();
    viewport()->update();
}

void TFontListBox::SetSubTitleFontColor(TColor AValue)
{
    if (AValue == FSubTitleFontColor)
        return;
    FSubTitleFontColor = AValue;
    viewport()->update();
}

void TFontListBox::SetFontColor(TColor AValue)
{
    if (AValue == FFontColor)
        return;
    FFontColor = AValue;
    viewport()->update();
}

void TFontListBox::SetBackgroundColor(TColor AValue)
{
    if (AValue == FBackgroundColor)
        return;
    FBackgroundColor = AValue;
    // The selection colour is derived from the background, so the current highlight is applied
    // again.
    SetHighlightColor(FHighlightColor);
}

void TFontListBox::SetHighlightColor(TColor AValue)
{
    FHighlightColor = AValue;
    // On clWhite the selection is the highlight itself; on any other background the highlight is
    // ignored and the shifted background is used.
    FSelectionColor = FBackgroundColor == clWhite ? FHighlightColor : ShiftColorChannels(FBackgroundColor);
    viewport()->update();
}

std::int32_t TFontListBox::LargeChange() const
{
    return verticalScrollBar()->pageStep();
}

void TFontListBox::ResetItems()
{
    // Fresh records are unselected, have height 0 and an empty name, so every item is measured and
    // fetched again.
    FItemInfos.assign(static_cast<std::size_t>(FCount), TFontListBoxItemInfoRec{});
    FItemIndex = -1;
    // 0 makes the next Paint count the items that fit at the end again.
    FBottomFitCount = 0;
    FSubTitleHeight = 0;
}

void TFontListBox::ResetHeights()
{
    for (TFontListBoxItemInfoRec& info : FItemInfos)
        info.Height = 0;
    FSubTitleHeight = 0;
    FBottomFitCount = 0;
}

void TFontListBox::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int position = bar->value();
    bar->setMinimum(0);
    // With 50 items and 7 fitting at the end, the maximum is 43, whose top shows the last 7;
    // before that is measured, the maximum is the count.
    bar->setMaximum(std::max(0, FCount - FBottomFitCount));
    if (FCount < position)
        bar->setValue(0);
    // The first item shown is the bar's position: a top left past the end
    // of a shorter list would show an empty view while items match.
    SetTop(std::min(bar->value(), std::max(FCount - 1, 0)));
}

void TFontListBox::SetTop(std::int32_t AIndex)
{
    FTopIndex = AIndex;
}

void TFontListBox::ScrollBarChanged(int AValue)
{
    // A value at or past the count leaves the top item unchanged.
    if (AValue < FCount)
        FTopIndex = AValue;
    viewport()->update();
}

void TFontListBox::scrollContentsBy(int, int)
{
    // Scrolling is by whole items through TopIndex.
}

void TFontListBox::ClearSelection()
{
    for (TFontListBoxItemInfoRec& info : FItemInfos)
        info.Selected = false;
    viewport()->update();
}

void TFontListBox::SelectIndex(std::int32_t AIndex, bool AClear)
{
    // In an empty list nothing is selected and FItemIndex keeps its value.
    if (FCount <= 0)
        return;
    if (AClear)
        ClearSelection();
    // Up from item 0 asks for -1 and stays at 0; with nothing focused (-1), Down asks for 0 and
    // selects the first item.
    const std::int32_t index = std::clamp(AIndex, 0, FCount - 1);
    FItemInfos[index].Selected = true;
    FItemIndex = index;
    ScrollToShow(index);
    viewport()->update();
}

void TFontListBox::MoveSelection(bool AClear, bool AUp)
{
    SelectIndex(AUp ? FItemIndex - 1 : FItemIndex + 1, AClear);
}

void TFontListBox::ScrollToShow(std::int32_t AIndex)
{
    const auto scrollTo = [this](std::int32_t AIndexTo) {
        verticalScrollBar()->setValue(AIndexTo);
        // Also where the bar's range stops short of the item.
        FTopIndex = AIndexTo;
        viewport()->update();
    };
    // An item above the view becomes the top item.
    if (AIndex < FTopIndex) {
        scrollTo(AIndex);
        return;
    }
    std::int32_t sum = 0;
    // The first item whose bottom passes the view is only partly visible; with a view of 100 and
    // items 40 high from top 0, that is item 2, and any AIndex of 2 or more becomes the top. If
    // the list ends first, everything fits and nothing scrolls.
    for (std::int32_t i = FTopIndex; i < FCount; ++i) {
        sum += FItemInfos[i].Height;
        if (sum > ViewHeight()) {
            if (AIndex > i - 1)
                scrollTo(AIndex);
            return;
        }
    }
}

std::int32_t TFontListBox::ItemAtY(std::int32_t AY) const
{
    std::int32_t sum = 0;
    // With heights 40 and 40 from the top, y 50 gives item 1; a y below all measured items gives
    // -1, and unmeasured items (height 0) are never hit.
    for (std::int32_t i = FTopIndex; i < FCount; ++i) {
        sum += FItemInfos[i].Height;
        if (sum > AY)
            return i;
    }
    return -1;
}

void TFontListBox::NotifySelect()
{
    if (FItemIndex < 0 || FItemIndex >= FCount)
        return;
    // Another item with the same font name reports nothing; a name written into InitialFontName
    // beforehand is not reported either.
    const bool changed = FItemInfos[FItemIndex].FontName != InitialFontName;
    InitialFontName = FItemInfos[FItemIndex].FontName;
    if (changed && OnSelectFont)
        OnSelectFont(*this, InitialFontName);
}

std::int32_t TFontListBox::ViewHeight() const
{
    return viewport()->height();
}

QFont TFontListBox::ItemFont(const std::string& AName, std::int32_t ASize, TFontStyles AStyles) const
{
    // "default" or an empty name gives the application font; a size of 0 or less gives its point
    // size.
    QFont font = AName == "default" || AName.empty() ? QApplication::font() : QFont(ToQ(AName));
    font.setPointSize(ASize > 0 ? ASize : QApplication::font().pointSize());
    font.setBold((AStyles & fsBold) != 0);
    font.setItalic((AStyles & fsItalic) != 0);
    return font;
}

void TFontListBox::Paint(QPainter& APainter)
{
    const int width = viewport()->width();
    const int height = ViewHeight();
    // Paint writes "default" in place of an empty subtitle font.
    if (FShowSubTitle && FSubTitleFont.empty())
        FSubTitleFont = "default";
    std::string fontName, textFont, textSubTitle;
    TFontStyles styles = 0;

    // How many items at the end fit, once a subtitle has been measured.
    if (FBottomFitCount == 0 && FSubTitleHeight > 0 && FCount > 0) {
        std::int32_t sum = 0;
        // Counts backwards from the last item while the summed heights fit; with a view of 300 and
        // items 100 high, three fit and the fourth makes 400.
        for (std::int32_t i = FCount - 1; i >= 0; --i) {
            TFontListBoxItemInfoRec& info = FItemInfos[i];
            if (info.Height == 0) {
                // An unmeasured item is estimated: spacing 8, subtitle 15 and a 20-pixel line for
                // one line give 3*8+15+20 = 59.
                if (info.FontName.empty() && OnData) {
                    OnData(*this, fontName, textFont, textSubTitle, styles, i);
                    info.FontName = fontName;
                }
                const QFontMetrics metrics(ItemFont(info.FontName, FFontSize, 0), APainter.device());
                const auto lines = static_cast<std::int32_t>(TextLines(textFont).size());
                info.Height = 3 * FSpacingBetweenItems + FSubTitleHeight + metrics.height() * lines;
            }
            sum += info.Height;
            if (sum > height)
                break;
            ++FBottomFitCount;
        }
        // The bar stops so that the last full page of items is the farthest it can show.
        verticalScrollBar()->setMaximum(std::max(0, FCount - FBottomFitCount));
    }

    APainter.fillRect(0, 0, width, height, ToQColor(FBackgroundColor));
    std::int32_t y = 0;
    const auto drawLines = [&APainter, &y](const std::string& AText, const QFont& AFont, TColor AColor) {
        APainter.setFont(AFont);
        APainter.setPen(ToQColor(AColor));
        const QFontMetrics metrics(AFont, APainter.device());
        const TStrArray lines = TextLines(AText);
        for (std::size_t k = 0; k < lines.size(); ++k)
            APainter.drawText(8, y + static_cast<int>(k) * metrics.height() + metrics.ascent(), ToQ(lines[k]));
        return static_cast<std::int32_t>(lines.size()) * metrics.height();
    };
    for (std::int32_t i = FTopIndex; i < FCount; ++i) {
        TFontListBoxItemInfoRec& info = FItemInfos[i];
        const std::int32_t top = y;
        styles = 0;
        // An item not drawn before has no height yet, so its fill reaches the bottom of the view.
        const std::int32_t h = info.Height > 0 ? info.Height : height - y;
        // The selected fill is one pixel short, leaving a background line between two selected
        // items.
        if (info.Selected)
            APainter.fillRect(0, y, width, h - 1, ToQColor(FSelectionColor));
        else
            APainter.fillRect(0, y, width, h, ToQColor(FBackgroundColor));
        y += FSpacingBetweenItems;
        // In owner-data mode every drawn item is fetched again; otherwise the strings keep their
        // earlier values.
        if (FOwnerData) {
            if (OnData)
                OnData(*this, fontName, textFont, textSubTitle, styles, i);
            info.FontName = fontName;
        }
        if (FShowFont)
            y += drawLines(textFont, ItemFont(fontName, FFontSize, styles), FFontColor);
        if (FShowFont && FShowSubTitle)
            y += FSpacingInItems;
        if (FShowSubTitle) {
            const std::int32_t sub = drawLines(textSubTitle, ItemFont(FSubTitleFont, FSubTitleFontSize, 0),
                                               FSubTitleFontColor);
            FSubTitleHeight = sub;
            y += sub;
        }
        y += FSpacingBetweenItems;
        // The drawn height replaces any estimate and is what scrolling and hit testing use.
        info.Height = y - top;
        // With top 10 and item 14 passing the bottom, items 10 to 13 are fully visible and the
        // page step becomes max(1, 14-10-1) = 3.
        if (y > height) {
            // Page Up and Page Down move at least one item in a tiny view.
            verticalScrollBar()->setPageStep(std::max(1, i - FTopIndex - 1));
            break;
        }
    }
}

void TFontListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    Paint(painter);
}

void TFontListBox::resizeEvent(QResizeEvent* AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    // Item heights stay valid; only the number fitting at the end depends on the view's height and
    // is counted again at the next paint.
    FBottomFitCount = 0;
}

void TFontListBox::mousePressEvent(QMouseEvent* AEvent)
{
    AEvent->accept();
    setFocus(Qt::MouseFocusReason);
    // A right click takes the focus but leaves the selection.
    if (AEvent->buttons() & Qt::RightButton)
        return;
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
    // Unless Ctrl is held in multi-select mode, a click replaces the selection.
    if (!(FMultiSelect && (modifiers & Qt::ControlModifier)))
        ClearSelection();
    const std::int32_t index = ItemAtY(static_cast<std::int32_t>(AEvent->position().y()));
    // With item 2 focused, a Shift click on item 5 selects items 2 to 5.
    if (FMultiSelect && (modifiers & Qt::ShiftModifier) && FItemIndex >= 0 && FItemIndex < FCount && index != -1) {
        for (std::int32_t i = std::min(FItemIndex, index); i <= std::max(FItemIndex, index); ++i)
            FItemInfos[i].Selected = true;
    }
    // A click below the last item gives -1: nothing is selected and NotifySelect returns early.
    FItemIndex = index;
    if (index != -1)
        FItemInfos[index].Selected = true;
    NotifySelect();
    viewport()->update();
}

void TFontListBox::keyPressEvent(QKeyEvent* AEvent)
{
    const bool ctrl = (AEvent->modifiers() & Qt::ControlModifier) != 0;
    const int key = AEvent->key();
    const bool listKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
                         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (!listKey) {
        // Enter, Escape and the rest belong to the window.
        QWidget::keyPressEvent(AEvent);
        return;
    }
    // The scroll area's own handling would move the bar a second time.
    AEvent->accept();
    if (FCount <= 0)
        return;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ctrl with an arrow keeps the earlier selected items selected.
        MoveSelection(!ctrl, key == Qt::Key_Up);
        break;
    case Qt::Key_Home:
        SelectIndex(0, true);
        break;
    case Qt::Key_End:
        SelectIndex(FCount - 1, true);
        break;
    case Qt::Key_PageUp:
        // With item 10 focused and a page step of 3, Page Up selects item 7.
        SelectIndex(std::max(0, FItemIndex - LargeChange()), true);
        break;
    default: {
        // From item 10 with a step of 3, Page Down selects 13 and then calls ScrollToShow(11),
        // which moves the top only if item 11 lies above it or past the view.
        const std::int32_t t = std::clamp(FItemIndex + LargeChange(), 0, FCount - 1);
        SelectIndex(t, true);
        ScrollToShow(std::clamp(t - LargeChange() + 1, 0, FCount - 1));
        break;
    }
    }
    NotifySelect();
}

void TFontListBox::wheelEvent(QWheelEvent* AEvent)
{
    QScrollBar* bar = verticalScrollBar();
    // Each wheel event moves three items, whatever the delta's size; a positive delta scrolls up.
    const int step = AEvent->angleDelta().y() > 0 ? -3 : 3;
    // The clamp stops at the count; the bar's own maximum limits the value further.
    bar->setValue(std::clamp(bar->value() + step, 0, FCount));
    AEvent->accept();
}
