/*
 * Connects the item and column data of TVirtualListViewCore to a QTableView. The model answers
 * Qt's per-cell queries by asking the view to map a row to an item index and a display position to
 * a column, and the core's hooks reset or refresh that model. Cell editing runs from
 * StartCellEdit, which puts an editor on the viewport with the view as its event filter, through
 * eventFilter (keys, focus-out) and FinishCellEdit, which stores through the core, to
 * CloseCellEditor, which detaches and deletes the widget. Scrolling, resizing a column, a mouse
 * press, a row count change and destruction close the editor without storing, so unsaved text is
 * dropped.
 */
#include "controls/VirtualListView.h"

#include "controls/KelQtColors.h"
#include "controls/KelTextMeasurer.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// Any value other than right-justify or center falls to left; every result is vertically centred.
Qt::Alignment ToQtAlignment(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// --- Model ------------------------------------------------------------------

TVirtualListViewModel::TVirtualListViewModel(TVirtualListView& AView)
    : TItemDraggingModel<QAbstractTableModel>(&AView), FView(AView)
{
}

int TVirtualListViewModel::columnCount(const QModelIndex& AParent) const
{
    // Columns are the display positions, not the full column list; a valid parent gives 0 because
    // the table is flat.
    return AParent.isValid() ? 0 : static_cast<int>(FView.DisplayOrder().size());
}

QVariant TVirtualListViewModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    // The row is turned into an index into Items(); a negative index or a position with no column
    // gives an empty value for every role.
    const std::int32_t itemIndex = FView.ItemIndexOfRow(AIndex.row());
    const auto* info = FView.ColumnAt(AIndex.column());
    if (itemIndex < 0 || !info)
        return {};
    const auto& item = FView.Items()[static_cast<std::size_t>(itemIndex)];
    switch (ARole) {
    case Qt::DisplayRole:
        // A dynamic column's handler may throw: the cell stays empty, painting goes on.
        try {
            return ToQ(FView.GetDisplayText(itemIndex, AIndex.column()));
        } catch (...) {
            return {};
        }
    case Qt::TextAlignmentRole: return QVariant::fromValue(ToQtAlignment(info->Alignment));
    case Qt::DecorationRole: {
        if (AIndex.column() != 0)
            return {};
        const auto& images = FView.Images();
        // Check boxes win over icons: with Checkboxes on, the picture is 0 or 1 (unchecked,
        // checked, as AddThemedCheckBoxImages adds them); otherwise ImageIndex is used only while
        // ShowIcons is on.
        std::int32_t picture = -1;
        if (FView.Checkboxes())
            picture = item.Checked ? 1 : 0;
        else if (FView.ShowIcons())
            picture = item.ImageIndex;
        // An index outside the list shows no picture, e.g. ImageIndex 5 with three pictures, or
        // -1.
        if (picture < 0 || static_cast<std::size_t>(picture) >= images.size())
            return {};
        return images[static_cast<std::size_t>(picture)];
    }
    case Qt::ForegroundRole:
        // With DefaultDraw the style's colour and font apply, and the item's FontColor and
        // FontStyle are ignored.
        if (FView.DefaultDraw)
            return {};
        return ToQColor(item.FontColor);
    case Qt::FontRole: {
        // FontStyle 0 keeps the view's font; otherwise each flag sets one attribute on a copy, so
        // bold plus italic gives a bold italic font.
        if (FView.DefaultDraw || item.FontStyle == 0)
            return {};
        QFont font = FView.font();
        font.setBold(item.FontStyle & vlvFontBold);
        font.setItalic(item.FontStyle & vlvFontItalic);
        font.setUnderline(item.FontStyle & vlvFontUnderline);
        font.setStrikeOut(item.FontStyle & vlvFontStrikeOut);
        return font;
    }
    default: return {};
    }
}

QVariant TVirtualListViewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // The vertical header gets no data; only horizontal sections map to columns.
    const auto* info = AOrientation == Qt::Horizontal ? FView.ColumnAt(ASection) : nullptr;
    if (!info)
        return {};
    if (ARole == Qt::DisplayRole)
        return ToQ(info->Caption);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(ToQtAlignment(info->Alignment));
    return {};
}

