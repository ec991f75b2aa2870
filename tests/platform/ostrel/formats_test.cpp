// Each reader on fixtures with known pixels, in the 32-bit and the grey form.
#include "picture_files.h"

#include "ostrel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
// The colour channels may differ by the tolerance, but alpha must match exactly, even for lossy
// files. The byte operands promote to int, so a difference can go negative before abs.
void ExpectRgba(const Rgba& want, const Rgba& got, int tolerance, const char* what)
{
    EXPECT_LE(std::abs(want.r - got.r), tolerance) << what << " red " << int(got.r);
    EXPECT_LE(std::abs(want.g - got.g), tolerance) << what << " green " << int(got.g);
    EXPECT_LE(std::abs(want.b - got.b), tolerance) << what << " blue " << int(got.b);
    EXPECT_EQ(want.a, got.a) << what << " alpha";
}

// Callers pass 1 for lossless files, which leaves room for rounding either way, and more for JPEG.
void ExpectLuma(const Rgba& colour, int grey, int tolerance, const char* what)
{
    EXPECT_LE(std::fabs(Luma(colour.r, colour.g, colour.b) - grey), tolerance) << what << " grey " << grey;
}
} // namespace

TEST(OstrelFormats, PngColourKeepsEveryByteAndTopRowFirst)
{
    TempDir dir;
    // The blue with alpha 0 and the pixel with alpha 40 show that colour is neither cleared nor
    // multiplied by alpha. Three columns by two rows make swapped axes visible.
    const std::vector<Rgba> px = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
                                  {10, 20, 30, 40}, {200, 200, 200, 255}, {0, 0, 0, 255}};
    std::vector<unsigned char> bytes;
    for (const Rgba& p : px)
        bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    const std::string path = dir.File("colour.png");
    WritePng(path, 3, 2, 4, bytes);

    Loaded c = Load32(path);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(3, c.width);
    ASSERT_EQ(2, c.height);
    std::vector<unsigned char> words; // 0xAARRGGBB: bytes B, G, R, A; row 0 is the top row
    // The pixel {10, 20, 30, 40} must come back as 30, 20, 10, 40 in bytes 12 to 15, the start of
    // the second row.
    for (const Rgba& p : px)
        words.insert(words.end(), {p.b, p.g, p.r, p.a});
    EXPECT_EQ(words, c.bytes);

    Loaded g = LoadGrey(path);
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(6u, g.bytes.size());
    // Grey rows follow each other without padding, so index 3 is the first pixel of the second
    // row. The expected luma comes from the colour alone: the pixel with alpha 0 still counts as
    // blue.
    for (int i = 0; i < 6; ++i)
        ExpectLuma(px[i], g.bytes[i], 1, "png");
}

TEST(OstrelFormats, PngGreyStaysGreyAndExpandsToOpaqueColour)
{
    TempDir dir;
    // The values next to both ends, 1 and 254, would betray a rescaling or clamping that 0 and 255
    // alone could hide.
    const std::vector<unsigned char> grey = {0, 1, 128, 254, 255, 77};
    const std::string path = dir.File("grey.png");
    WritePng(path, 2, 3, 1, grey);

    Loaded g = LoadGrey(path);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(2, g.width);
    EXPECT_EQ(3, g.height);
    EXPECT_EQ(grey, g.bytes);

    Loaded c = Load32(path);
    ASSERT_TRUE(c.ok);
    // For i = 5 the pixel is column 1 of row 2, so 77 must give {77, 77, 77, 255}.
    for (int i = 0; i < 6; ++i)
        ExpectRgba({grey[i], grey[i], grey[i], 255}, c.At(i % 2, i / 2), 0, "grey png as colour");
}

