/*
 * Creates the shared engine on first use and aborts the process if its mesh or entity pool still
 * holds anything.
 */
#include "fuzz_engine.h"

#include "tests/renderer/engine/headless_services.h"

#include <cstdlib>
#include <cstring>

c_RENDER_ENGINE* FuzzEngine()
{
    static c_HEADLESS_SERVICES services;
    // Initialised once, on the first call; the engine is not deleted here, so its destructor does
    // not run at exit.
    static c_RENDER_ENGINE* engine = []
    {
        c_RENDER_ENGINE* e = new c_RENDER_ENGINE(&services);
        std::strcpy(e->LevelDirectory, "fz/");
        return e;
    }();
    return engine;
}

void FuzzRequireEmptyPools()
{
    c_RENDER_ENGINE* e = FuzzEngine();
    if (e->meshAllocator->AllocatedCount() != 0 || e->entityAllocator->AllocatedCount() != 0)
        std::abort();
}
