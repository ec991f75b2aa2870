// Vector helpers shared by the SIMD plain path and the mesh, particle and flare operations: boxes,
// the fast inverse square root and normalisation. Plain code but for the box, which takes whole
// vectors with SSE and gives the plain walk's result bit for bit.
#include "renderer/simd/fast_math.h"

#include <cstdint>
#include <xmmintrin.h>
#include <cstring>

namespace
{
// The box of one run of vectors. MINPS and MAXPS give their first operand only when it is strictly
// beyond the second, so min(p, lo) is `p < lo ? p : lo` in every lane: NaN and a second zero of
// the other sign leave the box as it was.
struct s_BOX_RUN
{
    __m128 lo = _mm_set1_ps(ZV_UNLIMITED), hi = _mm_set1_ps(-ZV_UNLIMITED);
    void Take(const c_VECTOR& v)
    {
        const __m128 p = _mm_loadu_ps(&v.x);
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
    }
    // Appends the run that follows this one: its values win only when strictly beyond.
    void Then(const s_BOX_RUN& next)
    {
        lo = _mm_min_ps(next.lo, lo);
        hi = _mm_max_ps(next.hi, hi);
    }
};
} // namespace

void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax)
{
    // Four runs over consecutive quarters keep four chains apart; appended in order they give what
    // one walk from the first vector keeps.
    const int quarter = count > 0 ? count / 4 : 0;
    s_BOX_RUN run0, run1, run2, run3;
    for (int i = 0; i < quarter; ++i)
    {
        run0.Take(v[i]);
        run1.Take(v[quarter + i]);
        run2.Take(v[2 * quarter + i]);
        run3.Take(v[3 * quarter + i]);
    }
    for (int i = 4 * quarter; i < count; ++i) // the last run goes on to the end
        run3.Take(v[i]);
    run0.Then(run1);
    run0.Then(run2);
    run0.Then(run3);
    alignas(16) float box[2][4];
    _mm_store_ps(box[0], run0.lo);
    _mm_store_ps(box[1], run0.hi);
    *boxMin = c_VECTOR(box[0][0], box[0][1], box[0][2], ZV_UNLIMITED);
    *boxMax = c_VECTOR(box[1][0], box[1][1], box[1][2], -ZV_UNLIMITED);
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
