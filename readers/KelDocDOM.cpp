#include "readers/KelDocDOM.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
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

std::string AttributePart(const TDOMNode& ANode)
{
    if (ANode.Attributes.GetCount() == 0)
        return {};
    return " " + ANode.Attributes.ToAttributes();
}

// Outer markup of ANode appended to AOut, walked with an explicit stack;
// AStop tested as the walk of ASteps nodes goes.
void AppendOuterXML(const TDOMNode* ANode, std::string& AOut, const std::atomic<bool>* AStop,
                    std::uint64_t& ASteps)
{
    struct TFrame {
        const TDOMNode* Node;
        std::size_t Next;
    };
    auto open = [&](const TDOMNode* ANodeToOpen, std::vector<TFrame>& AStack) {
        StepWalkOf(AStop, ASteps);
        if (ANodeToOpen->NodeType == TDOMNodeType::dntText) {
            AOut += ANodeToOpen->Text;
            return;
        }
        if (ANodeToOpen->ClosingType != TDOMNodeClosingType::dncDefault && ANodeToOpen->Children.empty()) {
            AOut += '<';
            AOut += ANodeToOpen->TagName;
            AOut += AttributePart(*ANodeToOpen);
            AOut += ANodeToOpen->ClosingType == TDOMNodeClosingType::dncSelfClosing ? "/>" : ">";
            return;
        }
        if (ANodeToOpen->NodeType != TDOMNodeType::dntRoot) {
            AOut += '<';
            AOut += ANodeToOpen->TagName;
            AOut += AttributePart(*ANodeToOpen);
            AOut += '>';
        }
        AStack.push_back({ANodeToOpen, 0});
    };
    std::vector<TFrame> stack;
    open(ANode, stack);
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Node->Children.size()) {
            const TDOMNode* child = top.Node->Children[top.Next++];
            open(child, stack);
            continue;
        }
        const TDOMNode* done = top.Node;
        stack.pop_back();
        if (done->NodeType != TDOMNodeType::dntRoot && done->ClosingType != TDOMNodeClosingType::dncNone) {
            AOut += "</";
            AOut += done->TagName;
            AOut += '>';
        }
    }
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
        APrefix = {};
        return true;
    }
    if (AKey.size() > 6 && AKey.starts_with("xmlns:")) {
        APrefix = AKey.substr(6);
        return true;
    }
    return false;
}

// --- Characters ---------------------------------------------------------------------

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

