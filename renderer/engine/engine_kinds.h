// The twelve kinds of engine records: per kind, the traits that fit the pool and container
// templates to it (capacity, the words of its messages, what its records own and how that is
// released), and the allocator and container types named after the kind. The release hooks that
// need the engine are defined beside the kind's engine operations (render_engine_<kind>.cpp).
#pragma once

#include "renderer/engine/engine_local.h"
#include "renderer/engine/spawn_container.h"

class c_RENDER_ENGINE;
class c_TEXMAP;
class c_TEXMAP_CUBEMAP;

// Capacity of the surface tesselator's buffers of the decal and drop-marker containers.
constexpr int ZV_TESSELATOR_CAPACITY = 128;

struct c_NO_EXTRA
{
};

// A container slot's entity built by the engine from the record (flares, particles, decals, drop
// markers); it comes from the entity pool with a pool mesh and is deleted when the record is
// unspawned.
struct c_GENERATED_EXTRA
{
    c_ENTITY* Generated;
};
struct c_DECAL_EXTRA
{
    unsigned SpawnTime; // the engine's frame time when the decal was spawned (ms)
    c_ENTITY* Generated;
};
// The texture of a projector or the shadow buffer of an emitter: one of the two, by the type.
struct c_TEXTURE_EXTRA
{
    c_TEXMAP* Texture2D;
    c_TEXMAP_CUBEMAP* Cube;
    int Warned; // SHADOW_WARNED_* bits: the warnings this spawned emitter has already logged
};
enum
{
    SHADOW_WARNED_NEAR = 1,    // the omni near plane is ignored
    SHADOW_WARNED_SIZE = 2,    // the buffer was clamped to the window
    PROJECTOR_WARNED_MODE3 = 4 // blend mode 3 is drawn as mode 1
};
// Output buffers of the surface tesselator.
struct c_TESSELATOR_BUFFERS
{
    c_VECTOR Normal;
    c_VECTOR Mappings[ZV_TESSELATOR_CAPACITY];
    c_VECTOR Positions[ZV_TESSELATOR_CAPACITY];
};

// Defaults shared by the kinds: nothing owned, nothing to release, only the record's flag cleared.
template <class R, int N> struct c_KIND_BASE
{
    using Record = R;
    using Owner = c_RENDER_ENGINE;
    using SlotExtra = c_NO_EXTRA;
    using ContainerExtra = c_NO_EXTRA;
    static constexpr int Capacity = N;
    static constexpr bool HasHighWater = N > 8;
    static constexpr const char* ContainerName = "";
    static constexpr const char* ContainerWord = "";
    static void OnReuse(Owner*, R&) {}
    static void CheckFree(const R&) {}
    static void OnFree(Owner*, R&) {}
    template <class E> static void OnSpawn(Owner*, R&, E&) {}
    template <class E> static void ReleaseExtra(Owner*, const E&) {}
    template <class E> static void ClearFlags(R& r, E&) { r.UpdateFlag = 0; }
};

// Kinds whose container slot holds a generated entity.
template <class R, int N, class E = c_GENERATED_EXTRA> struct c_GENERATED_KIND : c_KIND_BASE<R, N>
{
    using SlotExtra = E;
    static void ReleaseExtra(c_RENDER_ENGINE* owner, const E& extra);
    static void ClearFlags(R& r, E& e)
    {
        r.UpdateFlag = 0;
        if (e.Generated)
        {
            e.Generated->UpdateFlag = 0;
            if (e.Generated->Mesh)
                e.Generated->Mesh->UpdateFlag = 0;
        }
    }
};

struct c_MESH_KIND : c_KIND_BASE<c_MESH, 10240>
{
    static constexpr const char* AllocatorName = "c_MESH_ALLOCATOR";
    static constexpr const char* PluralWord = "meshes";
    static constexpr const char* SingularWord = "mesh";
    static void OnReuse(Owner*, c_MESH& r)
    {
        if (r.OwnAllocated)
            r.ReleaseOwnTables();
    }
    static void CheckFree(const c_MESH& r)
    {
        if (r.OwnAllocated)
            ZV_FATAL("Cannot remove 'own allocated' mesh !");
    }
    static void OnFree(Owner* owner, c_MESH& r); // tables back to the vertex memory
};

