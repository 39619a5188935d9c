/*
 * General text and list helpers: size-unit names, splitting, integer parsing, replacing, trimming,
 * padding, word wrapping and a stored command-line list. Text is handled as bytes; the KelUnicode
 * helpers are used wherever whole UTF-8 characters matter. SplitText picks a byte-level splitter
 * by separator length. All splitters share one rule: n separators give n+1 pieces, appended to the
 * caller's list without clearing it. SplitList and WrapLines are the exceptions and clear their
 * output first. The command-line parameters live in one function-local static list that
 * SetCmdLineParams replaces and the getters read.
 */
#include "foundation/KelBasic.h"

#include "foundation/KelUnicode.h"

#include <algorithm>
#include <cstring>

namespace {

// Each name's index equals the TSizeType value. The conversion functions below hard-code 5 as the
// last index, so adding a name means changing those bounds as well.
constexpr std::string_view kSizeTypeNames[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};

bool IsContByte(char AByte)
{
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx in their top two bits.
    return (static_cast<unsigned char>(AByte) & 0xC0) == 0x80;
}

// True when AText is one or two well-formed UTF-8 characters.
bool IsOneOrTwoChars(std::string_view AText)
{
    // Validity is checked first, so the character count is taken only for well-formed text.
    if (!IsValidUtf8(AText))
        return false;
    const std::size_t chars = Utf8Length(AText);
    return chars >= 1 && chars <= 2;
}

bool Contains(std::string_view AText, std::string_view APattern)
{
    return AText.find(APattern) != std::string_view::npos;
}

void SortByUpperCase(TStrArray& AList, bool ADescending)
{
    if (AList.size() < 2)
        return;
    // Each upper-case key is computed once and paired with its moved-out string, then the strings
    // are moved back in sorted order.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(AList.size());
    for (auto& s : AList)
        keyed.emplace_back(Utf8UpperCase(s), std::move(s));
    // The stable sort keeps strings that share an upper-case form in input order, in both
    // directions; "b", "B" stays "b", "B".
    std::stable_sort(keyed.begin(), keyed.end(), [ADescending](const auto& a, const auto& b) {
        // std::string compares as unsigned bytes (char_traits<char>::compare uses memcmp).
        return ADescending ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        AList[i] = std::move(keyed[i].second);
}

} // namespace

// --- Value conversions ---------------------------------------------------

std::int32_t BoolToInt(bool AValue) { return AValue ? 1 : 0; }

std::string BoolToNumStr(bool AValue) { return AValue ? "1" : "0"; }

std::string SizeTypeToStr(TSizeType ASizeType)
{
    const auto i = static_cast<std::int32_t>(ASizeType);
    // A value outside 0..5 yields an empty string instead of reading past the table.
    if (i < 0 || i > 5)
        return std::string();
    return std::string(kSizeTypeNames[i]);
}

TSizeType StrToSizeType(std::string_view AText, TSizeType ADefault)
{
    // Matching is exact and case-sensitive, so "kb" returns ADefault.
    for (std::int32_t i = 0; i <= 5; ++i)
        if (AText == kSizeTypeNames[i])
            return static_cast<TSizeType>(i);
    return ADefault;
}

TSizeType IntToSizeType(std::int32_t AValue, TSizeType ADefault)
{
    return AValue >= 0 && AValue <= 5 ? static_cast<TSizeType>(AValue) : ADefault;
}

// --- List helpers --------------------------------------------------------

void FillIntArray(std::int32_t ACount, std::int32_t AValue, TIntArray& AList)
{
    // A negative count gives an empty list; any previous contents are replaced.
    AList.assign(static_cast<std::size_t>(std::max(ACount, 0)), AValue);
}

void FillBooleanArray(std::int32_t ACount, bool AValue, TBooleanArray& AList)
{
    AList.assign(static_cast<std::size_t>(std::max(ACount, 0)), AValue);
}

std::int32_t AddToStrArray(TStrArray& AList, std::string_view AText)
{
    AList.emplace_back(AText);
    return static_cast<std::int32_t>(AList.size() - 1);
}

std::int32_t AddToIntArray(TIntArray& AList, std::int32_t AValue)
{
    AList.push_back(AValue);
    return static_cast<std::int32_t>(AList.size() - 1);
}

bool AddToStrArray2D(TStrArray2D& ATable, const TStrArray& ARow)
{
    ATable.push_back(ARow);
    // Always returns true.
    return true;
}

void ReplaceInStrArray(TStrArray& AList, std::string_view AOld, std::string_view ANew)
{
    for (auto& s : AList)
        s = StrReplaceAll(s, AOld, ANew);
}

void SortStrArray(TStrArray& AList) { SortByUpperCase(AList, false); }

void SortStrArrayDesc(TStrArray& AList) { SortByUpperCase(AList, true); }

std::int32_t SumIntArray(const TIntArray& AList)
{
    // The sum wraps modulo 2^32 instead of overflowing into undefined behaviour.
    std::uint32_t sum = 0;
    for (std::int32_t v : AList)
        sum += static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(sum);
}

// --- Splitting -----------------------------------------------------------

std::int32_t SplitTextByChar(TStrArray& APieces, char ASeparator, std::string_view AText)
{
    std::int32_t count = 0;
    std::size_t start = 0;
    while (true) {
        // A trailing separator leaves start at the end of the text, so the loop stops and an empty
        // last piece is appended: "a," gives "a" and "". "a,,b" gives "a", "", "b" and returns 3.
        const void* hit = start < AText.size()
                              ? std::memchr(AText.data() + start, ASeparator, AText.size() - start)
                              : nullptr;
        if (!hit)
            break;
        const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - AText.data());
        APieces.emplace_back(AText.substr(start, pos - start));
        ++count;
        start = pos + 1;
    }
    APieces.emplace_back(AText.substr(start));
    return count + 1;
}

std::int32_t SplitTextBy2Chars(TStrArray& APieces, std::string_view ASeparator, std::string_view AText)
{
    // Separators that are not exactly two bytes go to the general splitter.
    if (ASeparator.size() != 2)
        return SplitTextByPos(APieces, ASeparator, AText);
    const char s0 = ASeparator[0];
    const char s1 = ASeparator[1];
    std::int32_t count = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i + 1 < AText.size()) {
        if (AText[i] == s0 && AText[i + 1] == s1) {
            APieces.emplace_back(AText.substr(start, i - start));
            ++count;
            // Example: "aaa" split by "aa" matches at 0, jumps to 2, and yields "" and "a".
            i += 2; // the next occurrence may not overlap this one
            start = i;
        } else {
            ++i;
        }
    }
    APieces.emplace_back(AText.substr(start));
    return count + 1;
}

