// The sample issue's committed pictures are what sample_art writes, byte for byte, and each is a
// picture Ostrel reads at the size it was drawn.
#include "committed_art.h"
#include "ostrel.h"

#include <gtest/gtest.h>

#include <set>

TEST(SampleArt, CommittedPicturesAreWhatTheGeneratorWrites)
{
    const std::vector<c_ART_FILE> files = zvSampleArtFiles();
    std::set<std::string> kinds;
    for (const c_ART_FILE& f : files)
        kinds.insert(f.path.substr(f.path.rfind('.')));
    ExpectTreeHolds(files);
    EXPECT_EQ((std::set<std::string>{".ani", ".bmp", ".gif", ".jpg", ".png"}), kinds);
}

TEST(SampleArt, EveryPictureLoadsThroughOstrel)
{
    zvOstrelInit();
    int pictures = 0;
    for (const c_ART_FILE& f : zvSampleArtFiles())
    {
        if (f.path.ends_with(".ani") || f.path.ends_with(".bmp"))
            continue;
        const std::string path = std::string(ZV_SOURCE_DIR) + "/" + f.path;
        int w = 0, h = 0;
        unsigned int* pixels = nullptr;
        EXPECT_EQ(1, zvLoadPicture(path.c_str(), &w, &h, &pixels, 0, 0, 0)) << path;
        EXPECT_GT(w, 0) << path;
        EXPECT_GT(h, 0) << path;
        zvFreePicture(pixels);
        ++pictures;
    }
    EXPECT_GT(pictures, 40);
    zvOstrelDeInit();
}

// The window icon is a small uncompressed 24-bit BMP, the kind SDL_LoadBMP reads.
TEST(SampleArt, WindowIconIsA32By32BitmapOf24Bits)
{
    std::vector<uint8_t> icon;
    for (const c_ART_FILE& f : zvSampleArtFiles())
        if (f.path == "data/textures/EngineStuff/icon.bmp")
            icon = f.bytes;
    ASSERT_EQ(54u + 32 * 32 * 3, icon.size());
    auto word = [&](size_t at)
    {
        return uint32_t(icon[at]) | uint32_t(icon[at + 1]) << 8 | uint32_t(icon[at + 2]) << 16 |
               uint32_t(icon[at + 3]) << 24;
    };
    EXPECT_EQ('B', icon[0]);
    EXPECT_EQ('M', icon[1]);
    EXPECT_EQ(icon.size(), word(2));
    EXPECT_EQ(32u, word(18));
    EXPECT_EQ(32u, word(22));
    EXPECT_EQ(24, icon[28]);
    EXPECT_EQ(0u, word(30)); // no compression
    EXPECT_EQ(std::set<uint8_t>(icon.begin() + 54, icon.end()).size() > 8, true)
        << "a picture, not a flat colour";
}
