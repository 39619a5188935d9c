#include "readers/KelDocDOM.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

struct THtmlEntity {
    std::string_view Name;
    std::string_view Value;
};

#include "readers/KelHtmlEntities.inc"

std::function<void(std::uint64_t)>& StopCheckSeam()
{
    static std::function<void(std::uint64_t)> seam;
    return seam;
}

std::size_t& OpenElementLimitSeam()
{
    static std::size_t limit = 0;
    return limit;
}

void TestStop(const std::atomic<bool>* AStop, std::uint64_t AProgress)
{
    if (StopCheckSeam())
        StopCheckSeam()(AProgress);
    if (AStop != nullptr && AStop->load(std::memory_order_relaxed))
        throw EReadCanceled("Reading the document was stopped");
}

// One step of a walk of ASteps nodes so far: every kDOMStopCheckSteps
// steps AStop is tested.
void StepWalkOf(const std::atomic<bool>* AStop, std::uint64_t& ASteps)
{
    if (++ASteps % kDOMStopCheckSteps == 0)
        TestStop(AStop, ASteps);
}

// Calls AVisit for ANode and every node below it in pre-order; AVisit returns
// false to skip a node's children.
template <typename TVisit>
void VisitPreOrder(const TDOMNode* ANode, TVisit&& AVisit)
{
    std::vector<const TDOMNode*> stack{ANode};
    while (!stack.empty()) {
        const TDOMNode* node = stack.back();
        stack.pop_back();
        if (!AVisit(node))
            continue;
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(*it);
    }
}

// The first node in document order that AMatch takes, below the nodes
// ADescend takes, AStop tested as the walk goes; nullptr when none.
template <class TMatch, class TDescend>
TDOMNode* FirstNodeWhere(const TDOMNode* ARoot, const std::atomic<bool>* AStop, TMatch&& AMatch,
                         TDescend&& ADescend)
{
    const TDOMNode* found = nullptr;
    std::uint64_t steps = 0;
    VisitPreOrder(ARoot, [&](const TDOMNode* ANode) {
        if (found != nullptr)
            return false;
        StepWalkOf(AStop, steps);
        if (AMatch(ANode)) {
            found = ANode;
            return false;
        }
        return ADescend(ANode);
    });
    return const_cast<TDOMNode*>(found);
}

// "<", the name, the attributes as name="value" after a blank each, AClose.
void AppendStartTag(std::string& AOut, std::string_view AName, const TKeyValueArrayObjItems& AAttributes,
                    std::string_view AClose)
{
    AOut += '<';
    AOut += AName;
    for (const TKeyValueArrayObjItem& item : AAttributes) {
        AOut += ' ';
        AOut += item.Key;
        AOut += "=\"";
        AOut += item.Value;
        AOut += '"';
    }
    AOut += AClose;
}

void AppendEndTag(std::string& AOut, std::string_view AName)
{
    AOut += "</";
    AOut += AName;
    AOut += '>';
}

// The trimmed inner markup of ANode as a number; ADefault without node or number.
std::int32_t NodeInt(const TDOMNode* ANode, std::int32_t ADefault, const std::atomic<bool>* AStop)
{
    std::int32_t value = 0;
    if (ANode == nullptr || !TryStrToInt32(Trim(ANode->GetInnerXML(AStop)), value))
        return ADefault;
    return value;
}

// "p:local" as prefix and local name; no colon: no prefix.
std::pair<std::string_view, std::string_view> SplitQName(std::string_view AName)
{
    const std::size_t colon = AName.find(':');
    if (colon == std::string_view::npos)
        return {std::string_view(), AName};
    return {AName.substr(0, colon), AName.substr(colon + 1)};
}

// Whether a name with prefix APrefix, bound to ABound (nullptr: bound
// nowhere), names the wanted namespace; AUsualPrefix stands in for an
// unbound prefix.
bool InNamespace(const std::string* ABound, std::string_view APrefix, std::string_view ANamespace,
                 std::string_view AUsualPrefix)
{
    return ABound != nullptr ? *ABound == ANamespace : APrefix == AUsualPrefix;
}

// The prefix an xmlns attribute declares ("" the default namespace); false
// for other attributes.
bool DeclaredPrefix(std::string_view AKey, std::string_view& APrefix)
{
    if (AKey == "xmlns") {
        // Empty, where a prefix would begin: the parse finds the
        // declaration again from it.
        APrefix = AKey.substr(AKey.size());
        return true;
    }
    if (AKey.size() > 6 && AKey.starts_with("xmlns:")) {
        APrefix = AKey.substr(6);
        return true;
    }
    return false;
}

// One past the first AClose at or after AFrom; the text's size when there
// is none (an unclosed comment, instruction or tag runs to the end).
std::size_t PastNext(std::string_view AText, std::size_t AFrom, std::string_view AClose)
{
    const std::size_t at = AText.find(AClose, AFrom);
    return at == std::string_view::npos ? AText.size() : at + AClose.size();
}

// --- Characters ---------------------------------------------------------------------

// Whether AText holds AWord at APos. A loop of its own: the compiler keeps
// it inline in the scans that call it once per character.
bool HasAt(std::string_view AText, std::size_t APos, std::string_view AWord)
{
    if (APos > AText.size() || AText.size() - APos < AWord.size())
        return false;
    for (std::size_t k = 0; k < AWord.size(); ++k)
        if (AText[APos + k] != AWord[k])
            return false;
    return true;
}

bool IsSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
}

