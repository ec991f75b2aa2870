// The octree loader over generated levels and a table of broken files, and the traversal's culling.
#include "level_fixture.h"
#include "level_gen.h"
#include "PARSER/script_parser.h"

namespace
{
// One leaf with one mesh of `nv` vertexes; `edit` changes the mesh block before it is closed.
struct s_MESH_SPEC
{
    // nf counts face indices, not triangles, so 3 is one triangle. The counts and the byte sizes
    // below are set separately, which lets a test make them disagree; the defaults agree and load.
    int nv = 3, nf = 3;
    std::vector<unsigned> faces{0, 1, 2};
    // Each vertex takes four floats in each table, so 3 vertexes * 4 floats * 4 bytes = 48.
    int tableBytes[4] = {48, 48, 48, 48}; // vertex, colour, mapping, normal tables
    int faceBytes = 12;
    std::string material = "m.mat";
    float alpha3 = 1.0f; // alpha of the third vertex colour
};

// Writes block `token` with the counts taken from nv and nf but the tables sized by tableBytes and
// faceBytes. Nothing is checked here, so a spec that contradicts itself reaches the loader as it
// stands.
void WriteMesh(c_SCRIPT_WRITER& w, int token, const s_MESH_SPEC& m)
{
    w.EnterBlock(token);
    w.AddInt("OctVertNum", m.nv);
    w.AddInt("OctFacesNum", m.nf);
    w.AddString("OctMatFname", m.material);
    const char* keys[4] = {"OctVertexTab", "OctColorTab", "OctTexmapTab", "OctNormalsTab"};
    for (int t = 0; t < 4; ++t)
    {
        // The float count is rounded up so that the source buffer covers an odd size: 47 bytes
        // give (47 + 3) / 4 = 12 floats. At least one element keeps data() usable for a size of 0.
        std::vector<float> table(std::max(1, (m.tableBytes[t] + 3) / 4), 1.0f);
        // The t == 0 in the loop condition limits the numbering to the vertex table; the other
        // tables stay at 1.0. Vertex 2 starts at float 8, so its position is (8, 9, 10) and its w
        // is 11.
        for (size_t i = 0; t == 0 && i < table.size(); ++i)
            table[i] = static_cast<float>(i); // positions 0, 1, 2, (w) ...
        // Float 11 is 2 * 4 + 3, the alpha of the third vertex. The size test keeps a shortened
        // colour table from being written past its end.
        if (t == 1 && table.size() >= 12)
            table[11] = m.alpha3;
        // The exact byte size goes to the file, not the rounded size of the buffer; a 47 byte
        // table would otherwise be stored as 48 and pass.
        w.AddData(keys[t], table.data(), size_t(m.tableBytes[t]));
    }
    std::vector<unsigned> faces = m.faces;
    // Resizing follows faceBytes, not nf. With 16 bytes the list grows to four indices, the new
    // one being 0, a valid vertex; with 8 bytes it is cut to two.
    faces.resize(std::max<size_t>(1, (size_t(m.faceBytes) + 3) / 4));
    w.AddData("OctFacesTab", faces.data(), size_t(m.faceBytes));
    w.LeaveBlock();
}

// Returns a binary octree whose root is either a leaf holding `meshes` (children below 0) or an
// inner node with `children` leaves. Each of those leaves gets a copy of meshes[0], so `meshes`
// must not be empty when children is above 0.
std::string LeafFile(const std::vector<s_MESH_SPEC>& meshes, int children = -1)
{
    c_SCRIPT_WRITER w;
    w.AddInt("OctTotalNodes", 1);
    w.EnterBlock(0);
    w.AddBool("OctFlagLeaf", children < 0);
    w.AddVector("OctBB_Min", c_VECTOR(-1, -1, -1, 0));
    w.AddVector("OctBB_Max", c_VECTOR(20, 20, 20, 0));
    if (children >= 0)
    {
        w.AddInt("OctLeafNodesNum", children);
        for (int i = 0; i < children; ++i)
        {
            w.EnterBlock(i);
            w.AddBool("OctFlagLeaf", 1);
            w.AddVector("OctBB_Min", c_VECTOR(0, 0, 0, 0));
            w.AddVector("OctBB_Max", c_VECTOR(1, 1, 1, 0));
            w.AddInt("OctLeafMeshesNum", 1);
            WriteMesh(w, 0, meshes[0]);
            w.LeaveBlock();
        }
    }
    else
    {
        // An empty `meshes` writes a count of 0, which is a different case from a leaf whose
        // meshes have no vertexes: the first is expected to be fatal, the second to load.
        w.AddInt("OctLeafMeshesNum", static_cast<int>(meshes.size()));
        for (size_t i = 0; i < meshes.size(); ++i)
            WriteMesh(w, static_cast<int>(i), meshes[i]);
    }
    return w.Binary();
}
} // namespace

