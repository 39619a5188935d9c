/*
 * Turns the panel's markup into a flat layout that is used for painting, sizing and mouse
 * handling. TMarkupLayouter walks the text once and splits it at each "<...>" pair. The text
 * between tags is word-wrapped into draw steps through FitPrefix and the measurer of the current
 * style. Each tag changes the pen, style, colour or line limits, or opens or closes a link or hint
 * area. THTMLPanel::Render builds per-style measurers in the panel font and calls LayoutMarkup.
 * paintEvent stores its layout in FLayout, and the mouse handlers hit-test the Links and Hints of
 * that stored layout.
 */
#include "controls/HTMLPanel.h"

#include "controls/KelControlHelpers.h"
#include "controls/KelQtColors.h"
#include "foundation/KelBasic.h"
#include "foundation/KelColors.h"
#include "foundation/KelRegEx.h"
#include "foundation/KelUnicode.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace {

// Qt's largest widget size: a content height beyond it cannot be shown.
constexpr std::int64_t kMaxContentHeight = 16777215;

// Narrows 64-bit layout coordinates to the int32 of draw steps and rectangles; a pen at
// 5,000,000,000 becomes 1,073,741,824.
std::int32_t Clamp32(std::int64_t AValue)
{
    // Far enough inside the 32-bit range that rectangle arithmetic cannot overflow.
    constexpr std::int64_t kLimit = 1 << 30;
    return static_cast<std::int32_t>(std::clamp(AValue, -kLimit, kLimit));
}

// Control characters and the space (bytes 0 to 32) are blank; UTF-8 lead and continuation bytes
// are all 128 or more, so a multibyte character is never blank.
bool IsBlank(char AChar)
{
    return static_cast<unsigned char>(AChar) < 33;
}

std::string_view TrimLeftBlanks(std::string_view AText)
{
    std::size_t i = 0;
    while (i < AText.size() && IsBlank(AText[i]))
        ++i;
    return AText.substr(i);
}

// True for empty text as well, so DrawPiece drops an empty piece without adding a step.
bool AllBlank(std::string_view AText)
{
    return std::all_of(AText.begin(), AText.end(), IsBlank);
}

// Bytes of the longest prefix of whole characters that fits at AX, that is
// AX + width < ALimit. Prefix widths are probed at doubling lengths from
// AFirstProbe characters and then bisected, so a long text costs O(n log n)
// measuring, not O(n^2).
std::size_t FitPrefix(std::string_view AText, std::int64_t AX, std::int64_t ALimit, const TTextMeasurer& AMeasurer,
                      std::size_t AFirstProbe = 1)
{
    std::vector<std::size_t> ends; // byte end of character k
    std::size_t pos = 0;
    // ensure decodes characters until ACount ends are known or the text runs out, and reports
    // whether ACount was reached. A zero sequence length still advances one byte, so malformed
    // UTF-8 cannot stall the loop, and min keeps a truncated last sequence from ending past the
    // text.
    const auto ensure = [&](std::size_t ACount) {
        while (ends.size() < ACount && pos < AText.size()) {
            pos += std::max<std::size_t>(1, Utf8SeqLen(AText, pos));
            ends.push_back(std::min(pos, AText.size()));
        }
        return ends.size() >= ACount;
    };
    // fits measures the whole prefix from the start, so AChars must be between 1 and ends.size().
    const auto fits = [&](std::size_t AChars) {
        return AX + AMeasurer.TextWidth(AText.substr(0, ends[AChars - 1])) < ALimit;
    };
    // good is the longest character count known to fit and bad the shortest known not to fit; bad
    // stays 0 while none is known.
    std::size_t good = 0;
    std::size_t bad = 0;
    // With AFirstProbe 5 the probes are 5, 10, 20 and so on. When the text holds fewer characters
    // than a probe, the probe shrinks to the text's full length: for 12 characters, probes 1, 2, 4
    // and 8 fit, 16 becomes 12, and 12 either fits (good 12) or becomes bad for bisection.
    for (std::size_t probe = std::max<std::size_t>(AFirstProbe, 1);; probe *= 2) {
        const bool complete = ensure(probe);
        if (!complete)
            probe = ends.size();
        // Reached for an empty text (probe 0), or when the shortened probe equals one already
        // proved, e.g. 8 characters after probe 8 fitted.
        if (probe <= good)
            break;
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
        if (!complete)
            break;
    }
    // Bisection keeps good fitting and bad not fitting; good 4 and bad 8 try 6, then 5 or 7, and
    // end with bad = good + 1.
    if (bad > 0) {
        while (bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (fits(middle))
                good = middle;
            else
                bad = middle;
        }
    }
    // When no character fits the result is 0 bytes, so callers must handle a first character wider
    // than the space left.
    return good == 0 ? 0 : ends[good - 1];
}

