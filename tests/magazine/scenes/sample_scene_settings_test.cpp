// The sample magazine's scene settings files from the tree's data/, read by the program's own
// reader as their users read them (the ambient scene's reader or the outro's): each file sets what
// its scene is meant to have, without a warning or a fatal.
#include "magazine/scenes/scene_settings.h"

#include "support/log_capture.h"
#include "tests/magazine/article/work_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
// Compares the sample magazine's settings files with a table of one row per scene. For each row
// the test reads the file with the reader the row names, compares the plain fields, then walks the
// jitter layers to check their limits and count the swirled ones. The settings are found by a
// relative path under data/scenes/, so the link to the tree's data/ has to be in place before the
// first Read.
struct s_EXPECTED
{
    const char* scene;
    e_SCENE_SETTINGS_READER reader;
    const char* background;
    int fog;
    float fogNear, fogFar;
    int clear, noLighting, blur, wave;
    int blurSize;
    int jitters, swirled;
    float framerate;
};

// Values go by position. The lezak2 row reads: no background, fog off with planes 1 and 1024,
// clear on, lighting not disabled, blur on, wave off, size 512, two jitters of which none swirled,
// 33 frames a second.
const s_EXPECTED SAMPLE_SETTINGS[] = {
    {"ambient/ambient.zvf", SCENE_SETTINGS_AMBIENT, "scenes/sky.jpg", 1, 160, 750, 0, 0, 1, 0, 512, 2, 1, 33},
    {"lezak1/lez1.zvf", SCENE_SETTINGS_OUTRO, "", 1, 120, 500, 1, 0, 0, 0, 512, 0, 0, 33},
    {"lezak2/lez2.zvf", SCENE_SETTINGS_OUTRO, "", 0, 1, 1024, 1, 0, 1, 0, 512, 2, 0, 33},
    {"lezak3/lez3.zvf", SCENE_SETTINGS_OUTRO, "scenes/sky.jpg", 0, 1, 1024, 0, 0, 0, 1, 256, 0, 0, 33},
    {"lezak4/lez4.zvf", SCENE_SETTINGS_OUTRO, "", 0, 1, 1024, 1, 0, 1, 0, 512, 2, 1, 33},
    {"dno/dno.zvf", SCENE_SETTINGS_OUTRO, "", 1, 60, 360, 1, 1, 0, 0, 512, 0, 0, 33},
    {"pois/pois.zvf", SCENE_SETTINGS_OUTRO, "", 0, 1, 1024, 1, 0, 0, 1, 512, 0, 0, 44},
    {"end/end.zvf", SCENE_SETTINGS_OUTRO, "scenes/sky.jpg", 0, 1, 1024, 0, 0, 1, 0, 256, 3, 1, 33},
};

TEST(SampleSceneSettings, EveryFileSetsWhatItsSceneIsMeantToHave)
{
    WorkFolder work;
    std::filesystem::create_directory_symlink(ZV_SOURCE_DIR "/data", "data");
    for (const s_EXPECTED& e : SAMPLE_SETTINGS)
    {
        SCOPED_TRACE(e.scene);
        // Read accepts a missing file and leaves the defaults, so without this check a wrong path
        // would show only as puzzling field differences.
        ASSERT_TRUE(std::filesystem::exists(std::string("data/scenes/") + e.scene + ".cprops"));
        // A fresh capture for each row, so a warning is counted against the scene that caused it.
        LogCapture log;
        c_SCENE_SETTINGS s;
        s.Read(e.scene, e.reader);
        EXPECT_EQ(0, log.CountContaining("WARNING"));
        EXPECT_STREQ(e.background, s.background);
        EXPECT_EQ(e.fog, s.enableFog);
        EXPECT_FLOAT_EQ(e.fogNear, s.fogNear);
        EXPECT_FLOAT_EQ(e.fogFar, s.fogFar);
        EXPECT_EQ(e.clear, s.clearScreen);
        EXPECT_EQ(e.noLighting, s.disableVertexLighting);
        EXPECT_EQ(e.blur, s.useBlur);
        EXPECT_EQ(e.wave, s.waveDef);
        // One column serves both sides: the sample's blur textures are square.
        EXPECT_EQ(e.blurSize, s.blurTextureX);
        EXPECT_EQ(e.blurSize, s.blurTextureY);
        EXPECT_FLOAT_EQ(e.framerate, s.framerateFactor);
        EXPECT_STREQ("Camera01", s.initialCameraName);
        // Opaque fog and clear colours, and every jitter layer a faint, small shift.
        if (e.fog)
        {
            EXPECT_FLOAT_EQ(1.0f, s.fogColor.w);
        }
        // The default clear colour has alpha 0, so a file that turns clearing on must also give an
        // opaque colour to pass.
        if (e.clear)
        {
            EXPECT_FLOAT_EQ(1.0f, s.clearScreenColor.w);
        }
        EXPECT_EQ(e.jitters, s.jitters.Count());
        int swirled = 0;
        // First and Next move a cursor held by the list itself and Current reads it, so the body
        // must not start another walk of the same list.
        for (bool more = s.jitters.First(); more; more = s.jitters.Next())
        {
            const c_JITTER* j = s.jitters.Current();
            EXPECT_GT(j->alpha, 0.0f);
            // Inclusive, because 0.5 is the alpha a layer keeps when its file gives none.
            EXPECT_LE(j->alpha, 0.5f);
            EXPECT_LT(std::fabs(j->offsetX), 0.02f);
            EXPECT_LT(std::fabs(j->offsetY), 0.02f);
            if (j->swirled)
            {
                ++swirled;
                EXPECT_GT(j->swirlGridX, 1);
                EXPECT_GT(j->swirlGridY, 1);
                EXPECT_NE(0.0f, j->swirlAngle);
            }
        }
        // Compared after the walk, so a row expecting 0 also fails if some layer is swirled.
        EXPECT_EQ(e.swirled, swirled);
    }
}

} // namespace
