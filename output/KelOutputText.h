// Text pieces of the list's text outputs that need no list: padding and rule
// lines of the text table, CSV cells, HTML/XML escaping and file links.
// Stateless; any thread. Texts are UTF-8; widths count the columns of a
// monospace font (Utf8DisplayWidth: wide characters two, combining marks none).
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Control characters: C0 (below U+0020, TAB, CR and LF included), DEL and
// C1 (U+0080-U+009F). No output passes them on raw: a line break or a TAB in a
// text-table cell breaks its line, the others are garbage or forbidden in XML.
// AText with every control character as one blank: for texts that must stay
// on one line (the text table); the number of characters does not change.
void AppendControlsAsBlanks(std::string& AOut, std::string_view AText);
// AText without its control characters, but for TAB, CR and LF: for formats
// that carry line breaks inside a value (CSV, DIF).
void AppendWithoutControls(std::string& AOut, std::string_view AText);

// How a format writes a cell's text, character by character. The writers
// write a cell whole; a preview line makes only the part of a cell it shows
// (a cell can be megabytes), walking the same characters by the same rule.
enum TTextRewriteKind : std::int32_t {
    trControlsAsBlanks, // AppendControlsAsBlanks
    trWithoutControls,  // AppendWithoutControls
    trEscapedHTML,      // AppendEscapedHTML
    trDIF,              // a DIF string: CR, LF or CR LF as one blank, other controls but TAB dropped
};
struct TTextRewrite {
    TTextRewriteKind Kind = trControlsAsBlanks;
    // An ASCII byte written twice wherever it is kept (the CSV enclosure,
    // the DIF quote); none when negative.
    std::int32_t Doubled = -1;
};
// What ARewrite writes for the bytes of AText from APos to End: either
// characters written as they are (Same; Text is their bytes in AText, ending
// at the first character boundary at or after ALimit), or one character
// written otherwise (Text: what is written, possibly nothing).
struct TRewriteStep {
    std::size_t End = 0;
    std::string_view Text;
    bool Same = false;
};
TRewriteStep RewriteStepAt(const TTextRewrite& ARewrite, std::string_view AText, std::size_t APos,
                           std::size_t ALimit = std::string_view::npos);
// AText as ARewrite writes it.
void AppendRewritten(std::string& AOut, std::string_view AText, const TTextRewrite& ARewrite);
// The display columns (Utf8DisplayWidth) of what ARewrite writes for AText,
// found without writing it: exact, or more where a dropped control stood
// inside a broken multi-byte character.
std::size_t RewrittenWidth(const TTextRewrite& ARewrite, std::string_view AText);

// AText padded to AWidth columns with AFill repeated from its first
// character: left-aligned pads behind, right-aligned in front, centred
// floor(d/2) in front and the rest behind. A text as wide or wider, and an
// empty fill, leave the text as it is; a wide fill character that would pass
// the width leaves blanks in its place. Control characters become blanks.
std::string PadText(std::string_view AText, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill);
// Appends the padded text to AOut (the same rule, without a temporary).
void AppendPadded(std::string& AOut, std::string_view AText, std::int32_t AWidth, TAlignment AAlignment,
                  std::string_view AFill);
// The fill columns that rule puts before and after a text of ATextColumns.
struct TPadding {
    std::int64_t Before = 0;
    std::int64_t After = 0;
};
TPadding PaddingOf(std::size_t ATextColumns, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill);
// AColumns columns of AFill repeated from its first character, as the
// padding writes them: Cycles whole copies of AFill, then Tail (the
// characters of one more cycle that fit, then blanks). Both empty when
// nothing is written.
struct TRepeatedFill {
    std::size_t Cycles = 0;
    std::string Tail;
};
TRepeatedFill RepeatedFill(std::string_view AFill, std::int64_t AColumns);

// A rule line of AWidth columns made of ARule repeated (ARule itself when
// it is at least that wide), followed by CR LF.
std::string RuleLine(std::string_view ARule, std::int32_t AWidth);

