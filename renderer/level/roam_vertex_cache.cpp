// The terrain's vertex cache: staging of one patch, copy into vertex memory, one entity a patch.
#include "renderer/level/roam_vertex_cache.h"
#include "hubrik.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/level_engine.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_ttree.h"
#include "renderer/simd/simd.h"
#include "renderer/settings/vantel_settings.h"
#include "renderer/simd/simd_local.h"

#include <cstring>

// Gathers one patch's triangles in staging arrays, then copies them into large blocks taken once
// and points a ready-made mesh and entity at the copy. A frame runs Reset, then BeginPatch,
// AddTriangle and EndPatch for each patch, then Queue. The open flag makes Reset, Queue or a
// second BeginPatch fatal inside a patch, and AddTriangle or EndPatch fatal outside one. The
// offsets vertexUsed and indexUsed only grow until Reset rewinds them, so meshes built between two
// resets do not overlap.
c_ROAM_VERTEX_CACHE::c_ROAM_VERTEX_CACHE(c_ROAM_ENGINE* chunk) : chunk(chunk)
{
    if (!chunk)
        ZV_FATAL_NOMSG();
    c_RENDER_ENGINE* engine = chunk->Engine;
    const int area = (chunk->HFieldXSize / chunk->XPatches) * (chunk->HFieldYSize / chunk->YPatches);
    nodes = chunk->Pool->Capacity();
    // Two triangles per grid square plus 64 spare, three corners each: a patch of 16 x 16 squares
    // gives 3 * (512 + 64) = 1728.
    limit = 3 * (2 * area + 64);
    vertexStaging = static_cast<c_VECTOR*>(ZV_MALLOC(sizeof(c_VECTOR) * (size_t(limit) + 1)));
    ZV_ASSERT(IsAligned16(vertexStaging));
    indexStaging = static_cast<int*>(ZV_MALLOC(sizeof(int) * size_t(limit)));
    vertexMemory = static_cast<unsigned char*>(engine->VertexAlloc(nodes * VERTEX_BYTES_PER_NODE, ALLOC_AGP));
    vertexUsed = 0;
    indexMemory = static_cast<unsigned char*>(engine->VertexAlloc(nodes * INDEX_BYTES_PER_NODE, ALLOC_RAM));
    indexUsed = 0;
    open = 0;
    originX = originY = 0;
    material = 0;
    highest = indexCount = 0;
    const int patches = chunk->XPatches * chunk->YPatches;
    entries = patches < MAX_ENTRIES ? patches : MAX_ENTRIES;
    entity = new c_ENTITY*[entries];
    mesh = new c_MESH*[entries];
    for (int i = 0; i < entries; ++i)
    {
        entity[i] = engine->AllocEntity();
        // The mesh is made without tables of its own; EndPatch points them into the shared blocks.
        mesh[i] = engine->AllocMesh(0, 0, 0, 0, ALLOC_EXTERNAL);
        mesh[i]->UpdateFlag = 0;
    }
    used = 0;
}

c_ROAM_VERTEX_CACHE::~c_ROAM_VERTEX_CACHE()
{
    c_RENDER_ENGINE* engine = chunk->Engine;
    for (int i = 0; i < entries; ++i)
    {
        entity[i]->ReleaseOwnedMesh();
        entity[i]->Reset();
        engine->DeleteEntity(entity[i], 0, 0);
        // The tables point into the blocks freed below, so the mesh is emptied and marked external
        // again before it goes back to the engine.
        mesh[i]->Reset();
        mesh[i]->AllocPlace = ALLOC_EXTERNAL;
        engine->FreeMesh(mesh[i]);
    }
    delete[] entity;
    delete[] mesh;
    ZV_FREE(vertexStaging);
    ZV_FREE(indexStaging);
    engine->VertexFree(vertexMemory);
    engine->VertexFree(indexMemory);
}

void c_ROAM_VERTEX_CACHE::Reset()
{
    if (open)
        ZV_FATAL_NOMSG();
    used = 0;
    // The next patches overwrite the tables of the meshes built so far, so those must no longer be
    // needed for drawing.
    vertexUsed = 0;
    indexUsed = 0;
}

void c_ROAM_VERTEX_CACHE::BeginPatch(unsigned patchMaterial, int x0, int y0, const c_VECTOR& localMin,
                                     const c_VECTOR& localMax)
{
    if (open)
        ZV_FATAL("Path already opened !");
    material = patchMaterial;
    originX = x0;
    originY = y0;
    boxMin = localMin;
    boxMax = localMax;
    open = 1;
    highest = 0;
    indexCount = 0;
}

void c_ROAM_VERTEX_CACHE::Store(int n, float x, float y, float z)
{
    if (n >= limit)
        ZV_FATAL("Path cache overload !");
    // A corner shared by several triangles comes with the same number and lands in the same slot,
    // so it costs one vertex. Numbers should leave no gaps, because EndPatch copies every slot
    // from 0 to highest.
    vertexStaging[n] = c_VECTOR(x, y, z, 1.0f);
    highest = n > highest ? n : highest;
}

