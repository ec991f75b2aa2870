// c_RENDER_ENGINE: the renderer's one scene object. It owns the pools and spawn containers of
// every kind of engine record, the vertex memory and the light styles, and offers per kind the
// operations that allocate, spawn, unspawn and free records, update them once per frame and
// collect their drawable entities. One instance per created library, built and destroyed on the
// renderer's thread; records handed out stay owned by the pools.
//
// The frame sequence writes FrameTime and Camera (view and projection × view) before the per-frame
// updates run. The engine owns its render pool (made through c_ENGINE_SERVICES::CreateRenderPool,
// since only the library can build one; none in headless tests) and its materials manager, and
// calls both directly: the frame's stages and the shadow and projector passes go to the pool. The
// rest of its calls out go through c_ENGINE_SERVICES (the collectors' pool add and flare draw,
// material load and lookup by handle, the GL driver, the level loaders, the loading screen). Of the
// layers below it uses only what needs no GL header: the vertex allocator, the texture records,
// the SIMD routines and the pre-settings.
#pragma once

#include "renderer/engine/engine_kinds.h"
#include "renderer/engine/engine_services.h"
#include "renderer/engine/view_math.h"
#include "shared/handle_registry.h"
#include "shared/linked_list.h"

class c_VERTEX_ALLOCATOR;
class c_LIGHT_EXSTYLES_CONTAINER;
class c_SCRIPT_PARSER;
class c_RENDER_POOL;
class c_MATERIALS_MENAGER;
class c_OCTTREE_NODE;

// Render stages of a frame, drawn in the order 3, 1, 4, 5, 2, 6.
enum
{
    RENDER_STAGE_SOLID = 1,
    RENDER_STAGE_BLENDED = 2,
    RENDER_STAGE_SHADOW_BUFFERS = 3,
    RENDER_STAGE_SHADOW_APPLY = 4,
    RENDER_STAGE_PROJECTORS = 5,
    RENDER_STAGE_FLARES = 6
};

class c_RENDER_ENGINE
{
  public:
    // services must outlive the engine.
    explicit c_RENDER_ENGINE(c_ENGINE_SERVICES* services);
    // Frees every spawned record of each kind and every allocated mesh, then destroys the
    // containers and pools; records allocated and neither spawned nor freed are a fatal leak.
    ~c_RENDER_ENGINE();
    c_RENDER_ENGINE(const c_RENDER_ENGINE&) = delete;
    c_RENDER_ENGINE& operator=(const c_RENDER_ENGINE&) = delete;

    // ---- render settings (render_engine_settings.cpp) ----
    c_VECTOR FogColor;
    float FogStart = 1.0f, FogEnd = 1024.0f; // linear fog distances
    int FogState = 0;                        // 1: the material passes enable fog
    c_VECTOR ClearColor;                     // stage 1 clears the colour buffer with it ...
    int ClearState = 0;                      // ... while this is 1
    int LightState = 1;                      // 1: hardware lighting from the spawned lights
    void SetFog(const c_VECTOR* colour, float start, float end);
    void SetFogState(int state);
    void SetLightState(int state);
    void SetClearColor(const c_VECTOR* colour);
    void SetClearColorState(int state);

    // ---- level (render_engine_level.cpp) ----
    char LevelName[ZV_NAME_SIZE];      // relative to "data/scenes/", without extension
    char LevelDirectory[ZV_NAME_SIZE]; // LevelName up to its last '\\' or '/', or empty
    int OcttreeShown = 1;
    int ROAMsShown = 1;
    // Reads the level's static lights, octree and terrain files, each when it exists (an empty
    // name is fatal; a path that would not fit is fatal naming it).
    void LoadLevel(const char* name);
    // Octree handles are registry ids of the octrees this engine loaded; 0 means none.
    unsigned GetCurrentOcttree() const;
    // A newly loaded octree (the current one is kept), or 0 when its file does not exist.
    unsigned ExplicitOcttreeLoad(const char* name);
    // 0 does nothing; an unknown handle is fatal; deleting the current octree leaves none.
    void ExplicitDeleteOcttree(unsigned handle);
    // 0 leaves none current; an unknown handle is fatal.
    void ExplicitOcttreeSet(unsigned handle);
    // "data/scenes/" + name + "." + extension into out; fatal naming the path if it would be cut.
    static void BuildLevelPath(char* out, const char* name, const char* extension);
    // Deletes every terrain chunk of the level.
    void RemoveAllROAMs();

