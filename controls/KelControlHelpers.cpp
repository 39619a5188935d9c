/*
 * Lays out, sizes and labels widgets built in code: rows are centred on their tallest control,
 * controls are widened to their caption as a TTextMeasurer measures it, and text is wrapped or cut
 * for display. ControlCaption supplies the caption that the fitting code measures, and the
 * monospace helpers test the lookup's result against the nul marker. The Tab-order code walks a
 * container's layouts depth-first, then its unplaced children, and gathers every focusable stop
 * together with the children that proxy their focus to it. It then chains each adjacent pair with
 * setTabOrder.
 */
#include "controls/KelControlHelpers.h"

#include "controls/KelMonospaceFont.h"
#include "foundation/KelUnicode.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <limits>

void CenterControlsVertically(const TControlArray& AControls)
{
    int maxHeight = 0;
    // minTop starts at the int maximum so the first non-null control sets it; with no such control
    // the second loop moves nothing.
    int minTop = std::numeric_limits<int>::max();
    for (QWidget* control : AControls) {
        if (!control)
            continue;
        maxHeight = std::max(maxHeight, control->height());
        minTop = std::min(minTop, control->y());
    }
    // Example: tops 10 and 5 with heights 20 and 30 give minTop 5 and maxHeight 30, so the first
    // control moves to 5 + 5 = 10 and the second stays at 5; an odd difference rounds the top
    // down.
    for (QWidget* control : AControls) {
        if (control)
            control->move(control->x(), minTop + (maxHeight - control->height()) / 2);
    }
}

std::int32_t GetMaxControlHeight(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5)
{
    std::int32_t result = 0;
    for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
        if (control)
            result = std::max<std::int32_t>(result, control->height());
    }
    return result;
}

QString PlainToolTip(std::string_view AText)
{
    const QString text = ToQ(AText);
    // Only text that Qt would read as markup is converted; convertFromPlainText escapes it, and
    // NoWrap keeps Qt from wrapping the tip.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

QString CellDisplayText(std::string_view AText)
{
    // No more bytes than the limit: no more characters either.
    if (AText.size() <= kMaxCellDisplayChars)
        return ToQ(AText);
    // Steps over whole UTF-8 sequences from the start, one per character, so the cut never splits
    // one. Example: 5000 ASCII bytes stop at end 4096 and get the ellipsis, while 4096 two-byte
    // characters end on the last byte and come back whole.
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < kMaxCellDisplayChars && end < AText.size(); ++chars)
        end += Utf8SeqLen(AText, end);
    if (end >= AText.size())
        return ToQ(AText);
    return ToQ(AText.substr(0, end)) + QChar(0x2026);
}

std::string ControlCaption(const QWidget* AControl)
{
    // QAbstractButton is tested first and covers push buttons, check boxes and radio buttons; a
    // null control falls through every cast to the empty string.
    if (const auto* button = qobject_cast<const QAbstractButton*>(AControl))
        return FromQ(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(AControl))
        return FromQ(label->text());
    if (const auto* edit = qobject_cast<const QLineEdit*>(AControl))
        return FromQ(edit->text());
    if (const auto* combo = qobject_cast<const QComboBox*>(AControl))
        return FromQ(combo->currentText());
    return AControl ? FromQ(AControl->windowTitle()) : std::string();
}

std::int32_t FitControlWidthToCaption(QWidget* AControl, const TTextMeasurer& AMeasurer,
                                      std::int32_t AMinWidth, std::int32_t APadding)
{
    if (!AControl)
        return 0;
    const std::int32_t textWidth = AMeasurer.TextWidth(ControlCaption(AControl));
    if (qobject_cast<QPushButton*>(AControl)) {
        const std::int32_t width = std::max(textWidth + 2 * APadding, AMinWidth);
        AControl->resize(width, AControl->height());
        return width;
    }
    // A check box is measured but not resized: the caller gets the width it would need.
    if (qobject_cast<QCheckBox*>(AControl))
        return std::max(textWidth + 25, AMinWidth);
    AControl->resize(std::max(textWidth + 2 * APadding, AMinWidth), AControl->height());
    // The width is read back rather than returned as computed, so a minimum or maximum size set on
    // the control shows in the result.
    return AControl->width();
}

std::int32_t GetTextWidth(const QFont& AFont, std::string_view AText)
{
    return TFontTextMeasurer(AFont).TextWidth(AText);
}