// Holds the pen position, style, colour, line limits and open link and hint state for one pass
// over the markup; the metrics, measurer and picture resolver it references must outlive it.
class TMarkupLayouter {
public:
    TMarkupLayouter(const THTMLPanelMetrics& AMetrics, std::uint8_t AStyle, const QColor& ALinkColor,
                    const THTMLMeasurerOfStyle& AMeasurer, const THTMLPictureResolver& APictures,
                    std::int64_t& ARememberedX, std::int64_t& ARememberedY)
        : FMetrics(AMetrics), FLinkColor(ALinkColor), FMeasurer(AMeasurer), FPictures(APictures),
          FRememberedX(ARememberedX), FRememberedY(ARememberedY), FStyle(AStyle)
    {
        // The line advance is the height of sample text in the starting style plus LineHeight; it
        // is fixed for the pass, so later style tags do not change line spacing.
        FLineAdvance = static_cast<std::int64_t>(Measurer().TextHeight("Wg")) + AMetrics.LineHeight;
        // Padding 4, PaddingLeft 2 and StartX 10 put the line start, and the pen, at x 16.
        FLineStart = std::int64_t{AMetrics.Padding} + AMetrics.PaddingLeft + AMetrics.StartX;
        FX = FLineStart;
        FY = std::int64_t{AMetrics.Padding} + AMetrics.PaddingTop + AMetrics.StartY;
        FLowestY = FY;
        // FContentRight is the padded right edge; FRightLimit, the edge text must stay left of, is
        // that minus EndX, and <column>, <setendx> and </column> change it.
        FContentRight = std::int64_t{AMetrics.Width} - AMetrics.Padding - AMetrics.PaddingRight;
        FRightLimit = FContentRight - AMetrics.EndX;
    }

    // Each iteration draws the text before the next "<", then applies the tag up to the first ">"
    // after it; a ">" with no "<" before it is ordinary text. FLowestY keeps the deepest pen y
    // seen after any tag, so a <sety> or <movey> that moves back up cannot shrink the height.
    THTMLLayout Run(std::string_view AHTML)
    {
        std::size_t pos = 0;
        while (true) {
            const std::size_t open = AHTML.find('<', pos);
            const std::size_t close = open == std::string_view::npos ? open : AHTML.find('>', open);
            // A "<" without ">" is text like the rest: drawn, and the markup ends.
            if (close == std::string_view::npos) {
                DrawPiece(AHTML.substr(pos));
                break;
            }
            DrawPiece(AHTML.substr(pos, open - pos));
            ApplyTag(AHTML.substr(open, close - open + 1));
            pos = close + 1;
            FLowestY = std::max(FLowestY, FY);
        }
        FY = std::max(FY, FLowestY);
        // y is the top of the current line, so one more advance reaches its bottom before the
        // bottom paddings are added; y 40, advance 16, Padding 4 and PaddingBottom 2 give 62.
        const std::int64_t height = FY + FLineAdvance + FMetrics.Padding + FMetrics.PaddingBottom;
        // A large negative <sety> can give a height of 0, which heightForWidth and sizeHint
        // replace with their fallback.
        FLayout.ContentHeight = static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, kMaxContentHeight));
        return std::move(FLayout);
    }

