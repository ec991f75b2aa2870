// The setup the sample issue ships in "Orvel.cfg" at the tree's root, which the setup dialog
// shows first: the defaults with the panel ambient scene on, so a first run shows the backdrop.
// Sound stays off (a machine without a sound device ends a run with it on), and so do the intro
// and the outro.
#pragma once

#include "magazine/setup/engine_setup.h"

c_PROGRAM_SETUP zvSampleSetup();
