#include "foundation/KelErrors.h"
#include "readers/KelDocDOM.h"

#include "tests/MemoryTestSupport.h"
#include "tests/readers/DocDOMAnswers.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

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

// A page parsed as the document reader parses one: HTML's syntax, tag
// names in any letter case.
void ParsePage(TDocDOM& ADom, std::string_view APage)
{
    ADom.IgnoreTagCase = true;
    ADom.HTMLSyntax = true;
    ADom.Parse(APage);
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

    // A second parse into the same tree keeps nothing of the first's prolog.
    TDocDOM dom;
    dom.Parse("<?xml version=\"1.0\"?><a/>");
    dom.Parse("<a/>");
    EXPECT_EQ(dom.Prolog, "");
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
        ParsePage(html, c.Page);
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
        ParsePage(html, page);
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

TEST(DocDOM, NamespacesAnswerAlikeBeforeAndAfterEveryPrefixIsIndexed)
{
    // A prefix is indexed once a lookup asks for it; once lookups of new
    // prefixes have walked the declarations often enough, every prefix is.
    // 40,000 elements of prefixes bound nowhere, each looked up by the
    // whole tree's parse, get it there (and in the filtered parse, whose
    // visits by namespace ask for each); the same shadowing, scoping,
    // first-of-two and repeated declarations answer as without them, whole
    // and filtered, lookups and visits.
    std::string filler;
    for (int k = 0; k < 40000; ++k)
        filler += "<q" + std::to_string(k) + ":x/>";
    const std::string head = "<r xmlns:dc=\"urn:dc\" xmlns:m=\"urn:m\">";
    const std::string tail =
        "<a xmlns:dc=\"urn:e\"><dc:title>no</dc:title><dc:creator xmlns:dc=\"urn:dc\">1</dc:creator></a>"
        "<dc:title>yes</dc:title><b xmlns:dc=\"urn:dc\" xmlns:dc=\"urn:e\"><dc:subject>2</dc:subject></b>"
        "<m:stat xmlns:m=\"urn:m\" xmlns:m=\"urn:x\" m:n=\"4\" xmlns=\"urn:dc\"/><c xmlns:dc=\"&#117;rn:dc\">"
        "<dc:date>5</dc:date></c><q7:x xmlns:q7=\"urn:q\"/></r>";
    const TDOMLookups lookups = {{"m:stat"},
                                 {{"dc:title", "urn:dc"},
                                  {"dc:creator", "urn:dc"},
                                  {"dc:subject", "urn:dc"},
                                  {"dc:date", "urn:dc"},
                                  {"m:stat", "urn:m"},
                                  {"m:n", "urn:m"}},
                                 {"m:stat"},
                                 {{"m:stat", "urn:m"}, {"dc:title", "urn:dc"}, {"q:x", "urn:q"}}};
    std::string answers[2];
    for (int withFiller = 0; withFiller < 2; ++withFiller) {
        const std::string text = head + (withFiller ? filler : "") + tail;
        TDocDOM whole;
        TDocDOM filtered;
        answers[withFiller] = WholeTreeAnswers(whole, text, lookups);
        EXPECT_EQ(FilteredAnswers(filtered, text, lookups), answers[withFiller]);
        EXPECT_EQ(whole.GetNodeTextNS("dc:title", "urn:dc"), "yes");
        EXPECT_EQ(whole.GetNodeTextNS("dc:creator", "urn:dc"), "1");
        EXPECT_EQ(whole.GetNodeTextNS("dc:subject", "urn:dc"), "2");
        EXPECT_EQ(whole.GetNodeTextNS("dc:date", "urn:dc"), "5");
        EXPECT_EQ(whole.FindNode("m:stat")->GetAttributeIntNS("m:n", "urn:m", -1), 4);
    }
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(DocDOM, XmlTextsAsXmlGivesThem)
{
    // The element's text and attributes as xml.etree gives them: the five
    // entities and numeric references decoded, CDATA sections as text,
    // comments, processing instructions and the document type nothing, line
    // ends as LF, white space in attribute values as blanks.
    struct TCase {
        const char* Xml;
        const char* Text;
    };
    const TCase cases[] = {
        {"<t>a &amp; b &lt;c&gt; &quot;&apos;</t>", "a & b <c> \"'"},
        {"<t>&#x41F;&#1077;&#x1F600;</t>", "Пе😀"},
        {"<t><![CDATA[Q&A <draft> &amp;]]></t>", "Q&A <draft> &amp;"},
        {"<t>a<!-- <b>x</b> -->b<?pi <c/>?>c</t>", "abc"},
        {"<!DOCTYPE t [<!ENTITY x \"a>b\"> <!-- ] > -->]><t>x</t>", "x"},
        {"<t>line\r\nbreak\rend</t>", "line\nbreak\nend"},
        {"<?xml version=\"1.0\"?><!-- <t>no</t> --><t>yes</t>", "yes"},
        {"<r><![CDATA[<t>no</t>]]><t>yes</t></r>", "yes"},
        // A processing instruction in the internal subset is passed over
        // whole, a quote or "]>" inside it included.
        {"<!DOCTYPE t [<?pi don't?>]><t>x</t>", "x"},
        {"<!DOCTYPE t [<?pi ]><t>no</t>?>]><t>yes</t>", "yes"},
        // xml.etree refuses these parts; the references stay as written.
        {"<t>&#0;&#xD800;&#12;&#x110000;&#65&nbsp;&unknown;&amp &</t>",
         "&#0;&#xD800;&#12;&#x110000;&#65&nbsp;&unknown;&amp &"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Xml);
        TDocDOM dom;
        dom.Parse(c.Xml);
        const TDOMNode* t = dom.FindNode("t");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetInnerXML(), c.Text);
        // One text, whatever came between its pieces.
        EXPECT_EQ(t->Count(), 1);
    }
    TDocDOM dom;
    dom.Parse("<t a=\"x&amp;y &#x41F;\" b='1&#10;2' c=\"tab\there\r\nnl\" d=\"x>y\">in</t>");
    const TDOMNode* t = dom.FindNode("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetAttribute("a"), "x&y П");
    EXPECT_EQ(t->GetAttribute("b"), "1\n2");
    EXPECT_EQ(t->GetAttribute("c"), "tab here nl");
    EXPECT_EQ(t->GetAttribute("d"), "x>y");
    EXPECT_EQ(t->GetInnerXML(), "in");
}

TEST(DocDOM, XmlBytesInTheEncodingTheyDeclare)
{
    using namespace std::string_literals;
    // The text of <t> as xml.etree reads each text (Python 3.11's expat);
    // "-" where the parse gives up for an encoding the text files do not
    // hold (xml.etree: "multi-byte encodings are not supported").
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Text;
    };
    const TCase cases[] = {
        {"no declaration: UTF-8", "<t>caf\xC3\xA9</t>", "café"},
        {"UTF-8 mark", "\xEF\xBB\xBF<t>\xC3\xA9</t>", "é"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><t>\x80</t>", "€"},
        {"ISO-8859-2", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><t>\xB1</t>", "ą"},
        {"windows-1251", "<?xml version='1.0' encoding='windows-1251'?><t>\xCF\xF0\xE8\xE2\xE5\xF2</t>",
         "Привет"},
        {"windows-1253", "<?xml version=\"1.0\" encoding=\"windows-1253\"?><t>\xE1</t>", "α"},
        {"Latin1, any letter case", "<?xml version=\"1.0\" encoding=\"Latin1\"?><t>\xE9</t>", "é"},
        {"UTF-16LE without a mark", "<\0t\0>\0\xE9\0<\0/\0t\0>\0"s, "é"},
        {"UTF-16LE mark", "\xFF\xFE<\0t\0>\0\xE9\0<\0/\0t\0>\0"s, "é"},
        {"UTF-16BE without a mark", "\0<\0t\0>\0\xE9\0<\0/\0t\0>"s, "é"},
        {"UTF-16BE mark", "\xFE\xFF\0<\0t\0>\0\xE9\0<\0/\0t\0>"s, "é"},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><t>x</t>", "-"},
        {"UTF-32 mark", "\xFF\xFE\0\0<\0\0\0t\0\0\0>\0\0\0x\0\0\0<\0\0\0/\0\0\0t\0\0\0>\0\0\0"s, "-"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocDOM dom;
        const bool known = dom.ParseXMLBytes(c.Bytes);
        EXPECT_EQ(known, std::string_view(c.Text) != "-");
        EXPECT_EQ(dom.GetNodeText("t", true, "-"), c.Text);
    }
    // Decided here, where xml.etree refuses the text: the byte-order mark
    // wins over a declaration that names another encoding, and single bytes
    // declared UTF-16 are read as UTF-8 (libxml2: "Document labelled UTF-16
    // but has UTF-8 content"). Bytes that are no UTF-8 and NUL show as
    // U+FFFD, one for each maximal part of a sequence, as Python's decoder
    // with errors='replace' gives them.
    const TCase decided[] = {
        {"mark against declaration",
         "\xFF\xFE<\0?\0x\0m\0l\0 \0e\0n\0c\0o\0d\0i\0n\0g\0=\0\"\0U\0T\0F\0-\0008\0\"\0?\0>\0"
         "<\0t\0>\0\xE9\0<\0/\0t\0>\0"s,
         "é"},
        {"single bytes declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><t>\xC3\xA9</t>", "é"},
        {"no UTF-8", "<t>a\xFF" "b\xF4\x90\x80\x80" "c\xF7\xBF\xBF\xBF" "d\xE2\x82" "e\0f</t>"s,
         "a\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD\uFFFDd\uFFFDe\uFFFDf"},
    };
    for (const TCase& c : decided) {
        SCOPED_TRACE(c.Name);
        TDocDOM dom;
        EXPECT_TRUE(dom.ParseXMLBytes(c.Bytes));
        EXPECT_EQ(dom.GetNodeText("t", true, "-"), c.Text);
    }
    // An unknown encoding leaves no tree of an earlier text behind.
    TDocDOM dom;
    dom.ParseXMLBytes("<t>old</t>");
    EXPECT_FALSE(dom.ParseXMLBytes("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><t>new</t>"));
    EXPECT_EQ(dom.Document()->Count(), 0);
}

TEST(DocDOM, HtmlTokenizedAsBrowsersDo)
{
    // Elements, attributes and texts as html5lib 1.1 builds them.
    struct TCase {
        const char* Page;
        const char* Tree;
    };
    const TCase cases[] = {
        // A title holds text up to its end tag, references decoded; "/>"
        // starts it all the same.
        {"<title>a<b>c</b></title>", "#root\n  title\n    \"a<b>c</b>\"\n"},
        {"<TITLE/>x &amp; y</Title >", "#root\n  TITLE\n    \"x & y\"\n"},
        {"<title>a\r\nb\rc</title>", "#root\n  title\n    \"a\nb\nc\"\n"},
        {"<textarea><title>no</title></textarea>", "#root\n  textarea\n    \"<title>no</title>\"\n"},
        {"<script/>a<b>c</script><style/>d<e>f</style>",
         "#root\n  script\n    \"a<b>c\"\n  style\n    \"d<e>f\"\n"},
        {"<plaintext><title>no</title>", "#root\n  plaintext\n    \"<title>no</title>\"\n"},
        // Unquoted values; a "/" before ">" belongs to one. A void element
        // such as meta has no end tag (written "unclosed" here).
        {"<meta name=author content=Jane>", "#root\n  meta (unclosed) [name=\"author\" content=\"Jane\"]\n"},
        {"<meta name=\"a\"content='b'x=c/>", "#root\n  meta (unclosed) [name=\"a\" content=\"b\" x=\"c/\"]\n"},
        {"<p \"q\"=1 <x=2 =y>", "#root\n  p [\"q\"=\"1\" <x=\"2\" =y=\"\"]\n"},
        // In a value a reference without ";" before "=" or a letter is text.
        {"<meta content=a&copy=b&copy;c&copyd>", "#root\n  meta (unclosed) [content=\"a&copy=b©c&copyd\"]\n"},
        // Comments and the like up to the next ">", "<" without a tag as text.
        {"<!x <title>no</title>><p>", "#root\n  \">\"\n  p\n"},
        {"</ x><?php <title>no</title> ?><p>a < b</p>", "#root\n  \"?>\"\n  p\n    \"a < b\"\n"},
        {"<!--a--!><p>x</p><!-- y --!- z --><i>", "#root\n  p\n    \"x\"\n  i\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        TDocDOM html;
        ParsePage(html, c.Page);
        std::string tree;
        Dump(html.Document(), 0, tree);
        EXPECT_EQ(tree, c.Tree);
    }
}

TEST(DocDOM, HtmlTemplatesSvgAndMathAreNoPartOfThePage)
{
    // As parse5 7.1 (node-parse5) builds these pages: a template's contents
    // lie in a fragment of their own, SVG and MathML elements are in their
    // namespaces (an SVG title is none of the page's), elements such as
    // <p> and <meta> end foreign content, SVG's foreignObject, desc and
    // title and MathML's text elements hold HTML, void elements close at
    // once. "-": no title of the page.
    struct TCase {
        const char* Page;
        const char* Title;
        const char* Metas; // the names of the page's metas, in order
    };
    const TCase cases[] = {
        {"<head><template><title>Template title</title></template><title>Real title</title>", "Real title", ""},
        {"<meta name=a><template><meta name=b><template><meta name=c></template><meta name=d></template>"
         "<meta name=e>",
         "-", "a e "},
        {"<body><svg><title>Icon</title></svg>", "-", ""},
        {"<svg><meta name=breakout><title>after it</title></svg>", "after it", "breakout "},
        {"<svg><title><meta name=integration></title></svg><title>Real</title>", "Real", "integration "},
        {"<svg><foreignObject><title>FO</title></foreignObject></svg><title>Later</title>", "FO", ""},
        {"<math><mtext><title>MT</title></mtext></math>", "MT", ""},
        {"<math><annotation-xml encoding=\"text/html\"><title>AX</title></annotation-xml></math>", "AX", ""},
        {"<math><annotation-xml><title>no</title></annotation-xml></math>", "-", ""},
        {"<svg><style><title>no</title></style><![CDATA[<title>no</title>]]></svg><title>Real</title>", "Real",
         ""},
        {"<svg><title/><p>break</svg><title>Real</title>", "Real", ""},
        {"<svg><desc><br></desc><title>no</title></svg>", "-", ""},
        {"<svg><font color=red><title>Font</title>", "Font", ""},
        {"<svg><font><title>no</title>", "-", ""},
        {"<div><svg><g></div><title>After</title>", "After", ""},
        {"<svg><template><title>no</title></template></svg><title>Real</title>", "Real", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        TDocDOM html;
        ParsePage(html, c.Page);
        EXPECT_EQ(html.GetNodeText("title", true, "-"), c.Title);
        TDOMNodeArray metas;
        html.FindNodes("meta", true, metas);
        std::string names;
        for (const TDOMNode* meta : metas)
            names += meta->GetAttribute("name") + " ";
        EXPECT_EQ(names, c.Metas);
    }
    // The SVG title is there by its namespace; a template's contents are
    // found by no lookup.
    TDocDOM html;
    ParsePage(html, "<svg><title>Icon</title></svg><template><b>in</b></template>");
    EXPECT_EQ(html.GetNodeTextNS("svg:title", "http://www.w3.org/2000/svg"), "Icon");
    EXPECT_EQ(html.FindNodeNS("xhtml:title", "http://www.w3.org/1999/xhtml"), nullptr);
    EXPECT_NE(html.FindNode("template"), nullptr);
    EXPECT_EQ(html.FindNode("b"), nullptr);
    EXPECT_EQ(html.FindNode("template")->GetInnerXML(), "<b>in</b>");
}

TEST(DocDOM, HostileShapesParseWhole)
{
    // Shapes that made scans quadratic, each with something to find after
    // it: comments closed by "--!>", an unclosed comment's lookalikes,
    // namespace declarations, a tag with long runs of attributes.
    std::string comments;
    for (int k = 0; k < 100000; ++k)
        comments += "<!--a--!>";
    TDocDOM html;
    ParsePage(html, comments + "<title>After</title>");
    EXPECT_EQ(html.GetNodeText("title", true, "-"), "After");
    EXPECT_EQ(html.Document()->Count(), 1);
    std::string dashes;
    for (int k = 0; k < 100000; ++k)
        dashes += "<!-- -- ->";
    html.Parse(dashes + "--><title>After</title>");
    EXPECT_EQ(html.GetNodeText("title", true, "-"), "After");
    std::string attributes = "<meta";
    for (int k = 0; k < 200000; ++k)
        attributes += " a" + std::to_string(k) + "=v&amp;" + std::to_string(k);
    html.Parse(attributes + " name=author content=Jane>");
    ASSERT_NE(html.FindNode("meta"), nullptr);
    EXPECT_EQ(html.FindNode("meta")->GetAttribute("content"), "Jane");
    EXPECT_EQ(html.FindNode("meta")->GetAttribute("a199999"), "v&199999");

    std::string xml = "<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    for (int k = 0; k < 550000; ++k)
        xml += " xmlns:p" + std::to_string(k) + "=\"urn:x\"";
    TDocDOM dom;
    dom.Parse(xml + "><p7:title>no</p7:title><dc:title>yes</dc:title></r>");
    EXPECT_EQ(dom.GetNodeTextNS("dc:title", "http://purl.org/dc/elements/1.1/"), "yes");
    EXPECT_EQ(dom.GetNodeTextNS("x:title", "urn:x"), "no");
}

TEST(DocDOM, NamespaceLookupsDoNotCopyTheDeclarations)
{
    // A root with 550,000 declarations: a lookup walks the elements and the
    // bindings the parse found. Copying the declarations in scope on every
    // call took some 100 MB each time (and most of a second).
    std::string xml = "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    for (int k = 0; k < 550000; ++k)
        xml += " xmlns:p" + std::to_string(k) + "=\"urn:x\"";
    xml += "><dc:title>T</dc:title><dc:creator>C</dc:creator><cp:revision>3</cp:revision></cp:coreProperties>";
    TDocDOM dom;
    dom.Parse(xml);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&dom] {
            bool right = true;
            for (int k = 0; k < 17; ++k) {
                right = right && dom.GetNodeTextNS("dc:title", "http://purl.org/dc/elements/1.1/") == "T";
                right = right && dom.GetNodeIntNS("cp:revision", "urn:cp", 0) == 3;
                right = right && dom.FindNodeNS("dc:missing", "http://purl.org/dc/elements/1.1/") == nullptr;
            }
            return right;
        },
        std::int64_t(1) << 30);
    ASSERT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, std::int64_t(8) << 20);
}

TEST(DocDOM, StopEndsAParseAndALookupWithinAFewThousandSteps)
{
    // The flag is set from the seam at the third test: the parse gives up
    // there, a few thousand comments into a page of 100,000.
    std::string page;
    for (int k = 0; k < 100000; ++k)
        page += "<!--a--!>";
    page += "<title>After</title>";
    std::atomic<bool> stop{false};
    std::vector<std::uint64_t> progress;
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        progress.push_back(AProgress);
        if (progress.size() == 3)
            stop = true;
    });
    TDocDOM html;
    html.HTMLSyntax = true;
    html.Stop = &stop;
    EXPECT_THROW(html.Parse(page), EReadCanceled);
    // Tested before the text and then every kDOMStopCheckSteps tokens.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], 0u);
    EXPECT_EQ(progress[2], 2 * kDOMStopCheckSteps * 9 - 9);
    EXPECT_EQ(html.FindNode("title"), nullptr);

    // Unset, the whole page is read, tested at least every
    // kDOMStopCheckSteps comments all the way.
    stop = false;
    progress.clear();
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) { progress.push_back(AProgress); });
    html.Parse(page);
    EXPECT_EQ(html.GetNodeText("title", true, "-"), "After");
    progress.push_back(page.size());
    for (std::size_t k = 1; k < progress.size(); ++k)
        EXPECT_LE(progress[k] - progress[k - 1], kDOMStopCheckSteps * 9) << k;

    // A lookup in a large tree gives up as well.
    std::string tree = "<r>";
    for (int k = 0; k < 100000; ++k)
        tree += "<a/>";
    TDocDOM dom;
    dom.Stop = &stop;
    dom.Parse(tree + "</r>");
    progress.clear();
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        progress.push_back(AProgress);
        stop = true;
    });
    EXPECT_THROW(dom.FindNode("b"), EReadCanceled);
    EXPECT_THROW(dom.FindNodeNS("b", "urn:x"), EReadCanceled);
    TDOMNodeArray nodes;
    EXPECT_THROW(dom.FindNodes("a", true, nodes), EReadCanceled);
    EXPECT_EQ(progress, std::vector<std::uint64_t>(3, kDOMStopCheckSteps));
    SetDocDOMStopCheckForTest({});
}