void WrapTextToWidth(std::string_view AText, std::int32_t AMaxWidth, const TTextMeasurer& AMeasurer,
                     TStrArray& ALines)
{
    ALines.clear();
    if (AText.empty())
        return;
    TStrArray words;
    SplitText(words, " ", AText);
    std::string current;
    for (const auto& word : words) {
        if (!current.empty()) {
            std::string candidate = current + " " + word;
            // A word joins the line while the joined text fits, else the line is closed and the
            // word starts the next one. Example: with 'aa' and 'bb' 20 px each and 'aa bb' 45 px
            // at a 40 px limit, two lines result.
            if (AMeasurer.TextWidth(candidate) > AMaxWidth) {
                ALines.push_back(current);
                current = word;
            } else {
                current = std::move(candidate);
            }
        } else {
            // An empty piece (two blanks in a row) keeps its place in the line.
            current += word;
        }
    }
    // A text of blanks only leaves current empty and so yields no line.
    if (!current.empty())
        ALines.push_back(current);
}

void GetMonospaceFont(const QWidget* AControl, std::string& AFontName, std::int32_t& AFontSize)
{
    // The marker is passed as the lookup's default, so a failed lookup is told apart from every
    // real name.
    AFontName = GetMonospaceFontName(NulMarker());
    if (!IsNulMarker(AFontName) && AControl)
        AFontSize = GetFontSizeForHeight(AFontName, QFontMetrics(AControl->font()).height());
    else
        AFontSize = 12;
}

void SetMonospaceFont(QWidget* AControl)
{
    if (!AControl)
        return;
    const std::string name = GetMonospaceFontName(NulMarker());
    if (IsNulMarker(name))
        return;
    QFont font = AControl->font();
    font.setFamily(ToQ(name));
    AControl->setFont(font);
}

int ScrollAreaWidthFor(const QAbstractScrollArea& AArea, int AContentWidth)
{
    // Example: content 300 px wide, a scroll bar hint of 16 px and a frame of 1 px give 300 + 16 +
    // 2 = 318.
    return AContentWidth + AArea.verticalScrollBar()->sizeHint().width() + 2 * AArea.frameWidth();
}

void SetCheckedSilently(QWidget* AControl, bool AChecked)
{
    // Only check boxes and radio buttons are handled; a checkable push button is left alone
    // although it is a QAbstractButton too.
    QAbstractButton* button = qobject_cast<QCheckBox*>(AControl);
    if (!button)
        button = qobject_cast<QRadioButton*>(AControl);
    if (!button)
        return;
    // The blocker holds back toggled and the button's other signals until it leaves scope, after
    // setChecked.
    const QSignalBlocker blocker(button);
    button->setChecked(AChecked);
}

namespace {

// Depth-first in layout order: a nested layout's widgets take its place in the list, and items
// that are neither a widget nor a layout, such as spacers, are skipped.
void AddLayoutWidgets(const QLayout* ALayout, std::vector<QWidget*>& AWidgets)
{
    for (int i = 0; i < ALayout->count(); ++i) {
        QLayoutItem* item = ALayout->itemAt(i);
        if (QWidget* widget = item->widget())
            AWidgets.push_back(widget);
        else if (const QLayout* inner = item->layout())
            AddLayoutWidgets(inner, AWidgets);
    }
}

// The children that hand their focus to AStop (an editable combo box's edit)
// must stay right behind it in the chain, or Shift+Tab lands on AStop from
// wherever they are left. Qt's setTabOrder moves only the first of them along,
// which after a combo box was made editable again is the old edit, still a
// child until its deferred deletion.
void AddFocusFollowers(const QWidget* AStop, std::vector<QWidget*>& AStops)
{
    for (QObject* object : AStop->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->focusProxy() == AStop && child->focusPolicy() != Qt::NoFocus)
            AStops.push_back(child);
    }
}

void CollectTabStops(const QWidget* AParent, std::vector<QWidget*>& AStops)
{
    std::vector<QWidget*> shown;
    if (const QLayout* layout = AParent->layout())
        AddLayoutWidgets(layout, shown);
    const std::size_t placed = shown.size();
    // Children a layout already placed are skipped and the rest follow in children() order; only
    // the placed part is searched, since children() lists each child once.
    for (QObject* object : AParent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && std::find(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(placed), child) ==
                         shown.begin() + static_cast<std::ptrdiff_t>(placed))
            shown.push_back(child);
    }
    for (QWidget* child : shown) {
        // Windows and widgets with another parent are no stops here, even when a layout of AParent
        // lists them.
        if (child->isWindow() || child->parentWidget() != AParent)
            continue;
        // A widget that proxies its focus elsewhere is no stop itself, but its own children are
        // still walked below, right after its place.
        if (!child->focusProxy() && (child->focusPolicy() & Qt::TabFocus)) {
            AStops.push_back(child);
            AddFocusFollowers(child, AStops);
        }
        CollectTabStops(child, AStops);
    }
}

} // namespace

void OrderTabStopsAsShown(QWidget* AContainer)
{
    std::vector<QWidget*> stops;
    CollectTabStops(AContainer, stops);
    // Starts at 1 so each pair (i - 1, i) is chained; fewer than two stops change nothing.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}
