// Projectors and shadow emitters: the engine operations of the two kinds of capacity 8. Their
// textures are kept in render_engine_projector_textures.cpp.
#include "renderer/engine/render_engine.h"

// ---- projectors ----

c_PROJECTOR* c_RENDER_ENGINE::AllocProjector()
{
    return projectorAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnProjector(c_PROJECTOR* projector)
{
    SpawnChecked(projectorAllocator, projectorContainer, projector);
}

void c_RENDER_ENGINE::UnspawnProjector(c_PROJECTOR* projector)
{
    UnspawnChecked(projectorContainer, projector);
}

void c_RENDER_ENGINE::FreeProjector(c_PROJECTOR* projector)
{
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
