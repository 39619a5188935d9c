/*
 * Keeps the list's items in a plain vector and shows them through a Qt list view whose model gives
 * only a row count and accessible text. The delegate paints captions straight from that vector.
 * Reordering is done by free functions over the vector: building a drop order from the selection,
 * checking and applying a permutation, and ordering by IntIDs. The list box changes the vector in
 * place, then calls SyncItemCount or repaints the viewport so the view follows. Deleting and
 * rearranging report through optional callbacks that can veto each step.
 */
#include "controls/VirtualListBox.h"

#include "controls/KelTextMeasurer.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

std::int32_t ItemIndexOfIntID(const TVirtualListBoxItems& AItems, std::int32_t AIntID)
{
    // Linear search: the first item with the ID wins, so duplicate IDs hide later items. Returns
    // -1 when the ID is absent.
    for (std::size_t n = 0; n < AItems.size(); ++n)
        if (AItems[n].IntID == AIntID)
            return static_cast<std::int32_t>(n);
    return -1;
}

} // namespace

TIntArray VirtualListBoxDropOrder(const TBooleanArray& ASelected, std::int32_t ATarget)
{
    const auto count = static_cast<std::int32_t>(ASelected.size());
    if (ATarget >= count)
        ATarget = -1;
    TIntArray before;
    TIntArray selected;
    TIntArray rest;
    for (std::int32_t line = 0; line < count; ++line) {
        if (ASelected[static_cast<std::size_t>(line)])
            selected.push_back(line);
        else if (ATarget < 0 || line < ATarget)
            before.push_back(line);
        else
            rest.push_back(line);
    }
    before.insert(before.end(), selected.begin(), selected.end());
    before.insert(before.end(), rest.begin(), rest.end());
    return before;
}

bool ApplyVirtualListBoxOrder(TVirtualListBoxItems& AItems, const TIntArray& AOrder)
{
    // AOrder must be a permutation: the right length, every position in range and none repeated.
    // Otherwise the items are untouched and false is returned. The n-th new item is the old item
    // at AOrder[n].
    if (AOrder.size() != AItems.size())
        return false;
    TBooleanArray seen(AItems.size(), false);
    for (const std::int32_t position : AOrder) {
        if (position < 0 || static_cast<std::size_t>(position) >= AItems.size() || seen[static_cast<std::size_t>(position)])
            return false;
        seen[static_cast<std::size_t>(position)] = true;
    }
    // Items are moved into a new vector; the moved-from originals are not read again before AItems
    // is replaced.
    TVirtualListBoxItems ordered;
    ordered.reserve(AItems.size());
    for (const std::int32_t position : AOrder)
        ordered.push_back(std::move(AItems[static_cast<std::size_t>(position)]));
    AItems = std::move(ordered);
    return true;
}

