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

std::int32_t DigitValue(std::string_view AText)
{
    std::int32_t value = 0;
    if (TryStrToInt32(AText, value))
        return value;
    std::size_t e = 0;
    while (e < AText.size() && AText[e] >= '0' && AText[e] <= '9')
        ++e;
    return TryStrToInt32(AText.substr(0, e), value) ? value : 0;
}

// --- RTF text ----------------------------------------------------------------------

// The character at APos follows an odd run of backslashes: \{, \} or \\.
bool RtfEscaped(std::string_view AText, std::size_t APos)
{
    std::size_t run = 0;
    while (run < APos && AText[APos - 1 - run] == '\\')
        ++run;
    return run % 2 == 1;
}

// A control word at APos (a backslash and letters): its name, its numeric
// parameter when it has one, and the position after it and its delimiting
// blank.
struct TRtfWord {
    std::string_view Name;
    bool HasParam = false;
    std::int32_t Param = 0;
    std::size_t End = 0;
};

bool ReadRtfWord(std::string_view AText, std::size_t APos, TRtfWord& AWord)
{
    if (APos + 1 >= AText.size() || AText[APos] != '\\' || !IsAsciiLetter(AText[APos + 1]))
        return false;
    std::size_t i = APos + 1;
    while (i < AText.size() && IsAsciiLetter(AText[i]))
        ++i;
    AWord.Name = AText.substr(APos + 1, i - APos - 1);
    const std::size_t digits = i < AText.size() && AText[i] == '-' ? i + 1 : i;
    std::size_t e = digits;
    while (e < AText.size() && e - digits < 10 && AText[e] >= '0' && AText[e] <= '9')
        ++e;
    AWord.HasParam = e > digits && TryStrToInt32(AText.substr(i, e - i), AWord.Param);
    if (AWord.HasParam)
        i = e;
    if (i < AText.size() && AText[i] == ' ')
        ++i;
    AWord.End = i;
    return true;
}

// Groups nested deeper than this keep the \uc count they start with.
constexpr std::size_t kMaxRtfUcDepth = 256;

// The document's code page and fallback count (\uc, 1 without one), from
// the outermost group before the information group. The code page is named
// by \ansi (Windows-1252, also without any), \mac (Mac Roman), \pc (437),
// \pca (850) or \ansicpgN; of several the last one counts, as LibreOffice
// reads them, so an \ansicpg after the character set keyword wins.
struct TRtfDefaults {
    std::int32_t CodePage = 1252;
    std::int32_t FallbackCount = 1;
};

struct TRtfCharset {
    std::string_view Name;
    std::int32_t CodePage;
};

constexpr TRtfCharset kRtfCharsets[] = {{"ansi", 1252}, {"mac", 10000}, {"pc", 437}, {"pca", 850}};

TRtfDefaults ReadRtfDefaults(std::string_view AHead)
{
    TRtfDefaults defaults;
    int depth = 0;
    for (std::size_t i = 0; i < AHead.size();) {
        const char c = AHead[i];
        TRtfWord word;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (ReadRtfWord(AHead, i, word)) {
            if (depth == 1) {
                for (const auto& charset : kRtfCharsets)
                    if (word.Name == charset.Name)
                        defaults.CodePage = charset.CodePage;
                if (word.Name == "ansicpg" && word.HasParam)
                    defaults.CodePage = word.Param;
                else if (word.Name == "uc" && word.HasParam && word.Param >= 0)
                    defaults.FallbackCount = word.Param;
            }
            i = word.End;
            continue;
        } else if (c == '\\') {
            i += 2; // a control symbol, \{ and \} among them
            continue;
        }
        ++i;
    }
    return defaults;
}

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

