// Builds a mesh's vertices from its planned chunks in one pass: each position read, moved by the
// sets of local axes in order, widened into the box, reduced by the pivot and placed in view;
// u, v from the last mapping that reaches it. The three rows of a set of axes or of a matrix are
// worked in the lanes of one SSE register with the same operations, in the same order and with
// the same roundings as one dot product (and one division or sum) per row.
#include "kestra_3ds_vertex_plan.h"

#include "kestra_3ds_bytes.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <emmintrin.h>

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
inline __m128 Rows(const __m128 column[3], __m128 p)
{
    __m128 sum = _mm_mul_ps(column[0], Splat(p, 0));
    sum = _mm_add_ps(sum, _mm_mul_ps(column[1], Splat(p, 1)));
    return _mm_add_ps(sum, _mm_mul_ps(column[2], Splat(p, 2)));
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

static_assert(sizeof(Vertex3ds) == 14 * sizeof(float) &&
                  offsetof(Vertex3ds, viewPosition) == 3 * sizeof(float) &&
                  offsetof(Vertex3ds, u) == 12 * sizeof(float) &&
                  offsetof(Vertex3ds, v) == 13 * sizeof(float),
              "the write pass stores a vertex record as floats");

// A set of local axes as Rows takes it, each axis dotted with itself, and the origin.
struct c_AXES_LANES
{
    __m128 column[3], length, origin;
};

// What a mesh's vertices go through, loaded once; the box comes back in lo, hi.
struct c_STEPS
{
    c_AXES_LANES axes[c_VERTEX_PLANS::MAX_AXES];
    bool reduced = false;
    __m128 pivot;
    __m128 view[3], translation;
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
};

constexpr size_t BLOCK = 128; // vertex records made at a time

// The vertices of one mesh through AXES sets of axes, placed in view when VIEW; `maps` are the
// plan's mappings, counts strictly falling.
template <int AXES, bool VIEW, class MAPS>
void Fill(c_STEPS& steps, const uint8_t* positions, uint16_t count, const MAPS& maps,
          std::vector<Vertex3ds>& out)
{
    // A copy no store into the records can reach, so it stays in registers.
    const c_STEPS s = steps;
    __m128 lo = s.lo, hi = s.hi;
    // Once the box holds numbers it keeps them, and one instruction per side widens it the same
    // way: the minimum keeps the box's on a NaN or a tie; the maximum meets a NaN as minus
    // infinity, which never wins (a box of minus infinity stays the same bits).
    bool numbers = false;
    const __m128 MINUS_INFINITY = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    const __m128 ZERO = _mm_setzero_ps();
    const uint8_t* at = positions;
    // Spans of vertices that take the same map: from the last (shortest) map on, vertex i takes
    // the first one longer than i, and none past the longest.
    size_t map = maps.size();
    for (size_t i = 0; i < count;)
    {
        while (map > 0 && maps[map - 1].count <= i)
            --map;
        const uint8_t* uv = map > 0 ? maps[map - 1].at + i * 8 : nullptr;
        const size_t end = map > 0 ? std::min<size_t>(maps[map - 1].count, count) : count;
        while (i < end)
        {
            // The records are made zeroed a block at a time, which the cache holds while they are
            // filled: the first six floats are the position and the view position, the last two
            // u, v, copied as the file stores them (little-endian, as this processor is).
            const size_t block = std::min<size_t>(BLOCK, end - i);
            out.resize(i + block);
            float* record = reinterpret_cast<float*>(out.data() + i);
            // The next block's memory is fetched while this one is worked.
            const char* ahead = reinterpret_cast<const char*>(out.data() + i + block);
            const char* const aheadEnd =
                reinterpret_cast<const char*>(out.data() + std::min<size_t>(i + 2 * block, count));
            // The positions first, then their view placement: two short chains of dependent
            // steps a vertex, which the processor overlaps across vertices better than one long one.
            float* const first = record;
            for (const size_t blockEnd = i + block; i < blockEnd; ++i, at += 12, record += 14)
            {
                if (ahead < aheadEnd)
                {
                    __builtin_prefetch(ahead, 1);
                    ahead += 64;
                }
                __m128 p = Vec(VecAt(at));
                for (int k = 0; k < AXES; ++k)
                {
                    const c_AXES_LANES& a = s.axes[k];
                    p = _mm_div_ps(Rows(a.column, _mm_sub_ps(p, a.origin)), a.length);
                }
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
                if (s.reduced)
                    p = _mm_sub_ps(p, s.pivot);
                // The fourth lane lands on the view x, placed below or zero.
                _mm_storeu_ps(record,
                              VIEW ? p
                                   : _mm_shuffle_ps(p, _mm_shuffle_ps(p, ZERO, _MM_SHUFFLE(0, 0, 2, 2)),
                                                    _MM_SHUFFLE(2, 0, 1, 0)));
                if (uv)
                {
                    _mm_storel_pi(reinterpret_cast<__m64*>(record + 12),
                                  _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uv))));
                    uv += 8;
                }
            }
            if constexpr (VIEW)
                for (float* r = first; r != record; r += 14)
                {
                    const __m128 placed = _mm_add_ps(Rows(s.view, _mm_loadu_ps(r)), s.translation);
                    _mm_storel_pi(reinterpret_cast<__m64*>(r + 3), placed);
                    _mm_store_ss(r + 5, _mm_movehl_ps(placed, placed));
                }
        }
    }
    steps.lo = lo;
    steps.hi = hi;
}

template <bool VIEW, class MAPS>
void FillAnyAxes(int axes, c_STEPS& s, const uint8_t* positions, uint16_t count, const MAPS& maps,
                 std::vector<Vertex3ds>& out)
{
    static_assert(c_VERTEX_PLANS::MAX_AXES == 4);
    switch (axes)
    {
    case 0:
        return Fill<0, VIEW>(s, positions, count, maps, out);
    case 1:
        return Fill<1, VIEW>(s, positions, count, maps, out);
    case 2:
        return Fill<2, VIEW>(s, positions, count, maps, out);
    case 3:
        return Fill<3, VIEW>(s, positions, count, maps, out);
    default:
        return Fill<4, VIEW>(s, positions, count, maps, out);
    }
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
    c_STEPS steps{};
    for (size_t k = 0; k < plan.axes.size(); ++k)
    {
        const c_AXES& a = plan.axes[k];
        for (int j = 0; j < 3; ++j)
            steps.axes[k].column[j] = _mm_load_ps(a.column[j]);
        steps.axes[k].length = _mm_load_ps(a.length);
        steps.axes[k].origin = Vec(a.origin);
    }
    if (view)
    {
        alignas(16) float viewColumn[3][4] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                viewColumn[j][i] = view->m[i][j];
        for (int j = 0; j < 3; ++j)
            steps.view[j] = _mm_load_ps(viewColumn[j]);
        steps.translation = _mm_setr_ps(view->m[0][3], view->m[1][3], view->m[2][3], 0);
    }
    steps.reduced = plan.reduced;
    steps.pivot = Vec(plan.pivot);
    const int axes = (int)plan.axes.size();
    if (view)
        FillAnyAxes<true>(axes, steps, plan.positions, plan.count, plan.maps, out);
    else
        FillAnyAxes<false>(axes, steps, plan.positions, plan.count, plan.maps, out);
    if (plan.count > 0)
    {
        m.boxMin = Lanes(steps.lo);
        m.boxMax = Lanes(steps.hi);
    }
    // The file's bytes are not needed again.
    plan.axes = {};
    plan.maps = {};
}