int HexValue(char C)
{
    if (IsAsciiDigit(C))
        return C - '0';
    const char lower = LowerAscii(C);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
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

enum class TTextKind {
    // XML's five entities and numeric references.
    tkXmlText,
    // The same; white space characters written as such become blanks.
    tkXmlAttribute,
    // HTML's references; U+0000 becomes U+FFFD.
    tkHtmlText,
    // The same, but a reference without ";" followed by a letter, a digit or
    // "=" is text.
    tkHtmlAttribute,
    // No references; U+0000 becomes U+FFFD (HTML's raw text).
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
        const int digit = hex ? HexValue(AText[p]) : (IsAsciiDigit(AText[p]) ? AText[p] - '0' : -1);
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
    const bool html = AKind == TTextKind::tkHtmlText || AKind == TTextKind::tkHtmlAttribute ||
                      AKind == TTextKind::tkHtmlRaw;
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
        } else if (c == '\0' && html) {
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
        if (AText[p] == '-' && state != TState::Data && AText.substr(p, 3) == "-->") {
            state = TState::Data;
            p += 2;
            continue;
        }
        if (AText[p] != '<')
            continue;
        if (state == TState::Data && AText.substr(p, 4) == "<!--") {
            // Its dashes may already close it ("<!-->"): go on from the first.
            state = TState::Escaped;
            ++p;
        } else if (AText.substr(p, 2) == "</" && NameWithDelimiterAt(AText, p + 2, name)) {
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
    if (AText.substr(body, 1) == ">")
        return body + 1;
    if (AText.substr(body, 2) == "->")
        return body + 2;
    for (std::size_t gt = AText.find('>', body); gt != std::string_view::npos; gt = AText.find('>', gt + 1)) {
        if (gt >= body + 2 && AText.substr(gt - 2, 2) == "--")
            return gt + 1;
        if (gt >= body + 3 && AText.substr(gt - 3, 3) == "--!")
            return gt + 1;
    }
    return AText.size();
}

} // namespace

void SetDocDOMStopCheckForTest(std::function<void(std::uint64_t)> ACheck)
{
    StopCheckSeam() = std::move(ACheck);
}

// --- Parser --------------------------------------------------------------------------

// One parse of a text into a TDocDOM's tree: a scanner that only moves
// forward, the open elements by name, and the namespace declarations in
// scope. Used by TDocDOM::Parse only.
class TDOMParser {
public:
    TDOMParser(TDocDOM& ADom, std::string_view AText)
        : FDom(ADom), FText(AText), FHtml(ADom.HTMLSyntax), FCurrent(ADom.FDocument)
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

    void Step();
    // The tag whose name begins at APos read into ATag; false when the text
    // ends inside it (the tag is then no tag, and nothing follows).
    bool ReadTag(std::size_t APos, TTag& ATag);
    bool ReadAttributes(std::size_t APos, TTag& ATag);
    std::size_t MarkupDeclaration(std::size_t APos);
    std::size_t XmlDeclarationEnd(std::size_t APos) const;
    std::size_t StartTag(std::size_t APos);
    std::size_t EndTag(std::size_t APos);
    // Past the end tag at APos of a text element; the text's size when the
    // text ends inside it.
    std::size_t SkipEndTag(std::size_t APos, std::size_t ANameLength);
    void AddText(std::string_view ARaw, TTextKind AKind, bool ASkipLeadingBlanks);
    void FlushText();
    TDOMNode* AddElement(TTag& ATag);
    void Open(TDOMNode* ANode);
    void Close(TDOMNode* ANode);
    void CloseByName(std::string_view AName);
    void FirstElementAt(std::size_t APos);

    TDocDOM& FDom;
    std::string_view FText;
    bool FHtml;
    TDOMNode* FCurrent;
    std::uint64_t FSteps = 0;
    // How far the scan has come, for the stop checks.
    std::size_t FPos = 0;
    // Texts and CDATA sections since the last tag, decoded: comments and
    // processing instructions between them do not cut a text.
    std::string FPending;
    bool FSeenElement = false;
    bool FHasDeclarations = false;
    // Open elements on the path from the root to the current node, by name:
    // an end tag without an open element of its name is dropped at once, and
    // closing never walks more nodes than it closes.
    std::unordered_map<std::string, std::int32_t> FOpenByName;
    // The bindings of the open elements' declarations, innermost last; each
    // knows the binding of its prefix that it hides (-1: none). FInScope
    // holds per prefix ("" the default namespace) its innermost binding;
    // prefixes point into the attributes.
    struct TBinding {
        std::string_view Prefix;
        const std::string* Name;
        std::int64_t Hidden;
    };
    std::vector<TBinding> FBindings;
    std::unordered_map<std::string_view, std::int64_t> FInScope;
};

void TDOMParser::Step()
{
    if (++FSteps % kDOMStopCheckSteps == 0)
        TestStop(FDom.Stop, FPos);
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
    while (i < n) {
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
            const std::size_t end = FHtml ? FText.find('>', i + 2) : FText.find("?>", i + 2);
            i = end == std::string_view::npos ? n : end + (FHtml ? 1 : 2);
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
    if (!FSeenElement && FHasDeclarations)
        FDom.Prolog = std::string(FText);
}

void TDOMParser::FirstElementAt(std::size_t APos)
{
    if (FSeenElement)
        return;
    FSeenElement = true;
    if (FHasDeclarations) {
        FDom.Prolog = std::string(FText.substr(0, APos));
        FPending.clear();
    }
}

void TDOMParser::AddText(std::string_view ARaw, TTextKind AKind, bool ASkipLeadingBlanks)
{
    if (!FSeenElement && FHasDeclarations)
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
    FCurrent->AddChild("", TDOMNodeType::dntText, "")->Text = std::move(FPending);
    FPending.clear();
}

std::size_t TDOMParser::MarkupDeclaration(std::size_t APos)
{
    const std::size_t n = FText.size();
    const std::string_view rest = FText.substr(APos);
    if (rest.starts_with("<!--")) {
        if (FHtml)
            return HTMLCommentEnd(FText, APos);
        const std::size_t end = FText.find("-->", APos + 4);
        return end == std::string_view::npos ? n : end + 3;
    }
    if (!FHtml && rest.starts_with("<![CDATA[")) {
        const std::size_t end = FText.find("]]>", APos + 9);
        const std::size_t stop = end == std::string_view::npos ? n : end;
        AddText(FText.substr(APos + 9, stop - APos - 9), TTextKind::tkXmlRaw, false);
        return end == std::string_view::npos ? n : end + 3;
    }
    if (!FHtml)
        return XmlDeclarationEnd(APos);
    // A document type, a CDATA section outside foreign content, anything
    // else: a comment up to the next ">".
    const std::size_t end = FText.find('>', APos + 2);
    return end == std::string_view::npos ? n : end + 1;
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
        } else if (c == '<' && depth > 0 && FText.substr(p, 4) == "<!--") {
            const std::size_t end = FText.find("-->", p + 4);
            if (end == std::string_view::npos)
                return n;
            p = end + 2;
        } else if (c == '<' && depth > 0 && FText.substr(p, 2) == "<?") {
            const std::size_t end = FText.find("?>", p + 2);
            if (end == std::string_view::npos)
                return n;
            p = end + 1;
        } else if (c == '>' && depth == 0) {
            return p + 1;
        }
    }
    return n;
}