class OcttreeTest : public LevelTest
{
  protected:
    // Puts the default material of s_MESH_SPEC where the loader looks for it: material names are
    // resolved under data/scenes/ plus LevelDirectory, so the directory written here and the one
    // set in the engine must match.
    OcttreeTest()
    {
        dir.Write("data/scenes/lvl/m.mat", c_SCRIPT_WRITER_Text(1));
        std::strcpy(engine->LevelDirectory, "lvl/");
    }
    static std::string c_SCRIPT_WRITER_Text(int type)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", type);
        return w.Text();
    }
    // Loads `bytes` as data/scenes/lvl/t.oct into a new root.
    std::unique_ptr<c_OCTTREE_NODE> Load(const std::string& bytes)
    {
        // Each call overwrites the same t.oct, so expected messages can name one fixed path
        // whichever bytes were loaded.
        const std::string path = dir.Write("data/scenes/lvl/t.oct", bytes);
        auto root = std::make_unique<c_OCTTREE_NODE>(engine.get());
        c_SCRIPT_PARSER parser(path.c_str(), PARSER_READ, PARSER_BINARY);
        root->Load(&parser, path.c_str());
        return root;
    }
};

// Walks the whole loaded tree and compares the triangles found with the number the generator says
// it wrote, then drops the tree and checks that materials and entities went with it.
TEST_F(OcttreeTest, GeneratedLevelLoadsEveryTriangleAndSharesMaterials)
{
    levelgen::s_OCTREE_LEVEL spec;
    spec.level = "lvl/room";
    const int triangles = levelgen::WriteOctreeLevel(dir.Path(), spec);
    const std::string bytes = ReadFileBytes(dir.File("data/scenes/lvl/room.oct"));
    auto root = Load(bytes);

    int counted = 0, leaves = 0;
    // A std::function captured by reference lets the lambda call itself for the children.
    std::function<void(const c_OCTTREE_NODE*)> walk = [&](const c_OCTTREE_NODE* n)
    {
        if (n->leafList)
        {
            ++leaves;
            for (c_ENTITY* e : *n->leafList)
            {
                // NumOfFaces counts indices, hence the remainder test here and the division by 3
                // when triangles are summed.
                EXPECT_EQ(0, e->Mesh->NumOfFaces % 3);
                EXPECT_EQ(0, e->UpdateFlag + e->Mesh->UpdateFlag);
                EXPECT_FLOAT_EQ(1.0f, e->AlphaFactor);
                EXPECT_NE(nullptr, manager->FindByHandle(e->Material));
                counted += e->Mesh->NumOfFaces / 3;
                for (int k = 0; k < 3; ++k) // the mesh box lies inside the node box
                {
                    // Indexing from &x reads x, y and z as three consecutive floats, so it depends
                    // on the member order of the vector. The tolerance of 0.001 leaves room for
                    // the 0.0005 by which a mesh box is grown on each side.
                    EXPECT_GE((&e->Mesh->BBoxMin.x)[k], (&n->BoxMin.x)[k] - 0.001f);
                    EXPECT_LE((&e->Mesh->BBoxMax.x)[k], (&n->BoxMax.x)[k] + 0.001f);
                }
            }
        }
        for (const c_OCTTREE_NODE* c : n->child)
            if (c)
                walk(c);
    };
    walk(root.get());
    EXPECT_EQ(triangles, counted);
    EXPECT_GT(leaves, 1);
    EXPECT_EQ(3, manager->Count()); // floor, pillar, chrome: shared by every mesh naming them
    // More loads than the three materials held shows that meshes asked for the same material again
    // and were given the shared one.
    EXPECT_GT(services.materialLoads, 3);
    EXPECT_EQ("Done.", services.progress.back());

    root.reset();
    EXPECT_EQ(0, manager->Count()); // every reference released with its entity
    EXPECT_EQ(0, engine->entityAllocator->AllocatedCount());
}