void TVirtualListViewModel::Repaint()
{
    const int rows = rowCount();
    // A dataChanged over the whole rectangle makes Qt ask every visible cell again; with no rows
    // or no columns there is no valid index, so nothing is sent.
    if (rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

// --- View -------------------------------------------------------------------

TVirtualListView::TVirtualListView(QWidget* AParent)
    : TItemDraggingView<QTableView>(AParent), FModel(new TVirtualListViewModel(*this))
{
    // setModel creates the selection model, so it must come before the selectionChanged connection
    // below.
    setModel(FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control (an open cell editor takes it
    // first); the arrow keys move within the list.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font height, but at least 16 pixels, plus 4: a 13-pixel font gives 20.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), 16) + 4);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    // The highlight starts as the palette's own, stored so ColorHighlight reports it.
    SetColorHighlight(palette().color(QPalette::Highlight));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) { ColumnClick(ASection); });
    // Dragging a divider or scrolling leaves the edited cell: the edit is dropped.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CloseCellEditor(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { CloseCellEditor(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CloseCellEditor(); });
    // With SelectRows every cell of a row is in the selection, so only column 0 is counted, giving
    // one event per row; deselections are reported before selections.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                for (const QModelIndex& index : ADeselected.indexes())
                    if (index.column() == 0)
                        SelectItemEvent(index.row(), false);
                for (const QModelIndex& index : ASelected.indexes())
                    if (index.column() == 0)
                        SelectItemEvent(index.row(), true);
            });
}

TVirtualListView::~TVirtualListView()
{
    // Closing here removes the view as event filter and schedules the editor's deletion before the
    // view goes away.
    CloseCellEditor();
}

bool TVirtualListView::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TVirtualListView::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListView::SetShowIcons(bool AValue)
{
    FShowIcons = AValue;
    FModel->Repaint();
}

void TVirtualListView::SetCheckboxes(bool AValue)
{
    // Both switching on and switching off clear FImages, so the owner's pictures are lost either
    // way; a repeated value changes nothing.
    if (AValue == FCheckboxes)
        return;
    FCheckboxes = AValue;
    FImages.clear();
    // Turning off leaves ShowIcons false; turning on adds the two check pictures, then switches
    // ShowIcons on, and each call repaints.
    SetShowIcons(false);
    if (AValue) {
        AddThemedCheckBoxImages(FImages);
        SetShowIcons(true);
    }
}

void TVirtualListView::SetColorHighlight(const QColor& AValue)
{
    FColorHighlight = AValue;
    QPalette colors = palette();
    // Both the active and the inactive group are set, so the selection keeps this colour when the
    // view loses the focus.
    colors.setColor(QPalette::Active, QPalette::Highlight, AValue);
    colors.setColor(QPalette::Inactive, QPalette::Highlight, AValue);
    setPalette(colors);
}

void TVirtualListView::AddThemedCheckBoxImages(std::vector<QPixmap>& AImages) const
{
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    for (const QStyle::StateFlag state : {QStyle::State_Off, QStyle::State_On}) {
        // At least 1 by 1, so a style that reports 0 still gives a usable pixmap; the Off picture
        // comes first, giving index 0 for unchecked.
        QPixmap picture(std::max(w, 1), std::max(h, 1));
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = picture.rect();
        option.state = QStyle::State_Enabled | state;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        painter.end();
        AImages.push_back(picture);
    }
}

// --- hooks ------------------------------------------------------------------

void TVirtualListView::DoRowCountChanged(std::int32_t ARowCount)
{
    // The editor is closed before the reset because the row it edits may no longer exist.
    CloseCellEditor();
    FModel->Reset(ARowCount);
}

void TVirtualListView::DoRepaint()
{
    FModel->Repaint();
}

void TVirtualListView::DoColumnsChanged()
{
    FModel->Reset(RowCount());
    // After the reset, each display position takes the width stored for its column.
    for (std::size_t p = 0; p < DisplayOrder().size(); ++p)
        setColumnWidth(static_cast<int>(p), ColumnAt(static_cast<std::int32_t>(p))->Width);
}

void TVirtualListView::DoClearSelection()
{
    clearSelection();
}

TIntArray TVirtualListView::SelectedRows() const
{
    TIntArray rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows comes in selection order; DeleteRows gets the rows ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TVirtualListView::DeleteSelectedItems()
{
    DeleteRows(SelectedRows());
}

// --- editing ----------------------------------------------------------------

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int AX, int AY) const
{
    const int row = rowAt(AY);
    // rowAt gives -1 below the last row, which yields empty cell info.
    if (row < 0)
        return {};
    // Right of the last column only the item fields are filled.
    return CellInfoAt(row, columnAt(AX));
}

QRect TVirtualListView::GetCellRect(std::int32_t ARow, std::int32_t ADisplayPosition, bool AScrollIntoView)
{
    if (AScrollIntoView)
        ScrollColumnIntoView(ADisplayPosition);
    return visualRect(FModel->index(ARow, ADisplayPosition));
}

