// Time arithmetic on 32-bit millisecond clocks: SDL's ticks and every time taken from them (the
// program's times since the end of loading, the renderer's frame time). Such a clock wraps to 0
// after 2^32 ms (49.7 days); differences taken modulo 2^32 stay right across the wrap, where a
// plain comparison of the two times, a wider unsigned type or a signed int does not.
#pragma once

#include <cstdint>

// Milliseconds from `then` to `now`, `then` being no later than `now`; right for any span below
// 2^32 ms. Wider arguments are cut to the clock's 32 bits first.
constexpr uint32_t zvMsSince(uint32_t then, uint32_t now)
{
    return now - then;
}

// Milliseconds from `from` to `to`, negative when `to` comes first; right while the two lie within
// 2^31 ms (24.8 days) of each other, whichever side of a wrap they are on.
constexpr int32_t zvMsBetween(uint32_t from, uint32_t to)
{
    return static_cast<int32_t>(to - from);
}

// The time `ms` after `time`, wrapping as the clock does.
constexpr uint32_t zvMsAfter(uint32_t time, uint32_t ms)
{
    return time + ms;
}
