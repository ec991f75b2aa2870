// c_LIGHT: a light of the scene. Range is computed by the engine from the attenuation while the
// light is updated; every other field is written by the light's owner (the level loader, the
// framer), who sets UpdateFlag on every change.
#pragma once

#include "renderer-shared/record_values.h"
#include "shared/math_vector.h"

enum
{
    LT_TYPE_OMNI = 1,
    LT_TYPE_SPOT = 2,
    LT_TYPE_SPOT90 = 3, // spot with its cut-off fixed at 90 degrees
    LT_TYPE_DIRECTIONAL = 4
};

class c_LIGHT
{
  public:
    float Range;        // squared distance beyond which the light is ignored; ZV_UNLIMITED = none
    int UpdateFlag;     // 1: changed since the engine's last per-frame pass
    int Type;           // LT_TYPE_*
    c_VECTOR Position;  // world position
    c_VECTOR Direction; // the point at which a spot light aims
    float Angle;        // cut-off angle, degrees
    float Exponent;     // spot exponent
    c_VECTOR Ambient;   // colours, 0..1
    c_VECTOR Diffuse;
    c_VECTOR Specular;
    float ConstAtt; // attenuation 1 / (ConstAtt + LinAtt d + QuadAtt d²)
    float LinAtt;
    float QuadAtt;

    c_LIGHT() { Reset(); }

    void Reset()
    {
        Range = ZV_UNLIMITED;
        UpdateFlag = 0;
        Type = LT_TYPE_OMNI;
        Position.Zero();
        Direction.Zero();
        Angle = 180.0f;
        Exponent = 0.0f;
        Ambient.Zero();
        Diffuse.Zero();
        Specular.Zero();
        ConstAtt = 1.0f;
        LinAtt = 0.0f;
        QuadAtt = 0.0f;
    }

    c_VECTOR GetPosition() const { return Position; }
    c_VECTOR GetDirection() const { return Direction; }
    c_VECTOR GetAmbient() const { return Ambient; }
    c_VECTOR GetDiffuse() const { return Diffuse; }
    c_VECTOR GetSpecular() const { return Specular; }
};
