// The magazine's window as pixels for the end-to-end tests: one grab, and how many pixels of a
// rectangle differ between two grabs (any channel by more than a small step, so dithering and
// rounding do not count), with rectangles that are left out.
#pragma once

#include "support/orvel_session.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

struct WindowRect
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 excluded
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct WindowShot
{
    int width = 0, height = 0;
    std::string rgb; // 8-bit RGB rows

    static WindowShot Of(const OrvelSession& session)
    {
        WindowShot s;
        s.rgb = session.WindowPixels(&s.width, &s.height);
        return s;
    }
    bool Empty() const { return rgb.empty(); }
    WindowRect Whole() const { return {0, 0, width, height}; }
    const unsigned char* At(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + (size_t(y) * width + x) * 3;
    }
};

// Pixels of `area` that differ between the two grabs, outside every rectangle of `skip`.
inline int DifferingPixels(const WindowShot& a, const WindowShot& b, const WindowRect& area,
                           const std::vector<WindowRect>& skip = {})
{
    if (a.width != b.width || a.height != b.height || a.Empty())
        return area.Area();
    int n = 0;
    for (int y = std::max(0, area.y0); y < std::min(a.height, area.y1); ++y)
        for (int x = std::max(0, area.x0); x < std::min(a.width, area.x1); ++x)
        {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            if (std::abs(p[0] - q[0]) <= 24 && std::abs(p[1] - q[1]) <= 24 && std::abs(p[2] - q[2]) <= 24)
                continue;
            if (std::none_of(skip.begin(), skip.end(), [&](const WindowRect& r) { return r.Holds(x, y); }))
                ++n;
        }
    return n;
}