bool IsAsciiAlpha(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsAsciiDigit(char C)
{
    return C >= '0' && C <= '9';
}

bool IsAsciiAlnum(char C)
{
    return IsAsciiAlpha(C) || IsAsciiDigit(C);
}

char LowerAscii(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// Whether AText holds the lower-case name ALowerName at APos in any letter
// case, followed by white space, "/" or ">". At the end of the text it is no
// end tag yet: "</title" there is text.
bool NameWithDelimiterAt(std::string_view AText, std::size_t APos, std::string_view ALowerName)
{
    if (APos > AText.size() || AText.size() - APos <= ALowerName.size())
        return false;
    for (std::size_t k = 0; k < ALowerName.size(); ++k)
        if (LowerAscii(AText[APos + k]) != ALowerName[k])
            return false;
    const char c = AText[APos + ALowerName.size()];
    return IsSpace(c) || c == '/' || c == '>';
}

// --- Character references -----------------------------------------------------------

// In every kind U+0000 becomes U+FFFD: HTML reads it so, and XML has no
// such character (a part that holds one anyway shows it as a browser would).
enum class TTextKind {
    // XML's five entities and numeric references.
    tkXmlText,
    // The same; white space characters written as such become blanks.
    tkXmlAttribute,
    // HTML's references.
    tkHtmlText,
    // The same, but a reference without ";" followed by a letter, a digit or
    // "=" is text.
    tkHtmlAttribute,
    // No references (HTML's raw text).
    tkHtmlRaw,
    // No references (XML's CDATA sections).
    tkXmlRaw,
};

// Windows-1252's characters for the numeric references 0x80-0x9F, as HTML
// reads them; 0 where the code stays.
constexpr char32_t kHtmlC1Replacements[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsXmlChar(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// A numeric reference at APos ("&#" already seen at APos - 2): its digits
// as a code point (capped above U+10FFFF) and the position after the
// digits; false without a digit.
bool ReadNumber(std::string_view AText, std::size_t& APos, char32_t& AValue)
{
    bool hex = false;
    std::size_t p = APos;
    if (p < AText.size() && (AText[p] == 'x' || AText[p] == 'X')) {
        hex = true;
        ++p;
    }
    const std::size_t digits = p;
    std::uint32_t value = 0;
    for (; p < AText.size(); ++p) {
        const int digit = hex ? HexDigit(AText[p]) : (IsAsciiDigit(AText[p]) ? AText[p] - '0' : -1);
        if (digit < 0)
            break;
        // Any number past the last code point reads as that: no overflow.
        value = std::min<std::uint32_t>(value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit), 0x110000u);
    }
    if (p == digits)
        return false;
    APos = p;
    AValue = value;
    return true;
}

// The longest name of the HTML table that AText begins with (letters and
// digits, maybe a ";"), or nullptr.
const THtmlEntity* LongestHtmlEntity(std::string_view AText)
{
    std::size_t run = 0;
    while (run < AText.size() && run < kHtmlEntityNameMax && IsAsciiAlnum(AText[run]))
        ++run;
    const auto find = [](std::string_view AName) -> const THtmlEntity* {
        const auto it = std::lower_bound(std::begin(kHtmlEntities), std::end(kHtmlEntities), AName,
                                         [](const THtmlEntity& AEntry, std::string_view AKey) {
                                             return AEntry.Name < AKey;
                                         });
        return it != std::end(kHtmlEntities) && it->Name == AName ? &*it : nullptr;
    };
    if (run < AText.size() && AText[run] == ';' && run + 1 <= kHtmlEntityNameMax)
        if (const THtmlEntity* entity = find(AText.substr(0, run + 1)))
            return entity;
    // Only some names count without their ";" ("amp", "copy").
    for (std::size_t length = std::min(run, kHtmlEntityBareNameMax); length > 0; --length)
        if (const THtmlEntity* entity = find(AText.substr(0, length)))
            return entity;
    return nullptr;
}

// Decodes the reference at APos (an "&") into AOut and moves APos past it;
// false (nothing moved) when no reference starts there.
bool DecodeReference(std::string_view AText, std::size_t& APos, TTextKind AKind, std::string& AOut)
{
    const bool html = AKind == TTextKind::tkHtmlText || AKind == TTextKind::tkHtmlAttribute;
    std::size_t p = APos + 1;
    if (p >= AText.size())
        return false;
    if (AText[p] == '#') {
        ++p;
        char32_t value = 0;
        if (!ReadNumber(AText, p, value))
            return false;
        const bool semicolon = p < AText.size() && AText[p] == ';';
        if (html) {
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                value = 0xFFFD;
            else if (value >= 0x80 && value <= 0x9F && kHtmlC1Replacements[value - 0x80] != 0)
                value = kHtmlC1Replacements[value - 0x80];
        } else if (!semicolon || !IsXmlChar(value)) {
            return false;
        }
        Utf8Append(AOut, value);
        APos = semicolon ? p + 1 : p;
        return true;
    }
    if (!html) {
        static constexpr std::pair<std::string_view, char> kXmlEntities[] = {
            {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
        for (const auto& [name, value] : kXmlEntities)
            if (AText.substr(p, name.size()) == name) {
                AOut += value;
                APos = p + name.size();
                return true;
            }
        return false;
    }
    const THtmlEntity* entity = LongestHtmlEntity(AText.substr(p));
    if (entity == nullptr)
        return false;
    const std::size_t after = p + entity->Name.size();
    if (AKind == TTextKind::tkHtmlAttribute && !entity->Name.ends_with(';') && after < AText.size() &&
        (IsAsciiAlnum(AText[after]) || AText[after] == '='))
        return false;
    AOut += entity->Value;
    APos = after;
    return true;
}

// ARaw as text of the kind appended to AOut: references decoded, line ends
// (CR LF, CR) as LF, in XML attributes white space as blanks.
void AppendText(std::string& AOut, std::string_view ARaw, TTextKind AKind)
{
    const bool references = AKind != TTextKind::tkHtmlRaw && AKind != TTextKind::tkXmlRaw;
    const bool blanks = AKind == TTextKind::tkXmlAttribute;
    std::size_t from = 0;
    std::size_t p = 0;
    const auto flush = [&] { AOut.append(ARaw.substr(from, p - from)); };
    while (p < ARaw.size()) {
        const char c = ARaw[p];
        if (c == '&' && references) {
            flush();
            if (!DecodeReference(ARaw, p, AKind, AOut)) {
                AOut += '&';
                ++p;
            }
            from = p;
        } else if (c == '\r') {
            flush();
            AOut += blanks ? ' ' : '\n';
            p += p + 1 < ARaw.size() && ARaw[p + 1] == '\n' ? 2 : 1;
            from = p;
        } else if (blanks && (c == '\n' || c == '\t')) {
            flush();
            AOut += ' ';
            from = ++p;
        } else if (c == '\0') {
            flush();
            AOut += "\xEF\xBF\xBD";
            from = ++p;
        } else {
            ++p;
        }
    }
    flush();
}

// --- HTML's text elements ---------------------------------------------------------

enum class TTextElement { teNone, teRawText, teScript, teRCData, tePlainText };

TTextElement TextElementKind(std::string_view ALowerName)
{
    if (ALowerName == "script")
        return TTextElement::teScript;
    if (ALowerName == "style" || ALowerName == "xmp" || ALowerName == "iframe" || ALowerName == "noembed" ||
        ALowerName == "noframes")
        return TTextElement::teRawText;
    if (ALowerName == "title" || ALowerName == "textarea")
        return TTextElement::teRCData;
    if (ALowerName == "plaintext")
        return TTextElement::tePlainText;
    return TTextElement::teNone;
}

// Where the end tag of the text element ALowerName begins at or after
// AFrom: "</" and the name in any letter case, then white space, "/" or
// ">". The text's size when there is none.
std::size_t FindTextElementEnd(std::string_view AText, std::size_t AFrom, std::string_view ALowerName)
{
    for (std::size_t p = AText.find("</", AFrom); p != std::string_view::npos; p = AText.find("</", p + 2))
        if (NameWithDelimiterAt(AText, p + 2, ALowerName))
            return p;
    return AText.size();
}

// The same for a script: a "<script" inside "<!--" ... "-->" opens a nested
// run whose "</script>" ends only that run (pages write scripts that way
// with document.write).
std::size_t FindScriptEnd(std::string_view AText, std::size_t AFrom)
{
    constexpr std::string_view name = "script";
    enum class TState { Data, Escaped, DoubleEscaped } state = TState::Data;
    for (std::size_t p = AFrom; p < AText.size(); ++p) {
        if (AText[p] == '-' && state != TState::Data && HasAt(AText, p, "-->")) {
            state = TState::Data;
            p += 2;
            continue;
        }
        if (AText[p] != '<')
            continue;
        if (state == TState::Data && HasAt(AText, p, "<!--")) {
            // Its dashes may already close it ("<!-->"): go on from the first.
            state = TState::Escaped;
            ++p;
        } else if (HasAt(AText, p, "</") && NameWithDelimiterAt(AText, p + 2, name)) {
            if (state != TState::DoubleEscaped)
                return p;
            state = TState::Escaped;
            p += 1 + name.size();
        } else if (state == TState::Escaped && NameWithDelimiterAt(AText, p + 1, name)) {
            state = TState::DoubleEscaped;
            p += name.size();
        }
    }
    return AText.size();
}

// One past the end of the HTML comment that begins ("<!--") at APos: the
// first ">" after its dashes that follows "--" or "--!", or right away for
// the empty "<!-->" and "<!--->"; the text's size when it is not closed.
// Each ">" is looked at once, so a page of comments costs its length.
std::size_t HTMLCommentEnd(std::string_view AText, std::size_t APos)
{
    const std::size_t body = APos + 4;
    if (HasAt(AText, body, ">"))
        return body + 1;
    if (HasAt(AText, body, "->"))
        return body + 2;
    for (std::size_t gt = AText.find('>', body); gt != std::string_view::npos; gt = AText.find('>', gt + 1)) {
        if (gt >= body + 2 && HasAt(AText, gt - 2, "--"))
            return gt + 1;
        if (gt >= body + 3 && HasAt(AText, gt - 3, "--!"))
            return gt + 1;
    }
    return AText.size();
}

// --- HTML's tree construction ------------------------------------------------------

// What an element is to HTML's tree construction (in XML every element is
// ekHtml): where its start and end tags are read by HTML's rules or as
// foreign content, and whether it is part of the page.
enum TElementKind : std::uint8_t {
    ekHtml,
    // Its contents are no part of the page: a template, in XML a property.
    ekTemplate,
    // XML: an element that holds properties.
    ekHolder,
    ekSvg,
    // SVG's foreignObject, desc and title: HTML inside.
    ekSvgIntegration,
    ekMath,
    // MathML's mi, mo, mn, ms and mtext: start tags inside are HTML.
    ekMathText,
    // MathML's annotation-xml: an "svg" start tag inside is SVG.
    ekMathAnnotation,
    // The same whose encoding is HTML: HTML inside.
    ekMathAnnotationHtml,
};
// Counted elements keep their kinds in four bits.
static_assert(ekMathAnnotationHtml < 16);

bool IsForeign(TElementKind AKind)
{
    return AKind >= ekSvg;
}

bool IsHtmlIntegrationPoint(TElementKind AKind)
{
    return AKind == ekSvgIntegration || AKind == ekMathAnnotationHtml;
}

// An HTML end tag closes no element outside the innermost of these.
bool IsScopeBoundary(TElementKind AKind)
{
    return AKind == ekTemplate || AKind == ekSvgIntegration || AKind >= ekMathText;
}

const std::string& KindNamespace(TElementKind AKind)
{
    static const std::string html = "http://www.w3.org/1999/xhtml";
    static const std::string svg = "http://www.w3.org/2000/svg";
    static const std::string math = "http://www.w3.org/1998/Math/MathML";
    return !IsForeign(AKind) ? html : AKind <= ekSvgIntegration ? svg : math;
}

// ANames in ascending order.
bool IsOneOf(std::string_view ALowerName, std::initializer_list<std::string_view> ANames)
{
    return std::binary_search(ANames.begin(), ANames.end(), ALowerName);
}

// HTML's elements of the special category that stay open (the void and
// text elements close at once): an end tag read as HTML does not close the
// integration point or MathML text element around one of them.
bool IsSpecialElement(std::string_view ALowerName)
{
    return IsOneOf(ALowerName, {"address", "applet", "article", "aside", "blockquote", "body", "button", "caption",
                                "center", "colgroup", "dd", "details", "dir", "div", "dl", "dt", "fieldset",
                                "figcaption", "figure", "footer", "form", "frameset", "h1", "h2", "h3", "h4", "h5",
                                "h6", "head", "header", "hgroup", "html", "li", "listing", "main", "marquee", "menu",
                                "nav", "noscript", "object", "ol", "p", "pre", "search", "section", "select",
                                "summary", "table", "tbody", "td", "template", "tfoot", "th", "thead", "tr", "ul"});
}

// End tags that in a page's body close an element by rules of their own;
// any other closes an element of its name only where no special element
// is open inside it.
bool HasEndTagRules(std::string_view ALowerName)
{
    return IsOneOf(ALowerName, {"a", "address", "applet", "article", "aside", "b", "big", "blockquote", "body", "br",
                                "button", "center", "code", "dd", "details", "dialog", "dir", "div", "dl", "dt", "em",
                                "fieldset", "figcaption", "figure", "font", "footer", "form", "h1", "h2", "h3", "h4",
                                "h5", "h6", "head", "header", "hgroup", "html", "i", "li", "listing", "main",
                                "marquee", "menu", "nav", "nobr", "object", "ol", "p", "pre", "s", "search", "section",
                                "small", "strike", "strong", "summary", "template", "tt", "u", "ul"});
}

// HTML's start tags that close an open p element first.
bool ClosesParagraph(std::string_view ALowerName)
{
    return IsOneOf(ALowerName, {"address", "article", "aside", "blockquote", "center", "dd", "details", "dialog",
                                "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1",
                                "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "li", "listing", "main",
                                "menu", "nav", "ol", "p", "plaintext", "pre", "search", "section", "summary", "ul",
                                "xmp"});
}

// HTML's elements that have no contents and no end tag.
bool IsVoidElement(std::string_view ALowerName)
{
    return IsOneOf(ALowerName, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// A start tag that ends foreign content: the SVG or MathML elements open
// around it close, and it is read as HTML.
bool BreaksOutOfForeignContent(std::string_view ALowerName, const TKeyValueArrayObjItems& AAttributes)
{
    if (ALowerName == "font") {
        for (const TKeyValueArrayObjItem& item : AAttributes) {
            const std::string key = AsciiLowerCase(item.Key);
            if (key == "color" || key == "face" || key == "size")
                return true;
        }
        return false;
    }
    return IsOneOf(ALowerName, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt",
                                "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li",
                                "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span",
                                "strike", "strong", "sub", "sup", "table", "tt", "u", "ul", "var"});
}

// The kind of an element that foreign content inside AParent makes.
TElementKind ForeignKind(TElementKind AParent, std::string_view ALowerName,
                         const TKeyValueArrayObjItems& AAttributes)
{
    if (AParent <= ekSvgIntegration)
        return IsOneOf(ALowerName, {"desc", "foreignobject", "title"}) ? ekSvgIntegration : ekSvg;
    if (IsOneOf(ALowerName, {"mi", "mn", "mo", "ms", "mtext"}))
        return ekMathText;
    if (ALowerName != "annotation-xml")
        return ekMath;
    for (const TKeyValueArrayObjItem& item : AAttributes)
        if (AsciiLowerCase(item.Key) == "encoding") {
            const std::string encoding = AsciiLowerCase(item.Value);
            return encoding == "text/html" || encoding == "application/xhtml+xml" ? ekMathAnnotationHtml
                                                                                   : ekMathAnnotation;
        }
    return ekMathAnnotation;
}

// --- XML encodings ------------------------------------------------------------------

// The encoding an XML declaration at the start of the bytes names; nullopt
// without a declaration or without an encoding in it.
std::optional<std::string_view> DeclaredXmlEncoding(std::string_view ABytes)
{
    const std::size_t n = ABytes.size();
    if (!HasAt(ABytes, 0, "<?xml") || n < 6 || !IsSpace(ABytes[5]))
        return std::nullopt;
    // Pseudo-attributes up to the first thing that is none ("?>").
    for (std::size_t p = 5;;) {
        while (p < n && IsSpace(ABytes[p]))
            ++p;
        const std::size_t name = p;
        while (p < n && IsAsciiAlpha(ABytes[p]))
            ++p;
        const std::string_view key = ABytes.substr(name, p - name);
        while (p < n && IsSpace(ABytes[p]))
            ++p;
        if (key.empty() || p >= n || ABytes[p] != '=')
            return std::nullopt;
        ++p;
        while (p < n && IsSpace(ABytes[p]))
            ++p;
        if (p >= n || (ABytes[p] != '"' && ABytes[p] != '\''))
            return std::nullopt;
        const std::size_t close = ABytes.find(ABytes[p], p + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        if (key == "encoding")
            return ABytes.substr(p + 1, close - p - 1);
        p = close + 1;
    }
}

// The text files' code page of an XML encoding name, by the registered
// names and aliases of the encodings they decode; -1 for any other.
std::int32_t XmlEncodingCodePage(std::string_view AName)
{
    struct TName {
        std::string_view Name;
        std::int32_t CodePage;
    };
    static constexpr TName kNames[] = {
        {"utf-8", 65001},           {"utf8", 65001},
        {"utf-16", 1200},           {"utf-16le", 1200},        {"utf-16be", 1201},
        {"iso-10646-ucs-2", 1200},  {"ucs-2", 1200},           {"csunicode", 1200},
        {"us-ascii", 0},            {"ascii", 0},              {"ansi_x3.4-1968", 0},
        {"iso646-us", 0},           {"iso-ir-6", 0},           {"us", 0},
        {"cp367", 0},               {"ibm367", 0},             {"csascii", 0},
        {"iso-8859-1", 88591},      {"iso_8859-1", 88591},     {"iso_8859-1:1987", 88591},
        {"iso8859-1", 88591},       {"latin1", 88591},         {"l1", 88591},
        {"iso-ir-100", 88591},      {"cp819", 88591},          {"ibm819", 88591},
        {"csisolatin1", 88591},     {"iso-8859-2", 88592},     {"iso_8859-2", 88592},
        {"iso_8859-2:1987", 88592}, {"iso8859-2", 88592},      {"latin2", 88592},
        {"l2", 88592},              {"iso-ir-101", 88592},     {"csisolatin2", 88592},
        {"windows-1250", 1250},     {"cp1250", 1250},          {"x-cp1250", 1250},
        {"windows-1251", 1251},     {"cp1251", 1251},          {"x-cp1251", 1251},
        {"windows-1252", 1252},     {"cp1252", 1252},          {"x-cp1252", 1252},
        {"windows-1253", 1253},     {"cp1253", 1253},          {"x-cp1253", 1253},
    };
    const std::string name = AsciiLowerCase(Trim(AName));
    for (const TName& known : kNames)
        if (known.Name == name)
            return known.CodePage;
    return -1;
}

// The code page an XML text's bytes are read in, -1 when none of the text
// files' code pages: the byte-order mark's (it wins over a declaration that
// says otherwise), UTF-16 for a text that begins with "<" in two bytes, else
// the declaration's, else UTF-8.
std::int32_t XmlBytesCodePage(std::string_view ABytes)
{
    using namespace std::string_view_literals;
    // UTF-32, by its mark or its first "<"; its little-endian mark begins
    // as UTF-16's.
    for (const std::string_view utf32 : {"\xFF\xFE\0\0"sv, "\0\0\xFE\xFF"sv, "<\0\0\0"sv, "\0\0\0<"sv})
        if (ABytes.starts_with(utf32))
            return -1;
    if (ABytes.starts_with("\xEF\xBB\xBF"sv))
        return 65001;
    if (ABytes.starts_with("\xFF\xFE"sv) || ABytes.starts_with("<\0"sv))
        return 1200;
    if (ABytes.starts_with("\xFE\xFF"sv) || ABytes.starts_with("\0<"sv))
        return 1201;
    const std::optional<std::string_view> declared = DeclaredXmlEncoding(ABytes);
    if (!declared)
        return 65001;
    const std::int32_t codePage = XmlEncodingCodePage(*declared);
    // Single bytes are no UTF-16, whatever the declaration says: they are
    // read as UTF-8, as libxml2 reads them.
    return codePage == 1200 || codePage == 1201 ? 65001 : codePage;
}

} // namespace

void SetDocDOMStopCheckForTest(std::function<void(std::uint64_t)> ACheck)
{
    StopCheckSeam() = std::move(ACheck);
}

void SetDocDOMOpenElementLimitForTest(std::size_t ALimit)
{
    OpenElementLimitSeam() = ALimit;
}

// --- Kept markup ---------------------------------------------------------------------

// What a filtered parse keeps of its kept elements' subtrees: their inner
// markup, written as GetOuterXML writes nodes, one kept element after
// another (one kept inside another lies within the outer one's markup),
// and where each text node of it lies.
struct TDOMKeptMarkup {
    std::string Markup;
    std::vector<std::pair<std::size_t, std::size_t>> Texts;
};

// One kept element's inner markup and texts in its tree's TDOMKeptMarkup.
struct TDOMKeptRange {
    const TDOMKeptMarkup* Kept = nullptr;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t FirstText = 0;
    std::size_t EndText = 0;
};

// --- Parser --------------------------------------------------------------------------

// One parse of a text into a TDocDOM's tree: a scanner that only moves
// forward, the open elements, and the namespace declarations in scope.
// Unfiltered, every element becomes a node and the open ones are those on
// the path from the root. Filtered, only wanted elements become nodes; what
// lies inside them is written out as markup while it is parsed, and the
// other open elements are kept by name, those outside kept elements deeper
// than kDOMOpenElementLimit by number only, in runs. Used by TDocDOM::Parse
// only.
class TDOMParser {
public:
    TDOMParser(TDocDOM& ADom, std::string_view AText)
        : FDom(ADom), FText(AText), FHtml(ADom.HTMLSyntax), FFiltered(ADom.Filtered()), FKept(ADom.FKept.get()),
          FLimit(OpenElementLimitSeam() != 0 ? OpenElementLimitSeam() : kDOMOpenElementLimit),
          FFound(ADom.FWanted.size(), false), FUnfound(ADom.FWanted.size())
    {
    }

    void Run();

private:
    struct TTag {
        std::string Name;
        TKeyValueArrayObjItems Attributes;
        bool SelfClosing = false;
        // One past its ">".
        std::size_t End = 0;
    };
    // What ReadAttributes keeps of a tag's attributes.
    enum class TKeep { kpAll, kpDeclarations, kpNothing };
    // How an element ends: by its own end tag (or the text's end), by an
    // ancestor's end tag, or written as "<x/>".
    enum class TClose { clEndTag, clAncestor, clSelfClosing };

    struct TStringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view AText) const noexcept
        {
            return std::hash<std::string_view>{}(AText);
        }
    };
    template <typename TValue>
    using TStringMap = std::unordered_map<std::string, TValue, TStringHash, std::equal_to<>>;
    // An attribute as the text writes it; not Complete when the text ends
    // inside it.
    struct TRawAttribute {
        std::string_view Key;
        std::string_view Raw;
        std::size_t End = 0;
        bool Complete = true;
    };
    // An open element, or a run of counted ones; small, as a kept
    // element's subtree may nest deep. Neither count wraps: a declaration
    // takes 8 bytes of text at least, an element 3, and a run that fills up
    // is followed by another.
    struct TOpen {
        // The name as written (a kept node's, else FNames' key); nullptr:
        // a run of counted elements.
        const std::string* Name = nullptr;
        // Bindings its declarations made.
        std::uint32_t Bindings = 0;
        // Elements of a run, whose kinds are the innermost ones of
        // FCountedKinds.
        std::uint32_t Count : 24 = 0;
        // An element's.
        std::uint32_t Kind : 8 = ekHtml;
    };
    static constexpr std::uint32_t kRunFull = (1u << 24) - 1;
    // The kinds of the counted elements, innermost last, four bits each:
    // elements of kinds that alternate (SVG in MathML in SVG ...) cost half
    // a byte each past the limit, as elements of one kind do.
    class TKindStack {
    public:
        void Push(TElementKind AKind)
        {
            if (FSize % 2 == 0)
                FBytes.push_back(AKind);
            else
                FBytes.back() = static_cast<std::uint8_t>(FBytes.back() | AKind << 4);
            ++FSize;
        }
        TElementKind Back() const
        {
            return static_cast<TElementKind>(FSize % 2 == 0 ? FBytes.back() >> 4 : FBytes.back() & 0x0F);
        }
        void Pop()
        {
            --FSize;
            if (FSize % 2 == 0)
                FBytes.pop_back();
            else
                FBytes.back() &= 0x0F;
        }

    private:
        std::vector<std::uint8_t> FBytes;
        std::size_t FSize = 0;
    };
    // A kept element open, by its place in FOpen.
    struct TKeptOpen {
        std::size_t Index;
        TDOMNode* Node;
    };

    void Step();
    // Whether nothing later in the text can change what the lookups find.
    bool Done() const;
    // The tag name that begins at APos read into ATag; the position after it.
    std::size_t ReadName(std::size_t APos, TTag& ATag) const;
    // The attributes from APos to the tag's end read into ATag; false when
    // the text ends inside the tag (the tag is then no tag, and nothing
    // follows).
    bool ReadAttributes(std::size_t APos, TTag& ATag, TKeep AKeep);
    TKeep AttributesToKeep(std::string_view AName) const;
    std::size_t MarkupDeclaration(std::size_t APos);
    std::size_t XmlDeclarationEnd(std::size_t APos) const;
    std::size_t StartTag(std::size_t APos);
    std::size_t EndTag(std::size_t APos);
    // Past the end tag at APos of a text element; the text's size when the
    // text ends inside it.
    std::size_t SkipEndTag(std::size_t APos, std::size_t ANameLength);
    void AddText(std::string_view ARaw, TTextKind AKind, bool ASkipLeadingBlanks);
    void FlushText();
    void FirstElementAt(std::size_t APos);
    // The node new nodes go below (unfiltered).
    TDOMNode* Current() const;
    // AFirstDeclaration: where the tag's declarations begin in FBindings.
    void OpenNode(TTag& ATag, bool ASelfClosing, std::size_t AFirstDeclaration);
    void OpenFiltered(TTag& ATag, bool ASelfClosing, std::size_t AFirstDeclaration);
    // Marks the wanted names AName is the first element of; true when there
    // is one.
    bool TakeWanted(std::string_view AName, TElementKind AKind);
    bool IsVisited(std::string_view AName) const;
    // HTML: only elements of the page are kept or visited by their names.
    bool PageElement(TElementKind AKind) const;
    void Visit(const TDOMNode& ANode) const;
    // The attribute whose name begins at APos.
    TRawAttribute ReadRawAttribute(std::size_t APos) const;
    // The namespace name of a binding, decoded into AScratch where the text
    // writes it with references or white space.
    std::string_view NameOf(std::size_t ABinding, std::string& AScratch) const;
    // The same of a binding in scope, read once while it is bound: a name
    // may be as long as the text, and looked up for every element.
    struct TBindingName {
        std::string Name;
        // Its copy in the tree, once a node of the tree points to it.
        const std::string* InTree = nullptr;
    };
    TBindingName& BindingName(std::size_t ABinding);
    // Binds the declarations read since AFirst (those of one tag); the
    // number of bindings made.
    std::uint32_t Bind(std::size_t AFirst);
    void Unbind(std::size_t ACount);
    // The innermost binding of the prefix, -1 when none is in scope.
    std::int64_t Bound(std::string_view APrefix);
    // Whether a lookup may have asked for the prefix: no false "no".
    bool MaybeAsked(std::string_view APrefix) const;
    // Marks the prefix asked for, its bindings in scope linked; the
    // innermost one, -1 when none.
    std::int64_t Ask(std::string_view APrefix);
    void AskAll();
    // Sets the namespaces of ANode's name and attributes: as copies in the
    // tree, or, for a visit (whose node lives no longer than the bindings
    // in scope), as the bindings' names.
    void ResolveNamespaces(TDOMNode& ANode, bool AForVisit);
    // ATag's attributes moved into ANode, its id, class names and
    // namespaces set from them; AForVisit as for ResolveNamespaces.
    void TakeAttributes(TDOMNode& ANode, TTag& ATag, bool AForVisit);
    TElementKind CurrentKind() const;
    // Whether an element opened now is part of the page (outside templates).
    bool InPage() const;
    // HTML: whether a start tag of html, head or body opens an element: only
    // inside those that come before it (html, head, body in this order).
    bool StartsPage(std::string_view ALowerName) const;
    // The kind of the start tag ATag under HTML's rules; foreign elements
    // that a tag breaks out of are closed first.
    TElementKind OpenedKind(std::string_view ALowerName, const TTag& ATag);
    // XML: the kind of an element of that name, its declarations bound: a
    // holder of properties, a property, or neither.
    TElementKind XmlKind(std::string_view AName);
    // AOpen pushed as the innermost open element of its kind.
    void Push(TOpen AOpen);
    void CloseInnermost(TClose AHow);
    void Close(const TOpen& AOpen, TClose AHow);
    // Closes the open elements inside the one at APosition, then it.
    void CloseTo(std::size_t APosition);
    void CloseByName(std::string_view AName);
    void CloseByNameHtml(const std::string& ALowerName);
    // HTML: closes the innermost p element and what is open inside it,
    // unless a scope boundary or button lies between.
    void CloseParagraph();
    // HTML: closes SVG and MathML elements up to HTML or an integration point.
    void CloseForeignContent();

    TDocDOM& FDom;
    std::string_view FText;
    bool FHtml;
    bool FFiltered;
    TDOMKeptMarkup* FKept;
    // Open elements stacked outside kept ones.
    std::size_t FLimit;
    std::uint64_t FSteps = 0;
    // How far the scan has come, for the stop checks.
    std::size_t FPos = 0;
    // Texts and CDATA sections since the last tag, decoded: comments and
    // processing instructions between them do not cut a text.
    std::string FPending;
    bool FSeenElement = false;
    bool FHasDeclarations = false;
    // The open elements, outermost first; unfiltered, their nodes; filtered,
    // the kept ones, whose inner markup is being written while they are open.
    std::vector<TOpen> FOpen;
    std::vector<TDOMNode*> FNodes;
    std::vector<TKeptOpen> FKeptOpen;
    // Where the open elements of each name are, HTML's (every element in
    // XML) and SVG and MathML ones apart: an end tag without an open element
    // of its name is dropped at once, and closing never walks more elements
    // than it closes.
    TStringMap<std::vector<std::size_t>> FOpenByName;
    TStringMap<std::vector<std::size_t>> FForeignByName;
    // HTML: where the open scope boundaries, special HTML elements,
    // templates and runs of SVG and MathML elements (foreign content) begin;
    // templates among the counted elements; the kind of the tag being
    // opened.
    std::vector<std::size_t> FBoundaries;
    std::vector<std::size_t> FSpecials;
    std::vector<std::size_t> FTemplates;
    std::vector<std::size_t> FForeignRuns;
    std::uint64_t FCountedTemplates = 0;
    TKindStack FCountedKinds;
    TElementKind FTagKind = ekHtml;
    // Filtered: the names of open elements that have no node, each once.
    TStringMap<std::uint64_t> FNames;
    // The bindings of the open elements' declarations, innermost last, and
    // of the tag being read after them, each as its prefix in the text. A
    // declaration costs about what another attribute does: no index holds
    // its prefix until a lookup asks for it. FAsked holds per prefix asked
    // for ("" the default namespace) its innermost binding, -1 when none is
    // in scope; FHidden links its bindings to the ones they hide. A prefix asked for the first time walks
    // the bindings in scope; once such walks have cost more than a few times
    // the declarations read, every prefix counts as asked for (FAllAsked)
    // and each declaration is indexed as it is bound.
    std::vector<std::string_view> FBindings;
    TStringMap<std::int64_t> FAsked;
    std::unordered_map<std::size_t, std::int64_t> FHidden;
    // Lengths and first bytes of the prefixes asked for: most declarations
    // pass without a lookup in FAsked.
    std::bitset<64> FAskedLengths;
    std::bitset<256> FAskedFirstBytes;
    bool FAllAsked = false;
    std::uint64_t FDeclarations = 0;
    std::uint64_t FWalked = 0;
    // The names of the bindings in scope that a lookup has read, by binding.
    std::unordered_map<std::size_t, TBindingName> FBindingNames;
    // Filtered: the wanted names whose first element has come, and how
    // many have not.
    std::vector<bool> FFound;
    std::size_t FUnfound;
};

void TDOMParser::Step()
{
    if (++FSteps % kDOMStopCheckSteps == 0)
        TestStop(FDom.Stop, FPos);
}

bool TDOMParser::Done() const
{
    return FFiltered && FUnfound == 0 && FKeptOpen.empty() && FDom.FVisited.empty();
}

void TDOMParser::Run()
{
    // A reader that must end does not start another text.
    TestStop(FDom.Stop, 0);
    // Text before the first element is no node when the text holds
    // declarations; it goes to the prolog.
    FHasDeclarations =
        FText.find("<!") != std::string_view::npos || FText.find("<?") != std::string_view::npos;
    const std::size_t n = FText.size();
    std::size_t i = 0;
    while (i < n && !Done()) {
        FPos = i;
        Step();
        const std::size_t lt = FText.find('<', i);
        if (lt == std::string_view::npos)
            break; // text after the last tag is not kept
        if (lt > i)
            AddText(FText.substr(i, lt - i), FHtml ? TTextKind::tkHtmlText : TTextKind::tkXmlText, true);
        i = lt;
        if (i + 1 >= n)
            break;
        const char c = FText[i + 1];
        if (c == '!') {
            i = MarkupDeclaration(i);
        } else if (c == '?') {
            // A processing instruction; in HTML a comment up to its ">".
            i = PastNext(FText, i + 2, FHtml ? ">" : "?>");
        } else if (c == '/') {
            i = EndTag(i);
        } else if (IsAsciiAlpha(c) || (!FHtml && (c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80))) {
            i = StartTag(i);
        } else {
            // No tag: the "<" is text.
            AddText("<", TTextKind::tkXmlRaw, true);
            ++i;
        }
    }
    if (!FFiltered && !FSeenElement && FHasDeclarations)
        FDom.Prolog = std::string(FText);
    // Kept elements still open: their markup ends as the tree writes an
    // element the text left open, with its end tag.
    while (!FKeptOpen.empty())
        CloseInnermost(TClose::clEndTag);
}

void TDOMParser::FirstElementAt(std::size_t APos)
{
    if (FSeenElement)
        return;
    FSeenElement = true;
    if (FHasDeclarations) {
        if (!FFiltered)
            FDom.Prolog = std::string(FText.substr(0, APos));
        FPending.clear();
    }
}

void TDOMParser::AddText(std::string_view ARaw, TTextKind AKind, bool ASkipLeadingBlanks)
{
    if (!FSeenElement && FHasDeclarations)
        return;
    // Filtered, a text outside kept elements is nobody's.
    if (FFiltered && FKeptOpen.empty())
        return;
    // A text never starts with blanks.
    if (ASkipLeadingBlanks && FPending.empty()) {
        std::size_t b = 0;
        while (b < ARaw.size() && ARaw[b] == ' ')
            ++b;
        ARaw.remove_prefix(b);
    }
    AppendText(FPending, ARaw, AKind);
}

void TDOMParser::FlushText()
{
    if (FPending.empty())
        return;
    if (FFiltered) {
        const std::size_t begin = FKept->Markup.size();
        FKept->Markup += FPending;
        FKept->Texts.emplace_back(begin, FKept->Markup.size());
        if (FDom.FKeptContent.Text)
            FDom.FKeptContent.Text(std::string_view(FKept->Markup).substr(begin));
    } else {
        Current()->AddChild("", TDOMNodeType::dntText, "")->Text = std::move(FPending);
    }
    FPending.clear();
}

std::size_t TDOMParser::MarkupDeclaration(std::size_t APos)
{
    const std::size_t n = FText.size();
    if (HasAt(FText, APos, "<!--")) {
        return FHtml ? HTMLCommentEnd(FText, APos) : PastNext(FText, APos + 4, "-->");
    }
    // In HTML a CDATA section is text in foreign content only.
    if ((!FHtml || IsForeign(CurrentKind())) && HasAt(FText, APos, "<![CDATA[")) {
        const std::size_t end = FText.find("]]>", APos + 9);
        const std::size_t stop = end == std::string_view::npos ? n : end;
        AddText(FText.substr(APos + 9, stop - APos - 9), FHtml ? TTextKind::tkHtmlRaw : TTextKind::tkXmlRaw, false);
        return end == std::string_view::npos ? n : end + 3;
    }
    if (!FHtml)
        return XmlDeclarationEnd(APos);
    // A document type, a CDATA section outside foreign content, anything
    // else: a comment up to the next ">".
    return PastNext(FText, APos + 2, ">");
}

std::size_t TDOMParser::XmlDeclarationEnd(std::size_t APos) const
{
    // A document type's ">" counts outside quotes and outside its internal
    // subset, where comments and processing instructions are passed over
    // whole (a quote or "]>" inside them is theirs).
    const std::size_t n = FText.size();
    char quote = 0;
    std::size_t depth = 0;
    for (std::size_t p = APos + 2; p < n; ++p) {
        const char c = FText[p];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth > 0)
                --depth;
        } else if (c == '<' && depth > 0 && HasAt(FText, p, "<!--")) {
            p = PastNext(FText, p + 4, "-->") - 1;
        } else if (c == '<' && depth > 0 && HasAt(FText, p, "<?")) {
            p = PastNext(FText, p + 2, "?>") - 1;
        } else if (c == '>' && depth == 0) {
            return p + 1;
        }
    }
    return n;
}

std::size_t TDOMParser::ReadName(std::size_t APos, TTag& ATag) const
{
    std::size_t p = APos;
    while (p < FText.size() && !IsSpace(FText[p]) && FText[p] != '/' && FText[p] != '>')
        ++p;
    ATag.Name = std::string(FText.substr(APos, p - APos));
    return p;
}

TDOMParser::TRawAttribute TDOMParser::ReadRawAttribute(std::size_t APos) const
{
    const std::size_t n = FText.size();
    TRawAttribute attribute;
    // The name; a leading "=" belongs to it.
    std::size_t p = APos + 1;
    while (p < n && !IsSpace(FText[p]) && FText[p] != '/' && FText[p] != '>' && FText[p] != '=')
        ++p;
    attribute.Key = FText.substr(APos, p - APos);
    attribute.End = p;
    std::size_t q = p;
    while (q < n && IsSpace(FText[q]))
        ++q;
    if (q >= n || FText[q] != '=')
        return attribute;
    p = q + 1;
    while (p < n && IsSpace(FText[p]))
        ++p;
    if (p >= n) {
        attribute.Complete = false;
        return attribute;
    }
    const char quote = FText[p];
    if (quote == '"' || quote == '\'') {
        const std::size_t close = FText.find(quote, p + 1);
        if (close == std::string_view::npos) {
            attribute.Complete = false;
            return attribute;
        }
        attribute.Raw = FText.substr(p + 1, close - p - 1);
        attribute.End = close + 1;
    } else if (quote != '>') {
        const std::size_t valueStart = p;
        while (p < n && !IsSpace(FText[p]) && FText[p] != '>')
            ++p;
        attribute.Raw = FText.substr(valueStart, p - valueStart);
        attribute.End = p;
    } else {
        attribute.End = p;
    }
    return attribute;
}

bool TDOMParser::ReadAttributes(std::size_t APos, TTag& ATag, TKeep AKeep)
{
    const std::size_t n = FText.size();
    const TTextKind kind = FHtml ? TTextKind::tkHtmlAttribute : TTextKind::tkXmlAttribute;
    std::size_t p = APos;
    for (;;) {
        FPos = p;
        Step();
        while (p < n && IsSpace(FText[p]))
            ++p;
        if (p >= n)
            return false;
        if (FText[p] == '>') {
            ATag.End = p + 1;
            return true;
        }
        if (FText[p] == '/') {
            ++p;
            if (p < n && FText[p] == '>') {
                ATag.SelfClosing = true;
                ATag.End = p + 1;
                return true;
            }
            continue;
        }
        const TRawAttribute attribute = ReadRawAttribute(p);
        if (!attribute.Complete)
            return false;
        p = attribute.End;
        // HTML binds no prefixes: an xmlns attribute there is an attribute.
        std::string_view declared;
        if (!FHtml && AKeep != TKeep::kpNothing && DeclaredPrefix(attribute.Key, declared)) {
            ++FDeclarations;
            FBindings.push_back(declared);
        }
        if (AKeep == TKeep::kpAll) {
            std::string value;
            AppendText(value, attribute.Raw, kind);
            ATag.Attributes.push_back({std::string(attribute.Key), std::move(value)});
        }
    }
}

TDOMParser::TKeep TDOMParser::AttributesToKeep(std::string_view AName) const
{
    // Outside kept elements only an element that may be kept or visited
    // needs its attributes; any other needs its declarations.
    if (!FFiltered || !FKeptOpen.empty() || IsVisited(AName))
        return TKeep::kpAll;
    // Foreign content asks for some attributes of these.
    if (FHtml && IsForeign(CurrentKind()) &&
        (FDom.SameTagName(AName, "font") || FDom.SameTagName(AName, "annotation-xml")))
        return TKeep::kpAll;
    const std::string_view local = SplitQName(AName).second;
    for (std::size_t k = 0; k < FDom.FWanted.size(); ++k) {
        const TDocDOM::TWanted& wanted = FDom.FWanted[k];
        if (!FFound[k] &&
            (wanted.ByNamespace ? wanted.LocalName == local : FDom.SameTagName(wanted.Name, AName)))
            return TKeep::kpAll;
    }
    return TKeep::kpDeclarations;
}

std::size_t TDOMParser::StartTag(std::size_t APos)
{
    TTag tag;
    const std::size_t afterName = ReadName(APos + 1, tag);
    const std::size_t firstDeclaration = FBindings.size();
    if (!ReadAttributes(afterName, tag, AttributesToKeep(tag.Name))) {
        FBindings.erase(FBindings.begin() + static_cast<std::ptrdiff_t>(firstDeclaration), FBindings.end());
        return FText.size();
    }
    FPos = tag.End;
    FirstElementAt(APos);
    FlushText();
    const std::string lowerName = FHtml ? AsciiLowerCase(tag.Name) : std::string();
    FTagKind = FHtml ? OpenedKind(lowerName, tag) : ekHtml;
    // HTML's rules for its own elements; XML has none of them.
    const bool htmlElement = FHtml && FTagKind == ekHtml;
    // A page's html, head and body start tags open nothing past the page's
    // start (inside a template, SVG or MathML, or any other element).
    if (htmlElement && (lowerName == "html" || lowerName == "head" || lowerName == "body") &&
        !StartsPage(lowerName)) {
        FBindings.erase(FBindings.begin() + static_cast<std::ptrdiff_t>(firstDeclaration), FBindings.end());
        return tag.End;
    }
    if (htmlElement && ClosesParagraph(lowerName))
        CloseParagraph();
    // Foreign content holds no text elements: an SVG "title" or "style"
    // holds markup.
    const TTextElement textKind = htmlElement ? TextElementKind(lowerName) : TTextElement::teNone;
    // In HTML "/>" closes only foreign elements (and void ones, which close
    // anyway): "<a/>" and "<template/>" stay open.
    const bool selfClosing = tag.SelfClosing && textKind == TTextElement::teNone &&
                             (!FHtml || IsForeign(FTagKind) || IsVoidElement(lowerName));
    const bool isVoid = htmlElement && !selfClosing && IsVoidElement(lowerName);
    if (FFiltered)
        OpenFiltered(tag, selfClosing, firstDeclaration);
    else
        OpenNode(tag, selfClosing, firstDeclaration);
    if (selfClosing || isVoid) {
        CloseInnermost(selfClosing ? TClose::clSelfClosing : TClose::clAncestor);
        return tag.End;
    }
    if (textKind == TTextElement::teNone)
        return tag.End;
    // HTML's text elements: their text runs to their own end tag, which
    // closes them ("/>" does not).
    const std::size_t n = FText.size();
    std::size_t end = n;
    if (textKind == TTextElement::teScript)
        end = FindScriptEnd(FText, tag.End);
    else if (textKind != TTextElement::tePlainText)
        end = FindTextElementEnd(FText, tag.End, lowerName);
    if (!FFiltered || !FKeptOpen.empty()) {
        const TTextKind kind = textKind == TTextElement::teRCData ? TTextKind::tkHtmlText : TTextKind::tkHtmlRaw;
        AppendText(FPending, FText.substr(tag.End, end - tag.End), kind);
        FlushText();
    }
    CloseInnermost(TClose::clEndTag);
    return end >= n ? n : SkipEndTag(end, lowerName.size());
}

std::size_t TDOMParser::SkipEndTag(std::size_t APos, std::size_t ANameLength)
{
    TTag tag;
    return ReadAttributes(APos + 2 + ANameLength, tag, TKeep::kpNothing) ? tag.End : FText.size();
}

std::size_t TDOMParser::EndTag(std::size_t APos)
{
    const std::size_t n = FText.size();
    if (FHtml && (APos + 2 >= n || !IsAsciiAlpha(FText[APos + 2]))) {
        // "</>" is nothing, "</" and anything else a comment up to ">".
        return PastNext(FText, APos + 2, ">");
    }
    TTag tag;
    if (!ReadAttributes(ReadName(APos + 2, tag), tag, TKeep::kpNothing))
        return n;
    FirstElementAt(APos);
    FlushText();
    if (tag.Name.empty())
        return tag.End;
    if (FHtml)
        CloseByNameHtml(AsciiLowerCase(tag.Name));
    else
        CloseByName(tag.Name);
    return tag.End;
}

TDOMNode* TDOMParser::Current() const
{
    return FNodes.empty() ? FDom.FDocument : FNodes.back();
}

void TDOMParser::TakeAttributes(TDOMNode& ANode, TTag& ATag, bool AForVisit)
{
    ANode.Attributes.Items = std::move(ATag.Attributes);
    ANode.TakeIDAndClasses([this] { Step(); });
    ResolveNamespaces(ANode, AForVisit);
}

void TDOMParser::OpenNode(TTag& ATag, bool ASelfClosing, std::size_t AFirstDeclaration)
{
    TOpen open;
    open.Bindings = Bind(AFirstDeclaration);
    TDOMNode* node = Current()->AddChild(ATag.Name, TDOMNodeType::dntNode, "");
    TakeAttributes(*node, ATag, false);
    if (ASelfClosing)
        node->ClosingType = TDOMNodeClosingType::dncSelfClosing;
    open.Name = &node->TagName;
    open.Kind = FTagKind;
    Push(open);
    FNodes.push_back(node);
}

void TDOMParser::OpenFiltered(TTag& ATag, bool ASelfClosing, std::size_t AFirstDeclaration)
{
    TOpen open;
    // The element's own declarations count for its name and attributes.
    open.Bindings = Bind(AFirstDeclaration);
    if (!FHtml)
        FTagKind = XmlKind(ATag.Name);
    const bool keep = TakeWanted(ATag.Name, FTagKind);
    const bool inKept = !FKeptOpen.empty();
    if (inKept)
        AppendStartTag(FKept->Markup, ATag.Name, ATag.Attributes, ASelfClosing ? "/>" : ">");
    if (keep) {
        TDOMNode* node = FDom.FDocument->AddChild(ATag.Name, TDOMNodeType::dntNode, "");
        TakeAttributes(*node, ATag, false);
        if (ASelfClosing)
            node->ClosingType = TDOMNodeClosingType::dncSelfClosing;
        const std::size_t here = FKept->Markup.size();
        const std::size_t text = FKept->Texts.size();
        node->FKept = std::make_unique<TDOMKeptRange>(TDOMKeptRange{FKept, here, here, text, text});
        FKeptOpen.push_back({FOpen.size(), node});
        open.Name = &node->TagName;
        Visit(*node);
        if (FDom.FKeptContent.Start)
            FDom.FKeptContent.Start(*node, true);
    } else {
        const bool visited = IsVisited(ATag.Name);
        const bool content = inKept && FDom.FKeptContent.Start;
        if (visited || content) {
            TDOMNode node(nullptr, ATag.Name, TDOMNodeType::dntNode, "");
            TakeAttributes(node, ATag, true);
            if (visited)
                Visit(node);
            if (content)
                FDom.FKeptContent.Start(node, false);
        }
        // Outside kept elements, past the limit: counted, and its
        // declarations bind nothing further.
        if (FKeptOpen.empty() && FOpen.size() >= FLimit) {
            Unbind(open.Bindings);
            FCountedTemplates += FTagKind == ekTemplate ? 1 : 0;
            FCountedKinds.Push(FTagKind);
            TOpen& top = FOpen.back();
            if (top.Name == nullptr && top.Count < kRunFull) {
                ++top.Count;
            } else {
                TOpen run;
                run.Count = 1;
                FOpen.push_back(run);
            }
            return;
        }
        const auto name = FNames.try_emplace(ATag.Name, 0).first;
        ++name->second;
        open.Name = &name->first;
    }
    open.Kind = FTagKind;
    Push(open);
}

TElementKind TDOMParser::CurrentKind() const
{
    if (FOpen.empty())
        return ekHtml;
    return FOpen.back().Name == nullptr ? FCountedKinds.Back() : static_cast<TElementKind>(FOpen.back().Kind);
}

bool TDOMParser::InPage() const
{
    return FTemplates.empty() && FCountedTemplates == 0;
}

bool TDOMParser::StartsPage(std::string_view ALowerName) const
{
    const auto rank = [](std::string_view AName) {
        return AName == "html" ? 0 : AName == "head" ? 1 : AName == "body" ? 2 : 3;
    };
    if (FOpen.size() > 2)
        return false;
    for (const TOpen& open : FOpen)
        if (open.Name == nullptr || open.Kind != ekHtml || rank(AsciiLowerCase(*open.Name)) >= rank(ALowerName))
            return false;
    return true;
}

bool TDOMParser::PageElement(TElementKind AKind) const
{
    return !FHtml || (!IsForeign(AKind) && InPage());
}

TElementKind TDOMParser::XmlKind(std::string_view AName)
{
    const std::optional<TDocDOM::THolder>& holder = FDom.FHolder;
    if (!holder)
        return ekHtml;
    const auto [prefix, local] = SplitQName(AName);
    if (local == holder->LocalName) {
        const std::int64_t bound = Bound(prefix);
        if (bound >= 0 ? BindingName(static_cast<std::size_t>(bound)).Name == holder->Namespace
                       : prefix == holder->Prefix)
            return ekHolder;
    }
    return CurrentKind() == ekHolder ? ekTemplate : ekHtml;
}

TElementKind TDOMParser::OpenedKind(std::string_view ALowerName, const TTag& ATag)
{
    // Foreign content reads a start tag unless it stands where HTML is
    // read: in an integration point, an HTML start tag in MathML's text
    // elements, an "svg" in annotation-xml.
    const TElementKind current = CurrentKind();
    bool foreign = IsForeign(current) && !IsHtmlIntegrationPoint(current) &&
                   !(current == ekMathText && ALowerName != "mglyph" && ALowerName != "malignmark") &&
                   !((current == ekMathAnnotation || current == ekMathAnnotationHtml) && ALowerName == "svg");
    if (foreign && BreaksOutOfForeignContent(ALowerName, ATag.Attributes)) {
        CloseForeignContent();
        foreign = false;
    }
    if (foreign)
        return ForeignKind(CurrentKind(), ALowerName, ATag.Attributes);
    if (ALowerName == "svg")
        return ekSvg;
    if (ALowerName == "math")
        return ekMath;
    return ALowerName == "template" ? ekTemplate : ekHtml;
}

void TDOMParser::Push(TOpen AOpen)
{
    const std::size_t position = FOpen.size();
    const auto kind = static_cast<TElementKind>(AOpen.Kind);
    auto& byName = IsForeign(kind) ? FForeignByName : FOpenByName;
    const std::string key = FDom.TagNameKey(*AOpen.Name);
    auto it = byName.find(key);
    if (it == byName.end())
        it = byName.emplace(key, std::vector<std::size_t>()).first;
    it->second.push_back(position);
    if (IsScopeBoundary(kind))
        FBoundaries.push_back(position);
    if (FHtml && kind == ekHtml && IsSpecialElement(key))
        FSpecials.push_back(position);
    if (kind == ekTemplate)
        FTemplates.push_back(position);
    if (IsForeign(kind) && !IsForeign(CurrentKind()))
        FForeignRuns.push_back(position);
    FOpen.push_back(AOpen);
}

bool TDOMParser::TakeWanted(std::string_view AName, TElementKind AKind)
{
    if (FUnfound == 0 || !InPage())
        return false;
    const auto [prefix, local] = SplitQName(AName);
    bool first = false;
    for (std::size_t k = 0; k < FDom.FWanted.size(); ++k) {
        if (FFound[k])
            continue;
        const TDocDOM::TWanted& wanted = FDom.FWanted[k];
        bool matches = false;
        if (!wanted.ByNamespace) {
            matches = FDom.SameTagName(wanted.Name, AName) && !IsForeign(AKind);
        } else if (FHtml) {
            // HTML binds no prefixes: the element's kind names its namespace.
            matches = wanted.LocalName == local && KindNamespace(AKind) == wanted.Namespace;
        } else if (wanted.LocalName == local) {
            const std::int64_t bound = Bound(prefix);
            matches = bound >= 0 ? BindingName(static_cast<std::size_t>(bound)).Name == wanted.Namespace
                                 : prefix == wanted.Prefix;
        }
        if (matches) {
            FFound[k] = true;
            --FUnfound;
            first = true;
        }
    }
    return first;
}

bool TDOMParser::IsVisited(std::string_view AName) const
{
    // By namespace the local name decides here; Visit tests the binding.
    const std::string_view local = SplitQName(AName).second;
    for (const TDocDOM::TVisited& visited : FDom.FVisited)
        if (visited.ByNamespace ? visited.LocalName == local : FDom.SameTagName(visited.Name, AName))
            return true;
    return false;
}

void TDOMParser::Visit(const TDOMNode& ANode) const
{
    // As the lookups find elements: none inside a template (or a
    // property), and in HTML by name HTML ones only (by namespace the
    // kind's namespace decides).
    if (!InPage())
        return;
    for (const TDocDOM::TVisited& visited : FDom.FVisited)
        if (visited.ByNamespace ? ANode.HasNameNS(visited.Name, visited.Namespace)
                                : PageElement(FTagKind) && FDom.SameTagName(visited.Name, ANode.TagName))
            visited.Visit(ANode);
}

std::string_view TDOMParser::NameOf(std::size_t ABinding, std::string& AScratch) const
{
    // The declaration is read again from its prefix, which lies in the
    // text right after "xmlns:" ("xmlns" for the default namespace).
    const std::string_view prefix = FBindings[ABinding];
    const std::size_t at = static_cast<std::size_t>(prefix.data() - FText.data()) - (prefix.empty() ? 5 : 6);
    const std::string_view raw = ReadRawAttribute(at).Raw;
    // Most names are as written; the others are decoded for each lookup.
    if (raw.find_first_of(std::string_view("&\r\n\t\0", 5)) == std::string_view::npos)
        return raw;
    AScratch.clear();
    AppendText(AScratch, raw, FHtml ? TTextKind::tkHtmlAttribute : TTextKind::tkXmlAttribute);
    return AScratch;
}

TDOMParser::TBindingName& TDOMParser::BindingName(std::size_t ABinding)
{
    const auto [it, added] = FBindingNames.try_emplace(ABinding);
    if (added) {
        std::string decoded;
        it->second.Name = std::string(NameOf(ABinding, decoded));
    }
    return it->second;
}

std::uint32_t TDOMParser::Bind(std::size_t AFirst)
{
    // Of two declarations of one prefix on one element the first counts,
    // so they are bound backwards: the tag's run is turned round.
    std::reverse(FBindings.begin() + static_cast<std::ptrdiff_t>(AFirst), FBindings.end());
    if (!FAllAsked && FAsked.empty())
        return static_cast<std::uint32_t>(FBindings.size() - AFirst);
    // A declaration of a prefix asked for is linked to the binding it
    // hides; one that binds the prefix to the name it has already changes
    // nothing and is dropped: a declaration repeated on every level costs
    // nothing.
    std::size_t kept = AFirst;
    std::string scratch;
    for (std::size_t k = AFirst; k < FBindings.size(); ++k) {
        const std::string_view prefix = FBindings[k];
        if (FAllAsked || MaybeAsked(prefix)) {
            auto asked = FAsked.find(prefix);
            if (asked == FAsked.end() && FAllAsked)
                asked = FAsked.emplace(std::string(prefix), -1).first;
            if (asked != FAsked.end()) {
                Step();
                const std::int64_t inner = asked->second;
                // The inner binding is in place already (its name read once);
                // this one is read here only.
                if (inner >= 0 && BindingName(static_cast<std::size_t>(inner)).Name == NameOf(k, scratch))
                    continue;
                FHidden[kept] = inner;
                asked->second = static_cast<std::int64_t>(kept);
            }
        }
        FBindings[kept++] = prefix;
    }
    FBindings.erase(FBindings.begin() + static_cast<std::ptrdiff_t>(kept), FBindings.end());
    return static_cast<std::uint32_t>(kept - AFirst);
}

void TDOMParser::Unbind(std::size_t ACount)
{
    // An element's bindings are the innermost ones: undone in reverse.
    for (; ACount > 0 && !FBindings.empty(); --ACount) {
        const std::string_view prefix = FBindings.back();
        const std::size_t index = FBindings.size() - 1;
        FBindings.pop_back();
        if (!FBindingNames.empty())
            FBindingNames.erase(index);
        if (FHidden.empty() || !(FAllAsked || MaybeAsked(prefix)))
            continue;
        const auto link = FHidden.find(index);
        if (link == FHidden.end())
            continue;
        const std::int64_t hidden = link->second;
        FHidden.erase(link);
        const auto asked = FAsked.find(prefix);
        // Indexing all, a prefix no longer bound leaves the index.
        if (FAllAsked && hidden < 0)
            FAsked.erase(asked);
        else
            asked->second = hidden;
    }
}

bool TDOMParser::MaybeAsked(std::string_view APrefix) const
{
    return FAskedLengths.test(std::min<std::size_t>(APrefix.size(), FAskedLengths.size() - 1)) &&
           FAskedFirstBytes.test(APrefix.empty() ? 0 : static_cast<unsigned char>(APrefix[0]));
}

std::int64_t TDOMParser::Ask(std::string_view APrefix)
{
    // The walks of prefixes asked for the first time may not cost more
    // than a few times the declarations read: past that every prefix is
    // indexed at once, which costs the declarations in scope.
    FWalked += FBindings.size() + 1;
    if (FWalked > 65536 + 4 * FDeclarations) {
        AskAll();
        const auto it = FAsked.find(APrefix);
        return it == FAsked.end() ? -1 : it->second;
    }
    FAskedLengths.set(std::min<std::size_t>(APrefix.size(), FAskedLengths.size() - 1));
    FAskedFirstBytes.set(APrefix.empty() ? 0 : static_cast<unsigned char>(APrefix[0]));
    // Innermost first: each binding of the prefix is linked to the next
    // one out.
    std::int64_t innermost = -1;
    std::int64_t linking = -1;
    for (std::size_t k = FBindings.size(); k-- > 0;) {
        Step();
        if (FBindings[k] != APrefix)
            continue;
        if (linking < 0)
            innermost = static_cast<std::int64_t>(k);
        else
            FHidden[static_cast<std::size_t>(linking)] = static_cast<std::int64_t>(k);
        linking = static_cast<std::int64_t>(k);
    }
    if (linking >= 0)
        FHidden[static_cast<std::size_t>(linking)] = -1;
    FAsked.emplace(std::string(APrefix), innermost);
    return innermost;
}

void TDOMParser::AskAll()
{
    FAllAsked = true;
    FAsked.clear();
    FHidden.clear();
    for (std::size_t k = 0; k < FBindings.size(); ++k) {
        Step();
        auto& inner = FAsked.try_emplace(std::string(FBindings[k]), -1).first->second;
        FHidden[k] = inner;
        inner = static_cast<std::int64_t>(k);
    }
}

std::int64_t TDOMParser::Bound(std::string_view APrefix)
{
    if (FBindings.empty())
        return -1;
    const auto it = FAllAsked || MaybeAsked(APrefix) ? FAsked.find(APrefix) : FAsked.end();
    if (it != FAsked.end())
        return it->second;
    return FAllAsked ? -1 : Ask(APrefix);
}

void TDOMParser::ResolveNamespaces(TDOMNode& ANode, bool AForVisit)
{
    if (FHtml) {
        // The element's kind names its namespace; attributes have none.
        ANode.FNamespace = &KindNamespace(FTagKind);
        return;
    }
    const auto bound = [&](std::string_view APrefix) -> const std::string* {
        const std::int64_t binding = Bound(APrefix);
        if (binding < 0)
            return nullptr;
        TBindingName& name = BindingName(static_cast<std::size_t>(binding));
        if (AForVisit)
            return &name.Name;
        if (name.InTree == nullptr)
            name.InTree = &*FDom.FNamespaces.emplace(name.Name).first;
        return name.InTree;
    };
    ANode.FNamespace = bound(SplitQName(ANode.TagName).first);
    const auto& items = ANode.Attributes.Items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string_view declared;
        const std::string_view prefix = SplitQName(items[k].Key).first;
        // Unprefixed attributes and declarations are in no namespace.
        if (prefix.empty() || DeclaredPrefix(items[k].Key, declared))
            continue;
        if (ANode.FAttributeNamespaces.empty())
            ANode.FAttributeNamespaces.resize(items.size(), nullptr);
        ANode.FAttributeNamespaces[k] = bound(prefix);
    }
}

void TDOMParser::CloseInnermost(TClose AHow)
{
    TOpen& top = FOpen.back();
    if (top.Name == nullptr) {
        Step();
        FCountedTemplates -= FCountedKinds.Back() == ekTemplate ? 1 : 0;
        FCountedKinds.Pop();
        if (--top.Count == 0)
            FOpen.pop_back();
        return;
    }
    const TOpen open = top;
    FOpen.pop_back();
    Close(open, AHow);
}

void TDOMParser::Close(const TOpen& AOpen, TClose AHow)
{
    Step();
    // A kept element, or one inside a kept element: they are the innermost.
    const bool content = FFiltered && !FKeptOpen.empty();
    const std::size_t position = FOpen.size();
    const auto kind = static_cast<TElementKind>(AOpen.Kind);
    auto& byName = IsForeign(kind) ? FForeignByName : FOpenByName;
    const auto it = byName.find(FDom.TagNameKey(*AOpen.Name));
    it->second.pop_back();
    if (it->second.empty())
        byName.erase(it);
    for (std::vector<std::size_t>* positions : {&FBoundaries, &FSpecials, &FTemplates, &FForeignRuns})
        if (!positions->empty() && positions->back() == position)
            positions->pop_back();
    Unbind(AOpen.Bindings);
    TDOMNode* node = nullptr;
    bool kept = false;
    if (!FFiltered) {
        node = FNodes.back();
        FNodes.pop_back();
    } else if (!FKeptOpen.empty() && FKeptOpen.back().Index == FOpen.size()) {
        node = FKeptOpen.back().Node;
        FKeptOpen.pop_back();
        kept = true;
        node->FKept->End = FKept->Markup.size();
        node->FKept->EndText = FKept->Texts.size();
    }
    if (node != nullptr && AHow == TClose::clAncestor)
        node->ClosingType = TDOMNodeClosingType::dncNone;
    // Inside a kept element: written as GetOuterXML writes the node.
    if (FFiltered && !FKeptOpen.empty() && AHow == TClose::clEndTag)
        AppendEndTag(FKept->Markup, *AOpen.Name);
    if (FFiltered && !kept) {
        const auto name = FNames.find(*AOpen.Name);
        if (--name->second == 0)
            FNames.erase(name);
    }
    if (content && FDom.FKeptContent.End)
        FDom.FKeptContent.End();
}

void TDOMParser::CloseTo(std::size_t APosition)
{
    while (FOpen.size() > APosition + 1) {
        TOpen& open = FOpen.back();
        if (open.Name == nullptr) {
            // A run closes whole.
            Step();
            for (std::uint32_t k = 0; k < open.Count; ++k) {
                FCountedTemplates -= FCountedKinds.Back() == ekTemplate ? 1 : 0;
                FCountedKinds.Pop();
            }
            FOpen.pop_back();
        } else {
            CloseInnermost(TClose::clAncestor);
        }
    }
    CloseInnermost(TClose::clEndTag);
}

void TDOMParser::CloseByName(std::string_view AName)
{
    if (FOpen.empty())
        return;
    // Counted elements have no names: an end tag closes the innermost.
    const TOpen& top = FOpen.back();
    if (top.Name == nullptr || FDom.SameTagName(*top.Name, AName)) {
        CloseInnermost(TClose::clEndTag);
        return;
    }
    // The nearest open element of that name closes, and every element
    // inside it without its end tag.
    const auto it = FOpenByName.find(FDom.TagNameKey(AName));
    if (it != FOpenByName.end())
        CloseTo(it->second.back());
}

void TDOMParser::CloseParagraph()
{
    const auto p = FOpenByName.find("p");
    if (p == FOpenByName.end() || FOpen.back().Name == nullptr)
        return;
    const std::size_t at = p->second.back();
    if (!FBoundaries.empty() && FBoundaries.back() > at)
        return;
    for (const std::string_view name : {"applet", "button", "caption", "marquee", "object", "table", "td", "th"}) {
        const auto it = FOpenByName.find(name);
        if (it != FOpenByName.end() && it->second.back() > at)
            return;
    }
    CloseTo(at);
}

void TDOMParser::CloseForeignContent()
{
    for (;;) {
        const TElementKind kind = CurrentKind();
        if (!IsForeign(kind) || IsHtmlIntegrationPoint(kind) || kind == ekMathText)
            return;
        CloseInnermost(TClose::clAncestor);
    }
}

void TDOMParser::CloseByNameHtml(const std::string& ALowerName)
{
    if (FOpen.empty())
        return;
    // Counted elements have no names: an end tag closes the innermost.
    if (FOpen.back().Name == nullptr) {
        CloseInnermost(TClose::clEndTag);
        return;
    }
    if (IsForeign(CurrentKind())) {
        if (ALowerName == "br" || ALowerName == "p") {
            CloseForeignContent();
        } else {
            // In foreign content the nearest SVG or MathML element of the
            // name closes; without one the tag is read as HTML.
            const auto it = FForeignByName.find(ALowerName);
            if (it != FForeignByName.end() && !FForeignRuns.empty() && it->second.back() >= FForeignRuns.back()) {
                CloseTo(it->second.back());
                return;
            }
        }
    }
    // A template's end tag closes the innermost template; any other closes
    // the nearest element of its name (of any namespace, as html5lib and
    // parse5 compare them) that is no further out than the innermost
    // template or integration point, or nothing.
    if (ALowerName == "template") {
        if (!FTemplates.empty())
            CloseTo(FTemplates.back());
        return;
    }
    // The page's html and body end tags close nothing (what follows is the
    // body's all the same), the head's only the head while nothing is open
    // inside it: any other element would have begun the body.
    if (ALowerName == "html" || ALowerName == "body")
        return;
    if (ALowerName == "head") {
        if (CurrentKind() == ekHtml && FDom.SameTagName(*FOpen.back().Name, "head"))
            CloseInnermost(TClose::clEndTag);
        return;
    }
    // An SVG or MathML element so found is the boundary itself: a special
    // HTML element open inside it keeps it open, and foreignObject (whose
    // name is not lower case) is never found so.
    const auto html = FOpenByName.find(ALowerName);
    const auto foreign = FForeignByName.find(ALowerName);
    const std::size_t boundary = FBoundaries.empty() ? 0 : FBoundaries.back();
    if (html != FOpenByName.end() && html->second.back() >= boundary &&
        (foreign == FForeignByName.end() || html->second.back() > foreign->second.back())) {
        if (!HasEndTagRules(ALowerName) && !FSpecials.empty() && FSpecials.back() > html->second.back())
            return;
        CloseTo(html->second.back());
    } else if (foreign != FForeignByName.end() && !FBoundaries.empty() && foreign->second.back() == boundary &&
               (FSpecials.empty() || FSpecials.back() < boundary) && ALowerName != "foreignobject") {
        CloseTo(boundary);
    }
}

// --- TDOMNode -------------------------------------------------------------------

TDOMNode::TDOMNode(TDOMNode* AParent, std::string_view AName, TDOMNodeType ANodeType,
                   std::string_view AAttributeText)
    : NodeType(ANodeType), Parent(AParent)
{
    if (ANodeType == TDOMNodeType::dntText)
        Text = std::string(AName);
    else
        TagName = std::string(AName);
    if (AAttributeText.empty())
        return;
    Attributes.ParseAttributes(AAttributeText);
    TakeIDAndClasses();
}

void TDOMNode::TakeIDAndClasses(const std::function<void()>& AStep)
{
    // One pass for the first "id" and the first "class" in any letter case.
    bool hasID = false;
    const std::string* classes = nullptr;
    for (const TKeyValueArrayObjItem& item : Attributes.Items) {
        if (hasID && classes != nullptr)
            break;
        if (AStep)
            AStep();
        const std::string key = Utf8LowerCase(item.Key);
        if (!hasID && key == "id") {
            FID = item.Value;
            hasID = true;
        } else if (classes == nullptr && key == "class") {
            classes = &item.Value;
        }
    }
    if (classes == nullptr)
        return;
    // Split at blanks; a piece of nothing but codes below 33 is no name.
    std::string_view rest = *classes;
    for (;;) {
        if (AStep)
            AStep();
        const std::size_t blank = rest.find(' ');
        const std::string_view piece = rest.substr(0, blank);
        if (!Trim(piece).empty())
            ClassNames.Items.emplace_back(piece);
        if (blank == std::string_view::npos)
            break;
        rest.remove_prefix(blank + 1);
    }
}

TDOMNode::~TDOMNode()
{
    ClearChildren();
}

void TDOMNode::SetID(std::string_view AValue)
{
    if (FID == AValue)
        return;
    FID = std::string(AValue);
    if (Attributes.SetValueIgnoreCase("id", AValue) < 0)
        Attributes.Add("id", AValue);
}

void TDOMNode::SetCaseSensitive(bool AValue)
{
    std::vector<TDOMNode*> stack{this};
    while (!stack.empty()) {
        TDOMNode* node = stack.back();
        stack.pop_back();
        if (node->FCaseSensitive == AValue)
            continue;
        node->FCaseSensitive = AValue;
        for (TDOMNode* child : node->Children)
            stack.push_back(child);
    }
}

std::int32_t TDOMNode::Position() const
{
    if (Parent == nullptr)
        return -1;
    for (std::size_t k = 0; k < Parent->Children.size(); ++k)
        if (Parent->Children[k] == this)
            return static_cast<std::int32_t>(k);
    return -1;
}

TDOMNode* TDOMNode::AddChild(std::string_view AName, TDOMNodeType ANodeType, std::string_view AAttributeText)
{
    auto* node = new TDOMNode(this, AName, ANodeType, AAttributeText);
    Children.push_back(node);
    return node;
}

void TDOMNode::ClearChildren()
{
    // Detach every subtree first, so that no destructor recurses.
    std::vector<TDOMNode*> pending;
    pending.swap(Children);
    while (!pending.empty()) {
        TDOMNode* node = pending.back();
        pending.pop_back();
        for (TDOMNode* child : node->Children)
            pending.push_back(child);
        node->Children.clear();
        delete node;
    }
}

std::string TDOMNode::GetAttribute(std::string_view AName) const
{
    std::string value;
    if (FCaseSensitive)
        Attributes.TryGetValue(AName, value);
    else
        Attributes.TryGetValueIgnoreCase(AName, value);
    return value;
}

std::int32_t TDOMNode::GetAttributeInt(std::string_view AName, std::int32_t ADefault) const
{
    std::int32_t value = 0;
    return TryStrToInt32(Trim(GetAttribute(AName)), value) ? value : ADefault;
}

std::string TDOMNode::GetAttributeNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    std::string value;
    TryGetAttributeNS(AUsualName, ANamespace, value);
    return value;
}

