// c_ROAM_PATH: one patch of a terrain chunk, sx × sy samples from (x0, y0), drawn as two binary
// triangle trees (base left with apex (0, 0), base right with apex (sx, sy)). Their variance
// trees hold, for the first 512 node numbers, the largest height error under each triangle.
// Every frame the trees start again from the two base triangles and split top-down where the
// chunk's split metric exceeds its frame variance. Vertices are relative to the patch's origin;
// heights are read through the chunk (the far edge wraps). Renderer thread only.
#pragma once

#include "renderer/level/roam_ttree.h"
#include "shared/math_vector.h"

class c_ROAM_ENGINE;

class c_ROAM_PATH
{
  public:
    enum
    {
        VARIANCE_NODES = 513 // node numbers 1..512 are stored; the children of n are 2n, 2n + 1
    };

    c_ROAM_ENGINE* chunk;
    int VertexCounter; // numbers the vertices while the patch renders
    unsigned Material; // material handle
    c_VECTOR LocalMin, LocalMax, WorldMin, WorldMax;
    int Visible;
    int VarianceDirty;
    int X0, Y0, SX, SY; // origin and size in samples
    float LeftVariance[VARIANCE_NODES];
    float RightVariance[VARIANCE_NODES];
    float* CurrentVariance;
    c_ROAM_TRIANGLE BaseLeft, BaseRight;

    // chunk must not be null (fatal without text).
    explicit c_ROAM_PATH(c_ROAM_ENGINE* chunk);

    // Origin, material, size from the chunk; local box over every sample the patch's triangles
    // reach (x0..x0+sx, y0..y0+sy inclusive), world box under the chunk's ToWorldM.
    void Init(int x0, int y0, unsigned material);
    void Reset();
    void ComputeVariance();
    void Tessellate();
    void Render();
    // Splits tri and, first, its base neighbour so that the shared hypotenuse is split on both
    // sides. When the pool cannot take both splits nothing is split: the mesh never cracks.
    void Split(c_ROAM_TRIANGLE* tri);

  private:
    float H(int x, int y) const; // height at (x, y) relative to the origin
    float RecursComputeVariance(int lx, int ly, int rx, int ry, int ax, int ay, int node);
    void RecursTessellate(c_ROAM_TRIANGLE* tri, int lx, int ly, int rx, int ry, int ax, int ay, int node);
    void RecursRender(c_ROAM_TRIANGLE* tri, int lx, int ly, int ln, int rx, int ry, int rn, int ax, int ay,
                      int an);
};
