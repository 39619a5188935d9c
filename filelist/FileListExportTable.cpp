// The list as a table of output cell texts: cell texts by column kind under
// the output options, the flat table, the groups of a grouped output with
// their totals, and the summary line. GUI thread; no I/O.

#include "filelist/FileListCellFormats.h"
#include "filelist/FileListExportRows.h"
#include "filelist/FileListParallel.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelUnicode.h"
#include "readers/KelAudioInfoConsts.h"

#include <algorithm>
#include <cmath>

namespace {

// Cut before the last "."; a name without one stays whole.
std::string WithoutExtension(std::string_view AName)
{
    // rfind finds the last dot, so "a.tar.gz" gives "a.tar". A name that starts with its only dot,
    // such as ".profile", gives an empty text, because the dot sits at position 0.
    const std::size_t dot = AName.rfind('.');
    return std::string(dot == std::string_view::npos ? AName : AName.substr(0, dot));
}

std::string SizeText(std::int64_t ASize, const TFileListViewExportFormatInfo& AInfo)
{
    // A SizeType outside the range from best unit to TB gives an empty cell, so no out-of-range
    // value is ever cast to TSizeType.
    if (AInfo.SizeType < sizeTypeBestUnit || AInfo.SizeType > sizeTypeTB)
        return std::string();
    return FileSizeToStr(ASize, static_cast<TSizeType>(AInfo.SizeType), AInfo.SizeDecimalPlaces, AInfo.SizeShowUnit,
                         AInfo.SizeThousandSeparator);
}

// The kinds whose cell text is also their part of a group key (Type takes
// the plural name instead); every other kind adds an empty part.
bool KeyUsesCellText(TFileListViewColumnType AKind)
{
    // flvColType is missing here because GetExportGroupKey handles it before it asks this
    // function. Dates, sizes, names, numbering, durations and checksums fall to default, so
    // grouping by them never splits entries apart. Keep this list in step with GetExportGroupKey.
    switch (AKind) {
    case flvColExt:
    case flvColPath:
    case flvColFolder:
    case flvColPathLength:
    case flvColFolderLevel:
    case flvColVolumeName:
    case flvColTextEncoding:
    case flvColTextBOM:
    case flvColTextEncodingWithBOM:
    case flvColTextLineBreakType:
    case flvColImageWidth:
    case flvColImageHeight:
    case flvColImageColorDepth:
    case flvColImageImgCount:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioSampleRate:
    case flvColAudioBitRate:
    case flvColAudioChannels:
    case flvColVideoWidth:
    case flvColVideoHeight:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeHidden:
    case flvColAttributeReadOnly:
    case flvColAttributeRating:
    case flvColCombinedWidth:
    case flvColCombinedHeight:
    case flvColStatus: return true;
    default: return false;
    }
}

// AValueOf(entry) summed over the whole list, a long list in parts side by
// side (whole numbers: the sum is the same in any order).
template <typename TValueOf>
std::int64_t SumOverEntries(const TFileListViewCore& AList, const TValueOf& AValueOf)
{
    const auto& items = AList.Items();
    // Each part adds only into its own slot of sums, so the parts share no counter. The slots are
    // added up once RunInParts has returned.
    const std::size_t parts = PartsFor(items.size(), AList.RowsPerThread);
    std::vector<std::int64_t> sums(parts, 0);
    RunInParts(items.size(), parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        for (std::size_t i = ABegin; i < AEnd; ++i)
            sums[APart] += AValueOf(items[i]);
    });
    std::int64_t total = 0;
    for (const std::int64_t sum : sums)
        total += sum;
    return total;
}

// One count of the text records summed over the whole list.
std::int64_t SumTextCounts(const TFileListViewCore& AList, std::int32_t TFileListViewTextInfo::*ACount)
{
    return SumOverEntries(AList, [&](const TFileListViewItem& AItem) -> std::int64_t {
        // An entry without a text record adds 0, so lists with few text files still sum correctly.
        const auto* text = RecordAt(AList.TextInfos, AItem.TextInfoIndex);
        return text ? text->*ACount : 0;
    });
}

// A side of the image record, else of the video record; "" with neither.
std::string CombinedSide(const TFileListViewCore& AList, std::int32_t AIndex,
                         std::int32_t TFileListViewImageInfo::*AImageSide,
                         std::int32_t TFileListViewVideoInfo::*AVideoSide)
{
    // An index outside the list gives "". An image record wins over a video record, so an entry
    // that has both shows the image's side. The side is read through the pointer-to-member that
    // the caller passes: Width or Height.
    if (AIndex < 0 || AIndex >= AList.GetItemCount())
        return std::string();
    const TFileListViewItem& item = AList.Items()[static_cast<std::size_t>(AIndex)];
    if (const auto* image = FoundRecordAt(AList.ImageInfos, item.ImageInfoIndex))
        return std::to_string(image->*AImageSide);
    if (const auto* video = FoundRecordAt(AList.VideoInfos, item.VideoInfoIndex))
        return std::to_string(video->*AVideoSide);
    return std::string();
}

// "1 File" or "2 Files": the count, a blank and the singular word for exactly one.
std::string CountPart(std::int64_t ACount, const std::string& AOne, const std::string& AMany)
{
    // Only a count of exactly 1 takes the singular word. So 0 and -1 take the plural, as in "0"
    // plus a blank plus AMany.
    return std::to_string(ACount) + " " + (ACount == 1 ? AOne : AMany);
}

// What one entry adds to a total duration: a damaged file's negative or
// not-a-number duration has no cell text and takes nothing off the others.
double DurationToSum(double ASeconds)
{
    // std::isgreater is false for NaN without raising a floating-point exception. So NaN, 0 and
    // -5.0 all add 0, while 12.5 adds 12.5.
    return std::isgreater(ASeconds, 0.0) ? ASeconds : 0;
}

} // namespace

// Every output option is reset to the type's defaults first. Then the list's DateFormat goes into
// all four date kinds. Then ColumnFormats is filled for every kind from flvColNone to flvColMax,
// indexed by the kind's value, from the registered table's output captions and alignments.
void TFileListViewCore::InitExportFormatInfo()
{
    ExportFormatInfo = TFileListViewExportFormatInfo();
    ExportFormatInfo.DateFormatModified = DateFormat;
    ExportFormatInfo.DateFormatCreated = DateFormat;
    ExportFormatInfo.DateFormatAccessed = DateFormat;
    ExportFormatInfo.DateFormatDate = DateFormat;
    for (std::int32_t k = flvColNone; k <= flvColMax; ++k)
        ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(k)] =
            GetDefaultExportColumn(static_cast<TFileListViewColumnType>(k));
}

void TFileListViewCore::GetExportColumnFormatInfos(TFileListViewExportColumnFormatInfoArray& AInfos) const
{
    // There is one info per output column, in ExportColumns order, so infos[c] always belongs to
    // column c. A ColumnType past the end of ColumnFormats gets a default info instead of being
    // skipped, so the positions stay lined up.
    AInfos.clear();
    AInfos.reserve(ExportColumns.size());
    for (const auto& column : ExportColumns) {
        const auto kind = static_cast<std::size_t>(column.ColumnType);
        AInfos.push_back(kind < ExportFormatInfo.ColumnFormats.size() ? ExportFormatInfo.ColumnFormats[kind]
                                                                       : TFileListViewExportColumnFormatInfo());
    }
}

