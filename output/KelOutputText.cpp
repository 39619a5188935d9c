#include "output/KelOutputText.h"

#include "foundation/KelUnicode.h"

#include <algorithm>
#include <vector>

namespace {

// AColumns columns of AText repeated, as RepeatedFill lays them out.
void AppendRepeated(std::string& AOut, std::string_view AText, std::int64_t AColumns)
{
    const TRepeatedFill fill = RepeatedFill(AText, AColumns);
    if (AText.size() == 1)
        AOut.append(fill.Cycles, AText[0]);
    else
        for (std::size_t i = 0; i < fill.Cycles; ++i)
            AOut.append(AText);
    AOut.append(fill.Tail);
}

bool ContainsAny(std::string_view AText, std::string_view ANeedle)
{
    return !ANeedle.empty() && AText.find(ANeedle) != std::string_view::npos;
}

std::string ReplaceTabMarker(std::string_view AText)
{
    if (AText.find('%') == std::string_view::npos)
        return std::string(AText);
    return ReplaceTextEx(AText, "%tab%", "\t", rfReplaceAll | rfIgnoreCase);
}

bool IsLineOrTab(char AChar)
{
    return AChar == '\t' || AChar == '\n' || AChar == '\r';
}

// A noncharacter (U+FDD0-U+FDEF, and the last two code points of every
// plane): HTML parsers reject it like a control character.
bool IsNonCharacter(char32_t ACode)
{
    return (ACode >= 0xFDD0 && ACode <= 0xFDEF) || (ACode & 0xFFFE) == 0xFFFE;
}

// The length in bytes of the control character at APos (C0, DEL, or C1 as
// C2 80 to C2 9F), 0 when there is none.
std::size_t ControlCharLength(std::string_view AText, std::size_t APos)
{
    const auto c = static_cast<unsigned char>(AText[APos]);
    if (c < 0x20 || c == 0x7F)
        return 1;
    if (c == 0xC2 && APos + 1 < AText.size()) {
        const auto next = static_cast<unsigned char>(AText[APos + 1]);
        if (next >= 0x80 && next <= 0x9F)
            return 2;
    }
    return 0;
}

// AText with each control character replaced by AReplacement, or dropped
// when it is empty; TAB, CR and LF stay when AKeepLineBreaks is set.
void AppendControlsReplaced(std::string& AOut, std::string_view AText, bool AKeepLineBreaks,
                            std::string_view AReplacement)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t len = ControlCharLength(AText, i);
        if (len == 0 || (AKeepLineBreaks && IsLineOrTab(AText[i]))) {
            i += len == 0 ? 1 : len;
            continue;
        }
        AOut.append(AText.substr(plain, i - plain));
        AOut.append(AReplacement);
        i += len;
        plain = i;
    }
    AOut.append(AText.substr(plain));
}

} // namespace

void AppendControlsAsBlanks(std::string& AOut, std::string_view AText)
{
    AppendControlsReplaced(AOut, AText, false, " ");
}

void AppendWithoutControls(std::string& AOut, std::string_view AText)
{
    AppendControlsReplaced(AOut, AText, true, {});
}

TRepeatedFill RepeatedFill(std::string_view AFill, std::int64_t AColumns)
{
    TRepeatedFill fill;
    if (AColumns <= 0 || AFill.empty())
        return fill;
    if (AFill.size() == 1) {
        fill.Cycles = static_cast<std::size_t>(AColumns);
        return fill;
    }
    std::vector<std::string_view> chars;
    std::vector<std::int64_t> widths;
    std::int64_t cycle = 0;
    for (std::size_t i = 0; i < AFill.size();) {
        const std::size_t len = Utf8SeqLen(AFill, i);
        chars.push_back(AFill.substr(i, len));
        widths.push_back(static_cast<std::int64_t>(Utf8DisplayWidth(chars.back())));
        cycle += widths.back();
        i += len;
    }
    // A fill without width gives nothing.
    if (cycle == 0)
        return fill;
    // Every character of these cycles ends before the last column.
    const std::int64_t whole = (AColumns - 1) / cycle;
    fill.Cycles = static_cast<std::size_t>(whole);
    // A wide character that would pass the last column is left out and
    // blanks fill the rest.
    std::int64_t filled = whole * cycle;
    for (std::size_t i = 0; filled < AColumns; i = (i + 1) % chars.size()) {
        if (filled + widths[i] > AColumns)
            break;
        fill.Tail.append(chars[i]);
        filled += widths[i];
    }
    fill.Tail.append(static_cast<std::size_t>(AColumns - filled), ' ');
    return fill;
}

