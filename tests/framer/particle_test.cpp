// Particle systems: births in the first step, lifetimes, fading, motion, the forward-only
// simulation (a jump back is a step of 0, the first step starts from the first frame), one step
// per distinct time, UsePosOnly placement and the refused allocation.
#include "framer/particle_system_object.h"
#include "framer_fixture.h"
#include "support/bounded_fatal.h"

namespace
{
class Particles : public FramerTest
{
  protected:
    // Loads a scene with one system of 16 particles living 10 frames; extra adds keys after these,
    // and first and last set the scene's frame range. Seeding with 1 before each load makes the
    // random draws repeat from run to run.
    std::unique_ptr<c_FRAMER_SCENE> LoadSystem(std::function<void(c_SCRIPT_WRITER&)> extra, float first = 0,
                                               float last = 1000)
    {
        SolvikSeedRand(1);
        return Load("ps", SceneOf(One(Obj(OBJECT_PARTICLE_SYSTEM, 2, "P",
                                          [=](c_SCRIPT_WRITER& w)
                                          {
                                              w.AddString("PSysMatName", "p.mat");
                                              w.AddInt("NumOfParts", 16);
                                              w.AddFloat("PSize", 2);
                                              w.AddFloat("LifeTime", 10);
                                              w.AddVector("BaseColor", c_VECTOR(1, 0.5f, 0.25f, 0.8f));
                                              extra(w);
                                          })),
                                  first, last));
    }
    c_PARTICLE_SYSTEM_OBJECT* System(c_FRAMER_SCENE& s) { return As<c_PARTICLE_SYSTEM_OBJECT>(s, 2); }
};

TEST_F(Particles, GeneratorIsTheFramersOwn)
{
    // Pins the first three numbers after seed 1. The tests here seed with 1 before they load, so
    // another generator, or the C library's own, would change the particles they examine.
    SolvikSeedRand(1);
    EXPECT_EQ(41, SolvikRand());
    EXPECT_EQ(18467, SolvikRand());
    EXPECT_EQ(6334, SolvikRand());
}

TEST_F(Particles, LifetimesNeverBelowOne)
{
    auto scene = LoadSystem(
        [](c_SCRIPT_WRITER& w)
        {
            w.AddFloat("LifeTime", 1);
            w.AddFloat("LTVar", 5);
        });
    // The states are read straight after the load, with no render: the particles already exist by
    // then. The floor of 1 has to hold for each of them however the variation of 5 was drawn.
    for (const s_PARTICLE_STATE& p : System(*scene)->particles)
        EXPECT_GE(p.lifetime, 1.0f);
}

TEST_F(Particles, FadeHalfwayAndKeepColourWithoutModifiers)
{
    auto fading = LoadSystem(
        [](c_SCRIPT_WRITER& w)
        {
            w.AddBool("ModColor", 1);
            w.AddBool("ModAlpha", 1);
        });
    fading->Render(5);
    // At frame 5 of a 10 frame life the factor is 0.5, so the base colour (1, 0.5, 0.25, 0.8)
    // becomes (0.5, 0.25, 0.125, 0.4). This reference points into the scene and must not be used
    // once fading is reset.
    const s_PARTICLE_STATE& p = System(*fading)->particles[0];
    EXPECT_FLOAT_EQ(0.5f, p.colour.x);
    EXPECT_FLOAT_EQ(0.125f, p.colour.z);
    EXPECT_FLOAT_EQ(0.4f, p.colour.w);
    // Reads the renderer's record rather than the simulation state, which shows that the faded
    // colour is also passed on for drawing.
    c_PARTICLE* record = fake.Record<c_PARTICLE>("pa1");
    EXPECT_FLOAT_EQ(0.4f, record->GetColor(0).w);
    fading.reset();
    auto steady = LoadSystem([](c_SCRIPT_WRITER&) {});
    steady->Render(5);
    EXPECT_FLOAT_EQ(1.0f, System(*steady)->particles[3].colour.x);
    EXPECT_FLOAT_EQ(0.8f, System(*steady)->particles[3].colour.w);
}

TEST_F(Particles, MotionFromVelocityAndAcceleration)
{
    // Without velocity or acceleration keys the particles stay at the origin, where they were
    // born.
    auto still = LoadSystem([](c_SCRIPT_WRITER&) {});
    still->Render(5);
    for (const s_PARTICLE_STATE& p : System(*still)->particles)
        EXPECT_EQ(0.0f, p.position.x + p.position.y + p.position.z);
    still.reset();
    auto accelerating = LoadSystem(
        [](c_SCRIPT_WRITER& w)
        {
            w.AddBool("Targeted", 1);
            w.AddFloat("VDX", 2);
        });
    accelerating->Render(1);
    accelerating->Render(2);
    // Born at rest along +z with acceleration 2: one step of 1 reaches speed 2, the next moves 2.
    const s_PARTICLE_STATE& p = System(*accelerating)->particles[0];
    // Each step moves by the old velocity and only then adds the acceleration: z goes 0, then 2,
    // while the speed goes 2, then 4. Adding the acceleration first would give z = 6, and the
    // exact parabola gives 4, so these two values fix the order of integration.
    EXPECT_NEAR(2.0f, p.position.z, 1e-3f);
    EXPECT_NEAR(4.0f, p.velocity.z, 1e-3f);
}

TEST_F(Particles, SimulationOnlyMovesForward)
{
    // The scene starts at frame 20 and Render takes time counted from that start, so Render(3)
    // means frame 23. A clock begun at 0 instead of the first frame would take a first step of 20.
    auto scene = LoadSystem([](c_SCRIPT_WRITER& w) { w.AddFloat("Velocity", 1); }, 20, 1000);
    auto* ps = System(*scene);
    EXPECT_EQ(0.0f, ps->clock); // the load step at the first frame has length 0
    scene->Render(3);           // scene time 23
    EXPECT_FLOAT_EQ(3.0f, ps->clock);
    scene->Render(3); // same time: no step
    EXPECT_FLOAT_EQ(3.0f, ps->clock);
    scene->Render(1); // back to 21: a step of 0
    EXPECT_FLOAT_EQ(3.0f, ps->clock);
    scene->Render(2); // 22: forward again from 21
    // The step back added nothing to the clock but did move the remembered time to 21, so 22 is a
    // step of 1 and the clock goes from 3 to 4. Had the remembered time stayed at 23, the clock
    // would still read 3.
    EXPECT_FLOAT_EQ(4.0f, ps->clock);
}

TEST_F(Particles, UsePosOnlyKeepsOnlyTheTranslation)
{
    SolvikSeedRand(1);
    s_GEN_OBJECT o = Obj(OBJECT_PARTICLE_SYSTEM, 2, "P",
                         [](c_SCRIPT_WRITER& w)
                         {
                             w.AddString("PSysMatName", "p.mat");
                             w.AddInt("NumOfParts", 4);
                             w.AddFloat("PSize", 1);
                             // A life of 1 means that the particles born at load have run out by
                             // frame 3, so those examined below were born again with the emitter's
                             // own matrix in place.
                             w.AddFloat("LifeTime", 1);
                             w.AddBool("UsePosOnly", 1);
                             w.AddBool("Targeted", 1);
                             w.AddFloat("Velocity", 1);
                         });
    o.controller = std::make_unique<s_GEN_CONTROLLER>();
    o.controller->inter = GEN_LINEAR;
    o.controller->position = {{0, c_VECTOR(4, 5, 6, 1)}};
    o.controller->rotation = {{0, 0, 0, 1, 0, c_VECTOR(0.7071068f, 0, 0, 0.7071068f)}}; // z axis turned
    auto scene = Load("pos_only", SceneOf(One(std::move(o))));
    scene->Render(3);
    const c_MATRIX& m = fake.Record<c_PARTICLE>("pa1")->Matrix;
    EXPECT_EQ(1.0f, m.m[0]);
    // A quarter turn about x would put a value of size 1 into m[9], so the zero shows that the
    // rotation was dropped from the published matrix while the translation (4, 5, 6) stayed. The
    // simulation still uses the rotation, as the velocities below show.
    EXPECT_EQ(0.0f, m.m[9]);
    EXPECT_EQ(6.0f, m.m[14]);
    // Reborn particles fly along the emitter's z axis in the world: (0, 1, 0) after the turn.
    const s_PARTICLE_STATE& p = System(*scene)->particles[0];
    // The absolute value leaves the sign of the turned axis open; the test only fixes that the
    // motion lies along y and not z.
    EXPECT_NEAR(1.0f, std::fabs(p.velocity.y), 1e-2f);
    EXPECT_NEAR(0.0f, p.velocity.z, 1e-2f);
}

TEST_F(Particles, RefusedAllocationIsFatalWithAMessage)
{
    // A system can't go on without its renderer record, so here the refusal ends the load. The
    // message carries the 16 from LoadSystem and the object's name.
    fake.refusedKinds = {"particle"};
    EXPECT_FATAL(LoadSystem([](c_SCRIPT_WRITER&) {}),
                 "Cannot allocate a particle system of [16] particles for object [P] !");
}
// A count far above what is simulated and drawn each frame ends the load naming the object, before
// the renderer is asked for it.
TEST_F(Particles, HostileCountsEndWithTheirMessage)
{
    // Writes its own keys instead of using LoadSystem, which already sets NumOfParts to 16, so
    // that the count stands in the file once.
    const auto withCount = [this](int count)
    {
        return Load("ps", SceneOf(One(Obj(OBJECT_PARTICLE_SYSTEM, 2, "P",
                                          [=](c_SCRIPT_WRITER& w)
                                          {
                                              w.AddString("PSysMatName", "p.mat");
                                              w.AddInt("NumOfParts", count);
                                              w.AddFloat("PSize", 2);
                                              w.AddFloat("LifeTime", 10);
                                          }))));
    };
    // One count just above the limit and one near the top of the int range, where multiplying by a
    // particle's size would no longer fit 32 bits.
    for (int count : {65537, 2000000000})
    {
        SCOPED_TRACE(count);
        EXPECT_BOUNDED_FATAL(withCount(count),
                             "Scene [data/scenes/ps.framer] object [P]: " + std::to_string(count) +
                                 " particles, 65536 at most !",
                             HOSTILE_FILE_MEMORY);
    }
    // The limit is inclusive: 65536 itself still loads and gets all its particles.
    auto most = withCount(65536);
    EXPECT_EQ(65536u, System(*most)->particles.size());
}
} // namespace
