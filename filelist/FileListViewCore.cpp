#include "filelist/FileListViewCore.h"

#include "filelist/FileListReadOutState.h"

#include "filelist/KelFileFinderObjects.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformLinks.h"
#include "platform/PlatformUserFolders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kInitialBloomBits = 4027;
constexpr std::int32_t kInitialBloomThreshold = 3500;

bool Contains(std::string_view AText, std::string_view APattern)
{
    return AText.find(APattern) != std::string_view::npos;
}

void ReplaceFirst(std::string& AText, std::string_view APattern, std::string_view AReplacement)
{
    const auto pos = AText.find(APattern);
    if (pos != std::string::npos)
        AText.replace(pos, APattern.size(), AReplacement);
}

// The name part of a path; a trailing "/" does not hide a folder's name.
std::string NamePart(std::string_view APath)
{
    while (APath.size() > 1 && APath.back() == '/')
        APath.remove_suffix(1);
    if (APath == "/")
        return std::string();
    const auto slash = APath.rfind('/');
    return std::string(slash == std::string_view::npos ? APath : APath.substr(slash + 1));
}

TDateTime LocalTime(const TPlatformTime& ATime)
{
    return ATime.Valid ? UnixTimeToLocalDateTime(ATime.Seconds, ATime.NanoSeconds) : 0.0;
}

const std::string kVideoRecordExts[] = {"AVI", "MP4", "FLV", "M4V", "F4V", "MOV"};

template <std::size_t N>
bool OneOf(const std::string& AText, const std::string (&AList)[N])
{
    for (const auto& s : AList)
        if (s == AText)
            return true;
    return false;
}

// Appends a new, not yet read record for a path and gives its index.
template <typename TRecord>
std::int32_t AppendRecord(TLargeArray<TRecord>& ARecords, TRecord ARecord)
{
    ARecords.push_back(std::move(ARecord));
    return static_cast<std::int32_t>(ARecords.size() - 1);
}

// The record shares the entry's path text.
template <typename TRecord>
std::int32_t AppendRecord(TLargeArray<TRecord>& ARecords, const TSharedText& APath)
{
    TRecord record;
    record.FilePath = APath;
    return AppendRecord(ARecords, std::move(record));
}

// Doubles the capacity of a full array. The new block's memory is made
// ready in steps of AStepBytes, elements made there and dropped again, with
// ABetween run after each step; the array itself stays whole and usable
// until its entries move over at the end, so ABetween may read it. Making a
// large block's pages ready is what takes long, not the move.
template <typename TArray, typename TBetween>
void GrowInSteps(TArray& AArray, std::size_t AStepBytes, TBetween&& ABetween)
{
    using TElement = typename TArray::value_type;
    const std::size_t step = std::max<std::size_t>(AStepBytes / sizeof(TElement), 1);
    const std::size_t size = AArray.size();
    TArray grown;
    grown.reserve(std::max(AArray.capacity() * 2, size + 1));
    while (grown.size() < AArray.size()) {
        grown.resize(std::min(AArray.size(), grown.size() + step));
        ABetween();
    }
    // Emptied or shrunk meanwhile (Remove All): it keeps what it has.
    if (AArray.size() < size)
        return;
    grown.clear();
    // Still right when ABetween changed the array.
    grown.insert(grown.end(), std::make_move_iterator(AArray.begin()), std::make_move_iterator(AArray.end()));
    AArray.swap(grown);
}

} // namespace

// An update block of the rows for the lifetime of a scope.
class TUpdateScope {
public:
    explicit TUpdateScope(TFileListViewCore& AList) : FList(AList) { FList.BeginUpdate(); }
    ~TUpdateScope() { FList.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TFileListViewCore& FList;
};

// What the adding procedure knows of a directory entry.
struct TFileListViewCore::TEntryFacts {
    bool IsFolder = false;
    bool Hidden = false;
    bool ReadOnly = false;
    std::int64_t Size = 0;
    TPlatformTime Modified, Accessed, Created;

