// Decals: spawned in one call (the oldest one makes room when the pool is full), freed once their
// end time has passed, and built each frame into a generated entity from the surface under them.
// The fade runs from 1 at StartTime down to 0 at EndTime.
#include "renderer/engine/render_engine.h"

#include <vector>

namespace
{
float DecalFade(const c_DECAL* decal, unsigned now)
{
    // Answering this case first keeps the unsigned subtraction below from wrapping when the decal
    // starts in the future.
    if (now <= decal->StartTime)
        return 1.0f;
    // A lifetime of zero or negative length would divide by zero or by a wrapped number, so such a
    // decal counts as faded out as soon as its start has passed.
    if (decal->EndTime <= decal->StartTime)
        return 0.0f;
    // With StartTime 1000, EndTime 3000 and now 1500 this gives 1 - 500 / 2000 = 0.75.
    const float f = 1.0f - static_cast<float>(now - decal->StartTime) /
                               static_cast<float>(decal->EndTime - decal->StartTime);
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}
} // namespace

// Writes n tesselated vertexes (a triangle list) into a slot's generated entity, or deletes the
// entity when the surface gave none. Shared by decals and drop markers.
void c_RENDER_ENGINE::BuildMarkEntity(c_ENTITY** slot, const c_TESSELATOR_BUFFERS& buffers, int n,
                                      unsigned material, float factor)
{
    // Deleting also nulls the slot, so the update and collect steps, which test it, skip this mark
    // until a later build fills it again.
    if (n <= 0)
    {
        DeleteGeneratedEntity(slot);
        return;
    }
    // No faces and no colours are asked for, as the vertexes already form a plain triangle list.
    // The mesh is replaced when n differs from the last build, so read the mesh pointer only after
    // this call.
    RefreshGeneratedEntity(slot, n, 0, 0);
    c_ENTITY* entity = *slot;
    c_MESH* mesh = entity->Mesh;
    entity->Matrix.Identity();
    entity->Material = material;
    entity->Factor = factor;
    // The surface has one normal for the whole mark, so each vertex gets the same one.
    const c_VECTOR& nrm = buffers.Normal;
    for (int i = 0; i < n; ++i)
    {
        const c_VECTOR& p = buffers.Positions[i];
        const c_VECTOR& m = buffers.Mappings[i];
        mesh->SetVertex(i, p.x, p.y, p.z, p.w);
        mesh->SetMapping(i, m.x, m.y, m.z, m.w);
        mesh->SetNormal(i, nrm.x, nrm.y, nrm.z, nrm.w);
    }
    mesh->RefreshOpacity();
    mesh->RefreshBBox(0);
}

c_DECAL* c_RENDER_ENGINE::SpawnDecal(const c_VECTOR* position, const c_VECTOR* normal, float size,
                                     unsigned material, unsigned startTime, unsigned endTime)
{
    // With a full pool the spawned decal with the smallest SpawnTime is given up. The strict
    // comparison keeps the first one met when several share a time.
    if (!decalAllocator->HasFree())
    {
        c_DECAL* oldest = nullptr;
        unsigned oldestTime = 0;
        decalsContainer->ForEachSpawned(
            [&](c_DECAL* d, c_DECAL_EXTRA& extra)
            {
                if (!oldest || extra.SpawnTime < oldestTime)
                {
                    oldest = d;
                    oldestTime = extra.SpawnTime;
                }
            });
        // The pool is full but no decal is spawned, so there is nothing to evict and the run ends.
        if (!oldest)
            ZV_FATAL_NOMSG();
        // Freed after the walk, because FreeDecal takes the decal out of the list that the walk
        // goes through.
        FreeDecal(oldest);
    }
    c_DECAL* decal = decalAllocator->Alloc();
    decal->Position = *position;
    decal->Normal = *normal;
    decal->Size = size;
    decal->Material = material;
    decal->StartTime = startTime;
    decal->EndTime = endTime;
    // Makes the next UpdateDecals build the geometry; until then the decal has no generated
    // entity.
    decal->UpdateFlag = 1;
    decalsContainer->Spawn(decal);
    return decal;
}

void c_DECAL_KIND::OnSpawn(c_RENDER_ENGINE* owner, c_DECAL&, c_DECAL_EXTRA& extra)
{
    // Eviction goes by the frame of the spawn call, not by StartTime, which the caller may set
    // ahead of the current time.
    extra.SpawnTime = owner->FrameTime;
    // RefreshGeneratedEntity allocates an entity only for a null slot, so the slot must start out
    // null.
    extra.Generated = nullptr;
}

void c_RENDER_ENGINE::UnspawnDecal(c_DECAL* decal)
{
    UnspawnChecked(decalsContainer, decal);
}

void c_RENDER_ENGINE::FreeDecal(c_DECAL* decal)
{
    // The check comes before the decal leaves the container, and the record returns to the pool
    // last.
    CheckRemovable(decalAllocator, decal);
    UnspawnDecal(decal);
    decalAllocator->Free(decal);
}

int c_RENDER_ENGINE::FreeDecalExist()
{
    return decalAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllDecals()
{
    RemoveAllSpawned(decalsContainer, [this](c_DECAL* d) { FreeDecal(d); });
}

void c_RENDER_ENGINE::UpdateDecals()
{
    if (decalsContainer->Count() == 0)
        return;
    // Expired decals are gathered first and freed afterwards, so the container does not change
    // during its own walk.
    std::vector<c_DECAL*> expired;
    decalsContainer->ForEachSpawned(
        [&](c_DECAL* d, c_DECAL_EXTRA&)
        {
            // The comparison is strict: a decal still exists in the frame where FrameTime equals
            // EndTime.
            if (d->EndTime < FrameTime)
                expired.push_back(d);
        });
    for (c_DECAL* d : expired)
        FreeDecal(d);

    // One set of buffers serves all decals in turn; BuildMarkEntity copies the result into the
    // mesh before the next decal overwrites it.
    c_TESSELATOR_BUFFERS& buffers = decalsContainer->Buffers();
    decalsContainer->ForEachSpawned(
        [&](c_DECAL* decal, c_DECAL_EXTRA& extra)
        {
            const float fade = DecalFade(decal, FrameTime);
            if (decal->UpdateFlag)
            {
                int n = 0;
                TesselateSurface(&decal->Position, &decal->Normal, decal->Size, &buffers.Normal,
                                 buffers.Mappings, buffers.Positions, &n, ZV_TESSELATOR_CAPACITY);
                BuildMarkEntity(&extra.Generated, buffers, n, decal->Material, decal->Factor);
            }
            decal->UpdateFlag = 1;
            decal->Fade = fade;
            // The fade is passed on even when the geometry was not rebuilt. A decal that found no
            // surface has no entity to receive it.
            if (extra.Generated)
            {
                extra.Generated->UpdateFlag = 1;
                extra.Generated->AlphaFactor = fade;
            }
        });
    decalsContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::CollectDecals()
{
    decalsContainer->ForEachSpawned(
        [this](c_DECAL*, c_DECAL_EXTRA& extra)
        {
            if (extra.Generated)
                services->PoolAdd(extra.Generated, 1, 0);
        });
}
