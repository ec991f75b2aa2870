// Mesh objects: welding at load, the modifier-bearing copy, the choice and blend of sampled sets,
// switched sets, world-space samples and the object offset.
#include "framer/mesh_object.h"
#include "framer_fixture.h"

namespace
{
using Mesh = FramerTest;

// Two triangles sharing an edge, as a plain list of 6 vertexes.
s_GEN_SUBMESH Quad(float jitter = 0)
{
    s_GEN_SUBMESH s;
    s.material = "q.mat";
    s.vertexes = {c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 0, 0, 1),          c_VECTOR(1, 1, 0, 1),
                  c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 1 + jitter, 0, 1), c_VECTOR(0, 1, 0, 1)};
    return s;
}

c_MESH* FirstMesh(c_FRAMER_SCENE& scene, int id = 2)
{
    return dynamic_cast<c_MESH_OBJECT*>(scene.FindByUniqueID(id))->entitySet.entities[0]->Mesh;
}

TEST_F(Mesh, WeldsSharedCornersWithinTheTolerance)
{
    const struct
    {
        float jitter;
        int vertexes, indices;
    } cases[] = {{0, 4, 6}, {0.0004f, 4, 6}, {0.001f, 5, 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.jitter);
        const s_GEN_SUBMESH q = Quad(c.jitter);
        auto scene = Load(
            "quad", SceneOf(One(Obj(OBJECT_MESH, 2, "Q",
                                    [=](c_SCRIPT_WRITER& w) { WriteGeometry(w, 0x0EFFFFFF, {q}, false); }))));
        c_MESH* m = FirstMesh(*scene);
        EXPECT_EQ(c.vertexes, m->NumOfVertexes);
        EXPECT_EQ(c.indices, m->NumOfFaces);
        EXPECT_EQ(0u, m->FacesTab[3]);
        EXPECT_EQ(2u, m->FacesTab[2]);
        EXPECT_EQ(1.0f, m->ColorsTab[3]); // no colours in the file: white
    }
}

TEST_F(Mesh, ModifiersKeepTheVertexOrder)
{
    const s_GEN_SUBMESH q = Quad();
    auto scene = Load("quad_mod", SceneOf(One(Obj(OBJECT_MESH, 2, "Q",
                                                  [=](c_SCRIPT_WRITER& w)
                                                  {
                                                      w.AddInt("NumOfModifiers", 1);
                                                      WriteGeometry(w, 0x0EFFFFFF, {q}, false);
                                                      w.EnterBlock(0);
                                                      w.AddInt("ModifierID", 2);
                                                      w.LeaveBlock();
                                                  }))));
    auto* mesh = As<c_MESH_OBJECT>(*scene, 2);
    EXPECT_EQ(6, mesh->staticSet.entities[0]->Mesh->NumOfVertexes);
    EXPECT_EQ(0, mesh->staticSet.entities[0]->Mesh->NumOfFaces);
    // The spawned entity is a copy of the reference, restored before every rebuild.
    ASSERT_NE(mesh->staticSet.entities[0], mesh->entitySet.entities[0]);
    EXPECT_EQ(6, mesh->entitySet.entities[0]->Mesh->NumOfVertexes);
    fake.ClearCalls();
    scene->Render(1);
    EXPECT_EQ(1u, fake.CallsStartingWith("CopyMeshFast").size());
    scene->Render(1); // the time stands still: no rebuild
    EXPECT_EQ(1u, fake.CallsStartingWith("CopyMeshFast").size());
}

// Sampled boxes: first half-size 2, frames 3, 4, 5, last 6; F = 0, L = 40.
std::function<void(c_SCRIPT_WRITER&)> SampledBoxes(bool morph, bool worldSpace)
{
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddBool(worldSpace ? "IsSampledWSM" : "IsSampled", 1);
        w.EnterBlock(0x0EFFFFFE);
        w.AddInt("NumSampledFrames", 3);
        w.AddBool("IsMorphalble", morph);
        WriteGeometry(w, 0x0EFFFFF0, {IndexedBox(c_VECTOR(0, 0, 0, 1), 2, "s.mat")}, false);
        WriteGeometry(w, 0x0EFFFFF1, {IndexedBox(c_VECTOR(0, 0, 0, 1), 6, "s.mat")}, false);
        for (int i = 0; i < 3; ++i)
            WriteGeometry(w, i, {IndexedBox(c_VECTOR(0, 0, 0, 1), 3.0f + (float)i, "s.mat")}, false);
        w.LeaveBlock();
    };
}

