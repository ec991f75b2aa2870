// Decals and drop markers: spawning rules, expiry, the fade and the builders over the unfinished
// surface tesselator (marks of visible size stop the run).
#include "engine_fixture.h"

namespace
{
const c_VECTOR kAt(0, 0, 0, 1);
const c_VECTOR kUp(0, 0, 1, 0);
} // namespace

TEST_F(EngineTest, TheOldestDecalMakesRoomWhenThePoolIsFull)
{
    std::vector<c_DECAL*> decals;
    for (int i = 0; i < 128; ++i)
    {
        // Slot 5 is spawned at time 1000 and the others at 1010 + i, so the oldest is neither the
        // first nor the last record. A pool that simply recycled either end would fail here.
        engine->FrameTime = 1000 + (i == 5 ? 0 : 10 + i); // slot 5 is the oldest
        decals.push_back(engine->SpawnDecal(&kAt, &kUp, 0.0f, 7, 0, 100000));
    }
    EXPECT_EQ(128, engine->decalsContainer->Count());
    // A value the new decal must overwrite, which shows that a reused record does not keep its old
    // contents.
    decals[5]->Size = 0.25f;
    engine->FrameTime = 5000;
    c_DECAL* newest = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 9, 10, 20);
    EXPECT_EQ(decals[5], newest); // the freed slot is the one reused
    EXPECT_EQ(0.0001f, newest->Size);
    EXPECT_EQ(9u, newest->Material);
    EXPECT_EQ(20u, newest->EndTime);
    EXPECT_EQ(1, newest->UpdateFlag);
    EXPECT_EQ(128, engine->decalsContainer->Count());
    EXPECT_EQ(5000u, engine->decalsContainer->ExtraOf(newest).SpawnTime);
}

TEST_F(EngineTest, ExpiredDecalsAreFreedBeforeTheBuilderAndTheirSlotReused)
{
    c_DECAL* shortLived = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 0, 100);
    c_DECAL* longLived = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 0, 5000);
    // The end time is inclusive: a decal ending at 100 survives the update at 100 and goes at 101.
    Frame(100); // not yet past its end
    EXPECT_EQ(2, engine->decalsContainer->Count());
    Frame(101);
    EXPECT_EQ(1, engine->decalsContainer->Count());
    EXPECT_EQ(longLived, engine->decalsContainer->GetNth(0));
    EXPECT_EQ(shortLived, engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 0, 5000));
    EXPECT_EQ(nullptr, engine->decalsContainer->ExtraOf(longLived).Generated); // too small to draw
    engine->CollectDecals();
    EXPECT_TRUE(services.pool.empty());
}

TEST_F(EngineTest, DecalFadeRunsFromOneAtTheStartToZeroAtTheEnd)
{
    c_DECAL* decal = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 1000, 3000);
    c_DECAL* instant = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 1000, 1000);
    // The fade is the share of life left: from 1000 to 3000, time 1500 gives (3000 - 1500) / 2000
    // = 0.75. Before the start it stays at 1. The instant decal has a span of zero, so its fade
    // cannot come from a plain division.
    const struct
    {
        unsigned time;
        float fade, instantFade;
    } steps[] = {{500, 1, 1}, {1000, 1, 1}, {1500, 0.75f, 0}, {2000, 0.5f, 0}, {3000, 0, 0}};
    for (const auto& s : steps)
    {
        engine->FrameTime = s.time;
        engine->UpdateDecals();
        EXPECT_NEAR(s.fade, decal->Fade, 1e-5f) << s.time;
        // The instant decal ends at 1000, so the update at 1500 frees it and its record must not
        // be read after that.
        if (s.time <= 1000)
        {
            EXPECT_NEAR(s.instantFade, instant->Fade, 1e-5f) << s.time;
        }
        EXPECT_EQ(0, decal->UpdateFlag);
    }
    engine->FrameTime = 3001;
    engine->UpdateDecals();
    EXPECT_EQ(0, engine->decalsContainer->Count());
}

TEST_F(EngineTest, MarksOfVisibleSizeStopAtTheUnfinishedTesselator)
{
    c_DECAL* decal = engine->SpawnDecal(&kAt, &kUp, 0.0001f, 0, 0, 100);
    Frame(1);
    decal->Size = 1.0f; // without the update flag the surface is not asked again
    Frame(2);
    decal->UpdateFlag = 1;
    EXPECT_FATAL(Frame(3), "!::TODO::!");
    // Frame(3) was cut short with this decal still spawned, so it is freed to leave only the
    // marker for the frames below.
    engine->FreeDecal(decal);

    c_DROPMARKER* marker = engine->AllocDropMarker();
    marker->Size = 0.0f;
    engine->SpawnDropMarker(marker);
    Frame(4);
    EXPECT_EQ(nullptr, engine->dropMarkersContainer->ExtraOf(marker).Generated);
    EXPECT_EQ(0, marker->UpdateFlag);
    marker->Size = 1.0f;
    marker->UpdateFlag = 1;
    EXPECT_FATAL(Frame(5), "!::TODO::!");
    EXPECT_FATAL(engine->SpawnDropMarker(nullptr), "Cannot spawn NULL DropMarker !");
    EXPECT_FATAL(engine->FreeDecal(nullptr), "Cannot remove NULL decal !");
}

// The builder's entity, through the one helper the marks share: what a tesselated patch becomes.
TEST_F(EngineTest, MarkEntityIsBuiltFromTheTesselatedPatchAndDroppedForAnEmptyOne)
{
    c_TESSELATOR_BUFFERS buffers{};
    buffers.Normal = c_VECTOR(0, 0, 1, 0);
    for (int i = 0; i < 6; ++i)
    {
        buffers.Positions[i] = c_VECTOR(1.0f * i, 2, 0, 1);
        buffers.Mappings[i] = c_VECTOR(0.1f * i, 0, 0, 0);
    }
    c_ENTITY* slot = nullptr;
    engine->BuildMarkEntity(&slot, buffers, 6, 4, 0.5f);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(4u, slot->Material);
    EXPECT_EQ(0.5f, slot->Factor);
    c_MESH* mesh = slot->Mesh;
    EXPECT_EQ(6, mesh->NumOfVertexes);
    EXPECT_EQ(0, mesh->NumOfFaces);
    EXPECT_EQ(ALLOC_AGP, mesh->AllocPlace);
    // The largest x is 5, and the box is widened by a margin of 0.0005.
    EXPECT_FLOAT_EQ(5.0005f, mesh->BBoxMax.x);
    EXPECT_FLOAT_EQ(0.5f, mesh->GetMapping(5).x);
    engine->BuildMarkEntity(&slot, buffers, 6, 4, 0.5f);
    EXPECT_EQ(mesh, slot->Mesh); // same shape: kept
    engine->BuildMarkEntity(&slot, buffers, 3, 4, 0.5f);
    EXPECT_EQ(3, slot->Mesh->NumOfVertexes);
    engine->BuildMarkEntity(&slot, buffers, 0, 4, 0.5f);
    EXPECT_EQ(nullptr, slot);
    // Both counts at zero show that the entity and its replaced meshes went back to their pools.
    EXPECT_EQ(0, engine->entityAllocator->AllocatedCount());
    EXPECT_EQ(0, engine->meshAllocator->AllocatedCount());
}
