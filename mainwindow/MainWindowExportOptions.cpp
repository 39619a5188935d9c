/*
 * Carries the option panel's and the output pages' values into a file list's export record and,
 * for some options, into the list's own display fields as well. Two tables drive this: panel
 * fields keyed by control ID and page fields keyed by page control. Each entry holds a value type,
 * fallbacks and a capture-free lambda that writes the converted value. ApplyExportOptions reads
 * everything in one pass, while ApplyOptionChange and ApplyPageOptionChange apply a single edited
 * control. ApplyOptionChange also returns flags telling the caller what to refresh. ReadYesNoTexts
 * and ReadColumnCaptions re-read only the texts.
 */
#include "mainwindow/MainWindowExportOptions.h"

#include "filelist/FileListViewSettings.h"
#include "foundation/KelBasic.h"
#include "settings/SettingsContainerCore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// vtIntText marks an integer kept as text, and vtSizeType marks a size unit name. Panel fields use
// neither vtColor nor vtFloat, so the panel reader skips both.
enum TValueType { vtText, vtBool, vtInt, vtIntText, vtSizeType, vtColor, vtFloat };

// A value converted to every type a field may take.
struct TValue {
    // ApplyExportOptions fills only the member that matches the field's Type. The change handlers
    // fill several members, and the Apply lambda picks the one it needs.
    std::string Text;
    std::int32_t Int = 0;
    bool Bool = false;
    TColor Color = clBlack;
    double Float = 0;
};

using TList = TFileListViewCore;
using TApply = void (*)(TList&, const TValue&);

// FallbackText is the default for text, int-text and size-type reads. FallbackInt is the default
// for int reads and for bool reads, where nonzero means true.
struct TFieldDef {
    std::int32_t ID;
    TValueType Type;
    const char* FallbackText;
    std::int32_t FallbackInt;
    TApply Apply;
};