// --- Cell texts ------------------------------------------------------------------

std::string TFileListViewCore::GetExportDatePattern(TFileListViewColumnType AKind) const
{
    // Only the modified, accessed and created dates go through StripAMPMFromFormat; flvColDate
    // keeps its pattern as it is. Non-date kinds get "", which the cell code passes on unused.
    // Loops call this once per column, not once per cell.
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    switch (AKind) {
    case flvColDate: return f.DateFormatDate;
    case flvColDateModified: return StripAMPMFromFormat(f.DateFormatModified);
    case flvColDateAccessed: return StripAMPMFromFormat(f.DateFormatAccessed);
    case flvColDateCreated: return StripAMPMFromFormat(f.DateFormatCreated);
    default: return std::string();
    }
}

// This overload works out the date pattern on every call; loops over many cells use the
// three-argument form with a pattern they computed once.
std::string TFileListViewCore::GetExportCellText(std::int32_t AIndex, TFileListViewColumnType AKind) const
{
    return GetExportCellText(AIndex, AKind, GetExportDatePattern(AKind));
}

std::string TFileListViewCore::GetExportPathText(std::string_view AFullPath) const
{
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    // Format 0 with both name and extension is the path unchanged. GetExportCellView tests the
    // same condition so it can view the stored path without a copy.
    if (f.PathFormat == 0 && f.PathWithName && f.PathWithExtension)
        return std::string(AFullPath);
    std::string text;
    const std::size_t slash = AFullPath.rfind('/');
    // A path without '/' is kept whole, and the name and extension options do not apply to it.
    if (slash == std::string_view::npos) {
        text = std::string(AFullPath);
    } else {
        const std::string_view folder = AFullPath.substr(0, slash);
        const std::string_view name = AFullPath.substr(slash + 1);
        // PathFormat 1 starts from GetFolderNameByLevel(path, -1); every other format starts from
        // the folder part before the last '/'.
        text = f.PathFormat == 1 ? GetFolderNameByLevel(AFullPath, -1) : std::string(folder);
        if (f.PathWithName) {
            // A '/' is added only when the text does not already end in one. For "/a.txt", the
            // slash is at 0 and the folder is "", so the text becomes "/" and then "/a.txt".
            if (text.empty() || text.back() != '/')
                text += '/';
            text += f.PathWithExtension ? std::string(name) : WithoutExtension(name);
        } else if (f.PathTrailingDelimiter && (text.empty() || text.back() != '/')) {
            text += '/';
        }
    }
    // Format 2 shortens the text with GetShortPath. Format 3 cuts it from PathFromLevel, and level
    // 0 leaves it whole. Format 4 limits it to PathMaxLength, with 65 used for any value below 1.
    // Formats 0 and 1 and unknown values return the text as built.
    switch (f.PathFormat) {
    case 2: return GetShortPath(text);
    case 3: return f.PathFromLevel != 0 ? GetPathFromLevel(text, f.PathFromLevel) : text;
    case 4: return ShortenPath(text, f.PathMaxLength < 1 ? 65 : f.PathMaxLength);
    default: return text;
    }
}

std::string TFileListViewCore::GetExportEncodingText(std::int32_t ATextInfoIndex) const
{
    const auto* text = FoundRecordAt(TextInfos, ATextInfoIndex);
    if (!text)
        return std::string();
    const auto codePage = static_cast<std::int32_t>(text->Encoding);
    // The EncodingWithBOM option chooses the BOM-aware label here. The flvColTextEncodingWithBOM
    // cell uses the BOM label whatever this option says.
    return ExportFormatInfo.EncodingWithBOM ? GetCodePageLabelBOM(codePage, text->BOM) : GetCodePageLabel(codePage);
}

std::string TFileListViewCore::GetExportCombinedWidthText(std::int32_t AIndex) const
{
    return CombinedSide(*this, AIndex, &TFileListViewImageInfo::Width, &TFileListViewVideoInfo::Width);
}

std::string TFileListViewCore::GetExportCombinedHeightText(std::int32_t AIndex) const
{
    return CombinedSide(*this, AIndex, &TFileListViewImageInfo::Height, &TFileListViewVideoInfo::Height);
}

std::string TFileListViewCore::GetExportCombinedAspectRatioText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    // Image comes before video, as for width and height. Both go through the same
    // CombinedAspectRatioFormat with ":" between the sides.
    const std::int32_t format = ExportFormatInfo.CombinedAspectRatioFormat;
    if (const auto* image = FoundRecordAt(ImageInfos, item.ImageInfoIndex))
        return FormatAspectRatio(image->Width, image->Height, format, true, ":");
    if (const auto* video = FoundRecordAt(VideoInfos, item.VideoInfoIndex))
        return FormatAspectRatio(video->Width, video->Height, format, true, ":");
    return std::string();
}

std::string TFileListViewCore::GetExportCombinedDurationText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    const bool ms = ExportFormatInfo.CombinedDurationMilliseconds;
    // The audio record is used only when AudioDurationFound accepts it. Otherwise the video
    // record's duration is used, and an entry with neither gets "".
    if (const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex); AudioDurationFound(audio))
        return DurationToText(ms, ":", audio->Duration);
    if (const auto* video = FoundRecordAt(VideoInfos, item.VideoInfoIndex))
        return DurationToText(ms, ":", video->Duration);
    return std::string();
}

std::string TFileListViewCore::GetExportHiddenText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    // An index outside the list gives ""; inside it, the cell is the configured Yes or No text.
    return FItems[static_cast<std::size_t>(AIndex)].Hidden ? ExportFormatInfo.HiddenYesText
                                                           : ExportFormatInfo.HiddenNoText;
}

std::string TFileListViewCore::GetExportReadOnlyText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    return FItems[static_cast<std::size_t>(AIndex)].ReadOnly ? ExportFormatInfo.ReadOnlyYesText
                                                             : ExportFormatInfo.ReadOnlyNoText;
}

// The view points either into the entry and its records or into made. When it is exactly made,
// made is returned, so the text is moved out and not copied a second time. Any other view is
// copied into a new string.
std::string TFileListViewCore::GetExportCellText(std::int32_t AIndex, TFileListViewColumnType AKind,
                                                 const std::string& ADatePattern) const
{
    std::string made;
    const std::string_view text = GetExportCellView(AIndex, AKind, ADatePattern, made);
    if (text.data() == made.data() && text.size() == made.size())
        return made;
    return std::string(text);
}

