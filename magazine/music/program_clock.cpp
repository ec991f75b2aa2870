// Monotonic clock in milliseconds from std::chrono::steady_clock, with a test seam.
#include "magazine/music/program_clock.h"

#include <chrono>

namespace
{
uint32_t SteadyMs()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits of the count, which is what makes the clock wrap. An unsigned
    // difference of two readings stays right across one wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

zvProgramClockSource current = nullptr;
} // namespace

uint32_t zvProgramClockMs(void)
{
    return current ? current() : SteadyMs();
}

zvProgramClockSource zvSetProgramClockSource(zvProgramClockSource source)
{
    zvProgramClockSource previous = current;
    current = source;
    return previous;
}
