// A tolerant XML/HTML tree parser: one left-to-right pass, no validation.
// Texts and attribute values are kept as the markup gives them: character
// references decoded (XML's five entities and numeric references; in HTML
// the whole table of named references), line ends as LF, CDATA sections as
// text; comments, processing instructions and document types make nothing.
// Names are kept as written ("dc:title" is a tag name); the ...NS lookups
// use the namespaces that the xmlns declarations in scope bound each name to
// when it was parsed (in HTML, the namespace HTML's rules give). Unclosed
// elements close when an ancestor's end tag arrives. The property readers ask it for the first element of a name, all
// elements of a name, texts and attributes.
//
// A reader that says before the parse which names its lookups will ask for
// gets a filtered tree: the parse keeps the first element of each of those
// names and no other, and hands the elements of a visited name to a
// function as they are read, so that what a read keeps grows with what its
// lookups can return, never with the elements of the text.
//
// Input comes from outside, so nothing here recurses: building, walking and
// freeing the tree use explicit stacks, and a million nested tags parse on a
// reader thread's small stack. Every scan moves forward only, so the cost of
// a parse grows with the text's length and no more. A parse and a lookup
// test the stop flag as they go: a reader thread that must end leaves them
// within a few thousand steps.
#pragma once

#include "foundation/KelArrayObjects.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

enum class TDOMNodeType { dntRoot, dntNode, dntText };
// Closed by its own end tag (or still open), written as "<x/>", or closed by
// an ancestor's end tag.
enum class TDOMNodeClosingType { dncDefault, dncSelfClosing, dncNone };

class TDOMNode;
class TDOMParser;
class TDocDOM;
struct TDOMKeptMarkup;
struct TDOMKeptRange;
using TDOMNodeArray = std::vector<TDOMNode*>;

class TDOMNode {
public:
    // Does not add itself to AParent (AddChild does).
    TDOMNode(TDOMNode* AParent, std::string_view AName, TDOMNodeType ANodeType, std::string_view AAttributeText);
    ~TDOMNode();
    TDOMNode(const TDOMNode&) = delete;
    TDOMNode& operator=(const TDOMNode&) = delete;

    TDOMNodeType NodeType = TDOMNodeType::dntNode;
    std::string TagName;
    // A text node's text, references decoded.
    std::string Text;
    TDOMNode* Parent = nullptr;
    // Owned.
    TDOMNodeArray Children;
    TDOMNodeClosingType ClosingType = TDOMNodeClosingType::dncDefault;
    TKeyValueArrayObj Attributes;
    TStrArrayObj ClassNames;

    std::int32_t Count() const { return static_cast<std::int32_t>(Children.size()); }
    const std::string& ID() const { return FID; }
    // Also sets the attribute "id".
    void SetID(std::string_view AValue);
    bool CaseSensitive() const { return FCaseSensitive; }
    // Stores the value in this node and every node below it.
    void SetCaseSensitive(bool AValue);
    // Index among the parent's children; -1 without parent.
    std::int32_t Position() const;

    TDOMNode* AddChild(std::string_view AName, TDOMNodeType ANodeType, std::string_view AAttributeText);
    void ClearChildren();
    // Letter case of the name ignored unless CaseSensitive; "" when absent.
    std::string GetAttribute(std::string_view AName) const;
    std::int32_t GetAttributeInt(std::string_view AName, std::int32_t ADefault) const;
    // Namespace-aware attribute lookup: an attribute whose prefix was bound
    // to ANamespace (on this element or an ancestor, when the text was
    // parsed) and whose local name is that of AUsualName ("meta:page-count");
    // a prefix bound nowhere counts when it is AUsualName's. Unprefixed
    // attributes are in no namespace. Costs this element's attributes, not
    // the declarations in scope.
    std::string GetAttributeNS(std::string_view AUsualName, std::string_view ANamespace) const;
    // The same, false when the element has no such attribute (an empty
    // value is there all the same).
    bool TryGetAttributeNS(std::string_view AUsualName, std::string_view ANamespace, std::string& AValue) const;
    // Whether the element's name is AUsualName's local name in ANamespace,
    // as FindNodeNS matches names.
    bool HasNameNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::int32_t GetAttributeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                   std::int32_t ADefault) const;
    // An element a filtered parse kept has no child nodes: these give its
    // inner markup and texts all the same.
    std::string GetOuterXML() const;
    // A subtree's markup can be as large as the text: with AStop, tested
    // every kDOMStopCheckSteps nodes walked (EReadCanceled once it is set).
    // A kept element's inner markup is one slice, copied without a walk.
    std::string GetInnerXML(const std::atomic<bool>* AStop = nullptr) const;
    // The non-empty texts of the subtree in document order, joined by
    // ASeparator; AStop as for GetInnerXML, a kept element's texts counted
    // as nodes.
    std::string GetAllText(std::string_view ASeparator, const std::atomic<bool>* AStop = nullptr) const;