// Bytes of \'hh escapes in a Windows code page (10000: Mac Roman), as UTF-8.
std::string RtfBytesToUtf8(const std::string& ABytes, std::int32_t ACodePage)
{
    if (ACodePage == 65001 && IsValidUtf8(ABytes))
        return ABytes;
    std::string name = ACodePage == 10000 ? std::string("MACINTOSH") : "CP" + std::to_string(ACodePage);
    std::string result;
    if (ACodePage > 0 && PlatformCodePageToUtf8(ABytes, name.c_str(), result))
        return ACodePage == 10000 ? AppleMacRoman(result) : result;
    PlatformCodePageToUtf8(ABytes, "CP1252", result);
    return result;
}

// A value of the information group with its escapes decoded: \'hh in the
// code page, \uN (negative N is N + 65536, surrogate pairs joined) with the
// \ucN characters after it skipped, and \\, \{, \}. Other control words
// stay as written.
std::string DecodeRtfValue(std::string_view AText, const TRtfDefaults& ADefaults)
{
    std::string result;
    std::string bytes;
    char32_t highSurrogate = 0;
    std::int32_t fallback = ADefaults.FallbackCount;
    const auto flushBytes = [&] {
        if (!bytes.empty())
            result += RtfBytesToUtf8(bytes, ADefaults.CodePage);
        bytes.clear();
    };
    const auto flushSurrogate = [&] {
        if (highSurrogate != 0)
            Utf8Append(result, 0xFFFD);
        highSurrogate = 0;
    };
    // One character of fallback text: a byte (or UTF-8 sequence), an escape
    // or a control word; a brace ends the fallback.
    const auto skipOne = [&AText](std::size_t APos) -> std::size_t {
        if (AText[APos] == '{' || AText[APos] == '}')
            return APos;
        if (AText[APos] != '\\')
            return APos + Utf8SeqLen(AText, APos);
        TRtfWord word;
        if (ReadRtfWord(AText, APos, word))
            return word.End;
        if (APos + 1 < AText.size() && AText[APos + 1] == '\'')
            return std::min(AText.size(), APos + 4);
        return std::min(AText.size(), APos + 2);
    };
    std::size_t i = 0;
    while (i < AText.size()) {
        const char c = AText[i];
        if (c == '\\' && i + 3 < AText.size() && AText[i + 1] == '\'' && HexDigit(AText[i + 2]) >= 0 &&
            HexDigit(AText[i + 3]) >= 0) {
            flushSurrogate();
            bytes += static_cast<char>(HexDigit(AText[i + 2]) * 16 + HexDigit(AText[i + 3]));
            i += 4;
            continue;
        }
        flushBytes();
        if (c == '\\' && i + 1 < AText.size() &&
            (AText[i + 1] == '\\' || AText[i + 1] == '{' || AText[i + 1] == '}')) {
            flushSurrogate();
            result += AText[i + 1];
            i += 2;
            continue;
        }
        TRtfWord word;
        if (ReadRtfWord(AText, i, word) && word.HasParam && (word.Name == "u" || word.Name == "uc")) {
            i = word.End;
            if (word.Name == "uc") {
                if (word.Param >= 0)
                    fallback = word.Param;
                continue;
            }
            const char32_t unit = static_cast<char32_t>(word.Param < 0 ? word.Param + 65536 : word.Param) & 0xFFFF;
            if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate != 0) {
                Utf8Append(result, 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
                highSurrogate = 0;
            } else {
                flushSurrogate();
                if (unit >= 0xD800 && unit <= 0xDBFF)
                    highSurrogate = unit;
                else if (unit >= 0xDC00 && unit <= 0xDFFF)
                    Utf8Append(result, 0xFFFD);
                else if (unit == '\n' || unit == '\r' || (unit >= 0x20 && (unit < 0x7F || unit > 0x9F)))
                    Utf8Append(result, unit);
                // A line break stays, as it does when written \'0a or \'0d;
                // another control character (\u0 ...) is no text of a property.
            }
            for (std::int32_t k = 0; k < fallback && i < AText.size(); ++k) {
                const std::size_t next = skipOne(i);
                if (next == i)
                    break;
                i = next;
            }
            continue;
        }
        flushSurrogate();
        result += c;
        ++i;
    }
    flushBytes();
    flushSurrogate();
    return result;
}