// The returned view stays valid only while AMade is untouched and the entry, its records and the
// output options are unchanged. An index outside the list gives an empty view before any record is
// read.
std::string_view TFileListViewCore::GetExportCellView(std::int32_t AIndex, TFileListViewColumnType AKind,
                                                      const std::string& ADatePattern, std::string& AMade) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string_view();
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    // Records are looked up by the kinds that read them only: a measure
    // asks for millions of cells.
    const auto folderOf = [&] { return RecordAt(FolderInfos, item.FolderInfoIndex); };
    const auto textOf = [&] { return FoundRecordAt(TextInfos, item.TextInfoIndex); };
    const auto imageOf = [&] { return FoundRecordAt(ImageInfos, item.ImageInfoIndex); };
    const auto audioOf = [&] { return RecordAt(AudioInfos, item.AudioInfoIndex); };
    const auto videoOf = [&] { return FoundRecordAt(VideoInfos, item.VideoInfoIndex); };
    const auto documentOf = [&] { return RecordAt(DocumentInfos, item.DocumentInfoIndex); };
    const auto attributeOf = [&] { return RecordAt(AttributeInfos, item.AttributeInfoIndex); };
    const std::string_view none;
    // made overwrites AMade and returns a view of it. Each case calls it at most once, because a
    // second call would change the text behind the first view.
    const auto made = [&AMade](std::string AText) -> std::string_view {
        AMade = std::move(AText);
        return AMade;
    };
    // A whole number or a text of a record, none without one.
    const auto number = [&made](const auto* ARecord, auto AField) -> std::string_view {
        return ARecord ? made(std::to_string(ARecord->*AField)) : std::string_view();
    };
    // stored views the record's own string field in place, so audio tags and document texts are
    // never copied.
    const auto stored = [](const auto* ARecord, auto AField) -> std::string_view {
        return ARecord ? std::string_view(ARecord->*AField) : std::string_view();
    };

    // Texts the entry or a record holds are viewed, others made into AMade.
    switch (AKind) {
    // --- The entry itself
    case flvColName: {
        // With path and extension the stored path is viewed whole, and with extension alone
        // FileName is viewed. Otherwise the extension is cut and, when the path is wanted, the
        // folder with its trailing '/' goes in front. So "/d/a.txt" without extension gives
        // "/d/a".
        if (f.NameWithPath && f.NameWithExtension)
            return item.FilePath.View();
        if (f.NameWithExtension)
            return item.FileName;
        const std::string name = WithoutExtension(item.FileName);
        if (!f.NameWithPath)
            return made(name);
        const std::size_t slash = item.FilePath.rfind('/');
        return made((slash == std::string::npos ? std::string() : item.FilePath.substr(0, slash + 1)) + name);
    }
    case flvColExt: return item.FileExt;
    case flvColType: return made(GetFileTypeName(item.TypeCategory, false));
    case flvColSize: return made(SizeText(item.Size, f));
    case flvColDate: return made(FileDateToText(ADatePattern, item.Date));
    case flvColPath:
        // GetExportPathText's text is then the path itself.
        if (f.PathFormat == 0 && f.PathWithName && f.PathWithExtension)
            return item.FilePath.View();
        return made(GetExportPathText(item.FilePath));
    case flvColFolder: return made(GetFolderNameByLevel(item.FilePath, f.FolderLevel));
    // The number is the entry's current position plus one, widened to 64 bits, so it follows the
    // list's present order. For AIndex INT32_MAX - 1 it gives 2147483647 without overflow.
    case flvColNumbering: return made(std::to_string(static_cast<std::int64_t>(AIndex) + 1));
    case flvColPathLength: return made(std::to_string(item.PathLength));
    case flvColFolderLevel: return made(std::to_string(item.FolderLevel));
    case flvColDateModified: return made(FileDateToText(ADatePattern, item.DateModified));
    case flvColDateAccessed: return made(FileDateToText(ADatePattern, item.DateAccessed));
    // When DateCreatedFound rejects the entry, the cell is empty; no date is formatted from an
    // unfound value.
    case flvColDateCreated: return DateCreatedFound(item) ? made(FileDateToText(ADatePattern, item.DateCreated)) : none;
    case flvColAttributeHidden: return made(GetExportHiddenText(AIndex));
    case flvColAttributeReadOnly: return made(GetExportReadOnlyText(AIndex));
    case flvColStatus: return made(GetStatusText(item.Status));

    // --- Folder figures and volume
    case flvColFileCountDirect: return number(folderOf(), &TFileListViewFolderInfo::FileCountDirect);
    case flvColFolderCountDirect: return number(folderOf(), &TFileListViewFolderInfo::FolderCountDirect);
    case flvColFileCountAll: return number(folderOf(), &TFileListViewFolderInfo::FileCountAll);
    case flvColFolderCountAll: return number(folderOf(), &TFileListViewFolderInfo::FolderCountAll);
    case flvColFolderDeepness: return number(folderOf(), &TFileListViewFolderInfo::Deepness);
    case flvColVolumeName: {
        const auto* volume = RecordAt(VolumeInfos, item.VolumeInfoIndex);
        return volume ? volume->VolumeName.View() : none;
    }

    // --- Text files
    case flvColTextEncoding: return made(GetExportEncodingText(item.TextInfoIndex));
    case flvColTextBOM: {
        const auto* text = textOf();
        // The Yes and No texts are viewed in the options, so the view lasts only while the options
        // are unchanged.
        return text ? std::string_view(text->BOM ? f.BOMYesText : f.BOMNoText) : none;
    }
    case flvColTextEncodingWithBOM: {
        const auto* text = textOf();
        return text ? made(GetCodePageLabelBOM(static_cast<std::int32_t>(text->Encoding), text->BOM)) : none;
    }
    case flvColTextLineBreakType: {
        const auto* text = textOf();
        return text ? made(GetLineBreakLabel(static_cast<std::int32_t>(text->LineBreak))) : none;
    }
    case flvColTextLineCount: return number(textOf(), &TFileListViewTextInfo::Lines);
    case flvColTextCharCount: return number(textOf(), &TFileListViewTextInfo::Chars);
    case flvColTextWordCount: return number(textOf(), &TFileListViewTextInfo::Words);

    // --- Images
    case flvColImageWidth: return number(imageOf(), &TFileListViewImageInfo::Width);
    case flvColImageHeight: return number(imageOf(), &TFileListViewImageInfo::Height);
    case flvColImageAspectRatio: {
        const auto* image = imageOf();
        return image ? made(FormatAspectRatio(image->Width, image->Height, f.ImageAspectRatioFormat, true, ":"))
                     : none;
    }
    case flvColImageColorDepth: {
        const auto* image = imageOf();
        return image ? made(ColorDepthToText(image->ColorDepth, f.ColorDepthFormat, f.ColorDepthShowUnit, ColorsText))
                     : none;
    }
    case flvColImageResHoriz: {
        const auto* image = imageOf();
        return image ? made(ResolutionToText(image->ResolutionHoriz, image->Width, image->ResolutionUnit,
                                             f.ResolutionXUnit, f.ResolutionXShowUnit))
                     : none;
    }
    case flvColImageResVert: {
        const auto* image = imageOf();
        return image ? made(ResolutionToText(image->ResolutionVert, image->Height, image->ResolutionUnit,
                                             f.ResolutionYUnit, f.ResolutionYShowUnit))
                     : none;
    }
    case flvColImageImgCount: return number(imageOf(), &TFileListViewImageInfo::ImageCount);

    // --- Audio
    case flvColAudioArtist: return stored(audioOf(), &TFileListViewAudioInfo::Artist);
    case flvColAudioTitle: return stored(audioOf(), &TFileListViewAudioInfo::Title);
    case flvColAudioAlbum: return stored(audioOf(), &TFileListViewAudioInfo::Album);
    case flvColAudioYear: return stored(audioOf(), &TFileListViewAudioInfo::Year);
    case flvColAudioGenre: return stored(audioOf(), &TFileListViewAudioInfo::Genre);
    case flvColAudioComment: return stored(audioOf(), &TFileListViewAudioInfo::Comment);
    case flvColAudioTrack: {
        const auto* audio = audioOf();
        return audio ? made(GetTrackNumberText(audio->Track, f.TrackNumberOnly)) : none;
    }
    // The audio duration shows only when AudioDurationFound accepts it. The video duration below
    // shows for every video record.
    case flvColAudioDuration: {
        const auto* audio = audioOf();
        return AudioDurationFound(audio) ? made(DurationToText(f.AudioDurationMilliseconds, ":", audio->Duration))
                                         : none;
    }
    case flvColAudioSampleRate: {
        const auto* audio = audioOf();
        return AudioSampleRateFound(audio) ? made(GetSampleRateText(audio->SampleRate, f.SampleRateShowUnit)) : none;
    }
    case flvColAudioBitRate: {
        const auto* audio = audioOf();
        return AudioBitRateFound(audio) ? made(GetBitRateText(audio->BitRate, f.BitRateShowUnit)) : none;
    }
    // Channels always goes through made, so an unfound value gives an empty made text, which reads
    // the same as an empty view.
    case flvColAudioChannels: {
        const auto* audio = audioOf();
        std::string channels;
        if (AudioChannelsFound(audio))
            GetAudioChannelsText(audio->Channels, channels);
        return made(std::move(channels));
    }

    // --- Video
    case flvColVideoWidth: return number(videoOf(), &TFileListViewVideoInfo::Width);
    case flvColVideoHeight: return number(videoOf(), &TFileListViewVideoInfo::Height);
    case flvColVideoAspectRatio: {
        const auto* video = videoOf();
        return video ? made(FormatAspectRatio(video->Width, video->Height, f.VideoAspectRatioFormat, true, ":"))
                     : none;
    }
    case flvColVideoDuration: {
        const auto* video = videoOf();
        return video ? made(DurationToText(f.VideoDurationMilliseconds, ":", video->Duration)) : none;
    }
    case flvColVideoFPS: {
        const auto* video = videoOf();
        return video ? made(FramesPerSecondToText(video->FramesPerSecond)) : none;
    }

    // --- Documents and attributes
    case flvColDocumentAuthor: return stored(documentOf(), &TFileListViewDocumentInfo::Author);
    case flvColDocumentTitle: return stored(documentOf(), &TFileListViewDocumentInfo::Title);
    case flvColDocumentPageCount: {
        const auto* document = documentOf();
        return DocumentPageCountFound(document) ? made(std::to_string(document->PageCount)) : none;
    }
    case flvColAttributeRating: return number(attributeOf(), &TFileListViewAttributeInfo::Rating);
    case flvColAttributeLink: {
        const auto* attribute = attributeOf();
        return attribute ? attribute->Link.View() : none;
    }

    // The combined kinds check the index again and look up the image, video or audio record
    // themselves.
    case flvColCombinedWidth: return made(GetExportCombinedWidthText(AIndex));
    case flvColCombinedHeight: return made(GetExportCombinedHeightText(AIndex));
    case flvColCombinedAspectRatio: return made(GetExportCombinedAspectRatioText(AIndex));
    case flvColCombinedDuration: return made(GetExportCombinedDurationText(AIndex));

    // The checksums; custom columns belong to the screen, output leaves them empty.
    default: {
        const std::int32_t slot = CheckSumColumnSlot(AKind);
        return slot >= 0 ? made(CheckSumInfos.Text(item.CheckSumInfoIndex, slot)) : none;
    }
    }
}

