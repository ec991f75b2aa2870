// SSE paths of the SIMD routines: four lanes of a vector at once, aligned loads, non-temporal
// stores (fresh vertex data should not evict the cache before the GPU reads it) and a store fence
// at the end of each routine; the routines that rewrite their input in place store normally. Callers
// guarantee the alignment (see simd.h); simd.cpp dispatches.
//
// Normals use the hardware reciprocal square root estimate without refinement, after the same
// length test as the plain path, so a degenerate triangle gives a zero normal, never NaN.
#include "renderer/vantel_local.h"

#include <xmmintrin.h>
#include <emmintrin.h>

#include <initializer_list>

namespace
{
inline __m128 Load(const c_VECTOR* v)
{
    return _mm_load_ps(&v->x);
}

inline void Stream(c_VECTOR* v, __m128 value)
{
    _mm_stream_ps(&v->x, value);
}

// (b - a) x (c - b); the w lane comes out 0.
inline __m128 TriangleCross(__m128 a, __m128 b, __m128 c)
{
    const __m128 u = _mm_sub_ps(b, a);
    const __m128 v = _mm_sub_ps(c, b);
    const __m128 uYZX = _mm_shuffle_ps(u, u, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 uZXY = _mm_shuffle_ps(u, u, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 vYZX = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 vZXY = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(uYZX, vZXY), _mm_mul_ps(uZXY, vYZX));
}

// x, y, z scaled by the reciprocal square root estimate of x² + y² + z², w 0; all zero when the
// squared length is below 0.0005 (as the plain path).
inline __m128 Normalise(__m128 v)
{
    const __m128 xyz = _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
    const __m128 sq = _mm_mul_ps(xyz, xyz);
    const __m128 pairs = _mm_add_ps(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 s = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 longEnough = _mm_cmpge_ps(s, _mm_set1_ps(0.0005f));
    return _mm_and_ps(_mm_mul_ps(xyz, _mm_rsqrt_ps(s)), longEnough);
}
} // namespace

void SimdSse_CopyMemory(void* dest, const void* src, int byteCount)
{
    unsigned char* d = static_cast<unsigned char*>(dest);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (byteCount <= 0)
        return;
    if (byteCount < 32)
    {
        for (int i = 0; i < byteCount; ++i)
            d[i] = s[i];
        return;
    }
    const size_t first = reinterpret_cast<size_t>(s) & ~size_t(31);
    const size_t end = reinterpret_cast<size_t>(s) + size_t(byteCount);
    for (size_t a = first; a < end; a += 32)
        _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_NTA);
    size_t left = size_t(byteCount);
    while (left > 0 && !IsAligned16(d))
    {
        *d++ = *s++;
        --left;
    }
    while (left > 32)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
        d += 32;
        s += 32;
        left -= 32;
    }
    while (left > 0)
    {
        *d++ = *s++;
        --left;
    }
    _mm_sfence();
}

void SimdSse_PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX, float scaleY,
                           int count)
{
    SimdPlain_PlanarMapping(in, out, x0, y0, scaleX, scaleY, count); // no SSE path: it feeds the GPU once
}

void SimdSse_FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount)
{
    for (int t = 0; t < vertexCount / 3; ++t)
    {
        const c_VECTOR* p = vertices + 3 * t;
        const __m128 n = Normalise(TriangleCross(Load(p), Load(p + 1), Load(p + 2)));
        Stream(normals + 3 * t, n);
        Stream(normals + 3 * t + 1, n);
        Stream(normals + 3 * t + 2, n);
    }
    _mm_sfence();
}

void SimdSse_VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices, int indexCount,
                           int vertexCount)
{
    const __m128 zero = _mm_setzero_ps();
    for (int i = 0; i < vertexCount; ++i)
        _mm_store_ps(&normals[i].x, zero);
    for (int t = 0; t < indexCount / 3; ++t)
    {
        const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const __m128 n = TriangleCross(Load(vertices + i0), Load(vertices + i1), Load(vertices + i2));
        for (int i : {i0, i1, i2})
            _mm_store_ps(&normals[i].x, _mm_add_ps(Load(normals + i), n));
    }
    for (int i = 0; i < vertexCount; ++i)
        _mm_store_ps(&normals[i].x, Normalise(Load(normals + i))); // in place, see VertexBlending
}

