// The engine's main window: an X window with a GLX context (RGBA, 8 bits a channel, 16-bit depth,
// double buffer), optionally full screen over a changed XRandR mode, the main loop and the input
// words. Every failure while the window is being made undoes what was made (the display mode
// first), so a failed call leaves the desktop as it was.
#include "kestra_local.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

// Runs one X11/GLX window whose state sits in a single file-local record, so at most one window
// exists at a time. Creation fills that record step by step, and every failing step goes through
// the same closing routine, which copes with a half-filled record. The main loop then drains X
// events into the input words below, clears the buffers, runs the caller's callback and the
// optional frame hook, and swaps. Closing is requested through a flag that the loop tests, so the
// window is torn down between frames. The font and context helpers work on the same record.
int KESTRA_iMousePos_X = 0;
int KESTRA_iMousePos_Y = 0;
int KESTRA_bMouseBtn_L = 0;
int KESTRA_bMouseBtn_R = 0;
unsigned short KESTRA_wKeyDown = 0;

namespace
{
constexpr int LETTERBOX_BAND = 40; // pixels left black at the bottom and at the top

struct c_WINDOW_STATE
{
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    Cursor blankCursor = 0;
    Atom wmDelete = 0;
    int width = 0, height = 0;
    bool captureInput = false;
    bool closeRequested = false;
    KestraFrameHook frameHook = nullptr;
    void* frameHookUser = nullptr;
    XFontStruct* font = nullptr; // the font of KESTRA_CreateFont
} win;

// Shows the message, then releases whatever creation has built so far. It returns 0 so that a
// creation step can report, clean up and leave in one return statement.
int Fail(const char* text)
{
    KESTRA_MessageBox("%s", text);
    KestraCloseWindow();
    return 0;
}

// The zeroed bitmap serves as both shape and mask; a mask of zeros draws no pixel, so the pointer
// disappears over the window. The pixmap can go at once because the cursor does not need it after
// creation.
Cursor MakeBlankCursor(Display* dpy, Window w)
{
    static const char bits[8] = {};
    Pixmap pix = XCreateBitmapFromData(dpy, w, bits, 8, 8);
    XColor black{};
    Cursor c = XCreatePixmapCursor(dpy, pix, pix, &black, &black, 0, 0);
    XFreePixmap(dpy, pix);
    return c;
}

// Win32 virtual-key codes of the keys a plug-in looks at.
unsigned short VirtualKey(KeySym key)
{
    switch (key)
    {
    case XK_Escape:
        return 27;
    case XK_Return:
    case XK_KP_Enter:
        return 13;
    case XK_BackSpace:
        return 8;
    case XK_Tab:
        return 9;
    case XK_space:
        return 32;
    case XK_Left:
        return 37;
    case XK_Up:
        return 38;
    case XK_Right:
        return 39;
    case XK_Down:
        return 40;
    default:
        break;
    }
    // F1 to F12 are consecutive in both numberings, so the offset carries over: F5 gives 112 + 4 =
    // 116.
    if (key >= XK_F1 && key <= XK_F12)
        return (unsigned short)(112 + (key - XK_F1));
    // Keysyms below 128 equal their ASCII codes, and letters are reported in upper case: the A key
    // arrives as 97 and becomes 65. Other keys give 0, the same value as no key down.
    if (key < 128)
        return (unsigned short)std::toupper((int)key);
    return 0;
}

void HandleEvent(const XEvent& ev)
{
    switch (ev.type)
    {
    case ClientMessage:
        // The window manager's close button only raises the flag; the main loop does the closing
        // once the event queue is drained.
        if ((Atom)ev.xclient.data.l[0] == win.wmDelete)
            win.closeRequested = true;
        break;
    case KeyPress:
    {
        KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&ev.xkey), 0);
        // With input captured, Escape is passed on as code 27 and does not close the window;
        // without capture it is the one key that has an effect.
        if (win.captureInput)
            KESTRA_wKeyDown = VirtualKey(key);
        else if (key == XK_Escape)
            win.closeRequested = true;
        break;
    }
    case KeyRelease:
        // The word holds a single key, the latest pressed, and a release clears it whichever key
        // was let go.
        if (win.captureInput)
            KESTRA_wKeyDown = 0;
        break;
    case MotionNotify:
        if (win.captureInput)
        {
            KESTRA_iMousePos_X = ev.xmotion.x;
            // X counts y downwards from the top, while the input word counts upwards as OpenGL
            // does: in a window 480 high, y = 0 becomes 480 and y = 479 becomes 1.
            KESTRA_iMousePos_Y = win.height - ev.xmotion.y;
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        if (win.captureInput)
        {
            int down = ev.type == ButtonPress;
            // X numbers the middle button 2 and the right one 3; the middle button and the wheel
            // are ignored.
            if (ev.xbutton.button == Button1)
                KESTRA_bMouseBtn_L = down;
            else if (ev.xbutton.button == Button3)
                KESTRA_bMouseBtn_R = down;
        }
        break;
    default:
        break;
    }
}
} // namespace

