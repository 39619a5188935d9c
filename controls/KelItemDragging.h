// Item views whose rows are rearranged by dragging them within the view:
// drags from elsewhere are refused, and a drop hands the target row (-1
// below the last row) to the view, which moves its own items; the model
// moves nothing itself. GUI thread only.
#pragma once

#include <QDropEvent>

template <typename TView>
class TItemDraggingView : public TView {
public:
    using TView::TView;

protected:
    virtual bool RearrangingAllowed() const = 0;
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
    bool Accepts(const QDropEvent* AEvent) const { return RearrangingAllowed() && AEvent->source() == this; }
};
