// c_GAME: construction, the three screens and the held keys.
#include "magazine/game/game.h"

#include "magazine/article/image.h"
#include "magazine/game/game_ball.h"
#include "magazine/game/game_owner.h"
#include "magazine/game/game_physics.h"
#include "magazine/game/game_player.h"
#include "magazine/game/game_sprites.h"
#include "magazine/input/key_input.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Runs the volleyball match from player choice to result, with one Frame call per drawn picture.
// Frame draws the background and hands over to the current screen: Selection reads single key
// presses and starts a match, Play advances it, and Result shows the winner until Space returns to
// Selection. Sprites, ball and physics exist only from StartPlay to EndPlay, while the players,
// fonts and background last as long as the game. Scores are kept in the sprites, raised by the
// physics and read back here after the steps of a frame.
const char SCRIPT[] = "data/orvel/game.script";
const char FONT[] = "arial.ttf";
const char BANNER[] = "       -- Quelm voleyball -- Quelm voleyball -- Quelm voleyball -- Quelm voleyball --";
constexpr uint32_t STEP_MS = 10;
// The first side to reach this wins at once; no lead is needed, so 16 to 15 ends the match.
constexpr int WIN_SCORE = 16;

// SDL 1.2 key symbols.
constexpr int KEY_SPACE = 32;
constexpr int KEY_ONE = '1';
constexpr int KEY_A = 'a';
constexpr int KEY_D = 'd';
constexpr int KEY_W = 'w';
constexpr int KEY_UP = 273;
constexpr int KEY_RIGHT = 275;
constexpr int KEY_LEFT = 276;
} // namespace

c_GAME::c_GAME(c_GAME_OWNER* owner_, c_KEYBOARD* keyboard_, c_MOUSE* mouse_)
    : owner(owner_), keyboard(keyboard_), mouse(mouse_)
{
    c_RENDER_SEAM& r = owner->Renderer();
    // The font file is registered only when the renderer does not have it yet, so creating the
    // game a second time does not add it again.
    if (r.FontIsTesselatorExist(FONT) == 0)
        r.FontAddTesselator(FONT);
    bigFont = r.FontCreate(FONT, 16, 16, 0, 0, 0, 1);
    smallFont = r.FontCreate(FONT, 9, 11, 0, 0, 0, 1);
    background =
        std::make_unique<c_IMAGE>(owner, "GameStuff/GameBackground.jpg", 0, 0, 0, 0, 1, 1, 0, 0, 0xFFFFFFFFu);

    c_SCRIPT_PARSER script(SCRIPT, PARSER_READ, PARSER_TEXT);
    int count = 0;
    script.GetInt("NumberOfPlayers", &count, 1);
    // SelectFirst and GetSelected index player 0 without a check, so an empty list must not get
    // past this point.
    if (count < 1)
        ZV_FATAL("Game script [%s] needs at least one player, NumberOfPlayers is %i !", SCRIPT, count);
    for (int i = 0; i < count; ++i)
        players.push_back(std::make_unique<c_GAME_PLAYER>(owner, &script, i));
    SelectFirst();
}

c_GAME::~c_GAME()
{
    players.clear();
    // The fonts are freed through the owner, so the owner and its renderer must outlive the game.
    c_RENDER_SEAM& r = owner->Renderer();
    r.FontRemove(bigFont);
    r.FontRemove(smallFont);
}

int c_GAME::GetSelected(int side) const
{
    for (size_t i = 0; i < players.size(); ++i)
        if ((side == 0 ? players[i]->selected0 : players[i]->selected1) != 0)
            return static_cast<int>(i);
    // With no flag set the first player counts as chosen, which is a valid index because the
    // constructor insists on one player.
    return 0;
}

void c_GAME::SelectFirst()
{
    for (auto& p : players)
        p->selected0 = p->selected1 = 0;
    players[0]->selected0 = players[0]->selected1 = 1;
}

