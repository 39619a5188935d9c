// The tolerant tree parser on arbitrary text, as XML and as HTML, stopped
// part-way once; and the HTML properties on arbitrary bytes decoded as the
// page declares.
#include "foundation/KelErrors.h"
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfo.h"

#include "tests/fuzz/FuzzCheck.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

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
        dom.Stop = &stop;
        try {
            dom.Parse(text);
        } catch (const EReadCanceled&) {
            Check(stop.load());
        }
        SetDocDOMStopCheckForTest({});
        stop = false;
        dom.Parse(text);
    }
    TDocumentInfo info;
    info.ReadHTMLText(DecodeHTMLBytes(text, false));
    return 0;
}
