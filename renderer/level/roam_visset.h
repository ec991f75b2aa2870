// c_ROAM_VISSET: a quadtree over a chunk's patch grid for culling: each node's box is the union
// of its patches' world boxes; a node outside the view hides its whole block of patches.
#pragma once

#include "shared/math_vector.h"

class c_ROAM_ENGINE;

class c_ROAM_VISSET
{
  public:
    c_ROAM_ENGINE* chunk;
    int Leaf;
    int X0, Y0, Width, Height; // in patches
    c_VECTOR BoxMin, BoxMax;
    c_ROAM_VISSET* Child[4]; // owned, null when absent

    // chunk must not be null (fatal without text).
    explicit c_ROAM_VISSET(c_ROAM_ENGINE* chunk);
    ~c_ROAM_VISSET();
    c_ROAM_VISSET(const c_ROAM_VISSET&) = delete;
    c_ROAM_VISSET& operator=(const c_ROAM_VISSET&) = delete;

    // Blocks of more than 2 patches a side split in halves, which must be even (fatal without text).
    void Init(int x0, int y0, int w, int h);
    // Sets the visible flag of every patch of the block that the view sees.
    void Cull();
};
