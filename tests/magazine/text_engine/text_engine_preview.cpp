// text_engine_preview: runs the text engine headless over the fake renderer in a temporary folder
// (the test data of text_engine_data.h) and paints four frames into PNGs — reading the index, the
// middle of a slide to the next page, the middle of a zoom's blend and the picture viewer — to
// look at what each state draws without a GL window. Letters are boxes of their font's size in
// their colour; panel backgrounds are dark blue, the effect snapshot orange, the viewed picture
// green.
// Usage: text_engine_preview <out prefix>   (writes <prefix>_reading.png, _slide.png, _zoom.png,
// _viewer.png)
#include "../music/recording_backend.h"
#include "magazine/music/music_engine.h"
#include "magazine/input/key_input.h"
#include "magazine/text_engine/text_engine.h"
#include "recording_launcher.h"
#include "support/fake_paint.h"
#include "text_engine_data.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
int clockMs = 1000;

void Paint(const c_FAKE_RENDERER& r, const c_TEXT_ENGINE& engine, const std::string& path)
{
    s_FAKE_CANVAS canvas;
    PaintFakeFrame(r, &canvas,
                   [&](const s_FAKE_CALL& c) -> uint32_t
                   {
                       if (c.handle == engine.EffectTexture)
                           return 0xC08030;
                       const std::string& name = r.textures.at(c.handle);
                       return name.rfind("bcg", 0) == 0 ? 0x203050 : 0x40A040;
                   });
    if (!WriteFakeCanvasPng(path.c_str(), canvas))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// One frame `step` ms later with a fresh record.
void Frame(c_FAKE_RENDERER& r, c_TEXT_ENGINE& engine, int step)
{
    r.ClearCalls();
    clockMs += step;
    engine.TextEngineFrame(clockMs);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: text_engine_preview <out prefix>\n");
        return 2;
    }
    const std::string prefix = std::filesystem::absolute(argv[1]).string();
    char work[] = "/tmp/text_engine_preview_XXXXXX";
    if (!mkdtemp(work))
        return 1;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    c_FAKE_RENDERER renderer;
    WriteTextEngineData(renderer);
    std::vector<std::string> musicCalls;
    RecordingLauncher launcher;
    c_MUSIC_ENGINE music(new RecordingBackend(&musicCalls));
    c_TEXT_ENGINE_ENV env;
    env.renderer = &renderer;
    env.now = [] { return clockMs; };
    env.launcher = &launcher;
    {
        c_TEXT_ENGINE engine(0, 100, 1000, &music, env);
        Frame(renderer, engine, 1);
        Paint(renderer, engine, prefix + "_reading.png");

        engine.RunEvent(c_TEXT_ENGINE::ParseAction("EVENT:30:2"));
        engine.RunEvent(c_TEXT_ENGINE::ParseAction("EVENT:6"));
        Frame(renderer, engine, 50);
        Paint(renderer, engine, prefix + "_slide.png");
        Frame(renderer, engine, 100);

        engine.RunEvent(c_TEXT_ENGINE::ParseAction("EVENT:30:3"));
        engine.RunEvent(c_TEXT_ENGINE::ParseAction("EVENT:6"));
        Frame(renderer, engine, 1); // set-up
        Frame(renderer, engine, 1); // snapshot
        Frame(renderer, engine, 50);
        Paint(renderer, engine, prefix + "_zoom.png");
        Frame(renderer, engine, 100);

        engine.RunEvent(c_TEXT_ENGINE::ParseAction("PIX:big.png"));
        Frame(renderer, engine, 200);
        Frame(renderer, engine, 1);
        Paint(renderer, engine, prefix + "_viewer.png");
    }
    LastKey = 0;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
    return 0;
}
