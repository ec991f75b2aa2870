// The outro's scenes and sequence through the recording scene seam: what a scene loads, makes,
// sets and deletes; its frame with no post-pass, with blur and jitter layers and with the wave;
// the sequence's scenes one after the other, a scene of last frame 0 left at once, the covers'
// timing and fade, Escape, empty slots, and the music.
#include "magazine/scenes/outro.h"
#include "magazine/scenes/outro_scene.h"
#include "magazine/music/music_engine.h"
#include "recording_scene_seam.h"

#include "support/log_capture.h"
#include "tests/magazine/article/work_folder.h"
#include "tests/magazine/music/recording_backend.h"
#include "settings_file.h"

#include "support/ostrel_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
using Lines = std::vector<std::string>;

// The seam is a member, so it outlives the scenes a test makes and can still record what their
// destructors do.
class OutroTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    c_RECORDING_SCENE_SEAM seam;
};

TEST_F(OutroTest, ASceneWithoutSettingsLoadsActivatesRendersAndGoes)
{
    {
        c_OUTRO_SCENE scene(seam, "lezak1/lez1.zvf");
        EXPECT_EQ(Lines({"LoadScene lezak1/lez1.zvf", "SetActiveCamera s1 Camera01",
                         "OcttreeLoad lezak1/lez1.zvf"}),
                  seam.calls);
        seam.calls.clear();
        scene.Activate();
        // Activate keeps the octree that was set before, which the seam gives as 99. Deactivate
        // puts that one back and resets the field to 0.
        EXPECT_EQ(99u, scene.previousOctree);
        EXPECT_EQ(Lines({"OcttreeSet o1", "SetLightState 1", "SetClearColorState 0", "SetFogState 0"}),
                  seam.calls);
        seam.calls.clear();
        // The two times are separate: 2 seconds into the scene make frame 2 * 33 = 66, and the
        // program's 5000 ms go to Render unchanged.
        scene.Render(2.0f, 5000);
        EXPECT_EQ(Lines({"RenderScene s1 66", "SetBackground t0", "Render 5000"}), seam.calls);
        seam.calls.clear();
        scene.Deactivate();
        EXPECT_EQ(Lines({"UnspawnAll s1", "OcttreeSet o99"}), seam.calls);
        EXPECT_EQ(0u, scene.previousOctree);
        seam.calls.clear();
    }
    EXPECT_EQ(Lines({"DeleteScene s1", "DeleteOcttree o1"}), seam.calls);
}

TEST_F(OutroTest, BlurWithJitterLayersAndASettingsFileOfEveryKind)
{
    WriteSettings("lezak2/lez2.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      w.AddString("Background", "sky.png");
                      w.AddBool("EnableFog", 1);
                      w.AddFloat("FogNearPlane", 5.0f);
                      w.AddFloat("FogFarPlane", 50.0f);
                      w.AddBool("ClearScreen", 1);
                      w.AddVector("ClearScreenColor", c_VECTOR(0.5f, 0.25f, 0, 1));
                      w.AddString("InitialCameraName", "Cam2");
                      w.AddBool("DisableVertexLighting", 1);
                      w.AddBool("UseBlur", 1);
                      w.AddInt("BlurTextureX", 4096); // more than the window and the GL limit
                      w.AddInt("BlurTextureY", 256);
                      w.AddInt("NumberOfJitters", 2);
                      w.AddFloat("JITTAlpha_0", 0.25f);
                      w.AddFloat("JITTOffsetX_0", 0.125f);
                      w.AddFloat("JITTOffsetY_0", 0.0625f);
                      w.AddBool("JITTSwirled_1", 1);
                      w.AddFloat("JITTSwirlAngle_1", 0.5f);
                  });
    LogCapture log;
    // Must be set before the scene is built, because the constructor cuts the blur texture to the
    // view: 4096 becomes 800, while 256 is under 600 and stays.
    seam.viewX = 800;
    seam.viewY = 600;
    {
        c_OUTRO_SCENE scene(seam, "lezak2/lez2.zvf");
        EXPECT_EQ(800, scene.postPass.sizeX);
        EXPECT_EQ(256, scene.postPass.sizeY);
        EXPECT_TRUE(log.Has("WARNING::Blur texture [4096 x 256] cut to [800 x 256] !"));
        const Lines loads = seam.Calls("LoadGUITexture");
        ASSERT_EQ(2u, loads.size());
        EXPECT_EQ("LoadGUITexture sky.png 0 1 1", loads[0]);
        EXPECT_EQ("LoadGUITexture " + std::string(scene.postPass.textureName) + " 0 0 0", loads[1]);
        EXPECT_NE('\0', scene.postPass.textureName[0]);
        EXPECT_EQ(Lines({"SetActiveCamera s1 Cam2"}), seam.Calls("SetActiveCamera"));

        seam.calls.clear();
        scene.Activate();
        EXPECT_EQ(Lines({"OcttreeSet o1", "SetLightState 0", "SetClearColor 0.5 0.25 0 1",
                         "SetClearColorState 1", "SetFog 0 0 0 1 5 50", "SetFogState 1"}),
                  seam.calls);

        seam.calls.clear();
        scene.Render(1.0f, 700);
        const std::string blur = scene.postPass.textureName;
        // One second is frame 33. After the plain blit, layer 0 widens the full-screen quad by its
        // offsets: 0 - 0.125 and 1 + 0.125 across, 1 + 0.0625 and 0 - 0.0625 in height, with alpha
        // 0.25. Layer 1 names no alpha and gets 0.5; its missing offsets are zeros that print as
        // -0 once negated. The 0.5 after t2 is its swirl angle.
        EXPECT_EQ(Lines({"RenderScene s1 33", "ResizeViewPort 800 256", "SetBackground t1", "Render 700",
                         "CopyToTexture " + blur + " 1", "ResizeViewPort 800 600", "DiscardStates",
                         "Blit 0 1 1 0 1 0 t2", "Blit -0.125 1.0625 1.125 -0.0625 0.25 0 t2",
                         "Swirl -0 1 1 -0 0.5 0 t2 0.5 16 16"}),
                  seam.calls);
        seam.calls.clear();
    }
    // The blur texture goes first and the background last, and the background is unset before its
    // texture is deleted.
    EXPECT_EQ(Lines({"DeleteGUITexture t2", "DeleteScene s1", "DeleteOcttree o1", "SetBackground t0",
                     "DeleteGUITexture t1"}),
              seam.calls);
}

