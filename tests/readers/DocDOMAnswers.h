// What a tree's lookups answer for some names, written out as one text, so
// that a filtered parse can be held against the whole tree of the same text:
// for each wanted name the element found (name, attributes and their
// namespaces, closing, inner and outer markup, texts), for each visited
// name every element of it in document order, by name as FindNodes finds
// them and by namespace as FindNodeNS matches them (in HTML none inside a
// template, in XML none inside a property of a holder the tree is told).
#pragma once

#include "foundation/KelUnicode.h"
#include "readers/KelDocDOM.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TDOMLookups {
    std::vector<std::string> Names;
    // Usual name and namespace.
    std::vector<std::pair<std::string, std::string>> NamesNS;
    std::vector<std::string> Visited;
    // Usual name and namespace.
    std::vector<std::pair<std::string, std::string>> VisitedNS;
};

// A holder of properties (TDocDOM::HoldPropertiesInNS): usual name and
// namespace.
using TDOMHolder = std::pair<std::string, std::string>;

namespace dom_answers {

// The element's name and attributes, each attribute also as the namespace
// lookups of ALookups find it.
inline void WriteStartTag(const TDOMNode& ANode, const TDOMLookups& ALookups, std::string& AOut)
{
    AOut += "<" + ANode.TagName;
    for (const TKeyValueArrayObjItem& item : ANode.Attributes.Items) {
        AOut += " " + item.Key + "=[" + item.Value + "]";
        for (const auto& [name, ns] : ALookups.NamesNS)
            AOut += "{" + ANode.GetAttributeNS(item.Key, ns) + "}";
    }
    AOut += ">";
}

inline void WriteNode(const TDOMNode* ANode, const TDOMLookups& ALookups, std::string& AOut)
{
    if (ANode == nullptr) {
        AOut += "none\n";
        return;
    }
    WriteStartTag(*ANode, ALookups, AOut);
    AOut += " closing " + std::to_string(static_cast<int>(ANode->ClosingType));
    AOut += "\n inner [" + ANode->GetInnerXML() + "]";
    AOut += "\n outer [" + ANode->GetOuterXML() + "]";
    AOut += "\n texts [" + ANode->GetAllText("|") + "]\n";
}

// The first node of every name looked up, plain and with its namespace.
inline void WriteFoundNodes(const TDocDOM& ADom, const TDOMLookups& ALookups, std::string& AOut)
{
    for (const std::string& name : ALookups.Names)
        WriteNode(ADom.FindNode(name), ALookups, AOut);
    for (const auto& [name, ns] : ALookups.NamesNS)
        WriteNode(ADom.FindNodeNS(name, ns), ALookups, AOut);
}

// The holder and the names of ALookups a filtered parse keeps, told to ADom.
inline void TellWanted(TDocDOM& ADom, const TDOMLookups& ALookups, const TDOMHolder* AHolder)
{
    if (AHolder != nullptr)
        ADom.HoldPropertiesInNS(AHolder->first, AHolder->second);
    for (const std::string& name : ALookups.Names)
        ADom.WantNode(name);
    for (const auto& [name, ns] : ALookups.NamesNS)
        ADom.WantNodeNS(name, ns);
}

// Every element of the whole tree that FindNodeNS would take for the name,
// in document order; in HTML none inside a template, in XML none inside a
// property of AHolder.
inline void FindNodesNS(const TDocDOM& ADom, std::string_view AUsualName, std::string_view ANamespace,
                        std::vector<const TDOMNode*>& ANodes, const TDOMHolder* AHolder)
{
    std::vector<const TDOMNode*> stack{ADom.Document()};
    while (!stack.empty()) {
        const TDOMNode* node = stack.back();
        stack.pop_back();
        if (node->HasNameNS(AUsualName, ANamespace))
            ANodes.push_back(node);
        if (ADom.HTMLSyntax && AsciiLowerCase(node->TagName) == "template" &&
            node->HasNameNS(node->TagName, "http://www.w3.org/1999/xhtml"))
            continue;
        const auto holds = [AHolder](const TDOMNode* ANode) {
            return ANode->HasNameNS(AHolder->first, AHolder->second);
        };
        if (AHolder != nullptr && node->Parent != nullptr && holds(node->Parent) && !holds(node))
            continue;
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            stack.push_back(*child);
    }
}

} // namespace dom_answers

// The answers of the whole tree of AText; ADom holds the syntax settings
// and no wanted names. With AHolder, the tree is told it.
inline std::string WholeTreeAnswers(TDocDOM& ADom, std::string_view AText, const TDOMLookups& ALookups,
                                    const TDOMHolder* AHolder = nullptr)
{
    if (AHolder != nullptr)
        ADom.HoldPropertiesInNS(AHolder->first, AHolder->second);
    ADom.Parse(AText);
    std::string out;
    dom_answers::WriteFoundNodes(ADom, ALookups, out);
    for (const std::string& name : ALookups.Visited) {
        TDOMNodeArray nodes;
        ADom.FindNodes(name, true, nodes);
        out += "visited " + name + ":";
        for (const TDOMNode* node : nodes)
            dom_answers::WriteStartTag(*node, ALookups, out);
        out += "\n";
    }
    for (const auto& [name, ns] : ALookups.VisitedNS) {
        std::vector<const TDOMNode*> nodes;
        dom_answers::FindNodesNS(ADom, name, ns, nodes, AHolder);
        out += "visited " + name + " in " + ns + ":";
        for (const TDOMNode* node : nodes)
            dom_answers::WriteStartTag(*node, ALookups, out);
        out += "\n";
    }
    return out;
}

