// Exports of the engine's records: allocate, spawn, unspawn and free each kind.
#include "renderer/library/vantel.h"

#include "renderer/library/engine_forward.h"

extern "C" {

c_MESH* Vantel_AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place)
{
    // Zero or negative vertex counts are fatal, but only once the library is created. The other
    // counts are not tested, so a mesh with 0 faces passes this check. Note that the message
    // prints faces before vertexes.
    if (vantel.initialised && vertexes < 1)
        ZV_FATAL("Internal error -- Cannot alloc mesh with [%i] faces and [%i] vertexes !", faces, vertexes);
    return EngineCall(&c_RENDER_ENGINE::AllocMesh, vertexes, faces, mappings, colours, place);
}
void Vantel_FreeMesh(c_MESH* mesh)
{
    // The engine method and the record go to EngineOnRecord together, and no test is made here.
    // The other exports that use it follow the same pattern, so a change to its rules reaches them
    // all.
    EngineOnRecord(&c_RENDER_ENGINE::FreeMesh, mesh);
}
int Vantel_FreeMeshExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeMeshExist);
}

c_ENTITY* Vantel_AllocEntity()
{
    // Allocation makes no spawn call; the caller spawns the entity with Vantel_SpawnEntity as a
    // separate step.
    return EngineCall(&c_RENDER_ENGINE::AllocEntity);
}
void Vantel_SpawnEntity(c_ENTITY* entity)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnEntity, entity);
}
void Vantel_UnspawnEntity(c_ENTITY* entity)
{
    // Unspawning and deleting are separate engine calls: this one does not call DeleteEntity.
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnEntity, entity);
}
void Vantel_DeleteEntity(c_ENTITY* entity)
{
    // DeleteEntity takes two more arguments, given as 0 here, so the call does not fit the method
    // and record form of EngineOnRecord. The tests for a created library and a null entity are
    // therefore written out.
    if (vantel.initialised && entity)
        vantel.engine->DeleteEntity(entity, 0, 0);
}
int Vantel_FreeEntityExist()
{
    // The engine's answer is handed back unchanged, as in the other exports of this kind.
    return EngineCall(&c_RENDER_ENGINE::FreeEntityExist);
}

c_LIGHT* Vantel_AllocLight()
{
    // The light's other settings are not parameters here, so the caller works on the returned
    // record before passing it to Vantel_SpawnLight.
    return EngineCall(&c_RENDER_ENGINE::AllocLight);
}
void Vantel_SpawnLight(c_LIGHT* light)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnLight, light);
}
void Vantel_UnspawnLight(c_LIGHT* light)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnLight, light);
}
void Vantel_FreeLight(c_LIGHT* light)
{
    // No unspawn call is made on this path; the record goes straight to the engine's FreeLight.
    EngineOnRecord(&c_RENDER_ENGINE::FreeLight, light);
}
int Vantel_FreeLightExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeLightExist);
}

c_PROJECTOR* Vantel_AllocProjector()
{
    // The engine's pointer is returned untested, so a caller has to check it for null before use.
    return EngineCall(&c_RENDER_ENGINE::AllocProjector);
}
void Vantel_SpawnProjector(c_PROJECTOR* projector)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnProjector, projector);
}
void Vantel_UnspawnProjector(c_PROJECTOR* projector)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnProjector, projector);
}
void Vantel_FreeProjector(c_PROJECTOR* projector)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeProjector, projector);
}
int Vantel_FreeProjectorExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeProjectorExist);
}

c_SHADOW_EMITER* Vantel_AllocShadowEmiter()
{
    // As with the other kinds, the record is only allocated here and a separate export spawns it.
    return EngineCall(&c_RENDER_ENGINE::AllocShadowEmiter);
}
void Vantel_SpawnShadowEmiter(c_SHADOW_EMITER* emiter)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnShadowEmiter, emiter);
}
void Vantel_UnspawnShadowEmiter(c_SHADOW_EMITER* emiter)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnShadowEmiter, emiter);
}
void Vantel_FreeShadowEmiter(c_SHADOW_EMITER* emiter)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeShadowEmiter, emiter);
}
int Vantel_FreeShadowEmiterExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeShadowEmiterExist);
}

