/*
 * Tests that SetLanguage on the language-aware file list view reads column captions, category
 * titles, status texts, menu texts and property captions from the global text table SprTable.
 * TCountingSpr counts header rebuilds and caption-change callbacks, so each test can also check
 * how often the header is rebuilt. Some tests load a real language with SwitchLanguage and compare
 * English strings. Others fill the table with NumberedTable so that each field shows which text ID
 * it came from. TearDown switches back to language 0, so a table that a test renumbered or cleared
 * is reloaded before the next test runs.
 */
#include "filelist/gui/FileListViewSpr.h"

#include "desktop/DesktopFileProperties.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <gtest/gtest.h>

#include <string>

namespace {

// Subclass whose two overrides count their calls and then forward to the base class, so header
// behaviour is unchanged and the tests can assert the number of rebuilds.
class TCountingSpr : public TFileListViewSpr {
public:
    // Both counters start at zero when the list is built, so any column updates made during
    // construction are counted too.
    int HeaderUpdates = 0, CaptionChanges = 0;
    bool LockSeen = false;

protected:
    void DoUpdateColumns(bool ACaptions, bool AWidths, bool AStructure) override
    {
        ++HeaderUpdates;
        TFileListViewSpr::DoUpdateColumns(ACaptions, AWidths, AStructure);
    }
    void DoColumnCaptionsChanged() override
    {
        ++CaptionChanges;
        TFileListViewSpr::DoColumnCaptionsChanged();
    }
};

// Returns the caption of the first registered column of the given kind with instance Number 0. If
// no such column exists it returns "(none)", so a missing column fails the comparison with a
// readable value rather than an empty string.
std::string CaptionOf(const TFileListViewCore& AList, TFileListViewColumnType AKind)
{
    for (const auto& info : AList.ColumnInfos())
        if (info.ColumnType == AKind && info.Number == 0)
            return info.Caption;
    return "(none)";
}

// Column header and output caption, and the column chooser's category, as the
// language-aware list sets them in English (reviewed against the column table).
struct TGolden {
    TFileListViewColumnType Kind;
    const char* Caption;
    const char* Title;
};
// Several kinds deliberately share a caption: TextEncoding and TextEncodingWithBOM both read
// "Encoding", and the Image, Video and Combined width entries all read "Width". The Combined kinds
// fall under the category "Unknown".
const TGolden kGolden[] = {
    {flvColName, "Name", "File Name"},
    {flvColExt, "Format", "File Name"},
    {flvColType, "Type", "File Property"},
    {flvColSize, "Size", "File Property"},
    {flvColDate, "Date", "File Date"},
    {flvColPath, "Path", "File Name"},
    {flvColFolder, "Folder", "Folder"},
    {flvColNumbering, "Number", "General"},
    {flvColFileCountDirect, "Files Direct", "Folder"},
    {flvColFolderCountDirect, "Folders Direct", "Folder"},
    {flvColFileCountAll, "File Count", "Folder"},
    {flvColFolderCountAll, "Folder Count", "Folder"},
    {flvColPathLength, "Path Length", "File Name"},
    {flvColFolderLevel, "Folder Level", "Folder"},
    {flvColFolderDeepness, "Deepness", "Folder"},
    {flvColVolumeName, "Volume Name", "Data Medium"},
    {flvColDateModified, "Modified", "File Date"},
    {flvColDateAccessed, "Accessed", "File Date"},
    {flvColDateCreated, "Created", "File Date"},
    {flvColTextEncoding, "Encoding", "Text File Property"},
    {flvColTextBOM, "BOM", "Text File Property"},
    {flvColTextEncodingWithBOM, "Encoding", "Text File Property"},
    {flvColTextLineBreakType, "Line Break", "Text File Property"},
    {flvColTextLineCount, "Lines", "Text File Property"},
    {flvColTextCharCount, "Characters", "Text File Property"},
    {flvColTextWordCount, "Words", "Text File Property"},
    {flvColImageWidth, "Width", "Image Property"},
    {flvColImageHeight, "Height", "Image Property"},
    {flvColImageAspectRatio, "Aspect Ratio", "Image Property"},
    {flvColImageColorDepth, "Color Depth", "Image Property"},
    {flvColImageResHoriz, "Horizontal Resolution", "Image Property"},
    {flvColImageResVert, "Vertical Resolution", "Image Property"},
    {flvColImageImgCount, "Image Count", "Image Property"},
    {flvColAudioArtist, "Artist", "Audio File Property"},
    {flvColAudioTitle, "Title", "Audio File Property"},
    {flvColAudioAlbum, "Album", "Audio File Property"},
    {flvColAudioTrack, "Track", "Audio File Property"},
    {flvColAudioDuration, "Duration", "Audio File Property"},
    {flvColAudioYear, "Year", "Audio File Property"},
    {flvColAudioGenre, "Genre", "Audio File Property"},
    {flvColAudioComment, "Comment", "Audio File Property"},
    {flvColAudioSampleRate, "Sample Rate", "Audio File Property"},
    {flvColAudioBitRate, "Bit Rate", "Audio File Property"},
    {flvColAudioChannels, "Channels", "Audio File Property"},
    {flvColVideoWidth, "Width", "Video Property"},
    {flvColVideoHeight, "Height", "Video Property"},
    {flvColVideoAspectRatio, "Aspect Ratio", "Video Property"},
    {flvColVideoDuration, "Duration", "Video Property"},
    {flvColVideoFPS, "FPS", "Video Property"},
    {flvColDocumentAuthor, "Author", "Document Property"},
    {flvColDocumentTitle, "Title", "Document Property"},
    {flvColDocumentPageCount, "Number of Pages", "Document Property"},
    {flvColAttributeHidden, "Hidden", "File Attribute"},
    {flvColAttributeReadOnly, "Read Only", "File Attribute"},
    {flvColAttributeRating, "Rating", "File Attribute"},
    {flvColAttributeLink, "Link", "File Attribute"},
    {flvColCheckSumMD5, "MD5", "Check Sum"},
    {flvColCheckSumCRC32, "CRC32", "Check Sum"},
    {flvColCheckSumCRC32B, "CRC32B", "Check Sum"},
    {flvColCheckSumSHA1, "SHA1", "Check Sum"},
    {flvColCheckSumSHA2_224, "SHA224", "Check Sum"},
    {flvColCheckSumSHA2_256, "SHA256", "Check Sum"},
    {flvColCheckSumSHA2_384, "SHA384", "Check Sum"},
    {flvColCheckSumSHA2_512, "SHA512", "Check Sum"},
    {flvColCombinedWidth, "Width", "Unknown"},
    {flvColCombinedHeight, "Height", "Unknown"},
    {flvColCombinedAspectRatio, "Aspect Ratio", "Unknown"},
    {flvColCombinedDuration, "Duration", "Unknown"},
    {flvColStatus, "Status", "Status"},
};

// The text IDs of the column captions ("T10 T300": two texts joined).
struct TIDs {
    TFileListViewColumnType Kind;
    const char* Caption;
};
// Entries such as "BOM", "FPS", "MD5" and "SHA512" are fixed captions that do not come from the
// table, so they stay unchanged under NumberedTable. Only the kinds listed here are checked.
const TIDs kCaptionIDs[] = {
    {flvColName, "T189"}, {flvColExt, "T233"}, {flvColType, "T190"}, {flvColSize, "T192"},
    {flvColDate, "T87"}, {flvColPath, "T195"}, {flvColFolder, "T197"}, {flvColNumbering, "T562"},
    {flvColFileCountDirect, "T10 T300"}, {flvColFolderCountDirect, "T199 T300"}, {flvColFileCountAll, "T239"},
    {flvColFolderCountAll, "T240"}, {flvColPathLength, "T241"}, {flvColFolderLevel, "T242"},
    {flvColFolderDeepness, "T243"}, {flvColVolumeName, "T246"}, {flvColDateModified, "T257"},
    {flvColDateAccessed, "T258"}, {flvColDateCreated, "T256"}, {flvColTextEncoding, "T234"},
    {flvColTextBOM, "BOM"}, {flvColTextEncodingWithBOM, "T234"}, {flvColTextLineBreakType, "T100"},
    {flvColTextLineCount, "T104"}, {flvColTextCharCount, "T323"}, {flvColTextWordCount, "T326"},
    {flvColImageWidth, "T533"}, {flvColImageHeight, "T534"}, {flvColImageAspectRatio, "T535"},
    {flvColImageColorDepth, "T541"}, {flvColImageResHoriz, "T543"}, {flvColImageResVert, "T544"},
    {flvColImageImgCount, "T545"}, {flvColAudioArtist, "T592"}, {flvColAudioTitle, "T593"},
    {flvColAudioAlbum, "T594"}, {flvColAudioTrack, "T595"}, {flvColAudioDuration, "T596"},
    {flvColAudioYear, "T393"}, {flvColAudioGenre, "T597"}, {flvColAudioComment, "T598"},
    {flvColAudioSampleRate, "T599"}, {flvColAudioBitRate, "T600"}, {flvColAudioChannels, "T601"},
    {flvColVideoWidth, "T533"}, {flvColVideoHeight, "T534"}, {flvColVideoAspectRatio, "T535"},
    {flvColVideoDuration, "T596"}, {flvColVideoFPS, "FPS"}, {flvColDocumentAuthor, "T607"},
    {flvColDocumentTitle, "T593"}, {flvColDocumentPageCount, "T527"}, {flvColAttributeHidden, "T266"},
    {flvColAttributeReadOnly, "T264"}, {flvColAttributeRating, "T271"}, {flvColAttributeLink, "T475"},
    {flvColCheckSumMD5, "MD5"}, {flvColCheckSumSHA2_512, "SHA512"}, {flvColCombinedWidth, "T533"},
    {flvColCombinedHeight, "T534"}, {flvColCombinedAspectRatio, "T535"}, {flvColCombinedDuration, "T596"},
    {flvColStatus, "T193"},
};

class FileListViewSpr : public ::testing::Test {
protected:
    // Restores language 0, which reloads SprTable after NumberedTable or Clear and keeps the table
    // state from leaking into the next test.
    void TearDown() override { SwitchLanguage(0); }
    // Every text n of the table reads "T<n>".
    static void NumberedTable()
    {
        // Sizes the table to cover every general and program text, so any ID the list reads
        // resolves to a numbered string. For example, ID 189 reads "T189".
        SprTable.SetLength(GeneralTextCount + ProgTextCount);
        for (std::int32_t id = 0; id < GeneralTextCount + ProgTextCount; ++id)
            SprTable.SetText(id, "T" + std::to_string(id));
    }
};

} // namespace