TPadding PaddingOf(std::size_t ATextColumns, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill)
{
    const std::int64_t missing = static_cast<std::int64_t>(AWidth) - static_cast<std::int64_t>(ATextColumns);
    if (missing <= 0 || AFill.empty())
        return {};
    switch (AAlignment) {
    case taRightJustify: return {missing, 0};
    case taCenter: return {missing / 2, missing - missing / 2};
    default: return {0, missing};
    }
}

void AppendPadded(std::string& AOut, std::string_view AText, std::int32_t AWidth, TAlignment AAlignment,
                  std::string_view AFill)
{
    const TPadding padding = PaddingOf(Utf8DisplayWidth(AText), AWidth, AAlignment, AFill);
    AppendRepeated(AOut, AFill, padding.Before);
    AppendControlsAsBlanks(AOut, AText);
    AppendRepeated(AOut, AFill, padding.After);
}

std::string PadText(std::string_view AText, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill)
{
    std::string out;
    AppendPadded(out, AText, AWidth, AAlignment, AFill);
    return out;
}

std::string RuleLine(std::string_view ARule, std::int32_t AWidth)
{
    std::string out;
    if (AWidth > static_cast<std::int64_t>(Utf8DisplayWidth(ARule)))
        AppendRepeated(out, ARule, AWidth);
    else
        out.assign(ARule);
    out += "\r\n";
    return out;
}

TCSVFormat MakeCSVFormat(std::string_view ASeparator, std::string_view AEnclosure, bool AQuoteOnlyIfNecessary)
{
    TCSVFormat format;
    format.Separator = ReplaceTabMarker(ASeparator);
    format.Enclosure = ReplaceTabMarker(AEnclosure);
    format.AlwaysEnclose = !AQuoteOnlyIfNecessary;
    if (format.Enclosure.empty()) {
        format.Enclosure = "\"";
        format.AlwaysEnclose = false;
    }
    return format;
}

void AppendCSVCell(std::string& AOut, std::string_view ACell, const TCSVFormat& AFormat)
{
    std::string cleaned;
    if (std::any_of(ACell.begin(), ACell.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F || b == 0xC2;
        })) {
        AppendWithoutControls(cleaned, ACell);
        ACell = cleaned;
    }
    // A lone CR or LF splits the record for every reader, so either encloses.
    const bool enclose = AFormat.AlwaysEnclose || ContainsAny(ACell, AFormat.Enclosure) ||
                         ContainsAny(ACell, AFormat.Separator) ||
                         ACell.find_first_of("\r\n") != std::string_view::npos;
    if (!enclose) {
        AOut.append(ACell);
        return;
    }
    AOut.append(AFormat.Enclosure);
    const std::string_view e = AFormat.Enclosure;
    std::size_t start = 0;
    for (std::size_t hit = ACell.find(e); hit != std::string_view::npos; hit = ACell.find(e, start)) {
        AOut.append(ACell.substr(start, hit - start + e.size()));
        AOut.append(e);
        start = hit + e.size();
    }
    AOut.append(ACell.substr(start));
    AOut.append(AFormat.Enclosure);
}

void AppendCSVRow(std::string& AOut, const TStrArray& ACells, const TCSVFormat& AFormat)
{
    for (std::size_t i = 0; i < ACells.size(); ++i) {
        if (i > 0)
            AOut.append(AFormat.Separator);
        AppendCSVCell(AOut, ACells[i], AFormat);
    }
    AOut += "\r\n";
}

void AppendEscapedHTML(std::string& AOut, std::string_view AText)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < AText.size();) {
        const unsigned char c = static_cast<unsigned char>(AText[i]);
        const char* entity = nullptr;
        std::size_t len = 1;
        switch (c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default:
            if (c >= 0x80) {
                // Control characters U+0080-U+009F and noncharacters are dropped.
                const char32_t code = Utf8DecodeAt(AText, i, len);
                if (len > 1 && (code <= 0x9F || IsNonCharacter(code)))
                    break;
                i += len;
                continue;
            }
            if (ControlCharLength(AText, i) == 0 || IsLineOrTab(AText[i])) {
                ++i;
                continue;
            }
            break;
        }
        AOut.append(AText.substr(plain, i - plain));
        if (entity)
            AOut.append(entity);
        i += len;
        plain = i;
    }
    AOut.append(AText.substr(plain));
}

std::string EscapeHTML(std::string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    AppendEscapedHTML(out, AText);
    return out;
}

std::string CleanStyleValue(std::string_view AText)
{
    std::string out;
    for (const char c : AText) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '<' || c == '>' || b < 0x20 || b == 0x7F)
            continue;
        out += c;
    }
    return out;
}

std::string FilePathToURL(std::string_view APath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char c : APath) {
        const unsigned char b = static_cast<unsigned char>(c);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                          b == '.' || b == '_' || b == '~' || b == '/';
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}