private:
    // Looked up for the current style on every call, so widths follow the style set by the latest
    // tag.
    const TTextMeasurer& Measurer() const { return FMeasurer(FStyle); }
    std::int64_t Width(std::string_view AText) const { return Measurer().TextWidth(AText); }
    // True only when the whole text stays left of FRightLimit when it starts at the current pen x.
    bool Fits(std::string_view AText) const
    {
        return FitPrefix(AText, FX, FRightLimit, Measurer()) == AText.size();
    }

    // Records the text at the pen without moving it; callers advance FX by its width themselves. A
    // colour is stored only while a <col> or link colour is active; otherwise the painter uses the
    // panel's text colour.
    void AddText(std::string_view AText)
    {
        THTMLDrawStep step;
        step.X = Clamp32(FX);
        step.Y = Clamp32(FY);
        step.Text = std::string(AText);
        step.Style = FStyle;
        step.DefaultColor = !FColor.has_value();
        if (FColor)
            step.Color = *FColor;
        FLayout.Steps.push_back(std::move(step));
    }

    // An open link or hint restarts its area at the new line start, so the finished area begins on
    // the line where it ends.
    void NewLine()
    {
        FX = FLineStart;
        FY += FLineAdvance;
        if (FLinkOpen)
            FLinkStart = {FX, FY};
        if (FHintOpen)
            FHintStart = {FX, FY};
    }

    // First, when the pen is past the line start and the first word (leading blanks dropped, up to
    // and including its first space) would overflow, the line breaks before it and the piece loses
    // its leading blanks. Then the piece is drawn whole if it fits, or split line by line.
    void DrawPiece(std::string_view APiece)
    {
        if (FX > FLineStart) {
            const std::string_view stripped = TrimLeftBlanks(APiece);
            const std::size_t space = stripped.find(' ');
            const std::string_view word = space == std::string_view::npos ? stripped : stripped.substr(0, space + 1);
            if (!word.empty() && !Fits(word)) {
                NewLine();
                APiece = stripped;
            }
        }
        // A piece of only blanks, or an empty one, adds no step and leaves the pen where it is.
        if (AllBlank(APiece))
            return;
        if (Fits(APiece)) {
            AddText(APiece);
            FX += Width(APiece);
            return;
        }
        std::string_view rest = APiece;
        std::size_t lineChars = 1; // the last line's length: a good first probe for the next
        while (!rest.empty()) {
            // Probing starts at the previous line's length, so later lines of a long piece need
            // few extra measurements.
            const std::size_t fitting = FitPrefix(rest, FX, FRightLimit, Measurer(), lineChars);
            // What is left after a line is drawn whole when it fits.
            if (fitting == rest.size()) {
                AddText(rest);
                FX += Width(rest);
                break;
            }
            // Break before a space or a character above U+2710 (CJK and similar
            // scripts break between characters), also before the character that
            // no longer fits; a break at 0 does not count.
            std::size_t cut = 0;
            std::size_t chars = 0;
            // Walks whole characters up to and including the one at byte offset fitting, counting
            // them in chars. For "ab cd ef" with 5 bytes fitting, breaks are found before offsets
            // 2 and 5, so the line is "ab cd", the rest " ef" becomes "ef", and chars is 6.
            for (std::size_t i = 0; i <= fitting && i < rest.size(); ++chars) {
                std::size_t length = 1;
                const char32_t code = Utf8DecodeAt(rest, i, length);
                if (i > 0 && (rest[i] == ' ' || code > 10000))
                    cut = i;
                i += std::max<std::size_t>(length, 1);
            }
            // Six characters walked give a next first probe of 5; the result is at least 1.
            lineChars = std::max<std::size_t>(chars, 2) - 1;
            // With no space or wide character in the fitting part, the line is cut at the fitting
            // prefix, inside a word.
            if (cut == 0)
                cut = fitting;
            std::string_view line = rest;
            if (cut > 0) {
                line = rest.substr(0, cut);
                rest = rest.substr(cut);
            } else {
                // Not even one character fits: the line overflows and ends the piece.
                rest = {};
            }
            AddText(line);
            NewLine();
            // Blanks at the start of the next line are dropped; a rest of only blanks ends the
            // loop.
            rest = TrimLeftBlanks(rest);
        }
    }

    // The argument of "<name=ARG>", at least one character long.
    static std::optional<std::string_view> Argument(std::string_view ATag, std::string_view APrefix)
    {
        // The tag must hold the prefix, at least one argument character and the closing ">";
        // "<a=>" fails here and, matching nothing else, is drawn as text.
        if (ATag.size() < APrefix.size() + 2 || !ATag.starts_with(APrefix))
            return std::nullopt;
        // Everything between the prefix and the last character, which is the ">" that Run cut the
        // tag at.
        return ATag.substr(APrefix.size(), ATag.size() - APrefix.size() - 1);
    }
    // AMatched is set whenever the prefix matched, even when TryStrToInt32 rejects the argument,
    // so such a tag is consumed and ignored instead of drawn.
    static std::optional<std::int32_t> Number(std::string_view ATag, std::string_view APrefix, bool& AMatched)
    {
        const auto argument = Argument(ATag, APrefix);
        AMatched = argument.has_value();
        std::int32_t value = 0;
        if (argument && TryStrToInt32(*argument, value))
            return value;
        return std::nullopt;
    }

    // Three digits double each one, so "f80" becomes "ff8800" before HexToColorDef reads it; when
    // it gives back kInvalid, the current colour is kept.
    void ApplyColorTag(std::string_view ADigits)
    {
        std::string digits(ADigits);
        if (digits.size() == 3)
            digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        // No colour has bits in the highest byte: that value marks "not a colour".
        constexpr TColor kInvalid = 0xFFFFFFFF;
        const TColor color = HexToColorDef(digits, kInvalid);
        if (color != kInvalid)
            FColor = ToQColor(color);
    }

    // Tags are matched by exact text in a fixed order: styles, breaks, colour, links, hints,
    // number tags, column end, remembered position, then pictures. The first match wins, so letter
    // case and spaces inside a tag matter.
    void ApplyTag(std::string_view ATag)
    {
        struct TStyleTag {
            std::string_view On, Off;
            std::uint8_t Bit;
        };
        static constexpr TStyleTag kStyles[] = {{"<b>", "</b>", htmlBold},
                                                {"<i>", "</i>", htmlItalic},
                                                {"<u>", "</u>", htmlUnderline},
                                                {"<s>", "</s>", htmlStrikeOut}};
        // Style tags set or clear one bit and do not count: "<b><b>x</b>" leaves bold off after
        // the single close.
        for (const auto& s : kStyles) {
            if (ATag == s.On) {
                FStyle |= s.Bit;
                return;
            }
            if (ATag == s.Off) {
                FStyle &= static_cast<std::uint8_t>(~s.Bit);
                return;
            }
        }
        // <p> and <p2> add their paragraph heights on top of the line advance; <br> adds nothing
        // more.
        if (ATag == "<p>" || ATag == "<p2>" || ATag == "<br>") {
            FX = FLineStart;
            FY += FLineAdvance +
                  (ATag == "<p>" ? FMetrics.ParagraphHeight : ATag == "<p2>" ? FMetrics.ParagraphHeight2 : 0);
            return;
        }
        // Only "<col=" with exactly 3 or 6 characters and ">" (sizes 9 and 12) counts; any other
        // <col=...> falls through and is drawn as text.
        if (ATag.starts_with("<col=") && (ATag.size() == 12 || ATag.size() == 9)) {
            ApplyColorTag(ATag.substr(5, ATag.size() - 6));
            return;
        }
        // Returns to the panel's text colour, not to an earlier <col>, so colours do not nest.
        if (ATag == "</col>") {
            FColor.reset();
            return;
        }
        // A second <a=...> before </a> overwrites the target and start, and saves the link colour
        // as the colour to restore.
        if (const auto target = Argument(ATag, "<a=")) {
            FSavedColor = FColor;
            FColor = FLinkColor;
            FLinkTarget = std::string(*target);
            FLinkStart = {FX, FY};
            FLinkOpen = true;
            return;
        }
        if (ATag == "</a>" && FLinkOpen) {
            FColor = FSavedColor;
            // The area runs from the start point to the pen's x and to the bottom of the current
            // line.
            FLayout.Links.push_back({FLinkTarget, AreaTo(FLinkStart)});
            FLinkOpen = false;
            return;
        }
        if (const auto text = Argument(ATag, "<hint=")) {
            FHintText = std::string(*text);
            FHintStart = {FX, FY};
            FHintOpen = true;
            return;
        }
        if (ATag == "</hint>" && FHintOpen) {
            FLayout.Hints.push_back({FHintText, AreaTo(FHintStart)});
            FHintOpen = false;
            // Once any hint closes, ShowHint stays set for this layout, and RenderMarkup turns
            // tooltips on.
            FLayout.ShowHint = true;
            return;
        }
        if (ApplyNumberTag(ATag))
            return;
        // Goes back to the padded content edge, so any EndX is dropped as well.
        if (ATag == "</column>") {
            FRightLimit = FContentRight;
            return;
        }
        // The coordinate goes into the caller's variables, which outlive this pass and are shared
        // by later renderings.
        if (ATag == "<remx>" || ATag == "<remy>") {
            (ATag == "<remx>" ? FRememberedX : FRememberedY) = ATag == "<remx>" ? FX : FY;
            return;
        }
        // The pen jumps to a coordinate remembered in this or an earlier rendering; it is 0 until
        // something was remembered.
        if (ATag == "<setremx>" || ATag == "<setremy>") {
            (ATag == "<setremx>" ? FX : FY) = ATag == "<setremx>" ? FRememberedX : FRememberedY;
            return;
        }
        if (const auto argument = Argument(ATag, "<img=")) {
            DrawPicture(std::string(*argument));
            return;
        }
        // Unknown tags, and closing tags with nothing open, are shown as they are.
        AddText(ATag);
        FX += Width(ATag);
    }

    // <setx=> and <sety=> are absolute panel coordinates, not offset by padding; <column=> counts
    // from the line start and <setendx=> from the right content edge. With line start 16,
    // <column=200> keeps text left of x 216.
    bool ApplyNumberTag(std::string_view ATag)
    {
        bool matched = false;
        if (const auto n = Number(ATag, "<setx=", matched); matched) {
            if (n)
                FX = *n;
            return true;
        }
        if (const auto n = Number(ATag, "<sety=", matched); matched) {
            if (n)
                FY = *n;
            return true;
        }
        if (const auto n = Number(ATag, "<movex=", matched); matched) {
            if (n)
                FX += *n;
            return true;
        }
        if (const auto n = Number(ATag, "<movey=", matched); matched) {
            if (n)
                FY += *n;
            return true;
        }
        if (const auto n = Number(ATag, "<column=", matched); matched) {
            if (n)
                FRightLimit = FLineStart + *n;
            return true;
        }
        // The new margin replaces StartX for the following lines, and the pen moves there even
        // when the number is rejected.
        if (const auto n = Number(ATag, "<setstartx=", matched); matched) {
            if (n)
                FLineStart = std::int64_t{FMetrics.Padding} + FMetrics.PaddingLeft + *n;
            FX = FLineStart;
            return true;
        }
        if (const auto n = Number(ATag, "<setendx=", matched); matched) {
            if (n)
                FRightLimit = FContentRight - *n;
            return true;
        }
        return false;
    }

    // The picture's top-left is at the pen. y moves down by the picture height less one advance,
    // so the next line break lands just below it: height 40 and advance 16 add 24, and the break
    // adds 16 more. Without a resolver, or with a null picture, nothing happens.
    void DrawPicture(const std::string& AArgument)
    {
        if (!FPictures)
            return;
        const QPixmap picture = FPictures(AArgument);
        if (picture.isNull())
            return;
        THTMLDrawStep step;
        step.X = Clamp32(FX);
        step.Y = Clamp32(FY);
        step.Picture = picture;
        FLayout.Steps.push_back(std::move(step));
        FY += picture.height() - FLineAdvance;
        FX += picture.width();
    }

    // Start (16, 20) with the pen at x 80 and y 36 and advance 16 gives left 16, top 20, right 80
    // and bottom 52.
    THTMLRect AreaTo(const std::pair<std::int64_t, std::int64_t>& AStart) const
    {
        return {Clamp32(AStart.first), Clamp32(AStart.second), Clamp32(FX), Clamp32(FY + FLineAdvance)};
    }

    const THTMLPanelMetrics& FMetrics;
    QColor FLinkColor;
    const THTMLMeasurerOfStyle& FMeasurer;
    const THTMLPictureResolver& FPictures;
    // The caller's remembered pen, read and written by the remembered-position tags.
    std::int64_t& FRememberedX;
    std::int64_t& FRememberedY;
    // Current style bits, starting at the style passed in.
    std::uint8_t FStyle;
    std::optional<QColor> FColor; // empty: the panel's text colour
    // The colour active when the latest link opened, restored by </a>.
    std::optional<QColor> FSavedColor;
    std::int64_t FLineAdvance = 0;
    std::int64_t FLineStart = 0;
    std::int64_t FX = 0;
    std::int64_t FY = 0;
    std::int64_t FLowestY = 0;
    std::int64_t FContentRight = 0;
    std::int64_t FRightLimit = 0;
    bool FLinkOpen = false;
    std::string FLinkTarget;
    std::pair<std::int64_t, std::int64_t> FLinkStart;
    bool FHintOpen = false;
    std::string FHintText;
    std::pair<std::int64_t, std::int64_t> FHintStart;
    THTMLLayout FLayout;
};