// Returns 1 with the context current and the default GL state set, or 0 after Fail. A window that
// is still open is closed first, even if the new call then fails.
int KESTRA_CreateMainWindow(char* title, int width, int height, bool fullscreen, bool letterbox,
                            bool captureInput)
{
    if (win.window)
        KestraCloseWindow();
    if (width <= 0 || height <= 0)
        return Fail("Screen System: Window creation error");
    win.display = XOpenDisplay(nullptr);
    if (!win.display)
    {
        std::fprintf(stderr, "Kestra: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return Fail("Screen System: Window creation error");
    }
    Display* dpy = win.display;
    int screen = DefaultScreen(dpy);
    if (fullscreen && !KestraChangeDisplayMode(width, height))
        return Fail("Screen System: Requested mode is not supported by video card");

    int errorBase, eventBase;
    if (!glXQueryExtension(dpy, &errorBase, &eventBase))
        return Fail("Screen System: Can't create a GL device context");
    // GLX_RGBA and GLX_DOUBLEBUFFER are flags without a value, the other names are followed by
    // their minimum, and None ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                        8,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo* visual = glXChooseVisual(dpy, screen, attributes);
    if (!visual)
        return Fail("Screen System: Can't find a suitable pixelFormat");

    Window root = RootWindow(dpy, screen);
    XSetWindowAttributes wa{};
    // The chosen visual may differ from the root window's. X then rejects the window with BadMatch
    // unless it has a colormap of that visual and an explicit border pixel.
    wa.colormap = XCreateColormap(dpy, root, visual->visual, AllocNone);
    wa.background_pixel = BlackPixel(dpy, screen);
    wa.border_pixel = BlackPixel(dpy, screen);
    wa.override_redirect = fullscreen ? True : False; // full screen: above everything, no decoration
    wa.event_mask = KeyPressMask | KeyReleaseMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                    StructureNotifyMask | ExposureMask;
    // Centres a windowed view: 640 wide on a 1920 screen starts at x = (1920 - 640) / 2 = 640.
    int x = fullscreen ? 0 : (DisplayWidth(dpy, screen) - width) / 2;
    int y = fullscreen ? 0 : (DisplayHeight(dpy, screen) - height) / 2;
    win.window = XCreateWindow(
        dpy, root, x, y, (unsigned)width, (unsigned)height, fullscreen ? 0 : 1, visual->depth, InputOutput,
        visual->visual, CWColormap | CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &wa);
    if (!win.window)
    {
        XFree(visual);
        return Fail("Screen System: Window creation error");
    }
    XStoreName(dpy, win.window, title ? title : "");
    // The owning process, for window managers and for tools that must tell two intros apart.
    long pid = (long)getpid();
    // Xlib expects format 32 properties as an array of long, even where long has 64 bits, which is
    // why the process id is held in a long.
    XChangeProperty(dpy, win.window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    win.wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win.window, &win.wmDelete, 1);
    win.blankCursor = MakeBlankCursor(dpy, win.window);
    XDefineCursor(dpy, win.window, win.blankCursor);

    win.context = glXCreateContext(dpy, visual, nullptr, True);
    XFree(visual);
    if (!win.context)
        return Fail("Screen System: Can't create a GL rendering context");
    XMapRaised(dpy, win.window);
    // Mapping is asynchronous. Waiting for MapNotify matters because XSetInputFocus on a window
    // that is not yet viewable is an X error. Only structure events are taken off the queue here;
    // early key or mouse events stay for the main loop.
    for (XEvent ev;;)
    {
        XWindowEvent(dpy, win.window, StructureNotifyMask, &ev);
        if (ev.type == MapNotify)
            break;
    }
    // An override-redirect window bypasses the window manager, so nobody else would hand it the
    // keyboard focus.
    if (fullscreen)
        XSetInputFocus(dpy, win.window, RevertToParent, CurrentTime);
    if (!glXMakeCurrent(dpy, win.window, win.context))
        return Fail("Screen System: Can't activate the GL rendering context");

    // The bands come off both ends: a height of 480 leaves a viewport 400 high, from y = 40 to
    // 440.
    if (letterbox)
        glViewport(0, LETTERBOX_BAND, width, height - 2 * LETTERBOX_BAND);
    else
        glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio stays 4:3 whatever the window size or letterbox.
    gluPerspective(45.0, 1.333f, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    // Stored only once everything has succeeded. Clearing the close flag lets a new window run
    // after an earlier one was closed.
    win.width = width;
    win.height = height;
    win.captureInput = captureInput;
    win.closeRequested = false;
    return 1;
}

// Can be called repeatedly and at any stage of creation, since each handle is tested and then
// reset. The order matters: the font, context, cursor and window all need the display connection,
// which therefore closes last. The frame hook and the stored size are kept.
void KestraCloseWindow(void)
{
    KestraRestoreDisplayMode();
    if (!win.display)
        return;
    if (win.font)
        XFreeFont(win.display, win.font);
    win.font = nullptr;
    if (win.context)
    {
        // The context is detached first, because GLX postpones destroying a context that is still
        // current.
        glXMakeCurrent(win.display, None, nullptr);
        glXDestroyContext(win.display, win.context);
    }
    win.context = nullptr;
    if (win.blankCursor)
        XFreeCursor(win.display, win.blankCursor);
    win.blankCursor = 0;
    if (win.window)
        XDestroyWindow(win.display, win.window);
    win.window = 0;
    XCloseDisplay(win.display);
    win.display = nullptr;
}

void KESTRA_MainLoop(void (&callback)(void))
{
    while (win.window && !win.closeRequested)
    {
        while (XPending(win.display))
        {
            XEvent ev;
            XNextEvent(win.display, &ev);
            HandleEvent(ev);
        }
        // An event just handled may have asked to close, in which case no further frame is drawn.
        if (win.closeRequested)
            break;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Resets whichever matrix is current, which is the modelview matrix after creation; a
        // callback that switches the matrix mode has to switch it back.
        glLoadIdentity();
        callback();
        // The hook runs before the swap, so it sees the finished frame still in the back buffer.
        if (win.frameHook)
            win.frameHook(win.frameHookUser);
        KestraSwapBuffers();
    }
    KestraCloseWindow();
}

void KestraSwapBuffers(void)
{
    if (win.window)
        glXSwapBuffers(win.display, win.window);
}

// When called from the frame callback, the current pass still runs the hook and the swap after it
// returns; the loop then ends and closes the window.
void KESTRA_SafeExit(void)
{
    KESTRA_DeInitializeKestra();
    win.closeRequested = true;
}

void KESTRA_SetFrameHook(KestraFrameHook hook, void* user)
{
    win.frameHook = hook;
    win.frameHookUser = user;
}

int KestraWindowWidth(void)
{
    return win.width;
}

int KestraWindowHeight(void)
{
    return win.height;
}

int KestraHasContext(void)
{
    return win.context && glXGetCurrentContext() == win.context;
}

void KESTRA_SetFogParam(float start, float end, float* colour)
{
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    if (colour)
        glFogfv(GL_FOG_COLOR, colour);
}

// The argument works opposite to the function's name: true turns fog off, false turns it on.
void KESTRA_SetFogEnable(bool off)
{
    if (off)
        glDisable(GL_FOG);
    else
        glEnable(GL_FOG);
}

// Returns the base of 256 display lists, where list base + c draws character c, or 0 without a
// current context. The height fills the pixel size field of the X font name, and "fixed" stands in
// when no font matches. Only the latest X font is kept; lists made from an earlier one remain
// valid.
unsigned int KESTRA_CreateFont(char* face, int height)
{
    if (!KestraHasContext())
        return 0;
    GLuint base = glGenLists(256);
    char pattern[256];
    std::snprintf(pattern, sizeof pattern, "-*-%s-bold-r-*-*-%d-*-*-*-*-*-*-*", face ? face : "*", height);
    if (win.font)
        XFreeFont(win.display, win.font);
    win.font = XLoadQueryFont(win.display, pattern);
    if (!win.font)
        win.font = XLoadQueryFont(win.display, "fixed");
    if (win.font)
        glXUseXFont(win.font->fid, 0, 255, (int)base);
    return base;
}

void KESTRA_DestroyFont(unsigned int base)
{
    // Deleting lists needs the current context, while the X font needs only the display, so it is
    // released either way.
    if (KestraHasContext())
        glDeleteLists(base, 256);
    if (win.font)
        XFreeFont(win.display, win.font);
    win.font = nullptr;
}

void KESTRA_DrawText(int, int, const char* format, ...)
{
    if (!format)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
}
