// The GUI handler on a real context through the exports: sharing by name and options, the alpha
// map beside a picture, unknown handles, the clipping window, plain, free-quad and swirled blits
// cut by it, lines, and full-alpha blits against the plain modulation. Screenshot: gui_blits.png.
#include "renderer/gui/gui_handler.h"
#include "renderer/driver/texmap.h"

#include "tests/renderer/library/library_fixture.h"

#include <cmath>
#include <functional>
#include <utility>

namespace
{
class GuiGlTest : public LibraryGlTest
{
  protected:
    unsigned long Load(const char* name, int black, int clamp, int compress)
    {
        return Vantel_LoadGUITexture(const_cast<char*>(name), black, clamp, compress);
    }
    // Lit pixels of the whole window outside [x0, x1) x [y0, y1) (top-left rows) and inside it.
    void CountLit(int x0, int y0, int x1, int y1, int* inside, int* outside)
    {
        const std::vector<uint32_t> p = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        *inside = *outside = 0;
        for (int y = 0; y < zvgl::WINDOW_SIZE; ++y)
            for (int x = 0; x < zvgl::WINDOW_SIZE; ++x)
            {
                const bool lit =
                    (p[size_t((zvgl::WINDOW_SIZE - 1 - y) * zvgl::WINDOW_SIZE + x)] & 0xFFFFFF) != 0;
                (x >= x0 && x < x1 && y >= y0 && y < y1 ? *inside : *outside) += lit;
            }
    }
};

TEST_F(GuiGlTest, SharingByNameAndOptions)
{
    const unsigned long a = Load("gui/plain.png", 0, 1, 0);
    EXPECT_EQ(a, Load("GUI/Plain.png", 0, 1, 0)) << "names compare as file names";
    EXPECT_EQ(2, vantel.guiHandler->RefsOf(unsigned(a)));
    const unsigned long others[] = {Load("gui/plain.png", 0, 0, 0), Load("gui/plain.png", 1, 1, 0),
                                    Load("gui/plain.png", 0, 1, 1)};
    for (unsigned long h : others)
        EXPECT_NE(a, h);
    EXPECT_EQ(4, vantel.guiHandler->Count());
    EXPECT_EQ(256, Vantel_GetGuiTextureSizeX(a));
    Vantel_DeleteGUITexture(a);
    EXPECT_EQ(256, Vantel_GetGuiTextureSizeY(a));
    Vantel_DeleteGUITexture(a);
    EXPECT_EQ(3, vantel.guiHandler->Count());
    log.Clear();
    EXPECT_EQ(0, Vantel_GetGuiTextureSizeX(a));
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1, 0, a);
    EXPECT_EQ(2, log.CountContaining("unknown texture handle"));
    EXPECT_FATAL(Load("gui/none.png", 0, 1, 0), "Cannot load GUI texture ! [data/textures/gui/none.png]");
}

TEST_F(GuiGlTest, AlphaMapBesideThePicture)
{
    const unsigned long withMap = Load("gui/pic.png", 0, 1, 0);
    const unsigned long without = Load("gui/plain.png", 0, 1, 0);
    EXPECT_STREQ("gui/alpha_pic.png", vantel.guiHandler->TextureOf(unsigned(withMap))->alphaName);
    EXPECT_STREQ("", vantel.guiHandler->TextureOf(unsigned(without))->alphaName);
    // A name whose alpha-map candidate would not fit has none; a name that does not fit is fatal.
    char directory[ZV_NAME_SIZE];
    GetDirectory("a/b/c.png", directory);
    EXPECT_STREQ("a/b/", directory);
    GetFileName("a/b/c.png", directory);
    EXPECT_STREQ("c.png", directory);
    GetDirectory("/c.png", directory);
    EXPECT_STREQ("", directory);
    EXPECT_FATAL(Load(std::string(1100, 'a').c_str(), 0, 1, 0),
                 "GUI texture name too long [" + std::string(1100, 'a') + "] !");
}

