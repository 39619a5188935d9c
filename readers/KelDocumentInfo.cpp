#include "readers/KelDocumentInfo.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "output/KelZIPObjects.h"
#include "platform/PlatformIconv.h"
#include "platform/PlatformPathAt.h"
#include "readers/KelByteArrays.h"
#include "readers/KelByteReader.h"
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfoPDF.h"

#include <initializer_list>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The namespaces of the document properties, as the formats define them.
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kDublinCoreTermsNamespace = "http://purl.org/dc/terms/";
constexpr std::string_view kOOXMLCoreNamespace =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view kOOXMLAppNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kODFMetaNamespace = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";

bool FileExists(const std::string& AFileName)
{
    struct stat st {};
    return PlatformStatAt(AT_FDCWD, AFileName, st, true) && !S_ISDIR(st.st_mode);
}

// The first bytes of a file, up to the text limit; ACut tells that the
// file goes on.
std::string ReadHead(const std::string& AFileName, bool& ACut, const std::atomic<bool>* AStop)
{
    ACut = false;
    TByteReader reader;
    if (!reader.OpenFile(AFileName, AStop))
        return {};
    const std::uint64_t size = std::min<std::uint64_t>(reader.Size(), TDocumentInfo::kTextReadLimit);
    ACut = size < reader.Size();
    return reader.ReadBytes(size);
}

// The code page of a byte-order mark at the start; 0 without one.
std::int32_t MarkCodePage(std::string_view ABytes)
{
    const auto b = [ABytes](std::size_t k) { return static_cast<unsigned char>(ABytes[k]); };
    if (ABytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return 65001;
    if (ABytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE)
        return 1200;
    if (ABytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF)
        return 1201;
    return 0;
}

// The bytes as text as the whole-file detection decides: by the mark, else
// UTF-8 when well-formed (a sequence cut by the limit aside), else the ANSI
// code page.
std::string DecodeDetected(const std::string& ABytes, bool ACut)
{
    if (const std::int32_t codePage = MarkCodePage(ABytes); codePage != 0)
        return DecodeTextInCodePage(ABytes, codePage);
    std::string_view body = ABytes;
    if (ACut)
        for (int k = 0; k < 3 && !body.empty() && (static_cast<unsigned char>(body.back()) & 0x80) != 0; ++k)
            body.remove_suffix(1);
    if (IsValidUtf8(body))
        return ABytes;
    return DecodeTextInCodePage(ABytes, 1);
}

bool IsAsciiLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// --- HTML character set ------------------------------------------------------------
// Found as browsers find it before they parse: the first <meta charset=...>
// or <meta http-equiv="Content-Type" content="...; charset=..."> outside
// comments whose label names an encoding.

bool IsHtmlSpace(char C)
{
    return C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' ';
}

char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// The next attribute of a tag from APos on, name and value in lower case;
// false at the tag's end or the text's. APos ends after the attribute.
bool NextHtmlAttribute(std::string_view AText, std::size_t& APos, std::string& AName, std::string& AValue)
{
    const std::size_t n = AText.size();
    AName.clear();
    AValue.clear();
    while (APos < n && (IsHtmlSpace(AText[APos]) || AText[APos] == '/'))
        ++APos;
    if (APos >= n || AText[APos] == '>')
        return false;
    // The name; a leading "=" belongs to it.
    bool equals = false;
    for (; APos < n; ++APos) {
        const char c = AText[APos];
        if (c == '=' && !AName.empty()) {
            equals = true;
            ++APos;
            break;
        }
        if (IsHtmlSpace(c))
            break;
        if (c == '/' || c == '>')
            return true;
        AName += AsciiLower(c);
    }
    if (!equals) {
        while (APos < n && IsHtmlSpace(AText[APos]))
            ++APos;
        if (APos >= n || AText[APos] != '=')
            return APos < n;
        ++APos;
    }
    while (APos < n && IsHtmlSpace(AText[APos]))
        ++APos;
    if (APos >= n)
        return false;
    const char quote = AText[APos];
    if (quote == '"' || quote == '\'') {
        for (++APos; APos < n; ++APos) {
            if (AText[APos] == quote) {
                ++APos;
                return true;
            }
            AValue += AsciiLower(AText[APos]);
        }
        return false;
    }
    for (; APos < n && !IsHtmlSpace(AText[APos]) && AText[APos] != '>'; ++APos)
        AValue += AsciiLower(AText[APos]);
    return APos < n;
}

// The encoding a content attribute names after "charset=" (the value in
// lower case).
const TWebEncoding* CharsetInContent(std::string_view AValue)
{
    const std::size_t n = AValue.size();
    for (std::size_t pos = 0;;) {
        const std::size_t at = AValue.find("charset", pos);
        if (at == std::string_view::npos)
            return nullptr;
        std::size_t i = at + 7;
        while (i < n && IsHtmlSpace(AValue[i]))
            ++i;
        if (i >= n || AValue[i] != '=') {
            pos = i;
            continue;
        }
        ++i;
        while (i < n && IsHtmlSpace(AValue[i]))
            ++i;
        if (i >= n)
            return nullptr;
        if (AValue[i] == '"' || AValue[i] == '\'') {
            const std::size_t close = AValue.find(AValue[i], i + 1);
            return close == std::string_view::npos ? nullptr : FindWebEncoding(AValue.substr(i + 1, close - i - 1));
        }
        std::size_t e = i;
        while (e < n && !IsHtmlSpace(AValue[e]) && AValue[e] != ';')
            ++e;
        return FindWebEncoding(AValue.substr(i, e - i));
    }
}

// The encoding of a <meta> tag whose attributes start at APos; APos ends at
// the tag's end.
const TWebEncoding* MetaEncoding(std::string_view AText, std::size_t& APos)
{
    std::string name;
    std::string value;
    // Only the first of attributes with the same name counts.
    bool seenHttpEquiv = false;
    bool seenContent = false;
    bool seenCharset = false;
    bool gotPragma = false;
    int needPragma = -1; // not yet known
    bool charsetSet = false;
    const TWebEncoding* charset = nullptr;
    while (NextHtmlAttribute(AText, APos, name, value)) {
        if (name == "http-equiv" && !seenHttpEquiv) {
            seenHttpEquiv = true;
            gotPragma = value == "content-type";
        } else if (name == "content" && !seenContent) {
            seenContent = true;
            const TWebEncoding* named = CharsetInContent(value);
            if (named != nullptr && !charsetSet) {
                charset = named;
                charsetSet = true;
                needPragma = 1;
            }
        } else if (name == "charset" && !seenCharset) {
            seenCharset = true;
            charset = FindWebEncoding(value);
            charsetSet = true;
            needPragma = 0;
        }
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma))
        return nullptr;
    return charset;
}

