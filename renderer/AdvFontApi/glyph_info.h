// The records of the font API: one glyph's place in its font texture and its metrics, and one
// letter waiting in a font's letter cache. Font units, y downwards.
#pragma once

struct c_GLYPH_INFO
{
    float u, v, du, dv; // texture rectangle, v at the glyph's top
    int width, height;  // 0: nothing is drawn
    int xOffset;        // pen position to the glyph's left edge
    int yOffset;        // pen line to the glyph's bottom edge
    int advance;
};

struct c_CACHED_LETTER
{
    unsigned char character;
    int blend;            // 0 drawn in the first pass, anything else in the second
    int x, y;             // the glyph's left and bottom edge
    unsigned long colour; // 0xAARRGGBB
};

enum
{
    GLYPH_COUNT = 256
};
