// c_TEXT_ENGINE_GAME: the volleyball game as the text engine's frame runs it while the reader has
// asked for it: create it once, one frame per program frame (1 when the reader leaves the game),
// delete it. The program hands in the game's hooks; without one a game request is dropped.
#pragma once

#include <cstdint>

class c_TEXT_ENGINE_GAME
{
  public:
    virtual ~c_TEXT_ENGINE_GAME() = default;
    virtual void GameCreate() = 0;
    virtual int GameFrame(uint32_t time) = 0;
    virtual void GameDestroy() = 0;
    virtual int GameRunning() = 0;
};
