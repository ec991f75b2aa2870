// c_MESH: a triangle mesh drawn by the renderer. Tables hold four floats per vertex; the index
// table holds three 32-bit vertex indices per triangle (none: the vertexes are consecutive
// triangles). Records come from the renderer's mesh pool, which owns them; the tables come from
// its vertex memory unless AllocPlace is ALLOC_EXTERNAL (the owner supplies them).
// Whoever edits a mesh sets UpdateFlag (the accessors below do it); the engine's per-frame refresh
// recomputes the box and the opacity. Single-threaded, like the whole renderer.
#pragma once

#include "hubrik.h"
#include "renderer/library/vantel_api.h"
#include "renderer-shared/alloc_place.h"
#include "renderer-shared/record_values.h"
#include "shared/math_vector.h"

class c_MESH
{
  public:
    int UpdateFlag;    // 1: changed since the engine's last per-frame pass
    int BBoxDirty;     // 1: vertexes changed, the box is recomputed at the next refresh
    int ColorsDirty;   // 1: colours changed, Opaque is recomputed at the next refresh
    int OwnAllocated;  // 1: tables owned from the debug heap; the pool refuses to free such a mesh
    int ColisionSolid; // collision flag of a level mesh
    int DecalSpawn;    // decals may be placed on this level mesh
    c_VECTOR BBoxMin;  // smallest x, y, z of the vertexes (w is not used)
    c_VECTOR BBoxMax;  // largest x, y, z
    int Opaque;        // 1: no colour table, or every colour alpha is exactly 1.0
    int NumOfVertexes; // entries of every per-vertex table
    int NumOfFaces;    // entries of FacesTab (three per triangle); 0: no index table
    _c_ALLOC_PLACE AllocPlace;
    float* VertexesTab; // x, y, z, w per vertex
    float* NormalsTab;  // x, y, z, w per vertex
    float* MappingsTab; // s, t, r, q per vertex, or null
    float* ColorsTab;   // r, g, b, a in 0..1 per vertex, or null
    unsigned* FacesTab; // vertex indices, always in system memory, or null

    c_MESH() { Reset(); }
    c_MESH(const c_MESH&) = delete;
    c_MESH& operator=(const c_MESH&) = delete;
    ~c_MESH()
    {
        if (OwnAllocated)
            ReleaseOwnTables();
    }

    // The state of a free pool record (the pool's allocation then sets UpdateFlag and the tables).
    void Reset()
    {
        UpdateFlag = 0;
        BBoxDirty = 1;
        ColorsDirty = 1;
        OwnAllocated = 0;
        ColisionSolid = 0;
        DecalSpawn = 0;
        BBoxMin = c_VECTOR(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
        BBoxMax = c_VECTOR(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
        Opaque = 0;
        NumOfVertexes = 0;
        NumOfFaces = 0;
        AllocPlace = ALLOC_RAM;
        VertexesTab = nullptr;
        NormalsTab = nullptr;
        MappingsTab = nullptr;
        ColorsTab = nullptr;
        FacesTab = nullptr;
    }

    void SetVertex(int i, float x, float y, float z, float w)
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && VertexesTab);
        Store(VertexesTab, i, x, y, z, w);
        BBoxDirty = 1;
        UpdateFlag = 1;
    }
    void SetNormal(int i, float x, float y, float z, float w)
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && NormalsTab);
        Store(NormalsTab, i, x, y, z, w);
        UpdateFlag = 1;
    }
    void SetMapping(int i, float s, float t, float r, float q)
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && MappingsTab);
        Store(MappingsTab, i, s, t, r, q);
        UpdateFlag = 1;
    }
    void SetIndex(int i, unsigned vertex)
    {
        ZV_ASSERT(i >= 0 && i < NumOfFaces && FacesTab);
        FacesTab[i] = vertex;
        UpdateFlag = 1;
    }
    c_VECTOR GetVertex(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && VertexesTab);
        return Load(VertexesTab, i);
    }
    c_VECTOR GetNormal(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && NormalsTab);
        return Load(NormalsTab, i);
    }
    c_VECTOR GetMapping(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumOfVertexes && MappingsTab);
        return Load(MappingsTab, i);
    }
    unsigned GetIndex(int i) const
    {
        ZV_ASSERT(i >= 0 && i < NumOfFaces && FacesTab);
        return FacesTab[i];
    }

    // Recomputes BBoxMin / BBoxMax from the vertexes, unwidened (exported by the renderer).
    // Without vertexes the box stays inverted: minimum 1e8, maximum -1e8.
    VANTEL_API void __RecalcBBox();

    // Box refresh: with vertexes, recomputes the box when BBoxDirty is set (or force is non-zero)
    // and widens it by ZV_EPSILON; without vertexes the box becomes the unlimited one, so an empty
    // mesh is never culled. Sets UpdateFlag.
    void RefreshBBox(int force)
    {
        if (NumOfVertexes > 0 && VertexesTab)
        {
            if (BBoxDirty || force)
            {
                BBoxDirty = 0;
                __RecalcBBox();
                BBoxMax.x += ZV_EPSILON;
                BBoxMax.y += ZV_EPSILON;
                BBoxMax.z += ZV_EPSILON;
                BBoxMin.x -= ZV_EPSILON;
                BBoxMin.y -= ZV_EPSILON;
                BBoxMin.z -= ZV_EPSILON;
            }
        }
        else
        {
            BBoxMin = c_VECTOR(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
            BBoxMax = c_VECTOR(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
        }
        UpdateFlag = 1;
    }

    // Opacity refresh: with colours, recomputes Opaque when ColorsDirty is set; without colours
    // (or vertexes) the mesh is opaque.
    void RefreshOpacity()
    {
        if (NumOfVertexes > 0 && ColorsTab)
        {
            if (ColorsDirty)
            {
                ColorsDirty = 0;
                Opaque = 1;
                for (int i = 0; i < NumOfVertexes; ++i)
                    if (ColorsTab[4 * i + 3] != 1.0f)
                    {
                        Opaque = 0;
                        break;
                    }
            }
        }
        else
            Opaque = 1;
    }

    // Frees tables that the record owns from the debug heap (OwnAllocated) and clears the flag.
    void ReleaseOwnTables()
    {
        ZV_ASSERT(AllocPlace == ALLOC_RAM);
        ZV_FREE(VertexesTab);
        ZV_FREE(NormalsTab);
        ZV_FREE(MappingsTab);
        ZV_FREE(ColorsTab);
        ZV_FREE(FacesTab);
        VertexesTab = NormalsTab = MappingsTab = ColorsTab = nullptr;
        FacesTab = nullptr;
        OwnAllocated = 0;
    }

  private:
    static void Store(float* table, int i, float a, float b, float c, float d)
    {
        float* p = table + 4 * i;
        p[0] = a;
        p[1] = b;
        p[2] = c;
        p[3] = d;
    }
    static c_VECTOR Load(const float* table, int i)
    {
        const float* p = table + 4 * i;
        return c_VECTOR(p[0], p[1], p[2], p[3]);
    }
};
