// SSE paths of the SIMD routines: four lanes of a vector at once, aligned loads and stores.
// The renderer reads what these routines write within the same frame, mostly from the cache, so
// they store normally; only an output larger than any cache (STREAM_BYTES) bypasses it with
// non-temporal stores, which would otherwise send every line to memory and back. Callers
// guarantee the alignment (see simd.h); simd.cpp dispatches.
//
// Normals use the hardware reciprocal square root estimate without refinement, after the same
// length test as the plain path, so a degenerate triangle gives a zero normal, never NaN.
#include "renderer/simd/simd.h"
#include "renderer/simd/simd_local.h"

#include <xmmintrin.h>
#include <emmintrin.h>

#include <cstring>
#include <initializer_list>

namespace
{
// Outputs of this many bytes or more are streamed past the cache.
constexpr size_t STREAM_BYTES = size_t(32) << 20;

inline __m128 Load(const c_VECTOR* v)
{
    return _mm_load_ps(&v->x);
}

inline void Store(c_VECTOR* v, __m128 value)
{
    _mm_store_ps(&v->x, value);
}

struct s_STORE
{
    void operator()(c_VECTOR* v, __m128 value) const { Store(v, value); }
};

struct s_STREAM
{
    void operator()(c_VECTOR* v, __m128 value) const { _mm_stream_ps(&v->x, value); }
};

// Runs `body(store)` with ordinary stores, or with streaming stores and a closing fence for an
// output of `vectors` vectors too large for the cache (each kind of store compiled in).
template <typename BODY> inline void WithStores(int vectors, BODY body)
{
    if (size_t(vectors) * sizeof(c_VECTOR) >= STREAM_BYTES)
    {
        body(s_STREAM{});
        _mm_sfence();
    }
    else
        body(s_STORE{});
}

// (b - a) x (c - b); the w lane comes out 0. Three shuffles: u x v is (u v.yzx - u.yzx v).yzx,
// whose lanes are the plain path's products and differences exactly.
inline __m128 TriangleCross(__m128 a, __m128 b, __m128 c)
{
    const __m128 u = _mm_sub_ps(b, a);
    const __m128 v = _mm_sub_ps(c, b);
    const __m128 uYZX = _mm_shuffle_ps(u, u, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 vYZX = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 zxy = _mm_sub_ps(_mm_mul_ps(u, vYZX), _mm_mul_ps(uYZX, v));
    return _mm_shuffle_ps(zxy, zxy, _MM_SHUFFLE(3, 0, 2, 1));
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
    if (byteCount > 0)
        std::memcpy(dest, src, size_t(byteCount)); // the C library's copy is tuned for every size and CPU
}

void SimdSse_PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX, float scaleY,
                           int count)
{
    SimdPlain_PlanarMapping(in, out, x0, y0, scaleX, scaleY, count); // no SSE path: it feeds the GPU once
}

void SimdSse_FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount)
{
    WithStores(vertexCount,
               [&](auto store)
               {
                   for (int t = 0; t < vertexCount / 3; ++t)
                   {
                       const c_VECTOR* p = vertices + 3 * t;
                       const __m128 n = Normalise(TriangleCross(Load(p), Load(p + 1), Load(p + 2)));
                       store(normals + 3 * t, n);
                       store(normals + 3 * t + 1, n);
                       store(normals + 3 * t + 2, n);
                   }
               });
}

