// c_VANTEL_RENDER_SEAM: the renderer seam over the renderer library's exports
// (renderer/library/vantel.h), one export a call. The program hands it to the text engine once
// the library is created; before that (and after destroy) the exports do nothing and return 0.
#pragma once

#include "magazine/article/render_seam.h"

// Lets code that knows only the c_RENDER_SEAM interface, such as the volleyball game, draw through
// the renderer library without including its header. The class declares no data, so settings and
// handles made by one call are not remembered in the object. Whoever creates a font or texture has
// to keep its handle and remove it, because no destructor here does so.
class c_VANTEL_RENDER_SEAM : public c_RENDER_SEAM
{
  public:
    int FontIsTesselatorExist(const char* file) override;
    void FontAddTesselator(const char* file) override;
    uint32_t FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter) override;
    void FontRemove(uint32_t font) override;
    void FontClearCache() override;
    int FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour, int blend, float spacing,
                    float spaceExtra) override;
    // c_GAME_HOOKS calls FontClearCache before the game draws and this after it, so the texts of a
    // game frame fall between the two.
    void FontFlushCache() override;
    void FontWindowSize(float x, float y, float w, float h) override;
    void FontScaleFactors(float x, float y) override;
    void FontTransformationMatrix(c_MATRIX matrix) override;
    int FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra) override;
    int FontSizeOfStringY(uint32_t font, const char* text, float spacing, float spaceExtra) override;

    uint32_t LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress) override;
    void DeleteGUITexture(uint32_t handle) override;
    int GetGuiTextureSizeX(uint32_t handle) override;
    int GetGuiTextureSizeY(uint32_t handle) override;
    void BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                         uint32_t handle) override;
    void BlittGuiTextureFree(const float corners[16], float alpha, int additive, uint32_t handle) override;
    void BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                              uint32_t handle, float angle, int cellsX, int cellsY) override;
    void SetGuiClippingWindow(float x, float y, float w, float h, int enable) override;
    void DrawGuiLine(float x0, float y0, float x1, float y1, uint32_t colour, int additive,
                     uint32_t width) override;

    // The colour may be null, and the call is then still made, with a null pointer.
    void ClearViewPort(const c_VECTOR* colour) override;
    void DiscardStates() override;
    int GetViewPortSizeX() override;
    int GetViewPortSizeY() override;
    void ResizeViewPort(int width, int height) override;
    void CopyToTexture(const char* name, float alpha) override;
};
