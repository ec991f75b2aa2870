// c_GAME_PHYSICS: player moves, ball flight, contacts and the rally rules.
#include "magazine/game/game_physics.h"

#include "magazine/game/game_computer.h"
#include "magazine/game/game_owner.h"
#include "magazine/game/game_sprites.h"

#include <algorithm>
#include <cmath>

namespace
{
// Simulates the court in steps, with y growing upwards from the floor. Step lets the computer
// press its keys, then acts on the rally state: both players walk back, one serves, the rally runs
// until a point, and the walk back starts again. Key flags set through Press are consumed by
// MoveSide within a step, so they must be set anew for the next one. Flight and bouncing work on a
// ball state passed in, which lets the real ball and the computer's prediction share the same
// rules.
constexpr float FLOOR_Y = 50.0f;     // a standing player's y
constexpr float BALL_RADIUS = 32.0f; // also the resting ball's y
constexpr float NET_X = 400.0f;
constexpr float NET_TOP = 300.0f;
constexpr float CEILING = 440.0f;   // highest ball centre
constexpr float COURT_LEFT = 32.0f; // ball centre limits
constexpr float COURT_RIGHT = 768.0f;
constexpr float NEAR = 82.0f;      // half side of the square in which a player reaches the ball
constexpr float WALK_ACCEL = 0.1f; // vx per millisecond of a held key
constexpr float MAX_WALK = 5.0f;   // units per step
constexpr float FRICTION = 0.05f;  // per millisecond
constexpr float JUMP_IMPULSE = 0.16f;
constexpr float PLAYER_GRAVITY = 0.007f;
constexpr float BALL_DRAG = 0.00222f;
constexpr float BALL_GRAVITY = 0.0018f;
constexpr float MAX_BALL = 1.6f;
constexpr float KICK = 0.1f; // added to the ball's sideways speed in the hitter's direction
constexpr float HIT_LIFT = 0.16f;
constexpr float MIN_HIT_VY = 0.64f;
constexpr float WALK_BACK_SLACK = 4.0f;
constexpr float HANG_Y = 250.0f; // the ball before a serve

const float START_X[2] = {200.0f, 600.0f};
const float SIDE_LEFT[2] = {50.0f, 450.0f};
const float SIDE_RIGHT[2] = {350.0f, 750.0f};
const int JUMP_SAMPLE[2] = {GAME_SAMPLE_JUMP_P1, GAME_SAMPLE_JUMP_P2};
const int HIT_SAMPLE[2] = {GAME_SAMPLE_BOUNCE_P1, GAME_SAMPLE_BOUNCE_P2};

float Sign(float v)
{
    return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}

float Clamp(float v, float limit)
{
    return std::clamp(v, -limit, limit);
}

// Speed towards zero by `by`, stopping at zero.
float Damp(float v, float by)
{
    if (v > by)
        return v - by;
    if (v < -by)
        return v + by;
    return 0.0f;
}

void ClearKeys(s_GAME_SIDE& s)
{
    s.left = s.right = s.jump = 0;
}
} // namespace

c_GAME_PHYSICS::c_GAME_PHYSICS(c_GAME_OWNER* owner_) : owner(owner_)
{
    for (int s = 0; s < 2; ++s)
    {
        sides[s].x = START_X[s];
        sides[s].y = FLOOR_Y;
    }
}

void c_GAME_PHYSICS::Press(int side, e_GAME_KEY key)
{
    s_GAME_SIDE& s = sides[side];
    (key == GAME_KEY_LEFT ? s.left : key == GAME_KEY_RIGHT ? s.right : s.jump) = 1;
}

void c_GAME_PHYSICS::Sample(int sample)
{
    // Without an owner the physics runs silently.
    if (owner)
        owner->PlayGameSample(sample);
}

void c_GAME_PHYSICS::MoveSide(int side, uint32_t dt)
{
    s_GAME_SIDE& s = sides[side];
    const float t = static_cast<float>(dt);
    int moved = 0;
    if (s.right)
    {
        s.vx += WALK_ACCEL * t;
        moved = 1;
    }
    if (s.left)
    {
        s.vx -= WALK_ACCEL * t;
        moved = 1;
    }
    s.left = s.right = 0;
    s.pose = moved;
    // In a 10 ms step a held key adds 1.0 and friction later takes 0.5, so a player starting from
    // rest reaches the limit of 5 in the ninth step.
    s.vx = Clamp(s.vx, MAX_WALK);

    // The exact comparison works because landing assigns FLOOR_Y itself. Lifting the player by one
    // unit marks the jump as begun, so a held key cannot start another in the air.
    if (s.y == FLOOR_Y && s.jump)
    {
        s.y = FLOOR_Y + 1.0f;
        s.vy = 0.0f;
        s.impulse = JUMP_IMPULSE;
        Sample(JUMP_SAMPLE[side]);
    }
    s.jump = 0;
    if (s.y > FLOOR_Y)
        s.pose = 2;

    // vx is in units per step but vy in units per millisecond, so only the vertical move is
    // multiplied by the time.
    s.x += s.vx;
    s.y += s.vy * t;

    const float f = FRICTION * t;
    s.vx = Clamp(Damp(s.vx, f), MAX_WALK);
    // In a 10 ms step the jump impulse gives 1.6 and gravity takes 0.07, so vy becomes 1.53. The
    // impulse then drops by 0.5 to zero, which means that one step delivers the whole push.
    s.vy = s.vy + s.impulse * t - PLAYER_GRAVITY * t;
    s.impulse = std::max(s.impulse - f, 0.0f);

    if (s.x < SIDE_LEFT[side])
    {
        s.x = SIDE_LEFT[side];
        if (s.pose == 1)
            s.pose = 0;
        if (s.vx < 0.0f)
            s.vx = 0.0f;
    }
    if (s.x > SIDE_RIGHT[side])
    {
        s.x = SIDE_RIGHT[side];
        if (s.pose == 1)
            s.pose = 0;
        if (s.vx > 0.0f)
            s.vx = 0.0f;
    }
    if (s.y < FLOOR_Y)
    {
        s.y = FLOOR_Y;
        s.vy = 0.0f;
    }
}

