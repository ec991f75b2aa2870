// One panel frame with every element (background, two strips, clock, equalizer of 20 bars, scroll
// bar, two buttons) through the fake renderer, whose recording is cleared each frame.
#include "magazine/panels/panel.h"
#include "panel_fixture.h"

#include <benchmark/benchmark.h>

namespace
{
struct PanelBench : PanelTest
{
    void TestBody() override {}
};

void BM_PanelFrame(benchmark::State& state)
{
    PanelBench bench;
    auto panels = bench.Load({PanelTest::FullPanel()});
    c_PANEL* panel = panels->GetCurrentPanel();
    bench.owner.mouseX = 730.0f / 1000.0f;
    bench.owner.mouseY = 700.0f / 750.0f;
    bench.owner.level = 0.5f;
    int time = 0;
    for (auto _ : state)
    {
        bench.owner.renderer.ClearCalls();
        panel->DrawBackground(time, 1.0f);
        panel->DrawForeground(time, 0.5f, 1.0f);
        time += 16;
    }
    state.counters["calls_per_frame"] = static_cast<double>(bench.owner.renderer.calls.size());
}
BENCHMARK(BM_PanelFrame);
} // namespace
