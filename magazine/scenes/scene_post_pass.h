// c_SCENE_POST_PASS: the pass over a rendered scene that its settings ask for: the frame rendered
// into a viewport of the post-pass texture's size, copied into that texture and blitted back over
// the window upside down, then either the settings' jitter layers (blur) or three swirls (wave).
// Shared by the outro's scenes and the ambient scene behind the panels.
#pragma once

#include "hubrik.h"

class c_SCENE_SEAM;
class c_SCENE_SETTINGS;

class c_SCENE_POST_PASS
{
  public:
    // Makes the texture when the settings use blur or the wave: a mid-grey picture of the size they
    // ask, capped at the GL limit and the viewport, registered under a memory name.
    void Make(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings);
    void Delete(c_SCENE_SEAM& seam);
    // The renderer's frame (background set, Vantel_Render) and the pass after it.
    void Render(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings, unsigned long background, float seconds,
                unsigned long ms);

    int sizeX = 0, sizeY = 0; // 0: no pass
    unsigned long texture = 0;
    char textureName[ZV_NAME_SIZE]{};
};
