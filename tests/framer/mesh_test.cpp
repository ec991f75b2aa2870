// Mesh objects: welding at load, the modifier-bearing copy, the choice and blend of sampled sets,
// switched sets, world-space samples and the object offset; tables longer than their counts, lists
// without indices that end in part of a triangle, and switched sets of differing sizes.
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
    // Vertex 3 repeats vertex 0, and vertex 4 repeats vertex 2 but for the jitter in y. Without
    // jitter, welding leaves the corners 0, 1, 2 and 5 and the indices 0 1 2 0 2 3.
    s.vertexes = {c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 0, 0, 1),          c_VECTOR(1, 1, 0, 1),
                  c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 1 + jitter, 0, 1), c_VECTOR(0, 1, 0, 1)};
    return s;
}

// Gives the mesh of the first submesh as it is spawned. The object must exist, be a mesh and have
// a first entity, since nothing is tested for null.
c_MESH* FirstMesh(c_FRAMER_SCENE& scene, int id = 2)
{
    return dynamic_cast<c_MESH_OBJECT*>(scene.FindByUniqueID(id))->entitySet.entities[0]->Mesh;
}

TEST_F(Mesh, WeldsSharedCornersWithinTheTolerance)
{
    // The tolerance lies between 0.0004 and 0.001. With the larger jitter vertex 4 no longer
    // matches vertex 2 and stays on its own, which gives 5 vertexes; the index count stays 6 in
    // all three cases.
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
        // NumOfFaces counts indices, not triangles: the two triangles give 6.
        EXPECT_EQ(c.indices, m->NumOfFaces);
        // The first corner of the second triangle points back at vertex 0, so the shared corner
        // really is reused.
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
                                                      // The count comes first, then the geometry, then one
                                                      // block per modifier, numbered from 0.
                                                      w.AddInt("NumOfModifiers", 1);
                                                      WriteGeometry(w, 0x0EFFFFFF, {q}, false);
                                                      w.EnterBlock(0);
                                                      w.AddInt("ModifierID", 2);
                                                      w.LeaveBlock();
                                                  }))));
    auto* mesh = As<c_MESH_OBJECT>(*scene, 2);
    // With a modifier the list is not welded: the 6 vertexes stay in file order and there is no
    // index list, hence 0 indices.
    EXPECT_EQ(6, mesh->staticSet.entities[0]->Mesh->NumOfVertexes);
    EXPECT_EQ(0, mesh->staticSet.entities[0]->Mesh->NumOfFaces);
    // The spawned entity is a copy of the reference, restored before every rebuild.
    ASSERT_NE(mesh->staticSet.entities[0], mesh->entitySet.entities[0]);
    EXPECT_EQ(6, mesh->entitySet.entities[0]->Mesh->NumOfVertexes);
    fake.ClearCalls();
    scene->Render(1);
    // The copy from the reference mesh happens once per rebuild, so counting these calls counts
    // rebuilds.
    EXPECT_EQ(1u, fake.CallsStartingWith("CopyMeshFast").size());
    scene->Render(1); // the time stands still: no rebuild
    EXPECT_EQ(1u, fake.CallsStartingWith("CopyMeshFast").size());
}

