/*
 * Fills the main window's file list with its captions and texts from the UI text table.
 * SetLanguage walks the caption table below and writes each text into both the shown header and
 * the export captions. It then fills the extension-filter names, the shared text block, the reader
 * captions, type names, status texts, properties-window captions and custom pop-up items. Last, it
 * rebuilds the columns and the pop-up menu. GetColumnTitle is installed by the constructor as the
 * column-title provider and maps a column kind to a category title, first by single kinds and then
 * by ranges of kinds.
 */
#include "filelist/gui/FileListViewSpr.h"

#include "desktop/DesktopFileProperties.h"
#include "localization/SprResGlobal.h"

#include <array>

namespace {

// Column captions by kind: a text ID, two IDs joined by a blank, or a fixed text.
struct TColumnCaption {
    TFileListViewColumnType Kind;
    std::int32_t ID;
    std::int32_t SecondID; // 0: none
    const char* Fixed;     // used when ID is 0
};

// Each entry sets one column's caption; kinds absent here, such as the custom kinds, keep whatever
// caption they have. Several kinds share an ID (533 serves the image, video and combined width),
// so those columns get the same caption. An entry with ID 0 must carry a Fixed text, because
// CaptionText builds a string from it.
constexpr TColumnCaption kColumnCaptions[] = {
    {flvColName, 189, 0, nullptr},
    {flvColExt, 233, 0, nullptr},
    {flvColType, 190, 0, nullptr},
    {flvColSize, 192, 0, nullptr},
    {flvColDate, 87, 0, nullptr},
    {flvColPath, 195, 0, nullptr},
    {flvColFolder, 197, 0, nullptr},
    {flvColNumbering, 562, 0, nullptr},
    {flvColFileCountDirect, 10, 300, nullptr},
    {flvColFolderCountDirect, 199, 300, nullptr},
    {flvColFileCountAll, 239, 0, nullptr},
    {flvColFolderCountAll, 240, 0, nullptr},
    {flvColPathLength, 241, 0, nullptr},
    {flvColFolderLevel, 242, 0, nullptr},
    {flvColFolderDeepness, 243, 0, nullptr},
    {flvColVolumeName, 246, 0, nullptr},
    {flvColDateModified, 257, 0, nullptr},
    {flvColDateAccessed, 258, 0, nullptr},
    {flvColDateCreated, 256, 0, nullptr},
    {flvColTextEncoding, 234, 0, nullptr},
    {flvColTextBOM, 0, 0, "BOM"},
    {flvColTextEncodingWithBOM, 234, 0, nullptr},
    {flvColTextLineBreakType, 100, 0, nullptr},
    {flvColTextLineCount, 104, 0, nullptr},
    {flvColTextCharCount, 323, 0, nullptr},
    {flvColTextWordCount, 326, 0, nullptr},
    {flvColImageWidth, 533, 0, nullptr},
    {flvColImageHeight, 534, 0, nullptr},
    {flvColImageAspectRatio, 535, 0, nullptr},
    {flvColImageColorDepth, 541, 0, nullptr},
    {flvColImageResHoriz, 543, 0, nullptr},
    {flvColImageResVert, 544, 0, nullptr},
    {flvColImageImgCount, 545, 0, nullptr},
    {flvColAudioArtist, 592, 0, nullptr},
    {flvColAudioTitle, 593, 0, nullptr},
    {flvColAudioAlbum, 594, 0, nullptr},
    {flvColAudioTrack, 595, 0, nullptr},
    {flvColAudioDuration, 596, 0, nullptr},
    {flvColAudioYear, 393, 0, nullptr},
    {flvColAudioGenre, 597, 0, nullptr},
    {flvColAudioComment, 598, 0, nullptr},
    {flvColAudioSampleRate, 599, 0, nullptr},
    {flvColAudioBitRate, 600, 0, nullptr},
    {flvColAudioChannels, 601, 0, nullptr},
    {flvColVideoWidth, 533, 0, nullptr},
    {flvColVideoHeight, 534, 0, nullptr},
    {flvColVideoAspectRatio, 535, 0, nullptr},
    {flvColVideoDuration, 596, 0, nullptr},
    {flvColVideoFPS, 0, 0, "FPS"},
    {flvColDocumentAuthor, 607, 0, nullptr},
    {flvColDocumentTitle, 593, 0, nullptr},
    {flvColDocumentPageCount, 527, 0, nullptr},
    {flvColAttributeHidden, 266, 0, nullptr},
    {flvColAttributeReadOnly, 264, 0, nullptr},
    {flvColAttributeRating, 271, 0, nullptr},
    {flvColAttributeLink, 475, 0, nullptr},
    {flvColCheckSumMD5, 0, 0, "MD5"},
    {flvColCheckSumCRC32, 0, 0, "CRC32"},
    {flvColCheckSumCRC32B, 0, 0, "CRC32B"},
    {flvColCheckSumSHA1, 0, 0, "SHA1"},
    {flvColCheckSumSHA2_224, 0, 0, "SHA224"},
    {flvColCheckSumSHA2_256, 0, 0, "SHA256"},
    {flvColCheckSumSHA2_384, 0, 0, "SHA384"},
    {flvColCheckSumSHA2_512, 0, 0, "SHA512"},
    {flvColCombinedWidth, 533, 0, nullptr},
    {flvColCombinedHeight, 534, 0, nullptr},
    {flvColCombinedAspectRatio, 535, 0, nullptr},
    {flvColCombinedDuration, 596, 0, nullptr},
    {flvColStatus, 193, 0, nullptr},
};

// Picks the form from the fields. ID 0 takes Fixed whatever SecondID holds. Otherwise SecondID 0
// gives the one entry, and any other SecondID joins both: {10, 300} gives entry 10, a blank, then
// entry 300.
std::string CaptionText(const TColumnCaption& ACaption)
{
    if (ACaption.ID == 0)
        return ACaption.Fixed;
    if (ACaption.SecondID == 0)
        return SprTable[ACaption.ID];
    return SprTable[ACaption.ID] + " " + SprTable[ACaption.SecondID];
}

// Joins the group's entry AID and entry 253 with a blank; GetColumnTitle uses it for the text,
// image, audio, video and document groups.
std::string WithProperty(std::int32_t AID)
{
    return SprTable[AID] + " " + SprTable[253];
}

} // namespace

