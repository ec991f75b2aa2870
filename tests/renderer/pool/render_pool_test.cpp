// The render pool without GL: its maps, Add's filters per render stage, the sort order of solid
// and blended entries, the light choice (reach of each light type, nearest lights, directional
// priority) and the entry loops' pass grouping by state key.
#include "pool_fixture.h"
#include "renderer/pool/pass_batch.h"

TEST_F(PoolTest, MapsAreLoadedPrivateAndReleasedAtTeardown)
{
    ASSERT_NE(nullptr, pool->RadialMap);
    ASSERT_NE(nullptr, pool->RadialCubeMap);
    EXPECT_STREQ("EngineStuff/qmRange256.png", pool->RangeMap->baseName);
    EXPECT_EQ(1, pool->RangeMap->doNotShare);
    EXPECT_EQ(pool->RangeMap, engine->RangeMap);
    // The count matches the three maps checked above. The engine's RangeMap is the pool's own
    // pointer, so it adds no fourth texture.
    EXPECT_EQ(3, services.liveTextures);
}

// Add turns entities away in two ways: a null entity or one without a mesh is skipped silently,
// while an entity or mesh still marked as changed is fatal. The render stage then decides which
// material answers matter.
TEST_F(PoolTest, AddFiltersByMeshEntityAndStage)
{
    TestMaterial* m = Material("m");
    c_ENTITY* e = Entity(m, 5, 0, 0);
    pool->Add(nullptr, 0);
    c_ENTITY noMesh;
    noMesh.Mesh = nullptr;
    pool->Add(&noMesh, 0);
    EXPECT_EQ(0, pool->GetEntryCount());

    // Each flag goes back to 0 after its check, so the mesh check is reached with a clean entity
    // and the table below does not stop on either fatal.
    e->UpdateFlag = 1;
    EXPECT_FATAL(pool->Add(e, 0), "Passed not updated entity to renderpool !");
    e->UpdateFlag = 0;
    e->Mesh->UpdateFlag = 1;
    EXPECT_FATAL(pool->Add(e, 0), "Passed not updated mesh to renderpool !");
    e->Mesh->UpdateFlag = 0;

    // The solid stage asks for ViewPortRender and ignores a missing shadow wish. The blended stage
    // drops a solid entry even though its viewport flag is set. The shadow stage takes an entity
    // with ViewPortRender 0, but needs both CastShadow and a solid material.
    struct Case
    {
        int stage, viewPort, cast, solid;
        int queued;
    } cases[] = {
        {RENDER_STAGE_SOLID, 1, 1, 1, 1},          {RENDER_STAGE_SOLID, 0, 1, 1, 0},
        {RENDER_STAGE_BLENDED, 1, 0, 0, 1},        {RENDER_STAGE_SHADOW_BUFFERS, 0, 1, 1, 1},
        {RENDER_STAGE_SHADOW_BUFFERS, 1, 0, 1, 0}, {RENDER_STAGE_SHADOW_BUFFERS, 1, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Without the reset, entries of earlier cases would add up and the count could not be
        // compared with 0 or 1.
        pool->Reset();
        engine->RenderStage = c.stage;
        m->ViewPortRender = c.viewPort;
        m->CastShadow = c.cast;
        m->solid = c.solid;
        pool->Add(e, 0);
        EXPECT_EQ(c.queued, pool->GetEntryCount()) << "stage " << c.stage << " viewport " << c.viewPort;
        if (c.queued && c.stage == RENDER_STAGE_SHADOW_BUFFERS)
        {
            EXPECT_EQ(0, pool->GetEntry(0).ReceivesShadows);
        }
    }
    engine->RenderStage = 7;
    EXPECT_FATAL(pool->Add(e, 0), "Unknown renderstage !");
}

TEST_F(PoolTest, AddTestsTheWorldBoxUnlessAlreadyVisible)
{
    // The camera stands at the origin and looks along +x, so a cube at x = -5 fails the box test.
    // Passing alreadyVisible as 1 skips that test, and the same entity is queued.
    c_ENTITY* behind = Entity(Material("m"), -5, 0, 0);
    pool->Add(behind, 0);
    EXPECT_EQ(0, pool->GetEntryCount());
    pool->Add(behind, 1);
    ASSERT_EQ(1, pool->GetEntryCount());
    // The world box is the unit cube moved by the matrix: -5 - 0.5 = -5.5 and -5 + 0.5 = -4.5. It
    // is filled in even when the visibility test is skipped.
    EXPECT_NEAR(-5.5f, pool->GetEntry(0).BoxMin.x, 1e-3f);
    EXPECT_NEAR(-4.5f, pool->GetEntry(0).BoxMax.x, 1e-3f);
    EXPECT_EQ(-1.0f, pool->GetEntry(0).EyeDistance) << "solid entries have no distance";
}

TEST_F(PoolTest, DegeneratedMeshes)
{
    c_ENTITY* e = Entity(Material("m"), 5, 0, 0);
    // NumOfFaces counts indices, not triangles, so it must be a multiple of 3: 35 is fatal, while
    // 9 makes three triangles and passes.
    e->Mesh->NumOfFaces = 35;
    EXPECT_FATAL(pool->Add(e, 0), "Degenerated mesh !");
    e->Mesh->NumOfFaces = 9;
    pool->Add(e, 0);
    EXPECT_EQ(1, pool->GetEntryCount());
    // Without a face table (null, or no indices) the vertexes make the triangles: 8 is not 3n.
    e->Mesh->NumOfFaces = 0;
    EXPECT_FATAL(pool->Add(e, 0), "Degenerated mesh !");
}

TEST_F(PoolTest, TheEntryAfterTheLastIsFatalWithTheCount)
{
    c_ENTITY* e = Entity(Material("m"), 5, 0, 0);
    // The same entity can be queued again and again, because Add does not merge duplicates. That
    // fills the pool to its limit with a single mesh, and the next Add is fatal.
    for (int i = 0; i < c_RENDER_POOL::MAX_ENTRIES; ++i)
        pool->Add(e, 1);
    EXPECT_FATAL(pool->Add(e, 1), "Too many spawned entries in render pool [4096] !");
}

TEST_F(PoolTest, SolidFirstThenBlendedFarToNearByWholeUnits)
{
    TestMaterial* a = Material("a");
    TestMaterial* b = Material("b");
    // IsSolid needs an alpha factor of at least 1, so the items at x = 3 and x = 2 are solid and
    // take the first two places. The four with alpha 0.5 follow, which puts the first blended
    // entry at index 2.
    struct Item
    {
        TestMaterial* m;
        float x, alpha;
    } items[] = {{a, 4, 0.5f}, {b, 3, 1}, {a, 60000, 0.5f}, {a, 90000, 0.5f}, {a, 2, 1}, {b, 9, 0.5f}};
    for (const Item& it : items)
        pool->Add(Entity(it.m, it.x, 0, 0, it.alpha), 1);
    pool->Sort();
    ASSERT_EQ(6, pool->GetEntryCount());
    EXPECT_EQ(2, pool->GetFirstBlended());
    EXPECT_TRUE(pool->GetEntry(0).Solid && pool->GetEntry(1).Solid);
    // Grouped by material (equal pass counts: by address).
    EXPECT_EQ(std::min<c_MATERIAL_INTERFACE*>(a, b), pool->GetEntry(0).Material);
    // Squared distances of 8.1e9 and 3.6e9 lie beyond the int range and still order far first.
    const float order[] = {90000 - 0.5f, 60000 - 0.5f, 8.5f, 3.5f};
    // EyeDistance is the squared distance from the eye to the near side of the box, not to its
    // centre. The cube at x = 4 starts at 3.5 and gives 12.25. The tolerance grows with the
    // distance because neighbouring floats near 8.1e9 are 512 apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(order[i] * order[i], pool->GetEntry(2 + i).EyeDistance, order[i] * 0.01f) << i;
}

TEST_F(PoolTest, BlendedDistancesCompareByWholeUnits)
{
    TestMaterial* m = Material("m");
    // Zeroed entries count as blended, and with one shared material nothing but the distance can
    // tell them apart.
    c_POOL_ENTRY a{}, b{};
    a.Material = b.Material = m;
    // Both distances drop their fraction and become 10, so they tie. 11.1 becomes 11 and sorts
    // ahead as the farther one.
    a.EyeDistance = 10.2f;
    b.EyeDistance = 10.9f;
    EXPECT_EQ(0, CompareEntries(a, b));
    a.EyeDistance = 11.1f;
    EXPECT_LT(CompareEntries(a, b), 0) << "11.1 is drawn before 10.9";
    // Both values lie above the largest 32-bit int, 2147483647, so a plain conversion to int could
    // not order them. The positive result puts the nearer entry, a, after b.
    a.EyeDistance = 3e9f;
    b.EyeDistance = 5e9f;
    EXPECT_GT(CompareEntries(a, b), 0);
}

namespace
{
// Makes and spawns a light that the caller must release with FreeLight. The default range is large
// enough not to exclude a light in these scenes. UpdateFlag is cleared because
// UpdateLightingInformation is fatal for a light that still has it set.
c_LIGHT* Light(c_RENDER_ENGINE* engine, int type, float x, float y, float z, float range = 1e8f)
{
    c_LIGHT* l = engine->AllocLight();
    l->Type = type;
    l->Position = c_VECTOR(x, y, z, 1);
    l->Range = range;
    engine->SpawnLight(l);
    l->UpdateFlag = 0;
    return l;
}
} // namespace

TEST_F(PoolTest, FewLightsGoToEveryEntrySortedByAddress)
{
    TestMaterial* m = Material("m");
    m->LightAffected = 0;
    c_LIGHT* l[3] = {Light(engine.get(), LT_TYPE_OMNI, 100, 0, 0), Light(engine.get(), LT_TYPE_OMNI, 5, 0, 0),
                     Light(engine.get(), LT_TYPE_DIRECTIONAL, 0, 0, 0)};
    pool->Add(Entity(m, 5, 0, 0), 1);
    // Lights are assigned to entries already in the pool, so this call has to come after Add.
    pool->UpdateLightingInformation();
    const c_POOL_ENTRY& e = pool->GetEntry(0);
    ASSERT_EQ(3, e.LightCount) << "not light-affected, and still lit by all";
    std::sort(std::begin(l), std::end(l));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l[i], e.Lights[i]);
    for (c_LIGHT* light : l)
        engine->FreeLight(light);
}

