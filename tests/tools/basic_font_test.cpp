// The basic font picture: regenerated, it matches the committed file byte for byte, loads through
// Ostrel at 256 x 256, and every glyph sits inside its cell's border.
#include "tools/basic_font/font_picture.h"

#include "ostrel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string kCommitted = std::string(ZV_SOURCE_DIR) + "/data/textures/EngineStuff/Vantel_Font.gif";

// Inked texels of cell `code` in a 256 x 256 picture of R, G, B, A (alpha 0 = transparent);
// `border` counts only the cell's outermost ring.
int Ink(const unsigned int* pixels, int code, bool border)
{
    using namespace basic_font;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels);
    int count = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
        {
            const bool ring = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
            if (border && !ring)
                continue;
            const size_t i =
                (static_cast<size_t>((code / kGrid) * kCell + y) * kSide + (code % kGrid) * kCell + x) * 4;
            if (p[i + 3] != 0)
                ++count;
        }
    return count;
}
} // namespace

TEST(BasicFont, RegeneratedPictureMatchesTheCommittedFile)
{
    const std::string committed = ReadFileBytes(kCommitted);
    ASSERT_FALSE(committed.empty()) << "missing " << kCommitted;

    TempDir dir;
    basic_font::c_FONT_PICTURE picture;
    std::string error;
    ASSERT_TRUE(basic_font::Render(kFont, picture, error)) << error;
    ASSERT_TRUE(basic_font::WriteGif(dir.File("font.gif"), picture, error)) << error;
    EXPECT_TRUE(ReadFileBytes(dir.File("font.gif")) == committed)
        << "regenerate with: basic_font_gif data/textures/EngineStuff/Vantel_Font.gif";

    // Same font, same picture: the generator keeps no state between runs.
    basic_font::c_FONT_PICTURE again;
    ASSERT_TRUE(basic_font::Render(kFont, again, error));
    EXPECT_EQ(picture.grey, again.grey);
}

TEST(BasicFont, CommittedPictureLoadsWithEveryGlyphInItsCell)
{
    int w = 0, h = 0;
    unsigned int* pixels = nullptr;
    ASSERT_EQ(1, zvLoadPicture(kCommitted.c_str(), &w, &h, &pixels, 1, 4096, 4096));
    EXPECT_EQ(256, w);
    EXPECT_EQ(256, h);

    const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels);
    for (int code = 0; code < 256; ++code)
    {
        const bool drawn = (code >= 33 && code <= 126) || (code >= 161 && code <= 255);
        EXPECT_EQ(0, Ink(pixels, code, true)) << "glyph " << code << " touches its cell's border";
        if (drawn)
            EXPECT_GT(Ink(pixels, code, false), 3) << "glyph " << code << " is missing";
        else
            EXPECT_EQ(0, Ink(pixels, code, false)) << "cell " << code << " should be empty";
    }
    // White glyphs on transparent black: every texel is grey, and black is alpha 0.
    for (int i = 0; i < w * h; ++i)
    {
        const unsigned char* t = p + static_cast<size_t>(i) * 4;
        ASSERT_TRUE(t[0] == t[1] && t[1] == t[2]) << "texel " << i;
        ASSERT_EQ(t[0] == 0 ? 0 : 255, t[3]) << "texel " << i;
    }
    zvFreePicture(pixels);
}

TEST(BasicFont, CapitalsShareTheBaselineAndLowerCaseDescends)
{
    basic_font::c_FONT_PICTURE picture;
    std::string error;
    ASSERT_TRUE(basic_font::Render(kFont, picture, error)) << error;
    using namespace basic_font;
    // Lowest inked row inside the cell of `code`.
    auto bottom = [&](int code)
    {
        for (int y = kCell - 1; y >= 0; --y)
            for (int x = 0; x < kCell; ++x)
                if (picture.grey[static_cast<size_t>((code / kGrid) * kCell + y) * kSide +
                                 (code % kGrid) * kCell + x] > 128)
                    return y;
        return -1;
    };
    const int base = bottom('H');
    ASSERT_GT(base, 0);
    for (int code : {'E', 'L', 'M', 'T', 'Z', 'x', 'z'})
        EXPECT_EQ(base, bottom(code)) << static_cast<char>(code);
    for (int code : {'g', 'p', 'q', 'y'})
        EXPECT_GT(bottom(code), base) << static_cast<char>(code);
}
