// The computer player of side 1: it earns its points against a player who only serves, and with
// the flag off side 1 is left to its keys.
#include "physics_fixture.h"

namespace
{
// Side 0 serves over the net (jumping while walking right) and otherwise stands still.
void ServeOnly(c_GAME_PHYSICS& physics)
{
    if (physics.GetRallyState() == RALLY_SERVE_0)
    {
        physics.Press(0, GAME_KEY_RIGHT);
        physics.Press(0, GAME_KEY_JUMP);
    }
}

struct Match
{
    int steps = 0;
    int returned = 0; // points of side 0's serves won after the ball came back over the net
    int side0Serves = 0, side1Serves = 0;
};
} // namespace

class ComputerTest : public CourtTest
{
  protected:
    Match Play(int computer, int maxSteps)
    {
        Match m;
        int score0 = 0, score1 = 0, backOver = 0;
        for (; m.steps < maxSteps && side0->score < 16 && side1->score < 16; ++m.steps)
        {
            ServeOnly(physics);
            const float before = physics.Ball().x;
            Step(computer);
            if (physics.GetRallyState() == RALLY_PLAY && before >= 400.0f && physics.Ball().x < 400.0f)
                backOver = 1;
            if (side0->score == score0 && side1->score == score1)
                continue;
            (physics.GetServer() == 0 ? m.side0Serves : m.side1Serves)++;
            if (physics.GetServer() == 0 && side1->score > score1 && backOver)
                ++m.returned;
            score0 = side0->score;
            score1 = side1->score;
            backOver = 0;
        }
        return m;
    }
};

TEST_F(ComputerTest, WinsTheMatchAgainstAPlayerWhoOnlyServes)
{
    const Match m = Play(1, 100000);
    EXPECT_EQ(0, side0->score);
    EXPECT_EQ(16, side1->score);
    // Serves alternate, so half the points came from side 0's serves, each one sent back over.
    EXPECT_EQ(8, m.side0Serves);
    EXPECT_EQ(8, m.side1Serves);
    EXPECT_EQ(8, m.returned);
    EXPECT_LT(m.steps, 100000);
}

TEST_F(ComputerTest, WithTheFlagOffSideOneOnlyFollowsItsKeys)
{
    const Match m = Play(0, 20000);
    // Side 0's serve falls on side 1's half; side 1 then never serves, standing at its start.
    EXPECT_EQ(1, side0->score);
    EXPECT_EQ(0, side1->score);
    EXPECT_EQ(RALLY_SERVE_1, physics.GetRallyState());
    EXPECT_EQ(600, physics.GetSide1X());
    EXPECT_EQ(550, physics.GetSide1Y());
    EXPECT_EQ(20000, m.steps);
}

TEST_F(ComputerTest, KeysOfSideOneGoThroughTheSameRules)
{
    // During side 0's serve the computer's keys are cleared like a person's.
    Step(1);
    ASSERT_EQ(RALLY_SERVE_0, physics.GetRallyState());
    for (int i = 0; i < 50; ++i)
        Step(1);
    EXPECT_EQ(600, physics.GetSide1X());
    EXPECT_EQ(550, physics.GetSide1Y());
    // On its own serve it jumps (its jump sample) and serves leftwards.
    physics.SetRallyState(RALLY_SERVE_1);
    physics.Ball().x = 600.0f;
    physics.Ball().y = 250.0f;
    owner.samples.clear();
    int steps = 0;
    while (physics.GetRallyState() == RALLY_SERVE_1 && steps < 100)
    {
        Step(1);
        ++steps;
    }
    ASSERT_EQ(RALLY_PLAY, physics.GetRallyState());
    EXPECT_EQ(std::vector<int>{GAME_SAMPLE_JUMP_P2}, owner.samples);
    EXPECT_LT(physics.Ball().vx, 0.0f);
    EXPECT_EQ(2, physics.GetServer());
}
