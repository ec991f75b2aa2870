// Shelf packing of glyph boxes, tallest first.
#include "renderer/AdvFontApi/glyph_shelf_packer.h"

#include "renderer/AdvFontApi/glyph_tesselator.h"

#include <algorithm>
#include <vector>

namespace
{
// Lays the boxes in `order` out on shelves `width` texels wide; returns the height they need.
int ShelfHeight(const std::vector<int>& order, const int* widths, const int* heights, int gap, int width,
                s_GLYPH_PLACE* places)
{
    // (x, y) is where the next box goes, and shelf is the tallest box so far on the current shelf,
    // gap included.
    int x = 0, y = 0, shelf = 0;
    for (int i : order)
    {
        const int w = widths[i] + gap, h = heights[i] + gap;
        // The x > 0 test lets the first box of a shelf stay put even if it is too wide, instead of
        // leaving an empty shelf above it. With width 32 and three boxes of 15 plus gap 1, the
        // first two land at x 0 and 16; the third would end at 48, so it opens a new shelf.
        if (x > 0 && x + w > width)
        {
            y += shelf;
            x = shelf = 0;
        }
        places[i] = {x, y};
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}
} // namespace

bool PackGlyphShelves(const int* widths, const int* heights, int count, int gap, int maxSide,
                      s_GLYPH_PLACE* places, int* width, int* height)
{
    std::vector<int> order;
    int widest = 1;
    for (int i = 0; i < count; ++i)
    {
        places[i] = {0, 0};
        if (widths[i] >= 1 && heights[i] >= 1)
        {
            order.push_back(i);
            widest = std::max(widest, widths[i] + gap);
        }
    }
    // Falling heights let the first box of a shelf set its height, so little is wasted above the
    // later ones. The stable sort keeps boxes of equal height in index order, which makes the
    // layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return heights[a] > heights[b]; });

    // Zero-filled, so boxes left out of order are still at (0, 0) after the copy below.
    std::vector<s_GLYPH_PLACE> trial(static_cast<size_t>(count));
    long long bestArea = 0;
    int bestW = 0, bestH = 0;
    *width = GlyphAtlasPow2(widest);
    *height = 0;
    for (int w = GlyphAtlasPow2(widest); w <= maxSide; w *= 2)
    {
        const int h = GlyphAtlasPow2(ShelfHeight(order, widths, heights, gap, w, trial.data()));
        // Only the first width is reported for the failing case. When even that exceeds maxSide
        // the loop never runs and the height stays 0.
        if (w == GlyphAtlasPow2(widest))
            *height = h;
        const long long area = static_cast<long long>(w) * h;
        // bestArea 0 means that nothing fits yet. On equal area the shorter longest side wins: 128
        // x 128 replaces 64 x 256.
        if (h > maxSide ||
            (bestArea && (area > bestArea || (area == bestArea && std::max(w, h) >= std::max(bestW, bestH)))))
            continue;
        bestArea = area;
        bestW = w;
        bestH = h;
        std::copy(trial.begin(), trial.end(), places);
    }
    if (!bestArea)
        return false;
    *width = bestW;
    *height = bestH;
    return true;
}
