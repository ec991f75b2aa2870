// The frame timer: integer clock ticks and an integer tick frequency, so frame counts are exact
// (KESTRA_ResetTimer(250) followed at once by KESTRA_GetTimer gives 250). The clock is the
// monotonic clock in nanoseconds unless a host installs its own (tests step it by hand).
#include "kestra_local.h"

#include <ctime>

c_KESTRA_TIMER kestraTimer;

namespace
{
KestraClock hostClock = nullptr;
void* clockUser = nullptr;
int64_t clockFrequency = 1000000000;

int64_t ElapsedFrames(int64_t ticks)
{
    return (int64_t)((__int128)ticks * kestraTimer.fps / kestraTimer.frequency);
}
} // namespace

int64_t KestraClockNow(void)
{
    if (hostClock)
        return (int64_t)hostClock(clockUser);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void KestraTimerQueryFrequency(void)
{
    kestraTimer.frequency = clockFrequency;
}

void KESTRA_SetClock(KestraClock newClock, void* user, uint64_t ticksPerSecond)
{
    hostClock = newClock;
    clockUser = user;
    clockFrequency = newClock && ticksPerSecond > 0 ? (int64_t)ticksPerSecond : 1000000000;
    kestraTimer.frequency = clockFrequency;
}

void KESTRA_StartTimer(void)
{
    kestraTimer.startCounter = kestraTimer.frameBaseCounter = KestraClockNow();
}

void KESTRA_ResetTimer(void)
{
    kestraTimer.frameBaseCounter = KestraClockNow();
}

void KESTRA_ResetTimer(unsigned long frame)
{
    // Rounded up, so the frame count right after the reset is `frame` and not one less.
    __int128 ticks = ((__int128)frame * kestraTimer.frequency + kestraTimer.fps - 1) / kestraTimer.fps;
    kestraTimer.frameBaseCounter = KestraClockNow() - (int64_t)ticks;
}

unsigned long KESTRA_GetTimer(void)
{
    int64_t frames = ElapsedFrames(KestraClockNow() - kestraTimer.frameBaseCounter);
    return frames > 0 ? (unsigned long)frames : 0;
}

void KESTRA_SetFPS(int fps)
{
    if (fps > 0)
        kestraTimer.fps = fps;
}

float KESTRA_GetElapsedTime(void)
{
    return (float)((double)(KestraClockNow() - kestraTimer.startCounter) / (double)kestraTimer.frequency);
}