bool TDOMNode::TryGetAttributeNS(std::string_view AUsualName, std::string_view ANamespace, std::string& AValue) const
{
    const auto [usualPrefix, localName] = SplitQName(AUsualName);
    const auto& items = Attributes.Items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [prefix, local] = SplitQName(items[k].Key);
        std::string_view declared;
        // Unprefixed attributes and declarations are in no namespace.
        if (local != localName || prefix.empty() || DeclaredPrefix(items[k].Key, declared))
            continue;
        const std::string* bound = k < FAttributeNamespaces.size() ? FAttributeNamespaces[k] : nullptr;
        if (InNamespace(bound, prefix, ANamespace, usualPrefix)) {
            AValue = items[k].Value;
            return true;
        }
    }
    return false;
}

bool TDOMNode::HasNameNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    if (NodeType != TDOMNodeType::dntNode)
        return false;
    const auto [usualPrefix, localName] = SplitQName(AUsualName);
    const auto [prefix, local] = SplitQName(TagName);
    return local == localName && InNamespace(FNamespace, prefix, ANamespace, usualPrefix);
}

std::int32_t TDOMNode::GetAttributeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                         std::int32_t ADefault) const
{
    std::int32_t value = 0;
    return TryStrToInt32(Trim(GetAttributeNS(AUsualName, ANamespace)), value) ? value : ADefault;
}

