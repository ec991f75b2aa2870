/*
 * Fills the caller's setup in place, step by step, and returns the dialog's answer.
 */
#include "magazine/app/engine_setup_run.h"

#include "magazine/setup/setup_dialog_gtk.h"
#include "magazine/setup/setup_dialog_process.h"

int RunEngineSetup(c_PROGRAM_SETUP* setup)
{
    SetupDefaults(setup);
    LoadSetup(setup);
    int save = 0;
    const int go = RunSetupDialogApart(setup, &save);
    // Does not depend on go: a requested save is made even when the run is called off.
    if (save && !SaveSetup(*setup))
        ShowSetupMessage("Cannot write \"Orvel.cfg\": the setup is not saved !");
    return go;
}
