// Types of the file list: column kinds, cell formats, the column description
// and the entry record. Plain data, shared by the list core, its widget, the
// reader threads' hand-over and the output code.
#pragma once

#include "filelist/FileListCheckSumRecords.h"
#include "filelist/FileListSharedText.h"
#include "foundation/KelBasic.h"
#include "platform/PlatformLargeArrays.h"
#include "readers/KelAudioInfoConsts.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

enum TFileListViewColumnType : std::int32_t {
    flvColNone = 0,
    flvColName = 1,
    flvColExt = 2,
    flvColType = 3,
    flvColSize = 4,
    flvColDate = 5,
    flvColPath = 6,
    flvColFolder = 7,
    flvColNumbering = 8,
    flvColFileCountDirect = 9,
    flvColFolderCountDirect = 10,
    flvColFileCountAll = 11,
    flvColFolderCountAll = 12,
    flvColPathLength = 13,
    flvColFolderLevel = 14,
    flvColFolderDeepness = 15,
    flvColVolumeName = 16,
    flvColDateModified = 17,
    flvColDateAccessed = 18,
    flvColDateCreated = 19,
    flvColTextEncoding = 20,
    flvColTextBOM = 21,
    flvColTextEncodingWithBOM = 22,
    flvColTextLineBreakType = 23,
    flvColTextLineCount = 24,
    flvColTextCharCount = 25,
    flvColTextWordCount = 26,
    flvColImageWidth = 27,
    flvColImageHeight = 28,
    flvColImageAspectRatio = 29,
    flvColImageColorDepth = 30,
    flvColImageResHoriz = 31,
    flvColImageResVert = 32,
    flvColImageImgCount = 33,
    flvColAudioArtist = 34,
    flvColAudioTitle = 35,
    flvColAudioAlbum = 36,
    flvColAudioTrack = 37,
    flvColAudioDuration = 38,
    flvColAudioYear = 39,
    flvColAudioGenre = 40,
    flvColAudioComment = 41,
    flvColAudioSampleRate = 42,
    flvColAudioBitRate = 43,
    flvColAudioChannels = 44,
    flvColVideoWidth = 45,
    flvColVideoHeight = 46,
    flvColVideoAspectRatio = 47,
    flvColVideoDuration = 48,
    flvColVideoFPS = 49,
    flvColDocumentAuthor = 50,
    flvColDocumentTitle = 51,
    flvColDocumentPageCount = 52,
    flvColAttributeHidden = 53,
    flvColAttributeReadOnly = 54,
    flvColAttributeRating = 55,
    flvColAttributeLink = 56,
    flvColCheckSumMD5 = 57,
    flvColCheckSumCRC32 = 58,
    flvColCheckSumCRC32B = 59,
    flvColCheckSumSHA1 = 60,
    flvColCheckSumSHA2_224 = 61,
    flvColCheckSumSHA2_256 = 62,
    flvColCheckSumSHA2_384 = 63,
    flvColCheckSumSHA2_512 = 64,
    flvColCombinedWidth = 65,
    flvColCombinedHeight = 66,
    flvColCombinedAspectRatio = 67,
    flvColCombinedDuration = 68,
    flvColStatus = 69,
    flvColCustomStr = 70,
    flvColCustomInt = 71,
    flvColCustomDynamicContent = 72,
    flvColMax = 73,
};
using TFileListViewColumnTypeArr = std::vector<TFileListViewColumnType>;

// The checksum kinds stand together, MD5 to SHA2-512: a kind's place among
// them is the slot of its digest in an entry's checksum record. -1 for any
// other kind.
constexpr std::int32_t CheckSumColumnSlot(TFileListViewColumnType AKind)
{
    return AKind >= flvColCheckSumMD5 && AKind <= flvColCheckSumSHA2_512 ? AKind - flvColCheckSumMD5 : -1;
}