const TWebEncoding* DeclaredHtmlEncoding(std::string_view AText)
{
    const std::size_t n = AText.size();
    for (std::size_t pos = AText.find('<'); pos != std::string_view::npos; pos = AText.find('<', pos)) {
        const std::string_view rest = AText.substr(pos);
        if (rest.substr(0, 4) == "<!--") {
            // The dashes of "<!--" may end it too: "<!-->".
            const std::size_t end = AText.find("-->", pos + 2);
            if (end == std::string_view::npos)
                return nullptr;
            pos = end + 3;
        } else if (rest.size() > 5 && AsciiLowerCase(rest.substr(1, 4)) == "meta" &&
                   (IsHtmlSpace(rest[5]) || rest[5] == '/')) {
            pos += 5;
            if (const TWebEncoding* encoding = MetaEncoding(AText, pos))
                return encoding;
            ++pos;
        } else if (rest.size() > 2 && (IsAsciiLetter(rest[1]) || (rest[1] == '/' && IsAsciiLetter(rest[2])))) {
            // Another tag: its attributes are passed over, so that a "<" in
            // a value starts nothing.
            while (pos < n && !IsHtmlSpace(AText[pos]) && AText[pos] != '>')
                ++pos;
            std::string name;
            std::string value;
            while (NextHtmlAttribute(AText, pos, name, value)) {
            }
            ++pos;
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '/' || rest[1] == '?')) {
            pos = AText.find('>', pos + 1);
            if (pos == std::string_view::npos)
                return nullptr;
            ++pos;
        } else {
            ++pos;
        }
    }
    return nullptr;
}

// --- RTF text ----------------------------------------------------------------------

// One token of RTF. A control word runs from the backslash over its letters
// and an optional signed number to the first other character, and eats one
// blank after it; a control symbol is a backslash and one other character;
// \'hh is one byte. Raw line ends are no part of the text and make no token.
enum class TRtfTokenKind { End, Open, Close, Word, Symbol, Hex, Byte };

struct TRtfToken {
    TRtfTokenKind Kind = TRtfTokenKind::End;
    std::string_view Name;     // Word: its letters
    std::string_view Spelling; // Word: letters and number as written
    bool HasParam = false;     // Word: a number that fits 32 bits
    std::int32_t Param = 0;
    char Char = 0; // Symbol: the character after the backslash; Hex, Byte: the byte
    std::size_t End = 0; // past the token in the text
};

class TRtfTokenizer {
public:
    // AStop, when set, ends a long read with EReadCanceled.
    TRtfTokenizer(std::string_view AText, const std::atomic<bool>* AStop) : FText(AText), FStop(AStop) {}

    TRtfToken Next()
    {
        if (FHasPeeked) {
            FHasPeeked = false;
            return FPeeked;
        }
        return Read();
    }

    const TRtfToken& Peek()
    {
        if (!FHasPeeked) {
            FPeeked = Read();
            FHasPeeked = true;
        }
        return FPeeked;
    }

private:
    TRtfToken Read()
    {
        TRtfToken token = ReadToken();
        token.End = FPos;
        if (++FRead % kStopCheckTokens == 0 && FStop != nullptr && FStop->load(std::memory_order_relaxed))
            throw EReadCanceled("Reading the document was stopped");
        return token;
    }

    // Tokens read between two looks at the stop flag.
    static constexpr std::uint64_t kStopCheckTokens = 65536;

    TRtfToken ReadToken()
    {
        TRtfToken token;
        const std::size_t n = FText.size();
        while (FPos < n && (FText[FPos] == '\r' || FText[FPos] == '\n'))
            ++FPos;
        if (FPos >= n)
            return token;
        const char c = FText[FPos++];
        if (c == '{' || c == '}') {
            token.Kind = c == '{' ? TRtfTokenKind::Open : TRtfTokenKind::Close;
            return token;
        }
        if (c != '\\') {
            token.Kind = TRtfTokenKind::Byte;
            token.Char = c;
            return token;
        }
        if (FPos >= n)
            return token; // a backslash at the very end
        const std::size_t start = FPos;
        if (IsAsciiLetter(FText[FPos])) {
            while (FPos < n && IsAsciiLetter(FText[FPos]))
                ++FPos;
            token.Kind = TRtfTokenKind::Word;
            token.Name = FText.substr(start, FPos - start);
            const std::size_t number = FPos;
            const auto digit = [this](std::size_t APos) { return FText[APos] >= '0' && FText[APos] <= '9'; };
            if (FPos + 1 < n && FText[FPos] == '-' && digit(FPos + 1))
                ++FPos;
            while (FPos < n && digit(FPos))
                ++FPos;
            token.HasParam = FPos > number && TryStrToInt32(FText.substr(number, FPos - number), token.Param);
            token.Spelling = FText.substr(start, FPos - start);
            if (FPos < n && FText[FPos] == ' ')
                ++FPos;
            // \binN: N bytes of binary data follow, no RTF.
            if (token.Name == "bin" && token.HasParam && token.Param > 0)
                FPos += std::min<std::size_t>(static_cast<std::size_t>(token.Param), n - FPos);
            return token;
        }
        const char symbol = FText[FPos++];
        token.Kind = TRtfTokenKind::Symbol;
        token.Char = symbol;
        if (symbol == '\'') {
            // Two hexadecimal digits; what stands in their place gives nothing.
            std::size_t e = FPos;
            while (e < n && e - FPos < 2 && FText[e] != '\\' && FText[e] != '{' && FText[e] != '}' &&
                   FText[e] != '\r' && FText[e] != '\n')
                ++e;
            if (e - FPos == 2 && HexDigit(FText[FPos]) >= 0 && HexDigit(FText[FPos + 1]) >= 0) {
                token.Kind = TRtfTokenKind::Hex;
                token.Char = static_cast<char>(HexDigit(FText[FPos]) * 16 + HexDigit(FText[FPos + 1]));
            }
            FPos = e;
        }
        return token;
    }