    static TEntryFacts From(const std::string& AName, const TPlatformFileInfo& AInfo)
    {
        TEntryFacts f;
        f.IsFolder = AInfo.Kind == pfkFolder;
        f.Hidden = IsHiddenName(AName);
        f.ReadOnly = (AInfo.Mode & S_IWUSR) == 0;
        f.Size = static_cast<std::int64_t>(AInfo.Size);
        f.Modified = AInfo.ModifyTime;
        f.Accessed = AInfo.AccessTime;
        f.Created = AInfo.BirthTime;
        return f;
    }
};

std::string BuildListDateFormat(std::string_view AShortDateFormat, std::string_view ALongTimeFormat)
{
    std::string format = AsciiLowerCase(std::string(AShortDateFormat) + " " + std::string(ALongTimeFormat));
    if (!Contains(format, "dd"))
        ReplaceFirst(format, "d", "dd");
    if (!Contains(format, "mm"))
        ReplaceFirst(format, "m", "mm");
    if (!Contains(format, "yyyy")) {
        if (Contains(format, "yy"))
            ReplaceFirst(format, "yy", "yyyy");
        else
            ReplaceFirst(format, "y", "yyyy");
    }
    return format;
}

// --- Construction ------------------------------------------------------------

TFileListViewCore::TFileListViewCore()
    : FColumnInfos(MakeRegisteredColumnInfos()),
      FFileExtensionFilter(std::make_unique<TFileExtensionFilterObj>("", "")),
      FFileNameFilter(std::make_unique<TFileNameFilterObj>("", false, true)),
      FBloomFilter(std::make_unique<TBloomFilter>(kInitialBloomBits)),
      FBloomThreshold(kInitialBloomThreshold)
{
    FReadOut = std::make_unique<TReadOutState>();
    AudioReaderFactory = AudioInfoReaderFactory();
    VideoReaderFactory = ::VideoReaderFactory();
    ImageReaderFactory = ::ImageReaderFactory();
    DocumentReaderFactory = ::DocumentReaderFactory();
    AttributeReaderFactory = ::AttributeReaderFactory();
    TextInfoReaderFactory = TextReaderFactory();
    VolumeInfoReaderFactory = VolumeReaderFactory();
    CheckSumHasher = FileCheckSumHasher();
    ReadOutTickCount = SteadyTickCount();
    // Nothing used yet: the dialogs start in the user's home folder.
    LastUsedFolder = PlatformHomeFolder();
    DateFormat = BuildListDateFormat(FormatSettings.ShortDateFormat, FormatSettings.LongTimeFormat);
    ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(FColumnInfos.size()); ++i)
        ColumnOrder.push_back(i);
    for (TFileListViewColumnType kind : {flvColName, flvColDate, flvColSize, flvColPath})
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(FColumnInfos.size()); ++i)
            if (FColumnInfos[static_cast<std::size_t>(i)].ColumnType == kind)
                ShownColumns.push_back(i);
    for (std::int32_t c = 0; c <= 12; ++c) {
        GetFileTypeCategoryDefaultName(c, false, Texts.TypeNames[static_cast<std::size_t>(c)]);
        GetFileTypeCategoryDefaultName(c, true, Texts.TypeNamesPlural[static_cast<std::size_t>(c)]);
    }
    InitExportFormatInfo();
    ResetSettings();
    StoreReadOutBaseFlags();
}

TFileListViewCore::~TFileListViewCore()
{
    // No reader may hand over to a list that is gone.
    StopReadOuts();
}

// --- Rows ----------------------------------------------------------------------

void TFileListViewCore::BeginUpdate()
{
    if (FUpdateDepth++ == 0)
        DoBeginUpdate();
}

void TFileListViewCore::EndUpdate()
{
    if (FUpdateDepth > 0 && --FUpdateDepth == 0)
        DoEndUpdate();
}

std::int32_t TFileListViewCore::RowCount() const
{
    return FilterOn ? static_cast<std::int32_t>(FilteredIndexes.size()) : GetItemCount();
}

void TFileListViewCore::RefreshItems()
{
    ContentChanged();
    if (FItems.empty()) {
        // Entries added from now on take the numbers of those gone.
        ++FOrderGeneration;
        FPathIndex.Clear();
        FPathIndexValid = false;
        // Results still on their way belong to entries that are gone.
        ReadOutListEmptied();
        // The blocks go with the entries: a million entries held hundreds
        // of megabytes.
        TFileListViewItems().swap(FItems);
        ClearRecordArrays();
        LastSelectedIndex = -1;
        TIntArray().swap(FilteredIndexes);
        TIntArray().swap(RecentlyAdded);
    }
    DoRowCountChanged(RowCount());
}

void TFileListViewCore::ClearRecordArrays()
{
    // Their blocks too.
    TFileListViewFolderInfoArray().swap(FolderInfos);
    TFileListViewVolumeInfoArray().swap(VolumeInfos);
    TFileListViewTextInfoArray().swap(TextInfos);
    TFileListViewAudioInfoArray().swap(AudioInfos);
    TFileListViewVideoInfoArray().swap(VideoInfos);
    TFileListViewImageInfoArray().swap(ImageInfos);
    TFileListViewDocumentInfoArray().swap(DocumentInfos);
    TFileListViewAttributeInfoArray().swap(AttributeInfos);
    CheckSumInfos.clear();
}

void TFileListViewCore::ClearItemsAndColumns()
{
    FItems.clear();
    FPathIndex.Clear();
    FPathIndexValid = false;
    ShownColumns.clear();
    ColumnOrder.clear();
    RefreshItems();
    DoUpdateColumns(true, true, true);
}

bool TFileListViewCore::IsReadingOutDone() const
{
    for (bool busy : ReaderBusy)
        if (busy)
            return false;
    return true;
}

void TFileListViewCore::EndAdding()
{
    RefreshItems();
    StartReadOuts();
}

