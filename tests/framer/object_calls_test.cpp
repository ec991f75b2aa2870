// Each object kind's renderer calls, in order: at load, at the first visible render, at a render
// while hidden, at the next visible render, and at deletion; every count back to zero after it.
#include "framer_fixture.h"

namespace
{
using ObjectCalls = FramerTest;

using Calls = std::vector<std::string>;

// One table row: a factory for the object and the exact call log expected at each stage. The lists
// are compared whole, so a missing, extra or reordered call fails, and an empty list demands that
// the stage calls nothing. The object comes from a factory because the loop builds it more than
// once, for the scene and again to get its name.
struct KindCase
{
    const char* name;
    std::function<s_GEN_OBJECT()> object;
    Calls load, render, hidden, shownAgain, destroy;
};

// A light that asks for each of its attachments at once, so the load allocates a shadow emitter, a
// flare with its material and a projector beside the light itself. The refusal test below uses the
// same light.
s_GEN_OBJECT FullLight()
{
    return Obj(OBJECT_LIGHT, 2, "L",
               [](c_SCRIPT_WRITER& w)
               {
                   w.AddInt("type", 2);
                   w.AddBool("IsShadowEmiter", 1);
                   w.AddString("FlareMatName", "flare.mat");
                   w.AddString("PrjBTex0", "p.png");
               });
}

TEST_F(ObjectCalls, EveryKindInOrder)
{
    const s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 1, "box.mat");
    s_GEN_SUBMESH boxNoNormals = box;
    // Without normals in the file the load has to compute them, which is why only the mesh row
    // expects CalculateSoftMeshNormals between the allocation and the material. The 24/36 in that
    // row are the box's vertexes and indices.
    boxNoNormals.normals.clear();
    const KindCase cases[] = {
        {"light",
         FullLight,
         {"AllocLight l1", "AllocShadowEmiter s1", "AllocFlare f1", "LoadMaterial data/scenes/flare.mat",
          "AllocProjector pr1"},
         {"SpawnShadowEmiter s1", "SpawnLight l1", "SpawnFlare f1", "SpawnProjector pr1"},
         {"UnspawnLight l1", "UnspawnShadowEmiter s1", "UnspawnFlare f1", "UnspawnProjector pr1"},
         {"SpawnShadowEmiter s1", "SpawnLight l1", "SpawnFlare f1", "SpawnProjector pr1"},
         {"FreeLight l1", "FreeShadowEmiter s1", "DeleteMaterial data/scenes/flare.mat", "FreeFlare f1",
          "FreeProjector pr1"}},
        {"mesh",
         [=]
         {
             // The inner lambda copies the submesh because the returned object carries it away and
             // runs it only when the scene is written, after this factory has returned.
             return Obj(OBJECT_MESH, 2, "M",
                        [=](c_SCRIPT_WRITER& w) { WriteGeometry(w, 0x0EFFFFFF, {boxNoNormals}, false); });
         },
         {"AllocEntity e1", "AllocMesh m1 24/36", "CalculateSoftMeshNormals m1",
          "LoadMaterial data/scenes/box.mat"},
         {"SpawnEntity e1"},
         {"UnspawnEntity e1"},
         {"SpawnEntity e1"},
         {"FreeMesh m1", "DeleteEntity e1", "DeleteMaterial data/scenes/box.mat"}},
        {"dummy",
         [] { return Obj(OBJECT_DUMMY, 2, "D", [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); }); },
         {"AllocDummy d1"},
         {"SpawnDummy d1"},
         {"UnspawnDummy d1"},
         {"SpawnDummy d1"},
         {"DeleteDummy d1"}},
        {"particles",
         []
         {
             return Obj(OBJECT_PARTICLE_SYSTEM, 2, "P",
                        [](c_SCRIPT_WRITER& w)
                        {
                            w.AddString("PSysMatName", "p.mat");
                            w.AddInt("NumOfParts", 4);
                            w.AddFloat("PSize", 1);
                            w.AddFloat("LifeTime", 5);
                        });
         },
         {"AllocParticle pa1", "LoadMaterial data/scenes/p.mat"},
         {"SpawnParticle pa1"},
         {"UnspawnParticle pa1"},
         {"SpawnParticle pa1"},
         {"DeleteMaterial data/scenes/p.mat", "FreeParticle pa1"}},
        {"camera",
         [] {
             // The name matters: a scene activates "Camera01" at load and hides other cameras, so
             // under another name this row would never see SetCamera. A camera holds no renderer
             // record, hence the empty lists.
             return Obj(OBJECT_CAMERA, 2, "Camera01",
                        [](c_SCRIPT_WRITER& w) { w.AddBool("IsCameraFree", 1); });
         },
         {},
         {"SetCamera"},
         {},
         {"SetCamera"},
         {}},
        {"placeholder and target", [] { return Obj(OBJECT_UNKNOWN, 2, "U"); }, {}, {}, {}, {}, {}},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows share one fake, so the log is emptied before each stage; otherwise the deletion
        // calls of the previous row would count as load calls of this one.
        fake.ClearCalls();
        auto scene = Load("kind", SceneOf(One(c.object())));
        EXPECT_EQ(c.load, fake.calls);
        fake.ClearCalls();
        scene->Render(1.0f);
        EXPECT_EQ(c.render, fake.calls);
        fake.ClearCalls();
        scene->Render(2.0f); // visible again: nothing is spawned twice
        // The list can't simply be compared with an empty one, because the active camera is set
        // again at each render. rfind with position 0 returns 0 only for a call that starts with
        // "SetCamera"; "SpawnLight l1" gives npos and fails.
        for (const std::string& call : fake.calls)
            EXPECT_EQ(0u, call.rfind("SetCamera", 0)) << call;
        fake.ClearCalls();
        // The log was cleared before the hiding, so the expected list covers the calls of
        // HideByName and of the render together.
        scene->HideByName(c.object().name.c_str());
        scene->Render(3.0f);
        EXPECT_EQ(c.hidden, fake.calls);
        EXPECT_EQ(0, fake.SpawnedTotal());
        fake.ClearCalls();
        scene->UnhideByName(c.object().name.c_str());
        scene->Render(3.0f); // the time stands still: spawning is checked all the same
        EXPECT_EQ(c.shownAgain, fake.calls);
        fake.ClearCalls();
        // The object is still spawned here, and no row expects an Unspawn call. SpawnedTotal must
        // therefore reach zero through the freeing of the records alone.
        scene.reset();
        EXPECT_EQ(c.destroy, fake.calls);
        EXPECT_EQ(0, fake.LiveTotal());
        EXPECT_EQ(0, fake.SpawnedTotal());
        EXPECT_EQ(0, fake.MaterialRefTotal());
    }
}

