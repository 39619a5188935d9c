/*
 * Holds one constant table of the built-in columns and three lookups over it. Each row gives a
 * column kind, its screen caption, default width and alignment, and its output caption and
 * alignment. A position in the table is the column's registration index. GetRegisteredColumnDef
 * reads a row by that index. MakeRegisteredColumnInfos turns every row into a column info, in
 * table order. GetDefaultExportColumn searches the rows by kind for the output caption and
 * alignment.
 */
#include "filelist/FileListColumns.h"

#include <array>

namespace {

// Rows are in registration order, so moving one changes every later index. The array's length is
// flvRegisteredColumnCount: a row past that count fails to compile, and with fewer rows the last
// entries stay value-initialized with null captions. Captions can repeat ("Width", "Duration",
// "Encoding", "Title"), so lookups go by Kind and never by caption. Screen and output alignment
// can differ: Track and Duration are left-aligned on screen but right-aligned in output, and the
// Aspect Ratio rows are the other way round.
constexpr std::array<TFileListViewColumnDef, flvRegisteredColumnCount> kColumns{{
    {flvColName, "Name", 150, taLeftJustify, "Name", taLeftJustify},
    {flvColSize, "Size", 100, taRightJustify, "Size", taRightJustify},
    {flvColDate, "Date", 135, taLeftJustify, "Date", taLeftJustify},
    {flvColExt, "Format", 80, taLeftJustify, "Format", taLeftJustify},
    {flvColType, "Type", 90, taLeftJustify, "Type", taLeftJustify},
    {flvColPath, "Path", 300, taLeftJustify, "Path", taLeftJustify},
    {flvColPathLength, "Path Length", 90, taRightJustify, "Path Length", taRightJustify},
    {flvColDateModified, "Modified", 135, taLeftJustify, "Modified", taLeftJustify},
    {flvColDateAccessed, "Accessed", 135, taLeftJustify, "Accessed", taLeftJustify},
    {flvColDateCreated, "Created", 135, taLeftJustify, "Created", taLeftJustify},
    {flvColVolumeName, "Volume Name", 110, taLeftJustify, "Volume Name", taLeftJustify},
    {flvColFolderLevel, "Folder Level", 90, taRightJustify, "Folder Level", taRightJustify},
    {flvColFolderDeepness, "Deepness", 90, taRightJustify, "Deepness", taRightJustify},
    {flvColFileCountAll, "File Count", 90, taRightJustify, "File Count", taRightJustify},
    {flvColFolderCountAll, "Folder Count", 90, taRightJustify, "Folder Count", taRightJustify},
    {flvColFileCountDirect, "File Count Direct", 90, taRightJustify, "File Count Direct", taRightJustify},
    {flvColFolderCountDirect, "Folder Count Direct", 90, taRightJustify, "Folder Count Direct", taRightJustify},
    {flvColFolder, "Folder", 90, taLeftJustify, "Folder", taLeftJustify},
    {flvColNumbering, "Number", 90, taRightJustify, "Number", taRightJustify},
    {flvColStatus, "Status", 110, taLeftJustify, "Status", taLeftJustify},
    {flvColTextEncoding, "Encoding", 100, taLeftJustify, "Encoding", taLeftJustify},
    {flvColTextEncodingWithBOM, "Encoding", 110, taLeftJustify, "Encoding", taLeftJustify},
    {flvColTextBOM, "BOM", 45, taLeftJustify, "BOM", taLeftJustify},
    {flvColTextLineBreakType, "Line Break", 95, taLeftJustify, "Line Break", taLeftJustify},
    {flvColTextLineCount, "Lines", 70, taRightJustify, "Lines", taRightJustify},
    {flvColTextCharCount, "Characters", 70, taRightJustify, "Characters", taRightJustify},
    {flvColTextWordCount, "Words", 70, taRightJustify, "Words", taRightJustify},
    {flvColAudioArtist, "Artist", 100, taLeftJustify, "Artist", taLeftJustify},
    {flvColAudioTitle, "Title", 120, taLeftJustify, "Title", taLeftJustify},
    {flvColAudioAlbum, "Album", 120, taLeftJustify, "Album", taLeftJustify},
    {flvColAudioTrack, "Track", 60, taLeftJustify, "Track", taRightJustify},
    {flvColAudioDuration, "Duration", 70, taLeftJustify, "Duration", taRightJustify},
    {flvColAudioYear, "Year", 60, taLeftJustify, "Year", taLeftJustify},
    {flvColAudioGenre, "Genre", 90, taLeftJustify, "Genre", taLeftJustify},
    {flvColAudioComment, "Comment", 120, taLeftJustify, "Comment", taLeftJustify},
    {flvColAudioSampleRate, "SampleRate", 75, taRightJustify, "SampleRate", taRightJustify},
    {flvColAudioBitRate, "BitRate", 75, taRightJustify, "BitRate", taRightJustify},
    {flvColAudioChannels, "Channels", 75, taLeftJustify, "Channels", taLeftJustify},
    {flvColVideoWidth, "Width", 80, taRightJustify, "Width", taRightJustify},
    {flvColVideoHeight, "Height", 80, taRightJustify, "Height", taRightJustify},
    {flvColVideoAspectRatio, "Aspect Ratio", 110, taRightJustify, "Aspect Ratio", taLeftJustify},
    {flvColVideoDuration, "Duration", 70, taRightJustify, "Duration", taRightJustify},
    {flvColVideoFPS, "FPS", 60, taRightJustify, "FPS", taRightJustify},
    {flvColImageWidth, "Width", 80, taRightJustify, "Width", taRightJustify},
    {flvColImageHeight, "Height", 80, taRightJustify, "Height", taRightJustify},
    {flvColImageAspectRatio, "Aspect Ratio", 110, taRightJustify, "Aspect Ratio", taLeftJustify},
    {flvColImageColorDepth, "Color Depth", 80, taRightJustify, "Color Depth", taRightJustify},
    {flvColImageResHoriz, "Horizontal Resolution", 80, taRightJustify, "Horizontal Resolution", taRightJustify},
    {flvColImageResVert, "Vertical Resolution", 80, taRightJustify, "Vertical Resolution", taRightJustify},
    {flvColImageImgCount, "Image Count", 80, taRightJustify, "Image Count", taRightJustify},
    {flvColDocumentAuthor, "Author", 120, taLeftJustify, "Author", taLeftJustify},
    {flvColDocumentTitle, "Title", 120, taLeftJustify, "Title", taLeftJustify},
    {flvColDocumentPageCount, "Page Count", 75, taRightJustify, "Page Count", taRightJustify},
    {flvColAttributeHidden, "Hidden", 110, taLeftJustify, "Hidden", taLeftJustify},
    {flvColAttributeReadOnly, "ReadOnly", 110, taLeftJustify, "ReadOnly", taLeftJustify},
    {flvColAttributeRating, "Rating", 75, taRightJustify, "Rating", taRightJustify},
    {flvColAttributeLink, "Link", 150, taLeftJustify, "Link", taLeftJustify},
    {flvColCombinedWidth, "Width", 80, taRightJustify, "Width", taRightJustify},
    {flvColCombinedHeight, "Height", 80, taRightJustify, "Height", taRightJustify},
    {flvColCombinedAspectRatio, "Aspect Ratio", 110, taRightJustify, "Aspect Ratio", taLeftJustify},
    {flvColCombinedDuration, "Duration", 70, taRightJustify, "Duration", taRightJustify},
    {flvColCheckSumMD5, "MD5", 90, taLeftJustify, "MD5", taLeftJustify},
    {flvColCheckSumCRC32, "CRC32", 90, taLeftJustify, "CRC32", taLeftJustify},
    {flvColCheckSumCRC32B, "CRC32B", 90, taLeftJustify, "CRC32B", taLeftJustify},
    {flvColCheckSumSHA1, "SHA1", 90, taLeftJustify, "SHA1", taLeftJustify},
    {flvColCheckSumSHA2_224, "SHA224", 90, taLeftJustify, "SHA224", taLeftJustify},
    {flvColCheckSumSHA2_256, "SHA256", 90, taLeftJustify, "SHA256", taLeftJustify},
    {flvColCheckSumSHA2_384, "SHA384", 90, taLeftJustify, "SHA384", taLeftJustify},
    {flvColCheckSumSHA2_512, "SHA512", 90, taLeftJustify, "SHA512", taLeftJustify},
}};

} // namespace