// The folder-search flag and progress window of one walk, restored after it.
struct TFileListViewCore::TSearchScope {
    TSearchScope(TFileListViewCore& AList, TFileSearchProgress* AProgress)
        : List(AList), OuterProgress(AList.FSearchProgress), OuterSearch(AList.FFolderSearchRunning)
    {
        List.FSearchProgress = AProgress;
        List.FFolderSearchRunning = true;
        List.FSearchCounts = {0, 0};
    }
    ~TSearchScope()
    {
        List.FSearchProgress = OuterProgress;
        List.FFolderSearchRunning = OuterSearch;
    }
    TSearchScope(const TSearchScope&) = delete;
    TSearchScope& operator=(const TSearchScope&) = delete;

    TFileListViewCore& List;
    TFileSearchProgress* OuterProgress;
    bool OuterSearch;
};

template <typename TBody>
void TFileListViewCore::RunAdding(bool ARefresh, TBody&& ABody)
{
    // A run that fails still ends as EndAdding ends it; the first error is
    // the one the caller sees.
    try {
        ABody();
    } catch (...) {
        if (ARefresh)
            EndAddingAfterError();
        throw;
    }
    if (ARefresh)
        EndAdding();
}

void TFileListViewCore::EndAddingAfterError() noexcept
{
    try {
        EndAdding();
    } catch (...) {
        // The first error is the one the caller sees.
    }
}

std::string TFileListViewCore::GetFileTypeName(std::int32_t ACategory, bool APlural) const
{
    if (ACategory < 0 || ACategory > 12)
        return std::string();
    const auto i = static_cast<std::size_t>(ACategory);
    return APlural ? Texts.TypeNamesPlural[i] : Texts.TypeNames[i];
}

std::string TFileListViewCore::GetStatusText(std::int32_t AStatus) const
{
    if (AStatus < 0 || AStatus >= static_cast<std::int32_t>(Texts.StatusTexts.size()))
        return "?";
    return Texts.StatusTexts[static_cast<std::size_t>(AStatus)];
}

TStrArray TFileListViewCore::GetHeaderCaptions() const
{
    TStrArray captions;
    for (std::int32_t index : ShownColumns)
        if (index >= 0 && static_cast<std::size_t>(index) < FColumnInfos.size())
            captions.push_back(FColumnInfos[static_cast<std::size_t>(index)].Caption);
    return captions;
}

// --- Adding ----------------------------------------------------------------------

void TFileListViewCore::AddFile(std::string_view APath, bool ARefresh)
{
    RunAdding(ARefresh, [&] {
        FAddingCanceled = false;
        AddFileInternal(APath);
    });
}

void TFileListViewCore::AddFileInternal(std::string_view APath)
{
    const std::string path(APath);
    TPlatformFileInfo info;
    // Only regular files and folders become entries; FIFOs and devices are never opened.
    if (path.empty() || !PlatformGetFileInfo(path, info) || (info.Kind != pfkFile && info.Kind != pfkFolder))
        return;
    AddLookedUp(path, TEntryFacts::From(NamePart(path), info));
}

void TFileListViewCore::AddLookedUp(const std::string& APath, const TEntryFacts& AFacts)
{
    MakeRoomForAnEntry();
    if (AFacts.IsFolder) {
        if (AddFolders && PassesCommonTests(APath, AFacts))
            Fill(APath, AFacts);
        if (AddFilesFromFolders)
            AddFolderContents(APath, SearchSubDirectories, false);
        return;
    }
    if (!AddFiles)
        return;
    if (PassesCommonTests(APath, AFacts) && PassesExtensionTest(APath))
        Fill(APath, AFacts);
}

bool TFileListViewCore::PassesCommonTests(const std::string& APath, const TEntryFacts& AFacts)
{
    if (!AFacts.IsFolder && ImportsAsPathList(APath)) {
        ImportFileListInternal(APath);
        if (ImportCanceled())
            return false;
    }
    if (FileLimit > 0 && GetItemCount() >= FileLimit)
        return false;
    if (!AllowDublicates && IsDuplicate(APath))
        return false;
    if (ApplyFilterForSingleFiles) {
        if (!FFileNameFilter->AllowAllNames && !FFileNameFilter->Matches(NamePart(APath)))
            return false;
        if (!AddHiddenFiles && AFacts.Hidden)
            return false;
        // A folder has no content to test.
        if (AddOnlyTextFiles && !FFolderSearchRunning && !AFacts.IsFolder && IsBinaryFileStoppable(APath))
            return false;
    }
    return true;
}

// A large file's scan runs on the GUI thread: past its first piece of a MiB
// it shows the progress window (the import's, else one of its own while the
// scan lasts), whose Cancel ends the scan (the file is not taken) and the
// adding. The scan asks first after the file's first bytes: a small file
// makes no window.
bool TFileListViewCore::IsBinaryFileStoppable(const std::string& APath)
{
    std::unique_ptr<TFileSearchProgress> own;
    int asked = 0;
    try {
        return IsBinaryFile(APath, [&] {
            if (++asked < 2)
                return false;
            if (!FSearchProgress && !own && ShowFileSearchProgressDialog && SearchProgressFactory) {
                own = SearchProgressFactory();
                if (own) {
                    const TFileListViewTexts& t = Texts;
                    own->Start(t.AddFiles, t.Found + ":", t.LastFound + ":", t.CurrentFile + ":",
                               t.SearchedFiles + ":", t.SearchedFolders + ":", t.Cancel);
                    own->ShowFolder(APath, 0, 0);
                }
            }
            TFileSearchProgress* progress = FSearchProgress ? FSearchProgress : own.get();
            if (!progress)
                return false;
            progress->Refresh();
            return progress->Canceled();
        });
    } catch (const EReadCanceled&) {
        FAddingCanceled = true;
        return true;
    }
}

