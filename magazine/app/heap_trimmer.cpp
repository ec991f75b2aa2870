#include "magazine/app/heap_trimmer.h"

#include <malloc.h>
#include <utility>

void ReleaseFreeHeapPages()
{
    malloc_trim(0);
}

c_HEAP_TRIMMER::c_HEAP_TRIMMER(std::function<void()> trim_) : trim(std::move(trim_)) {}

void c_HEAP_TRIMMER::Frame(unsigned long nowMs)
{
    // A clock that went back (SDL's 32-bit ticks wrap after 49.7 days) starts the interval again,
    // as the first frame does; the difference never overflows near the top of the type.
    if (!started || nowMs < lastMs)
    {
        started = true;
        lastMs = nowMs;
        return;
    }
    if (nowMs - lastMs < HEAP_TRIM_INTERVAL_MS)
        return;
    lastMs = nowMs;
    trim();
}
