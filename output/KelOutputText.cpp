#include "output/KelOutputText.h"

#include "foundation/KelUnicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The bytes written twice, two of each ASCII byte, for views of them.
constexpr std::array<char, 256> kDoubledBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t i = 0; i < 128; ++i)
        bytes[2 * i] = bytes[2 * i + 1] = static_cast<char>(i);
    return bytes;
}();

bool IsDoubled(const TTextRewrite& ARewrite, unsigned char AByte)
{
    return ARewrite.Doubled >= 0 && ARewrite.Doubled < 0x80 && static_cast<std::int32_t>(AByte) == ARewrite.Doubled;
}

// Bytes a rule may write otherwise, looked at one by one: controls, DEL,
// the lead byte of C1 controls, the bytes doubled, HTML's markup and the
// lead bytes of noncharacters. Every other byte is written as it is, a
// character or a part of one.
bool IsLookedAt(const TTextRewrite& ARewrite, unsigned char AByte)
{
    if (AByte < 0x20 || AByte == 0x7F || AByte == 0xC2 || IsDoubled(ARewrite, AByte))
        return true;
    return ARewrite.Kind == trEscapedHTML &&
           (AByte == '&' || AByte == '<' || AByte == '>' || AByte == '"' || AByte == 0xEF || AByte >= 0xF0);
}

// Where the bytes from APos on that ARewrite writes as they are end, looked
// at eight at a time (a cell can be megabytes); it stops soon after ALimit.
std::size_t UntouchedEnd(const TTextRewrite& ARewrite, std::string_view AText, std::size_t APos, std::size_t ALimit)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Some byte of AWord is AByte (or one before it is: looked at one by one then).
    const auto holds = [](std::uint64_t AWord, unsigned char AByte) {
        const std::uint64_t word = AWord ^ (kOnes * AByte);
        return ((word - kOnes) & ~word & kHighs) != 0;
    };
    const bool html = ARewrite.Kind == trEscapedHTML;
    const bool doubled = ARewrite.Doubled >= 0x20 && ARewrite.Doubled < 0x80;
    std::size_t i = APos;
    for (; i + 8 <= AText.size() && i < ALimit; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, AText.data() + i, 8);
        // Some byte below 0x20.
        if (((word - kOnes * 0x20) & ~word & kHighs) != 0 || holds(word, 0x7F) || holds(word, 0xC2))
            break;
        if (doubled && holds(word, static_cast<unsigned char>(ARewrite.Doubled)))
            break;
        // The lead bytes from F0 up have their high four bits set.
        if (html && (holds(word, '&') || holds(word, '<') || holds(word, '>') || holds(word, '"') ||
                     holds(word, 0xEF) || holds(word & 0xF0F0F0F0F0F0F0F0ULL, 0xF0)))
            break;
    }
    while (i < AText.size() && i < ALimit && !IsLookedAt(ARewrite, static_cast<unsigned char>(AText[i])))
        ++i;
    return i;
}

// The character at APos: its bytes, and what ARewrite writes for it (ASame:
// those bytes as they are).
std::size_t RewriteCharAt(const TTextRewrite& ARewrite, std::string_view AText, std::size_t APos,
                          std::string_view& AOut, bool& ASame)
{
    static constexpr std::string_view kBlank = " ";
    const auto c = static_cast<unsigned char>(AText[APos]);
    std::size_t len = 1;
    ASame = false;
    switch (ARewrite.Kind) {
    case trControlsAsBlanks:
        if (const std::size_t control = ControlCharLength(AText, APos)) {
            AOut = kBlank;
            return control;
        }
        break;
    case trWithoutControls:
        if (const std::size_t control = ControlCharLength(AText, APos); control != 0 && !IsLineOrTab(AText[APos])) {
            AOut = {};
            return control;
        }
        break;
    case trDIF:
        // A DIF string ends at its line.
        if (c == '\r' || c == '\n') {
            AOut = kBlank;
            return c == '\r' && APos + 1 < AText.size() && AText[APos + 1] == '\n' ? 2 : 1;
        }
        if (const std::size_t control = ControlCharLength(AText, APos); control != 0 && c != '\t') {
            AOut = {};
            return control;
        }
        break;
    case trEscapedHTML:
        switch (c) {
        case '&': AOut = "&amp;"; return 1;
        case '<': AOut = "&lt;"; return 1;
        case '>': AOut = "&gt;"; return 1;
        case '"': AOut = "&quot;"; return 1;
        default: break;
        }
        if (c >= 0x80) {
            // Control characters U+0080-U+009F and noncharacters are dropped.
            const char32_t code = Utf8DecodeAt(AText, APos, len);
            if (len > 1 && (code <= 0x9F || IsNonCharacter(code))) {
                AOut = {};
                return len;
            }
        } else if (ControlCharLength(AText, APos) != 0 && !IsLineOrTab(AText[APos])) {
            AOut = {};
            return 1;
        }
        break;
    }
    if (IsDoubled(ARewrite, c)) {
        AOut = std::string_view(kDoubledBytes.data() + 2 * c, 2);
        return 1;
    }
    AOut = AText.substr(APos, len);
    ASame = true;
    return len;
}