bool TFileListViewCore::PassesExtensionTest(const std::string& APath) const
{
    if (FFileExtensionFilter->AllowAllExtensions)
        return true;
    const std::string ext = Utf8UpperCase(ExtractFileExtNoDot(APath));
    return FFileExtensionFilter->Matches(ext, !ApplyFilterForSingleFiles);
}

template <typename TArray>
void TFileListViewCore::GrowWhenFull(TArray& AArray)
{
    // Without a window no event is handled during the walk anyway.
    if (FSearchProgress && AArray.size() == AArray.capacity() &&
        AArray.size() * sizeof(typename TArray::value_type) > GrowthStepBytes)
        GrowInSteps(AArray, GrowthStepBytes, [this] { FSearchProgress->Refresh(); });
}

void TFileListViewCore::MakeRoomForAnEntry()
{
    // Before the tests of the path: what the events between the steps do
    // (paths added, entries removed) is what they would do between two
    // entries, and the duplicate test and the file limit see it. Fill
    // itself lets no event through.
    if (!FSearchProgress)
        return;
    GrowWhenFull(FolderInfos);
    GrowWhenFull(AudioInfos);
    GrowWhenFull(VideoInfos);
    GrowWhenFull(ImageInfos);
    GrowWhenFull(DocumentInfos);
    GrowWhenFull(TextInfos);
    GrowWhenFull(AttributeInfos);
    GrowWhenFull(VolumeInfos);
    GrowWhenFull(RecentlyAdded);
    GrowWhenFull(FItems);
}

void TFileListViewCore::Fill(const std::string& APath, const TEntryFacts& AFacts)
{
    // The entry is built aside and appended, with its duplicate-filter step,
    // only when complete: a handler that throws or adds files itself can
    // neither leave a half-filled entry nor hold a reference into the array.
    const std::int32_t index = GetItemCount();
    TFileListViewItem item;
    item.FileName = NamePart(APath);
    item.FilePath = APath;
    item.PathLength = static_cast<std::int32_t>(Utf8Length(APath));
    item.FolderLevel = GetFolderDepth(APath);
    item.Size = AFacts.Size;
    item.IsFolder = AFacts.IsFolder;
    if (AFacts.IsFolder) {
        item.FileExt = "DIR";
        item.TypeCategory = ftcFolder;
        item.FolderInfoIndex = flvReadOutWasOff;
        if (ReadOutFolderInfo) {
            std::int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, size = 0;
            std::int32_t depth = 0;
            if (GetFolderStats(APath, filesAll, filesDirect, foldersAll, foldersDirect, size, depth)) {
                const auto clamp = [](std::int64_t v) {
                    return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : v);
                };
                FolderInfos.push_back({clamp(filesAll), clamp(filesDirect), clamp(foldersAll), clamp(foldersDirect),
                                       depth});
                item.FolderInfoIndex = static_cast<std::int32_t>(FolderInfos.size() - 1);
                item.Size = size;
            }
        }
    } else {
        item.FileExt = Utf8UpperCase(ExtractFileExtNoDot(APath));
        item.TypeCategory = GetFileTypeCategory(item.FileExt);
        item.FolderInfoIndex = flvNoRecord;
    }
    item.IconIndex = IconIndexProvider ? IconIndexProvider(APath, AFacts.IsFolder) : -1;
    item.Date = LocalTime(AFacts.Modified);
    item.Hidden = AFacts.Hidden;
    item.ReadOnly = AFacts.ReadOnly;
    if (ReadOutDates) {
        item.DateAccessed = LocalTime(AFacts.Accessed);
        item.DateModified = LocalTime(AFacts.Modified);
        item.DateCreated = LocalTime(AFacts.Created);
    }
    item.CustomStrColumns.resize(static_cast<std::size_t>(std::max(CustomStrColumnCount, 0)));
    item.CustomIntColumns.resize(static_cast<std::size_t>(std::max(CustomIntColumnCount, 0)));
    if ((CustomStrColumnCount > 0 || CustomIntColumnCount > 0) && OnFetchCustomColumnContent)
        OnFetchCustomColumnContent(*this, index, item.FilePath, item.ID, item.CustomStrColumns.Vector(),
                                   item.CustomIntColumns.Vector());

    // Which read-out records exist from the start.
    TFileListViewItem& entry = item;
    if (entry.TypeCategory == ftcAudio) {
        if (!ReadOutAudioInfo) {
            entry.AudioInfoIndex = flvReadOutWasOff;
        } else if (IsAudioRecordExt(entry.FileExt)) {
            entry.AudioInfoIndex = AppendRecord(AudioInfos, NewAudioRecord(entry.FilePath));
        }
    }
    if (entry.TypeCategory == ftcVideo) {
        if (!ReadOutVideoInfo)
            entry.VideoInfoIndex = flvReadOutWasOff;
        else if (OneOf(entry.FileExt, kVideoRecordExts))
            entry.VideoInfoIndex = AppendRecord(VideoInfos, entry.FilePath);
    }
    if (entry.TypeCategory == ftcImage)
        entry.ImageInfoIndex = ReadOutImageInfo ? AppendRecord(ImageInfos, entry.FilePath) : flvReadOutWasOff;
    if (entry.TypeCategory == ftcDocument || entry.TypeCategory == ftcWebsite)
        entry.DocumentInfoIndex = ReadOutDocumentInfo ? AppendRecord(DocumentInfos, entry.FilePath) : flvReadOutWasOff;
    // Text, attribute and volume records: created now while their read-out is
    // off, by the read-out run while it is on.
    if (!ReadOutTextInfo)
        entry.TextInfoIndex = AppendRecord(TextInfos, entry.FilePath);
    if (!ReadOutAttributes)
        entry.AttributeInfoIndex = AppendRecord(AttributeInfos, entry.FilePath);
    if (!ReadOutVolumeInfo)
        entry.VolumeInfoIndex = AppendRecord(VolumeInfos, entry.FilePath);
    entry.CheckSumInfoIndex = flvNoRecord;

    RecentlyAdded.push_back(GetItemCount());
    FItems.push_back(std::move(item));
    AddToDuplicateFilter(APath);
}

