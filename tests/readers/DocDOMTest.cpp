#include "readers/KelDocDOM.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <string>

namespace {

// One line per node: depth, kind and name or text, closing type.
void Dump(const TDOMNode* ANode, int ADepth, std::string& AOut)
{
    AOut += std::string(static_cast<std::size_t>(ADepth) * 2, ' ');
    if (ANode->NodeType == TDOMNodeType::dntText) {
        AOut += "\"" + ANode->Text + "\"";
    } else {
        AOut += ANode->NodeType == TDOMNodeType::dntRoot ? "#root" : ANode->TagName;
        if (ANode->ClosingType == TDOMNodeClosingType::dncSelfClosing)
            AOut += " (self-closing)";
        else if (ANode->ClosingType == TDOMNodeClosingType::dncNone)
            AOut += " (unclosed)";
        if (ANode->Attributes.GetCount() > 0)
            AOut += " [" + ANode->Attributes.ToAttributes() + "]";
    }
    AOut += "\n";
    for (const TDOMNode* child : ANode->Children)
        Dump(child, ADepth + 1, AOut);
}

std::string DumpOf(std::string_view AText, std::string* AProlog = nullptr)
{
    TDocDOM dom;
    dom.Parse(AText);
    if (AProlog != nullptr)
        *AProlog = dom.Prolog;
    std::string out;
    Dump(dom.Document(), 0, out);
    return out;
}

TEST(DocDOM, TreeDumps)
{
    struct TCase {
        const char* Text;
        const char* Tree;
    };
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?><a><b>x</b><c/></a>", "#root\n  a\n    b\n      \"x\"\n    c (self-closing)\n"},
        {"<p>one<br>two</p>", "#root\n  p\n    \"one\"\n    br (unclosed)\n      \"two\"\n"},
        // Any white space ends a name, a line break or a tab as well as a blank.
        {"<meta\nname=\"a\">", "#root\n  meta [name=\"a\"]\n"},
        {"<a\tid=\"k\"\r\n/><b\f>", "#root\n  a (self-closing) [id=\"k\"]\n  b\n"},
        // Blank-only text makes no node, a line break does.
        {"<a>   <b/>\n<c/></a>", "#root\n  a\n    b (self-closing)\n    \"\n\"\n    c (self-closing)\n"},
        // A stray end tag is ignored; text after the last ">" is not kept.
        {"<a></x>t</a>tail", "#root\n  a\n    \"t\"\n"},
        // Unclosed elements close with an ancestor.
        {"<a><b><c>x</a><d/>", "#root\n  a\n    b (unclosed)\n      c (unclosed)\n        \"x\"\n  d (self-closing)\n"},
        {"<a id=\"k\" class=\"x  y\">", "#root\n  a [id=\"k\" class=\"x  y\"]\n"},
        // Declarations without any element: nothing to build.
        {"<!DOCTYPE html><!-- c -->", "#root\n"},
        {"plain text", "#root\n"},
        {"", "#root\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DumpOf(c.Text), c.Tree) << c.Text;

    std::string prolog;
    DumpOf("<?xml version=\"1.0\"?><a/>", &prolog);
    EXPECT_EQ(prolog, "<?xml version=\"1.0\"?>");
}

TEST(DocDOM, LookupsAndTexts)
{
    TDocDOM dom;
    dom.Parse("<html><title>  A &amp; B </title><p>x<i>y</i></p><meta NaMe=\"x\" content=\" 42 \"/>"
              "<n>12</n><n>13</n><q><n>14</n></q></html>");
    // The entity decoded, as xml.etree gives the text.
    EXPECT_EQ(dom.GetNodeText("title", true, "-"), "A & B");
    // A text never starts with blanks; trailing ones stay.
    EXPECT_EQ(dom.GetNodeText("title", false, "-"), "A & B ");
    EXPECT_EQ(dom.GetNodeText("p", true, ""), "x<i>y</i>");
    EXPECT_EQ(dom.GetNodeText("Title", true, "none"), "none");
    EXPECT_EQ(dom.FindNode("Title"), nullptr);
    const TDOMNode* meta = dom.FindNode("meta");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetAttribute("NAME"), "x");
    EXPECT_EQ(meta->GetAttributeInt("content", -1), 42);
    EXPECT_EQ(meta->GetAttributeInt("missing", -1), -1);
    dom.SetCaseSensitive(true);
    EXPECT_TRUE(meta->CaseSensitive());
    EXPECT_EQ(meta->GetAttribute("NAME"), "");
    EXPECT_EQ(dom.GetNodeInt("n", 0), 12);
    EXPECT_EQ(dom.GetNodeInt("missing", 7), 7);
    EXPECT_EQ(dom.GetNodeInt("title", 7), 7);
    TDOMNodeArray nodes;
    dom.FindNodes("n", true, nodes);
    EXPECT_EQ(nodes.size(), 3u);
    dom.FindNodes("q", false, nodes);
    EXPECT_EQ(nodes.size(), 1u);
    EXPECT_EQ(dom.FindNode("p")->GetAllText("|"), "x|y");
    EXPECT_EQ(dom.FindNode("i")->Position(), 1);
}

TEST(DocDOM, HtmlTagNamesIgnoreCase)
{
    // <TITLE>x</title> closes; lookups find either case; XML stays exact.
    const std::string page = "<HTML><Head><TITLE>Big</title><META NAME=\"a\"><P>one<Br>two</p></HEAD></Html>";
    TDocDOM html;
    html.IgnoreTagCase = true;
    html.Parse(page);
    EXPECT_EQ(html.GetNodeText("title", true, "-"), "Big");
    ASSERT_NE(html.FindNode("meta"), nullptr);
    EXPECT_EQ(html.FindNode("meta")->TagName, "META");
    EXPECT_EQ(html.GetNodeText("p", true, "-"), "one<Br>two");
    EXPECT_EQ(html.FindNode("br")->ClosingType, TDOMNodeClosingType::dncNone);
    TDOMNodeArray nodes;
    html.FindNodes("HEAD", true, nodes);
    EXPECT_EQ(nodes.size(), 1u);
    // Names as written; elements closed by an ancestor's end tag get none.
    EXPECT_EQ(html.Document()->GetOuterXML(),
              "<HTML><Head><TITLE>Big</TITLE><META NAME=\"a\"><P>one<Br>two</P></Head></HTML>");

    TDocDOM xml;
    xml.Parse(page);
    EXPECT_EQ(xml.FindNode("title"), nullptr);
    // </title> does not close <TITLE>: the meta element lands inside it.
    EXPECT_EQ(xml.FindNode("TITLE")->Count(), 2);
}

TEST(DocDOM, HtmlScriptAndStyleHoldRawText)
{
    // HTML parsing: markup inside script and style is text up to the
    // element's own end tag ("</script" in any case, then white space, "/"
    // or ">"), as html5lib and browsers read it.
    struct TCase {
        const char* Page;
        const char* Title; // "-": no title element
        const char* RawText;
    };
    const TCase cases[] = {
        {"<script>var t=\"<title>in script</title>\";</script><title>Real title</title>", "Real title",
         "var t=\"<title>in script</title>\";"},
        {"<STYLE>p:before{content:\"<title>x</title>\"}</style\n><title>Styled</title>", "Styled",
         "p:before{content:\"<title>x</title>\"}"},
        // "</scripts>" and "</scrip>" do not end it; "</SCRIPT/>" does.
        {"<script>a</scripts>b</scrip>c</SCRIPT/><title>T</title>", "T", "a</scripts>b</scrip>c"},
        {"<script type=\"x\">if (a<b) x();</script\t><title>Less</title>", "Less", "if (a<b) x();"},
        // No end tag: the rest of the page is the script's.
        {"<script><title>never</title>", "-", "<title>never</title>"},
        {"<script></script><title>Empty</title>", "Empty", ""},
        // In a script, "<!--" then "<script" nests a run that its own
        // "</script>" ends; "-->" ends both; style knows none of it. Titles
        // and script texts as html5lib 1.1 reads them.
        {"<script><!-- document.write(\"<script></script><title>Bad</title>\") --></script><title>Good</title>",
         "Good", "<!-- document.write(\"<script></script><title>Bad</title>\") -->"},
        {"<script><!--</script><title>Good</title>", "Good", "<!--"},
        {"<script><!-- <SCRIPT> --></script><title>Good</title>", "Good", "<!-- <SCRIPT> -->"},
        {"<script><!-- <script></script> x</script><title>Good</title>", "Good", "<!-- <script></script> x"},
        {"<script><!-- <script> </script><title>Bad</title>", "-", "<!-- <script> </script><title>Bad</title>"},
        {"<script><!--><script></script><title>Good</title>", "Good", "<!--><script>"},
        {"<script><!-- <scripts></script><title>Good</title>", "Good", "<!-- <scripts>"},
        {"<script><!-- <script>--!></script><title>Bad</title></script><title>Good</title>", "Good",
         "<!-- <script>--!></script><title>Bad</title>"},
        {"<style><!-- <script> </style><title>Good</title>", "Good", "<!-- <script> "},
        // Any white space ends the tag's name (html5lib: "Good").
        {"<script\ntype=\"text/javascript\">var s=\"<title>Bad</title>\";</script><title>Good</title>", "Good",
         "var s=\"<title>Bad</title>\";"},
        {"<style\tmedia=\"x\">a{content:\"<title>Bad</title>\"}</style><title>Good</title>", "Good",
         "a{content:\"<title>Bad</title>\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        TDocDOM html;
        html.IgnoreTagCase = true;
        html.HTMLSyntax = true;
        html.Parse(c.Page);
        EXPECT_EQ(html.GetNodeText("title", true, "-"), c.Title);
        TDOMNode* raw = html.FindNode("script") ? html.FindNode("script") : html.FindNode("style");
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->GetAllText("|"), c.RawText);
        EXPECT_LE(raw->Count(), 1);
    }

    // A comment is passed over whole: a commented-out script start opens no
    // raw text, a commented-out title is none.
    for (const char* page : {"<!--<script>--><title>T</title>", "<!--<title>no</title>--><title>T</title>",
                             "<!-- <style> --><title>T</title><!-- unclosed <title>no</title>",
                             "<!--><title>T</title>", "<!---><title>T</title>",
                             // Ended by "--!>" too (html5lib 1.1: title "T"); "--!-" ends nothing.
                             "<!-- x --!><title>T</title>", "<!-- <title>no</title> --!- --><title>T</title>"}) {
        SCOPED_TRACE(page);
        TDocDOM html;
        html.IgnoreTagCase = true;
        html.HTMLSyntax = true;
        html.Parse(page);
        EXPECT_EQ(html.GetNodeText("title", true, "-"), "T");
        EXPECT_EQ(html.FindNode("script"), nullptr);
    }

    // XML keeps reading markup there: an element named script is no different.
    TDocDOM xml;
    xml.Parse("<doc><script><title>x</title></script></doc>");
    EXPECT_EQ(xml.GetNodeText("title", true, "-"), "x");
}

TEST(DocDOM, LookupsByNamespaceWhateverThePrefix)
{
    const std::string dc = "http://purl.org/dc/elements/1.1/";
    struct TCase {
        const char* Name;
        const char* Xml;
        const char* Title; // "-": none found
    };
    const TCase cases[] = {
        {"usual prefix", "<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>A</dc:title></r>", "A"},
        {"own prefix", "<r xmlns:ns1=\"http://purl.org/dc/elements/1.1/\"><ns1:title>B</ns1:title></r>", "B"},
        {"default namespace", "<r xmlns=\"http://purl.org/dc/elements/1.1/\"><title>C</title></r>", "C"},
        {"declared on the element itself", "<r><x:title xmlns:x=\"http://purl.org/dc/elements/1.1/\">D</x:title></r>",
         "D"},
        // The usual prefix bound elsewhere is not Dublin Core.
        {"usual prefix, other namespace",
         "<r xmlns:dc=\"urn:other\"><dc:title>no</dc:title><t:title xmlns:t=\"http://purl.org/dc/elements/1.1/\">E</t:title></r>",
         "E"},
        // An inner declaration shadows the outer one and ends with its element.
        {"shadowed and out of scope",
         "<r xmlns:p=\"http://purl.org/dc/elements/1.1/\"><a xmlns:p=\"urn:other\"><p:title>no</p:title></a>"
         "<p:title>F</p:title></r>",
         "F"},
        {"sibling's declaration does not leak",
         "<r><a xmlns:p=\"http://purl.org/dc/elements/1.1/\"/><p:title>no</p:title></r>", "-"},
        {"default namespace undeclared",
         "<r xmlns=\"http://purl.org/dc/elements/1.1/\"><a xmlns=\"\"><title>no</title></a></r>", "-"},
        // Without any declaration the usual prefix stands for its namespace.
        {"undeclared usual prefix", "<r><dc:title>G</dc:title></r>", "G"},
        {"undeclared other prefix", "<r><x:title>no</x:title></r>", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocDOM dom;
        dom.Parse(c.Xml);
        const TDOMNode* node = dom.FindNodeNS("dc:title", dc);
        EXPECT_EQ(node ? node->GetInnerXML() : std::string("-"), c.Title);
        EXPECT_EQ(dom.GetNodeTextNS("dc:title", dc), std::string(c.Title) == "-" ? "" : c.Title);
    }

    // Attributes: by their prefix's namespace; unprefixed ones have none.
    const std::string meta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
    TDocDOM dom;
    dom.Parse("<r xmlns:ns2=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:m=\"urn:other\">"
              "<ns2:stat page-count=\"1\" m:page-count=\"2\" ns2:page-count=\"3\" ns2:word-count=\"x\"/></r>");
    const TDOMNode* stat = dom.FindNodeNS("meta:stat", meta);
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->GetAttributeNS("meta:page-count", meta), "3");
    EXPECT_EQ(stat->GetAttributeIntNS("meta:page-count", meta, -1), 3);
    EXPECT_EQ(stat->GetAttributeIntNS("meta:word-count", meta, -1), -1);
    EXPECT_EQ(stat->GetAttributeIntNS("meta:line-count", meta, -1), -1);
    dom.Parse("<r><stat meta:page-count=\"4\"/><meta:n>5</meta:n></r>");
    EXPECT_EQ(dom.FindNodeNS("meta:stat", meta), nullptr);
    EXPECT_EQ(dom.GetNodeIntNS("meta:n", meta, -1), 5);
    EXPECT_EQ(dom.FindNode("stat")->GetAttributeIntNS("meta:page-count", meta, -1), 4);
}

TEST(DocDOM, NamespacedAttributeAmongManyPrefixes)
{
    // 200,000 attributes of the wanted local name under prefixes bound
    // nowhere, the bound one last: resolving each prefix by its own walk over
    // the attributes in scope is quadratic (most of a minute here, hours for
    // a meta.xml at the member size limit).
    const std::string meta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
    std::string xml = "<r xmlns:m=\"" + meta + "\" xmlns:o=\"urn:other\"><m:stat";
    for (int k = 0; k < 200000; ++k)
        xml += " p" + std::to_string(k) + ":page-count=\"1\"";
    xml += " o:page-count=\"2\" m:page-count=\"3\"/></r>";
    TDocDOM dom;
    dom.Parse(xml);
    const TDOMNode* stat = dom.FindNodeNS("meta:stat", meta);
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->GetAttributeIntNS("meta:page-count", meta, -1), 3);
    EXPECT_EQ(stat->GetAttributeIntNS("meta:word-count", meta, -1), -1);
    // An inner declaration of the prefix wins; the first of two on one element.
    dom.Parse("<r xmlns:m=\"urn:other\"><s xmlns:m=\"" + meta + "\" xmlns:m=\"urn:x\" m:n=\"4\"/></r>");
    EXPECT_EQ(dom.FindNode("s")->GetAttributeIntNS("meta:n", meta, -1), 4);
    dom.Parse("<r xmlns:m=\"" + meta + "\"><s xmlns:m=\"urn:other\" m:n=\"5\"/></r>");
    EXPECT_EQ(dom.FindNode("s")->GetAttributeIntNS("meta:n", meta, -1), -1);
}

