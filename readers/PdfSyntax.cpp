/*
 * Turns PDF text into tokens and values. Bytes fall into three classes: white space, delimiter and
 * regular. TPdfTokenStream::Next scans one token at a time and can resume when the caller later
 * passes a longer text with the same start. NextPdfToken runs it once over text that is complete,
 * and every other reader is built on that call: numbered keywords such as "N G obj", the end of an
 * object, and the single-value readers that go through OnlyToken. Literal and hex strings are
 * decoded to UTF-8 from UTF-16BE, UTF-8 or PDFDocEncoding, and names are decoded through their #xx
 * escapes.
 */
#include "readers/PdfSyntax.h"

#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "readers/KelByteArrays.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

namespace {

// Every byte's class: white space, delimiter or regular character.
enum : unsigned char { kRegular, kWhite, kDelimiter };

// Any byte not listed stays 0, which is kRegular. So letters, digits, '+', '-', '.' and '#' all
// build words, while '%' is a delimiter and NUL is white space.
constexpr std::array<unsigned char, 256> MakeClasses()
{
    std::array<unsigned char, 256> classes{};
    for (const char c : {'\0', '\t', '\n', '\f', '\r', ' '})
        classes[static_cast<unsigned char>(c)] = kWhite;
    for (const char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[static_cast<unsigned char>(c)] = kDelimiter;
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

unsigned char ClassOf(char AChar)
{
    return kClasses[static_cast<unsigned char>(AChar)];
}

} // namespace

bool IsPdfWhiteSpace(char AChar)
{
    return ClassOf(AChar) == kWhite;
}

bool IsPdfDelimiter(char AChar)
{
    return ClassOf(AChar) == kDelimiter;
}

std::size_t SkipPdfWhiteSpace(std::string_view AText, std::size_t APos)
{
    // A comment runs up to the next CR or LF but not through it; the next pass then skips that
    // line end as white space. A comment that reaches the end of the text returns the text's size.
    while (APos < AText.size()) {
        if (AText[APos] == '%') {
            while (APos < AText.size() && AText[APos] != '\r' && AText[APos] != '\n')
                ++APos;
        } else if (IsPdfWhiteSpace(AText[APos])) {
            ++APos;
        } else {
            break;
        }
    }
    return APos;
}

namespace {

constexpr auto npos = std::string_view::npos;

// Past a run of regular characters.
std::size_t RegularEnd(std::string_view AText, std::size_t APos)
{
    while (APos < AText.size() && ClassOf(AText[APos]) == kRegular)
        ++APos;
    return APos;
}

// A run of regular characters: an Integer (digits with an optional sign,
// within 64 bits), a Real (any other number: a sign, then digits with at
// most one period among them) or a Keyword. One pass over the word.
void ClassifyWord(std::string_view AWord, TPdfToken& AToken)
{
    AToken.Kind = TPdfTokenKind::Keyword;
    // The kind starts as Keyword, so every early return leaves a word such as "1.2.3", "12a", "+"
    // or "." as a keyword.
    std::size_t i = !AWord.empty() && (AWord[0] == '+' || AWord[0] == '-') ? 1 : 0;
    const bool negative = i == 1 && AWord[0] == '-';
    bool digits = false;
    bool period = false;
    bool fits = true;
    // Counted towards the negative side, which holds one more.
    std::int64_t value = 0;
    for (; i < AWord.size(); ++i) {
        const char c = AWord[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            const int digit = c - '0';
            // This tests whether value*10 - digit would go below INT64_MIN. For value
            // -922337203685477580, digit 8 gives the bound -922337203685477580, which is not
            // smaller, so the sum reaches INT64_MIN. Digit 9 gives the bound -922337203685477579,
            // which is smaller, so the word no longer fits.
            if (value < (INT64_MIN + digit) / 10)
                fits = false;
            else
                value = value * 10 - digit;
        } else if (c == '.' && !period) {
            period = true;
        } else {
            return;
        }
    }
    if (!digits)
        return;
    AToken.Kind = TPdfTokenKind::Real;
    // A word that overflows is still a number, so it becomes a Real. "9223372036854775808"
    // accumulates to INT64_MIN but is positive, so it cannot be negated and is also a Real.
    if (period || !fits || (!negative && value == INT64_MIN))
        return;
    AToken.Kind = TPdfTokenKind::Integer;
    AToken.Integer = negative ? value : -value;
}

// The token AText holds from AFrom to AEnd, its end found: its kind by its
// first character, a word's by its characters.
TPdfToken TokenAt(std::string_view AText, std::size_t AFrom, std::size_t AEnd)
{
    TPdfToken token;
    token.Text = AText.substr(AFrom, AEnd - AFrom);
    const char c = AText[AFrom];
    // This test tells "<<" and ">>" apart from a single '<' (a hex string) or a lone '>' (Stray).
    const bool twice = AFrom + 1 < AEnd && AText[AFrom + 1] == c;
    switch (c) {
    case '(': token.Kind = TPdfTokenKind::LiteralString; break;
    case '<': token.Kind = twice ? TPdfTokenKind::DictionaryOpen : TPdfTokenKind::HexString; break;
    case '>': token.Kind = twice ? TPdfTokenKind::DictionaryClose : TPdfTokenKind::Stray; break;
    case '[': token.Kind = TPdfTokenKind::ArrayOpen; break;
    case ']': token.Kind = TPdfTokenKind::ArrayClose; break;
    case '/': token.Kind = TPdfTokenKind::Name; break;
    default:
        // Other single delimiters, such as ')', '{' and '}', become Stray.
        if (IsPdfDelimiter(c))
            token.Kind = TPdfTokenKind::Stray;
        else
            ClassifyWord(token.Text, token);
    }
    return token;
}

} // namespace

TPdfToken NextPdfToken(std::string_view AText, std::size_t& APos)
{
    // A fresh stream that is final always yields a token. On End the position moves to the text's
    // end, so the caller's loops stop.
    TPdfTokenStream tokens(APos);
    TPdfToken token;
    tokens.Next(AText, true, token);
    APos = token.Kind == TPdfTokenKind::End ? AText.size() : tokens.Pos();
    return token;
}

bool ReadPdfNumberedKeyword(std::string_view AText, std::size_t& APos, std::string_view AKeyword,
                            TPdfReference& AResult)
{
    std::size_t pos = APos;
    const TPdfToken number = NextPdfToken(AText, pos);
    if (number.Kind != TPdfTokenKind::Integer)
        return false;
    const TPdfToken generation = NextPdfToken(AText, pos);
    // The generation is taken here even when it is not an Integer. For a fused run, from_chars
    // below overwrites it.
    TPdfReference result{number.Integer, generation.Integer};
    if (generation.Kind == TPdfTokenKind::Integer) {
        const TPdfToken keyword = NextPdfToken(AText, pos);
        if (keyword.Kind != TPdfTokenKind::Keyword || keyword.Text != AKeyword)
            return false;
    } else {
        // The generation's digits and the keyword as one run: "0obj".
        const std::string_view run = generation.Text;
        // Because the run is longer than the keyword, the digit part is never empty, so reading
        // digits[0] below is in range. That check also rejects "-0obj", which from_chars would
        // accept as a sign.
        if (generation.Kind != TPdfTokenKind::Keyword || run.size() <= AKeyword.size() ||
            run.substr(run.size() - AKeyword.size()) != AKeyword)
            return false;
        const std::string_view digits = run.substr(0, run.size() - AKeyword.size());
        const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result.Generation);
        if (ec != std::errc() || stop != digits.data() + digits.size() || digits[0] < '0' || digits[0] > '9')
            return false;
    }
    AResult = result;
    // APos moves only on success, so a failed match leaves the caller's position where it was.
    APos = pos;
    return true;
}

std::size_t PdfObjectEnd(std::string_view AText, std::size_t APos)
{
    std::size_t pos = SkipPdfWhiteSpace(AText, APos);
    TPdfReference reference;
    // A word that starts a reference, by ReadPdfReference, ends the object where that read
    // stopped.
    if (pos < AText.size() && ClassOf(AText[pos]) == kRegular && ReadPdfReference(AText, pos, reference))
        return pos;
    // Array and dictionary openers share one depth, and a close at depth 0 does not go negative. A
    // single token ends the object at once. "[1 [2] 3]" runs depth 1, 2, 1, 0 and ends after the
    // last ']'.
    std::size_t depth = 0;
    do {
        const TPdfToken token = NextPdfToken(AText, pos);
        switch (token.Kind) {
        case TPdfTokenKind::End:
        case TPdfTokenKind::Unclosed:
            return npos;
        case TPdfTokenKind::ArrayOpen:
        case TPdfTokenKind::DictionaryOpen:
            ++depth;
            break;
        case TPdfTokenKind::ArrayClose:
        case TPdfTokenKind::DictionaryClose:
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    } while (depth > 0);
    return pos;
}

bool TPdfTokenStream::Next(std::string_view AText, bool AFinal, TPdfToken& AToken)
{
    // The scan keeps its state between calls: FState, FScan (how far it has scanned), FTokenStart,
    // and FDepth and FEscape for a literal string. When AFinal is false, it returns false while
    // the token could still go on past the text's end. The caller must then pass the same text,
    // longer, so that no byte is scanned twice.
    const std::size_t size = AText.size();
    for (;;) {
        if (FState == TState::Comment) {
            while (FScan < size && AText[FScan] != '\r' && AText[FScan] != '\n')
                ++FScan;
            if (FScan == size)
                break;
            FState = TState::Between;
        }
        if (FState == TState::Between) {
            // Only white space is skipped here; '%' is checked by itself because it is a
            // delimiter, not white space.
            while (FScan < size && ClassOf(AText[FScan]) == kWhite)
                ++FScan;
            if (FScan == size)
                break;
            if (AText[FScan] == '%') {
                FState = TState::Comment;
                continue;
            }
            FState = TState::Token;
            FTokenStart = FScan;
            FDepth = 0;
            FEscape = false;
        }
        // Where the token begun at FTokenStart ends, as far as the text
        // shows: npos while it may go on, Unclosed when a string does not.
        const char c = AText[FTokenStart];
        const bool next = FTokenStart + 1 < size;
        std::size_t end = npos;
        bool open = false;
        if (c == '(') {
            // Unescaped parentheses inside come in balanced pairs.
            if (FScan == FTokenStart) {
                FDepth = 1;
                ++FScan;
            }
            for (; FScan < size && FDepth > 0; ++FScan) {
                if (FEscape)
                    FEscape = false;
                else if (AText[FScan] == '\\')
                    FEscape = true;
                else if (AText[FScan] == '(')
                    ++FDepth;
                else if (AText[FScan] == ')')
                    --FDepth;
            }
            open = FDepth > 0;
            if (!open)
                end = FScan;
        } else if (c == '<' && next && AText[FTokenStart + 1] == '<') {
            end = FTokenStart + 2;
        } else if (c == '<') {
            FScan = std::max(FScan, FTokenStart + 1);
            // A hex string ends at the first '>' after it, whatever lies between.
            while (FScan < size && AText[FScan] != '>')
                ++FScan;
            open = FScan == size;
            if (!open)
                end = FScan + 1;
        } else if (c == '>') {
            // A '>' at the very end waits, because a second '>' may follow, unless the text is
            // final.
            if (next)
                end = FTokenStart + (AText[FTokenStart + 1] == '>' ? 2 : 1);
            else if (AFinal)
                end = FTokenStart + 1;
        } else if (c == '/' || ClassOf(c) == kRegular) {
            // A name or word ends at the first byte that is not regular. Reaching the text's end,
            // it waits unless the text is final; "/" alone is a name.
            FScan = RegularEnd(AText, std::max(FScan, FTokenStart + 1));
            if (FScan < size || AFinal)
                end = FScan;
        } else {
            // '[', ']' and any remaining delimiter are tokens of one byte.
            end = FTokenStart + 1;
        }
        if (end == npos) {
            // With AFinal true, only an unclosed string gets past this check, since words and '>'
            // have already ended.
            if (!open || !AFinal)
                return false;
            // The text ends inside a string, for good.
            AToken = {};
            AToken.Kind = TPdfTokenKind::Unclosed;
            AToken.Text = AText.substr(FTokenStart);
            end = size;
        } else {
            AToken = TokenAt(AText, FTokenStart, end);
        }
        // Both positions move past the token, and the next call starts between tokens.
        FPos = FScan = end;
        FState = TState::Between;
        return true;
    }
    // White space or a comment up to the text's end.
    if (!AFinal)
        return false;
    AToken = {};
    return true;
}

namespace {

// The single token AObject holds, white space around it allowed; End when
// it holds none or more than one.
TPdfToken OnlyToken(std::string_view AObject)
{
    std::size_t pos = 0;
    const TPdfToken token = NextPdfToken(AObject, pos);
    // Anything but white space or comments after the first token, as in "12 0 R", gives End.
    if (SkipPdfWhiteSpace(AObject, pos) != AObject.size())
        return {};
    return token;
}

} // namespace

bool PdfInteger(std::string_view AObject, std::int64_t& AValue)
{
    const TPdfToken token = OnlyToken(AObject);
    if (token.Kind != TPdfTokenKind::Integer)
        return false;
    AValue = token.Integer;
    return true;
}

bool PdfReference(std::string_view AObject, TPdfReference& AReference)
{
    std::size_t pos = 0;
    TPdfReference reference;
    if (!ReadPdfReference(AObject, pos, reference) || SkipPdfWhiteSpace(AObject, pos) != AObject.size())
        return false;
    AReference = reference;
    return true;
}

bool IsPdfString(std::string_view AObject)
{
    const TPdfTokenKind kind = OnlyToken(AObject).Kind;
    return kind == TPdfTokenKind::LiteralString || kind == TPdfTokenKind::HexString;
}

std::optional<std::string> PdfStringValue(std::string_view AObject)
{
    const TPdfToken token = OnlyToken(AObject);
    if (token.Kind != TPdfTokenKind::LiteralString && token.Kind != TPdfTokenKind::HexString)
        return std::nullopt;
    return DecodePDFString(token.Text);
}

std::string DecodePdfName(std::string_view ANameText)
{
    std::string name;
    name.reserve(ANameText.size());
    for (std::size_t i = 0; i < ANameText.size(); ++i) {
        // "#" followed by two hex digits becomes one byte, so "A#20B" gives "A B". A "#" too near
        // the end, or one not followed by two hex digits, is kept as it is.
        const bool escape = ANameText[i] == '#' && i + 2 < ANameText.size();
        const int high = escape ? HexDigit(ANameText[i + 1]) : -1;
        const int low = escape ? HexDigit(ANameText[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            name += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            name += ANameText[i];
        }
    }
    return name;
}

std::string PdfName(std::string_view AObject)
{
    const TPdfToken token = OnlyToken(AObject);
    // The leading '/' is dropped before decoding; anything that is not a name gives an empty
    // string.
    return token.Kind == TPdfTokenKind::Name ? DecodePdfName(token.Text.substr(1)) : std::string();
}

bool IsPdfNull(std::string_view AObject)
{
    const TPdfToken token = OnlyToken(AObject);
    return token.Kind == TPdfTokenKind::Keyword && token.Text == "null";
}

bool IsPdfArray(std::string_view AObject)
{
    const std::size_t pos = SkipPdfWhiteSpace(AObject, 0);
    // Only the first byte after white space is checked; the brackets need not be balanced.
    return pos < AObject.size() && AObject[pos] == '[';
}

bool IsPdfDictionary(std::string_view AObject)
{
    const std::size_t pos = SkipPdfWhiteSpace(AObject, 0);
    return AObject.substr(pos, 2) == "<<";
}

std::string_view PdfDictionaryValue(std::string_view ADictionary, std::string_view AKey)
{
    std::string_view result;
    // Returning false at a match stops the callback. Without a match the result stays an empty
    // view.
    ForEachPdfEntry(ADictionary, [&](std::string_view AName, std::string_view AValue) {
        if (AName != AKey)
            return true;
        result = AValue;
        return false;
    });
    return result;
}

namespace {

// PDFDocEncoding where it differs from ISO-8859-1: the accents at 18-1F and
// the typographic signs at 80-A0. 9F has no character and keeps its own code,
// as do 7F and AD.
constexpr char16_t kPDFDocAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kPDFDocUpper[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC};

char32_t PDFDocCharacter(unsigned char AByte)
{
    // A byte from 0x18 to 0x1F reads kPDFDocAccents, and a byte from 0x80 to 0xA0 reads
    // kPDFDocUpper; byte 0x85, for example, reads kPDFDocUpper[5]. Every other byte is its own
    // code point.
    if (AByte >= 0x18 && AByte <= 0x1F)
        return kPDFDocAccents[AByte - 0x18];
    if (AByte >= 0x80 && AByte <= 0xA0)
        return kPDFDocUpper[AByte - 0x80];
    return AByte;
}

// The bytes of a string as text: UTF-16BE or UTF-8 by their mark (dropped),
// else PDFDocEncoding, the format's own single-byte encoding.
std::string DecodeStringBytes(std::string_view ABytes)
{
    if (ABytes.size() >= 2 && static_cast<unsigned char>(ABytes[0]) == 0xFE &&
        static_cast<unsigned char>(ABytes[1]) == 0xFF) {
        std::u16string units;
        // Units are taken in pairs after the two-byte mark; an odd last byte is dropped.
        for (std::size_t k = 2; k + 1 < ABytes.size(); k += 2)
            units += static_cast<char16_t>((static_cast<unsigned char>(ABytes[k]) << 8) |
                                           static_cast<unsigned char>(ABytes[k + 1]));
        return UTF16ToUTF8(units);
    }
    if (ABytes.size() >= 3 && ABytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(ABytes.substr(3));
    std::string result;
    for (char c : ABytes)
        Utf8Append(result, PDFDocCharacter(static_cast<unsigned char>(c)));
    return result;
}

// The escapes of a literal string's inner text.
std::string UnescapeLiteral(std::string_view AInner)
{
    std::string bytes;
    for (std::size_t i = 0; i < AInner.size(); ++i) {
        const char c = AInner[i];
        // A raw CR, or a CR followed by LF, becomes one LF.
        if (c == '\r') {
            // A line end written raw, CR, LF or both, is one LF.
            bytes += '\n';
            if (i + 1 < AInner.size() && AInner[i + 1] == '\n')
                ++i;
            continue;
        }
        // A backslash that is the last byte is dropped.
        if (c != '\\' || i + 1 >= AInner.size()) {
            if (c != '\\')
                bytes += c;
            continue;
        }
        const char e = AInner[++i];
        switch (e) {
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case '(': case ')': case '\\': bytes += e; break;
        // A backslash before a line end joins the lines and adds nothing.
        case '\r':
            if (i + 1 < AInner.size() && AInner[i + 1] == '\n')
                ++i;
            break;
        case '\n': break;
        default:
            if (e >= '0' && e <= '7') {
                // An octal escape takes up to three digits and keeps the low 8 bits: "\101" gives
                // 65, and "\777" gives 511 & 0xFF = 255.
                int value = e - '0';
                for (int n = 0; n < 2 && i + 1 < AInner.size() && AInner[i + 1] >= '0' && AInner[i + 1] <= '7'; ++n)
                    value = value * 8 + (AInner[++i] - '0');
                bytes += static_cast<char>(value & 0xFF);
            } else {
                // An unknown escape stands for the character itself.
                bytes += e;
            }
        }
    }
    return bytes;
}

} // namespace

std::string DecodePDFString(std::string_view AText)
{
    if (AText.size() >= 2 && AText.front() == '<' && AText.back() == '>') {
        // White space between the digits is no part of the string.
        std::string inner;
        for (const char c : AText.substr(1, AText.size() - 2))
            if (!IsPdfWhiteSpace(c))
                inner += c;
        // An odd count of digits is padded with '0', so "<414>" gives the bytes 0x41 0x40.
        if (inner.size() % 2 != 0)
            inner += '0';
        return DecodeStringBytes(BytesToString(HexToBytes(inner, "")));
    }
    if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')')
        return DecodeStringBytes(UnescapeLiteral(AText.substr(1, AText.size() - 2)));
    // Text that is neither hex nor literal is returned unchanged.
    return std::string(AText);
}