// Option panel controls, by control ID. Where the screen has a field of its
// own, both are written.
#define REC(field) AList.ExportFormatInfo.field
// Lookups scan this table linearly by ID. ApplyExportOptions reaches most entries through the
// column tabs' controls and the rest through fixed ID lists. REC writes into the export record.
const std::array<TFieldDef, 50> kPanelFields{{
    {1, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(NameWithPath) = AV.Bool; }},
    {2, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(NameWithExtension) = AV.Bool; }},
    {3, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(NameAsLink) = AV.Bool; }},
    {34, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(DateFormatModified) = AV.Text; }},
    {37, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(DateFormatCreated) = AV.Text; }},
    {40, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(DateFormatAccessed) = AV.Text; }},
    {10, vtSizeType, "BestUnit", sizeTypeBestUnit,
     [](TList& AList, const TValue& AV) {
         // The record stores the unit as a plain int, while the list takes it cast to TSizeType.
         REC(SizeType) = AV.Int;
         AList.FileSizeType = static_cast<TSizeType>(AV.Int);
     }},
    {13, vtInt, "", 3,
     [](TList& AList, const TValue& AV) {
         REC(SizeDecimalPlaces) = AV.Int;
         AList.FileSizeDecimalPlaces = AV.Int;
     }},
    {11, vtBool, "", 1,
     [](TList& AList, const TValue& AV) {
         REC(SizeShowUnit) = AV.Bool;
         AList.FileSizeIncludeUnit = AV.Bool;
     }},
    {12, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SizeThousandSeparator) = AV.Bool; }},
    {17, vtInt, "", 0, [](TList& AList, const TValue& AV) { REC(PathFormat) = AV.Int; }},
    {25, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(PathTrailingDelimiter) = AV.Bool; }},
    {26, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(PathWithName) = AV.Bool; }},
    {27, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(PathWithExtension) = AV.Bool; }},
    {22, vtInt, "", 2, [](TList& AList, const TValue& AV) { REC(PathFromLevel) = AV.Int; }},
    {24, vtIntText, "65", 65, [](TList& AList, const TValue& AV) { REC(PathMaxLength) = AV.Int; }},
    {158, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(HiddenYesText) = AV.Text; }},
    {159, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(HiddenNoText) = AV.Text; }},
    {162, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(ReadOnlyYesText) = AV.Text; }},
    {163, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(ReadOnlyNoText) = AV.Text; }},
    {140, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(BOMYesText) = AV.Text; }},
    {141, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(BOMNoText) = AV.Text; }},
    {137, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(EncodingWithBOM) = AV.Bool;
         AList.TextEncodingShowBOM = AV.Bool;
     }},
    {118, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ImageAspectRatioFormat) = AV.Int;
         AList.ImageAspectRatioFormat = AV.Int;
     }},
    {123, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ColorDepthShowUnit) = AV.Bool;
         AList.ImageColorDepthIncludeUnit = AV.Bool;
     }},
    {122, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ColorDepthFormat) = AV.Int;
         AList.ImageColorDepthFormat = AV.Int;
     }},
    {127, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ResolutionXShowUnit) = AV.Bool;
         AList.ImageResHorizIncludeUnit = AV.Bool;
     }},
    {126, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ResolutionXUnit) = AV.Int;
         AList.ImageResHorizFormat = AV.Int;
     }},
    {131, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ResolutionYShowUnit) = AV.Bool;
         AList.ImageResVertIncludeUnit = AV.Bool;
     }},
    {130, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(ResolutionYUnit) = AV.Int;
         AList.ImageResVertFormat = AV.Int;
     }},
    {86, vtBool, "", 1,
     [](TList& AList, const TValue& AV) {
         REC(SampleRateShowUnit) = AV.Bool;
         AList.AudioSampleRateIncludeUnit = AV.Bool;
     }},
    {90, vtBool, "", 1,
     [](TList& AList, const TValue& AV) {
         REC(BitRateShowUnit) = AV.Bool;
         AList.AudioBitRateIncludeUnit = AV.Bool;
     }},
    {70, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(TrackNumberOnly) = AV.Bool;
         AList.AudioTrackNumberOnly = AV.Bool;
     }},
    {75, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(AudioDurationMilliseconds) = AV.Bool;
         AList.AudioDurationShowMilliseconds = AV.Bool;
     }},
    {101, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(VideoAspectRatioFormat) = AV.Int;
         AList.VideoAspectRatioFormat = AV.Int;
     }},
    {106, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(VideoDurationMilliseconds) = AV.Bool;
         AList.VideoDurationShowMilliseconds = AV.Bool;
     }},
    {190, vtInt, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(CombinedAspectRatioFormat) = AV.Int;
         AList.CombinedAspectRatioFormat = AV.Int;
     }},
    {194, vtBool, "", 0,
     [](TList& AList, const TValue& AV) {
         REC(CombinedDurationMilliseconds) = AV.Bool;
         AList.CombinedDurationShowMilliseconds = AV.Bool;
     }},
    {268, vtBool, "", 0, [](TList& AList, const TValue& AV) { REC(TitleLine) = AV.Bool; }},
    {269, vtText, "", 0, [](TList& AList, const TValue& AV) { REC(TitleText) = AV.Text; }},
    {270, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(HeaderRow) = AV.Bool; }},
    {272, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummaryFileCount) = AV.Bool; }},
    {273, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummarySize) = AV.Bool; }},
    {274, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummaryLineCount) = AV.Bool; }},
    {275, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummaryCharCount) = AV.Bool; }},
    {276, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummaryWordCount) = AV.Bool; }},
    {277, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(SummaryDuration) = AV.Bool; }},
    {284, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(GroupTitles) = AV.Bool; }},
    {285, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(GroupHeaderRows) = AV.Bool; }},
    {286, vtBool, "", 1, [](TList& AList, const TValue& AV) { REC(GroupSummaries) = AV.Bool; }},
}};

// Clamps a margin into 0..kMaxImageMargin, so -5 becomes 0.
std::int32_t ImageMargin(const TValue& AValue)
{
    return std::clamp(AValue.Int, 0, kMaxImageMargin);
}

