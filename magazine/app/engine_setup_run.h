// RunEngineSetup: the defaults, "Orvel.cfg", the setup dialog, then the save when "Save setup" was
// pressed during the dialog (a failed save is shown in a message box). The dialog runs in a helper
// process (setup_dialog_process.h). 1 when the run goes on.
#pragma once

#include "magazine/setup/engine_setup.h"

int RunEngineSetup(c_PROGRAM_SETUP* setup);