bool SetVirtualListBoxOrderByIntIDs(TVirtualListBoxItems& AItems, TIntArray& AIDs)
{
    // With more IDs than items, IDs that match no item are dropped. The walk runs backwards so
    // erasing does not shift indexes still to be visited.
    if (AIDs.size() > AItems.size()) {
        for (std::size_t n = AIDs.size(); n-- > 0;)
            if (ItemIndexOfIntID(AItems, AIDs[n]) < 0)
                AIDs.erase(AIDs.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Then each item ID missing from the list is appended in item order. AIDs stays edited for the
    // caller even if the call fails.
    if (AIDs.size() < AItems.size()) {
        for (const auto& item : AItems)
            if (std::find(AIDs.begin(), AIDs.end(), item.IntID) == AIDs.end())
                AIDs.push_back(item.IntID);
    }
    // The lengths can still differ. For example, items 1 and 2 with IDs {9} become 9, 1, 2: three
    // IDs for two items. Then nothing is reordered.
    if (AIDs.size() != AItems.size())
        return false;
    TIntArray order;
    for (const std::int32_t id : AIDs) {
        const std::int32_t position = ItemIndexOfIntID(AItems, id);
        // An unknown ID fails, and so do two IDs that resolve to the same item, as happens with
        // duplicate IntIDs.
        if (position < 0 || std::find(order.begin(), order.end(), position) != order.end())
            return false;
        order.push_back(position);
    }
    return ApplyVirtualListBoxOrder(AItems, order);
}

// --- model and delegate -----------------------------------------------------

TVirtualListBoxModel::TVirtualListBoxModel(TVirtualListBox& AListBox)
    : TItemDraggingModel<QAbstractListModel>(&AListBox), FListBox(AListBox)
{
}

// Only Qt::AccessibleTextRole returns the caption; every other role returns an empty value.
QVariant TVirtualListBoxModel::data(const QModelIndex& AIndex, int ARole) const
{
    // The lines are placeholders; the delegate draws from the item list.
    if (ARole != Qt::AccessibleTextRole || !AIndex.isValid() ||
        static_cast<std::size_t>(AIndex.row()) >= FListBox.Items().size())
        return {};
    return ToQ(FListBox.Items()[static_cast<std::size_t>(AIndex.row())].Caption);
}

TVirtualListBoxDelegate::TVirtualListBoxDelegate(TVirtualListBox& AListBox)
    : QStyledItemDelegate(&AListBox), FListBox(AListBox)
{
}

void TVirtualListBoxDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                    const QModelIndex& AIndex) const
{
    APainter->save();
    // The text colour depends only on Enabled: black or grey.
    if (AOption.state & QStyle::State_Selected)
        APainter->fillRect(AOption.rect, FListBox.ColorHighlight());
    const auto row = static_cast<std::size_t>(AIndex.row());
    if (AIndex.row() >= 0 && row < FListBox.Items().size()) {
        const auto& item = FListBox.Items()[row];
        const int h = AOption.rect.height();
        const QFontMetrics metrics(AOption.font);
        APainter->setFont(AOption.font);
        APainter->setPen(item.Enabled ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        // Text is centred vertically and indented by a quarter of the line height. For example,
        // height 20 and font height 14 give a top 3 pixels down and an indent of 5.
        const int top = AOption.rect.top() + (h - metrics.height()) / 2;
        APainter->drawText(QPoint(AOption.rect.left() + h / 4, top + metrics.ascent()), ToQ(item.Caption));
    }
    APainter->restore();
}

QSize TVirtualListBoxDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const
{
    // Every line has the list's LineHeight; setUniformItemSizes lets the view take this one size
    // for all rows.
    return QSize(AOption.rect.width(), FListBox.LineHeight());
}

// --- list box ---------------------------------------------------------------

TVirtualListBox::TVirtualListBox(QWidget* AParent) : TItemDraggingView<QListView>(AParent), FModel(new TVirtualListBoxModel(*this))
{
    setModel(FModel);
    setItemDelegate(new TVirtualListBoxDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FColorHighlight = palette().color(QPalette::Highlight);
    ColorFontHighlightEnabled = palette().color(QPalette::HighlightedText);
    ColorFontHighlightDisabled = ColorFontHighlightEnabled;
}

TVirtualListBox::~TVirtualListBox() = default;

std::int32_t TVirtualListBox::AddItem(std::string_view ACaption, std::int32_t AIntID, std::string_view AStrID,
                                      bool AEnabled, std::int32_t ATextID)
{
    TVirtualListBoxItem item;
    item.Caption = std::string(ACaption);
    item.IntID = AIntID;
    item.StrID = std::string(AStrID);
    item.Enabled = AEnabled;
    item.TextID = ATextID;
    FItems.push_back(std::move(item));
    SyncItemCount();
    return static_cast<std::int32_t>(FItems.size()) - 1;
}

void TVirtualListBox::SyncItemCount()
{
    // The model is reset only when the row count differs. Same-count changes such as reorders only
    // need a repaint, which the reorder methods do themselves.
    if (FModel->rowCount() == static_cast<int>(FItems.size()))
        return;
    FModel->Reset(static_cast<std::int32_t>(FItems.size()));
    updateGeometry();
    viewport()->update();
}

TBooleanArray TVirtualListBox::SelectedLines() const
{
    TBooleanArray selected(FItems.size(), false);
    // Rows outside the item vector are ignored.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < selected.size())
            selected[static_cast<std::size_t>(index.row())] = true;
    return selected;
}

void TVirtualListBox::DeleteSelectedItems()
{
    const TBooleanArray selected = SelectedLines();
    const auto count = std::count(selected.begin(), selected.end(), true);
    if (count == 0)
        return;
    // When every line is selected and there is no OnDeleteItem to veto, all items are cleared at
    // once; OnDeletionDone still fires.
    if (static_cast<std::size_t>(count) == FItems.size() && !OnDeleteItem) {
        DeleteAllItems();
        return;
    }
    TVirtualListBoxItems kept;
    for (std::size_t n = 0; n < FItems.size(); ++n) {
        bool canDelete = selected[n];
        // canDelete starts true for selected lines, and OnDeleteItem may set it false to keep a
        // line. The callback runs once per selected line, in order, with that line's index before
        // deletion.
        if (selected[n] && OnDeleteItem)
            OnDeleteItem(*this, static_cast<std::int32_t>(n), FItems[n].IntID, FItems[n].StrID, canDelete);
        if (!canDelete)
            kept.push_back(FItems[n]);
    }
    // The selection is cleared because row indexes shift once the kept items close up.
    clearSelection();
    FItems = std::move(kept);
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(*this);
}

void TVirtualListBox::DeleteAllItems()
{
    FItems.clear();
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(*this);
}

bool TVirtualListBox::SetItemOrderByIntIDs(TIntArray& AIDs)
{
    // On failure the items keep their order, though AIDs may have been edited.
    if (!SetVirtualListBoxOrderByIntIDs(FItems, AIDs))
        return false;
    viewport()->update();
    return true;
}

void TVirtualListBox::GetItemOrderAsIntIDs(TIntArray& AIDs) const
{
    AIDs.clear();
    for (const auto& item : FItems)
        AIDs.push_back(item.IntID);
}

std::int32_t TVirtualListBox::IndexOfIntID(std::int32_t AIntID) const
{
    return ItemIndexOfIntID(FItems, AIntID);
}

bool TVirtualListBox::ApplyItemOrder(const TIntArray& AOrder)
{
    if (!ApplyVirtualListBoxOrder(FItems, AOrder))
        return false;
    viewport()->update();
    return true;
}

void TVirtualListBox::DropSelectedOn(std::int32_t ATarget)
{
    // OnRearrangingInit sees the proposed order and can cancel it by clearing canRearrange.
    const TIntArray order = VirtualListBoxDropOrder(SelectedLines(), ATarget);
    bool canRearrange = true;
    if (OnRearrangingInit)
        OnRearrangingInit(*this, order, canRearrange);
    if (!canRearrange)
        return;
    // The order is built from SelectedLines and covers each line exactly once, so it passes the
    // permutation check.
    ApplyItemOrder(order);
    if (OnRearrangingDone)
        OnRearrangingDone(*this);
}

bool TVirtualListBox::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TVirtualListBox::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListBox::SetItemHeight(std::int32_t AValue)
{
    FItemHeight = AValue;
    // The layout is redone so the delegate's sizeHint is asked again with the new height.
    doItemsLayout();
    updateGeometry();
}

std::int32_t TVirtualListBox::LineHeight() const
{
    // A value of 0 or less means the font's text height, measured on sample text.
    return FItemHeight > 0 ? FItemHeight : TFontTextMeasurer(font()).TextHeight("Wg");
}

void TVirtualListBox::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    // Auto size fixes the vertical policy so the view keeps sizeHint's height; otherwise the view
    // expands.
    setSizePolicy(sizePolicy().horizontalPolicy(), AValue ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

std::int32_t TVirtualListBox::PreferredHeight() const
{
    // One spare line is added to the item count; for example, 4 items at 16 pixels give 80.
    return LineHeight() * (static_cast<std::int32_t>(FItems.size()) + 1);
}

QSize TVirtualListBox::sizeHint() const
{
    return QSize(QListView::sizeHint().width(), PreferredHeight());
}

void TVirtualListBox::keyPressEvent(QKeyEvent* AEvent)
{
    // Ctrl+A is consumed even in single selection, where it does nothing, so the base view never
    // sees it.
    if (AEvent->modifiers() == Qt::ControlModifier && AEvent->key() == Qt::Key_A) {
        if (MultiSelect())
            selectAll();
        AEvent->accept();
        return;
    }
    // When AllowDelKey is off, Delete is passed on to the base view.
    if (AEvent->key() == Qt::Key_Delete && AllowDelKey) {
        DeleteSelectedItems();
        AEvent->accept();
        return;
    }
    QListView::keyPressEvent(AEvent);
}