    std::string_view FText;
    const std::atomic<bool>* FStop;
    std::uint64_t FRead = 0;
    std::size_t FPos = 0;
    TRtfToken FPeeked;
    bool FHasPeeked = false;
};

// Groups nested deeper than this keep the \uc count they start with.
constexpr std::size_t kMaxRtfUcDepth = 256;
// A property's group inside another one's value is read for itself up to
// this depth, skipped deeper.
constexpr std::size_t kMaxRtfPropertyNesting = 8;

struct TRtfCharset {
    std::string_view Name;
    std::int32_t CodePage;
};

constexpr TRtfCharset kRtfCharsets[] = {{"ansi", 1252}, {"mac", 10000}, {"pc", 437}, {"pca", 850}};

// Mac Roman as Apple maps it: glibc's table differs in two bytes, C6 (U+0394
// for U+2206) and F0 (U+E01E for the Apple logo U+F8FF). Neither of glibc's
// characters comes from another byte, so they are replaced after decoding.
std::string AppleMacRoman(const std::string& AGlibc)
{
    std::string result;
    result.reserve(AGlibc.size());
    for (std::size_t i = 0; i < AGlibc.size(); ++i) {
        if (AGlibc.compare(i, 2, "\xCE\x94") == 0) {
            result += "\xE2\x88\x86";
            ++i;
        } else if (AGlibc.compare(i, 3, "\xEE\x80\x9E") == 0) {
            result += "\xEF\xA3\xBF";
            i += 2;
        } else {
            result += AGlibc[i];
        }
    }
    return result;
}

// The code-page decoders of one read, each made when its code page is
// first met: a property's bytes are decoded as they come, without setting
// up iconv anew for every piece.
class TRtfDecoders {
public:
    // Bytes in a Windows code page (10000: Mac Roman, 65001: UTF-8, whose
    // invalid bytes become U+FFFD), appended as UTF-8; a code page iconv
    // does not know is read as Windows-1252.
    void Append(std::string_view ABytes, std::int32_t ACodePage, std::string& AText)
    {
        std::string text;
        TPlatformCodePageDecoder& decoder = For(ACodePage);
        decoder.Decode(ABytes, text);
        decoder.Finish(text);
        AText += ACodePage == 10000 ? AppleMacRoman(text) : text;
    }

private:
    // A file names few code pages; one that names many reuses the slots.
    static constexpr std::size_t kKept = 8;

    TPlatformCodePageDecoder& For(std::int32_t ACodePage)
    {
        for (auto& [page, decoder] : FDecoders)
            if (page == ACodePage)
                return *decoder;
        const std::string name = ACodePage == 10000   ? std::string("MACINTOSH")
                                 : ACodePage == 65001 ? std::string("UTF-8")
                                                      : "CP" + std::to_string(ACodePage);
        auto decoder = std::make_unique<TPlatformCodePageDecoder>(ACodePage > 0 ? name.c_str() : "CP1252");
        if (!decoder->Valid())
            decoder = std::make_unique<TPlatformCodePageDecoder>("CP1252");
        if (FDecoders.size() >= kKept)
            FDecoders.erase(FDecoders.begin());
        FDecoders.emplace_back(ACodePage, std::move(decoder));
        return *FDecoders.back().second;
    }

    std::vector<std::pair<std::int32_t, std::unique_ptr<TPlatformCodePageDecoder>>> FDecoders;
};

// The characters of control words and symbols that stand for one.
struct TRtfSpecialWord {
    std::string_view Name;
    char32_t Char;
};

constexpr TRtfSpecialWord kRtfSpecialWords[] = {
    {"tab", 0x09}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"endash", 0x2013}, {"emdash", 0x2014},
};

// The text of one property as it is built: bytes wait for the characters
// after them (a double-byte code page needs both halves), \uN follows
// UTF-16 (surrogate pairs joined), and blanks written as they are, at
// either end, are no part of it.
class TRtfTextValue {
public:
    explicit TRtfTextValue(TRtfDecoders& ADecoders) : FDecoders(ADecoders) {}

    void Raw(char AByte, std::int32_t ACodePage)
    {
        if (static_cast<unsigned char>(AByte) < 33) {
            if (FText.empty() && FBytes.empty() && FHighSurrogate == 0)
                return;
            Flush();
            FText += AByte;
            return;
        }
        Byte(AByte, ACodePage);
    }

    void Byte(char AByte, std::int32_t ACodePage)
    {
        FlushSurrogate();
        // ASCII is the same in every code page, unless it ends a double-byte
        // character.
        if (FBytes.empty() && static_cast<unsigned char>(AByte) < 0x80) {
            FText += AByte;
            FKeepEnd = FText.size();
            return;
        }
        if (!FBytes.empty() && ACodePage != FBytesCodePage)
            FlushBytes();
        FBytesCodePage = ACodePage;
        FBytes += AByte;
    }

