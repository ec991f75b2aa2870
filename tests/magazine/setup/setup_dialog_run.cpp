// setup_dialog_run: the start-up's setup step alone (defaults, "Orvel.cfg", the GTK dialog, the
// save) in the working directory; prints "go=<0|1>" and exits with 0. Driven by the GTK test.
#include "magazine/app/engine_setup_run.h"

#include <cstdio>

int main()
{
    c_PROGRAM_SETUP setup;
    const int go = RunEngineSetup(&setup);
    std::printf("go=%d\n", go);
    std::fflush(stdout);
    return 0;
}