TEST(OstrelFormats, PngSamplesComeBackAsStoredWhateverTheGammaChunk)
{
    // Alpha maps and masks are grey PNGs whose values are used as they are: a gAMA chunk (1.0 from
    // linear tools, 1/1.8 from old Macs) must not bend them, just as JPEG and GIF samples are not.
    TempDir dir;
    // 0 and 255 stay fixed under any power curve; the four values between them are what would move
    // if gamma were applied.
    const std::vector<unsigned char> grey = {0, 1, 64, 128, 200, 255};
    const std::vector<unsigned char> rgba = {10, 100, 200, 128, 50, 60, 70, 255, 128, 128, 128, 0};
    std::vector<unsigned char> words; // bytes B, G, R, A
    for (size_t i = 0; i < rgba.size(); i += 4)
        words.insert(words.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    // The expected bytes are set up once, outside the loop, because they must not depend on gamma.
    // Each pass writes both files again under the same names.
    for (double gamma : {1.0, 1.0 / 1.8, 1.0 / 2.2, 0.25})
    {
        SCOPED_TRACE(gamma);
        const std::string greyPath = dir.File("grey_gamma.png"), colourPath = dir.File("colour_gamma.png");
        WritePngWithGamma(greyPath, 3, 2, 1, grey, gamma);
        WritePngWithGamma(colourPath, 3, 1, 4, rgba, gamma);
        Loaded g = LoadGrey(greyPath);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(grey, g.bytes);
        Loaded c = Load32(colourPath);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(words, c.bytes);
    }
}

TEST(OstrelFormats, JpegColourAndGreyWithinCompressionTolerance)
{
    TempDir dir;
    // Four 8x8 blocks of flat colour, so the blocks survive compression nearly unchanged.
    const Rgba quad[4] = {{220, 30, 30, 255}, {30, 200, 40, 255}, {20, 40, 210, 255}, {200, 100, 50, 255}};
    std::vector<unsigned char> rgb, grey;
    const unsigned char greyQuad[4] = {0, 80, 160, 240};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Blocks are numbered row by row: (9, 3) lies in block 1 and (3, 12) in block 2.
            const int q = (y / 8) * 2 + x / 8;
            rgb.insert(rgb.end(), {quad[q].r, quad[q].g, quad[q].b});
            grey.push_back(greyQuad[q]);
        }
    const std::string colourPath = dir.File("colour.jpg");
    const std::string greyPath = dir.File("grey.jpg");
    WriteJpeg(colourPath, 16, 16, 3, rgb);
    WriteJpeg(greyPath, 16, 16, 1, grey);

    Loaded c = Load32(colourPath);
    Loaded cg = LoadGrey(colourPath);
    Loaded g = LoadGrey(greyPath);
    Loaded gc = Load32(greyPath);
    ASSERT_TRUE(c.ok && cg.ok && g.ok && gc.ok);
    for (const Loaded* l : {&c, &cg, &g, &gc})
    {
        EXPECT_EQ(16, l->width);
        EXPECT_EQ(16, l->height);
    }
    for (int q = 0; q < 4; ++q)
    {
        // Samples lie in the middle of a block, (12, 12) for block 3, since lossy colour can bleed
        // across the borders between blocks.
        const int x = (q % 2) * 8 + 4, y = (q / 2) * 8 + 4;
        ExpectRgba(quad[q], c.At(x, y), 12, "jpeg colour");
        ExpectLuma(quad[q], cg.GreyAt(x, y), 12, "jpeg colour as grey");
        // Tighter than the 12 allowed for colour, as a grey file goes through no colour
        // conversion.
        EXPECT_LE(std::abs(g.GreyAt(x, y) - greyQuad[q]), 4) << "jpeg grey block " << q;
        // Compared with the decoded grey and not with greyQuad: both forms come from the same
        // file, so they must agree exactly whatever the compression changed.
        const Rgba e = gc.At(x, y);
        EXPECT_TRUE(e.r == g.GreyAt(x, y) && e.g == e.r && e.b == e.r && e.a == 255) << "jpeg grey as colour";
    }
}

TEST(OstrelFormats, GifPaletteWithTransparentIndex)
{
    TempDir dir;
    const std::vector<Rgba> palette = {
        {255, 0, 0, 255}, {0, 128, 255, 255}, {9, 9, 9, 255}, {255, 255, 255, 255}};
    GifFrame frame;
    frame.width = 4;
    frame.height = 2;
    // Entry 3 is opaque white in the palette, so a reader that ignored the transparent index would
    // return white.
    frame.transparent = 3;
    // The second row mirrors the first, so flipped rows would show.
    frame.index = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::string path = dir.File("pal.gif");
    WriteGif(path, 4, 2, palette, {frame});

    Loaded c = Load32(path);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(4, c.width);
    ASSERT_EQ(2, c.height);
    for (int i = 0; i < 8; ++i)
    {
        const int index = frame.index[i];
        // A transparent pixel is zero in all four channels; it does not keep its palette colour.
        const Rgba want = index == 3 ? Rgba{0, 0, 0, 0} : palette[index];
        ExpectRgba(want, c.At(i % 4, i / 4), 0, "gif");
    }

    Loaded g = LoadGrey(path);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(9, g.GreyAt(2, 0)); // grey palette entries keep their value
    ExpectLuma(palette[1], g.GreyAt(1, 0), 1, "gif grey");
}