TEST_F(GuiGlTest, AlphaMapNameThatWouldBeCutMeansNone)
{
    // A picture name of 1005 characters loads ("data/textures/" + it fits), while its alpha-map
    // candidate's path would be cut: it gets no alpha map even though the file exists.
    std::string dir = "gui";
    while (dir.size() < 1005 - 8 - 200)
        dir += "/" + std::string(200, 'd');
    dir += "/" + std::string(1005 - 8 - dir.size() - 1, 'e');
    const std::string name = dir + "/pic.png";
    ASSERT_EQ(1005u, name.size());
    fs::create_directories("data/textures/" + dir);
    fs::copy_file("data/textures/gui/pic.png", "data/textures/" + name, fs::copy_options::overwrite_existing);
    fs::copy_file("data/textures/gui/pic.png", "data/textures/" + dir + "/alpha_pic.png",
                  fs::copy_options::overwrite_existing);
    const unsigned long h = Load(name.c_str(), 0, 1, 0);
    EXPECT_STREQ("", vantel.guiHandler->TextureOf(unsigned(h))->alphaName);
    Vantel_DeleteGUITexture(h);
    fs::remove_all("data/textures/gui/" + std::string(200, 'd'));
}

TEST_F(GuiGlTest, ClippingWindowRules)
{
    Vantel_SetGuiClippingWindow(0.5f, 0.5f, 0.8f, 0.8f, 1);
    EXPECT_FLOAT_EQ(0.8f, vantel.guiHandler->clipW);
    Vantel_SetGuiClippingWindow(0.5f, 0.5f, 1.8f, 0.8f, 1);
    EXPECT_FLOAT_EQ(1.0f, vantel.guiHandler->clipW);
    {
        FatalTrap trap;
        EXPECT_THROW(Vantel_SetGuiClippingWindow(0, 0, 0, 1, 0), ZvFatal);
        EXPECT_THROW(Vantel_BlittGuiTextureSwirl(0, 0, 1, 1, 1, 0, 0, 1, 1, 4), ZvFatal);
    }
}

// Over red: an opaque picture at full alpha replaces what lies below; at half alpha, or with its
// black transparent, what lies below still shows, also right after an opaque blit.
TEST_F(GuiGlTest, OpaquePicturesReplaceWhatLiesBelowTheRestBlend)
{
    const unsigned long plain = Load("gui/plain.png", 0, 1, 0);
    const unsigned long keyed = Load("gui/plain.png", 1, 1, 0);
    const uint32_t red = 0xFF0000;
    auto clearRed = []
    {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    // Columns: black at the left edge, mid grey in the middle.
    const int black = 0, grey = zvgl::WINDOW_SIZE / 2, row = zvgl::WINDOW_SIZE / 2;

    clearRed();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, plain);
    const uint32_t opaqueGrey = Pixel(grey, row) & 0xFFFFFF;
    EXPECT_EQ(0u, Pixel(black, row) & 0xFFFFFF);
    EXPECT_EQ(opaqueGrey & 0xFF, (opaqueGrey >> 16) & 0xFF) << "grey, no red left";

    clearRed();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, plain);
    Vantel_BlittGuiTexture(0, 0, 1, 1, 0.5f, 0, plain);
    EXPECT_EQ(opaqueGrey, Pixel(grey, row) & 0xFFFFFF) << "half of the grey over the same grey";
    clearRed();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, plain);
    clearRed();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 0.5f, 0, plain);
    const uint32_t half = Pixel(grey, row);
    EXPECT_GT((half >> 16) & 0xFF, (half & 0xFF) + 60) << "half of the grey over red";

    clearRed();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, keyed);
    EXPECT_EQ(red, Pixel(black, row) & 0xFFFFFF) << "transparent black";
    EXPECT_EQ(opaqueGrey, Pixel(grey, row) & 0xFFFFFF);
}

