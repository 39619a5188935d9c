// The option panel on a schema of the main window's size (80 tabs in groups,
// 300 controls of the common kinds), offscreen: adding and building, loading
// a settings document into the built panel, ordering its Tab stops, saving it
// as text, and re-captioning it after a language switch.
// Run: build/benchmarks/bench_settings_container
#include "controls/KelControlHelpers.h"
#include "foundation/KelDocINI.h"
#include "localization/SprConsts.h"
#include "settings/gui/SettingsContainerSpr.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::int32_t kTabs = 80;
constexpr std::int32_t kControls = 300;

// Every tenth tab is a group label; the others are check-box tabs holding the
// controls in turn: check box, edit, number box, alignment, size unit, and a
// radio group of three.
void BuildSchema(TSettingsContainerSpr& ASc)
{
    std::int32_t controls = 0;
    for (std::int32_t t = 0; t < kTabs; ++t) {
        if (t % 10 == 0) {
            ASc.EndTabGroup();
            ASc.AddTab(14, "group" + std::to_string(t), t, true, true, scTabTypeLabel, 1, 1, true, false, false);
            continue;
        }
        ASc.AddTab(233, "tab" + std::to_string(t), t, false, false, scTabTypeCheckBox, 0, 0, false, false, false);
        for (std::int32_t i = 0; i < 5 && controls < kControls; ++i, ++controls) {
            const std::string key = "k" + std::to_string(i);
            switch (controls % 6) {
            case 0:
                ASc.AddCheckBox(t, key, false, 82, -1, false);
                break;
            case 1:
                ASc.AddCaptionedEdit(t, key, "", 468, -1, 189, false);
                break;
            case 2:
                ASc.AddNumberComboBox(t, key, 10, 0, 100, 5, 533, -1, true, false);
                break;
            case 3:
                ASc.AddAlignmentComboBox(t, key, 0, 518, -1, false);
                break;
            case 4:
                ASc.AddSizeTypeComboBox(t, key, sizeTypeKB, 290, -1);
                break;
            default: {
                const auto group = ASc.AddRadioGroup(t, key, 1, -1);
                for (std::int32_t v = 0; v < 3; ++v)
                    ASc.AddRadioButtonByTextID(t, group, v, "v" + std::to_string(v), 514 + v);
            }
            }
        }
    }
    ASc.EndTabGroup();
}

std::unique_ptr<TSettingsContainerSpr> BuiltPanel()
{
    SwitchLanguage(0);
    auto sc = std::make_unique<TSettingsContainerSpr>();
    BuildSchema(*sc);
    sc->BuildControls();
    sc->SetLanguage(0);
    return sc;
}

void BM_AddAndBuild(benchmark::State& AState)
{
    SwitchLanguage(0);
    for (auto _ : AState) {
        TSettingsContainerSpr sc;
        BuildSchema(sc);
        sc.BuildControls();
        benchmark::DoNotOptimize(sc.ControlCount());
    }
}
BENCHMARK(BM_AddAndBuild)->Unit(benchmark::kMillisecond);

// Once more over a built panel: the walk through every widget and one
// setTabOrder per stop, as the main window does after the build.
void BM_OrderTabStopsAsShown(benchmark::State& AState)
{
    auto sc = BuiltPanel();
    for (auto _ : AState)
        OrderTabStopsAsShown(sc->widget());
}
BENCHMARK(BM_OrderTabStopsAsShown)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& AState)
{
    auto sc = BuiltPanel();
    for (std::int32_t t = 1; t < kTabs; t += 2)
        sc->SetTabActive(t, true);
    TDocINI doc;
    sc->SaveSettings(doc);
    auto target = BuiltPanel();
    for (auto _ : AState)
        target->LoadSettings(doc);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_SaveAsText(benchmark::State& AState)
{
    auto sc = BuiltPanel();
    for (auto _ : AState) {
        TDocINI doc;
        sc->SaveSettings(doc);
        benchmark::DoNotOptimize(doc.GetText());
    }
}
BENCHMARK(BM_SaveAsText)->Unit(benchmark::kMicrosecond);

void BM_Recaption(benchmark::State& AState)
{
    auto sc = BuiltPanel();
    std::int32_t language = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        language = language == 0 ? 1 : 0;
        SwitchLanguage(language);
        AState.ResumeTiming();
        sc->SetLanguage(language);
    }
}
BENCHMARK(BM_Recaption)->Unit(benchmark::kMicrosecond);

} // namespace
