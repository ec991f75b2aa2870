// The glyph sources without GL: glyph tables of the DejaVu face at several sizes, its remap file,
// the grey levels in its atlas, the generated bitmap font and the broken .bmf descriptions.
#include "renderer/AdvFontApi/bitmap_glyph_tesselator.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"

#include "tests/renderer/AdvFontApi/font_fixture.h"
#include "support/bounded_fatal.h"
#include "support/fatal_trap.h"

#include <climits>
#include <memory>
#include <set>
#include <string>

namespace
{
using GlyphSourcesTest = FontTest;

// The grey values of a font texture's alpha picture (loaded again by its memory name).
std::set<int> AlphaValues(const c_TEXMAP* texture)
{
    int w = 0, h = 0;
    unsigned char* alpha = nullptr;
    EXPECT_NE(0, zvLoadPictureGray(texture->alphaName, &w, &h, &alpha, 1, 0, 0));
    std::set<int> values;
    for (int i = 0; i < w * h; ++i)
        values.insert(alpha[i]);
    zvFreePicture(alpha);
    return values;
}

TEST_F(GlyphSourcesTest, TrueTypeTablesFollowTheSize)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    int previousHeight = 0;
    for (int size : {5, 12, 24, 48, 96})
    {
        c_GLYPH_INFO table[GLYPH_COUNT];
        std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, size, size, 0, 0, 0, 0));
        ASSERT_NE(nullptr, texture);
        SCOPED_TRACE(size);
        EXPECT_GT(table['W'].advance, table['i'].advance);
        EXPECT_GT(table['A'].height, previousHeight);
        previousHeight = table['A'].height;
        EXPECT_EQ(0, table[' '].width) << "a space has no ink";
        EXPECT_GT(table[' '].advance, 0);
        // Capitals stand on the baseline; 'g' reaches below it.
        EXPECT_LE(table['g'].yOffset - table['A'].yOffset, size);
        EXPECT_GT(table['g'].yOffset, table['A'].yOffset);
        // Sizes are points at 96 dpi: DejaVu's capitals (0.73 em) stand about 0.97 of the size.
        EXPECT_NEAR(table['A'].height, size * 0.97, size * 0.1 + 2);
        EXPECT_LE(table['W'].u + table['W'].du, 1.0f);
        EXPECT_LE(table['W'].v + table['W'].dv, 1.0f);
        EXPECT_GE(texture->width, 2);
    }
    EXPECT_EQ(0, log.CountContaining("clipped")) << "DejaVu fits its cells up to 96";

    // At 128 the em is 256 raster pixels: the largest glyphs are cut to the cell, with one warning.
    c_GLYPH_INFO table[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, 128, 128, 0, 0, 0, 0));
    EXPECT_TRUE(log.Has("WARNING::FreetypeGlyphTesselator -- glyphs of [" + ttf +
                        "] at [128 128] clipped to their cells !"));
    EXPECT_EQ(1, log.CountContaining("clipped"));
    EXPECT_NEAR(table['A'].height, 128 * 0.97, 14);
    EXPECT_LE(table['W'].u + table['W'].du, 1.0f);
}

TEST_F(GlyphSourcesTest, TrueTypeSizeLimitsAndUnderline)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    c_GLYPH_INFO table[GLYPH_COUNT];
    {
        FatalTrap trap;
        EXPECT_THROW(source.Tesselate(table, 4, 12, 0, 0, 0, 0), ZvFatal);
        EXPECT_THROW(source.Tesselate(table, 12, 129, 0, 0, 0, 0), ZvFatal);
    }
    std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, 12, 12, 0, 0, 1, 0));
    EXPECT_NE(nullptr, texture);
    EXPECT_TRUE(log.Has("WARNING::FreetypeGlyphTesselator ignores Underline flag !"));
}

