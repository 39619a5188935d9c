// XMP packets of N bytes read for the PDF reader's eight properties and for
// the rating, beside the whole tree of the same packet (the peer): the reader
// keeps only the properties' elements and follows their structure, so it
// should cost about what one parse costs. The packet: exiftool's shapes (the
// properties as attributes, a title in two languages, a list of authors)
// followed by a list of keywords that grows with N.
#include "readers/KelAttributeInfo.h"
#include "readers/KelDocDOM.h"
#include "readers/KelXMP.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Packet(std::int64_t ABytes)
{
    std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        " <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmp:CreateDate=\"2024-03-01T10:20:30+01:00\"\n"
        "  xmp:CreatorTool=\"Writer 7\" xmp:Rating=\"4\" pdf:Producer=\"Maker\"/>\n"
        " <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "  <dc:title>\n   <rdf:Alt>\n    <rdf:li xml:lang=\"x-default\">Report</rdf:li>\n"
        "    <rdf:li xml:lang=\"de-DE\">Bericht</rdf:li>\n   </rdf:Alt>\n  </dc:title>\n"
        "  <dc:creator>\n   <rdf:Seq>\n    <rdf:li>Ann</rdf:li>\n    <rdf:li>Bob</rdf:li>\n   </rdf:Seq>\n"
        "  </dc:creator>\n  <dc:subject>\n   <rdf:Bag>\n";
    for (std::int64_t k = 0; std::int64_t(packet.size()) < ABytes; ++k)
        packet += "    <rdf:li>keyword " + std::to_string(k) + "</rdf:li>\n";
    packet += "   </rdf:Bag>\n  </dc:subject>\n </rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return packet;
}

void BM_XmpPdfProperties(benchmark::State& AState)
{
    const std::string packet = Packet(AState.range(0));
    const std::vector<TXMPName> names = {
        {"dc:title", kXMPNamespaceDC},        {"dc:creator", kXMPNamespaceDC},
        {"dc:subject", kXMPNamespaceDC},      {"pdf:Keywords", kXMPNamespacePDF},
        {"xmp:CreateDate", kXMPNamespaceXMP}, {"xmp:ModifyDate", kXMPNamespaceXMP},
        {"xmp:CreatorTool", kXMPNamespaceXMP}, {"pdf:Producer", kXMPNamespacePDF},
    };
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadXMPValues(packet, names));
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * std::int64_t(packet.size()));
}

void BM_XmpRating(benchmark::State& AState)
{
    const std::string packet = Packet(AState.range(0));
    for (auto _ : AState)
        benchmark::DoNotOptimize(XMPRating(packet));
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * std::int64_t(packet.size()));
}

// The peer: the same packet parsed into a whole tree.
void BM_XmpWholeTree(benchmark::State& AState)
{
    const std::string packet = Packet(AState.range(0));
    for (auto _ : AState) {
        TDocDOM tree;
        tree.Parse(packet);
        benchmark::DoNotOptimize(tree.Document()->Count());
    }
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * std::int64_t(packet.size()));
}

// The other peer: the tree told the eight names by their prefixed names,
// each element's texts joined, as the PDF reader read packets before.
void BM_XmpNamedElements(benchmark::State& AState)
{
    const std::string packet = Packet(AState.range(0));
    const char* const names[] = {"dc:title",      "dc:creator",     "dc:subject",      "pdf:Keywords",
                                 "xmp:CreateDate", "xmp:ModifyDate", "xmp:CreatorTool", "pdf:Producer"};
    for (auto _ : AState) {
        TDocDOM tree;
        for (const char* name : names)
            tree.WantNode(name);
        tree.Parse(packet);
        for (const char* name : names)
            if (const TDOMNode* node = tree.FindNode(name))
                benchmark::DoNotOptimize(node->GetAllText(" "));
    }
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * std::int64_t(packet.size()));
}

} // namespace

BENCHMARK(BM_XmpPdfProperties)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmpRating)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmpWholeTree)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmpNamedElements)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
