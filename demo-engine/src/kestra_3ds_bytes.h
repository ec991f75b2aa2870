// Little-endian values at a byte pointer, as a 3DS file stores them. The caller has checked that
// the bytes lie inside the chunk it reads.
#pragma once

#include "kestra_math.h"

#include <cstdint>
#include <cstring>

inline uint16_t U16At(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

inline float F32At(const uint8_t* p)
{
    const uint32_t u = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

// Three floats at p with the second and third exchanged: the file's z is up, the scene's y.
inline c_VEC3 VecAt(const uint8_t* p)
{
    return c_VEC3{F32At(p), F32At(p + 8), F32At(p + 4)};
}