// Clamps in double into 0..AMax and only then narrows to float. For example, -1 becomes 0.
float PrintLength(const TValue& AValue, double AMax)
{
    return static_cast<float>(std::clamp(AValue.Float, 0.0, AMax));
}

// Adds FallbackFloat, the default for vtFloat fields, which are read as text and parsed by
// ReadDecimal. ID is the page control enum, not the settings object's index.
struct TPageFieldDef {
    TMainPageControlID ID;
    TValueType Type;
    const char* FallbackText;
    std::int32_t FallbackInt;
    double FallbackFloat;
    TApply Apply;
};

// Entries whose Apply is null are skipped by ApplyExportOptions, and ApplyPageOptionChange returns
// false for them.
const std::array<TPageFieldDef, 35> kPageFields{{
    {mpcTextPadding, vtText, " ", 0, 0, [](TList& AList, const TValue& AV) { REC(TXTFillText) = AV.Text; }},
    {mpcTextVerticalSeparator, vtText, "  ", 0, 0,
     [](TList& AList, const TValue& AV) { REC(TXTColumnSeparator) = AV.Text; }},
    {mpcTextHorizontalSeparator, vtText, "-", 0, 0,
     [](TList& AList, const TValue& AV) { REC(TXTUnderlineText) = AV.Text; }},
    {mpcTextInsertLines, vtBool, "", 1, 0, [](TList& AList, const TValue& AV) { REC(TXTUnderline) = AV.Bool; }},
    {mpcCSVFieldSeparator, vtText, ";", 0, 0, [](TList& AList, const TValue& AV) { REC(CSVSeparator) = AV.Text; }},
    {mpcCSVQuoteChar, vtText, "\"", 0, 0, [](TList& AList, const TValue& AV) { REC(CSVEnclosure) = AV.Text; }},
    {mpcCSVQuoteOnlyIfNecessary, vtBool, "", 1, 0,
     [](TList& AList, const TValue& AV) { REC(CSVQuoteOnlyIfNecessary) = AV.Bool; }},
    {mpcHTMLFormattingLevel, vtInt, "", 2, 0,
     [](TList& AList, const TValue& AV) { REC(HTMLFormattingLevel) = AV.Int; }},
    {mpcHTMLFontSize, vtText, "12px", 0, 0, [](TList& AList, const TValue& AV) { REC(HTMLFontSize) = AV.Text; }},
    {mpcHTMLLineSpacing, vtText, "1.5", 0, 0,
     [](TList& AList, const TValue& AV) { REC(HTMLLineHeight) = AV.Text; }},
    {mpcHTMLFontColor, vtColor, "", static_cast<std::int32_t>(clBlack), 0,
     [](TList& AList, const TValue& AV) { REC(HTMLFontColor) = AV.Color; }},
    {mpcHTMLFontName, vtText, "Arial", 0, 0, [](TList& AList, const TValue& AV) { REC(HTMLFontName) = AV.Text; }},
    {mpcHTMLBackgroundColor, vtColor, "", static_cast<std::int32_t>(clWhite), 0,
     [](TList& AList, const TValue& AV) { REC(HTMLBackgroundColor) = AV.Color; }},
    {mpcImageTextStyle, vtBool, "", 0, 0, [](TList& AList, const TValue& AV) { REC(ImageTextStyle) = AV.Bool; }},
    {mpcImageFontSize, vtInt, "", 11, 0,
     [](TList& AList, const TValue& AV) { REC(ImageFontSize) = ClampDrawingFontSize(AV.Int); }},
    {mpcImageLineSpacing, vtInt, "", 0, 0,
     [](TList& AList, const TValue& AV) { REC(ImageLineSpacing) = std::clamp(AV.Int, 0, kMaxImageLineSpacing); }},
    {mpcImageFontColor, vtColor, "", static_cast<std::int32_t>(clBlack), 0,
     [](TList& AList, const TValue& AV) { REC(ImageFontColor) = AV.Color; }},
    {mpcImageFontName, vtText, "Arial", 0, 0, [](TList& AList, const TValue& AV) { REC(ImageFontName) = AV.Text; }},
    {mpcImageBackgroundColor, vtColor, "", static_cast<std::int32_t>(clWhite), 0,
     [](TList& AList, const TValue& AV) { REC(ImageBackgroundColor) = AV.Color; }},
    {mpcImageMarginTop, vtInt, "", 15, 0,
     [](TList& AList, const TValue& AV) { REC(ImageMarginTop) = ImageMargin(AV); }},
    {mpcImageMarginRight, vtInt, "", 15, 0,
     [](TList& AList, const TValue& AV) { REC(ImageMarginRight) = ImageMargin(AV); }},
    {mpcImageMarginLeft, vtInt, "", 15, 0,
     [](TList& AList, const TValue& AV) { REC(ImageMarginLeft) = ImageMargin(AV); }},
    {mpcImageMarginBottom, vtInt, "", 15, 0,
     [](TList& AList, const TValue& AV) { REC(ImageMarginBottom) = ImageMargin(AV); }},
    {mpcPrintTextStyle, vtBool, "", 0, 0, [](TList& AList, const TValue& AV) { REC(PrintTextStyle) = AV.Bool; }},
    {mpcPrintFontSize, vtInt, "", 12, 0,
     [](TList& AList, const TValue& AV) { REC(PrintFontSize) = ClampDrawingFontSize(AV.Int); }},
    {mpcPrintLineSpacing, vtFloat, "", 0, 0.1,
     [](TList& AList, const TValue& AV) { REC(PrintLineSpacing) = PrintLength(AV, kMaxPrintLineSpacing); }},
    {mpcPrintFontColor, vtColor, "", static_cast<std::int32_t>(clBlack), 0,
     [](TList& AList, const TValue& AV) { REC(PrintFontColor) = AV.Color; }},
    {mpcPrintFontName, vtText, "Arial", 0, 0, [](TList& AList, const TValue& AV) { REC(PrintFontName) = AV.Text; }},
    {mpcPrintMarginTop, vtFloat, "", 0, 2,
     [](TList& AList, const TValue& AV) { REC(PrintMarginTop) = PrintLength(AV, kMaxPrintMargin); }},
    {mpcPrintMarginRight, vtFloat, "", 0, 2,
     [](TList& AList, const TValue& AV) { REC(PrintMarginRight) = PrintLength(AV, kMaxPrintMargin); }},
    {mpcPrintMarginLeft, vtFloat, "", 0, 2,
     [](TList& AList, const TValue& AV) { REC(PrintMarginLeft) = PrintLength(AV, kMaxPrintMargin); }},
    {mpcPrintMarginBottom, vtFloat, "", 0, 2,
     [](TList& AList, const TValue& AV) { REC(PrintMarginBottom) = PrintLength(AV, kMaxPrintMargin); }},
    // Read by the window for the preview and the files it writes, not by the list.
    {mpcTextPreviewFontName, vtText, "", 0, 0, nullptr},
    {mpcTextEncoding, vtText, "", 0, 0, nullptr},
    {mpcTextBOM, vtBool, "", 0, 0, nullptr},
}};
#undef REC