// Walks whole characters. A separator of well-formed characters can only
// begin on a lead byte, and a lead byte never lies inside a well-formed
// sequence, so this finds exactly the occurrences a byte search finds.
std::int32_t SplitTextByCodePoints(TStrArray& APieces, std::string_view ASeparator, std::string_view AText)
{
    // A separator that is not one or two well-formed characters falls back to the plain byte
    // search.
    if (!IsOneOrTwoChars(ASeparator))
        return SplitTextByPos(APieces, ASeparator, AText);
    const std::size_t sepLen = ASeparator.size();
    std::int32_t count = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < AText.size()) {
        // The cheap first-byte test runs before the length check and memcmp, and the length check
        // keeps memcmp inside the text.
        if (AText[i] == ASeparator[0] && AText.size() - i >= sepLen &&
            std::memcmp(AText.data() + i, ASeparator.data(), sepLen) == 0) {
            APieces.emplace_back(AText.substr(start, i - start));
            ++count;
            i += sepLen;
            start = i;
        } else {
            i += Utf8SeqLen(AText, i);
        }
    }
    APieces.emplace_back(AText.substr(start));
    return count + 1;
}

std::int32_t SplitTextByPos(TStrArray& APieces, std::string_view ASeparator, std::string_view AText)
{
    // An empty separator would be found at every position and the loop would never end, so the
    // whole text becomes one piece.
    if (ASeparator.empty()) {
        APieces.emplace_back(AText);
        return 1;
    }
    std::int32_t count = 0;
    std::string_view rest = AText;
    while (true) {
        const std::size_t pos = rest.find(ASeparator);
        if (pos == std::string_view::npos)
            break;
        APieces.emplace_back(rest.substr(0, pos));
        ++count;
        // The separator is removed along with the piece, so matches never overlap.
        rest.remove_prefix(pos + ASeparator.size());
    }
    APieces.emplace_back(rest);
    return count + 1;
}

