// A memory bound for a test that runs in a child process (a death test): the child caps its own
// address space, so a reader that allocates what a hostile header claims fails there at once.
#pragma once

#include <cstddef>

// Caps the process's address space (RLIMIT_AS) at what it maps now plus `extraBytes`. Returns
// false, changing nothing, in a build with AddressSanitizer, whose shadow memory needs terabytes of
// address space; the caller then checks the rest without the bound.
bool LimitAddressSpace(size_t extraBytes);