    void Char(char32_t AChar)
    {
        Flush();
        Utf8Append(FText, AChar);
        FKeepEnd = FText.size();
    }

    // \uN: negative N is N + 65536. A control character gives nothing, but
    // for a line break.
    void Unicode(std::int32_t AParam)
    {
        const char32_t unit = static_cast<char32_t>(AParam < 0 ? AParam + 65536 : AParam) & 0xFFFF;
        if (unit >= 0xDC00 && unit <= 0xDFFF && FHighSurrogate != 0) {
            // No byte waits behind a high surrogate: a byte flushes it.
            Utf8Append(FText, 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            FHighSurrogate = 0;
            FKeepEnd = FText.size();
            return;
        }
        Flush();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            FHighSurrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            Char(0xFFFD);
        else if (unit == '\n' || unit == '\r' || (unit >= 0x20 && (unit < 0x7F || unit > 0x9F)))
            Char(unit);
    }

    std::string Finish()
    {
        Flush();
        FText.resize(FKeepEnd);
        return std::move(FText);
    }

private:
    void FlushBytes()
    {
        if (FBytes.empty())
            return;
        FDecoders.Append(FBytes, FBytesCodePage, FText);
        FBytes.clear();
        FKeepEnd = FText.size();
    }

    void FlushSurrogate()
    {
        if (FHighSurrogate == 0)
            return;
        FHighSurrogate = 0;
        Utf8Append(FText, 0xFFFD);
        FKeepEnd = FText.size();
    }

    void Flush()
    {
        FlushBytes();
        FlushSurrogate();
    }

    TRtfDecoders& FDecoders;
    std::string FText;
    std::string FBytes;
    std::int32_t FBytesCodePage = 0;
    char32_t FHighSurrogate = 0;
    std::size_t FKeepEnd = 0;
};

enum class TRtfPropertyKind { Text, Date, Number, Minutes };

struct TRtfProperty {
    std::string_view Name;
    TRtfPropertyKind Kind;
    std::string TDocumentInfo::*Text;
    std::int32_t TDocumentInfo::*Number;
};

constexpr TRtfProperty kRtfProperties[] = {
    {"title", TRtfPropertyKind::Text, &TDocumentInfo::MetaTitle, nullptr},
    {"subject", TRtfPropertyKind::Text, &TDocumentInfo::MetaSubject, nullptr},
    {"keywords", TRtfPropertyKind::Text, &TDocumentInfo::MetaKeywords, nullptr},
    {"doccomm", TRtfPropertyKind::Text, &TDocumentInfo::MetaDescription, nullptr},
    {"author", TRtfPropertyKind::Text, &TDocumentInfo::MetaAuthor, nullptr},
    {"revtim", TRtfPropertyKind::Date, &TDocumentInfo::MetaModified, nullptr},
    {"printim", TRtfPropertyKind::Date, &TDocumentInfo::MetaPrinted, nullptr},
    {"creatim", TRtfPropertyKind::Date, &TDocumentInfo::MetaCreated, nullptr},
    {"version", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::Revision},
    {"nofwords", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::WordCount},
    {"nofpages", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::PageCount},
    {"nofcharsws", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::CharCountWithSpaces},
    {"nofchars", TRtfPropertyKind::Number, nullptr, &TDocumentInfo::CharCountWithoutSpaces},
    {"edmins", TRtfPropertyKind::Minutes, nullptr, &TDocumentInfo::EditingTime},
};

const TRtfProperty* FindRtfProperty(std::string_view AName)
{
    for (const auto& property : kRtfProperties)
        if (property.Name == AName)
            return &property;
    return nullptr;
}

std::int32_t TimesSixty(std::int32_t AMinutes)
{
    const std::int64_t seconds = std::int64_t(AMinutes) * 60;
    return (seconds > INT32_MAX || seconds < INT32_MIN) ? 0 : static_cast<std::int32_t>(seconds);
}

// Reads the property groups of RTF into a TDocumentInfo, one token at a
// time. A group whose first word names a property gives it (a group marked
// \* too, and one inside another's value, whose text it is not); other
// groups marked \* are skipped, whatever they hold; others are looked into.
// Of several groups of one property the last one counts; one that gives
// nothing leaves the property as it was. Inside an \upr group the Unicode
// form (its \*\ud group) wins over the other.
class TRtfPropertyReader {
public:
    // ARawCodePage: the code page of bytes written as they are; 0: the
    // document's.
    TRtfPropertyReader(TDocumentInfo& AInfo, std::string_view AText, std::int32_t ARawCodePage)
        : FInfo(AInfo), FTokens(AText, AInfo.Stop), FRawCodePage(ARawCodePage)
    {
    }

    // Looks for the information group, noting the document's code page and
    // \uc on the way, and reads it. False when there is none; then
    // FirstDoubleClose tells where the first "}}" ended.
    bool ReadInformationGroup()
    {
        std::size_t closeEnd = std::string_view::npos;
        for (TRtfToken token = FTokens.Next(); token.Kind != TRtfTokenKind::End; token = FTokens.Next()) {
            if (token.Kind == TRtfTokenKind::Close && FirstDoubleClose == std::string_view::npos) {
                if (closeEnd + 1 == token.End)
                    FirstDoubleClose = token.End;
                closeEnd = token.End;
            }
            if (token.Kind == TRtfTokenKind::Open) {
                OpenGroup();
                const TRtfToken& first = FTokens.Peek();
                if (first.Kind == TRtfTokenKind::Word && first.Name == "info") {
                    FTokens.Next();
                    ReadGroups(FDepth);
                    return true;
                }
            } else if (token.Kind == TRtfTokenKind::Close) {
                CloseGroup();
            } else if (token.Kind == TRtfTokenKind::Word) {
                DocumentWord(token);
            }
        }
        return false;
    }