std::string_view TDOMNode::KeptInner() const
{
    return std::string_view(FKept->Kept->Markup).substr(FKept->Begin, FKept->End - FKept->Begin);
}

void TDOMNode::AppendOuterXML(std::string& AOut, const std::atomic<bool>* AStop, std::uint64_t& ASteps) const
{
    // Walked with an explicit stack.
    struct TFrame {
        const TDOMNode* Node;
        std::size_t Next;
    };
    auto open = [&](const TDOMNode* ANode, std::vector<TFrame>& AStack) {
        StepWalkOf(AStop, ASteps);
        if (ANode->NodeType == TDOMNodeType::dntText) {
            AOut += ANode->Text;
            return;
        }
        const std::string_view kept = ANode->FKept ? ANode->KeptInner() : std::string_view();
        const bool empty = ANode->FKept ? kept.empty() : ANode->Children.empty();
        if (ANode->ClosingType != TDOMNodeClosingType::dncDefault && empty) {
            AppendStartTag(AOut, ANode->TagName, ANode->Attributes.Items,
                           ANode->ClosingType == TDOMNodeClosingType::dncSelfClosing ? "/>" : ">");
            return;
        }
        if (ANode->NodeType != TDOMNodeType::dntRoot)
            AppendStartTag(AOut, ANode->TagName, ANode->Attributes.Items, ">");
        if (ANode->FKept) {
            AOut += kept;
            if (ANode->ClosingType != TDOMNodeClosingType::dncNone)
                AppendEndTag(AOut, ANode->TagName);
            return;
        }
        AStack.push_back({ANode, 0});
    };
    std::vector<TFrame> stack;
    open(this, stack);
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Node->Children.size()) {
            const TDOMNode* child = top.Node->Children[top.Next++];
            open(child, stack);
            continue;
        }
        const TDOMNode* done = top.Node;
        stack.pop_back();
        if (done->NodeType != TDOMNodeType::dntRoot && done->ClosingType != TDOMNodeClosingType::dncNone)
            AppendEndTag(AOut, done->TagName);
    }
}

