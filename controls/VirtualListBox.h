// TVirtualListBox: a list box whose lines come from its own item list (a
// caption and three identifiers per line). The user reorders lines by
// dragging and removes them with the Delete key; the owner confirms each
// deletion and each new order, reads the order as integer IDs and imposes
// one. A QListView over a thin list model; a delegate paints the lines.
// GUI thread only.
#pragma once

#include "controls/KelItemDragging.h"
#include "foundation/KelBasic.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TVirtualListBoxItem {
    std::int32_t TextID = -1; // negative: the caption is fixed
    std::string StrID;
    std::int32_t IntID = 0;
    std::string Caption;
    bool Enabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

// The order after dropping the selected lines on line ATarget (-1: below the
// last line): the lines before the target, the selected ones, the rest.
TIntArray VirtualListBoxDropOrder(const TBooleanArray& ASelected, std::int32_t ATarget);
// New item k := old item AOrder[k]; refused (False, nothing changed) unless
// AOrder names every position exactly once.
bool ApplyVirtualListBoxOrder(TVirtualListBoxItems& AItems, const TIntArray& AOrder);
// Imposes an order given as IntIDs, correcting AIDs in place: unknown IDs
// are removed (when there are too many), missing ones appended in item order.
bool SetVirtualListBoxOrderByIntIDs(TVirtualListBoxItems& AItems, TIntArray& AIDs);

class TVirtualListBox;

class TVirtualListBoxModel : public TItemDraggingModel<QAbstractListModel> {
    Q_OBJECT
public:
    explicit TVirtualListBoxModel(TVirtualListBox& AListBox);
    QVariant data(const QModelIndex& AIndex, int ARole) const override;

private:
    TVirtualListBox& FListBox;
};

// Paints a line: the highlight when selected, the caption black (grey when
// the item is disabled, also when selected) at a quarter of the line height.
class TVirtualListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TVirtualListBoxDelegate(TVirtualListBox& AListBox);
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
    TVirtualListBox& FListBox;
};

class TVirtualListBox : public TItemDraggingView<QListView> {
    Q_OBJECT
public:
    using TDeleteItemProc = std::function<void(TVirtualListBox& ASender, std::int32_t AItemIndex, std::int32_t AIntID,
                                               const std::string& AStrID, bool& ACanDelete)>;
    using TRearrangingInitProc =
        std::function<void(TVirtualListBox& ASender, const TIntArray& ANewOrder, bool& ACanRearrange)>;
    using TNotifyProc = std::function<void(TVirtualListBox& ASender)>;

    explicit TVirtualListBox(QWidget* AParent = nullptr);
    ~TVirtualListBox() override;

    bool AllowDelKey = true;
    QColor ColorFontEnabled = Qt::black;             // stored; drawing uses black
    QColor ColorFontDisabled = QColor(0x80, 0x80, 0x80); // stored; drawing uses grey
    QColor ColorFontHighlightEnabled;
    QColor ColorFontHighlightDisabled;
    TDeleteItemProc OnDeleteItem;
    TNotifyProc OnDeletionDone;
    TRearrangingInitProc OnRearrangingInit;
    TNotifyProc OnRearrangingDone;

    TVirtualListBoxItems& Items() { return FItems; }
    const TVirtualListBoxItems& Items() const { return FItems; }
    std::int32_t AddItem(std::string_view ACaption, std::int32_t AIntID, std::string_view AStrID, bool AEnabled,
                         std::int32_t ATextID);
    void DeleteSelectedItems();
    void DeleteAllItems();
    bool SetItemOrderByIntIDs(TIntArray& AIDs);
    void GetItemOrderAsIntIDs(TIntArray& AIDs) const;
    std::int32_t IndexOfIntID(std::int32_t AIntID) const;
    bool ApplyItemOrder(const TIntArray& AOrder);
    void SyncItemCount();
    // Drops the selected lines on line ATarget (-1: below the last), asking the owner.
    void DropSelectedOn(std::int32_t ATarget);

    bool MultiSelect() const;
    void SetMultiSelect(bool AValue);
    QColor ColorHighlight() const { return FColorHighlight; }
    void SetColorHighlight(const QColor& AValue) { FColorHighlight = AValue; viewport()->update(); }
    std::int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(std::int32_t AValue);
    // ItemHeight when above 0, else the text height of "Wg".
    std::int32_t LineHeight() const;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    // Every item and one empty line.
    std::int32_t PreferredHeight() const;
    QSize sizeHint() const override;
    TBooleanArray SelectedLines() const;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void DropOnRow(int ARow) override { DropSelectedOn(ARow); }

private:
    TVirtualListBoxItems FItems;
    TVirtualListBoxModel* FModel;
    bool FAutoSize = false;
    QColor FColorHighlight;
    std::int32_t FItemHeight = 0;
};
