// The program's clock: monotonic milliseconds, replaceable in tests.
// Main thread only (the source pointer is not guarded).
#pragma once

#include <cstdint>

// Milliseconds from an arbitrary start; wraps around after 2^32 ms.
uint32_t zvClockMs(void);

// Replaces the clock with `source` (NULL restores the monotonic clock); returns the previous one.
using zvClockSource = uint32_t (*)(void);
zvClockSource zvSetClockSource(zvClockSource source);
