/*
 * Runs the silent back-end, alone and under an engine with sound off, against a clock the tests
 * set by hand. ClockSeam installs that clock and puts the former one back at the end of the scope;
 * in between, assigning fakeNow moves the time that GetLevel sees.
 */
#include "magazine/music/program_clock.h"
#include "magazine/music/music_engine.h"
#include "magazine/music/music_none.h"

#include "sound_tree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
uint32_t fakeNow = 0;
uint32_t FakeClock()
{
    return fakeNow;
}

struct ClockSeam
{
    ClockSeam() { previous = zvSetProgramClockSource(FakeClock); }
    ~ClockSeam() { zvSetProgramClockSource(previous); }
    zvProgramClockSource previous;
};
} // namespace

TEST(MusicNone, LevelFollowsTheClock)
{
    ClockSeam seam;
    c_MUSIC_NONE none;
    struct Case
    {
        uint32_t ms;
        float level;
    } cases[] = {{0, 0.0f}, {1571, 1.0f}, {3142, 0.0f}, {4712, 1.0f}, {500, 0.4794f}, {4000000000u, 0.0f}};
    for (const Case& c : cases)
    {
        fakeNow = c.ms;
        float expected = static_cast<float>(std::fabs(std::sin(c.ms * 0.001)));
        EXPECT_NEAR(expected, none.GetLevel(), 1e-6f) << c.ms;
        // The 0.0f in the 4000000000 ms row is not compared; that row is held to the formula
        // alone.
        if (c.ms < 10000)
        {
            EXPECT_NEAR(c.level, none.GetLevel(), 1e-3f) << c.ms;
        }
    }
}

TEST(MusicNone, EngineWithSoundOffAcceptsEverythingAndNeverAdvances)
{
    SoundTree tree;
    ClockSeam seam;
    c_MUSIC_ENGINE engine(0, 1);
    engine.PlayIndex(0);
    EXPECT_STREQ("orvel_theme.xm", engine.GetCurrentName());
    engine.Play("no such file.mp3", 1);
    engine.Pause();
    engine.Resume();
    engine.PlayGameSample(4);
    engine.SetAutoAdvance(1);
    // Auto-advance is on, yet five updates must leave the name of the missing file current.
    for (int i = 0; i < 5; ++i)
        engine.Update(i);
    EXPECT_STREQ("no such file.mp3", engine.GetCurrentName());
    fakeNow = 1571;
    EXPECT_NEAR(1.0f, engine.GetLevel(), 1e-3f);
}