c_PARTICLE* Vantel_AllocParticle(int entries, int secondTable)
{
    // At least one entry is required: 1 passes, while 0 and -1 are fatal. The test is skipped
    // before the library is created, and secondTable is passed on untested.
    if (vantel.initialised && entries < 1)
        ZV_FATAL("Internal error -- Cannot alloc particle system with [%i] entries !", entries);
    return EngineCall(&c_RENDER_ENGINE::AllocParticle, entries, secondTable);
}
void Vantel_SpawnParticle(c_PARTICLE* particle)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnParticle, particle);
}
void Vantel_UnspawnParticle(c_PARTICLE* particle)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnParticle, particle);
}
void Vantel_FreeParticle(c_PARTICLE* particle)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeParticle, particle);
}
int Vantel_FreeParticleExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeParticleExist);
}

c_FLARE* Vantel_AllocFlare()
{
    // Only the allocation is done here; Vantel_SpawnFlare takes the record in a second call.
    return EngineCall(&c_RENDER_ENGINE::AllocFlare);
}
void Vantel_SpawnFlare(c_FLARE* flare)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnFlare, flare);
}
void Vantel_UnspawnFlare(c_FLARE* flare)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnFlare, flare);
}
void Vantel_FreeFlare(c_FLARE* flare)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeFlare, flare);
}
int Vantel_FreeFlareExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeFlareExist);
}

c_DROPMARKER* Vantel_AllocDropMarker()
{
    // The marker goes through the same separate steps as the other records: allocate, spawn,
    // unspawn and free.
    return EngineCall(&c_RENDER_ENGINE::AllocDropMarker);
}
void Vantel_SpawnDropMarker(c_DROPMARKER* marker)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnDropMarker, marker);
}
void Vantel_UnspawnDropMarker(c_DROPMARKER* marker)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnDropMarker, marker);
}
void Vantel_FreeDropMarker(c_DROPMARKER* marker)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeDropMarker, marker);
}
int Vantel_FreeDropMarkerExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeDropMarkerExist);
}

c_DUMMY* Vantel_AllocDummy()
{
    return EngineCall(&c_RENDER_ENGINE::AllocDummy);
}
void Vantel_SpawnDummy(c_DUMMY* dummy)
{
    EngineOnRecord(&c_RENDER_ENGINE::SpawnDummy, dummy);
}
void Vantel_UnspawnDummy(c_DUMMY* dummy)
{
    EngineOnRecord(&c_RENDER_ENGINE::UnspawnDummy, dummy);
}
void Vantel_DeleteDummy(c_DUMMY* dummy)
{
    // Despite the export's name this calls the engine's FreeDummy, and it takes no extra arguments
    // as Vantel_DeleteEntity does.
    EngineOnRecord(&c_RENDER_ENGINE::FreeDummy, dummy);
}
int Vantel_FreeDummyExist()
{
    return EngineCall(&c_RENDER_ENGINE::FreeDummyExist);
}
c_DUMMY* Vantel_FindDummyByName(char* name)
{
    // A null name gives null without a search and is not fatal, unlike the null parameters of
    // Vantel_SpawnDecal. The cast only adds const to the caller's characters.
    return name ? EngineCall(&c_RENDER_ENGINE::FindDummyByName, static_cast<const char*>(name)) : nullptr;
}
c_DUMMY* Vantel_FindDummyByID(unsigned long id)
{
    // ID 0 is not searched for and gives null, so a dummy that carries ID 0 cannot be found
    // through this export.
    return id ? EngineCall(&c_RENDER_ENGINE::FindDummyByID, unsigned(id)) : nullptr;
}

void Vantel_SpawnDecal(c_VECTOR* position, c_VECTOR* normal, float size, unsigned long material,
                       unsigned long t0, unsigned long t1)
{
    // Both vectors are tested before the library is, so a null one is fatal even when no decal
    // would be spawned.
    RequireParameter(position);
    RequireParameter(normal);
    if (!vantel.initialised)
        return;
    // Equal times are allowed: 500 and 500 pass, 501 and 500 are fatal. The test uses the caller's
    // full values, before they are narrowed to unsigned for the engine.
    if (t0 > t1)
        ZV_FATAL("Internal error -- Decal times are degenerated !");
    vantel.engine->SpawnDecal(position, normal, size, unsigned(material), unsigned(t0), unsigned(t1));
}
}
