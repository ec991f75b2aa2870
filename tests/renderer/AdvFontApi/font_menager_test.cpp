// The font manager and font instances without GL: sources by ending, font sharing with reference
// counts, the window and scale rules, text metrics, hit tests and the letter cache.
#include "renderer/AdvFontApi/font_instance.h"

#include "tests/renderer/AdvFontApi/font_fixture.h"
#include "support/fatal_trap.h"

#include <string>

namespace
{
using FontMenagerTest = FontTest;

// The ending of the file name picks the kind of source, and the full name is its key. Adding or
// removing under the wrong state only logs a warning, while an unknown ending or an unreadable
// file is fatal.
TEST_F(FontMenagerTest, SourcesAreChosenByEndingAndNamedOnce)
{
    manager->AddTesselator(ttf.c_str());
    manager->AddTesselator(bmf.c_str());
    EXPECT_EQ(1, manager->IsTesselatorExist(ttf.c_str()));
    EXPECT_EQ(1, manager->IsTesselatorExist(bmf.c_str()));
    // Adding a name twice must not store a second entry: the single removal below already brings
    // the lookup back to 0.
    manager->AddTesselator(ttf.c_str());
    EXPECT_TRUE(log.Has("WARNING::GlyphTesselator with [" + ttf + "] name already exist !"));
    manager->RemoveTesselator(ttf.c_str());
    EXPECT_EQ(0, manager->IsTesselatorExist(ttf.c_str()));
    manager->RemoveTesselator(ttf.c_str());
    EXPECT_TRUE(log.Has("WARNING::Cannot remove GlyphTesselator [" + ttf + "] couse it not exist !"));
    EXPECT_FATAL(manager->AddTesselator("font.fnt"), "Cannot find GlyphTesselator type for [font.fnt] !");
    // Here the ending is a known one, so the failure comes from reading the file and not from
    // choosing the type.
    EXPECT_FATAL(manager->AddTesselator(dir.File("missing.ttf").c_str()),
                 "FreeType cannot read TTF [" + dir.File("missing.ttf") + "] !");
}

// A font is looked up by source name, both sizes, the three style flags and the filter. An equal
// request returns the same id and raises its count, and the font goes only when each request has
// been matched by a RemoveFont.
TEST_F(FontMenagerTest, FontsAreSharedByNameSizeStyleAndFilterWithCounts)
{
    manager->AddTesselator(ttf.c_str());
    const unsigned a = manager->CreateFont(ttf.c_str(), 12, 12, 0, 0, 0, 0);
    EXPECT_EQ(a, manager->CreateFont(ttf.c_str(), 12, 12, 0, 0, 0, 0));
    EXPECT_EQ(2, manager->RefsOf(a));
    // Read after the shared request, so that the difference checked below covers only the fonts
    // made in the loop.
    const unsigned loads = services.loads;
    struct
    {
        // Each row differs from font a in exactly one value, so a key that left out any of them
        // would return a again. Six new fonts and a make the 7 counted below.
        int sx, sy, italic, bold, underline, filter;
    } others[] = {{12, 12, 0, 0, 0, 1}, {13, 12, 0, 0, 0, 0}, {12, 13, 0, 0, 0, 0},
                  {12, 12, 1, 0, 0, 0}, {12, 12, 0, 1, 0, 0}, {12, 12, 0, 0, 1, 0}};
    for (const auto& o : others)
        EXPECT_NE(a, manager->CreateFont(ttf.c_str(), o.sx, o.sy, o.italic, o.bold, o.underline, o.filter));
    EXPECT_EQ(loads + 6, services.loads) << "every TrueType font gets its own texture";
    EXPECT_EQ(7, manager->FontCount());

    // Font a has two references: the first removal leaves one and the id still resolves, the
    // second deletes the font and takes the count from 7 to 6.
    manager->RemoveFont(a);
    EXPECT_NE(nullptr, manager->Find(a));
    manager->RemoveFont(a);
    EXPECT_EQ(nullptr, manager->Find(a));
    EXPECT_EQ(6, manager->FontCount());
    // Emptied so that the warning found next can only come from the third removal.
    log.Clear();
    manager->RemoveFont(a);
    EXPECT_TRUE(log.Has("WARNING::Font instance not exist !"));
    // Only the TrueType source was added, and CreateFont does not load a source on demand.
    EXPECT_FATAL(manager->CreateFont(bmf.c_str(), 16, 16, 0, 0, 0, 0),
                 "Cannot find GlyphTesselator named [" + bmf + "] !");
}

// Whether a memory picture name still loads.
bool PictureLoads(const char* name)
{
    int w = 0, h = 0;
    unsigned char* grey = nullptr;
    if (!zvLoadPictureGray(name, &w, &h, &grey, 1, 0, 0))
        return false;
    // The caller owns the grey buffer. Keeping it would also upset the heap block counts compared
    // after each round.
    zvFreePicture(grey);
    return true;
}

TEST_F(FontMenagerTest, FontsHoldNoAtlasPicturesOnceLoaded)
{
    const int pictures = zvOstrelMemNameCount();
    const size_t blocks = zvHeapBlocks();
    manager->AddTesselator(ttf.c_str());
    manager->AddTesselator(bmf.c_str());
    const int withSources = zvOstrelMemNameCount();
    EXPECT_EQ(pictures + 2, withSources) << "the bitmap source registers its one pair at load";
    // Second baseline, with both sources loaded: every round must return to it, while the first
    // one is checked once the sources are gone.
    const size_t sourceBlocks = zvHeapBlocks();

    // Articles open and close their fonts over and over while the sources stay.
    for (int round = 0; round < 25; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const unsigned a = manager->CreateFont(ttf.c_str(), 12, 12, 0, 0, 0, 0);
        ASSERT_EQ(a, manager->CreateFont(ttf.c_str(), 12, 12, 0, 0, 0, 0));
        // The size runs through 20, 21, 22 and the filter through 0, 1, so the rounds cycle
        // through six different fonts; round 5, for example, asks for size 22 with filter 1.
        const unsigned b = manager->CreateFont(ttf.c_str(), 20 + round % 3, 18, 1, 1, 0, round % 2);
        const unsigned c = manager->CreateFont(bmf.c_str(), 16, 16, 0, 0, 0, 0);
        const unsigned d = manager->CreateFont(bmf.c_str(), 24, 24, 0, 0, 0, 1);
        EXPECT_EQ(withSources, zvOstrelMemNameCount()) << "a TrueType atlas goes once its texture is loaded";
        EXPECT_FALSE(PictureLoads(manager->Find(a)->texture->alphaName));
        // Copied because font c is removed before the name is tried again.
        const std::string alphaC = manager->Find(c)->texture->alphaName;

        manager->RemoveFont(a);
        manager->RemoveFont(a);
        manager->RemoveFont(b);
        manager->RemoveFont(c);
        EXPECT_TRUE(PictureLoads(alphaC.c_str())) << "bitmap fonts share their source's pictures";
        manager->RemoveFont(d);
        EXPECT_EQ(withSources, zvOstrelMemNameCount());
        EXPECT_EQ(sourceBlocks, zvHeapBlocks());
        EXPECT_EQ(0, manager->FontCount());
    }

    manager->RemoveTesselator(bmf.c_str());
    manager->RemoveTesselator(ttf.c_str());
    EXPECT_EQ(pictures, zvOstrelMemNameCount()) << "a bitmap source drops its pair when it goes";
    EXPECT_EQ(blocks, zvHeapBlocks());

    // Fonts still alive when the manager goes (its sources deleted first).
    manager->AddTesselator(ttf.c_str());
    manager->CreateFont(ttf.c_str(), 14, 14, 0, 0, 0, 0);
    delete manager;
    manager = nullptr;
    EXPECT_EQ(pictures, zvOstrelMemNameCount());
    EXPECT_EQ(blocks, zvHeapBlocks());
}

TEST_F(FontMenagerTest, WindowAndScaleRules)
{
    // The width 1.5 is cut to 1 on its own, not to the room right of x: 0.25 + 1 still passes the
    // edge.
    manager->SetWindow(0.25f, 0.5f, 1.5f, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, manager->windowW);
    EXPECT_FLOAT_EQ(0.25f, manager->windowX);
    {
        // While the trap is in scope a fatal error arrives as a ZvFatal exception, so several
        // refused calls can be checked in one test.
        FatalTrap trap;
        EXPECT_THROW(manager->SetWindow(0, 0, 0, 1), ZvFatal);
        EXPECT_THROW(manager->SetWindow(-0.1f, 0, 1, 1), ZvFatal);
        EXPECT_THROW(manager->SetScaleFactors(0, 1), ZvFatal);
    }
    manager->SetScaleFactors(-1.0f / 640, 1.0f / 480); // negative scales pass
    EXPECT_FLOAT_EQ(-1.0f / 640, manager->scaleX);
}

class FontMetricsTest : public FontTest
{
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        manager->AddTesselator(ttf.c_str());
        font = manager->Find(manager->CreateFont(ttf.c_str(), 16, 16, 0, 0, 0, 0));
        ASSERT_NE(nullptr, font);
    }
    // Borrowed from the manager, which frees it; the tests must not delete it.
    c_FONT_INSTANCE* font = nullptr;
};