enum TFileListViewFormatType : std::int32_t {
    flvFormatDefault = 0,
    flvFormatShowOption,
    flvFormatSecToHMS,
    flvFormatSecToMSorHMS,
    flvFormatBytesToBestUnit,
    flvFormatFileDate,
    flvFormatLeadingZeros2,
    flvFormatLeadingZeros3,
    flvFormatLeadingZeros4,
    flvFormatPercentFromInt,
};

enum TFileListViewEditType : std::int32_t {
    flvEditNone = 0,
    flvEditText,
    flvEditDropDown,
    flvEditDropDownList,
};

struct TFileListViewColumnInfo {
    std::int32_t ColumnData = 0;
    TFileListViewColumnType ColumnType = flvColNone;
    std::string Caption;
    std::int32_t Number = 0;
    std::int32_t DefaultWidth = 0;
    std::int32_t Width = 0;
    bool DefaultVisible = false;
    bool Visible = false;
    std::int32_t DefaultPosition = 0;
    std::int32_t Position = 0;
    TAlignment Alignment = taLeftJustify;
    TFileListViewFormatType FormatType = flvFormatDefault;
    TFileListViewEditType EditType = flvEditNone;
    TStrArray DropDownValues;
    bool Selectable = false;
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// A column named by kind and number, so custom columns can repeat a kind.
struct TFileListViewColumnTypeIndexRec {
    TFileListViewColumnType ColumnType = flvColNone;
    std::int32_t Number = 0;
    bool operator==(const TFileListViewColumnTypeIndexRec&) const = default;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;

// Column order and visibility as the column chooser passes them.
struct TFileListViewColumnVisInfoRec {
    std::int32_t Index = 0;
    bool Visible = false;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

// The cell under a point, and the record of an in-place edit. The row stands
// for the platform's list item. Empty: -1 in the five numbers, no row, kind,
// edit and format 0, no text.
struct TFileListViewCellInfo {
    std::int32_t ID = -1;
    std::int32_t ColumnData = -1;
    std::int32_t Index = -1;       // entry
    std::int32_t HeaderIndex = -1; // header column
    std::int32_t ColumnIndex = -1; // into ColumnInfos
    std::int32_t Row = -1;
    TFileListViewColumnType ColumnType = flvColNone;
    TFileListViewEditType EditType = flvEditNone;
    TFileListViewFormatType FormatType = flvFormatDefault;
    std::string Text;
    bool operator==(const TFileListViewCellInfo&) const = default;
};

// An item the list's owner adds to the pop-up menu: group 0 above the
// built-in items, group 1 below them. A TextID above 0 names the UI text the
// language-aware list takes as its caption.
struct TFileListViewPopUpCustomItemRec {
    std::int32_t ID = 0;
    std::string Caption;
    std::int32_t TextID = 0;
    std::int32_t Group = 0;
    bool NeedsSelection = false;
    bool NeedsItems = false;
};
using TFileListViewPopUpCustomItemArray = std::vector<TFileListViewPopUpCustomItemRec>;

// Record index conventions of the entries' info-index fields.
inline constexpr std::int32_t flvNoRecord = -1;      // no record (yet)
inline constexpr std::int32_t flvReadOutWasOff = -2; // applies, but its read-out was off

// A list that most entries leave empty: one pointer in the entry, the
// elements elsewhere once there are any. Reads like the vector it holds.
template <typename T>
class TRarelyUsedArray {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    TRarelyUsedArray() = default;
    TRarelyUsedArray(std::initializer_list<T> AValues) { Assign(std::vector<T>(AValues)); }
    TRarelyUsedArray(const TRarelyUsedArray& AOther) { Assign(AOther.Values()); }
    TRarelyUsedArray(TRarelyUsedArray&&) noexcept = default;
    TRarelyUsedArray& operator=(const TRarelyUsedArray& AOther)
    {
        if (this != &AOther)
            Assign(AOther.Values());
        return *this;
    }
    TRarelyUsedArray& operator=(TRarelyUsedArray&&) noexcept = default;
    TRarelyUsedArray& operator=(std::initializer_list<T> AValues)
    {
        Assign(std::vector<T>(AValues));
        return *this;
    }

