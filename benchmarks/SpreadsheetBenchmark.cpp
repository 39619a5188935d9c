// 100,000 entries of eight string columns, as the list hands them over, saved
// as XLSX, ODS and DIF. The table is moved into the writer on every run, as
// the list does. "--peak <xlsx|ods|dif>" instead saves once in this process and
// prints the resident peak before and after the save, for the memory figure.
#include "output/KelDocDIF.h"
#include "output/KelDocODSMinimal.h"
#include "output/KelDocXLSXMinimal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The table holds this many data rows plus one header row, so 100,001 rows in all.
constexpr int kRows = 100000;

TStrArray2D MakeTable()
{
    TStrArray2D table;
    table.reserve(kRows + 1);
    table.push_back({"Name", "Path", "Extension", "Size", "Modified", "Type", "Lines", "CRC32"});
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        // The name cell contains '&' and '<', which the XML-based formats have to escape. The size
        // grows by 37 per row: row 2 gives "1074 KB".
        table.push_back({"Datei " + n + " \xC3\xA4 & <copy>.txt", "/home/user/Documents/Projects/folder" + n + "/",
                         "txt", std::to_string(1000 + i * 37) + " KB", "2024-05-17 12:34:56", "Text", n,
                         "0A1B2C3D"});
    }
    return table;
}

// Adds up only the bytes of the cells, with no separators or per-row overhead, which is the "cell
// bytes" and table_MB figure.
std::size_t TableBytes(const TStrArray2D& ATable)
{
    std::size_t bytes = 0;
    for (const TStrArray& row : ATable)
        for (const std::string& cell : row)
            bytes += cell.size();
    return bytes;
}

template <class TWriter>
void Configure(TWriter& AWriter)
{
    // Eight column specifications, one per header column. Size (3) and Lines (6) are right-aligned
    // and the rest left-aligned; both save paths call this before SetData.
    AWriter.DynamicCellFormat = false;
    AWriter.DynamicColumnWidth = true;
    for (int c = 0; c < 8; ++c)
        AWriter.ColumnSpecifications().AddColumn(csDataStr, csWidthDynamic, 0,
                                                 c == 3 || c == 6 ? csAlignRight : csAlignLeft);
}

std::string Target(const char* AExtension)
{
    // The process id keeps concurrent runs from sharing a file. Within a run, every iteration
    // overwrites the same path.
    return (std::filesystem::temp_directory_path() / ("dorvane-bench-" + std::to_string(::getpid()) + AExtension))
        .string();
}

template <class TWriter>
void BM_Save(benchmark::State& AState, const char* AExtension)
{
    const TStrArray2D source = MakeTable();
    const std::string target = Target(AExtension);
    for (auto _ : AState) {
        // The copy is made with timing paused, so only the move into the writer and the save are
        // measured.
        AState.PauseTiming();
        TStrArray2D table = source;
        AState.ResumeTiming();
        TWriter writer;
        // The DIF writer is given the data without any column configuration.
        if constexpr (std::is_same_v<TWriter, TDocDIF>) {
            writer.SetData(std::move(table));
            benchmark::DoNotOptimize(writer.SaveToFile(target));
        } else {
            Configure(writer);
            writer.SetData(std::move(table));
            benchmark::DoNotOptimize(writer.SaveToFile(target));
        }
    }
    // Read from the file left by the last iteration, before that file is removed.
    AState.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
    AState.counters["table_MB"] = static_cast<double>(TableBytes(source)) / 1e6;
    std::filesystem::remove(target);
}

long PeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the highest resident size so far, in KiB on Linux. It never goes down, so
    // "after" exceeds "before" only if the save rises above the earlier peak.
    return usage.ru_maxrss;
}

int Peak(const char* AFormat)
{
    TStrArray2D table = MakeTable();
    const std::size_t bytes = TableBytes(table);
    const long before = PeakKiB();
    const std::string target = Target(".peak");
    bool ok = false;
    // Any format other than "dif" or "ods" falls through to XLSX.
    if (std::strcmp(AFormat, "dif") == 0) {
        TDocDIF writer;
        writer.SetData(std::move(table));
        ok = writer.SaveToFile(target);
    } else if (std::strcmp(AFormat, "ods") == 0) {
        TDocODSMinimal writer;
        Configure(writer);
        writer.SetData(std::move(table));
        ok = writer.SaveToFile(target);
    } else {
        TDocXLSXMinimal writer;
        Configure(writer);
        writer.SetData(std::move(table));
        ok = writer.SaveToFile(target);
    }
    std::printf("%s: saved %d, cell bytes %.1f MB, file %.1f MB, peak before save %.1f MiB, peak after %.1f MiB\n",
                AFormat, ok, static_cast<double>(bytes) / 1e6,
                static_cast<double>(std::filesystem::file_size(target)) / 1e6, before / 1024.0, PeakKiB() / 1024.0);
    std::filesystem::remove(target);
    // The result becomes the process exit code: 0 when the save succeeded, 1 when it failed.
    return ok ? 0 : 1;
}

} // namespace

void BM_SaveXLSX(benchmark::State& AState)
{
    BM_Save<TDocXLSXMinimal>(AState, ".xlsx");
}
void BM_SaveODS(benchmark::State& AState)
{
    BM_Save<TDocODSMinimal>(AState, ".ods");
}
void BM_SaveDIF(benchmark::State& AState)
{
    BM_Save<TDocDIF>(AState, ".dif");
}
BENCHMARK(BM_SaveXLSX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveODS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDIF)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Only exactly "--peak <format>" takes this path; any other arguments go to the benchmark
    // library.
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0)
        return Peak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
