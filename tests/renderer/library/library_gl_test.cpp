// The whole library on a real context through its exports: create and destroy (the debug heap as
// before, the loading screen and its console lines), the export rules after create, the frame
// exports, and text of a bitmap and a TrueType font against the font pictures.
// Screenshots: library_text.png.
#include "tests/renderer/library/library_fixture.h"

#include "renderer/AdvFontApi/font_instance.h"
#include "renderer/AdvFontApi/font_menager.h"
#include "renderer/driver/basic_font.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/gui/gui_handler.h"

#include <cstring>
#include <vector>

namespace
{
// These tests drive the created library through its exports and then look at its globals, its log
// and the pixels of the window. The lifecycle tests call create themselves, because they measure
// it or set things up before it; the others get a ready library from LibraryGlTest. Drawing is
// checked by reading pixels back, and text goes into a cache first, so it must be flushed before a
// pixel is read. The counter flips and the fake time are shared by several tests, so each test
// sets them before relying on them.
int flips = 0;
// The library takes a plain function pointer, which cannot carry a counter of its own, hence the
// global. It has to be installed before create, as pre-settings are ignored afterwards.
void CountFlip()
{
    ++flips;
}

// The constructor runs before SetUp, so the flag is off in time. TearDown still calls
// Vantel_Destroy, which does nothing when the test has already destroyed the library.
class LibraryLifecycleTest : public LibraryGlTest
{
  protected:
    LibraryLifecycleTest() { createInSetUp = false; }
};

TEST_F(LibraryLifecycleTest, CreateAndDestroyLeaveTheHeapAsItWas)
{
    // The second round shows that the library can be created again after a destroy and that
    // nothing piles up from one life to the next.
    for (int round = 0; round < 2; ++round)
    {
        Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
        ASSERT_EQ(1, vantel.initialised);
        EXPECT_NE(nullptr, vantel.fontManager);
        // The picture, the tesselator and the font are not released by the test; Vantel_Destroy
        // has to free them for the block count to match.
        const unsigned long picture = Vantel_LoadGUITexture(const_cast<char*>("gui/plain.png"), 0, 1, 0);
        Vantel_AdvFontApiAddTesselator(const_cast<char*>("DejaVuSans.ttf"));
        Vantel_AdvFontApiCreateFont(const_cast<char*>("DejaVuSans.ttf"), 12, 12, 0, 0, 0, 0);
        Vantel_SetBackground(picture);
        Vantel_Render(10);
        Vantel_Destroy();
        EXPECT_EQ(0, vantel.initialised);
        EXPECT_EQ(nullptr, vantel.driver);
        // heapBlocks was taken in SetUp before any create, so both rounds are held against the
        // same starting count.
        EXPECT_EQ(heapBlocks, zvHeapBlocks()) << "round " << round;
    }
    const std::vector<std::string> order = {
        "TTF font menager destroyed", "Vantel main engine object destroyed", "Vantel default fonts destroyed",
        "Vantel GUI class destroyed", "Vantel OpenGL warper destroyed"};
    size_t at = 0;
    // Walks the log once and moves on only when the next expected line turns up, so other lines
    // may lie between. The size test comes first because order[at] would be out of range once all
    // five are found.
    for (const std::string& line : log.Lines())
        if (at < order.size() && line == order[at])
            ++at;
    EXPECT_EQ(order.size(), at) << "destruction in the reverse order of creation";
    EXPECT_EQ(2, log.CountContaining("Vantel initialised succesfully !"));
}

TEST_F(LibraryLifecycleTest, LoadingScreenWithAFlipProcedure)
{
    flips = 0;
    Vantel_PRE_SetFlippProc(CountFlip);
    Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
    // Six screens of create's own steps and one per progress line of the engine, three flips each.
    const int engineLines = 5;
    // Three flips a screen, one per buffer, so 3 * (6 + 5) = 33.
    EXPECT_EQ(3 * (6 + engineLines), flips);
    const std::vector<std::string> expected = {"Tarvex-3d Engine v3.0",
                                               "---------------------",
                                               "glDriver created.",
                                               "Generic OpenGL 1.2 renderer initialized.",
                                               "Textures will be compressed.",
                                               "Basic font handler initialized.",
                                               "GUI handler initialized."};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(expected[i].c_str(), vantel.driver->consoleLines[i]);
    // Added lines are counted, so the newest one sits at consoleCount - 1.
    EXPECT_STREQ("Loading procedure complete.", vantel.driver->consoleLines[vantel.driver->consoleCount - 1]);
    // Refused while the first instance lives; that instance stays usable, as the destroy below
    // shows.
    EXPECT_FATAL(Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level),
                 "Another instance of Vantel already exist !");
    flips = 0;
    Vantel_Destroy();
    EXPECT_EQ(3, flips) << "destroy shows its one progress line";
}