int c_GAME_PHYSICS::Near(int side) const
{
    const s_GAME_SIDE& s = sides[side];
    return std::fabs(ball.x - s.x) <= NEAR && std::fabs(ball.y - s.y) <= NEAR;
}

int c_GAME_PHYSICS::TryServe()
{
    for (int side = 0; side < 2; ++side)
    {
        // The hanging ball is at y 250 and the reach is 82, so the server must jump to at least y
        // 168.
        if (!Near(side))
            continue;
        const s_GAME_SIDE& s = sides[side];
        ball.vx = s.vx + KICK * Sign(s.vx);
        // A server already falling cannot push the ball down; the lowest upward speed is 0.
        ball.vy = std::max(s.vy + HIT_LIFT, 0.0f);
        return 1;
    }
    return 0;
}

void c_GAME_PHYSICS::HitBall(const s_GAME_SIDE& by)
{
    ball.vx = by.vx + KICK * Sign(by.vx);
    // Even a standing player sends the ball up with at least 0.64. A fast riser may give more than
    // MAX_BALL, which the next Fly cuts back to 1.6.
    ball.vy = std::max(by.vy + HIT_LIFT, MIN_HIT_VY);
}

void c_GAME_PHYSICS::Fly(s_GAME_BALL_STATE& b, uint32_t dt)
{
    const float t = static_cast<float>(dt);
    const float d = BALL_DRAG * t;
    if (b.vx > d)
        b.vx -= d;
    else if (b.vx < -d)
        b.vx += d;
    b.vx = Clamp(b.vx, MAX_BALL);
    b.vy = Clamp(b.vy - BALL_GRAVITY * t, MAX_BALL);
    b.x += b.vx * t;
    b.y += b.vy * t;
}

// Keeps the ball inside the court and returns the sounds instead of playing them, so that
// PredictBallX can use it silently. One call yields at most two: opposite walls exclude each
// other, as do floor and ceiling, and a ball at the net touches neither wall nor ceiling.
c_GAME_PHYSICS::s_BOUNCES c_GAME_PHYSICS::Bounce(s_GAME_BALL_STATE& b)
{
    s_BOUNCES out;
    if (b.x < COURT_LEFT)
    {
        b.x = COURT_LEFT;
        b.vx = -b.vx;
        out.samples[out.count++] = GAME_SAMPLE_BOUNCE_WALL;
    }
    if (b.x > COURT_RIGHT)
    {
        b.x = COURT_RIGHT;
        b.vx = -b.vx;
        out.samples[out.count++] = GAME_SAMPLE_BOUNCE_WALL;
    }
    if (b.y > CEILING)
    {
        b.y = CEILING;
        b.vy = -b.vy;
        out.samples[out.count++] = GAME_SAMPLE_BOUNCE_WALL;
    }
    if (b.y < BALL_RADIUS)
    {
        b.y = BALL_RADIUS;
        b.vy = 0.0f;
        out.floor = 1;
        out.samples[out.count++] = GAME_SAMPLE_ON_GROUND;
    }
    if (b.y - BALL_RADIUS <= NET_TOP && b.x + BALL_RADIUS > NET_X && b.x - BALL_RADIUS < NET_X)
    {
        // Back to the side it came from; a ball without sideways speed stays on the side its
        // centre is on, so it never passes through the net.
        const bool left = b.vx > 0.0f || (b.vx == 0.0f && b.x < NET_X);
        b.x = left ? NET_X - BALL_RADIUS : NET_X + BALL_RADIUS;
        b.vx = -b.vx;
        out.samples[out.count++] = GAME_SAMPLE_BOUNCE_WALL;
        // A ball whose centre is above the net top and not rising is also thrown upwards: at y 320
        // with vy -0.5 it leaves with 0.5.
        if (b.y > NET_TOP && b.vy <= 0.0f)
            b.vy = -b.vy;
    }
    return out;
}

