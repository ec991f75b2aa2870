// The render pool's queue: construction with its three maps, Reset, Add with its filters, and the
// sort that groups solid entries by material, parameters and lights and orders blended ones far
// to near.
#include "renderer/pool/render_pool.h"
#include "renderer/engine/intensity_texture.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One intensity image serves both the 2D radial map and each of the six sides of the radial cube
// map; the range map is a separate file.
const char* const RADIAL_MAP = "EngineStuff/qmRadial512.png";
const char* const RANGE_MAP = "EngineStuff/qmRange256.png";

// The same file name goes into the base and the alpha slot before the description is filled in and
// the load is tried. The caller owns the returned object and has to release its texture through
// the services before deleting it.
c_TEXMAP* LoadMap(c_ENGINE_SERVICES* services, const char* name, const char* failure)
{
    c_TEXMAP* t = new c_TEXMAP();
    zvCopyName(t->baseName, name, ZV_NAME_SIZE);
    zvCopyName(t->alphaName, name, ZV_NAME_SIZE);
    DescribeIntensityTexture(t, 1);
    if (!services->LoadTexmap(t))
        ZV_FATAL(failure, name);
    return t;
}

// Gives -1, 0 or 1, so a float difference can serve as a comparison result without a cast to int
// that could overflow or round 0.5 to "equal".
int Sign(float d)
{
    // A NaN difference fails both tests and gives 0.
    return d < 0.0f ? -1 : (d > 0.0f ? 1 : 0);
}

// Material order of both sorts: fewer passes first, then by address.
int CompareMaterials(c_MATERIAL_INTERFACE* a, c_MATERIAL_INTERFACE* b, int shadow)
{
    // The two passes count differently: the stage draw goes by the normal passes, the
    // shadow-buffer pass by the shadow passes.
    const int pa = shadow ? a->GetNumOfShadowPasses() : a->GetNumOfPasses();
    const int pb = shadow ? b->GetNumOfShadowPasses() : b->GetNumOfPasses();
    if (pa != pb)
        return pa < pb ? -1 : 1;
    // Equal pointers would give 1 here, so callers compare the materials for equality first.
    return a < b ? -1 : 1;
}

// Same material: factor, alpha factor, no colour table first, opacity 0 first.
int CompareParameters(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b)
{
    // These are the values that BeginPass receives, so neighbours that compare equal can share one
    // open pass.
    if (a.Entity->Factor != b.Entity->Factor)
        return a.Entity->Factor < b.Entity->Factor ? -1 : 1;
    if (a.Entity->AlphaFactor != b.Entity->AlphaFactor)
        return a.Entity->AlphaFactor < b.Entity->AlphaFactor ? -1 : 1;
    const int ca = a.Entity->Mesh->ColorsTab != nullptr, cb = b.Entity->Mesh->ColorsTab != nullptr;
    if (ca != cb)
        return ca - cb;
    return EntryOpacity(a) - EntryOpacity(b);
}

// Shared by solid entries and by blended entries with a non-zero sort priority.
int CompareGrouped(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b)
{
    if (a.Material != b.Material)
        return CompareMaterials(a.Material, b.Material, 0);
    return CompareParameters(a, b);
}
} // namespace

// Without UseCTable the mesh's own flag is ignored. Add applies the same rule before an entry
// exists, so both must change together.
int EntryOpacity(const c_POOL_ENTRY& e)
{
    return e.Material->UseCTable ? e.Entity->Mesh->Opaque : 1;
}

// Sort feeds this to std::sort, so it must stay a consistent ordering: swapping the arguments has
// to flip the sign, and 0 means either order will do.
int CompareEntries(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b)
{
    // All solid entries come before all blended ones; Sort relies on this to describe both groups
    // with the single index firstBlended.
    if (a.Solid != b.Solid)
        return a.Solid ? -1 : 1;
    if (a.Solid)
    {
        if (const int c = CompareGrouped(a, b))
            return c;
        if (a.LightAffected != b.LightAffected)
            return a.LightAffected - b.LightAffected;
        if (a.LightCount != b.LightCount)
            return a.LightCount < b.LightCount ? -1 : 1;
        // Only reached with equal counts, so one bound fits both lists. The comparison is by
        // position and groups equal sets only because SortEntryLights has put each list in address
        // order.
        for (int i = 0; i < a.LightCount; ++i)
            if (a.Lights[i] != b.Lights[i])
                return a.Lights[i] < b.Lights[i] ? -1 : 1;
        return 0;
    }
    // Lower priorities are drawn first, so a negative one comes before the distance-sorted
    // priority 0 and a positive one after it.
    const int pa = a.Material->GetSortPriority(), pb = b.Material->GetSortPriority();
    if (pa != pb)
        return pa < pb ? -1 : 1;
    // With distances 400.0 and 100.0 the difference is 300, Sign gives 1 and the result is -1: the
    // farther entry goes first. 100.7 and 100.2 both truncate to 100 and compare equal, and no
    // material grouping follows at this priority.
    if (pa == 0)
        // Whole units, far first; compared as floats, so distances beyond the int range stay ordered.
        return -Sign(std::trunc(a.EyeDistance) - std::trunc(b.EyeDistance));
    return CompareGrouped(a, b);
}

