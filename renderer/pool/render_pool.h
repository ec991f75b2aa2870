// c_RENDER_POOL: the render engine's per-frame render queue. The collectors hand it entities; it
// keeps one entry per visible entity (material, world box, eye distance, chosen hardware lights),
// sorts them so that material and light changes are few and draws them: solid entries in stage 1,
// blended ones in stage 2, the shadow casters into shadow buffers (stage 3), the shadow and
// projector passes over the solid entries (stages 4 and 5) and flare entities (stage 6). It holds
// the radial and range maps of the shadow passes. The driver's facts (renderer type, hardware
// lights, viewport) come through the engine's services, so queueing, sorting and the light choice
// run without GL. One pool, owned by the engine; renderer thread only.
#pragma once

#include "renderer-shared/entity.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "renderer/engine/view_math.h"

class c_RENDER_ENGINE;
class c_MATERIAL_INTERFACE;
class c_TEXMAP;
class c_TEXMAP_CUBEMAP;

struct c_POOL_ENTRY
{
    enum
    {
        MAX_LIGHTS = 32
    };
    c_MATERIAL_INTERFACE* Material;
    c_ENTITY* Entity;
    int Solid;           // 1: stage 1, 0: stage 2
    int ReceivesShadows; // the material's ReceiveShadow; 0 for shadow-buffer entries
    int LightAffected;
    float EyeDistance;       // squared distance to the eye for blended entries, -1 for solid ones
    c_VECTOR BoxMin, BoxMax; // world box
    int LightCount;
    c_LIGHT* Lights[MAX_LIGHTS];
    int PassMark; // set by a shadow or projector pass for the entries it draws
};

// Ordering of the stage draw (negative: a first) and of the shadow-buffer pass.
int CompareEntries(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b);
int CompareShadowEntries(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b);
// 1 when both exist and hold the same lights in the same order.
int SameLights(const c_POOL_ENTRY* a, const c_POOL_ENTRY* b);
// Sorts an entry's lights by address, so equal sets give equal lists.
void SortEntryLights(c_POOL_ENTRY* entry);
// The mesh's opaque flag when the material's UseCTable is set, else 1.
int EntryOpacity(const c_POOL_ENTRY& e);

class c_RENDER_POOL
{
  public:
    enum
    {
        MAX_ENTRIES = 4096,
        MAX_FRAME_LIGHTS = 512
    };
    // Loads the three maps through the engine's texture cache (the radial and range maps are
    // fatal when missing, the radial cube map only warns).
    explicit c_RENDER_POOL(c_RENDER_ENGINE* engine);
    ~c_RENDER_POOL();
    c_RENDER_POOL(const c_RENDER_POOL&) = delete;
    c_RENDER_POOL& operator=(const c_RENDER_POOL&) = delete;

    c_TEXMAP* RadialMap;
    c_TEXMAP* RangeMap;
    c_TEXMAP_CUBEMAP* RadialCubeMap; // null when the cube map could not be loaded

    // ---- queue (render_pool.cpp) ----
    void Add(c_ENTITY* entity, int alreadyVisible);
    void Reset();
    void Sort();
    int GetEntryCount() const { return entryCount; }
    c_POOL_ENTRY& GetEntry(int i) { return entries[i]; }
    int GetFirstBlended() const { return firstBlended; }
    int HasSolid() const { return hasSolid; }
    int HasBlended() const { return hasBlended; }

    // ---- stages (render_pool_draw.cpp) ----
    // Loads the view's projection and view matrices into GL (modelview left current).
    void LoadView(const c_VIEW& view);
    void DrawStage();
    void DrawFlareEntity(c_ENTITY* entity);
    // Calls begin(material, pass...) and end(...) around the entry loop of the stage draw; split
    // out so the loop's grouping is tested with a recording material.
    void DrawEntries(int first, int last);

    // ---- light choice (render_pool_lights.cpp) ----
    void UpdateLightingInformation();
    void SetLightRange(int light);
    float GetLightReach(int light, const c_POOL_ENTRY& entry) const;
    void ChooseLights(c_POOL_ENTRY* entry, int room);
    void SetHardwareLights(const c_POOL_ENTRY& entry);
    int GetLightCount() const { return lightCount; }

    // ---- mesh drawing (render_pool_mesh.cpp) ----
    void SetupArrays(c_MESH* mesh, int mapping2);
    void EndArrays(c_MESH* mesh, int mapping2);
    void DrawPass(c_MESH* mesh, c_MATERIAL_INTERFACE* material, int pass, const c_MATRIX* matrix);
    void DrawShadowPass(c_MESH* mesh, c_MATERIAL_INTERFACE* material, int pass, const c_MATRIX* matrix);
    void DrawPlain(c_MESH* mesh, const c_MATRIX* matrix);

    // ---- shadows (render_pool_shadows.cpp) ----
    void RenderShadowCasters(float bias);
    void RenderShadowBuffer2D(c_TEXMAP* buffer, float bias);
    void RenderShadowBufferCubeSide(c_TEXMAP_CUBEMAP* buffer, int side, float bias);
    void ApplySpotShadow(const c_SHADOW_EMITER* emiter, c_TEXMAP* buffer);
    void ApplyOmniShadow(const c_SHADOW_EMITER* emiter, c_TEXMAP_CUBEMAP* buffer);
    // Marks the solid, shadow-receiving entries whose box meets clip; returns how many.
    int MarkReceivers(const c_MATRIX& clip, int testBoxes);

    // ---- projectors (render_pool_projectors.cpp) ----
    void Apply2DProjector(const c_PROJECTOR* projector, c_TEXMAP* texture);
    void ApplyCubeProjector(const c_PROJECTOR* projector, c_TEXMAP_CUBEMAP* texture);
    // Marks the solid entries (all, or those whose box meets clip); returns how many.
    int MarkSolid(const c_MATRIX* clip);

  private:
    c_RENDER_ENGINE* engine;
    int entryCount;
    int lightingUpToDate;
    int needsSort;
    int needsShadowSort;
    int hasSolid, hasBlended, firstBlended;
    c_LIGHT* lights[MAX_FRAME_LIGHTS];
    float lightRanges[MAX_FRAME_LIGHTS];
    int lightCount;
    c_POOL_ENTRY* entries; // MAX_ENTRIES, allocated once

    int MaxLights() const;
    int RendererType() const;
    void DrawMarked();
    void RenderBufferCasters(float bias);
};

// Whether a mesh's arrays are enabled and locked by SetupArrays: always on the generic and ATI
// types; on the NVIDIA type for system memory, for video memory while no video memory is in use
// (the data then lies in system memory) and for AGP memory while the vertex array range is not;
// never for other places. -1 for an unsupported renderer type.
int ArraysAreLocked(int rendererType, int allocPlace, int vramInUse, int varInUse);

// "Has a face table", the same for queueing and drawing: an index table with at least one index.
inline int MeshHasFaceTable(const c_MESH* mesh)
{
    return mesh->FacesTab != nullptr && mesh->NumOfFaces > 0;
}