TEST(DocDOM, StopEndsTheWorkOnATagReadWhole)
{
    // One tag with 100,000 class names or 100,000 attributes, read whole:
    // taking its id and class names from them tests the flag as well. It is
    // set at the first test once the scan has passed the tag's ">". The
    // whole tree takes them for its node, a filtered parse for the element
    // it keeps and for the one it visits.
    std::string classes = "<p class=\"";
    std::string attributes = "<p";
    for (int k = 0; k < 100000; ++k) {
        classes += "c ";
        attributes += " a";
    }
    for (const std::string& page : {classes + "\">", attributes + ">"}) {
        for (const bool html : {false, true}) {
            for (const char* filter : {"whole", "wanted", "visited"}) {
                SCOPED_TRACE(std::string(filter) + (html ? " html" : " xml"));
                std::atomic<bool> stop{false};
                SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
                    if (AProgress >= page.size())
                        stop = true;
                });
                TDocDOM dom;
                dom.HTMLSyntax = html;
                dom.Stop = &stop;
                if (filter == std::string_view("wanted"))
                    dom.WantNode("p");
                else if (filter == std::string_view("visited"))
                    dom.VisitNodes("p", [](const TDOMNode&) {});
                EXPECT_THROW(dom.Parse(page), EReadCanceled);
                SetDocDOMStopCheckForTest({});
            }
        }
    }
    // Unset, the names are all there: the first id and class in any case,
    // the class split at blanks only.
    TDocDOM dom;
    dom.HTMLSyntax = true;
    dom.Parse("<p ID=x Class=\" a  b\tc \" class=d id=y>");
    const TDOMNode* p = dom.FindNode("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ID(), "x");
    EXPECT_EQ(p->ClassNames.Items, (std::vector<std::string>{"a", "b\tc"}));
    dom.Parse(classes + "\">");
    ASSERT_NE(dom.FindNode("p"), nullptr);
    EXPECT_EQ(dom.FindNode("p")->ClassNames.Items.size(), 100000u);
}

