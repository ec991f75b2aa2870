// c_GAME_HOOKS: the text engine's side of the volleyball game — whether a game runs, the game
// object, and the three calls the text engine's frame makes while the reader has asked for the
// game: create it once, hand it a frame (which sets up the whole screen as an 800 x 600 space and
// hands over the last key), and delete it. The text engine holds one (or derives from it).
#pragma once

#include <cstdint>
#include <memory>

class c_GAME;
class c_GAME_OWNER;
class c_KEYBOARD;
class c_MOUSE;

class c_GAME_HOOKS
{
  public:
    c_GAME_HOOKS();
    ~c_GAME_HOOKS();
    c_GAME_HOOKS(const c_GAME_HOOKS&) = delete;
    c_GAME_HOOKS& operator=(const c_GAME_HOOKS&) = delete;

    // Creates the game when none runs.
    void GameCreate(c_GAME_OWNER* owner, c_KEYBOARD* keyboard, c_MOUSE* mouse);
    // time: milliseconds of the program clock. Updates the pointer state and the keyboard map;
    // with the game key pressed clears the keyboard map and returns 1 (leave the game), else runs
    // one game frame over the whole screen and returns 0. Needs a running game.
    int GameFrame(c_GAME_OWNER* owner, c_KEYBOARD* keyboard, c_MOUSE* mouse, uint32_t time);
    // Deletes the game when one runs.
    void GameDestroy();

    int GameRunning() const { return game != nullptr; }
    c_GAME* Game() const { return game.get(); }

  private:
    std::unique_ptr<c_GAME> game;
};