    // Reads every property group of the text.
    void ReadAll() { ReadGroups(0); }

    std::size_t FirstDoubleClose = std::string_view::npos;

private:
    // The groups up to the end of the one at AStopDepth (0: the text's end).
    void ReadGroups(std::size_t AStopDepth)
    {
        for (TRtfToken token = FTokens.Next(); token.Kind != TRtfTokenKind::End; token = FTokens.Next()) {
            if (token.Kind == TRtfTokenKind::Close) {
                CloseGroup();
                if (FDepth < FUdDepth)
                    FUdDepth = 0;
                if (FDepth < FUprDepth) {
                    FUprDepth = 0;
                    FUnicodeSet = 0;
                }
                if (FDepth < AStopDepth)
                    return;
            } else if (token.Kind == TRtfTokenKind::Word) {
                DocumentWord(token);
            } else if (token.Kind == TRtfTokenKind::Open) {
                switch (OpenGroup(true)) {
                case TRtfGroup::Property:
                case TRtfGroup::Plain:
                    break;
                case TRtfGroup::Skipped:
                    SkipGroup();
                    break;
                case TRtfGroup::Unicode:
                    if (FUdDepth == 0)
                        FUdDepth = FDepth;
                    break;
                case TRtfGroup::Twins:
                    if (FUprDepth == 0)
                        FUprDepth = FDepth;
                    break;
                }
            }
        }
    }

    enum class TRtfGroup { Plain, Property, Skipped, Unicode, Twins };

    // Opens the group whose brace was just read and looks at its first
    // word: a property's group is read here and then closed (AProperties:
    // at all, else it is skipped); \upr and its \*\ud are told; a group
    // marked \* is for skipping.
    TRtfGroup OpenGroup(bool AProperties)
    {
        OpenGroup();
        const bool marked = IsSymbol(FTokens.Peek(), '*');
        if (marked)
            FTokens.Next();
        const TRtfToken& first = FTokens.Peek();
        const std::string_view name = first.Kind == TRtfTokenKind::Word ? first.Name : std::string_view();
        if (const TRtfProperty* property = FindRtfProperty(name)) {
            if (!AProperties)
                return TRtfGroup::Skipped;
            const TRtfToken word = FTokens.Next();
            ReadProperty(*property, word);
            return TRtfGroup::Property;
        }
        if (marked && name == "ud") {
            FTokens.Next();
            return TRtfGroup::Unicode;
        }
        if (marked)
            return TRtfGroup::Skipped;
        if (name == "upr") {
            FTokens.Next();
            return TRtfGroup::Twins;
        }
        return TRtfGroup::Plain;
    }

    static bool IsSymbol(const TRtfToken& AToken, char AChar)
    {
        return AToken.Kind == TRtfTokenKind::Symbol && AToken.Char == AChar;
    }

    // \uc for the group it stands in; the document's code page from the
    // outermost group, where the last of its keywords counts, as LibreOffice
    // reads them (an \ansicpg after \mac wins, one before it does not).
    void DocumentWord(const TRtfToken& AWord)
    {
        if (AWord.Name == "uc") {
            SetFallbackCount(AWord);
            return;
        }
        if (FDepth != 1)
            return;
        for (const auto& charset : kRtfCharsets)
            if (AWord.Name == charset.Name)
                FCodePage = charset.CodePage;
        if (AWord.Name == "ansicpg" && AWord.HasParam)
            FCodePage = AWord.Param;
    }

    void SetFallbackCount(const TRtfToken& AWord)
    {
        if (AWord.HasParam && AWord.Param >= 0 && FDeeper == 0)
            FFallbacks.back() = AWord.Param;
    }

    void OpenGroup()
    {
        ++FDepth;
        if (FFallbacks.size() < kMaxRtfUcDepth)
            FFallbacks.push_back(FFallbacks.back());
        else
            ++FDeeper;
    }

    void CloseGroup()
    {
        if (FDepth == 0)
            return;
        --FDepth;
        if (FDeeper > 0)
            --FDeeper;
        else if (FFallbacks.size() > 1)
            FFallbacks.pop_back();
    }

    // The rest of the group just opened.
    void SkipGroup()
    {
        for (std::size_t inner = 0;;) {
            const TRtfToken token = FTokens.Next();
            if (token.Kind == TRtfTokenKind::End)
                return;
            if (token.Kind == TRtfTokenKind::Open) {
                ++inner;
            } else if (token.Kind == TRtfTokenKind::Close) {
                if (inner == 0) {
                    CloseGroup();
                    return;
                }
                --inner;
            }
        }
    }

    // The group just opened, after the property's word.
    void ReadProperty(const TRtfProperty& AProperty, const TRtfToken& AWord)
    {
        switch (AProperty.Kind) {
        case TRtfPropertyKind::Text: {
            std::string value = ReadText();
            if (!value.empty() && Takes(AProperty))
                FInfo.*AProperty.Text = std::move(value);
            break;
        }
        case TRtfPropertyKind::Date: {
            // As written: the words of the group, without the first backslash.
            std::string value;
            for (TRtfToken token = FTokens.Next(); token.Kind != TRtfTokenKind::End; token = FTokens.Next()) {
                if (token.Kind == TRtfTokenKind::Close) {
                    CloseGroup();
                    break;
                }
                if (token.Kind == TRtfTokenKind::Open) {
                    OpenGroup();
                    SkipGroup();
                } else if (token.Kind == TRtfTokenKind::Word) {
                    if (!value.empty())
                        value += '\\';
                    value += token.Spelling;
                }
            }
            if (!value.empty() && Takes(AProperty))
                FInfo.*AProperty.Text = std::move(value);
            break;
        }
        case TRtfPropertyKind::Number:
        case TRtfPropertyKind::Minutes:
            SkipGroup();
            if (AWord.HasParam && AWord.Param >= 0 && Takes(AProperty))
                FInfo.*AProperty.Number =
                    AProperty.Kind == TRtfPropertyKind::Minutes ? TimesSixty(AWord.Param) : AWord.Param;
            break;
        }
    }