TEST_F(GlyphSourcesTest, RemapFileGivesThePolishLetters)
{
    FreetypeGlyphTesselator remapped(&services), plain(&services);
    remapped.Load(ttf.c_str());
    plain.Load(plainTtf.c_str());
    EXPECT_TRUE(log.Has("FreeType: Hack for PL chars: [" + dir.File("DejaVuSans.ttt") + "] "));
    // 0xB9 is "a ogonek" in code page 1250, the superscript one through the Unicode charmap.
    EXPECT_EQ(FT_Get_Char_Index(remapped.face, 0x105), remapped.CharIndex(0xB9));
    EXPECT_EQ(FT_Get_Char_Index(plain.face, 0xB9), plain.CharIndex(0xB9));
    EXPECT_EQ(FT_Get_Char_Index(plain.face, 'A'), remapped.CharIndex('A'));
    c_GLYPH_INFO withRemap[GLYPH_COUNT], without[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> a(remapped.Tesselate(withRemap, 24, 24, 0, 0, 0, 0));
    std::unique_ptr<c_TEXMAP> b(plain.Tesselate(without, 24, 24, 0, 0, 0, 0));
    EXPECT_GT(withRemap[0xB9].yOffset, withRemap['a'].yOffset) << "the ogonek reaches below the baseline";
    EXPECT_LT(without[0xB9].yOffset, without['a'].yOffset) << "a superscript digit stands above it";

    dir.Write("Broken.ttt", "a 1\nb\n");
    std::filesystem::copy_file(ttf, dir.File("Broken.ttf"));
    FreetypeGlyphTesselator broken(&services);
    EXPECT_FATAL(broken.Load(dir.File("Broken.ttf").c_str()), "Error parsing *.TTT file !");
}

// A remap to a glyph the face does not hold ends the table with its message; the outlines of the
// glyphs before it are freed on the way out (the sanitizer build's leak check tells).
TEST_F(GlyphSourcesTest, ARemapToAMissingGlyphEndsTheTableAndFreesItsOutlines)
{
    std::string remap;
    for (int i = 0; i < 18; ++i)
        remap += "A 999999\n";
    dir.Write("Missing.ttt", remap);
    std::filesystem::copy_file(ttf, dir.File("Missing.ttf"));
    FreetypeGlyphTesselator source(&services);
    source.Load(dir.File("Missing.ttf").c_str());
    c_GLYPH_INFO table[GLYPH_COUNT];
    EXPECT_FATAL(source.Tesselate(table, 24, 24, 0, 0, 0, 0), "FreeType TT_Load_Glyph failed !");
}

TEST_F(GlyphSourcesTest, GreyLevelsByFilterAndBold)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    struct
    {
        int filter, bold;
        std::set<int> allowed;
    } cases[] = {{0, 0, {0, 160, 192, 255}},
                 {0, 1, {0, 160, 255}},
                 {1, 0, {0, 112, 144, 208, 255}},
                 {1, 1, {0, 160, 208, 255}}};
    for (const auto& c : cases)
    {
        c_GLYPH_INFO table[GLYPH_COUNT];
        std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, 24, 24, 0, c.bold, 0, c.filter));
        EXPECT_EQ(c.allowed, AlphaValues(texture.get())) << "filter " << c.filter << " bold " << c.bold;
    }
}

TEST_F(GlyphSourcesTest, ItalicLeansTheGlyphs)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    c_GLYPH_INFO upright[GLYPH_COUNT], italic[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> a(source.Tesselate(upright, 24, 24, 0, 0, 0, 0));
    std::unique_ptr<c_TEXMAP> b(source.Tesselate(italic, 24, 24, 1, 0, 0, 0));
    // A shear of 8 raster pixels over the character height: 'l' leans about 6, the box
    // rounded outwards on both sides, then scaled by 2/3.
    EXPECT_GE(italic['l'].width, upright['l'].width + 3);
    EXPECT_LE(italic['l'].width, upright['l'].width + 6);
    EXPECT_EQ(upright['l'].height, italic['l'].height);
}

