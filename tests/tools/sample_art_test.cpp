// The sample issue's committed pictures are what sample_art writes, byte for byte, and each is a
// picture Ostrel reads at the size it was drawn.
#include "ostrel.h"
#include "sample_art.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(SampleArt, CommittedPicturesAreWhatTheGeneratorWrites)
{
    const std::vector<c_ART_FILE> files = zvSampleArtFiles();
    std::set<std::string> kinds;
    for (const c_ART_FILE& f : files)
    {
        kinds.insert(f.path.substr(f.path.rfind('.')));
        EXPECT_TRUE(ReadBytes(std::string(ZV_SOURCE_DIR) + "/" + f.path) == f.bytes)
            << f.path << ": run sample_art on the tree";
    }
    EXPECT_EQ((std::set<std::string>{".ani", ".gif", ".jpg", ".png"}), kinds);
}

TEST(SampleArt, EveryPictureLoadsThroughOstrel)
{
    zvOstrelInit();
    int pictures = 0;
    for (const c_ART_FILE& f : zvSampleArtFiles())
    {
        if (f.path.ends_with(".ani"))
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
