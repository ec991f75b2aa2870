// Scene settings files: defaults without a file for both readers, every key with its clamps, the
// jitter layers and their conditions, the readers' differences, and the fatal range checks; the
// post-pass texture's size cap.
#include "magazine/scenes/blur_texture_size.h"
#include "magazine/scenes/scene_settings.h"

#include "support/expect_vector.h"
#include "support/bounded_fatal.h"
#include "support/fatal_trap.h"
#include "tests/magazine/article/work_folder.h"
#include "settings_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

namespace
{
// Pins down how c_SCENE_SETTINGS::Read turns a scene's file into fields, and how
// CapBlurTextureSize bounds the post-pass texture. Most tests pass WriteSettings a lambda that
// adds keys, Read the same scene name into a new object, then check the fields or the fatal
// message. The reader argument matters throughout, since it decides which keys are read and
// therefore which bad values can be fatal. Each test gets its own fixture, and with it its own
// WorkFolder.
class SceneSettingsTest : public ::testing::Test
{
  protected:
    WorkFolder work;
};

TEST_F(SceneSettingsTest, WithoutAFileEveryDefaultHolds)
{
    for (e_SCENE_SETTINGS_READER reader : {SCENE_SETTINGS_OUTRO, SCENE_SETTINGS_AMBIENT})
    {
        c_SCENE_SETTINGS s;
        // No settings file was written for this scene; Read must return normally and leave the
        // defaults.
        s.Read("lezak1/lez1.zvf", reader);
        EXPECT_STREQ("", s.background);
        EXPECT_EQ(0, s.enableFog);
        // The default planes themselves satisfy the range checks: near is at least 1 and far lies
        // beyond it.
        EXPECT_FLOAT_EQ(1.0f, s.fogNear);
        EXPECT_FLOAT_EQ(1024.0f, s.fogFar);
        // The one default here that depends on the reader: the fog's alpha is 1 for the outro and
        // 0 for the ambient scene.
        ExpectVector(s.fogColor, 0, 0, 0, reader == SCENE_SETTINGS_OUTRO ? 1.0f : 0.0f);
        EXPECT_EQ(0, s.clearScreen);
        ExpectVector(s.clearScreenColor, 0, 0, 0, 0);
        EXPECT_FLOAT_EQ(33.0f, s.framerateFactor);
        EXPECT_STREQ("Camera01", s.initialCameraName);
        EXPECT_EQ(0, s.disableVertexLighting);
        EXPECT_EQ(0, s.useBlur);
        EXPECT_EQ(0, s.waveDef);
        EXPECT_EQ(512, s.blurTextureX);
        EXPECT_EQ(512, s.blurTextureY);
        EXPECT_TRUE(s.jitters.IsEmpty());
    }
}

TEST_F(SceneSettingsTest, EveryKeyWithClampsAndJitterLayersInOrder)
{
    WriteSettings("lezak1/lez1.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      w.AddString("Background", "back.png");
                      w.AddBool("EnableFog", 1);
                      w.AddFloat("FogNearPlane", 2.0f);
                      w.AddFloat("FogFarPlane", 300.0f);
                      // Each component is held to 0..1 on its own: (2, -1, 0.5, 1) is read as (1,
                      // 0, 0.5, 1).
                      w.AddVector("FogColor", c_VECTOR(2, -1, 0.5f, 1));
                      w.AddBool("ClearScreen", 1);
                      // Clamped the same way: 1.5 becomes 1 and -3 becomes 0, while 0.25 and the
                      // alpha 0.5 pass unchanged.
                      w.AddVector("ClearScreenColor", c_VECTOR(0.25f, 1.5f, -3, 0.5f));
                      w.AddFloat("FramerateFactor", 25.0f);
                      w.AddString("InitialCameraName", "Camera07");
                      w.AddBool("DisableVertexLighting", 1);
                      // Without this key the jitter count and the layers below would be ignored.
                      w.AddBool("UseBlur", 1);
                      w.AddInt("BlurTextureX", 256);
                      w.AddInt("BlurTextureY", 128);
                      // The count decides how many layers are made; the suffixes _0 and _1 say
                      // which layer a key belongs to and give its place in the list.
                      w.AddInt("NumberOfJitters", 2);
                      w.AddFloat("JITTAlpha_0", 0.3f);
                      w.AddFloat("JITTOffsetX_0", 0.01f);
                      w.AddFloat("JITTOffsetY_0", -0.02f);
                      w.AddInt("JITTSwirlGridX_0", 4); // not swirled: not read
                      w.AddBool("JITTSwirled_1", 1);
                      w.AddInt("JITTSwirlGridX_1", 8);
                      w.AddInt("JITTSwirlGridY_1", 6);
                      w.AddFloat("JITTSwirlAngle_1", 0.7f);
                  });
    c_SCENE_SETTINGS s;
    s.Read("lezak1/lez1.zvf", SCENE_SETTINGS_OUTRO);
    EXPECT_STREQ("back.png", s.background);
    EXPECT_EQ(1, s.enableFog);
    EXPECT_FLOAT_EQ(2.0f, s.fogNear);
    EXPECT_FLOAT_EQ(300.0f, s.fogFar);
    ExpectVector(s.fogColor, 1, 0, 0.5f, 1);
    EXPECT_EQ(1, s.clearScreen);
    ExpectVector(s.clearScreenColor, 0.25f, 1, 0, 0.5f);
    EXPECT_FLOAT_EQ(25.0f, s.framerateFactor);
    EXPECT_STREQ("Camera07", s.initialCameraName);
    EXPECT_EQ(1, s.disableVertexLighting);
    EXPECT_EQ(256, s.blurTextureX);
    EXPECT_EQ(128, s.blurTextureY);
    ASSERT_EQ(2, s.jitters.Count());
    const c_JITTER* a = s.jitters.At(0);
    EXPECT_FLOAT_EQ(0.3f, a->alpha);
    EXPECT_FLOAT_EQ(0.01f, a->offsetX);
    EXPECT_FLOAT_EQ(-0.02f, a->offsetY);
    EXPECT_EQ(0, a->swirled);
    // The file says 4, but layer 0 is not swirled, so the default 16 stays.
    EXPECT_EQ(16, a->swirlGridX);
    const c_JITTER* b = s.jitters.At(1);
    // Layer 1 has no alpha key, so this is the default.
    EXPECT_FLOAT_EQ(0.5f, b->alpha);
    EXPECT_EQ(1, b->swirled);
    EXPECT_EQ(8, b->swirlGridX);
    EXPECT_EQ(6, b->swirlGridY);
    EXPECT_FLOAT_EQ(0.7f, b->swirlAngle);
}