// A blit that draws nothing (handle 0, a deleted handle) makes no 2D set-up, so it marks none: the
// next blit after a 3D frame sets GUI space up itself and shows the same pixels as without it.
TEST_F(GuiGlTest, ABlitThatDrawsNothingLeavesTheSetUpToTheNextBlit)
{
    const unsigned long picture = Load("gui/plain.png", 0, 1, 0);
    const unsigned long deleted = Load("gui/pic.png", 0, 1, 0);
    Vantel_DeleteGUITexture(deleted);
    auto blitAfterA3DFrame = [&](std::initializer_list<unsigned long> emptyBlits)
    {
        Clear();
        Vantel_Render(1000);
        for (unsigned long handle : emptyBlits)
            Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, handle);
        Vantel_BlittGuiTexture(0.25f, 0.25f, 0.75f, 0.75f, 1.0f, 0, picture);
        return zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    };
    const std::vector<uint32_t> alone = blitAfterA3DFrame({});
    int inside = 0, outside = 0;
    CountLit(64, 64, 192, 192, &inside, &outside);
    EXPECT_GT(inside, 128 * 100) << "the picture is drawn";
    EXPECT_EQ(0, outside);
    for (unsigned long handle : {0ul, deleted})
    {
        SCOPED_TRACE(handle);
        EXPECT_EQ(alone, blitAfterA3DFrame({handle}));
    }
    zvgl::SaveScreenshot("gui_blit_after_empty_blits.png");
}

