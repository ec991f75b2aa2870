// c_RENDER_SEAM: the renderer library exports that the article engine, its pictures and the
// magazine's panels call, behind one interface. The program hands in the adapter over the real
// Vantel_* exports; tests hand in tests/support/fake_renderer.h, which records every call and
// measures text with fixed metrics. Arguments, units and results are those of the exports: font
// units and GUI units (0..1 of the screen), colours packed 0xAARRGGBB, 32-bit registry handles.
// Called from the program's one thread only.
#pragma once

#include "shared/math_matrix.h"

#include <cstdint>

class c_RENDER_SEAM
{
  public:
    virtual ~c_RENDER_SEAM() = default;

    // ---- font API ----
    virtual int FontIsTesselatorExist(const char* file) = 0;
    virtual void FontAddTesselator(const char* file) = 0;
    // A font handle; equal parameters share one font by reference count.
    virtual uint32_t FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold, int underline,
                                int filter) = 0;
    virtual void FontRemove(uint32_t font) = 0;
    virtual void FontClearCache() = 0;
    // Caches the text's letters at (x, y) (y is the baseline) and returns its width in font units.
    virtual int FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour, int blend,
                            float spacing, float spaceExtra) = 0;
    virtual void FontFlushCache() = 0;
    virtual void FontWindowSize(float x, float y, float w, float h) = 0;
    virtual void FontScaleFactors(float x, float y) = 0;
    virtual void FontTransformationMatrix(c_MATRIX matrix) = 0;
    virtual int FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra) = 0;
    virtual int FontSizeOfStringY(uint32_t font, const char* text, float spacing, float spaceExtra) = 0;

    // ---- GUI textures and 2D drawing ----
    virtual uint32_t LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress) = 0;
    virtual void DeleteGUITexture(uint32_t handle) = 0;
    virtual int GetGuiTextureSizeX(uint32_t handle) = 0;
    virtual int GetGuiTextureSizeY(uint32_t handle) = 0;
    virtual void BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                 uint32_t handle) = 0;
    // corners: x, y, s, t of four corners in drawing order.
    virtual void BlittGuiTextureFree(const float corners[16], float alpha, int additive, uint32_t handle) = 0;
    virtual void SetGuiClippingWindow(float x, float y, float w, float h, int enable) = 0;
    virtual void DrawGuiLine(float x0, float y0, float x1, float y1, uint32_t colour, int additive,
                             uint32_t width) = 0;

    // ---- frame ----
    virtual void ClearViewPort(const c_VECTOR* colour) = 0;
    virtual void DiscardStates() = 0;
};
