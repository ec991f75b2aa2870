// BitmapGlyphTesselator: a glyph source over a prepared grey picture cut into cells. The ".bmf"
// description names the picture, a kerning flag, the charset file (the cells' characters in
// order), the cell width, the width of a space and the glyphs' y offset, one per line.
#pragma once

#include "renderer/AdvFontApi/glyph_tesselator.h"

class BitmapGlyphTesselator : public GlyphTesselator
{
  public:
    using GlyphTesselator::GlyphTesselator;
    ~BitmapGlyphTesselator() override;

    void Load(const char* fileName) override;
    // The glyphs at the picture's size scaled to sizeX x sizeY; the style flags are ignored with a
    // warning. Fonts of one file and filter share one texture through the cache, loaded from the
    // source's one pair of pictures, which its destructor drops.
    c_TEXMAP* Tesselate(c_GLYPH_INFO* table, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter) override;

    c_GLYPH_INFO glyphs[GLYPH_COUNT] = {};
    int frameW = 0, frameH = 0; // cell width F and height H
    int yOffset = 0;
    unsigned char* luminance = nullptr; // W x Ht, owned
    unsigned char* alpha = nullptr;
    int atlasW = 0, atlasH = 0;
    char luminanceName[ZV_NAME_SIZE] = {};
    char alphaName[ZV_NAME_SIZE] = {};

  private:
    void CutCell(const unsigned char* picture, int pictureW, int kerning, int srcX, int dx, int dy,
                 c_GLYPH_INFO* glyph);
};