TEST(DocDOM, StopEndsTheTextOfWhatALookupFound)
{
    // The element is found at once, but holds 100,000 others: building its
    // text walks them all, and tests the flag as a lookup's walk does. A
    // PDF's XMP values are the subtree's texts, GetAllText.
    const std::string dc = "http://purl.org/dc/elements/1.1/";
    std::string xml = "<r xmlns:dc=\"" + dc + "\"><dc:title><n>";
    for (int k = 0; k < 100000; ++k)
        xml += "<a>x</a>";
    TDocDOM dom;
    std::atomic<bool> stop{false};
    dom.Stop = &stop;
    dom.Parse(xml + "</n></dc:title></r>");
    const TDOMNode* title = dom.FindNode("dc:title");
    ASSERT_NE(title, nullptr);
    std::vector<std::uint64_t> progress;
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        progress.push_back(AProgress);
        stop = true;
    });
    EXPECT_THROW(dom.GetNodeText("dc:title", true, ""), EReadCanceled);
    EXPECT_THROW(dom.GetNodeTextNS("dc:title", dc), EReadCanceled);
    EXPECT_THROW(dom.GetNodeInt("dc:title", 0), EReadCanceled);
    EXPECT_THROW(dom.GetNodeIntNS("dc:title", dc, 0), EReadCanceled);
    EXPECT_THROW(title->GetInnerXML(&stop), EReadCanceled);
    EXPECT_THROW(title->GetAllText(" ", &stop), EReadCanceled);
    EXPECT_EQ(progress, std::vector<std::uint64_t>(6, kDOMStopCheckSteps));
    SetDocDOMStopCheckForTest({});
    stop = false;
    EXPECT_EQ(dom.GetNodeText("dc:title", true, "").size(), 100000u * 8 + 7);

    // Filtered, the kept title's inner markup is one slice of text, copied
    // as the lookup returns it; its texts are still taken one by one, and
    // GetAllText tests the flag among them as among text nodes.
    TDocDOM filtered;
    filtered.WantNode("dc:title");
    filtered.Stop = &stop;
    filtered.Parse(xml + "</n></dc:title></r>");
    const TDOMNode* kept = filtered.FindNode("dc:title");
    ASSERT_NE(kept, nullptr);
    progress.clear();
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        progress.push_back(AProgress);
        stop = true;
    });
    EXPECT_THROW(kept->GetAllText(" ", &stop), EReadCanceled);
    EXPECT_EQ(progress, std::vector<std::uint64_t>{kDOMStopCheckSteps});
    SetDocDOMStopCheckForTest({});
    stop = false;
    EXPECT_EQ(kept->GetAllText(" ", &stop), title->GetAllText(" ", &stop));
    EXPECT_EQ(filtered.GetNodeText("dc:title", true, ""), dom.GetNodeText("dc:title", true, ""));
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

