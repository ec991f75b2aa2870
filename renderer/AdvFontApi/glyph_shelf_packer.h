// PackGlyphShelves: places glyph boxes of their own sizes on shelves of one atlas whose sides are
// powers of two, the tallest boxes first, so that an atlas holds its glyphs in about their own
// area (a grid of equal cells would take every cell at the size of the largest glyph).
#pragma once

struct s_GLYPH_PLACE
{
    int x, y; // the box's top-left texel in the atlas
};

// Boxes i = 0 .. count-1 of widths[i] x heights[i] texels (a box with a side below 1 takes no
// room and is placed at (0, 0)), each followed right and below by `gap` empty texels. Tries every
// power-of-two width up to maxSide and keeps the atlas of least area (of two alike, the squarer).
// False, with the smallest width tried and the height it needed, when no atlas within maxSide
// on both sides holds them.
bool PackGlyphShelves(const int* widths, const int* heights, int count, int gap, int maxSide,
                      s_GLYPH_PLACE* places, int* width, int* height);