    // Whether a value of the property is taken here: inside an \upr group
    // not when its Unicode form gave one.
    bool Takes(const TRtfProperty& AProperty)
    {
        if (FUprDepth == 0)
            return true;
        static_assert(std::size(kRtfProperties) <= 32, "one bit a property");
        const std::uint32_t bit = 1u << (&AProperty - kRtfProperties);
        if (FUdDepth != 0) {
            FUnicodeSet |= bit;
            return true;
        }
        return (FUnicodeSet & bit) == 0;
    }

    // The text of the group just opened, inner groups included but for
    // those marked \* and other properties (which are read for themselves,
    // up to a nesting limit).
    std::string ReadText()
    {
        ++FPropertyNesting;
        struct TLeave {
            std::size_t& Nesting;
            ~TLeave() { --Nesting; }
        } leave{FPropertyNesting};
        TRtfTextValue value(FDecoders);
        const std::size_t depth = FDepth;
        const std::int32_t rawCodePage = FRawCodePage != 0 ? FRawCodePage : FCodePage;
        for (TRtfToken token = FTokens.Next(); token.Kind != TRtfTokenKind::End; token = FTokens.Next()) {
            switch (token.Kind) {
            case TRtfTokenKind::End:
                break;
            case TRtfTokenKind::Open: {
                const TRtfGroup group = OpenGroup(FPropertyNesting < kMaxRtfPropertyNesting);
                if (group == TRtfGroup::Skipped || group == TRtfGroup::Unicode)
                    SkipGroup();
                break;
            }
            case TRtfTokenKind::Close:
                CloseGroup();
                if (FDepth < depth)
                    return value.Finish();
                break;
            case TRtfTokenKind::Byte:
                value.Raw(token.Char, rawCodePage);
                break;
            case TRtfTokenKind::Hex:
                value.Byte(token.Char, FCodePage);
                break;
            case TRtfTokenKind::Symbol:
                if (token.Char == '\\' || token.Char == '{' || token.Char == '}')
                    value.Char(static_cast<unsigned char>(token.Char));
                else if (token.Char == '~')
                    value.Char(0xA0);
                else if (token.Char == '-')
                    value.Char(0xAD);
                else if (token.Char == '_')
                    value.Char(0x2011);
                break;
            case TRtfTokenKind::Word:
                if (token.Name == "u" && token.HasParam) {
                    value.Unicode(token.Param);
                    SkipFallback();
                } else if (token.Name == "uc") {
                    SetFallbackCount(token);
                } else {
                    for (const auto& special : kRtfSpecialWords)
                        if (token.Name == special.Name)
                            value.Char(special.Char);
                }
                break;
            }
        }
        return value.Finish();
    }

    // The characters that stand for a \uN where it cannot be shown: as
    // many as \uc says, each a byte, an escape or a control word; a brace
    // ends them.
    void SkipFallback()
    {
        for (std::int32_t k = 0; k < FFallbacks.back(); ++k) {
            const TRtfTokenKind kind = FTokens.Peek().Kind;
            if (kind == TRtfTokenKind::End || kind == TRtfTokenKind::Open || kind == TRtfTokenKind::Close)
                return;
            const TRtfToken token = FTokens.Next();
            // In a file written as UTF-8 a raw character is one however many
            // bytes it takes.
            if (token.Kind == TRtfTokenKind::Byte && FRawCodePage == 65001)
                while (FTokens.Peek().Kind == TRtfTokenKind::Byte &&
                       (static_cast<unsigned char>(FTokens.Peek().Char) & 0xC0) == 0x80 &&
                       (static_cast<unsigned char>(token.Char) & 0xC0) == 0xC0)
                    FTokens.Next();
        }
    }

    TDocumentInfo& FInfo;
    TRtfTokenizer FTokens;
    std::int32_t FRawCodePage;
    TRtfDecoders FDecoders;
    std::int32_t FCodePage = 1252;
    std::vector<std::int32_t> FFallbacks{1};
    std::size_t FDeeper = 0; // groups past kMaxRtfUcDepth, which keep the count they start with
    std::size_t FDepth = 0;
    std::size_t FUprDepth = 0;
    std::size_t FUdDepth = 0;
    std::uint32_t FUnicodeSet = 0; // properties the \ud group of the current \upr gave
    std::size_t FPropertyNesting = 0;
};

// Tells ADom before its parse the elements the lookups after it ask for:
// the parse keeps those and nothing else.
void WantNS(TDocDOM& ADom, std::initializer_list<std::pair<std::string_view, std::string_view>> ANames)
{
    for (const auto& [name, ns] : ANames)
        ADom.WantNodeNS(name, ns);
}


} // namespace

namespace {

std::string DecodeHTMLBytesAsDeclared(const std::string& ABytes, bool ACut)
{
    if (MarkCodePage(ABytes) != 0)
        return DecodeDetected(ABytes, ACut);
    if (const TWebEncoding* encoding = DeclaredHtmlEncoding(ABytes)) {
        const std::string_view name = encoding->Name;
        // A page of single bytes cannot be UTF-16, whatever it says.
        if (name == "UTF-8" || name == "UTF-16LE" || name == "UTF-16BE")
            return ABytes;
        std::string text;
        if (PlatformCodePageToUtf8(ABytes, encoding->Charset, text))
            return text;
    }
    return DecodeDetected(ABytes, ACut);
}

} // namespace

