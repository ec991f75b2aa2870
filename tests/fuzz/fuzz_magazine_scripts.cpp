// libFuzzer target: the magazine's own scripts, each read by its real reader over the fake
// renderer. The first byte of an input picks the script (modulo 5: keyboard.script, panels.script,
// msx.script, sengine.script, game.script); the rest is its text. What loads is used for a frame
// or two: the panels drawn, the music list played through (silent back-end), the search box drawn,
// the game's menu run.
// A script that breaks its format ends in the fatal handler, as it ends the run.
#include "magazine/game/game.h"
#include "magazine/game/game_owner.h"
#include "magazine/input/keyboard.h"
#include "magazine/input/mouse.h"
#include "magazine/music/music_engine.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_owner.h"
#include "magazine/panels/panels_menager.h"
#include "magazine/search/search_engine.h"
#include "support/fake_renderer.h"

#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <string>

namespace
{
// One owner for every reader: the drawing space, a pointer off every control, no click, no music.
class c_FUZZ_OWNER : public c_PANEL_OWNER, public c_GAME_OWNER
{
  public:
    c_FUZZ_OWNER()
    {
        GuiWindow[2] = GuiWindow[3] = 1.0f;
        FontScaleX = FontScaleY = 1.0f / 1024.0f;
    }
    c_FAKE_RENDERER renderer;
    c_RENDER_SEAM& Renderer() override { return renderer; }
    float GetMouseX() override { return 0.5f; }
    float GetMouseY() override { return 0.5f; }
    int GetResolution() override { return 3; }
    int GetMouseLeftClick() override { return 0; }
    void ClearMouseLeftClick() override {}
    float GetMusicLevel() override { return 0.5f; }
    void PlayGameSample(int) override {}
};

const char* const SCRIPTS[5] = {"data/Orvel/keyboard.script", "data/Orvel/panels.script",
                                "data/Orvel/msx.script", "data/Orvel/sengine.script",
                                "data/orvel/game.script"};
// The game reads the keyboard of the magazine: a fixed one, apart from the fuzzed keyboard.script.
const char KEYBOARD[] = "GameKeys.script";

void Run(int which)
{
    c_FUZZ_OWNER owner;
    switch (which)
    {
    case 0:
    {
        c_KEYBOARD keyboard(SCRIPTS[0]);
        keyboard.Update(0);
        break;
    }
    case 1:
    {
        c_PANELS_MENAGER panels(&owner, SCRIPTS[1]);
        for (int i = 0; i < panels.GetPanelCount(); ++i)
        {
            panels.SelectPanel(i);
            c_PANEL* p = panels.GetCurrentPanel();
            p->DrawBackground(1000, 1.0f);
            p->DrawForeground(1000, 0.5f, 1.0f);
            p->DrawClock(1000, 1.0f);
        }
        break;
    }
    case 2:
    {
        c_MUSIC_ENGINE music(0, 0); // the silent back-end
        for (int i = -1; i < 3; ++i)
            music.PlayIndex(i);
        music.Next();
        break;
    }
    case 3:
    {
        c_SEARCH_ENGINE search(&owner, SCRIPTS[3], "data/Orvel/arts/");
        search.Draw(1000, 1.0f);
        break;
    }
    default:
    {
        c_KEYBOARD keyboard(KEYBOARD);
        c_MOUSE mouse(&owner, 300);
        c_GAME game(&owner, &keyboard, &mouse);
        for (uint32_t t : {0u, 40u, 80u})
            game.Frame(t, 0);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    const std::string keys = "{\n\"__TokenID__\" \"INT\" <\"-1\">\n}\n";
    FuzzWriteFile(KEYBOARD, keys.data(), keys.size());
    const std::string article = "<#KEYWORDS:[WORDS:<fuzz words>]#>Text.\n";
    FuzzWriteFile("data/Orvel/arts/one.art", article.data(), article.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 5;
    FuzzWriteFile(SCRIPTS[which], data + 1, size - 1);
    try
    {
        Run(which);
    }
    catch (const FuzzFatal&)
    {
    }
    return 0;
}
