// c_RENDER_ENGINE construction and teardown: the pools, the vertex memory, the containers, the
// light styles, the material manager and the render pool are created in a fixed order and
// destroyed in the reverse roles (the render pool first, containers before the pools they point
// into, the vertex memory last of the pools, the materials last of all). Teardown first frees what
// is still spawned of every kind and every allocated mesh, so only records that a caller allocated
// and never spawned nor freed reach the pools' leak checks.
#include "renderer/engine/render_engine.h"
#include "renderer/engine/light_exstyle.h"
#include "renderer/driver/vertex_memory.h"
#include "renderer/materials/materials_menager.h"
#include "renderer/pool/render_pool.h"

#include <cstring>

// Builds the engine in dependency order: each step hands this engine, and sometimes a pool made
// earlier, to the next object. Pointers without an initializer in the header hold garbage until
// their own line here runs, so moving a step up can hand out an unset pointer.
c_RENDER_ENGINE::c_RENDER_ENGINE(c_ENGINE_SERVICES* services) : services(services)
{
    if (!services)
        ZV_FATAL_NOMSG();
    FogColor = c_VECTOR(0, 0, 0, 1);
    ClearColor = c_VECTOR(0, 0, 0, 0);
    meshAllocator = new c_MESH_ALLOCATOR(this);
    vertexAllocator = new c_VERTEX_ALLOCATOR(this);
    detColAllocator = new c_DETCOL_ALLOCATOR(this);
    pathAllocator = new c_PATHDEF_ALLOCATOR(this);
    entityAllocator = new c_ENTITY_ALLOCATOR(this);
    particleAllocator = new c_PARTICLE_ALLOCATOR(this);
    lightAllocator = new c_LIGHT_ALLOCATOR(this);
    shadowAllocator = new c_SHADOWE_ALLOCATOR(this);
    projectorAllocator = new c_PROJECTOR_ALLOCATOR(this);
    decalAllocator = new c_DECAL_ALLOCATOR(this);
    flareAllocator = new c_FLARE_ALLOCATOR(this);
    dropMarkerAllocator = new c_DROPMARKER_ALLOCATOR(this);
    dummyAllocator = new c_DUMMY_ALLOCATOR(this);
    services->ShowLoadingProgress("Allocators created.", 0);

    // Each of these containers receives its pool's pointer by value, so that pool must already
    // exist. The light styles have no pool; their container keeps them in a list of its own.
    entitiesContainer = new c_ENTITIES_CONTAINER(this, entityAllocator);
    particlesContainer = new c_PARTICLES_CONTAINER(this, particleAllocator);
    lightsContainer = new c_LIGHTS_CONTAINER(this, lightAllocator);
    shadowContainer = new c_SHADOWE_CONTAINER(this, shadowAllocator);
    projectorContainer = new c_PROJECTOR_CONTAINER(this, projectorAllocator);
    decalsContainer = new c_DECALS_CONTAINER(this, decalAllocator);
    flaresContainer = new c_FLARES_CONTAINER(this, flareAllocator);
    dropMarkersContainer = new c_DROPMARKERS_CONTAINER(this, dropMarkerAllocator);
    lightStylesContainer = new c_LIGHT_EXSTYLES_CONTAINER(this);
    dummiesContainer = new c_DUMMYS_CONTAINER(this, dummyAllocator);
    services->ShowLoadingProgress("Containers created.", 0);

    // RangeMap and RadialMap are still null while the material manager is constructed; they are
    // filled in only after the render pool exists.
    Materials = new c_MATERIALS_MENAGER(this);
    services->ShowLoadingProgress("Material menager created.", 0);
    // CreateRenderPool receives an engine whose pools, containers and Materials are ready, but
    // whose RenderPool, level names and camera are not yet set, so it must not read those through
    // the pointer.
    RenderPool = services->CreateRenderPool(this);
    if (RenderPool)
    {
        // Borrowed pointers: the maps belong to the pool, and both stay null when the services
        // give no pool.
        RangeMap = RenderPool->RangeMap;
        RadialMap = RenderPool->RadialMap;
    }
    services->ShowLoadingProgress("RenderPool menager created.", 0);

    std::memset(LevelName, 0, sizeof LevelName);
    std::memset(LevelDirectory, 0, sizeof LevelDirectory);
    // The starting view sits at the origin and looks along +x with z up; the up vector must not be
    // parallel to the viewing direction.
    Camera.Eye = c_VECTOR(0, 0, 0, 0);
    Camera.Target = c_VECTOR(1, 0, 0, 0);
    Camera.Up = c_VECTOR(0, 0, 1, 0);
    int width = 0, height = 0;
    services->GetViewport(&width, &height);
    Camera.ViewportWidth = static_cast<float>(width);
    Camera.ViewportHeight = static_cast<float>(height);
    // Copied after the viewport size is stored, so both views start out equal; a Camera field set
    // below this line would be missing from CurrentView.
    CurrentView = Camera;
    services->ShowLoadingProgress("c_RENDER_ENGINE -- constructor finished.", 0);
}

