// The output options of the file list and the pieces its output is built
// from: the caption and alignment of an output column, and one group of a
// grouped output. Plain data owned by the list; every output reads the
// options at the moment it runs.
#pragma once

#include "filelist/FileListTypes.h"
#include "foundation/KelBasic.h"
#include "foundation/KelColors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Output caption and alignment of one column kind.
struct TFileListViewExportColumnFormatInfo {
    std::string Caption;
    TAlignment Alignment = taLeftJustify;
    bool operator==(const TFileListViewExportColumnFormatInfo&) const = default;
};
using TFileListViewExportColumnFormatInfoArray = std::vector<TFileListViewExportColumnFormatInfo>;

// Every choice the output makes; the screen's display options play no part.
// The main window sets the fields; nothing is checked when they are set.
struct TFileListViewExportFormatInfo {
    // --- Cell formats
    bool NameWithPath = false;
    bool NameWithExtension = true;
    bool NameAsLink = false; // HTML only
    std::string DateFormatModified;
    std::string DateFormatCreated;
    std::string DateFormatAccessed;
    std::string DateFormatDate;
    std::int32_t SizeType = sizeTypeBestUnit;
    std::int32_t SizeDecimalPlaces = 3;
    bool SizeShowUnit = true;
    bool SizeThousandSeparator = false;
    std::int32_t PathFormat = 0; // 0 full, 1 direct folder, 2 short, 3 from a level, 4 cut to a length
    bool PathTrailingDelimiter = true;
    bool PathWithName = true;
    bool PathWithExtension = true;
    std::int32_t PathFromLevel = 2;
    std::int32_t PathMaxLength = 65;
    std::int32_t FolderLevel = -1;
    std::string HiddenYesText = "1";
    std::string HiddenNoText = "0";
    std::string ReadOnlyYesText = "1";
    std::string ReadOnlyNoText = "0";
    std::string BOMYesText = "1";
    std::string BOMNoText = "0";
    bool EncodingWithBOM = false;
    std::int32_t ImageAspectRatioFormat = 0;
    bool ColorDepthShowUnit = false;
    std::int32_t ColorDepthFormat = 0;
    bool ResolutionXShowUnit = false;
    std::int32_t ResolutionXUnit = 0;
    bool ResolutionYShowUnit = false;
    std::int32_t ResolutionYUnit = 0;
    bool SampleRateShowUnit = true;
    bool BitRateShowUnit = true;
    bool TrackNumberOnly = false;
    bool AudioDurationMilliseconds = false;
    std::int32_t VideoAspectRatioFormat = 0;
    bool VideoDurationMilliseconds = false;
    std::int32_t CombinedAspectRatioFormat = 0;
    bool CombinedDurationMilliseconds = false;

    // --- Table framing
    bool TitleLine = false;
    std::string TitleText = "File List";
    bool HeaderRow = true;
    bool SummaryFileCount = true;
    bool SummarySize = true;
    bool SummaryDuration = true;
    bool SummaryLineCount = true;
    bool SummaryCharCount = true;
    bool SummaryWordCount = false;
    // Empty in the list's core; the widget fills it with the installed font.
    std::string MonospaceFontName;
    bool GroupTitles = true;
    bool GroupHeaderRows = true;
    bool GroupSummaries = true;

    // --- Text table and CSV
    std::string TXTFillText = " ";
    std::string TXTUnderlineText = "-";
    std::string TXTColumnSeparator = "  ";
    bool TXTUnderline = true;
    std::string CSVSeparator = ";";
    std::string CSVEnclosure = "\"";
    bool CSVQuoteOnlyIfNecessary = true;

    // --- HTML
    std::int32_t HTMLFormattingLevel = 2; // 0 plain, 1 full width and cell styles, 2 also a style sheet
    std::string HTMLFontName = "Arial";
    std::string HTMLFontSize = "12px";
    TColor HTMLFontColor = clBlack;
    std::string HTMLLineHeight = "1.5";
    TColor HTMLBackgroundColor = clWhite;

    // --- Picture (pixels)
    bool ImageTextStyle = false;
    std::string ImageFontName = "Arial";
    std::int32_t ImageFontSize = 12;
    TColor ImageFontColor = clBlack;
    std::int32_t ImageLineSpacing = 0;
    TColor ImageBackgroundColor = clWhite;
    std::int32_t ImageMarginTop = 20;
    std::int32_t ImageMarginRight = 20;
    std::int32_t ImageMarginBottom = 20;
    std::int32_t ImageMarginLeft = 20;

    // --- Print (centimetres)
    bool PrintTextStyle = false;
    std::string PrintFontName = "Arial";
    std::int32_t PrintFontSize = 12;
    TColor PrintFontColor = clBlack;
    float PrintLineSpacing = 0;
    float PrintMarginTop = 2.0F;
    float PrintMarginRight = 2.0F;
    float PrintMarginBottom = 2.0F;
    float PrintMarginLeft = 2.0F;

    // --- Column formats, indexed by column kind
    std::array<TFileListViewExportColumnFormatInfo, flvColMax + 1> ColumnFormats;

    bool operator==(const TFileListViewExportFormatInfo&) const = default;
};

// One group of a grouped output: its key, its rows in list order with the
// list index of each row's entry, and its totals.
struct TFileListViewExportGroup {
    std::string Caption;
    TStrArray2D Rows;
    TIntArray ItemIndexes;
    std::int64_t ItemCount = 0;
    std::int64_t TotalSize = 0;
    double TotalDuration = 0;
    std::int64_t LineCount = 0;
    std::int64_t WordCount = 0;
    std::int64_t CharCount = 0;
};
using TFileListViewExportGroupArray = std::vector<TFileListViewExportGroup>;

// What the output cell texts of one column kind read beyond the entries,
// their records and the number and date settings: the options and texts it
// shows, as numbers and texts. Equal keys, equal cell texts.
struct TExportCellTextKey {
    TFileListViewColumnType Kind = flvColNone;
    std::vector<std::int32_t> Values;
    TStrArray Texts;
    bool operator==(const TExportCellTextKey&) const = default;
};

// The list's text formats, by the numbers ExportToText takes (stored and
// passed as such; any other number gives the empty text).
enum TFileListViewTextFormat : std::int32_t {
    flvTextTXT = 0,
    flvTextCSV = 1,
    flvTextHTML = 3,
    flvTextDIF = 4,
};

// Receives an output text piece by piece.
using TExportPieceWriter = std::function<void(std::string_view)>;

// Between the parts of a group key.
inline constexpr const char* flvGroupKeySeparator = " > ";