private:
    friend class TDOMParser;
    friend class TDocDOM;
    // Sets ID and ClassNames from the attributes, calling AStep for each
    // attribute and class name looked at (a tag may hold millions; a parse
    // tests its stop flag there).
    void TakeIDAndClasses(const std::function<void()>& AStep = {});
    // AStop tested as the walk of ASteps nodes goes; a kept element's inner
    // markup is one slice of text, no walk.
    void AppendOuterXML(std::string& AOut, const std::atomic<bool>* AStop, std::uint64_t& ASteps) const;
    std::string_view KeptInner() const;

    std::string FID;
    bool FCaseSensitive = false;
    // Filled by the parse: the namespace name the element's prefix (or, for
    // an unprefixed name, the default namespace) was bound to, nullptr when
    // bound nowhere; the same per attribute when any attribute is prefixed.
    // They point into the owning TDocDOM's table.
    const std::string* FNamespace = nullptr;
    std::vector<const std::string*> FAttributeNamespaces;
    // A filtered parse's kept element: where its inner markup and texts lie
    // in the tree's kept markup. Null for every other node.
    std::unique_ptr<TDOMKeptRange> FKept;
};

class TDocDOM {
public:
    TDocDOM();
    ~TDocDOM();
    TDocDOM(const TDocDOM&) = delete;
    TDocDOM& operator=(const TDocDOM&) = delete;