// Sampled boxes: first half-size 2, frames 3, 4, 5, last 6; F = 0, L = 40.
std::function<void(c_SCRIPT_WRITER&)> SampledBoxes(bool morph, bool worldSpace)
{
    // The flags are captured by value because the returned function runs after this one has ended.
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddBool(worldSpace ? "IsSampledWSM" : "IsSampled", 1);
        w.EnterBlock(0x0EFFFFFE);
        w.AddInt("NumSampledFrames", 3);
        w.AddBool("IsMorphalble", morph);
        // The block ending in F0 holds the set for the scene's first frame and the one ending in
        // F1 the set for its last; the sets between them are numbered from 0.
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
    // The five sets are spread evenly over 0 .. 40, at 0, 10, 20, 30 and 40, with half-sizes 2 to
    // 6. The expected x is thus 2 + time / 10: at 25, halfway from 4 to 5, it is 4.5. The times
    // jump back and forth, so the choice of sets must not depend on the render before.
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
    // The frame's own entity is put into the spawned set, not a copy, so comparing pointers tells
    // which set is shown.
    EXPECT_EQ(mesh->frames[0]->entities[0], mesh->entitySet.entities[0]);
    fake.ClearCalls();
    scene->Render(13);
    EXPECT_TRUE(fake.CallsStartingWith("Unspawn").empty());
    // The nearer set is shown, and halfway counts as the later one: 15 lies midway between 10 and
    // 20 and gives frame 1.
    scene->Render(15); // u = 0.5: frame 1
    EXPECT_EQ(mesh->frames[1]->entities[0], mesh->entitySet.entities[0]);
    // The change costs one unspawn and one spawn, and a single entity remains up; the renders at
    // 12 and 13 shared a set and needed no unspawn.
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
                             // IsMultimaterial goes together with the true passed to
                             // WriteGeometry, as in the other scene here with several submeshes.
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
    // The submeshes name the same material, and the renderer holds one reference to it for each of
    // the 15.
    EXPECT_EQ(15, fake.MaterialRefs().at("data/scenes/b.mat"));
    // The offset moves the geometry, not the node its children hang from.
    EXPECT_EQ(5.0f, As<c_MESH_OBJECT>(*scene, 2)->entitySet.entities[14]->Matrix.m[14]);
    // The root dummy does not ask for a renderer dummy, so d1, the first one made, belongs to the
    // child.
    EXPECT_EQ(0.0f, fake.Record<c_DUMMY>("d1")->Matrix->m[14]);
    c_VECTOR p;
    // GetPosition includes the offset: the object reports 5 although its node, and so the child,
    // is at 0.
    EXPECT_EQ(5.0f, scene->FindByUniqueID(2)->GetPosition(&p)->z);
}

// A component of vertex i of table `t` (0 positions, 1 mappings, 2 colours, 3 normals).
float TableValue(int t, int i, int c)
{
    // A value tells where it came from: component 3 of vertex 1 in table 2 is 213. This holds
    // while there are fewer than ten vertexes. Vertexes lie 10 apart, so welding never joins two
    // of them.
    return (float)(100 * t + 10 * i + c);
}

// A submesh block written key by key: n vertexes, each table `tableVertexes` long; with `faces`
// an index list of `faceCount` indices followed by the rest of `faces`.
void RawSubmesh(c_SCRIPT_WRITER& w, int n, int tableVertexes, const std::vector<unsigned>& faces,
                int faceCount)
{
    w.EnterBlock(0x0EFFFFFF);
    w.AddInt("NumberOfVertexes", n);
    // This flag tells the reader that an index list follows; without it the vertexes are taken as
    // a plain list of triangles.
    w.AddBool("MeshIsOptimized", faces.empty() ? 0 : 1);
    if (!faces.empty())
    {
        w.AddInt("NumberOfFaces", faceCount);
        // Writes the whole of faces, while NumberOfFaces states just faceCount, so the data can be
        // longer than its count.
        w.AddData("Faces", faces.data(), faces.size() * sizeof(unsigned));
    }
    // The order of the keys matches the table numbers of TableValue, and the loop relies on it.
    const char* keys[] = {"Vertexes", "TexVertexes", "ColVertexes", "Normals"};
    for (int t = 0; t < 4; ++t)
    {
        std::vector<float> table;
        for (int i = 0; i < tableVertexes; ++i)
            for (int c = 0; c < 4; ++c)
                table.push_back(TableValue(t, i, c));
        w.AddData(keys[t], table.data(), table.size() * sizeof(float));
    }
    w.AddString("MaterialName", "r.mat");
    w.LeaveBlock();
}

void NullModifier(c_SCRIPT_WRITER& w)
{
    // Block 0 is the first modifier, so the caller must have written NumOfModifiers as 1 and must
    // not be inside another block of the object.
    w.EnterBlock(0);
    w.AddInt("ModifierID", 2);
    w.LeaveBlock();
}

