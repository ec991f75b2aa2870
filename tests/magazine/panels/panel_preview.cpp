// panel_preview out.png: a panel with every element (background, strips, title bar area, clock,
// equalizer, scroll bar, a highlighted button) drawn through the fake renderer and painted into a
// PNG without GL, each picture in its own colour, to look at the layout.
#include "magazine/panels/equalizer.h"
#include "magazine/panels/panel.h"
#include "panel_fixture.h"
#include "support/fake_paint.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace
{
struct PanelPreview : PanelTest
{
    void TestBody() override {}
};

uint32_t ColourOf(const c_FAKE_RENDERER& r, const s_FAKE_CALL& c)
{
    const auto t = r.textures.find(c.handle);
    const std::string name = t == r.textures.end() ? "" : t->second;
    if (name == "bcg.png")
        return 0x203048;
    if (name == "strip.png")
        return 0x506070;
    if (name == "scroll.png")
        return 0x40A040;
    if (name == "clock.png")
        return 0x603020;
    if (name == "eq.png")
        return 0x30C0F0;
    if (name == "button.png")
        return 0xE04040;
    return 0x808080;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: panel_preview out.png\n");
        return 2;
    }
    const std::string out = std::filesystem::absolute(argv[1]).string();
    PanelPreview preview;
    auto panels = preview.Load({PanelTest::FullPanel()});
    c_PANEL* panel = panels->GetCurrentPanel();
    for (int i = 0; i < 20; ++i)
        panel->GetEqualizer()->PushLevel(0.5f + 0.45f * std::sin(static_cast<float>(i) * 0.6f));
    preview.owner.level = 0.9f;
    preview.owner.mouseX = 730.0f / 1000.0f;
    preview.owner.mouseY = 700.0f / 750.0f;
    panel->DrawBackground(1000, 1.0f);
    panel->DrawForeground(1000, 0.3f, 1.0f);
    s_FAKE_CANVAS canvas;
    PaintFakeFrame(preview.owner.renderer, &canvas,
                   [&](const s_FAKE_CALL& c) { return ColourOf(preview.owner.renderer, c); });
    if (!WriteFakeCanvasPng(out.c_str(), canvas))
        return 1;
    std::printf("panel_preview: %s\n", out.c_str());
    return 0;
}
