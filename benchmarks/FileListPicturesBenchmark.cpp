// The list as pictures and printed pages: 3,000 entries by 8 columns saved as
// PNG, JPEG and BMP (the picture is about 1,900 x 57,000 px), 10,000 and
// 20,000 entries by 3 columns as PNG and BMP, and 100,000 entries printed to
// a PDF file. The files stay in
// $TMPDIR/dorvane-bench-pictures/ for looking at. For peak memory run one case
// per process, e.g.
//   /usr/bin/time -v build/benchmarks/bench_filelist_pictures --benchmark_filter='BM_Save/1$'
// Args of BM_Save: 0 PNG, 1 JPEG, 2 BMP, 3 drawing only.
#include "benchmarks/BenchmarkLists.h"
#include "filelist/gui/FileListView.h"
#include "output/KelImageEncoders.h"
#include "output/qt/KelImageAndPrintObj.h"

#include <QBuffer>
#include <QPageSize>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string OutputFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "dorvane-bench-pictures";
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

void Fill(TFileListView& AList, std::int32_t ACount)
{
    FillBenchmarkList(AList, ACount);
    AList.ExportFormatInfo.TitleLine = true;
    AList.Texts.File = "File";
}

void BM_Save(benchmark::State& AState)
{
    TFileListView list;
    Fill(list, 3000);
    const std::string folder = OutputFolder();
    const auto kind = AState.range(0);
    for (auto _ : AState) {
        bool ok = true;
        switch (kind) {
        case 0: ok = list.SaveToPNGFile(folder + "list.png"); break;
        case 1: ok = list.SaveToJPGFile(folder + "list.jpg"); break;
        case 2: ok = list.SaveToBMPFile(folder + "list.bmp"); break;
        default: benchmark::DoNotOptimize(list.CreateImageAndPrintObj(0)->GetBitmap().width());
        }
        if (!ok)
            AState.SkipWithError("save failed");
    }
    const auto obj = list.CreateImageAndPrintObj(0);
    AState.counters["width"] = obj->Width();
    AState.counters["height"] = obj->Height();
    AState.SetItemsProcessed(AState.iterations() * 3000);
}

void BM_PrintToPdf(benchmark::State& AState)
{
    TFileListView list;
    Fill(list, static_cast<std::int32_t>(AState.range(0)));
    const std::string file = OutputFolder() + "list.pdf";
    for (auto _ : AState) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        printer.setPageSize(QPageSize(QPageSize::A4));
        list.Printer = &printer;
        if (!list.Print("File List", ""))
            AState.SkipWithError("print failed");
        list.Printer = nullptr;
    }
    AState.counters["pdf_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

// A long list as PNG or BMP, taller than JPEG's 65,500 px: the name, size and
// date columns (about 500 px wide, 19 px a row). Args: entries, then 0 PNG or
// 2 BMP. One run per process, for the peak memory of /usr/bin/time -v.
void BM_SaveLongList(benchmark::State& AState)
{
    TFileListView list;
    Fill(list, static_cast<std::int32_t>(AState.range(0)));
    list.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}};
    const bool png = AState.range(1) == 0;
    const std::string file = OutputFolder() + (png ? "long.png" : "long.bmp");
    for (auto _ : AState)
        if (!(png ? list.SaveToPNGFile(file) : list.SaveToBMPFile(file)))
            AState.SkipWithError("save failed");
    AState.counters["MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

// Encoding alone, in memory, of the same 3,000-entry picture: ours (libpng,
// libjpeg) beside Qt's own writers as the peer. Args: 0 PNG, 1 JPEG (quality 100).
void BM_Encode(benchmark::State& AState, bool AQt)
{
    TFileListView list;
    Fill(list, 3000);
    const auto obj = list.CreateImageAndPrintObj(0);
    const QImage& image = obj->GetBitmap();
    const TRGB32Pixels pixels{image.constBits(), image.width(), image.height(),
                              static_cast<std::size_t>(image.bytesPerLine())};
    const bool jpeg = AState.range(0) == 1;
    std::size_t bytes = 0;
    for (auto _ : AState) {
        if (AQt) {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 100 : -1);
            bytes = static_cast<std::size_t>(data.size());
        } else {
            std::string data;
            if (jpeg)
                EncodeJPEG(pixels, 100, data);
            else
                EncodePNG(pixels, data);
            bytes = data.size();
        }
    }
    AState.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

BENCHMARK_CAPTURE(BM_Encode, ours, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, qt, true)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLongList)
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({20000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PrintToPdf)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