// The middle mesh has a vertex count of 0 and must leave no entity, so three meshes in the file
// become two in the list. The last one has a single alpha of 0.99, which is enough to make the
// mesh not opaque.
TEST_F(OcttreeTest, EmptyMeshesAreSkippedAndOpacityFollowsColourAlpha)
{
    s_MESH_SPEC empty;
    empty.nv = 0;
    s_MESH_SPEC see;
    see.alpha3 = 0.99f;
    auto root = Load(LeafFile({s_MESH_SPEC(), empty, see}));
    ASSERT_NE(nullptr, root->leafList);
    ASSERT_EQ(2, root->leafList->Count());
    c_ENTITY* first = *root->leafList->begin();
    EXPECT_EQ(1, first->Mesh->Opaque);
    // The file holds 3 in this place, from the numbering in WriteMesh, and 1 in the fourth float
    // of the normal; the loader must replace them with 1 and 0.
    EXPECT_FLOAT_EQ(1.0f, first->Mesh->VertexesTab[3]); // w overwritten
    EXPECT_FLOAT_EQ(0.0f, first->Mesh->NormalsTab[3]);
    EXPECT_NEAR(0.0f - 0.0005f, first->Mesh->BBoxMin.x, 1e-6f);
    EXPECT_NEAR(8.0f + 0.0005f, first->Mesh->BBoxMax.x, 1e-6f); // vertex 2 at x = 8
    // The second entity is the third mesh of the file, since the empty one was skipped.
    c_ENTITY* second = *++root->leafList->begin();
    EXPECT_EQ(0, second->Mesh->Opaque);
    EXPECT_EQ(first->Material, second->Material);

    // When no mesh survives, the list itself stays null, so code walking a tree has to test
    // leafList before using it.
    auto none = Load(LeafFile({empty}));
    EXPECT_EQ(nullptr, none->leafList);
}

// Each row starts from the valid default spec and breaks one thing, so the expected message comes
// from the check under test. After each failure the entity and material counts must be back at 0.
TEST_F(OcttreeTest, BrokenFilesAreFatalNamingTheFile)
{
    const std::string path = dir.File("data/scenes/lvl/t.oct");
    auto corrupt = [&](const std::string& what) { return "Corrupt octree [" + path + "] -- " + what; };
    const std::string reading = "While reading [" + path + "] !"; // a fatal without a message
    struct s_ROW
    {
        const char* name;
        std::function<void(s_MESH_SPEC&)> edit;
        std::string message;
    };
    // The partial triangle row raises nf and faceBytes together, so the table size fits and only
    // the check for whole triangles can object. The count 0x10000001 times 16 is 4294967312, which
    // would wrap to 16 in 32 bits; the message therefore also proves that the size is computed in
    // a wider type.
    std::vector<s_ROW> rows = {
        {"index past the vertexes",
         [](s_MESH_SPEC& m) {
             // Three vertexes allow indices 0 to 2, so 3 is the first value out of range. It
             // stands at position 2, counted from 0.
             m.faces = {0, 1, 3};
         },
         "Mesh in [" + path + "] has vertex index [3] at [2] outside its [3] vertexes !"},
        {"partial triangle", [](s_MESH_SPEC& m) { m.nf = 4, m.faceBytes = 16; },
         corrupt("[4] face indices is not whole triangles !")},
        {"short vertex table", [](s_MESH_SPEC& m) { m.tableBytes[0] = 32; },
         corrupt("table [OctVertexTab] holds [32] bytes, [48] expected !")},
        {"long colour table", [](s_MESH_SPEC& m) { m.tableBytes[1] = 64; },
         corrupt("table [OctColorTab] holds [64] bytes, [48] expected !")},
        {"short mapping table", [](s_MESH_SPEC& m) { m.tableBytes[2] = 47; },
         corrupt("table [OctTexmapTab] holds [47] bytes, [48] expected !")},
        {"short normal table", [](s_MESH_SPEC& m) { m.tableBytes[3] = 16; },
         corrupt("table [OctNormalsTab] holds [16] bytes, [48] expected !")},
        {"short face table", [](s_MESH_SPEC& m) { m.faceBytes = 8; },
         corrupt("table [OctFacesTab] holds [8] bytes, [12] expected !")},
        {"vertex count past the tables", [](s_MESH_SPEC& m) { m.nv = 0x10000001; },
         corrupt("table [OctVertexTab] holds [48] bytes, [4294967312] expected !")},
        {"negative vertex count", [](s_MESH_SPEC& m) { m.nv = -3; }, reading},
        {"no faces", [](s_MESH_SPEC& m) { m.nf = 0; }, reading},
    };
    for (const s_ROW& row : rows)
    {
        s_MESH_SPEC m;
        row.edit(m);
        SCOPED_TRACE(row.name);
        EXPECT_FATAL(Load(LeafFile({m})), row.message);
        EXPECT_EQ(0, engine->entityAllocator->AllocatedCount()); // nothing left behind
        EXPECT_EQ(0, manager->Count());
    }
    EXPECT_FATAL(Load(LeafFile({s_MESH_SPEC()}, 9)), corrupt("a node with [9] children (0 to 8) !"));
    EXPECT_FATAL(Load(LeafFile({}, -1)), reading); // a leaf without meshes
    // Eight is the largest count accepted, and the last slot must be filled; together with the
    // nine above this pins both sides of the limit.
    auto eight = Load(LeafFile({s_MESH_SPEC()}, 8));
    EXPECT_NE(nullptr, eight->child[7]);
}

