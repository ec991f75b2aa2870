// The mipmap builder without a GL context: size rounding, the level sequence, ScaleImage's
// filters and its pixel-store handling with explicit values.
#include "renderer/driver/driver_local.h"

#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs the mipmap builder and the image scaler on small invented pictures and checks the levels
// and bytes they produce. BuildMipmapLevels hands each level to a callback instead of to OpenGL;
// Record is that callback and appends what it gets to the vector passed as user data. Build does
// this for an evenly filled picture, and Sizes joins the recorded sizes into one string to
// compare. The stored pixel pointer is only compared, never read through. The scaler cases call
// ScaleImageWithStore directly, with the pixel stores as arguments.
struct Level
{
    int level, width, height;
    const void* pixels;
    size_t heapBlocks;
};

// user must point to a vector of Level. The heap blocks are counted inside the callback, so a
// buffer the builder holds only while it hands over a level shows up too.
void Record(void* user, GLenum, int level, int, int width, int height, GLenum, GLenum, const void* pixels)
{
    static_cast<std::vector<Level>*>(user)->push_back({level, width, height, pixels, zvHeapBlocks()});
}

std::vector<Level> Build(int width, int height, int maxSize, GLenum format = GL_LUMINANCE,
                         GLenum type = GL_UNSIGNED_BYTE)
{
    // Sides of 0 or -1 are raised to 1 for the buffer alone, since -1 turned into size_t would ask
    // for a huge block. The builder still gets the bad value and has to refuse it. Eight bytes per
    // pixel are enough for the formats used here.
    std::vector<unsigned char> pixels(size_t(std::max(width, 1)) * size_t(std::max(height, 1)) * 8, 100);
    std::vector<Level> levels;
    c_PIXEL_STORE unpack, pack;
    BuildMipmapLevels(GL_TEXTURE_2D, 1, width, height, format, type, pixels.data(), maxSize, &unpack, &pack,
                      Record, &levels);
    return levels;
}

std::string Sizes(const std::vector<Level>& levels)
{
    // A blank follows each size, the last one included, so the expected strings end in a blank.
    std::string s;
    for (const Level& l : levels)
        s += std::to_string(l.width) + "x" + std::to_string(l.height) + " ";
    return s;
}
} // namespace

TEST(Mipmaps, SidesRoundToTheNearerPowerOfTwoWithTiesGoingUp)
{
    // Each pair is a side and its rounded value. 3, 6 and 48 lie exactly between two powers and go
    // up, while 40 is nearer to 32 than to 64 and goes down.
    const int cases[][2] = {{1, 1},   {2, 2},     {3, 4},     {5, 4},     {6, 8},     {7, 8},      {40, 32},
                            {48, 64}, {200, 256}, {300, 256}, {480, 512}, {640, 512}, {1024, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], MipmapRoundSize(c[0])) << c[0];
}

TEST(Mipmaps, LevelsRunFromTheRoundedSizeDownToOneByOne)
{
    // Each side halves on its own and stops at 1, so 4x1 is followed by 2x1 and 1x1.
    EXPECT_EQ("256x64 128x32 64x16 32x8 16x4 8x2 4x1 2x1 1x1 ", Sizes(Build(256, 64, 16384)));
    EXPECT_EQ("256x256 128x128 64x64 32x32 16x16 8x8 4x4 2x2 1x1 ", Sizes(Build(300, 200, 16384)));
    // 640 and 480 would both round to 512; the largest allowed size of 256 then cuts them.
    EXPECT_EQ("256x256 128x128 64x64 32x32 16x16 8x8 4x4 2x2 1x1 ", Sizes(Build(640, 480, 256)));
    const std::vector<Level> rgba = Build(5, 3, 16384, GL_RGBA);
    EXPECT_EQ("4x4 2x2 1x1 ", Sizes(rgba));
    for (size_t i = 0; i < rgba.size(); ++i)
        EXPECT_EQ(int(i), rgba[i].level);
}

TEST(Mipmaps, AOneByOnePictureUploadsTheCallersPixelsAndAllocatesNothing)
{
    unsigned char pixel[4] = {1, 2, 3, 4};
    std::vector<Level> levels;
    c_PIXEL_STORE unpack, pack;
    // The count is expected to be the same after the build although Record has grown the vector by
    // then, so zvHeapBlocks does not include the vector's storage.
    const size_t before = zvHeapBlocks();
    BuildMipmapLevels(GL_TEXTURE_2D, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel, 16384, &unpack, &pack, Record,
                      &levels);
    ASSERT_EQ(1u, levels.size());
    EXPECT_EQ(pixel, levels[0].pixels);
    EXPECT_EQ(before, levels[0].heapBlocks);
    EXPECT_EQ(before, zvHeapBlocks());
}

