// The one builder of the entities that the engine generates for flares, particle systems, decals
// and drop markers: a container slot's entity from the entity pool with a pool mesh of the shape
// the kind needs (mappings always, at ALLOC_AGP), kept while the shape stays the same.
#include "renderer/engine/render_engine.h"

int c_RENDER_ENGINE::RefreshGeneratedEntity(c_ENTITY** slot, int vertexes, int faces, int colours)
{
    if (!*slot)
        *slot = AllocEntity();
    c_ENTITY* entity = *slot;
    c_MESH* mesh = entity->Mesh;
    const int keep = mesh && mesh->NumOfVertexes == vertexes && mesh->NumOfFaces == faces &&
                     (mesh->ColorsTab != nullptr) == (colours != 0) && mesh->MappingsTab &&
                     mesh->AllocPlace == ALLOC_AGP;
    if (!keep)
    {
        if (mesh)
            FreeMesh(mesh);
        entity->Mesh = AllocMesh(vertexes, faces, 1, colours, ALLOC_AGP);
    }
    entity->UpdateFlag = 1;
    return !keep;
}

void c_RENDER_ENGINE::DeleteGeneratedEntity(c_ENTITY** slot)
{
    if (!*slot)
        return;
    c_ENTITY* entity = *slot;
    *slot = nullptr;
    DeleteEntity(entity, 0, 1);
}

template <class R, int N, class E>
void c_GENERATED_KIND<R, N, E>::ReleaseExtra(c_RENDER_ENGINE* owner, const E& extra)
{
    c_ENTITY* generated = extra.Generated;
    owner->DeleteGeneratedEntity(&generated);
}

template struct c_GENERATED_KIND<c_FLARE, 512>;
template struct c_GENERATED_KIND<c_PARTICLE, 512>;
template struct c_GENERATED_KIND<c_DECAL, 128, c_DECAL_EXTRA>;
template struct c_GENERATED_KIND<c_DROPMARKER, 64>;