std::string TDOMNode::GetOuterXML() const
{
    std::string result;
    std::uint64_t steps = 0;
    AppendOuterXML(result, nullptr, steps);
    return result;
}

std::string TDOMNode::GetInnerXML(const std::atomic<bool>* AStop) const
{
    if (NodeType == TDOMNodeType::dntText)
        return Text;
    if (FKept)
        return std::string(KeptInner());
    std::string result;
    std::uint64_t steps = 0;
    for (const TDOMNode* child : Children)
        child->AppendOuterXML(result, AStop, steps);
    return result;
}

std::string TDOMNode::GetAllText(std::string_view ASeparator, const std::atomic<bool>* AStop) const
{
    std::string result;
    std::uint64_t steps = 0;
    const auto add = [&](std::string_view AText) {
        if (AText.empty())
            return;
        if (!result.empty())
            result += ASeparator;
        result += AText;
    };
    VisitPreOrder(this, [&](const TDOMNode* ANode) {
        StepWalkOf(AStop, steps);
        if (ANode->NodeType == TDOMNodeType::dntText)
            add(ANode->Text);
        if (ANode->FKept) {
            // A kept element's texts stand for its text nodes: each is a step.
            const std::string_view markup = ANode->FKept->Kept->Markup;
            for (std::size_t k = ANode->FKept->FirstText; k < ANode->FKept->EndText; ++k) {
                StepWalkOf(AStop, steps);
                const auto [begin, end] = ANode->FKept->Kept->Texts[k];
                add(markup.substr(begin, end - begin));
            }
        }
        return true;
    });
    return result;
}

