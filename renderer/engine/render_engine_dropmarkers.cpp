// Drop markers: marks projected straight down (along -z) onto the scene below a point, built into
// a generated entity whenever the marker changed. No fade and no end time.
#include "renderer/engine/render_engine.h"

c_DROPMARKER* c_RENDER_ENGINE::AllocDropMarker()
{
    return dropMarkerAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnDropMarker(c_DROPMARKER* marker)
{
    SpawnChecked(dropMarkerAllocator, dropMarkersContainer, marker);
}

void c_RENDER_ENGINE::UnspawnDropMarker(c_DROPMARKER* marker)
{
    UnspawnChecked(dropMarkersContainer, marker);
}

void c_RENDER_ENGINE::FreeDropMarker(c_DROPMARKER* marker)
{
    // The order is check, unspawn, free: the marker must be out of the container before its record
    // can be handed out again.
    CheckRemovable(dropMarkerAllocator, marker);
    UnspawnDropMarker(marker);
    dropMarkerAllocator->Free(marker);
}

int c_RENDER_ENGINE::FreeDropMarkerExist()
{
    return dropMarkerAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllDropMarkers()
{
    // Going through FreeDropMarker gives each marker the same checks and cleanup as a single
    // removal.
    RemoveAllSpawned(dropMarkersContainer, [this](c_DROPMARKER* m) { FreeDropMarker(m); });
}

void c_RENDER_ENGINE::UpdateDropMarkers()
{
    if (dropMarkersContainer->Count() == 0)
        return;
    // A direction, hence w = 0. It stands in for the surface normal that a decal would pass.
    static const c_VECTOR down(0.0f, 0.0f, -1.0f, 0.0f);
    c_TESSELATOR_BUFFERS& buffers = dropMarkersContainer->Buffers();
    dropMarkersContainer->ForEachSpawned(
        [&](c_DROPMARKER* marker, c_GENERATED_EXTRA& extra)
        {
            // An unchanged marker keeps the entity of its last build. Whoever changes its
            // position, size, material or alpha must therefore set UpdateFlag, or the change won't
            // show.
            if (!marker->UpdateFlag)
                return;
            int n = 0;
            TesselateSurface(&marker->Position, &down, marker->Size, &buffers.Normal, buffers.Mappings,
                             buffers.Positions, &n, ZV_TESSELATOR_CAPACITY);
            BuildMarkEntity(&extra.Generated, buffers, n, marker->Material, marker->Factor);
            // BuildMarkEntity deletes the entity when no surface lies below, so the slot has to be
            // tested again here.
            if (extra.Generated)
                extra.Generated->AlphaFactor = marker->AlphaFactor;
        });
    dropMarkersContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::CollectDropMarkers()
{
    dropMarkersContainer->ForEachSpawned(
        [this](c_DROPMARKER*, c_GENERATED_EXTRA& extra)
        {
            if (extra.Generated)
                services->PoolAdd(extra.Generated, 1, 0);
        });
}
