// c_RENDER_ENGINE construction and teardown: the pools, the vertex memory, the containers and the
// light styles are created in a fixed order and destroyed in the reverse roles (containers before
// the pools they point into, the vertex memory last). Teardown first frees what is still spawned
// of every kind and every allocated mesh, so only records that a caller allocated and never
// spawned nor freed reach the pools' leak checks.
#include "renderer/engine/render_engine.h"
#include "renderer/engine/light_exstyle.h"
#include "renderer/driver/vertex_memory.h"

c_RENDER_ENGINE::c_RENDER_ENGINE(c_ENGINE_SERVICES* services) : services(services)
{
    if (!services)
        ZV_FATAL_NOMSG();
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
}

c_RENDER_ENGINE::~c_RENDER_ENGINE()
{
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
}
