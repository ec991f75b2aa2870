// c_FAKE_RENDERER: the renderer seam (magazine/article/render_seam.h) without a renderer, for the
// article engine, panels and game tests. Every call is recorded in order; text is measured with
// fixed metrics: each character advances by its font's sizeX, every text of a font is sizeY high.
// GUI textures are registry ids with sizes set per name (64 x 32 by default).
#pragma once

#include "magazine/article/render_seam.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

struct s_FAKE_CALL
{
    std::string kind; // export name without its prefix: "OutText", "BlitFree", "Line", "Clip", ...
    uint32_t handle = 0;
    std::string text;
    int x = 0, y = 0;
    uint32_t colour = 0;
    int mode = 0;
    float spacing = 0.0f, extra = 0.0f, alpha = 0.0f;
    float f[16] = {}; // float arguments in order (corners, windows, line ends)
};

class c_FAKE_RENDERER : public c_RENDER_SEAM
{
  public:
    struct s_FONT
    {
        std::string face;
        int sizeX, sizeY, italic, bold, underline, filter;
        int references;
    };

    std::vector<s_FAKE_CALL> calls;
    std::map<uint32_t, s_FONT> fonts;                        // every font made, with its live references
    std::map<std::string, int> tesselators;                  // faces added
    std::map<std::string, std::pair<int, int>> textureSizes; // name -> texels, set by tests
    std::map<uint32_t, std::string> textures;                // live GUI textures
    int texturesLoaded = 0;

    // Calls of one kind, in order.
    std::vector<s_FAKE_CALL> Calls(const std::string& kind) const;
    // The texts drawn by OutText, in order.
    std::vector<std::string> Texts() const;
    int LiveFontReferences() const;
    void ClearCalls() { calls.clear(); }

    int FontIsTesselatorExist(const char* file) override;
    void FontAddTesselator(const char* file) override;
    uint32_t FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter) override;
    void FontRemove(uint32_t font) override;
    void FontClearCache() override;
    int FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour, int blend, float spacing,
                    float spaceExtra) override;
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
    void SetGuiClippingWindow(float x, float y, float w, float h, int enable) override;
    void DrawGuiLine(float x0, float y0, float x1, float y1, uint32_t colour, int additive,
                     uint32_t width) override;
    void ClearViewPort(const c_VECTOR* colour) override;
    void DiscardStates() override;

  private:
    s_FAKE_CALL& Record(const char* kind, std::initializer_list<float> floats = {});
    const s_FONT* Font(uint32_t font) const;
    uint32_t nextFont = 1;
    uint32_t nextTexture = 1;
};