// Created on first use; while it is empty, mouseReleaseEvent opens links through QDesktopServices.
THTMLPanelURLOpener& Opener()
{
    static THTMLPanelURLOpener opener;
    return opener;
}

} // namespace

// The layouter is a temporary that lives until Run returns, so the referenced arguments only need
// to outlive this call.
THTMLLayout LayoutMarkup(std::string_view AHTML, const THTMLPanelMetrics& AMetrics, std::uint8_t AStartStyle,
                         const QColor& ALinkColor, const THTMLMeasurerOfStyle& AMeasurer,
                         const THTMLPictureResolver& APictures, std::int64_t& ARememberedX,
                         std::int64_t& ARememberedY)
{
    return TMarkupLayouter(AMetrics, AStartStyle, ALinkColor, AMeasurer, APictures, ARememberedX, ARememberedY)
        .Run(AHTML);
}

// Each CR LF pair becomes "<p>"; a lone CR or LF is kept.
std::string ConvertAutoMarkup(std::string_view AText, bool AAutoCreateLineBreaks, bool AAutoCreateLinks)
{
    std::string text(AText);
    // A text that trips the expression limits stays as it is.
    try {
        if (AAutoCreateLineBreaks)
            text = RegExReplaceAll(text, "\r\n", "<p>");
        if (AAutoCreateLinks) {
            // An address is lowercase letters, digits, dots and hyphens, a dot with a 2 to 4
            // letter ending, a slash and a path of the same characters. The four patterns need a
            // space before it and ". ", a final ".", a space or the text end after it; an address
            // at the very start of the text is not linked.
            static constexpr std::string_view kAddress = "([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)";
            const std::string address(kAddress);
            text = RegExReplaceAll(text, " " + address + "\\. ", " <a=$1>$1</a>\\. ");
            text = RegExReplaceAll(text, " " + address + "\\.$", " <a=$1>$1</a>\\.");
            text = RegExReplaceAll(text, " " + address + " ", " <a=$1>$1</a> ");
            text = RegExReplaceAll(text, " " + address + "$", " <a=$1>$1</a>");
        }
    } catch (const std::exception&) {
        return std::string(AText);
    }
    return text;
}

