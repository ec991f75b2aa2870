// c_FONT_MENAGER: the font API's registry of glyph sources (by font file name) and fonts (shared
// by file, size, style and filter with reference counts), the window the fonts draw in, the
// scale from font units to screen fractions and a transformation applied at flush. Font handles
// are registry ids: 0 or an unknown id is ignored with a warning. One manager per created
// library; GL thread only.
#pragma once

#include "hubrik.h"
#include "shared/handle_registry.h"
#include "shared/linked_list.h"
#include "shared/math_matrix.h"

class GlyphTesselator;
class c_FONT_INSTANCE;
class c_FONT_SERVICES;

struct c_FONT_RECORD
{
    char name[ZV_NAME_SIZE];
    int sizeX, sizeY, italic, underline, bold, filter;
    c_FONT_INSTANCE* instance; // owned
    int refs;
    unsigned handle;
};

class c_FONT_MENAGER
{
  public:
    // services must outlive the manager.
    explicit c_FONT_MENAGER(c_FONT_SERVICES* services);
    // Every source first, then every font, whatever its count.
    ~c_FONT_MENAGER();
    c_FONT_MENAGER(const c_FONT_MENAGER&) = delete;
    c_FONT_MENAGER& operator=(const c_FONT_MENAGER&) = delete;

    void AddTesselator(const char* name);
    // By ending ".ttf" or ".bmf" (any case), loaded at once; another ending is fatal.
    GlyphTesselator* CreateTesselator(const char* name);
    void RemoveTesselator(const char* name);
    int IsTesselatorExist(const char* name) const;
    unsigned CreateFont(const char* name, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter);
    void RemoveFont(unsigned handle);
    // The font of a handle; NULL (with a warning for a non-zero handle) when there is none.
    c_FONT_INSTANCE* Find(unsigned handle) const;
    int RefsOf(unsigned handle) const;
    int FontCount() const { return fonts.Count(); }

    // Each empties every letter cache first.
    void SetWindow(float x, float y, float w, float h);
    void SetScaleFactors(float x, float y);
    void SetTransformationMatrix(const c_MATRIX& m) { matrix = m; }
    void FlushFontCache();
    void ClearFontCache();

    float windowX = 0, windowY = 0, windowW = 1, windowH = 1;
    float scaleX = 1.0f / 640.0f, scaleY = 1.0f / 480.0f;
    c_MATRIX matrix;
    c_FONT_SERVICES* services;

  private:
    GlyphTesselator* FindTesselator(const char* name) const;
    c_LINKED_LIST<GlyphTesselator> tesselators;
    c_LINKED_LIST<c_FONT_RECORD> fonts;
    c_HANDLE_REGISTRY<c_FONT_RECORD> handles;
};