    std::size_t size() const { return FValues ? FValues->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t AIndex) const { return (*FValues)[AIndex]; }
    T& operator[](std::size_t AIndex) { return (*FValues)[AIndex]; }
    auto begin() const { return Values().begin(); }
    auto end() const { return Values().end(); }
    void resize(std::size_t ACount)
    {
        if (ACount == 0)
            FValues.reset();
        else
            Vector().resize(ACount);
    }
    // The elements as a vector, made on first use.
    std::vector<T>& Vector()
    {
        if (!FValues)
            FValues = std::make_unique<std::vector<T>>();
        return *FValues;
    }
    const std::vector<T>& Values() const
    {
        static const std::vector<T> kNone;
        return FValues ? *FValues : kNone;
    }
    friend bool operator==(const TRarelyUsedArray& A, const std::vector<T>& B) { return A.Values() == B; }
    friend bool operator==(const TRarelyUsedArray& A, const TRarelyUsedArray& B) { return A.Values() == B.Values(); }

private:
    void Assign(std::vector<T> AValues)
    {
        if (AValues.empty())
            FValues.reset();
        else
            FValues = std::make_unique<std::vector<T>>(std::move(AValues));
    }
    std::unique_ptr<std::vector<T>> FValues;
};

// One list entry. The fields are ordered to leave no gaps: a million of them
// are moved whenever the array grows.
struct TFileListViewItem {
    std::int32_t ID = 0;
    std::int32_t IconIndex = -1;
    std::string FileName;
    TSharedText FilePath; // shared with the entry's read-out records
    std::string FileExt;
    std::int32_t PathLength = 0;
    std::int32_t FolderLevel = 0;
    std::int64_t Size = 0;
    double Date = 0;
    TRarelyUsedArray<std::string> CustomStrColumns;
    TRarelyUsedArray<std::int64_t> CustomIntColumns;
    std::int32_t FolderInfoIndex = flvNoRecord;
    std::int32_t VolumeInfoIndex = flvNoRecord;
    std::int32_t TextInfoIndex = flvNoRecord;
    std::int32_t AudioInfoIndex = flvNoRecord;
    std::int32_t VideoInfoIndex = flvNoRecord;
    std::int32_t ImageInfoIndex = flvNoRecord;
    std::int32_t DocumentInfoIndex = flvNoRecord;
    std::int32_t AttributeInfoIndex = flvNoRecord;
    std::int32_t CheckSumInfoIndex = flvNoRecord;
    std::int32_t TypeCategory = 0;
    double DateCreated = 0;
    double DateAccessed = 0;
    double DateModified = 0;
    std::int32_t Status = 0;
    std::int32_t SortPosition = 0;
    bool Hidden = false;
    bool ReadOnly = false;
    bool IsFolder = false;
};
using TFileListViewItems = TLargeArray<TFileListViewItem>;

// Folder figures: files and folders in the whole subtree and directly inside,
// and the levels of subfolders below the folder.
struct TFileListViewFolderInfo {
    std::int32_t FileCountAll = 0;
    std::int32_t FileCountDirect = 0;
    std::int32_t FolderCountAll = 0;
    std::int32_t FolderCountDirect = 0;
    std::int32_t Deepness = 0;
};
using TFileListViewFolderInfoArray = TLargeArray<TFileListViewFolderInfo>;

// --- Read-out records: one array per kind; entries refer to them by index.
// Adding or a launcher appends a record with Done false and the entry's path;
// the hand-over on the GUI thread fills the rest. A record shares its path
// text with its entry: adding makes up to three records per entry.

struct TFileListViewAudioInfo {
    bool Done = false;
    std::string Artist;
    std::string Title;
    std::string Album;
    std::string Track;
    std::string Year;
    std::string Genre;
    std::string Comment;
    std::int32_t Channels = aicUnknown; // TAudioInfoChannels
    std::int32_t SampleRate = 0;
    std::int32_t BitRate = 0;
    double Duration = 0;
    TSharedText FilePath;
};

struct TFileListViewImageInfo {
    bool Done = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    double AspectRatio = 0;
    std::int32_t ColorDepth = 0;
    std::int32_t ImageCount = 0;
    std::int32_t ResolutionHoriz = 0;
    std::int32_t ResolutionVert = 0;
    std::int32_t ResolutionUnit = 0; // 0 none, 1 per inch, 2 per centimetre
    TSharedText FilePath;
};

struct TFileListViewVideoInfo {
    bool Done = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    double Duration = 0;
    double AspectRatio = 0;
    double FramesPerSecond = 0;
    TSharedText FilePath;
};

struct TFileListViewDocumentInfo {
    bool Done = false;
    std::int32_t PageCount = 0;
    std::string Author;
    std::string Title;
    TSharedText FilePath;
};

// The flags first, so the record has no gaps: one is made for every entry
// while the text read-out is off. Found is set only by a read that ended
// with the file's figures (text or binary), never by a failed one.
struct TFileListViewTextInfo {
    bool Done = false;
    bool Found = false;
    bool BOM = false;
    std::uint32_t Encoding = 0;  // code-page ID
    std::uint32_t LineBreak = 0; // line-break ID
    std::int32_t Lines = 0;
    std::int32_t Chars = 0;
    std::int32_t Words = 0;
    TSharedText FilePath;
};

// One is made for every entry while the volume read-out is off; the entries
// of one volume share the text of its name.
struct TFileListViewVolumeInfo {
    bool Done = false;
    TSharedText FilePath;
    TSharedText VolumeName;
};

// One is made for every entry while the attribute read-out is off; most
// entries have no link, which then costs no more than a pointer.
struct TFileListViewAttributeInfo {
    bool Done = false;
    TSharedText Link;
    std::int32_t Rating = 0;
    TSharedText FilePath;
    std::int32_t RecordIndex = 0;
};

// The checksum records keep their digests as bytes: TFileListViewCheckSumInfoArray
// (FileListCheckSumRecords.h).

using TFileListViewAudioInfoArray = TLargeArray<TFileListViewAudioInfo>;
using TFileListViewImageInfoArray = TLargeArray<TFileListViewImageInfo>;
using TFileListViewVideoInfoArray = TLargeArray<TFileListViewVideoInfo>;
using TFileListViewDocumentInfoArray = TLargeArray<TFileListViewDocumentInfo>;
using TFileListViewTextInfoArray = TLargeArray<TFileListViewTextInfo>;
using TFileListViewVolumeInfoArray = TLargeArray<TFileListViewVolumeInfo>;
using TFileListViewAttributeInfoArray = TLargeArray<TFileListViewAttributeInfo>;

// The record an entry's index field refers to; null for a negative index (no
// record yet, or read-out off) and for an index the array does not hold.
template <typename TArray>
const typename TArray::value_type* RecordAt(const TArray& AArray, std::int32_t AIndex)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= AArray.size())
        return nullptr;
    return &AArray[static_cast<std::size_t>(AIndex)];
}

// Whether the reader found anything for a video, image or text record. One that
// holds only zeros (a format no reader knows, a file it could not read, a
// record not read yet) has nothing to show, so its cells stay blank like
// those of an entry without a record instead of showing "0 0 1:1".
inline bool RecordHoldsValues(const TFileListViewImageInfo& ARecord)
{
    return ARecord.Width != 0 || ARecord.Height != 0 || ARecord.ColorDepth != 0 || ARecord.ImageCount != 0 ||
           ARecord.ResolutionHoriz != 0 || ARecord.ResolutionVert != 0;
}
inline bool RecordHoldsValues(const TFileListViewVideoInfo& ARecord)
{
    return ARecord.Width != 0 || ARecord.Height != 0 || ARecord.Duration != 0 || ARecord.FramesPerSecond != 0;
}
// An empty text file holds only zeros too, so a text record says itself
// whether it was read (an unreadable, vanished or no longer regular file, or
// one changed while it was read, was not).
inline bool RecordHoldsValues(const TFileListViewTextInfo& ARecord)
{
    return ARecord.Found;
}

// Whether the audio reader found a figure. A failed read leaves the figures
// 0 and the channels unknown, keeping only the texts taken from the file
// name; a file that does not give its rate has no duration or bit rate
// either. A figure not found shows a blank cell and sorts like an entry
// without a record, instead of "0 Hz", "0 kb/s", "Unknown" or "00:00".
inline bool AudioDurationFound(const TFileListViewAudioInfo* ARecord)
{
    return ARecord && ARecord->Duration != 0;
}
inline bool AudioSampleRateFound(const TFileListViewAudioInfo* ARecord)
{
    return ARecord && ARecord->SampleRate != 0;
}
inline bool AudioBitRateFound(const TFileListViewAudioInfo* ARecord)
{
    return ARecord && ARecord->BitRate != 0;
}
inline bool AudioChannelsFound(const TFileListViewAudioInfo* ARecord)
{
    return ARecord && ARecord->Channels != aicUnknown;
}

// Whether the document reader found a page count. A file that records none
// (an RTF without one, a DOCX without page statistics, DOC) or a failed read
// leaves 0, an encrypted PDF whose pages are out of reach -1: a blank cell
// that sorts like an entry without a record, not "0" or "-1".
inline bool DocumentPageCountFound(const TFileListViewDocumentInfo* ARecord)
{
    return ARecord && ARecord->PageCount > 0;
}

// Whether the entry holds a creation time. Where the file system keeps no
// birth time (ext2 and ext3 with small inodes, many network and FUSE file
// systems, /proc) it stays 0, as when the dates were not read; no file is
// born at that instant. Such an entry shows a blank cell, not 30.12.1899,
// and sorts with the entries that have none.
inline bool DateCreatedFound(const TFileListViewItem& AItem)
{
    return AItem.DateCreated != 0;
}

// RecordAt for cell texts and sort keys: also null for a record that holds nothing.
template <typename TArray>
const typename TArray::value_type* FoundRecordAt(const TArray& AArray, std::int32_t AIndex)
{
    const auto* record = RecordAt(AArray, AIndex);
    return record && RecordHoldsValues(*record) ? record : nullptr;
}

// The eight reader kinds, in the order of the per-kind state arrays.
enum TFileListViewReaderKind : std::int32_t {
    flvReaderAudio = 0,
    flvReaderVideo,
    flvReaderImage,
    flvReaderText,
    flvReaderDocument,
    flvReaderAttributes,
    flvReaderCheckSums,
    flvReaderVolume,
};
inline constexpr std::int32_t flvReaderKindCount = 8;

// The readers whose records the cells of a column kind show, one bit per
// reader kind (1 << flvReaderAudio ...); 0 for a column of the entry itself.
// The folder figures are no reader's: adding entries reads them.
constexpr std::uint32_t ReadersOfColumn(std::int32_t AKind)
{
    const auto bit = [](TFileListViewReaderKind AReader) { return 1u << static_cast<std::uint32_t>(AReader); };
    if (AKind == 16)
        return bit(flvReaderVolume);
    if (AKind >= 20 && AKind <= 26)
        return bit(flvReaderText);
    if (AKind >= 27 && AKind <= 33)
        return bit(flvReaderImage);
    if (AKind >= 34 && AKind <= 44)
        return bit(flvReaderAudio);
    if (AKind >= 45 && AKind <= 49)
        return bit(flvReaderVideo);
    if (AKind >= 50 && AKind <= 52)
        return bit(flvReaderDocument);
    if (AKind == 55 || AKind == 56)
        return bit(flvReaderAttributes);
    if (AKind >= 57 && AKind <= 64)
        return bit(flvReaderCheckSums);
    if (AKind >= 65 && AKind <= 67)
        return bit(flvReaderImage) | bit(flvReaderVideo);
    if (AKind == 68)
        return bit(flvReaderAudio) | bit(flvReaderVideo);
    return 0;
}