TFileListViewSpr::TFileListViewSpr(QWidget* AParent) : TFileListView(AParent)
{
    // GetColumnTitle is static, so its address is taken without an object and it reads only the
    // global table.
    ColumnTitleProvider = &TFileListViewSpr::GetColumnTitle;
}

std::string TFileListViewSpr::GetColumnTitle(TFileListViewColumnType AType)
{
    // An integer copy of the kind for the range tests below, which compare the enum's values by
    // their order.
    const std::int32_t kind = AType;
    // Single kinds and small groups are matched by name first, so a kind matched here never
    // reaches the range tests; the custom kinds, which have no caption entry, still get a title
    // here.
    switch (AType) {
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColPathLength: return SprTable[228];
    case flvColType:
    case flvColSize: return SprTable[230];
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateCreated: return SprTable[229];
    case flvColFolder:
    case flvColFileCountDirect:
    case flvColFolderCountDirect:
    case flvColFileCountAll:
    case flvColFolderCountAll:
    case flvColFolderLevel:
    case flvColFolderDeepness: return SprTable[197];
    case flvColNumbering: return SprTable[14];
    case flvColVolumeName: return SprTable[245];
    case flvColStatus: return SprTable[193];
    case flvColCustomStr:
    case flvColCustomInt:
    case flvColCustomDynamicContent: return SprTable[547];
    default: break;
    }
    // Each range holds only if the group's kinds lie consecutively in TFileListViewColumnType
    // between the named bounds; a kind outside every bound ends at entry 188.
    if (kind >= flvColTextEncoding && kind <= flvColTextWordCount)
        return WithProperty(469);
    if (kind >= flvColImageWidth && kind <= flvColImageImgCount)
        return WithProperty(488);
    if (kind >= flvColAudioArtist && kind <= flvColAudioChannels)
        return WithProperty(590);
    if (kind >= flvColVideoWidth && kind <= flvColVideoFPS)
        return WithProperty(604);
    if (kind >= flvColDocumentAuthor && kind <= flvColDocumentPageCount)
        return WithProperty(482);
    if (kind >= flvColAttributeHidden && kind <= flvColAttributeLink)
        return SprTable[260];
    if (kind >= flvColCheckSumMD5 && kind <= flvColCheckSumSHA2_512)
        return SprTable[280];
    return SprTable[188];
}

