// The document reader over PDFs whose cross-reference sections claim more
// than they hold (chains of 1,000 to 5,000 sections, lengths past the file,
// lengths by references that lead nowhere, streams inflating far beyond
// their size, an object stream whose header takes 33 MB, a cross-reference
// stream of 8,388,607 rows), and over PDFs that had a read repeat its work
// or keep all it inflated (a length lookup failing for each of 1,000
// streams through 262,144 subsections, chained sections inflating 4 MiB
// each in files of 1, 10 and 30 MB, 262,146 one-row /Index runs, 300
// streams of 33 MB of rows, five object streams of 31 MiB that a cache of
// four keeps dropping), each beside ordinary PDFs of the same size, read
// from files as the list reads them. Beside the time (the CPU column is
// the reader's processor time): the bytes the reader took from the file and
// inflated, and the growth of the peak resident size while one file is read
// (in a child process). pdfinfo reads every file too, a process each time,
// with its processor time and peak resident size.
#include "readers/KelDocumentInfo.h"
#include "readers/KelDocumentInfoPDF.h"

#include "benchmarks/BenchmarkFiles.h"
#include "tests/MemoryTestSupport.h"
#include "tests/readers/PdfShapes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using pdf_shapes::TLength;

struct TShapeFiles {
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Files; // name, path

    TShapeFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "dorvane-bench-pdf-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Path = pattern;
        constexpr std::size_t kFiller = 40u << 20;
        const auto add = [this](const std::string& AName, const std::string& AData) {
            const std::string path = Path + "/" + std::to_string(Files.size()) + ".pdf";
            std::ofstream(path, std::ios::binary).write(AData.data(), static_cast<std::streamsize>(AData.size()));
            Files.emplace_back(AName, path);
        };
        // Each shape beside ordinary PDFs of its size: as many pages as the
        // shape has sections (objects in a classic table, or in an object
        // stream as PDF 1.5 writers put them), and a single page.
        const auto pair = [&](const std::string& AName, int ASections, const std::string& AData) {
            add(AName, AData);
            const std::string pages = std::to_string(ASections) + " pages";
            add("ordinary PDF of that size, " + pages + ", classic table", pdf_shapes::Ordinary(AData.size(), ASections));
            add("ordinary PDF of that size, " + pages + ", object stream",
                pdf_shapes::OrdinaryCompressed(AData.size(), ASections));
            add("ordinary PDF of that size, 1 page", pdf_shapes::Ordinary(AData.size(), 1));
        };
        pair("1000 sections /Length 16, 40 MB after", 1000,
             pdf_shapes::ChainedXRefStreams(1000, TLength::Exact, kFiller));
        add("1000 sections /Length 33554432, 40 MB after",
            pdf_shapes::ChainedXRefStreams(1000, TLength::Huge, kFiller));
        add("1000 sections /Length by a reference nothing answers, 40 MB after",
            pdf_shapes::ChainedXRefStreams(1000, TLength::NoObject, kFiller));
        pair("5000 chained sections", 5000, pdf_shapes::ChainedXRefStreams(5000, TLength::Exact, 0));
        pair("1100 sections /Length object not a number", 1100,
             pdf_shapes::ChainedXRefStreams(1100, TLength::NotANumber, 0));
        pair("1000 sections inflating 4 MiB each", 1000, pdf_shapes::ChainedXRefStreams(1000, TLength::Bomb, 0));
        pair("object stream with a header of 33 MB, /Info's values behind it", 1,
             pdf_shapes::HugeObjectStreamHeader());
        pair("one cross-reference stream of 8,388,607 rows", 1, pdf_shapes::EightMillionRows());

