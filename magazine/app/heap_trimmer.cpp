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
    if (!started)
    {
        started = true;
        lastMs = nowMs;
        return;
    }
    if (nowMs < lastMs + HEAP_TRIM_INTERVAL_MS)
        return;
    lastMs = nowMs;
    trim();
}