void SimdSse_VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices, int indexCount,
                           int vertexCount)
{
    const __m128 zero = _mm_setzero_ps();
    for (int i = 0; i < vertexCount; ++i)
        Store(normals + i, zero);
    const auto add = [&](int t)
    {
        const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const __m128 n = TriangleCross(Load(vertices + i0), Load(vertices + i1), Load(vertices + i2));
        for (int i : {i0, i1, i2})
            Store(normals + i, _mm_add_ps(Load(normals + i), n));
    };
    // Neighbouring triangles share vertices, so each one's sums wait for the stores of the one
    // before; four runs taken from the four quarters of the list keep four such chains going at
    // once. A vertex still gets every cross product of its triangles: only where quarters meet
    // are they added in another order than the plain path's.
    const int triangles = indexCount / 3, quarter = triangles / 4;
    for (int t = 0; t < quarter; ++t)
    {
        add(t);
        add(t + quarter);
        add(t + 2 * quarter);
        add(t + 3 * quarter);
    }
    for (int t = 4 * quarter; t < triangles; ++t)
        add(t);
    for (int i = 0; i < vertexCount; ++i)
        Store(normals + i, Normalise(Load(normals + i)));
}

void SimdSse_LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count)
{
    const __m128 tt = _mm_set1_ps(t);
    WithStores(count,
               [&](auto store)
               {
                   int i = 0;
                   for (; i + 4 <= count; i += 4)
                   {
                       // All loads first: `out` may be `from` or `to`, and each input is read once.
                       const __m128 f0 = Load(from + i), f1 = Load(from + i + 1);
                       const __m128 f2 = Load(from + i + 2), f3 = Load(from + i + 3);
                       const __m128 t0 = Load(to + i), t1 = Load(to + i + 1);
                       const __m128 t2 = Load(to + i + 2), t3 = Load(to + i + 3);
                       store(out + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(t0, f0), tt), f0));
                       store(out + i + 1, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(t1, f1), tt), f1));
                       store(out + i + 2, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(t2, f2), tt), f2));
                       store(out + i + 3, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(t3, f3), tt), f3));
                   }
                   for (; i < count; ++i)
                   {
                       const __m128 f = Load(from + i);
                       store(out + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(Load(to + i), f), tt), f));
                   }
               });
}

void SimdSse_BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2])
{
    // Four independent minimum and maximum chains, so the loop runs at the loads' pace. Named
    // registers rather than an array: the compiler keeps an array of them in memory.
    __m128 lo0 = _mm_set1_ps(1e8f), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    __m128 hi0 = _mm_set1_ps(-1e8f), hi1 = hi0, hi2 = hi0, hi3 = hi0;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 p0 = Load(v + i), p1 = Load(v + i + 1), p2 = Load(v + i + 2), p3 = Load(v + i + 3);
        lo0 = _mm_min_ps(lo0, p0);
        hi0 = _mm_max_ps(hi0, p0);
        lo1 = _mm_min_ps(lo1, p1);
        hi1 = _mm_max_ps(hi1, p1);
        lo2 = _mm_min_ps(lo2, p2);
        hi2 = _mm_max_ps(hi2, p2);
        lo3 = _mm_min_ps(lo3, p3);
        hi3 = _mm_max_ps(hi3, p3);
    }
    for (; i < count; ++i)
    {
        lo0 = _mm_min_ps(lo0, Load(v + i));
        hi0 = _mm_max_ps(hi0, Load(v + i));
    }
    _mm_storeu_ps(&box[0].x, _mm_min_ps(_mm_min_ps(lo0, lo1), _mm_min_ps(lo2, lo3)));
    _mm_storeu_ps(&box[1].x, _mm_max_ps(_mm_max_ps(hi0, hi1), _mm_max_ps(hi2, hi3)));
}

void SimdSse_FillVectors(c_VECTOR* out, int count, const c_VECTOR* value)
{
    const __m128 v = _mm_loadu_ps(&value->x);
    WithStores(count,
               [&](auto store)
               {
                   int i = 0;
                   for (; i + 4 <= count; i += 4)
                   {
                       store(out + i, v);
                       store(out + i + 1, v);
                       store(out + i + 2, v);
                       store(out + i + 3, v);
                   }
                   for (; i < count; ++i)
                       store(out + i, v);
               });
}

