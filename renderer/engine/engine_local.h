// Private header of the renderer's scene engine (pools, containers and the per-kind operations of
// c_RENDER_ENGINE). Declarations are grouped under the file that implements them.
#pragma once

#ifndef ZV_VANTEL_INTERNALS
#error "engine_local.h is private to Vantel: include renderer/library/vantel.h"
#endif

#include "hubrik.h"
#include "renderer-shared/colision.h"
#include "renderer-shared/decal.h"
#include "renderer-shared/dummy.h"
#include "renderer-shared/entity.h"
#include "renderer-shared/flare.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/particle.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "renderer/engine/spawn_container.h"
#include "renderer/simd/fast_math.h"
#include "shared/math_matrix.h"

#include <vector>

// Bytes of one entry of a mesh's or particle system's tables: a vertex, normal, mapping or colour
// is four floats; a face table holds 32-bit vertex indices.
constexpr int TABLE_ENTRY_BYTES = 4 * sizeof(float);
constexpr int FACE_INDEX_BYTES = sizeof(unsigned);

// ---- the checks shared by every kind's engine operations (header-only templates) ----

// Spawning needs a record that is allocated now: a freed record is refused like a foreign one.
template <class Kind>
void SpawnChecked(c_OBJECT_POOL<Kind>* pool, c_SPAWN_CONTAINER<Kind>* container,
                  typename Kind::Record* record)
{
    if (!record)
        ZV_FATAL("Cannot spawn NULL %s !", Kind::EngineWord);
    if (!pool->IsAllocated(record))
        ZV_FATAL("Cannot spawn %s not allocated by engine !", Kind::EngineWord);
    container->Spawn(record);
}

template <class Kind> void UnspawnChecked(c_SPAWN_CONTAINER<Kind>* container, typename Kind::Record* record)
{
    if (!record)
        ZV_FATAL("Cannot unspawn NULL %s !", Kind::EngineWord);
    container->Unspawn(record);
}

// The checks of Free K, run before anything changes.
template <class Kind> void CheckRemovable(c_OBJECT_POOL<Kind>* pool, const typename Kind::Record* record)
{
    if (!record)
        ZV_FATAL("Cannot remove NULL %s !", Kind::EngineWord);
    if (!pool->IsOwned(record))
        ZV_FATAL("Cannot remove %s not allocated by engine !", Kind::EngineWord);
}

// Teardown of a kind: the spawned records are copied first, since every free changes the container.
template <class Kind, class FreeFn>
void RemoveAllSpawned(c_SPAWN_CONTAINER<Kind>* container, FreeFn&& freeOne)
{
    const int count = container->Count();
    std::vector<typename Kind::Record*> records;
    records.reserve(count > 0 ? size_t(count) : 0);
    for (int i = 0; i < count; ++i)
        records.push_back(container->GetNth(i));
    for (typename Kind::Record* record : records)
        freeOne(record);
}