TEST(Mipmaps, BadSizesFormatsAndTypesAreFatal)
{
    EXPECT_FATAL(Build(0, 4, 256), "");
    EXPECT_FATAL(Build(4, -1, 256), "");
    // The message gives format and type in hexadecimal; 1401 is GL_UNSIGNED_BYTE.
    EXPECT_FATAL(Build(4, 4, 256, 0x1234),
                 "MipmapMaker::Unsupported format or type of texture [1234 1401] !");
    EXPECT_FATAL(Build(4, 4, 256, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8),
                 "MipmapMaker::Unsupported format or type of texture [1908 8035] !");
    // Two bytes per pixel are accepted.
    EXPECT_EQ("2x2 1x1 ", Sizes(Build(2, 2, 256, GL_LUMINANCE_ALPHA)));
}

TEST(Mipmaps, BitmapTypePassesTheSizeCheckButNotTheFirstResampling)
{
    // A 1 x 1 picture is its own last level, so nothing is resampled and the type causes no stop.
    EXPECT_EQ("1x1 ", Sizes(Build(1, 1, 256, GL_COLOR_INDEX, GL_BITMAP)));
    std::vector<Level> levels;
    std::vector<unsigned char> pixels(64, 0);
    c_PIXEL_STORE unpack, pack;
    // The builder is called directly because the levels recorded before the stop are checked
    // afterwards; the vector inside Build would be lost with it.
    EXPECT_FATAL(BuildMipmapLevels(GL_TEXTURE_2D, 1, 2, 2, GL_COLOR_INDEX, GL_BITMAP, pixels.data(), 256,
                                   &unpack, &pack, Record, &levels),
                 "");
    EXPECT_EQ(1u, levels.size()); // level 0 went up unchanged, level 1 failed
    levels.clear();
    EXPECT_FATAL(BuildMipmapLevels(GL_TEXTURE_2D, 1, 3, 3, GL_COLOR_INDEX, GL_BITMAP, pixels.data(), 256,
                                   &unpack, &pack, Record, &levels),
                 "");
    EXPECT_TRUE(levels.empty()); // 3x3 must be resized first
}

TEST(Mipmaps, HalvingFourByFourAveragesOnlyWhatTheScaleFactorReaches)
{
    // sx = sy = 3: output (0, 0) averages input rows and columns 0..1, output (1, 1) is input (3, 3).
    unsigned char in[16], out[4] = {};
    // The value at row r and column c is 10 * (4 * r + c) + 1, so each expected average shows
    // which pixels went into it.
    for (int i = 0; i < 16; ++i)
        in[i] = (unsigned char)(i * 10 + 1);
    c_PIXEL_STORE unpack, pack;
    // Without padding the second output row starts at out[2]. Rows aligned to 4 bytes would put it
    // behind the end of the array.
    unpack.alignment = pack.alignment = 1;
    ASSERT_EQ(0, ScaleImageWithStore(GL_LUMINANCE, 4, 4, GL_UNSIGNED_BYTE, in, 2, 2, GL_UNSIGNED_BYTE, out,
                                     &unpack, &pack));
    EXPECT_EQ((1 + 11 + 41 + 51) / 4, out[0]); // 26, exact
    EXPECT_EQ((31 + 71) / 2, out[1]);          // rows 0..1 of column 3 alone (j1 is cut to 3)
    EXPECT_EQ(151, out[3]);
    // Averages are truncated: 1, 2, 2, 2 -> 1.75 -> 1.
    unsigned char small[4] = {1, 2, 2, 2}, one = 0;
    ASSERT_EQ(0, ScaleImageWithStore(GL_LUMINANCE, 2, 2, GL_UNSIGNED_BYTE, small, 1, 1, GL_UNSIGNED_BYTE,
                                     &one, &unpack, &pack));
    EXPECT_EQ(1, one);
}