TEST_F(OutroTest, TheWaveSwirlsThreeTimesAndASceneWithoutFramerSceneClears)
{
    WriteSettings("dno/dno.zvf",
                  [](c_SCRIPT_WRITER& w)
                  {
                      w.AddBool("WaveDef", 1);
                      w.AddInt("BlurTextureX", 128);
                      w.AddInt("BlurTextureY", 64);
                  });
    // With no scene to load, the last frame is 0 and Render clears the viewport where it would
    // otherwise call RenderScene. The post-pass still runs.
    seam.noScenes = true;
    c_OUTRO_SCENE scene(seam, "dno/dno.zvf");
    EXPECT_EQ(0.0f, scene.GetLastFrame());
    seam.calls.clear();
    scene.Render(0.0f, 10);
    const std::string blur = scene.postPass.textureName;
    // WaveDef makes the blur texture without UseBlur, and it is t1 because no background took that
    // handle. The picture is drawn once at alpha 1 and twice more at 0.2, each time with angle 0.
    EXPECT_EQ(Lines({"ClearViewPort 0 0 0 0", "ResizeViewPort 128 64", "SetBackground t0", "Render 10",
                     "CopyToTexture " + blur + " 1", "ResizeViewPort 1024 768", "DiscardStates",
                     "Swirl 0 1 1 0 1 0 t1 0 4 4", "Swirl 0 1 1 0 0.2 0 t1 0 16 16",
                     "Swirl 0 1 1 0 0.2 0 t1 0 16 16"}),
              seam.calls);
    seam.calls.clear();
    // Activate was not called, so previousOctree is still 0 and that is the octree set here.
    scene.Deactivate();
    EXPECT_EQ(Lines({"OcttreeSet o0"}), seam.calls) << "nothing to unspawn";
}

// Scenes of 1 s each (33 frames at 33 per second) but "dno/dno.zvf", whose last frame is 0.
class OutroSequenceTest : public OutroTest
{
  protected:
    void SetUp() override
    {
        for (const char* name : c_OUTRO::SCENE_NAMES)
            seam.lastFrames[name] = 33.0f;
        // Must follow the loop, which gives this scene 33 like the others.
        seam.lastFrames["dno/dno.zvf"] = 0.0f;
    }
    // Scene handles rendered, in order, with their frames.
    Lines Rendered() const { return seam.Calls("RenderScene"); }
};