std::string DecodeHTMLBytes(const std::string& ABytes, bool ACut)
{
    // Bytes that are no UTF-8 become U+FFFD, as a browser shows them: past
    // a mark, in a page that says UTF-8, and a sequence the limit cut.
    std::string text = DecodeHTMLBytesAsDeclared(ABytes, ACut);
    if (IsValidUtf8(text))
        return text;
    return Utf8WithReplacements(text);
}

TDocumentInfo::TDocumentInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        Read(AFileName);
}

void TDocumentInfo::Clear()
{
    FileName.clear();
    for (std::string* text : {&MetaTitle, &MetaAuthor, &MetaSubject, &MetaDescription, &MetaKeywords, &MetaCreated,
                              &MetaModified, &MetaPrinted, &MetaApplication, &MetaCreatedWith, &PDFVersion})
        text->clear();
    for (std::int32_t* number : {&PageCount, &ParagraphCount, &WordCount, &CharCountWithSpaces,
                                 &CharCountWithoutSpaces, &EditingTime, &Revision})
        *number = 0;
    Format = TDocumentInfoFormat::difUnknow;
}

bool TDocumentInfo::Read(const std::string& AFileName)
{
    Clear();
    const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
    if (!FileExists(AFileName))
        return false;
    FileName = AFileName;
    bool cut = false;
    if (ext == "RTF") {
        ReadRTFText(ReadHead(AFileName, cut, Stop));
        return true;
    }
    if (ext == "PDF")
        return ReadPDF(AFileName);
    if (ext == "ODT")
        return ReadODT(AFileName);
    if (ext == "HTML" || ext == "HTM") {
        ReadHTMLText(DecodeHTMLBytes(ReadHead(AFileName, cut, Stop), cut));
        return true;
    }
    if (ext == "DOCX")
        return ReadDOCX(AFileName);
    if (ext == "DOC")
        return true;
    return false;
}

bool TDocumentInfo::ReadPDF(const std::string& AFileName)
{
    TDocumentInfoPDF pdf(std::string(), true);
    pdf.Stop = Stop;
    if (!pdf.Read(AFileName))
        return false;
    PageCount = pdf.PageCount;
    MetaApplication = pdf.MetaApplication;
    MetaAuthor = pdf.MetaAuthor;
    MetaCreated = pdf.MetaCreated;
    MetaKeywords = pdf.MetaKeywords;
    MetaModified = pdf.MetaModified;
    MetaTitle = pdf.MetaTitle;
    MetaSubject = pdf.MetaSubject;
    MetaCreatedWith = pdf.MetaCreatedWith;
    PDFVersion = pdf.PDFVersion;
    return true;
}

void TDocumentInfo::ReadRTFText(const std::string& ABytes)
{
    // RTF is bytes in the document's code page. A file with a byte-order
    // mark was written as text of that encoding instead: its characters
    // are taken as they are, its escapes still in the code page.
    std::string decoded;
    std::string_view text = ABytes;
    std::int32_t rawCodePage = 0;
    if (const std::int32_t mark = MarkCodePage(ABytes); mark != 0) {
        decoded = DecodeTextInCodePage(ABytes, mark);
        text = decoded;
        rawCodePage = 65001;
    }
    TRtfPropertyReader reader(*this, text, rawCodePage);
    if (reader.ReadInformationGroup())
        return;
    // Without an information group only what comes before the first "}}"
    // counts, and nothing without one.
    if (reader.FirstDoubleClose != std::string_view::npos)
        TRtfPropertyReader(*this, text.substr(0, reader.FirstDoubleClose), rawCodePage).ReadAll();
}

void TDocumentInfo::ReadHTMLText(const std::string& AText)
{
    TDocDOM dom;
    // HTML names, of tags and of meta entries alike, ignore letter case.
    dom.IgnoreTagCase = true;
    dom.HTMLSyntax = true;
    dom.Stop = Stop;
    // The first title is kept; every meta element, nested ones included, is
    // read as the parse meets it, in document order, and not kept.
    dom.WantNode("title");
    dom.VisitNodes("meta", [this](const TDOMNode& AMeta) {
        const std::string name = AsciiLowerCase(AMeta.GetAttribute("name"));
        const std::string content = AMeta.GetAttribute("content");
        if (name.empty() || content.empty())
            return;
        if (name == "last-modified")
            MetaModified = content;
        else if (name == "keywords")
            MetaKeywords = content;
        else if (name == "description")
            MetaDescription = content;
        else if (name == "author")
            MetaAuthor = content;
        else if (name == "dc.creator" && MetaAuthor.empty())
            MetaAuthor = content;
        else if (name == "application-name")
            MetaApplication = content;
    });
    dom.Parse(AText);
    PageCount = 1;
    MetaTitle = dom.GetNodeText("title", true, "");
}

