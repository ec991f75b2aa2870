// The hashed weld gives exactly the plain scan's result: on grids of near-duplicates straddling
// cell borders, on vertexes differing only in a mapping or colour, and on values that are not
// finite.
#include "framer/mesh_weld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
struct Tables
{
    std::vector<float> t[4];
    void Add(float x, float y, float z, float s = 0, float r = 0)
    {
        for (float v : {x, y, z, 1.0f})
            t[0].push_back(v);
        for (float v : {s, 0.0f, 0.0f, 0.0f})
            t[1].push_back(v);
        for (int k = 0; k < 4; ++k)
            t[2].push_back(0);
        for (float v : {r, 1.0f, 1.0f, 1.0f})
            t[3].push_back(v);
    }
    s_WELD_INPUT Input() const
    {
        return s_WELD_INPUT{{t[0].data(), t[1].data(), t[2].data(), t[3].data()}, (int)t[0].size() / 4};
    }
};

void ExpectSameAsPairwise(const Tables& tables)
{
    s_WELD_RESULT hashed, plain;
    WeldVertexes(tables.Input(), &hashed);
    WeldVertexesPairwise(tables.Input(), &plain);
    EXPECT_EQ(plain.index, hashed.index);
    EXPECT_EQ(plain.firstOf, hashed.firstOf);
}

TEST(Weld, AgreesWithThePairwiseScan)
{
    // A deterministic cloud: points on a coarse grid, each repeated with offsets below and above
    // the tolerance and across the hash's cell borders, in both directions.
    Tables tables;
    uint32_t seed = 12345;
    auto next = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 3000; ++i)
    {
        const float x = std::floor(next() * 40) * 0.0005f, y = std::floor(next() * 40) * 0.0005f,
                    z = -0.0005f;
        const float d = (next() - 0.5f) * 0.0014f;
        tables.Add(x + d, y - d, z + d * 0.5f, next() < 0.1f ? 0.5f : 0.0f);
    }
    ExpectSameAsPairwise(tables);
    s_WELD_RESULT r;
    WeldVertexes(tables.Input(), &r);
    EXPECT_LT(r.firstOf.size(), 3000u); // there was something to weld
}

TEST(Weld, EveryComponentTakesPart)
{
    Tables tables;
    tables.Add(0, 0, 0);
    tables.Add(0, 0, 0, 0.25f);   // mapping differs
    tables.Add(0, 0, 0, 0, 0.5f); // colour differs
    tables.Add(0.0003f, 0, 0);
    tables.Add(0, 0, 0, 0.25f);
    s_WELD_RESULT r;
    WeldVertexes(tables.Input(), &r);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 0, 1}), r.index);
    ExpectSameAsPairwise(tables);
}

TEST(Weld, NonFiniteAndFarValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Tables tables;
    tables.Add(nan, 0, 0);
    tables.Add(nan, 0, 0);
    tables.Add(inf, 0, 0);
    tables.Add(3e30f, 0, 0);
    tables.Add(3e30f, 0, 0);
    tables.Add(-3e30f, 1, 0);
    s_WELD_RESULT r;
    WeldVertexes(tables.Input(), &r);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 3, 3, 4}), r.index);
    ExpectSameAsPairwise(tables);
}
} // namespace
