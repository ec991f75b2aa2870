// c_DECAL and c_DROPMARKER: marks laid onto the scene's surfaces. A decal sits at a point with a
// normal and lives from its spawn until EndTime; a drop marker is projected straight down onto the
// scene below its point. Times are the engine's frame time in milliseconds.
#pragma once

#include "shared/math_vector.h"

class c_DECAL
{
  public:
    int UpdateFlag;     // 1: changed since the engine's last per-frame pass
    unsigned Material;  // material handle
    float Factor;       // first material factor
    c_VECTOR Position;  // centre on the surface
    c_VECTOR Normal;    // surface normal, unit length
    float Size;         // half the side of the mark, world units
    float Fade;         // 1 at StartTime falling to 0 at EndTime; the material's alpha factor
    unsigned StartTime; // ms
    unsigned EndTime;   // ms; the decal is removed once the frame time has passed it

    c_DECAL() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Material = 0;
        Factor = 0.0f;
        Position.Zero();
        Normal.Zero();
        Size = 0.0f;
        Fade = 0.0f;
        StartTime = 0;
        EndTime = 0;
    }

    c_VECTOR GetPosition() const { return Position; }
    c_VECTOR GetNormal() const { return Normal; }
};

class c_DROPMARKER
{
  public:
    int UpdateFlag;    // 1: changed since the engine's last per-frame pass
    unsigned Material; // material handle
    float Factor;      // first material factor
    float Size;        // half the side of the mark, world units
    float AlphaFactor; // second material factor
    c_VECTOR Position; // point above the surface

    c_DROPMARKER() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Material = 0;
        Factor = 0.0f;
        Size = 0.0f;
        AlphaFactor = 0.0f;
        Position.Zero();
    }
};
