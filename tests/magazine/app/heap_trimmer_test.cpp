// The heap trimmer's schedule: the first frame starts the interval, a trim comes on the first frame
// at least one interval after the last, never twice within one; a clock that goes back (SDL's
// 32-bit ticks wrap after 49.7 days) starts the interval again, as a first frame does.
#include "magazine/app/heap_trimmer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
TEST(HeapTrimmer, TrimsOnceAnIntervalCountedFromTheFirstFrame)
{
    constexpr unsigned long I = HEAP_TRIM_INTERVAL_MS;
    constexpr unsigned long WRAP = 1ul << 32; // where SDL's ticks start again at 0
    constexpr unsigned long TOP = ULONG_MAX;  // the last value the clock's type holds
    struct
    {
        const char* what;
        std::vector<unsigned long> frames; // frame times, ms
        int trims;
    } const cases[] = {
        {"one frame", {0}, 0},
        {"one frame at a late clock", {10 * I}, 0},
        {"just short of the interval", {0, 1, I - 1}, 0},
        {"exactly the interval", {0, I}, 1},
        {"many frames within the first interval", {0, 10, 20, I / 2, I - 1, I}, 1},
        {"counted from the first frame, not from zero", {5 * I, 6 * I - 1}, 0},
        {"the next interval counts from the trim", {0, I + 7, 2 * I, 2 * I + 6, 2 * I + 7}, 2},
        {"a long stall trims once, not once per missed interval", {0, 10 * I, 10 * I + 1}, 1},
        {"frames at the interval", {0, I, 2 * I, 3 * I, 4 * I}, 4},
        {"a paused clock trims none", {0, 5, 5, 5, 5}, 0},
        {"the 32-bit clock wraps: the interval starts again at the wrap",
         {WRAP - I / 2, WRAP - 1, 3, I + 2, I + 3, 2 * I + 3},
         2},
        {"a trim just before the wrap, then the next interval after it",
         {WRAP - 2 * I, WRAP - I, WRAP - 1, 0, I - 1, I},
         2},
        {"the clock steps back: nothing within an interval of the step",
         {5 * I, 6 * I, 2 * I, 3 * I - 1, 3 * I},
         2},
        {"near the top of the clock's type", {TOP - I / 2, TOP - I / 4, TOP}, 0},
        {"at the top of the clock's type", {TOP - I, TOP}, 1},
    };
    for (const auto& c : cases)
    {
        int trims = 0;
        c_HEAP_TRIMMER trimmer([&] { ++trims; });
        for (unsigned long t : c.frames)
            trimmer.Frame(t);
        EXPECT_EQ(c.trims, trims) << c.what;
    }
}
} // namespace
