/*
 * Encodes and decodes UTF-8, with Utf8DecodeAt alone deciding what a well-formed sequence is.
 * Length, validity, width and case mapping all step through the text by its sequence lengths, and
 * each invalid byte counts as one character. Widths and case mappings come from binary searches in
 * included tables, which must be sorted. One scanner finds line breaks, skipping eight bytes at a
 * time, and passes each next-line start to a callback. The line-start, presence and kind queries
 * differ only in that callback and in when it stops the scan.
 */
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <cstring>

namespace {

struct TCaseMapSingle {
    char32_t From;
    char32_t To;
};
// To holds the UTF-8 of several characters, which is appended verbatim.
struct TCaseMapMulti {
    char32_t From;
    const char* To;
};

#include "foundation/KelUnicodeCaseTables.inc"

struct TCodePointRange {
    char32_t First;
    char32_t Last;
};

#include "foundation/KelUnicodeWidthTables.inc"

// Finds the first range whose Last is not below ACp; the point lies inside only if that range's
// First is at or below it. Ranges must be sorted and disjoint. Example: with 0x300-0x36F and
// 0x1100-0x115F, the point 0x1000 finds the second range, whose First is above it, so the result
// is false.
template <std::size_t N>
bool InRanges(char32_t ACp, const TCodePointRange (&ARanges)[N])
{
    const auto r = std::lower_bound(std::begin(ARanges), std::end(ARanges), ACp,
                                    [](const TCodePointRange& e, char32_t c) { return e.Last < c; });
    return r != std::end(ARanges) && r->First <= ACp;
}

bool IsCont(unsigned char AByte) { return (AByte & 0xC0) == 0x80; }

// Whether a byte of AWord is below ABound (at most 128). May say so for a
// word without one, never the other way round.
bool HasByteBelow(std::uint64_t AWord, std::uint64_t ABound)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    return ((AWord - ones * ABound) & ~AWord & highs) != 0;
}

// Tries the one-to-one table, then the one-to-many table, and otherwise re-encodes ACp unchanged;
// both tables must be sorted by From.
template <std::size_t NS, std::size_t NM>
void AppendMapped(std::string& AOut, char32_t ACp, const TCaseMapSingle (&ASingle)[NS],
                  const TCaseMapMulti (&AMulti)[NM])
{
    auto s = std::lower_bound(std::begin(ASingle), std::end(ASingle), ACp,
                              [](const TCaseMapSingle& e, char32_t c) { return e.From < c; });
    if (s != std::end(ASingle) && s->From == ACp) {
        Utf8Append(AOut, s->To);
        return;
    }
    auto m = std::lower_bound(std::begin(AMulti), std::end(AMulti), ACp,
                              [](const TCaseMapMulti& e, char32_t c) { return e.From < c; });
    if (m != std::end(AMulti) && m->From == ACp) {
        AOut += m->To;
        return;
    }
    Utf8Append(AOut, ACp);
}

template <std::size_t NS, std::size_t NM>
void MapCase(std::string& AOut, std::string_view AText, const TCaseMapSingle (&ASingle)[NS],
             const TCaseMapMulti (&AMulti)[NM], bool AUpper)
{
    AOut.reserve(AOut.size() + AText.size());
    std::size_t i = 0;
    while (i < AText.size()) {
        const unsigned char b = static_cast<unsigned char>(AText[i]);
        if (b < 0x80) {
            char c = static_cast<char>(b);
            if (AUpper && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            else if (!AUpper && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
            AOut += c;
            ++i;
            continue;
        }
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(AText, i, len);
        // A length of 1 at a byte of 0x80 or above marks an invalid byte.
        if (len == 1)
            AOut += AText[i]; // invalid byte: unchanged
        else
            AppendMapped(AOut, cp, ASingle, AMulti);
        i += len;
    }
}

// Calls ABreak(start of the next line) after every line break a plain-text
// editor knows, in text order, while it returns true.
template <typename TBreak>
void ForEachTextLineBreak(std::string_view AText, TBreak&& ABreak)
{
    const auto* p = reinterpret_cast<const unsigned char*>(AText.data());
    const std::size_t n = AText.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes at a time while none can start a break: breaks begin
        // with a byte up to CR, with 0xE2 or with 0xEF (CJK text is full of
        // other lead bytes, so only these two are looked for).
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // XOR with the repeated lead byte turns each copy of it into zero, which a bound of 1
            // detects.
            if (!HasByteBelow(word, '\r' + 1) && !HasByteBelow(word ^ 0xE2E2E2E2E2E2E2E2ULL, 1) &&
                !HasByteBelow(word ^ 0xEFEFEFEFEFEFEFEFULL, 1)) {
                i += 8;
                continue;
            }
        }
        // Checks up to eight bytes one by one; a break may push i past stop, and the outer loop
        // resumes from there.
        for (const std::size_t stop = std::min(n, i + 8); i < stop; ++i) {
            const unsigned char c = p[i];
            // Bytes between CR and 0xE2 cannot begin a break; control bytes below CR other than LF
            // fall through without one.
            if (c > '\r' && c < 0xE2)
                continue;
            bool broken = false;
            if (c == '\n') {
                broken = true;
            } else if (c == '\r') {
                // CR LF is one break: i moves onto the LF so the next line starts after it.
                if (i + 1 < n && p[i + 1] == '\n')
                    ++i;
                broken = true;
            } else if (i + 2 < n &&
                       ((c == 0xE2 && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9)) ||
                        (c == 0xEF && p[i + 1] == 0xB7 && (p[i + 2] == 0x90 || p[i + 2] == 0x91)))) {
                // Skips the two trailing bytes. Example: "E2 80 A8" at 5 calls ABreak(8).
                i += 2;
                broken = true;
            }
            if (broken && !ABreak(i + 1))
                return;
        }
    }
}

} // namespace

