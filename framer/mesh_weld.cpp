#include "framer/mesh_weld.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{
constexpr float WELD_TOLERANCE = 0.0005f;
constexpr double CELLS_PER_UNIT = 500.0; // cells of 0.002, four times the tolerance
constexpr double CELL_LIMIT = 1e15;      // cell numbers stay far inside int64

bool Matches(const s_WELD_INPUT& in, int a, int b)
{
    for (const float* table : in.tables)
        for (int k = 0; k < 4; ++k)
            if (!(std::fabs(table[4 * a + k] - table[4 * b + k]) < WELD_TOLERANCE))
                return false;
    return true;
}

int64_t Cell(float v)
{
    double c = std::floor((double)v * CELLS_PER_UNIT);
    // Far-away cells share the outermost cell: still correct (every candidate is compared in
    // full), only slower for such meshes.
    if (c > CELL_LIMIT)
        c = CELL_LIMIT;
    if (c < -CELL_LIMIT)
        c = -CELL_LIMIT;
    return (int64_t)c;
}

struct s_CELL_KEY
{
    int64_t x, y, z;
    bool operator==(const s_CELL_KEY& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct s_CELL_HASH
{
    size_t operator()(const s_CELL_KEY& k) const
    {
        uint64_t h = (uint64_t)k.x * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t)k.y * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= (uint64_t)k.z * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return (size_t)h;
    }
};

void NewUnique(int v, s_WELD_RESULT* out)
{
    out->index[v] = (unsigned)out->firstOf.size();
    out->firstOf.push_back(v);
}
} // namespace

void WeldVertexesPairwise(const s_WELD_INPUT& in, s_WELD_RESULT* out)
{
    out->index.assign((size_t)in.count, 0);
    out->firstOf.clear();
    for (int v = 0; v < in.count; ++v)
    {
        bool found = false;
        for (size_t u = 0; u < out->firstOf.size() && !found; ++u)
            if (Matches(in, v, out->firstOf[u]))
            {
                out->index[v] = (unsigned)u;
                found = true;
            }
        if (!found)
            NewUnique(v, out);
    }
}

void WeldVertexes(const s_WELD_INPUT& in, s_WELD_RESULT* out)
{
    out->index.assign((size_t)in.count, 0);
    out->firstOf.clear();
    std::unordered_map<s_CELL_KEY, std::vector<unsigned>, s_CELL_HASH> cells;
    cells.reserve((size_t)in.count);
    const float* pos = in.tables[0];
    for (int v = 0; v < in.count; ++v)
    {
        const float* p = pos + 4 * v;
        // A component that is not finite never matches anything, as in the plain scan.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            NewUnique(v, out);
            continue;
        }
        const s_CELL_KEY home{Cell(p[0]), Cell(p[1]), Cell(p[2])};
        // A match lies within a quarter cell: per axis, in the home cell or the neighbour on the
        // side of the nearer border, with a quarter cell to spare against rounding.
        int64_t side[3];
        for (int k = 0; k < 3; ++k)
        {
            const double f = (double)p[k] * CELLS_PER_UNIT - std::floor((double)p[k] * CELLS_PER_UNIT);
            side[k] = f < 0.5 ? -1 : 1;
        }
        unsigned best = UINT32_MAX;
        for (int corner = 0; corner < 8; ++corner)
        {
            const s_CELL_KEY key{home.x + ((corner & 1) ? side[0] : 0), home.y + ((corner & 2) ? side[1] : 0),
                                 home.z + ((corner & 4) ? side[2] : 0)};
            auto it = cells.find(key);
            if (it == cells.end())
                continue;
            // Each cell lists its unique vertexes in ascending order: the first match is the
            // cell's lowest.
            for (unsigned u : it->second)
            {
                if (u >= best)
                    break;
                if (Matches(in, v, out->firstOf[u]))
                {
                    best = u;
                    break;
                }
            }
        }
        if (best != UINT32_MAX)
        {
            out->index[v] = best;
            continue;
        }
        NewUnique(v, out);
        cells[home].push_back(out->index[v]);
    }
}
