// c_PROJECTOR: a texture projected onto the scene, either one picture (spot) or a cube of six
// (omni). The owner writes every field and sets UpdateFlag; the engine keeps the texture that the
// names and options describe (one per spawned projector).
#pragma once

#include "hubrik.h"
#include "shared/math_matrix.h"

enum
{
    PR_TYPE_OMNI = 1, // cube texture of six pictures
    PR_TYPE_SPOT = 2  // one 2D picture
};

class c_PROJECTOR
{
  public:
    int UpdateFlag;                   // 1: changed since the engine's last per-frame pass
    int Type;                         // PR_TYPE_*
    c_VECTOR Position;                // world position
    c_VECTOR Direction;               // the point the projection aims at
    float Angle;                      // angle of the projection cone, degrees
    float Near;                       // near plane
    float Far;                        // far plane
    c_MATRIX Matrix;                  // projection placement
    char BaseNames[6][ZV_NAME_SIZE];  // pictures: index 0 for the spot type, 0..5 for the cube
    char AlphaNames[6][ZV_NAME_SIZE]; // alpha pictures, likewise
    float AlphaFactor;                // alpha of the texture, 0..1
    int UniqueTexture;                // 1: never share the texture with an equal one
    int NoClamp;                      // non-zero: the texture repeats instead of being clamped
    int Stenciled;                    // 1: black texels are transparent
    int BlendMode;                    // how the projection is blended
    int RangeAttenuated;              // 1: the spot pass projects centrally from Position + (0, 0, Far)

    c_PROJECTOR() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Type = PR_TYPE_SPOT;
        Position.Zero();
        Direction.Zero();
        Angle = 45.0f;
        Near = 1.0f;
        Far = 1024.0f;
        Matrix.Identity();
        for (int i = 0; i < 6; ++i)
            BaseNames[i][0] = AlphaNames[i][0] = 0;
        AlphaFactor = 1.0f;
        UniqueTexture = 0;
        NoClamp = 0;
        Stenciled = 0;
        BlendMode = 1;
        RangeAttenuated = 0;
    }

    // Name setters copy at most 1023 characters.
    void SetBaseName(int idx, const char* name)
    {
        ZV_ASSERT(idx >= 0 && idx <= 5);
        zvCopyName(BaseNames[idx], name, ZV_NAME_SIZE);
        UpdateFlag = 1;
    }
    void SetAlphaName(int idx, const char* name)
    {
        ZV_ASSERT(idx >= 0 && idx <= 5);
        zvCopyName(AlphaNames[idx], name, ZV_NAME_SIZE);
        UpdateFlag = 1;
    }
    const char* GetBaseName(int idx) const
    {
        ZV_ASSERT(idx >= 0 && idx <= 5);
        return BaseNames[idx];
    }
    const char* GetAlphaName(int idx) const
    {
        ZV_ASSERT(idx >= 0 && idx <= 5);
        return AlphaNames[idx];
    }
};
