// Builds a mesh's vertices from its planned chunks in one pass: each position read, moved by the
// sets of local axes in order, widened into the box, reduced by the pivot and placed in view;
// u, v from the last mapping that reaches it. The three rows of a set of axes or of a matrix are
// worked in the lanes of one SSE register with the same operations, in the same order and with
// the same roundings as one dot product (and one division or sum) per row.
#include "kestra_3ds_vertex_plan.h"

#include "kestra_3ds_bytes.h"

#include <limits>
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

inline __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
    case 0:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    case 1:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    default:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    }
}

// Per lane i: column[0][i] * p.x + column[1][i] * p.y + column[2][i] * p.z.
inline __m128 Rows(const float column[3][4], __m128 p)
{
    __m128 sum = _mm_mul_ps(_mm_loadu_ps(column[0]), Splat(p, 0));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(column[1]), Splat(p, 1)));
    return _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(column[2]), Splat(p, 2)));
}

inline __m128 Vec(c_VEC3 v)
{
    return _mm_setr_ps(v.x, v.y, v.z, 0);
}

inline c_VEC3 Lanes(__m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return c_VEC3{f[0], f[1], f[2]};
}
} // namespace

void c_VERTEX_PLANS::Begin(Mesh3ds& m)
{
    index[&m] = plans.size();
    plans.emplace_back().mesh = &m;
}

void c_VERTEX_PLANS::Vertices(const uint8_t* at, uint16_t n)
{
    c_PLAN& plan = plans.back();
    plan.positions = at;
    plan.count = n;
    plan.axes.clear();
    plan.maps.clear();
}

void c_VERTEX_PLANS::Mapping(const uint8_t* at, uint16_t n)
{
    std::vector<c_MAP>& maps = plans.back().maps;
    // A map as long as an earlier one or longer covers it whole: the earlier one gives nothing.
    while (!maps.empty() && maps.back().count <= n)
        maps.pop_back();
    maps.push_back(c_MAP{at, n});
}

void c_VERTEX_PLANS::Axes(const c_VEC3 axis[3], c_VEC3 origin)
{
    c_PLAN& plan = plans.back();
    ++plan.axesUsed;
    c_AXES& a = plan.axes.emplace_back();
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

c_VERTEX_PLANS::c_PLAN* c_VERTEX_PLANS::Find(const Mesh3ds& m)
{
    auto it = index.find(&m);
    return it == index.end() ? nullptr : &plans[it->second];
}

void c_VERTEX_PLANS::Reduce(Mesh3ds& m, c_VEC3 pivot)
{
    c_PLAN* plan = Find(m);
    if (plan && !plan->built)
    {
        plan->pivot = pivot;
        plan->reduced = true;
        return;
    }
    for (Vertex3ds& v : m.vertices)
        v.position = VecSub(v.position, pivot);
}

void c_VERTEX_PLANS::Build(Mesh3ds& m)
{
    if (c_PLAN* plan = Find(m); plan && !plan->built)
        Write(*plan, nullptr);
}

bool c_VERTEX_PLANS::BuildInView(Mesh3ds& m, const c_MAT34& view)
{
    c_PLAN* plan = Find(m);
    if (!plan || plan->built)
        return false;
    Write(*plan, &view);
    return true;
}

void c_VERTEX_PLANS::BuildAll()
{
    for (c_PLAN& plan : plans)
        if (!plan.built)
            Write(plan, nullptr);
}

void c_VERTEX_PLANS::Write(c_PLAN& plan, const c_MAT34* view)
{
    plan.built = true;
    Mesh3ds& m = *plan.mesh;
    std::vector<Vertex3ds>& out = m.vertices;
    out.clear();
    out.reserve(plan.count);
    alignas(16) float viewColumn[3][4] = {};
    __m128 translation = _mm_setzero_ps();
    if (view)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                viewColumn[j][i] = view->m[i][j];
        translation = _mm_setr_ps(view->m[0][3], view->m[1][3], view->m[2][3], 0);
    }
    const __m128 pivot = Vec(plan.pivot);
    __m128 lo = _mm_setzero_ps(), hi = lo;
    // Once the box holds numbers it keeps them, and one instruction per side widens it the same
    // way: the minimum keeps the box's on a NaN or a tie; the maximum meets a NaN as minus
    // infinity, which never wins (a box of minus infinity stays the same bits).
    bool numbers = false;
    const __m128 MINUS_INFINITY = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    // The maps from the last (shortest) on: vertex i takes the first one longer than i.
    size_t map = plan.maps.size();
    const uint8_t* at = plan.positions;
    for (uint16_t i = 0; i < plan.count; ++i, at += 12)
    {
        __m128 p = Vec(VecAt(at));
        for (const c_AXES& a : plan.axes)
            p = _mm_div_ps(Rows(a.column, _mm_sub_ps(p, Vec(a.origin))), _mm_loadu_ps(a.length));
        if (i == 0)
            lo = hi = p;
        if (numbers)
        {
            lo = _mm_min_ps(p, lo);
            hi = _mm_max_ps(hi, Select(_mm_cmpunord_ps(p, p), MINUS_INFINITY, p));
        }
        else
        {
            lo = WidenMin(lo, p);
            hi = WidenMax(hi, p);
            numbers = (_mm_movemask_ps(_mm_cmpunord_ps(lo, hi)) & 7) == 0;
        }
        if (plan.reduced)
            p = _mm_sub_ps(p, pivot);
        Vertex3ds& v = out.emplace_back();
        v.position = Lanes(p);
        if (view)
            v.viewPosition = Lanes(_mm_add_ps(Rows(viewColumn, p), translation));
        while (map > 0 && plan.maps[map - 1].count <= i)
            --map;
        if (map > 0)
        {
            const uint8_t* uv = plan.maps[map - 1].at + (size_t)i * 8;
            v.u = F32At(uv);
            v.v = F32At(uv + 4);
        }
    }
    if (plan.count > 0)
    {
        m.boxMin = Lanes(lo);
        m.boxMax = Lanes(hi);
    }
    // The file's bytes are not needed again.
    plan.axes = {};
    plan.maps = {};
}
