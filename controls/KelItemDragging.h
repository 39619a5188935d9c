// Item views whose rows are rearranged by dragging them within the view:
// drags from elsewhere are refused, and a drop hands the target row (-1
// below the last row) to the view, which moves its own items; the model
// moves nothing itself. GUI thread only.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDropEvent>

#include <cstdint>

// The model of such a view: a row count set by its owner, rows that can be
// dragged and dropped on, moves only.
template <typename TModel>
class TItemDraggingModel : public TModel {
public:
    using TModel::TModel;

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : FRowCount;
    }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        if (!AIndex.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // The rows changed: views ask again.
    void Reset(std::int32_t ARowCount)
    {
        this->beginResetModel();
        FRowCount = ARowCount;
        this->endResetModel();
    }

private:
    std::int32_t FRowCount = 0;
};

// The view: rows dragged with the mouse while rearranging is allowed.
template <typename TView>
class TItemDraggingView : public TView {
public:
    explicit TItemDraggingView(QWidget* AParent = nullptr) : TView(AParent)
    {
        this->setDragEnabled(true);
        this->setAcceptDrops(true);
        this->setDropIndicatorShown(true);
        this->setDragDropMode(QAbstractItemView::InternalMove);
    }

    bool AllowItemRearranging() const { return FAllowItemRearranging; }
    void SetAllowItemRearranging(bool AValue)
    {
        FAllowItemRearranging = AValue;
        this->setDragEnabled(AValue);
    }

protected:
    virtual void DropOnRow(int ARow) = 0;

    void dragEnterEvent(QDragEnterEvent* AEvent) override
    {
        if (Accepts(AEvent))
            TView::dragEnterEvent(AEvent);
        else
            AEvent->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* AEvent) override
    {
        if (Accepts(AEvent))
            TView::dragMoveEvent(AEvent);
        else
            AEvent->ignore();
    }
    void dropEvent(QDropEvent* AEvent) override
    {
        if (!Accepts(AEvent)) {
            AEvent->ignore();
            return;
        }
        const int row = this->indexAt(AEvent->position().toPoint()).row();
        // An ignored action: the dragging view removes nothing afterwards.
        AEvent->setDropAction(Qt::IgnoreAction);
        AEvent->accept();
        DropOnRow(row);
    }

private:
    bool Accepts(const QDropEvent* AEvent) const { return FAllowItemRearranging && AEvent->source() == this; }

    bool FAllowItemRearranging = true;
};
