// The setup dialog as a GTK 3 window over c_SETUP_DIALOG_MODEL: the controls of
// SETUP_DIALOG_CONTROLS at their places (dialog units to pixels as the classic 8-point dialog
// font gives them), the picture below them, "Go!" the default button, Escape and the close box as
// cancel, Browse through GtkFileChooserDialog. Runs its own main loop until the dialog closes.
// GTK is initialised here on first use without touching the "C" numeric locale. The program's
// one thread, before the SDL window exists.
#pragma once

#include "magazine/setup/engine_setup.h"

#include <sys/types.h>

// Runs the dialog over `setup`; 1 when closed with "Go!", else 0. *saveRequested tells whether
// "Save setup" was pressed. No display is fatal. A non-zero `ownerPid` is the process the window
// names as its owner (_NET_WM_PID) in place of this one: the program's, when a helper process of
// it shows the dialog.
int RunSetupDialog(c_PROGRAM_SETUP* setup, int* saveRequested, pid_t ownerPid = 0);
// A modal message box over the dialog's place (the save failure after the dialog closed).
void ShowSetupMessage(const char* text);
