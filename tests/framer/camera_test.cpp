// Cameras and targets: field of view in degrees, the free camera's axes, targeted cameras and
// their targets, roll about the view direction, and an up vector along the view.
#include "framer/camera_object.h"
#include "framer_fixture.h"

#include <cmath>

namespace
{
using Camera = FramerTest;
const float PI = 3.14159265358979f;

// Leaves w out of the comparison, so points (w 1) and directions (w 0) can go through the same
// helper. The expected vector comes first, as in the gtest macros.
void ExpectVec(const c_VECTOR& e, const c_VECTOR& g, float tol = 1e-4f)
{
    EXPECT_NEAR(e.x, g.x, tol);
    EXPECT_NEAR(e.y, g.y, tol);
    EXPECT_NEAR(e.z, g.z, tol);
}

TEST_F(Camera, FreeCameraLooksDownItsZAxisWithYUp)
{
    // The camera has neither a position track nor a controller, so it stays at the origin with its
    // own axes equal to the world's. The expected target is then one unit down -z.
    auto scene = Load("free", SceneOf(One(Obj(OBJECT_CAMERA, 2, "Camera01",
                                              [](c_SCRIPT_WRITER& w)
                                              {
                                                  w.AddBool("IsCameraFree", 1);
                                                  w.AddFloat("CameraFOV", PI / 2);
                                                  w.AddFloat("CameraNearPlane", 2);
                                                  w.AddFloat("CameraFarPlane", 500);
                                              }))));
    scene->Render(0.0f);
    ASSERT_EQ(1u, fake.cameras.size());
    const auto& c = fake.cameras[0];
    ExpectVec(c_VECTOR(0, 0, 0, 1), c.eye);
    ExpectVec(c_VECTOR(0, 0, -1, 1), c.target);
    ExpectVec(c_VECTOR(0, 1, 0, 0), c.up);
    // The file holds the angle in radians and the renderer gets degrees: PI / 2 becomes 90.
    EXPECT_NEAR(90.0f, c.fov, 1e-3f);
    EXPECT_EQ(2.0f, c.nearPlane);
    EXPECT_EQ(500.0f, c.farPlane);
    EXPECT_EQ(1.0f, c.aspect);
}

TEST_F(Camera, TargetedCameraFollowsItsTarget)
{
    std::vector<s_GEN_OBJECT> objects;
    objects.push_back(Obj(OBJECT_CAMERA, 2, "Camera01",
                          [](c_SCRIPT_WRITER& w)
                          {
                              // The id names an object that comes later in the tree than the
                              // camera, so the target has to be found whatever the order of the
                              // two.
                              w.AddInt("TargetUID", 3);
                              WriteTrack3D(w, 0x0FFFFFF6, GEN_LINEAR, {{0, c_VECTOR(0, -10, 0, 1)}});
                          }));
    s_GEN_OBJECT tracked = Obj(
        OBJECT_TARGET, 3, "T",
        [](c_SCRIPT_WRITER& w) {
            WriteTrack3D(w, 0x0FFFFFF6, GEN_LINEAR, {{0, c_VECTOR(0, 0, 0, 1)}, {10, c_VECTOR(10, 0, 0, 1)}});
        });
    objects.push_back(std::move(tracked));
    // This target gets its place from a controller instead of a track of its own. The camera does
    // not aim at it; it is there for the GetPosition check at the end.
    s_GEN_OBJECT placed = Obj(OBJECT_TARGET, 4, "U");
    placed.controller = std::make_unique<s_GEN_CONTROLLER>();
    placed.controller->position = {{0, c_VECTOR(1, 2, 3, 1)}};
    objects.push_back(std::move(placed));
    auto scene = Load("targeted", SceneOf(std::move(objects)));
    // Time 5 is halfway between the target's keys at 0 and 10, so its x is 5. The camera's track
    // has a single key and holds its value at this time too.
    scene->Render(5.0f);
    ExpectVec(c_VECTOR(0, -10, 0, 1), fake.cameras.back().eye);
    ExpectVec(c_VECTOR(5, 0, 0, 1), fake.cameras.back().target);
    // No up vector is written, and the expected one is world z, whereas the free camera above gets
    // its own y axis.
    ExpectVec(c_VECTOR(0, 0, 1, 0), fake.cameras.back().up);
    c_VECTOR p;
    ExpectVec(c_VECTOR(1, 2, 3, 1), *scene->FindByUniqueID(4)->GetPosition(&p));
}

TEST_F(Camera, TargetErrors)
{
    // No object has id 77. Loading still succeeds; the error is raised when the camera is first
    // rendered.
    auto missing = Load("missing", SceneOf(One(Obj(OBJECT_CAMERA, 2, "Camera01",
                                                   [](c_SCRIPT_WRITER& w) { w.AddInt("TargetUID", 77); }))));
    EXPECT_FATAL(missing->Render(0.0f), "Cannot find target for object [Camera01] !");
    // The fatal error cuts Render short, so the busy mark is reset by hand before the scene is
    // rendered again or destroyed.
    missing->root->busy = 0;
    // With neither IsCameraFree nor TargetUID written, the camera counts as a targeted one whose
    // target is missing.
    auto none = Load("none", SceneOf(One(Obj(OBJECT_CAMERA, 2, "Camera01"))));
    EXPECT_FATAL(none->Render(0.0f), "Targeted camera [Camera01] with NULL target !");
    none->root->busy = 0;
    none->HideByName("Camera01");
    none->Render(0.0f); // hidden: neither fails nor calls the renderer
    EXPECT_TRUE(fake.cameras.empty());
}

TEST_F(Camera, RollTurnsUpAboutTheViewDirection)
{
    struct Case
    {
        c_VECTOR eye, look, up;
        float roll;
        c_VECTOR expected;
    };
    // The expected vectors follow a right-handed turn about the view direction: for a quarter roll
    // the result is view cross up, so x cross z gives -y and -z cross y gives x. The last row has
    // an up of length 2 pointing against the view, so the test for a parallel up must depend on
    // neither length nor sign.
    const Case cases[] = {
        // Looking along +x, up z: a quarter roll turns up to -y.
        {c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 0, 0, 1), c_VECTOR(0, 0, 1, 0), PI / 2, c_VECTOR(0, -1, 0, 0)},
        // Looking along -z with up y: the roll is about z, not the world x axis.
        {c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 0, -1, 1), c_VECTOR(0, 1, 0, 0), PI / 2, c_VECTOR(1, 0, 0, 0)},
        {c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 0, -1, 1), c_VECTOR(0, 1, 0, 0), 0, c_VECTOR(0, 1, 0, 0)},
        // Looking straight along up: another up is picked (world y when the view runs along z).
        {c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 0, 5, 1), c_VECTOR(0, 0, 1, 0), 0, c_VECTOR(0, 1, 0, 0)},
        {c_VECTOR(0, 0, 0, 1), c_VECTOR(5, 0, 0, 1), c_VECTOR(-2, 0, 0, 0), 0, c_VECTOR(0, 0, 1, 0)},
    };
    for (const Case& c : cases)
        ExpectVec(c.expected, RolledUp(c.eye, c.look, c.up, c.roll));
}