// One past the brace that closes the group opened at AOpen, or the text's
// end for a group that is never closed.
std::size_t RtfGroupEnd(std::string_view AText, std::size_t AOpen)
{
    std::size_t depth = 0;
    for (std::size_t i = AOpen; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\\')
            ++i; // \{, \} and \\ are text
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i + 1;
    }
    return AText.size();
}

// The information group, from "{\info" to its closing brace, with every
// {\upr{ANSI form}{\*\ud{Unicode form}}} replaced by its Unicode form (the
// ANSI form where there is none).
std::string RtfInfoGroup(std::string_view AText)
{
    constexpr std::string_view kUpr = "{\\upr";
    constexpr std::string_view kUd = "{\\*\\ud";
    const std::string_view group = AText.substr(0, RtfGroupEnd(AText, 0));
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = group.find(kUpr); at != std::string_view::npos; at = group.find(kUpr, from)) {
        if (at + kUpr.size() < group.size() && IsAsciiLetter(group[at + kUpr.size()])) {
            result += group.substr(from, at + kUpr.size() - from);
            from = at + kUpr.size();
            continue;
        }
        const std::size_t end = RtfGroupEnd(group, at);
        const std::string_view upr = group.substr(at, end - at);
        std::string_view form = upr.substr(kUpr.size());
        if (const std::size_t ud = upr.find(kUd); ud != std::string_view::npos)
            form = upr.substr(ud + kUd.size(), RtfGroupEnd(upr, ud) - ud - kUd.size());
        // The form without the closing brace of its group.
        if (!form.empty() && form.back() == '}' && !RtfEscaped(form, form.size() - 1))
            form.remove_suffix(1);
        result += group.substr(from, at - from);
        // Still a group of its own: what the \ud group sets before its text
        // (\uc0) holds there only.
        result += '{';
        result += form;
        result += '}';
        from = end;
    }
    result += group.substr(from);
    return result;
}

// The piece trimmed of blanks, line breaks, backslashes and braces at both
// ends, but not of an escaped brace or backslash at its end.
std::string TrimRtfPiece(std::string_view APiece)
{
    const auto blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
    std::size_t b = 0;
    while (b < APiece.size() && (blank(APiece[b]) || APiece[b] == '\\' || APiece[b] == '}'))
        ++b;
    std::size_t e = APiece.size();
    while (e > b) {
        const char c = APiece[e - 1];
        if (blank(c) || ((c == '}' || c == '\\') && !RtfEscaped(APiece.substr(0, e), e - 1)))
            --e;
        else
            break;
    }
    return std::string(APiece.substr(b, e - b));
}

// Tells ADom before its parse the elements the lookups after it ask for:
// the parse keeps those and nothing else.
void WantNS(TDocDOM& ADom, std::initializer_list<std::pair<std::string_view, std::string_view>> ANames)
{
    for (const auto& [name, ns] : ANames)
        ADom.WantNodeNS(name, ns);
}