struct c_ENTITY_KIND : c_KIND_BASE<c_ENTITY, 10240>
{
    static constexpr const char* AllocatorName = "c_ENTITY_ALLOCATOR";
    static constexpr const char* ContainerName = "c_ENTITIES_CONTAINER";
    static constexpr const char* PluralWord = "entities";
    static constexpr const char* SingularWord = "entity";
    static constexpr const char* ContainerWord = "entities";
    static constexpr const char* EngineWord = "entity";
    static void OnReuse(Owner*, c_ENTITY& r) { r.ReleaseOwnedMesh(); }
    static void OnFree(Owner*, c_ENTITY& r) { r.ReleaseOwnedMesh(); }
    template <class E> static void ClearFlags(c_ENTITY& r, E&)
    {
        r.UpdateFlag = 0;
        if (r.Mesh)
            r.Mesh->UpdateFlag = 0;
    }
};

struct c_LIGHT_KIND : c_KIND_BASE<c_LIGHT, 512>
{
    static constexpr const char* AllocatorName = "c_LIGHT_ALLOCATOR";
    static constexpr const char* ContainerName = "c_LIGHTS_CONTAINER";
    static constexpr const char* PluralWord = "lights";
    static constexpr const char* SingularWord = "light";
    static constexpr const char* ContainerWord = "lights";
    static constexpr const char* EngineWord = "light";
};

struct c_FLARE_KIND : c_GENERATED_KIND<c_FLARE, 512>
{
    static constexpr const char* AllocatorName = "c_FLARE_ALLOCATOR";
    static constexpr const char* ContainerName = "c_FLARES_CONTAINER";
    static constexpr const char* PluralWord = "flares";
    static constexpr const char* SingularWord = "flare";
    static constexpr const char* ContainerWord = "flares";
    static constexpr const char* EngineWord = "flare";
    static void OnSpawn(Owner*, c_FLARE& r, c_GENERATED_EXTRA&)
    {
        r.FadeState = FLARE_FADE_IN;
        r.FadeMark = 0;
    }
};

struct c_PARTICLE_KIND : c_GENERATED_KIND<c_PARTICLE, 512>
{
    static constexpr const char* AllocatorName = "c_PARTICLE_ALLOCATOR";
    static constexpr const char* ContainerName = "c_PARTICLES_CONTAINER";
    static constexpr const char* PluralWord = "particles";
    static constexpr const char* SingularWord = "particle";
    static constexpr const char* ContainerWord = "particles";
    static constexpr const char* EngineWord = "particle";
    static void OnReuse(Owner*, c_PARTICLE& r)
    {
        if (r.OwnAllocated)
            r.ReleaseOwnArrays();
    }
    static void CheckFree(const c_PARTICLE& r)
    {
        if (r.OwnAllocated)
            ZV_FATAL("Cannot remove 'own allocated' particle !");
    }
    static void OnFree(Owner* owner, c_PARTICLE& r); // arrays back to the vertex memory
};

struct c_DECAL_KIND : c_GENERATED_KIND<c_DECAL, 128, c_DECAL_EXTRA>
{
    using ContainerExtra = c_TESSELATOR_BUFFERS;
    static constexpr const char* AllocatorName = "c_DECAL_ALLOCATOR";
    static constexpr const char* ContainerName = "c_DECALS_CONTAINER";
    static constexpr const char* PluralWord = "decals";
    static constexpr const char* SingularWord = "decal";
    static constexpr const char* ContainerWord = "decals";
    static constexpr const char* EngineWord = "decal";
    static void OnSpawn(Owner* owner, c_DECAL&, c_DECAL_EXTRA& extra);
};

struct c_DROPMARKER_KIND : c_GENERATED_KIND<c_DROPMARKER, 64>
{
    using ContainerExtra = c_TESSELATOR_BUFFERS;
    static constexpr const char* AllocatorName = "c_DROPMARKER_ALLOCATOR";
    static constexpr const char* ContainerName = "c_DROPMARKERS_CONTAINER";
    static constexpr const char* PluralWord = "DropMarkers";
    static constexpr const char* SingularWord = "DropMarker";
    static constexpr const char* ContainerWord = "DropMarkers";
    static constexpr const char* EngineWord = "DropMarker";
};

struct c_DUMMY_KIND : c_KIND_BASE<c_DUMMY, 128>
{
    static constexpr const char* AllocatorName = "c_DUMMY_ALLOCATOR";
    static constexpr const char* ContainerName = "c_DUMMYS_CONTAINER";
    static constexpr const char* PluralWord = "dummies";
    static constexpr const char* SingularWord = "dummy";
    static constexpr const char* ContainerWord = "dummys";
    static constexpr const char* EngineWord = "dummy";
};

