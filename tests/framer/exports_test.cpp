// The exported functions: handles, handle 0, deleted and unknown handles, the frame loop over the
// scene's range, and the getters.
#include "framer/solvik.h"
#include "framer_fixture.h"

namespace
{
using Exports = FramerTest;

// A dummy whose position is x = scene time, published to the renderer: the time a render used
// can be read from the renderer dummy's matrix.
s_GEN_OBJECT ClockDummy()
{
    s_GEN_OBJECT d = Obj(OBJECT_DUMMY, 2, "Clock", [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); });
    d.controller = std::make_unique<s_GEN_CONTROLLER>();
    d.controller->inter = GEN_LINEAR;
    // The keys lie on the line x = time, far outside the frames under test, so linear
    // interpolation gives back the time itself: at 50, -1000 + 2000 * 1050 / 2000 = 50.
    d.controller->position = {{-1000, c_VECTOR(-1000, 0, 0, 1)}, {1000, c_VECTOR(1000, 0, 0, 1)}};
    return d;
}

TEST_F(Exports, FramesLoopOverTheSceneRange)
{
    struct Case
    {
        float first, last, frame, time;
    };
    // The time is first + |frame| modulo (last - first). Frame 250 over 0 .. 100 gives 50, and
    // frame 10 over 10 .. 110 gives 20, because frames count from the start of the range. A
    // negative frame loses its sign: -30 gives 30, not 70. The end of the range wraps to its
    // start.
    const Case cases[] = {
        {0, 100, 250, 50}, {0, 100, -30, 30}, {0, 100, 100, 0},
        {10, 110, 0, 10},  {10, 110, 10, 20}, {10, 110, 100, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        WriteScene("clock", SceneOf(One(ClockDummy()), c.first, c.last));
        const unsigned long h = glSolvik_LoadScene((char*)"clock");
        ASSERT_NE(0ul, h);
        EXPECT_EQ(c.first, glSolvik_GetFirstFrame(h));
        EXPECT_EQ(c.last, glSolvik_GetLastFrame(h));
        glSolvik_Render(h, c.frame);
        // The label follows the ten letters of SpawnDummy and one separator, hence 11. Calls pile
        // up over the cases, so the last one belongs to this scene.
        const std::string label = fake.CallsStartingWith("SpawnDummy").back().substr(11);
        EXPECT_NEAR(c.time, fake.Record<c_DUMMY>(label)->Matrix->m[12], 1e-3f);
        glSolvik_DeleteScene(h);
    }
}

TEST_F(Exports, HandleZeroDoesNothingAndUnknownHandlesWarn)
{
    EXPECT_EQ(0ul, glSolvik_LoadScene(nullptr));
    // Capture starts after the load with a null name, so the empty log below speaks for the calls
    // with handle 0 alone.
    LogCapture log;
    glSolvik_Render(0, 1.0f);
    glSolvik_DeleteScene(0);
    glSolvik_UnspawnAll(0);
    EXPECT_EQ(0.0f, glSolvik_GetFirstFrame(0));
    EXPECT_EQ(0.0f, glSolvik_GetLastFrame(0));
    EXPECT_TRUE(log.Lines().empty());

    WriteScene("one", SceneOf(One(ClockDummy()), 5, 50));
    const unsigned long h = glSolvik_LoadScene((char*)"one");
    glSolvik_DeleteScene(h);
    EXPECT_EQ(0, fake.LiveTotal());
    // The deleted handle and one never handed out: ignored, with a warning each, never reused.
    glSolvik_Render(h, 1.0f);
    glSolvik_DeleteScene(h);
    // The scene ended at frame 50, so 0 shows that nothing of the deleted scene is read.
    EXPECT_EQ(0.0f, glSolvik_GetLastFrame(h));
    glSolvik_HideByName(123456, (char*)"Clock");
    EXPECT_TRUE(log.Has("WARNING::glSolvik_Render -- unknown scene handle [" + std::to_string(h) + "] !"));
    EXPECT_TRUE(
        log.Has("WARNING::glSolvik_DeleteScene -- unknown scene handle [" + std::to_string(h) + "] !"));
    EXPECT_TRUE(log.Has("WARNING::glSolvik_HideByName -- unknown scene handle [123456] !"));
    // One warning for each of the four calls with a dead or unknown handle, and none from loading
    // or deleting the scene before them.
    EXPECT_EQ(4, log.CountContaining("WARNING::"));
    const unsigned long again = glSolvik_LoadScene((char*)"one");
    // Handles grow and are not handed out twice, so an old handle cannot come to name a newer
    // scene.
    EXPECT_GT(again, h);
    glSolvik_DeleteScene(again);
    glSolvik_AllocRaport();
}

TEST_F(Exports, HideUnhideAndUnspawnThroughHandles)
{
    WriteScene("hide", SceneOf(One(ClockDummy())));
    const unsigned long h = glSolvik_LoadScene((char*)"hide");
    glSolvik_Render(h, 1.0f);
    EXPECT_EQ(1, fake.Spawned("dummy"));
    glSolvik_HideByName(h, (char*)"Clock");
    glSolvik_Render(h, 2.0f);
    EXPECT_EQ(0, fake.Spawned("dummy"));
    glSolvik_UnhideByName(h, (char*)"Clock");
    glSolvik_Render(h, 3.0f);
    EXPECT_EQ(1, fake.Spawned("dummy"));
    // No render follows before the check, so this call has to take the dummy down by itself.
    glSolvik_UnspawnAll(h);
    EXPECT_EQ(0, fake.Spawned("dummy"));
    glSolvik_DeleteScene(h);
}

TEST_F(Exports, CamerasBySetActiveAndExplicitRender)
{
    // The cameras differ in x alone, so eye.x in the recorded call tells which of them was
    // rendered.
    auto camera = [](int id, const char* name, float x)
    {
        return Obj(OBJECT_CAMERA, id, name,
                   [x](c_SCRIPT_WRITER& w)
                   {
                       w.AddBool("IsCameraFree", 1);
                       w.AddVector("CameraPos", c_VECTOR(x, 0, 0, 1));
                       WriteTrack3D(w, 0x0FFFFFF6, GEN_LINEAR, {{0, c_VECTOR(x, 0, 0, 1)}});
                   });
    };
    std::vector<s_GEN_OBJECT> objects;
    objects.push_back(camera(2, "Camera01", 1));
    objects.push_back(camera(3, "Camera02", 2));
    WriteScene("cams", SceneOf(std::move(objects)));
    const unsigned long h = glSolvik_LoadScene((char*)"cams");
    glSolvik_Render(h, 0.0f);
    // Before an active camera is set, one of the two is rendered: the first in the tree.
    ASSERT_EQ(1u, fake.cameras.size());
    EXPECT_EQ(1.0f, fake.cameras[0].eye.x);
    glSolvik_SetActiveCamera(h, (char*)"Camera02");
    glSolvik_Render(h, 1.0f);
    EXPECT_EQ(2.0f, fake.cameras.back().eye.x);
    // Renders the named camera at once, without a scene render and although Camera02 is the active
    // one.
    glSolvik_ExplicitCameraRender(h, (char*)"Camera01");
    EXPECT_EQ(1.0f, fake.cameras.back().eye.x);
    glSolvik_SetActiveCamera(h, nullptr); // every camera: the last in tree order wins
    fake.cameras.clear();
    glSolvik_Render(h, 2.0f);
    ASSERT_EQ(2u, fake.cameras.size());
    EXPECT_EQ(2.0f, fake.cameras.back().eye.x);
    // A name that fits no camera renders none, unlike a null name, which renders them all.
    glSolvik_SetActiveCamera(h, (char*)"Nobody");
    fake.cameras.clear();
    glSolvik_Render(h, 3.0f);
    EXPECT_TRUE(fake.cameras.empty());
    glSolvik_DeleteScene(h);
}
} // namespace
