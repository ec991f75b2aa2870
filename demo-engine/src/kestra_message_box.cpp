// The engine's modal message box: a small X window of its own with the caption as its title, the
// text in lines and an OK button. A click on OK, Enter or Escape (or the window manager's close)
// ends it. It opens its own display connection so it works before, during and after the main
// window; without a display it shows nothing (the text went to stderr already).
#include "kestra_local.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int MARGIN = 16;
constexpr int LINE_CHARS = 60; // text is wrapped at spaces to lines of at most this many characters
constexpr int BUTTON_W = 80, BUTTON_H = 26;

std::vector<std::string> WrapLines(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text;; ++p)
    {
        if (*p == '\n' || *p == 0 || (int)line.size() >= LINE_CHARS)
        {
            size_t cut = line.size();
            if (*p != '\n' && *p != 0 && line.find(' ') != std::string::npos)
                cut = line.rfind(' ');
            lines.push_back(line.substr(0, cut));
            line = cut < line.size() ? line.substr(cut + 1) : std::string();
            if (*p == 0)
                break;
            if (*p == '\n')
                continue;
        }
        line += *p;
    }
    return lines;
}
} // namespace

int KestraShowMessageBox(const char* caption, const char* text, KestraBoxShownHook shown, void* user)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return KESTRA_BOX_NOT_SHOWN;
    std::vector<std::string> lines = WrapLines(text);
    XFontStruct* font = XLoadQueryFont(dpy, "fixed");
    int charW = font ? font->max_bounds.width : 6;
    int lineH = font ? font->ascent + font->descent + 2 : 14;
    size_t longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, l.size());
    int w = std::max<int>(BUTTON_W + 2 * MARGIN, (int)longest * charW + 2 * MARGIN);
    int h = MARGIN + (int)lines.size() * lineH + MARGIN + BUTTON_H + MARGIN;

    int screen = DefaultScreen(dpy);
    Window root = RootWindow(dpy, screen);
    Window win = XCreateSimpleWindow(dpy, root, (DisplayWidth(dpy, screen) - w) / 2,
                                     (DisplayHeight(dpy, screen) - h) / 2, w, h, 1, BlackPixel(dpy, screen),
                                     WhitePixel(dpy, screen));
    XStoreName(dpy, win, caption);
    long pid = (long)getpid();
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    XSetWMNormalHints(dpy, win, &hints);
    Atom wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &wmDelete, 1);
    XSelectInput(dpy, win, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XMapRaised(dpy, win);
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    if (font)
        XSetFont(dpy, gc, font->fid);
    int bx = (w - BUTTON_W) / 2, by = h - MARGIN - BUTTON_H;

    int closedBy = KESTRA_BOX_NOT_SHOWN;
    for (bool open = true; open;)
    {
        XEvent ev;
        XNextEvent(dpy, &ev);
        switch (ev.type)
        {
        case Expose:
            if (ev.xexpose.count)
                break;
            XClearWindow(dpy, win);
            for (size_t i = 0; i < lines.size(); ++i)
                XDrawString(dpy, win, gc, MARGIN, MARGIN + (int)(i + 1) * lineH - 2, lines[i].c_str(),
                            (int)lines[i].size());
            XDrawRectangle(dpy, win, gc, bx, by, BUTTON_W, BUTTON_H);
            XDrawString(dpy, win, gc, bx + (BUTTON_W - 2 * charW) / 2, by + BUTTON_H / 2 + lineH / 3, "OK",
                        2);
            if (shown)
            {
                XSync(dpy, False); // the picture is on the screen before anyone is told
                shown(user, (unsigned long)win);
                shown = nullptr;
            }
            break;
        case KeyPress:
        {
            KeySym key = XLookupKeysym(&ev.xkey, 0);
            open = !(key == XK_Return || key == XK_KP_Enter || key == XK_Escape);
            closedBy = open ? closedBy : KESTRA_BOX_ANSWERED;
            break;
        }
        case ButtonPress:
            open = !(ev.xbutton.x >= bx && ev.xbutton.x < bx + BUTTON_W && ev.xbutton.y >= by &&
                     ev.xbutton.y < by + BUTTON_H);
            closedBy = open ? closedBy : KESTRA_BOX_ANSWERED;
            break;
        case ClientMessage:
            open = (Atom)ev.xclient.data.l[0] != wmDelete;
            closedBy = open ? closedBy : KESTRA_BOX_CLOSED;
            break;
        default:
            break;
        }
    }
    XFreeGC(dpy, gc);
    if (font)
        XFreeFont(dpy, font);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    return closedBy;
}
