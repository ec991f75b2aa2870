// c_GAME_BALL: the ball's picture sequence "gamestuff/ball/ball_%02i.png", 64 x 64, centred on
// the ball's position and cycled every 100 ms.
#pragma once

#include "magazine/game/game_frames.h"

#include <cstdint>

class c_ARTICLE_OWNER;

class c_GAME_BALL
{
  public:
    // No frame at all is fatal "At least [%s] must exist !".
    explicit c_GAME_BALL(c_ARTICLE_OWNER* owner);
    void Draw(uint32_t time, int x, int y);

  private:
    t_GAME_FRAMES frames;
};