std::string HTMLPanelLinkURL(std::string_view ATarget, std::string_view AURLAppendix,
                             std::string_view AAppendixForURLPart)
{
    std::string url;
    // A target that already names its scheme is kept as it is.
    if (ATarget.starts_with("http://") || ATarget.starts_with("https://"))
        url = std::string(ATarget);
    else if (ATarget.starts_with("es.") || ATarget.starts_with("fr.") || ATarget.starts_with("www."))
        url = "http://" + std::string(ATarget);
    else
        url = "http://www." + std::string(ATarget);
    if (!AAppendixForURLPart.empty() &&
        Utf8LowerCase(url).find(Utf8LowerCase(AAppendixForURLPart)) != std::string::npos)
        url += AURLAppendix;
    return url;
}

// Returns the previous opener, which can be passed back to restore it; an empty function restores
// desktop handling.
THTMLPanelURLOpener SetHTMLPanelURLOpener(THTMLPanelURLOpener AOpener)
{
    THTMLPanelURLOpener previous = std::move(Opener());
    Opener() = std::move(AOpener);
    return previous;
}

// --- widget -----------------------------------------------------------------

THTMLPanel::THTMLPanel(QWidget* AParent) : QWidget(AParent)
{
    // 250 by 50 are also the numbers sizeHint falls back on.
    resize(250, 50);
    // Move events then arrive without a pressed button, as the hint tooltips and link cursor need.
    setMouseTracking(true);
}

