#include "readers/RtfText.h"

#include "foundation/KelCodePages.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformIconv.h"

namespace {

// A file names few code pages; one that names many reuses the slots.
constexpr std::size_t kKeptDecoders = 8;

// Mac Roman as Apple maps it: glibc's table differs in two bytes, C6 (U+0394
// for U+2206) and F0 (U+E01E for the Apple logo U+F8FF). Neither of glibc's
// characters comes from another byte, so they are replaced after decoding.
std::string AppleMacRoman(const std::string& AGlibc)
{
    std::string result;
    result.reserve(AGlibc.size());
    // compare with a count past the end compares only what is left, so a shorter tail never
    // matches; ++i and i += 2, with the loop's step, pass the rest of a matched sequence.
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

struct TRtfWordChar {
    std::string_view Name;
    char32_t Char;
};

constexpr TRtfWordChar kRtfWordChars[] = {
    {"tab", 0x09}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"endash", 0x2013}, {"emdash", 0x2014},
};

bool IsShiftJisTrail(unsigned char AByte)
{
    return AByte >= 0x40 && AByte <= 0xFC && AByte != 0x7F;
}

bool IsShiftJisLeadOfTwo(unsigned char AByte)
{
    return (AByte >= 0x81 && AByte <= 0x9F) || (AByte >= 0xE0 && AByte <= 0xFC);
}

// Whether ATrail can follow a lead byte: a pair that no character has is
// one U+FFFD, its second byte (a line end, say) taken with it.
bool IsPairOf(std::int32_t ACodePage, unsigned char ALead, unsigned char ATrail)
{
    switch (ACodePage) {
    // A byte the tokenizer takes as a lead but that begins no two-byte character here (0x80, 0xFD
    // to 0xFF) accepts any trail and is left to the decoder.
    case 932: return !IsShiftJisLeadOfTwo(ALead) || IsShiftJisTrail(ATrail);
    case 936: return ATrail >= 0x40 && ATrail <= 0xFE && ATrail != 0x7F;
    case 949:
        return (ATrail >= 0x41 && ATrail <= 0x5A) || (ATrail >= 0x61 && ATrail <= 0x7A) ||
               (ATrail >= 0x81 && ATrail <= 0xFE);
    case 950: return (ATrail >= 0x40 && ATrail <= 0x7E) || (ATrail >= 0xA1 && ATrail <= 0xFE);
    default: return true;
    }
}

} // namespace

TRtfDecoders::TRtfDecoders() = default;
TRtfDecoders::~TRtfDecoders() = default;

void TRtfDecoders::Append(std::string_view ABytes, std::int32_t ACodePage, std::string& AText)
{
    std::string text;
    TPlatformCodePageDecoder& decoder = For(ACodePage);
    decoder.Decode(ABytes, text);
    // Each flush is decoded and finished on its own, which is why TRtfTextValue holds bytes back
    // until something other than a byte arrives.
    decoder.Finish(text);
    AText += ACodePage == 10000 ? AppleMacRoman(text) : text;
}

TPlatformCodePageDecoder& TRtfDecoders::For(std::int32_t ACodePage)
{
    for (auto& [page, decoder] : FDecoders)
        if (page == ACodePage)
            return *decoder;
    // RTF names Windows code pages: the program's own IDs above them are none.
    std::string charset = ACodePage < 65536 ? CodePageCharset(ACodePage) : std::string();
    if (charset.empty())
        charset = "CP1252";
    auto decoder = std::make_unique<TPlatformCodePageDecoder>(charset.c_str());
    if (!decoder->Valid())
        decoder = std::make_unique<TPlatformCodePageDecoder>("CP1252");
    // The decoder made first is dropped, however often it is used.
    if (FDecoders.size() >= kKeptDecoders)
        FDecoders.erase(FDecoders.begin());
    FDecoders.emplace_back(ACodePage, std::move(decoder));
    return *FDecoders.back().second;
}

char32_t RtfWordChar(std::string_view AName)
{
    for (const auto& word : kRtfWordChars)
        if (AName == word.Name)
            return word.Char;
    return 0;
}

char32_t RtfSymbolChar(char ASymbol)
{
    switch (ASymbol) {
    case '\\':
    case '{':
    case '}':
        return static_cast<unsigned char>(ASymbol);
    case '~':
        return 0xA0;
    case '-':
        return 0xAD;
    case '_':
        return 0x2011;
    default:
        return 0;
    }
}