namespace {

// Grows geometrically even when called for a few entries at a time, so
// repeated small reserves never make adding quadratic.
template <typename TArray>
void ReserveMore(TArray& AArray, std::size_t ACount)
{
    const std::size_t needed = AArray.size() + ACount;
    if (needed > AArray.capacity())
        AArray.reserve(std::max(needed, AArray.capacity() * 2));
}

} // namespace

void TFileListViewCore::ReserveEntries(std::size_t ACount)
{
    if (FileLimit > 0)
        ACount = std::min(ACount, static_cast<std::size_t>(std::max(FileLimit - GetItemCount(), 0)));
    ReserveMore(FItems, ACount);
    ReserveMore(RecentlyAdded, ACount);
    if (!ReadOutTextInfo)
        ReserveMore(TextInfos, ACount);
    if (!ReadOutAttributes)
        ReserveMore(AttributeInfos, ACount);
    if (!ReadOutVolumeInfo)
        ReserveMore(VolumeInfos, ACount);
}

void TFileListViewCore::AddToDuplicateFilter(const std::string& APath)
{
    if (FPathIndexValid) {
        if (AllowDublicates) {
            FPathIndex.Clear();
            FPathIndexValid = false;
        } else {
            FPathIndex.Add(FItems, static_cast<std::int32_t>(FItems.size() - 1));
        }
    }
    FBloomFilter->Add(APath);
    if (FBloomFilter->CountItemsAdded() <= FBloomThreshold)
        return;
    const std::uint32_t size = FBloomFilter->FilterSize();
    const std::uint32_t newSize = size < 5000 ? 64937u : size * 3u + 13u;
    FBloomFilter = std::make_unique<TBloomFilter>(newSize);
    for (const auto& item : FItems)
        FBloomFilter->Add(item.FilePath);
    FBloomThreshold = static_cast<std::int32_t>(static_cast<double>(newSize) * 0.8);
}

void TFileListViewCore::RebuildDuplicateIndex()
{
    // Built again by the next duplicate test.
    FPathIndex.Clear();
    FPathIndexValid = false;
}

bool TFileListViewCore::IsDuplicate(std::string_view APath) const
{
    if (!FBloomFilter->MayContain(APath))
        return false;
    if (!FPathIndexValid) {
        FPathIndex.Build(FItems);
        FPathIndexValid = true;
    }
    return FPathIndex.Contains(FItems, APath);
}

void TFileListViewCore::AddPaths(const TStrArray& APaths, bool ARefresh)
{
    if (APaths.empty())
        return;
    AddFilesAndFolders({}, APaths, ARefresh);
}

void TFileListViewCore::AddDroppedFiles(const TStrArray& APaths, bool ARefresh)
{
    // A drop accepted before an output's progress window came up may still
    // arrive while it runs: the output's rows keep the entries they walk.
    if (OutputRunning())
        return;
    AddPaths(APaths, ARefresh);
}

void TFileListViewCore::AddFilesFromStrings(const TStrArray& AStrings, bool ARefresh)
{
    AddPaths(AStrings, ARefresh);
}