TEST_F(Camera, TracksDriveEveryValue)
{
    auto scene = Load(
        "tracks", SceneOf(One(Obj(OBJECT_CAMERA, 2, "Camera01",
                                  [](c_SCRIPT_WRITER& w)
                                  {
                                      w.AddBool("IsCameraFree", 1);
                                      WriteTrack3D(w, 0x0FFFFFF6, GEN_LINEAR,
                                                   {{0, c_VECTOR(0, 0, 0, 1)}, {10, c_VECTOR(10, 0, 0, 1)}});
                                      // This track is an offset from the eye, not a point: eye (5,
                                      // 0, 0) plus (0, 5, 0) gives the expected target (5, 5, 0).
                                      WriteTrack3D(w, 0x0FFFFFF5, GEN_LINEAR, {{0, c_VECTOR(0, 5, 0, 0)}});
                                      WriteTrack3D(w, 0x0FFFFFF4, GEN_LINEAR, {{0, c_VECTOR(0, 0, 1, 0)}});
                                      // At time 5 both two-key tracks are halfway: the field of
                                      // view is (90 + 45) / 2 = 67.5 degrees and the roll PI / 2.
                                      WriteTrack1D(w, 0x0FFFFFF9, GEN_LINEAR, {{0, PI / 2}, {10, PI / 4}});
                                      WriteTrack1D(w, 0x0FFFFFFA, GEN_LINEAR, {{0, 0}, {10, PI}});
                                      WriteTrack1D(w, 0x0FFFFFF8, GEN_LINEAR, {{0, 3}});
                                      WriteTrack1D(w, 0x0FFFFFF7, GEN_LINEAR, {{0, 300}});
                                  }))));
    scene->Render(5.0f);
    const auto& c = fake.cameras.back();
    ExpectVec(c_VECTOR(5, 0, 0, 1), c.eye);
    ExpectVec(c_VECTOR(5, 5, 0, 1), c.target);
    ExpectVec(c_VECTOR(1, 0, 0, 0), c.up); // up z rolled a quarter turn about the view, +y
    EXPECT_NEAR(67.5f, c.fov, 1e-3f);
    EXPECT_EQ(3.0f, c.nearPlane);
    EXPECT_EQ(300.0f, c.farPlane);
}
} // namespace
