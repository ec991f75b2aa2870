// c_GAME_HOOKS: the game's frame inside the text engine's.
#include "magazine/game/game_hooks.h"

#include "magazine/input/mouse.h"
#include "magazine/game/game.h"
#include "magazine/game/game_owner.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"

#include "hubrik.h"

namespace
{
// One unit of the game's space is one pixel of an 800 x 600 screen.
constexpr float UNIT_X = 1.0f / 800.0f;
constexpr float UNIT_Y = 1.0f / 600.0f;
} // namespace

c_GAME_HOOKS::c_GAME_HOOKS() = default;
c_GAME_HOOKS::~c_GAME_HOOKS() = default;

void c_GAME_HOOKS::GameCreate(c_GAME_OWNER* owner, c_KEYBOARD* keyboard, c_MOUSE* mouse)
{
    if (!game)
        game = std::make_unique<c_GAME>(owner, keyboard, mouse);
}

int c_GAME_HOOKS::GameFrame(c_GAME_OWNER* owner, c_KEYBOARD* keyboard, c_MOUSE* mouse, uint32_t time)
{
    if (!game)
        ZV_FATAL("Game frame without a game !");
    const int key = LastKey;
    if (mouse)
        mouse->Update(time);
    keyboard->Update(static_cast<int>(time));
    if (keyboard->Get(KEY_GAME_MODE))
    {
        // The keys and buttons of the game end with it: none becomes an event of the magazine.
        keyboard->Clear(KEY_GAME_MODE);
        keyboard->ClearAll();
        if (mouse)
            mouse->ClearAll();
        return 1;
    }
    LastKey = 0;
    c_RENDER_SEAM& r = owner->Renderer();
    r.FontClearCache();
    r.FontWindowSize(0.0f, 0.0f, 1.0f, 1.0f);
    r.FontScaleFactors(UNIT_X, UNIT_Y);
    r.FontTransformationMatrix(c_MATRIX());
    owner->GuiWindow[0] = owner->GuiWindow[1] = 0.0f;
    owner->GuiWindow[2] = owner->GuiWindow[3] = 1.0f;
    owner->GuiMatrix.Identity();
    owner->FontScaleX = UNIT_X;
    owner->FontScaleY = UNIT_Y;
    game->Frame(time, key);
    r.FontFlushCache();
    return 0;
}

void c_GAME_HOOKS::GameDestroy()
{
    game.reset();
}