TEST_F(FileListViewSpr, EnglishCaptionsTitlesAndStatusTexts)
{
    // Loads language 0 explicitly so the English expectations hold even if an earlier test in the
    // process changed the language.
    SwitchLanguage(0);
    TCountingSpr list;
    list.SetLanguage();
    for (const auto& golden : kGolden) {
        SCOPED_TRACE(TFileListViewCore::ColumnTypeToKey(golden.Kind, 0));
        EXPECT_EQ(CaptionOf(list, golden.Kind), golden.Caption);
        // The export format table is indexed by the column kind's numeric value, and its caption
        // must match the header caption for every kind.
        EXPECT_EQ(list.ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(golden.Kind)].Caption, golden.Caption);
        std::string title;
        list.GetColumnTypeTitle(golden.Kind, title);
        EXPECT_EQ(title, golden.Title);
    }
    // All three custom column kinds share one category title.
    for (TFileListViewColumnType kind : {flvColCustomStr, flvColCustomInt, flvColCustomDynamicContent}) {
        std::string title;
        list.GetColumnTypeTitle(kind, title);
        EXPECT_EQ(title, "Dynamic");
    }
    std::string none;
    list.GetColumnTypeTitle(flvColNone, none);
    EXPECT_EQ(none, "Unknown");
    // The ten status texts are compared as a whole array, so both their order and their count
    // matter.
    const std::array<std::string, 10> status = {
        "New", "Modified", "Not Modified", "Error", "Error - File not found", "Error - Invalid Filename",
        "Error - File already exists", "Error - Loading Failed", "Error - Processing Failed", "Error - Saving Failed"};
    EXPECT_EQ(list.Texts.StatusTexts, status);
    EXPECT_EQ(list.Texts.PopUpRemoveAll, "Remove All Files");
    EXPECT_EQ(list.Texts.MultipleTermsHint,
              "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)");
    EXPECT_EQ(list.Texts.FileList, "File List");
    EXPECT_EQ(list.ReaderCaption[flvReaderAudio], "Audio Files");
    EXPECT_EQ(list.ReaderCaption[flvReaderVolume], "Data Medium");
    EXPECT_EQ(list.FileExtensionFilter().StrFonts, "Fonts");
    // The header shows the new captions, rebuilt once.
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    // Exactly one rebuild through DoUpdateColumns shows that SetLanguage batches all caption
    // changes into one update. Zero calls to DoColumnCaptionsChanged shows it does not take the
    // per-caption path.
    EXPECT_EQ(list.HeaderUpdates, 1);
    EXPECT_EQ(list.CaptionChanges, 0);
    EXPECT_FALSE(list.HeaderLock);
}