// Returns null when AID is no panel field. The fixed ID lists in ApplyExportOptions and
// ReadYesNoTexts dereference the result unchecked, so those IDs must stay in kPanelFields.
const TFieldDef* FindPanelField(std::int32_t AID)
{
    for (const TFieldDef& def : kPanelFields)
        if (def.ID == AID)
            return &def;
    return nullptr;
}

// Linear search of kPageFields by page control. It returns null when the control has no entry.
const TPageFieldDef* FindPageField(TMainPageControlID AID)
{
    for (const TPageFieldDef& def : kPageFields)
        if (def.ID == AID)
            return &def;
    return nullptr;
}

// Falls back when the text is no whole number. For example, "abc" on control 24 gives its fallback
// 65.
std::int32_t ParseInt(const std::string& AText, std::int32_t ADefault)
{
    return SettingsWholeNumber(AText).value_or(ADefault);
}

// A column tab's header edit or alignment box: the column kind it fills.
bool FindColumnFormatControl(std::int32_t AID, TFileListViewColumnType& AKind, bool& AIsHeader)
{
    // The first tab whose header edit or alignment box matches decides the result. Tabs with no
    // header edit are skipped, and their AlignID with them.
    for (const TMainTabDef& tab : MainTabs()) {
        if (tab.HeaderID == 0)
            continue;
        if (tab.HeaderID == AID || tab.AlignID == AID) {
            AKind = MainTabColumnKind(tab.ID);
            AIsHeader = tab.HeaderID == AID;
            // A match on a tab without a column kind still ends the search, and the function
            // reports false.
            return AKind != flvColNone;
        }
    }
    return false;
}

