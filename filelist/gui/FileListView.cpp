#include "filelist/gui/FileListView.h"

#include "controls/CellTextDelegate.h"
#include "controls/KelControlHelpers.h"
#include "controls/KelMonospaceFont.h"
#include "controls/KelSysIcons.h"
#include "desktop/DesktopOpen.h"
#include "filelist/gui/KelProgressDialogs.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPrinter>

#include <algorithm>
#include <utility>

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
    return AParent.isValid() ? 0 : FColumnCount;
}

QVariant TFileListViewModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    // Painting must go on whatever a text routine or a dynamic column's
    // handler throws: the cell stays empty.
    try {
        const TFileListViewColumnInfo* info = FList.ShownColumnInfo(AIndex.column());
        if (!info)
            return {};
        switch (ARole) {
        case Qt::DisplayRole:
            return CellDisplayText(FList.GetRowCellText(AIndex.row(), AIndex.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToQt(info->Alignment));
        case Qt::DecorationRole: {
            if (AIndex.column() != 0 || !FList.ShowFileIcons)
                return {};
            const std::int32_t entry = FList.GetEntryIndexOfRow(AIndex.row());
            if (entry < 0)
                return {};
            const std::int32_t icon = std::as_const(FList).Items()[static_cast<std::size_t>(entry)].IconIndex;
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
    const TFileListViewColumnInfo* info =
        AOrientation == Qt::Horizontal ? FList.ShownColumnInfo(ASection) : nullptr;
    if (!info)
        return {};
    if (ARole == Qt::DisplayRole)
        return Q(info->Caption);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(ToQt(info->Alignment));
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

QMimeData* TFileListViewModel::mimeData(const QModelIndexList& AIndexes) const
{
    if (AIndexes.isEmpty())
        return nullptr;
    // Only the format, so that the view accepts the drop.
    auto* data = new QMimeData;
    const QStringList types = mimeTypes();
    if (!types.isEmpty())
        data->setData(types.first(), QByteArray());
    return data;
}

void TFileListViewModel::Reset(std::int32_t ARowCount)
{
    // Like an owner-data list view told a new count: rows come or go at the
    // end and every row is asked again. No model reset, so the header keeps
    // its widths and the view its scroll position.
    ARowCount = std::max(ARowCount, 0);
    if (ARowCount > FRowCount) {
        beginInsertRows(QModelIndex(), FRowCount, ARowCount - 1);
        FRowCount = ARowCount;
        endInsertRows();
    } else if (ARowCount < FRowCount) {
        beginRemoveRows(QModelIndex(), ARowCount, FRowCount - 1);
        FRowCount = ARowCount;
        endRemoveRows();
    }
    if (FRowCount > 0 && FColumnCount > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, FColumnCount - 1));
}

void TFileListViewModel::SetColumnCount(std::int32_t AColumnCount)
{
    AColumnCount = std::max(AColumnCount, 0);
    if (AColumnCount > FColumnCount) {
        beginInsertColumns(QModelIndex(), FColumnCount, AColumnCount - 1);
        FColumnCount = AColumnCount;
        endInsertColumns();
    } else if (AColumnCount < FColumnCount) {
        beginRemoveColumns(QModelIndex(), AColumnCount, FColumnCount - 1);
        FColumnCount = AColumnCount;
        endRemoveColumns();
    }
}

// --- View ------------------------------------------------------------------------

TFileListView::TFileListView(QWidget* AParent)
    : QTableView(AParent), FSysIcons(std::make_unique<TSysIconsImageList>()), FModel(new TFileListViewModel(*this))
{
    setModel(FModel);
    // A cell's text is laid out on each paint only as far as the cell shows it.
    setItemDelegate(new TCellTextDelegate(this));
    Opener = &OpenWithItsProgram;
    // The text-style picture and print need a fixed-pitch font; a NUL character marks "none installed".
    ExportFormatInfo.MonospaceFontName = GetMonospaceFontName(std::string(1, '\0'));
    SearchProgressFactory = [] { return std::make_unique<TFileSearchProgressObj>(); };
    NewOutputProgress = [this] {
        auto progress = std::make_unique<TOutputProgressObj>(1);
        progress->StrCaption = Texts.PopUpExport;
        progress->StrCancel = Texts.Cancel;
        return progress;
    };
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrow keys move within it.
    setTabKeyNavigation(false);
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
    // Selection reports go out per changed row, as the list view reports
    // items; the ranges are walked, never a list of every selected cell.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                if (!OnSelectFileListItem)
                    return;
                for (const QItemSelectionRange& range : ADeselected)
                    if (range.left() == 0)
                        for (int row = range.top(); row <= range.bottom(); ++row)
                            HandleSelectItem(row, false);
                for (const QItemSelectionRange& range : ASelected)
                    if (range.left() == 0)
                        for (int row = range.top(); row <= range.bottom(); ++row)
                            HandleSelectItem(row, true);
            });
    // Dragging a column divider ends an in-place edit, as scrolling does.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CloseCellEditor(); });
    setContextMenuPolicy(Qt::DefaultContextMenu);
    RebuildHeader();
    FModel->Reset(RowCount());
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
    DoUpdateColumns(true, true, true);
}

void TFileListView::DoUpdateColumns(bool ACaptions, bool AWidths, bool AStructure)
{
    const auto shown = static_cast<std::int32_t>(ShownColumns.size());
    const int before = FModel->columnCount();
    if (AStructure)
        FModel->SetColumnCount(shown);
    const int count = std::min(FModel->columnCount(), static_cast<int>(shown));
    const auto infoWidth = [this](int AColumn) {
        const TFileListViewColumnInfo* info = ShownColumnInfo(AColumn);
        return info ? info->Width : 0;
    };
    // Captions and alignments are read from the column infos when painted.
    if ((ACaptions || AStructure) && count > 0)
        emit FModel->headerDataChanged(Qt::Horizontal, 0, count - 1);
    if (AWidths) {
        TIntArray widths;
        for (int c = 0; c < count; ++c)
            widths.push_back(infoWidth(c));
        if (ColumnAutoSize)
            widths = AutoSizeColumnWidths(widths, width());
        for (int c = 0; c < count; ++c)
            setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    } else {
        // Appended columns get their widths in any case.
        for (int c = before; c < count; ++c)
            setColumnWidth(c, infoWidth(c));
    }
    if (ACaptions || AWidths || AStructure)
        WidenColumnsToCaptions(count);
    viewport()->update();
}

void TFileListView::WidenColumnsToCaptions(int ACount)
{
    // A caption wider than its column is cut, on the left when it is right-aligned.
    for (int c = 0; c < ACount; ++c) {
        const int needed = horizontalHeader()->sectionSizeHint(c);
        if (columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

void TFileListView::DoRowCountChanged(std::int32_t ARowCount)
{
    FModel->Reset(ARowCount);
}

void TFileListView::DoColumnCaptionsChanged()
{
    if (ShownColumns.empty())
        return;
    emit FModel->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(ShownColumns.size()) - 1);
    WidenColumnsToCaptions(std::min(FModel->columnCount(), static_cast<int>(ShownColumns.size())));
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
    DoUpdateColumns(AFull, true, AFull);
}

void TFileListView::DoReadOutResults()
{
    ++FReadOutResults;
    // New results: the visible cells ask for their texts again.
    viewport()->update();
}

bool TFileListView::IsDropFromOutside(const QDropEvent* AEvent) const
{
    // Files from other programs; never while a folder search or an output runs.
    return AEvent->source() != this && !FolderSearchRunning() && !OutputRunning() && AEvent->mimeData() &&
           AEvent->mimeData()->hasFormat(QStringLiteral("text/uri-list")) &&
           (AEvent->possibleActions() & Qt::CopyAction);
}

void TFileListView::dragEnterEvent(QDragEnterEvent* AEvent)
{
    if (IsDropFromOutside(AEvent)) {
        // A copy, never a move: a move tells the source to delete its files.
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else if (CanAcceptItemDrag(AEvent->source() == this)) {
        QTableView::dragEnterEvent(AEvent);
    } else {
        AEvent->ignore();
    }
}

void TFileListView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (IsDropFromOutside(AEvent)) {
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else if (CanAcceptItemDrag(AEvent->source() == this)) {
        QTableView::dragMoveEvent(AEvent);
    } else {
        AEvent->ignore();
    }
}

void TFileListView::dropEvent(QDropEvent* AEvent)
{
    // A drag accepted before an output's progress window came up drops all
    // the same: the entries stay as the output walks them.
    if (OutputRunning()) {
        AEvent->ignore();
        return;
    }
    if (IsDropFromOutside(AEvent)) {
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
        const TStrArray paths = PathsFromUriList(AEvent->mimeData()->data(QStringLiteral("text/uri-list")));
        AddDroppedFiles(paths, true);
        return;
    }
    const bool fromHere = AEvent->source() == this;
    const TBooleanArray selected = GetRowSelection();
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

void AddPathsReportingEach(TFileListView& AList, const TStrArray& APaths,
                           const std::function<void(const std::exception_ptr&)>& AOnError)
{
    AList.BeginUpdate();
    for (const auto& path : APaths) {
        try {
            AList.AddFile(path, false);
        } catch (...) {
            if (AOnError)
                AOnError(std::current_exception());
        }
    }
    AList.EndUpdate();
    AList.EndAdding();
}