    TDOMNode* Document() const { return FDocument; }
    // Declarations, document type and comments before the first element.
    std::string Prolog;
    // Informative only: the parser works on UTF-8.
    std::int32_t CodePage = 65001;
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);
    // HTML: tag names match without regard to ASCII letter case, when end
    // tags close elements and in the lookups below. Off for XML.
    bool IgnoreTagCase = false;
    // HTML's syntax, as browsers tokenize a page: "script", "style", "xmp",
    // "iframe", "noembed" and "noframes" hold raw text and "title" and
    // "textarea" text with character references (a "/" before their ">"
    // changes nothing), each up to its own end tag, so markup inside them
    // builds no elements; "plaintext" holds the rest of the page; comments
    // end at "-->" or "--!>"; "<!...>", "<?...>" and "</...>" that are no
    // tags are comments up to the next ">"; attribute values may go without
    // quotes; HTML's named and numeric character references. The tree is
    // built as HTML builds it where a page's title and metas depend on it:
    // void elements (br, img, meta ...) close at once; a template's
    // contents are no part of the page; <svg> and <math> open foreign
    // content, where text elements hold markup, CDATA sections are text,
    // "/>" closes, elements such as <p> and <meta> end it, and SVG's
    // foreignObject, desc and title and MathML's text elements hold HTML
    // again; the html, head and body tags open nothing there. Elements are
    // in HTML's, SVG's or MathML's namespace by these rules (xmlns
    // attributes bind nothing). The lookups by name find HTML elements of
    // the page: none of SVG or MathML, none inside a template. Off: XML's
    // (CDATA sections, comments up to "-->", processing instructions,
    // document types, the five entities and numeric references).
    bool HTMLSyntax = false;
    // Tested while a text is parsed, a lookup walks the tree and the text of
    // what it found is built (GetNodeText...): once it is set (from another
    // thread), they raise EReadCanceled.
    const std::atomic<bool>* Stop = nullptr;

    // What the lookups after a parse will ask for, told before it. A tree
    // told any of these is filtered: its parse keeps, of each wanted name,
    // the first element in document order with its attributes, inner markup
    // and texts (as text: no nodes below it), calls the function of a
    // visited name with each element of that name as its start tag is read
    // (name, attributes and namespaces; no parent, no children; valid during
    // the call), and keeps nothing else: no other element, no text, no
    // prolog. Its lookups answer for the wanted names what they answer on
    // the whole tree (FindNodes gives the kept element), and find nothing
    // for any other name. Outside kept elements the parse stacks at most
    // kDOMOpenElementLimit open elements and counts those nested deeper: an
    // end tag there closes the innermost of them, whatever its name, as in
    // well-formed markup, and their namespace declarations reach no further
    // than their own names and attributes. Held for every later parse.
    // For FindNode, FindNodes, GetNodeText and GetNodeInt.
    void WantNode(std::string_view ATagName);
    // For FindNodeNS, GetNodeTextNS and GetNodeIntNS.
    void WantNodeNS(std::string_view AUsualName, std::string_view ANamespace);
    // Names as FindNode compares them; visits come in document order.
    void VisitNodes(std::string_view ATagName, std::function<void(const TDOMNode&)> AVisit);
    // The same by namespace, names as FindNodeNS matches them.
    void VisitNodesNS(std::string_view AUsualName, std::string_view ANamespace,
                      std::function<void(const TDOMNode&)> AVisit);
    // For a reader that needs the structure inside kept elements, not only
    // their texts: the parse hands it over as it reads it, in document order
    // among the visits. Start comes with each kept element (AKept: the node
    // the lookups give) and each element inside one (as a visit gets it),
    // Text with each of their texts (those GetAllText joins), End as each of
    // those elements ends (by its end tag, an ancestor's, "/>" or the end of
    // the text). What it keeps is its own.
    struct TKeptContentVisitor {
        std::function<void(const TDOMNode& ANode, bool AKept)> Start;
        std::function<void(std::string_view AText)> Text;
        std::function<void()> End;
    };
    void VisitKeptContent(TKeptContentVisitor AVisitor) { FKeptContent = std::move(AVisitor); }
    // XML: the elements of this name (names as FindNodeNS matches them)
    // hold properties, as rdf:Description does in an XMP packet: each child
    // of one (but one of that name) is a property, and what lies inside it
    // is its value, as a template's contents are no part of a page. The
    // lookups and visits find no element inside a property (a structure's
    // fields, the properties of a resource in a list), but the property
    // itself; a kept property hands over what lies inside it all the same.
    // Held for every later parse.
    void HoldPropertiesInNS(std::string_view AUsualName, std::string_view ANamespace);
    bool Filtered() const { return !FWanted.empty() || !FVisited.empty(); }

    // Reads the file as text (code page detected) and parses it; a missing
    // file gives an empty tree.
    bool LoadFromFile(const std::string& AFileName);
    // Rebuilds the tree below the root; always true. The stop flag ends it
    // with EReadCanceled, the tree holding what was built so far.
    bool Parse(std::string_view AText);
    // An XML document or part (a DOCX or ODT member, an XMP packet) as its
    // bytes: read in the encoding its byte-order mark names (UTF-8, UTF-16
    // LE or BE; a UTF-16 text without one by its first "<"), else the one
    // its XML declaration names, else UTF-8, through the text files' code
    // pages (UTF-8, UTF-16, ASCII, ISO-8859-1 and -2, Windows-1250 to
    // -1253), then parsed as Parse does. Bytes that are no UTF-8 in a UTF-8
    // text become U+FFFD, so every text the tree gives is UTF-8. False, and
    // an empty tree, for a text in an encoding none of those is (UTF-32,
    // Shift_JIS, KOI8-R ...).
    bool ParseXMLBytes(std::string_view ABytes);
    // First element in document order whose tag name equals ATagName
    // (exactly unless IgnoreTagCase).
    TDOMNode* FindNode(std::string_view ATagName) const;
    void FindNodes(std::string_view ATagName, bool AIncludeNested, TDOMNodeArray& ANodes) const;
    // Inner markup of FindNode (trimmed of codes below 33 when ATrim);
    // ADefault when there is no such node.
    std::string GetNodeText(std::string_view ATagName, bool ATrim, std::string_view ADefault) const;
    std::int32_t GetNodeInt(std::string_view ATagName, std::int32_t ADefault) const;
    // The same by namespace: the first element whose local name is that of
    // AUsualName and whose prefix (or the default namespace, unprefixed) is
    // bound to ANamespace, whatever prefix the writer chose ("dc:title",
    // "ns1:title" or "title" under xmlns="..."). A prefix no declaration
    // binds counts when it is AUsualName's own, as files without
    // declarations have been read. The bindings are those the parse found,
    // so the walk costs the nodes, not the declarations in scope.
    TDOMNode* FindNodeNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::string GetNodeTextNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::int32_t GetNodeIntNS(std::string_view AUsualName, std::string_view ANamespace, std::int32_t ADefault) const;