        // Shapes that had a read inflate or look up the same thing again and
        // again, or keep all it inflated, each beside an ordinary PDF of its
        // size.
        const auto single = [&](const std::string& AName, const std::string& AData) {
            add(AName, AData);
            add("ordinary PDF of that size, 1 page", pdf_shapes::Ordinary(AData.size(), 1));
        };
        single("one object in 262,144 one-row subsections past the file, /Length of 1000 chained streams",
               pdf_shapes::FailedLengthLookup(262144, 1000));
        // Sections of 4 MiB of zeros each, to a file of 1, 10 and 30 MB.
        const std::size_t section = pdf_shapes::ChainedXRefStreams(2, TLength::Bomb, 0).size() -
                                    pdf_shapes::ChainedXRefStreams(1, TLength::Bomb, 0).size();
        for (const int megabytes : {1, 10, 30}) {
            const int sections = static_cast<int>(std::size_t(megabytes) * 1000000 / section);
            single("sections inflating 4 MiB each, " + std::to_string(megabytes) + " MB (" + std::to_string(sections) +
                       " sections)",
                   pdf_shapes::ChainedXRefStreams(sections, TLength::Bomb, 0));
        }
        single("262,146 one-row /Index runs", pdf_shapes::OneRowIndexRuns(262146));
        single("300 chained streams of 33 MB of rows each", pdf_shapes::RowsOfChainedXRefStreams(300, 33000000));
        single("five object streams of 31 MiB of zeros, /Info's values spread over them",
               pdf_shapes::FiveObjectStreamsOfZeros());
    }
    ~TShapeFiles()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

const TShapeFiles& Shapes()
{
    static const TShapeFiles shapes;
    return shapes;
}

void BM_PdfShape(benchmark::State& AState)
{
    const auto& [name, path] = Shapes().Files.at(static_cast<std::size_t>(AState.range(0)));
    std::uint64_t work = 0;
    std::string title;
    for (auto _ : AState) {
        TDocumentInfo doc(path);
        benchmark::DoNotOptimize(doc.MetaTitle);
        title = doc.MetaTitle;
    }
    {
        const TDocumentInfoPDF pdf(path, true);
        work = pdf.Work();
    }
    const TPeakGrowth peak = MeasurePeakGrowthInChild(
        [&path = path] {
            TDocumentInfo doc(path);
            return true;
        },
        std::int64_t(4) << 30);
    AState.SetLabel(name + (title.empty() ? std::string(" (no title)") : " (" + title + ")"));
    AState.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
    AState.counters["work_MB"] = double(work) / 1e6;
    AState.counters["peak_MB"] = peak.Completed ? double(peak.Bytes) / 1e6 : -1;
}

// This process's resident size, the least a spawned tool's peak can show.
std::int64_t ToolFloorBytes()
{
    return memory_test::StatusKB("VmRSS") * 1024;
}

// pdfinfo over the same file, a process each time: its processor time a
// run and its peak resident size.
void BM_PdfinfoShape(benchmark::State& AState)
{
    const auto& [name, path] = Shapes().Files.at(static_cast<std::size_t>(AState.range(0)));
    double cpu = 0;
    std::int64_t peak = 0;
    for (auto _ : AState) {
        const TToolRun run = RunToolMeasured({"pdfinfo", path});
        if (!run.Started) {
            AState.SkipWithError("cannot run pdfinfo");
            return;
        }
        cpu += run.CpuSeconds;
        peak = std::max(peak, run.PeakBytes);
    }
    AState.SetLabel("pdfinfo: " + name);
    AState.counters["tool_cpu_ms"] = 1000 * cpu / double(AState.iterations());
    AState.counters["tool_peak_MB"] = double(peak) / 1e6;
    AState.counters["floor_MB"] = double(ToolFloorBytes()) / 1e6;
}

void ShapeArguments(benchmark::internal::Benchmark* ABenchmark)
{
    for (std::size_t k = 0; k < Shapes().Files.size(); ++k)
        ABenchmark->Arg(static_cast<std::int64_t>(k));
}

} // namespace

BENCHMARK(BM_PdfShape)->Apply(ShapeArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfinfoShape)->Apply(ShapeArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
