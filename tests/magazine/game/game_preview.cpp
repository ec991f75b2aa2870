// game_preview: plays the volleyball game headless over the fake renderer in a temporary folder
// (generated players and pictures) and paints three frames into PNGs — the selection screen with
// the computer opponent chosen, a moment of a rally against the computer, and the result screen —
// to look at the screens' layout without a GL window. Letters are boxes of their font's size;
// pictures are boxes coloured by kind: background dark blue, faces orange (brighter when
// highlighted), side 0 green, side 1 red, the ball white.
// Usage: game_preview <out prefix>   (writes <prefix>_selection.png, _play.png, _result.png)
#include "game_data.h"
#include "magazine/game/game.h"
#include "magazine/game/game_hooks.h"
#include "magazine/game/game_physics.h"
#include "magazine/game/game_sprites.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "support/fake_paint.h"

#include "hubrik.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
uint32_t Scale(uint32_t rgb, float a)
{
    auto ch = [&](int shift)
    { return static_cast<uint32_t>(static_cast<float>((rgb >> shift) & 0xFF) * a) << shift; };
    return ch(16) | ch(8) | ch(0);
}

uint32_t PictureColour(const c_FAKE_RENDERER& r, const s_FAKE_CALL& c)
{
    const std::string& name = r.textures.at(c.handle);
    if (name.find("Background") != std::string::npos)
        return 0x203050;
    if (name.find("Face") != std::string::npos)
        return Scale(0xFFA040, c.alpha);
    if (name.find("ball") != std::string::npos)
        return 0xE0E0E0;
    return c.f[2] == 0.0f ? 0x40C040 : 0xC04040; // mirrored: side 1
}

bool Save(const c_FAKE_RENDERER& r, const std::string& path)
{
    s_FAKE_CANVAS canvas;
    PaintFakeFrame(r, &canvas, [&](const s_FAKE_CALL& c) { return PictureColour(r, c); });
    std::printf("%s: %zu texts, %zu pictures\n", path.c_str(), r.Texts().size(), r.Calls("BlitFree").size());
    return WriteFakeCanvasPng(path.c_str(), canvas);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: game_preview <out prefix>\n");
        return 2;
    }
    const std::string prefix = std::filesystem::absolute(argv[1]).string();
    zvSetLogFile(nullptr);
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "game_preview_work";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);

    WriteGameData({{"Ann", "Quick on her feet,\nsharp at the net."}, {"Bob", "Jumps high."}, {"Cid", ""}});
    c_SCRIPT_WRITER keys;
    keys.AddInt("KeyGameMode", 'g');
    std::filesystem::create_directories("data/Orvel");
    keys.WriteText("data/Orvel/keyboard.script");

    bool ok = true;
    {
        FakeGameOwner owner;
        c_KEYBOARD keyboard;
        c_GAME_HOOKS hooks;
        hooks.GameCreate(&owner, &keyboard, nullptr);
        uint32_t time = 1000;
        auto frame = [&](int key)
        {
            time += 20;
            LastKey = key;
            owner.renderer.ClearCalls();
            hooks.GameFrame(&owner, &keyboard, nullptr, time);
        };
        frame('d'); // Bob for side 1
        frame('1'); // played by the computer
        frame(0);
        ok = Save(owner.renderer, prefix + "_selection.png") && ok;

        frame(' ');
        uint8_t* held = GetKeyboardState();
        // Side 0 serves over the net, then stands: the computer returns the ball.
        for (int i = 0; i < 60; ++i)
        {
            held[275] = held[273] = hooks.Game()->GetPhysics()->GetRallyState() == RALLY_SERVE_0;
            frame(0);
        }
        held[275] = held[273] = 0;
        for (int i = 0; i < 3; ++i)
            frame(0);
        ok = Save(owner.renderer, prefix + "_play.png") && ok;

        for (int i = 0; i < 100000 && hooks.Game()->GetScreen() == GAME_SCREEN_PLAY; ++i)
        {
            held[275] = held[273] = hooks.Game()->GetPhysics()->GetRallyState() == RALLY_SERVE_0;
            frame(0);
        }
        held[275] = held[273] = 0;
        frame(0);
        ok = Save(owner.renderer, prefix + "_result.png") && ok;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}
