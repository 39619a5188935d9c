// The tolerant tree parser on arbitrary text, as XML and as HTML, whole and
// told the names its lookups ask for, stopped part-way once; and the HTML
// properties on arbitrary bytes decoded as the page declares; the same bytes
// as an XML part in the encoding it declares. A parse told the names
// answers as the whole tree does where no element nests deeper than the
// parse stacks, and the HTML properties, read from such a parse, are those
// of the whole tree at any depth (but for a page with templates, SVG or
// MathML nested past the limit, which is read there as if well-formed).
// Both again with a limit of a few open elements, so that small texts reach
// the counting past it; the XML also with a holder of properties, whose
// properties' contents no lookup finds. What a parse told the names hands over from inside
// its kept elements is the whole tree's content of them. Every text the
// trees give of decoded bytes is UTF-8.
#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfo.h"

#include "tests/fuzz/FuzzCheck.h"
#include "tests/readers/DocDOMAnswers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

const TDOMLookups kXmlLookups = {
    {"a", "b", "dc:title", "title"},
    {{"dc:title", "http://purl.org/dc/elements/1.1/"}, {"a", ""}, {"x:a", "urn:x"}},
    {"b", "meta"},
    {{"dc:creator", "http://purl.org/dc/elements/1.1/"}, {"b", ""}, {"x:a", "urn:x"}}};
// One of the names looked up, so that holders are kept, visited and nested
// in kept elements.
const TDOMHolder kXmlHolder = {"b", ""};
const TDOMLookups kHtmlLookups = {
    {"title", "a", "b"},
    {},
    {"meta", "a"},
    {{"svg:title", "http://www.w3.org/2000/svg"}, {"h:meta", "http://www.w3.org/1999/xhtml"}}};

// The document reader's HTML properties, taken from the whole tree.
void CheckHtmlProperties(const std::string& AText)
{
    TDocumentInfo info;
    info.ReadHTMLText(AText);
    TDocDOM dom;
    dom.IgnoreTagCase = true;
    dom.HTMLSyntax = true;
    dom.Parse(AText);
    Check(info.MetaTitle == dom.GetNodeText("title", true, ""));
    TDocumentInfo whole;
    TDOMNodeArray metas;
    dom.FindNodes("meta", true, metas);
    for (const TDOMNode* meta : metas) {
        const std::string name = AsciiLowerCase(meta->GetAttribute("name"));
        const std::string content = meta->GetAttribute("content");
        if (name.empty() || content.empty())
            continue;
        if (name == "last-modified")
            whole.MetaModified = content;
        else if (name == "keywords")
            whole.MetaKeywords = content;
        else if (name == "description")
            whole.MetaDescription = content;
        else if (name == "author")
            whole.MetaAuthor = content;
        else if (name == "dc.creator" && whole.MetaAuthor.empty())
            whole.MetaAuthor = content;
        else if (name == "application-name")
            whole.MetaApplication = content;
    }
    Check(info.MetaModified == whole.MetaModified && info.MetaKeywords == whole.MetaKeywords &&
          info.MetaDescription == whole.MetaDescription && info.MetaAuthor == whole.MetaAuthor &&
          info.MetaApplication == whole.MetaApplication);
}

