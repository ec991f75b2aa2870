// c_GAME_COMPUTER: positioning under the ball's predicted fall, the serve and the hit.
#include "magazine/game/game_computer.h"

#include "magazine/game/game_physics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float FLOOR_Y = 50.0f;
constexpr float REACH_HEIGHT = 132.0f; // a standing player reaches a ball centre this high
constexpr float BEHIND = 30.0f;        // stands this far right of the fall, so the hit goes left
constexpr float HOME_X = 640.0f;
constexpr float SLACK = 6.0f;
constexpr int LOOK_AHEAD = 400; // steps of the prediction

void WalkTo(c_GAME_PHYSICS& physics, float target)
{
    const float x = physics.Side(1).x;
    if (std::fabs(x - target) > SLACK)
        physics.Press(1, x > target ? GAME_KEY_LEFT : GAME_KEY_RIGHT);
}
} // namespace

void c_GAME_COMPUTER::Steer(c_GAME_PHYSICS& physics)
{
    const s_GAME_SIDE& me = physics.Side(1);
    const s_GAME_BALL_STATE& ball = physics.Ball();
    if (physics.GetRallyState() == RALLY_SERVE_1)
    {
        // Jump at the hanging ball while walking left: the serve takes the leftward speed.
        if (me.y == FLOOR_Y)
            physics.Press(1, GAME_KEY_JUMP);
        physics.Press(1, GAME_KEY_LEFT);
        return;
    }
    if (physics.GetRallyState() != RALLY_PLAY)
        return;

    const float fall = c_GAME_PHYSICS::PredictBallX(ball, REACH_HEIGHT, 10, LOOK_AHEAD);
    const bool coming = fall > 400.0f || ball.x > 400.0f;
    if (!coming)
    {
        WalkTo(physics, HOME_X);
        return;
    }
    const float dx = ball.x - me.x;
    const float above = ball.y - me.y;
    if (ball.vy < 0.0f && std::fabs(dx) < 90.0f && above > 0.0f && above < 220.0f)
    {
        // Falling into reach: go for it moving left, jumping to meet it high.
        physics.Press(1, GAME_KEY_LEFT);
        if (me.y == FLOOR_Y && above > 90.0f)
            physics.Press(1, GAME_KEY_JUMP);
        return;
    }
    WalkTo(physics, std::clamp(fall + BEHIND, 450.0f, 750.0f));
}