TEST(Mipmaps, GrowingBothSidesInterpolatesBilinearly)
{
    // The values follow 60 * row + 30 * column, so any point between them is easy to work out: row
    // 1/3 and column 2/3 give 20 + 20 = 40. Four outputs over two inputs make steps of 1/3, which
    // floats hold only roughly, hence the tolerance.
    const float in[4] = {0, 30, 60, 90};
    float out[16] = {};
    c_PIXEL_STORE unpack, pack;
    ASSERT_EQ(0, ScaleImageWithStore(GL_LUMINANCE, 2, 2, GL_FLOAT, in, 4, 4, GL_FLOAT, out, &unpack, &pack));
    EXPECT_FLOAT_EQ(0, out[0]);
    EXPECT_FLOAT_EQ(90, out[15]);
    EXPECT_NEAR(40, out[1 * 4 + 2], 1e-4); // row 1/3, column 2/3
    EXPECT_NEAR(10, out[0 * 4 + 1], 1e-4);
}

TEST(Mipmaps, ScaleImageHonoursTheUnpackAndPackStore)
{
    // Source: a 2 x 2 RGB picture inside rows of 5 pixels, after one skipped row and two skipped
    // pixels, rows aligned to 8 bytes; every other byte is poison that would change the average.
    std::vector<unsigned char> in(64, 250);
    c_PIXEL_STORE unpack;
    unpack.rowLength = 5;
    unpack.skipRows = 1;
    unpack.skipPixels = 2;
    unpack.alignment = 8; // 15 bytes of row -> stride 16
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 3; ++k)
                in[size_t(1 + r) * 16 + size_t(2 + c) * 3 + k] = (unsigned char)(10 * (k + 1));
    // Target: one row length of 3 pixels, one skipped row and pixel, 4-byte alignment: stride 12.
    std::vector<unsigned char> out(64, 0xEE);
    c_PIXEL_STORE pack;
    pack.rowLength = 3;
    pack.skipRows = 1;
    pack.skipPixels = 1;
    ASSERT_EQ(0, ScaleImageWithStore(GL_RGB, 2, 2, GL_UNSIGNED_BYTE, in.data(), 1, 1, GL_UNSIGNED_BYTE,
                                     out.data(), &unpack, &pack));
    for (size_t i = 0; i < out.size(); ++i)
    {
        // One skipped row of 12 bytes and one skipped pixel of 3 put the result at bytes 15 to 17,
        // as 10, 20, 30. Every other byte must still be 0xEE.
        const bool written = i >= 12 + 3 && i < 12 + 6;
        EXPECT_EQ(written ? 10 * (int(i) - 15 + 1) : 0xEE, out[i]) << "byte " << i;
    }
}

TEST(Mipmaps, RowAlignmentCountsInElementsForWideTypes)
{
    // Unsigned shorts, one component, three wide, alignment 8: stride = 8/2 * ceil(6/8) = 4 elements.
    const unsigned short in[8] = {7, 7, 7, 999, 7, 7, 7, 999};
    unsigned short out[8];
    // The marker shows whether the padding element at the end of each output row is left alone.
    std::fill(out, out + 8, 0xBEEF);
    c_PIXEL_STORE store;
    store.alignment = 8;
    // Source and target have the same size, but the filter still runs. The element right of column
    // 2 is padding, so its reach must be cut at the picture's width.
    ASSERT_EQ(0, ScaleImageWithStore(GL_LUMINANCE, 3, 2, GL_UNSIGNED_SHORT, in, 3, 2, GL_UNSIGNED_SHORT, out,
                                     &store, &store));
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(7, out[i]) << i; // the padding 999 never entered an average
    EXPECT_EQ(0xBEEF, out[3]);
    EXPECT_EQ(0xBEEF, out[7]);
}

TEST(Mipmaps, ScaleImageRefusesWhatItCannotConvert)
{
    unsigned char in[4] = {}, out[4] = {};
    c_PIXEL_STORE s;
    // The scaler reports a refusal by returning 1 and does not stop the program; the fatal stop on
    // bitmaps belongs to the builder. The three calls try an unknown format, a source type and a
    // target type.
    EXPECT_EQ(1,
              ScaleImageWithStore(0x1234, 2, 2, GL_UNSIGNED_BYTE, in, 1, 1, GL_UNSIGNED_BYTE, out, &s, &s));
    EXPECT_EQ(1, ScaleImageWithStore(GL_LUMINANCE, 2, 2, GL_BITMAP, in, 1, 1, GL_UNSIGNED_BYTE, out, &s, &s));
    EXPECT_EQ(
        1, ScaleImageWithStore(GL_LUMINANCE, 2, 2, GL_UNSIGNED_BYTE, in, 1, 1, GL_HALF_FLOAT, out, &s, &s));
}