TEST_F(PoolTest, ManyLightsChooseTheNearestThatReach)
{
    services.maxLights = 8;
    std::vector<c_LIGHT*> lights;
    // The row is spawned from far to near, x = 62 down to x = 5, so simply taking the first eight
    // lights would give the wrong set.
    for (int i = 0; i < 20; ++i) // at x = 5 + i * 3 along the axis; the entity's box spans 4.5..5.5
        lights.push_back(Light(engine.get(), LT_TYPE_OMNI, 5.0f + 3.0f * (19 - i), 0, 0));
    lights.push_back(Light(engine.get(), LT_TYPE_OMNI, 5, 0.2f, 0, 0.0f)); // inside the box, range 0
    // The box ends at x = 5.5, which is 0.5 away from this light and beyond its range of 0.1. The
    // light before it is inside the box at distance 0, so even a range of 0 reaches.
    lights.push_back(Light(engine.get(), LT_TYPE_OMNI, 6, 0, 0, 0.1f));    // out of its range
    pool->Add(Entity(Material("m"), 5, 0, 0), 1);
    pool->UpdateLightingInformation();
    const c_POOL_ENTRY& e = pool->GetEntry(0);
    ASSERT_EQ(8, e.LightCount);
    std::vector<c_LIGHT*> expected = {lights[20]};
    // Index 19 is at x = 5 and index 13 at x = 23. With the light inside the box they fill all
    // eight places, and index 12 at x = 26 is left out.
    for (int i = 19; i >= 13; --i) // the seven nearest of the row
        expected.push_back(lights[i]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, std::vector<c_LIGHT*>(e.Lights, e.Lights + 8));
    for (c_LIGHT* l : lights)
        engine->FreeLight(l);
}

