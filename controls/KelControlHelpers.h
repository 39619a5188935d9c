// Free layout helpers for windows that build their controls in code, and the
// not-given marker. GUI thread only. None of them owns the controls it is given.
// The code-built dialogs of the same family are declared in KelCodeDialogs.h.
#pragma once

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QAbstractScrollArea;
class QFont;
class QString;
class QWidget;

// A one-character text of code 0: "no value" wherever "" is a valid value
// (a cancelled input dialog, an absent check box or third button, the default
// of the monospace lookup).
inline std::string NulMarker()
{
    return std::string(1, '\0');
}
inline bool IsNulMarker(std::string_view AText)
{
    return AText.size() == 1 && AText[0] == '\0';
}

// Controls of one row; null entries are skipped everywhere.
using TControlArray = std::vector<QWidget*>;

// Tops the given controls so that they are centred on the tallest one, the
// row starting at the highest of their tops.
void CenterControlsVertically(const TControlArray& AControls);

// The largest height of the given controls; 0 when all are null or negative.
std::int32_t GetMaxControlHeight(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr,
                                 QWidget* AC4 = nullptr, QWidget* AC5 = nullptr);

// The caption a control shows: a button's or label's text, an edit's text,
// a combo box's current text, else the window title.
std::string ControlCaption(const QWidget* AControl);

// A tool tip that shows AText as it is. Qt reads a tip that looks like markup
// as rich text, so such a text is escaped (file names may hold "<img ...>").
QString PlainToolTip(std::string_view AText);

// A cell of a list or grid on screen shows at most this many characters of
// its text: no column is that wide, and laying out a text of megabytes only
// to elide it stalls the window. Outputs take the whole text from the list.
constexpr std::size_t kMaxCellDisplayChars = 4096;
// AText as a cell shows it: cut after kMaxCellDisplayChars characters (on a
// character boundary) with an ellipsis after the cut; shorter texts whole.
QString CellDisplayText(std::string_view AText);

// Sizes a control to its caption. Push buttons: width := max(text + 2 *
// padding, min) and that is the result. Check boxes: the result is
// max(text + 25, min) and the width is left alone. Others: width := max(text
// + 2 * padding, min), the result is the width the control then has.
std::int32_t FitControlWidthToCaption(QWidget* AControl, const TTextMeasurer& AMeasurer,
                                      std::int32_t AMinWidth, std::int32_t APadding);

// Pixel width of a text in a font.
std::int32_t GetTextWidth(const QFont& AFont, std::string_view AText);

// Word-wraps at single blanks to AMaxWidth pixels. A line may be exactly
// AMaxWidth wide; a word wider than that stands alone and is not broken.
void WrapTextToWidth(std::string_view AText, std::int32_t AMaxWidth, const TTextMeasurer& AMeasurer,
                     TStrArray& ALines);

// A monospace font whose lines are as high as AControl's text: the font name
// (the not-given marker when none is found) and its point size (12 then).
void GetMonospaceFont(const QWidget* AControl, std::string& AFontName, std::int32_t& AFontSize);

// Gives the control the first monospace family found; unchanged when none is.
void SetMonospaceFont(QWidget* AControl);

// The width a scroll area that scrolls up and down only needs to show content
// AContentWidth wide whole: the vertical scroll bar stands beside it, whether
// it shows or not, and the frame around both.
int ScrollAreaWidthFor(const QAbstractScrollArea& AArea, int AContentWidth);

// Sets a check box or radio button without firing its signals; other
// controls are left alone.
void SetCheckedSilently(QWidget* AControl, bool AChecked);

// Puts the Tab stops inside AContainer in the order its layouts show them (a
// child no layout places comes after those that one does). Qt's Tab order is
// the order of creation, which is wrong where controls are made after the rows
// shown below them.
void OrderTabStopsAsShown(QWidget* AContainer);