// Kept in step with GetExportCellText: a kept measure of a column is used
// again while its key stays, so each option or text a kind's cells read
// belongs to its key (captions, the framing and the other formats' options
// do not).
TExportCellTextKey TFileListViewCore::GetExportCellTextKey(TFileListViewColumnType AKind) const
{
    // The key is the kind plus every int option and text its cells read. Kinds that fall to
    // default carry only Kind, so their kept measures survive any option change. An option read in
    // GetExportCellView but left out here would let a stale measure be used again.
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    TExportCellTextKey key;
    key.Kind = AKind;
    const auto values = [&key](std::initializer_list<std::int32_t> AValues) { key.Values.assign(AValues); };
    const auto texts = [&key](const auto& ATexts) { key.Texts.assign(std::begin(ATexts), std::end(ATexts)); };
    switch (AKind) {
    case flvColName: values({f.NameWithPath, f.NameWithExtension}); break;
    case flvColType: texts(Texts.TypeNames); break;
    case flvColSize: values({f.SizeType, f.SizeDecimalPlaces, f.SizeShowUnit, f.SizeThousandSeparator}); break;
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    // Dates are keyed by the pattern in effect, after StripAMPMFromFormat. So two Modified formats
    // that differ only in their AM/PM part give the same key, just as they give the same cells.
    case flvColDateCreated: texts(TStrArray{GetExportDatePattern(AKind)}); break;
    case flvColPath:
        values({f.PathFormat, f.PathTrailingDelimiter, f.PathWithName, f.PathWithExtension, f.PathFromLevel,
                f.PathMaxLength});
        break;
    case flvColFolder: values({f.FolderLevel}); break;
    case flvColAttributeHidden: texts(TStrArray{f.HiddenYesText, f.HiddenNoText}); break;
    case flvColAttributeReadOnly: texts(TStrArray{f.ReadOnlyYesText, f.ReadOnlyNoText}); break;
    case flvColStatus: texts(Texts.StatusTexts); break;
    case flvColTextEncoding: values({f.EncodingWithBOM}); break;
    case flvColTextBOM: texts(TStrArray{f.BOMYesText, f.BOMNoText}); break;
    case flvColImageAspectRatio: values({f.ImageAspectRatioFormat}); break;
    case flvColImageColorDepth:
        values({f.ColorDepthFormat, f.ColorDepthShowUnit});
        texts(TStrArray{ColorsText});
        break;
    case flvColImageResHoriz: values({f.ResolutionXUnit, f.ResolutionXShowUnit}); break;
    case flvColImageResVert: values({f.ResolutionYUnit, f.ResolutionYShowUnit}); break;
    case flvColAudioTrack: values({f.TrackNumberOnly}); break;
    case flvColAudioDuration: values({f.AudioDurationMilliseconds}); break;
    case flvColAudioSampleRate: values({f.SampleRateShowUnit}); break;
    case flvColAudioBitRate: values({f.BitRateShowUnit}); break;
    case flvColVideoAspectRatio: values({f.VideoAspectRatioFormat}); break;
    case flvColVideoDuration: values({f.VideoDurationMilliseconds}); break;
    case flvColCombinedAspectRatio: values({f.CombinedAspectRatioFormat}); break;
    case flvColCombinedDuration: values({f.CombinedDurationMilliseconds}); break;
    // The entry's or its records' values alone.
    default: break;
    }
    return key;
}