void SetColumnFormat(TList& AList, TFileListViewColumnType AKind, bool AIsHeader, const std::string& AText,
                     std::int32_t AInt)
{
    // ColumnFormats is indexed by the column kind's enum value.
    auto& format = AList.ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(AKind)];
    // An alignment outside taLeftJustify..taCenter leaves the column's alignment as it was.
    if (AIsHeader)
        format.Caption = AText;
    else if (AInt >= taLeftJustify && AInt <= taCenter)
        format.Alignment = static_cast<TAlignment>(AInt);
}

// Writes the same level to the list's folder column and to the export record. The callers pass -1
// when option 43 is 1.
void SetFolderLevel(TList& AList, std::int32_t ALevel)
{
    AList.FolderColumnLevel = ALevel;
    AList.ExportFormatInfo.FolderLevel = ALevel;
}

} // namespace

// Trims the text and turns commas into dots before parsing. For example, " 1,5 " gives 1.5, "2cm"
// gives ADefault because of the trailing text, and "" also gives ADefault.
double ReadDecimal(const std::string& AText, double ADefault)
{
    std::string text = Trim(AText);
    for (char& c : text)
        if (c == ',')
            c = '.';
    if (text.empty())
        return ADefault;
    // strtod follows the C locale, which Qt leaves at "C" for numbers.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Rejects trailing characters, text where nothing was parsed, and infinity or NaN.
    if (*end != '\0' || end == text.c_str() || !std::isfinite(value))
        return ADefault;
    return value;
}

// Bounds a font size to kMinDrawingFontSize..kMaxDrawingFontSize.
std::int32_t ClampDrawingFontSize(std::int32_t ASize)
{
    return std::clamp(ASize, kMinDrawingFontSize, kMaxDrawingFontSize);
}