// The automatic markup is applied once, here, so changing AutoCreateLinks or AutoCreateLineBreaks
// affects only the next SetHTML; HTML returns the converted text.
void THTMLPanel::SetHTML(std::string_view AValue)
{
    FHTML = AutoCreateLinks || AutoCreateLineBreaks ? ConvertAutoMarkup(AValue, AutoCreateLineBreaks, AutoCreateLinks)
                                                    : std::string(AValue);
    updateGeometry();
    update();
}

// With auto size on, layouts ask heightForWidth, so the panel height follows the rendered content
// at each width.
void THTMLPanel::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(AValue);
    setSizePolicy(policy);
    updateGeometry();
}

// A number of 0 or more is only an index into Images and is never looked up by name; any other
// argument is a name. With no entry, or an entry without a graphic, the resource of that name
// under ":/pictures/" is read, and in a BMP the TransparentColorBitmapRes pixels are masked out.
QPixmap THTMLPanel::Picture(const std::string& AArgument) const
{
    std::int32_t index = -1;
    const THTMLPanelImage* entry = nullptr;
    if (TryStrToInt32(AArgument, index) && index >= 0) {
        if (static_cast<std::size_t>(index) < Images.size())
            entry = &Images[static_cast<std::size_t>(index)];
    } else {
        const auto found = std::find_if(Images.begin(), Images.end(),
                                        [&AArgument](const THTMLPanelImage& AImage) { return AImage.Name == AArgument; });
        if (found != Images.end())
            entry = &*found;
    }
    if (entry && !entry->Graphic.isNull())
        return entry->Graphic;
    // The program's pictures; one that cannot be read is skipped.
    QImageReader reader(QStringLiteral(":/pictures/") + ToQ(AArgument));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QPixmap picture = QPixmap::fromImage(image);
    if (reader.format() == "bmp" && TransparentColorBitmapRes.isValid())
        picture.setMask(picture.createMaskFromColor(TransparentColorBitmapRes, Qt::MaskInColor));
    return picture;
}

