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

// Pixels of `area` that differ between the two grabs by more than `tolerance` in any channel,
// outside every rectangle of `skip`; 0 compares exactly.
inline int DifferingPixels(const WindowShot& a, const WindowShot& b, const WindowRect& area,
                           const std::vector<WindowRect>& skip = {}, int tolerance = 24)
{
    if (a.width != b.width || a.height != b.height || a.Empty())
        return area.Area();
    const WindowRect r{std::max(0, area.x0), std::max(0, area.y0), std::min(a.width, area.x1),
                       std::min(a.height, area.y1)};
    if (r.Area() == 0)
        return 0;
    const int w = r.x1 - r.x0;
    std::vector<char> skipped(size_t(r.Area()), 0);
    for (const WindowRect& s : skip)
        for (int y = std::max(s.y0, r.y0); y < std::min(s.y1, r.y1); ++y)
            for (int x = std::max(s.x0, r.x0); x < std::min(s.x1, r.x1); ++x)
                skipped[size_t(y - r.y0) * size_t(w) + size_t(x - r.x0)] = 1;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
    {
        const unsigned char *p = a.At(r.x0, y), *q = b.At(r.x0, y);
        const char* masked = &skipped[size_t(y - r.y0) * size_t(w)];
        for (int x = 0; x < w * 3; x += 3)
            if (!masked[x / 3] &&
                (std::abs(p[x] - q[x]) > tolerance || std::abs(p[x + 1] - q[x + 1]) > tolerance ||
                 std::abs(p[x + 2] - q[x + 2]) > tolerance))
                ++n;
    }
    return n;
}
