// Vector helpers shared by the SIMD plain path and the mesh, particle and flare operations: boxes,
// the fast inverse square root and normalisation. Plain code.
#include "renderer/simd/fast_math.h"

#include <cstdint>
#include <cstring>

void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax)
{
    *boxMin = c_VECTOR(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
    *boxMax = c_VECTOR(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
    for (int i = 0; i < count; ++i)
    {
        const c_VECTOR& p = v[i];
        if (p.x < boxMin->x)
            boxMin->x = p.x;
        if (p.x > boxMax->x)
            boxMax->x = p.x;
        if (p.y < boxMin->y)
            boxMin->y = p.y;
        if (p.y > boxMax->y)
            boxMax->y = p.y;
        if (p.z < boxMin->z)
            boxMin->z = p.z;
        if (p.z > boxMax->z)
            boxMax->z = p.z;
    }
}

float FastInvSqrt(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

void NormalizeFast(float* v)
{
    const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (s < ZV_EPSILON)
    {
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        return;
    }
    const float f = FastInvSqrt(s);
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    v[3] = 0.0f;
}
