// c_FONT_INSTANCE: one font of the font API, a glyph table and texture made by a glyph source for
// a size and style, with its letter cache. OutText only caches letters; Flush draws the cache in
// the manager's window, letters of blend mode 0 first, then every other letter over them.
// Metrics are in font units. GL thread only.
#pragma once

#include "renderer/AdvFontApi/glyph_info.h"

#include <vector>

class c_FONT_MENAGER;
class c_TEXMAP;
class GlyphTesselator;

class c_FONT_INSTANCE
{
  public:
    enum
    {
        INITIAL_CACHE = 4096 // letters; the cache grows past it
    };

    // Fatal (no message) when the source gives no texture.
    c_FONT_INSTANCE(c_FONT_MENAGER* manager, GlyphTesselator* source, int sizeX, int sizeY, int italic,
                    int bold, int underline, int filter);
    ~c_FONT_INSTANCE();
    c_FONT_INSTANCE(const c_FONT_INSTANCE&) = delete;
    c_FONT_INSTANCE& operator=(const c_FONT_INSTANCE&) = delete;

    // Caches the visible letters (colour 0 caches none) and returns the text's width.
    int OutText(const char* text, int x, int y, unsigned long colour, int blend, float spacing, float extra);
    int SizeX(const char* text, float spacing, float extra) const;
    // The font's line height: the tallest glyph of "TAPiry-jpg", whatever the text.
    int SizeY(const char* text, float spacing, float extra) const;
    // The number of characters that stay below width.
    int MaxLenX(const char* text, float spacing, float extra, int width) const;
    // Text-relative: (px, py) inside the text's box at the origin. Window-relative: (px, py) in
    // viewport pixels inside the manager's window and the text drawn at (x, y).
    int PointInside(const char* text, int x, int y, float spacing, float extra, int px, int py,
                    int windowRelative) const;
    void Flush();
    void ClearCache() { letters.clear(); }
    int CachedLetters() const { return int(letters.size()); }

    c_FONT_MENAGER* manager;
    int sizeX, sizeY, italic, bold, underline, filter;
    c_TEXMAP* texture; // owned
    c_GLYPH_INFO glyphs[GLYPH_COUNT];

  private:
    void DrawPass(bool blended) const;
    std::vector<c_CACHED_LETTER> letters;
};
