// The court in 10 ms steps, traced against figures worked out by hand from its rules: walking,
// jumping, the serve, the ball's bounces off walls, ceiling, net and players, the rally rules at
// the floor and at the third touch, and how the serve passes between the sides.
#include "physics_fixture.h"

#include <vector>

TEST_F(CourtTest, ResetStateAndTheFirstServe)
{
    EXPECT_EQ(RALLY_WALK_BACK_0, physics.GetRallyState());
    EXPECT_EQ(200, physics.GetSide0X());
    EXPECT_EQ(550, physics.GetSide0Y()); // 600 - 50: screen y
    EXPECT_EQ(600, physics.GetSide1X());
    Step();
    // Both at their starts: side 0 serves first, the ball hangs above it.
    EXPECT_EQ(RALLY_SERVE_0, physics.GetRallyState());
    EXPECT_EQ(200, physics.GetBallX());
    EXPECT_EQ(350, physics.GetBallY()); // 600 - 250
}

TEST_F(CourtTest, WalkingAcceleratesToFiveUnitsPerStepAndStopsAtTheCourtEnd)
{
    Step();
    physics.Ball().x = 700.0f; // out of reach
    const float perStep[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.0f, 5.0f};
    float x = physics.Side(0).x;
    for (float d : perStep)
    {
        physics.Press(0, GAME_KEY_RIGHT);
        Step();
        EXPECT_FLOAT_EQ(x + d, physics.Side(0).x);
        EXPECT_EQ(1, physics.GetSide0Pose());
        x = physics.Side(0).x;
    }
    // Released: friction takes 0.5 per step off the speed of 4.5 left after the last step.
    Step();
    EXPECT_FLOAT_EQ(x + 4.5f, physics.Side(0).x);
    EXPECT_EQ(0, physics.GetSide0Pose());
    for (int i = 0; i < 40; ++i)
    {
        physics.Press(0, GAME_KEY_RIGHT);
        Step();
    }
    EXPECT_FLOAT_EQ(350.0f, physics.Side(0).x);
    EXPECT_EQ(0.0f, physics.Side(0).vx);
    EXPECT_EQ(0, physics.GetSide0Pose()); // walking into the end counts as standing
}

TEST_F(CourtTest, StandingJumpTopsAtStepTwentyThreeAndLandsAtFortySix)
{
    Step();
    physics.Ball().x = 700.0f;
    owner.samples.clear();
    // y after step k: 51, then 51 + 10 * (1.53 + 1.46 + ...) — the impulse is spent in one step.
    const struct
    {
        int step;
        float y;
    } trace[] = {{1, 51.0f},   {2, 66.3f},   {3, 80.9f},   {4, 94.8f},  {11, 172.5f},
                 {22, 225.3f}, {23, 225.9f}, {24, 225.8f}, {45, 62.0f}, {46, 50.0f}};
    physics.Press(0, GAME_KEY_JUMP);
    int step = 0;
    for (const auto& t : trace)
    {
        while (step < t.step)
        {
            if (step == 10)
                physics.Press(0, GAME_KEY_JUMP); // in the air: ignored
            Step();
            ++step;
        }
        EXPECT_NEAR(t.y, physics.Side(0).y, 0.05f) << "step " << t.step;
        EXPECT_EQ(2, physics.GetSide0Pose()) << "step " << t.step;
    }
    Step();
    EXPECT_EQ(0, physics.GetSide0Pose());
    EXPECT_EQ(std::vector<int>{GAME_SAMPLE_JUMP_P1}, owner.samples);
}

TEST_F(CourtTest, JumpingUnderTheHangingBallServesIt)
{
    Step();
    physics.Press(0, GAME_KEY_JUMP);
    for (int i = 0; i < 10; ++i)
    {
        Step();
        EXPECT_EQ(RALLY_SERVE_0, physics.GetRallyState()) << "step " << i + 1; // y 163.5 at step 10
    }
    Step(); // y 172.5: the ball at 250 is within 82
    EXPECT_EQ(RALLY_PLAY, physics.GetRallyState());
    EXPECT_EQ(0, physics.GetServer());
    EXPECT_EQ(0.0f, physics.Ball().vx);           // no sideways speed, no sideways kick
    EXPECT_NEAR(0.99f, physics.Ball().vy, 1e-5f); // 0.83 + 0.16
    EXPECT_EQ(0, physics.Side(0).touches);
    // Next step the server is still near: contact begins, its first touch hits the ball again.
    Step();
    EXPECT_EQ(1, physics.Side(0).touches);
    EXPECT_NEAR(0.92f, physics.Ball().vy, 1e-5f); // its vy 0.76 + 0.16 beats 0.64
}