void TRtfTextValue::Raw(char AByte, std::int32_t ACodePage)
{
    // Example: raw " a b " gives "a b": the first blank is dropped with nothing before it, the
    // middle one stays because 'b' moves FKeepEnd past it, and Finish cuts the last.
    if (static_cast<unsigned char>(AByte) < 33) {
        if (FText.empty() && FBytes.empty() && FHighSurrogate == 0)
            return;
        Flush();
        FText += AByte;
        return;
    }
    Byte(AByte, ACodePage);
}

void TRtfTextValue::Byte(char AByte, std::int32_t ACodePage)
{
    // A high surrogate with a byte after it has no low one and becomes U+FFFD.
    FlushSurrogate();
    // ASCII is the same in every code page, unless it ends a double-byte
    // character.
    if (FBytes.empty() && static_cast<unsigned char>(AByte) < 0x80) {
        FText += AByte;
        FKeepEnd = FText.size();
        return;
    }
    // A byte after waiting bytes joins them even when ASCII, as a trail may be: in 932, \'88 then
    // A reach the decoder as one pair.
    if (!FBytes.empty() && ACodePage != FBytesCodePage)
        FlushBytes();
    FBytesCodePage = ACodePage;
    FBytes += AByte;
}

void TRtfTextValue::DoubleByte(char ALead, char ATrail, std::int32_t ACodePage)
{
    if (!IsPairOf(ACodePage, static_cast<unsigned char>(ALead), static_cast<unsigned char>(ATrail))) {
        Char(0xFFFD);
        return;
    }
    Byte(ALead, ACodePage);
    Byte(ATrail, ACodePage);
}

void TRtfTextValue::Char(char32_t AChar)
{
    Flush();
    Utf8Append(FText, AChar);
    FKeepEnd = FText.size();
}

void TRtfTextValue::Unicode(std::int32_t AParam)
{
    const char32_t unit = static_cast<char32_t>(AParam < 0 ? AParam + 65536 : AParam) & 0xFFFF;
    if (unit >= 0xDC00 && unit <= 0xDFFF && FHighSurrogate != 0) {
        // No byte waits behind a high surrogate: a byte flushes it.
        Utf8Append(FText, 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (unit - 0xDC00));
        FHighSurrogate = 0;
        FKeepEnd = FText.size();
        return;
    }
    // A waiting high surrogate followed by another high one becomes U+FFFD here, and the second
    // one waits.
    Flush();
    if (unit >= 0xD800 && unit <= 0xDBFF)
        FHighSurrogate = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        Char(0xFFFD);
    else if (unit == '\n' || unit == '\r' || (unit >= 0x20 && (unit < 0x7F || unit > 0x9F)))
        Char(unit);
}

std::string TRtfTextValue::Finish()
{
    Flush();
    FText.resize(FKeepEnd);
    return std::move(FText);
}

void TRtfTextValue::FlushBytes()
{
    if (FBytes.empty())
        return;
    FDecoders->Append(FBytes, FBytesCodePage, FText);
    FBytes.clear();
    FKeepEnd = FText.size();
}

void TRtfTextValue::FlushSurrogate()
{
    if (FHighSurrogate == 0)
        return;
    FHighSurrogate = 0;
    Utf8Append(FText, 0xFFFD);
    FKeepEnd = FText.size();
}

void TRtfTextValue::Flush()
{
    // At most one of the two waits: Byte flushes a surrogate before keeping a byte, and Unicode
    // flushes bytes before keeping a surrogate.
    FlushBytes();
    FlushSurrogate();
}

bool TRtfFallback::Takes(const TRtfToken& AToken, bool AUtf8)
{
    if (FContinuation) {
        if (AToken.Kind == TRtfTokenKind::Byte && (static_cast<unsigned char>(AToken.Char) & 0xC0) == 0x80)
            return true;
        FContinuation = false;
    }
    if (FLeft <= 0)
        return false;
    if (AToken.Kind == TRtfTokenKind::End || AToken.Kind == TRtfTokenKind::Open ||
        AToken.Kind == TRtfTokenKind::Close) {
        FLeft = 0;
        return false;
    }
    FLeft -= AToken.Kind == TRtfTokenKind::DoubleByte ? 2 : 1;
    FContinuation = AUtf8 && AToken.Kind == TRtfTokenKind::Byte &&
                    (static_cast<unsigned char>(AToken.Char) & 0xC0) == 0xC0;
    return true;
}
