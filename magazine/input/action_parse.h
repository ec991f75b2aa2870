// Link action strings to event records: "ART:", "EXE:", "MSX:", "PIX:" and "EVENT:n[:argument]".
#pragma once

#include "magazine/input/action.h"

// The zero-filled record for `action`; NULL and any other string give event 0. A malformed
// "EVENT:" string is fatal. An argument longer than 1023 characters is cut there with a warning.
c_ACTION ParseActionString(const char* action);