struct c_PROJECTOR_KIND : c_KIND_BASE<c_PROJECTOR, 8>
{
    using SlotExtra = c_TEXTURE_EXTRA;
    static constexpr const char* AllocatorName = "c_PROJECTOR_ALLOCATOR";
    static constexpr const char* ContainerName = "c_PROJECTOR_CONTAINER::";
    static constexpr const char* PluralWord = "Projectors";
    static constexpr const char* SingularWord = "Projector";
    static constexpr const char* ContainerWord = "Projectors";
    static constexpr const char* EngineWord = "Projector";
    static void ReleaseExtra(Owner* owner, const c_TEXTURE_EXTRA& extra);
};

struct c_SHADOWE_KIND : c_KIND_BASE<c_SHADOW_EMITER, 8>
{
    using SlotExtra = c_TEXTURE_EXTRA;
    static constexpr const char* AllocatorName = "c_SHADOWE_ALLOCATOR";
    static constexpr const char* ContainerName = "c_SHADOWE_CONTAINER::";
    static constexpr const char* PluralWord = "ShadowEmiters";
    static constexpr const char* SingularWord = "ShadowEmiter";
    static constexpr const char* ContainerWord = "ShadowEmiters";
    static constexpr const char* EngineWord = "ShadowEmiter";
    static void ReleaseExtra(Owner* owner, const c_TEXTURE_EXTRA& extra);
};

struct c_DETCOL_KIND : c_KIND_BASE<c_CDETINFO, 1024>
{
    static constexpr const char* AllocatorName = "c_DETCOL_ALLOCATOR";
    static constexpr const char* PluralWord = "detcols";
    static constexpr const char* SingularWord = "detcol";
    static void OnFree(Owner* owner, c_CDETINFO& r); // each buffer back to the one heap it came from
};

struct c_PATHDEF_KIND : c_KIND_BASE<c_PATHDEF, 1024>
{
    static constexpr const char* AllocatorName = "c_PATHDEF_ALLOCATOR";
    static constexpr const char* PluralWord = "PathDefs";
    static constexpr const char* SingularWord = "PathDef";
    static void OnFree(Owner* owner, c_PATHDEF& r);
};

using c_MESH_ALLOCATOR = c_OBJECT_POOL<c_MESH_KIND>;
using c_ENTITY_ALLOCATOR = c_OBJECT_POOL<c_ENTITY_KIND>;
using c_LIGHT_ALLOCATOR = c_OBJECT_POOL<c_LIGHT_KIND>;
using c_FLARE_ALLOCATOR = c_OBJECT_POOL<c_FLARE_KIND>;
using c_PARTICLE_ALLOCATOR = c_OBJECT_POOL<c_PARTICLE_KIND>;
using c_DECAL_ALLOCATOR = c_OBJECT_POOL<c_DECAL_KIND>;
using c_DROPMARKER_ALLOCATOR = c_OBJECT_POOL<c_DROPMARKER_KIND>;
using c_DUMMY_ALLOCATOR = c_OBJECT_POOL<c_DUMMY_KIND>;
using c_PROJECTOR_ALLOCATOR = c_OBJECT_POOL<c_PROJECTOR_KIND>;
using c_SHADOWE_ALLOCATOR = c_OBJECT_POOL<c_SHADOWE_KIND>;
using c_DETCOL_ALLOCATOR = c_OBJECT_POOL<c_DETCOL_KIND>;
using c_PATHDEF_ALLOCATOR = c_OBJECT_POOL<c_PATHDEF_KIND>;

using c_ENTITIES_CONTAINER = c_SPAWN_CONTAINER<c_ENTITY_KIND>;
using c_LIGHTS_CONTAINER = c_SPAWN_CONTAINER<c_LIGHT_KIND>;
using c_FLARES_CONTAINER = c_SPAWN_CONTAINER<c_FLARE_KIND>;
using c_PARTICLES_CONTAINER = c_SPAWN_CONTAINER<c_PARTICLE_KIND>;
using c_DECALS_CONTAINER = c_SPAWN_CONTAINER<c_DECAL_KIND>;
using c_DROPMARKERS_CONTAINER = c_SPAWN_CONTAINER<c_DROPMARKER_KIND>;
using c_DUMMYS_CONTAINER = c_SPAWN_CONTAINER<c_DUMMY_KIND>;
using c_PROJECTOR_CONTAINER = c_SPAWN_CONTAINER<c_PROJECTOR_KIND>;
using c_SHADOWE_CONTAINER = c_SPAWN_CONTAINER<c_SHADOWE_KIND>;
