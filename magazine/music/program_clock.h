// The program clock: monotonic milliseconds for the program's own timing (today the silent music
// back-end's levels), replaceable in tests. Not the wall clock that the panels show.
// Main thread only (the source pointer is not guarded).
#pragma once

#include <cstdint>

// Milliseconds from an arbitrary start; wraps around after 2^32 ms.
uint32_t zvProgramClockMs(void);

// Replaces the clock with `source` (NULL restores the monotonic clock); returns the previous one.
using zvProgramClockSource = uint32_t (*)(void);
zvProgramClockSource zvSetProgramClockSource(zvProgramClockSource source);
