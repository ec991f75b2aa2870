// Textures and scenes in the engine's own window: uploads of odd widths, names and extensions,
// the intro's scene drawn at a frame, object parameters and lookups by kind.
#include "kestra_fixtures.h"
#include "kestra_gl_fixtures.h"
#include "kestra_local.h"

namespace
{
// Drives the engine through its KESTRA_ calls and judges the result by what GL then holds: bound
// textures, texels read back, blend factors and mean colours of parts of a frame. Both fixtures
// open a window before initializing the engine and undo the two in reverse order; one works on a
// small pack in a temporary folder, the other on the source tree's files. A MessageRecorder in
// each collects the texts the engine shows, so a test can tell a refusal that spoke from a call
// that stayed quiet.
char TITLE[] = "Kestra scene test";

// Six pixels of different colours: the factor 1 + x + 3y runs from 1 to 6, and 6 * 0x0B1C2D is
// 0x42A90E, so the mask cuts nothing off. A row of three pixels takes 9 bytes, not a multiple of
// four, which brings out mistakes in row padding.
c_RGB_IMAGE ThreeByTwo()
{
    return zvPaintImage(3, 2, [](int x, int y) { return (uint32_t)(0x0B1C2D * (1 + x + 3 * y)) & 0xFFFFFF; });
}

class KestraTextures : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The pack must be in the folder before the engine is initialized with KESTRA_INIT_PACK.
        // x.gif is really in it, so its refusal cannot be put down to a missing file.
        folder.WritePack(std::vector<c_PACK_FILE>{{"tiny.bmp", zvWriteBmp(ThreeByTwo())},
                                                  {"A.BMP", zvWriteBmp(ThreeByTwo())},
                                                  {"a.bmp", zvWriteBmp(ThreeByTwo())},
                                                  {"deep.png", zvWritePng(ThreeByTwo(), true)},
                                                  {"x.gif", Bytes("GIF89a")}});
        // A failed ASSERT here skips the test body, but googletest still calls TearDown, which
        // then runs with a window or engine that never came up.
        ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 64, 64, false, false, false));
        ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK));
    }
    void TearDown() override
    {
        // The engine shuts down first, while the context that owns its textures still exists.
        KESTRA_DeInitializeKestra();
        KestraCloseWindow();
    }
    InTempFolder folder;
    MessageRecorder recorder;
};

// Reads level 0 back as RGB. The 18 bytes hold a 3 by 2 texture and nothing larger. The texture
// stays bound afterwards and the pack alignment stays at 1.
std::vector<uint8_t> Texels(const char* name)
{
    glBindTexture(GL_TEXTURE_2D, KestraTextureName(name));
    std::vector<uint8_t> out(18);
    // At GL's default alignment of 4 the second row would start at byte 12 instead of 9, and the
    // read would write 21 bytes into 18.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    return out;
}

GLint Bound()
{
    GLint b = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &b);
    return b;
}
} // namespace

TEST_F(KestraTextures, OddWidthsAndSixteenBitPngUploadAsStored)
{
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("tiny.bmp"), false));
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("deep.png"), false));
    std::vector<uint8_t> expected;
    for (int y = 1; y >= 0; --y) // GL rows bottom first
        for (int x = 0; x < 3; ++x)
        {
            uint32_t c = (0x0B1C2Du * (1 + x + 3 * y)) & 0xFFFFFF;
            // Red is the high byte. The first pixel expected, x 0 and y 1, is 4 * 0x0B1C2D =
            // 0x2C70B4, stored as 2C, 70, B4.
            expected.insert(expected.end(), {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c});
        }
    EXPECT_EQ(expected, Texels("tiny.bmp"));
    EXPECT_EQ(expected, Texels("deep.png"));
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraTextures, NamesLoadOnceBindWithoutCaseAndUnknownExtensionsAreRefused)
{
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("A.BMP"), true));
    // Loading leaves the new texture bound, so the binding gives its GL name.
    GLint upper = Bound();
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("a.bmp"), false));
    GLint lower = Bound();
    EXPECT_NE(upper, lower) << "names differing in case are two textures";
    // Loading a name again succeeds without making a texture: a new one would be the last loaded
    // and would answer below in place of lower.
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("a.bmp"), false));
    // Unbound first, so that only KESTRA_SetActiveTexture can have brought lower back.
    glBindTexture(GL_TEXTURE_2D, 0);
    KESTRA_SetActiveTexture(const_cast<char*>("A.BMP"));
    EXPECT_EQ(lower, Bound()) << "the texture loaded last answers to either case";
    // An unknown name keeps the binding and shows no text, as the count of two below confirms.
    KESTRA_SetActiveTexture(const_cast<char*>("nothing.bmp"));
    EXPECT_EQ(lower, Bound());
    EXPECT_EQ(0, KESTRA_LoadTexture(const_cast<char*>("x.gif"), false));
    EXPECT_EQ(0, KESTRA_LoadTexture(const_cast<char*>("gone.jpg"), false));
    ASSERT_EQ(2u, recorder.texts.size());
    EXPECT_EQ("Texture System: Unknown file format: x.gif", recorder.texts[0]);
    EXPECT_EQ("File System: Can`t find file: gone.jpg", recorder.texts[1]);
}

