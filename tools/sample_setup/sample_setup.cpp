/*
 * Starts from the engine's defaults, then overrides two fields, so the order matters.
 */
#include "sample_setup.h"

#include <cstdio>

c_PROGRAM_SETUP zvSampleSetup()
{
    c_PROGRAM_SETUP setup;
    SetupDefaults(&setup);
    setup.Setup.UseAmbientScene = 1;
    std::snprintf(setup.AmbientScript, sizeof setup.AmbientScript, "%s", SETUP_DEFAULT_AMBIENT);
    return setup;
}