private:
    friend class TDOMParser;
    // A wanted name as given; for the namespace lookups also its prefix,
    // local name and namespace.
    struct TWanted {
        std::string Name;
        bool ByNamespace = false;
        std::string Prefix;
        std::string LocalName;
        std::string Namespace;
    };
    struct TVisited {
        std::string Name;
        std::function<void(const TDOMNode&)> Visit;
        bool ByNamespace = false;
        std::string LocalName;
        std::string Namespace;
    };
    // Whether a filtered tree answers a lookup of that name.
    bool Answers(std::string_view ATagName) const;
    bool AnswersNS(std::string_view AUsualName, std::string_view ANamespace) const;
    bool SameTagName(std::string_view A, std::string_view B) const;
    std::string TagNameKey(std::string_view AName) const;
    // Whether the node's children are part of the page (in HTML a
    // template's are not, in XML a property's are not), and whether it is
    // an HTML element of that name.
    bool HoldsPage(const TDOMNode* ANode) const;
    bool IsNamed(const TDOMNode* ANode, std::string_view ATagName) const;
    // Whether it is an element of HoldPropertiesInNS's name.
    bool IsHolder(const TDOMNode* ANode) const;

    TDOMNode* FDocument;
    bool FCaseSensitive = false;
    // The namespace names of the last parse's nodes, each once; nodes point here.
    std::unordered_set<std::string> FNamespaces;
    std::vector<TWanted> FWanted;
    std::vector<TVisited> FVisited;
    TKeptContentVisitor FKeptContent;
    // The inner markup and texts of a filtered parse's kept elements.
    std::unique_ptr<TDOMKeptMarkup> FKept;
    // HoldPropertiesInNS's name: as given, its prefix and local name, its namespace.
    struct THolder {
        std::string UsualName;
        std::string Prefix;
        std::string LocalName;
        std::string Namespace;
    };
    std::optional<THolder> FHolder;
};

// Steps (tokens, attributes, closed elements, nodes walked) between two
// tests of the stop flag; a parse also tests it before it starts.
inline constexpr std::uint64_t kDOMStopCheckSteps = 1024;

// Open elements a filtered parse stacks outside kept elements; deeper ones
// are counted. Metadata nests a few levels; an HTML page's unclosed
// elements nest deeper, but a page's title and meta elements are read
// whatever the nesting (past the limit as if its templates, SVG and MathML
// were well-formed).
inline constexpr std::size_t kDOMOpenElementLimit = 4096;

// Test seam: the open element limit of the parses that follow, so that a
// small text reaches the counting (0: kDOMOpenElementLimit). On the thread
// that parses.
void SetDocDOMOpenElementLimitForTest(std::size_t ALimit);

// Test seam: called at every test of a stop flag by a parse (with the bytes
// of the text passed so far) or a lookup (with the nodes walked), before the
// flag is read, on the thread that parses. One seam at a time; empty: none.
void SetDocDOMStopCheckForTest(std::function<void(std::uint64_t AProgress)> ACheck);