TEST_F(KestraTextures, PicturesDrawAsRectanglesAndANegativeAlphaKeepsTheBlendState)
{
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("tiny.bmp"), false));
    glClear(GL_COLOR_BUFFER_BIT);
    // The test's own pair of factors; finding it unchanged after the draw shows that an alpha of
    // -1 sets no blend function.
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(1, 1, 1, 1);
    KESTRA_ShowImageBySize(true, -1, const_cast<char*>("tiny.bmp"), 8, 8, 16, 16);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE, src);
    EXPECT_EQ(GL_ZERO, dst);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending stays on after a picture";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    c_RGB_IMAGE frame = ReadFrame(64, 64);
    // Frame rows count from the top, so a square reaching from 8 to 24 above the bottom of a 64
    // pixel window starts at row 64 - 24 = 40.
    EXPECT_GT(Mean(frame, 8, 40, 16, 16).Sum(), 30) << "the picture covers 8..24 from the bottom left";
    EXPECT_LT(Mean(frame, 30, 0, 30, 30).Sum(), 1) << "and nothing else";
    // The last four numbers are two corners here, not a corner and a size: 40 to 60 both ways,
    // which is rows 4 to 24 from the top.
    KESTRA_ShowImageByPos(false, 0.5f, const_cast<char*>("tiny.bmp"), 40, 40, 60, 60);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE, dst) << "alpha blending off: additive";
    EXPECT_GT(Mean(ReadFrame(64, 64), 40, 4, 20, 20).Sum(), 10);
}

TEST_F(KestraTextures, ShutdownWithoutAContextSkipsTheGlDeletes)
{
    ASSERT_EQ(1, KESTRA_LoadTexture(const_cast<char*>("tiny.bmp"), false));
    // The window goes first, against the order in TearDown, and TearDown then repeats both calls.
    // Each must therefore bear being called with nothing left to release.
    KestraCloseWindow();
    KESTRA_DeInitializeKestra();
    KESTRA_DeInitializeKestra();
    EXPECT_EQ(0u, KestraTextureName("tiny.bmp"));
}

namespace
{
char SCENE[] = "data/intro/scene.3ds";
char RSCENE[] = "data/intro/rscene.3ds";

class KestraScenes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::current_path(ZV_SOURCE_DIR); // the tree's pack and scenes, read only
        ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 320, 240, false, false, false));
        ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK | KESTRA_INIT_TIMER));
    }
    void TearDown() override
    {
        KESTRA_DeInitializeKestra();
        KestraCloseWindow();
        std::filesystem::current_path(previous);
    }
    // Taken when the fixture is constructed, before SetUp changes the folder, so TearDown can go
    // back there.
    std::filesystem::path previous = std::filesystem::current_path();
    MessageRecorder recorder;
};
} // namespace

