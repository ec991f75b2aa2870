// c_JITTER: one jitter layer of a scene's blur post-pass: the blurred frame blitted once more,
// shifted by its offsets (GUI units) with its alpha, and optionally swirled on a grid.
#pragma once

class c_JITTER
{
  public:
    float alpha = 0.5f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int swirled = 0;
    int swirlGridX = 16; // read only for a swirled layer
    int swirlGridY = 16;
    float swirlAngle = 0.0f; // radians
};