TEST_F(GuiGlTest, BlitsAndLinesAreCutByTheClippingWindow)
{
    const unsigned long picture = Load("gui/plain.png", 0, 1, 0);
    Clear();
    Vantel_SetGuiClippingWindow(0.25f, 0.25f, 0.5f, 0.5f, 1);
    int inside = 0, outside = 0;
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, picture);
    CountLit(64, 64, 192, 192, &inside, &outside);
    EXPECT_EQ(0, outside);
    EXPECT_GT(inside, 128 * 100);

    Clear();
    Vantel_BlittGuiTextureFree(0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1.0f, 0, picture);
    const std::vector<uint32_t> free = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    CountLit(64, 64, 192, 192, &inside, &outside);
    EXPECT_EQ(0, outside);
    Clear();
    Vantel_BlittGuiTextureSwirl(0, 0, 1, 1, 1.0f, 0, picture, 0.0f, 8, 8);
    EXPECT_EQ(free, zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE))
        << "angle 0 is the plain picture";

    Vantel_SetGuiClippingWindow(0, 0, 1, 1, 0);
    Clear();
    Vantel_BlittGuiTextureSwirl(0, 0, 1, 1, 1.0f, 0, picture, float(M_PI), 16, 16);
    const uint32_t centre = Pixel(128, 128), corner = Pixel(2, 2);
    Clear();
    Vantel_BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, picture);
    EXPECT_NEAR(int(corner & 0xFF), int(Pixel(2, 2) & 0xFF), 12) << "the corners hardly turn";
    EXPECT_NE(centre, Pixel(128, 128)) << "the centre turns by the whole angle";

    Clear();
    Vantel_SetGuiClippingWindow(0.25f, 0.25f, 0.5f, 0.5f, 1);
    Vantel_DrawGuiLine(0, 0.5f, 1, 0.5f, 0x80FF0000, 0, 3);
    CountLit(64, 64, 192, 192, &inside, &outside);
    EXPECT_EQ(0, outside);
    EXPECT_GT(inside, 128);
    const uint32_t red = Pixel(128, 128);
    EXPECT_NEAR(0x80, int((red >> 16) & 0xFF), 2) << "half-transparent red over black";
    EXPECT_EQ(0u, red & 0xFFFF);
    float width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(1.0f, width);

    // A picture of four blits, a swirl and lines for the screenshot.
    Vantel_SetGuiClippingWindow(0, 0, 1, 1, 0);
    Clear();
    Vantel_BlittGuiTexture(0.05f, 0.05f, 0.45f, 0.45f, 1.0f, 0, picture);
    Vantel_BlittGuiTextureSwirl(0.55f, 0.05f, 0.95f, 0.45f, 1.0f, 0, picture, 2.0f, 16, 16);
    Vantel_SetGuiClippingWindow(0.05f, 0.55f, 0.3f, 0.3f, 1);
    Vantel_BlittGuiTexture(0.05f, 0.55f, 0.45f, 0.95f, 1.0f, 0, picture);
    Vantel_SetGuiClippingWindow(0, 0, 1, 1, 0);
    Vantel_BlittGuiTextureFree(0.75f, 0.55f, 0, 0, 0.95f, 0.75f, 1, 0, 0.75f, 0.95f, 1, 1, 0.55f, 0.75f, 0, 1,
                               0.7f, 1, picture);
    Vantel_DrawGuiLine(0, 0.5f, 1, 0.5f, 0xFFFF0000, 0, 2);
    Vantel_DrawGuiLine(0.5f, 0, 0.5f, 1, 0x8000FF00, 0, 4);
    zvgl::SaveScreenshot("gui_blits.png");
}
// A blit at full alpha draws its texels without the colour, which is opaque white then: on a table
// of pictures, alphas and blend modes, for each kind of blit scaled off the pixel grid over a
// backdrop that every blend shows, the pixels are those of the colour modulating the texels (the
// combiner's modulate, which a blit leaves as it finds it), and modulate is the texture
// environment again after the blit, as the text drawn next relies on.
TEST_F(GuiGlTest, FullAlphaBlitsDrawThePixelsOfThePlainModulation)
{
    struct s_CASE
    {
        const char* name;
        int blackTransparent;
        float alpha;
        int additive;
    };
    const s_CASE cases[] = {
        {"gui/plain.png", 0, 1.0f, 0},                                // opaque: drawn without blending
        {"gui/plain.png", 0, 1.0f, 1}, {"gui/plain.png", 1, 1.0f, 0}, // black transparent
        {"gui/pic.png", 0, 1.0f, 0},                                  // alpha map: translucent
        {"gui/pic.png", 0, 1.0f, 1},   {"gui/pic.png", 0, 2.0f, 0},   // the colour is clamped to white
        {"gui/pic.png", 0, 0.5f, 0},   {"gui/pic.png", 0, 0.5f, 1},   // below full alpha
    };
    using c_DRAW = std::function<void(unsigned long, float, int)>;
    const std::pair<const char*, c_DRAW> kinds[] = {
        {"blit", [](unsigned long h, float alpha, int additive)
         { Vantel_BlittGuiTexture(0.1f, 0.15f, 0.85f, 0.9f, alpha, additive, h); }},
        {"free",
         [](unsigned long h, float alpha, int additive)
         {
             Vantel_BlittGuiTextureFree(0.05f, 0.1f, 0, 0, 0.9f, 0.2f, 1, 0, 0.8f, 0.95f, 1, 1, 0.15f, 0.85f,
                                        0, 1, alpha, additive, h);
         }},
        {"swirl", [](unsigned long h, float alpha, int additive)
         { Vantel_BlittGuiTextureSwirl(0.1f, 0.1f, 0.9f, 0.9f, alpha, additive, h, 1.5f, 8, 8); }},
    };
    auto backdrop = []
    {
        glClearColor(0.2f, 0.55f, 0.8f, 0.6f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    };
    for (const s_CASE& c : cases)
        for (const auto& [kind, draw] : kinds)
        {
            SCOPED_TRACE(testing::Message() << c.name << " black " << c.blackTransparent << " alpha "
                                            << c.alpha << " additive " << c.additive << " " << kind);
            const unsigned long h = Load(c.name, c.blackTransparent, 1, 0);
            const std::vector<uint32_t> below = backdrop();
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            draw(h, c.alpha, c.additive);
            const std::vector<uint32_t> plain = zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            ASSERT_NE(below, plain) << "the picture is drawn";

            backdrop();
            draw(h, c.alpha, c.additive);
            EXPECT_EQ(plain, zvgl::ReadPixels(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE));
            GLint mode = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
            EXPECT_EQ(GL_MODULATE, mode);
            Vantel_DeleteGUITexture(h);
        }
}
} // namespace