void c_GAME_PHYSICS::Contacts()
{
    for (int side = 0; side < 2; ++side)
    {
        if (!Near(side))
            continue;
        s_GAME_SIDE& s = sides[side];
        s_GAME_SIDE& other = sides[1 - side];
        // A touch counts only when the player was not already in contact, so a ball staying within
        // reach for several steps is hit and counted once. A new touch also resets the opponent's
        // count.
        if (!s.contact)
        {
            ++s.touches;
            other.touches = 0;
            Sample(HIT_SAMPLE[side]);
            HitBall(s);
        }
        s.contact = 1;
        other.contact = 0;
        return;
    }
    // Once the ball is out of reach of both, the next approach by either player counts as a new
    // touch.
    sides[0].contact = sides[1].contact = 0;
}

void c_GAME_PHYSICS::MoveBall(uint32_t dt)
{
    Fly(ball, dt);
    Contacts();
    const s_BOUNCES bounces = Bounce(ball);
    for (int i = 0; i < bounces.count; ++i)
        Sample(bounces.samples[i]);
    if (bounces.floor)
        grounded = 1;
}

// Works on its own copy of the ball and ignores the players. It stops when the ball falls to the
// given height or hits the floor; if the steps run out first, the position reached so far is
// returned.
float c_GAME_PHYSICS::PredictBallX(s_GAME_BALL_STATE b, float height, uint32_t dt, int maxSteps)
{
    for (int i = 0; i < maxSteps; ++i)
    {
        Fly(b, dt);
        if (Bounce(b).floor || (b.vy < 0.0f && b.y <= height))
            break;
    }
    return b.x;
}

void c_GAME_PHYSICS::WalkBack(uint32_t dt)
{
    const int serveSide = rallyState == RALLY_WALK_BACK_0 ? 0 : 1;
    for (int side = 0; side < 2; ++side)
    {
        s_GAME_SIDE& s = sides[side];
        // Held keys are dropped here and replaced by presses towards the start position, so nobody
        // can steer during the walk back.
        ClearKeys(s);
        if (std::fabs(s.x - START_X[side]) > WALK_BACK_SLACK)
            (s.x > START_X[side] ? s.left : s.right) = 1;
    }
    MoveSide(0, dt);
    MoveSide(1, dt);
    ball.x = START_X[serveSide];
    ball.y = HANG_Y;
    bool home = true;
    for (int side = 0; side < 2; ++side)
        home =
            home && std::fabs(sides[side].x - START_X[side]) <= WALK_BACK_SLACK && sides[side].y == FLOOR_Y;
    if (home)
    {
        rallyState = serveSide == 0 ? RALLY_SERVE_0 : RALLY_SERVE_1;
        ball.vx = ball.vy = 0.0f;
    }
}

void c_GAME_PHYSICS::Serve(int side, uint32_t dt)
{
    server = side == 0 ? 0 : 2;
    // The receiver's keys are discarded until the ball is served, so only the server can walk or
    // jump.
    ClearKeys(sides[1 - side]);
    MoveSide(0, dt);
    MoveSide(1, dt);
    if (TryServe())
    {
        grounded = 0;
        sides[0].touches = sides[1].touches = 0;
        // With contact cleared, a server still within reach in the next step hits the ball again,
        // and that is the first counted touch.
        sides[0].contact = sides[1].contact = 0;
        rallyState = RALLY_PLAY;
    }
}

void c_GAME_PHYSICS::Rally(uint32_t dt, c_GAME_SPRITES* side0, c_GAME_SPRITES* side1)
{
    MoveSide(0, dt);
    MoveSide(1, dt);
    MoveBall(dt);
    c_GAME_SPRITES* scorer = nullptr;
    // A ball on the floor decides the point before touches are looked at. It scores for the side
    // across the net from where it lies: at x 500 side 0 gets the point.
    if (grounded)
        scorer = ball.x >= NET_X ? side0 : side1;
    else if (sides[0].touches > 2)
        scorer = side1;
    else if (sides[1].touches > 2)
        scorer = side0;
    if (!scorer)
        return;
    ++scorer->score;
    // The serve alternates regardless of who scored: after side 0 has served (server 0), side 1 is
    // next.
    rallyState = server == 0 ? RALLY_WALK_BACK_1 : RALLY_WALK_BACK_0;
}

void c_GAME_PHYSICS::Step(uint32_t dt, c_GAME_SPRITES* side0, c_GAME_SPRITES* side1, int computerFlag)
{
    // The computer presses its keys before the state is handled, so they take effect in this same
    // step.
    if (computerFlag)
        c_GAME_COMPUTER::Steer(*this);
    switch (rallyState)
    {
    case RALLY_WALK_BACK_0:
    case RALLY_WALK_BACK_1:
        WalkBack(dt);
        break;
    case RALLY_SERVE_0:
        Serve(0, dt);
        break;
    case RALLY_SERVE_1:
        Serve(1, dt);
        break;
    default:
        Rally(dt, side0, side1);
        break;
    }
}