TEST_F(SceneSettingsTest, TheReadersDifferOnWaveDefAndTheBlurKeys)
{
    WriteSettings("dno/dno.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      // UseBlur is left out on purpose of the comparison: WaveDef alone is enough
                      // for the outro's reader to take the texture size, but not for the jitter
                      // layers.
                      w.AddBool("WaveDef", 1);
                      w.AddInt("BlurTextureX", 64);
                      w.AddInt("BlurTextureY", 32);
                      w.AddInt("NumberOfJitters", 3);
                  });
    c_SCENE_SETTINGS outro;
    outro.Read("dno/dno.zvf", SCENE_SETTINGS_OUTRO);
    EXPECT_EQ(1, outro.waveDef);
    EXPECT_EQ(64, outro.blurTextureX);
    EXPECT_EQ(32, outro.blurTextureY);
    EXPECT_TRUE(outro.jitters.IsEmpty()) << "jitter keys need UseBlur";

    c_SCENE_SETTINGS ambient;
    ambient.Read("dno/dno.zvf", SCENE_SETTINGS_AMBIENT);
    // The file sets WaveDef to 1, yet the ambient reader leaves the field at 0.
    EXPECT_EQ(0, ambient.waveDef);
    EXPECT_EQ(512, ambient.blurTextureX) << "the ambient scene reads the size only with UseBlur";
}