// Lookups of names that the texts below use in every role: wanted and
// visited, kept inside each other, closed by ancestors, namespaced.
const TDOMLookups kXmlLookups = {
    {"a", "b", "t", "dc:title", "missing"},
    {{"dc:title", "urn:dc"}, {"dc:creator", "urn:dc"}, {"t", ""}, {"m:stat", "urn:m"}},
    {"b", "meta"},
    {{"m:stat", "urn:m"}, {"dc:creator", "urn:dc"}, {"b", ""}}};
const TDOMLookups kHtmlLookups = {{"title", "a", "p", "TEXTAREA"},
                                  {},
                                  {"meta", "b"},
                                  {{"svg:title", "http://www.w3.org/2000/svg"},
                                   {"h:meta", "http://www.w3.org/1999/xhtml"},
                                   {"m:mi", "http://www.w3.org/1998/Math/MathML"}}};

// Texts parsed whole and parsed told the names of the lookups above, XML
// and HTML.
struct TDOMShape {
    bool Html;
    const char* Text;
};
const TDOMShape kDOMShapes[] = {
    {false, "<r><a>1<b>2</b><c/>3</a><a>second</a><b>later</b></r>"},
    // Kept inside a kept one; one of the same name inside the first.
    {false, "<r><t>x<a k=\"1\">y<t>in</t></a>z</t><a>no</a></r>"},
    // Closed by an ancestor's end tag inside and around a kept one.
    {false, "<r><t>x<br>y<i>z</t>tail</r>"},
    {false, "<r><t>x<b>y</r><t>second</t>"},
    {false, "<r><s><t>x<u>y</s>z</r>"},
    // The text ends inside kept ones.
    {false, "<r><t>x<b>y<c>"},
    {false, "<t>"},
    // Stray end tags, self-closing ones, attributes with references.
    {false, "<r><t>a</x>b</t><a k=\"&amp;&#65;\" j='&lt;'/><a>no</a></r>"},
    {false, "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><!-- c --><r>lead<t><![CDATA[<a>]]>"
            "<!--c--><?pi x?>&amp;</t></r>"},
    // Namespaces: own declarations, shadowing, out of scope, repeated
    // declarations, undeclared usual prefix, attributes.
    {false, "<r xmlns:dc=\"urn:dc\"><x:title xmlns:x=\"urn:dc\">A</x:title><dc:title>B</dc:title></r>"},
    {false, "<r xmlns:dc=\"urn:dc\"><a xmlns:dc=\"urn:e\"><dc:title>no</dc:title></a><dc:title>yes</dc:title>"
            "</r>"},
    {false, "<r xmlns:dc=\"urn:dc\"><a xmlns:dc=\"urn:dc\" xmlns:dc=\"urn:e\"><dc:creator>1</dc:creator></a>"
            "<dc:creator xmlns:dc=\"urn:e\" xmlns:dc=\"urn:dc\">2</dc:creator></r>"},
    {false, "<r xmlns=\"urn:dc\"><a xmlns=\"\"><t>plain</t><title>no</title></a><title>C</title></r>"},
    {false, "<dc:title>undeclared</dc:title><dc:creator xmlns:dc=\"urn:x\">no</dc:creator>"},
    {false, "<r xmlns:m=\"urn:m\" xmlns:o=\"urn:o\"><m:stat m:n=\"3\" o:n=\"2\" n=\"1\" p:n=\"0\"/>"
            "<meta m:x=\"1\" xmlns:m=\"urn:o\"/><meta/></r>"},
    // Visited elements nested in each other and in kept ones.
    {false, "<r><meta name=\"a\"><meta name=\"b\"/><b><b k=\"2\"/></b></meta><t><meta name=\"c\"/></t></r>"},
    // The XMP shape: texts below the kept element.
    {false, "<x:xmpmeta><rdf:RDF><rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T"
            "</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li>"
            "</rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>"},
    {true, "<html><head><TITLE>A &amp; B</TITLE><title>second</title><meta name=author content=Jane>"
           "<META NAME=keywords CONTENT='k'></head></html>"},
    {true, "<p>one<br>two<a href=x>link<b>bold</p><p>again</p><meta name=x content=y><b/>"},
    {true, "<script><title>no</title><meta name=no></script><title>yes</title>"},
    {true, "<textarea>a<title>no</title></textarea><title>x<meta name=in></title><meta name=out>"},
    {true, "<!doctype html><title/>&lt;x&gt;</title/><a>1<a>2</a></a><p>x"},
    {true, "<title>open to the end <b>"},
    {true, "<plaintext><title>no</title>"},
    {true, "<a><p><title>t</title></a></p>"},
    // Templates, SVG and MathML: their titles and metas are none of the
    // page's; elements that end foreign content, integration points.
    {true, "<template><title>no</title><meta name=a></template><title>yes</title><meta name=b>"},
    {true, "<svg><title>no<p>x</p></title><meta name=out><a>in svg</a></svg><b><a>page</a></b>"},
    {true, "<math><mi><title>yes</title><meta name=m></mi><mtext><b>t</b></mtext></math><p>after"},
    {true, "<svg><foreignObject><p><title>yes</title></foreignObject></svg><title>later</title>"},
    {true, "<template><svg><template><title>no</title></template></svg></template><a>1</a>"},
    {true, "<div><svg><g><p>out<title>t</title></div><template><a>no</template></template><a>2</a>"},
    // Visits by namespace: SVG's title and MathML's mi by theirs, an
    // HTML meta in MathML's text element by HTML's, none in a template.
    {true, "<svg><title>A</title></svg><template><svg><title>B</title><meta name=t></svg></template>"
           "<math><mi><meta name=m><title>D</title></mi></math><meta name=e>"},
    // Kept content: comments, CDATA and references inside a kept element;
    // elements inside one closed by their own end tags or an ancestor's.
    {false, "<r><t>a</x>b<!--c--><![CDATA[<d>]]>&amp;</t></r>"},
    {false, "<r xmlns:dc=\"urn:dc\"><dc:title><x:Alt xmlns:x=\"urn:x\"><x:li x:lang=\"de\">A</x:li>"
            "<x:li>\n B \n</x:li></x:Alt></dc:title></r>"},
    {true, "<p>one<br>two<a href=x>link<b>bold</p><p>again</p>"},
    {true, "<title>x<b>y</title><textarea>a<b>b</textarea>"},
    // Inside kept elements a template's contents, SVG and MathML come
    // as the whole tree holds them; void elements end at once.
    {true, "<p>x<template><b>t</b><p>in</p></template><svg><title>s</title><a>q</a></svg><img>y</p>"},
    {true, "<a><math><mi><p>m</p></mi></math><br><meta name=x></a><title>t<svg>n</svg></title>"},
    {true, "<template><p>no</p></template><p>yes<template><a>t</a></template></p><a>later</a>"},
    {true, "<p><svg><foreignObject><p>fo</foreignObject><desc><br></desc></svg>after"},
};

