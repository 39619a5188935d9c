/*
 * Holds the constant tables behind the main window's settings: its check boxes, the five output
 * pages of the settings dialog, and the tabs of the option panel with the controls each tab shows.
 * MainTabControls builds one tab's list from three parts, in this order: the tab's own leading
 * controls from OwnControls, the header edit and alignment box taken from its kTabs row, and any
 * trailing notes. FindMainControl searches these lists by control ID, and ResolveMainDefault turns
 * placeholder default strings into values that depend on the locale or the chosen font. TabColumn
 * maps a tab to its list column and read-out flags, which SelectMainColumns collects for the
 * active tabs.
 */
#include "mainwindow/MainWindowSchema.h"

#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"

#include <array>

namespace {

using C = TMainControlDef;

// MainCheckBoxes returns these rows as a span. Only cb_folders has false in its last field.
constexpr std::array<TMainCheckBoxDef, 4> kCheckBoxes{{
    {"cb_files", "add_files", true},
    {"cb_folders", "add_folders", false},
    {"cb_openfileaftercreation", "open_after_creation", true},
    {"cb_showpreview", "show_preview", true},
}};

// --- Settings-dialog pages ---------------------------------------------------------
constexpr std::array<TMainPageControlDef, 12> kPageText{{
    {mpkHeading, mpcNone, "", "", 845, false},
    {mpkEdit, mpcTextPadding, "paddingcharacter", " ", 826, false},
    {mpkEdit, mpcTextHorizontalSeparator, "horizontalseparator", "-", 827, false},
    {mpkEdit, mpcTextVerticalSeparator, "verticalseparator", "  ", 828, false},
    {mpkHeading, mpcNone, "", "", 792, false},
    {mpkCheckBox, mpcTextInsertLines, "inserthorizontallines", "1", 829, false},
    {mpkHeading, mpcNone, "", "", 15, false},
    {mpkFontName, mpcTextPreviewFontName, "preview_fontname", mpdMonospaceFont, 493, false},
    {mpkEdit, mpcTextPreviewFontSize, "preview_fontsize", mpdMonospaceSize, 496, false},
    {mpkHeading, mpcNone, "", "", 180, false},
    {mpkCodePage, mpcTextEncoding, "encoding", "65001", 234, false},
    {mpkCheckBox, mpcTextBOM, "bom", "0", 248, false},
}};

// The radio group row carries the page control ID and the default "2". The three mpkRadioButton
// rows after it carry mpcNone and hold their own value strings, so FindMainPageControl can find
// the group but never a single button.
constexpr std::array<TMainPageControlDef, 15> kPageHTML{{
    {mpkHeading, mpcNone, "", "", 847, false},
    {mpkRadioGroup, mpcHTMLFormattingLevel, "formattinglevel", "2", -1, false},
    {mpkRadioButton, mpcNone, "0", "0", 834, false},
    {mpkRadioButton, mpcNone, "1", "1", 835, false},
    {mpkRadioButton, mpcNone, "2", "2", 836, false},
    {mpkHeading, mpcNone, "", "", 493, false},
    {mpkFontName, mpcHTMLFontName, "fontname", "Arial", 493, false},
    {mpkEdit, mpcHTMLFontSize, "fontsize", "12px", 496, true},
    {mpkColor, mpcHTMLFontColor, "color_font", "#000000", 507, false},
    {mpkEdit, mpcHTMLLineSpacing, "linespacing", "1.5", 522, true},
    {mpkHeading, mpcNone, "", "", 552, false},
    {mpkColor, mpcHTMLBackgroundColor, "color_background", "#FFFFFF", 507, false},
    {mpkHeading, mpcNone, "", "", 15, false},
    {mpkFontName, mpcHTMLPreviewFontName, "preview_fontname", mpdMonospaceFont, 493, false},
    {mpkEdit, mpcHTMLPreviewFontSize, "preview_fontsize", mpdMonospaceSize, 496, true},
}};

// Headings and the note carry mpcNone and empty strings, so they are laid out on the page but
// never read back. Placeholder defaults such as mpdMonospaceFont are turned into real values by
// ResolveMainDefault.
constexpr std::array<TMainPageControlDef, 12> kPageCSV{{
    {mpkHeading, mpcNone, "", "", 848, false},
    {mpkEdit, mpcCSVFieldSeparator, "fieldseparator", ";", 830, false},
    {mpkEdit, mpcCSVQuoteChar, "quotecharacter", "\"", 832, false},
    {mpkNote, mpcNone, "", "", 831, false},
    {mpkHeading, mpcNone, "", "", 792, false},
    {mpkCheckBox, mpcCSVQuoteOnlyIfNecessary, "quoteonlyifnecessary", "1", 833, false},
    {mpkHeading, mpcNone, "", "", 15, false},
    {mpkFontName, mpcCSVPreviewFontName, "preview_fontname", mpdMonospaceFont, 493, false},
    {mpkEdit, mpcCSVPreviewFontSize, "preview_fontsize", mpdMonospaceSize, 496, false},
    {mpkHeading, mpcNone, "", "", 180, false},
    {mpkCodePage, mpcCSVEncoding, "encoding", "65001", 234, false},
    {mpkCheckBox, mpcCSVBOM, "bom", "0", 248, false},
}};

// The image page has no preview-font or encoding rows, unlike the text and CSV pages, so there are
// no mpc IDs for those settings on this page.
constexpr std::array<TMainPageControlDef, 14> kPageImage{{
    {mpkHeading, mpcNone, "", "", 493, false},
    {mpkFontName, mpcImageFontName, "fontname", "Arial", 493, false},
    {mpkEdit, mpcImageFontSize, "fontsize", "11", 496, true},
    {mpkColor, mpcImageFontColor, "color_font", "#000000", 507, false},
    {mpkEdit, mpcImageLineSpacing, "linespacing", "0", 522, true},
    {mpkHeading, mpcNone, "", "", 552, false},
    {mpkColor, mpcImageBackgroundColor, "color_background", "#FFFFFF", 507, false},
    {mpkHeading, mpcNone, "", "", 550, false},
    {mpkEdit, mpcImageMarginTop, "margin_top", "15", 511, false},
    {mpkEdit, mpcImageMarginLeft, "margin_left", "15", 514, true},
    {mpkEdit, mpcImageMarginBottom, "margin_bottom", "15", 513, false},
    {mpkEdit, mpcImageMarginRight, "margin_right", "15", 515, true},
    {mpkHeading, mpcNone, "", "", 19, false},
    {mpkCheckBox, mpcImageTextStyle, "textstyle", "0", 837, false},
}};

// mpdFractionTenth and mpdFractionTwo are resolved with the locale's decimal separator. With a
// comma separator, the line spacing default becomes "0,1" and each margin becomes "2,0".
constexpr std::array<TMainPageControlDef, 12> kPagePrint{{
    {mpkHeading, mpcNone, "", "", 493, false},
    {mpkFontName, mpcPrintFontName, "fontname", "Arial", 493, false},
    {mpkEdit, mpcPrintFontSize, "fontsize", "11", 496, true},
    {mpkColor, mpcPrintFontColor, "color_font", "#000000", 507, false},
    {mpkEdit, mpcPrintLineSpacing, "linespacing", mpdFractionTenth, 522, true},
    {mpkHeading, mpcNone, "", "", 528, false},
    {mpkEdit, mpcPrintMarginTop, "margin_top", mpdFractionTwo, 511, false},
    {mpkEdit, mpcPrintMarginLeft, "margin_left", mpdFractionTwo, 514, true},
    {mpkEdit, mpcPrintMarginBottom, "margin_bottom", mpdFractionTwo, 513, false},
    {mpkEdit, mpcPrintMarginRight, "margin_right", mpdFractionTwo, 515, true},
    {mpkHeading, mpcNone, "", "", 19, false},
    {mpkCheckBox, mpcPrintTextStyle, "textstyle", "0", 838, false},
}};

// FindMainPageControl walks these pages in this order and returns the first control whose ID
// matches, so each mpc ID should appear on only one page.
const std::array<TMainPageDef, 5> kPages{{
    {"export_text", 468, false, 839, kPageText},
    {"export_html", 916 - 770, true, 842, kPageHTML},
    {"export_csv", 917 - 770, true, 843, kPageCSV},
    {"export_image", 488, false, 841, kPageImage},
    {"export_print", 181, false, 840, kPagePrint},
}};

// --- Tabs of the option panel ------------------------------------------------------
constexpr std::uint32_t L = mtfLabelTab;
// One-letter aliases keep each kTabs row on one line. The flags are bits that are combined with |.
constexpr std::uint32_t G = mtfOpensGroup;
constexpr std::uint32_t A = mtfActive;
constexpr std::uint32_t R = mtfReportsInactive;
constexpr TAlignment tl = taLeftJustify;
constexpr TAlignment tr = taRightJustify;

// The first number of each row equals the row's position, and MainTabControls reads kTabs[ATab] by
// position. Because OwnControls, TabColumn and the IDs in kColumnOrderItems all use these tab
// numbers, inserting or moving a row shifts every one of them. Label rows carry zeros in the
// numeric fields before the alignment. MainTabControls adds a header edit and an alignment box
// only where the row's HeaderID is nonzero.
constexpr std::array<TMainTabDef, MainTabCount> kTabs{{
    {0, "columns_general", 14, L | G | mtfOpen, 0, 0, 0, tl},
    {1, "column_name", 189, A, 4, 189, 5, tl},
    {2, "column_format", 233, A, 6, 233, 7, tl},
    {3, "column_type", 190, 0, 8, 190, 9, tl},
    {4, "column_size", 192, A, 14, 192, 15, tr},
    {5, "column_path", 195, A | R, 28, 195, 29, tl},
    {6, "column_pathlength", 241, 0, 30, 241, 31, tr},
    {7, "column_numbering", 561, 0, 32, 562, 33, tr},
    {8, "columns_dates", 87, L | G, 0, 0, 0, tl},
    {9, "column_date_modified", 257, 0, 35, 257, 36, tl},
    {10, "column_date_created", 256, 0, 38, 256, 39, tl},
    {11, "column_date_accessed", 258, 0, 41, 258, 42, tl},
    {12, "columns_folder", 197, L | G, 0, 0, 0, tl},
    {13, "column_folder", 197, R, 47, 197, 48, tl},
    {14, "column_folderlevel", 242, 0, 49, 242, 50, tr},
    {15, "column_filecount_all", 239, 0, 51, 10, 52, tr},
    {16, "column_filecount_direct", 898, 0, 53, 896, 54, tr},
    {17, "column_foldercount_all", 240, 0, 55, 199, 56, tr},
    {18, "column_foldercount_direct", 899, 0, 57, 897, 58, tr},
    {19, "column_folderdeepness", 243, 0, 59, 243, 60, tr},
    {20, "columns_datamedium", 245, L | G, 0, 0, 0, tl},
    {21, "column_volume_name", 246, 0, 61, 246, 62, tl},
    {22, "columns_audio", 588, L | G, 0, 0, 0, tl},
    {23, "column_audio_artist", 592, 0, 63, 592, 64, tl},
    {24, "column_audio_title", 593, 0, 65, 593, 66, tl},
    {25, "column_audio_album", 594, 0, 67, 594, 68, tl},
    {26, "column_audio_track", 595, 0, 71, 595, 73, tr},
    {27, "column_audio_duration", 596, 0, 76, 596, 77, tr},
    {28, "column_audio_year", 393, 0, 79, 393, 80, tl},
    {29, "column_audio_genre", 597, 0, 81, 597, 82, tl},
    {30, "column_audio_comment", 598, 0, 83, 598, 84, tl},
    {31, "column_audio_samplerate", 599, R, 87, 599, 88, tr},
    {32, "column_audio_bitrate", 600, R, 91, 600, 92, tr},
    {33, "column_audio_channels", 601, 0, 93, 601, 94, tl},
    {34, "columns_video", 604, L | G, 0, 0, 0, tl},
    {35, "column_video_width", 533, 0, 95, 533, 96, tr},
    {36, "column_video_height", 534, 0, 98, 534, 99, tr},
    {37, "column_video_aspectratio", 535, 0, 102, 535, 103, tl},
    {38, "column_video_duration", 596, 0, 107, 596, 108, tr},
    {39, "column_video_fps", 606, 0, 110, 918, 111, tr},
    {40, "columns_images", 489, L | G, 0, 0, 0, tl},
    {41, "column_image_width", 533, 0, 112, 533, 113, tr},
    {42, "column_image_height", 534, 0, 115, 534, 116, tr},
    {43, "column_image_aspectratio", 535, 0, 119, 535, 120, tl},
    {44, "column_image_colordepth", 541, R, 124, 541, 125, tr},
    {45, "column_image_resolution_x", 543, 0, 128, 543, 129, tr},
    {46, "column_image_resolution_y", 544, 0, 132, 544, 133, tr},
    {47, "column_image_imagecount", 545, 0, 134, 545, 135, tr},
    {48, "columns_text", 468, L | G, 0, 0, 0, tl},
    {49, "column_text_encoding", 234, R, 138, 234, 139, tl},
    {50, "column_text_bom", 249, R, 142, 927, 143, tl},
    {51, "column_text_linebreaktype", 107, 0, 144, 100, 145, tl},
    {52, "column_text_linecount", 105, 0, 146, 104, 147, tr},
    {53, "column_text_charcount", 324, 0, 148, 323, 149, tr},
    {54, "column_text_wordcount", 326, 0, 150, 326, 151, tr},
    {55, "columns_document", 483, L | G, 0, 0, 0, tl},
    {56, "column_document_author", 607, 0, 152, 607, 153, tl},
    {57, "column_document_title", 593, 0, 154, 593, 155, tl},
    {58, "column_document_pagecount", 527, 0, 156, 527, 157, tr},
    {59, "columns_attributes", 262, L | G, 0, 0, 0, tl},
    {60, "column_attribute_hidden", 266, R, 160, 266, 161, tl},
    {61, "column_attribute_readonly", 264, R, 164, 264, 165, tl},
    {62, "column_attribute_rating", 271, 0, 166, 271, 167, tr},
    {63, "column_attribute_link", 475, 0, 168, 475, 169, tl},
    {64, "columns_hashes", 279, L | G, 0, 0, 0, tl},
    {65, "column_hash_md5", 919, 0, 170, 919, 171, tl},
    {66, "column_hash_crc32", 920, 0, 172, 920, 173, tl},
    {67, "column_hash_crc32b", 921, 0, 174, 921, 175, tl},
    {68, "column_hash_sha1", 922, 0, 176, 922, 177, tl},
    {69, "column_hash_sha224", 923, 0, 178, 923, 179, tl},
    {70, "column_hash_sha256", 924, 0, 180, 924, 181, tl},
    {71, "column_hash_sha384", 925, 0, 182, 925, 183, tl},
    {72, "column_hash_sha512", 926, 0, 184, 926, 185, tl},
    {73, "columns_combinations", 787, L | G, 0, 0, 0, tl},
    {74, "column_combinations_width", 912, 0, 186, 533, 187, tr},
    {75, "column_combinations_height", 913, 0, 188, 534, 189, tr},
    {76, "column_combinations_aspectratio", 914, 0, 191, 535, 192, tl},
    {77, "column_combinations_duration", 915, 0, 195, 596, 196, tr},
    {78, "table_structure", 793, L | G | mtfBoldSpaced, 0, 0, 0, tl},
    {79, "order_files", 816, L, 0, 0, 0, tl},
    {80, "order_columns", 814, L, 0, 0, 0, tl},
    {81, "additional_information", 794, L, 0, 0, 0, tl},
    {82, "grouping", 807, L, 0, 0, 0, tl},
    {83, "format_specific_options", 795, L, 0, 0, 0, tl},
}};

// Controls before the header edit; the notes of kAfter follow the alignment box.
C Label(std::int32_t ATab, std::int32_t ACaption) { return {.Tab = ATab, .Kind = mckLabel, .CaptionID = ACaption}; }
// Every note gets a gap above it.
C Note(std::int32_t ATab, std::int32_t ACaption) { return {.Tab = ATab, .Kind = mckNote, .CaptionID = ACaption, .Gap = true}; }
// The bool default is stored as DefaultInt, 1 for checked and 0 for unchecked.
C Check(std::int32_t ATab, const char* AKey, std::int32_t AID, bool ADefault, std::int32_t ACaption, bool AGap = false)
{
    return {.Tab = ATab, .Kind = mckCheckBox, .Key = AKey, .ControlID = AID, .CaptionID = ACaption,
            .DefaultInt = ADefault ? 1 : 0, .Gap = AGap};
}
// The value string is stored in Key, and the button has no ControlID of its own. Owner links it to
// its group's ControlID, and Item is its index. For example, Radio(5, 17, 3, "fromfolderlevel",
// 781) is the fourth button of group 17.
C Radio(std::int32_t ATab, std::int32_t AGroup, std::int32_t AIndex, const char* AValue, std::int32_t ACaption)
{
    return {.Tab = ATab, .Kind = mckRadioButton, .Key = AValue, .CaptionID = ACaption, .Owner = AGroup, .Item = AIndex};
}
// Item is the ID the box stores when this entry is picked, and Owner is the box's ControlID. The
// entry has no ControlID, so FindMainControl never returns it, because it rejects IDs of 0 or
// less.
C IDItem(std::int32_t ATab, std::int32_t ABox, std::int32_t AID, const char* AKey, std::int32_t ACaption)
{
    return {.Tab = ATab, .Kind = mckIDBoxItem, .Key = AKey, .CaptionID = ACaption, .Owner = ABox, .Item = AID};
}
// The default is given twice, as an item ID in DefaultInt and as that item's key in DefaultText,
// and the two must name the same item. For example, grouping box 280 has default 3 with "type",
// which matches the {3, "type", 190} entry of kGroupingItems.
C IDBox(std::int32_t ATab, const char* AKey, std::int32_t AID, std::int32_t ADefault, const char* ADefaultKey,
        std::int32_t ACaption, bool AGap = false)
{
    return {.Tab = ATab, .Kind = mckIDBox, .Key = AKey, .ControlID = AID, .CaptionID = ACaption,
            .DefaultText = ADefaultKey, .DefaultInt = ADefault, .Gap = AGap};
}
// Step is always 1. Min and Max bound the value, as in decimal places 3 within 0..12 or a folder
// level 2 within -7..7.
C Number(std::int32_t ATab, const char* AKey, std::int32_t AID, std::int32_t ADefault, std::int32_t AMin,
         std::int32_t AMax, bool AEditable, std::int32_t ACaption, bool AGap = false)
{
    return {.Tab = ATab, .Kind = mckNumberBox, .Key = AKey, .ControlID = AID, .CaptionID = ACaption,
            .DefaultInt = ADefault, .Gap = AGap, .Min = AMin, .Max = AMax, .Step = 1, .Editable = AEditable};
}
// There is no caption. ADefaultTextID keeps the -1 default unless a caller gives one, as tab 81
// does with 203.
C EditNoCaption(std::int32_t ATab, const char* AKey, std::int32_t AID, const char* ADefault, std::int32_t ADefaultTextID = -1)
{
    return {.Tab = ATab, .Kind = mckEditNoCaption, .Key = AKey, .ControlID = AID, .DefaultText = ADefault,
            .DefaultTextID = ADefaultTextID};
}
// ADefaultTextID and AGap are optional. Tabs 50, 60 and 61 pass both for their "no" edit, so a gap
// separates it from the "yes" edit.
C Edit(std::int32_t ATab, const char* AKey, std::int32_t AID, const char* ADefault, std::int32_t ACaption,
       std::int32_t ADefaultTextID = -1, bool AGap = false)
{
    return {.Tab = ATab, .Kind = mckEdit, .Key = AKey, .ControlID = AID, .CaptionID = ACaption,
            .DefaultText = ADefault, .DefaultTextID = ADefaultTextID, .Gap = AGap};
}

// The items are appended in display order, not ID order: "ratio" (ID 2) is listed before "factor"
// (ID 1). Code that reads the box must go by Item, not by position.
void AspectRatioItems(std::vector<C>& AOut, std::int32_t ATab, std::int32_t ABox)
{
    AOut.push_back(IDItem(ATab, ABox, 0, "adaptive", 546));
    AOut.push_back(IDItem(ATab, ABox, 2, "ratio", 536));
    AOut.push_back(IDItem(ATab, ABox, 1, "factor", 548));
}

// The five IDs run 0..4 in listing order. Box default 0 with "image" in OwnControls names the
// first of them.
void ResolutionItems(std::vector<C>& AOut, std::int32_t ATab, std::int32_t ABox)
{
    AOut.push_back(IDItem(ATab, ABox, 0, "image", 929));
    AOut.push_back(IDItem(ATab, ABox, 1, "dpi", 928));
    AOut.push_back(IDItem(ATab, ABox, 2, "dpc", 930));
    AOut.push_back(IDItem(ATab, ABox, 3, "inch", 931));
    AOut.push_back(IDItem(ATab, ABox, 4, "cm", 932));
}

// One entry of a list or ID box: the Item value stored, its key and its caption ID.
struct TListItem {
    std::int32_t ID;
    const char* Key;
    std::int32_t Caption;
};

// Listing order is display order, with "path" (ID 5) last. Each ID is the kTabs number of the
// column's tab, for example 9 for column_date_modified and 74 for column_combinations_width.
constexpr std::array<TListItem, 66> kColumnOrderItems{{
    {7, "number", 561}, {1, "name", 189}, {2, "format", 233}, {3, "type", 190}, {4, "size", 192},
    {6, "path_length", 241}, {13, "folder", 197}, {14, "folder_level", 242}, {9, "date_modified", 860},
    {10, "date_created", 861}, {11, "date_accessed", 862}, {15, "filecount_all", 239},
    {16, "filecount_direct", 898}, {17, "foldercount_all", 240}, {18, "foldercount_direct", 899},
    {19, "folder_deepness", 244}, {21, "volume_name", 246}, {23, "audio_artist", 863},
    {24, "audio_title", 864}, {25, "audio_album", 865}, {26, "audio_track", 866},
    {27, "audio_duration", 867}, {28, "audio_year", 868}, {29, "audio_genre", 869},
    {30, "audio_comment", 870}, {31, "audio_samplerate", 871}, {32, "audio_bitrate", 872},
    {33, "audio_channels", 873}, {35, "video_width", 874}, {36, "video_height", 875},
    {37, "video_aspectratio", 876}, {38, "video_duration", 877}, {39, "video_fps", 878},
    {41, "image_width", 879}, {42, "image_height", 880}, {43, "image_aspectratio", 881},
    {44, "image_colordepth", 882}, {45, "image_resx", 883}, {46, "image_resy", 884},
    {47, "image_imagecount", 885}, {49, "text_encoding", 886}, {50, "text_bom", 887},
    {51, "text_linebreaktype", 889}, {52, "text_linecount", 890}, {53, "text_charcount", 891},
    {54, "text_wordcount", 892}, {56, "document_author", 893}, {57, "document_title", 894},
    {58, "document_pagecount", 895}, {74, "combined_width", 900}, {75, "combined_height", 901},
    {76, "combined_aspectratio", 902}, {77, "combined_duration", 903}, {60, "attribute_hidden", 904},
    {61, "attribute_readonly", 905}, {62, "attribute_rating", 906}, {63, "attribute_link", 907},
    {65, "checksum_md5", 933}, {66, "checksum_crc32", 934}, {67, "checksum_crc32b", 935},
    {68, "checksum_sha1", 936}, {69, "checksum_sha224", 937}, {70, "checksum_sha256", 938},
    {71, "checksum_sha384", 939}, {72, "checksum_sha512", 940}, {5, "path", 195},
}};

// These IDs are not kTabs numbers: "path" is 6 here but 5 in kColumnOrderItems, and "folder" is 7
// here but 13 there. Keys pass through MainGroupingKeyToListKey when they are matched to list
// keys.
constexpr std::array<TListItem, 32> kGroupingItems{{
    {3, "type", 190}, {2, "ext", 233}, {6, "path", 195}, {7, "folder", 197}, {13, "path_length", 241},
    {14, "folder_level", 242}, {16, "volume_name", 246}, {34, "audio_artist", 863}, {35, "audio_title", 864},
    {36, "audio_album", 865}, {39, "audio_year", 868}, {40, "audio_genre", 869}, {42, "audio_samplerate", 871},
    {43, "audio_bitrate", 872}, {44, "audio_channels", 873}, {45, "video_width", 874},
    {46, "video_height", 875}, {27, "image_width", 879}, {28, "image_height", 880},
    {30, "image_colordepth", 882}, {33, "image_imagecount", 885}, {20, "text_encoding", 886},
    {22, "text_encoding_bom", 888}, {21, "text_bom", 887}, {23, "text_linebreaktype", 889},
    {50, "document_author", 893}, {51, "document_title", 894}, {53, "attribute_hidden", 904},
    {54, "attribute_readonly", 905}, {55, "attribute_rating", 906}, {65, "combined_width", 900},
    {66, "combined_height", 901},
}};

// The tab's own controls: those before the header edit, and those after the alignment box.
void OwnControls(std::int32_t ATab, std::vector<C>& ABefore, std::vector<C>& AAfter)
{
    // Tabs with no case here get no controls of their own, only the header and alignment that
    // MainTabControls adds. Each assignment replaces the caller's vectors.
    const std::int32_t t = ATab;
    switch (t) {
    case 1:
        ABefore = {Label(t, 233), Check(t, "path", 1, false, 775), Check(t, "extension", 2, true, 774),
                   Check(t, "link", 3, false, 777)};
        break;
    case 4:
        // The size-unit box keeps both a key default ("BestUnit") and the matching
        // sizeTypeBestUnit value.
        ABefore = {{.Tab = t, .Kind = mckSizeTypeBox, .Key = "unit", .ControlID = 10, .CaptionID = 290,
                    .DefaultText = "BestUnit", .DefaultInt = sizeTypeBestUnit},
                   Check(t, "unit_show", 11, true, 776), Check(t, "thousandseparator", 12, true, 778),
                   Number(t, "decimalplaces", 13, 3, 0, 12, false, 310, true)};
        break;
    case 5:
        // The level number box (22) and the length edit (24) sit right after the radio button they
        // belong to, not after the whole group. The group default 0 selects "full".
        ABefore = {Label(t, 233),
                   {.Tab = t, .Kind = mckRadioGroup, .Key = "format", .ControlID = 17, .DefaultInt = 0},
                   Radio(t, 17, 0, "full", 779), Radio(t, 17, 1, "directfolder", 780),
                   Radio(t, 17, 2, "short", 782), Radio(t, 17, 3, "fromfolderlevel", 781),
                   Number(t, "fromlevel", 22, 2, -7, 7, true, -1), Radio(t, 17, 4, "maxcharlength", 910),
                   EditNoCaption(t, "path_max_len", 24, "65"), Check(t, "trailingpathdelimiter", 25, true, 238),
                   Check(t, "name", 26, true, 189), Check(t, "extension", 27, true, 237)};
        break;
    case 9:
    case 10:
    case 11: {
        // The date format edits get IDs 34, 37 and 40 for tabs 9, 10 and 11. Each defaults to
        // mcdDateFormat, which ResolveMainDefault turns into the locale format.
        const std::int32_t id = t == 9 ? 34 : (t == 10 ? 37 : 40);
        ABefore = {Edit(t, "format", id, mcdDateFormat, 233)};
        break;
    }
    case 13:
        // There is no button with index 0, so the group default is 1, which selects
        // "directfolder", the first button listed.
        ABefore = {{.Tab = t, .Kind = mckRadioGroup, .Key = "format", .ControlID = 43, .DefaultInt = 1},
                   Radio(t, 43, 1, "directfolder", 780), Radio(t, 43, 2, "folderlevel", 911),
                   Number(t, "level", 46, 1, -7, 7, true, -1)};
        break;
    case 26:
        ABefore = {Label(t, 233), Check(t, "number_only", 70, false, 783)};
        break;
    case 27:
        ABefore = {Label(t, 233), Check(t, "show_milliseconds", 75, false, 395)};
        AAfter = {Note(t, 791)};
        break;
    case 31:
        ABefore = {Label(t, 233), Check(t, "unit_show", 86, true, 776)};
        break;
    case 32:
        ABefore = {Label(t, 233), Check(t, "unit_show", 90, true, 776)};
        break;
    case 35:
    case 41:
        AAfter = {Note(t, 788)};
        break;
    case 36:
    case 42:
        AAfter = {Note(t, 789)};
        break;
    case 37:
    case 43: {
        // Tab 37 uses box 101 and tab 43 uses box 118. The items are appended after the box row so
        // they follow it in the list.
        const std::int32_t box = t == 37 ? 101 : 118;
        ABefore = {IDBox(t, "format", box, 0, "adaptive", 233)};
        AspectRatioItems(ABefore, t, box);
        AAfter = {Note(t, 790)};
        break;
    }
    case 38:
        ABefore = {Label(t, 233), Check(t, "show_milliseconds", 106, false, 395)};
        AAfter = {Note(t, 791)};
        break;
    case 44:
        // The items are given inline here rather than through a helper, with IDs 0..2 and the box
        // default 0 with "bitdepth".
        ABefore = {IDBox(t, "format", 122, 0, "bitdepth", 233), IDItem(t, 122, 0, "bitdepth", 540),
                   IDItem(t, 122, 1, "colors", 508), IDItem(t, 122, 2, "notation", 289),
                   Check(t, "unit", 123, false, 776)};
        break;
    case 45:
    case 46: {
        // The unit check takes the ID after the box, 127 for tab 45 and 131 for tab 46.
        const std::int32_t box = t == 45 ? 126 : 130;
        ABefore = {IDBox(t, "format", box, 0, "image", 233)};
        ResolutionItems(ABefore, t, box);
        ABefore.push_back(Check(t, "unit", box + 1, true, 776));
        break;
    }
    case 49:
        ABefore = {Label(t, 233), Check(t, "bom", 137, false, 249)};
        break;
    case 50:
    case 60:
    case 61: {
        // The "no" edit takes the ID after the "yes" edit: 140/141, 158/159 and 162/163.
        const std::int32_t yes = t == 50 ? 140 : (t == 60 ? 158 : 162);
        ABefore = {Edit(t, "yes", yes, "", 784, 908), Edit(t, "no", yes + 1, "", 785, 909, true)};
        break;
    }
    case 76:
        // The combined aspect ratio uses box 190 with the same three items as the image and video
        // tabs.
        ABefore = {IDBox(t, "format", 190, 0, "adaptive", 233)};
        AspectRatioItems(ABefore, t, 190);
        break;
    case 77:
        ABefore = {Label(t, 233), Check(t, "show_milliseconds", 194, false, 395)};
        break;
    case 79:
        ABefore = {Label(t, 817)};
        break;
    case 80:
        // Multi-select list 199 gets one item per kColumnOrderItems entry, in that order. Each
        // item's Item value is a tab number.
        ABefore = {Label(t, 815),
                   {.Tab = t, .Kind = mckListBox, .Key = "column_order", .ControlID = 199, .MultiSelect = true}};
        for (const TListItem& item : kColumnOrderItems)
            ABefore.push_back({.Tab = t, .Kind = mckListBoxItem, .Key = item.Key, .CaptionID = item.Caption,
                               .Owner = 199, .Item = item.ID});
        break;
    case 81:
        ABefore = {Label(t, 797), Check(t, "overallheading", 268, false, 799),
                   EditNoCaption(t, "overallheading_text", 269, "", 203), Check(t, "columnheaders", 270, true, 796),
                   Note(t, 798), Check(t, "number", 272, true, 801), Check(t, "size", 273, true, 800),
                   Check(t, "linecount", 274, true, 802), Check(t, "charcount", 275, true, 803),
                   Check(t, "wordcount", 276, true, 804), Check(t, "duration", 277, true, 805)};
        break;
    case 82: {
        // The first grouping box (280) defaults to "type" and has no "none" entry. Boxes 281 and
        // 282 default to 0 with "none", and a "none" item with ID 0 goes before the 32 shared
        // items. Item ID 0 is not used in kGroupingItems, so it cannot clash.
        ABefore = {Check(t, "grouping", 279, false, 808)};
        for (std::int32_t box = 280; box <= 282; ++box) {
            const char* key = box == 280 ? "groupingcol1" : (box == 281 ? "groupingcol2" : "groupingcol3");
            ABefore.push_back(box == 280 ? IDBox(t, key, box, 3, "type", -1) : IDBox(t, key, box, 0, "none", -1));
            if (box != 280)
                ABefore.push_back(IDItem(t, box, 0, "none", 809));
            for (const TListItem& item : kGroupingItems)
                ABefore.push_back(IDItem(t, box, item.ID, item.Key, item.Caption));
        }
        // The group-order box and the group-headers check open new blocks with a gap.
        ABefore.push_back(IDBox(t, "group_order", 283, 0, "up", 560, true));
        ABefore.push_back(IDItem(t, 283, 0, "up", 312));
        ABefore.push_back(IDItem(t, 283, 1, "down", 313));
        ABefore.push_back(IDItem(t, 283, 2, "list", 812));
        ABefore.push_back(Check(t, "group_headers", 284, true, 810, true));
        ABefore.push_back(Check(t, "column_headers", 285, true, 811));
        ABefore.push_back(Check(t, "file_infos", 286, true, 813));
        break;
    }
    case 83:
        ABefore = {Label(t, 806)};
        break;
    default:
        break;
    }
}

// Column kind and read-outs of each column tab.
struct TTabColumn {
    // The file-list column shown by the tab, or flvColNone.
    TFileListViewColumnType Kind;
    // The read-out flags (mro...) that the column needs.
    std::uint32_t ReadOuts;
};

// Tabs 1..4 are cast straight to the enum, so the enum values 1..4 must be the name, format, type
// and size columns. The switch handles tabs that fall outside the consecutive runs below, such as
// 49 and 50 before 51..54, and 77, whose flags differ from those of 74..76.
constexpr TTabColumn TabColumn(std::int32_t ATab)
{
    if (ATab >= 1 && ATab <= 4)
        return {static_cast<TFileListViewColumnType>(ATab), 0};
    switch (ATab) {
    case 5: return {flvColPath, 0};
    case 6: return {flvColPathLength, 0};
    case 7: return {flvColNumbering, 0};
    case 9: return {flvColDateModified, 0};
    case 10: return {flvColDateCreated, 0};
    case 11: return {flvColDateAccessed, 0};
    case 13: return {flvColFolder, 0};
    case 14: return {flvColFolderLevel, 0};
    case 15: return {flvColFileCountAll, 0};
    case 16: return {flvColFileCountDirect, 0};
    case 17: return {flvColFolderCountAll, 0};
    case 18: return {flvColFolderCountDirect, 0};
    case 19: return {flvColFolderDeepness, 0};
    case 21: return {flvColVolumeName, mroVolume};
    case 49: return {flvColTextEncoding, mroText};
    case 50: return {flvColTextBOM, mroText};
    case 60: return {flvColAttributeHidden, 0};
    case 61: return {flvColAttributeReadOnly, 0};
    case 62: return {flvColAttributeRating, mroAttributes};
    case 63: return {flvColAttributeLink, mroAttributes};
    case 77: return {flvColCombinedDuration, mroAudio | mroVideo};
    default: break;
    }
    // Each run maps onto consecutive enumerators. For example, tab 26 gives flvColAudioArtist + 3
    // with mroAudio, so the enum must list these kinds in tab order.
    if (ATab >= 23 && ATab <= 33)
        return {static_cast<TFileListViewColumnType>(flvColAudioArtist + (ATab - 23)), mroAudio};
    if (ATab >= 35 && ATab <= 39)
        return {static_cast<TFileListViewColumnType>(flvColVideoWidth + (ATab - 35)), mroVideo};
    if (ATab >= 41 && ATab <= 47)
        return {static_cast<TFileListViewColumnType>(flvColImageWidth + (ATab - 41)), mroImage};
    if (ATab >= 51 && ATab <= 54)
        return {static_cast<TFileListViewColumnType>(flvColTextLineBreakType + (ATab - 51)), mroText};
    if (ATab >= 56 && ATab <= 58)
        return {static_cast<TFileListViewColumnType>(flvColDocumentAuthor + (ATab - 56)), mroDocument};
    if (ATab >= 65 && ATab <= 72)
        return {static_cast<TFileListViewColumnType>(flvColCheckSumMD5 + (ATab - 65)), mroCheckSums};
    if (ATab >= 74 && ATab <= 76)
        return {static_cast<TFileListViewColumnType>(flvColCombinedWidth + (ATab - 74)), mroImage | mroVideo};
    // Label tabs (0, 8, 12, ...) and tabs 78..83 have no column.
    return {flvColNone, 0};
}

} // namespace

