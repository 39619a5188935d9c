// The options the main window offers, as constant tables: its own check boxes,
// the five output pages of the settings dialog, and the 84 tabs of the option
// panel with their controls. One builder applies them to the panel and the
// settings object; the handlers read values back by the control IDs fixed here.
// Also the maps from column tabs to column kinds and read-outs. Plain data.
#pragma once

#include "filelist/FileListTypes.h"
#include "foundation/KelBasic.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- Check boxes of the window (section "main") -----------------------------
struct TMainCheckBoxDef {
    const char* Name; // the widget's object name
    const char* Key;
    bool Default;
};
std::span<const TMainCheckBoxDef> MainCheckBoxes();

// --- Pages of the settings dialog ---------------------------------------------
enum TMainPageControlKind : std::int32_t {
    mpkHeading,
    mpkNote,
    mpkEdit,
    mpkCheckBox,
    mpkRadioGroup,
    mpkRadioButton,
    mpkFontName,
    mpkColor,
    mpkCodePage,
};

// Default texts that are not constants.
inline constexpr const char* mpdMonospaceFont = "\x01monofont";
inline constexpr const char* mpdMonospaceSize = "\x01monosize";
inline constexpr const char* mpdFractionTenth = "\x01" "0.1";
inline constexpr const char* mpdFractionTwo = "\x01" "2";
// The date tabs' format edits: MainDefaultDateFormat.
inline constexpr const char* mcdDateFormat = "\x01" "date";

// The page controls the window reads back, one ID each (their index in the
// settings object is kept by the window under this ID).
enum TMainPageControlID : std::int32_t {
    mpcNone = -1,
    mpcTextPadding = 0,
    mpcTextHorizontalSeparator,
    mpcTextVerticalSeparator,
    mpcTextInsertLines,
    mpcTextPreviewFontName,
    mpcTextPreviewFontSize,
    mpcTextEncoding,
    mpcTextBOM,
    mpcHTMLFormattingLevel,
    mpcHTMLFontName,
    mpcHTMLFontSize,
    mpcHTMLFontColor,
    mpcHTMLLineSpacing,
    mpcHTMLBackgroundColor,
    mpcHTMLPreviewFontName,
    mpcHTMLPreviewFontSize,
    mpcCSVFieldSeparator,
    mpcCSVQuoteChar,
    mpcCSVQuoteOnlyIfNecessary,
    mpcCSVPreviewFontName,
    mpcCSVPreviewFontSize,
    mpcCSVEncoding,
    mpcCSVBOM,
    mpcImageFontName,
    mpcImageFontSize,
    mpcImageFontColor,
    mpcImageLineSpacing,
    mpcImageBackgroundColor,
    mpcImageMarginTop,
    mpcImageMarginLeft,
    mpcImageMarginBottom,
    mpcImageMarginRight,
    mpcImageTextStyle,
    mpcPrintFontName,
    mpcPrintFontSize,
    mpcPrintFontColor,
    mpcPrintLineSpacing,
    mpcPrintMarginTop,
    mpcPrintMarginLeft,
    mpcPrintMarginBottom,
    mpcPrintMarginRight,
    mpcPrintTextStyle,
    mpcCount,
};

struct TMainPageControlDef {
    TMainPageControlKind Kind;
    TMainPageControlID ID;
    const char* Key;     // "" for headings and notes
    const char* Default; // text; "1"/"0" for check boxes; mpd... markers
    std::int32_t CaptionID;
    bool Beside; // on the row of the control before, 325 pixels from the left
};

struct TMainPageDef {
    const char* Section;
    std::int32_t CreateTextID; // a text ID, or a program text index when CreateIsProgText
    bool CreateIsProgText;
    std::int32_t CaptionID;
    std::span<const TMainPageControlDef> Controls;
};
std::span<const TMainPageDef> MainPages();
// The page and control of a page control ID; null when unknown.
const TMainPageControlDef* FindMainPageControl(TMainPageControlID AID, const TMainPageDef** APage = nullptr);

// --- Tabs and controls of the option panel --------------------------------------
inline constexpr std::uint32_t mtfLabelTab = 1;
inline constexpr std::uint32_t mtfOpensGroup = 2;
inline constexpr std::uint32_t mtfActive = 4;
inline constexpr std::uint32_t mtfOpen = 8;
inline constexpr std::uint32_t mtfReportsInactive = 16;
inline constexpr std::uint32_t mtfBoldSpaced = 32;

