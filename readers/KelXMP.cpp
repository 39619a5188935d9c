#include "readers/KelXMP.h"

#include "foundation/KelBasic.h"
#include "readers/KelDocDOM.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::string_view kXMLNamespace = "http://www.w3.org/XML/1998/namespace";

// Structure nested deeper inside one property is no value XMP writes; the
// property's texts stand for it. Keeps what a read holds per property small
// however deep the markup nests.
constexpr std::size_t kMaxValueDepth = 32;

bool IsBlank(std::string_view AText)
{
    for (const char c : AText)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

bool IsDefaultLanguage(std::string_view ALang)
{
    constexpr std::string_view kDefault = "x-default";
    if (ALang.size() != kDefault.size())
        return false;
    for (std::size_t k = 0; k < ALang.size(); ++k) {
        const char c = ALang[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kDefault[k])
            return false;
    }
    return true;
}

// One element inside a property whose value is being read.
struct TFrame {
    enum class TKind {
        // The property itself, an array item or an rdf:value: holds a value.
        fkValue,
        // rdf:Alt, rdf:Seq or rdf:Bag.
        fkArray,
        // rdf:Description inside a value: a value with qualifiers, or a structure.
        fkResource,
    };
    TKind Kind = TKind::fkValue;
    // fkValue: its text, or the value an attribute gave (Fixed). fkArray of
    // a list: the items' values so far, joined.
    std::string Text;
    bool Fixed = false;
    // fkValue: rdf:parseType="Resource", its elements are qualifiers or
    // fields as a resource's are.
    bool Resource = false;
    // fkValue: an element inside came (an array or a resource).
    bool HasContent = false;
    // The value of the element inside: an array's, a resource's rdf:value.
    std::optional<std::string> Inner;
    // The xml:lang in scope: its own, else the enclosing element's (of a
    // value, the language of its rdf:value, as XMP writes an item with
    // qualifiers).
    std::string Lang;
    // fkArray.
    bool Alternative = false;
    std::optional<std::string> First;
    std::optional<std::string> Default;
};

// The read of one kept property element, from its start to its end.
struct TPropertyRead {
    const TDOMNode* Node = nullptr;
    // Place among the elements and rdf:Description attributes read.
    std::uint64_t Order = 0;
    std::vector<TFrame> Frames;
    // Open elements whose content is no part of the value (qualifiers,
    // fields, what is nested too deep).
    std::uint64_t Skipped = 0;
    // A shape XMP gives no value for: the element's texts count.
    bool Other = false;
    bool Done = false;
    std::optional<std::string> Value;
};

bool IsRDF(const TDOMNode& ANode, std::string_view AUsualName)
{
    return ANode.HasNameNS(AUsualName, kXMPNamespaceRDF);
}

TFrame ValueFrame(const TDOMNode& ANode)
{
    TFrame frame;
    if (ANode.TryGetAttributeNS("rdf:resource", kXMPNamespaceRDF, frame.Text) ||
        ANode.TryGetAttributeNS("rdf:value", kXMPNamespaceRDF, frame.Text))
        frame.Fixed = true;
    else
        frame.Resource = ANode.GetAttributeNS("rdf:parseType", kXMPNamespaceRDF) == "Resource";
    return frame;
}

// AFrame pushed for ANode, its language that of ANode or of the frame
// around it.
void PushFrame(TPropertyRead& ARead, const TDOMNode& ANode, TFrame AFrame)
{
    if (!ANode.TryGetAttributeNS("xml:lang", kXMLNamespace, AFrame.Lang) && !ARead.Frames.empty())
        AFrame.Lang = ARead.Frames.back().Lang;
    ARead.Frames.push_back(std::move(AFrame));
}

void Start(TPropertyRead& ARead, const TDOMNode& ANode)
{
    if (ARead.Skipped > 0) {
        ++ARead.Skipped;
        return;
    }
    if (ARead.Frames.empty()) {
        PushFrame(ARead, ANode, ValueFrame(ANode));
        return;
    }
    TFrame& top = ARead.Frames.back();
    const auto skip = [&ARead](bool AOther) {
        ARead.Other = ARead.Other || AOther;
        ++ARead.Skipped;
    };
    if (ARead.Frames.size() >= kMaxValueDepth)
        return skip(true);
    switch (top.Kind) {
    case TFrame::TKind::fkValue:
        if (top.Fixed)
            return skip(false);
        if (top.Resource) {
            // Its rdf:value is the value; other elements are qualifiers.
            if (!IsRDF(ANode, "rdf:value") || top.Inner)
                return skip(false);
            PushFrame(ARead, ANode, ValueFrame(ANode));
            return;
        }
        // One array or resource, and no text beside it.
        if (top.HasContent || !IsBlank(top.Text))
            return skip(true);
        top.HasContent = true;
        top.Text.clear();
        if (IsRDF(ANode, "rdf:Alt") || IsRDF(ANode, "rdf:Seq") || IsRDF(ANode, "rdf:Bag")) {
            TFrame array;
            array.Kind = TFrame::TKind::fkArray;
            array.Alternative = IsRDF(ANode, "rdf:Alt");
            PushFrame(ARead, ANode, std::move(array));
        } else if (IsRDF(ANode, "rdf:Description")) {
            TFrame resource;
            resource.Kind = TFrame::TKind::fkResource;
            std::string value;
            if (ANode.TryGetAttributeNS("rdf:value", kXMPNamespaceRDF, value))
                resource.Inner = std::move(value);
            PushFrame(ARead, ANode, std::move(resource));
        } else {
            skip(true);
        }
        return;
    case TFrame::TKind::fkArray:
        if (!IsRDF(ANode, "rdf:li"))
            return skip(true);
        PushFrame(ARead, ANode, ValueFrame(ANode));
        return;
    case TFrame::TKind::fkResource:
        if (!IsRDF(ANode, "rdf:value") || top.Inner)
            return skip(false);
        PushFrame(ARead, ANode, ValueFrame(ANode));
        return;
    }
}

void Text(TPropertyRead& ARead, std::string_view AText)
{
    if (ARead.Skipped > 0 || ARead.Frames.empty())
        return;
    TFrame& top = ARead.Frames.back();
    if (top.Kind == TFrame::TKind::fkValue && !top.Fixed && !top.Resource && !top.HasContent)
        top.Text += AText;
    else if (!IsBlank(AText))
        ARead.Other = true;
}

void End(TPropertyRead& ARead)
{
    if (ARead.Skipped > 0) {
        --ARead.Skipped;
        return;
    }
    if (ARead.Frames.empty())
        return;
    TFrame frame = std::move(ARead.Frames.back());
    ARead.Frames.pop_back();
    // A structure without rdf:value, an array without items: no value.
    std::optional<std::string> value;
    switch (frame.Kind) {
    case TFrame::TKind::fkValue:
        if (frame.Fixed || (!frame.Resource && !frame.HasContent))
            value = Trim(frame.Text);
        else
            value = std::move(frame.Inner);
        break;
    case TFrame::TKind::fkArray:
        if (!frame.Alternative)
            value = std::move(frame.Text);
        else
            value = frame.Default ? std::move(frame.Default) : std::move(frame.First);
        break;
    case TFrame::TKind::fkResource:
        value = std::move(frame.Inner);
        break;
    }
    if (ARead.Frames.empty()) {
        ARead.Value = std::move(value);
        ARead.Done = true;
        return;
    }
    TFrame& parent = ARead.Frames.back();
    if (parent.Kind != TFrame::TKind::fkArray) {
        parent.Inner = std::move(value);
        parent.Lang = std::move(frame.Lang);
    } else if (!value) {
        return;
    } else if (parent.Alternative) {
        if (!parent.Default && IsDefaultLanguage(frame.Lang))
            parent.Default = value;
        if (!parent.First)
            parent.First = std::move(value);
    } else if (!value->empty()) {
        if (!parent.Text.empty())
            parent.Text += ' ';
        parent.Text += *value;
    }
}

} // namespace

