// Removing entries and the list's selection. A removal decides every entry
// first (the selection read once, OnDeleteItem asked per candidate) and only
// then compacts the entry array in one pass, so a handler that throws leaves
// the list whole. Records never move: kept entries keep their record indexes.

#include "filelist/FileListViewCore.h"

#include "foundation/KelFileAndDirFuncs.h"

#include <algorithm>

namespace {

// Update block of the rows for a scope.
class TRemovalUpdate {
public:
    // Opens an update block on construction and closes it once, by End or by the destructor, so an
    // exception from OnDeleteItem or ApplyFilter still ends the block.
    explicit TRemovalUpdate(TFileListViewCore& AList) : FList(AList) { FList.BeginUpdate(); }
    ~TRemovalUpdate() { End(); }
    TRemovalUpdate(const TRemovalUpdate&) = delete;
    TRemovalUpdate& operator=(const TRemovalUpdate&) = delete;
    void End()
    {
        // FOpen makes End idempotent: after an explicit End the destructor's call does nothing, so
        // EndUpdate runs once per BeginUpdate.
        if (FOpen) {
            FOpen = false;
            FList.EndUpdate();
        }
    }

private:
    TFileListViewCore& FList;
    bool FOpen = true;
};

} // namespace

// --- Selection ---------------------------------------------------------------------

void TFileListViewCore::DoGetRowSelection(TBooleanArray& ARows) const
{
    // A negative row count counts as zero. Only the overlap of rows and flags is copied, and the
    // rest stays false: with 5 rows and 3 flags, rows 3 and 4 read unselected, and flags past the
    // row count are ignored.
    const auto rows = static_cast<std::size_t>(std::max(RowCount(), 0));
    ARows.assign(rows, false);
    std::copy_n(SelectedRows.begin(), std::min(rows, SelectedRows.size()), ARows.begin());
}

std::int32_t TFileListViewCore::GetFirstSelectedRow() const
{
    // Scans only rows that have both a row and a flag; returns -1 when no row is selected.
    const auto rows = std::min(static_cast<std::size_t>(std::max(RowCount(), 0)), SelectedRows.size());
    for (std::size_t r = 0; r < rows; ++r)
        if (SelectedRows[r])
            return static_cast<std::int32_t>(r);
    return -1;
}

void TFileListViewCore::DoSelectAll()
{
    // Flags are sized to the current row count; rows added later read as unselected, because
    // DoGetRowSelection pads with false.
    SelectedRows.assign(static_cast<std::size_t>(std::max(RowCount(), 0)), true);
}

void TFileListViewCore::DoClearSelection()
{
    // An empty flag array means nothing is selected, since readers pad missing flags with false.
    SelectedRows.clear();
}

TBooleanArray TFileListViewCore::GetRowSelection() const
{
    TBooleanArray rows;
    DoGetRowSelection(rows);
    // Ensures the result has exactly one flag per row, whatever DoGetRowSelection filled.
    rows.resize(static_cast<std::size_t>(std::max(RowCount(), 0)), false);
    return rows;
}

TIntArray TFileListViewCore::GetSelectedEntries() const
{
    const TBooleanArray rows = GetRowSelection();
    TIntArray entries;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r]) {
            const std::int32_t entry = GetEntryIndexOfRow(static_cast<std::int32_t>(r));
            // Rows that map to no entry are skipped.
            if (entry >= 0)
                entries.push_back(entry);
        }
    // Filtered rows are in entry order already; a sort keeps that promise.
    if (FilterOn)
        std::sort(entries.begin(), entries.end());
    return entries;
}

bool TFileListViewCore::GetSelectedItemInfo(std::string& AFileName, std::int32_t& AID, std::int32_t& AIndex,
                                            std::int32_t& ARow) const
{
    // The outputs are reset first, so a false return leaves an empty name, ID 0 and index and row
    // -1.
    AFileName.clear();
    AID = 0;
    AIndex = -1;
    ARow = -1;
    const std::int32_t row = GetFirstSelectedRow();
    const std::int32_t entry = GetEntryIndexOfRow(row);
    if (entry < 0)
        return false;
    // Only the first selected row counts; other selected rows are ignored.
    const auto& item = FItems[static_cast<std::size_t>(entry)];
    AFileName = item.FilePath;
    AID = item.ID;
    AIndex = entry;
    ARow = row;
    return true;
}