TEST_F(CourtTest, BallBouncesOffWallsCeilingAndNet)
{
    const struct
    {
        const char* what;
        float x, y, vx, vy;     // before the step
        float x1, y1, vx1, vy1; // after it
    } cases[] = {
        // drag 0.0222 then the move; the wall reflects the sideways speed
        {"right wall", 760.0f, 300.0f, 1.6f, 0.0f, 768.0f, 299.82f, -1.5778f, -0.018f},
        {"left wall", 40.0f, 300.0f, -1.6f, 0.0f, 32.0f, 299.82f, 1.5778f, -0.018f},
        {"ceiling", 600.0f, 435.0f, 0.0f, 1.0f, 600.0f, 440.0f, 0.0f, -0.982f},
        {"net from the left", 360.0f, 200.0f, 1.0f, 0.0f, 368.0f, 199.82f, -0.9778f, -0.018f},
        {"net from the right", 440.0f, 200.0f, -1.0f, 0.0f, 432.0f, 199.82f, 0.9778f, -0.018f},
        // falling on the net's top edge with the centre above 300: back and upwards
        {"net top", 390.0f, 320.0f, 0.5f, -0.5f, 368.0f, 314.82f, -0.4778f, 0.518f},
        // no sideways speed: back to the side the centre is on, never through the net
        {"still, left of the net", 395.0f, 200.0f, 0.0f, 0.0f, 368.0f, 199.82f, 0.0f, -0.018f},
        {"still, right of the net", 405.0f, 200.0f, 0.0f, 0.0f, 432.0f, 199.82f, 0.0f, -0.018f},
    };
    for (const auto& c : cases)
    {
        Rally(c.x, c.y, c.vx, c.vy);
        Step();
        const s_GAME_BALL_STATE& b = physics.Ball();
        EXPECT_NEAR(c.x1, b.x, 1e-3f) << c.what;
        EXPECT_NEAR(c.y1, b.y, 1e-3f) << c.what;
        EXPECT_NEAR(c.vx1, b.vx, 1e-5f) << c.what;
        EXPECT_NEAR(c.vy1, b.vy, 1e-5f) << c.what;
        EXPECT_EQ(std::vector<int>{GAME_SAMPLE_BOUNCE_WALL}, owner.samples) << c.what;
    }
}

TEST_F(CourtTest, FallingOnAPlayerIsATouchThatLiftsTheBall)
{
    Rally(200.0f, 130.0f, 0.0f, -0.5f);
    Step(); // y 124.82: within 82 of the standing player
    EXPECT_EQ(1, physics.Side(0).touches);
    EXPECT_EQ(0.0f, physics.Ball().vx);
    EXPECT_FLOAT_EQ(0.64f, physics.Ball().vy); // at least 0.64 upwards
    EXPECT_EQ(std::vector<int>{GAME_SAMPLE_BOUNCE_P1}, owner.samples);
    Step(); // still near: the same touch
    EXPECT_EQ(1, physics.Side(0).touches);
    EXPECT_EQ(1, physics.Side(0).contact);

    // Side 1 walking left sends the ball left at its speed plus 0.1.
    Rally(600.0f, 130.0f, 0.0f, -0.5f);
    physics.Side(1).vx = -3.0f;
    physics.Side(0).touches = 2;
    Step();
    EXPECT_EQ(1, physics.Side(1).touches);
    EXPECT_EQ(0, physics.Side(0).touches);
    EXPECT_EQ(std::vector<int>{GAME_SAMPLE_BOUNCE_P2}, owner.samples);
    EXPECT_NEAR(-2.6f, physics.Ball().vx, 1e-5f); // its -2.5 after friction, - 0.1
    Step();
    EXPECT_FLOAT_EQ(-1.6f, physics.Ball().vx); // clamped in the next flight
    EXPECT_EQ(1, physics.Side(1).touches);
}

TEST_F(CourtTest, FloorDecidesThePointByTheHalfTheBallFellOn)
{
    const struct
    {
        float x;
        int point0, point1;
    } cases[] = {
        {100.0f, 0, 1},
        {700.0f, 1, 0},
        {400.0f, 1, 0}, // exactly at the net: side 0's point
        {399.0f, 0, 1}, // touching the net without sideways speed stays left
    };
    for (const auto& c : cases)
    {
        const int s0 = side0->score, s1 = side1->score;
        Rally(c.x, 40.0f, 0.0f, -1.0f);
        Step();
        EXPECT_EQ(c.point0, side0->score - s0) << c.x;
        EXPECT_EQ(c.point1, side1->score - s1) << c.x;
        EXPECT_EQ(1, physics.GetGrounded());
        EXPECT_EQ(GAME_SAMPLE_ON_GROUND, owner.samples.at(0)) << c.x;
    }
}

