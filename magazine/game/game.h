// c_GAME: the volleyball mini-game inside the magazine — the selection, play and result screens
// drawn in an 800 x 600 space (x right, y down), the fixed 10 ms physics steps and the held keys.
// Created, handed frames and deleted by the text engine's game hooks (game_hooks.h); draws and
// plays its samples through its owner. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class c_GAME_BALL;
class c_GAME_OWNER;
class c_GAME_PHYSICS;
class c_GAME_PLAYER;
class c_GAME_SPRITES;
class c_IMAGE;
class c_KEYBOARD;
class c_MOUSE;

enum e_GAME_SCREEN
{
    GAME_SCREEN_SELECTION,
    GAME_SCREEN_PLAY,
    GAME_SCREEN_RESULT
};

class c_GAME
{
  public:
    // Fonts, background and the players of "data/orvel/game.script" ("NumberOfPlayers" below 1 is
    // fatal, so is a missing player block); the first player is selected for both sides.
    c_GAME(c_GAME_OWNER* owner, c_KEYBOARD* keyboard, c_MOUSE* mouse);
    ~c_GAME();
    c_GAME(const c_GAME&) = delete;
    c_GAME& operator=(const c_GAME&) = delete;

    // One frame of the current screen. time in milliseconds; key: the SDL code of the last key
    // pressed since the previous frame, 0 when none.
    void Frame(uint32_t time, int key);
    // The held keys (SDL key states) as the court's key flags: arrows for side 0, 'a', 'd', 'w'
    // for side 1 unless the computer plays it.
    void PollKeys();

    int GetScreen() const { return screen; }
    int GetWinner() const { return winner; }
    int GetComputerFlag() const { return computerFlag; }
    int GetPlayerCount() const { return static_cast<int>(players.size()); }
    c_GAME_PLAYER* GetPlayer(int i) const { return players[static_cast<size_t>(i)].get(); }
    // The player chosen for a side (0 or 1).
    int GetSelected(int side) const;
    c_GAME_PHYSICS* GetPhysics() const { return physics.get(); }
    c_GAME_SPRITES* GetSprites(int side) const { return side == 0 ? sprites0.get() : sprites1.get(); }
    // The text engine's keyboard map and pointer state, as handed in.
    c_KEYBOARD* GetKeyboard() const { return keyboard; }
    c_MOUSE* GetMouse() const { return mouse; }

  private:
    void Selection(uint32_t time, int key);
    void Play(uint32_t time);
    void Result(uint32_t time, int key);
    void StartPlay();
    void EndPlay();
    void Select(int side, int step);
    void SelectFirst();
    void Text(uint32_t font, int x, int y, const char* text, uint32_t colour = 0xFFFFFFFFu);

    c_GAME_OWNER* owner;
    c_KEYBOARD* keyboard; // kept for the text engine; the game reads held keys itself
    c_MOUSE* mouse;       // kept, not read
    int screen = GAME_SCREEN_SELECTION;
    int winner = 2;       // 0 side 0 won, 1 side 1 won, 2 draw or none yet
    int computerFlag = 0; // side 1 played by c_GAME_COMPUTER
    std::vector<std::unique_ptr<c_GAME_PLAYER>> players;
    std::unique_ptr<c_GAME_BALL> ball;
    std::unique_ptr<c_GAME_SPRITES> sprites0, sprites1;
    std::unique_ptr<c_GAME_PHYSICS> physics;
    uint32_t lastTime = 0;    // time of the previous play frame; 0 = first play frame
    uint32_t accumulator = 0; // milliseconds not yet simulated
    uint32_t bigFont = 0;
    uint32_t smallFont = 0;
    std::unique_ptr<c_IMAGE> background;
};
