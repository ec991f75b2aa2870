// Font instances: cached letters, text metrics and hit tests, and the two-pass flush.
#include "renderer/AdvFontApi/font_instance.h"

#include "renderer/AdvFontApi/font_menager.h"
#include "renderer/AdvFontApi/font_services.h"
#include "renderer/AdvFontApi/glyph_tesselator.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/driver/driver_local.h"
#include "renderer/driver/screen_2d.h"

#include <cmath>
#include <cstring>

// Text passes through two stages: OutText walks the bytes with a moving pen and queues a letter
// for each visible glyph, and Flush later turns the queue into textured quads, reading the
// manager's window, scale and matrix at that moment. The measuring methods step through the same
// advances from the glyph table that the constructor has the source fill along with the texture.
// Flush leaves the queue as it was, so the letters are drawn again until ClearCache runs.
c_FONT_INSTANCE::c_FONT_INSTANCE(c_FONT_MENAGER* manager, GlyphTesselator* source, int sizeX, int sizeY,
                                 int italic, int bold, int underline, int filter)
    : manager(manager), sizeX(sizeX), sizeY(sizeY), italic(italic), bold(bold), underline(underline),
      filter(filter), glyphs{}
{
    texture = source->Tesselate(glyphs, sizeX, sizeY, italic, bold, underline, filter);
    if (!texture)
        ZV_FATAL_NOMSG();
    letters.reserve(INITIAL_CACHE);
}

c_FONT_INSTANCE::~c_FONT_INSTANCE()
{
    delete texture;
}

int c_FONT_INSTANCE::OutText(const char* text, int x, int y, unsigned long colour, int blend, float spacing,
                             float extra)
{
    if (!text || !*text)
        return 0;
    float pen = float(x);
    // Read as unsigned, bytes from 128 up index the upper half of the glyph table instead of going
    // negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        const c_GLYPH_INFO& g = glyphs[*p];
        // The pen moves on even when nothing is queued, so colour 0 still measures the text.
        // Positions are truncated per letter while the pen keeps its fraction, so rounding does
        // not add up along the line.
        if (g.width > 0 && g.height > 0 && colour != 0)
            letters.push_back({*p, blend, int(float(g.xOffset) + pen), g.yOffset + y, colour});
        pen += float(g.advance) + spacing;
        if (*p == ' ')
            pen += extra;
    }
    return int(pen) - x;
}

int c_FONT_INSTANCE::SizeX(const char* text, float spacing, float extra) const
{
    if (!text || !*text)
        return 0;
    float sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        sum += float(glyphs[*p].advance) + spacing + (*p == ' ' ? extra : 0.0f);
    // Truncated once, at the end: three advances of 7 with spacing 0.5 sum to 22.5 and give 22.
    // Spacing counts after the last character too.
    return int(sum);
}

int c_FONT_INSTANCE::SizeY(const char*, float, float) const
{
    int height = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>("TAPiry-jpg"); *p; ++p)
        height = glyphs[*p].height > height ? glyphs[*p].height : height;
    return height;
}

int c_FONT_INSTANCE::MaxLenX(const char* text, float spacing, float extra, int width) const
{
    if (!text || !*text)
        return 0;
    float sum = 0;
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++n)
    {
        sum += float(glyphs[*p].advance) + spacing + (*p == ' ' ? extra : 0.0f);
        // Reaching width already stops the count: with advances of 10 and no spacing, width 25
        // gives 2 and width 20 gives 1.
        if (int(sum) >= width)
            return n;
    }
    return n;
}

int c_FONT_INSTANCE::PointInside(const char* text, int x, int y, float spacing, float extra, int px, int py,
                                 int windowRelative) const
{
    if (!text || !*text)
        return 0;
    const int w = SizeX(text, spacing, extra), h = SizeY(text, spacing, extra);
    // The origin is the text's bottom-left corner and y grows downwards, so the box lies at y from
    // -h to 0, edges included.
    if (!windowRelative)
        return px >= 0 && px <= w && py >= -h && py <= 0;
    // The text's box in viewport pixels: font units through the scale factors, as Flush draws it.
    int W = 0, H = 0;
    manager->services->GetViewport(&W, &H);
    const int wx = int(manager->windowX * float(W)), wy = int(manager->windowY * float(H));
    auto pixels = [](float units, float scale, int side)
    { return int(std::lround(units * scale * float(side))); };
    const int left = wx + pixels(float(x), manager->scaleX, W);
    const int right = left + pixels(float(w), manager->scaleX, W);
    const int bottom = wy + pixels(float(y), manager->scaleY, H);
    // The text rises from y, so its top is found by going up from the bottom edge.
    const int top = bottom - pixels(float(h), manager->scaleY, H);
    return px >= wx && px <= int(manager->windowW * float(W)) + wx && py >= wy &&
           py <= int(manager->windowH * float(H)) + wy && px >= left && px <= right && py >= top &&
           py <= bottom;
}

void c_FONT_INSTANCE::DrawPass(bool blended) const
{
    const float sx = manager->scaleX, sy = manager->scaleY, wx = manager->windowX, wy = manager->windowY;
    // Blend state cannot change between glBegin and glEnd, hence one pass per blend function, each
    // skipping the other's letters.
    glBlendFunc(GL_SRC_ALPHA, blended ? GL_ONE_MINUS_SRC_COLOR : GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (const c_CACHED_LETTER& l : letters)
    {
        if ((l.blend != 0) != blended)
            continue;
        const c_GLYPH_INFO& g = glyphs[l.character];
        const float left = float(l.x) * sx + wx, bottom = float(l.y) * sy + wy;
        const float right = left + float(g.width) * sx, top = bottom - float(g.height) * sy;
        // Colour is packed as alpha, red, green, blue from the high byte down: 0x80FF0000 is red
        // at alpha 128.
        glColor4ub(GLubyte(l.colour >> 16), GLubyte(l.colour >> 8), GLubyte(l.colour),
                   GLubyte(l.colour >> 24));
        glTexCoord2f(g.u, g.v + g.dv);
        glVertex2f(left, bottom);
        glTexCoord2f(g.u + g.du, g.v + g.dv);
        glVertex2f(right, bottom);
        glTexCoord2f(g.u + g.du, g.v);
        glVertex2f(right, top);
        glTexCoord2f(g.u, g.v);
        glVertex2f(left, top);
    }
    glEnd();
}

void c_FONT_INSTANCE::Flush()
{
    if (letters.empty())
        return;
    SetupTexturedScreen2D();
    texture->Bind();
    int W = 0, H = 0;
    manager->services->GetViewport(&W, &H);
    const c_FONT_MENAGER& m = *manager;
    const int h = int(m.windowH * float(H));
    // glScissor counts from the bottom of the viewport, the window from its top. With H 480,
    // windowY 0.25 and windowH 0.5, h is 240 and the lower edge 480 - 240 - 120 = 120.
    glScissor(int(m.windowX * float(W)), H - h - int(m.windowY * float(H)), int(m.windowW * float(W)), h);
    glEnable(GL_SCISSOR_TEST);
    // Multiplied onto the matrix SetupTexturedScreen2D leaves current, so it has to follow that
    // call.
    glMultMatrixf(m.matrix.m);
    DrawPass(false);
    DrawPass(true);
    glDisable(GL_SCISSOR_TEST);
}
