// The frame timer against a clock the test steps: exact frame counts at any tick frequency.
#include "kestra_fixtures.h"
#include "kestra_local.h"

// Steps a ManualClock by hand and checks the frame KESTRA_GetTimer works out from its ticks,
// rounded down. Each test makes the clock before it initializes and starts the timer, then sets a
// rate or resets to a frame. A reset must survive rounding: at 1000 ticks a second and 30 fps,
// frame 1 lies 33.33 ticks in, and an offset of 33 would read back as 0.99, frame 0.
TEST(c_KESTRA_TIMER, ResetToAFrameReadsThatFrameAtOnceAtAnyFrequency)
{
    const uint64_t frequencies[] = {30, 1000, 3579545, 1000000000, 44100};
    const unsigned long frames[] = {0, 1, 115, 250, 370, 1000000};
    for (uint64_t f : frequencies)
        for (unsigned long frame : frames)
        {
            ManualClock clock(f, 123456);
            KESTRA_InitializeKestra(KESTRA_INIT_TIMER);
            KESTRA_StartTimer();
            KESTRA_ResetTimer(frame);
            EXPECT_EQ(frame, KESTRA_GetTimer()) << "frequency " << f;
            clock.ticks += f; // one second
            EXPECT_EQ(frame + 30, KESTRA_GetTimer()) << "frequency " << f;
        }
}

TEST(c_KESTRA_TIMER, CountsFramesAtTheRateSetAndRefusesRatesOfZeroOrLess)
{
    ManualClock clock(1000);
    KESTRA_InitializeKestra(KESTRA_INIT_TIMER);
    KESTRA_StartTimer();
    KESTRA_SetFPS(60);
    clock.ticks = 500;
    EXPECT_EQ(30u, KESTRA_GetTimer());
    KESTRA_SetFPS(0);
    KESTRA_SetFPS(-5);
    EXPECT_EQ(30u, KESTRA_GetTimer()) << "a rate of 0 or less must leave the rate as it was";
    KESTRA_ResetTimer();
    EXPECT_EQ(0u, KESTRA_GetTimer());
    clock.ticks += 16; // 0.96 of a frame at 60 fps
    EXPECT_EQ(0u, KESTRA_GetTimer());
    clock.ticks += 1;
    EXPECT_EQ(1u, KESTRA_GetTimer());
    // 500 + 16 + 1 ticks at 1000 a second: elapsed time runs on through the reset.
    EXPECT_FLOAT_EQ(0.517f, KESTRA_GetElapsedTime());
    // The rate outlives this test, and the others count on 30.
    KESTRA_SetFPS(30);
}

TEST(c_KESTRA_TIMER, AResetBeforeTheClocksZeroStillCountsFromThatFrame)
{
    ManualClock clock(30, 0);
    KESTRA_InitializeKestra(KESTRA_INIT_TIMER);
    KESTRA_StartTimer();
    KESTRA_ResetTimer(250); // frame 0 lies 250 ticks before the clock's zero
    EXPECT_EQ(250u, KESTRA_GetTimer());
    clock.ticks = 30;
    EXPECT_EQ(280u, KESTRA_GetTimer());
}