TEST_F(CourtTest, ThirdTouchInARowLosesThePoint)
{
    // Each touch: the ball at a player's head; between touches it is away from both.
    auto touch = [&](int side)
    {
        s_GAME_BALL_STATE& b = physics.Ball();
        b.x = physics.Side(side).x;
        b.y = 130.0f;
        b.vx = b.vy = 0.0f;
        Step();
        b.x = 400.0f;
        b.y = 420.0f;
        b.vx = b.vy = 0.0f;
        if (physics.GetRallyState() == RALLY_PLAY)
            Step();
    };
    Rally(400.0f, 420.0f, 0.0f, 0.0f);
    const struct
    {
        int side, touches0, touches1, score0, score1;
    } sequence[] = {{0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {1, 0, 1, 0, 0},
                    {0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 3, 0, 0, 1}};
    for (const auto& s : sequence)
    {
        touch(s.side);
        EXPECT_EQ(s.touches0, physics.Side(0).touches);
        EXPECT_EQ(s.touches1, physics.Side(1).touches);
        EXPECT_EQ(s.score0, side0->score);
        EXPECT_EQ(s.score1, side1->score);
    }
    EXPECT_EQ(RALLY_WALK_BACK_1, physics.GetRallyState()); // side 0 served: side 1 serves next
}

TEST_F(CourtTest, ServePassesAfterEveryPointAndPlayersWalkBack)
{
    Step();
    ASSERT_EQ(RALLY_SERVE_0, physics.GetRallyState());
    physics.SetRallyState(RALLY_PLAY); // server 0
    physics.Side(0).x = 300.0f;
    physics.Side(1).x = 500.0f;
    physics.Ball().x = 100.0f;
    physics.Ball().y = 33.0f;
    physics.Ball().vy = -1.0f;
    Step(); // side 0 lost its own serve: side 1 scores, side 1 serves next
    EXPECT_EQ(1, side1->score);
    EXPECT_EQ(RALLY_WALK_BACK_1, physics.GetRallyState());
    int steps = 0;
    while (physics.GetRallyState() == RALLY_WALK_BACK_1 && steps < 500)
    {
        physics.Press(0, GAME_KEY_JUMP); // keys do nothing while walking back
        Step();
        ++steps;
        if (physics.GetRallyState() == RALLY_WALK_BACK_1)
        {
            EXPECT_EQ(600, physics.GetBallX());
            EXPECT_EQ(350, physics.GetBallY());
        }
    }
    ASSERT_EQ(RALLY_SERVE_1, physics.GetRallyState());
    EXPECT_NEAR(200.0f, physics.Side(0).x, 4.0f);
    EXPECT_NEAR(600.0f, physics.Side(1).x, 4.0f);
    EXPECT_EQ(50.0f, physics.Side(0).y);
    EXPECT_EQ(0.0f, physics.Ball().vx);

    // Side 1 serves and side 0's keys are cleared: it only coasts on its speed.
    const float x0 = physics.Side(0).x, vx0 = physics.Side(0).vx;
    physics.Press(0, GAME_KEY_RIGHT);
    Step();
    EXPECT_FLOAT_EQ(x0 + vx0, physics.Side(0).x);
    EXPECT_EQ(2, physics.GetServer());
    // Side 1 wins its serve (the ball falls on side 0's half): the serve still passes.
    physics.SetRallyState(RALLY_PLAY);
    physics.Ball().x = 100.0f;
    physics.Ball().y = 33.0f;
    physics.Ball().vy = -1.0f;
    Step();
    EXPECT_EQ(2, side1->score);
    EXPECT_EQ(RALLY_WALK_BACK_0, physics.GetRallyState());
}

TEST_F(CourtTest, DuringSideZerosServeSideOneStandsStill)
{
    Step();
    for (int i = 0; i < 20; ++i)
    {
        physics.Press(1, GAME_KEY_LEFT);
        physics.Press(1, GAME_KEY_JUMP);
        Step();
    }
    EXPECT_EQ(600.0f, physics.Side(1).x);
    EXPECT_EQ(50.0f, physics.Side(1).y);
}

TEST_F(CourtTest, ScreenCoordinatesFlipOnceAndTruncate)
{
    Rally(123.9f, 32.0f, 0.0f, 0.0f);
    EXPECT_EQ(123, physics.GetBallX());
    EXPECT_EQ(568, physics.GetBallY()); // 600 - 32
    physics.Side(1).y = 225.9f;
    EXPECT_EQ(374, physics.GetSide1Y()); // trunc(374.1)
}