std::int32_t TimesSixty(std::int32_t AMinutes)
{
    const std::int64_t seconds = std::int64_t(AMinutes) * 60;
    return (seconds > INT32_MAX || seconds < INT32_MIN) ? 0 : static_cast<std::int32_t>(seconds);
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
        ReadRTFText(DecodeDetected(ReadHead(AFileName, cut, Stop), cut));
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

void TDocumentInfo::ReadRTFText(const std::string& AText)
{
    std::string text;
    const std::size_t info = AText.find("{\\info");
    const TRtfDefaults defaults =
        ReadRtfDefaults(std::string_view(AText).substr(0, info == std::string::npos ? 0 : info));
    if (info != std::string::npos) {
        text = RtfInfoGroup(std::string_view(AText).substr(info));
    } else {
        // Without an information group only what comes before the first
        // "}}" counts. Braces written as \{ and \} are text, not groups.
        text = AText;
        std::size_t close = text.find("}}");
        while (close != std::string::npos && RtfEscaped(text, close))
            close = text.find("}}", close + 1);
        if (close != std::string::npos)
            text.resize(close + 2);
        else if (text.size() > 1)
            text.resize(1);
    }
    // The text is cut at every group's opening brace. Each piece starts
    // with the \uc of the group around it: a group takes the count of the
    // one it stands in, and \ucN holds to the end of its group.
    TStrArray pieces;
    std::vector<std::int32_t> pieceFallbacks;
    std::vector<std::int32_t> fallbacks{defaults.FallbackCount};
    std::size_t deeper = 0; // groups past kMaxRtfUcDepth, which keep the count they start with
    std::size_t from = 0;
    std::int32_t pieceFallback = defaults.FallbackCount;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            TRtfWord word;
            if (ReadRtfWord(text, i, word)) {
                if (word.Name == "uc" && word.HasParam && word.Param >= 0 && deeper == 0)
                    fallbacks.back() = word.Param;
                i = word.End;
            } else {
                i += 2; // a control symbol, \{ and \} among them
            }
            continue;
        }
        if (c == '{') {
            pieces.push_back(text.substr(from, i - from));
            pieceFallbacks.push_back(pieceFallback);
            from = i + 1;
            if (fallbacks.size() < kMaxRtfUcDepth)
                fallbacks.push_back(fallbacks.back());
            else
                ++deeper;
            pieceFallback = fallbacks.back();
        } else if (c == '}') {
            if (deeper > 0)
                --deeper;
            else if (fallbacks.size() > 1)
                fallbacks.pop_back();
        }
        ++i;
    }
    pieces.push_back(text.substr(from));
    pieceFallbacks.push_back(pieceFallback);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::string piece = TrimRtfPiece(pieces[p]);
        const std::size_t blank = piece.find(' ');
        if (blank != std::string::npos) {
            const std::string key = Trim(std::string_view(piece).substr(0, blank));
            TRtfDefaults pieceDefaults = defaults;
            pieceDefaults.FallbackCount = pieceFallbacks[p];
            const std::string value =
                DecodeRtfValue(Trim(std::string_view(piece).substr(blank + 1)), pieceDefaults);
            if (key == "title")
                MetaTitle = value;
            else if (key == "subject")
                MetaSubject = value;
            else if (key == "keywords")
                MetaKeywords = value;
            else if (key == "doccomm")
                MetaDescription = value;
            else if (key == "author")
                MetaAuthor = value;
            continue;
        }
        const std::size_t slash = piece.find('\\');
        if (slash != std::string::npos) {
            const std::string key = Trim(std::string_view(piece).substr(0, slash));
            const std::string value = piece.substr(slash + 1);
            if (key == "revtim")
                MetaModified = value;
            else if (key == "printim")
                MetaPrinted = value;
            else if (key == "creatim")
                MetaCreated = value;
            continue;
        }
        if (piece.size() < 2)
            continue;
        std::size_t digit = 1;
        while (digit < piece.size() && (piece[digit] < '0' || piece[digit] > '9'))
            ++digit;
        if (digit >= piece.size())
            continue;
        const std::string key = Trim(std::string_view(piece).substr(0, digit));
        const std::int32_t value = DigitValue(std::string_view(piece).substr(digit));
        if (key == "version")
            Revision = value;
        else if (key == "nofwords")
            WordCount = value;
        else if (key == "nofpages")
            PageCount = value;
        else if (key == "nofcharsws")
            CharCountWithSpaces = value;
        else if (key == "nofchars")
            CharCountWithoutSpaces = value;
        else if (key == "edmins")
            EditingTime = TimesSixty(value);
    }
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