TEST_F(FontMetricsTest, WidthsHeightsAndLengths)
{
    const c_GLYPH_INFO* g = font->glyphs;
    EXPECT_EQ(g['a'].advance + g['b'].advance + g['c'].advance, font->SizeX("abc", 0, 0));
    // The letter spacing 2 is added for all three characters, the last one and the space included,
    // and the extra 5 once for the one space.
    EXPECT_EQ(g['a'].advance + g[' '].advance + g['b'].advance + 2 * 3 + 5, font->SizeX("a b", 2, 5));
    EXPECT_EQ(0, font->SizeX("", 0, 0));
    EXPECT_EQ(font->SizeY("a", 0, 0), font->SizeY("Qg", 0, 0));
    EXPECT_GT(font->SizeY("a", 0, 0), g['a'].height);

    EXPECT_EQ(3, font->MaxLenX("abc", 0, 0, 10000));
    // The text must be strictly narrower than the limit: one unit more than the advance of 'a'
    // admits it, the exact advance on the next line does not.
    EXPECT_EQ(1, font->MaxLenX("abc", 0, 0, g['a'].advance + 1));
    EXPECT_EQ(0, font->MaxLenX("abc", 0, 0, g['a'].advance));
    EXPECT_EQ(0, font->MaxLenX("", 0, 0, 100));
}