void TFileListViewCore::AddFilesAndFolders(const TStrArray& AFiles, const TStrArray& AFolders, bool ARefresh)
{
    if (AFiles.empty() && AFolders.empty())
        return;
    RunAdding(ARefresh, [&] {
        TUpdateScope update(*this);
        ReserveEntries(AFiles.size() + AFolders.size());
        FAddingCanceled = false;
        for (const auto& path : AFolders) {
            if (FAddingCanceled)
                return;
            AddFileInternal(path);
        }
        for (const auto& path : AFiles) {
            if (FAddingCanceled)
                return;
            AddFileInternal(path);
        }
    });
}

void TFileListViewCore::AddFolder(std::string_view APath)
{
    AddFolderContents(APath, SearchSubDirectories, true);
}

void TFileListViewCore::AddFolderContents(std::string_view APath, bool ARecursive, bool ARefresh)
{
    if (!AddFiles && !AddFolders)
        return;
    RunAdding(ARefresh, [&] {
        std::unique_ptr<TFileSearchProgress> progress;
        if (ShowFileSearchProgressDialog && SearchProgressFactory)
            progress = SearchProgressFactory();
        if (progress)
            progress->Start(AddFolders ? Texts.SearchFolder : Texts.AddFiles, Texts.Found + ":",
                            Texts.LastFound + ":", Texts.CurrentFolder + ":", Texts.SearchedFiles + ":",
                            Texts.SearchedFolders + ":", Texts.Cancel);
        // However the walk ends: the update block ends, the search flag is
        // cleared, then the progress window goes.
        TSearchScope search(*this, progress.get());
        TUpdateScope update(*this);

        TFileFinderObj finder(std::string(APath), ARecursive);
        finder.SearchFiles = AddFiles;
        finder.SearchFolders = AddFolders;
        finder.IncludeHidden = AddHiddenFiles;
        finder.OnlyTextFiles = AddOnlyTextFiles;
        finder.CollectResults = false;
        finder.StoreDetails = false;
        finder.ExtensionFilter.Assign(*FFileExtensionFilter);
        finder.NameFilter.AssignFilter(*FFileNameFilter);
        finder.OnFoundWithSearchRec = [this](TFileFinderObj& AFinder, const std::string& APathFound,
                                             const TFileFinderSearchRec& ARec, std::int64_t /*ATotalSize*/,
                                             std::int32_t /*AFilesFound*/, std::int32_t AFilesSearched,
                                             std::int32_t /*AFoldersFound*/, std::int32_t AFoldersSearched,
                                             bool /*AIsFolder*/) {
            FinderFileFound(AFinder, APathFound, TEntryFacts::From(ARec.Name, ARec.Info), AFilesSearched,
                            AFoldersSearched);
        };
        if (FSearchProgress) {
            finder.OnFolderEnter = [this](TFileFinderObj& AFinder, const std::string& AFolder,
                                          std::int32_t /*AFilesFound*/, std::int32_t AFilesSearched,
                                          std::int32_t /*AFoldersFound*/, std::int32_t AFoldersSearched) {
                FSearchProgress->ShowFolder(AFolder, AFilesSearched, AFoldersSearched);
                FSearchCounts = {AFilesSearched, AFoldersSearched};
                RefreshSearchProgress(AFinder);
            };
            // A large file's text test lets Cancel through too.
            finder.OnTextTest = [this](TFileFinderObj& AFinder, const std::string&) { RefreshSearchProgress(AFinder); };
        }
        finder.Find();
    });
}

void TFileListViewCore::RefreshSearchProgress(TFileFinderObj& AFinder)
{
    FSearchProgress->Refresh();
    if (FSearchProgress->Canceled())
        AFinder.Canceled = true;
}

void TFileListViewCore::FinderFileFound(TFileFinderObj& AFinder, const std::string& APath, const TEntryFacts& AFacts,
                                        std::int32_t AFilesSearched, std::int32_t AFoldersSearched)
{
    MakeRoomForAnEntry();
    if (PassesCommonTests(APath, AFacts) && (AFacts.IsFolder || PassesExtensionTest(APath)))
        Fill(APath, AFacts);
    if (FSearchProgress) {
        FSearchProgress->ShowFound(APath, AFilesSearched, AFoldersSearched);
        FSearchCounts = {AFilesSearched, AFoldersSearched};
        RefreshSearchProgress(AFinder);
    }
}

// --- Saved path lists ------------------------------------------------------------

bool TFileListViewCore::SaveFileListToFile(std::string_view AFileName) const
{
    constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
    bool complete = true;
    const bool written = WriteTextFileInPieces(AFileName, 65001, false, [&](const TTextPieceWriter& AWrite) {
        std::string text;
        const auto count = static_cast<std::int64_t>(FItems.size());
        for (std::int64_t i = 0; i < count; ++i) {
            if (i % static_cast<std::int64_t>(kRowsPerOutputProgress) == 0)
                TellOutputProgress(1, i, count);
            const TFileListViewItem& item = FItems[static_cast<std::size_t>(i)];
            // A path with a line break, or one that is not UTF-8, cannot be
            // stored in this format: it would come back as other, wrong paths.
            // It is left out, and the result tells the caller that the list is
            // not complete.
            if (item.FilePath.find_first_of("\r\n") != std::string::npos || !IsValidUtf8(item.FilePath)) {
                complete = false;
                continue;
            }
            text += item.FilePath;
            text += "\r\n";
            if (text.size() >= kPieceBytes) {
                AWrite(text);
                text.clear();
            }
        }
        AWrite(text);
    });
    return written && complete;
}

