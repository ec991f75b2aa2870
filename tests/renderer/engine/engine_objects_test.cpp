// The engine's object operations over the real pools: exhaustion per kind, spawn / unspawn / free
// rules, teardown of what is still spawned, the leak checks, dummies, materials and the unfinished
// queries.
#include "engine_fixture.h"

#include "renderer/engine/light_exstyle.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <cstring>

namespace
{
// Runs records of the engine's object kinds through their life: allocated from a fixed pool,
// spawned into a container that the updates and collections walk, then unspawned and returned.
// Misuse such as null, foreign or already freed pointers must end in a fatal error with the right
// message, which the tests trap and compare. Teardown removes what is still spawned, but a light
// or entity that is allocated and not spawned counts as a leak and ends the process. That is why
// many tests finish by freeing their unspawned records.
struct KindCase
{
    const char* kind;
    int capacity;
    const char* message;
    std::function<void*(c_RENDER_ENGINE&)> alloc;
    std::function<void(c_RENDER_ENGINE&, void*)> release;
};

// The table hides the record types behind void pointers so that one loop can test them all. Each
// release function must cast back to the type its own alloc function returned.
std::vector<KindCase> KindCases()
{
    // Decals are taken straight from their allocator, because SpawnDecal removes the oldest decal
    // when the pool is full and so would never reach the exhaustion message.
    return {
        {"mesh", 10240, "No free entries left, cannot alloc more than [10240] meshes !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocMesh(0, 0, 0, 0, ALLOC_EXTERNAL); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeMesh(static_cast<c_MESH*>(p)); }},
        {"entity", 10240, "No free entries left, cannot alloc more than [10240] entities !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocEntity(); },
         [](c_RENDER_ENGINE& e, void* p) { e.DeleteEntity(static_cast<c_ENTITY*>(p), 0, 0); }},
        {"light", 512, "No free entries left, cannot alloc more than [512] lights !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocLight(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeLight(static_cast<c_LIGHT*>(p)); }},
        {"flare", 512, "No free entries left, cannot alloc more than [512] flares !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocFlare(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeFlare(static_cast<c_FLARE*>(p)); }},
        {"particle", 512, "No free entries left, cannot alloc more than [512] particles !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocParticle(1, 0); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeParticle(static_cast<c_PARTICLE*>(p)); }},
        {"drop marker", 64, "No free entries left, cannot alloc more than [64] DropMarkers !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocDropMarker(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeDropMarker(static_cast<c_DROPMARKER*>(p)); }},
        {"dummy", 128, "No free entries left, cannot alloc more than [128] dummies !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocDummy(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeDummy(static_cast<c_DUMMY*>(p)); }},
        {"projector", 8, "No free entries left, cannot alloc more than [8] Projectors !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocProjector(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeProjector(static_cast<c_PROJECTOR*>(p)); }},
        {"shadow emitter", 8, "No free entries left, cannot alloc more than [8] ShadowEmiters !",
         [](c_RENDER_ENGINE& e) -> void* { return e.AllocShadowEmiter(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeShadowEmiter(static_cast<c_SHADOW_EMITER*>(p)); }},
        {"decal", 128, "No free entries left, cannot alloc more than [128] decals !",
         [](c_RENDER_ENGINE& e) -> void* { return e.decalAllocator->Alloc(); },
         [](c_RENDER_ENGINE& e, void* p) { e.FreeDecal(static_cast<c_DECAL*>(p)); }},
    };
}
} // namespace

TEST_F(EngineTest, EveryKindFailsWithItsOwnMessageOnceItsPoolIsExhausted)
{
    for (const KindCase& k : KindCases())
    {
        SCOPED_TRACE(k.kind);
        std::vector<void*> records;
        // Fills the pool to its exact capacity, so the very next allocation has to fail. A
        // capacity that is too high or too low in the table shows up here.
        for (int i = 0; i < k.capacity; ++i)
            records.push_back(k.alloc(*engine));
        EXPECT_FATAL(k.alloc(*engine), k.message);
        // The freed slot in the middle is the one handed out next.
        void* middle = records[3];
        k.release(*engine, middle);
        EXPECT_EQ(middle, k.alloc(*engine));
        // The slot that was freed and handed out again is still listed once in the records, so
        // this loop frees each slot exactly once.
        for (void* p : records)
            k.release(*engine, p);
    }
}

TEST_F(EngineTest, SpawnNeedsARecordThatIsAllocatedNow)
{
    c_LIGHT* light = engine->AllocLight();
    // A light on the stack, whose address lies outside the engine's pool.
    c_LIGHT stray;
    EXPECT_FATAL(engine->SpawnLight(nullptr), "Cannot spawn NULL light !");
    EXPECT_FATAL(engine->SpawnLight(&stray), "Cannot spawn light not allocated by engine !");
    // This address lies inside the pool, but only one light was ever allocated. The check must
    // therefore look at whether the slot is in use and not just at the address range.
    EXPECT_FATAL(engine->SpawnLight(engine->lightAllocator->Element(100)),
                 "Cannot spawn light not allocated by engine !"); // never allocated
    engine->FreeLight(light);
    EXPECT_FATAL(engine->SpawnLight(light), "Cannot spawn light not allocated by engine !"); // freed
    EXPECT_EQ(0, engine->GetLightsCount());
    EXPECT_FATAL(engine->UnspawnLight(nullptr), "Cannot unspawn NULL light !");
    EXPECT_FATAL(engine->FreeLight(nullptr), "Cannot remove NULL light !");
    EXPECT_FATAL(engine->FreeLight(&stray), "Cannot remove light not allocated by engine !");
    // A freed record gets another message than a stray one: it belongs to the pool but is no
    // longer in use.
    EXPECT_FATAL(engine->FreeLight(light), "This light is already free !");

    c_ENTITY* entity = engine->AllocEntity();
    // The pointer is a live engine record, but of another kind. Each kind must test against its
    // own pool, or an entity would be treated as a flare.
    EXPECT_FATAL(engine->SpawnFlare(reinterpret_cast<c_FLARE*>(entity)),
                 "Cannot spawn flare not allocated by engine !");
    EXPECT_FATAL(engine->DeleteEntity(reinterpret_cast<c_ENTITY*>(light), 0, 0),
                 "Cannot remove entity not allocated by engine !");
    // Never spawned, so teardown would report it as a leak if it were left.
    engine->DeleteEntity(entity, 0, 0);
}

TEST_F(EngineTest, FreeingASpawnedRecordUnspawnsItFirst)
{
    c_FLARE* a = engine->AllocFlare();
    c_FLARE* b = engine->AllocFlare();
    engine->SpawnFlare(a);
    engine->SpawnFlare(b);
    // Spawning a record twice adds no second entry: three calls leave a count of 2. A double entry
    // would survive the single unspawn below and point at a freed record.
    engine->SpawnFlare(a);
    EXPECT_EQ(2, engine->flaresContainer->Count());
    engine->FreeFlare(a);
    EXPECT_EQ(1, engine->flaresContainer->Count());
    EXPECT_EQ(b, engine->flaresContainer->GetNth(0));
    engine->UnspawnFlare(a); // a freed record is simply not spawned
    engine->FreeFlare(b);
}

TEST_F(EngineTest, TeardownRemovesWhatIsSpawnedOfEveryKindAndEveryMesh)
{
    LogCapture log;
    // Taken with the engine already built, so it includes the block the engine holds for its
    // vertex memory. That is why the last comparison adds 1 to the count left after teardown.
    const size_t heapBefore = zvHeapBlocks();
    c_ENTITY* entity = engine->AllocEntity();
    entity->Mesh = engine->AllocMesh(3, 3, 1, 1, ALLOC_RAM);
    engine->SpawnEntity(entity);
    c_ENTITY* owning = engine->AllocEntity();
    // This mesh comes from the heap and not from the mesh pool. The ownership flag makes the
    // entity delete it, so teardown must not try to free it through the pool.
    owning->Mesh = new c_MESH;
    owning->OwnsMesh = 1;
    engine->SpawnEntity(owning);
    // Unlike a light or an entity, a mesh that nothing refers to is removed at teardown without a
    // warning.
    engine->AllocMesh(100, 0, 0, 0, ALLOC_AGP); // allocated, never attached
    engine->SpawnLight(engine->AllocLight());
    c_FLARE* flare = engine->AllocFlare();
    flare->Size = 1;
    engine->SpawnFlare(flare);
    c_PARTICLE* particle = engine->AllocParticle(5, 1);
    engine->SpawnParticle(particle);
    engine->SpawnDummy(engine->AllocDummy());
    engine->SpawnDropMarker(engine->AllocDropMarker());
    const c_VECTOR at(0, 0, 0, 1), up(0, 0, 1, 0);
    // The size of zero keeps the decal away from the unfinished tesselator, and its end at 100
    // keeps it spawned through Frame(10), so teardown has a decal to remove.
    engine->SpawnDecal(&at, &up, 0.0f, 0, 0, 100);
    c_PROJECTOR* projector = engine->AllocProjector();
    projector->SetBaseName(0, "spot.png");
    engine->SpawnProjector(projector);
    engine->SpawnShadowEmiter(engine->AllocShadowEmiter());
    Frame(10); // builds generated entities and meshes for flares and particles
    engine->UpdateProjectorTextures();
    engine->UpdateShadowTextures();
    // One is the projector's picture and the other the emitter's shadow buffer.
    EXPECT_EQ(2, services.liveTextures);
    EXPECT_GT(zvHeapBlocks(), heapBefore);

    // Destroyed here rather than by the fixture, so that the results of teardown can be checked.
    // The fixture's own reset then finds an empty pointer and does nothing.
    engine.reset();
    EXPECT_EQ(0, log.CountContaining("WARNING::"));
    EXPECT_EQ(0, services.liveTextures);
    EXPECT_EQ(heapBefore, zvHeapBlocks() + 1); // the vertex memory's own area is gone too
}

TEST(EngineTeardownDeathTest, AnAllocatedButNeverSpawnedLightIsALeak)
{
    // The engine is destroyed at the end of the block, and its leak check ends the child process.
    // A death test matches only what reaches stderr, so the log is echoed there for the warning to
    // be seen. The pattern between the two messages also accepts line breaks, because they may
    // stand on different lines.
    EXPECT_DEATH(
        {
            EchoLogToStderr();
            FakeServices services;
            c_RENDER_ENGINE engine(&services);
            engine.AllocLight();
        },
        "WARNING::c_LIGHT_ALLOCATOR -- some entries \\[1\\] are still allocated, forced to remove !"
        "(.|\n)*!::POSSIBLE MEM LEACK::!");
    // An entity leaks in the same way. The log is not echoed this time, so only the final message
    // is expected.
    EXPECT_DEATH(
        {
            FakeServices services;
            c_RENDER_ENGINE engine(&services);
            engine.AllocEntity();
        },
        "!::POSSIBLE MEM LEACK::!");
}

TEST_F(EngineTest, DummyLookupsFindSpawnedDummiesAndWarnOnDuplicates)
{
    LogCapture log;
    c_DUMMY* d[4];
    const char* names[] = {"Box01", "Target", "Box01", "Box01"};
    for (int i = 0; i < 4; ++i)
    {
        d[i] = engine->AllocDummy();
        d[i]->SetName(names[i]);
        d[i]->ID = 10 + i;
    }
    // Gives the last dummy the ID of "Target", so 11 becomes a duplicate once both are spawned.
    d[3]->ID = 11;
    for (int i = 0; i < 3; ++i)
        engine->SpawnDummy(d[i]);
    // With three spawned, "Box01" occurs twice. The first one spawned is returned, and the search
    // goes on to the end of the list to warn about the other.
    EXPECT_EQ(d[0], engine->FindDummyByName("Box01"));
    EXPECT_EQ(
        1, log.CountContaining("WARNING::c_DUMMYS_CONTAINER::FindByName -- duplicated name found [Box01] !"));
    engine->SpawnDummy(d[3]);
    // Cleared so that the earlier warning is not counted again: three dummies of this name now
    // give two warnings, one for each extra match.
    log.Clear();
    EXPECT_EQ(d[0], engine->FindDummyByName("Box01"));
    EXPECT_EQ(2, log.CountContaining("duplicated name found [Box01]"));
    EXPECT_EQ(nullptr, engine->FindDummyByName("box01")); // case counts
    EXPECT_EQ(d[1], engine->FindDummyByID(11));
    EXPECT_TRUE(log.Has("WARNING::c_DUMMYS_CONTAINER::FindByID -- duplicated ID found [11] !"));
    engine->UnspawnDummy(d[2]);
    EXPECT_EQ(nullptr, engine->FindDummyByID(12)); // allocated, not spawned
    // No longer spawned, so it has to be freed here; the other three are left to teardown.
    engine->FreeDummy(d[2]);
}

TEST_F(EngineTest, UpdateFlagsOfAKindSurviveUntilItsOwnUpdate)
{
    c_DUMMY* dummy = engine->AllocDummy();
    engine->SpawnDummy(dummy);
    c_LIGHT* light = engine->AllocLight();
    engine->SpawnLight(light);
    // A spawned record starts with its flag set. If this update also cleared the flags of lights,
    // UpdateLights would take the new light for unchanged and skip it.
    engine->UpdateDummies();
    EXPECT_EQ(0, dummy->UpdateFlag);
    EXPECT_EQ(1, light->UpdateFlag);
    engine->UpdateLights();
    EXPECT_EQ(0, light->UpdateFlag);
}

TEST_F(EngineTest, EntitiesAreCollectedAndTheirMeshesRefreshed)
{
    c_ENTITY* entity = engine->AllocEntity();
    c_MESH* mesh = engine->AllocMesh(3, 0, 0, 0, ALLOC_RAM);
    mesh->SetVertex(0, 0, 0, 0, 1);
    mesh->SetVertex(1, 1, 2, 3, 1);
    mesh->SetVertex(2, 0, 1, 0, 1);
    entity->Mesh = mesh;
    engine->SpawnEntity(entity);
    engine->UpdateEntities();
    // The highest z among the vertices is 3, plus the margin of 0.0005 around the box.
    EXPECT_FLOAT_EQ(3.0005f, mesh->BBoxMax.z);
    EXPECT_EQ(1, mesh->Opaque);
    EXPECT_EQ(0, mesh->UpdateFlag);
    EXPECT_EQ(0, entity->UpdateFlag);
    engine->CollectEntities();
    ASSERT_EQ(1u, services.pool.size());
    EXPECT_EQ(entity, services.pool[0].entity);
    EXPECT_EQ(0, services.pool[0].alreadyVisible);

    engine->FreeMesh(mesh); // detaches it from every entity
    EXPECT_EQ(nullptr, entity->Mesh);
    // The flag is raised again so that the next update notices the missing mesh.
    EXPECT_EQ(1, entity->UpdateFlag);
    // Asks for the mesh to be freed too, although it is gone already: an entity without a mesh is
    // accepted.
    engine->DeleteEntity(entity, 0, 1);
}

TEST_F(EngineTest, DeleteEntityReleasesItsMaterialAndMeshButNeverAMeshItOwns)
{
    c_ENTITY* entity = engine->AllocEntity();
    entity->Material = engine->LoadMaterial("a.mat", 0);
    entity->Mesh = engine->AllocMesh(3, 0, 0, 0, ALLOC_RAM);
    engine->SpawnEntity(entity);
    // The second argument releases the material and the third frees the mesh. The handle is 1
    // because it is the first one the fake services gave out.
    engine->DeleteEntity(entity, 1, 1);
    EXPECT_EQ(1, services.releases[1]);
    EXPECT_EQ(0, engine->meshAllocator->AllocatedCount());
    EXPECT_EQ(0, engine->entitiesContainer->Count());

    c_ENTITY* owning = engine->AllocEntity();
    owning->Mesh = new c_MESH;
    owning->OwnsMesh = 1;
    engine->DeleteEntity(owning, 0, 1); // the owned mesh is deleted with the entity, not freed
    EXPECT_EQ(0, engine->entityAllocator->AllocatedCount());

    c_ENTITY* foreign = engine->AllocEntity();
    // A mesh on the stack that the entity does not own, so the request to free it must be refused.
    c_MESH stray;
    foreign->Mesh = &stray;
    engine->SpawnEntity(foreign);
    EXPECT_FATAL(engine->DeleteEntity(foreign, 0, 1), "Cannot remove mesh not allocated by engine !");
    EXPECT_EQ(1, engine->entitiesContainer->Count()); // checked before anything changed
    // The refused call left the entity spawned and still pointing at the stack mesh. Without
    // clearing the pointer the second delete would be refused as well.
    foreign->Mesh = nullptr;
    engine->DeleteEntity(foreign, 0, 1);
}

TEST_F(EngineTest, MaterialHandlesAreLookedUp)
{
    const unsigned handle = engine->LoadMaterial("a.mat", 0);
    EXPECT_EQ(services.materials[handle], engine->GetMaterialInterface(handle));
    EXPECT_FATAL(engine->GetMaterialInterface(0), "");
    // Only one material was loaded, as handle 1, so 8 was never given out.
    EXPECT_FATAL(engine->GetMaterialInterface(handle + 7), "");
    EXPECT_FATAL(engine->ReleaseMaterial(0), "");
    EXPECT_FATAL(engine->ReleaseMaterial(handle + 7), "");
    engine->ReleaseMaterial(handle);
    EXPECT_EQ(1, services.releases[handle]);
    engine->DeleteMaterial("known.mat");
    EXPECT_FATAL(engine->DeleteMaterial("other.mat"), "");
}

TEST_F(EngineTest, UnfinishedQueriesStopTheRun)
{
    // The direction of length 2 is there to fail the unit length check; the other one passes it
    // and reaches the unfinished part.
    c_VECTOR origin(0, 0, 0, 1), longDir(0, 0, 2, 0), unit(0, 0, 1, 0);
    float a, b, c, d;
    EXPECT_FATAL(engine->CastRay(&origin, &longDir, 1, &a, &b, &c, &d), "Degenerated ray !");
    EXPECT_FATAL(engine->CastRay(&origin, &unit, 1, &a, &b, &c, &d), "!::TODO::!");
    EXPECT_FATAL(engine->DetectColision(nullptr, &origin, 1, &a), "!::TODO::!");
    EXPECT_FATAL(engine->FindPath(nullptr, &origin), "!::TODO::!");
    EXPECT_FATAL(engine->FreeCDetInfo(nullptr), "Cannot remove NULL detcol !");
    c_CDETINFO info;
    EXPECT_FATAL(engine->FreeCDetInfo(&info), "Cannot remove detcol not allocated by engine !");
    c_PATHDEF path;
    EXPECT_FATAL(engine->FreePathSpline(&path), "Cannot remove path not allocated by engine !");
    // Starts at a value other than zero, so the 0 expected below proves that the call wrote it.
    int count = 5;
    c_VECTOR n, m[4], p[4];
    // A size of zero returns early with no vertices, before the unfinished part. Marks that are
    // too small to draw depend on this.
    engine->TesselateSurface(&origin, &unit, 0.0f, &n, m, p, &count, 4);
    EXPECT_EQ(0, count);
    EXPECT_FATAL(engine->TesselateSurface(&origin, &unit, 1.0f, &n, m, p, &count, 4), "!::TODO::!");
    EXPECT_FATAL(engine->TesselateSurface(&origin, &longDir, 1.0f, &n, m, p, &count, 4), "Degenerated ray !");
    // The same call passed with room for 4 vertices. Room for 3 is refused even at size zero, so
    // the capacity is checked before the early return.
    EXPECT_FATAL(engine->TesselateSurface(&origin, &unit, 0.0f, &n, m, p, &count, 3), "");
}

TEST_F(EngineTest, QueryRecordsReturnEachBufferToTheAllocatorItCameFrom)
{
    const size_t heapBefore = zvHeapBlocks();
    c_CDETINFO* own = engine->detColAllocator->Alloc();
    // This flag decides where the buffers go back: to the heap when set, otherwise to the engine's
    // vertex memory. With the wrong value a buffer would be handed to an allocator that does not
    // know it.
    own->OwnAllocated = 1;
    own->Buffer1 = ZV_MALLOC(64);
    own->Buffer2 = ZV_MALLOC(64);
    c_CDETINFO* pooled = engine->detColAllocator->Alloc();
    // A buffer this small comes out of the area the vertex memory already holds, so it adds no
    // heap block. The 4096 bytes of the path get a block of their own.
    pooled->Buffer1 = engine->VertexAlloc(64, ALLOC_RAM);
    // Kept because the record is about to be freed and must not be read afterwards.
    void* pooledBuffer = pooled->Buffer1;
    c_PATHDEF* path = engine->pathAllocator->Alloc();
    path->Buffer = engine->VertexAlloc(4096, ALLOC_RAM);
    engine->FreeCDetInfo(own);
    EXPECT_EQ(heapBefore + 1, zvHeapBlocks()); // the path's large buffer is on the heap
    engine->FreeCDetInfo(pooled);
    char expected[96];
    // The message contains the address, so the expected text is formatted from the same pointer.
    std::snprintf(expected, sizeof expected, "Cannot free invalid pointer in VertexAllocator [%p] !",
                  pooledBuffer);
    EXPECT_FATAL(engine->VertexFree(pooledBuffer), expected); // it went back already
    engine->RemoveAllPaths(); // teardown frees allocated records of these kinds
    EXPECT_EQ(heapBefore, zvHeapBlocks());
    EXPECT_EQ(0, engine->pathAllocator->AllocatedCount());
}

TEST_F(EngineTest, ALightStyleStopsTheLoadAsUnfinished)
{
    TempDir dir;
    const std::string script =
        dir.Write("flicker.script", "// style\n{\n\t\"__TokenID__\" \"INT\" <\"-1\">\n}\n");
    c_LIGHT* light = engine->AllocLight();
    // The constructor stops with an exception, so no destructor runs for the object. A style that
    // had already been added to the list would stay there as a dangling pointer, which the count
    // of 0 below rules out.
    EXPECT_FATAL(c_LIGHT_EXSTYLE(engine.get(), light, script.c_str()), "!::TODO::!");
    EXPECT_FATAL(c_LIGHT_EXSTYLE(engine.get(), nullptr, script.c_str()), "");
    EXPECT_FATAL(c_LIGHT_EXSTYLE(nullptr, light, script.c_str()), "");
    EXPECT_EQ(0, engine->lightStylesContainer->Count());
    engine->lightStylesContainer->RemoveForLight(light); // an empty list: nothing happens
    EXPECT_FATAL(engine->lightStylesContainer->Add(nullptr), "");
    // The light was never spawned, and the failed loads did not take it over, so the test still
    // has to free it.
    engine->FreeLight(light);
}