TEST_F(GlyphSourcesTest, MemoryPicturesOutliveTheSourcesBuffers)
{
    c_GLYPH_INFO table[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> texture;
    {
        FreetypeGlyphTesselator source(&services);
        source.Load(ttf.c_str());
        texture.reset(source.Tesselate(table, 12, 12, 0, 0, 0, 0));
    }
    // The source freed its buffers and the engine's raster; the names still load whole pictures.
    EXPECT_EQ(4u, AlphaValues(texture.get()).size());
    EXPECT_EQ(0, FreetypeGlyphTesselator::EngineUsers());
    EXPECT_TRUE(log.Has("FreeType engine despawned"));
}

TEST_F(GlyphSourcesTest, GeneratedBitmapFont)
{
    BitmapGlyphTesselator source(&services);
    source.Load(bmf.c_str());
    EXPECT_TRUE(log.Has("BitmapGlyphTesselator framesize :[16] "));
    EXPECT_TRUE(log.Has("BitmapGlyphTesselator texMap size [2048 32]")) << "94 cells of 16 in one row";
    const int H = source.frameH;
    c_GLYPH_INFO own[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> a(source.Tesselate(own, 16, H, 0, 0, 0, 0));
    EXPECT_EQ(0, std::memcmp(own, source.glyphs, sizeof own)) << "at its own size the table is kept";
    EXPECT_EQ(5, own[' '].advance);
    EXPECT_EQ(H, own[' '].height);
    // Kerning: each glyph's advance is its inked width plus one column either side.
    EXPECT_EQ(own['i'].width + 1, own['i'].advance);
    EXPECT_LT(own['i'].advance, own['W'].advance);
    EXPECT_EQ(0, own['\t'].width) << "characters outside the charset stay empty";

    c_GLYPH_INFO wide[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> b(source.Tesselate(wide, 32, H, 1, 0, 0, 0));
    EXPECT_TRUE(log.Has("WARNING::BitmapGlyphTesselator ingnores Italic, Bold and Underline flags !"));
    EXPECT_EQ(own['o'].advance * 2, wide['o'].advance);
    EXPECT_EQ(own['W'].height, wide['W'].height);
    EXPECT_EQ(33, wide['W'].advance) << "a full cell scaled to 32 wide still advances one past its width";
    EXPECT_STREQ(a->alphaName, b->alphaName) << "fonts of one bitmap source load one picture";
}

TEST_F(GlyphSourcesTest, BitmapKerningOffKeepsTheFrame)
{
    font_gen::c_BITMAP_FONT_SPEC spec;
    spec.kerning = 0;
    std::string error;
    ASSERT_TRUE(font_gen::WriteBitmapFont(ttf, dir.Path(), "fixed", spec, error)) << error;
    BitmapGlyphTesselator source(&services);
    source.Load(dir.File("fixed.bmf").c_str());
    for (int c : {'i', 'W', '!'})
        EXPECT_EQ(16, source.glyphs[c].advance);
}

TEST_F(GlyphSourcesTest, BrokenBitmapDescriptions)
{
    struct
    {
        const char* description;
        const char* message;
    } cases[] = {
        {"testfont.png\n1\ntestfont.charset\n7\n5\n3\n", ""},    // framesize below 8
        {"testfont.png\n1\ntestfont.charset\n16\n0\n3\n", ""},   // spacesize 0
        {"testfont.png\n1\ntestfont.charset\n16\n", ""},         // a line missing
        {"testfont.png\n1\ntestfont.charset\nwide\n5\n3\n", ""}, // not a number
        {"testfont.png\n1\nnone.charset\n16\n5\n3\n",
         "Cannot open BitmapGlyphTesselator charset [%snone.charset]"},
        {"none.png\n1\ntestfont.charset\n16\n5\n3\n", "Cannot load BitmapGlyphTesselator image [%snone.png]"},
        {"testfont.png\n1\ntestfont.charset\n64\n5\n3\n", "Invalid BitmapGlyphTesselator image dimensions !"},
        // Frame widths whose product with the character count leaves the int range.
        {"testfont.png\n1\ntestfont.charset\n1073741824\n5\n3\n",
         "Invalid BitmapGlyphTesselator image dimensions !"},
        {"testfont.png\n1\ntestfont.charset\n2147483647\n5\n3\n",
         "Invalid BitmapGlyphTesselator image dimensions !"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        const std::string path = dir.Write("broken.bmf", c.description);
        std::string expected = c.message;
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, dir.Path() + "/");
        BitmapGlyphTesselator source(&services);
        EXPECT_BOUNDED_FATAL(source.Load(path.c_str()), expected, HOSTILE_FILE_MEMORY);
    }
    BitmapGlyphTesselator source(&services);
    EXPECT_FATAL(source.Load(dir.File("absent.bmf").c_str()),
                 "Cannot open BitmapGlyphTesselator file [" + dir.File("absent.bmf") + "]");
}
// Entries scaled from a .bmf value by the size a script asks stay in the int range, and sizes
// above what any window shows are refused.
TEST_F(GlyphSourcesTest, BitmapScalingStaysWithinInt)
{
    const std::string path = dir.Write("far.bmf", "testfont.png\n1\ntestfont.charset\n16\n5\n2000000000\n");
    BitmapGlyphTesselator source(&services);
    source.Load(path.c_str());
    c_GLYPH_INFO table[256];
    std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, 16, 2 * source.frameH, 0, 0, 0, 1));
    EXPECT_EQ(INT_MAX, table['A'].yOffset);
    EXPECT_EQ(0, table[' '].yOffset);
    EXPECT_FATAL(source.Tesselate(table, 4097, 16, 0, 0, 0, 1),
                 "BitmapGlyphTesselator [" + path + "] cannot be drawn at [4097 x 16], 4096 at most !");
}
} // namespace
