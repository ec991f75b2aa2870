// c_ROAM_VERTEX_CACHE: turns each visible patch's leaf triangles into one engine entity whose mesh
// lies in vertex memory taken once at construction. The mesh stays in the chunk's local space
// (x, y in samples, z the height) like its box; the entity's matrix is the chunk's ToWorldM, so
// the render pool and every pass see it like any other mesh. Entities and meshes are made at
// construction, one per entry; the chunk keeps no more patches visible in a frame than there are
// entries (the nearest), and a patch beyond them is fatal.
#pragma once

#include "shared/math_vector.h"

class c_ENTITY;
class c_MESH;
class c_ROAM_ENGINE;

class c_ROAM_VERTEX_CACHE
{
  public:
    enum
    {
        MAX_ENTRIES = 1024,
        // Memory taken at construction per node of the chunk's pool: vertex memory for the
        // corners (three vertexes of 48 bytes) and system memory for the three indices.
        VERTEX_BYTES_PER_NODE = 144,
        INDEX_BYTES_PER_NODE = 12
    };

    // chunk must not be null (fatal without text).
    explicit c_ROAM_VERTEX_CACHE(c_ROAM_ENGINE* chunk);
    // Returns the entities, meshes and memory to the engine.
    ~c_ROAM_VERTEX_CACHE();
    c_ROAM_VERTEX_CACHE(const c_ROAM_VERTEX_CACHE&) = delete;
    c_ROAM_VERTEX_CACHE& operator=(const c_ROAM_VERTEX_CACHE&) = delete;

    void Reset();
    // localMin / localMax: the patch's box in the chunk's space.
    void BeginPatch(unsigned material, int x0, int y0, const c_VECTOR& localMin, const c_VECTOR& localMax);
    // One leaf triangle in the order left, apex, right, each vertex with its number.
    void AddTriangle(float x0, float y0, float z0, int n0, float x1, float y1, float z1, int n1, float x2,
                     float y2, float z2, int n2);
    void EndPatch();
    // Adds every entry made this frame to the render pool (visibility already decided).
    void Queue();

    int EntriesUsed() const { return used; }
    int EntryCount() const { return entries; }
    c_ENTITY* Entity(int i) const { return entity[i]; }

  private:
    // The next entry, reset to an empty mesh; fatal when all are used this frame.
    int NextEntry();
    void Store(int n, float x, float y, float z);

    c_ROAM_ENGINE* chunk;
    int nodes;                   // N: the node pool's capacity
    int limit;                   // K: vertex numbers and indices of one patch
    c_VECTOR* vertexStaging;     // K + 1 slots, 16-byte aligned
    int* indexStaging;           // K
    unsigned char* vertexMemory; // N × 144 bytes of engine vertex memory (ALLOC_AGP)
    int vertexUsed;
    unsigned char* indexMemory; // N × 12 bytes (ALLOC_RAM)
    int indexUsed;
    int open;
    int originX, originY;
    unsigned material;
    c_VECTOR boxMin, boxMax;
    int highest;
    int indexCount;
    int entries; // E
    c_ENTITY** entity;
    c_MESH** mesh;
    int used;
};
