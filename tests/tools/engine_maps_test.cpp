// The render pool's committed map pictures are what tools/engine_maps writes, and they carry the
// orders the shadow passes need: the range map rises with s, the radial map with the distance from
// its centre.
#include "engine_maps.h"
#include "ostrel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::vector<unsigned char> Committed(const std::string& name, int* w, int* h)
{
    unsigned char* pixels = nullptr;
    const std::string path = std::string(ZV_SOURCE_DIR) + "/data/textures/EngineStuff/" + name;
    EXPECT_EQ(1, zvLoadPictureGray(path.c_str(), w, h, &pixels, 1, 0, 0)) << path;
    std::vector<unsigned char> out(pixels, pixels + (pixels ? *w * *h : 0));
    zvFreePicture(pixels);
    return out;
}
} // namespace

TEST(EngineMaps, CommittedPicturesAreTheGeneratedOnes)
{
    zvOstrelInit();
    int w = 0, h = 0;
    EXPECT_EQ(engine_maps::RangeMap(), Committed("qmRange256.png", &w, &h));
    EXPECT_EQ(256, w);
    EXPECT_EQ(engine_maps::RadialMap(), Committed("qmRadial512.png", &w, &h));
    EXPECT_EQ(512, w);
    zvOstrelDeInit();
}

TEST(EngineMaps, RangeRisesWithSAndRadialWithDistance)
{
    const std::vector<unsigned char> range = engine_maps::RangeMap();
    for (int x = 1; x < 256; ++x)
        EXPECT_GT(range[x], range[x - 1]);
    const std::vector<unsigned char> radial = engine_maps::RadialMap();
    const int row = 256 * 512;
    for (int x = 257; x < 512; ++x) // from the centre to the right edge along the middle row
        EXPECT_GE(radial[row + x], radial[row + x - 1]);
    EXPECT_LE(radial[row + 256], 1); // the texel centre next to the picture centre
    EXPECT_EQ(255, radial[0]);
}
