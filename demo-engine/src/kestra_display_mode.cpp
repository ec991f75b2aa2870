// Full-screen display modes through XRandR. The mode in force before the change is kept and put
// back by KestraRestoreDisplayMode, which the window's close, every failure after the change, an
// exit hook and the fatal-signal hooks call, so a user's desktop never stays at another size.
// The change uses a display connection of its own, so the restore works whatever state the main
// window is in.
#include "kestra_local.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <csignal>
#include <cstdlib>

namespace
{
struct c_MODE_STATE
{
    Display* display = nullptr; // open while a change is in force
    SizeID savedSize = 0;
    Rotation savedRotation = RR_Rotate_0;
    bool hooksInstalled = false;
} mode;

const int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void OnSignal(int sig)
{
    KestraRestoreDisplayMode();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void InstallHooks()
{
    if (mode.hooksInstalled)
        return;
    mode.hooksInstalled = true;
    std::atexit(KestraRestoreDisplayMode);
    for (int sig : FATAL_SIGNALS)
    {
        struct sigaction old
        {
        };
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_DFL) // never replace a host's or a test runner's own handler
            std::signal(sig, OnSignal);
    }
}
} // namespace

int KestraChangeDisplayMode(int width, int height)
{
    if (mode.display)
        KestraRestoreDisplayMode();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    Window root = DefaultRootWindow(dpy);
    int event, error;
    XRRScreenConfiguration* config =
        XRRQueryExtension(dpy, &event, &error) ? XRRGetScreenInfo(dpy, root) : nullptr;
    if (!config)
    {
        XCloseDisplay(dpy);
        return 0;
    }
    Rotation rotation;
    SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    int wanted = -1;
    for (int i = 0; i < count; ++i)
        if (sizes[i].width == width && sizes[i].height == height)
            wanted = i;
    if (wanted < 0)
    {
        XRRFreeScreenConfigInfo(config);
        XCloseDisplay(dpy);
        return 0;
    }
    if (wanted == current)
    {
        XRRFreeScreenConfigInfo(config);
        XCloseDisplay(dpy);
        return 1; // already that size: nothing to change or to restore
    }
    InstallHooks();
    mode.display = dpy;
    mode.savedSize = current;
    mode.savedRotation = rotation;
    Status status = XRRSetScreenConfig(dpy, config, root, (SizeID)wanted, rotation, CurrentTime);
    XRRFreeScreenConfigInfo(config);
    XSync(dpy, False);
    if (status != Success)
    {
        KestraRestoreDisplayMode();
        return 0;
    }
    return 1;
}

void KestraRestoreDisplayMode(void)
{
    Display* dpy = mode.display;
    if (!dpy)
        return;
    mode.display = nullptr;
    Window root = DefaultRootWindow(dpy);
    if (XRRScreenConfiguration* config = XRRGetScreenInfo(dpy, root))
    {
        XRRSetScreenConfig(dpy, config, root, mode.savedSize, mode.savedRotation, CurrentTime);
        XRRFreeScreenConfigInfo(config);
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

int KestraDisplayModeChanged(void)
{
    return mode.display != nullptr;
}
