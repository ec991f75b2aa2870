// c_GAME_BALL: loading and drawing the ball's frames.
#include "magazine/game/game_ball.h"

c_GAME_BALL::c_GAME_BALL(c_ARTICLE_OWNER* owner)
    : frames(LoadGameFrames(owner, "gamestuff/ball/", "ball", 64))
{
}

void c_GAME_BALL::Draw(uint32_t time, int x, int y)
{
    frames[(time / 100) % frames.size()]->Draw(0, x - 32, y - 32, 1.0f, 0, 0);
}
