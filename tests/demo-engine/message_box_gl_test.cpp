// The engine's own message box on a display: it shows its caption and text with an OK button and
// is closed by Enter, Escape or a click on OK. The box runs on a thread of the test while the
// test finds it (by its caption and this process's id) and answers it.
#include "kestra_fixtures.h"
#include "kestra_gl_fixtures.h"
#include "kestra_local.h"
#include "kestra_x11_fixtures.h"

#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// This process's window titled `title`, waiting up to about five seconds for it to be mapped.
Window FindMapped(Display* dpy, const char* title)
{
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        Window root = DefaultRootWindow(dpy), parent, *children = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(dpy, root, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i)
        {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(dpy, children[i], &name) && name && std::string(name) == title &&
                OwnedByThisProcess(dpy, children[i]) && XGetWindowAttributes(dpy, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
        if (found)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

void Send(Display* dpy, Window w, XEvent ev, long mask)
{
    ev.xany.window = w;
    XSendEvent(dpy, w, True, mask, &ev);
    XFlush(dpy);
}

// Shows a box on a thread, answers it with `answer` and tells whether the box closed.
template <class Answer>
bool Answered(const char* text, Answer answer, const char* screenshot = nullptr, int waitMs = 5000)
{
    std::atomic<bool> closed{false};
    std::thread box(
        [&]
        {
            KestraShowMessageBox(KESTRA_CAPTION, text);
            closed = true;
        });
    Display* dpy = OpenTestDisplay();
    Window w = dpy ? FindMapped(dpy, KESTRA_CAPTION) : 0;
    if (w)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let it draw
        XWindowAttributes a;
        XGetWindowAttributes(dpy, w, &a);
        if (screenshot)
            if (XImage* img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap))
            {
                SaveFrame(zvPaintImage(a.width, a.height,
                                       [&](int x, int y)
                                       { return (uint32_t)XGetPixel(img, x, y) & 0xFFFFFF; }),
                          screenshot);
                XDestroyImage(img);
            }
        answer(dpy, w, a.width, a.height);
    }
    for (int i = 0; i < waitMs / 10 && !closed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool answeredClosed = closed;
    if (!closed && w) // never leave the thread blocked: close it through the window manager's way
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.format = 32;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        Send(dpy, w, ev, NoEventMask);
    }
    box.join();
    if (dpy)
        XCloseDisplay(dpy);
    return w && answeredClosed;
}

void Key(Display* dpy, Window w, KeySym key)
{
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = XKeysymToKeycode(dpy, key);
    Send(dpy, w, ev, KeyPressMask);
}

void Click(Display* dpy, Window w, int x, int y)
{
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.button = Button1;
    ev.xbutton.same_screen = True;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    Send(dpy, w, ev, ButtonPressMask);
}
} // namespace

TEST(KestraMessageBox, EnterEscapeOrAClickOnOkCloseIt)
{
    EXPECT_TRUE(Answered(
        "Scene System: Object not found: Camera09",
        [](Display* d, Window w, int, int) { Key(d, w, XK_Return); }, "message_box.png"));
    EXPECT_TRUE(Answered("File System: Can`t open data file: Kestra.dna",
                         [](Display* d, Window w, int, int) { Key(d, w, XK_Escape); }));
    // The OK button sits centred above the bottom margin: 80 x 26 pixels, 16 from the bottom.
    EXPECT_TRUE(Answered("Screen System: Window creation error",
                         [](Display* d, Window w, int width, int height)
                         {
                             Click(d, w, 5, 5); // outside OK: the box stays
                             Click(d, w, width / 2, height - 16 - 13);
                         }));
}

TEST(KestraMessageBox, AClickBesideOkLeavesItOpen)
{
    std::atomic<bool> stayed{false};
    EXPECT_FALSE(Answered(
        "Sound System: Can't play the music file",
        [&](Display* d, Window w, int, int)
        {
            Click(d, w, 2, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stayed = true;
        },
        nullptr, 500))
        << "it must stay open until the test closes it the window manager's way";
    EXPECT_TRUE(stayed);
}