TEST_F(Mesh, MorphBlendsTheTwoSetsAroundTheTime)
{
    s_GEN_OBJECT o = Obj(OBJECT_MESH, 2, "S", SampledBoxes(true, false));
    o.controller = std::make_unique<s_GEN_CONTROLLER>();
    o.controller->position = {{0, c_VECTOR(0, 0, 7, 1)}};
    auto scene = Load("morph", SceneOf(One(std::move(o)), 0, 40));
    const struct
    {
        float time, x;
    } table[] = {{25, 4.5f}, {35, 5.5f}, {5, 2.5f}, {0, 2}, {20, 4}, {39.9f, 5.99f}};
    for (const auto& row : table)
    {
        scene->Render(row.time);
        c_ENTITY* e = As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[0];
        EXPECT_NEAR(row.x, e->Mesh->VertexesTab[0], 1e-3f) << row.time;
        EXPECT_EQ(7.0f, e->Matrix.m[14]); // object-space samples follow the node
    }
}

TEST_F(Mesh, SwitchedSetsRespawnOnlyWhenTheSetChanges)
{
    auto scene = Load("switch", SceneOf(One(Obj(OBJECT_MESH, 2, "S", SampledBoxes(false, true))), 0, 40));
    auto* mesh = As<c_MESH_OBJECT>(*scene, 2);
    scene->Render(12); // frame 0 (10) .. frame 1 (20), u = 0.2: frame 0
    EXPECT_EQ(mesh->frames[0]->entities[0], mesh->entitySet.entities[0]);
    fake.ClearCalls();
    scene->Render(13);
    EXPECT_TRUE(fake.CallsStartingWith("Unspawn").empty());
    scene->Render(15); // u = 0.5: frame 1
    EXPECT_EQ(mesh->frames[1]->entities[0], mesh->entitySet.entities[0]);
    EXPECT_EQ(1u, fake.CallsStartingWith("UnspawnEntity").size());
    EXPECT_EQ(1u, fake.CallsStartingWith("SpawnEntity").size());
    EXPECT_EQ(1, fake.Spawned("entity"));
    // World-space samples are drawn with the identity.
    EXPECT_EQ(c_MATRIX().m[12], mesh->entitySet.entities[0]->Matrix.m[12]);
}

TEST_F(Mesh, FifteenSubmeshesAreAcceptedAndOffsetsPlaceThem)
{
    const s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 1, "b.mat");
    s_GEN_OBJECT o = Obj(OBJECT_MESH, 2, "Many",
                         [=](c_SCRIPT_WRITER& w)
                         {
                             w.AddBool("IsMultimaterial", 1);
                             WriteGeometry(w, 0x0EFFFFFF, std::vector<s_GEN_SUBMESH>(15, box), true);
                         });
    o.controller = std::make_unique<s_GEN_CONTROLLER>();
    o.controller->offsets = true;
    o.controller->offPos = c_VECTOR(0, 0, 5, 0);
    o.children.push_back(
        Obj(OBJECT_DUMMY, 3, "Child", [](c_SCRIPT_WRITER& w) { w.AddBool("RendererDummy", 1); }));
    auto scene = Load("many", SceneOf(One(std::move(o))));
    scene->Render(0);
    EXPECT_EQ(15, fake.Spawned("entity"));
    EXPECT_EQ(15, fake.MaterialRefs().at("data/scenes/b.mat"));
    // The offset moves the geometry, not the node its children hang from.
    EXPECT_EQ(5.0f, As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[14]->Matrix.m[14]);
    EXPECT_EQ(0.0f, fake.Record<c_DUMMY>("d1")->Matrix->m[14]);
    c_VECTOR p;
    EXPECT_EQ(5.0f, scene->FindByUniqueID(2)->GetPosition(&p)->z);
}

TEST_F(Mesh, MissingMaterialIsFatalNamingIt)
{
    fake.missingMaterials = {"data/scenes/q.mat"};
    const s_GEN_SUBMESH q = Quad();
    WriteScene("nomat",
               SceneOf(One(Obj(OBJECT_MESH, 2, "Q",
                               [=](c_SCRIPT_WRITER& w) { WriteGeometry(w, 0x0EFFFFFF, {q}, false); }))));
    c_FRAMER_SCENE scene(&fake);
    EXPECT_FATAL(scene.Load("nomat"), "Cannot load material [q.mat] for object [Q] !");
}
} // namespace