// --- TDocDOM --------------------------------------------------------------------

TDocDOM::TDocDOM() : FDocument(new TDOMNode(nullptr, "", TDOMNodeType::dntRoot, "")) {}

TDocDOM::~TDocDOM()
{
    delete FDocument;
}

void TDocDOM::SetCaseSensitive(bool AValue)
{
    if (FCaseSensitive == AValue)
        return;
    FCaseSensitive = AValue;
    FDocument->SetCaseSensitive(AValue);
}

bool TDocDOM::LoadFromFile(const std::string& AFileName)
{
    return Parse(ReadTextFile(AFileName));
}

void TDocDOM::WantNode(std::string_view ATagName)
{
    TWanted wanted;
    wanted.Name = std::string(ATagName);
    FWanted.push_back(std::move(wanted));
}

void TDocDOM::WantNodeNS(std::string_view AUsualName, std::string_view ANamespace)
{
    const auto [prefix, local] = SplitQName(AUsualName);
    FWanted.push_back(
        {std::string(AUsualName), true, std::string(prefix), std::string(local), std::string(ANamespace)});
}

void TDocDOM::VisitNodes(std::string_view ATagName, std::function<void(const TDOMNode&)> AVisit)
{
    TVisited visited;
    visited.Name = std::string(ATagName);
    visited.Visit = std::move(AVisit);
    FVisited.push_back(std::move(visited));
}