constexpr TTextRewrite kWithoutControls{trWithoutControls};

} // namespace

TRewriteStep RewriteStepAt(const TTextRewrite& ARewrite, std::string_view AText, std::size_t APos, std::size_t ALimit)
{
    std::size_t end = APos;
    while (end < AText.size()) {
        end = UntouchedEnd(ARewrite, AText, end, ALimit);
        // At least one character is a step.
        if (end >= AText.size() || (end >= ALimit && end > APos))
            break;
        std::string_view out;
        bool same = false;
        const std::size_t len = RewriteCharAt(ARewrite, AText, end, out, same);
        if (!same) {
            if (end > APos)
                break;
            return {APos + len, out, false};
        }
        end += len;
    }
    return {end, AText.substr(APos, end - APos), true};
}

void AppendRewritten(std::string& AOut, std::string_view AText, const TTextRewrite& ARewrite)
{
    // Most texts hold nothing a rule looks at: appended at once.
    std::size_t pos = UntouchedEnd(ARewrite, AText, 0, std::string_view::npos);
    AOut.append(AText.substr(0, pos));
    while (pos < AText.size()) {
        const TRewriteStep step = RewriteStepAt(ARewrite, AText, pos);
        AOut.append(step.Text);
        pos = step.End;
    }
}

std::size_t RewrittenWidth(const TTextRewrite& ARewrite, std::string_view AText)
{
    // Every character rewritten is a whole one of the text's walk (an ASCII
    // byte, a C1 control, a character HTML decodes), so its columns are its
    // share of the text's.
    auto width = static_cast<std::int64_t>(Utf8DisplayWidth(AText));
    for (std::size_t pos = 0; pos < AText.size();) {
        const TRewriteStep step = RewriteStepAt(ARewrite, AText, pos);
        if (!step.Same)
            width += static_cast<std::int64_t>(Utf8DisplayWidth(step.Text)) -
                     static_cast<std::int64_t>(Utf8DisplayWidth(AText.substr(pos, step.End - pos)));
        pos = step.End;
    }
    return static_cast<std::size_t>(std::max<std::int64_t>(0, width));
}

void AppendControlsAsBlanks(std::string& AOut, std::string_view AText)
{
    AppendRewritten(AOut, AText, {trControlsAsBlanks});
}