TEST_F(Mesh, TablesLongerThanTheirCountsAreReadForTheCounts)
{
    // The cases take the three ways a submesh is read: welded, kept in file order for a modifier,
    // and indexed in the file.
    const struct
    {
        const char* what;
        bool modifier;
        std::vector<unsigned> faces; // the index list's DATA; the count is 3
        int faceCount;
    } cases[] = {{"a list welded", false, {}, 0},
                 {"a list kept in order", true, {}, 0},
                 // Indices past the count are not read: 99 would name no vertex.
                 {"an indexed submesh", false, {2, 1, 0, 99, 99, 99}, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto scene = Load("longer", SceneOf(One(Obj(OBJECT_MESH, 2, "R",
                                                    [=](c_SCRIPT_WRITER& w)
                                                    {
                                                        w.AddInt("NumOfModifiers", c.modifier ? 1 : 0);
                                                        // Three vertexes are declared but the tables hold
                                                        // five, so the values of vertexes 3 and 4 must not
                                                        // turn up in the mesh.
                                                        RawSubmesh(w, 3, 5, c.faces, c.faceCount);
                                                        if (c.modifier)
                                                            NullModifier(w);
                                                    }))));
        // The static set is the one to look at: with a modifier, entitySet holds a copy.
        const c_MESH* m = As<c_MESH_OBJECT>(*scene, 2)->staticSet.entities[0]->Mesh;
        ASSERT_EQ(3, m->NumOfVertexes);
        // The welded list is expected to have no indices here, unlike the quad's six: its three
        // vertexes all differ, so there is nothing to share.
        EXPECT_EQ(c.faceCount, m->NumOfFaces);
        if (c.faceCount)
        {
            // The file's indices 2 1 0 must come through in that order, not sorted or renumbered.
            EXPECT_EQ(2u, m->FacesTab[0]);
            EXPECT_EQ(0u, m->FacesTab[2]);
        }
        const float* tables[] = {m->VertexesTab, m->MappingsTab, m->ColorsTab, m->NormalsTab};
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(TableValue(t, i, k), tables[t][4 * i + k]) << "table " << t << " vertex " << i;
    }
}

TEST_F(Mesh, ListsWithoutIndicesAreReadInWholeTriangles)
{
    // 35 vertexes are 11 triangles and 2 spare vertexes, so 33 are read. Kept in order they stay
    // 33 without indices; welded they become 23 vertexes and 33 indices. Two vertexes make no
    // triangle, and no mesh results.
    const struct
    {
        const char* what;
        bool modifier;
        int vertexes;                                  // in the file
        int kept;                                      // vertexes of the mesh, 0: no entity
        int indices;                                   // of the mesh
    } cases[] = {{"a list welded", false, 35, 23, 33}, // the last triangle held the only use of a corner
                 {"a list kept in order", true, 35, 33, 0},
                 {"less than one triangle", false, 2, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_GEN_SUBMESH box = BoxSubmesh(c_VECTOR(0, 0, 0, 1), 1, "b.mat");
        // The three tables are cut together, so that they still agree on the number of vertexes.
        box.vertexes.resize((size_t)c.vertexes);
        box.normals.resize((size_t)c.vertexes);
        box.mappings.resize((size_t)c.vertexes);
        // Capture has to begin before the load, since the warning is given while the submesh is
        // read.
        LogCapture log;
        auto scene = Load("partial", SceneOf(One(Obj(OBJECT_MESH, 2, "P",
                                                     [=](c_SCRIPT_WRITER& w)
                                                     {
                                                         w.AddInt("NumOfModifiers", c.modifier ? 1 : 0);
                                                         WriteGeometry(w, 0x0EFFFFFF, {box}, false);
                                                         if (c.modifier)
                                                             NullModifier(w);
                                                     }))));
        EXPECT_EQ(1, log.CountContaining("WARNING::c_MESH_OBJECT::ReadSubmesh -- scene "
                                         "[data/scenes/partial.framer] object [P]: " +
                                         std::to_string(c.vertexes) +
                                         " vertexes without an index list, the last " +
                                         std::to_string(c.vertexes % 3) + " are left out !"));
        const c_ENTITY* e = As<c_MESH_OBJECT>(*scene, 2)->staticSet.entities[0];
        if (c.kept == 0)
        {
            // The submesh keeps its slot in the set, with a null entity in it, so code that walks
            // the entities must expect null.
            EXPECT_EQ(nullptr, e);
            continue;
        }
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.kept, e->Mesh->NumOfVertexes);
        EXPECT_EQ(c.indices, e->Mesh->NumOfFaces);
        // The shortened mesh must still be drawable, not just loadable.
        scene->Render(1);
        EXPECT_EQ(1, fake.Spawned("entity"));
    }
}

// An index list is drawn three indices at a time too: those after the last whole triangle are left
// out with one warning, and a list without a whole triangle leaves the submesh empty.
TEST_F(Mesh, IndexListsAreReadInWholeTriangles)
{
    const struct
    {
        const char* what;
        int indices; // in the file
        int kept;    // of the mesh, 0: no entity
    } cases[] = {{"two triangles and a bit", 7, 6}, {"two triangles", 6, 6}, {"part of one", 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two triangles, 0 1 2 and 2 1 3, and one spare index. Cutting this to 7, 6 or 2 entries
        // gives the cases; a count above 7 would pad the list with zeros.
        std::vector<unsigned> faces = {0, 1, 2, 2, 1, 3, 0};
        faces.resize((size_t)c.indices);
        LogCapture log;
        auto scene = Load("indexed", SceneOf(One(Obj(OBJECT_MESH, 2, "I",
                                                     [=](c_SCRIPT_WRITER& w)
                                                     {
                                                         w.AddInt("NumOfModifiers", 0);
                                                         RawSubmesh(w, 4, 4, faces, c.indices);
                                                     }))));
        // With 7 indices the last 1 is left out, with 2 the last 2, and one warning is due. The
        // list of 6 divides evenly and must load without it.
        EXPECT_EQ(
            c.indices % 3 ? 1 : 0,
            log.CountContaining("WARNING::c_MESH_OBJECT::ReadSubmesh -- scene [data/scenes/indexed.framer] "
                                "object [I]: " +
                                std::to_string(c.indices) + " indices, the last " +
                                std::to_string(c.indices % 3) + " are left out !"));
        const c_ENTITY* e = As<c_MESH_OBJECT>(*scene, 2)->staticSet.entities[0];
        if (c.kept == 0)
        {
            EXPECT_EQ(nullptr, e);
            continue;
        }
        ASSERT_NE(nullptr, e);
        // Leaving out indices does not touch the vertexes: the 4 from the file remain.
        EXPECT_EQ(4, e->Mesh->NumOfVertexes);
        // Asserted, not just expected, because the next check reads the sixth index.
        ASSERT_EQ(c.kept, e->Mesh->NumOfFaces);
        EXPECT_EQ(3u, e->Mesh->FacesTab[5]);
        scene->Render(1);
        EXPECT_EQ(1, fake.Spawned("entity"));
    }
}

TEST_F(Mesh, SwitchedSetsMayHoldDifferentNumbersOfSubmeshes)
{
    const s_GEN_SUBMESH box = IndexedBox(c_VECTOR(0, 0, 0, 1), 1, "b.mat");
    auto scene = Load("sizes", SceneOf(One(Obj(OBJECT_MESH, 2, "S",
                                               [=](c_SCRIPT_WRITER& w)
                                               {
                                                   w.AddBool("IsMultimaterial", 1);
                                                   w.AddBool("IsSampledWSM", 1);
                                                   w.EnterBlock(0x0EFFFFFE);
                                                   // There are no sampled frames between the two sets,
                                                   // so the first and the last share the range 0 .. 40
                                                   // and the change falls at 20.
                                                   WriteGeometry(w, 0x0EFFFFF0, {box, box, box}, true);
                                                   WriteGeometry(w, 0x0EFFFFF1, {box}, true);
                                                   w.LeaveBlock();
                                               })),
                                       0, 40));
    auto* mesh = As<c_MESH_OBJECT>(*scene, 2);
    scene->Render(10); // u = 0.25: the first set
    EXPECT_EQ(3, fake.Spawned("entity"));
    // 30 / 40 = 0.75 selects the last set. The three old entities must come down although one new
    // entity takes their place; going slot by slot over the new set would leave two behind.
    scene->Render(30); // the last set
    EXPECT_EQ(1, fake.Spawned("entity"));
    EXPECT_TRUE(fake.IsSpawned(mesh->last.entities[0]));
    // Going back, the single entity of the last set must come down and the three of the first go
    // up again.
    scene->Render(5);
    EXPECT_EQ(3, fake.Spawned("entity"));
    EXPECT_FALSE(fake.IsSpawned(mesh->last.entities[0]));
}

TEST_F(Mesh, MissingMaterialIsFatalNamingIt)
{
    // The renderer knows the material by its path with the scene folder, while the message gives
    // the name as written in the file.
    fake.missingMaterials = {"data/scenes/q.mat"};
    const s_GEN_SUBMESH q = Quad();
    WriteScene("nomat",
               SceneOf(One(Obj(OBJECT_MESH, 2, "Q",
                               [=](c_SCRIPT_WRITER& w) { WriteGeometry(w, 0x0EFFFFFF, {q}, false); }))));
    c_FRAMER_SCENE scene(&fake);
    EXPECT_FATAL(scene.Load("nomat"), "Cannot load material [q.mat] for object [Q] !");
}
} // namespace
