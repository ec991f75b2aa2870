// c_PARTICLE: a particle system: centres (and optionally colours) of its particles, one size, one
// material and a placement matrix. The owner moves the particles; the engine draws them as
// camera-facing squares. Records come from the renderer's particle pool, the arrays from its vertex
// memory (system memory), four floats per particle.
#pragma once

#include "hubrik.h"
#include "renderer/library/vantel_api.h"
#include "renderer-shared/record_values.h"
#include "shared/math_matrix.h"

class c_PARTICLE
{
  public:
    int UpdateFlag;       // 1: changed since the engine's last per-frame pass
    int OwnAllocated;     // 1: arrays owned from the debug heap; the pool refuses to free such a record
    unsigned Material;    // material handle
    float Factor;         // first material factor
    float Size;           // half the side of every particle's square, world units
    int NumParticles;     // entries of each array
    float* PositionArray; // centre x, y, z per particle (the fourth value is not read)
    float* ColorArray;    // r, g, b, a per particle, or null
    c_VECTOR BBoxMin;     // box of the centres
    c_VECTOR BBoxMax;
    c_MATRIX Matrix; // placement of the system

    c_PARTICLE() { Reset(); }
    c_PARTICLE(const c_PARTICLE&) = delete;
    c_PARTICLE& operator=(const c_PARTICLE&) = delete;
    ~c_PARTICLE()
    {
        if (OwnAllocated)
            ReleaseOwnArrays();
    }

    void Reset()
    {
        UpdateFlag = 0;
        OwnAllocated = 0;
        Material = 0;
        Factor = 0.0f;
        Size = 0.0f;
        NumParticles = 0;
        PositionArray = nullptr;
        ColorArray = nullptr;
        BBoxMin = c_VECTOR(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
        BBoxMax = c_VECTOR(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
        Matrix.Identity();
    }

    void SetPosition(int i, float x, float y, float z)
    {
        ZV_ASSERT(i >= 0 && i < NumParticles && PositionArray);
        float* p = PositionArray + 4 * i;
        p[0] = x;
        p[1] = y;
        p[2] = z;
        p[3] = 1.0f;
        UpdateFlag = 1;
    }
    void SetColor(int i, float r, float g, float b, float a)
    {
        ZV_ASSERT(i >= 0 && i < NumParticles && ColorArray);
        float* p = ColorArray + 4 * i;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
        UpdateFlag = 1;
    }
    c_VECTOR GetPosition(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumParticles && PositionArray);
        const float* p = PositionArray + 4 * i;
        return c_VECTOR(p[0], p[1], p[2], p[3]);
    }
    c_VECTOR GetColor(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumParticles && ColorArray);
        const float* p = ColorArray + 4 * i;
        return c_VECTOR(p[0], p[1], p[2], p[3]);
    }

    // Recomputes the box of the centres, unwidened (exported by the renderer). Without particles
    // the box stays inverted: minimum 1e8, maximum -1e8.
    VANTEL_API void __RecalcBBox();

    // Frees arrays owned from the debug heap (OwnAllocated) and clears the flag.
    void ReleaseOwnArrays()
    {
        ZV_FREE(PositionArray);
        ZV_FREE(ColorArray);
        PositionArray = ColorArray = nullptr;
        OwnAllocated = 0;
    }
};