// Reads every option in a full pass, in this order: column tab options with captions and
// alignments, title, header and summary options, output page values, then grouping.
void ApplyExportOptions(TFileListViewCore& AList, const TMainOptionValues& AOptions, const TMainPageValues& APages)
{
    // Reads one panel field by its type, falling back to the table's defaults, and applies it.
    // Other types leave the TValue at its member defaults.
    auto readPanel = [&](const TFieldDef& ADef) {
        TValue v;
        switch (ADef.Type) {
        case vtText: v.Text = AOptions.GetValueText(ADef.ID, ADef.FallbackText); break;
        case vtBool: v.Bool = AOptions.GetValueBool(ADef.ID, ADef.FallbackInt != 0); break;
        case vtInt: v.Int = AOptions.GetValueInt(ADef.ID, ADef.FallbackInt); break;
        // The value is stored as text and parsed. For example, "80" gives 80, and text that fails
        // to parse gives FallbackInt.
        case vtIntText: v.Int = ParseInt(AOptions.GetValueText(ADef.ID, ADef.FallbackText), ADef.FallbackInt); break;
        case vtSizeType:
            // An unknown unit name becomes sizeTypeBestUnit.
            v.Int = StrToSizeType(AOptions.GetValueText(ADef.ID, ADef.FallbackText), sizeTypeBestUnit);
            break;
        default: break;
        }
        ADef.Apply(AList, v);
    };

    // Column tabs in tab order: their own options, then the column's caption and alignment.
    for (const TMainTabDef& tab : MainTabs()) {
        // Because this is a break and not a continue, the pass ends at the first tab with ID 78 or
        // more. Any tab listed after it is not read here, whatever its ID.
        if (tab.ID >= 78)
            break;
        for (const TMainControlDef& control : MainTabControls(tab.ID))
            if (const TFieldDef* def = FindPanelField(control.ControlID))
                readPanel(*def);
        // Option 43, with 1 as its fallback, set to 1 gives folder level -1. Otherwise option 46
        // gives the level. For example, 43 = 2 and 46 = 3 give level 3.
        if (tab.ID == 13) {
            const bool direct = AOptions.GetValueInt(43, 1) == 1;
            SetFolderLevel(AList, direct ? -1 : AOptions.GetValueInt(46, -1));
        }
        const TFileListViewColumnType kind = MainTabColumnKind(tab.ID);
        if (tab.HeaderID != 0 && kind != flvColNone) {
            auto& format = AList.ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(kind)];
            // Passing the current caption and alignment as fallbacks keeps the list's values where
            // no option is stored.
            SetColumnFormat(AList, kind, true, AOptions.GetValueText(tab.HeaderID, format.Caption), 0);
            SetColumnFormat(AList, kind, false, "", AOptions.GetValueInt(tab.AlignID, format.Alignment));
        }
    }
    // The title, header row and summary fields are read outside the tab loop.
    for (std::int32_t id : {268, 269, 270, 272, 273, 274, 275, 276, 277})
        readPanel(*FindPanelField(id));

    // Float fields are read as text and parsed by ReadDecimal. For example, "2,5" gives 2.5, and
    // empty text gives FallbackFloat.
    for (const TPageFieldDef& def : kPageFields) {
        if (!def.Apply)
            continue;
        TValue v;
        switch (def.Type) {
        case vtText: v.Text = APages.GetCustomValueText(def.ID, def.FallbackText); break;
        case vtBool: v.Bool = APages.GetCustomValueBool(def.ID, def.FallbackInt != 0); break;
        case vtInt: v.Int = APages.GetCustomValueInt(def.ID, def.FallbackInt); break;
        case vtColor: v.Color = APages.GetCustomValueColor(def.ID, static_cast<TColor>(def.FallbackInt)); break;
        case vtFloat: v.Float = ReadDecimal(APages.GetCustomValueText(def.ID, ""), def.FallbackFloat); break;
        default: break;
        }
        def.Apply(AList, v);
    }

    // Option 283's integer becomes a sort order through IntToGroupSortOrder.
    AList.GroupedOutput = AOptions.GetValueBool(279, false);
    AList.GroupSortOrder = IntToGroupSortOrder(AOptions.GetValueInt(283, 0));
    for (std::int32_t id : {284, 285, 286})
        readPanel(*FindPanelField(id));
}

