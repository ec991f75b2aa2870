/*
 * Reads the process's mapped size in pages from /proc, converts it to bytes and sets the address
 * space limit extraBytes above it.
 */
#include "support/address_space_limit.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_TEST_ASAN 1
#endif
#endif

bool LimitAddressSpace(size_t extraBytes)
{
#ifdef ZV_TEST_ASAN
    (void)extraBytes;
    return false;
#else
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return false;
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + extraBytes;
    // The hard limit drops too, so an unprivileged process cannot raise it again; hence the use in
    // a child.
    const rlimit bound = {limit, limit};
    return ::setrlimit(RLIMIT_AS, &bound) == 0;
#endif
}