std::size_t Utf8SeqLen(std::string_view AText, std::size_t APos)
{
    std::size_t len = 0;
    Utf8DecodeAt(AText, APos, len);
    return len;
}

char32_t Utf8DecodeAt(std::string_view AText, std::size_t APos, std::size_t& ALen)
{
    ALen = 1;
    if (APos >= AText.size())
        return 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(AText[APos + k]); };
    const unsigned char b0 = at(0);
    const std::size_t rest = AText.size() - APos;
    if (b0 < 0x80)
        return b0;
    // Leads C0 and C1 are excluded because they could only start overlong forms.
    if (b0 >= 0xC2 && b0 <= 0xDF && rest >= 2 && IsCont(at(1))) {
        ALen = 2;
        return (char32_t(b0 & 0x1F) << 6) | (at(1) & 0x3F);
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && rest >= 3 && IsCont(at(1)) && IsCont(at(2))) {
        const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(at(1) & 0x3F) << 6) | (at(2) & 0x3F);
        // Three-byte forms below 0x800 are overlong and D800 to DFFF are surrogates; both are
        // invalid. Example: "ED A0 80" returns 0xED with length 1.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            ALen = 3;
            return cp;
        }
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && rest >= 4 && IsCont(at(1)) && IsCont(at(2)) && IsCont(at(3))) {
        const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(at(1) & 0x3F) << 12) |
                            (char32_t(at(2) & 0x3F) << 6) | (at(3) & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            ALen = 4;
            return cp;
        }
    }
    // Any other lead decodes to its own value with length 1.
    return b0;
}

void Utf8Append(std::string& AOut, char32_t c)
{
    if (c < 0x80) {
        AOut += static_cast<char>(c);
    } else if (c < 0x800) {
        AOut += static_cast<char>(0xC0 | (c >> 6));
        AOut += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        AOut += static_cast<char>(0xE0 | (c >> 12));
        AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (c >> 18));
        AOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view AText)
{
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t len = Utf8SeqLen(AText, i);
        if (len == 1 && static_cast<unsigned char>(AText[i]) >= 0x80)
            return false;
        i += len;
    }
    return true;
}

std::string Utf8WithReplacements(std::string_view AText)
{
    // Valid text is copied without the per-byte pass.
    if (IsValidUtf8(AText))
        return std::string(AText);
    std::string out;
    out.reserve(AText.size() + 16);
    const auto byte = [AText](std::size_t k) { return static_cast<unsigned char>(AText[k]); };
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t len = Utf8SeqLen(AText, i);
        if (len > 1 || byte(i) < 0x80) {
            out.append(AText.substr(i, len));
            i += len;
            continue;
        }
        // The lead byte and the range its first continuation byte must
        // fall in; the others take 80..BF.
        const unsigned char lead = byte(i);
        std::size_t need = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Bytes that are not leads need no continuation and become one replacement each.
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            // The narrower first ranges exclude overlong forms (E0, F0), surrogates (ED) and
            // values past 0x10FFFF (F4).
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // A well-formed beginning cut short is one replacement; the byte
        // that cut it starts anew.
        std::size_t k = i + 1;
        // After the first continuation byte the range widens to 80..BF. Example: "E0 80" breaks at
        // once and gives two replacements; "F0 9F 98" at the end gives one.
        for (std::size_t got = 0; got < need && k < AText.size(); ++got, ++k) {
            if (byte(k) < low || byte(k) > high)
                break;
            low = 0x80;
            high = 0xBF;
        }
        Utf8Append(out, 0xFFFD);
        i = k;
    }
    return out;
}

