#include "filelist/gui/FileListView.h"

#include "controls/KelMonospaceFont.h"
#include "controls/KelSysIcons.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPrinter>

#include <algorithm>

namespace {
QString Q(const std::string& AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

Qt::Alignment ToQt(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

// --- Model -----------------------------------------------------------------------

TFileListViewModel::TFileListViewModel(TFileListView& AList) : QAbstractTableModel(&AList), FList(AList) {}

int TFileListViewModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FRowCount;
}

int TFileListViewModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : static_cast<int>(FList.ShownColumns.size());
}

QVariant TFileListViewModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    // Painting must go on whatever a text routine or a dynamic column's
    // handler throws: the cell stays empty.
    try {
        const auto column = static_cast<std::size_t>(AIndex.column());
        if (column >= FList.ShownColumns.size())
            return {};
        const auto infoIndex = static_cast<std::size_t>(FList.ShownColumns[column]);
        if (infoIndex >= FList.ColumnInfos().size())
            return {};
        const auto& info = FList.ColumnInfos()[infoIndex];
        switch (ARole) {
        case Qt::DisplayRole:
            return Q(FList.GetRowCellText(AIndex.row(), AIndex.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToQt(info.Alignment));
        case Qt::DecorationRole: {
            if (AIndex.column() != 0 || !FList.ShowFileIcons)
                return {};
            const std::int32_t entry = FList.GetEntryIndexOfRow(AIndex.row());
            if (entry < 0)
                return {};
            const std::int32_t icon = FList.Items()[static_cast<std::size_t>(entry)].IconIndex;
            return icon >= 0 ? QVariant(FList.SysIcons().Image(icon)) : QVariant();
        }
        default:
            return {};
        }
    } catch (...) {
        return {};
    }
}

QVariant TFileListViewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ASection < 0 ||
        static_cast<std::size_t>(ASection) >= FList.ShownColumns.size())
        return {};
    const auto& info = FList.ColumnInfos()[static_cast<std::size_t>(FList.ShownColumns[static_cast<std::size_t>(ASection)])];
    if (ARole == Qt::DisplayRole)
        return Q(info.Caption);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(ToQt(info.Alignment));
    return {};
}

Qt::ItemFlags TFileListViewModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TFileListViewModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

void TFileListViewModel::Reset(std::int32_t ARowCount)
{
    beginResetModel();
    FRowCount = ARowCount;
    endResetModel();
}

// --- View ------------------------------------------------------------------------

TFileListView::TFileListView(QWidget* AParent)
    : QTableView(AParent), FSysIcons(std::make_unique<TSysIconsImageList>()), FModel(new TFileListViewModel(*this))
{
    setModel(FModel);
    // The text-style picture and print need a fixed-pitch font; a NUL character marks "none installed".
    ExportFormatInfo.MonospaceFontName = GetMonospaceFontName(std::string(1, '\0'));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Report-style rows: one line of text and a 16-pixel icon.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), 16) + 4);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    IconIndexProvider = [this](const std::string& APath, bool AIsFolder) {
        return AIsFolder ? FSysIcons->GetFolderIconIndex(APath) : FSysIcons->GetFileIconIndex(APath);
    };
    // Rows are rearranged by dragging within the list; the core moves the entries.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSortingEnabled(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) {
        clearSelection();
        SortByHeaderClick(ASection);
        if (OnColumnClick)
            OnColumnClick(*this, ASection);
    });
    // Selection reports go out per changed row, as the list view reports items.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                for (const QModelIndex& index : ADeselected.indexes())
                    if (index.column() == 0)
                        HandleSelectItem(index.row(), false);
                for (const QModelIndex& index : ASelected.indexes())
                    if (index.column() == 0)
                        HandleSelectItem(index.row(), true);
            });
    RebuildHeader();
}

TFileListView::~TFileListView()
{
    // Readers are joined while the view is still whole; then the core's hooks
    // must not reach a half-destroyed view.
    StopReadOuts();
    IconIndexProvider = nullptr;
    SearchProgressFactory = nullptr;
}

void TFileListView::RebuildHeader()
{
    FModel->Reset(RowCount());
    for (std::size_t i = 0; i < ShownColumns.size(); ++i)
        setColumnWidth(static_cast<int>(i), ColumnInfos()[static_cast<std::size_t>(ShownColumns[i])].Width);
}

void TFileListView::DoRowCountChanged(std::int32_t ARowCount)
{
    FModel->Reset(ARowCount);
}

void TFileListView::DoColumnCaptionsChanged()
{
    if (!ShownColumns.empty())
        emit FModel->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(ShownColumns.size()) - 1);
}

TIntArray TFileListView::GetHeaderColumnWidths() const
{
    TIntArray widths;
    for (std::size_t i = 0; i < ShownColumns.size(); ++i)
        widths.push_back(columnWidth(static_cast<int>(i)));
    return widths;
}

void TFileListView::DoRebuildHeader(bool AFull)
{
    if (AFull) {
        RebuildHeader();
        return;
    }
    for (std::size_t i = 0; i < ShownColumns.size(); ++i)
        setColumnWidth(static_cast<int>(i), ColumnInfos()[static_cast<std::size_t>(ShownColumns[i])].Width);
}

void TFileListView::DoReadOutResults()
{
    // New results: the visible cells ask for their texts again.
    viewport()->update();
}

void TFileListView::dragEnterEvent(QDragEnterEvent* AEvent)
{
    if (CanAcceptItemDrag(AEvent->source() == this))
        QTableView::dragEnterEvent(AEvent);
    else
        AEvent->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (CanAcceptItemDrag(AEvent->source() == this))
        QTableView::dragMoveEvent(AEvent);
    else
        AEvent->ignore();
}

void TFileListView::dropEvent(QDropEvent* AEvent)
{
    const bool fromHere = AEvent->source() == this;
    TBooleanArray selected(static_cast<std::size_t>(std::max(RowCount(), 0)), false);
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < selected.size())
            selected[static_cast<std::size_t>(index.row())] = true;
    const int row = indexAt(AEvent->position().toPoint()).row();
    // The core moves the entries; the model moves nothing itself.
    AEvent->setDropAction(Qt::IgnoreAction);
    AEvent->accept();
    clearSelection();
    HandleItemDrop(fromHere, selected, row);
}

void TFileListView::DoBeginUpdate()
{
    setUpdatesEnabled(false);
}

void TFileListView::DoEndUpdate()
{
    setUpdatesEnabled(true);
}