TEST_F(OutroSequenceTest, ScenesOneAfterTheOtherThenTheCovers)
{
    c_OUTRO outro(seam, nullptr);
    outro.Load();
    const Lines covers = {"LoadGUITexture last_cover.png 0 1 1", "LoadGUITexture endcover.jpg 0 1 1"};
    EXPECT_EQ(covers, seam.Calls("LoadGUITexture"));
    int quit = 0;
    seam.calls.clear();
    // The first frame fixes the outro's start, so 1000 counts as time 0 and the first scene is
    // drawn at frame 0.
    EXPECT_EQ(0, outro.Frame(1000, 0, &quit));
    EXPECT_EQ(Lines({"OcttreeSet o1", "SetLightState 1", "SetClearColorState 0", "SetFogState 0",
                     "RenderScene s1 0", "SetBackground t0", "Render 1000"}),
              seam.calls);
    seam.calls.clear();
    // 500 ms after the start is 0.5 * 33 = 16.5; the frame number is not rounded.
    EXPECT_EQ(0, outro.Frame(1500, 0, &quit));
    EXPECT_EQ(Lines({"RenderScene s1 16.5"}), Rendered());
    seam.calls.clear();
    // At 2000 the first scene has reached its last frame: the second starts in the same frame.
    EXPECT_EQ(0, outro.Frame(2000, 0, &quit));
    EXPECT_EQ(
        Lines({"UnspawnAll s1", "OcttreeSet o99", "OcttreeSet o2", "SetLightState 1", "SetClearColorState 0",
               "SetFogState 0", "RenderScene s2 0", "SetBackground t0", "Render 2000"}),
        seam.calls);
    EXPECT_EQ(1, outro.index);
    // Scenes 3 and 4 at 3000 and 4000; "dno" (scene 5) starts at 5000 and is left on its next frame.
    outro.Frame(3000, 0, &quit);
    outro.Frame(4000, 0, &quit);
    outro.Frame(5000, 0, &quit);
    EXPECT_EQ(4, outro.index);
    seam.calls.clear();
    // A last frame of 0 is reached at once, so "dno" gives way on the first frame after its start.
    // The sixth scene starts at 5010, not 5000, and those 10 ms carry on into the times below.
    outro.Frame(5010, 0, &quit);
    EXPECT_EQ(5, outro.index);
    EXPECT_EQ(Lines({"RenderScene s6 0"}), Rendered());
    outro.Frame(6010, 0, &quit);
    EXPECT_EQ(6, outro.index);
    seam.calls.clear();
    // The last scene ends at 7010: it is put away and nothing is drawn in that frame.
    EXPECT_EQ(0, outro.Frame(7010, 0, &quit));
    EXPECT_EQ(Lines({"UnspawnAll s7", "OcttreeSet o99"}), seam.calls);
    EXPECT_EQ(1, outro.endCoverShown);

    seam.calls.clear();
    EXPECT_EQ(0, outro.Frame(9000, 0, &quit));
    EXPECT_EQ(Lines({"DiscardStates", "Blit 0 1 1 0 1 0 t2"}), seam.calls) << "the end cover alone";
    outro.Frame(12011, 0, &quit); // 5.001 s: the fade begins with the next frame
    EXPECT_EQ(1, outro.finalFade);
    seam.calls.clear();
    // 13010 - 7010 is 6 s. The fade is measured from the 5 s mark, not from the frame that set
    // finalFade, and lasts 2 s: (6 - 5) / 2 = 0.5.
    EXPECT_EQ(0, outro.Frame(13010, 0, &quit)); // 6 s: half faded in
    EXPECT_EQ(Lines({"DiscardStates", "Blit 0 1 1 0 1 0 t2", "Blit 0 1 1 0 0.5 0 t1"}), seam.calls);
    seam.calls.clear();
    // At 10.99 s the same sum would give nearly 3, so the alpha is held at 1. The incoming cover
    // is drawn last, over the end cover.
    EXPECT_EQ(0, outro.Frame(18000, 0, &quit));
    EXPECT_EQ("Blit 0 1 1 0 1 0 t1", seam.calls.back()) << "fully in after 2 s";
    // 19010 - 7010 is exactly 12 s, which still shows; one millisecond more ends the outro. The
    // end is told by the return value, and quit stays 0.
    EXPECT_EQ(0, outro.Frame(19010, 0, &quit)) << "12 s is still shown";
    EXPECT_EQ(1, outro.Frame(19011, 0, &quit));
    EXPECT_EQ(0, quit);

    seam.calls.clear();
    outro.Free();
    EXPECT_EQ(7u, seam.Calls("DeleteScene").size());
    EXPECT_EQ(Lines({"DeleteGUITexture t1", "DeleteGUITexture t2"}), seam.Calls("DeleteGUITexture"));
    seam.calls.clear();
    // The second Free finds nothing left to delete and makes no call.
    outro.Free();
    EXPECT_TRUE(seam.calls.empty()) << "freed once";
}