// std::array::at throws std::out_of_range for any index from 69 up. A negative index throws too,
// because the cast turns it into a huge size_t: -1 becomes SIZE_MAX.
const TFileListViewColumnDef& GetRegisteredColumnDef(std::int32_t AIndex)
{
    return kColumns.at(static_cast<std::size_t>(AIndex));
}

// The result has one info per row, in table order, so infos[i] is registration index i. Fields not
// set here keep whatever TFileListViewColumnInfo gives by default.
TFileListViewColumnInfos MakeRegisteredColumnInfos()
{
    TFileListViewColumnInfos infos;
    infos.reserve(kColumns.size());
    for (const auto& def : kColumns) {
        TFileListViewColumnInfo info;
        info.ColumnType = def.Kind;
        info.Caption = def.Caption;
        info.DefaultWidth = def.Width;
        // Width starts equal to DefaultWidth, so every column begins at its table width. The
        // screen alignment goes in; the output alignment stays behind for GetDefaultExportColumn.
        info.Width = def.Width;
        info.Alignment = def.Alignment;
        infos.push_back(std::move(info));
    }
    return infos;
}

TFileListViewExportColumnFormatInfo GetDefaultExportColumn(TFileListViewColumnType AKind)
{
    // This is a linear search that takes the first row of that kind. InitExportFormatInfo calls it
    // for every kind from flvColNone to flvColMax. A kind with no row, such as flvColNone or a
    // custom column, gets a default-constructed info.
    for (const auto& def : kColumns)
        if (def.Kind == AKind)
            return {def.OutputCaption, def.OutputAlignment};
    return {};
}
