// c_GAME_PHYSICS: the volleyball court in fixed 10 ms steps — two players walking and jumping on
// their halves, the ball flying and bouncing off walls, ceiling, net and players, and the rally
// rules that award the points (kept in the sides' sprite sets) and alternate the serve.
//
// Court units: x from 0 (left) to 800, y upwards from the floor. Side 0 plays on x 50 .. 350,
// side 1 on 450 .. 750, the net stands at x 400 up to y 300. Player speeds: vx in units per step,
// vy in units per millisecond; ball speeds in units per millisecond. The getters hand out screen
// coordinates (y downwards, 600 - y): the only place where the flip is made.
#pragma once

#include <cstdint>

class c_GAME_OWNER;
class c_GAME_SPRITES;

enum e_GAME_KEY
{
    GAME_KEY_LEFT,
    GAME_KEY_RIGHT,
    GAME_KEY_JUMP
};

enum e_RALLY_STATE
{
    RALLY_SERVE_0,     // side 0 serves
    RALLY_WALK_BACK_0, // both walk to their starts before side 0's serve
    RALLY_SERVE_1,
    RALLY_WALK_BACK_1,
    RALLY_PLAY
};

struct s_GAME_SIDE
{
    float x, y;                        // court position; y is 50 on the floor
    float vx = 0.0f;                   // units per step
    float vy = 0.0f;                   // units per millisecond
    float impulse = 0.0f;              // jump impulse, decaying
    int pose = 0;                      // 0 standing, 1 walking, 2 in the air
    int left = 0, right = 0, jump = 0; // key flags, cleared when used
    int touches = 0;                   // consecutive touches of the ball
    int contact = 0;                   // near the ball in the previous step
};

struct s_GAME_BALL_STATE
{
    float x = 0.0f, y = 0.0f;   // centre; y is 32 resting on the floor
    float vx = 0.0f, vy = 0.0f; // units per millisecond
};

class c_GAME_PHYSICS
{
  public:
    // Players at their starts (200, 50) and (600, 50), the ball at rest, no touches; the first
    // rally walks back to side 0's serve. Samples go to `owner` (may be NULL: silent).
    explicit c_GAME_PHYSICS(c_GAME_OWNER* owner);

    // One step of dt milliseconds (the game always hands 10). With computerFlag set side 1 is
    // steered by c_GAME_COMPUTER through its key flags before the step.
    void Step(uint32_t dt, c_GAME_SPRITES* side0, c_GAME_SPRITES* side1, int computerFlag);

    // Held keys: the flag of `side`'s key for the next step.
    void Press(int side, e_GAME_KEY key);

    // Screen coordinates, truncated: x, and 600 - y.
    int GetSide0X() const { return ScreenX(sides[0].x); }
    int GetSide0Y() const { return ScreenY(sides[0].y); }
    int GetSide0Pose() const { return sides[0].pose; }
    int GetSide1X() const { return ScreenX(sides[1].x); }
    int GetSide1Y() const { return ScreenY(sides[1].y); }
    int GetSide1Pose() const { return sides[1].pose; }
    int GetBallX() const { return ScreenX(ball.x); }
    int GetBallY() const { return ScreenY(ball.y); }

    // Court state for the computer player and the tests.
    const s_GAME_SIDE& Side(int side) const { return sides[side]; }
    s_GAME_SIDE& Side(int side) { return sides[side]; }
    const s_GAME_BALL_STATE& Ball() const { return ball; }
    s_GAME_BALL_STATE& Ball() { return ball; }
    int GetRallyState() const { return rallyState; }
    void SetRallyState(int state) { rallyState = state; }
    int GetServer() const { return server; }
    int GetGrounded() const { return grounded; }

    // The ball's free flight (no player touches it) until its centre is at or below `height`
    // and falling, at most `maxSteps` steps of dt: the x where it gets there, or the x after
    // the last step.
    static float PredictBallX(s_GAME_BALL_STATE ball, float height, uint32_t dt, int maxSteps);

  private:
    static int ScreenX(float x) { return static_cast<int>(x); }
    static int ScreenY(float y) { return static_cast<int>(600.0f - y); }

    void MoveSide(int side, uint32_t dt);
    int Near(int side) const;
    int TryServe();
    void HitBall(const s_GAME_SIDE& by);
    void MoveBall(uint32_t dt);
    void Contacts();
    void WalkBack(uint32_t dt);
    void Serve(int side, uint32_t dt);
    void Rally(uint32_t dt, c_GAME_SPRITES* side0, c_GAME_SPRITES* side1);
    void Sample(int sample);

    // Flight rules shared by the real ball and the prediction: drag, gravity and the move.
    static void Fly(s_GAME_BALL_STATE& ball, uint32_t dt);
    struct s_BOUNCES
    {
        int samples[4]; // in the order the bounces happened
        int count = 0;
        int floor = 0; // the ball reached the floor
    };
    // Side walls, ceiling, floor and net, in that order.
    static s_BOUNCES Bounce(s_GAME_BALL_STATE& ball);

    c_GAME_OWNER* owner;
    s_GAME_SIDE sides[2];
    s_GAME_BALL_STATE ball;
    int grounded = 0;                   // the ball reached the floor in this rally
    int rallyState = RALLY_WALK_BACK_0; // e_RALLY_STATE
    int server = 0;                     // 0: side 0 served the current rally, 2: side 1 did
};
