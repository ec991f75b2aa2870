// Vector helpers shared by the SIMD plain path and the mesh, particle and flare operations: boxes,
// the fast inverse square root and normalisation. Plain code but for the box, which takes whole
// vectors with SSE and gives the plain walk's result bit for bit.
#include "renderer/simd/fast_math.h"

#include <cstdint>
#include <xmmintrin.h>
#include <cstring>

void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax)
{
    // MINPS and MAXPS give their first operand only when it is strictly beyond the second, so
    // min(p, m) is `p < m ? p : m` in every lane: NaN and a second zero of the other sign leave the
    // box as it was. Four runs over consecutive quarters keep four chains apart; merging them in
    // order, a later run's value wins only when strictly beyond the earlier one's, which is what
    // one walk from the first vector keeps.
    const int quarter = count > 0 ? count / 4 : 0;
    const c_VECTOR* run1 = v + quarter;
    const c_VECTOR* run2 = v + 2 * quarter;
    const c_VECTOR* run3 = v + 3 * quarter;
    __m128 lo0 = _mm_set1_ps(ZV_UNLIMITED), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    __m128 hi0 = _mm_set1_ps(-ZV_UNLIMITED), hi1 = hi0, hi2 = hi0, hi3 = hi0;
    for (int i = 0; i < quarter; ++i)
    {
        const __m128 p0 = _mm_loadu_ps(&v[i].x), p1 = _mm_loadu_ps(&run1[i].x);
        const __m128 p2 = _mm_loadu_ps(&run2[i].x), p3 = _mm_loadu_ps(&run3[i].x);
        lo0 = _mm_min_ps(p0, lo0);
        hi0 = _mm_max_ps(p0, hi0);
        lo1 = _mm_min_ps(p1, lo1);
        hi1 = _mm_max_ps(p1, hi1);
        lo2 = _mm_min_ps(p2, lo2);
        hi2 = _mm_max_ps(p2, hi2);
        lo3 = _mm_min_ps(p3, lo3);
        hi3 = _mm_max_ps(p3, hi3);
    }
    for (int i = 4 * quarter; i < count; ++i) // the last run goes on to the end
    {
        const __m128 p = _mm_loadu_ps(&v[i].x);
        lo3 = _mm_min_ps(p, lo3);
        hi3 = _mm_max_ps(p, hi3);
    }
    const __m128 lo = _mm_min_ps(lo3, _mm_min_ps(lo2, _mm_min_ps(lo1, lo0)));
    const __m128 hi = _mm_max_ps(hi3, _mm_max_ps(hi2, _mm_max_ps(hi1, hi0)));
    alignas(16) float out[2][4];
    _mm_store_ps(out[0], lo);
    _mm_store_ps(out[1], hi);
    *boxMin = c_VECTOR(out[0][0], out[0][1], out[0][2], ZV_UNLIMITED);
    *boxMax = c_VECTOR(out[1][0], out[1][1], out[1][2], -ZV_UNLIMITED);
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
