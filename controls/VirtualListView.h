// TVirtualListView: the owner-data list view. A TVirtualListViewCore (items,
// columns, sorting, filtering, editing rules, persistence) shown through a
// thin table model that formats only the cells Qt asks for; Qt's own sorting
// is off. The cell editor is a QLineEdit or QComboBox on the viewport, owned
// by the view while it is open. GUI thread only.
#pragma once

#include "controls/KelItemDragging.h"
#include "controls/VirtualListViewCore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QTableView>

#include <vector>

class TVirtualListView;

// Formats what the core holds; no I/O.
class TVirtualListViewModel : public TItemDraggingModel<QAbstractTableModel> {
    Q_OBJECT
public:
    explicit TVirtualListViewModel(TVirtualListView& AView);

    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    // Every cell asks again.
    void Repaint();

private:
    TVirtualListView& FView;
};

class TVirtualListView : public TItemDraggingView<QTableView>, public TVirtualListViewCore {
    Q_OBJECT
public:
    explicit TVirtualListView(QWidget* AParent = nullptr);
    ~TVirtualListView() override;

    bool MultiSelect() const;
    void SetMultiSelect(bool AValue);
    bool ShowIcons() const { return FShowIcons; }
    void SetShowIcons(bool AValue);
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool AValue);
    QColor ColorHighlight() const { return FColorHighlight; }
    void SetColorHighlight(const QColor& AValue);
    // The row pictures: the check boxes while Checkboxes is on, else the
    // owner's pictures shown by ImageIndex while ShowIcons is on.
    std::vector<QPixmap>& Images() { return FImages; }

    // Two pictures of the style's check box, unchecked then checked, on white.
    void AddThemedCheckBoxImages(std::vector<QPixmap>& AImages) const;

    // Editing. Points are in viewport coordinates.
    TVirtualListViewCellInfo GetCellInfoAt(int AX, int AY) const;
    void StartCellEdit(const TVirtualListViewCellInfo& ACellInfo);
    void FinishCellEdit();
    void CloseCellEditor();
    bool Editing() const { return FEditing; }
    QWidget* Editor() const { return FEditor; }
    const TVirtualListViewCellInfo& CurrentCell() const { return FCurrentCell; }
    QRect GetCellRect(std::int32_t ARow, std::int32_t ADisplayPosition, bool AScrollIntoView);
    void ScrollColumnIntoView(std::int32_t ADisplayPosition);

    void DeleteSelectedItems();
    TIntArray SelectedRows() const;

    TVirtualListViewModel& Model() { return *FModel; }

protected:
    void DoRowCountChanged(std::int32_t ARowCount) override;
    void DoRepaint() override;
    void DoColumnsChanged() override;
    void DoClearSelection() override;

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void DropOnRow(int ARow) override { DropRows(SelectedRows(), ARow); }

private:
    void HandleEditorKey(int AKey, bool AShift);
    QString EditorText() const;

    TVirtualListViewModel* FModel; // owned by the view (Qt parent)
    std::vector<QPixmap> FImages;
    bool FShowIcons = false;
    bool FCheckboxes = false;
    QColor FColorHighlight;
    QPointer<QWidget> FEditor;
    TVirtualListViewCellInfo FCurrentCell;
    bool FEditing = false;
    bool FInStore = false;
};
