// The heap trimmer's schedule: the first frame starts the interval, a trim comes on the first frame
// at least one interval after the last, never twice within one.
#include "magazine/app/heap_trimmer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(HeapTrimmer, TrimsOnceAnIntervalCountedFromTheFirstFrame)
{
    constexpr unsigned long I = HEAP_TRIM_INTERVAL_MS;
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