void c_ROAM_VERTEX_CACHE::AddTriangle(float x0, float y0, float z0, int n0, float x1, float y1, float z1,
                                      int n1, float x2, float y2, float z2, int n2)
{
    if (!open)
        ZV_FATAL_NOMSG();
    Store(n0, x0, y0, z0);
    Store(n1, x1, y1, z1);
    Store(n2, x2, y2, z2);
    // With a limit of 1728 the last triangle accepted starts at index 1722, which makes 575
    // triangles at most.
    if (indexCount >= limit - 3)
        ZV_FATAL("Path cache overload !");
    indexStaging[indexCount++] = n0;
    indexStaging[indexCount++] = n1;
    indexStaging[indexCount++] = n2;
}

int c_ROAM_VERTEX_CACHE::NextEntry()
{
    if (used >= entries)
        ZV_FATAL("There are no free entries left for ROAM allocation (Maximum nuber of entries: [%i]) !",
                 entries);
    const int i = used++;
    c_ENTITY* e = entity[i];
    e->ReleaseOwnedMesh();
    e->Material = 0;
    e->Factor = 0.0f;
    e->AlphaFactor = 0.0f;
    e->Matrix.Identity();
    e->UpdateFlag = 1;
    e->Mesh = mesh[i];
    c_MESH* m = mesh[i];
    m->Reset();
    m->AllocPlace = ALLOC_EXTERNAL;
    m->UpdateFlag = 1;
    m->Opaque = 0;
    return i;
}

void c_ROAM_VERTEX_CACHE::EndPatch()
{
    if (!open)
        ZV_FATAL("There is no active path !");
    // Closed before the test for an empty patch, so a patch without triangles ends normally and
    // takes no entry.
    open = 0;
    if (!highest || !indexCount)
        return;
    const int i = NextEntry();
    const int n = highest + 1;
    c_ENTITY* e = entity[i];
    e->Factor = 0.0f;
    e->AlphaFactor = 1.0f;
    e->Material = material;
    e->Matrix = chunk->ToWorldM;
    c_MESH* m = mesh[i];
    m->NumOfVertexes = n;
    m->ColorsTab = nullptr;
    m->ColisionSolid = 0;
    m->DecalSpawn = 0;
    // Each vertex takes four floats in each of three tables, 48 bytes in all.
    const int bytes = n * 16;
    const int capacity = nodes * VERTEX_BYTES_PER_NODE;
    if (capacity - vertexUsed <= bytes)
        ZV_FATAL("ROAM Vertex cache is out of memory !");
    m->VertexesTab = reinterpret_cast<float*>(vertexMemory + vertexUsed);
    vertexUsed += bytes;
    // Covers the normals and the mappings together. The comparison also rejects an exact fit: 100
    // vertexes need 4800 bytes, and with just 4800 left the first test passes but 3200 <= 3200
    // fails here.
    if (capacity - vertexUsed <= 2 * bytes)
        ZV_FATAL("ROAM Vertex cache is out of memory !");
    m->NormalsTab = reinterpret_cast<float*>(vertexMemory + vertexUsed);
    vertexUsed += bytes;
    m->MappingsTab = reinterpret_cast<float*>(vertexMemory + vertexUsed);
    vertexUsed += bytes;
    m->BBoxDirty = 1;
    const float scaleX = 1.0f / chunk->PatchSizeX(), scaleY = 1.0f / chunk->PatchSizeY();
    c_VECTOR* mappings = reinterpret_cast<c_VECTOR*>(m->MappingsTab);
    if (vantelPreSettings.UseSimd)
    {
        SIMD_CopyMemory(m->VertexesTab, vertexStaging, bytes);
        // The source is the staging array, which spares reading the vertexes back from vertex
        // memory.
        SIMD_PlanarMapping(vertexStaging, mappings, float(originX), float(originY), scaleX, scaleY, n);
    }
    else
    {
        std::memcpy(m->VertexesTab, vertexStaging, size_t(bytes));
        SimdPlain_PlanarMapping(vertexStaging, mappings, float(originX), float(originY), scaleX, scaleY, n);
    }
    const int faceBytes = indexCount * 4;
    if (nodes * INDEX_BYTES_PER_NODE - indexUsed <= faceBytes)
        ZV_FATAL("ROAM Faces cache is out of memory !");
    m->FacesTab = reinterpret_cast<unsigned*>(indexMemory + indexUsed);
    indexUsed += faceBytes;
    // The indices need no offset, since they count from the start of this mesh's own vertex table.
    std::memcpy(m->FacesTab, indexStaging, size_t(faceBytes));
    m->NumOfFaces = indexCount;
    // Works on the mesh itself, so the vertex and face tables and both counts have to be set by
    // now.
    chunk->Engine->CalculateSoftMeshNormals(m);
    // The box is the one given to BeginPatch, not one measured from the vertexes, so the caller
    // must pass one that encloses them.
    m->BBoxMin = boxMin;
    m->BBoxMax = boxMax;
    m->BBoxDirty = 0;
    m->ColorsDirty = 0;
    m->Opaque = 1;
    m->UpdateFlag = 0;
    e->UpdateFlag = 0;
}

void c_ROAM_VERTEX_CACHE::Queue()
{
    if (open)
        ZV_FATAL_NOMSG();
    for (int i = 0; i < used; ++i)
        LevelQueueVisible(chunk->Engine, entity[i]);
}