// --- Tables ----------------------------------------------------------------------

void TFileListViewCore::FillExportColumn(TStrArray2D& ATable, std::size_t AFirstRow, std::size_t AColumn,
                                         TFileListViewColumnType AKind) const
{
    // The pattern is worked out once for the whole column. ATable must already hold AFirstRow plus
    // GetItemCount() rows, each with more than AColumn cells. std::max keeps a negative count from
    // becoming a huge unsigned number.
    const std::string pattern = GetExportDatePattern(AKind);
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        ATable[AFirstRow + static_cast<std::size_t>(i)][AColumn] = GetExportCellText(i, AKind, pattern);
    CountExportCells(static_cast<std::uint64_t>(std::max(0, GetItemCount())));
}

void TFileListViewCore::GetExportTable(bool AWithHeaderRow, bool AWithTitleRow, bool AWithGroupHeaderRows,
                                       TStrArray2D& ATable)
{
    // Which builder runs depends on IsExportGrouped, not on the caller's flags.
    if (IsExportGrouped())
        GetExportTableGrouped(AWithHeaderRow, AWithTitleRow, AWithGroupHeaderRows, ATable);
    else
        GetExportTableFlat(AWithHeaderRow, AWithTitleRow, ATable);
}

// The table is an optional caption row, one row per entry, and an optional summary row. For 3
// entries with both rows, that is 5 rows: row 0 holds the captions, rows 1 to 3 the entries, and
// row 4 the summary in its first cell.
void TFileListViewCore::GetExportTableFlat(bool AWithHeaderRow, bool AWithTitleRow, TStrArray2D& ATable)
{
    ATable.clear();
    const std::string summary = AWithTitleRow ? GetSummaryText() : std::string();
    // The caption row needs both the caller's flag and the HeaderRow option. The summary row needs
    // the caller's flag and a non-empty summary, which all summary options off would give.
    const bool headerRow = AWithHeaderRow && ExportFormatInfo.HeaderRow;
    const bool summaryRow = AWithTitleRow && !summary.empty();
    const std::size_t columns = ExportColumns.size();
    const std::size_t first = headerRow ? 1 : 0;
    // Every row is sized to the column count up front, so FillExportColumn writes its cells in
    // place one column at a time.
    ATable.assign(first + FItems.size() + (summaryRow ? 1 : 0), TStrArray(columns));
    if (headerRow) {
        TFileListViewExportColumnFormatInfoArray infos;
        GetExportColumnFormatInfos(infos);
        for (std::size_t c = 0; c < columns; ++c)
            ATable[0][c] = infos[c].Caption;
    }
    for (std::size_t c = 0; c < columns; ++c)
        FillExportColumn(ATable, first, c, ExportColumns[c].ColumnType);
    // With no columns the summary row stays, but it has no cell to hold the text.
    if (summaryRow && columns > 0)
        ATable.back()[0] = summary;
}

// The grouped table ignores the header and title flags: it has the group caption rows and no
// summary row.
void TFileListViewCore::GetExportTableGrouped(bool /*AWithHeaderRow*/, bool /*AWithTitleRow*/,
                                              bool AWithGroupHeaderRows, TStrArray2D& ATable)
{
    TFileListViewExportGroupArray groups;
    BuildExportGroups(groups);
    FlattenExportGroups(AWithGroupHeaderRows, ATable, groups);
}

// --- Groups ----------------------------------------------------------------------

std::string TFileListViewCore::GetExportGroupKey(std::int32_t AIndex) const
{
    std::string key;
    const std::string separator = flvGroupKeySeparator;
    for (const TFileListViewColumnType kind : GroupingColumns) {
        std::string part;
        if (kind == flvColType) {
            // FItems is read directly here, so the index is checked first; an index outside the
            // list gives an empty Type part.
            if (AIndex >= 0 && AIndex < GetItemCount())
                part = GetFileTypeName(FItems[static_cast<std::size_t>(AIndex)].TypeCategory, true);
        } else if (KeyUsesCellText(kind)) {
            part = GetExportCellText(AIndex, kind);
        }
        // When the key already ends with the separator (the part before it was empty), the part is
        // appended directly. Otherwise the key is trimmed and joined to the part with one
        // separator, or replaced by the part when the key is empty. Parts "a", "", "c" therefore
        // give the same key as "a", "c", and a leading empty part leaves no separator.
        if (key.size() >= separator.size() && key.compare(key.size() - separator.size(), separator.size(),
                                                          separator) == 0) {
            key += part;
        } else {
            key = Trim(key);
            key = key.empty() ? part : key + separator + part;
        }
    }
    return key;
}

void TFileListViewCore::BuildExportGroups(TFileListViewExportGroupArray& AGroups)
{
    // Each entry goes into exactly one group. So the FItems.size() cells counted per column below
    // equal the cells made for that column.
    BuildExportGroupEntries(AGroups);
    // Cells column by column, as in the flat table: each column's options once.
    for (auto& group : AGroups)
        group.Rows.assign(group.ItemIndexes.size(), TStrArray(ExportColumns.size()));
    for (std::size_t c = 0; c < ExportColumns.size(); ++c) {
        const TFileListViewColumnType kind = ExportColumns[c].ColumnType;
        const std::string pattern = GetExportDatePattern(kind);
        for (auto& group : AGroups)
            for (std::size_t r = 0; r < group.ItemIndexes.size(); ++r)
                group.Rows[r][c] = GetExportCellText(group.ItemIndexes[r], kind, pattern);
        CountExportCells(FItems.size());
    }
}

