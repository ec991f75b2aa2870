// c_GAME_SPRITES: one side's animated player during a match (stand, walk and jump frames of its
// player, 100 x 100, centred on the position; side 1 drawn mirrored) and that side's score.
#pragma once

#include "magazine/game/game_frames.h"

#include <cstdint>

class c_ARTICLE_OWNER;
class c_GAME_PLAYER;

class c_GAME_SPRITES
{
  public:
    // Loads the jump, stand and walk frames from the player's folder; a kind without any frame is
    // fatal "At least [%s] must exist !".
    c_GAME_SPRITES(c_ARTICLE_OWNER* owner, c_GAME_PLAYER* player, int side);

    // pose 0 stand, 1 walk (both cycle every 100 ms), 2 jump forwards, 3 jump backwards (both
    // held at their last frame); the jump animations start at the first frame they are drawn.
    void Draw(uint32_t time, int pose, int x, int y);
    // The jump frame that `Draw` chose last (tests and the animation's hold).
    int GetLastFrame() const { return lastFrame; }

    c_GAME_PLAYER* GetPlayer() const { return player; }
    int GetSide() const { return side; }

    int score = 0; // the side's points in the current match

  private:
    uint32_t jumpStart = 0; // time the forward jump began; 0 = not running
    uint32_t landStart = 0; // time the reverse jump began; 0 = not running
    c_GAME_PLAYER* player;
    int side;
    t_GAME_FRAMES jump, stand, walk;
    int lastFrame = 0;
};
