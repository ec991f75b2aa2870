// The counting layer over glibc's allocator: each entry point forwards to glibc's own (__libc_*)
// and adds or takes away the usable size of the block, keeping the peak since the last reset.
#include "support/heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <unistd.h>

extern "C" {
// Calling these names instead of malloc and free keeps the replacements below from calling
// themselves.
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace
{
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};
std::atomic<long long> base{0}; // in use at the last reset

// A failed exchange reloads seen with the current peak, so the loop ends as soon as another thread
// has stored a value at least as high, and a higher peak is not overwritten.
void Count(void* p)
{
    if (!p)
        return;
    const long long now = inUse += (long long)malloc_usable_size(p);
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed))
    {
    }
}

void Uncount(void* p)
{
    if (p)
        inUse -= (long long)malloc_usable_size(p);
}
} // namespace

long long HeapInUse()
{
    return inUse.load();
}

void HeapPeakReset()
{
    base = inUse.load();
    peak = base.load();
}

long long HeapPeakSinceReset()
{
    return peak.load() - base.load();
}

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    Count(p);
    return p;
}

void free(void* p)
{
    // The size must be read while the block is still allocated, hence before the free.
    Uncount(p);
    __libc_free(p);
}

void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    Count(p);
    return p;
}

void* realloc(void* p, size_t n)
{
    const long long before = p ? (long long)malloc_usable_size(p) : 0;
    void* q = __libc_realloc(p, n);
    // A null result with nonzero n means failure: the old block is still live and stays counted.
    if (q || n == 0)
        inUse -= before;
    Count(q);
    return q;
}

void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    Count(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t n)
{
    // memalign already counts the block; counting here would add it twice.
    return memalign(alignment, n);
}

int posix_memalign(void** out, size_t alignment, size_t n)
{
    // With 8-byte pointers, 24 passes the first test but is no power of two, so it gets EINVAL.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t n)
{
    return memalign(size_t(sysconf(_SC_PAGESIZE)), n);
}

void* pvalloc(size_t n)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return memalign(page, (n + page - 1) / page * page);
}
}