unsigned fakeNow = 0;
// Gives the library a time that moves only when a test sets fakeNow, so the redraw pace can be
// tested to the millisecond without waiting.
unsigned FakeClock()
{
    return fakeNow;
}

TEST_F(LibraryLifecycleTest, RewrittenLinesRedrawTheScreenAtTheirPaceAddedLinesEachTime)
{
    Vantel_PRE_SetFlippProc(CountFlip);
    Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
    // Installed after create, so the loading screens of create itself did not run on the frozen
    // time.
    vantel.clockMs = FakeClock;
    struct
    {
        unsigned at;
        int replace;
        const char* line;
        int flips; // 3: the screen is redrawn, once per buffer
    } steps[] = {{1000, 0, "Computing.", 3}, {1000, 1, "Step 1", 0}, {1099, 1, "Step 2", 0},
                 {1100, 1, "Step 3", 3},     {1150, 1, "Step 4", 0}, {1150, 0, "Done.", 3},
                 {1150, 1, "Rewritten.", 0}, {1250, 1, "Shown.", 3}};
    for (const auto& step : steps)
    {
        fakeNow = step.at;
        flips = 0;
        ShowLoadingProgress(step.replace, "%s", step.line);
        EXPECT_EQ(step.flips, flips) << step.line;
        // Shown or not, the console holds the line: a rewritten one in the slot after the last added.
        const c_GLDRIVER& d = *vantel.driver;
        // A rewritten line lies at index consoleCount and is not counted itself, so a further
        // rewrite takes the same slot.
        EXPECT_STREQ(step.line, d.consoleLines[step.replace ? d.consoleCount : d.consoleCount - 1]);
    }

    // The fake time still stands at 1250, the moment of the last drawing, so with a pace of 0 even
    // no elapsed time is enough for a redraw.
    vantelPreSettings.replacedLineRedrawMs = 0;
    flips = 0;
    ShowLoadingProgress(1, "%s", "Every time.");
    EXPECT_EQ(3, flips);
    // Removes the test clock, so that its frozen time does not outlive this test.
    vantel.clockMs = nullptr;
}

TEST_F(LibraryLifecycleTest, WithoutAFlipProcedureCreateAddsNoConsoleLine)
{
    Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
    EXPECT_EQ(0, vantel.driver->consoleCount);
    // The limit from both sides: 1023 letters are accepted and 1024, one more, are fatal.
    Vantel_AddConsoleLine("%s", std::string(1023, 'x').c_str());
    EXPECT_EQ(1, vantel.driver->consoleCount);
    EXPECT_FATAL(Vantel_AddConsoleLine("%s", std::string(1024, 'x').c_str()), "Internal -- too long !");
}

using LibraryExportsTest = LibraryGlTest;

// Covers what the exports do once the library exists: null is still ignored by some, wrong values
// are fatal with their own message, and several exports end in a fatal error whatever they are
// given here. Many of these calls are silent before create, so the exports test looks at the other
// half of the same rules.
TEST_F(LibraryExportsTest, ExportRulesAfterCreate)
{
    Vantel_SpawnEntity(nullptr);
    Vantel_FreeMesh(nullptr);
    Vantel_PRE_EnableSIMD();
    // SetUp had put the defaults back before create, so the 0 shows that the enabling call was
    // ignored.
    EXPECT_EQ(0, vantelPreSettings.UseSimd) << "pre-settings wait for the next create";
    c_VECTOR v(0, 0, 1, 0);
    EXPECT_FATAL(Vantel_SpawnDecal(&v, &v, 1, 0, 200, 100),
                 "Internal error -- Decal times are degenerated !");
    EXPECT_FATAL(Vantel_AllocMesh(0, 12, 0, 0, ALLOC_VRAM),
                 "Internal error -- Cannot alloc mesh with [12] faces and [0] vertexes !");
    EXPECT_FATAL(Vantel_AllocParticle(0, 0),
                 "Internal error -- Cannot alloc particle system with [0] entries !");
    char name[] = "x";
    EXPECT_FATAL(Vantel_RenderToTexture(0, name, 1), "!::TODO::!");
    EXPECT_FATAL(Vantel_RenderToTextureCubemap(0, name, 1, 0), "!::TODO::!");
    EXPECT_FATAL(Vantel_ResetRendercache(), "This function is not used anymore !");
    // The address is not a real collision item; the exports given it stop with their message and
    // do not get to use it.
    c_COLISIONITEM* item = reinterpret_cast<c_COLISIONITEM*>(&v);
    EXPECT_FATAL(Vantel_DetectColision(item, &v, 1, nullptr), "!::TODO::!");
    EXPECT_FATAL(Vantel_DetectDetailedColision(item, nullptr, &v, 1, nullptr), "!::TODO::!");
    EXPECT_FATAL(Vantel_FindPath(item, &v), "!::TODO::!");
    EXPECT_FATAL(Vantel_CalcSilhouette(reinterpret_cast<c_MESH*>(&v), &v, &v, &v, 0, 0, 0, 0), "!::TODO::!");
    EXPECT_FATAL(Vantel_CopyToTexture(name, 1), "Texture with [x] name does not exist !");
    EXPECT_EQ(zvgl::WINDOW_SIZE, Vantel_GetViewPortSizeX());
    // 1020 letters plus the 11 of "data/fonts/" make a path of 1031 characters, too long for the
    // library, and the message has to quote it whole.
    const std::string longFont(1020, 'f');
    EXPECT_FATAL(Vantel_AdvFontApiAddTesselator(const_cast<char*>(longFont.c_str())),
                 "Path too long [data/fonts/" + longFont + "] !");

    c_ENTITY* e = Vantel_AllocEntity();
    ASSERT_NE(nullptr, e);
    Vantel_DeleteEntity(e);
    c_DUMMY* d = Vantel_AllocDummy();
    ASSERT_NE(nullptr, d);
    Vantel_DeleteDummy(d);
    // With the entity given back the export answers 1, where it answers 0 before create.
    EXPECT_EQ(1, Vantel_FreeEntityExist());
}

