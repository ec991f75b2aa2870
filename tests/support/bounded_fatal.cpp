/*
 * Runs a callback under a FatalTrap and turns its outcome into an exit status: 0 for the expected
 * fatal message, 1 for another, 2 for exhausted memory, 3 for a normal return.
 */
#include "support/bounded_fatal.h"

#include "support/fatal_trap.h"

#include <cstdio>
#include <new>

int BoundedFatalStatus(const std::function<void()>& run, const std::string& expected)
{
    FatalTrap trap;
    try
    {
        run();
        std::fprintf(stderr, "no fatal error, expected [%s]\n", expected.c_str());
        return 3;
    }
    catch (const ZvFatal& e)
    {
        // The whole message must match; containing the expected text is not enough.
        if (expected == e.what())
            return 0;
        std::fprintf(stderr, "fatal [%s] at %s:%d, expected [%s]\n", e.what(), e.file.c_str(), e.line,
                     expected.c_str());
        return 1;
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "out of memory, expected [%s]\n", expected.c_str());
        return 2;
    }
}