bool TDOMParser::ReadTag(std::size_t APos, TTag& ATag)
{
    std::size_t p = APos;
    while (p < FText.size() && !IsSpace(FText[p]) && FText[p] != '/' && FText[p] != '>')
        ++p;
    ATag.Name = std::string(FText.substr(APos, p - APos));
    return ReadAttributes(p, ATag);
}

bool TDOMParser::ReadAttributes(std::size_t APos, TTag& ATag)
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
        // The name; a leading "=" belongs to it.
        const std::size_t nameStart = p++;
        while (p < n && !IsSpace(FText[p]) && FText[p] != '/' && FText[p] != '>' && FText[p] != '=')
            ++p;
        TKeyValueArrayObjItem item;
        item.Key = std::string(FText.substr(nameStart, p - nameStart));
        std::size_t q = p;
        while (q < n && IsSpace(FText[q]))
            ++q;
        if (q < n && FText[q] == '=') {
            p = q + 1;
            while (p < n && IsSpace(FText[p]))
                ++p;
            if (p >= n)
                return false;
            const char quote = FText[p];
            if (quote == '"' || quote == '\'') {
                const std::size_t close = FText.find(quote, p + 1);
                if (close == std::string_view::npos)
                    return false;
                AppendText(item.Value, FText.substr(p + 1, close - p - 1), kind);
                p = close + 1;
            } else if (quote != '>') {
                const std::size_t valueStart = p;
                while (p < n && !IsSpace(FText[p]) && FText[p] != '>')
                    ++p;
                AppendText(item.Value, FText.substr(valueStart, p - valueStart), kind);
            }
        }
        ATag.Attributes.push_back(std::move(item));
    }
}

std::size_t TDOMParser::StartTag(std::size_t APos)
{
    TTag tag;
    if (!ReadTag(APos + 1, tag))
        return FText.size();
    FPos = tag.End;
    FirstElementAt(APos);
    FlushText();
    const TTextElement textKind =
        FHtml ? TextElementKind(AsciiLowerCase(tag.Name)) : TTextElement::teNone;
    if (tag.SelfClosing && textKind == TTextElement::teNone) {
        TDOMNode* node = AddElement(tag);
        node->ClosingType = TDOMNodeClosingType::dncSelfClosing;
        Open(node);
        Close(node);
        return tag.End;
    }
    TDOMNode* node = AddElement(tag);
    Open(node);
    FCurrent = node;
    if (textKind == TTextElement::teNone)
        return tag.End;
    // HTML's text elements: their text runs to their own end tag, which
    // closes them ("/>" does not).
    const std::size_t n = FText.size();
    const std::string lowerName = AsciiLowerCase(tag.Name);
    std::size_t end = n;
    if (textKind == TTextElement::teScript)
        end = FindScriptEnd(FText, tag.End);
    else if (textKind != TTextElement::tePlainText)
        end = FindTextElementEnd(FText, tag.End, lowerName);
    const TTextKind kind = textKind == TTextElement::teRCData ? TTextKind::tkHtmlText : TTextKind::tkHtmlRaw;
    AppendText(FPending, FText.substr(tag.End, end - tag.End), kind);
    FlushText();
    Close(node);
    FCurrent = node->Parent;
    return end >= n ? n : SkipEndTag(end, lowerName.size());
}

