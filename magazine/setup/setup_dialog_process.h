// The setup dialog in a helper process of the program. GTK, its theme, its fonts and the GL probe
// GDK makes when it opens the display stay resident in a process for as long as it runs, though
// the dialog is done before the magazine's window opens; in a helper they end with the dialog.
// Called from the program's one thread, before the SDL window or any other thread exists.
#pragma once

#include "magazine/setup/engine_setup.h"

// RunSetupDialog's contract, the dialog run in a forked child whose window names this process as
// its owner. A fatal error in the child (no display) has been reported there: this process then
// ends with the child's exit status. A child that ends without an answer is fatal. When no child
// can be made, the dialog runs in this process.
int RunSetupDialogApart(c_PROGRAM_SETUP* setup, int* saveRequested);
