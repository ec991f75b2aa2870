// c_REAL_FONT_RENDERER: the fake renderer (support/fake_renderer.h) with text measured by the
// font manager over the fonts of "data/fonts/" in the working folder, as the renderer library
// measures it, without GL: layouts, pages and links lie where the program draws them. The fonts
// made are listed in `fonts` as the fake renderer lists its own; everything else is the fake
// renderer's. The viewport is 800 x 600 (the setup's resolution 3).
// The glyph atlases are Ostrel memory pictures: font_fixture.h brings support/ostrel_run.h,
// which sets Ostrel up for the program.
#pragma once

#include "renderer/AdvFontApi/font_menager.h"
#include "support/fake_renderer.h"
#include "tests/renderer/AdvFontApi/font_fixture.h"

#include <memory>

class c_REAL_FONT_RENDERER : public c_FAKE_RENDERER
{
  public:
    c_REAL_FONT_RENDERER();
    ~c_REAL_FONT_RENDERER() override;

    int FontIsTesselatorExist(const char* file) override;
    void FontAddTesselator(const char* file) override;
    uint32_t FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold, int underline,
                        int filter) override;
    void FontRemove(uint32_t font) override;
    int FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour, int blend, float spacing,
                    float spaceExtra) override;
    int FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra) override;
    int FontSizeOfStringY(uint32_t font, const char* text, float spacing, float spaceExtra) override;

  private:
    FakeFontServices services;
    std::unique_ptr<c_FONT_MENAGER> manager;
};
