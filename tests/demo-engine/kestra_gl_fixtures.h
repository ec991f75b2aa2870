// GL fixtures of the demo engine's tests: the display's current size as xrandr reports it, frame
// read-back and PNG screenshots of the engine's own window.
#pragma once

#include "picture_writer.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// "W x H" of the screen as `xrandr --current` prints it ("" when xrandr cannot run).
inline std::string XrandrCurrentSize()
{
    FILE* p = popen("xrandr --current 2>/dev/null", "r");
    if (!p)
        return {};
    char line[512];
    std::string size;
    while (std::fgets(line, sizeof line, p))
    {
        std::string l = line;
        size_t at = l.find("current ");
        if (at != std::string::npos && size.empty())
            size = l.substr(at + 8, l.find(',', at) - at - 8);
    }
    pclose(p);
    return size;
}

// The back buffer's pixels as RGB, top row first.
inline c_RGB_IMAGE ReadFrame(int width, int height)
{
    std::vector<uint8_t> rows((size_t)width * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    c_RGB_IMAGE img{width, height, std::vector<uint8_t>(rows.size())};
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[(size_t)(height - 1 - y) * width * 3], (size_t)width * 3,
                    &img.rgb[(size_t)y * width * 3]);
    return img;
}

inline void SaveFrame(const c_RGB_IMAGE& img, const std::string& path)
{
    std::vector<uint8_t> png = zvWritePng(img);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
}

// Mean red, green and blue of a rectangle (x, y from the top left).
struct c_REGION_MEAN
{
    double r = 0, g = 0, b = 0;
    double Sum() const { return r + g + b; }
};

inline c_REGION_MEAN Mean(const c_RGB_IMAGE& img, int x0, int y0, int w, int h)
{
    c_REGION_MEAN m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const uint8_t* p = &img.rgb[((size_t)y * img.width + x) * 3];
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    double n = (double)w * h;
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

// An X server whose last client leaves resets itself and refuses connections for that while (Xvfb
// does so by default). The engine opens and closes its own connection with every window, so a
// test program holds one of its own from start to end: the next window never meets a reset.
struct c_HELD_DISPLAY
{
    Display* display = XOpenDisplay(nullptr);
    c_HELD_DISPLAY() = default;
    c_HELD_DISPLAY(const c_HELD_DISPLAY&) = delete;
    c_HELD_DISPLAY& operator=(const c_HELD_DISPLAY&) = delete;
    ~c_HELD_DISPLAY()
    {
        if (display)
            XCloseDisplay(display);
    }
};
inline c_HELD_DISPLAY heldDisplay;