inline constexpr std::int32_t MainTabCount = 84;
inline constexpr std::int32_t MainControlIDMax = 286;

struct TMainTabDef {
    std::int32_t ID;
    const char* Section;
    std::int32_t CaptionID;
    std::uint32_t Flags;
    // Column tabs: the "header" edit and the "align" box; 0 on label tabs.
    std::int32_t HeaderID;
    std::int32_t HeaderTextID;
    std::int32_t AlignID;
    TAlignment AlignDefault;
};
std::span<const TMainTabDef> MainTabs();

enum TMainControlKind : std::int32_t {
    mckLabel,
    mckNote,
    mckCheckBox,
    mckEdit,          // with its caption
    mckEditNoCaption,
    mckRadioGroup,
    mckRadioButton,   // Owner: its group; Item: index; Key: value string
    mckNumberBox,
    mckIDBox,
    mckIDBoxItem,     // Owner: its box; Item: item ID; Key: item key
    mckSizeTypeBox,
    mckAlignmentBox,
    mckListBox,
    mckListBoxItem,   // Owner: the list box; Item: item ID; Key: item key
};

struct TMainControlDef {
    std::int32_t Tab;
    TMainControlKind Kind;
    const char* Key = "";
    std::int32_t ControlID = 0; // 0 for labels, notes and items
    std::int32_t CaptionID = -1;
    const char* DefaultText = "";
    // Check boxes 1/0; radio groups the default index; boxes the default item
    // ID or number; alignment boxes 0 left, 1 right, 2 centre.
    std::int32_t DefaultInt = 0;
    // A default text given by text ID (follows the interface language); -1 none.
    std::int32_t DefaultTextID = -1;
    bool Gap = false;
    std::int32_t Owner = 0;
    std::int32_t Item = 0;
    std::int32_t Min = 0, Max = 0, Step = 1;
    bool Editable = false;
    bool MultiSelect = false;
};

// Every control of a tab in panel order, the header edit and alignment box
// included (in their place; a note after them where a tab has one).
std::vector<TMainControlDef> MainTabControls(std::int32_t ATab);
// Every control of every tab, in tab order.
std::vector<TMainControlDef> AllMainControls();
// The control with that ID (items excluded); null when none.
const TMainControlDef* FindMainControl(std::int32_t AControlID);

// The default date format of the date tabs: the lower-cased system short
// date and long time patterns, joined by a blank.
std::string MainDefaultDateFormat();
// A default of the tables as text: the markers above resolved (fractions with
// one decimal in the system's notation), any other text unchanged.
std::string ResolveMainDefault(std::string_view ADefault, const std::string& AMonospaceFontName,
                               std::int32_t AMonospaceFontSize);

// --- Column map ------------------------------------------------------------------
// Read-outs by bit: audio, video, image, text, document, attributes, checksums, volume.
inline constexpr std::uint32_t mroAudio = 1;
inline constexpr std::uint32_t mroVideo = 2;
inline constexpr std::uint32_t mroImage = 4;
inline constexpr std::uint32_t mroText = 8;
inline constexpr std::uint32_t mroDocument = 16;
inline constexpr std::uint32_t mroAttributes = 32;
inline constexpr std::uint32_t mroCheckSums = 64;
inline constexpr std::uint32_t mroVolume = 128;

// The column kind a column tab stands for (flvColNone for any other tab) and
// the read-outs it needs.
TFileListViewColumnType MainTabColumnKind(std::int32_t ATab);
std::uint32_t MainTabReadOuts(std::int32_t ATab);
// The read-outs a grouping column needs.
std::uint32_t MainGroupingReadOuts(TFileListViewColumnType AKind);

// The columns of the active tabs in the user's order and the read-outs they
// and (while grouping is on) the grouping columns need.
struct TMainColumnSelection {
    TFileListViewColumnTypeIndexRecArr Columns;
    std::uint32_t ReadOuts = 0;
};
TMainColumnSelection SelectMainColumns(const TIntArray& AActiveTabsInOrder, bool AGroupingOn,
                                       const TFileListViewColumnTypeArr& AGroupingColumns);

// Appends a column named by kind and number; gives its index.
std::int32_t AddColumnType(TFileListViewColumnTypeIndexRecArr& AArray, TFileListViewColumnType AColumnType,
                           std::int32_t ANumber = 0);

// The key of a grouping item as the list knows it ("none" gives "").
std::string MainGroupingKeyToListKey(const std::string& AKey);