void AppendWithoutControls(std::string& AOut, std::string_view AText)
{
    AppendRewritten(AOut, AText, kWithoutControls);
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

namespace {

// Whether what ARewrite writes for AText holds ANeedle or AOther (either may
// be empty), looked for a few KiB at a time: a cell can be megabytes. Each
// piece keeps the end of the last that a needle may go on from.
bool RewrittenHolds(std::string_view AText, const TTextRewrite& ARewrite, std::string_view ANeedle,
                    std::string_view AOther)
{
    constexpr std::size_t kPiece = 4096;
    const std::size_t carried = std::max(ANeedle.size(), AOther.size());
    if (carried == 0)
        return false;
    const auto holds = [](std::string_view AWritten, std::string_view AFound) {
        return !AFound.empty() && AWritten.find(AFound) != std::string_view::npos;
    };
    std::string written;
    for (std::size_t pos = 0; pos < AText.size();) {
        const TRewriteStep step = RewriteStepAt(ARewrite, AText, pos, pos + kPiece);
        written.append(step.Text);
        pos = step.End;
        if (written.size() >= kPiece || pos >= AText.size()) {
            if (holds(written, ANeedle) || holds(written, AOther))
                return true;
            written.erase(0, written.size() - std::min(written.size(), carried - 1));
        }
    }
    return false;
}

} // namespace

bool CSVCellEnclosed(std::string_view ACell, const TCSVFormat& AFormat)
{
    // A lone CR or LF splits the record for every reader, so either encloses;
    // the rule keeps both.
    if (AFormat.AlwaysEnclose || ACell.find_first_of("\r\n") != std::string_view::npos)
        return true;
    // The rule looks at the cell without its controls. Dropping one can join
    // the bytes around it into a longer enclosure or separator: those are
    // looked for in the cell as the rule writes it; an ASCII byte in the cell.
    const auto oneAscii = [](std::string_view ANeedle) {
        return ANeedle.empty() || (ANeedle.size() == 1 && static_cast<unsigned char>(ANeedle[0]) < 0x80);
    };
    if (!oneAscii(AFormat.Enclosure) || !oneAscii(AFormat.Separator))
        return RewrittenHolds(ACell, kWithoutControls, AFormat.Enclosure, AFormat.Separator);
    const auto holds = [&](std::string_view ANeedle) {
        // A control byte is never left in the cleaned cell.
        return !ANeedle.empty() && RewriteStepAt(kWithoutControls, ANeedle, 0).Same &&
               ACell.find(ANeedle) != std::string_view::npos;
    };
    return holds(AFormat.Enclosure) || holds(AFormat.Separator);
}

bool CSVEnclosedRewrite(const TCSVFormat& AFormat, TTextRewrite& ARewrite)
{
    if (AFormat.Enclosure.size() != 1 || static_cast<unsigned char>(AFormat.Enclosure[0]) >= 0x80)
        return false;
    ARewrite = {trWithoutControls, static_cast<unsigned char>(AFormat.Enclosure[0])};
    return true;
}

void AppendCSVCellInLongEnclosure(std::string& AOut, std::string_view ACell, const TCSVFormat& AFormat)
{
    std::string cleaned;
    AppendRewritten(cleaned, ACell, kWithoutControls);
    const std::string_view text = cleaned;
    const std::string_view e = AFormat.Enclosure;
    AOut.append(e);
    std::size_t start = 0;
    for (std::size_t hit = e.empty() ? std::string_view::npos : text.find(e); hit != std::string_view::npos;
         hit = text.find(e, start)) {
        AOut.append(text.substr(start, hit - start + e.size()));
        AOut.append(e);
        start = hit + e.size();
    }
    AOut.append(text.substr(start));
    AOut.append(e);
}

namespace {

// One cell written into a text, as a row of the row writers.
class TOneCellRow {
public:
    TOneCellRow(std::string& AOut, std::string_view ACell) : FOut(AOut), FCell(ACell) {}
    std::string_view CellText(std::size_t) const { return FCell; }
    void Text(std::string_view AText) { FOut.append(AText); }
    void Cell(std::size_t, const TTextRewrite& ARewrite) { AppendRewritten(FOut, FCell, ARewrite); }

private:
    std::string& FOut;
    std::string_view FCell;
};

} // namespace

void AppendCSVCell(std::string& AOut, std::string_view ACell, const TCSVFormat& AFormat)
{
    TOneCellRow row(AOut, ACell);
    TellCSVCell(row, 0, AFormat);
}

void AppendCSVRow(std::string& AOut, const TStrArray& ACells, const TCSVFormat& AFormat)
{
    TTextRow row(AOut, ACells);
    TellCSVRow(row, ACells.size(), AFormat);
    AOut += "\r\n";
}

void AppendEscapedHTML(std::string& AOut, std::string_view AText)
{
    AppendRewritten(AOut, AText, {trEscapedHTML});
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