namespace
{
// What a caller can read of every mesh of a tree, in traversal order, byte for byte.
std::vector<std::string> MeshBytes(const c_OCTTREE_NODE* node)
{
    std::vector<std::string> out;
    std::function<void(const c_OCTTREE_NODE*)> walk = [&](const c_OCTTREE_NODE* n)
    {
        if (n->leafList)
            for (c_ENTITY* e : *n->leafList)
            {
                const c_MESH* m = e->Mesh;
                // Four floats of 4 bytes per vertex, the same for all four tables.
                const size_t table = 16 * size_t(m->NumOfVertexes);
                std::string bytes;
                for (const float* t : {m->VertexesTab, m->ColorsTab, m->MappingsTab, m->NormalsTab})
                    bytes.append(reinterpret_cast<const char*>(t), table);
                bytes.append(reinterpret_cast<const char*>(m->FacesTab), 4 * size_t(m->NumOfFaces));
                bytes.append(reinterpret_cast<const char*>(&m->BBoxMin), sizeof m->BBoxMin);
                bytes.append(reinterpret_cast<const char*>(&m->BBoxMax), sizeof m->BBoxMax);
                bytes += char(m->Opaque);
                bytes += char(m->BBoxDirty);
                bytes += char(m->ColorsDirty);
                // One string per mesh lets a difference be reported by mesh index. A node's own
                // meshes come before those of its children, so two loads of the same file line up.
                out.push_back(bytes);
            }
        for (const c_OCTTREE_NODE* c : n->child)
            if (c)
                walk(c);
    };
    walk(node);
    return out;
}

// Fills every table of every mesh of the tree with `byte`; returns the table addresses.
std::vector<const void*> Poison(const c_OCTTREE_NODE* node, unsigned char byte)
{
    std::vector<const void*> tables;
    std::function<void(const c_OCTTREE_NODE*)> walk = [&](const c_OCTTREE_NODE* n)
    {
        if (n->leafList)
            for (c_ENTITY* e : *n->leafList)
            {
                c_MESH* m = e->Mesh;
                for (float* t : {m->VertexesTab, m->ColorsTab, m->MappingsTab, m->NormalsTab})
                {
                    // Only the bytes the mesh uses are filled, so neighbouring blocks of the
                    // allocator stay untouched.
                    std::memset(t, byte, 16 * size_t(m->NumOfVertexes));
                    tables.push_back(t);
                }
                std::memset(m->FacesTab, byte, 4 * size_t(m->NumOfFaces));
                tables.push_back(m->FacesTab);
            }
        for (const c_OCTTREE_NODE* c : n->child)
            if (c)
                walk(c);
    };
    walk(node);
    return tables;
}

// Restores the pre-settings a test changed, however it ends.
struct s_PRESETTINGS_GUARD
{
    // Copied when the guard is created, so it must be declared before the first change to the
    // settings. The destructor also runs when a failed ASSERT leaves the test early.
    c_VANTEL_PRESETTINGS saved = vantelPreSettings;
    ~s_PRESETTINGS_GUARD() { vantelPreSettings = saved; }
};
} // namespace