void SetSyntax(bool AHtml, std::initializer_list<TDocDOM*> ADoms)
{
    for (TDocDOM* dom : ADoms) {
        dom->HTMLSyntax = AHtml;
        dom->IgnoreTagCase = AHtml;
    }
}

TEST(DocDOM, FilteredParseAnswersAsTheWholeTree)
{
    // Each text parsed whole and parsed told the names: every lookup of a
    // wanted name gives the same element, attributes, namespaces, closing,
    // markup and texts, and the visits give the elements FindNodes gives.
    for (const TDOMShape& c : kDOMShapes) {
        SCOPED_TRACE(c.Text);
        const TDOMLookups& lookups = c.Html ? kHtmlLookups : kXmlLookups;
        TDocDOM whole;
        TDocDOM filtered;
        SetSyntax(c.Html, {&whole, &filtered});
        EXPECT_EQ(FilteredAnswers(filtered, c.Text, lookups), WholeTreeAnswers(whole, c.Text, lookups));
        // It keeps no more than one element per wanted name, no prolog, and
        // finds nothing for another name.
        EXPECT_LE(filtered.Document()->Count(), std::int32_t(lookups.Names.size() + lookups.NamesNS.size()));
        EXPECT_EQ(filtered.Prolog, "");
        EXPECT_EQ(filtered.FindNode("r"), nullptr);
        EXPECT_EQ(filtered.FindNodeNS("dc:subject", "urn:dc"), nullptr);
    }
}