// Looks at neither Solid nor distance nor lights, because Add admits only solid casters in the
// shadow-buffer stage and gives them no light-receiving role.
int CompareShadowEntries(const c_POOL_ENTRY& a, const c_POOL_ENTRY& b)
{
    if (a.Material != b.Material)
        return CompareMaterials(a.Material, b.Material, 1);
    return CompareParameters(a, b);
}

c_RENDER_POOL::c_RENDER_POOL(c_RENDER_ENGINE* engine) : engine(engine)
{
    if (!engine)
        ZV_FATAL_NOMSG();
    // Allocated once at full size; Reset and Add reuse the same storage, so references from
    // GetEntry stay valid in memory but may describe another entity after a Reset.
    entries = new c_POOL_ENTRY[MAX_ENTRIES];
    Reset();
    c_ENGINE_SERVICES* services = engine->GetServices();
    RadialMap = LoadMap(services, RADIAL_MAP, "Cannot preload radial map [%s] !");
    RadialCubeMap = new c_TEXMAP_CUBEMAP();
    for (int side = 0; side < 6; ++side)
    {
        zvCopyName(RadialCubeMap->baseName[side], RADIAL_MAP, ZV_NAME_SIZE);
        zvCopyName(RadialCubeMap->alphaName[side], RADIAL_MAP, ZV_NAME_SIZE);
    }
    DescribeIntensityTexture(RadialCubeMap, 1);
    if (!services->LoadTexmapCubemap(RadialCubeMap))
    {
        ZV_LOG("WARNING::Cannot preload radial map cubemap [%s] (not supported ?) !", RADIAL_MAP);
        // A failed cube load leaves a null pointer as the sign that the map is absent; the
        // destructor tests for it.
        delete RadialCubeMap;
        RadialCubeMap = nullptr;
    }
    RangeMap = LoadMap(services, RANGE_MAP, "Cannot preload range map [%s] !");
}

// The engine must still have its services at this point, because each texture is released through
// them before the object describing it is deleted.
c_RENDER_POOL::~c_RENDER_POOL()
{
    c_ENGINE_SERVICES* services = engine->GetServices();
    services->DeleteTexmap(RadialMap);
    delete RadialMap;
    if (RadialCubeMap)
    {
        services->DeleteTexmapCubemap(RadialCubeMap);
        delete RadialCubeMap;
    }
    services->DeleteTexmap(RangeMap);
    delete RangeMap;
    delete[] entries;
}

// The cap at 32 keeps light lists within c_POOL_ENTRY::Lights and the local arrays of the light
// choice: a driver that reports 8 gives 8, one that reports 64 gives 32.
int c_RENDER_POOL::MaxLights() const
{
    const int n = engine->GetServices()->GetMaxLights();
    return n < c_POOL_ENTRY::MAX_LIGHTS ? n : c_POOL_ENTRY::MAX_LIGHTS;
}

int c_RENDER_POOL::RendererType() const
{
    return engine->GetServices()->GetRendererType();
}

// Empties the queue by its counters alone. Old entries stay in the array until Add overwrites
// them, so nothing may read at or beyond entryCount.
void c_RENDER_POOL::Reset()
{
    needsSort = 1;
    needsShadowSort = 1;
    entryCount = 0;
    lightingUpToDate = 0;
    std::memset(lights, 0, sizeof lights);
    std::memset(lightRanges, 0, sizeof lightRanges);
    lightCount = 0;
    hasSolid = hasBlended = firstBlended = 0;
}