std::string TFileListViewCore::GetContainingFolder(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    const auto& item = FItems[static_cast<std::size_t>(AIndex)];
    std::string_view path = item.FilePath;
    // A folder's trailing slash is dropped first: "/a/b/" becomes "/a/b" and yields "/a", and "/x"
    // yields "/". A lone "/" keeps its slash and yields "/". A path without any slash yields an
    // empty text.
    if (item.IsFolder && path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    // The root keeps its only delimiter.
    return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

void TFileListViewCore::CloseCellEditor()
{
    // Does nothing unless a cell is being edited.
    if (!Editing)
        return;
    EditCellInfo = TFileListViewCellInfo();
    Editing = false;
}

// --- Removing ----------------------------------------------------------------------

void TFileListViewCore::CompactEntries(const std::vector<bool>& AGoes)
{
    // ContentChanged runs even when no flag is set. AGoes needs a flag for every entry. In a
    // single pass, kept entries move forward and newIndex maps old to new indexes, with -1 for
    // removed ones: goes {F,T,F} gives newIndex {0,-1,1}.
    ContentChanged();
    const std::size_t count = FItems.size();
    std::vector<std::int32_t> newIndex(count, -1);
    std::size_t kept = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (AGoes[n]) {
            if (CollectFilesRemoved)
                RemovedPaths.push_back(std::move(FItems[n].FilePath));
            continue;
        }
        if (kept != n)
            FItems[kept] = std::move(FItems[n]);
        newIndex[n] = static_cast<std::int32_t>(kept++);
    }
    // Drops the moved-from tail.
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(kept), FItems.end());
    if (kept != count) {
        // The path index holds entry indexes: the next duplicate test builds it again.
        RebuildDuplicateIndex();
        // A kept entry took the number of one removed, or the next one added
        // takes it.
        ++FOrderGeneration;
    }

    // Keeps the order of the surviving indexes and drops removed or out-of-range ones: {2,1} with
    // newIndex {0,-1,1} becomes {1}.
    const auto remap = [&newIndex](TIntArray& AIndexes) {
        TIntArray mapped;
        mapped.reserve(AIndexes.size());
        for (std::int32_t index : AIndexes)
            if (index >= 0 && static_cast<std::size_t>(index) < newIndex.size() &&
                newIndex[static_cast<std::size_t>(index)] >= 0)
                mapped.push_back(newIndex[static_cast<std::size_t>(index)]);
        AIndexes.swap(mapped);
    };
    remap(RecentlyAdded);
    // The filter's verdict on a kept entry does not change by removing others.
    remap(FilteredIndexes);
    // Becomes -1 when that entry was removed or lies past the array.
    if (LastSelectedIndex >= 0)
        LastSelectedIndex = static_cast<std::size_t>(LastSelectedIndex) < newIndex.size()
                                ? newIndex[static_cast<std::size_t>(LastSelectedIndex)]
                                : -1;
}

void TFileListViewCore::RemoveEntries(const std::vector<bool>& ACandidates, bool AFromSelection)
{
    const std::size_t count = FItems.size();
    // Extra candidate flags are cut off, and missing ones count as kept.
    std::vector<bool> goes(ACandidates);
    goes.resize(count, false);
    TRemovalUpdate update(*this);
    if (OnDeleteItem) {
        // Rows of the entries, for the handler: -1 for an entry the filter hides.
        std::vector<std::int32_t> rowOf;
        if (FilterOn) {
            rowOf.assign(count, -1);
            for (std::size_t r = 0; r < FilteredIndexes.size(); ++r) {
                const std::int32_t entry = FilteredIndexes[r];
                if (entry >= 0 && static_cast<std::size_t>(entry) < count)
                    rowOf[static_cast<std::size_t>(entry)] = static_cast<std::int32_t>(r);
            }
        }
        // The size check stops the loop from reading past the array if a handler shrinks the list.
        for (std::size_t n = 0; n < count && n < FItems.size(); ++n) {
            if (!goes[n])
                continue;
            // Each entry is removed unless the handler sets canDelete to false.
            bool canDelete = true;
            const auto index = static_cast<std::int32_t>(n);
            // Without the filter, row and entry index are the same number.
            OnDeleteItem(*this, FilterOn ? rowOf[n] : index, index, FItems[n].ID, canDelete);
            goes[n] = canDelete;
        }
    }
    // Flags no longer fit a list a handler changed: nothing is removed then.
    if (FItems.size() == count)
        CompactEntries(goes);
    std::exception_ptr filterError;
    if (FilterOn) {
        try {
            ApplyFilter();
        } catch (...) {
            // The mapped filter result stands; the error follows the removal.
            filterError = std::current_exception();
        }
    }
    // Only a removal from the selection clears the selection, and it does so, together with the
    // refresh, inside the update block; other removals end the block first and then refresh.
    if (AFromSelection) {
        DoClearSelection();
        RefreshItems();
        update.End();
    } else {
        update.End();
        RefreshItems();
    }
    // Runs before the filter error is rethrown, so OnDeletionDone still fires and RemovedPaths is
    // emptied.
    EndRemoving();
    if (filterError)
        std::rethrow_exception(filterError);
}