TEST(OstrelFormats, GifInterlacedRowsLandInPlace)
{
    TempDir dir;
    std::vector<Rgba> palette;
    // Red encodes the row number: sixteen entries in steps of 16 reach 240 and stay within a byte.
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<unsigned char>(i * 16), 0, 0, 255});
    GifFrame frame;
    frame.width = 2;
    // Eleven rows give the four interlace passes unequal lengths: 0 8, then 4, then 2 6 10, then 1
    // 3 5 7 9. Left in file order, the second row would show row 8, with red 128 where 16 is
    // wanted.
    frame.height = 11;
    frame.interlace = true;
    for (int y = 0; y < 11; ++y)
        frame.index.insert(frame.index.end(), 2, static_cast<unsigned char>(y));
    const std::string path = dir.File("interlaced.gif");
    WriteGif(path, 2, 11, palette, {frame});

    Loaded c = Load32(path);
    ASSERT_TRUE(c.ok);
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(y * 16, c.At(1, y).r) << "row " << y;
}

TEST(OstrelFormats, GifTakesTheFirstFrameOnTheLogicalScreen)
{
    TempDir dir;
    const std::vector<Rgba> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    // A 2 x 2 red frame in the middle of a 4 x 4 screen. The second frame is green and covers the
    // whole screen, so a trace of it would show.
    GifFrame first;
    first.left = 1;
    first.top = 1;
    first.width = 2;
    first.height = 2;
    first.index = {1, 1, 1, 1};
    GifFrame second;
    second.width = 4;
    second.height = 4;
    second.index.assign(16, 2);
    const std::string path = dir.File("frames.gif");
    WriteGif(path, 4, 4, palette, {first, second});

    Loaded c = Load32(path);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(4, c.width);
    ASSERT_EQ(4, c.height);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Outside the frame the picture is transparent black, not palette entry 0, which is
            // opaque here.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            ExpectRgba(inside ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0}, c.At(x, y), 0, "gif frame");
        }
}

// The picture is the logical screen: a frame that sticks out is cut at its edges; a file without a
// screen (0 x 0) takes the frame's extent.
TEST(OstrelFormats, GifFrameIsClippedToTheLogicalScreen)
{
    TempDir dir;
    const std::vector<Rgba> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}};
    GifFrame frame;
    // The frame spans columns 2 to 6 and rows 1 to 6, hence 5 * 6 = 30 indices. A 4 x 4 screen
    // keeps columns 2 and 3 of rows 1 to 3; with no screen the extent is 2 + 5 by 1 + 6, or 7 x 7.
    frame.left = 2;
    frame.top = 1;
    frame.width = 5;
    frame.height = 6;
    frame.index.assign(30, 1);
    struct Case
    {
        int screenW, screenH, wantW, wantH;
    } cases[] = {{4, 4, 4, 4}, {0, 0, 7, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenW);
        const std::string path = dir.File("clip.gif");
        WriteGif(path, c.screenW, c.screenH, palette, {frame});
        Loaded p = Load32(path);
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(c.wantW, p.width);
        ASSERT_EQ(c.wantH, p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                // Left and top are enough to test: in both cases the frame reaches the right and
                // bottom edges of the picture.
                const bool inside = x >= 2 && y >= 1;
                ExpectRgba(inside ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0}, p.At(x, y), 0, "clipped frame");
            }
    }
}

TEST(OstrelFormats, FormatComesFromTheContentNotTheName)
{
    TempDir dir;
    // Both files carry the extension of another format, so choosing the reader by name would hand
    // it the wrong data.
    const std::string pngPath = dir.File("really_png.jpg");
    WritePng(pngPath, 1, 1, 4, {1, 2, 3, 4});
    const std::string gifPath = dir.File("really_gif.png");
    WriteGif(gifPath, 1, 1, {{7, 8, 9, 255}}, {GifFrame{0, 0, 1, 1, false, -1, {0}}});

    Loaded p = Load32(pngPath);
    ASSERT_TRUE(p.ok);
    ExpectRgba({1, 2, 3, 4}, p.At(0, 0), 0, "png named jpg");
    Loaded g = Load32(gifPath);
    ASSERT_TRUE(g.ok);
    ExpectRgba({7, 8, 9, 255}, g.At(0, 0), 0, "gif named png");
}

TEST(OstrelFormats, PathsResolveIgnoringCaseAndSeparators)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "/Data/Textures/Sub");
    WritePng(dir.Path() + "/Data/Textures/Sub/Pic.PNG", 1, 1, 1, {42});
    // Each component after the temporary folder differs in case from the one on disk, and
    // backslashes stand in for slashes there. The folder's own path is passed unchanged.
    Loaded g = LoadGrey(dir.Path() + "\\data\\TEXTURES\\sub\\pic.png");
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(42, g.GreyAt(0, 0));
}
