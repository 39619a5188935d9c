// Loading and classifying the installed font families, the slow step of
// opening the font selection dialog (once per dialog). Offscreen.
#include "controls/KelFontManager.h"

#include <QFontDatabase>

#include <benchmark/benchmark.h>

static void BM_LoadSystemFonts(benchmark::State& AState)
{
    for (auto _ : AState) {
        TFontManager manager;
        manager.LoadSystemFonts();
        benchmark::DoNotOptimize(manager.FontCountAll());
        AState.counters["families"] = manager.FontCountAll();
    }
}
// Registered twice: first once in a fresh process (fonts not yet opened, what
// the first dialog costs), then repeated (what later dialogs cost).
BENCHMARK(BM_LoadSystemFonts)->Name("BM_LoadSystemFonts/first")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSystemFonts)->Unit(benchmark::kMillisecond);

static void BM_ClassifyFont(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ClassifyFont("DejaVu Sans"));
}
BENCHMARK(BM_ClassifyFont)->Unit(benchmark::kMicrosecond);