bool TDocumentInfo::ReadDOCXMembers(const std::string& ACore, const std::string& AApp)
{
    // By namespace, not by prefix: XML libraries choose their own ("ns0:",
    // a default namespace).
    bool result = false;
    if (!ACore.empty()) {
        TDocDOM dom;
        dom.Stop = Stop;
        WantNS(dom, {{"dc:title", kDublinCoreNamespace},
                     {"dc:creator", kDublinCoreNamespace},
                     {"dc:subject", kDublinCoreNamespace},
                     {"dc:description", kDublinCoreNamespace},
                     {"dcterms:created", kDublinCoreTermsNamespace},
                     {"dcterms:modified", kDublinCoreTermsNamespace},
                     {"cp:lastPrinted", kOOXMLCoreNamespace},
                     {"cp:keywords", kOOXMLCoreNamespace},
                     {"cp:revision", kOOXMLCoreNamespace}});
        dom.ParseXMLBytes(ACore);
        MetaTitle = dom.GetNodeTextNS("dc:title", kDublinCoreNamespace);
        MetaAuthor = dom.GetNodeTextNS("dc:creator", kDublinCoreNamespace);
        MetaSubject = dom.GetNodeTextNS("dc:subject", kDublinCoreNamespace);
        MetaDescription = dom.GetNodeTextNS("dc:description", kDublinCoreNamespace);
        MetaCreated = dom.GetNodeTextNS("dcterms:created", kDublinCoreTermsNamespace);
        MetaModified = dom.GetNodeTextNS("dcterms:modified", kDublinCoreTermsNamespace);
        MetaPrinted = dom.GetNodeTextNS("cp:lastPrinted", kOOXMLCoreNamespace);
        MetaKeywords = dom.GetNodeTextNS("cp:keywords", kOOXMLCoreNamespace);
        Revision = dom.GetNodeIntNS("cp:revision", kOOXMLCoreNamespace, 0);
        result = true;
    }
    if (!AApp.empty()) {
        TDocDOM dom;
        dom.Stop = Stop;
        WantNS(dom, {{"Application", kOOXMLAppNamespace},
                     {"Pages", kOOXMLAppNamespace},
                     {"Paragraphs", kOOXMLAppNamespace},
                     {"Words", kOOXMLAppNamespace},
                     {"CharactersWithSpaces", kOOXMLAppNamespace},
                     {"Characters", kOOXMLAppNamespace},
                     {"TotalTime", kOOXMLAppNamespace}});
        dom.ParseXMLBytes(AApp);
        MetaCreatedWith = dom.GetNodeTextNS("Application", kOOXMLAppNamespace);
        MetaApplication = MetaCreatedWith;
        PageCount = dom.GetNodeIntNS("Pages", kOOXMLAppNamespace, 0);
        ParagraphCount = dom.GetNodeIntNS("Paragraphs", kOOXMLAppNamespace, 0);
        WordCount = dom.GetNodeIntNS("Words", kOOXMLAppNamespace, 0);
        CharCountWithSpaces = dom.GetNodeIntNS("CharactersWithSpaces", kOOXMLAppNamespace, 0);
        CharCountWithoutSpaces = dom.GetNodeIntNS("Characters", kOOXMLAppNamespace, 0);
        EditingTime = TimesSixty(dom.GetNodeIntNS("TotalTime", kOOXMLAppNamespace, 0));
        result = true;
    }
    return result;
}

bool TDocumentInfo::ReadODTMeta(const std::string& AMeta)
{
    if (AMeta.empty())
        return false;
    TDocDOM dom;
    dom.Stop = Stop;
    WantNS(dom, {{"dc:title", kDublinCoreNamespace},
                 {"meta:keyword", kODFMetaNamespace},
                 {"meta:creation-date", kODFMetaNamespace},
                 {"dc:date", kDublinCoreNamespace},
                 {"meta:print-date", kODFMetaNamespace},
                 {"dc:subject", kDublinCoreNamespace},
                 {"dc:description", kDublinCoreNamespace},
                 {"dc:creator", kDublinCoreNamespace},
                 {"meta:generator", kODFMetaNamespace},
                 {"meta:editing-cycles", kODFMetaNamespace},
                 {"meta:document-statistic", kODFMetaNamespace}});
    dom.ParseXMLBytes(AMeta);
    MetaTitle = dom.GetNodeTextNS("dc:title", kDublinCoreNamespace);
    MetaKeywords = dom.GetNodeTextNS("meta:keyword", kODFMetaNamespace);
    MetaCreated = dom.GetNodeTextNS("meta:creation-date", kODFMetaNamespace);
    MetaModified = dom.GetNodeTextNS("dc:date", kDublinCoreNamespace);
    MetaPrinted = dom.GetNodeTextNS("meta:print-date", kODFMetaNamespace);
    MetaSubject = dom.GetNodeTextNS("dc:subject", kDublinCoreNamespace);
    MetaDescription = dom.GetNodeTextNS("dc:description", kDublinCoreNamespace);
    MetaAuthor = dom.GetNodeTextNS("dc:creator", kDublinCoreNamespace);
    MetaCreatedWith = dom.GetNodeTextNS("meta:generator", kODFMetaNamespace);
    MetaApplication = MetaCreatedWith;
    Revision = dom.GetNodeIntNS("meta:editing-cycles", kODFMetaNamespace, 0);
    if (const TDOMNode* stats = dom.FindNodeNS("meta:document-statistic", kODFMetaNamespace)) {
        PageCount = stats->GetAttributeIntNS("meta:page-count", kODFMetaNamespace, 0);
        ParagraphCount = stats->GetAttributeIntNS("meta:paragraph-count", kODFMetaNamespace, 0);
        WordCount = stats->GetAttributeIntNS("meta:word-count", kODFMetaNamespace, 0);
        CharCountWithSpaces = stats->GetAttributeIntNS("meta:character-count", kODFMetaNamespace, 0);
        CharCountWithoutSpaces =
            stats->GetAttributeIntNS("meta:non-whitespace-character-count", kODFMetaNamespace, 0);
    }
    return true;
}

bool TDocumentInfo::ReadDOCX(const std::string& AFileName)
{
    std::string core;
    std::string app;
    TZipFileExtractor(AFileName).ExtractFile("docProps/core.xml", core);
    TZipFileExtractor(AFileName).ExtractFile("docProps/app.xml", app);
    return ReadDOCXMembers(core, app);
}

bool TDocumentInfo::ReadODT(const std::string& AFileName)
{
    std::string meta;
    TZipFileExtractor(AFileName).ExtractFile("meta.xml", meta);
    return ReadODTMeta(meta);
}