void TFileListViewCore::RunOutput(TOutputProgress AProgress, const std::function<void()>& AOutput)
{
    // An output inside another leaves the outer one its progress.
    TOutputProgress outer = std::exchange(FOutputProgress, std::move(AProgress));
    ++FOutputsRunning;
    struct TEnd {
        TFileListViewCore& List;
        TOutputProgress& Outer;
        ~TEnd()
        {
            List.FOutputProgress = std::move(Outer);
            if (--List.FOutputsRunning == 0)
                List.ReleaseHeldReadOuts();
        }
    } end{*this, outer};
    AOutput();
}

void TFileListViewCore::TellOutputProgress(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal) const
{
    if (!FOutputProgress || FTellingOutputProgress)
        return;
    FTellingOutputProgress = true;
    bool goOn = false;
    try {
        goOn = FOutputProgress(AStep, ADone, ATotal);
    } catch (...) {
        FTellingOutputProgress = false;
        throw;
    }
    FTellingOutputProgress = false;
    if (!goOn)
        throw EOutputCanceled("OUTPUT CANCELED");
}

// The progress window while path lists are read: the one already shown (a
// folder search's, or that of an import the list is part of), else one of
// its own, gone with the scope.
struct TFileListViewCore::TListProgressScope {
    explicit TListProgressScope(TFileListViewCore& AList) : List(AList)
    {
        if (List.FSearchProgress || !List.ShowFileSearchProgressDialog || !List.SearchProgressFactory)
            return;
        Own = List.SearchProgressFactory();
        if (!Own)
            return;
        const TFileListViewTexts& t = List.Texts;
        Own->Start(t.PopUpImport, t.Found + ":", t.LastFound + ":", t.CurrentFile + ":", t.SearchedFiles + ":",
                   t.SearchedFolders + ":", t.Cancel);
        List.FSearchProgress = Own.get();
        List.FListLinesRead = 0;
    }
    ~TListProgressScope()
    {
        if (Own)
            List.FSearchProgress = nullptr;
    }
    TListProgressScope(const TListProgressScope&) = delete;
    TListProgressScope& operator=(const TListProgressScope&) = delete;

    TFileListViewCore& List;
    std::unique_ptr<TFileSearchProgress> Own;
};

bool TFileListViewCore::ImportFileList(std::string_view AFileName, bool ARefresh)
{
    TPlatformFileInfo info;
    if (!PlatformGetFileInfo(std::string(AFileName), info) || info.Kind != pfkFile)
        return false;
    RunAdding(ARefresh, [&] { ImportFileListInternal(std::string(AFileName)); });
    return true;
}

namespace {

// The canonical name of a list, so that two names of one file count as one.
std::string PathListKey(const std::string& AFileName)
{
    std::string key = PlatformRealPath(AFileName);
    return key.empty() ? AFileName : key;
}

// A line longer than this names no file anyone could make (a path half a
// million folders deep): it is passed over instead of being held.
constexpr std::size_t kMaxPathListLine = 1 << 20;

} // namespace

struct TFileListViewCore::TPathListFrame {
    std::string Key;
    // The lines that name a file, as they are to be added, with what their
    // lookup found; while duplicates are refused, each path once.
    std::vector<std::pair<std::string, TEntryFacts>> Paths;
    std::size_t Next = 0;
    // A list named in this one whose lines are read first; the list file
    // itself follows them, as the file that named them.
    std::string Pending;
};

bool TFileListViewCore::ImportsAsPathList(std::string_view APath) const
{
    return AllowFileListImport && HasFileExt(APath, FileListExportExt);
}

bool TFileListViewCore::ImportProgressGoesOn(const std::string* AListFile)
{
    if (!FSearchProgress)
        return true;
    // The list being read in the folder row; a folder search keeps showing
    // its own counts, the import's own window the lines read.
    if (AListFile) {
        if (FFolderSearchRunning)
            FSearchProgress->ShowFolder(*AListFile, FSearchCounts.first, FSearchCounts.second);
        else
            FSearchProgress->ShowFolder(*AListFile, static_cast<std::int32_t>(FListLinesRead), 0);
    }
    FSearchProgress->Refresh();
    return !FSearchProgress->Canceled();
}