c_RENDER_ENGINE::~c_RENDER_ENGINE()
{
    delete RenderPool;
    RenderPool = nullptr;
    RangeMap = RadialMap = nullptr;
    // Deleting an octree also deletes its leaf entities, so this runs while the entity container
    // and pool still exist.
    DeleteAllOcttrees();
    if (roamsLoaded)
        RemoveAllROAMs();
    // The order matters down to the meshes. Particles, decals and drop markers can own generated
    // entities, and deleting an entity can free its mesh, so owners go before entities and
    // entities before meshes. The other way round, a record would be freed twice, which the pool
    // treats as fatal.
    RemoveAllShadowEmiters();
    RemoveAllProjectors();
    RemoveAllLights();
    RemoveAllFlares();
    RemoveAllDropMarkers();
    RemoveAllParticles();
    RemoveAllDecals();
    RemoveAllCDetInfos();
    RemoveAllPaths();
    RemoveAllEntities();
    RemoveAllDummies();
    RemoveAllMeshes();

    delete lightsContainer;
    delete lightStylesContainer;
    delete shadowContainer;
    delete projectorContainer;
    delete particlesContainer;
    delete decalsContainer;
    delete flaresContainer;
    delete dropMarkersContainer;
    delete dummiesContainer;
    delete entitiesContainer;
    lightsContainer = nullptr;
    lightStylesContainer = nullptr;
    shadowContainer = nullptr;
    projectorContainer = nullptr;
    particlesContainer = nullptr;
    decalsContainer = nullptr;
    flaresContainer = nullptr;
    dropMarkersContainer = nullptr;
    dummiesContainer = nullptr;
    entitiesContainer = nullptr;

    // Each record pool checks its free count as it is destroyed: a pool of 8 with 7 free logs 1
    // entry still allocated and then raises a fatal error. The removals above must therefore have
    // run by now.
    delete particleAllocator;
    delete lightAllocator;
    delete shadowAllocator;
    delete projectorAllocator;
    delete decalAllocator;
    delete flareAllocator;
    delete dropMarkerAllocator;
    delete dummyAllocator;
    delete entityAllocator;
    delete meshAllocator;
    delete detColAllocator;
    delete pathAllocator;
    delete vertexAllocator;
    particleAllocator = nullptr;
    lightAllocator = nullptr;
    shadowAllocator = nullptr;
    projectorAllocator = nullptr;
    decalAllocator = nullptr;
    flareAllocator = nullptr;
    dropMarkerAllocator = nullptr;
    dummyAllocator = nullptr;
    entityAllocator = nullptr;
    meshAllocator = nullptr;
    detColAllocator = nullptr;
    pathAllocator = nullptr;
    vertexAllocator = nullptr;

    // Deleting an entity can release its material handle, so the manager has to outlive all the
    // removals above.
    delete Materials;
    Materials = nullptr;
}