std::size_t Utf8Length(std::string_view AText)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < AText.size(); i += Utf8SeqLen(AText, i))
        ++n;
    return n;
}

std::int32_t CodePointDisplayWidth(char32_t ACodePoint)
{
    if (ACodePoint < 0x300)
        return 1;
    // Zero width is checked first, so a point found in both tables counts as 0.
    if (InRanges(ACodePoint, kZeroWidthRanges))
        return 0;
    return InRanges(ACodePoint, kDoubleWidthRanges) ? 2 : 1;
}

std::size_t Utf8DisplayWidth(std::string_view AText)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < AText.size();) {
        // Eight ASCII bytes at a time, a column each: texts can be megabytes.
        if (i + 8 <= AText.size()) {
            std::uint64_t word;
            std::memcpy(&word, AText.data() + i, 8);
            // No high bit is set, so all eight bytes are ASCII.
            if ((word & 0x8080808080808080ULL) == 0) {
                width += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = static_cast<unsigned char>(AText[i]);
        if (b < 0x80) {
            ++width;
            ++i;
            continue;
        }
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(AText, i, len);
        // An invalid byte stands for one character, whatever its value.
        width += len == 1 ? 1 : static_cast<std::size_t>(CodePointDisplayWidth(cp));
        i += len;
    }
    return width;
}

void FindTextLineStarts(std::string_view AText, std::vector<std::size_t>& AStarts)
{
    AStarts.clear();
    AStarts.push_back(0);
    ForEachTextLineBreak(AText, [&AStarts](std::size_t ANextStart) {
        AStarts.push_back(ANextStart);
        return true;
    });
}

std::size_t TextLineEndBefore(std::string_view AText, std::size_t ANextStart)
{
    // ANextStart must follow a break; an LF may have a CR before it, and every other break is
    // three bytes. Example: "ab\r\ncd" with start 4 gives 2.
    const char last = AText[ANextStart - 1];
    if (last == '\n')
        return ANextStart >= 2 && AText[ANextStart - 2] == '\r' ? ANextStart - 2 : ANextStart - 1;
    if (last == '\r')
        return ANextStart - 1;
    return ANextStart - 3;
}

bool HasTextLineBreak(std::string_view AText)
{
    bool found = false;
    // Stops the scan at the first break.
    ForEachTextLineBreak(AText, [&found](std::size_t) {
        found = true;
        return false;
    });
    return found;
}

TTextLineBreakKinds TextLineBreakKinds(std::string_view AText)
{
    TTextLineBreakKinds kinds;
    ForEachTextLineBreak(AText, [&](std::size_t ANextStart) {
        const char last = AText[ANextStart - 1];
        kinds.Any = true;
        // Rewritten at each break, but a true value stops the scan, so Other ends true exactly
        // when a break other than CR or LF was met.
        kinds.Other = last != '\n' && last != '\r';
        return !kinds.Other;
    });
    return kinds;
}

std::string Utf8UpperCase(std::string_view AText)
{
    std::string out;
    MapCase(out, AText, kUpperSingle, kUpperMulti, true);
    return out;
}

void Utf8UpperCaseAppend(std::string& AOut, std::string_view AText)
{
    MapCase(AOut, AText, kUpperSingle, kUpperMulti, true);
}

std::string Utf8LowerCase(std::string_view AText)
{
    std::string out;
    MapCase(out, AText, kLowerSingle, kLowerMulti, false);
    return out;
}

TUpperCaseMap Utf8UpperCaseMapped(std::string_view AText)
{
    TUpperCaseMap map;
    map.Text.reserve(AText.size());
    std::size_t i = 0;
    while (i < AText.size()) {
        // Maps each character separately so every result byte can be traced to it. Example: a
        // character at byte 5 whose upper case takes three bytes adds SourcePos 5, 5, 5 and
        // IsStart true, false, false.
        const std::size_t len = Utf8SeqLen(AText, i);
        const std::string upper = Utf8UpperCase(AText.substr(i, len));
        map.Text += upper;
        for (std::size_t k = 0; k < upper.size(); ++k) {
            map.SourcePos.push_back(static_cast<std::uint32_t>(i));
            map.IsStart.push_back(k == 0);
        }
        i += len;
    }
    // The final entry lets a match that ends at the end of the text map back.
    map.SourcePos.push_back(static_cast<std::uint32_t>(AText.size()));
    map.IsStart.push_back(true);
    return map;
}

std::string AsciiUpperCase(std::string_view AText)
{
    // Bytes 0x80 and above are never changed, so UTF-8 stays intact.
    std::string s(AText);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

std::string AsciiLowerCase(std::string_view AText)
{
    std::string s(AText);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}
