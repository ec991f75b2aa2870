// The stages of a run through the recording scene seam and recording hooks: the cover and its
// skip, the magazine over a black frame or the ambient scene (its render state applied once), the
// reader leaving, the outro or the end at once, Escape, the skipped swap, an unknown stage.
#include "magazine/scenes/ambient_scene.h"
#include "magazine/text_engine/buffer_swap.h"
#include "magazine/scenes/outro.h"
#include "magazine/app/stages.h"
#include "tests/magazine/scenes/recording_scene_seam.h"

#include "support/fatal_trap.h"
#include "tests/magazine/article/work_folder.h"

#include <gtest/gtest.h>

namespace
{
using Lines = std::vector<std::string>;

// Logs into the seam's call list, so the order against the renderer's calls shows.
class RecordingHooks : public c_STAGE_HOOKS
{
  public:
    explicit RecordingHooks(c_RECORDING_SCENE_SEAM& s) : seam(s) {}
    int ShowCover(unsigned long t) override
    {
        seam.Log("ShowCover %lu", t);
        return t >= coverDoneAt;
    }
    int TextEngineFrame(int t) override
    {
        seam.Log("TextEngineFrame %i", t);
        return t >= leaveAt;
    }
    void SwapBuffers() override { seam.Log("Swap"); }
    void MusicUpdate(int t) override { seam.Log("MusicUpdate %i", t); }

    c_RECORDING_SCENE_SEAM& seam;
    unsigned long coverDoneAt = 5000;
    int leaveAt = 1 << 30;
};

class StagesTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    c_RECORDING_SCENE_SEAM seam;
    RecordingHooks hooks{seam};
};

TEST_F(StagesTest, WithoutIntroOutroOrAmbientSceneTheRunIsTheMagazineOnly)
{
    c_STAGES stages(seam, hooks, nullptr, nullptr);
    stages.StageFrame(0, 0);
    EXPECT_EQ(2, stages.stage) << "the cover is never shown";
    EXPECT_EQ(Lines({"Swap", "MusicUpdate 0"}), seam.calls);
    seam.calls.clear();
    stages.StageFrame(40, 0);
    EXPECT_EQ(Lines({"ClearViewPort 0 0 0 0", "SetBackground t0", "Render 40", "TextEngineFrame 40", "Swap",
                     "MusicUpdate 40"}),
              seam.calls);
    hooks.leaveAt = 80;
    stages.StageFrame(80, 0);
    EXPECT_EQ(3, stages.stage);
    EXPECT_EQ(0, stages.quitRequested);
    stages.StageFrame(120, 0);
    EXPECT_EQ(1, stages.quitRequested) << "leaving ends the loop on the next frame";
}

TEST_F(StagesTest, CoverThenTheAmbientSceneThenTheOutro)
{
    c_AMBIENT_SCENE ambient(seam, "ambient/ambient.zvf");
    c_OUTRO outro(seam, nullptr); // not loaded: its slots are empty
    c_STAGES stages(seam, hooks, &ambient, &outro);
    seam.calls.clear();
    stages.StageFrame(0, 0);
    stages.StageFrame(4999, 0);
    EXPECT_EQ(1, stages.stage);
    EXPECT_TRUE(seam.Calls("Render").empty()) << "the cover draws itself";
    stages.StageFrame(5000, 0);
    EXPECT_EQ(2, stages.stage);
    for (unsigned long t : {5010ul, 5020ul, 5030ul})
        stages.StageFrame(t, 0);
    EXPECT_EQ(1u, seam.Calls("SetLightState").size()) << "the render state is set once";
    EXPECT_EQ(Lines({"RenderScene s1 165.33", "RenderScene s1 165.66", "RenderScene s1 165.99"}),
              seam.Calls("RenderScene"));
    hooks.leaveAt = 6000;
    seam.calls.clear();
    stages.StageFrame(6000, 0);
    EXPECT_EQ(3, stages.stage);
    EXPECT_EQ(Lines({"UnspawnAll s1"}), seam.Calls("UnspawnAll")) << "the scene leaves the renderer";
    stages.StageFrame(6010, 0);
    EXPECT_EQ(0, stages.quitRequested) << "the outro plays";
    stages.StageFrame(6020, c_OUTRO::KEY_ESCAPE);
    EXPECT_EQ(1, stages.quitRequested);
}

TEST_F(StagesTest, ASkippedSwapStillUpdatesTheMusicAndAnUnknownStageIsFatal)
{
    c_STAGES stages(seam, hooks, nullptr, nullptr);
    stages.stage = 2;
    SkipBufferSwap = 1;
    stages.StageFrame(10, 0);
    SkipBufferSwap = 0;
    EXPECT_TRUE(seam.Calls("Swap").empty());
    EXPECT_EQ(Lines({"MusicUpdate 10"}), seam.Calls("MusicUpdate"));
    stages.stage = 4;
    EXPECT_FATAL(stages.StageFrame(20, 0), "Unknown stage !");
}
} // namespace