// Up to 16 measurers, one per combination of the four style bits, are built on first use within
// this call. Tags toggle bits relative to the font's own style, so with a bold panel font, text
// after </b> is drawn regular.
THTMLLayout THTMLPanel::Render(std::int32_t AWidth) const
{
    // Measured in the panel's own font, as it is painted; every rendering
    // starts from that font's style.
    std::array<std::unique_ptr<TFontTextMeasurer>, 16> measurers;
    const auto measurer = [this, &measurers](std::uint8_t AStyle) -> const TTextMeasurer& {
        auto& slot = measurers[AStyle & 15];
        if (!slot) {
            QFont styled = font();
            styled.setBold(AStyle & htmlBold);
            styled.setItalic(AStyle & htmlItalic);
            styled.setUnderline(AStyle & htmlUnderline);
            styled.setStrikeOut(AStyle & htmlStrikeOut);
            slot = std::make_unique<TFontTextMeasurer>(styled);
        }
        return *slot;
    };
    const QFont& own = font();
    const std::uint8_t start = (own.bold() ? htmlBold : 0) | (own.italic() ? htmlItalic : 0) |
                               (own.underline() ? htmlUnderline : 0) | (own.strikeOut() ? htmlStrikeOut : 0);
    const THTMLPictureResolver pictures = [this](const std::string& AArgument) { return Picture(AArgument); };
    // A copy, so a rendering's width never changes the stored Metrics.
    THTMLPanelMetrics metrics = Metrics;
    metrics.Width = AWidth;
    return LayoutMarkup(FHTML, metrics, start, LinkColor, measurer, pictures, FRememberedX, FRememberedY);
}

