// A tolerant XML/HTML tree parser: one left-to-right pass, no validation, no
// entity decoding. Names are kept as written ("dc:title" is a tag name);
// the ...NS lookups resolve prefixes by the xmlns declarations in scope.
// Unclosed elements close when an ancestor's end tag arrives. The property
// readers ask it for the first element of a name, all elements of a name,
// texts and attributes.
//
// Input comes from outside, so nothing here recurses: building, walking and
// freeing the tree use explicit stacks, and a million nested tags parse on a
// reader thread's small stack.
#pragma once

#include "foundation/KelArrayObjects.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TDOMNodeType { dntRoot, dntNode, dntText };
// Closed by its own end tag (or still open), written as "<x/>", or closed by
// an ancestor's end tag.
enum class TDOMNodeClosingType { dncDefault, dncSelfClosing, dncNone };

class TDOMNode;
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
    // Namespace-aware attribute lookup: an attribute whose prefix is bound to
    // ANamespace on this element or an ancestor and whose local name is that
    // of AUsualName ("meta:page-count"); a prefix bound nowhere counts when
    // it is AUsualName's. Unprefixed attributes are in no namespace.
    std::string GetAttributeNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::int32_t GetAttributeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                   std::int32_t ADefault) const;
    std::string GetOuterXML() const;
    std::string GetInnerXML() const;
    // The non-empty texts of the subtree in document order, joined by ASeparator.
    std::string GetAllText(std::string_view ASeparator) const;

private:
    std::string FID;
    bool FCaseSensitive = false;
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
    // HTML: "script" and "style" hold raw text up to their own end tag, so
    // markup inside them (a "<title>" in a script's string) builds no
    // elements; comments are passed over whole. Off for XML.
    bool RawTextElements = false;

    // Reads the file as text (code page detected) and parses it; a missing
    // file gives an empty tree.
    bool LoadFromFile(const std::string& AFileName);
    // Rebuilds the tree below the root; always true.
    bool Parse(std::string_view AText);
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
    // declarations have been read.
    TDOMNode* FindNodeNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::string GetNodeTextNS(std::string_view AUsualName, std::string_view ANamespace) const;
    std::int32_t GetNodeIntNS(std::string_view AUsualName, std::string_view ANamespace, std::int32_t ADefault) const;

private:
    bool SameTagName(std::string_view A, std::string_view B) const;
    std::string TagNameKey(std::string_view AName) const;

    TDOMNode* FDocument;
    bool FCaseSensitive = false;
};
