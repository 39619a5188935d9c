// How the main window's options reach the list: one table from option to
// field, used both when every option is copied at once (ApplyExportOptions)
// and when one option changes. Options that the screen's cell texts and the
// written output both read go to the list's display field and to its output
// record, so that screen and file agree. GUI thread; no widgets.
#pragma once

#include "filelist/FileListViewCore.h"
#include "foundation/KelColors.h"
#include "mainwindow/MainWindowSchema.h"

#include <cstdint>
#include <string>

// The option panel's values by control ID; each getter gives the default for
// a control that does not exist.
class TMainOptionValues {
public:
    virtual ~TMainOptionValues() = default;
    virtual std::string GetValueText(std::int32_t AControlID, const std::string& ADefault) const = 0;
    virtual std::int32_t GetValueInt(std::int32_t AControlID, std::int32_t ADefault) const = 0;
    virtual bool GetValueBool(std::int32_t AControlID, bool ADefault) const = 0;
};

// The settings-dialog pages' values by page control ID, likewise.
class TMainPageValues {
public:
    virtual ~TMainPageValues() = default;
    virtual std::string GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const = 0;
    virtual bool GetCustomValueBool(TMainPageControlID AID, bool ADefault) const = 0;
    virtual std::int32_t GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const = 0;
    virtual TColor GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const = 0;
};

// A number typed with a decimal point or comma; ADefault when the text reads
// as no number (infinities and NaN included).
double ReadDecimal(const std::string& AText, double ADefault);

// The ranges that drawing values from settings are pulled into, so that a
// hand-edited or hostile file can neither overflow the positions nor ask for
// pictures of nothing but margin: font sizes 1 to 200 points (pictures,
// print and the previews); picture margins 0 to 1000 and picture line
// spacing 0 to 500 pixels; print margins 0 to 10 and print line spacing 0 to
// 5 centimetres.
inline constexpr std::int32_t kMinDrawingFontSize = 1;
inline constexpr std::int32_t kMaxDrawingFontSize = 200;
inline constexpr std::int32_t kMaxImageMargin = 1000;
inline constexpr std::int32_t kMaxImageLineSpacing = 500;
inline constexpr double kMaxPrintMargin = 10;
inline constexpr double kMaxPrintLineSpacing = 5;
std::int32_t ClampDrawingFontSize(std::int32_t ASize);

// Copies every option into the list: the column tabs' display and output
// options and their output captions and alignments, the table framing, the
// five pages, the grouped-output switch, the group order and the group parts.
// The grouping columns are the window's (RefreshGrouping).
void ApplyExportOptions(TFileListViewCore& AList, const TMainOptionValues& AOptions, const TMainPageValues& APages);

// What an option change asks of the window besides the fields it wrote.
struct TMainOptionChangeResult {
    bool Known = false;       // a mapped or special control
    bool Invalidate = false;  // cell texts on screen changed
    bool RefreshColumnsSet = false; // RefreshColumns(true, false)
    bool RefreshReadOuts = false;   // RefreshColumns(false, true)
    bool RefreshGrouping = false;
};

// One control of the option panel changed: writes its fields (text as given;
// check box AValueInt = 1; number, alignment and ID boxes AValueInt; the
// size-unit box its text form) and handles the controls with side effects.
// The folder column reads the other of its two controls from AOptions.
TMainOptionChangeResult ApplyOptionChange(TFileListViewCore& AList, const TMainOptionValues& AOptions,
                                          std::int32_t AControlID, const std::string& AValue,
                                          std::int32_t AValueInt);

// One control of a settings-dialog page changed; false for a page control
// that maps to no field (the preview fonts, encodings and byte-order marks).
bool ApplyPageOptionChange(TFileListViewCore& AList, TMainPageControlID AID, const std::string& AValue,
                           std::int32_t AValueInt);

// After a language switch: the yes/no texts of the hidden, read-only and
// byte-order-mark columns read again from their controls, so the output
// shows what the panel shows.
void ReadYesNoTexts(TFileListViewCore& AList, const TMainOptionValues& AOptions);
// The same for the column captions of the output: the list's switch puts its
// own words in; a caption the user typed is the panel's.
void ReadColumnCaptions(TFileListViewCore& AList, const TMainOptionValues& AOptions);