TEST_F(PoolTest, DirectionalLightsComeFirstAndWarnAtTheLimit)
{
    services.maxLights = 4;
    // This capture hides the fixture's log of pass calls inside this test, and it has to exist
    // before the lights are assigned to catch the warning.
    LogCapture log;
    std::vector<c_LIGHT*> lights;
    for (int i = 0; i < 6; ++i)
        lights.push_back(Light(engine.get(), LT_TYPE_DIRECTIONAL, 0, 0, 0));
    pool->Add(Entity(Material("m"), 5, 0, 0), 1);
    pool->UpdateLightingInformation();
    EXPECT_EQ(1, log.CountContaining("Number of prioritized (global ambiet) lights exceed number of lights "
                                     "supported by HW (4) !"));
    const c_POOL_ENTRY& e = pool->GetEntry(0);
    ASSERT_EQ(4, e.LightCount);
    // With six directional lights and four places, the first four spawned are kept. Sorting by
    // address comes after that choice, so the expected list is cut first and sorted second.
    std::vector<c_LIGHT*> first(lights.begin(), lights.begin() + 4);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, std::vector<c_LIGHT*>(e.Lights, e.Lights + 4));
    for (c_LIGHT* l : lights)
        engine->FreeLight(l);
}

TEST_F(PoolTest, ReachOfSpotLights)
{
    pool->Add(Entity(Material("m"), 10, 0, 0), 1); // box 9.5..10.5 around (10, 0, 0)
    // Seen from the origin, the box lies 90 degrees off an axis along +y. A spot capped at 90
    // still touches it, so the angle runs from the axis to the edge of the cone, not across the
    // whole cone.
    struct Case
    {
        int type;
        float angle;
        c_VECTOR position, aim;
        bool reaches;
        const char* what;
    } cases[] = {
        {LT_TYPE_SPOT, 30, c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 0, 0, 1), true, "aimed at it"},
        {LT_TYPE_SPOT, 30, c_VECTOR(0, 0, 0, 1), c_VECTOR(-1, 0, 0, 1), false, "aimed away"},
        {LT_TYPE_SPOT, 10, c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 1, 0, 1), false, "aimed aside"},
        {LT_TYPE_SPOT, 120, c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 1, 0, 1), true,
         "120 acts as 90: the side touches"},
        {LT_TYPE_SPOT90, 5, c_VECTOR(0, 0, 0, 1), c_VECTOR(0, 1, 0, 1), true, "spot90 ignores its angle"},
        {LT_TYPE_SPOT, -5, c_VECTOR(0, 0, 0, 1), c_VECTOR(1, 0, 0, 1), true, "-5 acts as 0: on the axis"},
        {LT_TYPE_SPOT, -5, c_VECTOR(0, 3, 0, 1), c_VECTOR(1, 3, 0, 1), false, "0 degrees, off the axis"},
        {LT_TYPE_SPOT, 1, c_VECTOR(10, 0, 0, 1), c_VECTOR(0, 1, 0, 1), true, "inside the box's sphere"},
    };
    for (const Case& c : cases)
    {
        c_LIGHT* l = engine->AllocLight();
        l->Type = c.type;
        l->Angle = c.angle;
        l->Position = c.position;
        l->Direction = c.aim;
        l->Range = 1e8f;
        engine->SpawnLight(l);
        l->UpdateFlag = 0;
        pool->UpdateLightingInformation();
        // A negative reach means the light misses the entry. Index 0 is this case's light, because
        // each light is freed before the next one is spawned.
        EXPECT_EQ(c.reaches, pool->GetLightReach(0, pool->GetEntry(0)) >= 0.0f) << c.what;
        engine->FreeLight(l);
    }
}

