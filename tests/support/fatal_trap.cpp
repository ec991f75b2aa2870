/*
 * Counts live traps, so that only the outermost installs the throwing handler and, on its end,
 * restores the previous one.
 */
#include "support/fatal_trap.h"

#include "hubrik.h"

namespace
{
zvFatalHandler g_previous = nullptr;
int g_depth = 0;

void ThrowFatal(const char* message, const char* file, int line)
{
    throw ZvFatal(message, file ? file : "", line);
}
} // namespace

FatalTrap::FatalTrap()
{
    if (g_depth++ == 0)
        g_previous = zvSetFatalHandler(ThrowFatal);
}

FatalTrap::~FatalTrap()
{
    if (--g_depth == 0)
        zvSetFatalHandler(g_previous);
}