void TDocDOM::HoldPropertiesInNS(std::string_view AUsualName, std::string_view ANamespace)
{
    const auto [prefix, local] = SplitQName(AUsualName);
    FHolder = THolder{std::string(AUsualName), std::string(prefix), std::string(local), std::string(ANamespace)};
}

void TDocDOM::VisitNodesNS(std::string_view AUsualName, std::string_view ANamespace,
                           std::function<void(const TDOMNode&)> AVisit)
{
    FVisited.push_back({std::string(AUsualName), std::move(AVisit), true, std::string(SplitQName(AUsualName).second),
                        std::string(ANamespace)});
}

bool TDocDOM::Answers(std::string_view ATagName) const
{
    if (!Filtered())
        return true;
    for (const TWanted& wanted : FWanted)
        if (!wanted.ByNamespace && SameTagName(wanted.Name, ATagName))
            return true;
    return false;
}

bool TDocDOM::AnswersNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    if (!Filtered())
        return true;
    const auto [prefix, local] = SplitQName(AUsualName);
    for (const TWanted& wanted : FWanted)
        if (wanted.ByNamespace && wanted.Prefix == prefix && wanted.LocalName == local &&
            wanted.Namespace == ANamespace)
            return true;
    return false;
}

bool TDocDOM::Parse(std::string_view AText)
{
    FDocument->ClearChildren();
    Prolog.clear();
    FNamespaces.clear();
    FKept.reset();
    if (Filtered())
        FKept = std::make_unique<TDOMKeptMarkup>();
    TDOMParser parser(*this, AText);
    parser.Run();
    return true;
}