TEST_F(KestraScenes, CallsWithoutAnActiveSceneDoNothing)
{
    KESTRA_SetObjectParametr(const_cast<char*>("Box09"), 2, 0.0f);
    KESTRA_SetActiveCamera(const_cast<char*>("Camera02"));
    KESTRA_SetFrame(10);
    KESTRA_RenderScene();
    // Selector 6 reads the current frame and 7 the end frame, 100 and 600 in the next test.
    // Without an active scene both give 0, and the 10 set above is dropped.
    EXPECT_EQ(0u, KESTRA_GetFrame(6));
    ASSERT_EQ(1, KESTRA_LoadScene(SCENE));
    KESTRA_SetActiveScene(const_cast<char*>("data/intro/never.3ds"));
    KESTRA_SetObjectParametr(const_cast<char*>("Box09"), 2, 0.0f);
    EXPECT_EQ(0u, KESTRA_GetFrame(7)) << "loading does not activate";
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraScenes, TheIntroSceneDrawsAtAFrameAndRefusesItsEndFrame)
{
    ASSERT_EQ(1, KESTRA_LoadScene(SCENE));
    ASSERT_EQ(1, KESTRA_LoadScene(SCENE)) << "a second load of the same name is the first";
    ASSERT_EQ(1, KESTRA_LoadScene(RSCENE));
    KESTRA_SetActiveScene(SCENE);
    EXPECT_EQ(600u, KESTRA_GetFrame(7));
    KESTRA_SetFrame(100);
    EXPECT_EQ(100u, KESTRA_GetFrame(6));
    KESTRA_SetFrame(600);
    EXPECT_EQ(100u, KESTRA_GetFrame(6)) << "the end frame itself is refused";
    EXPECT_EQ(0u, KESTRA_GetFrame(3));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    KESTRA_RenderScene();
    c_RGB_IMAGE frame = ReadFrame(320, 240);
    // Saved before the checks, so the picture is there to look at when one fails, and in the old
    // folder because the current one is the source tree.
    SaveFrame(frame, (previous / "scene_frame100.png").string());
    c_REGION_MEAN ground = Mean(frame, 0, 200, 320, 40), sky = Mean(frame, 0, 0, 320, 20);
    EXPECT_GT(ground.Sum(), 60) << "the textured ground fills the bottom of the picture";
    EXPECT_LT(sky.Sum(), 10) << "nothing is drawn above the horizon";

    // Hiding every target empties their part of the picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Parameter 2 hides an object at 0 and shows it at 1. The names must exist in the scene: an
    // unknown one shows a text, and the last check wants none.
    for (const char* n :
         {"Ground", "Box09", "Box10", "Box11", "Cylinder02", "Wir1", "Wir2", "Tnt03", "Lotki03", "Circle3",
          "Kadlub", "Skrzydlo05", "Skrzydlo6", "Wirnik23", "Lotki04", "Tnt01"})
        KESTRA_SetObjectParametr(const_cast<char*>(n), 2, 0.0f);
    for (const char* n : {"Rck1",  "Rck2",     "Rck3",     "Rck4",     "Rcw1",     "Rcw2",     "Rcw3",
                          "Rcw4",  "Circle01", "Circle02", "Circle04", "Circle05", "Circle06", "Circle7",
                          "Expl1", "Expl2",    "Expl3",    "Expl4",    "Expl5",    "Expl6"})
        KESTRA_SetObjectParametr(const_cast<char*>(n), 2, 0.0f);
    // If 0.5 counted as shown, the ground would be drawn and the check for an empty picture would
    // fail.
    KESTRA_SetObjectParametr(const_cast<char*>("Ground"), 2, 0.5f); // neither 0 nor 1: no change
    KESTRA_RenderScene();
    c_RGB_IMAGE empty = ReadFrame(320, 240);
    EXPECT_LT(Mean(empty, 0, 0, 320, 240).Sum(), 1);
    KESTRA_SetObjectParametr(const_cast<char*>("Ground"), 2, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    KESTRA_SetFrame(101);
    KESTRA_RenderScene();
    EXPECT_GT(Mean(ReadFrame(320, 240), 0, 200, 320, 40).Sum(), 60) << "shown again";
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraScenes, LookupsMatchTheKindTheyExpect)
{
    ASSERT_EQ(1, KESTRA_LoadScene(SCENE));
    KESTRA_SetActiveScene(SCENE);
    // Ground is found as an object in the test above but not here, because this call accepts
    // cameras only; the next line tries the reverse.
    KESTRA_SetActiveCamera(const_cast<char*>("Ground"));
    KESTRA_SetObjectParametr(const_cast<char*>("Camera02"), 2, 0.0f);
    KESTRA_SetObjectParametr(const_cast<char*>("Nope"), 3, 0.0f);
    KESTRA_SetTextureObject(const_cast<char*>("Box09"), const_cast<char*>("wall.jpg"));
    // Exactly three, so KESTRA_SetTextureObject showed no text.
    ASSERT_EQ(3u, recorder.texts.size());
    EXPECT_EQ("Scene System: Object not found: Ground", recorder.texts[0]);
    EXPECT_EQ("Scene System: Object not found: Camera02", recorder.texts[1]);
    EXPECT_EQ("Scene System: Object not found: Nope", recorder.texts[2]);
}

TEST_F(KestraScenes, BrokenOrMissingScenesShowTheirText)
{
    EXPECT_EQ(0, KESTRA_LoadScene(const_cast<char*>("data/intro/missing.3ds")));
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("Scene System: File not found", recorder.texts[0]);
    EXPECT_EQ(0, KESTRA_LoadScene(const_cast<char*>("Kestra.dna")));
    ASSERT_EQ(2u, recorder.texts.size());
    // A find result of 0 means the text begins with the prefix; the rest of its wording is left
    // open.
    EXPECT_EQ(0u, recorder.texts[1].find("Scene System: "));
}