void c_GAME::Select(int side, int step)
{
    const int from = GetSelected(side);
    // The choice stops at both ends instead of wrapping: with three players, stepping right from 2
    // gives 3, clamped back to 2. Clearing the old flag before setting the new one then matters,
    // as both are the same player and the reverse order would leave nobody selected.
    const int to = std::clamp(from + step, 0, GetPlayerCount() - 1);
    int c_GAME_PLAYER::*flag = side == 0 ? &c_GAME_PLAYER::selected0 : &c_GAME_PLAYER::selected1;
    players[static_cast<size_t>(from)].get()->*flag = 0;
    players[static_cast<size_t>(to)].get()->*flag = 1;
    owner->PlayGameSample(GAME_SAMPLE_IN_MENU);
}

void c_GAME::Text(uint32_t font, int x, int y, const char* text, uint32_t colour)
{
    owner->Renderer().FontOutText(font, text, x, y, colour, 0, 0.0f, 0.0f);
}

void c_GAME::Frame(uint32_t time, int key)
{
    background->DrawEx(time, 0, 0, 800, 600, 0, 0, 1.0f, 1, 0.0f, 0.0f);
    switch (screen)
    {
    case GAME_SCREEN_SELECTION:
        Selection(time, key);
        break;
    case GAME_SCREEN_PLAY:
        Play(time);
        break;
    default:
        Result(time, key);
        break;
    }
}

void c_GAME::Selection(uint32_t time, int key)
{
    Text(bigFont, 0, 32, BANNER);
    // One row per side: faces, then the chosen player's name and description.
    const int faceY[2] = {128, 350}, nameY[2] = {220, 442}, descY[2] = {250, 472};
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < GetPlayerCount(); ++i)
        {
            c_GAME_PLAYER* p = players[static_cast<size_t>(i)].get();
            p->DrawFace(time, 32 + 64 * i, faceY[side], side == 0 ? p->selected0 : p->selected1);
        }
        const c_GAME_PLAYER* chosen = players[static_cast<size_t>(GetSelected(side))].get();
        char name[ZV_NAME_SIZE + 16];
        if (side == 1 && computerFlag)
            std::snprintf(name, sizeof name, "%s (computer)", chosen->GetName());
        else
            std::snprintf(name, sizeof name, "%s", chosen->GetName());
        Text(bigFont, 32, nameY[side], name);
        for (int j = 0; j < chosen->GetDescCount(); ++j)
            Text(smallFont, 32, descY[side] + 14 * j, chosen->GetDescLine(j));
    }
    Text(bigFont, 35, 64, "Press 'A', 'D', 'LeftArrow', 'RightArrow' to select player,");
    Text(bigFont, 35, 85, "Press 'Space' to begin play");

    switch (key)
    {
    case KEY_LEFT:
        Select(0, -1);
        break;
    case KEY_RIGHT:
        Select(0, 1);
        break;
    case KEY_A:
        Select(1, -1);
        break;
    case KEY_D:
        Select(1, 1);
        break;
    case KEY_ONE:
        computerFlag = !computerFlag;
        break;
    case KEY_SPACE:
        StartPlay();
        break;
    default:
        break;
    }
}

void c_GAME::StartPlay()
{
    sprites0 = std::make_unique<c_GAME_SPRITES>(owner, players[static_cast<size_t>(GetSelected(0))].get(), 0);
    sprites1 = std::make_unique<c_GAME_SPRITES>(owner, players[static_cast<size_t>(GetSelected(1))].get(), 1);
    ball = std::make_unique<c_GAME_BALL>(owner);
    physics = std::make_unique<c_GAME_PHYSICS>(owner);
    // Zero marks the first play frame. Play then takes that frame's time as its start, so time
    // spent on the selection screen is not simulated.
    lastTime = accumulator = 0;
    winner = 2;
    screen = GAME_SCREEN_PLAY;
    owner->PlayGameSample(GAME_SAMPLE_BEGIN_PLAY);
}