// A parse of AText told the names, with the open element limit ALimit,
// beside the whole tree's answers; where the whole tree nests no deeper,
// they agree.
void CheckFiltered(const std::string& AText, bool AHtml, const std::string& AWhole, std::size_t ADepth,
                   std::size_t ALimit, const TDOMHolder* AHolder)
{
    SetDocDOMOpenElementLimitForTest(ALimit);
    const TDOMLookups& lookups = AHtml ? kHtmlLookups : kXmlLookups;
    TDocDOM filtered;
    filtered.HTMLSyntax = AHtml;
    filtered.IgnoreTagCase = AHtml;
    const std::string answers = FilteredAnswers(filtered, AText, lookups, AHolder);
    filtered.Document()->GetOuterXML();
    Check(filtered.Document()->Count() <= std::int32_t(lookups.Names.size() + lookups.NamesNS.size()));
    if (ADepth <= ALimit) {
        Check(answers == AWhole);
        // What lies inside kept elements comes as the whole tree holds it.
        TDocDOM events;
        events.HTMLSyntax = AHtml;
        events.IgnoreTagCase = AHtml;
        TDocDOM whole;
        whole.HTMLSyntax = AHtml;
        whole.IgnoreTagCase = AHtml;
        Check(KeptContentEvents(events, AText, lookups, AHolder) ==
              WholeTreeContentEvents(whole, AText, lookups, AHolder));
    }
    SetDocDOMOpenElementLimitForTest(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    for (const bool html : {false, true}) {
        TDocDOM dom;
        dom.HTMLSyntax = html;
        dom.IgnoreTagCase = html;
        dom.Parse(text);
        dom.Document()->GetOuterXML();
        dom.Document()->GetAllText(" ");
        dom.SetCaseSensitive(true);
        TDOMNodeArray nodes;
        dom.FindNodes("a", true, nodes);
        for (const TDOMNode* node : nodes)
            node->GetAttributeInt("id", 0);
        dom.GetNodeInt("a", 0);
        // Namespace lookups use the bindings the parse found.
        if (const TDOMNode* node = dom.FindNodeNS("dc:title", "http://purl.org/dc/elements/1.1/"))
            node->GetAttributeNS("dc:lang", "http://purl.org/dc/elements/1.1/");
        dom.GetNodeIntNS("a", "", 0);
        dom.GetNodeText("title", true, "");
    }
    // Told the names, with the parser's limit and with one of a few open
    // elements, that small texts pass.
    constexpr std::size_t smallLimit = 3;
    std::size_t htmlDepth = 0;
    for (const int variant : {0, 1, 2}) {
        const bool html = variant == 2;
        const TDOMHolder* holder = variant == 1 ? &kXmlHolder : nullptr;
        TDocDOM whole;
        whole.HTMLSyntax = html;
        whole.IgnoreTagCase = html;
        const std::string answers = WholeTreeAnswers(whole, text, html ? kHtmlLookups : kXmlLookups, holder);
        const std::size_t depth = TreeDepth(whole.Document());
        CheckFiltered(text, html, answers, depth, kDOMOpenElementLimit, holder);
        if (depth > smallLimit)
            CheckFiltered(text, html, answers, depth, smallLimit, holder);
        if (html)
            htmlDepth = depth;
    }
    const std::string page = DecodeHTMLBytes(text, false);
    Check(IsValidUtf8(page));
    CheckHtmlProperties(page);
    const std::string lowerPage = AsciiLowerCase(page);
    const bool foreign = lowerPage.find("<template") != std::string::npos ||
                         lowerPage.find("<svg") != std::string::npos || lowerPage.find("<math") != std::string::npos;
    if (!foreign && (htmlDepth > smallLimit || page != text)) {
        SetDocDOMOpenElementLimitForTest(smallLimit);
        CheckHtmlProperties(page);
        SetDocDOMOpenElementLimitForTest(0);
    }
    // The bytes as an XML part: whatever its encoding, the texts are UTF-8.
    {
        TDocDOM part;
        part.WantNodeNS("dc:title", "http://purl.org/dc/elements/1.1/");
        part.ParseXMLBytes(text);
        Check(IsValidUtf8(part.GetNodeTextNS("dc:title", "http://purl.org/dc/elements/1.1/")));
        TDocDOM whole;
        whole.ParseXMLBytes(text);
        Check(IsValidUtf8(whole.Document()->GetAllText(" ")));
    }
    // Stopped at the parse's second test of the flag: what was built so far
    // is freed whole, and a parse of the same object afterwards starts anew.
    {
        std::atomic<bool> stop{false};
        int tests = 0;
        SetDocDOMStopCheckForTest([&](std::uint64_t) {
            if (++tests == 2)
                stop = true;
        });
        TDocDOM dom;
        dom.HTMLSyntax = ASize % 2 == 0;
        if (ASize % 3 == 0) {
            dom.WantNode("title");
            dom.WantNodeNS("a", "");
            dom.VisitNodes("meta", [](const TDOMNode& ANode) { ANode.GetAttribute("name"); });
        }
        dom.Stop = &stop;
        try {
            dom.Parse(text);
        } catch (const EReadCanceled&) {
            Check(stop.load());
        }
        dom.GetNodeText("title", true, "");
        SetDocDOMStopCheckForTest({});
        stop = false;
        dom.Parse(text);
    }
    return 0;
}