// Applies one edited panel control to the list. Known means the ID was handled. The other flags
// tell the caller to rebuild the column set, invalidate the list, or refresh the read-outs or
// grouping.
TMainOptionChangeResult ApplyOptionChange(TFileListViewCore& AList, const TMainOptionValues& AOptions,
                                          std::int32_t AControlID, const std::string& AValue,
                                          std::int32_t AValueInt)
{
    TMainOptionChangeResult result;
    // An ID outside 1..MainControlIDMax returns the result with its flags untouched.
    if (AControlID < 1 || AControlID > MainControlIDMax)
        return result;
    if (const TFieldDef* def = FindPanelField(AControlID)) {
        TValue v;
        v.Text = AValue;
        // Only 1 counts as true, so an int of 2 gives false.
        v.Bool = AValueInt == 1;
        v.Int = AValueInt;
        if (def->Type == vtSizeType)
            v.Int = StrToSizeType(AValue, sizeTypeBestUnit);
        else if (def->Type == vtIntText)
            v.Int = ParseInt(AValue, def->FallbackInt);
        def->Apply(AList, v);
        result.Known = true;
    }
    // The column header and alignment lookup runs independently of the panel table, and either can
    // set Known.
    TFileListViewColumnType kind = flvColNone;
    bool isHeader = false;
    if (FindColumnFormatControl(AControlID, kind, isHeader)) {
        SetColumnFormat(AList, kind, isHeader, AValue, AValueInt);
        result.Known = true;
    }
    switch (AControlID) {
    case 199:
        result.RefreshColumnsSet = true;
        result.Known = true;
        break;
    case 43:
        // Option 43 set to 1 gives level -1. Otherwise the level comes from option 46, with -1 as
        // its fallback.
        SetFolderLevel(AList, AValueInt == 1 ? -1 : AOptions.GetValueInt(46, -1));
        result.Invalidate = true;
        result.Known = true;
        break;
    case 46:
        // The level follows 46 only while option 43, with 2 as its fallback, is 2. With 43 = 1 the
        // level stays -1, but the list is still invalidated.
        if (AOptions.GetValueInt(43, 2) == 2)
            SetFolderLevel(AList, AValueInt);
        result.Invalidate = true;
        result.Known = true;
        break;
    case 279:
        AList.GroupedOutput = AValueInt == 1;
        result.RefreshReadOuts = true;
        result.Known = true;
        break;
    case 280:
    case 281:
    case 282:
        result.RefreshGrouping = true;
        result.Known = true;
        break;
    case 283:
        AList.GroupSortOrder = IntToGroupSortOrder(AValueInt);
        result.Known = true;
        break;
    // Every ID here is in kPanelFields, so Known was already set above. These cases only add
    // Invalidate.
    case 70: case 75: case 86: case 90: case 101: case 106: case 118: case 122:
    case 123: case 126: case 127: case 130: case 131: case 137: case 190: case 194:
        result.Invalidate = true;
        break;
    default:
        break;
    }
    return result;
}

// Applies one edited output page control. It returns false when the control has no entry or no
// Apply. The value is converted to every type, and the entry's lambda reads only its own.
bool ApplyPageOptionChange(TFileListViewCore& AList, TMainPageControlID AID, const std::string& AValue,
                           std::int32_t AValueInt)
{
    const TPageFieldDef* def = FindPageField(AID);
    if (!def || !def->Apply)
        return false;
    TValue v;
    v.Text = AValue;
    v.Bool = AValueInt == 1;
    v.Int = AValueInt;
    // A colour edit reports its text; a value without one is taken as the colour.
    v.Color = IsValidHexColor(AValue) ? HexToColor(AValue) : static_cast<TColor>(AValueInt);
    // Unparsable text gives the entry's FallbackFloat. For example, "x" on a print margin gives 2.
    v.Float = ReadDecimal(AValue, def->FallbackFloat);
    def->Apply(AList, v);
    return true;
}

// Reapplies the six yes/no texts, with empty text as the fallback. These IDs are dereferenced
// unchecked, so they must stay in kPanelFields.
void ReadYesNoTexts(TFileListViewCore& AList, const TMainOptionValues& AOptions)
{
    for (std::int32_t id : {140, 141, 158, 159, 162, 163})
        FindPanelField(id)->Apply(AList, TValue{.Text = AOptions.GetValueText(id, "")});
}

// Updates captions only and leaves alignments alone. Unlike ApplyExportOptions, it covers every
// tab that has a header edit and a column kind, with no cutoff at tab 78.
void ReadColumnCaptions(TFileListViewCore& AList, const TMainOptionValues& AOptions)
{
    for (const TMainTabDef& tab : MainTabs()) {
        const TFileListViewColumnType kind = MainTabColumnKind(tab.ID);
        if (tab.HeaderID == 0 || kind == flvColNone)
            continue;
        auto& format = AList.ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(kind)];
        // The current caption is the fallback, so a column with no stored caption keeps the one it
        // has.
        SetColumnFormat(AList, kind, true, AOptions.GetValueText(tab.HeaderID, format.Caption), 0);
    }
}