void SimdSse_ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count)
{
    WithStores(4 * count,
               [&](auto store)
               {
                   int i = 0;
                   for (; i + 2 <= count; i += 2)
                   {
                       const __m128 a = Load(in + i), b = Load(in + i + 1);
                       c_VECTOR* o = out + 4 * i;
                       store(o, a);
                       store(o + 1, a);
                       store(o + 2, a);
                       store(o + 3, a);
                       store(o + 4, b);
                       store(o + 5, b);
                       store(o + 6, b);
                       store(o + 7, b);
                   }
                   if (i < count)
                   {
                       const __m128 a = Load(in + i);
                       for (int k = 0; k < 4; ++k)
                           store(out + 4 * i + k, a);
                   }
               });
}

void SimdSse_ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,
                         const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3)
{
    const __m128 k0 = _mm_loadu_ps(&c0->x), k1 = _mm_loadu_ps(&c1->x);
    const __m128 k2 = _mm_loadu_ps(&c2->x), k3 = _mm_loadu_ps(&c3->x);
    WithStores(count,
               [&](auto store)
               {
                   for (int q = 0; q < count / 4; ++q)
                   {
                       const __m128 c = Load(centres + q);
                       store(out + 4 * q, _mm_add_ps(c, k0));
                       store(out + 4 * q + 1, _mm_add_ps(c, k1));
                       store(out + 4 * q + 2, _mm_add_ps(c, k2));
                       store(out + 4 * q + 3, _mm_add_ps(c, k3));
                   }
               });
}

void SimdSse_VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount, const c_MATRIX* palette,
                            const int* influenceCounts, float** weights, int** matrixIndices)
{
    for (int i = 0; i < vertexCount; ++i)
    {
        const int n = influenceCounts[i];
        if (n <= 0)
            continue;
        const float* w = weights[i];
        const int* bone = matrixIndices[i];
        // The blended matrix by columns, starting from the first bone's share.
        const float* p = palette[bone[0]].m;
        __m128 weight = _mm_set1_ps(w[0]);
        __m128 col0 = _mm_mul_ps(weight, _mm_load_ps(p));
        __m128 col1 = _mm_mul_ps(weight, _mm_load_ps(p + 4));
        __m128 col2 = _mm_mul_ps(weight, _mm_load_ps(p + 8));
        __m128 col3 = _mm_mul_ps(weight, _mm_load_ps(p + 12));
        for (int k = 1; k < n; ++k)
        {
            p = palette[bone[k]].m;
            weight = _mm_set1_ps(w[k]);
            col0 = _mm_add_ps(col0, _mm_mul_ps(weight, _mm_load_ps(p)));
            col1 = _mm_add_ps(col1, _mm_mul_ps(weight, _mm_load_ps(p + 4)));
            col2 = _mm_add_ps(col2, _mm_mul_ps(weight, _mm_load_ps(p + 8)));
            col3 = _mm_add_ps(col3, _mm_mul_ps(weight, _mm_load_ps(p + 12)));
        }
        const __m128 pos = Load(positions + i);
        const __m128 nor = Load(normals + i);
        const __m128 rotated = _mm_add_ps(_mm_add_ps(_mm_mul_ps(col0, _mm_shuffle_ps(pos, pos, 0x00)),
                                                     _mm_mul_ps(col1, _mm_shuffle_ps(pos, pos, 0x55))),
                                          _mm_mul_ps(col2, _mm_shuffle_ps(pos, pos, 0xAA)));
        const __m128 normal = _mm_add_ps(_mm_add_ps(_mm_mul_ps(col0, _mm_shuffle_ps(nor, nor, 0x00)),
                                                    _mm_mul_ps(col1, _mm_shuffle_ps(nor, nor, 0x55))),
                                         _mm_mul_ps(col2, _mm_shuffle_ps(nor, nor, 0xAA)));
        // In place: ordinary stores. A streaming store into a line that the next vertex is about
        // to read flushes the line and made this loop ten times slower than the plain path.
        Store(positions + i, _mm_add_ps(rotated, col3));
        Store(normals + i, Normalise(normal));
    }
}