void TFileListViewCore::BuildExportGroupEntries(TFileListViewExportGroupArray& AGroups)
{
    AGroups.clear();
    // A save waits for the groups of a long list (a million groups when every
    // path is one): each loop tells the save's progress every so many
    // entries, and the sort goes in steps, so the window answers meanwhile.
    const std::size_t count = FItems.size();
    // Progress is told whenever the done count is a multiple of kRowsPerOutputProgress, 0
    // included, so every loop tells it once as it starts.
    const auto tell = [this, count](std::size_t ADone) {
        if (ADone % kRowsPerOutputProgress == 0)
            TellOutputProgress(0, 0, static_cast<std::int64_t>(count));
    };
    // Keys are computed once per entry; the distinct keys in order of first
    // appearance are sorted, which orders the groups exactly as sorting every
    // entry's key would. What a million keys take besides their texts is
    // made and freed in few allocations: no step frees them one by one.
    TStrArray keys;
    // Keeping hashes beside keys lets probing compare hashes before strings, and lets a rehash
    // reinsert keys without hashing any string again.
    std::vector<std::size_t> hashes; // of keys[k]
    // entryKey[i] is the key number of entry i; key numbers count distinct keys in order of first
    // appearance.
    TIntArray entryKey(count);
    {
        // Key numbers by hash, open addressing, at most half full.
        std::vector<std::int32_t> slots(1024, -1);
        const auto place = [&slots](std::size_t AHash, std::int32_t AKey) {
            const std::size_t mask = slots.size() - 1;
            std::size_t at = AHash & mask;
            while (slots[at] >= 0)
                at = (at + 1) & mask;
            slots[at] = AKey;
        };
        for (std::size_t i = 0; i < count; ++i) {
            tell(i);
            std::string key = GetExportGroupKey(static_cast<std::int32_t>(i));
            FExportGroupKeysMade.fetch_add(1, std::memory_order_relaxed);
            const std::size_t hash = std::hash<std::string>{}(key);
            const std::size_t mask = slots.size() - 1;
            std::size_t at = hash & mask;
            while (slots[at] >= 0 && (hashes[static_cast<std::size_t>(slots[at])] != hash ||
                                      keys[static_cast<std::size_t>(slots[at])] != key))
                at = (at + 1) & mask;
            if (slots[at] >= 0) {
                entryKey[i] = slots[at];
                continue;
            }
            // A new key takes the next number. For entries with keys "x", "y", "x", entryKey
            // becomes 0, 1, 0 and keys becomes ["x", "y"].
            entryKey[i] = slots[at] = static_cast<std::int32_t>(keys.size());
            keys.push_back(std::move(key));
            hashes.push_back(hash);
            // The table grows when the keys pass half the slots, so the 513th key grows 1024 slots
            // to 2048. The keys are all distinct, so place needs no string compare.
            if (2 * keys.size() > slots.size()) {
                slots.assign(2 * slots.size(), -1);
                for (std::size_t k = 0; k < keys.size(); ++k)
                    place(hashes[k], static_cast<std::int32_t>(k));
            }
        }
    }
    // The hashes are freed before the upper-cased copies are made, which lowers the peak memory.
    hashes = {};
    // Key numbers in output order: by the upper-cased key, equal ones in
    // order of first appearance (a stable sort of the keys as they came).
    std::vector<std::int32_t> order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = static_cast<std::int32_t>(k);
    // GroupSortOrder 0 is ascending and 1 descending. Any other value skips the sort, so the
    // groups keep first-appearance order, because order stays 0, 1, 2 and so on.
    if (GroupSortOrder == 0 || GroupSortOrder == 1) {
        std::vector<std::pair<std::string, std::int32_t>> sorted;
        sorted.reserve(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            tell(k);
            // The comparison uses upper-cased copies, while the original keys stay behind as the
            // group captions.
            sorted.emplace_back(Utf8UpperCase(keys[k]), static_cast<std::int32_t>(k));
        }
        const bool descending = GroupSortOrder == 1;
        // std::string compares as unsigned bytes.
        SortInSteps(
            sorted,
            [descending](const auto& a, const auto& b) {
                const int c = a.first.compare(b.first);
                // Keys that are equal once upper-cased, such as "abc" and "ABC", keep
                // first-appearance order in both directions. So descending is not the exact
                // reverse of ascending.
                return c != 0 ? (descending ? c > 0 : c < 0) : a.second < b.second;
            },
            kRowsPerOutputProgress, [this, count] { TellOutputProgress(0, 0, static_cast<std::int64_t>(count)); });
        for (std::size_t g = 0; g < sorted.size(); ++g) {
            tell(g);
            order[g] = sorted[g].second;
            // Swapping with an empty string frees each upper-cased copy as soon as its number has
            // been read.
            std::string().swap(sorted[g].first);
        }
    }
    // Key number (first appearance) to group index (output order).
    TIntArray groupOf(keys.size());
    AGroups.reserve(order.size());
    for (std::size_t g = 0; g < order.size(); ++g) {
        tell(g);
        const auto k = static_cast<std::size_t>(order[g]);
        // Each caption is moved out of keys, so keys holds only empty strings after this loop.
        AGroups.emplace_back().Caption = std::move(keys[k]);
        groupOf[k] = static_cast<std::int32_t>(g);
    }

    // Entries are added in list order, so each group's ItemIndexes are ascending. An entry with
    // both an audio and a video record adds both durations to TotalDuration.
    for (std::size_t i = 0; i < count; ++i) {
        tell(i);
        const TFileListViewItem& item = FItems[i];
        TFileListViewExportGroup& group =
            AGroups[static_cast<std::size_t>(groupOf[static_cast<std::size_t>(entryKey[i])])];
        group.ItemCount += 1;
        group.TotalSize += item.Size;
        if (const auto* text = RecordAt(TextInfos, item.TextInfoIndex)) {
            group.LineCount += text->Lines;
            group.WordCount += text->Words;
            group.CharCount += text->Chars;
        }
        if (const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex))
            group.TotalDuration += DurationToSum(audio->Duration);
        if (const auto* video = RecordAt(VideoInfos, item.VideoInfoIndex))
            group.TotalDuration += DurationToSum(video->Duration);
        group.ItemIndexes.push_back(static_cast<std::int32_t>(i));
    }
}

// There is one pattern per output column, in column order; the row sources keep this array for all
// their rows.
TStrArray TFileListViewCore::GetExportDatePatterns() const
{
    TStrArray patterns;
    patterns.reserve(ExportColumns.size());
    for (const auto& column : ExportColumns)
        patterns.push_back(GetExportDatePattern(column.ColumnType));
    return patterns;
}

void TFileListViewCore::GetExportRow(std::int32_t AIndex, const TStrArray& APatterns, TStrArray& ARow) const
{
    // The row takes the list's current column count. kNoPattern is static, so the reference passed
    // for missing patterns outlives every call.
    ARow.resize(ExportColumns.size());
    // Patterns kept from before a column change (a preview painted before
    // its rebuild) may be fewer: those cells take none.
    static const std::string kNoPattern;
    for (std::size_t c = 0; c < ExportColumns.size(); ++c)
        ARow[c] = GetExportCellText(AIndex, ExportColumns[c].ColumnType,
                                    c < APatterns.size() ? APatterns[c] : kNoPattern);
}

// --- Rows one at a time ----------------------------------------------------------

TFileListExportTableRows::TFileListExportTableRows(TFileListViewCore& AList, bool AGrouped, bool AWithHeaderRow,
                                                   bool AWithGroupHeaderRows)
    : FList(AList), FGrouped(AGrouped && !AList.GroupingColumns.empty()), FHeaderRow(AWithHeaderRow && AList.ExportFormatInfo.HeaderRow),
      FCaptionRows(AWithGroupHeaderRows && AList.ExportFormatInfo.GroupHeaderRows),
      FGroupTitles(AList.ExportFormatInfo.GroupTitles),
      FColumns(AList.ExportColumns.size()), FPatterns(AList.GetExportDatePatterns()), FOrder(AList.OrderGeneration())
{
    // The list is grouped only when the caller asks for it and GroupingColumns is non-empty.
    // Captions are kept only when some row shows them: the caption rows of a grouped list, or the
    // header row of a flat one.
    if (FGrouped ? FCaptionRows : FHeaderRow) {
        TFileListViewExportColumnFormatInfoArray infos;
        AList.GetExportColumnFormatInfos(infos);
        for (const auto& info : infos)
            FCaptions.push_back(info.Caption);
    }
    if (!FGrouped) {
        // A flat layout is the header row plus one row per entry, counted now; later walks stop at
        // this count.
        FRowCount = (FHeaderRow ? 1 : 0) + static_cast<std::size_t>(AList.GetItemCount());
        return;
    }
    // Only the groups' entries and totals are built here, no cells: cells are made when a row or a
    // cell is asked for.
    AList.BuildExportGroupEntries(FGroups);
    FGroupStarts.reserve(FGroups.size());
    for (std::size_t g = 0; g < FGroups.size(); ++g) {
        FGroupStarts.push_back(FRowCount);
        // With titles and caption rows, groups of 3 and 2 entries start at rows 0 and 5. Group 0
        // takes 0+1+1+3 = 5 rows and group 1 takes 1+1+1+2 = 5 rows, so there are 10 rows in all.
        FRowCount += (g > 0 ? 1 : 0) + (FGroupTitles ? 1 : 0) + (FCaptionRows ? 1 : 0) +
                     FGroups[g].ItemIndexes.size();
    }
}