void TFileListViewSpr::SetLanguage()
{
    // With no table loaded, every text stays as it is; returning before the lock is set leaves
    // HeaderLock untouched.
    if (SprTable.IsEmpty())
        return;
    const auto T = [](std::int32_t AID) { return SprTable[AID]; };
    // Captions change one by one; the header is rebuilt once, at the end.
    HeaderLock = true;
    // Clears the lock on every way out of the function, so an exception thrown while captions are
    // set does not leave the header locked.
    struct TUnlock {
        bool& Lock;
        ~TUnlock() { Lock = false; }
    } unlock{HeaderLock};

    for (const auto& caption : kColumnCaptions) {
        const std::string text = CaptionText(caption);
        // Header and export take the same text, so an export names its columns as the list does.
        SetColumnCaption(caption.Kind, 0, text);
        SetExportColumnCaption(caption.Kind, text);
    }

    TFileExtensionFilterObj& filter = FileExtensionFilter();
    filter.StrAllFiles = T(490);
    filter.StrDocuments = T(483);
    filter.StrFiles = T(10);
    filter.StrFonts = T(494);
    filter.StrImages = T(489);
    filter.StrTextFiles = T(470);

    TFileListViewTexts& t = Texts;
    t.OK = T(145);
    t.Cancel = T(153);
    // Chained assignments: the Yes and No texts are also kept in YesText and NoText, as Colors
    // below is in ColorsText.
    t.Yes = YesText = T(146);
    t.No = NoText = T(147);
    t.Reset = T(94);
    t.ResetToDefault = T(95);
    t.File = T(9);
    t.Files = T(10);
    t.Line = T(103);
    t.Lines = T(104);
    t.Character = T(322);
    t.Characters = T(323);
    t.Word = T(325);
    t.Words = T(326);
    t.FileList = T(203);
    t.FileLists = T(204);
    t.FileListFileName = T(203);
    t.SavingFailed = T(112);
    t.SavingCanceled = T(949);
    t.TextFile = T(469);
    t.TextFiles = T(470);
    t.AllFiles = T(490);
    t.SearchSubfolders = T(250);
    t.SearchFolder = T(425);
    t.AddFilesFromFolder = T(430);
    t.AddFiles = T(423);
    t.AddFiles2 = T(423);
    t.Error = T(7);
    t.DirectoryNotFound = T(135);
    t.FileNotFound = T(115);
    t.CannotOpenFile = T(945);
    t.CurrentFile = T(435);
    t.CurrentFolder = T(436);
    t.SearchedFiles = T(437);
    t.SearchedFolders = T(438);
    t.Found = T(439);
    t.LastFound = T(440);
    t.Note = T(4);
    t.FilterChangeNotMatching = T(277);
    t.FilterChangeQuestion = T(278);
    t.PopUpOpen = T(174);
    t.PopUpOpenFolder = T(251);
    t.PopUpImport = T(206);
    t.PopUpExport = T(207);
    t.PopUpRemoveAll = T(44);
    t.PopUpRemoveSelected = T(50);
    t.PopUpRemoveNotSelected = T(51);
    t.PopUpRemoveWithStatus = T(46);
    t.PopUpRemoveWithoutStatus = T(47);
    t.PopUpCopy = T(450);
    t.PopUpProperties = T(252);
    t.PopUpColumns = T(481);
    t.Filter = T(71);
    t.Name = T(189);
    t.Extension = T(237);
    t.Format = T(233);
    t.Options = T(19);
    t.InterpretAsRegEx = T(85);
    t.MultipleTermsHint = T(73);
    t.IncludeHidden = T(274);
    t.MatchCase = T(82);
    t.OnlyTextFiles = T(471);
    t.ApplyFilterOnlyWhenSearching = T(275);
    t.ApplyFilterForSingleFiles = T(276);
    t.UpdateAfterFilterChange = T(75);
    t.Always = T(150);
    t.Ask = T(152);
    t.Never = T(151);
    t.Settings = T(11);
    t.Update = T(27);
    t.Application = T(56);
    t.Colors = ColorsText = T(508);
    t.Column = T(480);
    t.Columns = T(481);
    t.Category = T(194);
    // The folder dialog keeps its standard captions.
    t.FolderDialogTitle.clear();
    ReaderCaption[flvReaderDocument] = T(483);
    ReaderCaption[flvReaderImage] = T(489);
    ReaderCaption[flvReaderCheckSums] = T(279);
    ReaderCaption[flvReaderText] = T(470);
    ReaderCaption[flvReaderVideo] = T(605);
    ReaderCaption[flvReaderAudio] = T(589);
    ReaderCaption[flvReaderAttributes] = T(262);

    // Categories 0 to 12, thirteen in all, so TypeNames and TypeNamesPlural need at least 13
    // entries each; these names come from the desktop file-properties helpers, not from SprTable.
    for (std::int32_t c = 0; c <= 12; ++c) {
        GetFileTypeCategoryLocalName(c, t.TypeNames[static_cast<std::size_t>(c)]);
        GetFileTypeCategoryLocalNamePlural(c, t.TypeNamesPlural[static_cast<std::size_t>(c)]);
    }

    const std::string error = T(7) + " - ";
    std::string notFound = T(115);
    // std::erase removes every '.', not only a final one: a text "a.b." becomes "ab".
    std::erase(notFound, '.');
    // Ten status texts by index. The first four are plain entries; the last six are entry 7, " - "
    // and a second text, the first of them being the not-found text without its periods.
    t.StatusTexts = {T(186), T(257), T(465), T(7), error + notFound, error + T(109), error + T(118),
                     error + T(110), error + T(111), error + T(112)};

    // Our own properties window, opened from the pop-up menu when no file manager answers.
    FilePropertiesCaptions = {T(197), T(190), T(192), T(257), T(256), T(258), T(268), T(710)};

    // Only items with a positive TextID take a text; items with 0 or a negative ID keep the
    // caption they have.
    for (auto& item : PopUpCustomItems)
        if (item.TextID > 0)
            item.Caption = T(item.TextID);

    // Cleared before UpdateColumns so that the one rebuild at the end is not held back; the
    // guard's reset on leaving then changes nothing.
    HeaderLock = false;
    UpdateColumns(true, false, false);
    SetPopUpMenuCaptions();
}
