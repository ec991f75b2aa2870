// FreetypeGlyphTesselator: a glyph source over a TrueType face through FreeType 2. Glyphs are
// rasterised half as large again as asked (96 dpi, five grey levels) and scaled back by 2/3 in
// their entries; each font gets its own atlas texture, its glyphs packed by their own boxes. An optional
// remap file beside the face (its name with the last letter 't') gives 18 characters the glyph indexes to
// use.
#pragma once

#include "renderer/AdvFontApi/glyph_tesselator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class FreetypeGlyphTesselator : public GlyphTesselator
{
  public:
    enum
    {
        REMAP_ENTRIES = 18,
        RASTER_SIDE =
            512, // glyph boxes are cut to this raster, glyphs placed 256 pixels right of and above its origin
        MIN_SIZE = 5,
        MAX_SIZE = 128
    };
    struct c_REMAP
    {
        int character;
        int glyphIndex;
    };

    // The first source starts the FreeType engine; the last one gone stops it.
    explicit FreetypeGlyphTesselator(c_FONT_SERVICES* services);
    ~FreetypeGlyphTesselator() override;

    void Load(const char* fileName) override;
    // Sizes outside 5..128 are fatal (no message); underline is ignored with a warning.
    c_TEXMAP* Tesselate(c_GLYPH_INFO* table, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter) override;
    // The remap entry of the code (low 16 bits), else the charmap's glyph.
    unsigned CharIndex(unsigned code) const;

    c_REMAP remap[REMAP_ENTRIES] = {};
    FT_Face face = nullptr;

    static int EngineUsers();

  private:
    void ReadRemapFile();
    // The glyph slot's outline of a code, hinted, slanted when italic, moved to the raster's
    // origin; it stays valid until the next load.
    FT_Outline* LoadOutline(int code, int italic, int ch);
};