void TFileListExportTableRows::GetGroupRow(std::size_t AGroup, std::size_t AStep, TStrArray& ARow) const
{
    // Step 2 is reached only when caption rows are on, so FCaptions is full whenever it is copied
    // here.
    if (AStep == 2) {
        ARow = FCaptions;
    } else if (AStep < 2) {
        ARow.assign(FColumns, std::string());
        if (AStep == 1 && FColumns > 0)
            ARow[0] = FGroups[AGroup].Caption;
    } else {
        EntryRow(FGroups[AGroup].ItemIndexes[AStep - 3], ARow);
    }
}

void TFileListExportTableRows::EntryRow(std::int32_t AEntry, TStrArray& ARow) const
{
    FList.GetExportRow(AEntry, FPatterns, ARow);
    // Every entry row counts one cell per output column laid out, whatever the list shows now.
    FList.CountExportCells(FColumns);
}

std::pair<std::size_t, std::size_t> TFileListExportTableRows::GroupStepOf(std::size_t AIndex) const
{
    // upper_bound finds the first group that starts after AIndex, and the group before it holds
    // AIndex. FGroupStarts[0] is 0, so any index finds a group once there is at least one; with no
    // groups there are no rows to ask for.
    const auto after = std::upper_bound(FGroupStarts.begin(), FGroupStarts.end(), AIndex);
    const auto group = static_cast<std::size_t>(after - FGroupStarts.begin()) - 1;
    std::size_t offset = AIndex - FGroupStarts[group];
    // The lead rows this group has, in order; the offset counts only those.
    const bool lead[3] = {group > 0, FGroupTitles, FCaptionRows};
    // In the layout of 10 rows, index 6 is in group 1 at offset 1. The empty row uses offset 0, so
    // the result is step 1, that group's title. Index 8 has offset 3, which passes all three lead
    // rows, so it is step 3, the group's first entry.
    for (std::size_t step = 0; step < 3; ++step) {
        if (!lead[step])
            continue;
        if (offset == 0)
            return {group, step};
        --offset;
    }
    return {group, 3 + offset};
}

void TFileListExportTableRows::GetRow(std::size_t AIndex, TStrArray& ARow) const
{
    if (!FGrouped) {
        // Row 0 is the caption row when there is one. Every other row is entry AIndex - 1, or
        // AIndex without captions. An entry the list no longer holds gets empty cells from
        // GetExportCellText.
        if (FHeaderRow && AIndex == 0)
            ARow = FCaptions;
        else
            EntryRow(static_cast<std::int32_t>(AIndex - (FHeaderRow ? 1 : 0)), ARow);
        return;
    }
    const auto [group, step] = GroupStepOf(AIndex);
    GetGroupRow(group, step, ARow);
}

std::string_view TFileListExportTableRows::CellView(std::size_t AIndex, std::size_t AColumn,
                                                    std::string& AMade) const
{
    const auto caption = [&] {
        return AColumn < FCaptions.size() ? std::string_view(FCaptions[AColumn]) : std::string_view();
    };
    // entry is set in both branches below; -1 is only its starting value.
    std::int64_t entry = -1;
    if (!FGrouped) {
        if (FHeaderRow && AIndex == 0)
            return caption();
        entry = static_cast<std::int64_t>(AIndex - (FHeaderRow ? 1 : 0));
    } else {
        const auto [group, step] = GroupStepOf(AIndex);
        if (step == 2)
            return caption();
        if (step < 2)
            return step == 1 && AColumn == 0 ? std::string_view(FGroups[group].Caption) : std::string_view();
        // An index past RowCount lands in the last group beyond its entries, and its cells are
        // empty.
        if (step - 3 >= FGroups[group].ItemIndexes.size())
            return {};
        entry = FGroups[group].ItemIndexes[step - 3];
    }
    // The list may have changed since the rows were laid out (a view paints
    // before it is given new rows): a number of another order would show
    // another entry.
    if (AColumn >= FList.ExportColumns.size() || entry >= FList.GetItemCount() ||
        FList.OrderGeneration() != FOrder)
        return {};
    // A cell is counted only once it is actually made. Caption and title cells are views into this
    // object and are not counted.
    FList.CountExportCells(1);
    static const std::string kNoPattern;
    return FList.GetExportCellView(static_cast<std::int32_t>(entry), FList.ExportColumns[AColumn].ColumnType,
                                   AColumn < FPatterns.size() ? FPatterns[AColumn] : kNoPattern, AMade);
}

// Flat: the caption row when asked, then the entries. Grouped, per group:
// an empty row between groups, the title row, the caption row, the entries.
class TFileListExportTableRows::TCursor : public TTableRowCursor {
public:
    // AProgressStep comes from OpenRows: 0 for a first walk that only measures, 1 for a walk that
    // writes.
    TCursor(const TFileListExportTableRows& ARows, std::int32_t AProgressStep)
        : FRows(ARows), FProgressStep(AProgressStep)
    {
    }

    // No more rows than the layout counted, whatever the list holds now.
    bool Next(TStrArray& ARow) override
    {
        // Progress is told before a row whenever FMade is a multiple of kRowsPerOutputProgress.
        // That includes FMade 0, and the final call that ends the walk when the count is such a
        // multiple.
        if (FMade % TFileListViewCore::kRowsPerOutputProgress == 0)
            FRows.FList.TellOutputProgress(FProgressStep, static_cast<std::int64_t>(FMade),
                                           static_cast<std::int64_t>(FRows.FRowCount));
        // The walk stops at FRowCount even if the list has grown, and stops early when NextRow
        // finds a flat list has shrunk.
        if (FMade >= FRows.FRowCount || !NextRow(ARow))
            return false;
        ++FMade;
        return true;
    }

private:
    bool NextRow(TStrArray& ARow)
    {
        if (!FRows.FGrouped) {
            if (FStep == 0 && FRows.FHeaderRow) {
                ++FStep;
                ARow = FRows.FCaptions;
                return true;
            }
            // In a flat walk, FStep counts the rows given so far, the header included, so the
            // entry is FStep minus the header row.
            const std::size_t entry = FStep - (FRows.FHeaderRow ? 1 : 0);
            if (entry >= static_cast<std::size_t>(FRows.FList.GetItemCount()))
                return false;
            ++FStep;
            FRows.EntryRow(static_cast<std::int32_t>(entry), ARow);
            return true;
        }
        while (FGroup < FRows.FGroups.size()) {
            // FStep counts the steps of the current group: 0 to 2 are its lead rows and 3 onward
            // its entries. The post-increment has already moved FStep, so the continue below skips
            // a missing lead row.
            const std::size_t step = FStep++;
            // The lead rows of this group, in order.
            const bool lead[3] = {FGroup > 0, FRows.FGroupTitles, FRows.FCaptionRows};
            if (step < 3 && !lead[step])
                continue;
            if (step < 3 + FRows.FGroups[FGroup].ItemIndexes.size()) {
                FRows.GetGroupRow(FGroup, step, ARow);
                return true;
            }
            // Past the group's last entry the walk moves to the next group with FStep back at 0,
            // and loops again instead of returning an empty row.
            ++FGroup;
            FStep = 0;
        }
        return false;
    }

