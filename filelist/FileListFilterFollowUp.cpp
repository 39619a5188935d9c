// The entries that the add filters, as they stand now, would refuse.

#include "filelist/FileListViewCore.h"

#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

bool TFileListViewCore::PassesFilters(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return true;
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    if (item.IsFolder ? !AddFolders : !AddFiles)
        return false;
    // The name as adding tested it: a folder's path may end in "/".
    if (!FFileNameFilter->AllowAllNames && !FFileNameFilter->Matches(item.FileName))
        return false;
    if (!item.IsFolder && !FFileExtensionFilter->AllowAllExtensions &&
        !FFileExtensionFilter->Matches(Utf8UpperCase(ExtractFileExtNoDot(item.FilePath)), false))
        return false;
    if (!AddHiddenFiles && item.Hidden)
        return false;
    if (AddOnlyTextFiles && !item.IsFolder) {
        // A file that cannot be read now is kept: one unreadable file must
        // not stop the follow-up for all the others.
        try {
            return !IsBinaryFile(item.FilePath);
        } catch (const EFileError&) {
            return true;
        }
    }
    return true;
}

bool TFileListViewCore::HasFilteredOutItems() const
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (!PassesFilters(i))
            return true;
    return false;
}

void TFileListViewCore::RemoveFilteredOut()
{
    // Every entry is decided before anything goes.
    std::vector<bool> candidates(FItems.size(), false);
    for (std::size_t n = 0; n < FItems.size(); ++n)
        candidates[n] = !PassesFilters(static_cast<std::int32_t>(n));
    RemoveEntries(candidates, false);
}