bool TDocDOM::ParseXMLBytes(std::string_view ABytes)
{
    // A reader that must end does not decode another text.
    TestStop(Stop, 0);
    const std::int32_t codePage = XmlBytesCodePage(ABytes);
    if (codePage < 0) {
        Parse(std::string_view());
        return false;
    }
    if (codePage != 65001)
        return Parse(DecodeTextInCodePage(ABytes, codePage));
    if (ABytes.starts_with("\xEF\xBB\xBF"))
        ABytes.remove_prefix(3);
    // Well-formed UTF-8 is parsed where it lies, without a copy.
    return IsValidUtf8(ABytes) ? Parse(ABytes) : Parse(Utf8WithReplacements(ABytes));
}

bool TDocDOM::SameTagName(std::string_view A, std::string_view B) const
{
    if (!IgnoreTagCase)
        return A == B;
    if (A.size() != B.size())
        return false;
    for (std::size_t k = 0; k < A.size(); ++k)
        if (LowerAscii(A[k]) != LowerAscii(B[k]))
            return false;
    return true;
}

std::string TDocDOM::TagNameKey(std::string_view AName) const
{
    return IgnoreTagCase ? AsciiLowerCase(AName) : std::string(AName);
}

bool TDocDOM::HoldsPage(const TDOMNode* ANode) const
{
    if (HTMLSyntax)
        return ANode->FNamespace != &KindNamespace(ekHtml) || !SameTagName(ANode->TagName, "template");
    return !FHolder || ANode->Parent == nullptr || !IsHolder(ANode->Parent) || IsHolder(ANode);
}

bool TDocDOM::IsHolder(const TDOMNode* ANode) const
{
    return ANode->HasNameNS(FHolder->UsualName, FHolder->Namespace);
}

bool TDocDOM::IsNamed(const TDOMNode* ANode, std::string_view ATagName) const
{
    return ANode->NodeType == TDOMNodeType::dntNode && SameTagName(ANode->TagName, ATagName) &&
           (!HTMLSyntax || ANode->FNamespace == &KindNamespace(ekHtml));
}

TDOMNode* TDocDOM::FindNode(std::string_view ATagName) const
{
    if (!Answers(ATagName))
        return nullptr;
    return FirstNodeWhere(
        FDocument, Stop, [&](const TDOMNode* ANode) { return IsNamed(ANode, ATagName); },
        [this](const TDOMNode* ANode) { return HoldsPage(ANode); });
}

void TDocDOM::FindNodes(std::string_view ATagName, bool AIncludeNested, TDOMNodeArray& ANodes) const
{
    ANodes.clear();
    if (!Answers(ATagName))
        return;
    std::uint64_t steps = 0;
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
        StepWalkOf(Stop, steps);
        if (IsNamed(ANode, ATagName)) {
            ANodes.push_back(const_cast<TDOMNode*>(ANode));
            return AIncludeNested && HoldsPage(ANode);
        }
        return HoldsPage(ANode);
    });
}

std::string TDocDOM::GetNodeText(std::string_view ATagName, bool ATrim, std::string_view ADefault) const
{
    const TDOMNode* node = FindNode(ATagName);
    if (node == nullptr)
        return std::string(ADefault);
    return ATrim ? Trim(node->GetInnerXML(Stop)) : node->GetInnerXML(Stop);
}

std::int32_t TDocDOM::GetNodeInt(std::string_view ATagName, std::int32_t ADefault) const
{
    return NodeInt(FindNode(ATagName), ADefault, Stop);
}

TDOMNode* TDocDOM::FindNodeNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    if (!AnswersNS(AUsualName, ANamespace))
        return nullptr;
    return FirstNodeWhere(
        FDocument, Stop, [&](const TDOMNode* ANode) { return ANode->HasNameNS(AUsualName, ANamespace); },
        [this](const TDOMNode* ANode) { return HoldsPage(ANode); });
}

std::string TDocDOM::GetNodeTextNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    const TDOMNode* node = FindNodeNS(AUsualName, ANamespace);
    return node == nullptr ? std::string() : Trim(node->GetInnerXML(Stop));
}

std::int32_t TDocDOM::GetNodeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                   std::int32_t ADefault) const
{
    return NodeInt(FindNodeNS(AUsualName, ANamespace), ADefault, Stop);
}