TEST_F(PoolTest, NotUpdatedLightsAreFatal)
{
    c_LIGHT* l = Light(engine.get(), LT_TYPE_OMNI, 0, 0, 0);
    l->UpdateFlag = 1;
    pool->Add(Entity(Material("m"), 5, 0, 0), 1);
    EXPECT_FATAL(pool->UpdateLightingInformation(), "Passed not updated light to renderpool !");
    engine->FreeLight(l);
}

// Sort is not called, so the entries keep the order in which they were added. The batch ends the
// open pass and begins a new one when the key changes, and equal neighbours share one pass.
TEST_F(PoolTest, PassBatchGroupsEqualStateKeys)
{
    TestMaterial* a = Material("a");
    TestMaterial* b = Material("b");
    c_ENTITY* e[5] = {Entity(a, 5, 0, 0), Entity(a, 6, 0, 0), Entity(a, 7, 0, 0), Entity(a, 8, 0, 0, 0.5f),
                      Entity(b, 9, 0, 0)};
    for (c_ENTITY* x : e)
        pool->Add(x, 1);
    {
        auto begin = [&](const c_PASS_KEY& k)
        { k.Material->BeginPass(0, k.Factor, k.Alpha, k.HasColours, k.Opaque); };
        auto end = [&](const c_PASS_KEY& k) { k.Material->EndPass(0); };
        // The inner scope matters: the last pass is ended when the batch is destroyed, and the log
        // is compared only after that.
        c_PASS_BATCH<decltype(begin), decltype(end)> batch(begin, end);
        for (int i = 0; i < pool->GetEntryCount(); ++i)
        {
            batch.Open(c_PASS_KEY::Of(pool->GetEntry(i)));
            log.push_back("draw");
        }
    }
    // The first three entries share a key. The fourth has the same material but alpha 0.5, so its
    // key differs and material a is ended and begun again before b.
    const std::vector<std::string> expected = {"begin a0", "draw",   "draw",     "draw", "end a0", "begin a0",
                                               "draw",     "end a0", "begin b0", "draw", "end b0"};
    EXPECT_EQ(expected, log);
}