void TVirtualListView::ScrollColumnIntoView(std::int32_t ADisplayPosition)
{
    const auto count = static_cast<std::int32_t>(DisplayOrder().size());
    if (ADisplayPosition < 0 || ADisplayPosition >= count)
        return;
    QScrollBar* bar = horizontalScrollBar();
    // The first column scrolls fully left and the last fully right, without measuring.
    if (ADisplayPosition == 0) {
        bar->setValue(bar->minimum());
        return;
    }
    if (ADisplayPosition == count - 1) {
        bar->setValue(bar->maximum());
        return;
    }
    // Left edge of the column: the sum of the widths before it.
    int left = 0;
    for (std::int32_t p = 0; p < ADisplayPosition; ++p)
        left += columnWidth(p);
    const int width = columnWidth(ADisplayPosition);
    const int scroll = std::max(bar->value(), 0);
    const int client = viewport()->width();
    // Example: widths 100, 200, 150, viewport 250, scroll 0, position 1: left 100, right 300 >
    // 250, so the bar goes to 300 - 250 + 50 = 100, leaving 50 pixels to spare; a column starting
    // left of the visible area is aligned to the left edge instead.
    if (client + scroll < left + width)
        bar->setValue(left + width - client + 50);
    else if (scroll >= left)
        bar->setValue(left);
}

void TVirtualListView::StartCellEdit(const TVirtualListViewCellInfo& ACellInfo)
{
    if (ACellInfo.Row < 0)
        return;
    std::string startText;
    // PrepareCellEdit can refuse the edit and supplies the starting text.
    if (!PrepareCellEdit(ACellInfo, startText))
        return;
    const auto* info = ColumnAt(ACellInfo.DisplayPosition);
    QWidget* editor = nullptr;
    if (ACellInfo.EditType == vlvEditText) {
        auto* edit = new QLineEdit(viewport());
        edit->setText(ToQ(startText));
        edit->setAlignment(ToQtAlignment(info->Alignment));
        editor = edit;
    } else {
        auto* combo = new QComboBox(viewport());
        // Only vlvEditDropDown gets an editable combo; any other non-text type is a fixed list
        // where the starting text selects the exact entry, or nothing when findText gives -1.
        combo->setEditable(ACellInfo.EditType == vlvEditDropDown);
        combo->setMaxVisibleItems(16);
        for (const auto& entry : info->Entries)
            combo->addItem(ToQ(entry));
        if (combo->isEditable()) {
            combo->setEditText(ToQ(startText));
            // An editable combo's keys and focus go to its line edit, so that widget is filtered
            // too.
            combo->lineEdit()->installEventFilter(this);
        } else {
            combo->setCurrentIndex(combo->findText(ToQ(startText), Qt::MatchExactly));
        }
        editor = combo;
    }
    editor->installEventFilter(this);
    // The cell is scrolled into view first, so the rect matches the viewport's current position.
    editor->setGeometry(GetCellRect(ACellInfo.Row, ACellInfo.DisplayPosition, true));
    // The state is set before show and setFocus, so focus events from the editor already find
    // FEditor and FEditing.
    FEditor = editor;
    FCurrentCell = ACellInfo;
    FEditing = true;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

QString TVirtualListView::EditorText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(FEditor.data()))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(FEditor.data()))
        return combo->currentText();
    return {};
}

void TVirtualListView::FinishCellEdit()
{
    if (!FEditing || !FEditor || FInStore)
        return;
    // An owner's handler may show a message box and take the focus: no second store.
    FInStore = true;
    const std::string text = FromQ(EditorText());
    const TVirtualListViewCellInfo cell = FCurrentCell;
    // Text is read before the store; FCurrentCell is then refreshed from the core, so it shows
    // what was kept, which may differ from what was typed.
    StoreCellEdit(cell, text);
    FCurrentCell.Text = GetCellText(cell.ItemIndex, cell.DisplayPosition);
    FInStore = false;
}