// Spans over static tables stay valid for the whole run.
std::span<const TMainCheckBoxDef> MainCheckBoxes()
{
    return kCheckBoxes;
}

std::span<const TMainPageDef> MainPages()
{
    return kPages;
}

// Returns the first control whose ID matches, and writes its page to *APage when APage is not
// null. mpcNone never matches, so headings, notes and radio buttons cannot be found. Returns
// nullptr when nothing matches.
const TMainPageControlDef* FindMainPageControl(TMainPageControlID AID, const TMainPageDef** APage)
{
    for (const TMainPageDef& page : kPages)
        for (const TMainPageControlDef& control : page.Controls)
            if (control.ID == AID && AID != mpcNone) {
                if (APage)
                    *APage = &page;
                return &control;
            }
    return nullptr;
}

std::span<const TMainTabDef> MainTabs()
{
    return kTabs;
}

// An out-of-range tab gives an empty list. The header edit gets a gap only if controls come before
// it. The alignment box always gets one, and its DefaultText ("left" or "right") mirrors
// DefaultInt. The notes in after are appended last, below the alignment box.
std::vector<TMainControlDef> MainTabControls(std::int32_t ATab)
{
    std::vector<C> before;
    std::vector<C> after;
    if (ATab < 0 || ATab >= MainTabCount)
        return before;
    OwnControls(ATab, before, after);
    const TMainTabDef& tab = kTabs[static_cast<std::size_t>(ATab)];
    if (tab.HeaderID != 0) {
        before.push_back({.Tab = ATab, .Kind = mckEdit, .Key = "header", .ControlID = tab.HeaderID,
                          .CaptionID = 773, .DefaultTextID = tab.HeaderTextID, .Gap = !before.empty()});
        before.push_back({.Tab = ATab, .Kind = mckAlignmentBox, .Key = "align", .ControlID = tab.AlignID,
                          .CaptionID = 518, .DefaultText = tab.AlignDefault == taRightJustify ? "right" : "left",
                          .DefaultInt = tab.AlignDefault, .Gap = true});
    }
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Concatenates every tab's controls in tab order, 0 to MainTabCount - 1.
std::vector<TMainControlDef> AllMainControls()
{
    std::vector<C> all;
    for (std::int32_t t = 0; t < MainTabCount; ++t) {
        std::vector<C> controls = MainTabControls(t);
        all.insert(all.end(), controls.begin(), controls.end());
    }
    return all;
}

const TMainControlDef* FindMainControl(std::int32_t AControlID)
{
    // Built once on the first call and never changed afterwards, so the returned pointers remain
    // valid. Controls without a ControlID and IDs of 0 or less always give nullptr. The search is
    // linear and returns the first match.
    static const std::vector<C> all = AllMainControls();
    if (AControlID <= 0)
        return nullptr;
    for (const C& control : all)
        if (control.ControlID == AControlID)
            return &control;
    return nullptr;
}

std::string MainDefaultDateFormat()
{
    // Joins the short date and long time formats with a space and lowercases the ASCII letters.
    // For example, "DD.MM.YYYY" and "HH:NN:SS" give "dd.mm.yyyy hh:nn:ss".
    return AsciiLowerCase(FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat);
}

std::string ResolveMainDefault(std::string_view ADefault, const std::string& AMonospaceFontName,
                               std::int32_t AMonospaceFontSize)
{
    // The string contents are compared with each placeholder, and any other default is returned
    // unchanged.
    if (ADefault == mpdMonospaceFont)
        return AMonospaceFontName;
    if (ADefault == mpdMonospaceSize)
        return std::to_string(AMonospaceFontSize);
    if (ADefault == mcdDateFormat)
        return MainDefaultDateFormat();
    if (ADefault == mpdFractionTenth || ADefault == mpdFractionTwo) {
        std::string text = ADefault == mpdFractionTenth ? "0.1" : "2.0";
        // Only the one '.' is replaced. An empty locale separator leaves the '.' in place, and ","
        // gives "0,1" or "2,0".
        if (!FormatSettings.DecimalSeparator.empty())
            text.replace(text.find('.'), 1, FormatSettings.DecimalSeparator);
        return text;
    }
    return std::string(ADefault);
}

TFileListViewColumnType MainTabColumnKind(std::int32_t ATab)
{
    return TabColumn(ATab).Kind;
}

std::uint32_t MainTabReadOuts(std::int32_t ATab)
{
    return TabColumn(ATab).ReadOuts;
}

std::uint32_t MainGroupingReadOuts(TFileListViewColumnType AKind)
{
    // The ranges depend on enum order: the text range covers encoding through word count, BOM
    // included. Hidden and read-only attributes, name, path and folder kinds need no read-out and
    // give 0.
    if (AKind == flvColVolumeName)
        return mroVolume;
    if (AKind >= flvColTextEncoding && AKind <= flvColTextWordCount)
        return mroText;
    if (AKind >= flvColImageWidth && AKind <= flvColImageImgCount)
        return mroImage;
    if (AKind >= flvColAudioArtist && AKind <= flvColAudioChannels)
        return mroAudio;
    if (AKind >= flvColVideoWidth && AKind <= flvColVideoFPS)
        return mroVideo;
    if (AKind >= flvColDocumentAuthor && AKind <= flvColDocumentPageCount)
        return mroDocument;
    if (AKind == flvColAttributeRating || AKind == flvColAttributeLink)
        return mroAttributes;
    if (AKind >= flvColCheckSumMD5 && AKind <= flvColCheckSumSHA2_512)
        return mroCheckSums;
    if (AKind >= flvColCombinedWidth && AKind <= flvColCombinedAspectRatio)
        return mroImage | mroVideo;
    if (AKind == flvColCombinedDuration)
        return mroAudio | mroVideo;
    return 0;
}

// Active tabs are taken in the given order, and tabs without a column are skipped. A tab listed
// twice adds its column twice. Grouping columns add only read-out flags, never columns, and only
// when AGroupingOn is set.
TMainColumnSelection SelectMainColumns(const TIntArray& AActiveTabsInOrder, bool AGroupingOn,
                                       const TFileListViewColumnTypeArr& AGroupingColumns)
{
    TMainColumnSelection result;
    for (std::int32_t tab : AActiveTabsInOrder) {
        const TTabColumn column = TabColumn(tab);
        if (column.Kind == flvColNone)
            continue;
        AddColumnType(result.Columns, column.Kind, 0);
        result.ReadOuts |= column.ReadOuts;
    }
    if (AGroupingOn)
        for (TFileListViewColumnType kind : AGroupingColumns)
            result.ReadOuts |= MainGroupingReadOuts(kind);
    return result;
}

std::int32_t AddColumnType(TFileListViewColumnTypeIndexRecArr& AArray, TFileListViewColumnType AColumnType,
                           std::int32_t ANumber)
{
    // Appends and returns the new entry's index, so the first call on an empty array returns 0.
    AArray.push_back({AColumnType, ANumber});
    return static_cast<std::int32_t>(AArray.size()) - 1;
}

std::string MainGroupingKeyToListKey(const std::string& AKey)
{
    // "none" becomes an empty key, two grouping keys are renamed to their list names, and every
    // other key passes through unchanged.
    if (AKey == "none")
        return {};
    if (AKey == "image_imagecount")
        return "image_imgcount";
    if (AKey == "text_encoding_bom")
        return "text_encodingwithbom";
    return AKey;
}