std::int32_t SplitText(TStrArray& APieces, std::string_view ASeparator, std::string_view AText)
{
    if (ASeparator.empty()) {
        APieces.emplace_back(AText);
        return 1;
    }
    // One- and two-byte separators are always handled above. The character-walking path therefore
    // only sees separators of three or more bytes that form one or two characters, and only for
    // texts over 19999 bytes.
    if (ASeparator.size() == 1)
        return SplitTextByChar(APieces, ASeparator[0], AText);
    if (ASeparator.size() == 2)
        return SplitTextBy2Chars(APieces, ASeparator, AText);
    if (AText.size() > 19999 && IsOneOrTwoChars(ASeparator))
        return SplitTextByCodePoints(APieces, ASeparator, AText);
    return SplitTextByPos(APieces, ASeparator, AText);
}

std::int32_t SplitAtLineBreaks(TStrArray& ALines, std::string_view AText)
{
    // Only one break kind is used, by priority: if any CRLF is present, a lone LF or CR stays
    // inside the pieces.
    if (Contains(AText, "\r\n"))
        return SplitText(ALines, "\r\n", AText);
    if (Contains(AText, "\n"))
        return SplitText(ALines, "\n", AText);
    if (Contains(AText, "\r"))
        return SplitText(ALines, "\r", AText);
    // With no break found, one line is appended but 0 is returned, whereas the split paths return
    // the number of pieces.
    ALines.emplace_back(AText);
    return 0;
}

void ForEachLineAtCRorLF(std::string_view AText, const std::function<void(std::string_view)>& AVisit)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] != '\r' && AText[i] != '\n')
            continue;
        AVisit(AText.substr(start, i - start));
        // A CR followed by LF counts as one break, while LF followed by CR counts as two. The
        // final piece is always visited, so "a\n" visits "a" and "".
        if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    AVisit(AText.substr(start));
}

std::int32_t SplitAtAnyLineBreak(TStrArray& ALines, std::string_view AText, bool ASkipEmpty)
{
    std::int32_t count = 0;
    ForEachLineAtCRorLF(AText, [&](std::string_view ALine) {
        if (ASkipEmpty && ALine.empty())
            return;
        ALines.emplace_back(ALine);
        ++count;
    });
    // Returns only the lines appended by this call; empty lines are skipped when ASkipEmpty is
    // set.
    return count;
}

std::int32_t SplitAtCharSet(TStrArray& AList, const TCharSet& ASet, std::string_view AText, bool AKeepDelimiter)
{
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t start = kNone;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        if (ASet.Contains(AText[i])) {
            // Every delimiter byte closes a piece. With AKeepDelimiter, the delimiter is attached
            // only to a non-empty piece. ",a;" yields "", "a", "".
            if (start != kNone)
                AList.emplace_back(AText.substr(start, i - start + (AKeepDelimiter ? 1 : 0)));
            else
                AList.emplace_back();
            start = kNone;
        } else if (start == kNone) {
            start = i;
        }
    }
    if (start != kNone)
        AList.emplace_back(AText.substr(start));
    else
        AList.emplace_back();
    // This is the total size of AList, including any items it held before the call.
    return static_cast<std::int32_t>(AList.size());
}

