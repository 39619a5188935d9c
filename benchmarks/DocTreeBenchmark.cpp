// The document reader on hostile shapes beside their plain peers, in one run:
// an HTML page of N comments closed by "--!>" beside the same page closed by
// "-->", and a core.xml whose root carries N namespace declarations beside
// one whose root carries N plain attributes, as members and as whole DOCX
// files read from disk. Each pair must cost about the same: a slow shape
// that grows faster than its peer is a quadratic scan (or, for the
// declarations, an index of prefixes no lookup asks for).
// Also an HTML page and a core.xml of N bytes made of elements (unclosed
// "<a>", "<a/>") beside the same size of text: the elements may cost a
// little more per byte, but are not kept (peak memory: run with
// /usr/bin/time -v and --benchmark_filter).
#include "output/KelZIPObjects.h"
#include "readers/KelDocumentInfo.h"

#include "benchmarks/BenchmarkFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::filesystem::path> gMadeHere;

std::string CommentPage(std::int64_t ACount, const char* AClose)
{
    std::string page = "<html><head>";
    for (std::int64_t k = 0; k < ACount; ++k) {
        page += "<!--a";
        page += AClose;
    }
    page += "<title>After the comments</title><meta name=author content=Jane></head></html>";
    return page;
}

void BM_HtmlComments(benchmark::State& AState, const char* AClose)
{
    const std::string page = CommentPage(AState.range(0), AClose);
    for (auto _ : AState) {
        TDocumentInfo info;
        info.ReadHTMLText(page);
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["bytes"] = double(page.size());
}

// A core.xml whose root carries ACount attributes "xmlns:pK" (or "aK"), then
// the usual properties.
std::string CoreXml(std::int64_t ACount, bool ADeclarations)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cp:coreProperties"
                      " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\"";
    for (std::int64_t k = 0; k < ACount; ++k) {
        xml += ADeclarations ? " xmlns:p" : " a";
        xml += std::to_string(k) + "=\"urn:x\"";
    }
    xml += "><dc:title>Title</dc:title><dc:creator>Author</dc:creator><cp:revision>3</cp:revision>"
           "<dcterms:created>2026-01-02T03:04:05Z</dcterms:created></cp:coreProperties>";
    return xml;
}

void BM_CoreXmlRootAttributes(benchmark::State& AState, bool ADeclarations)
{
    const std::string core = CoreXml(AState.range(0), ADeclarations);
    for (auto _ : AState) {
        TDocumentInfo info;
        info.ReadDOCXMembers(core, "");
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["bytes"] = double(core.size());
}

// A DOCX in the temporary folder whose core.xml is CoreXml(ACount,
// ADeclarations), made at the first use.
const std::string& CoreXmlDocx(std::int64_t ACount, bool ADeclarations)
{
    static std::map<std::pair<std::int64_t, bool>, std::string> made;
    std::string& path = made[{ACount, ADeclarations}];
    if (path.empty()) {
        const auto file = std::filesystem::temp_directory_path() /
                          ("dorvane_bench_doctree_" + std::to_string(::getpid()) + "_" + std::to_string(ACount) +
                           (ADeclarations ? "_xmlns.docx" : "_plain.docx"));
        gMadeHere.push_back(file);
        TZipperFilelist zipper(file.string(), {});
        zipper.AddEntry("docProps/core.xml", CoreXml(ACount, ADeclarations));
        if (!zipper.Zip())
            std::abort();
        path = file.string();
    }
    return path;
}

void BM_DocxRootAttributes(benchmark::State& AState, bool ADeclarations)
{
    const std::string& path = CoreXmlDocx(AState.range(0), ADeclarations);
    for (auto _ : AState) {
        TDocumentInfo info;
        info.Read(path);
        if (info.MetaTitle != "Title")
            AState.SkipWithError("title not read");
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["file bytes"] = double(std::filesystem::file_size(path));
}

// ABytes of AUnit between AHead and ATail.
std::string Filled(const std::string& AHead, const char* AUnit, const std::string& ATail, std::int64_t ABytes)
{
    std::string text = AHead;
    while (text.size() + ATail.size() < static_cast<std::size_t>(ABytes))
        text += AUnit;
    return text + ATail;
}

void BM_HtmlOfElements(benchmark::State& AState, const char* AUnit)
{
    const std::string page = Filled("<html><head>", AUnit, "<title>T</title><meta name=author content=A>",
                                    AState.range(0));
    for (auto _ : AState) {
        TDocumentInfo info;
        info.ReadHTMLText(page);
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["bytes"] = double(page.size());
}

void BM_CoreXmlOfElements(benchmark::State& AState, const char* AUnit)
{
    const std::string head = "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                             "<dc:title>T</dc:title><x>";
    const std::string core =
        Filled(head, AUnit, "</x><dc:creator>A</dc:creator></cp:coreProperties>", AState.range(0));
    for (auto _ : AState) {
        TDocumentInfo info;
        info.ReadDOCXMembers(core, "");
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["bytes"] = double(core.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_HtmlComments, dash_dash_bang_gt, "--!>")
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HtmlComments, dash_dash_gt_peer, "-->")
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CoreXmlRootAttributes, xmlns_declarations, true)
    ->Arg(55000)->Arg(550000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CoreXmlRootAttributes, plain_attributes_peer, false)
    ->Arg(55000)->Arg(550000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(BM_DocxRootAttributes, xmlns_declarations, true)
    ->Arg(100000)->Arg(550000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DocxRootAttributes, plain_attributes_peer, false)
    ->Arg(100000)->Arg(550000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(BM_HtmlOfElements, unclosed_a, "<a>")
    ->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HtmlOfElements, text_peer, "abc")
    ->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CoreXmlOfElements, empty_elements, "<a/>")
    ->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CoreXmlOfElements, text_peer, "abcd")
    ->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemove(argc, argv, gMadeHere);
}
