// c_SHADOW_EMITER: a shadow caster. The engine keeps one shadow buffer per spawned emitter, a 2D
// texture (spot) or a cube texture (omni) of the size its SizeCode names.
#pragma once

#include "shared/math_vector.h"

enum
{
    SH_TYPE_OMNI = 1, // cube shadow buffer
    SH_TYPE_SPOT = 2  // 2D shadow buffer
};

class c_SHADOW_EMITER
{
  public:
    int UpdateFlag;     // 1: changed since the engine's last per-frame pass
    int Type;           // SH_TYPE_*
    int SizeCode;       // shadow-buffer size: 1 = 64, 2 = 128, 3 = 256, 4 = 512, 5 = 1024 texels
    c_VECTOR Position;  // world position
    c_VECTOR Direction; // the point the emitter aims at
    float Angle;        // degrees
    float Near;
    float Far;
    float ZBias; // depth bias of the shadow comparison

    c_SHADOW_EMITER() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Type = SH_TYPE_SPOT;
        SizeCode = 2;
        Position.Zero();
        Direction.Zero();
        Angle = 45.0f;
        Near = 1.0f;
        Far = 1024.0f;
        ZBias = 0.0f;
    }

    c_VECTOR GetPosition() const { return Position; }
    c_VECTOR GetDirection() const { return Direction; }
};

// Texels per side of a shadow buffer for a size code, 0 for a code outside 1..5.
inline int ShadowBufferSize(int sizeCode)
{
    return (sizeCode >= 1 && sizeCode <= 5) ? (32 << sizeCode) : 0;
}
