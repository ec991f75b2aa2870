// The sample magazine's 3D scenes from the tree's data/ through the real libVantel and libSolvik
// on a GL context: the panel ambient scene as the renderer's level with its settings, background
// and blur, and each of the outro's seven scenes with its own octree, settings and post-pass, and
// the two covers. Nothing may log a warning; every frame must show a picture, not a flat colour.
// Screenshots: sample_ambient_<ms>.png, sample_outro_<n>[_start].png, sample_end_cover.png,
// sample_last_cover.png.
#include "magazine/scenes/ambient_scene.h"
#include "magazine/scenes/outro_scene.h"
#include "magazine/scenes/vantel_scene_seam.h"

#include "framer/solvik.h"
#include "renderer/library/vantel.h"
#include "support/log_capture.h"
#include "support/ostrel_run.h"
#include "support_gl/gl_window.h"
#include "tests/magazine/article/work_folder.h"
#include "tools/scene_gen/framer_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
constexpr int WIDTH = 800, HEIGHT = 600; // the smaller of the sizes the setup offers

// Distinct colours of the frame, in 4-bit steps so noise does not count.
size_t Colours(const std::vector<uint32_t>& pixels)
{
    std::set<uint32_t> seen;
    for (uint32_t p : pixels)
        seen.insert(p & 0xF0F0F0);
    return seen.size();
}

// The warning lines captured, one a line.
std::string Warnings(const LogCapture& log)
{
    std::string text;
    for (const std::string& line : log.Lines())
        if (line.find("WARNING") != std::string::npos)
            text += line + "\n";
    return text;
}

class SampleScenesThroughVantel : public GlTest
{
  protected:
    SampleScenesThroughVantel() : GlTest(WIDTH, HEIGHT) {}
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directory_symlink(ZV_SOURCE_DIR "/data", "data");
    }

    std::vector<uint32_t> Frame(const std::string& shot)
    {
        zvgl::SaveScreenshot((shots / shot).string());
        return zvgl::ReadPixels(0, 0, WIDTH, HEIGHT);
    }

    const std::filesystem::path shots = std::filesystem::current_path(); // kept after the test
    WorkFolder work;
    c_VANTEL_SCENE_SEAM seam;
};

TEST_F(SampleScenesThroughVantel, AmbientSceneIsTheLevelAndPlaysWithItsSettings)
{
    char level[] = "ambient/ambient.zvf";
    LogCapture log;
    Vantel_Create(WIDTH, HEIGHT, level);
    EXPECT_TRUE(log.Has("***Opening [data/scenes/ambient/ambient.zvf.roam] for parsing***"));
    EXPECT_NE(0u, Vantel_GetCurrentOcttree());
    {
        c_AMBIENT_SCENE ambient(seam, level);
        ASSERT_NE(0u, ambient.framerScene);
        EXPECT_NE(0u, ambient.background);
        EXPECT_TRUE(ambient.settings.useBlur);
        ambient.MakePostPass();
        ambient.ApplyRenderState();
        std::vector<uint32_t> frames[3];
        const unsigned long times[3] = {0, 4000, 9000};
        for (int i = 0; i < 3; ++i)
        {
            ambient.Frame(times[i]);
            frames[i] = Frame("sample_ambient_" + std::to_string(times[i]) + ".png");
            EXPECT_GT(Colours(frames[i]), 200u) << times[i];
        }
        EXPECT_NE(frames[0], frames[1]);
        EXPECT_NE(frames[1], frames[2]);
        ambient.Leave();
    }
    glSolvik_AllocRaport();
    Vantel_Destroy();
    EXPECT_EQ("", Warnings(log));
}

TEST_F(SampleScenesThroughVantel, EveryOutroScenePlaysOnItsOwnOctreeAndTheCoversLoad)
{
    char level[] = "empty/empty.zvf";
    LogCapture log;
    Vantel_Create(WIDTH, HEIGHT, level);
    float seconds = 12.0f; // the two covers
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(OUTRO_SCENES[i]);
        c_OUTRO_SCENE scene(seam, OUTRO_SCENES[i]);
        ASSERT_NE(0u, scene.framerScene);
        ASSERT_NE(0u, scene.octree);
        seconds += scene.GetLastFrame() / scene.settings.framerateFactor;
        scene.Activate();
        EXPECT_EQ(scene.octree, Vantel_GetCurrentOcttree());
        scene.Render(0.0f, 0);
        const std::vector<uint32_t> first = Frame("sample_outro_" + std::to_string(i) + "_start.png");
        scene.Render(1.5f, 1500);
        const std::vector<uint32_t> middle = Frame("sample_outro_" + std::to_string(i) + ".png");
        EXPECT_GT(Colours(middle), 40u);
        EXPECT_NE(first, middle);
        scene.Deactivate();
        EXPECT_EQ(0u, Vantel_GetCurrentOcttree());
    }
    // Short enough for an end-to-end run to watch whole.
    EXPECT_GT(seconds, 25.0f);
    EXPECT_LT(seconds, 40.0f);
    char endCover[] = "endcover.jpg", lastCover[] = "last_cover.png";
    const unsigned long end = Vantel_LoadGUITexture(endCover, 0, 1, 1);
    const unsigned long last = Vantel_LoadGUITexture(lastCover, 0, 1, 1);
    ASSERT_NE(0u, end);
    ASSERT_NE(0u, last);
    // The outro blits its covers upside down (y from 1 to 0): the pictures are stored so, and the
    // gold title of the last cover shows in the upper half of the window.
    Vantel_DiscardStates();
    Vantel_BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, end);
    EXPECT_GT(Colours(Frame("sample_end_cover.png")), 100u);
    Vantel_BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, last);
    const std::vector<uint32_t> cover = Frame("sample_last_cover.png");
    int gold[2] = {0, 0}; // rows bottom-up: [0] the lower half, [1] the upper
    for (size_t i = 0; i < cover.size(); ++i)
    {
        const uint32_t c = cover[i];
        if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 160)
            ++gold[i / WIDTH >= HEIGHT / 2];
    }
    EXPECT_GT(gold[1], 2000);
    EXPECT_GT(gold[1], 10 * gold[0]);
    Vantel_DeleteGUITexture(end);
    Vantel_DeleteGUITexture(last);
    glSolvik_AllocRaport();
    Vantel_Destroy();
    EXPECT_EQ("", Warnings(log));
}
} // namespace