void c_GAME::Play(uint32_t time)
{
    if (lastTime == 0)
        lastTime = time;
    Text(bigFont, 0, 32, BANNER);
    const int faceX[2] = {35, 435}, lineX[2] = {120, 520};
    c_GAME_SPRITES* sides[2] = {sprites0.get(), sprites1.get()};
    for (int side = 0; side < 2; ++side)
    {
        sides[side]->GetPlayer()->DrawFace(time, faceX[side], 40, 0);
        char line[ZV_NAME_SIZE + 32];
        std::snprintf(line, sizeof line, "%s -- %02i", sides[side]->GetPlayer()->GetName(),
                      sides[side]->score);
        Text(bigFont, lineX[side], 64, line);
    }

    // Frame time is collected and spent in whole steps, which keeps the physics independent of the
    // frame rate. A 25 ms frame runs two steps and leaves 5; a following 17 ms frame makes 22,
    // runs two more and leaves 2. The unsigned subtraction also stays right when the clock wraps.
    accumulator += time - lastTime;
    while (accumulator >= STEP_MS)
    {
        physics->Step(STEP_MS, sprites0.get(), sprites1.get(), computerFlag);
        // Each step uses up the key flags, so held keys are read again after every one. What is
        // read here therefore acts in the next step, which may belong to the next frame.
        PollKeys();
        accumulator -= STEP_MS;
    }

    // The physics' getters are already in screen coordinates.
    ball->Draw(time, physics->GetBallX(), physics->GetBallY());
    sprites0->Draw(time, physics->GetSide0Pose(), physics->GetSide0X(), physics->GetSide0Y());
    sprites1->Draw(time, physics->GetSide1Pose(), physics->GetSide1X(), physics->GetSide1Y());
    lastTime = time;

    const bool won0 = sprites0->score >= WIN_SCORE, won1 = sprites1->score >= WIN_SCORE;
    if (won0 || won1)
    {
        screen = GAME_SCREEN_RESULT;
        // A draw needs both sides to reach the winning score within the steps of a single frame,
        // because otherwise the earlier frame has already left this screen.
        winner = won0 && !won1 ? 0 : won1 && !won0 ? 1 : 2;
        owner->PlayGameSample(GAME_SAMPLE_WIN);
    }
}

void c_GAME::Result(uint32_t time, int key)
{
    Text(bigFont, 0, 32, BANNER);
    if (winner == 0 || winner == 1)
    {
        c_GAME_PLAYER* p = (winner == 0 ? sprites0 : sprites1)->GetPlayer();
        p->DrawFace(time, 368, 268, 1);
        char line[ZV_NAME_SIZE + 32];
        std::snprintf(line, sizeof line, "... and the winner is: %s !", p->GetName());
        Text(bigFont, 250, 380, line);
    }
    else
        Text(bigFont, 267, 300, "Damn ! There was a draw !");
    const uint32_t c = static_cast<uint32_t>(std::fabs(std::sin(static_cast<double>(time) * 0.0025)) * 255.0);
    // The brightness c swings between 0 and 255, and the multiplication copies it into the three
    // low bytes: c = 0x80 gives 0xFF808080, a mid grey.
    Text(bigFont, 20, 560, "Press 'Space' to continue ...", 0xFF000000u + c * 0x10101u);
    if (key == KEY_SPACE)
        EndPlay();
}

void c_GAME::EndPlay()
{
    // Result has finished drawing from the sprites when it calls this, so they can go. The
    // computer setting is left alone and carries over to the next match.
    sprites0.reset();
    sprites1.reset();
    ball.reset();
    physics.reset();
    screen = GAME_SCREEN_SELECTION;
    SelectFirst();
}

// Needs a match in progress, since the presses go to the physics object that StartPlay creates and
// EndPlay deletes.
void c_GAME::PollKeys()
{
    const uint8_t* held = GetKeyboardState();
    const struct
    {
        int code, side;
        e_GAME_KEY key;
    } map[] = {{KEY_LEFT, 0, GAME_KEY_LEFT}, {KEY_RIGHT, 0, GAME_KEY_RIGHT}, {KEY_UP, 0, GAME_KEY_JUMP},
               {KEY_A, 1, GAME_KEY_LEFT},    {KEY_D, 1, GAME_KEY_RIGHT},     {KEY_W, 1, GAME_KEY_JUMP}};
    // Side 1's rows are skipped while the computer plays, so a person's held keys do not mix with
    // the presses of c_GAME_COMPUTER.
    for (const auto& m : map)
        if (held[m.code] && !(m.side == 1 && computerFlag))
            physics->Press(m.side, m.key);
}