// The mesh tables are not cleared before the file fills them: a level loaded over memory that held
// other bytes reads the same, byte for byte, as one loaded first. On the NVIDIA type the AGP blocks
// and temporary buffers are first fit, so the second load lands on exactly the poisoned tables;
// the heap of the generic type gives back what it likes. Small leaves have face tables in the
// temporary buffers (below 2 KB), large ones on the heap.
TEST_F(OcttreeTest, TablesReadTheSameOverMemoryThatHeldOtherBytes)
{
    struct s_ROW
    {
        const char* name;
        int rendererType;
        // A mesh of 64 triangles needs 64 * 3 * 4 = 768 bytes of indices, below the 2 KB limit,
        // while one of 512 needs 6144.
        int leafTriangles;
    };
    const s_ROW rows[] = {
        {"generic, heap tables", HW_TYPE_GENERIC, 512},
        {"NVIDIA, AGP blocks and temporary face tables", HW_TYPE_NVIDIA, 64},
        {"NVIDIA, AGP blocks and heap face tables", HW_TYPE_NVIDIA, 512},
    };
    s_PRESETTINGS_GUARD guard;
    for (const s_ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        vantelPreSettings.rendererType = row.rendererType;
        vantelPreSettings.nvVertexArrayRange = 1;
        // The manager was built on the old engine, so it goes before that engine is replaced.
        // Afterwards services must be pointed at the new manager and LevelDirectory set again,
        // because the fixture's constructor did both setups for the old objects only.
        manager.reset();
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        manager = std::make_unique<c_MATERIALS_MENAGER>(engine.get());
        services.manager = manager.get();
        std::strcpy(engine->LevelDirectory, "lvl/");

        levelgen::s_OCTREE_LEVEL spec;
        spec.level = "lvl/room";
        spec.leafTriangles = row.leafTriangles;
        levelgen::WriteOctreeLevel(dir.Path(), spec);
        const std::string bytes = ReadFileBytes(dir.File("data/scenes/lvl/room.oct"));
        auto first = Load(bytes);
        // The snapshot has to be taken before Poison destroys the contents, and the tree released
        // after it so that the next load can get the same memory.
        const std::vector<std::string> expected = MeshBytes(first.get());
        ASSERT_GT(expected.size(), 2u);
        const std::vector<const void*> poisoned = Poison(first.get(), 0xA5);
        first.reset();

        auto second = Load(bytes);
        // This second filling does two jobs: it returns the addresses to compare with the first
        // load, and it overwrites the good data just loaded, so that the third load again starts
        // from foreign bytes.
        const std::vector<const void*> reused = Poison(second.get(), 0xA5);
        if (row.rendererType == HW_TYPE_NVIDIA)
        {
            EXPECT_EQ(poisoned, reused) << "the second load took the same tables";
        }
        second.reset();
        second = Load(bytes); // over the poisoned tables once more, now compared
        const std::vector<std::string> got = MeshBytes(second.get());
        ASSERT_EQ(expected.size(), got.size());
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both binary
        // strings.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(expected[i] == got[i]) << "mesh " << i << " differs";
    }
    // The engine goes after its manager, and before `guard` restores the settings at the end of
    // the scope.
    manager.reset();
    engine.reset();
}

// The path adds up to 12 + 21 + 1004 = 1037 characters. The octree itself still lies in lvl/; only
// the material lookup uses the changed LevelDirectory, and the length must be refused with the
// whole path in the message.
TEST_F(OcttreeTest, MaterialPathsAreBounded)
{
    s_MESH_SPEC m;
    m.material = std::string(1000, 'n') + ".mat";
    std::memset(engine->LevelDirectory, 0, sizeof engine->LevelDirectory);
    std::strcpy(engine->LevelDirectory, (std::string(20, 'd') + "/").c_str());
    EXPECT_FATAL(Load(LeafFile({m})),
                 "Path too long [data/scenes/" + std::string(20, 'd') + "/" + m.material + "] !");
}

// Uses the count from a view of the whole room as the measure for the narrower views. The pool is
// cleared before each further traversal so that entries of the previous view are not counted
// again.
TEST_F(OcttreeTest, TraversalQueuesOnlyVisibleLeavesAndHiddenNodesHideSubtrees)
{
    levelgen::s_OCTREE_LEVEL spec;
    spec.level = "lvl/room";
    spec.leafTriangles = 64;
    levelgen::WriteOctreeLevel(dir.Path(), spec);
    auto root = Load(ReadFileBytes(dir.File("data/scenes/lvl/room.oct")));

    LookAt(c_VECTOR(0, 0, 200, 1), c_VECTOR(0, 0, 0, 1)); // the whole room from high above
    root->Traverse();
    const size_t all = services.pool.size();
    EXPECT_GT(all, 8u);
    for (const auto& e : services.pool)
        EXPECT_EQ(1, e.alreadyVisible);

    services.pool.clear();
    LookAt(c_VECTOR(-20, -20, 3, 1), c_VECTOR(-40, -40, 3, 1)); // a corner, looking out of the room
    root->Traverse();
    EXPECT_GT(services.pool.size(), 0u);
    // Looking outwards from near a corner must still queue something, but less than half of the
    // room.
    EXPECT_LT(services.pool.size(), all / 2);

    services.pool.clear();
    LookAt(c_VECTOR(0, 0, 500, 1), c_VECTOR(0, 0, 1000, 1)); // looking away
    root->Traverse();
    EXPECT_EQ(0u, services.pool.size());
}
