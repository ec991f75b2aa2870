// setup_dialog_run: the start-up's setup step alone (defaults, "Orvel.cfg", the GTK dialog, the
// save) in the working directory; prints "go=<0|1>" and exits with 0. Given a file, it also writes
// there whether this process has a GTK display open after the step ("gtk=<0|1>"). Driven by the
// GTK test.
#include "magazine/app/engine_setup_run.h"

#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv)
{
    c_PROGRAM_SETUP setup;
    const int go = RunEngineSetup(&setup);
    std::printf("go=%d\n", go);
    std::fflush(stdout);
    if (argc > 1)
    {
        FILE* report = std::fopen(argv[1], "w");
        if (!report)
            return 1;
        std::fprintf(report, "gtk=%d\n", gdk_display_get_default() != nullptr ? 1 : 0);
        std::fclose(report);
    }
    return 0;
}
