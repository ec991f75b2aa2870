// Builds a mesh's vertices from its planned chunks in one pass: each position read, moved by the
// sets of local axes in order, widened into the box; u, v from the last mapping that reaches it.
// The three axes of a set are worked in the lanes of one SSE register with the same operations,
// in the same order and with the same roundings as one dot product and one division per axis.
#include "kestra_3ds_vertex_plan.h"

#include "kestra_3ds_walk.h"

#include <xmmintrin.h>

namespace
{
// mask ? a : b per lane.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// A box axis widened by a vertex as the C library's fminf(p, box) and fmaxf(box, p) do it: a NaN
// gives way to a number, and of two equal values (zeros of either sign) the minimum keeps the
// box's and the maximum takes the vertex's. minps and maxps give their second operand when the
// two are equal or either is a NaN; only the NaN cases they get wrong are chosen apart.
inline __m128 WidenMin(__m128 box, __m128 p)
{
    return Select(_mm_cmpunord_ps(box, box), p, _mm_min_ps(p, box));
}

inline __m128 WidenMax(__m128 box, __m128 p)
{
    return Select(_mm_cmpunord_ps(p, p), box, _mm_max_ps(box, p));
}

inline c_VEC3 Lanes(__m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return c_VEC3{f[0], f[1], f[2]};
}
} // namespace

void c_VERTEX_PLAN::Begin(Mesh3ds* m)
{
    mesh = m;
    positions = nullptr;
    count = 0;
    axesUsed = 0;
    axesPlanned = 0;
    maps.clear();
}

void c_VERTEX_PLAN::Vertices(const uint8_t* at, uint16_t n)
{
    positions = at;
    count = n;
    axesPlanned = 0;
    maps.clear();
}

void c_VERTEX_PLAN::Mapping(const uint8_t* at, uint16_t n)
{
    // A map as long as an earlier one or longer covers it whole: the earlier one gives nothing.
    while (!maps.empty() && maps.back().count <= n)
        maps.pop_back();
    maps.push_back(c_MAP{at, n});
}

void c_VERTEX_PLAN::Axes(const c_VEC3 axis[3], c_VEC3 origin)
{
    ++axesUsed;
    c_AXES& a = axes[axesPlanned++];
    for (int i = 0; i < 3; ++i)
    {
        a.column[0][i] = axis[i].x;
        a.column[1][i] = axis[i].y;
        a.column[2][i] = axis[i].z;
        a.length[i] = VecDot(axis[i], axis[i]);
    }
    a.column[0][3] = a.column[1][3] = a.column[2][3] = 0;
    a.length[3] = 1;
    a.origin = origin;
}

void c_VERTEX_PLAN::Build()
{
    if (!mesh)
        return;
    std::vector<Vertex3ds>& out = mesh->vertices;
    out.clear();
    out.reserve(count);
    __m128 lo = _mm_setzero_ps(), hi = lo;
    // The maps from the last (shortest) on: vertex i takes the first one longer than i.
    size_t map = maps.size();
    const uint8_t* at = positions;
    for (uint16_t i = 0; i < count; ++i, at += 12)
    {
        __m128 p =
            _mm_setr_ps(c_READER_3DS::F32At(at), c_READER_3DS::F32At(at + 8), c_READER_3DS::F32At(at + 4), 0);
        for (int s = 0; s < axesPlanned; ++s)
        {
            const c_AXES& a = axes[s];
            const c_VEC3 o = a.origin;
            const __m128 d = _mm_sub_ps(p, _mm_setr_ps(o.x, o.y, o.z, 0));
            __m128 dot = _mm_mul_ps(_mm_load_ps(a.column[0]), _mm_shuffle_ps(d, d, _MM_SHUFFLE(0, 0, 0, 0)));
            dot = _mm_add_ps(
                dot, _mm_mul_ps(_mm_load_ps(a.column[1]), _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 1, 1, 1))));
            dot = _mm_add_ps(
                dot, _mm_mul_ps(_mm_load_ps(a.column[2]), _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 2, 2, 2))));
            p = _mm_div_ps(dot, _mm_load_ps(a.length));
        }
        if (i == 0)
            lo = hi = p;
        lo = WidenMin(lo, p);
        hi = WidenMax(hi, p);
        Vertex3ds& v = out.emplace_back();
        v.position = Lanes(p);
        while (map > 0 && maps[map - 1].count <= i)
            --map;
        if (map > 0)
        {
            const uint8_t* uv = maps[map - 1].at + (size_t)i * 8;
            v.u = c_READER_3DS::F32At(uv);
            v.v = c_READER_3DS::F32At(uv + 4);
        }
    }
    if (count > 0)
    {
        mesh->boxMin = Lanes(lo);
        mesh->boxMax = Lanes(hi);
    }
    Begin(nullptr);
}