void TFileListViewCore::RemoveItems(bool ANotSelected)
{
    const TBooleanArray rows = GetRowSelection();
    const auto selected = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), true));
    // With nothing selected nothing is removed, even when ANotSelected asks for the unselected
    // rows.
    if (selected == 0)
        return;
    // When every entry is selected and no handler can veto, the per-entry pass is skipped.
    if (!ANotSelected && !OnDeleteItem && selected == FItems.size()) {
        RemoveAll();
        return;
    }
    // Selection removal touches the shown rows only.
    std::vector<bool> candidates(FItems.size(), false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Picks the selected rows when ANotSelected is false and the unselected rows when it is
        // true.
        if (rows[r] != ANotSelected) {
            const std::int32_t entry = GetEntryIndexOfRow(static_cast<std::int32_t>(r));
            if (entry >= 0)
                candidates[static_cast<std::size_t>(entry)] = true;
        }
    }
    RemoveEntries(candidates, true);
}

void TFileListViewCore::RemoveAll()
{
    // No handler is asked here; the emptied list then makes EndRemoving reset the records.
    if (CollectFilesRemoved)
        for (auto& item : FItems)
            RemovedPaths.push_back(std::move(item.FilePath));
    FItems.clear();
    DoClearSelection();
    RefreshItems();
    EndRemoving();
}

void TFileListViewCore::RemoveFilesOrFolders(bool ARemoveFiles, bool ARemoveFolders)
{
    std::vector<bool> candidates(FItems.size(), false);
    for (std::size_t n = 0; n < FItems.size(); ++n)
        candidates[n] = FItems[n].IsFolder ? ARemoveFolders : ARemoveFiles;
    RemoveEntries(candidates, false);
}

void TFileListViewCore::RemoveByStatus(std::int32_t AStatus, bool AEqual)
{
    std::vector<bool> candidates(FItems.size(), false);
    for (std::size_t n = 0; n < FItems.size(); ++n)
        candidates[n] = (FItems[n].Status == AStatus) == AEqual;
    RemoveEntries(candidates, false);
}

void TFileListViewCore::EndRemoving()
{
    // Once the list is empty, the bloom filter and every record array start over.
    if (FItems.empty()) {
        FBloomFilter->Clear();
        ClearRecordArrays();
    }
    // The guard empties RemovedPaths after OnDeletionDone returns or throws, so the paths can be
    // read only during that call.
    struct TEmptyAfter {
        TStrArray& Paths;
        ~TEmptyAfter() { Paths.clear(); }
    } emptyAfter{RemovedPaths};
    if (OnDeletionDone)
        OnDeletionDone(*this);
}

void TFileListViewCore::SetFileLimit(std::int32_t AValue)
{
    if (AValue == FileLimit)
        return;
    FileLimit = AValue;
    // The new limit is stored even when nothing is cut: nothing is removed for values of 0 or
    // less, or for values not below the entry count. With 10 entries and a limit of 4, entries 4
    // to 9 go.
    if (AValue <= 0 || AValue >= GetItemCount())
        return;
    std::vector<bool> goes(FItems.size(), false);
    std::fill(goes.begin() + AValue, goes.end(), true);
    // The cut is silent: nothing is collected as removed.
    const bool collect = CollectFilesRemoved;
    // Collection is switched off only for this compaction and then restored to its previous value.
    CollectFilesRemoved = false;
    CompactEntries(goes);
    CollectFilesRemoved = collect;
}
