// c_FLARE: a glow drawn as a camera-facing square at a world position, fading in while the position
// is visible and out while it is hidden. The owner writes Material, Factor, Size and Position; the
// engine keeps Intensity, FadeMark and FadeState.
#pragma once

#include "shared/math_vector.h"

enum
{
    FLARE_FADE_IN = 1,  // fading in (also the state after spawning)
    FLARE_FADE_OUT = 2, // fading out
    FLARE_STEADY = 3    // fully visible, or reset after a complete fade-out
};

class c_FLARE
{
  public:
    int UpdateFlag;    // 1: changed since the engine's last per-frame pass
    unsigned Material; // material handle of the square
    float Factor;      // first material factor
    float Size;        // half the side of the square, world units
    float Intensity;   // 0..1, computed every frame; the material's alpha factor
    unsigned FadeMark; // frame time (ms) from which the current fade is measured; 0 = start over
    c_VECTOR Position; // world position
    int FadeState;     // FLARE_*

    c_FLARE() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Material = 0;
        Factor = 0.0f;
        Size = 0.0f;
        Intensity = 0.0f;
        FadeMark = 0;
        Position.Zero();
        FadeState = FLARE_FADE_IN;
    }
};