    // ---- frame sequence, camera and views (render_engine_render.cpp) ----
    unsigned FrameTime = 0; // time of the current frame, ms
    int RenderStage = RENDER_STAGE_SOLID;
    c_VIEW Camera;      // as the caller set it; matrices rebuilt every frame
    c_VIEW CurrentView; // what is being drawn: the camera, or a shadow emitter's face in stage 3
    // One frame: updates, shadow buffers, background, collection and stages 1, 4, 5, 2, 6.
    void Render(unsigned time);
    void SetCamera(const c_VECTOR* eye, const c_VECTOR* target, const c_VECTOR* up, float fov, float near,
                   float far, float aspect);
    void UpdateCameraMatrices();
    void BeginCurrentView();
    // Builds the current view's matrices and loads them into GL (projection, then modelview).
    void ApplyCurrentView();
    void GetCameraViewMatrix(c_MATRIX* out) const { *out = Camera.View; }
    void GetCameraClipMatrix(c_MATRIX* out) const { *out = Camera.Clip; }
    // 0 when the box (under object, when given) lies wholly beyond one plane of the current view.
    int IsBoxVisible(const c_VECTOR* boxMin, const c_VECTOR* boxMax, const c_MATRIX* object) const;
    // Squared distance from the current view's eye to the box; 0 when the eye is inside.
    float GetBoxDistanceToEye(const c_VECTOR* boxMin, const c_VECTOR* boxMax, const c_MATRIX* object) const;
    // Every collector of the frame, in order, into the render pool.
    void CollectAll();

    // ---- shadows (render_engine_shadows.cpp) ----
    // Current view = the emitter's view of that face; viewport = its buffer's size.
    void SetupShadowView(const c_SHADOW_EMITER* emiter, int face);
    void RenderShadowBuffers();
    void ApplyShadows();
    void GetShadowProjection(c_MATRIX* out, const c_SHADOW_EMITER* emiter);
    void GetShadowView(c_MATRIX* out, const c_SHADOW_EMITER* emiter, int face);
    // The emitter's view record of a face (eye, target, up, planes; no matrices).
    void GetShadowViewRecord(c_VIEW* out, const c_SHADOW_EMITER* emiter, int face);
    // The buffer side actually used: the emitter's size, clamped to the largest power of two that
    // fits the window (logged once per emitter).
    int ShadowBufferSideFor(const c_SHADOW_EMITER* emiter);
    // 1 when a shadow buffer was drawn into the frame buffer in this frame.
    int ShadowBuffersDrawn = 0;

    // ---- projector passes (render_engine_projectors.cpp) ----
    void UpdateProjectors();
    void ApplyProjectors();
    void GetProjectorProjection(c_MATRIX* out, const c_PROJECTOR* projector, int side);
    void GetProjectorView(c_MATRIX* out, const c_PROJECTOR* projector, int side);

    // ---- render_engine_vertex.cpp ----
    void* VertexAlloc(int bytes, _c_ALLOC_PLACE place);
    // VertexAlloc for a caller that overwrites all `bytes` before anything reads them: uncleared.
    void* VertexAllocToFill(int bytes, _c_ALLOC_PLACE place);
    void VertexFree(void* pointer);