// Only this path stores a layout, so Layout, ContentHeight and the mouse handlers see the last
// paint or explicit RenderMarkup, not sizing renders.
const THTMLLayout& THTMLPanel::RenderMarkup(std::int32_t AWidth)
{
    FLayout = Render(AWidth);
    // Tooltips are turned on when a hint exists and are never turned off here.
    if (FLayout.ShowHint)
        setAttribute(Qt::WA_AlwaysShowToolTips, true);
    return FLayout;
}

// A zero height falls back to QWidget's answer.
int THTMLPanel::heightForWidth(int AWidth) const
{
    const std::int32_t height = Render(AWidth).ContentHeight;
    return height > 0 ? height : QWidget::heightForWidth(AWidth);
}

// Width is always 250; the height comes from a full layout at the current width each time it is
// asked.
QSize THTMLPanel::sizeHint() const
{
    const std::int32_t height = Render(width()).ContentHeight;
    return QSize(250, height > 0 ? height : 50);
}

// The layout is redone at the current width before drawing, so hit areas match the screen. Y is
// the line top and drawText takes a baseline, so text is drawn at Y plus the ascent of its styled
// font.
void THTMLPanel::paintEvent(QPaintEvent*)
{
    RenderMarkup(width());
    QPainter painter(this);
    const QColor textColor = palette().color(QPalette::WindowText);
    for (const auto& step : FLayout.Steps) {
        if (!step.Picture.isNull()) {
            painter.drawPixmap(step.X, step.Y, step.Picture);
            continue;
        }
        QFont styled = font();
        styled.setBold(step.Style & htmlBold);
        styled.setItalic(step.Style & htmlItalic);
        styled.setUnderline(step.Style & htmlUnderline);
        styled.setStrikeOut(step.Style & htmlStrikeOut);
        painter.setFont(styled);
        // Default-coloured steps take the palette's WindowText at paint time.
        painter.setPen(step.DefaultColor ? textColor : step.Color);
        painter.drawText(QPoint(step.X, step.Y + QFontMetrics(styled).ascent()), ToQ(step.Text));
    }
}

// Only the first link containing the point counts; a link whose URL is rejected still ends the
// search.
void THTMLPanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint point = AEvent->position().toPoint();
    for (const auto& link : FLayout.Links) {
        if (!link.Rect.Contains(point.x(), point.y()))
            continue;
        // Strict parsing makes malformed addresses invalid, and those are ignored below.
        const QUrl url(ToQ(HTMLPanelLinkURL(link.Text, URLAppendix, URLAppendixForURLPart)), QUrl::StrictMode);
        // Only web addresses leave the program.
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
            if (Opener())
                Opener()(url);
            else
                QDesktopServices::openUrl(url);
        }
        return;
    }
}

// Where hint areas overlap, the last one in the list wins; outside every hint the tooltip is built
// from empty text.
void THTMLPanel::mouseMoveEvent(QMouseEvent* AEvent)
{
    QWidget::mouseMoveEvent(AEvent);
    const QPoint point = AEvent->position().toPoint();
    std::string hint;
    for (const auto& area : FLayout.Hints)
        if (area.Rect.Contains(point.x(), point.y()))
            hint = area.Text;
    setToolTip(PlainToolTip(hint));
    const bool overLink = std::any_of(FLayout.Links.begin(), FLayout.Links.end(),
                                      [&point](const THTMLArea& ALink) { return ALink.Rect.Contains(point.x(), point.y()); });
    // The cursor is unset only when it is not already an arrow, so moving over plain text does not
    // reset it on every move.
    if (overLink)
        setCursor(Qt::PointingHandCursor);
    else if (cursor().shape() != Qt::ArrowCursor)
        unsetCursor();
}
