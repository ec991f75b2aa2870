// Entities: allocation, spawning, deletion (with the entity's material and mesh on request), the
// per-frame mesh refresh of the spawned entities and their collection into the render pool.
#include "renderer/engine/render_engine.h"
#include "renderer/pool/render_pool.h"

c_ENTITY* c_RENDER_ENGINE::AllocEntity()
{
    return entityAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnEntity(c_ENTITY* entity)
{
    SpawnChecked(entityAllocator, entitiesContainer, entity);
}

void c_RENDER_ENGINE::UnspawnEntity(c_ENTITY* entity)
{
    UnspawnChecked(entitiesContainer, entity);
}

// A mesh that the entity owns is deleted with the entity, never handed to FreeMesh (it is not a
// pool record). Every check runs before the entity is unspawned.
void c_RENDER_ENGINE::DeleteEntity(c_ENTITY* entity, int releaseMaterial, int freeMesh)
{
    CheckRemovable(entityAllocator, entity);
    c_MESH* poolMesh = (freeMesh && entity->Mesh && !entity->OwnsMesh) ? entity->Mesh : nullptr;
    if (poolMesh)
        CheckMeshRemovable(poolMesh);
    UnspawnEntity(entity);
    if (releaseMaterial && entity->Material != 0)
        ReleaseMaterial(entity->Material);
    if (poolMesh)
        FreeMesh(poolMesh);
    entityAllocator->Free(entity);
}

int c_RENDER_ENGINE::FreeEntityExist()
{
    return entityAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllEntities()
{
    RemoveAllSpawned(entitiesContainer, [this](c_ENTITY* e) { DeleteEntity(e, 0, 1); });
}

void c_RENDER_ENGINE::UpdateEntities()
{
    if (entitiesContainer->Count() == 0)
        return;
    entitiesContainer->ForEachSpawned(
        [](c_ENTITY* entity, c_NO_EXTRA&)
        {
            c_MESH* mesh = entity->Mesh;
            if (mesh && mesh->UpdateFlag)
            {
                // A changed index table is checked before any draw reads it.
                if (MeshHasFaceTable(mesh))
                    CheckMeshIndices(mesh, "UpdateEntities");
                mesh->RefreshBBox(0);
                mesh->RefreshOpacity();
            }
        });
    entitiesContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::CollectEntities()
{
    entitiesContainer->ForEachSpawned([this](c_ENTITY* entity, c_NO_EXTRA&)
                                      { services->PoolAdd(entity, 0, 0); });
}