TEST_F(FontMetricsTest, OutTextCachesVisibleLettersAndReturnsTheWidth)
{
    // The width is returned even when the colour keeps the letters out of the cache.
    EXPECT_EQ(font->SizeX("a b", 1, 4), font->OutText("a b", 10, 20, 0, 0, 1, 4));
    EXPECT_EQ(0, font->CachedLetters()) << "colour 0 caches nothing";
    EXPECT_EQ(font->SizeX("a b", 1, 4), font->OutText("a b", 10, 20, 0xFFFFFFFF, 0, 1, 4));
    EXPECT_EQ(2, font->CachedLetters()) << "a space has no ink";
    EXPECT_EQ(0, font->OutText("", 10, 20, 0xFFFFFFFF, 0, 0, 0));
    manager->SetWindow(0, 0, 1, 1);
    EXPECT_EQ(0, font->CachedLetters()) << "a window change empties the caches";
}

TEST_F(FontMetricsTest, LetterCacheGrowsPastItsOldLimit)
{
    const std::string column(1000, 'x');
    // Five lines of 1000 inked letters give 5000 entries. The fifth argument alternates between 0
    // and 1, and letters of both kinds count in the same total.
    for (int line = 0; line < 5; ++line)
        font->OutText(column.c_str(), 0, line * 20, 0xFF000000, line % 2, 0, 0);
    EXPECT_EQ(5000, font->CachedLetters());
    manager->ClearFontCache();
    EXPECT_EQ(0, font->CachedLetters());
}

TEST_F(FontMetricsTest, PointInsideTextAndWindow)
{
    const int w = font->SizeX("Hello", 0, 0), h = font->SizeY("Hello", 0, 0);
    struct
    {
        // The text stands on its origin and extends to negative y, from 0 up to -h. The edges
        // count as inside: (w, -h) hits, while one unit further right or below misses.
        int px, py, inside;
    } textRelative[] = {{0, 0, 1}, {w, -h, 1}, {w + 1, 0, 0}, {0, 1, 0}, {-1, -1, 0}, {w / 2, -h / 2, 1}};
    for (const auto& c : textRelative)
        EXPECT_EQ(c.inside, font->PointInside("Hello", 0, 0, 0, 0, c.px, c.py, 0)) << c.px << "," << c.py;

    // Window at (0.5, 0.5) of the 640 x 480 viewport, font units at two pixels each: the text drawn
    // at (10, 40) spans pixels 320 + 20 .. 320 + 20 + 2w and rows 240 + 80 - 2h .. 240 + 80.
    manager->SetWindow(0.5f, 0.5f, 0.5f, 0.5f);
    manager->SetScaleFactors(2.0f / 640, 2.0f / 480);
    struct
    {
        // The last argument of PointInside is 1 here, so points are viewport pixels with the
        // window and scales applied. The misses lie one pixel outside an edge: 339 left of 340,
        // 321 below 320.
        int px, py, inside;
    } windowRelative[] = {{340, 320, 1}, {340 + 2 * w, 320 - 2 * h, 1}, {339, 320, 0}, {341 + 2 * w, 300, 0},
                          {350, 321, 0}, {350, 319 - 2 * h, 0}};
    for (const auto& c : windowRelative)
        EXPECT_EQ(c.inside, font->PointInside("Hello", 10, 40, 0, 0, c.px, c.py, 1)) << c.px << "," << c.py;
}
} // namespace