TEST(DocDOM, KeptContentComesAsTheWholeTreeHoldsIt)
{
    // The elements inside kept ones, their texts and their ends, handed
    // over as the parse reads them, are those of the whole tree's walk:
    // closed by their own end tags, by an ancestor's, by "/>" or by the end
    // of the text, kept ones inside kept ones included.
    std::size_t withContent = 0;
    for (const TDOMShape& c : kDOMShapes) {
        SCOPED_TRACE(c.Text);
        const TDOMLookups& lookups = c.Html ? kHtmlLookups : kXmlLookups;
        TDocDOM whole;
        TDocDOM filtered;
        SetSyntax(c.Html, {&whole, &filtered});
        const std::string events = KeptContentEvents(filtered, c.Text, lookups);
        EXPECT_EQ(events, WholeTreeContentEvents(whole, c.Text, lookups));
        withContent += events.empty() ? 0 : 1;
    }
    // Most shapes keep something: the two walks are not both empty.
    EXPECT_GT(withContent, std::size(kDOMShapes) * 3 / 4);
}

TEST(DocDOM, APropertyHoldsItsValueApart)
{
    // Told a holder of properties (as the XMP reader tells rdf:Description),
    // the lookups and visits find no element inside a property: a
    // structure's fields, the properties of a resource inside a value. The
    // property itself is found, a holder right inside a holder holds
    // properties of its own, and the parse told the names answers as the
    // whole tree does.
    const TDOMHolder holder = {"r:D", "urn:r"};
    const char* const texts[] = {
        "<r:RDF xmlns:r=\"urn:r\" xmlns:dc=\"urn:dc\"><r:D><x:S xmlns:x=\"urn:x\"><r:D><dc:title>nested</dc:title>"
        "<t>n</t></r:D></x:S><dc:title>top</dc:title><t>top</t></r:D></r:RDF>",
        "<r:D xmlns:r=\"urn:r\" xmlns:dc=\"urn:dc\"><dc:creator><r:D><b k=\"in\"/></r:D></dc:creator><b k=\"out\"/>"
        "<r:D><b k=\"holder in holder\"/></r:D></r:D>",
        "<r:D xmlns:r=\"urn:r\"><a>1<b>2</b><t>3</t></a><b>second</b><meta><meta/></meta></r:D>",
        "<r:D xmlns:r=\"urn:r\"><a><b>x</r:D><b>after</b>",
        "<q:D xmlns:q=\"urn:r\"><a><t>no</t></a><t>yes</t></q:D><r:D xmlns:r=\"urn:other\"><a><t>1</t></a></r:D>",
        "<r:D><a><t>no</t></a><t>unbound, the usual prefix</t></r:D>",
        "<r:D xmlns:r=\"urn:r\"><r:D xmlns:r=\"urn:x\"><a><b>a property</b></a></r:D></r:D>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TDocDOM whole;
        TDocDOM filtered;
        EXPECT_EQ(FilteredAnswers(filtered, text, kXmlLookups, &holder),
                  WholeTreeAnswers(whole, text, kXmlLookups, &holder));
        TDocDOM events;
        TDocDOM wholeEvents;
        EXPECT_EQ(KeptContentEvents(events, text, kXmlLookups, &holder),
                  WholeTreeContentEvents(wholeEvents, text, kXmlLookups, &holder));
    }
    const auto titleOf = [](const char* AText, const TDOMHolder* AHolder) {
        TDocDOM dom;
        if (AHolder != nullptr)
            dom.HoldPropertiesInNS(AHolder->first, AHolder->second);
        dom.WantNodeNS("dc:title", "urn:dc");
        dom.Parse(AText);
        return dom.GetNodeTextNS("dc:title", "urn:dc");
    };
    EXPECT_EQ(titleOf(texts[0], &holder), "top");
    EXPECT_EQ(titleOf(texts[0], nullptr), "nested");
    TDocDOM dom;
    dom.HoldPropertiesInNS(holder.first, holder.second);
    std::string visited;
    dom.VisitNodes("b", [&](const TDOMNode& ANode) { visited += ANode.GetAttribute("k") + ";"; });
    dom.Parse(texts[1]);
    EXPECT_EQ(visited, "out;holder in holder;");
}