    // ---- render_engine_meshes.cpp ----
    c_MESH* AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place);
    // AllocMesh whose tables come uncleared: for a loader that overwrites every table whole before
    // anything reads the mesh.
    c_MESH* AllocMeshToFill(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place);
    void FreeMesh(c_MESH* mesh);
    int FreeMeshExist();
    void RemoveAllMeshes();
    void ExplicitMeshUpdate(c_MESH* mesh);
    void CopyMeshFast(c_MESH* destination, c_MESH* source);
    void CalculateSoftMeshNormals(c_MESH* mesh);
    void MorphMesh(c_MESH* destination, c_MESH* from, c_MESH* to, float t);
    void MeshVertexBlending(c_MESH* mesh, const c_MATRIX* palette, int paletteSize, const int* counts,
                            float** weights, int** indices);
    // The checks of FreeMesh, run before anything changes (also by DeleteEntity).
    void CheckMeshRemovable(const c_MESH* mesh);
    // For loaders: fatal, naming `source`, unless every index of the mesh's index table names one
    // of its vertexes.
    static void CheckMeshIndices(const c_MESH* mesh, const char* source);
    // For skin loaders: fatal, naming `source`, unless every palette index of every influence
    // lies in 0..paletteSize-1.
    static void CheckSkinIndices(int vertexes, const int* counts, int** indices, int paletteSize,
                                 const char* source);

    // ---- render_engine_entities.cpp ----
    c_ENTITY* AllocEntity();
    void SpawnEntity(c_ENTITY* entity);
    void UnspawnEntity(c_ENTITY* entity);
    // releaseMaterial: release the entity's material handle; freeMesh: free its pool mesh.
    void DeleteEntity(c_ENTITY* entity, int releaseMaterial, int freeMesh);
    int FreeEntityExist();
    void RemoveAllEntities();
    void UpdateEntities();
    void CollectEntities();

    // ---- render_engine_lights.cpp ----
    c_LIGHT* AllocLight();
    void SpawnLight(c_LIGHT* light);
    void UnspawnLight(c_LIGHT* light);
    void FreeLight(c_LIGHT* light);
    int FreeLightExist();
    void RemoveAllLights();
    void UpdateLights();
    int GetLightsCount();
    c_LIGHT* GetNthLight(int n);
    void LoadStaticLights(const char* path);
    void AddStaticLight(c_SCRIPT_PARSER* parser);
    // Squared range of a light from its attenuation (ZV_UNLIMITED for none).
    static float ComputeLightRange(const c_LIGHT* light);

    // ---- render_engine_flares.cpp ----
    c_FLARE* AllocFlare();
    void SpawnFlare(c_FLARE* flare);
    void UnspawnFlare(c_FLARE* flare);
    void FreeFlare(c_FLARE* flare);
    int FreeFlareExist();
    void RemoveAllFlares();
    void UpdateFlares();
    void DrawFlares();

    // ---- render_engine_particles.cpp ----
    c_PARTICLE* AllocParticle(int entries, int withColours);
    void SpawnParticle(c_PARTICLE* particle);
    void UnspawnParticle(c_PARTICLE* particle);
    void FreeParticle(c_PARTICLE* particle);
    int FreeParticleExist();
    void RemoveAllParticles();
    void UpdateParticles();
    void CollectParticles();

    // ---- render_engine_decals.cpp ----
    c_DECAL* SpawnDecal(const c_VECTOR* position, const c_VECTOR* normal, float size, unsigned material,
                        unsigned startTime, unsigned endTime);
    void UnspawnDecal(c_DECAL* decal);
    void FreeDecal(c_DECAL* decal);
    int FreeDecalExist();
    void RemoveAllDecals();
    void UpdateDecals();
    void CollectDecals();

    // ---- render_engine_dropmarkers.cpp ----
    c_DROPMARKER* AllocDropMarker();
    void SpawnDropMarker(c_DROPMARKER* marker);
    void UnspawnDropMarker(c_DROPMARKER* marker);
    void FreeDropMarker(c_DROPMARKER* marker);
    int FreeDropMarkerExist();
    void RemoveAllDropMarkers();
    void UpdateDropMarkers();
    void CollectDropMarkers();

    // ---- render_engine_dummys.cpp ----
    c_DUMMY* AllocDummy();
    void SpawnDummy(c_DUMMY* dummy);
    void UnspawnDummy(c_DUMMY* dummy);
    void FreeDummy(c_DUMMY* dummy);
    int FreeDummyExist();
    void RemoveAllDummies();
    void UpdateDummies();
    // First spawned dummy (slot order) of that exact name / ID, or null; further matches warn.
    c_DUMMY* FindDummyByName(const char* name);
    c_DUMMY* FindDummyByID(unsigned id);

    // ---- render_engine_projectors.cpp ----
    c_PROJECTOR* AllocProjector();
    void SpawnProjector(c_PROJECTOR* projector);
    void UnspawnProjector(c_PROJECTOR* projector);
    void FreeProjector(c_PROJECTOR* projector);
    int FreeProjectorExist();
    void RemoveAllProjectors();
    // Creates, keeps or replaces the texture of every spawned projector
    // (render_engine_projector_textures.cpp).
    void UpdateProjectorTextures();
    c_SHADOW_EMITER* AllocShadowEmiter();
    void SpawnShadowEmiter(c_SHADOW_EMITER* emiter);
    void UnspawnShadowEmiter(c_SHADOW_EMITER* emiter);
    void FreeShadowEmiter(c_SHADOW_EMITER* emiter);
    int FreeShadowEmiterExist();
    void RemoveAllShadowEmiters();
    // Creates, keeps or replaces the shadow buffer of every spawned emitter.
    void UpdateShadowTextures();
    // Gives a slot's textures back to the driver's cache and deletes the records.
    void ReleaseSlotTextures(const c_TEXTURE_EXTRA& extra);

    // ---- render_engine_colision.cpp: collision records, paths and the queries ----
    void FreeCDetInfo(c_CDETINFO* info);
    void RemoveAllCDetInfos();
    void FreePathSpline(c_PATHDEF* path);
    void RemoveAllPaths();
    // Unfinished queries: each ends the run with "!::TODO::!" (CastRay checks its direction first).
    void DetectColision(c_COLISIONITEM* item, c_VECTOR* position, float radius, float* result);
    c_CDETINFO* DetectDetailedColision(c_COLISIONITEM* item, c_MESH* mesh, c_VECTOR* position, float radius,
                                       float* result);
    c_PATHDEF* FindPath(c_COLISIONITEM* item, c_VECTOR* target);
    int CastRay(c_VECTOR* origin, c_VECTOR* direction, float length, float* a, float* b, float* c, float* d);
    c_MESH* CalcSilhouette(c_MESH* mesh, c_VECTOR* a, c_VECTOR* b, c_VECTOR* c, float x, float y, float z,
                           int flags);

    // ---- render_engine_tesselator.cpp ----
    // The surface under a mark: count vertexes (a triangle list) into the tables, at most capacity.
    // Unfinished: marks of visible size end the run.
    void TesselateSurface(const c_VECTOR* centre, const c_VECTOR* normal, float size, c_VECTOR* normalOut,
                          c_VECTOR* mappings, c_VECTOR* positions, int* count, int capacity);

    // ---- render_engine_materials.cpp ----
    unsigned LoadMaterial(const char* name, int isPrivate);
    void DeleteMaterial(const char* name);
    void ReleaseMaterial(unsigned handle);
    c_MATERIAL_INTERFACE* GetMaterialInterface(unsigned handle);

    // ---- pools and containers (read by tests and the later render passes) ----
    c_MESH_ALLOCATOR* meshAllocator;
    c_VERTEX_ALLOCATOR* vertexAllocator;
    c_DETCOL_ALLOCATOR* detColAllocator;
    c_PATHDEF_ALLOCATOR* pathAllocator;
    c_ENTITY_ALLOCATOR* entityAllocator;
    c_PARTICLE_ALLOCATOR* particleAllocator;
    c_LIGHT_ALLOCATOR* lightAllocator;
    c_SHADOWE_ALLOCATOR* shadowAllocator;
    c_PROJECTOR_ALLOCATOR* projectorAllocator;
    c_DECAL_ALLOCATOR* decalAllocator;
    c_FLARE_ALLOCATOR* flareAllocator;
    c_DROPMARKER_ALLOCATOR* dropMarkerAllocator;
    c_DUMMY_ALLOCATOR* dummyAllocator;
    c_ENTITIES_CONTAINER* entitiesContainer;
    c_PARTICLES_CONTAINER* particlesContainer;
    c_LIGHTS_CONTAINER* lightsContainer;
    c_SHADOWE_CONTAINER* shadowContainer;
    c_PROJECTOR_CONTAINER* projectorContainer;
    c_DECALS_CONTAINER* decalsContainer;
    c_FLARES_CONTAINER* flaresContainer;
    c_DROPMARKERS_CONTAINER* dropMarkersContainer;
    c_LIGHT_EXSTYLES_CONTAINER* lightStylesContainer;
    c_DUMMYS_CONTAINER* dummiesContainer;

    // ---- render_engine_generated.cpp ----
    // Builds or refreshes a container slot's generated entity so that its pool mesh has this
    // shape (mappings always, at ALLOC_AGP); returns 1 when the mesh is new (its fixed tables
    // need filling). The entity gets UpdateFlag 1.
    int RefreshGeneratedEntity(c_ENTITY** slot, int vertexes, int faces, int colours);
    // Deletes a slot's generated entity with its mesh and clears the slot; nothing for none.
    void DeleteGeneratedEntity(c_ENTITY** slot);
    // Decals and drop markers (render_engine_decals.cpp): n tesselated vertexes into the slot's
    // entity, or the entity deleted for n of 0.
    void BuildMarkEntity(c_ENTITY** slot, const c_TESSELATOR_BUFFERS& buffers, int n, unsigned material,
                         float factor);

    // ---- the render pool and the materials ----
    c_RENDER_POOL* RenderPool;      // from the services; null where they give none (headless tests)
    c_MATERIALS_MENAGER* Materials; // every loaded material
    c_TEXMAP* RangeMap = nullptr;   // the render pool's depth-encoding map (materials read it)
    c_TEXMAP* RadialMap = nullptr;  // the render pool's radial falloff map
    c_ENGINE_SERVICES* GetServices() const { return services; }

  private:
    c_ENGINE_SERVICES* services;
    c_OCTTREE_NODE* currentOcttree = nullptr;
    c_HANDLE_REGISTRY<c_OCTTREE_NODE> octrees; // every octree loaded and not deleted
    int roamsLoaded = 0;
    unsigned LoadOcttreeFile(const char* name);
    void DeleteAllOcttrees();
    c_RENDER_POOL* Pool() const;
    c_MESH* NewMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place, bool clear);
};

// Shadow-buffer descriptions (render_engine_projector_textures.cpp): a private, nearest-filtered,
// clamped 8-bit intensity white image of size × size texels (on every side of the cube).
void DescribeSpotShadowTexture(c_TEXMAP* texture, int size);
void DescribeOmniShadowTexture(c_TEXMAP_CUBEMAP* texture, int size);
