// X fixtures of the demo engine's tests: key presses sent to this process's own windows (the
// engine marks its windows with _NET_WM_PID), so tests running side by side on one display never
// press each other's keys.
#pragma once

#include "kestra.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

// A display connection for looking at other windows: windows of other test programs may vanish
// between two requests, so X errors are ignored (Xlib would otherwise end the program).
inline Display* OpenTestDisplay()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
}

inline bool OwnedByThisProcess(Display* dpy, Window w)
{
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool mine = false;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", True), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        mine = *reinterpret_cast<long*>(data) == (long)getpid();
    if (data)
        XFree(data);
    return mine;
}

// Sends `ev` (its window filled in here) to this process's top-level window titled `title`.
inline void SendToOwnWindow(const char* title, XEvent ev, long mask)
{
    Display* dpy = OpenTestDisplay();
    ASSERT_NE(nullptr, dpy);
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, root, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i)
    {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name && std::string(name) == title &&
            OwnedByThisProcess(dpy, children[i]))
        {
            ev.xany.window = children[i];
            XSendEvent(dpy, children[i], True, mask, &ev);
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    XCloseDisplay(dpy);
}

// A press of `key` for this process's window titled `title`.
inline void PressKey(const char* title, KeySym key)
{
    Display* dpy = OpenTestDisplay();
    ASSERT_NE(nullptr, dpy);
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = XKeysymToKeycode(dpy, key);
    XCloseDisplay(dpy);
    SendToOwnWindow(title, ev, KeyPressMask);
}

// A frame procedure for the main loop: presses Escape for this process's window titled
// `escapeTitle` in its second frame, and ends the loop itself after 5000 frames, so a test whose
// Escape never arrives fails instead of hanging.
inline const char* escapeTitle = "";
inline int escapeFrames = 0;
inline void PressEscapeInFrameTwo()
{
    if (++escapeFrames == 2)
        PressKey(escapeTitle, XK_Escape);
    if (escapeFrames > 5000)
        KESTRA_SafeExit();
}