TEST_F(SceneSettingsTest, OutOfRangeValuesAreFatal)
{
    // Each case breaks one rule. The near plane 2000 comes without a far key and still fails,
    // because the far plane stays at its default of 1024: the check compares the resulting values,
    // not just the keys present.
    struct
    {
        const char* what;
        std::function<void(c_SCRIPT_WRITER&)> keys;
        e_SCENE_SETTINGS_READER reader;
    } const cases[] = {
        {"near below 1", [](c_SCRIPT_WRITER& w) { w.AddFloat("FogNearPlane", 0.5f); }, SCENE_SETTINGS_OUTRO},
        {"far equal to near",
         [](c_SCRIPT_WRITER& w)
         {
             // Far must be strictly greater than near, so 10 and 10 are refused.
             w.AddFloat("FogNearPlane", 10.0f);
             w.AddFloat("FogFarPlane", 10.0f);
         },
         SCENE_SETTINGS_AMBIENT},
        {"far of the default below a near key",
         [](c_SCRIPT_WRITER& w) { w.AddFloat("FogNearPlane", 2000.0f); }, SCENE_SETTINGS_OUTRO},
        {"blur width 0",
         [](c_SCRIPT_WRITER& w)
         {
             // Needed for the case to fail at all: the ambient reader looks at the width only when
             // blur is on.
             w.AddBool("UseBlur", 1);
             w.AddInt("BlurTextureX", 0);
         },
         SCENE_SETTINGS_AMBIENT},
        {"wave height below 0",
         [](c_SCRIPT_WRITER& w)
         {
             // For the outro the wave is enough to have the height read and checked, with no
             // UseBlur.
             w.AddBool("WaveDef", 1);
             w.AddInt("BlurTextureY", -4);
         },
         SCENE_SETTINGS_OUTRO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case writes under the same scene name, so a single expected message fits them all.
        WriteSettings("bad/bad.zvf", c.keys);
        c_SCENE_SETTINGS s;
        EXPECT_FATAL(s.Read("bad/bad.zvf", c.reader), "While reading [data/scenes/bad/bad.zvf.cprops] !");
    }
    // The wave's size is no concern of the ambient scene.
    WriteSettings("bad/bad.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      w.AddBool("WaveDef", 1);
                      w.AddInt("BlurTextureY", -4);
                  });
    // The same keys that were fatal for the outro just above: here the height is neither read nor
    // checked and keeps its default.
    c_SCENE_SETTINGS ambient;
    ambient.Read("bad/bad.zvf", SCENE_SETTINGS_AMBIENT);
    EXPECT_EQ(512, ambient.blurTextureY);
}

