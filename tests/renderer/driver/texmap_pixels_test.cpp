// Pixel rules of the texture loader: white-image sizes, black-is-transparent, the alpha factor,
// tiled alpha maps and the solidity that follows from the alpha stored; big pictures reduced to
// the texture as they load.
#include "renderer/driver/driver_local.h"

#include "picture_files.h"
#include "support/bounded_fatal.h"
#include "support/temp_dir.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
unsigned int Pixel(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return a << 24 | r << 16 | g << 8 | b; // 0xAARRGGBB
}
unsigned Alpha(unsigned int p)
{
    return p >> 24;
}
} // namespace

TEST(TexturePixels, WhiteImageSidesRoundUpToPowersOfTwoWithinTheLimit)
{
    const int cases[][3] = {// request, limit, side
                            {300, 16384, 512}, {200, 16384, 256},   {256, 16384, 256},  {1, 16384, 2},
                            {3, 16384, 4},     {8000, 16384, 4096}, {8000, 2048, 2048}, {1, 16384, 2},
                            {0, 16384, 0},     {-4, 16384, 2}}; // only 0 refuses a white image
    for (const auto& c : cases)
        EXPECT_EQ(c[2], WhiteImageSide(c[0], c[1])) << c[0] << " within " << c[1];
}

TEST(TexturePixels, BlackBecomesTransparentOnlyWhenExactlyBlack)
{
    std::vector<unsigned int> p = {Pixel(0, 0, 0, 255), Pixel(0, 0, 1, 255), Pixel(200, 10, 0, 17)};
    EXPECT_EQ(SOLIDITY_SOLID, ApplyAlphaFactor(p.data(), 3, 1.0f, 1));
    EXPECT_EQ(0u, p[0]);
    EXPECT_EQ(Pixel(0, 0, 1, 255), p[1]);
    EXPECT_EQ(Pixel(200, 10, 0, 255), p[2]); // the factor replaces the picture's own alpha
}

TEST(TexturePixels, AlphaFactorSetsEveryAlphaAndMakesTheTextureBlended)
{
    std::vector<unsigned int> p = {Pixel(1, 2, 3, 255), Pixel(0, 0, 0, 255)};
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaFactor(p.data(), 2, 0.5f, 0));
    EXPECT_EQ(Pixel(1, 2, 3, 127), p[0]); // 0.5 * 255 truncated
    EXPECT_EQ(Pixel(0, 0, 0, 127), p[1]); // black stays black without the rule
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaFactor(p.data(), 2, 0.0f, 0));
    EXPECT_EQ(0u, Alpha(p[0]));
}

TEST(TexturePixels, APictureKeepsItsOwnAlphaAndItsSolidityFollowsIt)
{
    std::vector<unsigned int> opaque = {Pixel(9, 9, 9, 255), Pixel(1, 1, 1, 255)};
    std::vector<unsigned int> partial = {Pixel(9, 9, 9, 255), Pixel(1, 1, 1, 128)};
    std::vector<unsigned int> cutout = {Pixel(9, 9, 9, 255), Pixel(1, 1, 1, 0)};
    const std::vector<unsigned int> partialBefore = partial;
    EXPECT_EQ(SOLIDITY_SOLID, ApplyAlphaFactor(opaque.data(), 2, 1.0f, 0));
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaFactor(partial.data(), 2, 1.0f, 0));
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaFactor(cutout.data(), 2, 1.0f, 0));
    EXPECT_EQ(partialBefore, partial);
}

TEST(TexturePixels, ASmallerAlphaMapIsTiled)
{
    std::vector<unsigned int> p(16, Pixel(10, 20, 30, 255));
    const unsigned char grey[4] = {0, 255, 255, 0};
    EXPECT_EQ(SOLIDITY_SOLID, ApplyAlphaMap(p.data(), 4, 4, grey, 2, 2, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(grey[(y % 2) * 2 + x % 2], Alpha(p[size_t(y) * 4 + x])) << x << "," << y;
            EXPECT_EQ(Pixel(10, 20, 30, 0), p[size_t(y) * 4 + x] & 0x00FFFFFFu);
        }
    // Only 0 and 255: solid with black-is-transparent, blended without it; 1..254 always blended.
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaMap(p.data(), 4, 4, grey, 2, 2, 0));
    const unsigned char soft[1] = {254};
    EXPECT_EQ(SOLIDITY_BLENDED, ApplyAlphaMap(p.data(), 4, 4, soft, 1, 1, 1));
    const unsigned char full[1] = {255};
    EXPECT_EQ(SOLIDITY_SOLID, ApplyAlphaMap(p.data(), 4, 4, full, 1, 1, 0));
}

// The picture through the cache's loader: an 8192 x 8192 PNG of a few hundred kilobytes,
// as base picture and as alpha map, for a 2048 texture. The child may grow by a quarter of the
// picture as 32-bit pixels, what a texture of 2048 x 2048 with its alpha map needs.
TEST(TexturePixels, BigPicturesBecomeTexturesWithinTheTexturesMemory)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("data/textures"));
    std::vector<unsigned char> row(8192);
    WritePngRows(dir.File("data/textures/big.png"), 8192, 8192, 1,
                 [&row](int y)
                 {
                     for (int x = 0; x < 8192; ++x)
                         row[size_t(x)] = static_cast<unsigned char>(((x / 4) ^ (y / 4)) & 255);
                     return row.data();
                 });
    const std::string folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    {
        const ForkedDeathTests forked;
        EXPECT_EXIT(
            {
                LimitAddressSpace(size_t(64) << 20);
                int w = 0;
                int h = 0;
                int solidity = 0;
                c_LOADED_PICTURE picture;
                const int ok = LoadCachePicture("big.png", "big.png", GL_BGRA, GL_UNSIGNED_BYTE, 1.0f, 0,
                                                2048, &w, &h, &picture, &solidity);
                const unsigned int* px = static_cast<const unsigned int*>(picture.pixels);
                // Each texel covers one block of 4 x 4 pixels: its grey value, also as alpha.
                const unsigned int want = 0x010101u * ((7 ^ 9) & 255);
                const bool right = ok && w == 2048 && h == 2048 && (px[9 * 2048 + 7] & 0xFFFFFFu) == want &&
                                   Alpha(px[9 * 2048 + 7]) == ((7 ^ 9) & 255);
                FreeCachePicture(&picture);
                std::fprintf(stderr, "loaded %d, %d x %d\n", ok, w, h);
                std::_Exit(right ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
    std::filesystem::current_path(folder);
}