TEST(DocDOM, VisitsAndNamesByNamespace)
{
    // Visits by namespace, whatever the prefix; the element's own name and
    // an attribute that is there with an empty value.
    const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    TDocDOM dom;
    dom.WantNodeNS("dc:title", "urn:dc");
    std::string visited;
    dom.VisitNodesNS("rdf:Description", rdf, [&](const TDOMNode& ANode) {
        std::string value = "-";
        visited += ANode.TagName + "(" + (ANode.TryGetAttributeNS("x:a", "urn:x", value) ? value : "-") + ")";
        EXPECT_TRUE(ANode.HasNameNS("rdf:Description", rdf));
    });
    dom.Parse("<r xmlns:rdf=\"" + rdf + "\" xmlns:x=\"urn:x\"><rdf:Description x:a=\"\"/>"
              "<Description xmlns=\"" + rdf + "\" x:a=\"1\"/><o:Description xmlns:o=\"urn:o\" x:a=\"2\"/>"
              "<r2 xmlns:R=\"" + rdf + "\"><R:Description><dc:title xmlns:dc=\"urn:dc\">"
              "<R:Description x:a=\"3\"/></dc:title></R:Description></r2><rdf:description/></r>");
    EXPECT_EQ(visited, "rdf:Description()Description(1)R:Description(-)R:Description(3)");
    const TDOMNode* title = dom.FindNodeNS("dc:title", "urn:dc");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->HasNameNS("dc:title", "urn:dc"));
    EXPECT_FALSE(title->HasNameNS("dc:title", "urn:other"));
    EXPECT_FALSE(title->HasNameNS("dc:creator", "urn:dc"));
    std::string value = "unchanged";
    EXPECT_FALSE(title->TryGetAttributeNS("x:a", "urn:x", value));
    EXPECT_EQ(value, "unchanged");
}

