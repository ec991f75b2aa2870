#include "support/display_hold.h"

#include <X11/Xlib.h>

#include <cstdlib>

void HoldDisplayOpen()
{
    static Display* held = nullptr; // closed by the process's end, after every test's own
    const char* name = std::getenv("DISPLAY");
    if (!held && name && *name)
        held = XOpenDisplay(nullptr);
}