// The CSV options as written: "%tab%" in any letter case stands for a TAB in
// the separator and the enclosure; an empty enclosure means a double quote
// with enclosing only where needed.
struct TCSVFormat {
    std::string Separator;
    std::string Enclosure;
    bool AlwaysEnclose = false;
    bool operator==(const TCSVFormat&) const = default;
};
TCSVFormat MakeCSVFormat(std::string_view ASeparator, std::string_view AEnclosure, bool AQuoteOnlyIfNecessary);
// A cell as CSV: enclosed (the enclosure doubled inside) when enclosing is
// always on or the cell holds the enclosure, the separator, a CR or an LF.
// Control characters other than TAB, CR and LF are dropped.
void AppendCSVCell(std::string& AOut, std::string_view ACell, const TCSVFormat& AFormat);
// Whether AppendCSVCell encloses ACell.
bool CSVCellEnclosed(std::string_view ACell, const TCSVFormat& AFormat);
// How AppendCSVCell writes an enclosed cell's text between the enclosures,
// when the enclosure is one ASCII byte (false for a longer one, whose
// doubling is no matter of single characters).
bool CSVEnclosedRewrite(const TCSVFormat& AFormat, TTextRewrite& ARewrite);
// An enclosed cell whose enclosure is longer (CSVEnclosedRewrite false):
// the enclosures around the cell without its controls, every enclosure in it doubled.
void AppendCSVCellInLongEnclosure(std::string& AOut, std::string_view ACell, const TCSVFormat& AFormat);
// Cells joined by the separator, then CR LF.
void AppendCSVRow(std::string& AOut, const TStrArray& ACells, const TCSVFormat& AFormat);

// A row of cells written into a text, for the row writers below. A row
// writer tells a row in pieces to any row of this shape: CellText(c) is
// cell c, Literal(text) a text of static storage, Text(text) a text, and
// Cell(c, rewrite) cell c as the rewrite writes it; other rows tell the
// pieces as the parts of a preview line or count their columns.
class TTextRow {
public:
    TTextRow(std::string& AOut, const TStrArray& ACells) : FOut(AOut), FCells(ACells) {}
    std::string_view CellText(std::size_t ACell) const { return FCells[ACell]; }
    void Literal(std::string_view AText) { FOut.append(AText); }
    void Text(std::string_view AText) { FOut.append(AText); }
    void Cell(std::size_t ACell, const TTextRewrite& ARewrite) { AppendRewritten(FOut, FCells[ACell], ARewrite); }

private:
    std::string& FOut;
    const TStrArray& FCells;
};

// Cell ACell of ARow as CSV (AppendCSVCell's rule).
template <typename TRow>
void TellCSVCell(TRow& ARow, std::size_t ACell, const TCSVFormat& ACSV)
{
    const std::string_view cell = ARow.CellText(ACell);
    TTextRewrite inside{trWithoutControls};
    if (!CSVCellEnclosed(cell, ACSV)) {
        ARow.Cell(ACell, inside);
    } else if (CSVEnclosedRewrite(ACSV, inside)) {
        ARow.Text(ACSV.Enclosure);
        ARow.Cell(ACell, inside);
        ARow.Text(ACSV.Enclosure);
    } else {
        std::string written;
        AppendCSVCellInLongEnclosure(written, cell, ACSV);
        ARow.Text(std::move(written));
    }
}

// The first ACount cells of ARow as a CSV row without its CR LF: every CSV
// row is written by it (AppendCSVRow, the list's rows and preview lines).
template <typename TRow>
void TellCSVRow(TRow& ARow, std::size_t ACount, const TCSVFormat& ACSV)
{
    for (std::size_t c = 0; c < ACount; ++c) {
        if (c > 0)
            ARow.Text(ACSV.Separator);
        TellCSVCell(ARow, c, ACSV);
    }
}

// "&", "<", ">" and the double quote as entities; control characters other
// than TAB, LF and CR, and the noncharacters, are dropped (HTML parsers
// reject them). Other bytes, invalid UTF-8 included, pass unchanged.
std::string EscapeHTML(std::string_view AText);
void AppendEscapedHTML(std::string& AOut, std::string_view AText);
// A value written into a style sheet or a style attribute: "<", ">" and
// control characters are dropped (they could end the element).
std::string CleanStyleValue(std::string_view AText);
// "file://" and the path with every byte but the unreserved characters
// (letters, digits, "-", ".", "_", "~") and "/" percent-encoded.
std::string FilePathToURL(std::string_view APath);