bool TFileListViewCore::OpenPathList(const std::string& AFileName, std::vector<TPathListFrame>& AStack)
{
    std::string key = PathListKey(AFileName);
    // A list that names itself, directly or through other lists, is read once.
    if (FImportingLists.count(key) > 0)
        return false;
    TPathListFrame frame;
    // While duplicates are refused, a path kept already, or one the list
    // holds, would only be refused when its turn comes: it is dropped here,
    // unlooked-up, so a list repeating one line costs no more than the one
    // line. A path list is kept even when listed, as it is read before the
    // duplicate test.
    TFileListPathIndex kept;
    const auto isKept = [&](std::string_view APath) {
        return !AllowDublicates && kept.ContainsPath(APath, [&frame](std::int32_t AIndex) -> const std::string& {
                   return frame.Paths[static_cast<std::size_t>(AIndex)].first;
               });
    };
    const auto isListed = [&](std::string_view APath) {
        return !AllowDublicates && !ImportsAsPathList(APath) && IsDuplicate(APath);
    };
    const auto isRepeat = [&](std::string_view APath) { return isKept(APath) || isListed(APath); };
    // A listed entry need not be a file (a folder, or a file removed since
    // it was listed): its line then names what its trimmed form names.
    const auto isListedLine = [&](std::string_view ALine) {
        if (!isListed(ALine))
            return false;
        if (!kTrimCharSet.Contains(ALine.front()) && !kTrimCharSet.Contains(ALine.back()))
            return true;
        const std::string trimmed = Trim(ALine);
        return trimmed.empty() || isRepeat(trimmed);
    };
    const bool complete = ForEachTextFileLine(
        AFileName, kMaxPathListLine,
        [&](std::string_view ALine) {
            ++FListLinesRead;
            // The line as written first: a name that really begins or ends
            // with a blank must not turn into another file's name. Each
            // name is looked up once.
            if (ALine.empty() || isKept(ALine) || isListedLine(ALine))
                return ImportProgressGoesOn(&AFileName);
            TPlatformFileInfo info;
            std::string path(ALine);
            bool found = PlatformGetFileInfo(path, info) && info.Kind == pfkFile;
            if (!found) {
                std::string trimmed = Trim(ALine);
                if (!trimmed.empty() && trimmed.size() != path.size()) {
                    if (isRepeat(trimmed))
                        return ImportProgressGoesOn(&AFileName);
                    path = std::move(trimmed);
                    found = PlatformGetFileInfo(path, info) && info.Kind == pfkFile;
                }
            }
            if (found) {
                if (!AllowDublicates)
                    kept.AddPath(path, static_cast<std::int32_t>(frame.Paths.size()));
                frame.Paths.emplace_back(std::move(path), TEntryFacts::From(NamePart(path), info));
            }
            return ImportProgressGoesOn(&AFileName);
        },
        [&] { return ImportProgressGoesOn(&AFileName); });
    if (!complete)
        return false;
    // Room for the lines that name files only: a list of empty or broken
    // lines must not ask for an entry per line.
    ReserveEntries(frame.Paths.size());
    FImportingLists.insert(key);
    frame.Key = std::move(key);
    AStack.push_back(std::move(frame));
    return true;
}

void TFileListViewCore::ImportFileListInternal(const std::string& AFileName)
{
    if (!FSkipImportOf.empty() && AFileName == FSkipImportOf) {
        FSkipImportOf.clear();
        return;
    }
    const TListProgressScope progress(*this);
    std::vector<TPathListFrame> stack;
    struct TLeave {
        TFileListViewCore& Core;
        std::vector<TPathListFrame>& Stack;
        ~TLeave()
        {
            for (const auto& frame : Stack)
                Core.FImportingLists.erase(frame.Key);
            Core.FSkipImportOf.clear();
        }
    } leave{*this, stack};
    if (!OpenPathList(AFileName, stack))
        return;
    // A Cancel ends the reading and the adding of every list of this import.
    while (!stack.empty() && ImportProgressGoesOn(nullptr)) {
        TPathListFrame& frame = stack.back();
        if (!frame.Pending.empty()) {
            const std::string list = std::move(frame.Pending);
            frame.Pending.clear();
            FSkipImportOf = list;
            AddFileInternal(list);
            FSkipImportOf.clear();
            continue;
        }
        if (frame.Next >= frame.Paths.size()) {
            FImportingLists.erase(frame.Key);
            stack.pop_back();
            continue;
        }
        std::string path = std::move(frame.Paths[frame.Next].first);
        const TEntryFacts facts = frame.Paths[frame.Next++].second;
        // Adding a list file reads its lines first (see PassesCommonTests);
        // here they are read on the stack instead of by a nested call.
        const std::size_t parent = stack.size() - 1;
        if (AddFiles && ImportsAsPathList(path) && OpenPathList(path, stack)) {
            stack[parent].Pending = std::move(path);
            continue;
        }
        if (ImportCanceled())
            break;
        AddLookedUp(path, facts);
        if (FSearchProgress && !FFolderSearchRunning)
            FSearchProgress->ShowFound(path, static_cast<std::int32_t>(FListLinesRead), 0);
    }
}

bool TFileListViewCore::ImportFileLists(const TStrArray& AFileNames, bool ARefresh)
{
    if (AFileNames.empty())
        return false;
    RunAdding(ARefresh, [&] {
        const TListProgressScope progress(*this);
        for (const auto& name : AFileNames) {
            if (!ImportProgressGoesOn(nullptr))
                break;
            ImportFileList(name, false);
        }
    });
    return true;
}
