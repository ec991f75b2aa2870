// GlyphTesselator: a glyph source. Load reads a font file once; Tesselate fills a table of 256
// glyphs for a size and style and returns the font texture (owned by the caller) that holds them
// as a white luminance picture with the glyphs in its alpha channel.
#pragma once

#include "hubrik.h"
#include "renderer/AdvFontApi/glyph_info.h"

class c_TEXMAP;
class c_FONT_SERVICES;

class GlyphTesselator
{
  public:
    explicit GlyphTesselator(c_FONT_SERVICES* services) : services(services) {}
    virtual ~GlyphTesselator() = default;
    GlyphTesselator(const GlyphTesselator&) = delete;
    GlyphTesselator& operator=(const GlyphTesselator&) = delete;

    virtual void Load(const char* fileName) = 0;
    virtual c_TEXMAP* Tesselate(c_GLYPH_INFO* table, int sizeX, int sizeY, int italic, int bold,
                                int underline, int filter) = 0;
    char name[ZV_NAME_SIZE] = {}; // the file given to Load

  protected:
    // The longest side a font atlas may have: the driver's texture size limit, 4096 at most.
    int MaxAtlasSide() const;
    // The atlas of count cells of cellW x cellH: cells per row, width and height (powers of two).
    // Fatal "BitmapGlyphTesselator texMap is too big [%i %i] for allocation !" when it does not
    // fit the texture size limit.
    void PlanAtlas(int count, int cellW, int cellH, int* perRow, int* width, int* height);
    // Registers the white luminance and the alpha picture (width x height bytes) as memory
    // pictures (the registry keeps copies) and writes their names.
    static void RegisterFontPictures(const unsigned char* luminance, const unsigned char* alpha, int width,
                                     int height, char* luminanceName, char* alphaName);
    // Loads the two pictures as one texture through the cache ("Cannot load Font texture !"); an
    // empty luminance name stands for a white picture of width x height.
    c_TEXMAP* LoadFontTexture(const char* luminanceName, const char* alphaName, int filter, int width,
                              int height);
    // Drops the two memory pictures (names that are empty or dropped already are passed over).
    static void DropFontPictures(const char* luminanceName, const char* alphaName);

    c_FONT_SERVICES* services;
};

// The smallest power of two from 2 up that holds v.
int GlyphAtlasPow2(int v);
