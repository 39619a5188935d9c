#include "readers/KelDocDOM.h"

#include "foundation/KelBasic.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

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

// Outer markup of ANode appended to AOut, walked with an explicit stack.
void AppendOuterXML(const TDOMNode* ANode, std::string& AOut)
{
    struct TFrame {
        const TDOMNode* Node;
        std::size_t Next;
    };
    auto open = [&AOut](const TDOMNode* ANodeToOpen, std::vector<TFrame>& AStack) {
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

bool IsRawTextElement(std::string_view AName)
{
    const std::string name = AsciiLowerCase(AName);
    return name == "script" || name == "style";
}

// Whether AText holds the lower-case name ALowerName at APos in any letter
// case, followed by white space, "/", ">" or the end of the text.
bool RawTextNameAt(std::string_view AText, std::size_t APos, std::string_view ALowerName)
{
    if (APos > AText.size() || AText.size() - APos < ALowerName.size() ||
        AsciiLowerCase(AText.substr(APos, ALowerName.size())) != ALowerName)
        return false;
    const std::size_t after = APos + ALowerName.size();
    if (after == AText.size())
        return true;
    const char c = AText[after];
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>';
}

// Where the end tag of raw-text element AName begins at or after AFrom: "</"
// and the name in any letter case, then white space, "/" or ">" (or the end
// of the text). The text's size when there is none. In a script, a "<script"
// inside "<!--" ... "-->" opens a nested run whose "</script>" ends only
// that run (pages write scripts that way with document.write).
std::size_t FindRawTextEnd(std::string_view AText, std::size_t AFrom, std::string_view AName)
{
    const std::string name = AsciiLowerCase(AName);
    const bool script = name == "script";
    enum class TState { Data, Escaped, DoubleEscaped } state = TState::Data;
    for (std::size_t p = AFrom; p < AText.size(); ++p) {
        if (AText[p] == '-' && state != TState::Data && AText.substr(p, 3) == "-->") {
            state = TState::Data;
            p += 2;
            continue;
        }
        if (AText[p] != '<')
            continue;
        if (script && state == TState::Data && AText.substr(p, 4) == "<!--") {
            // Its dashes may already close it ("<!-->"): go on from the first.
            state = TState::Escaped;
            ++p;
        } else if (AText.substr(p, 2) == "</" && RawTextNameAt(AText, p + 2, name)) {
            if (state != TState::DoubleEscaped)
                return p;
            state = TState::Escaped;
            p += 1 + name.size();
        } else if (state == TState::Escaped && RawTextNameAt(AText, p + 1, name)) {
            state = TState::DoubleEscaped;
            p += name.size();
        }
    }
    return AText.size();
}

// One past the end of the HTML comment that begins ("<!--") at APos: its
// "-->" or "--!>", or right away for the empty "<!-->" and "<!--->"; the
// text's size when it is not closed.
std::size_t HTMLCommentEnd(std::string_view AText, std::size_t APos)
{
    const std::string_view rest = AText.substr(APos + 4);
    if (rest.starts_with(">"))
        return APos + 5;
    if (rest.starts_with("->"))
        return APos + 6;
    const std::size_t end = AText.find("-->", APos + 4);
    const std::size_t bang = AText.substr(0, std::min(end, AText.size())).find("--!>", APos + 4);
    if (bang != std::string_view::npos)
        return bang + 4;
    return end == std::string_view::npos ? AText.size() : end + 3;
}

// The trimmed inner markup of ANode as a number; ADefault without node or number.
std::int32_t NodeInt(const TDOMNode* ANode, std::int32_t ADefault)
{
    std::int32_t value = 0;
    if (ANode == nullptr || !TryStrToInt32(Trim(ANode->GetInnerXML()), value))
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

// Whether a name with prefix APrefix, bound to ABound (when AIsBound), names
// the wanted namespace; AUsualPrefix stands in for an unbound prefix.
bool InNamespace(bool AIsBound, std::string_view ABound, std::string_view APrefix, std::string_view ANamespace,
                 std::string_view AUsualPrefix)
{
    return AIsBound ? ABound == ANamespace : APrefix == AUsualPrefix;
}

} // namespace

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
    Attributes.TryGetValueIgnoreCase("id", FID);
    std::string classes;
    if (Attributes.TryGetValueIgnoreCase("class", classes)) {
        TStrArray pieces;
        SplitText(pieces, " ", classes);
        for (const std::string& piece : pieces)
            if (!Trim(piece).empty())
                ClassNames.Items.push_back(piece);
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
    // The prefixes of the attributes of that local name, each resolved in one
    // walk up the ancestors: a lookup per attribute would cost the element's
    // attributes times the declarations in scope.
    std::unordered_map<std::string_view, const std::string*> bound;
    for (const TKeyValueArrayObjItem& item : Attributes.Items) {
        const auto [prefix, local] = SplitQName(item.Key);
        // Unprefixed attributes and declarations are in no namespace.
        if (local == localName && !prefix.empty() && prefix != "xmlns")
            bound.emplace(prefix, nullptr);
    }
    std::size_t open = bound.size();
    for (const TDOMNode* node = this; node != nullptr && open > 0; node = node->Parent)
        for (const TKeyValueArrayObjItem& item : node->Attributes.Items) {
            const auto [prefix, local] = SplitQName(item.Key);
            if (prefix != "xmlns")
                continue;
            // The innermost declaration counts, on one element its first.
            const auto it = bound.find(local);
            if (it != bound.end() && it->second == nullptr) {
                it->second = &item.Value;
                --open;
            }
        }
    for (const TKeyValueArrayObjItem& item : Attributes.Items) {
        const auto [prefix, local] = SplitQName(item.Key);
        if (local != localName || prefix.empty() || prefix == "xmlns")
            continue;
        const std::string* uri = bound.at(prefix);
        if (InNamespace(uri != nullptr, uri != nullptr ? std::string_view(*uri) : std::string_view(), prefix,
                        ANamespace, usualPrefix))
            return item.Value;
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
    AppendOuterXML(this, result);
    return result;
}

std::string TDOMNode::GetInnerXML() const
{
    if (NodeType == TDOMNodeType::dntText)
        return Text;
    std::string result;
    for (const TDOMNode* child : Children)
        AppendOuterXML(child, result);
    return result;
}

std::string TDOMNode::GetAllText(std::string_view ASeparator) const
{
    std::string result;
    VisitPreOrder(this, [&](const TDOMNode* ANode) {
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
    TDOMNode* current = FDocument;
    // Open elements on the path from the root to the current node, by name:
    // an end tag without an open element of its name is dropped at once, and
    // closing never walks more nodes than it closes.
    std::unordered_map<std::string, std::int32_t> openByName;
    auto leave = [&](TDOMNode* ANode) {
        auto it = openByName.find(TagNameKey(ANode->TagName));
        if (it != openByName.end() && --it->second == 0)
            openByName.erase(it);
    };

    std::size_t start = 0;
    if (AText.find("<!") != std::string_view::npos || AText.find("<?") != std::string_view::npos) {
        std::size_t p = 0;
        for (;;) {
            p = AText.find('<', p);
            if (p == std::string_view::npos || p + 1 >= AText.size()) {
                // No element follows the declarations: nothing to build.
                Prolog = std::string(AText);
                return true;
            }
            if (AText[p + 1] != '!' && AText[p + 1] != '?')
                break;
            if (RawTextElements && AText.substr(p, 4) == "<!--") {
                // The same in HTML: a comment ends at "-->", not at its first tag.
                p = HTMLCommentEnd(AText, p);
                continue;
            }
            ++p;
        }
        Prolog = std::string(AText.substr(0, p));
        start = p;
    }

    constexpr std::size_t kUnset = std::string_view::npos;
    bool inTag = false;
    std::size_t tagStart = kUnset;
    std::size_t nameEnd = kUnset; // one past the name's last character
    std::size_t textStart = kUnset;
    for (std::size_t i = start; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '<') {
            inTag = true;
            tagStart = i + 1;
            if (textStart != kUnset) {
                current->AddChild(AText.substr(textStart, i - textStart), TDOMNodeType::dntText, "");
                textStart = kUnset;
            }
            if (RawTextElements && AText.substr(i, 4) == "<!--") {
                // A commented-out "<script>" must not open raw text: the
                // comment is passed over whole.
                i = HTMLCommentEnd(AText, i) - 1;
                inTag = false;
                tagStart = kUnset;
            }
        } else if (c == ' ' || (inTag && (c == '\t' || c == '\n' || c == '\r' || c == '\f'))) {
            // Any white space ends a tag's name: "<script\n src=...>" is a script.
            if (inTag && nameEnd == kUnset)
                nameEnd = i;
        } else if (c == '>') {
            if (inTag && tagStart != kUnset) {
                if (nameEnd == kUnset)
                    nameEnd = i;
                std::string name;
                if (nameEnd > tagStart)
                    name = std::string(AText.substr(tagStart, nameEnd - tagStart));
                std::string_view attributes;
                if (nameEnd < i)
                    attributes = AText.substr(nameEnd, i - nameEnd);
                while (!attributes.empty() && attributes.back() == '/')
                    attributes.remove_suffix(1);
                const std::string attributeText = Trim(attributes);
                if (!name.empty()) {
                    if (name[0] == '/') {
                        name.erase(0, 1);
                        if (SameTagName(current->TagName, name) && current->Parent != nullptr) {
                            leave(current);
                            current = current->Parent;
                        } else if (!SameTagName(current->TagName, name) && openByName.count(TagNameKey(name)) != 0) {
                            TDOMNode* ancestor = current->Parent;
                            while (ancestor != nullptr && !SameTagName(ancestor->TagName, name))
                                ancestor = ancestor->Parent;
                            if (ancestor != nullptr && ancestor->Parent != nullptr) {
                                for (TDOMNode* node = current; node != ancestor; node = node->Parent) {
                                    if (!SameTagName(node->TagName, name))
                                        node->ClosingType = TDOMNodeClosingType::dncNone;
                                    leave(node);
                                }
                                leave(ancestor);
                                current = ancestor->Parent;
                            }
                        }
                    } else if (i > 1 && AText[i - 1] == '/') {
                        std::string bare;
                        for (char ch : name)
                            if (ch != '/')
                                bare += ch;
                        current->AddChild(bare, TDOMNodeType::dntNode, attributeText)->ClosingType =
                            TDOMNodeClosingType::dncSelfClosing;
                    } else {
                        current = current->AddChild(name, TDOMNodeType::dntNode, attributeText);
                        ++openByName[TagNameKey(current->TagName)];
                        if (RawTextElements && IsRawTextElement(name)) {
                            // Its text runs to its own end tag, which closes it.
                            const std::size_t end = FindRawTextEnd(AText, i + 1, name);
                            if (end > i + 1)
                                current->AddChild(AText.substr(i + 1, end - i - 1), TDOMNodeType::dntText, "");
                            leave(current);
                            current = current->Parent;
                            const std::size_t close = AText.find('>', end);
                            i = close == std::string_view::npos ? AText.size() : close;
                        }
                    }
                }
            }
            inTag = false;
            tagStart = kUnset;
            nameEnd = kUnset;
        } else if (!inTag && textStart == kUnset) {
            textStart = i;
        }
    }
    return true;
}

bool TDocDOM::SameTagName(std::string_view A, std::string_view B) const
{
    if (!IgnoreTagCase)
        return A == B;
    const auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    if (A.size() != B.size())
        return false;
    for (std::size_t k = 0; k < A.size(); ++k)
        if (lower(A[k]) != lower(B[k]))
            return false;
    return true;
}

std::string TDocDOM::TagNameKey(std::string_view AName) const
{
    return IgnoreTagCase ? AsciiLowerCase(AName) : std::string(AName);
}

TDOMNode* TDocDOM::FindNode(std::string_view ATagName) const
{
    const TDOMNode* found = nullptr;
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
        if (found != nullptr)
            return false;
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
    VisitPreOrder(FDocument, [&](const TDOMNode* ANode) {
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
    return ATrim ? Trim(node->GetInnerXML()) : node->GetInnerXML();
}

std::int32_t TDocDOM::GetNodeInt(std::string_view ATagName, std::int32_t ADefault) const
{
    return NodeInt(FindNode(ATagName), ADefault);
}

TDOMNode* TDocDOM::FindNodeNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    const auto usualName = SplitQName(AUsualName);
    const std::string_view usualPrefix = usualName.first;
    const std::string_view localName = usualName.second;
    // The declarations in scope, per prefix ("" the default namespace) the
    // innermost last, kept while walking so that a deep tree costs one pass.
    std::unordered_map<std::string, std::vector<std::string>> scope;
    struct TFrame {
        const TDOMNode* Node;
        std::size_t Next;
        std::vector<std::string> Declared;
    };
    std::vector<TFrame> stack;
    const auto enter = [&](const TDOMNode* ANode) -> const TDOMNode* {
        TFrame frame{ANode, 0, {}};
        for (const TKeyValueArrayObjItem& item : ANode->Attributes.Items) {
            const auto [prefix, local] = SplitQName(item.Key);
            std::string declared;
            if (prefix.empty() && local == "xmlns")
                declared = "";
            else if (prefix == "xmlns")
                declared = std::string(local);
            else
                continue;
            scope[declared].push_back(item.Value);
            frame.Declared.push_back(std::move(declared));
        }
        if (ANode->NodeType == TDOMNodeType::dntNode) {
            const auto [prefix, local] = SplitQName(ANode->TagName);
            if (local == localName) {
                const auto bound = scope.find(std::string(prefix));
                const bool isBound = bound != scope.end() && !bound->second.empty();
                if (InNamespace(isBound, isBound ? std::string_view(bound->second.back()) : std::string_view(),
                                prefix, ANamespace, usualPrefix))
                    return ANode;
            }
        }
        stack.push_back(std::move(frame));
        return nullptr;
    };
    if (const TDOMNode* found = enter(FDocument))
        return const_cast<TDOMNode*>(found);
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Node->Children.size()) {
            if (const TDOMNode* found = enter(top.Node->Children[top.Next++]))
                return const_cast<TDOMNode*>(found);
            continue;
        }
        for (const std::string& prefix : top.Declared)
            scope[prefix].pop_back();
        stack.pop_back();
    }
    return nullptr;
}

std::string TDocDOM::GetNodeTextNS(std::string_view AUsualName, std::string_view ANamespace) const
{
    const TDOMNode* node = FindNodeNS(AUsualName, ANamespace);
    return node == nullptr ? std::string() : Trim(node->GetInnerXML());
}

std::int32_t TDocDOM::GetNodeIntNS(std::string_view AUsualName, std::string_view ANamespace,
                                   std::int32_t ADefault) const
{
    return NodeInt(FindNodeNS(AUsualName, ANamespace), ADefault);
}