TEST_F(FileListViewSpr, TextIDs)
{
    NumberedTable();
    TCountingSpr list;
    // The third field is a text ID, where 0 means none. Under NumberedTable, item 2's ID 174 turns
    // its caption into "T174", while item 1 keeps "Own".
    list.PopUpCustomItems = {{1, "Own", 0, 0, false, false}, {2, "Replaced", 174, 1, false, false}};
    list.SetShowStandardPopUpMenu(true);
    // A custom column registered with its own caption "Mine", which SetLanguage must leave
    // untouched (checked below).
    list.RegisterColumn(flvColCustomStr, 0, "Mine", 80, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, false,
                        false);
    list.SetLanguage();
    for (const auto& ids : kCaptionIDs) {
        SCOPED_TRACE(TFileListViewCore::ColumnTypeToKey(ids.Kind, 0));
        EXPECT_EQ(CaptionOf(list, ids.Kind), ids.Caption);
    }
    EXPECT_EQ(CaptionOf(list, flvColCustomStr), "Mine");
    const auto& t = list.Texts;
    // Each pair holds a pointer to a text field and the ID-string it should hold. AddFiles and
    // AddFiles2 both expect "T423", and the Volume reader caption stays the fixed "Data Medium".
    const std::pair<const std::string*, const char*> texts[] = {
        {&t.OK, "T145"}, {&t.Cancel, "T153"}, {&t.Yes, "T146"}, {&t.No, "T147"}, {&t.Reset, "T94"},
        {&t.ResetToDefault, "T95"}, {&t.File, "T9"}, {&t.Files, "T10"}, {&t.Line, "T103"}, {&t.Lines, "T104"},
        {&t.Character, "T322"}, {&t.Characters, "T323"}, {&t.Word, "T325"}, {&t.Words, "T326"},
        {&t.FileList, "T203"}, {&t.FileLists, "T204"}, {&t.TextFile, "T469"}, {&t.TextFiles, "T470"},
        {&t.AllFiles, "T490"}, {&t.SearchSubfolders, "T250"}, {&t.SearchFolder, "T425"},
        {&t.AddFilesFromFolder, "T430"}, {&t.AddFiles, "T423"}, {&t.AddFiles2, "T423"}, {&t.Error, "T7"},
        {&t.DirectoryNotFound, "T135"}, {&t.FileNotFound, "T115"}, {&t.CurrentFile, "T435"}, {&t.CurrentFolder, "T436"},
        {&t.SearchedFiles, "T437"}, {&t.SearchedFolders, "T438"}, {&t.Found, "T439"}, {&t.LastFound, "T440"},
        {&t.Note, "T4"}, {&t.FilterChangeNotMatching, "T277"}, {&t.FilterChangeQuestion, "T278"},
        {&t.PopUpOpen, "T174"}, {&t.PopUpOpenFolder, "T251"}, {&t.PopUpImport, "T206"}, {&t.PopUpExport, "T207"},
        {&t.PopUpRemoveAll, "T44"}, {&t.PopUpRemoveSelected, "T50"}, {&t.PopUpRemoveNotSelected, "T51"},
        {&t.PopUpRemoveWithStatus, "T46"}, {&t.PopUpRemoveWithoutStatus, "T47"}, {&t.PopUpCopy, "T450"},
        {&t.PopUpProperties, "T252"}, {&t.PopUpColumns, "T481"}, {&t.Filter, "T71"}, {&t.Name, "T189"},
        {&t.Extension, "T237"}, {&t.Format, "T233"}, {&t.Options, "T19"}, {&t.InterpretAsRegEx, "T85"},
        {&t.MultipleTermsHint, "T73"}, {&t.IncludeHidden, "T274"}, {&t.MatchCase, "T82"},
        {&t.OnlyTextFiles, "T471"}, {&t.ApplyFilterOnlyWhenSearching, "T275"},
        {&t.ApplyFilterForSingleFiles, "T276"}, {&t.UpdateAfterFilterChange, "T75"}, {&t.Always, "T150"},
        {&t.Ask, "T152"}, {&t.Never, "T151"}, {&t.Settings, "T11"}, {&t.Update, "T27"},
        {&t.Application, "T56"}, {&t.Colors, "T508"}, {&t.Column, "T480"}, {&t.Columns, "T481"},
        {&t.Category, "T194"}, {&list.YesText, "T146"}, {&list.NoText, "T147"}, {&list.ColorsText, "T508"},
        {&list.ReaderCaption[flvReaderDocument], "T483"}, {&list.ReaderCaption[flvReaderImage], "T489"},
        {&list.ReaderCaption[flvReaderCheckSums], "T279"}, {&list.ReaderCaption[flvReaderText], "T470"},
        {&list.ReaderCaption[flvReaderVideo], "T605"}, {&list.ReaderCaption[flvReaderAudio], "T589"},
        {&list.ReaderCaption[flvReaderAttributes], "T262"}, {&list.ReaderCaption[flvReaderVolume], "Data Medium"},
        {&list.FileExtensionFilter().StrAllFiles, "T490"}, {&list.FileExtensionFilter().StrDocuments, "T483"},
        {&list.FileExtensionFilter().StrFiles, "T10"}, {&list.FileExtensionFilter().StrFonts, "T494"},
        {&list.FileExtensionFilter().StrImages, "T489"}, {&list.FileExtensionFilter().StrTextFiles, "T470"},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(*text, expected);
    // SetLanguage does not fill the folder dialog title, so it stays empty.
    EXPECT_TRUE(t.FolderDialogTitle.empty());
    // Error statuses join the Error text with a detail text using " - ". For example, "T7 - T115"
    // matches English "Error - File not found".
    const std::array<std::string, 10> status = {"T186",          "T257",          "T465",          "T7",
                                                "T7 - T115",     "T7 - T109",     "T7 - T118",     "T7 - T110",
                                                "T7 - T111",     "T7 - T112"};
    EXPECT_EQ(t.StatusTexts, status);
    // Only the first 13 type names are checked. Each must come from the table (it starts with "T")
    // or be the fixed "Playlist"/"Playlists" text, which is not translated.
    for (std::size_t c = 0; c < 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t.TypeNames[c].substr(0, 1) == "T" || t.TypeNames[c] == "Playlist", true) << t.TypeNames[c];
        EXPECT_EQ(t.TypeNamesPlural[c].substr(0, 1) == "T" || t.TypeNamesPlural[c] == "Playlists", true);
    }
    std::string title;
    list.GetColumnTypeTitle(flvColAudioArtist, title);
    // A category title can join two texts with a space. In English the same title reads "Audio
    // File Property".
    EXPECT_EQ(title, "T590 T253");
    list.GetColumnTypeTitle(flvColCombinedWidth, title);
    // Combined kinds use a single text, shown in English as "Unknown".
    EXPECT_EQ(title, "T188");
    // Custom items: a text ID replaces the caption, none keeps it.
    EXPECT_EQ(list.PopUpCustomItems[0].Caption, "Own");
    EXPECT_EQ(list.PopUpCustomItems[1].Caption, "T174");
    // The pop-up menu shows the new texts.
    QStringList captions;
    // Separators have no text and are skipped. Some entries get "..." appended, so Open shows
    // "T174..." and Filter shows "T71...".
    for (QAction* action : list.PopUpMenu()->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_TRUE(captions.contains("T174...")) << captions.join(",").toStdString();
    EXPECT_TRUE(captions.contains("T44"));
    EXPECT_TRUE(captions.contains("T71..."));
    // Still exactly one header rebuild, even with the extra custom column registered.
    EXPECT_EQ(list.HeaderUpdates, 1);
}

// The pop-up menu's properties window of our own: its row captions follow every switch.
TEST_F(FileListViewSpr, PropertiesWindowCaptions)
{
    // Resets the global captions to their defaults so values left by an earlier SetLanguage call
    // cannot make the first checks pass by accident.
    FilePropertiesCaptions = TFilePropertiesCaptions{};
    NumberedTable();
    TCountingSpr list;
    // SetLanguage fills the global FilePropertiesCaptions as well as the list's own texts.
    list.SetLanguage();
    const TFilePropertiesCaptions& c = FilePropertiesCaptions;
    const std::pair<const std::string*, const char*> rows[] = {
        {&c.StrLocation, "T197"}, {&c.StrType, "T190"},     {&c.StrSize, "T192"},        {&c.StrModified, "T257"},
        {&c.StrCreated, "T256"},  {&c.StrAccessed, "T258"}, {&c.StrPermissions, "T268"}, {&c.StrOwner, "T710"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(*text, expected);
    // After switching the table to language 1, a second SetLanguage must overwrite the captions.
    // This shows they are refreshed on each call, not only the first one.
    SwitchLanguage(1);
    list.SetLanguage();
    EXPECT_EQ(c.StrLocation, "Ordner");
    EXPECT_EQ(c.StrOwner, "Besitzer");
    // Switching back to language 0 and calling SetLanguage again must bring back the English
    // captions.
    SwitchLanguage(0);
    list.SetLanguage();
    EXPECT_EQ(c.StrModified, "Modified");
    EXPECT_EQ(c.StrOwner, "Owner");
}

// Right-aligned captions wider than their column were cut on the left
// ("ample Rate"); every column is at least as wide as its caption, after a
// language switch and after a caption set on its own.
TEST_F(FileListViewSpr, ColumnsAreAtLeastAsWideAsTheirCaptions)
{
    // A column fits when its width is at least the caption's pixel advance in the header font plus
    // the style's header margin on both sides.
    const auto expectCaptionsFit = [](const TFileListViewSpr& AList, int ALanguage) {
        const QHeaderView* header = AList.horizontalHeader();
        const int margin = AList.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < AList.model()->columnCount(); ++c) {
            const QString caption = AList.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GE(AList.columnWidth(c), metrics.horizontalAdvance(caption) + 2 * margin)
                << ALanguage << " " << caption.toStdString();
        }
    };
    // Each language gets a fresh list, because captions differ in length between languages.
    for (const int language : {0, 7, 1}) {
        SwitchLanguage(language);
        TFileListViewSpr list;
        // Sample Rate, Image Count and FPS are included as columns whose captions are likely to
        // exceed their default widths.
        list.SetVisibleColumnTypes(
            {flvColName, flvColAudioSampleRate, flvColImageImgCount, flvColVideoFPS, flvColSize});
        list.SetLanguage();
        expectCaptionsFit(list, language);
        // A caption set on its own, outside SetLanguage, must widen its column too.
        list.SetColumnCaption(flvColSize, "A caption far wider than its column");
        expectCaptionsFit(list, language);
    }
}

TEST_F(FileListViewSpr, EmptyTableChangesNothing)
{
    TCountingSpr list;
    // The table is cleared after the list is built, so the list starts with its built-in defaults
    // and then receives an empty table.
    SprTable.Clear();
    const TFileListViewTexts before = list.Texts;
    const int updates = list.HeaderUpdates;
    list.SetLanguage();
    // The column keeps its built-in caption "SampleRate", which differs from the English "Sample
    // Rate". This shows that nothing was overwritten with an empty text.
    EXPECT_EQ(CaptionOf(list, flvColAudioSampleRate), "SampleRate");
    EXPECT_EQ(list.Texts.StatusTexts, before.StatusTexts);
    EXPECT_EQ(list.Texts.PopUpOpen, before.PopUpOpen);
    // An empty table triggers no header rebuild at all, and the header lock must not be left set.
    EXPECT_EQ(list.HeaderUpdates, updates);
    EXPECT_FALSE(list.HeaderLock);
}