// A spawned entity's changed index table is checked by the per-frame refresh, before any draw.
TEST_F(PoolTest, RefreshedMeshesWithIndicesOutsideTheirVertexesAreFatal)
{
    c_ENTITY* e = Entity(Material("m"), 5, 0, 0);
    // UpdateEntities works on spawned entities, so the entity is spawned first. SetIndex then
    // marks the mesh as changed, which makes the refresh look at its indices again.
    engine->SpawnEntity(e);
    e->Mesh->SetIndex(4, 8); // one past the last of its 8 vertexes
    EXPECT_EQ(1, e->Mesh->UpdateFlag);
    EXPECT_FATAL(engine->UpdateEntities(),
                 "Mesh in [UpdateEntities] has vertex index [8] at [4] outside its [8] vertexes !");
    engine->UnspawnEntity(e);
}

// Which meshes the mesh drawing locks, per renderer type and memory place.
TEST(PoolArrays, LockingByRendererTypeAndPlace)
{
    // Generic and ATI types lock even with both flags set. For NVIDIA, RAM locks, VRAM locks when
    // the vram flag is 0, AGP locks when the var flag is 0, and external memory does not lock with
    // both flags off. The unknown type 4 gives -1.
    struct Case
    {
        int type, place, vram, var, locked;
    } cases[] = {
        {HW_TYPE_GENERIC, ALLOC_AGP, 1, 1, 1},
        {HW_TYPE_ATI, ALLOC_VRAM, 1, 1, 1},
        {HW_TYPE_NVIDIA, ALLOC_RAM, 1, 1, 1},
        {HW_TYPE_NVIDIA, ALLOC_VRAM, 0, 1, 1},
        {HW_TYPE_NVIDIA, ALLOC_VRAM, 1, 0, 0},
        {HW_TYPE_NVIDIA, ALLOC_AGP, 1, 0, 1},
        {HW_TYPE_NVIDIA, ALLOC_AGP, 0, 1, 0},
        {HW_TYPE_NVIDIA, ALLOC_EXTERNAL, 0, 0, 0},
        {4, ALLOC_RAM, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.locked, ArraysAreLocked(c.type, c.place, c.vram, c.var))
            << "type " << c.type << " place " << c.place << " vram " << c.vram << " var " << c.var;
}
