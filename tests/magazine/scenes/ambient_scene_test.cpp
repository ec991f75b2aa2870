// The ambient scene through the recording scene seam: loading with and without settings, the
// render state on entering the magazine, the frame with a 256 x 128 blur and no jitter layer, the
// scene leaving the renderer, and the background unset before it is deleted at teardown.
#include "magazine/scenes/ambient_scene.h"
#include "recording_scene_seam.h"

#include "tests/magazine/article/work_folder.h"
#include "settings_file.h"

#include "support/ostrel_run.h"

#include <gtest/gtest.h>

namespace
{
using Lines = std::vector<std::string>;

// Gives each test its own folder and recording seam, so handles count from s1 and t1 and the
// recorded lines belong to that test alone.
class AmbientSceneTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    c_RECORDING_SCENE_SEAM seam;
};

TEST_F(AmbientSceneTest, WithoutSettingsTheSceneIsDrawnPlain)
{
    {
        c_AMBIENT_SCENE scene(seam, "ambient/ambient.zvf");
        scene.MakePostPass();
        // MakePostPass adds no line here: without settings there is no blur texture to load.
        EXPECT_EQ(Lines({"LoadScene ambient/ambient.zvf", "SetActiveCamera s1 Camera01"}), seam.calls);
        seam.calls.clear();
        scene.ApplyRenderState();
        EXPECT_EQ(Lines({"SetLightState 1", "SetClearColorState 0", "SetFogState 0"}), seam.calls);
        seam.calls.clear();
        scene.Frame(2000);
        // 2000 ms at the default 33 frames a second is frame 66, and t0 stands for no background.
        EXPECT_EQ(Lines({"RenderScene s1 66", "SetBackground t0", "Render 2000"}), seam.calls);
        seam.calls.clear();
        scene.Leave();
        EXPECT_EQ(Lines({"UnspawnAll s1"}), seam.calls);
        seam.calls.clear();
    }
    // The scope has ended, so this is the destructor's work; the clear before the brace left it
    // alone in the list.
    EXPECT_EQ(Lines({"DeleteScene s1"}), seam.calls);
}

TEST_F(AmbientSceneTest, BlurWithoutJitterLayersAndTheBackgroundUnsetAtTeardown)
{
    WriteSettings("ambient/ambient.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      w.AddString("Background", "panels_back.jpg");
                      w.AddBool("EnableFog", 1);
                      w.AddFloat("FogFarPlane", 200.0f);
                      w.AddBool("WaveDef", 1); // not the ambient scene's key
                      w.AddBool("UseBlur", 1);
                      w.AddInt("BlurTextureX", 256);
                      w.AddInt("BlurTextureY", 128);
                      w.AddFloat("FramerateFactor", 10.0f);
                  });
    {
        c_AMBIENT_SCENE scene(seam, "ambient/ambient.zvf");
        // The blur texture is made by this separate call, after the constructor has loaded the
        // background and the scene, and so becomes t2 beside the background's t1.
        scene.MakePostPass();
        EXPECT_EQ(256, scene.postPass.sizeX);
        EXPECT_EQ(128, scene.postPass.sizeY);
        const std::string blur = scene.postPass.textureName;
        EXPECT_EQ(Lines({"LoadGUITexture panels_back.jpg 0 1 1", "LoadScene ambient/ambient.zvf",
                         "SetActiveCamera s1 Camera01", "LoadGUITexture " + blur + " 0 0 0"}),
                  seam.calls);
        seam.calls.clear();
        scene.ApplyRenderState();
        EXPECT_EQ(Lines({"SetLightState 1", "SetClearColorState 0", "SetFog 0 0 0 0 1 200", "SetFogState 1"}),
                  seam.calls);
        seam.calls.clear();
        scene.Frame(500);
        // FramerateFactor 10 turns 500 ms into frame 5. The scene is rendered in a 256 x 128
        // viewport and copied into the blur texture. The viewport must be back at 1024 x 768
        // before the full-screen blit, which is the only one because no jitters are set.
        EXPECT_EQ(Lines({"RenderScene s1 5", "ResizeViewPort 256 128", "SetBackground t1", "Render 500",
                         "CopyToTexture " + blur + " 1", "ResizeViewPort 1024 768", "DiscardStates",
                         "Blit 0 1 1 0 1 0 t2"}),
                  seam.calls);
        seam.calls.clear();
    }
    // The background is unset before its texture is deleted, so the renderer is not left with a
    // deleted handle.
    EXPECT_EQ(Lines({"DeleteScene s1", "DeleteGUITexture t2", "SetBackground t0", "DeleteGUITexture t1"}),
              seam.calls);
}
} // namespace