std::size_t TDOMParser::SkipEndTag(std::size_t APos, std::size_t ANameLength)
{
    TTag tag;
    return ReadAttributes(APos + 2 + ANameLength, tag) ? tag.End : FText.size();
}

std::size_t TDOMParser::EndTag(std::size_t APos)
{
    const std::size_t n = FText.size();
    if (FHtml && (APos + 2 >= n || !IsAsciiAlpha(FText[APos + 2]))) {
        // "</>" is nothing, "</" and anything else a comment up to ">".
        if (APos + 2 >= n)
            return n;
        const std::size_t end = FText.find('>', APos + 2);
        return end == std::string_view::npos ? n : end + 1;
    }
    TTag tag;
    if (!ReadTag(APos + 2, tag))
        return n;
    FirstElementAt(APos);
    FlushText();
    if (!tag.Name.empty())
        CloseByName(tag.Name);
    return tag.End;
}

TDOMNode* TDOMParser::AddElement(TTag& ATag)
{
    TDOMNode* node = FCurrent->AddChild(ATag.Name, TDOMNodeType::dntNode, "");
    node->Attributes.Items = std::move(ATag.Attributes);
    node->TakeIDAndClasses([this] { Step(); });
    return node;
}

void TDOMParser::Open(TDOMNode* ANode)
{
    ++FOpenByName[FDom.TagNameKey(ANode->TagName)];
    // The element's own declarations count for its name and attributes; of
    // two for one prefix on one element the first, so they go in backwards.
    const auto& items = ANode->Attributes.Items;
    std::size_t declarations = 0;
    for (const TKeyValueArrayObjItem& item : items) {
        std::string_view prefix;
        declarations += DeclaredPrefix(item.Key, prefix) ? 1 : 0;
    }
    // Room made ahead for a run of declarations, and twice what was there,
    // so that the table grows a few times at most, whatever the nesting.
    if (const std::size_t needed = FBindings.size() + declarations; needed > FBindings.capacity()) {
        const std::size_t room = std::max(needed, 2 * FBindings.capacity());
        FBindings.reserve(room);
        FInScope.reserve(room);
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        std::string_view prefix;
        if (!DeclaredPrefix(it->Key, prefix))
            continue;
        Step();
        const std::string* name = &*FDom.FNamespaces.insert(it->Value).first;
        const auto [slot, added] = FInScope.try_emplace(prefix, -1);
        FBindings.push_back({prefix, name, added ? -1 : slot->second});
        slot->second = static_cast<std::int64_t>(FBindings.size()) - 1;
        ANode->FDeclares = true;
    }
    const auto bound = [this](std::string_view APrefix) -> const std::string* {
        const auto it = FInScope.find(APrefix);
        return it == FInScope.end() ? nullptr : FBindings[static_cast<std::size_t>(it->second)].Name;
    };
    ANode->FNamespace = bound(SplitQName(ANode->TagName).first);
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string_view declared;
        const std::string_view prefix = SplitQName(items[k].Key).first;
        // Unprefixed attributes and declarations are in no namespace.
        if (prefix.empty() || DeclaredPrefix(items[k].Key, declared))
            continue;
        if (ANode->FAttributeNamespaces.empty())
            ANode->FAttributeNamespaces.resize(items.size(), nullptr);
        ANode->FAttributeNamespaces[k] = bound(prefix);
    }
}

void TDOMParser::Close(TDOMNode* ANode)
{
    Step();
    const auto it = FOpenByName.find(FDom.TagNameKey(ANode->TagName));
    if (it != FOpenByName.end() && --it->second == 0)
        FOpenByName.erase(it);
    if (!ANode->FDeclares)
        return;
    // Its bindings are the innermost ones: undone in reverse.
    for (const TKeyValueArrayObjItem& item : ANode->Attributes.Items) {
        std::string_view prefix;
        if (!DeclaredPrefix(item.Key, prefix) || FBindings.empty())
            continue;
        const TBinding binding = FBindings.back();
        FBindings.pop_back();
        if (binding.Hidden < 0)
            FInScope.erase(binding.Prefix);
        else
            FInScope[binding.Prefix] = binding.Hidden;
    }
}

