// The tolerant tree parser on arbitrary text, and the HTML properties on
// arbitrary bytes decoded as the page declares.
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    TDocDOM dom;
    dom.Parse(text);
    dom.Document()->GetOuterXML();
    dom.Document()->GetAllText(" ");
    dom.SetCaseSensitive(true);
    TDOMNodeArray nodes;
    dom.FindNodes("a", true, nodes);
    for (const TDOMNode* node : nodes)
        node->GetAttributeInt("id", 0);
    dom.GetNodeInt("a", 0);
    // Namespace lookups walk the tree with the declarations in scope.
    if (const TDOMNode* node = dom.FindNodeNS("dc:title", "http://purl.org/dc/elements/1.1/"))
        node->GetAttributeNS("dc:lang", "http://purl.org/dc/elements/1.1/");
    dom.GetNodeIntNS("a", "", 0);
    TDocumentInfo info;
    info.ReadHTMLText(DecodeHTMLBytes(text, false));
    return 0;
}