void TVirtualListView::CloseCellEditor()
{
    if (!FEditing)
        return;
    QWidget* editor = FEditor.data();
    // State is cleared before hiding: hiding may move the focus, and with FEditing false,
    // FinishCellEdit and a second close return at once.
    FEditing = false;
    FEditor = nullptr;
    FCurrentCell = TVirtualListViewCellInfo();
    if (editor) {
        // Detached first: a focused editor that goes away still reports its exit.
        editor->removeEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            combo->lineEdit()->removeEventFilter(this);
        // Focus is checked before hide, which would move it; if the editor had it, it returns to
        // the list.
        const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
        editor->hide();
        // deleteLater, because this can run inside the editor's own key or focus event.
        editor->deleteLater();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    viewport()->update();
}

bool TVirtualListView::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    QWidget* editor = FEditor.data();
    // Only events of the editor, or of an editable combo's line edit, are handled; everything else
    // goes to the table.
    const bool fromEditor =
        editor && (AWatched == editor || (qobject_cast<QComboBox*>(editor) &&
                                          AWatched == static_cast<QComboBox*>(editor)->lineEdit()));
    if (!fromEditor)
        return QTableView::eventFilter(AWatched, AEvent);
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Backtab, or Tab with Shift, moves backward.
            HandleEditorKey(Qt::Key_Tab, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            HandleEditorKey(key->key(), false);
            return true;
        default: break;
        }
    } else if (AEvent->type() == QEvent::ShortcutOverride) {
        // Tab and Escape belong to the editor, not to the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            AEvent->accept();
            return true;
        }
    } else if (AEvent->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(AEvent)->reason();
        // A drop-down opening or the window losing the focus does not leave the cell.
        const bool intoEditor = editor->isAncestorOf(QApplication::focusWidget());
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !intoEditor) {
            FinishCellEdit();
            CloseCellEditor();
        }
    }
    return QTableView::eventFilter(AWatched, AEvent);
}

void TVirtualListView::HandleEditorKey(int AKey, bool AShift)
{
    // A copy, because CloseCellEditor resets FCurrentCell.
    const TVirtualListViewCellInfo cell = FCurrentCell;
    if (AKey == Qt::Key_Escape) {
        CloseCellEditor();
        return;
    }
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter) {
        // Whether a next row exists is checked against the row count before the edit is stored.
        const bool hasBelow = cell.Row + 1 < RowCount();
        FinishCellEdit();
        CloseCellEditor();
        if (hasBelow) {
            // One row beyond the next is scrolled into view when it exists: editing row 3 of 10
            // scrolls to row 5 and edits row 4.
            const int visibleRow = std::min(cell.Row + 2, RowCount() - 1);
            scrollTo(FModel->index(visibleRow, std::max(cell.DisplayPosition, 0)));
            StartCellEdit(CellInfoAt(cell.Row + 1, cell.DisplayPosition));
        }
        return;
    }
    std::int32_t row = -1;
    std::int32_t position = -1;
    // The next editable cell is found before closing, from the copied position.
    const bool found = FindTabCell(cell.Row, cell.DisplayPosition, !AShift, row, position);
    FinishCellEdit();
    CloseCellEditor();
    if (found) {
        scrollTo(FModel->index(row, position));
        StartCellEdit(CellInfoAt(row, position));
    }
}

// --- keys, mouse, dragging --------------------------------------------------

void TVirtualListView::keyPressEvent(QKeyEvent* AEvent)
{
    // Modifiers must be exactly Control, so Ctrl+Shift+A passes to the table.
    const bool ctrlOnly = AEvent->modifiers() == Qt::ControlModifier;
    if (ctrlOnly && AEvent->key() == Qt::Key_A) {
        // Ctrl+A is accepted even in single selection, where it selects nothing.
        if (MultiSelect())
            selectAll();
        AEvent->accept();
        return;
    }
    if (ctrlOnly && AEvent->key() == Qt::Key_C) {
        if (OnCopy)
            OnCopy(*this);
        AEvent->accept();
        return;
    }
    if (ctrlOnly && AEvent->key() == Qt::Key_V) {
        if (OnPaste)
            OnPaste(*this);
        AEvent->accept();
        return;
    }
    // Delete acts with any modifiers and removes every selected row.
    if (AEvent->key() == Qt::Key_Delete && AllowDelKey) {
        DeleteSelectedItems();
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

void TVirtualListView::mousePressEvent(QMouseEvent* AEvent)
{
    // A press closes the editor without storing, before the table moves the selection.
    CloseCellEditor();
    QTableView::mousePressEvent(AEvent);
    const QPoint point = AEvent->position().toPoint();
    // After the base press has updated the selection, a press within 18 pixels of the left edge
    // toggles the check box, or anywhere on the row when CheckboxViaRow is set.
    if (FCheckboxes && (point.x() < 18 || CheckboxViaRow)) {
        const int row = rowAt(point.y());
        if (row >= 0)
            ToggleCheckedAtRow(row);
    }
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    CloseCellEditor();
    const QPoint point = AEvent->position().toPoint();
    const TVirtualListViewCellInfo cell = GetCellInfoAt(point.x(), point.y());
    // Only cells whose EditType allows editing open an editor; the table still gets the double
    // click.
    if (cell.Row >= 0 && cell.EditType != vlvEditNone)
        StartCellEdit(cell);
    QTableView::mouseDoubleClickEvent(AEvent);
}
