// The engine's own message box on a display: it shows its caption and text with an OK button and
// is closed by Enter, Escape or a click on OK. The box runs on a thread of the test; the box tells
// the test its window once it is drawn, the test answers it and then always closes it the window
// manager's way, and the box reports which of the two closed it. Nothing waits on a clock.
#include "kestra_fixtures.h"
#include "kestra_gl_fixtures.h"
#include "kestra_local.h"
#include "kestra_x11_fixtures.h"

#include <X11/Xutil.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
void Send(Display* dpy, Window w, XEvent ev, long mask)
{
    ev.xany.window = w;
    XSendEvent(dpy, w, True, mask, &ev);
    XFlush(dpy);
}

// The box's window, or the end of a box that never showed.
struct c_BOX_SIGHTING
{
    std::mutex lock;
    std::condition_variable changed;
    Window window = 0;
    bool ended = false;

    static void Shown(void* user, unsigned long w)
    {
        auto* s = static_cast<c_BOX_SIGHTING*>(user);
        std::lock_guard<std::mutex> hold(s->lock);
        s->window = (Window)w;
        s->changed.notify_all();
    }
    void End()
    {
        std::lock_guard<std::mutex> hold(lock);
        ended = true;
        changed.notify_all();
    }
    Window Wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return window != 0 || ended; });
        return window;
    }
};

// Shows a box on a thread, answers it with `answer`, then closes it the window manager's way;
// the result tells how the box was closed (KESTRA_BOX_ANSWERED when the answer closed it).
template <class Answer> int Answered(const char* text, Answer answer, const char* screenshot = nullptr)
{
    c_BOX_SIGHTING sighting;
    int closedBy = KESTRA_BOX_NOT_SHOWN;
    std::thread box(
        [&]
        {
            closedBy = KestraShowMessageBox(KESTRA_CAPTION, text, c_BOX_SIGHTING::Shown, &sighting);
            sighting.End();
        });
    Window w = sighting.Wait();
    Display* dpy = OpenTestDisplay();
    if (w && dpy)
    {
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
        // Events from one connection arrive in order: this close comes after the answer. The box
        // may be gone already (X errors are ignored on this connection).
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
    return closedBy;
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
    EXPECT_EQ(KESTRA_BOX_ANSWERED,
              Answered(
                  "Scene System: Object not found: Camera09",
                  [](Display* d, Window w, int, int) { Key(d, w, XK_Return); }, "message_box.png"));
    EXPECT_EQ(KESTRA_BOX_ANSWERED, Answered("File System: Can`t open data file: Kestra.dna",
                                            [](Display* d, Window w, int, int) { Key(d, w, XK_Escape); }));
    // The OK button sits centred above the bottom margin: 80 x 26 pixels, 16 from the bottom.
    EXPECT_EQ(KESTRA_BOX_ANSWERED, Answered("Screen System: Window creation error",
                                            [](Display* d, Window w, int width, int height)
                                            {
                                                Click(d, w, 5, 5); // outside OK: the box stays
                                                Click(d, w, width / 2, height - 16 - 13);
                                            }));
}

TEST(KestraMessageBox, AClickBesideOkOrAnotherKeyLeavesItOpen)
{
    EXPECT_EQ(KESTRA_BOX_CLOSED, Answered("Sound System: Can't play the music file",
                                          [&](Display* d, Window w, int, int)
                                          {
                                              Click(d, w, 2, 2);
                                              Key(d, w, XK_space);
                                          }))
        << "it stays open until the window manager closes it";
}