bool TryStrToInt64(std::string_view AText, std::int64_t& AValue)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < AText.size() && (AText[i] == '-' || AText[i] == '+')) {
        negative = AText[i] == '-';
        ++i;
    }
    // An empty text or a lone sign fails. Spaces and any other non-digit also fail, and AValue is
    // left untouched on every failure.
    if (i == AText.size())
        return false;
    // Accumulated as a negative number: its range holds the smallest value.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = INT64_MIN;
    for (; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Integer division truncates toward zero, which rounds the negative bound up. The test
        // therefore passes exactly when value*10-digit stays at or above INT64_MIN. For
        // "-9223372036854775808", the last step has value -922337203685477580 and digit 8, which
        // gives exactly INT64_MIN.
        if (value < (kMin + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so the same digits without a minus sign are
        // rejected.
        if (value == kMin)
            return false;
        value = -value;
    }
    AValue = value;
    return true;
}

bool TryStrToInt32(std::string_view AText, std::int32_t& AValue)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(AText, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    AValue = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t SplitToIntArray(TIntArray& AList, std::string_view ASeparator, std::string_view AText)
{
    TStrArray pieces;
    SplitText(pieces, ASeparator, AText);
    std::int32_t added = 0;
    for (const auto& piece : pieces) {
        std::int32_t value = 0;
        // Each piece is trimmed first, and pieces that are not 32-bit integers are skipped without
        // error.
        if (TryStrToInt32(Trim(piece), value)) {
            AList.push_back(value);
            ++added;
        }
    }
    return added;
}

void SplitToStrArray2D(TStrArray2D& ATable, std::string_view AText, std::string_view ARowSeparator,
                       std::string_view ACellSeparator)
{
    TStrArray rows;
    // Rows are appended to ATable; an empty text still adds one row holding one empty cell.
    SplitText(rows, ARowSeparator, AText);
    for (const auto& row : rows) {
        TStrArray cells;
        SplitText(cells, ACellSeparator, row);
        ATable.push_back(std::move(cells));
    }
}

void SplitList(std::string_view AText, bool ATrimText, bool ATrimItems, bool ASkipEmpty, TStrArray& AList)
{
    AList.clear();
    const std::string text = ATrimText ? Trim(AText) : std::string(AText);
    // Text that is empty, after the optional trim, gives an empty list rather than one empty item.
    if (text.empty())
        return;
    TStrArray items;
    SplitAtCharSet(items, TCharSet(",;"), text, false);
    for (auto& item : items) {
        if (ATrimItems)
            item = Trim(item);
        if (item.empty() && ASkipEmpty)
            continue;
        AList.push_back(std::move(item));
    }
}

// --- Replacing and escaping ---------------------------------------------

std::string StrReplaceAll(std::string_view AText, std::string_view APattern, std::string_view AReplacement)
{
    if (APattern.empty() || AText.size() < APattern.size())
        return std::string(AText);
    // Matches are searched in the unchanged AText, so a replacement can never form a new match;
    // "aaa" with "aa" to "bb" gives "bba".
    if (APattern.size() == AReplacement.size()) {
        // Same length: overwrite the occurrences in one copy.
        std::string result(AText);
        std::size_t pos = 0;
        while ((pos = AText.find(APattern, pos)) != std::string_view::npos) {
            result.replace(pos, APattern.size(), AReplacement);
            pos += APattern.size();
        }
        return result;
    }
    std::string result;
    if (APattern.size() == 1) {
        const char c = APattern[0];
        for (char b : AText) {
            if (b == c)
                result += AReplacement;
            else
                result += b;
        }
        return result;
    }
    result.reserve(AText.size());
    std::size_t start = 0;
    std::size_t pos = 0;
    // Each search resumes after the previous match, so matches do not overlap: "aaa" with "aa" to
    // "b" gives "ba".
    while ((pos = AText.find(APattern, start)) != std::string_view::npos) {
        result.append(AText.substr(start, pos - start));
        result.append(AReplacement);
        start = pos + APattern.size();
    }
    result.append(AText.substr(start));
    return result;
}

std::string ReplaceTextEx(std::string_view AText, std::string_view APattern, std::string_view AReplacement,
                          std::int32_t AFlags)
{
    if (APattern.empty())
        return std::string(AText);
    // Without rfReplaceAll only the first match is replaced.
    const bool all = (AFlags & rfReplaceAll) != 0;
    std::string result;
    std::size_t rest = 0; // start of the part of AText not yet copied

    if ((AFlags & rfIgnoreCase) == 0) {
        std::size_t pos;
        while ((pos = AText.find(APattern, rest)) != std::string_view::npos) {
            result.append(AText.substr(rest, pos - rest)).append(AReplacement);
            rest = pos + APattern.size();
            if (!all)
                break;
        }
        result.append(AText.substr(rest));
        return result;
    }

    // Search the upper-case copy and map every match back to the original
    // bytes; a match must begin and end on whole source characters, so case
    // mappings that change the byte length never shift the cut.
    const TUpperCaseMap map = Utf8UpperCaseMapped(AText);
    const std::string pattern = Utf8UpperCase(APattern);
    std::size_t from = 0;
    std::size_t pos;
    while ((pos = map.Text.find(pattern, from)) != std::string::npos) {
        const std::size_t end = pos + pattern.size();
        // A match that starts or ends inside a source character is skipped, and the search retries
        // one byte further on.
        if (!map.IsStart[pos] || !map.IsStart[end]) {
            from = pos + 1;
            continue;
        }
        const std::size_t srcStart = map.SourcePos[pos];
        const std::size_t srcEnd = map.SourcePos[end];
        result.append(AText.substr(rest, srcStart - rest)).append(AReplacement);
        rest = srcEnd;
        // The next search starts after this match, so case-insensitive matches do not overlap
        // either.
        from = end;
        if (!all)
            break;
    }
    result.append(AText.substr(rest));
    return result;
}

std::string UnescapeLineBreaks(std::string_view AText)
{
    static constexpr std::string_view BR = "\\r", BN = "\\n", BBR = "\\\\r", BBN = "\\\\n";
    // Text without any escape is returned unchanged.
    if (!Contains(AText, BR) && !Contains(AText, BN))
        return std::string(AText);
    const bool hasBBN = Contains(AText, BBN);

    // Within each piece between double escapes the single escape becomes the
    // control character; the pieces are joined with the single escape again.
    auto step = [](std::string_view text, bool hasDouble, std::string_view doubleEsc,
                   std::string_view singleEsc, std::string_view control) {
        if (!hasDouble)
            return StrReplaceAll(text, singleEsc, control);
        TStrArray pieces;
        SplitText(pieces, doubleEsc, text);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                joined += singleEsc;
            joined += StrReplaceAll(pieces[i], singleEsc, control);
        }
        return joined;
    };
    // CR escapes are handled before LF escapes. Example: the characters a\nb\\nc split at \\n into
    // "a\nb" and "c", become "a", LF, "b" and "c", and rejoin as a, LF, b\nc, so a doubled escape
    // turns into a single literal one.
    const std::string afterCR = step(AText, Contains(AText, BBR), BBR, BR, "\r");
    return step(afterCR, hasBBN, BBN, BN, "\n");
}

// --- Trimming, filling, single characters -------------------------------

std::string TrimChars(std::string_view AText, const TCharSet& ASet)
{
    std::size_t b = 0, e = AText.size();
    // A text made only of set characters trims to empty.
    while (b < e && ASet.Contains(AText[b]))
        ++b;
    while (e > b && ASet.Contains(AText[e - 1]))
        --e;
    return std::string(AText.substr(b, e - b));
}

std::string TrimCharsRight(std::string_view AText, const TCharSet& ASet)
{
    std::size_t e = AText.size();
    while (e > 0 && ASet.Contains(AText[e - 1]))
        --e;
    return std::string(AText.substr(0, e));
}

std::string Trim(std::string_view AText) { return TrimChars(AText, kTrimCharSet); }

std::string CollapseSpaces(std::string_view AText)
{
    std::string result;
    result.reserve(AText.size());
    for (char c : AText) {
        // Only runs of the space byte are collapsed; tabs are not. A single leading or trailing
        // space is kept.
        if (c == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += c;
    }
    return result;
}

std::string PadLeft(std::string_view AText, char AFill, std::int32_t AWidth)
{
    const std::size_t len = Utf8Length(AText);
    // The width counts characters, but each fill adds one byte: "é" padded to width 3 gets two
    // fill bytes. Longer text is never cut.
    if (AWidth <= 0 || len >= static_cast<std::size_t>(AWidth))
        return std::string(AText);
    return std::string(static_cast<std::size_t>(AWidth) - len, AFill) + std::string(AText);
}

std::string FirstChar(std::string_view AText)
{
    if (AText.empty())
        return std::string();
    return std::string(AText.substr(0, Utf8SeqLen(AText, 0)));
}

std::string LastChar(std::string_view AText)
{
    if (AText.empty())
        return std::string();
    std::size_t p = AText.size() - 1;
    // Steps back over at most three continuation bytes to a candidate lead byte.
    while (p > 0 && AText.size() - p < 4 && IsContByte(AText[p]))
        --p;
    // If the sequence length read at that byte reaches exactly the end, the whole character is
    // returned; otherwise only the last byte is.
    if (Utf8SeqLen(AText, p) == AText.size() - p)
        return std::string(AText.substr(p));
    return std::string(AText.substr(AText.size() - 1));
}

// --- Tests, counts and extraction ---------------------------------------

bool ContainsBinaryChars(std::string_view AText)
{
    for (char ch : AText) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes below 32 other than the seven listed count as binary; bytes 127 and above never
        // do.
        if (b < 32 && b != 9 && b != 10 && b != 11 && b != 12 && b != 13 && b != 21 && b != 26)
            return true;
    }
    return false;
}

std::int32_t CountWords(std::string_view AText)
{
    static constexpr TCharSet kDelimiters("\n\r !.?");
    std::int32_t count = 0;
    bool inWord = false;
    for (char c : AText) {
        if (kDelimiters.Contains(c)) {
            // A word is counted only when a delimiter follows it: "Hi there." counts 2, but "Hi
            // there" counts 1.
            if (inWord)
                ++count;
            inWord = false;
        } else {
            inWord = true;
        }
    }
    return count;
}

std::string ExtractFirstNumber(std::string_view AText)
{
    std::size_t b = 0;
    // Returns the first run of ASCII digits without any sign; "ab12c34" gives "12", and text with
    // no digit gives "".
    while (b < AText.size() && (AText[b] < '0' || AText[b] > '9'))
        ++b;
    std::size_t e = b;
    while (e < AText.size() && AText[e] >= '0' && AText[e] <= '9')
        ++e;
    return std::string(AText.substr(b, e - b));
}

std::string FilterChars(std::string_view AText, bool AKeepDigits, bool AKeepUpper, bool AKeepLower,
                        bool AUpperCaseResult)
{
    std::string kept;
    for (char c : AText) {
        // Only ASCII letters and digits can be kept, so every non-ASCII byte is dropped.
        if ((AKeepDigits && c >= '0' && c <= '9') || (AKeepUpper && c >= 'A' && c <= 'Z') ||
            (AKeepLower && c >= 'a' && c <= 'z'))
            kept += c;
    }
    return AUpperCaseResult ? Utf8UpperCase(kept) : kept;
}

namespace {
TStrArray& CmdLineParams()
{
    // A function-local static, created on first use, holds the one shared list.
    static TStrArray params;
    return params;
}
} // namespace

void SetCmdLineParams(int argc, char* argv[])
{
    TStrArray params;
    // argv[0] is skipped, and the previous list is replaced rather than extended.
    for (int i = 1; i < argc; ++i)
        params.emplace_back(argv[i]);
    SetCmdLineParams(params);
}

void SetCmdLineParams(const TStrArray& AParams) { CmdLineParams() = AParams; }

const TStrArray& GetCmdLineParams() { return CmdLineParams(); }

bool HasCmdLineParam(std::string_view AText)
{
    const auto& params = CmdLineParams();
    // A parameter must match exactly, with case counted.
    return std::find(params.begin(), params.end(), AText) != params.end();
}

// --- Wrapping ------------------------------------------------------------

std::string WrapLine(std::string_view AText, std::int32_t AWidth, const TCharSet& ABreakChars,
                     std::string_view ASeparator)
{
    const std::size_t n = AText.size();
    // The width counts bytes and is at least 1.
    const std::size_t width = static_cast<std::size_t>(std::max(AWidth, 1));
    std::string result;
    std::size_t p = 0;
    bool first = true;
    while (p < n) {
        // Candidate end byte. It walks back to the last break character within the width, but a
        // segment that reaches the end of the text is taken as it is. For "hello world" at width 8
        // with a space as break character, the first cut ends at the space, giving "hello", then
        // "world".
        std::size_t e = std::min(p + width - 1, n - 1);
        while (e > p && e < n - 1 && !ABreakChars.Contains(AText[e]))
            --e;
        if (e == p) {
            // Hard cut: at most width bytes, ending on a character boundary;
            // one character wider than the width is taken whole.
            std::size_t end = p + std::min(width, n - p);
            if (end < n && IsContByte(AText[end])) {
                // Step back only when a well-formed character really spans the cut;
                // stray continuation bytes are single characters.
                std::size_t q = end;
                while (q > p && end - q < 3 && IsContByte(AText[q]))
                    --q;
                if (q < end && q + Utf8SeqLen(AText, q) > end)
                    end = q;
            }
            // When the first character is wider than the width, it is taken whole so that p always
            // advances.
            if (end == p)
                end = p + Utf8SeqLen(AText, p);
            e = end - 1;
        }
        if (!first)
            result += ASeparator;
        first = false;
        // Each segment is trimmed before it is joined, so the separator replaces the break spaces.
        result += Trim(AText.substr(p, e - p + 1));
        p = e + 1;
    }
    return result;
}

void WrapLines(std::int32_t AWidth, const TCharSet& ABreakChars, TStrArray& AResult, const TStrArray& ALines)
{
    AResult.clear();
    for (const auto& line : ALines) {
        // Lines longer than the width in characters, or containing CRLF, are wrapped with CRLF
        // joins. The result is then split at CRLF, which separates both the added and the original
        // breaks.
        if (Utf8Length(line) > static_cast<std::size_t>(std::max(AWidth, 0)) || Contains(line, "\r\n")) {
            SplitAtLineBreaks(AResult, WrapLine(line, AWidth, ABreakChars, "\r\n"));
        } else {
            AResult.push_back(line);
        }
    }
}