// The same from a parse told the names first; ADom holds the syntax
// settings and no wanted names.
inline std::string FilteredAnswers(TDocDOM& ADom, std::string_view AText, const TDOMLookups& ALookups,
                                   const TDOMHolder* AHolder = nullptr)
{
    dom_answers::TellWanted(ADom, ALookups, AHolder);
    std::vector<std::string> visits(ALookups.Visited.size());
    for (std::size_t k = 0; k < ALookups.Visited.size(); ++k)
        ADom.VisitNodes(ALookups.Visited[k], [&visits, &ALookups, k](const TDOMNode& ANode) {
            dom_answers::WriteStartTag(ANode, ALookups, visits[k]);
        });
    std::vector<std::string> visitsNS(ALookups.VisitedNS.size());
    for (std::size_t k = 0; k < ALookups.VisitedNS.size(); ++k)
        ADom.VisitNodesNS(ALookups.VisitedNS[k].first, ALookups.VisitedNS[k].second,
                          [&visitsNS, &ALookups, k](const TDOMNode& ANode) {
                              dom_answers::WriteStartTag(ANode, ALookups, visitsNS[k]);
                          });
    ADom.Parse(AText);
    std::string out;
    dom_answers::WriteFoundNodes(ADom, ALookups, out);
    for (std::size_t k = 0; k < ALookups.Visited.size(); ++k)
        out += "visited " + ALookups.Visited[k] + ":" + visits[k] + "\n";
    for (std::size_t k = 0; k < ALookups.VisitedNS.size(); ++k)
        out += "visited " + ALookups.VisitedNS[k].first + " in " + ALookups.VisitedNS[k].second + ":" +
               visitsNS[k] + "\n";
    return out;
}

// Open elements on the deepest path of the whole tree.
inline std::size_t TreeDepth(const TDOMNode* ARoot)
{
    std::size_t deepest = 0;
    std::vector<std::pair<const TDOMNode*, std::size_t>> stack{{ARoot, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const TDOMNode* child : node->Children)
            if (child->NodeType == TDOMNodeType::dntNode)
                stack.emplace_back(child, depth + 1);
    }
    return deepest;
}

// What a parse told ALookups' names hands a kept content visitor, one line
// an event: each kept element ("kept") and element inside one ("start")
// with its start tag, their texts, their ends. ADom holds the syntax
// settings and no wanted names.
inline std::string KeptContentEvents(TDocDOM& ADom, std::string_view AText, const TDOMLookups& ALookups,
                                     const TDOMHolder* AHolder = nullptr)
{
    dom_answers::TellWanted(ADom, ALookups, AHolder);
    std::string out;
    TDocDOM::TKeptContentVisitor visitor;
    visitor.Start = [&](const TDOMNode& ANode, bool AKept) {
        out += AKept ? "kept " : "start ";
        dom_answers::WriteStartTag(ANode, ALookups, out);
        out += "\n";
    };
    visitor.Text = [&](std::string_view AText) { out += "text [" + std::string(AText) + "]\n"; };
    visitor.End = [&] { out += "end\n"; };
    ADom.VisitKeptContent(std::move(visitor));
    ADom.Parse(AText);
    return out;
}

// The same events from the whole tree of AText: a walk in document order
// through the elements the lookups find and everything inside them.
inline std::string WholeTreeContentEvents(TDocDOM& ADom, std::string_view AText, const TDOMLookups& ALookups,
                                          const TDOMHolder* AHolder = nullptr)
{
    if (AHolder != nullptr)
        ADom.HoldPropertiesInNS(AHolder->first, AHolder->second);
    ADom.Parse(AText);
    std::vector<const TDOMNode*> kept;
    for (const std::string& name : ALookups.Names)
        kept.push_back(ADom.FindNode(name));
    for (const auto& [name, ns] : ALookups.NamesNS)
        kept.push_back(ADom.FindNodeNS(name, ns));
    const auto isKept = [&kept](const TDOMNode* ANode) {
        return std::find(kept.begin(), kept.end(), ANode) != kept.end();
    };
    struct TFrame {
        const TDOMNode* Node;
        std::size_t Next;
        bool Inside;
    };
    std::string out;
    std::vector<TFrame> stack{{ADom.Document(), 0, false}};
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next == top.Node->Children.size()) {
            if (top.Inside)
                out += "end\n";
            stack.pop_back();
            continue;
        }
        const TDOMNode* child = top.Node->Children[top.Next++];
        const bool inside = top.Inside;
        if (child->NodeType == TDOMNodeType::dntText) {
            if (inside)
                out += "text [" + child->Text + "]\n";
            continue;
        }
        const bool keptChild = isKept(child);
        if (inside || keptChild) {
            out += keptChild ? "kept " : "start ";
            dom_answers::WriteStartTag(*child, ALookups, out);
            out += "\n";
        }
        stack.push_back({child, 0, inside || keptChild});
    }
    return out;
}
