// The glyph sources without GL: glyph tables of the DejaVu face at several sizes, its remap file,
// the grey levels in its atlas, the generated bitmap font and the broken .bmf descriptions.
#include "renderer/AdvFontApi/bitmap_glyph_tesselator.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"

#include "tests/renderer/AdvFontApi/font_fixture.h"
#include "support/log_capture.h"
#include "support/bounded_fatal.h"
#include "support/fatal_trap.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using GlyphSourcesTest = FontTest;

// The grey values of the alpha picture the last texture was loaded from.
std::set<int> AlphaValues(const FakeFontServices& services)
{
    return std::set<int>(services.lastAlpha.begin(), services.lastAlpha.end());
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
    LogCapture log;
    EXPECT_FATAL(broken.Load(dir.File("Broken.ttf").c_str()), "Error parsing *.TTT file !");
    EXPECT_EQ(1, log.CountContaining("Error parsing *.TTT file ! While reading [" + dir.File("Broken.ttt") +
                                     "] !"));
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
        EXPECT_EQ(c.allowed, AlphaValues(services)) << "filter " << c.filter << " bold " << c.bold;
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

TEST_F(GlyphSourcesTest, TrueTypeAtlasPictureGoesOnceItsTextureIsLoaded)
{
    const int pictures = zvOstrelMemNameCount();
    c_GLYPH_INFO table[GLYPH_COUNT];
    std::unique_ptr<c_TEXMAP> texture;
    {
        FreetypeGlyphTesselator source(&services);
        source.Load(ttf.c_str());
        texture.reset(source.Tesselate(table, 12, 12, 0, 0, 0, 0));
        EXPECT_EQ(pictures, zvOstrelMemNameCount()) << "read by the load, then dropped";
    }
    EXPECT_STREQ("", texture->baseName) << "white: no luminance picture";
    EXPECT_EQ(4u, AlphaValues(services).size());
    EXPECT_EQ(0, FreetypeGlyphTesselator::EngineUsers());
    EXPECT_TRUE(log.Has("FreeType engine despawned"));
}

// The texels of one glyph's rectangle of the atlas.
struct GlyphTexels
{
    int width = 0, height = 0;
    std::vector<unsigned char> texels; // rows top first
};

GlyphTexels Cut(const FakeFontServices& services, const c_GLYPH_INFO& g)
{
    GlyphTexels cut;
    const int x0 = int(g.u * float(services.lastWidth)), y0 = int(g.v * float(services.lastHeight));
    cut.width = int(g.du * float(services.lastWidth));
    cut.height = int(g.dv * float(services.lastHeight));
    for (int y = y0; y < y0 + cut.height; ++y)
        for (int x = x0; x < x0 + cut.width; ++x)
            cut.texels.push_back(services.lastAlpha[size_t(y) * size_t(services.lastWidth) + size_t(x)]);
    return cut;
}

// Whether `cut` holds `ink` (w x h, rows top first) at one offset within its margins, every other
// texel of it empty.
bool HoldsAlone(const GlyphTexels& cut, const std::vector<unsigned char>& ink, int w, int h)
{
    for (int oy = 0; oy + h <= cut.height; ++oy)
        for (int ox = 0; ox + w <= cut.width; ++ox)
        {
            bool same = true;
            for (int y = 0; y < cut.height && same; ++y)
                for (int x = 0; x < cut.width && same; ++x)
                {
                    const bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
                    const unsigned char want = inside ? ink[size_t(y - oy) * size_t(w) + size_t(x - ox)] : 0;
                    same = cut.texels[size_t(y) * size_t(cut.width) + size_t(x)] == want;
                }
            if (same)
                return true;
        }
    return false;
}

TEST_F(GlyphSourcesTest, EachGlyphOfTheAtlasIsFreeTypesOwnRenderingAlone)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    const unsigned char levels[5] = {0, 160, 192, 255, 255}; // filter 0, bold 0
    for (int size : {12, 48})
    {
        SCOPED_TRACE(size);
        c_GLYPH_INFO table[GLYPH_COUNT];
        std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, size, size, 0, 0, 0, 0));
        const int side = size * 3 / 2;
        ASSERT_EQ(0, FT_Set_Char_Size(source.face, side * 64, side * 64, 96, 96));
        std::vector<char> covered(services.lastAlpha.size(), 0);
        int inked = 0;
        for (int c = 0; c < GLYPH_COUNT; ++c)
        {
            const c_GLYPH_INFO& g = table[c];
            ASSERT_EQ(0, FT_Load_Glyph(source.face, source.CharIndex(unsigned(c)), FT_LOAD_DEFAULT));
            ASSERT_EQ(0, FT_Render_Glyph(source.face->glyph, FT_RENDER_MODE_NORMAL));
            const FT_Bitmap& bitmap = source.face->glyph->bitmap;
            std::vector<unsigned char> ink;
            for (unsigned y = 0; y < bitmap.rows; ++y)
                for (unsigned x = 0; x < bitmap.width; ++x)
                    ink.push_back(levels[(bitmap.buffer[int(y) * bitmap.pitch + int(x)] * 4 + 127) / 255]);
            if (g.width == 0)
            {
                EXPECT_EQ(ink.end(), std::find_if(ink.begin(), ink.end(), [](unsigned char a) { return a; }))
                    << "glyph " << c << " has ink but no box";
                continue;
            }
            ++inked;
            EXPECT_TRUE(HoldsAlone(Cut(services, g), ink, int(bitmap.width), int(bitmap.rows)))
                << "glyph " << c;
            // The box and the texel column right of it and row below it, which linear filtering
            // reads, belong to this glyph alone.
            const int W = services.lastWidth, H = services.lastHeight;
            const int x0 = int(g.u * float(W)), y0 = int(g.v * float(H));
            const int x1 = x0 + int(g.du * float(W)), y1 = y0 + int(g.dv * float(H));
            for (int y = y0; y <= std::min(y1, H - 1); ++y)
                for (int x = x0; x <= std::min(x1, W - 1); ++x)
                {
                    char& mark = covered[size_t(y) * size_t(W) + size_t(x)];
                    const char own = x < x1 && y < y1 ? 2 : 1; // 2 in the box, 1 in its margin
                    EXPECT_TRUE(mark == 0 || (mark == 1 && own == 1))
                        << "glyph " << c << " meets another's box at " << x << ", " << y;
                    mark = std::max(mark, own);
                }
        }
        EXPECT_GT(inked, 150);
        size_t spilt = 0;
        for (size_t i = 0; i < covered.size(); ++i)
            spilt += covered[i] != 2 && services.lastAlpha[i] != 0;
        EXPECT_EQ(0u, spilt) << "texels inked outside every glyph's box";
    }
}

TEST_F(GlyphSourcesTest, TrueTypeAtlasTakesAboutItsGlyphsOwnArea)
{
    FreetypeGlyphTesselator source(&services);
    source.Load(ttf.c_str());
    // At most half of what 256 cells of the largest glyph's size take in one strip of up to 8192
    // (8192 x 32, 8192 x 512 and 8192 x 4096), and at most four times the glyphs' own area.
    struct
    {
        int size;
        long long mostTexels;
    } cases[] = {{12, 4096 * 32}, {48, 4096 * 512}, {128, 4096 * 2048}};
    for (const auto& c : cases)
    {
        c_GLYPH_INFO table[GLYPH_COUNT];
        std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, c.size, c.size, 0, 0, 0, 0));
        long long inked = 0;
        for (const c_GLYPH_INFO& g : table)
            inked += (long long)(g.du * float(texture->width)) * (long long)(g.dv * float(texture->height));
        EXPECT_LE((long long)texture->width * texture->height, c.mostTexels)
            << "size " << c.size << ": " << texture->width << " x " << texture->height;
        EXPECT_LE((long long)texture->width * texture->height, 4 * inked) << "size " << c.size;
    }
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