// Counts and grids that no window can show end the run naming the file before a layer exists;
// the limits themselves are read.
TEST_F(SceneSettingsTest, HostileJitterCountsAndSwirlGridsEndWithTheirMessage)
{
    // The path Read builds from the scene name: data/scenes/ in front and .cprops behind. The
    // fatal message quotes it.
    const std::string file = "data/scenes/bad/bad.zvf.cprops";
    auto layers = [](int count, int gridX, int gridY)
    {
        // Captured by value, because the returned function runs after `layers` has returned and
        // its parameters are gone.
        return [=](c_SCRIPT_WRITER& w)
        {
            w.AddBool("UseBlur", 1);
            w.AddInt("NumberOfJitters", count);
            // The grid keys are read only for a swirled layer, so without this the bad grids would
            // go unnoticed.
            w.AddBool("JITTSwirled_0", 1);
            w.AddInt("JITTSwirlGridX_0", gridX);
            w.AddInt("JITTSwirlGridY_0", gridY);
        };
    };
    // Only one value is out of range in each case: bad counts come with a 16 by 16 grid, and bad
    // grids with a count of 1. The message therefore shows which check fired. 65 and 1 are the
    // nearest values outside their ranges.
    struct
    {
        std::function<void(c_SCRIPT_WRITER&)> keys;
        std::string message;
    } const cases[] = {
        {layers(2000000000, 16, 16), "[NumberOfJitters] is [2000000000], it must be 0 to 64 !"},
        {layers(65, 16, 16), "[NumberOfJitters] is [65], it must be 0 to 64 !"},
        {layers(-1, 16, 16), "[NumberOfJitters] is [-1], it must be 0 to 64 !"},
        {layers(1, 100000, 16), "[JITTSwirlGridX_0] is [100000], it must be 2 to 256 !"},
        {layers(1, 16, 100000), "[JITTSwirlGridY_0] is [100000], it must be 2 to 256 !"},
        {layers(1, 1, 16), "[JITTSwirlGridX_0] is [1], it must be 2 to 256 !"},
        {layers(1, 16, -7), "[JITTSwirlGridY_0] is [-7], it must be 2 to 256 !"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        WriteSettings("bad/bad.zvf", c.keys);
        c_SCENE_SETTINGS s;
        EXPECT_BOUNDED_FATAL(s.Read("bad/bad.zvf", SCENE_SETTINGS_AMBIENT),
                             "Scene settings [" + file + "] -- " + c.message, HOSTILE_FILE_MEMORY);
    }
    // Both ends of the ranges are allowed: 64 layers, a grid 256 wide and 2 high. This goes
    // through the outro's reader, the fatal cases through the ambient one.
    WriteSettings("ok/ok.zvf", layers(64, 256, 2));
    c_SCENE_SETTINGS s;
    s.Read("ok/ok.zvf", SCENE_SETTINGS_OUTRO);
    ASSERT_EQ(64, s.jitters.Count());
    EXPECT_EQ(256, s.jitters.At(0)->swirlGridX);
    EXPECT_EQ(2, s.jitters.At(0)->swirlGridY);
    // `layers` writes swirl keys for layer 0 only, so the last layer exists with its defaults.
    EXPECT_EQ(0, s.jitters.At(63)->swirled);
}

// Each side is cut to the smaller of the texture limit and the window's side on the same axis,
// without keeping the proportions: 4096 x 300 in a 1024 x 768 window becomes 1024 x 300. With a
// 4096 window and a limit of 2048, the texture limit decides. A limit of 0 is not applied.
TEST(BlurTextureSize, SidesHeldToTheTextureLimitAndTheWindow)
{
    struct
    {
        int x, y, maxTexture, windowX, windowY, wantX, wantY;
    } const cases[] = {
        {512, 512, 2048, 1024, 768, 512, 512},
        {4096, 300, 2048, 1024, 768, 1024, 300},
        {256, 1024, 2048, 320, 240, 256, 240},
        {8192, 8192, 2048, 4096, 4096, 2048, 2048},
        {512, 512, 0, 0, 0, 512, 512}, // unknown limits
        {INT_MAX, INT_MAX, 16384, 0, 0, 16384, 16384},
    };
    for (const auto& c : cases)
    {
        const s_BLUR_SIZE s = CapBlurTextureSize(c.x, c.y, c.maxTexture, c.windowX, c.windowY);
        EXPECT_EQ(c.wantX, s.x) << c.x << " x " << c.y;
        EXPECT_EQ(c.wantY, s.y) << c.x << " x " << c.y;
    }
    // 46341 x 46341 x 4 overflows an int; the byte count does not.
    s_BLUR_SIZE big;
    // The smallest side whose square exceeds INT_MAX: 46341 x 46341 is 2147488281, and four bytes
    // a pixel make 8589953124.
    big.x = big.y = 46341;
    // The cast comes first, so the whole product is computed in size_t; casting the finished
    // product would be too late.
    EXPECT_EQ(size_t(46341) * 46341 * 4, BlurTextureBytes(big));
}
} // namespace
