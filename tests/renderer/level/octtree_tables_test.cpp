// The octree's one-pass table fill against reading each value into its table and then setting the
// fourth components and scanning the alphas, on values at every alignment and awkward floats.
#include "renderer/level/octtree_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// `count` 16-byte entries at a 16-byte-aligned address, filled with a byte no fill leaves.
struct s_TABLE
{
    std::vector<float> storage;
    float* at;
    explicit s_TABLE(int count) : storage(4 * size_t(count) + 4)
    {
        at = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15));
        std::memset(at, 0xA5, 16 * size_t(count));
    }
    std::string Bytes(int count) const
    {
        return std::string(reinterpret_cast<const char*>(at), 16 * size_t(count));
    }
};

// The loader's steps one by one: each value read into its table, w of positions 1 and of normals
// 0, opaque unless some alpha differs from 1.0.
int PlainFill(float* const tables[OCTTREE_TABLES], const unsigned char* const values[OCTTREE_TABLES],
              int count)
{
    for (int t = 0; t < OCTTREE_TABLES; ++t)
        std::memcpy(tables[t], values[t], 16 * size_t(count));
    int opaque = 1;
    for (int i = 0; i < count; ++i)
        if (tables[1][4 * i + 3] != 1.0f)
        {
            opaque = 0;
            break;
        }
    for (int i = 0; i < count; ++i)
    {
        tables[0][4 * i + 3] = 1.0f;
        tables[3][4 * i + 3] = 0.0f;
    }
    return opaque;
}
} // namespace

TEST(OcttreeTables, OnePassFillMatchesTheStepsByteForByte)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct s_ALPHAS
    {
        const char* name;
        float odd; // the alpha put at `where`
        int where; // -1: none, else an entry index (cut to the count)
    };
    const s_ALPHAS alphas[] = {{"all 1.0", 1.0f, -1},
                               {"first below 1", 0.99f, 0},
                               {"last above 1", 1.5f, 1000},
                               {"NaN in the middle", nan, 2},
                               {"negative zero", -0.0f, 1}};
    std::mt19937 random(11);
    const float specials[] = {nan, inf, -inf, -0.0f, 0.0f, 1.0f, 1e-40f, -3.5f};
    for (int count : {1, 2, 3, 4, 5, 16, 17, 100})
        for (int offset : {0, 1, 3, 4, 8, 15})
            for (const s_ALPHAS& a : alphas)
            {
                SCOPED_TRACE(testing::Message()
                             << count << " entries at offset " << offset << ", " << a.name);
                std::vector<unsigned char> file[OCTTREE_TABLES];
                const unsigned char* values[OCTTREE_TABLES];
                for (int t = 0; t < OCTTREE_TABLES; ++t)
                {
                    std::vector<float> v(4 * size_t(count));
                    for (float& f : v) // every component, w too, may be anything
                        f = random() % 3 ? float(int(random() % 2001) - 1000) / 8.0f
                                         : specials[random() % std::size(specials)];
                    if (t == 1)
                        for (int i = 0; i < count; ++i)
                            v[4 * size_t(i) + 3] = 1.0f;
                    if (t == 1 && a.where >= 0)
                        v[4 * size_t(std::min(a.where, count - 1)) + 3] = a.odd;
                    file[t].assign(size_t(offset), 0x5C);
                    file[t].insert(file[t].end(), reinterpret_cast<unsigned char*>(v.data()),
                                   reinterpret_cast<unsigned char*>(v.data() + v.size()));
                    values[t] = file[t].data() + offset;
                }
                s_TABLE fast[OCTTREE_TABLES] = {s_TABLE(count), s_TABLE(count), s_TABLE(count),
                                                s_TABLE(count)};
                s_TABLE plain[OCTTREE_TABLES] = {s_TABLE(count), s_TABLE(count), s_TABLE(count),
                                                 s_TABLE(count)};
                float* const fastTables[OCTTREE_TABLES] = {fast[0].at, fast[1].at, fast[2].at, fast[3].at};
                float* const plainTables[OCTTREE_TABLES] = {plain[0].at, plain[1].at, plain[2].at,
                                                            plain[3].at};
                EXPECT_EQ(PlainFill(plainTables, values, count),
                          FillOcttreeTables(fastTables, values, count));
                for (int t = 0; t < OCTTREE_TABLES; ++t)
                    EXPECT_TRUE(plain[t].Bytes(count) == fast[t].Bytes(count)) << "table " << t;
            }
}