void SimdSse_LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count)
{
    const __m128 tt = _mm_set1_ps(t);
    for (int i = 0; i < count; ++i)
    {
        const __m128 f = Load(from + i);
        Stream(out + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(Load(to + i), f), tt), f));
    }
    _mm_sfence();
}

void SimdSse_BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2])
{
    __m128 lo = _mm_set1_ps(1e8f);
    __m128 hi = _mm_set1_ps(-1e8f);
    for (int i = 0; i < count; ++i)
    {
        const __m128 p = Load(v + i);
        lo = _mm_min_ps(lo, p);
        hi = _mm_max_ps(hi, p);
    }
    _mm_storeu_ps(&box[0].x, lo);
    _mm_storeu_ps(&box[1].x, hi);
}

void SimdSse_FillVectors(c_VECTOR* out, int count, const c_VECTOR* value)
{
    const __m128 v = _mm_loadu_ps(&value->x);
    for (int i = 0; i < count; ++i)
        Stream(out + i, v);
    _mm_sfence();
}

void SimdSse_ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const __m128 v = Load(in + i);
        Stream(out + 4 * i, v);
        Stream(out + 4 * i + 1, v);
        Stream(out + 4 * i + 2, v);
        Stream(out + 4 * i + 3, v);
    }
    _mm_sfence();
}

void SimdSse_ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,
                         const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3)
{
    const __m128 k0 = _mm_loadu_ps(&c0->x), k1 = _mm_loadu_ps(&c1->x);
    const __m128 k2 = _mm_loadu_ps(&c2->x), k3 = _mm_loadu_ps(&c3->x);
    for (int q = 0; q < count / 4; ++q)
    {
        const __m128 c = Load(centres + q);
        Stream(out + 4 * q, _mm_add_ps(c, k0));
        Stream(out + 4 * q + 1, _mm_add_ps(c, k1));
        Stream(out + 4 * q + 2, _mm_add_ps(c, k2));
        Stream(out + 4 * q + 3, _mm_add_ps(c, k3));
    }
    _mm_sfence();
}

void SimdSse_VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount, const c_MATRIX* palette,
                            const int* influenceCounts, float** weights, int** matrixIndices)
{
    for (int i = 0; i < vertexCount; ++i)
    {
        const int n = influenceCounts[i];
        if (n <= 0)
            continue;
        __m128 col[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int k = 0; k < n; ++k)
        {
            const __m128 w = _mm_set1_ps(weights[i][k]);
            const float* p = palette[matrixIndices[i][k]].m;
            for (int c = 0; c < 4; ++c)
                col[c] = _mm_add_ps(col[c], _mm_mul_ps(w, _mm_load_ps(p + 4 * c)));
        }
        const c_VECTOR& pos = positions[i];
        const __m128 rotated = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(col[0], _mm_set1_ps(pos.x)), _mm_mul_ps(col[1], _mm_set1_ps(pos.y))),
            _mm_mul_ps(col[2], _mm_set1_ps(pos.z)));
        const c_VECTOR& nor = normals[i];
        const __m128 normal = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(col[0], _mm_set1_ps(nor.x)), _mm_mul_ps(col[1], _mm_set1_ps(nor.y))),
            _mm_mul_ps(col[2], _mm_set1_ps(nor.z)));
        // In place: ordinary stores. A streaming store into a line that the next vertex is about
        // to read flushes the line and made this loop ten times slower than the plain path.
        _mm_store_ps(&positions[i].x, _mm_add_ps(rotated, col[3]));
        _mm_store_ps(&normals[i].x, Normalise(normal));
    }
}