void c_RENDER_POOL::Add(c_ENTITY* entity, int alreadyVisible)
{
    if (!entity || !entity->Mesh || entity->Mesh->NumOfVertexes <= 0)
        return;
    c_MESH* mesh = entity->Mesh;
    // NumOfFaces counts indices, not triangles: 36 indices make 12 triangles and pass, 37 are
    // fatal. Without a face table the vertices themselves must form whole triangles.
    if (MeshHasFaceTable(mesh) ? mesh->NumOfFaces % 3 != 0 : mesh->NumOfVertexes % 3 != 0)
        ZV_FATAL("Degenerated mesh !");
    if (entity->UpdateFlag)
        ZV_FATAL("Passed not updated entity to renderpool !");
    if (mesh->UpdateFlag)
        ZV_FATAL("Passed not updated mesh to renderpool !");
    // The material comes from the engine by the entity's Material, and it decides below whether
    // the entity is queued at all.
    c_MATERIAL_INTERFACE* material = engine->GetMaterialInterface(entity->Material);
    const int solid = material->IsSolid(entity->Factor, entity->AlphaFactor);
    const int opaque = material->UseCTable ? mesh->Opaque : 1;

    int solidEntry, receives;
    switch (engine->RenderStage)
    {
    case RENDER_STAGE_SOLID:
    case RENDER_STAGE_BLENDED:
    case RENDER_STAGE_SHADOW_APPLY:
    case RENDER_STAGE_PROJECTORS:
        if (!material->ViewPortRender)
            return;
        // Both the material and the mesh must agree for the solid group; if either says no, the
        // entry is blended.
        solidEntry = solid && opaque;
        receives = material->ReceiveShadow;
        break;
    case RENDER_STAGE_SHADOW_BUFFERS:
        // Blended entities cast no shadow: they are dropped here, not queued as blended.
        if (!(solid && opaque && material->CastShadow))
            return;
        solidEntry = 1;
        receives = 0;
        break;
    default:
        ZV_FATAL("Unknown renderstage !");
    }

    c_VECTOR boxMin, boxMax;
    // The box is moved to world space first, since the visibility test, the eye distance and the
    // later light choice all use it.
    TransformBox(mesh->BBoxMin, mesh->BBoxMax, entity->Matrix, &boxMin, &boxMax);
    if (!alreadyVisible && !engine->IsBoxVisible(&boxMin, &boxMax, nullptr))
        return;
    // The sort never reads the distance of a solid entry, so the computation is skipped and -1
    // stands in its place.
    const float eyeDistance = solidEntry ? -1.0f : engine->GetBoxDistanceToEye(&boxMin, &boxMax, nullptr);

    // Checked after all filters, so culled entities use up no room, and before the write, so index
    // 4096 is never touched.
    if (entryCount >= MAX_ENTRIES)
        ZV_FATAL("Too many spawned entries in render pool [%i] !", entryCount);
    // A new entry has no light list and no place in the order yet, so both must be worked out
    // again before the next draw.
    lightingUpToDate = 0;
    needsSort = 1;
    c_POOL_ENTRY& e = entries[entryCount++];
    // Clears what an earlier frame left in this slot, above all LightCount and PassMark, which are
    // not set below.
    e = c_POOL_ENTRY{};
    e.Entity = entity;
    e.Material = material;
    e.BoxMin = boxMin;
    e.BoxMax = boxMax;
    e.EyeDistance = eyeDistance;
    e.ReceivesShadows = receives;
    e.Solid = solidEntry;
    e.LightAffected = material->LightAffected;
    if (solidEntry)
        hasSolid = 1;
    else
        hasBlended = 1;
}

// Expects the light lists to be final, as they take part in the order of solid entries.
void c_RENDER_POOL::Sort()
{
    std::sort(entries, entries + entryCount,
              [](const c_POOL_ENTRY& a, const c_POOL_ENTRY& b) { return CompareEntries(a, b) < 0; });
    // With only one group the split needs no search: 0 makes the solid range empty, entryCount the
    // blended one. An empty pool also gives 0.
    if (!hasSolid)
        firstBlended = 0;
    else if (!hasBlended)
        firstBlended = entryCount;
    else
    {
        firstBlended = -1;
        for (int i = 0; i < entryCount && firstBlended < 0; ++i)
            if (!entries[i].Solid)
                firstBlended = i;
        if (firstBlended < 0)
            ZV_FATAL_NOMSG();
    }
}
