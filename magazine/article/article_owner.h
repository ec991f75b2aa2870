// c_ARTICLE_OWNER: what an article, a picture (c_IMAGE) or the pointer state (c_MOUSE) needs of
// the object that owns it, the text engine: the drawing space it sets before each call, the
// renderer, the pointer and the setup's resolution. The text engine derives from it; tests use a
// small fixture owner over the fake renderer.
//
// Drawing space: a point (px, py) of the client's space lands at
// (GuiWindow[0] + px * FontScaleX, GuiWindow[1] + py * FontScaleY) in GUI units and then goes
// through GuiMatrix. A client that changes these values for its own pass restores them.
#pragma once

#include "magazine/article/render_seam.h"
#include "shared/math_matrix.h"

class c_ARTICLE_OWNER
{
  public:
    virtual ~c_ARTICLE_OWNER() = default;

    float GuiWindow[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // x, y, w, h in GUI units
    float FontScaleX = 1.0f;                       // GUI units per unit of the client's space
    float FontScaleY = 1.0f;
    c_MATRIX GuiMatrix; // identity at construction

    virtual c_RENDER_SEAM& Renderer() = 0;
    // The pointer in GUI units; 1e8 while the pointer is off (page-change effects).
    virtual float GetMouseX() = 0;
    virtual float GetMouseY() = 0;
    // The setup's resolution index (1: 320x240, 2: 640x480, 3: 800x600, 4: 1024x768).
    virtual int GetResolution() = 0;
};