TEST_F(ObjectCalls, MinimalSceneGivesEverythingBack)
{
    auto scene = Load("minimal/minimal", MinimalScene());
    EXPECT_GT(fake.LiveTotal(), 10);
    // Runs 34 renders from 0 to 247.5, well past the scene's last frame of 100. The exact counts
    // below then show that repeated renders neither pile up spawns nor lose them.
    for (float t = 0; t < 250; t += 7.5f)
        scene->Render(t);
    EXPECT_EQ(2, fake.Live("light")); // the spot and the omni light
    EXPECT_EQ(2, fake.Spawned("light"));
    EXPECT_EQ(1, fake.Spawned("flare"));
    EXPECT_EQ(1, fake.Spawned("shadow"));
    EXPECT_EQ(1, fake.Spawned("projector"));
    EXPECT_EQ(1, fake.Spawned("particle"));
    EXPECT_EQ(1, fake.Spawned("dummy"));
    EXPECT_EQ(3, fake.Spawned("entity"));
    // Unspawning takes the records out of the renderer but leaves the objects loaded, so the next
    // render has to bring the three meshes back, even at an earlier time.
    scene->UnspawnAll();
    EXPECT_EQ(0, fake.SpawnedTotal());
    scene->Render(10.0f);
    EXPECT_EQ(3, fake.Spawned("entity"));
    scene.reset();
    EXPECT_EQ(0, fake.LiveTotal());
    EXPECT_EQ(0, fake.SpawnedTotal());
    EXPECT_EQ(0, fake.MaterialRefTotal());
}

// Hiding stops an object's own spawning, not the walk through its children. The child has no
// controller, so the 5 in its matrix can only come from the hidden parent's position; the parent
// publishes no dummy, which makes d1 the child's.
TEST_F(ObjectCalls, ChildrenOfAHiddenParentStillPlay)
{
    s_GEN_OBJECT parent = Obj(OBJECT_DUMMY, 2, "Parent");
    parent.hidden = 1;
    parent.controller = std::make_unique<s_GEN_CONTROLLER>();
    parent.controller->position = {{0, c_VECTOR(5, 0, 0, 1)}};
    parent.children.push_back(
        Obj(OBJECT_DUMMY, 3, "Child", [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); }));
    auto scene = Load("hidden_parent", SceneOf(One(std::move(parent))));
    scene->Render(1.0f);
    ASSERT_EQ(1, fake.Spawned("dummy"));
    EXPECT_EQ(5.0f, fake.Record<c_DUMMY>("d1")->Matrix->m[12]);
}

// A refused light record is not fatal, unlike a refused particle system: the load goes on, and
// render and hide have to cope with the absent records. The counts are read while the scene is
// alive, so the flare's material may not stay held when its flare was refused.
TEST_F(ObjectCalls, RefusedLightRecordsAreSkipped)
{
    fake.refusedKinds = {"light", "shadow", "flare", "projector"};
    auto scene = Load("refused", SceneOf(One(FullLight())));
    scene->Render(1.0f);
    scene->HideByName("L");
    scene->Render(2.0f);
    EXPECT_EQ(0, fake.LiveTotal());
    EXPECT_EQ(0, fake.MaterialRefTotal());
}
} // namespace