    const TFileListExportTableRows& FRows;
    std::int32_t FProgressStep;
    std::size_t FMade = 0;
    std::size_t FGroup = 0;
    std::size_t FStep = 0;
};

std::unique_ptr<TTableRowCursor> TFileListExportTableRows::OpenRows() const
{
    // The first walk takes min(FirstProgressStep, 1) and every later walk takes 1. With the
    // default 0, the spreadsheet files' width walk tells step 0 and their cell walk step 1. DIF
    // sets 1, so its single walk tells step 1. FWalks is mutable because OpenRows is const.
    const std::int32_t step = std::min(FirstProgressStep + FWalks, 1);
    ++FWalks;
    return std::make_unique<TCursor>(*this, step);
}

std::unique_ptr<TFileListExportTableRows> SpreadsheetRows(TFileListViewCore& AList)
{
    // Caption and group caption rows are always asked for, so the HeaderRow and GroupHeaderRows
    // options alone decide whether they appear.
    return std::make_unique<TFileListExportTableRows>(AList, AList.IsExportGrouped(), true, true);
}

void TFileListViewCore::FlattenExportGroups(bool AWithGroupHeaderRows, TStrArray2D& ATable,
                                            const TFileListViewExportGroupArray& AGroups) const
{
    // This is the same layout as TFileListExportTableRows: an empty row before every group but the
    // first, then the title row, the caption row and the entries. AGroups need their Rows from
    // BuildExportGroups; groups made by BuildExportGroupEntries alone give only lead rows.
    ATable.clear();
    const std::size_t columns = ExportColumns.size();
    const bool captionRows = ExportFormatInfo.GroupHeaderRows && AWithGroupHeaderRows;
    TStrArray captions;
    if (captionRows) {
        TFileListViewExportColumnFormatInfoArray infos;
        GetExportColumnFormatInfos(infos);
        for (const auto& info : infos)
            captions.push_back(info.Caption);
    }
    for (std::size_t g = 0; g < AGroups.size(); ++g) {
        if (g > 0)
            ATable.emplace_back(columns);
        if (ExportFormatInfo.GroupTitles) {
            ATable.emplace_back(columns);
            if (columns > 0)
                ATable.back()[0] = AGroups[g].Caption;
        }
        if (captionRows)
            ATable.push_back(captions);
        ATable.insert(ATable.end(), AGroups[g].Rows.begin(), AGroups[g].Rows.end());
    }
}

// --- Summary ---------------------------------------------------------------------

bool TFileListViewCore::HasSummary() const
{
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    // HasSummary is true when any part is switched on. The line, character, word and duration
    // parts can still drop out at zero, so the text may be shorter than the options suggest.
    return f.SummaryFileCount || f.SummarySize || f.SummaryDuration || f.SummaryLineCount || f.SummaryCharCount ||
           f.SummaryWordCount;
}

std::int64_t TFileListViewCore::GetTotalSize() const
{
    // The total is summed in 64 bits, split into parts like the text counts.
    return SumOverEntries(*this, [](const TFileListViewItem& AItem) { return AItem.Size; });
}

// Floating point: summed in list order, on one thread.
double TFileListViewCore::GetTotalDuration() const
{
    // Without any audio or video record the loop is skipped. An entry with both records adds both
    // durations, as in the group totals.
    if (AudioInfos.empty() && VideoInfos.empty())
        return 0;
    double total = 0;
    for (const auto& item : FItems) {
        if (const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex))
            total += DurationToSum(audio->Duration);
        if (const auto* video = RecordAt(VideoInfos, item.VideoInfoIndex))
            total += DurationToSum(video->Duration);
    }
    return total;
}

std::int64_t TFileListViewCore::GetTotalLineCount() const
{
    return SumTextCounts(*this, &TFileListViewTextInfo::Lines);
}

std::int64_t TFileListViewCore::GetTotalCharCount() const
{
    return SumTextCounts(*this, &TFileListViewTextInfo::Chars);
}

std::int64_t TFileListViewCore::GetTotalWordCount() const
{
    return SumTextCounts(*this, &TFileListViewTextInfo::Words);
}

std::string TFileListViewCore::GetSummaryText() const
{
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    // Only the totals a part needs are computed.
    return GetGroupSummaryText(GetItemCount(), f.SummarySize ? GetTotalSize() : 0,
                               f.SummaryDuration ? GetTotalDuration() : 0,
                               f.SummaryLineCount ? GetTotalLineCount() : 0,
                               f.SummaryWordCount ? GetTotalWordCount() : 0,
                               f.SummaryCharCount ? GetTotalCharCount() : 0);
}

std::string TFileListViewCore::GetGroupSummaryText(std::int64_t AItemCount, std::int64_t ATotalSize,
                                                   double ATotalDuration, std::int64_t ALineCount,
                                                   std::int64_t AWordCount, std::int64_t ACharCount) const
{
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
    // Parts go in a fixed order: files, size, lines, characters, words, duration. The file count
    // and size appear even at 0; the other parts appear only above 0. So 2 entries and 10 lines
    // give the file part, " - ", then the line part.
    TStrArray parts;
    if (f.SummaryFileCount)
        parts.push_back(CountPart(AItemCount, Texts.File, Texts.Files));
    if (f.SummarySize)
        parts.push_back(FileSizeToBestUnitStr(ATotalSize));
    if (f.SummaryLineCount && ALineCount > 0)
        parts.push_back(CountPart(ALineCount, Texts.Line, Texts.Lines));
    if (f.SummaryCharCount && ACharCount > 0)
        parts.push_back(CountPart(ACharCount, Texts.Character, Texts.Characters));
    if (f.SummaryWordCount && AWordCount > 0)
        parts.push_back(CountPart(AWordCount, Texts.Word, Texts.Words));
    if (f.SummaryDuration && ATotalDuration > 0) {
        // A total past any clock has no text and no part.
        std::string duration = DurationToText(
            f.AudioDurationMilliseconds || f.VideoDurationMilliseconds || f.CombinedDurationMilliseconds, ":",
            ATotalDuration);
        if (!duration.empty())
            parts.push_back(std::move(duration));
    }
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            line += " - ";
        line += parts[i];
    }
    return line;
}