void TDOMParser::CloseByName(std::string_view AName)
{
    if (FDom.SameTagName(FCurrent->TagName, AName) && FCurrent->Parent != nullptr) {
        Close(FCurrent);
        FCurrent = FCurrent->Parent;
        return;
    }
    if (FOpenByName.count(FDom.TagNameKey(AName)) == 0)
        return;
    TDOMNode* ancestor = FCurrent->Parent;
    while (ancestor != nullptr && !FDom.SameTagName(ancestor->TagName, AName))
        ancestor = ancestor->Parent;
    if (ancestor == nullptr || ancestor->Parent == nullptr)
        return;
    for (TDOMNode* node = FCurrent; node != ancestor; node = node->Parent) {
        if (!FDom.SameTagName(node->TagName, AName))
            node->ClosingType = TDOMNodeClosingType::dncNone;
        Close(node);
    }
    Close(ancestor);
    FCurrent = ancestor->Parent;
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
    const auto [usualPrefix, localName] = SplitQName(AUsualName);
    const auto& items = Attributes.Items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [prefix, local] = SplitQName(items[k].Key);
        std::string_view declared;
        // Unprefixed attributes and declarations are in no namespace.
        if (local != localName || prefix.empty() || DeclaredPrefix(items[k].Key, declared))
            continue;
        const std::string* bound = k < FAttributeNamespaces.size() ? FAttributeNamespaces[k] : nullptr;
        if (InNamespace(bound, prefix, ANamespace, usualPrefix))
            return items[k].Value;
    }
    return "";
}

std::int32_t TDOMNode::GetAttributeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                         std::int32_t ADefault) const
{
    std::int32_t value = 0;
    return TryStrToInt32(Trim(GetAttributeNS(AUsualName, ANamespace)), value) ? value : ADefault;
}

std::string TDOMNode::GetOuterXML() const
{
    std::string result;
    std::uint64_t steps = 0;
    AppendOuterXML(this, result, nullptr, steps);
    return result;
}

std::string TDOMNode::GetInnerXML(const std::atomic<bool>* AStop) const
{
    if (NodeType == TDOMNodeType::dntText)
        return Text;
    std::string result;
    std::uint64_t steps = 0;
    for (const TDOMNode* child : Children)
        AppendOuterXML(child, result, AStop, steps);
    return result;
}

std::string TDOMNode::GetAllText(std::string_view ASeparator, const std::atomic<bool>* AStop) const
{
    std::string result;
    std::uint64_t steps = 0;
    VisitPreOrder(this, [&](const TDOMNode* ANode) {
        StepWalkOf(AStop, steps);
        if (ANode->NodeType == TDOMNodeType::dntText && !ANode->Text.empty()) {
            if (!result.empty())
                result += ASeparator;
            result += ANode->Text;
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

bool TDocDOM::Parse(std::string_view AText)
{
    FDocument->ClearChildren();
    FNamespaces.clear();
    TDOMParser parser(*this, AText);
    parser.Run();
    return true;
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

void TDocDOM::StepWalk(std::uint64_t& ASteps) const
{
    StepWalkOf(Stop, ASteps);
}

TDOMNode* TDocDOM::FindNode(std::string_view ATagName) const
{
    const TDOMNode* found = nullptr;
    std::uint64_t steps = 0;
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
        if (found != nullptr)
            return false;
        StepWalk(steps);
        if (ANode->NodeType != TDOMNodeType::dntText && SameTagName(ANode->TagName, ATagName)) {
            found = ANode;
            return false;
        }
        return true;
    });
    return const_cast<TDOMNode*>(found);
}

void TDocDOM::FindNodes(std::string_view ATagName, bool AIncludeNested, TDOMNodeArray& ANodes) const
{
    ANodes.clear();
    std::uint64_t steps = 0;
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
        StepWalk(steps);
        if (ANode->NodeType != TDOMNodeType::dntText && SameTagName(ANode->TagName, ATagName)) {
            ANodes.push_back(const_cast<TDOMNode*>(ANode));
            return AIncludeNested;
        }
        return true;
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
    // No structured binding: the lambda below captures them.
    const auto usualName = SplitQName(AUsualName);
    const std::string_view usualPrefix = usualName.first;
    const std::string_view localName = usualName.second;
    const TDOMNode* found = nullptr;
    std::uint64_t steps = 0;
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
        if (found != nullptr)
            return false;
        StepWalk(steps);
        if (ANode->NodeType == TDOMNodeType::dntNode) {
            const auto [prefix, local] = SplitQName(ANode->TagName);
            if (local == localName && InNamespace(ANode->FNamespace, prefix, ANamespace, usualPrefix)) {
                found = ANode;
                return false;
            }
        }
        return true;
    });
    return const_cast<TDOMNode*>(found);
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
