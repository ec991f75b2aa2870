// Down-scaling to the caller's limits: halving with a box filter, only on the sides that exceed.
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Register(const std::vector<unsigned char>& pixels, int width, int height, int bytesPerPixel)
{
    char name[ZV_NAME_SIZE];
    EXPECT_EQ(1, zvOstrelMakeMemName(pixels.data(), width, height, bytesPerPixel, name, sizeof name));
    return name;
}
} // namespace

TEST(OstrelLimits, WidePictureComesBackWithinTheLimits)
{
    // 64 x 32, four vertical stripes 16 wide: each survives the box filter as four flat columns.
    const Rgba stripe[4] = {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 100}, {40, 80, 120, 0}};
    std::vector<unsigned char> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const Rgba& s = stripe[x / 16];
            px.insert(px.end(), {s.b, s.g, s.r, s.a}); // 0xAARRGGBB words
        }
    const std::string name = Register(px, 64, 32, 4);

    Loaded c = Load32(name, 16, 16);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(16, c.width);
    EXPECT_EQ(16, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            const Rgba want = stripe[x / 4], got = c.At(x, y);
            ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b && want.a == got.a)
                << x << "," << y;
        }

    Loaded g = LoadGrey(name, 16, 16);
    ASSERT_TRUE(g.ok);
    EXPECT_LE(g.width, 16);
    EXPECT_LE(g.height, 16);
}

TEST(OstrelLimits, BoxFilterMeansAndOddSides)
{
    // 2 x 2 into 1 x 1: the rounded mean of the four pixels, alpha included.
    const std::string square = Register({10, 0, 0, 0, 20, 0, 0, 255, 30, 0, 0, 255, 41, 0, 0, 255}, 2, 2, 4);
    Loaded one = Load32(square, 1, 1);
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(1, one.width);
    ASSERT_EQ(1, one.height);
    EXPECT_EQ(25, one.At(0, 0).b);  // 101 / 4
    EXPECT_EQ(191, one.At(0, 0).a); // 765 / 4

    // 5 x 1 with a width limit of 2: 5 -> 3 -> 2; the odd tail keeps the edge pixel's value.
    const std::string row = Register({0, 40, 80, 120, 160}, 5, 1, 1);
    Loaded r = LoadGrey(row, 2, 0);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(2, r.width);
    ASSERT_EQ(1, r.height);
    EXPECT_EQ(60, r.GreyAt(0, 0)); // mean of 20 and 100
    EXPECT_EQ(160, r.GreyAt(1, 0));
}

TEST(OstrelLimits, SidesWithinTheirLimitKeepTheirSize)
{
    std::vector<unsigned char> px(8 * 2);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<unsigned char>(i * 10);
    const std::string name = Register(px, 8, 2, 1);

    struct Row
    {
        int maxW, maxH, wantW, wantH;
    } rows[] = {{0, 0, 8, 2}, {8, 2, 8, 2}, {100, 100, 8, 2}, {-5, -5, 8, 2},
                {4, 4, 4, 2}, {0, 1, 8, 1}, {1, 1, 1, 1}};
    for (const Row& row : rows)
    {
        Loaded g = LoadGrey(name, row.maxW, row.maxH);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(row.wantW, g.width) << row.maxW << "," << row.maxH;
        EXPECT_EQ(row.wantH, g.height) << row.maxW << "," << row.maxH;
        if (row.wantW == 8 && row.wantH == 2)
        {
            EXPECT_EQ(px, g.bytes);
        }
    }
}
