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

// "N G <keyword>" at APos, white space and comments anywhere between its
// tokens: the number and generation it names; APos moves past the keyword.
// The keyword may follow the generation's digits without a blank ("5 0obj"),
// as some writers put it and viewers read it. False, APos unchanged, for
// anything else.
bool ReadPdfNumberedKeyword(std::string_view AText, std::size_t& APos, std::string_view AKeyword,
                            TPdfReference& AResult);

// An indirect reference, "12 0 R".
inline bool ReadPdfReference(std::string_view AText, std::size_t& APos, TPdfReference& AReference)
{
    return ReadPdfNumberedKeyword(AText, APos, "R", AReference);
}

// An object's header, "12 0 obj".
inline bool ReadPdfObjectHeader(std::string_view AText, std::size_t& APos, TPdfReference& AObject)
{
    return ReadPdfNumberedKeyword(AText, APos, "obj", AObject);
}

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
// A name's characters, its #xx escapes decoded (a # without two
// hexadecimal digits stands for itself); ANameText is written without its
// slash.
std::string DecodePdfName(std::string_view ANameText);
// The name without its slash, decoded; empty when the object is no name.
std::string PdfName(std::string_view AObject);
// The keyword "null".
bool IsPdfNull(std::string_view AObject);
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

// Every element of an array that holds integers alone, in order, read
// token by token; AVisit returns false to stop. False when AArray is no
// array, an element is no integer or the text ends inside it.
template <typename TVisit>
bool ForEachPdfInteger(std::string_view AArray, TVisit AVisit)
{
    std::size_t pos = 0;
    if (NextPdfToken(AArray, pos).Kind != TPdfTokenKind::ArrayOpen)
        return false;
    for (;;) {
        const TPdfToken token = NextPdfToken(AArray, pos);
        if (token.Kind == TPdfTokenKind::ArrayClose)
            return true;
        if (token.Kind != TPdfTokenKind::Integer)
            return false;
        if (!AVisit(token.Integer))
            return true;
    }
}

// Every entry of the dictionary AText holds, with or without its "<<": the
// key without its slash, decoded, and the view of its whole value (a
// reference is one value), in the order written; AVisit returns false to
// stop. The key's view lives for the call only. What stands where a key
// belongs is stepped over; a key the text ends after has no entry.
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
        std::string_view name = key.Text.substr(1);
        std::string decoded;
        if (name.find('#') != std::string_view::npos) {
            decoded = DecodePdfName(name);
            name = decoded;
        }
        if (!name.empty() && !AVisit(name, AText.substr(value, end - value)))
            return;
        pos = end;
    }
}

// The tokens of a text that grows at its end, as a file read block by
// block gives it. A token is given once it is whole: one that reaches the
// text's end may go on in the next block, unless the text is final. A long
// string or comment is looked at where its scan stopped, so however the
// text grows no byte is scanned twice but for the one pass that reads a
// whole token.
class TPdfTokenStream {
public:
    explicit TPdfTokenStream(std::size_t AFrom = 0) : FPos(AFrom), FScan(AFrom) {}

    // The next whole token; false when the text ends before one is whole
    // (AFinal: the text will not grow; the text's end then gives End).
    bool Next(std::string_view AText, bool AFinal, TPdfToken& AToken);
    // Past the last token given; where the next one's white space begins.
    std::size_t Pos() const { return FPos; }
    // Where the token last given begins.
    std::size_t TokenStart() const { return FTokenStart; }

private:
    enum class TState { Between, Comment, Token };
    TState FState = TState::Between;
    std::size_t FPos;
    // How far the bytes from FPos are known: white space, comment or the
    // token begun at FTokenStart.
    std::size_t FScan;
    std::size_t FTokenStart = 0;
    // Inside a literal string: its open parentheses, and a backslash that
    // was the text's last byte.
    std::size_t FDepth = 0;
    bool FEscape = false;
};

// The value of the first entry with this key; empty when there is none.
std::string_view PdfDictionaryValue(std::string_view ADictionary, std::string_view AKey);

// A literal or hexadecimal string decoded: escapes, then UTF-16BE (FE FF)
// or UTF-8 (EF BB BF) without their mark, else PDFDocEncoding; anything
// else as it is.
std::string DecodePDFString(std::string_view AText);
