// The list's view settings in one section of the settings document, and the
// fixed keys by which the settings and the output name the column kinds.
#include "filelist/FileListViewSettings.h"

#include "filelist/FileListViewCore.h"
#include "foundation/KelFileAndDirFuncs.h"

#include <array>

namespace {

// Keys of the kinds flvColName (1) to flvColStatus (69); the custom kinds
// carry their number.
constexpr std::array<const char*, flvColStatus + 1> kColumnKeys{{
    "unknown",
    "name",
    "ext",
    "type",
    "size",
    "date",
    "path",
    "folder",
    "numbering",
    "filecount_direct",
    "foldercount_direct",
    "filecount_all",
    "foldercount_all",
    "path_length",
    "folder_level",
    "folder_deepness",
    "volume_name",
    "date_modified",
    "date_accessed",
    "date_created",
    "text_encoding",
    "text_bom",
    "text_encodingwithbom",
    "text_linebreaktype",
    "text_linecount",
    "text_charcount",
    "text_wordcount",
    "image_width",
    "image_height",
    "image_aspectratio",
    "image_colordepth",
    "image_reshoriz",
    "image_resvert",
    "image_imgcount",
    "audio_artist",
    "audio_title",
    "audio_album",
    "audio_track",
    "audio_duration",
    "audio_year",
    "audio_genre",
    "audio_comment",
    "audio_samplerate",
    "audio_bitrate",
    "audio_channels",
    "video_width",
    "video_height",
    "video_aspectratio",
    "video_duration",
    "video_fps",
    "document_author",
    "document_title",
    "document_pagecount",
    "attribute_hidden",
    "attribute_readonly",
    "attribute_rating",
    "attribute_link",
    "checksum_md5",
    "checksum_crc32",
    "checksum_crc32b",
    "checksum_sha1",
    "checksum_sha224",
    "checksum_sha256",
    "checksum_sha384",
    "checksum_sha512",
    "combined_width",
    "combined_height",
    "combined_aspectratio",
    "combined_duration",
    "status",
}};

// These key names, together with kColumnKeys, are what existing settings documents contain;
// renaming any of them stops older values from loading.
const char* const kKeyFilterName = "filter_name";
const char* const kKeyFilterNameMatchCase = "filter_name_matchcase";
const char* const kKeyFilterNameRegEx = "filter_name_regex";
const char* const kKeyFilterExtension = "filter_extension";
const char* const kKeySubdirectories = "subdirectories";
const char* const kKeyHiddenFiles = "hiddenfiles";
const char* const kKeyFilterSingleFiles = "filtersinglefiles";
const char* const kKeyInitialDir = "initialdir_search";
const char* const kKeyOnlyTextFiles = "onlytextfiles";
const char* const kKeyColumns = "columns";
const char* const kKeyColumnWidths = "columnwidths";

// A Boolean key: only "1" and "0" change the value.
void ReadBoolKey(const TDocINI& ADoc, std::string_view ASection, std::string_view AKey, bool& AValue)
{
    std::string text;
    // A missing key, or any text other than "1" or "0" (for example "true"), leaves AValue as it
    // was.
    if (!ADoc.TryReadString(ASection, AKey, text))
        return;
    if (text == "1")
        AValue = true;
    else if (text == "0")
        AValue = false;
}

// "key=value" items joined by "|"; pieces without "=" give an empty key.
struct TKeyItem {
    std::string Key;
    std::string Value;
    // Lets callers reject pieces with no '=' at all, which would otherwise look like a key with an
    // empty value.
    bool HasEquals = false;
};

// Splits at the first '=' only: "name=1|a=b=c|x" gives {name, 1}, {a, b=c} and {x, "", no equals}.
std::vector<TKeyItem> SplitKeyItems(std::string_view AText)
{
    TStrArray pieces;
    SplitText(pieces, "|", AText);
    std::vector<TKeyItem> items;
    for (const auto& piece : pieces) {
        TKeyItem item;
        const auto eq = piece.find('=');
        item.HasEquals = eq != std::string::npos;
        item.Key = item.HasEquals ? piece.substr(0, eq) : piece;
        item.Value = item.HasEquals ? piece.substr(eq + 1) : std::string();
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

std::int32_t IntToGroupSortOrder(std::int32_t AValue)
{
    // Only 1 and 2 pass through unchanged; any other value, such as 5 or -1, becomes 0.
    return AValue == 1 || AValue == 2 ? AValue : 0;
}

std::string TFileListViewCore::ColumnTypeToKey(TFileListViewColumnType AColumnType, std::int32_t ANumber)
{
    switch (AColumnType) {
    // Custom kinds are keyed by prefix plus number: flvColCustomInt with number 7 becomes "int7".
    // For built-in kinds the number is ignored.
    case flvColCustomStr: return "str" + std::to_string(ANumber);
    case flvColCustomInt: return "int" + std::to_string(ANumber);
    case flvColCustomDynamicContent: return "dyn" + std::to_string(ANumber);
    default: break;
    }
    // Built-in kinds index kColumnKeys directly; flvColNone and values outside the table fall back
    // to "unknown".
    if (AColumnType > flvColNone && AColumnType <= flvColStatus)
        return kColumnKeys[static_cast<std::size_t>(AColumnType)];
    return "unknown";
}

bool TFileListViewCore::KeyToColumnType(std::string_view AKey, TFileListViewColumnType& AColumnType,
                                        std::int32_t& ANumber)
{
    // The outputs are reset first, so a failed parse leaves flvColNone and 0.
    AColumnType = flvColNone;
    ANumber = 0;
    // The scan starts at flvColName, so the key "unknown" at index 0 is never accepted.
    for (std::int32_t kind = flvColName; kind <= flvColStatus; ++kind)
        if (AKey == kColumnKeys[static_cast<std::size_t>(kind)]) {
            AColumnType = static_cast<TFileListViewColumnType>(kind);
            return true;
        }
    // A custom key needs a three-letter prefix and at least one more character: "str12" gives
    // flvColCustomStr with 12, while "str" alone fails.
    if (AKey.size() <= 3)
        return false;
    std::int32_t number = 0;
    if (!TryStrToInt32(AKey.substr(3), number))
        return false;
    const std::string_view prefix = AKey.substr(0, 3);
    if (prefix == "str")
        AColumnType = flvColCustomStr;
    else if (prefix == "int")
        AColumnType = flvColCustomInt;
    else if (prefix == "dyn")
        AColumnType = flvColCustomDynamicContent;
    else
        return false;
    ANumber = number;
    return true;
}

std::int32_t TFileListViewCore::AddColumnType(TFileListViewColumnTypeArr& AArray, TFileListViewColumnType AColumnType)
{
    AArray.push_back(AColumnType);
    // Returns the index of the appended kind.
    return static_cast<std::int32_t>(AArray.size() - 1);
}

std::int32_t TFileListViewCore::SetGroupingColumns(std::string_view AKey1, std::string_view AKey2,
                                                   std::string_view AKey3)
{
    GroupingColumns.clear();
    // Empty or unknown keys are skipped, so later keys move up; the custom number is dropped, and
    // only the kind is kept.
    for (std::string_view key : {AKey1, AKey2, AKey3}) {
        TFileListViewColumnType kind = flvColNone;
        std::int32_t number = 0;
        if (!key.empty() && KeyToColumnType(key, kind, number))
            AddColumnType(GroupingColumns, kind);
    }
    // Returns the index of the last grouping column, or -1 when no key was accepted.
    return static_cast<std::int32_t>(GroupingColumns.size()) - 1;
}

std::int32_t TFileListViewCore::FindColumnInfoIndex(TFileListViewColumnType AColumnType, std::int32_t ANumber) const
{
    // Both the kind and the number must match, so "str1" and "str2" find different entries.
    for (std::size_t i = 0; i < FColumnInfos.size(); ++i)
        if (FColumnInfos[i].ColumnType == AColumnType && FColumnInfos[i].Number == ANumber)
            return static_cast<std::int32_t>(i);
    return -1;
}

void TFileListViewCore::SaveSettings(TDocINI& ADoc, bool ASaveWidths, std::string_view ASection)
{
    // FFileNameFilter and FFileExtensionFilter are dereferenced without checks and must already
    // exist.
    const TFileNameFilterObj& nameFilter = *FFileNameFilter;
    ADoc.WriteString(ASection, kKeyFilterName, nameFilter.FilterStr);
    ADoc.WriteBool(ASection, kKeyFilterNameMatchCase, nameFilter.FilterStrMatchCase);
    ADoc.WriteBool(ASection, kKeyFilterNameRegEx, nameFilter.FilterStrIsRegex);
    ADoc.WriteString(ASection, kKeyFilterExtension, FFileExtensionFilter->GetExtensionsText(","));
    ADoc.WriteBool(ASection, kKeySubdirectories, SearchSubDirectories);
    ADoc.WriteBool(ASection, kKeyHiddenFiles, AddHiddenFiles);
    ADoc.WriteBool(ASection, kKeyFilterSingleFiles, ApplyFilterForSingleFiles);
    ADoc.WriteString(ASection, kKeyInitialDir, LastUsedFolder);
    // This key is written only when the option is shown, which mirrors the guarded read in
    // LoadSettings.
    if (ShowFilterOptOnlyTextFiles)
        ADoc.WriteBool(ASection, kKeyOnlyTextFiles, AddOnlyTextFiles);

    if (AllowColumnCustomization) {
        // The Visible flags are rebuilt from ShownColumns before writing, so the saved "=1"/"=0"
        // reflects what the header currently shows; out-of-range indexes are skipped.
        for (auto& info : FColumnInfos)
            info.Visible = false;
        for (std::int32_t index : ShownColumns)
            if (index >= 0 && static_cast<std::size_t>(index) < FColumnInfos.size())
                FColumnInfos[static_cast<std::size_t>(index)].Visible = true;
        std::string columns;
        // Columns are written in ColumnOrder, for example "name=1|size=1|date=0"; columns missing
        // from ColumnOrder are not saved, and an empty result writes no key.
        for (std::int32_t index : ColumnOrder) {
            if (index < 0 || static_cast<std::size_t>(index) >= FColumnInfos.size())
                continue;
            const auto& info = FColumnInfos[static_cast<std::size_t>(index)];
            if (!columns.empty())
                columns += '|';
            columns += ColumnTypeToKey(info.ColumnType, info.Number) + (info.Visible ? "=1" : "=0");
        }
        if (!columns.empty())
            ADoc.WriteString(ASection, kKeyColumns, columns);
    }

    if (ASaveWidths) {
        const TIntArray widths = GetHeaderColumnWidths();
        // The i-th header width is paired with ShownColumns[i], so the header has to list its
        // columns in ShownColumns order; extra entries on either side are ignored.
        for (std::size_t i = 0; i < widths.size() && i < ShownColumns.size(); ++i) {
            const auto index = ShownColumns[i];
            if (index >= 0 && static_cast<std::size_t>(index) < FColumnInfos.size())
                FColumnInfos[static_cast<std::size_t>(index)].Width = widths[i];
        }
        std::string text;
        // Only widths that differ from the default are written, such as "size=120", so columns at
        // their default width take any new default later.
        for (const auto& info : FColumnInfos) {
            if (info.Width == info.DefaultWidth)
                continue;
            if (!text.empty())
                text += '|';
            text += ColumnTypeToKey(info.ColumnType, info.Number) + "=" + std::to_string(info.Width);
        }
        if (!text.empty())
            ADoc.WriteString(ASection, kKeyColumnWidths, text);
    }
}

void TFileListViewCore::LoadSettings(const TDocINI& ADoc, std::string_view ASection)
{
    // Every read passes the current value as its default, so a missing key keeps the present
    // state.
    FFileExtensionFilter->SetExtensions(
        ADoc.ReadString(ASection, kKeyFilterExtension, FFileExtensionFilter->GetExtensionsText(",")));

    TFileNameFilterObj& nameFilter = *FFileNameFilter;
    // Both flags are gathered first so that SetFilter is called once with the text and both
    // options together.
    bool matchCase = nameFilter.FilterStrMatchCase;
    bool isRegEx = nameFilter.FilterStrIsRegex;
    ReadBoolKey(ADoc, ASection, kKeyFilterNameMatchCase, matchCase);
    ReadBoolKey(ADoc, ASection, kKeyFilterNameRegEx, isRegEx);
    nameFilter.SetFilter(ADoc.ReadString(ASection, kKeyFilterName, nameFilter.FilterStr), isRegEx, matchCase);

    ReadBoolKey(ADoc, ASection, kKeySubdirectories, SearchSubDirectories);
    ReadBoolKey(ADoc, ASection, kKeyHiddenFiles, AddHiddenFiles);
    ReadBoolKey(ADoc, ASection, kKeyFilterSingleFiles, ApplyFilterForSingleFiles);
    if (ShowFilterOptOnlyTextFiles)
        ReadBoolKey(ADoc, ASection, kKeyOnlyTextFiles, AddOnlyTextFiles);

    const std::string folder = ADoc.ReadString(ASection, kKeyInitialDir, "");
    // A stored folder that no longer exists is ignored, and LastUsedFolder keeps its value.
    if (!folder.empty() && FolderExistsByFind(folder))
        LastUsedFolder = folder;

    bool columnsAccepted = false;
    const std::string columns = AllowColumnCustomization ? ADoc.ReadString(ASection, kKeyColumns, "") : "";
    if (!columns.empty()) {
        TIntArray order;
        // Marks the columns already placed, both to ignore duplicates and to find the selectable
        // columns the text did not name.
        std::vector<bool> inOrder(FColumnInfos.size(), false);
        for (const auto& item : SplitKeyItems(columns)) {
            std::int32_t visible = 0;
            TFileListViewColumnType kind = flvColNone;
            std::int32_t number = 0;
            // A piece is skipped when it has no '=', an empty or non-integer value, or an unknown
            // key; any value other than 1 (for example "2") makes the column hidden.
            if (!item.HasEquals || item.Value.empty() || !TryStrToInt32(item.Value, visible) ||
                !KeyToColumnType(item.Key, kind, number))
                continue;
            const std::int32_t index = FindColumnInfoIndex(kind, number);
            // Columns this list does not have, or that cannot be selected, are skipped.
            if (index < 0 || !FColumnInfos[static_cast<std::size_t>(index)].Selectable)
                continue;
            // A column named twice keeps its first place.
            if (inOrder[static_cast<std::size_t>(index)])
                continue;
            order.push_back(index);
            inOrder[static_cast<std::size_t>(index)] = true;
            FColumnInfos[static_cast<std::size_t>(index)].Visible = visible == 1;
            columnsAccepted = true;
        }
        // Nothing changes unless at least one piece was accepted; unnamed selectable columns are
        // appended in index order and keep their current Visible flag. With name(0), size(1) and
        // date(2), "date=1|name=0" gives the order [2,0,1].
        if (columnsAccepted) {
            for (std::size_t i = 0; i < FColumnInfos.size(); ++i)
                if (FColumnInfos[i].Selectable && !inOrder[i])
                    order.push_back(static_cast<std::int32_t>(i));
            ColumnOrder = order;
            ShownColumns.clear();
            for (std::size_t p = 0; p < order.size(); ++p) {
                auto& info = FColumnInfos[static_cast<std::size_t>(order[p])];
                // Positions are renumbered from 0 in the new order, so they stay contiguous.
                info.Position = static_cast<std::int32_t>(p);
                if (info.Visible)
                    ShownColumns.push_back(order[p]);
            }
            DoShownColumnsLoaded();
        }
    }

    bool widthsSet = false;
    // Widths apply to any known column, selectable or not, and the value is not range-checked.
    for (const auto& item : SplitKeyItems(ADoc.ReadString(ASection, kKeyColumnWidths, ""))) {
        std::int32_t width = 0;
        TFileListViewColumnType kind = flvColNone;
        std::int32_t number = 0;
        if (!item.HasEquals || !TryStrToInt32(item.Value, width) || !KeyToColumnType(item.Key, kind, number))
            continue;
        const std::int32_t index = FindColumnInfoIndex(kind, number);
        if (index < 0)
            continue;
        FColumnInfos[static_cast<std::size_t>(index)].Width = width;
        widthsSet = true;
    }

    // A changed column set triggers a full header rebuild; widths alone trigger the lighter
    // rebuild, and if neither changed the header is left alone.
    if (columnsAccepted)
        DoRebuildHeader(true);
    else if (widthsSet)
        DoRebuildHeader(false);
}

void TFileListViewCore::ApplyDefaultColumnSet()
{
    // Selectable columns placed by their default positions; a later column
    // on the same position takes the place.
    std::vector<std::int32_t> slots(FColumnInfos.size(), -1);
    // Negative or too-large default positions are ignored. When two columns share a position, the
    // later index wins and the earlier one is left out of ColumnOrder entirely.
    for (std::size_t i = 0; i < FColumnInfos.size(); ++i) {
        const auto& info = FColumnInfos[i];
        if (info.Selectable && info.DefaultPosition >= 0 &&
            static_cast<std::size_t>(info.DefaultPosition) < FColumnInfos.size())
            slots[static_cast<std::size_t>(info.DefaultPosition)] = static_cast<std::int32_t>(i);
    }
    ColumnOrder.clear();
    ShownColumns.clear();
    // Empty slots are skipped, so Position stays contiguous even when the default positions have
    // gaps.
    for (std::int32_t index : slots) {
        if (index < 0)
            continue;
        auto& info = FColumnInfos[static_cast<std::size_t>(index)];
        info.Visible = info.DefaultVisible;
        info.Position = static_cast<std::int32_t>(ColumnOrder.size());
        ColumnOrder.push_back(index);
        if (info.Visible)
            ShownColumns.push_back(index);
    }
}

void TFileListViewCore::ResetSettings()
{
    SearchSubDirectories = true;
    AddHiddenFiles = false;
    ApplyFilterForSingleFiles = false;
    AddOnlyTextFiles = AddOnlyTextFilesDefault;
    FFileExtensionFilter->ResetExtensions();
    FFileNameFilter->ResetFilter();
    bool widthChanged = false;
    for (auto& info : FColumnInfos) {
        // Whether any width differed is recorded before the widths are overwritten, so the header
        // is rebuilt only if needed.
        widthChanged = widthChanged || info.Width != info.DefaultWidth;
        info.Width = info.DefaultWidth;
    }
    if (AllowColumnCustomization) {
        // With customization allowed, the default column set is always restored and the header
        // fully rebuilt, whether or not anything changed.
        ApplyDefaultColumnSet();
        DoRebuildHeader(true);
        // Checksum columns the default set shows get their digests.
        if (ReadOutCheckSums)
            StartReadOutCheckSums(true);
    } else if (widthChanged) {
        // Without customization, only the widths can differ, so the lighter rebuild runs, and only
        // when some width actually changed.
        DoRebuildHeader(false);
    }
}