TEST(DocDOM, OuterMarkup)
{
    TDocDOM dom;
    dom.Parse("<p>one<br>two</p>");
    EXPECT_EQ(dom.FindNode("p")->GetOuterXML(), "<p>one<br>two</p>");
    dom.Parse("<a k=\"v\"><b/><c></c></a>");
    EXPECT_EQ(dom.Document()->GetOuterXML(), "<a k=\"v\"><b/><c></c></a>");
    EXPECT_EQ(dom.FindNode("a")->GetInnerXML(), "<b/><c></c>");
}

// Runs AWork on a thread with a 4 MiB stack, as the list's reader threads.
template <typename TWork>
void OnSmallStack(TWork AWork)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 4u * 1024u * 1024u);
    pthread_t thread;
    auto body = [](void* AArg) -> void* {
        (*static_cast<TWork*>(AArg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, &AWork), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(DocDOM, AMillionNestedTagsOnASmallStack)
{
    std::string text;
    for (int k = 0; k < 1000000; ++k)
        text += "<a>";
    text += "x";
    std::string tail;
    // Stray end tags of a name that is not open must not walk the path.
    for (int k = 0; k < 1000000; ++k)
        tail += "</b>";
    std::size_t depth = 0;
    std::size_t outer = 0;
    std::string all;
    const auto start = std::chrono::steady_clock::now();
    OnSmallStack([&] {
        TDocDOM dom;
        dom.Parse(text + tail + "<c/>");
        for (const TDOMNode* node = dom.Document(); !node->Children.empty(); node = node->Children[0])
            ++depth;
        outer = dom.Document()->GetOuterXML().size();
        all = dom.Document()->GetAllText(" ");
        dom.SetCaseSensitive(true);
        TDOMNodeArray nodes;
        dom.FindNodes("a", true, nodes);
        EXPECT_EQ(nodes.size(), 1000000u);
        EXPECT_NE(dom.FindNode("c"), nullptr);
        EXPECT_NE(dom.FindNodeNS("c", "urn:x"), nullptr);
    });
    EXPECT_EQ(depth, 1000001u); // the a's and the text
    EXPECT_EQ(outer, text.size() + 1000000u * 4u + 4u);
    EXPECT_EQ(all, "x");
    // Seconds, tens of them under the sanitizers on a loaded machine; a
    // quadratic walk of a million nodes would take hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300));
}

} // namespace
