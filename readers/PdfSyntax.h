// The syntax of PDF files, read by the format's own rules: white space is
// NUL, TAB, LF, FF, CR and SPACE wherever it stands, ( ) < > [ ] { } / and %
// delimit tokens, and a comment runs from % to the line end. So a key at a
// line's end and its value on the next, or an array broken over lines, read
// as any other.
//
// Stateless: objects are views of the text they are written in, walked
// where they are needed (nesting counted, not recursed into); nothing is
// copied but a decoded string. Any thread.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Highest object number the format lets a file use.
inline constexpr std::int64_t kPdfMaxObjectNumber = 8388607;

bool IsPdfWhiteSpace(char AChar);
bool IsPdfDelimiter(char AChar);
// Past the white space and comments from APos.
std::size_t SkipPdfWhiteSpace(std::string_view AText, std::size_t APos);

enum class TPdfTokenKind {
    End,             // the text ended
    Integer,         // digits with an optional sign, within 64 bits
    Real,            // any other number
    Name,            // "/Type"
    LiteralString,   // "(...)", balanced parentheses and escapes inside
    HexString,       // "<...>"
    ArrayOpen,       // "["
    ArrayClose,      // "]"
    DictionaryOpen,  // "<<"
    DictionaryClose, // ">>"
    Keyword,         // any other run of regular characters: obj, R, stream, true ...
    Stray,           // a delimiter that opens or closes nothing: ")", ">", "{", "}"
    Unclosed,        // a string the text ends inside
};

struct TPdfToken {
    TPdfTokenKind Kind = TPdfTokenKind::End;
    // As written: a string with its brackets, a name with its slash.
    std::string_view Text;
    // The value of an Integer.
    std::int64_t Integer = 0;
};

// The token at APos, white space and comments before it skipped; APos moves
// past it (to the text's end for End and Unclosed).
TPdfToken NextPdfToken(std::string_view AText, std::size_t& APos);

// An indirect reference, "12 0 R": the object it names by number and
// generation.
struct TPdfReference {
    std::int64_t Number = 0;
    std::int64_t Generation = 0;

    // A number and generation an object of a file can have.
    bool Valid() const
    {
        return Number > 0 && Number <= kPdfMaxObjectNumber && Generation >= 0 && Generation <= INT32_MAX;
    }
    bool operator==(const TPdfReference&) const = default;
};

// The reference that begins at APos ("12 0 R", white space and comments
// anywhere between its three tokens); APos moves past its R. False, APos
// unchanged, for anything else.
bool ReadPdfReference(std::string_view AText, std::size_t& APos, TPdfReference& AReference);

// The header "12 0 obj" that begins at APos: the object it names; APos
// moves past "obj". False, APos unchanged, for anything else.
bool ReadPdfObjectHeader(std::string_view AText, std::size_t& APos, TPdfReference& AObject);

// Past the object that begins at APos (white space before it skipped): a
// reference, string, name, number or keyword, or a whole array or
// dictionary with everything inside; npos when the text ends first. A stray
// delimiter counts as one object, so every call moves on.
std::size_t PdfObjectEnd(std::string_view AText, std::size_t APos);

// One object as PdfObjectEnd delimits it, white space around it allowed.
bool PdfInteger(std::string_view AObject, std::int64_t& AValue);
bool PdfReference(std::string_view AObject, TPdfReference& AReference);
// A literal or hexadecimal string.
bool IsPdfString(std::string_view AObject);
// The decoded text of an object that is one string; nothing for any other.
std::optional<std::string> PdfStringValue(std::string_view AObject);
// The name without its slash; empty when the object is no name.
std::string_view PdfName(std::string_view AObject);
bool IsPdfArray(std::string_view AObject);
bool IsPdfDictionary(std::string_view AObject);

// Every element of the array object AArray, each a view of one object, in
// order; AVisit returns false to stop. False when AArray is no array or the
// text ends inside it.
template <typename TVisit>
bool ForEachPdfElement(std::string_view AArray, TVisit AVisit)
{
    std::size_t pos = SkipPdfWhiteSpace(AArray, 0);
    if (pos >= AArray.size() || AArray[pos] != '[')
        return false;
    ++pos;
    for (;;) {
        pos = SkipPdfWhiteSpace(AArray, pos);
        if (pos >= AArray.size())
            return false;
        if (AArray[pos] == ']')
            return true;
        const std::size_t end = PdfObjectEnd(AArray, pos);
        if (end == std::string_view::npos)
            return false;
        if (!AVisit(AArray.substr(pos, end - pos)))
            return true;
        pos = end;
    }
}

// Every entry of the dictionary AText holds, with or without its "<<": the
// key without its slash and the view of its whole value (a reference is one
// value), in the order written; AVisit returns false to stop. What stands
// where a key belongs is stepped over; a key the text ends after has no
// entry.
template <typename TVisit>
void ForEachPdfEntry(std::string_view AText, TVisit AVisit)
{
    std::size_t pos = SkipPdfWhiteSpace(AText, 0);
    if (AText.substr(pos, 2) == "<<")
        pos += 2;
    for (;;) {
        pos = SkipPdfWhiteSpace(AText, pos);
        if (pos >= AText.size() || AText.substr(pos, 2) == ">>")
            return;
        if (AText[pos] != '/') {
            pos = PdfObjectEnd(AText, pos);
            if (pos == std::string_view::npos)
                return;
            continue;
        }
        TPdfToken key = NextPdfToken(AText, pos);
        std::size_t value = SkipPdfWhiteSpace(AText, pos);
        if (value >= AText.size() || AText.substr(value, 2) == ">>")
            return;
        const std::size_t end = PdfObjectEnd(AText, value);
        if (end == std::string_view::npos)
            return;
        if (key.Text.size() > 1 && !AVisit(key.Text.substr(1), AText.substr(value, end - value)))
            return;
        pos = end;
    }
}

// The value of the first entry with this key; empty when there is none.
std::string_view PdfDictionaryValue(std::string_view ADictionary, std::string_view AKey);

// A literal or hexadecimal string decoded: escapes, then UTF-16BE (FE FF)
// or UTF-8 (EF BB BF) without their mark, else PDFDocEncoding; anything
// else as it is.
std::string DecodePDFString(std::string_view AText);