TEST_F(LibraryExportsTest, CopyToTextureAndClears)
{
    const unsigned long solid = Vantel_LoadGUITexture(const_cast<char*>("gui/plain.png"), 0, 1, 0);
    ASSERT_NE(0u, solid);
    // The loader's handle is turned into the texture behind it, whose solidity decides which alpha
    // the copy may ask for.
    const c_TEXMAP* t = vantel.guiHandler->TextureOf(unsigned(solid));
    char name[] = "gui/plain.png";
    // A copy at alpha 0.5 contradicts a texture held as solid and is refused; for any other
    // solidity this check does not apply. The copy below uses 1.0.
    if (t->solidity == SOLIDITY_SOLID)
        EXPECT_FATAL(Vantel_CopyToTexture(name, 0.5f), "Bad solidity information !");
    c_VECTOR red(1, 0, 0, 1);
    Vantel_ClearViewPort(&red);
    // Finds the texture by the same name it was loaded under and replaces its contents with the
    // red window.
    Vantel_CopyToTexture(name, 1.0f);
    // The texture now holds the red frame: a blit of it paints red.
    Clear();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, solid);
    // Read as alpha, red, green, blue from the top byte down. The window was cleared to black just
    // before, so the red can only come from the texture.
    EXPECT_EQ(0xFFFF0000u, Pixel(100, 100));

    // 0.25 differs from the usual clear value of 1, so a depth clear hidden in
    // Vantel_ClearViewPort would show in the next reading.
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    Vantel_ClearViewPort(&red);
    float depth = 0;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(0.25f, depth, 0.001f) << "ClearViewPort leaves the depth buffer";
    Vantel_ClearDepth(1.0f);
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(1.0f, depth, 0.001f);
}

class LibraryTextTest : public LibraryGlTest
{
  protected:
    void SetUp() override
    {
        LibraryGlTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // test the calls below would go on with a library that was not set up.
        if (HasFatalFailure())
            return;
        Vantel_AdvFontApiAddTesselator(const_cast<char*>("fixed.bmf"));
        Vantel_AdvFontApiAddTesselator(const_cast<char*>("DejaVuSans.ttf"));
        // One font unit per pixel over the whole window.
        Vantel_AdvFontApiWindowSize(0, 0, 1, 1);
        Vantel_AdvFontApiScaleFactors(1.0f / zvgl::WINDOW_SIZE, 1.0f / zvgl::WINDOW_SIZE);
        int w = 0;
        // Loads the picture behind the bitmap font as gray values, so tests can compare drawn
        // letters with the texels they come from.
        ASSERT_NE(0, zvLoadPictureGray("data/fonts/fixed.png", &w, &pictureH, &picture, 0, 0, 0));
        pictureW = w;
        Clear();
    }
    void TearDown() override
    {
        zvFreePicture(picture);
        LibraryGlTest::TearDown();
    }
    unsigned char* picture = nullptr;
    int pictureW = 0, pictureH = 0;
};

