// Projectors and shadow emitters: the engine operations of the two kinds of capacity 8. Their
// textures are kept in render_engine_projector_textures.cpp.
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/pool/render_pool.h"

// ---- projectors ----

c_PROJECTOR* c_RENDER_ENGINE::AllocProjector()
{
    return projectorAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnProjector(c_PROJECTOR* projector)
{
    // The container also refuses a spawn when it is full, and it keeps a pointer to the record,
    // not a copy. The record must therefore stay allocated for as long as it is spawned.
    SpawnChecked(projectorAllocator, projectorContainer, projector);
}

void c_RENDER_ENGINE::UnspawnProjector(c_PROJECTOR* projector)
{
    UnspawnChecked(projectorContainer, projector);
}

void c_RENDER_ENGINE::FreeProjector(c_PROJECTOR* projector)
{
    // The check runs first, so a record it rejects is still spawned and unchanged. Unspawning must
    // come before the pool's Free, because the container holds a pointer into the pool and finds
    // its slot through the record's pool slot.
    CheckRemovable(projectorAllocator, projector);
    UnspawnProjector(projector);
    projectorAllocator->Free(projector);
}

int c_RENDER_ENGINE::FreeProjectorExist()
{
    return projectorAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllProjectors()
{
    // The callback frees each record, and freeing also unspawns it, so the container shrinks
    // during the walk. ForEachSpawned cannot be used here, since its callback must not unspawn.
    RemoveAllSpawned(projectorContainer, [this](c_PROJECTOR* p) { FreeProjector(p); });
}

// ---- shadow emitters ----

c_SHADOW_EMITER* c_RENDER_ENGINE::AllocShadowEmiter()
{
    return shadowAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnShadowEmiter(c_SHADOW_EMITER* emiter)
{
    SpawnChecked(shadowAllocator, shadowContainer, emiter);
}

void c_RENDER_ENGINE::UnspawnShadowEmiter(c_SHADOW_EMITER* emiter)
{
    UnspawnChecked(shadowContainer, emiter);
}

void c_RENDER_ENGINE::FreeShadowEmiter(c_SHADOW_EMITER* emiter)
{
    CheckRemovable(shadowAllocator, emiter);
    UnspawnShadowEmiter(emiter);
    shadowAllocator->Free(emiter);
}

int c_RENDER_ENGINE::FreeShadowEmiterExist()
{
    return shadowAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllShadowEmiters()
{
    RemoveAllSpawned(shadowContainer, [this](c_SHADOW_EMITER* e) { FreeShadowEmiter(e); });
}

// ---- projector passes (render stage 5) ----

void c_RENDER_ENGINE::UpdateProjectors()
{
    if (projectorContainer->Count() == 0)
        return;
    // Textures are brought up to date before the flags are cleared. In the other order, the update
    // flag that Spawn sets on a new record would be gone before the texture pass could see it.
    UpdateProjectorTextures();
    projectorContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::ApplyProjectors()
{
    c_RENDER_POOL* pool = Pool();
    for (int i = 0; i < projectorContainer->Count(); ++i)
    {
        c_PROJECTOR* p = projectorContainer->GetNth(i);
        c_TEXTURE_EXTRA& extra = projectorContainer->GetNthExtra(i);
        // The warned bit lives in the slot's extras, so the message appears once per spawn and not
        // once per frame. The container empties the extras when a record is unspawned. The
        // projector is still drawn below.
        if (p->BlendMode == 3 && !(extra.Warned & PROJECTOR_WARNED_MODE3))
        {
            extra.Warned |= PROJECTOR_WARNED_MODE3;
            ZV_LOG("WARNING::Projector blend mode 3 is not implemented, drawn as mode 1 !");
        }
        if (p->Type == PR_TYPE_OMNI)
            pool->ApplyCubeProjector(p, extra.Cube);
        else if (p->Type == PR_TYPE_SPOT)
            pool->Apply2DProjector(p, extra.Texture2D);
        else
            ZV_FATAL("Unsupported Projector type !");
    }
}

// The side parameter is unnamed because the six cube sides share one projection: 90 degrees at
// aspect 1 makes them meet edge to edge. MakePerspectiveMatrix ends the run unless 0 < Near < Far
// and, for a spot, Angle lies between 0 and 180 degrees.
void c_RENDER_ENGINE::GetProjectorProjection(c_MATRIX* out, const c_PROJECTOR* p, int)
{
    if (p->Type == PR_TYPE_OMNI)
        MakePerspectiveMatrix(out, 90.0f, 1.0f, p->Near, p->Far);
    else if (p->Type == PR_TYPE_SPOT)
        MakePerspectiveMatrix(out, p->Angle, 1.0f, p->Near, p->Far);
    else
        ZV_FATAL("Unknown projector type !");
}

// An omni projector looks from its position along the axis of the given side. A spot ignores the
// side, and its Direction is passed as the point looked at, not as an offset from Position. A spot
// at (0, 0, 10) with Direction (0, 0, 0) looks straight down; its up vector is then parallel to
// the view, and MakeLookAtMatrix picks another.
void c_RENDER_ENGINE::GetProjectorView(c_MATRIX* out, const c_PROJECTOR* p, int side)
{
    const c_VECTOR& e = p->Position;
    if (p->Type == PR_TYPE_OMNI)
    {
        c_VECTOR direction, up;
        GetCubemapSideDirection(&direction, side);
        GetCubemapSideUp(&up, side);
        MakeLookAtMatrix(out, e.x, e.y, e.z, e.x + direction.x, e.y + direction.y, e.z + direction.z, up.x,
                         up.y, up.z);
    }
    else if (p->Type == PR_TYPE_SPOT)
        MakeLookAtMatrix(out, e.x, e.y, e.z, p->Direction.x, p->Direction.y, p->Direction.z, 0, 0, 1);
    else
        ZV_FATAL("Unknown projector type !");
}