TEST(DocDOM, FilteredParseKeepsOneElementPerWantedName)
{
    // Repeated wanted elements, unkept ones by the million, flat and nested:
    // the tree keeps the first element of each wanted name, its markup as
    // text, and visits the others without keeping them.
    struct TCase {
        const char* Name;
        std::string Text;
        std::size_t Markup; // kept bytes: the inner markup of the kept elements
    };
    std::string titles;
    for (int k = 0; k < 1000000; ++k)
        titles += "<title>x" + std::to_string(k) + "</title>";
    std::string nested;
    for (int k = 0; k < 1000000; ++k)
        nested += k % 2 == 0 ? "<a>" : "<b>";
    std::string flat;
    for (int k = 0; k < 1000000; ++k)
        flat += "<a>x</a>";
    std::string metas;
    for (int k = 0; k < 1000000; ++k)
        metas += "<meta name=author content=a" + std::to_string(k) + ">";
    const TCase cases[] = {
        {"a million titles", titles, 2},
        {"a million nested elements", nested + "<title>T</title>", 1},
        {"a million elements", flat + "<title>T</title>", 1},
        {"a million metas", metas + "<title>T</title>", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocDOM dom;
        dom.HTMLSyntax = true;
        dom.IgnoreTagCase = true;
        dom.WantNode("title");
        std::size_t visits = 0;
        std::string last;
        dom.VisitNodes("meta", [&](const TDOMNode& AMeta) {
            ++visits;
            last = AMeta.GetAttribute("content");
        });
        dom.Parse(c.Text);
        EXPECT_EQ(dom.Document()->Count(), 1);
        EXPECT_EQ(dom.Document()->GetOuterXML().size(), c.Markup + 15);
        EXPECT_EQ(visits, c.Text == metas + "<title>T</title>" ? 1000000u : 0u);
        EXPECT_EQ(last, visits > 0 ? "a999999" : "");
    }
}

TEST(DocDOM, FilteredParseCountsElementsPastTheLimit)
{
    // Nested deeper than the limit outside kept elements: counted, not
    // stacked. Well-formed markup gives what the whole tree gives; so do
    // HTML's title and meta elements, whatever the nesting.
    const std::size_t deep = kDOMOpenElementLimit + 3000;
    std::string open;
    std::string close;
    for (std::size_t k = 0; k < deep; ++k) {
        open += k % 2 == 0 ? "<a>" : "<b k=\"1\">";
        close.insert(0, k % 2 == 0 ? "</a>" : "</b>");
    }
    const TDOMLookups lookups = {{"t", "a"}, {{"dc:title", "urn:dc"}}, {"meta"}, {}};
    const std::string texts[] = {
        "<r xmlns:dc=\"urn:dc\">" + open + "<dc:title>deep<i>x</i></dc:title><t>in</t><meta n=\"1\"/>" + close +
            "<t>out</t></r>",
        // A kept element nested deeper than the limit, with a subtree deeper
        // than the limit again, closed by the end of the text.
        "<r xmlns:dc=\"urn:dc\">" + open + "<dc:title>deep" + open + "<t>x</t>",
    };
    for (const std::string& text : texts) {
        TDocDOM whole;
        TDocDOM filtered;
        EXPECT_EQ(FilteredAnswers(filtered, text, lookups), WholeTreeAnswers(whole, text, lookups));
        EXPECT_GT(TreeDepth(whole.Document()), kDOMOpenElementLimit);
    }

    std::string page = "<html><head>";
    for (std::size_t k = 0; k < deep; ++k)
        page += k % 3 == 0 ? "<b>" : k % 3 == 1 ? "<span class=x>" : "<i></div>";
    page += "<meta name=author content=A><title>T</title></p><meta name=keywords content=K>";
    const TDOMLookups html = {{"title"}, {}, {"meta"}, {}};
    TDocDOM whole;
    TDocDOM filtered;
    for (TDocDOM* dom : {&whole, &filtered}) {
        dom->HTMLSyntax = true;
        dom->IgnoreTagCase = true;
    }
    EXPECT_EQ(FilteredAnswers(filtered, page, html), WholeTreeAnswers(whole, page, html));
    EXPECT_GT(TreeDepth(whole.Document()), kDOMOpenElementLimit);

    // Past the limit an end tag closes the innermost element whatever its
    // name: a stray "</r>" there closes one element, not all up to "r", so
    // the "a" elements are still open and "</a>" ends the kept "t" early.
    // Declarations there bind their own element's name only.
    std::string plain;
    for (std::size_t k = 1; k < kDOMOpenElementLimit; ++k)
        plain += "<a>";
    const std::string strayEnd = "<r>" + plain + "<c></r><t>x</a>y</t>";
    const std::string deepDeclaration =
        "<r>" + plain + "<a xmlns:x=\"urn:p\"><x:title>counted</x:title><x:title xmlns:x=\"urn:p\">own</x:title></a>";
    TDocDOM all;
    all.Parse(strayEnd);
    EXPECT_EQ(all.GetNodeText("t", true, "-"), "xy");
    all.Parse(deepDeclaration);
    EXPECT_EQ(all.GetNodeTextNS("p:title", "urn:p"), "counted");
    TDocDOM dom;
    dom.WantNode("t");
    dom.WantNodeNS("p:title", "urn:p");
    dom.Parse(strayEnd);
    EXPECT_EQ(dom.GetNodeText("t", true, "-"), "x");
    dom.Parse(deepDeclaration);
    EXPECT_EQ(dom.GetNodeTextNS("p:title", "urn:p"), "own");
}

TEST(DocDOM, FilteredParseStopsAndEndsWhenNothingIsLeftToFind)
{
    // Elements by the million past the limit: the flag is tested all the
    // way, at least every kDOMStopCheckSteps tags, and ends the parse.
    std::string page;
    for (int k = 0; k < 1000000; ++k)
        page += "<a>";
    page += "<title>T</title>";
    std::atomic<bool> stop{false};
    std::vector<std::uint64_t> progress;
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) { progress.push_back(AProgress); });
    TDocDOM html;
    html.HTMLSyntax = true;
    html.WantNode("title");
    html.VisitNodes("meta", [](const TDOMNode&) {});
    html.Stop = &stop;
    html.Parse(page);
    EXPECT_EQ(html.GetNodeText("title", true, "-"), "T");
    progress.push_back(page.size());
    for (std::size_t k = 1; k < progress.size(); ++k)
        EXPECT_LE(progress[k] - progress[k - 1], kDOMStopCheckSteps * 3) << k;
    progress.clear();
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) {
        progress.push_back(AProgress);
        if (progress.size() == 3)
            stop = true;
    });
    EXPECT_THROW(html.Parse(page), EReadCanceled);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_EQ(html.FindNode("title"), nullptr);

    // Once every wanted element has come and closed, and no name is
    // visited, nothing later can change an answer: the parse ends there.
    stop = false;
    progress.clear();
    SetDocDOMStopCheckForTest([&](std::uint64_t AProgress) { progress.push_back(AProgress); });
    const std::string head = "<r><t>found</t><u/>";
    TDocDOM dom;
    dom.WantNode("t");
    dom.WantNode("u");
    dom.Parse(head + page + "<t>later</t></r>");
    EXPECT_EQ(dom.GetNodeText("t", true, "-"), "found");
    EXPECT_EQ(progress, std::vector<std::uint64_t>{0});
    SetDocDOMStopCheckForTest({});
}

} // namespace
