// c_FAKE_OWNER: an owner for articles, pictures and the pointer state in tests: the drawing space
// fields, a c_FAKE_RENDERER, a pointer position set by the test and a resolution index.
#pragma once

#include "magazine/article/article_owner.h"
#include "support/fake_renderer.h"

class c_FAKE_OWNER : public c_ARTICLE_OWNER
{
  public:
    c_FAKE_RENDERER renderer;
    float mouseX = 1e8f, mouseY = 1e8f; // GUI units; off every control until set
    int resolution = 3;

    // A window of w x h font units at the screen's top-left, 1/1024 of the screen per unit (exact in
    // binary, so font units and GUI units convert without rounding).
    void SetTextWindow(int w, int h, float scale = 1.0f / 1024.0f)
    {
        GuiWindow[0] = 0.0f;
        GuiWindow[1] = 0.0f;
        GuiWindow[2] = static_cast<float>(w) * scale;
        GuiWindow[3] = static_cast<float>(h) * scale;
        FontScaleX = FontScaleY = scale;
    }

    c_RENDER_SEAM& Renderer() override { return renderer; }
    float GetMouseX() override { return mouseX; }
    float GetMouseY() override { return mouseY; }
    int GetResolution() override { return resolution; }
};
