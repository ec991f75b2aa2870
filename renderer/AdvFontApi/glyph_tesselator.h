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
    // True when each texture Tesselate returns has memory pictures of its own, which go with it
    // (ReleaseFontTexture); false when the source keeps one pair for all its fonts and drops it
    // when it is destroyed.
    virtual bool PicturesPerFont() const = 0;

    // Deletes a font texture (its cache reference goes back) and, with ownPictures, then drops the
    // two memory pictures it was loaded from.
    static void ReleaseFontTexture(c_TEXMAP* texture, bool ownPictures);

    char name[ZV_NAME_SIZE] = {}; // the file given to Load

  protected:
    // The atlas of count cells of cellW x cellH: cells per row, width and height (powers of two).
    // Fatal "BitmapGlyphTesselator texMap is too big [%i %i] for allocation !" when it does not
    // fit the texture size limit.
    void PlanAtlas(int count, int cellW, int cellH, int* perRow, int* width, int* height);
    // Registers the white luminance and the alpha picture (width x height bytes) as memory
    // pictures (the registry keeps copies) and writes their names.
    static void RegisterFontPictures(const unsigned char* luminance, const unsigned char* alpha, int width,
                                     int height, char* luminanceName, char* alphaName);
    // Loads the two pictures as one texture through the cache ("Cannot load Font texture !").
    c_TEXMAP* LoadFontTexture(const char* luminanceName, const char* alphaName, int filter);
    // Drops the two memory pictures (names that are empty or dropped already are passed over).
    static void DropFontPictures(const char* luminanceName, const char* alphaName);

    c_FONT_SERVICES* services;
};

// The smallest power of two from 2 up that holds v.
int GlyphAtlasPow2(int v);
