// Vector helpers shared by the SIMD plain path and the mesh, particle and flare operations: boxes,
// the fast inverse square root and normalisation. Plain code.
#include "renderer/simd/fast_math.h"

#include <cstdint>
#include <cstring>

void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax)
{
    // Kept in locals, so the compiler need not store the box after each vector (it may alias
    // them) and can use the processor's min and max: `p < m ? p : m` is exactly the strict test
    // (NaN and a second zero of the other sign leave the box as it was).
    float minX = ZV_UNLIMITED, minY = ZV_UNLIMITED, minZ = ZV_UNLIMITED;
    float maxX = -ZV_UNLIMITED, maxY = -ZV_UNLIMITED, maxZ = -ZV_UNLIMITED;
    for (int i = 0; i < count; ++i)
    {
        const c_VECTOR& p = v[i];
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
        minZ = p.z < minZ ? p.z : minZ;
        maxZ = p.z > maxZ ? p.z : maxZ;
    }
    *boxMin = c_VECTOR(minX, minY, minZ, ZV_UNLIMITED);
    *boxMax = c_VECTOR(maxX, maxY, maxZ, -ZV_UNLIMITED);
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