TEST_F(LibraryTextTest, BitmapAndTrueTypeTextAgainstTheirPictures)
{
    // The size equals the picture's cell, 16 by pictureH, so with one font unit a pixel each texel
    // covers exactly one pixel.
    const unsigned long bitmap =
        Vantel_AdvFontApiCreateFont(const_cast<char*>("fixed.bmf"), 16, pictureH, 0, 0, 0, 0);
    const unsigned long truetype =
        Vantel_AdvFontApiCreateFont(const_cast<char*>("DejaVuSans.ttf"), 20, 20, 0, 0, 0, 1);
    ASSERT_NE(0u, bitmap);
    ASSERT_NE(0u, truetype);
    const c_FONT_INSTANCE* fixed = vantel.fontManager->Find(unsigned(bitmap));
    const int baseline = 60;
    // This font was generated without kerning, so three letters advance by 3 * 16 = 48 exactly.
    EXPECT_EQ(3 * 16,
              Vantel_AdvFontApiOutText(bitmap, const_cast<char*>("WAg"), 20, baseline, 0xFFFFFFFF, 0, 0, 0));
    char hello[] = "Hello, Vantel";
    const int helloWidth = Vantel_AdvFontApiOutText(truetype, hello, 20, 150, 0xFFFFFFFF, 0, 0, 0);
    EXPECT_EQ(Vantel_AdvFontApiSizeOfStringX(truetype, hello, 0, 0), helloWidth);
    // Up to here the letters are only cached; the flush draws them, so the pixels may be read
    // after it and not before.
    Vantel_AdvFontApiFlushFontCache();
    zvgl::SaveScreenshot("library_text.png");

    // The bitmap letters are the picture's cells, texel for pixel.
    const int top = baseline + fixed->glyphs['W'].yOffset - pictureH;
    int differences = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The cells start at code 33, '!': 'W' (87) is cell 54 and its columns in the picture
        // start at 54 * 16 = 864.
        const int cell = "WAg"[i] - 33;
        for (int y = 0; y < pictureH; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int expected = picture[y * pictureW + cell * 16 + x];
                const int drawn = int((Pixel(20 + i * 16 + x, top + y) >> 16) & 0xFF);
                // White text on black makes the red channel equal to the ink. A difference of up
                // to 2 passes for rounding, and the misses are counted so that a fault gives one
                // failure and not one per pixel.
                differences += std::abs(expected - drawn) > 2;
            }
    }
    EXPECT_EQ(0, differences);

    // The TrueType text inks its box (baseline 150, the font's height above it) and nothing else.
    const int height = Vantel_AdvFontApiSizeOfStringY(truetype, hello, 0, 0);
    int inside = 0, outside = 0;
    // One read of the whole window instead of a call per pixel. GL returns the bottom row first,
    // hence the flipped row index below.
    const std::vector<uint32_t> rows = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    // The band starts below the bitmap text with its baseline at 60, so only the TrueType line at
    // 150 can light a pixel in it.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < zvgl::WINDOW_SIZE; ++x)
        {
            const bool lit =
                (rows[size_t((zvgl::WINDOW_SIZE - 1 - y) * zvgl::WINDOW_SIZE + x)] & 0xFFFFFF) != 0;
            // The box has a margin of about a pixel for smoothed edges, and a third of the height
            // below the baseline for descenders such as the comma.
            const bool inBox =
                x >= 19 && x <= 21 + helloWidth && y >= 150 - height - 1 && y <= 150 + height / 3;
            (inBox ? inside : outside) += lit;
        }
    // Asks for more than two lit pixels per column on average, so an empty or nearly empty line
    // cannot pass.
    EXPECT_GT(inside, helloWidth * 2);
    EXPECT_EQ(0, outside);
}

TEST_F(LibraryTextTest, SecondPassLettersLieOverFirstPassLetters)
{
    const unsigned long font =
        Vantel_AdvFontApiCreateFont(const_cast<char*>("fixed.bmf"), 16, pictureH, 0, 0, 0, 0);
    char w[] = "W";
    // The second-pass letter is cached first and the first-pass one after it, at the same place.
    // White on top therefore proves that the pass decides the order and not the sequence of calls.
    Vantel_AdvFontApiOutText(font, w, 100, 100, 0xFFFFFFFF, 1, 0, 0);
    Vantel_AdvFontApiOutText(font, w, 100, 100, 0xFFFF0000, 0, 0, 0);
    Vantel_AdvFontApiFlushFontCache();
    // A fully inked texel of the cell: white of the second pass over the red of the first.
    const int cell = 'W' - 33;
    const int top = 100 + vantel.fontManager->Find(unsigned(font))->glyphs['W'].yOffset - pictureH;
    int checked = 0;
    for (int y = 0; y < pictureH; ++y)
        for (int x = 0; x < 16; ++x)
            if (picture[y * pictureW + cell * 16 + x] == 255)
            {
                EXPECT_EQ(0xFFFFFFu, Pixel(100 + x, top + y) & 0xFFFFFF) << x << "," << y;
                ++checked;
            }
    // Keeps the test from passing without having compared anything, should the picture hold no
    // fully inked texel there.
    EXPECT_GT(checked, 5);
    // The caches stay until cleared: a second flush draws the same letters again.
    Vantel_AdvFontApiClearFontCache();
    EXPECT_EQ(0, vantel.fontManager->Find(unsigned(font))->CachedLetters());
}
} // namespace