std::vector<std::optional<std::string>> ReadXMPValues(std::string_view APacket, const std::vector<TXMPName>& ANames,
                                                      const std::atomic<bool>* AStop)
{
    std::vector<std::optional<std::string>> values(ANames.size());
    if (ANames.empty())
        return values;
    TDocDOM tree;
    tree.Stop = AStop;
    std::uint64_t order = 0;
    // Attribute values by property: the first rdf:Description that has it.
    struct TAttributeValue {
        std::uint64_t Order = 0;
        std::optional<std::string> Value;
    };
    std::vector<TAttributeValue> attributes(ANames.size());
    std::vector<TPropertyRead> reads;
    // The reads whose element is open, by index: a kept element inside
    // another is content of both.
    std::vector<std::size_t> open;
    for (const TXMPName& name : ANames)
        tree.WantNodeNS(name.UsualName, name.Namespace);
    // A structure's fields and the properties of a resource inside a value
    // are none of the packet's.
    tree.HoldPropertiesInNS("rdf:Description", kXMPNamespaceRDF);
    tree.VisitNodesNS("rdf:Description", kXMPNamespaceRDF, [&](const TDOMNode& ANode) {
        ++order;
        for (std::size_t k = 0; k < ANames.size(); ++k) {
            std::string value;
            if (!attributes[k].Value && ANode.TryGetAttributeNS(ANames[k].UsualName, ANames[k].Namespace, value))
                attributes[k] = {order, Trim(value)};
        }
    });
    const auto closeDone = [&] {
        std::erase_if(open, [&](std::size_t AIndex) { return reads[AIndex].Done; });
    };
    TDocDOM::TKeptContentVisitor visitor;
    visitor.Start = [&](const TDOMNode& ANode, bool AKept) {
        if (AKept) {
            TPropertyRead& read = reads.emplace_back();
            read.Node = &ANode;
            read.Order = ++order;
            open.push_back(reads.size() - 1);
        }
        for (const std::size_t k : open)
            Start(reads[k], ANode);
    };
    visitor.Text = [&](std::string_view AText) {
        for (const std::size_t k : open)
            Text(reads[k], AText);
    };
    visitor.End = [&] {
        for (const std::size_t k : open)
            End(reads[k]);
        closeDone();
    };
    tree.VisitKeptContent(std::move(visitor));
    tree.ParseXMLBytes(APacket);
    for (std::size_t k = 0; k < ANames.size(); ++k) {
        const TDOMNode* node = tree.FindNodeNS(ANames[k].UsualName, ANames[k].Namespace);
        const TPropertyRead* element = nullptr;
        for (const TPropertyRead& read : reads)
            if (read.Node == node && node != nullptr)
                element = &read;
        std::optional<std::string> value;
        if (element != nullptr)
            value = element->Other ? Trim(node->GetAllText(" ", AStop)) : element->Value;
        if (value && (!attributes[k].Value || element->Order < attributes[k].Order))
            values[k] = std::move(value);
        else
            values[k] = std::move(attributes[k].Value);
    }
    return values;
}