TEST_F(OutroSequenceTest, EscapeAsksToQuitAndTheFrameGoesOn)
{
    c_OUTRO outro(seam, nullptr);
    outro.Load();
    int quit = 0;
    outro.Frame(0, 0, &quit); // a first frame at 0 starts the outro once
    outro.Frame(100, 0, &quit);
    EXPECT_EQ(1u, seam.Calls("SetLightState").size());
    seam.calls.clear();
    // Escape only sets quit. The return value stays 0 and the scene is still drawn, so a caller
    // must look at both.
    EXPECT_EQ(0, outro.Frame(200, c_OUTRO::KEY_ESCAPE, &quit));
    EXPECT_EQ(1, quit);
    EXPECT_EQ(1u, Rendered().size());
}

TEST_F(OutroSequenceTest, EmptySlotsAreNeverTouched)
{
    // Load is not called, so the scene slots stay empty while Frame runs through them.
    c_OUTRO outro(seam, nullptr);
    int quit = 0;
    for (unsigned long ms = 100; ms < 20000 && outro.Frame(ms, 0, &quit) == 0; ms += 100)
    {
    }
    EXPECT_TRUE(Rendered().empty());
    EXPECT_TRUE(seam.Calls("OcttreeSet").empty());
    EXPECT_EQ(1, outro.Frame(30000, 0, &quit)) << "the covers' time still runs out";
}

TEST_F(OutroSequenceTest, TheModulePlaysOnTheFirstFrame)
{
    c_SCRIPT_WRITER list;
    list.AddInt("NumberOfMods", 1);
    list.AddString("MusicNumber_0", "a.xm");
    std::filesystem::create_directories("data/Orvel");
    list.WriteText("data/Orvel/msx.script");
    // Declared before the engine because the backend is given a pointer to it, so it has to live
    // longer than the engine.
    std::vector<std::string> played;
    c_MUSIC_ENGINE music(new RecordingBackend(&played));
    c_OUTRO outro(seam, &music);
    outro.Load();
    int quit = 0;
    outro.Frame(10, 0, &quit);
    outro.Frame(20, 0, &quit);
    // The module is outro.xm although the list names only a.xm, and the second frame does not
    // start it again.
    EXPECT_EQ(Lines({"Play outro.xm 1"}), played);
}

// The program's milliseconds are SDL's 32-bit ticks and wrap to 0 after 49.7 days: an outro that
// runs across the wrap shows each scene and cover as long as one that does not.
TEST_F(OutroSequenceTest, RunsTheSameAcrossTheClockWrap)
{
    // Every change of phase (scene index, end cover, final fade, the end), with the milliseconds
    // since the outro's first frame, over frames 10 ms apart from `first` on.
    const auto phases = [this](unsigned long first)
    {
        c_OUTRO outro(seam, nullptr);
        outro.Load();
        Lines changes;
        std::string last;
        int quit = 0;
        for (uint32_t since = 0; since <= 30000; since += 10)
        {
            // The cast keeps the low 32 bits, as the clock does: after a first frame at 4294967295
            // the next one is at 9.
            const int ended = outro.Frame(uint32_t(first + since), 0, &quit);
            const std::string phase = ended ? "ended"
                                            : "scene " + std::to_string(outro.index) + " cover " +
                                                  std::to_string(outro.endCoverShown) + " fade " +
                                                  std::to_string(outro.finalFade);
            if (phase != last)
                changes.push_back(std::to_string(since) + ": " + phase);
            last = phase;
            if (ended)
                break;
        }
        return changes;
    };
    const Lines expected = phases(1000);
    // The first four scenes take 4000 ms, "dno" 10 and the last two 2000, so the covers start at
    // 6010. At 18010 they have shown for exactly 12 s and still stand; the next frame, 10 ms
    // later, ends the outro.
    ASSERT_EQ("18020: ended", expected.back());
    constexpr unsigned long WRAP = 1ul << 32;
    // The number taken from WRAP is the time into the outro at which the clock returns to 0: 500
    // lies in the first scene, 5500 between 5010 and 6010 in the last, 8000 between the covers'
    // start and the fade, and 15000 after the fade has begun.
    const struct
    {
        const char* what;
        unsigned long first;
    } cases[] = {{"the wrap in the first scene", WRAP - 500},
                 {"the wrap in the last scene", WRAP - 5500},
                 {"the wrap while the end cover shows alone", WRAP - 8000},
                 {"the wrap during the final fade", WRAP - 15000},
                 {"the first frame at the last millisecond", WRAP - 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expected, phases(c.first));
    }
}
} // namespace
