// Mesh operations: allocation and freeing through the mesh pool with tables from the vertex
// memory, the explicit refresh, the fast copy, smooth and flat normals, morphing and matrix-palette
// vertex blending. With the SIMD pre-setting on, copies, boxes, normals, morphs and blending go
// through the SIMD routines, which compute the same results.
#include "renderer/engine/render_engine.h"
#include "renderer/simd/simd.h"
#include "renderer/settings/vantel_settings.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// The setting is read anew at every call, so nothing here caches which path is in use. Both paths
// must stay in step: a change to a plain loop below needs the same change in its SIMD routine.
int UseSimd()
{
    return vantelPreSettings.UseSimd;
}

// The two tables must not overlap, since the plain path is a memcpy. CopyMeshFast meets this by
// refusing to copy a mesh onto itself.
void CopyTable(void* destination, const void* source, int bytes)
{
    if (UseSimd())
        SIMD_CopyMemory(destination, source, bytes);
    else
        std::memcpy(destination, source, bytes);
}

// A view of the same memory, not a copy. It relies on c_VECTOR being four packed floats, the
// layout of one table entry.
c_VECTOR* Vectors(float* table)
{
    return reinterpret_cast<c_VECTOR*>(table);
}

// (p1 - p0) × (p2 - p1) over x, y, z.
void FaceNormal(const float* p0, const float* p1, const float* p2, float* n)
{
    // The normal is left unnormalized, its length being twice the triangle's area. For (0,0,0),
    // (1,0,0), (0,1,0) the edges are (1,0,0) and (-1,1,0), which gives (0,0,1). Swapping two
    // corners flips the sign, so the winding order decides which side the normal points to.
    const float ax = p1[0] - p0[0], ay = p1[1] - p0[1], az = p1[2] - p0[2];
    const float bx = p2[0] - p1[0], by = p2[1] - p1[1], bz = p2[2] - p1[2];
    n[0] = ay * bz - az * by;
    n[1] = az * bx - ax * bz;
    n[2] = ax * by - ay * bx;
    n[3] = 0.0f;
}

// Blends `count` vectors; t of 1 or more gives exactly `to`, 0 or less exactly `from`.
void Blend(float* out, const float* from, const float* to, float t, int count)
{
    // The ends are copied rather than computed, because from + (to - from) * t can round away from
    // the exact value at t = 1. In between, each float is blended alone: from 2 to 6 at t = 0.25
    // gives 3.
    if (t >= 1.0f)
        std::memcpy(out, to, TABLE_ENTRY_BYTES * (size_t)count);
    else if (t <= 0.0f)
        std::memcpy(out, from, TABLE_ENTRY_BYTES * (size_t)count);
    else if (UseSimd())
        SIMD_LerpVectors(reinterpret_cast<const c_VECTOR*>(from), reinterpret_cast<const c_VECTOR*>(to),
                         reinterpret_cast<c_VECTOR*>(out), t, count);
    else
        for (int i = 0; i < 4 * count; ++i)
            out[i] = from[i] + (to[i] - from[i]) * t;
}
} // namespace

c_MESH* c_RENDER_ENGINE::AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place)
{
    return NewMesh(vertexes, faces, mappings, colours, place, true);
}

// The tables come from VertexAllocToFill instead of VertexAlloc, so the caller must write every
// entry before anything reads it and must not count on zeros.
c_MESH* c_RENDER_ENGINE::AllocMeshToFill(int vertexes, int faces, int mappings, int colours,
                                         _c_ALLOC_PLACE place)
{
    return NewMesh(vertexes, faces, mappings, colours, place, false);
}

// All checks run before a record is taken from the pool, so a refused request leaves the pool
// unchanged. The mappings and colours arguments only say whether the table is wanted; its length
// always follows the vertex count.
c_MESH* c_RENDER_ENGINE::NewMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place,
                                 bool clear)
{
    const auto table = [this, clear](int bytes, _c_ALLOC_PLACE where)
    { return clear ? VertexAlloc(bytes, where) : VertexAllocToFill(bytes, where); };
    // Table sizes are int bytes: counts whose tables would not fit are refused like empty ones.
    if ((vertexes < 1 || vertexes > INT_MAX / TABLE_ENTRY_BYTES || faces > INT_MAX / FACE_INDEX_BYTES) &&
        place != ALLOC_EXTERNAL)
        ZV_FATAL("Cannot create mesh with [%i] faces and [%i] vertexes !", faces, vertexes);
    // The range test depends on ALLOC_VRAM being the first and ALLOC_EXTERNAL the last value of
    // the enumeration.
    if (place < ALLOC_VRAM || place > ALLOC_EXTERNAL)
        ZV_FATAL("Unknown alloc destination !");
    c_MESH* mesh = meshAllocator->Alloc();
    mesh->UpdateFlag = 1;
    // An external mesh gets no tables and the counts passed in are not stored: the caller fills in
    // the pointers and counts and keeps ownership of that memory.
    if (place == ALLOC_EXTERNAL)
    {
        mesh->AllocPlace = ALLOC_EXTERNAL;
        return mesh;
    }
    mesh->AllocPlace = place;
    mesh->NumOfVertexes = vertexes;
    // Despite its name this counts indices, three per triangle, so two triangles are 6. Zero means
    // a mesh without an index table, whose vertexes are taken three by three.
    mesh->NumOfFaces = faces > 0 ? faces : 0;
    const int bytes = TABLE_ENTRY_BYTES * vertexes;
    mesh->VertexesTab = static_cast<float*>(table(bytes, place));
    mesh->BBoxDirty = 1;
    // Indices go to system memory whatever place was asked for; only the per-vertex tables follow
    // it.
    if (faces > 0)
        mesh->FacesTab = static_cast<unsigned*>(table(FACE_INDEX_BYTES * faces, ALLOC_RAM));
    mesh->NormalsTab = static_cast<float*>(table(bytes, place));
    if (mappings)
        mesh->MappingsTab = static_cast<float*>(table(bytes, place));
    if (colours)
    {
        mesh->ColorsTab = static_cast<float*>(table(bytes, place));
        mesh->ColorsDirty = 1;
    }
    return mesh;
}

// External tables belong to whoever supplied them and are left alone. The others are optional
// apart from positions and normals, hence the null test.
void c_MESH_KIND::OnFree(c_RENDER_ENGINE* owner, c_MESH& mesh)
{
    if (mesh.AllocPlace == ALLOC_EXTERNAL)
        return;
    void* tables[] = {mesh.VertexesTab, mesh.NormalsTab, mesh.ColorsTab, mesh.MappingsTab, mesh.FacesTab};
    for (void* table : tables)
        if (table)
            owner->VertexFree(table);
}

// The order matters: ownership is settled before the pool is asked about the record's state, and
// the record's own check comes last, when the pointer is known to be a live mesh.
void c_RENDER_ENGINE::CheckMeshRemovable(const c_MESH* mesh)
{
    if (!mesh)
        ZV_FATAL("Cannot remove NULL mesh !");
    if (!meshAllocator->IsOwned(mesh))
        ZV_FATAL("Cannot remove mesh not allocated by engine !");
    if (!meshAllocator->IsAllocated(mesh))
        ZV_FATAL("This mesh is already free !");
    c_MESH_KIND::CheckFree(*mesh);
}

void c_RENDER_ENGINE::FreeMesh(c_MESH* mesh)
{
    CheckMeshRemovable(mesh);
    // Entities are detached before the record returns to the pool; otherwise one could keep
    // pointing at a record that is later handed out as a different mesh. The walk covers every
    // allocated entity, spawned or not.
    entityAllocator->ForEachAllocated(
        [mesh](c_ENTITY* entity)
        {
            if (entity->Mesh == mesh)
            {
                entity->Mesh = nullptr;
                entity->UpdateFlag = 1;
            }
        });
    meshAllocator->Free(mesh);
}

int c_RENDER_ENGINE::FreeMeshExist()
{
    return meshAllocator->HasFree();
}

// Going through FreeMesh detaches the entities too, at the cost of one walk over all entities per
// mesh.
void c_RENDER_ENGINE::RemoveAllMeshes()
{
    meshAllocator->ForEachAllocated([this](c_MESH* mesh) { FreeMesh(mesh); });
}

void c_RENDER_ENGINE::ExplicitMeshUpdate(c_MESH* mesh)
{
    if (!mesh)
        ZV_FATAL("Cannot update NULL mesh !");
    mesh->RefreshBBox(0);
    mesh->RefreshOpacity();
    // Cleared last, once box and opacity match the tables. CopyMeshFast takes a clear flag as
    // proof that the source's box and opacity can be handed on.
    mesh->UpdateFlag = 0;
}

void c_RENDER_ENGINE::CopyMeshFast(c_MESH* destination, c_MESH* source)
{
    if (!destination || !source || destination->NumOfFaces != source->NumOfFaces ||
        destination->NumOfVertexes != source->NumOfVertexes)
        ZV_FATAL("Cannot copy incompatible meshes !");
    if (destination == source)
        ZV_FATAL("Cannot copy to self !");
    if (!destination->VertexesTab || !source->VertexesTab || !destination->NormalsTab || !source->NormalsTab)
        ZV_FATAL_NOMSG();
    // The double negation compares presence only: an optional table must exist in both meshes or
    // in neither.
    if (!destination->ColorsTab != !source->ColorsTab || !destination->MappingsTab != !source->MappingsTab ||
        !destination->FacesTab != !source->FacesTab)
        ZV_FATAL_NOMSG();
    destination->ColisionSolid = source->ColisionSolid;
    destination->DecalSpawn = source->DecalSpawn;
    destination->UpdateFlag = 1;
    destination->BBoxDirty = 1;
    const int bytes = TABLE_ENTRY_BYTES * source->NumOfVertexes;
    CopyTable(destination->VertexesTab, source->VertexesTab, bytes);
    CopyTable(destination->NormalsTab, source->NormalsTab, bytes);
    if (source->ColorsTab)
    {
        destination->ColorsDirty = 1;
        CopyTable(destination->ColorsTab, source->ColorsTab, bytes);
    }
    if (source->MappingsTab)
        CopyTable(destination->MappingsTab, source->MappingsTab, bytes);
    if (source->FacesTab)
        CopyTable(destination->FacesTab, source->FacesTab, FACE_INDEX_BYTES * source->NumOfFaces);
    // With an up-to-date source the copied box and opacity are already right, so the flags raised
    // above are lowered and no recomputation is needed. A source still waiting for its refresh
    // passes that state on instead.
    destination->BBoxMin = source->BBoxMin;
    destination->BBoxMax = source->BBoxMax;
    destination->Opaque = source->Opaque;
    destination->BBoxDirty = 0;
    destination->ColorsDirty = 0;
    if (source->UpdateFlag)
    {
        destination->UpdateFlag = 1;
        destination->BBoxDirty = 1;
        destination->ColorsDirty = 1;
    }
    else
        destination->UpdateFlag = 0;
}

void c_RENDER_ENGINE::CheckMeshIndices(const c_MESH* mesh, const char* source)
{
    if (mesh->NumOfFaces > 0 && !mesh->FacesTab)
        ZV_FATAL("Mesh in [%s] has [%i] indices but no index table !", source, mesh->NumOfFaces);
    // The comparison is unsigned, so an index written as -1 reads as 4294967295 and is refused as
    // well. With 4 vertexes, 0 to 3 pass.
    for (int i = 0; i < mesh->NumOfFaces; ++i)
        if (mesh->FacesTab[i] >= static_cast<unsigned>(mesh->NumOfVertexes))
            ZV_FATAL("Mesh in [%s] has vertex index [%u] at [%i] outside its [%i] vertexes !", source,
                     mesh->FacesTab[i], i, mesh->NumOfVertexes);
}

// MeshVertexBlending looks up the palette with these indices without testing them, so skin data
// has to pass here first, against the palette size it will be used with.
void c_RENDER_ENGINE::CheckSkinIndices(int vertexes, const int* counts, int** indices, int paletteSize,
                                       const char* source)
{
    for (int i = 0; i < vertexes; ++i)
        for (int k = 0; k < counts[i]; ++k)
            if (indices[i][k] < 0 || indices[i][k] >= paletteSize)
                ZV_FATAL("Skin in [%s] has palette index [%i] of vertex [%i] outside its [%i] matrices !",
                         source, indices[i][k], i, paletteSize);
}

void c_RENDER_ENGINE::CalculateSoftMeshNormals(c_MESH* mesh)
{
    if (!mesh)
        ZV_FATAL_NOMSG();
    const int n = mesh->NumOfVertexes;
    if (n < 1)
        return;
    if (mesh->NumOfFaces != 0)
    {
        if (mesh->NumOfFaces % 3 != 0)
            ZV_FATAL("Degenerated mesh !");
        if (!mesh->VertexesTab || !mesh->NormalsTab || !mesh->FacesTab)
            ZV_FATAL_NOMSG();
        // Indices address both the position and the normal table, so they are checked before
        // anything is written. Positions do not move here, which is why only UpdateFlag is raised
        // and the box stays valid.
        CheckMeshIndices(mesh, "CalculateSoftMeshNormals");
        mesh->UpdateFlag = 1;
        if (UseSimd())
        {
            SIMD_VertexNormals(Vectors(mesh->VertexesTab), Vectors(mesh->NormalsTab),
                               reinterpret_cast<const int*>(mesh->FacesTab), mesh->NumOfFaces, n);
            return;
        }
        float* normals = mesh->NormalsTab;
        // The normal table serves as the accumulator, so old values must be cleared first.
        std::memset(normals, 0, TABLE_ENTRY_BYTES * (size_t)n);
        const float* v = mesh->VertexesTab;
        const unsigned* f = mesh->FacesTab;
        // Each face adds its unnormalized normal to its three corners, so larger triangles weigh
        // more: one of area 2 counts twice as much as one of area 1.
        for (int t = 0; t < mesh->NumOfFaces; t += 3)
        {
            const unsigned i0 = f[t], i1 = f[t + 1], i2 = f[t + 2];
            float fn[4];
            FaceNormal(v + 4 * i0, v + 4 * i1, v + 4 * i2, fn);
            for (unsigned i : {i0, i1, i2})
            {
                normals[4 * i] += fn[0];
                normals[4 * i + 1] += fn[1];
                normals[4 * i + 2] += fn[2];
            }
        }
        for (int i = 0; i < n; ++i)
            NormalizeFast(normals + 4 * i);
        return;
    }
    // Without indices no vertex is shared, so each run of three vertexes is a triangle and all
    // three corners receive the same flat normal.
    if (n % 3 != 0)
        ZV_FATAL("Degenerated mesh !");
    if (!mesh->VertexesTab || !mesh->NormalsTab)
        ZV_FATAL_NOMSG();
    mesh->UpdateFlag = 1;
    if (UseSimd())
    {
        SIMD_FaceNormals(Vectors(mesh->VertexesTab), Vectors(mesh->NormalsTab), n);
        return;
    }
    for (int t = 0; t < n; t += 3)
    {
        const float* p = mesh->VertexesTab + 4 * t;
        float fn[4];
        FaceNormal(p, p + 4, p + 8, fn);
        NormalizeFast(fn);
        for (int k = 0; k < 3; ++k)
            std::memcpy(mesh->NormalsTab + 4 * (t + k), fn, sizeof fn);
    }
}

void c_RENDER_ENGINE::MorphMesh(c_MESH* destination, c_MESH* from, c_MESH* to, float t)
{
    // NaN fails both comparisons and would slip through the clamp, so it is tested by name and
    // treated as a finished morph.
    if (std::isnan(t) || t > 1.0f)
        t = 1.0f;
    else if (t < 0.0f)
        t = 0.0f;
    if (!destination || !from || !to || destination == from || destination == to || from == to)
        ZV_FATAL_NOMSG();
    if (destination->NumOfVertexes != from->NumOfVertexes || from->NumOfVertexes != to->NumOfVertexes)
        ZV_FATAL("Cannot morph meshes witch diffrent VertexCount !");
    const int n = destination->NumOfVertexes;
    if (n == 0)
        return;
    if (!destination->VertexesTab || !from->VertexesTab || !to->VertexesTab || !destination->NormalsTab ||
        !from->NormalsTab || !to->NormalsTab)
        ZV_FATAL_NOMSG();
    // The requirement runs one way: the sources need the tables the destination has, and extra
    // tables of theirs are ignored.
    if (destination->ColorsTab && (!from->ColorsTab || !to->ColorsTab))
        ZV_FATAL_NOMSG();
    if (destination->MappingsTab && (!from->MappingsTab || !to->MappingsTab))
        ZV_FATAL_NOMSG();
    destination->UpdateFlag = 1;
    destination->BBoxDirty = 1;
    Blend(destination->VertexesTab, from->VertexesTab, to->VertexesTab, t, n);
    // Normals are blended linearly and not renormalized: halfway between (1,0,0) and (0,1,0) lies
    // (0.5,0.5,0).
    Blend(destination->NormalsTab, from->NormalsTab, to->NormalsTab, t, n);
    if (destination->ColorsTab)
    {
        destination->ColorsDirty = 1;
        Blend(destination->ColorsTab, from->ColorsTab, to->ColorsTab, t, n);
    }
    if (destination->MappingsTab)
        Blend(destination->MappingsTab, from->MappingsTab, to->MappingsTab, t, n);
}

// Positions and normals are overwritten in place, so the mesh must hold its unblended pose at each
// call; a second call would transform the already moved vertexes again.
void c_RENDER_ENGINE::MeshVertexBlending(c_MESH* mesh, const c_MATRIX* palette, int paletteSize,
                                         const int* counts, float** weights, int** indices)
{
    if (!mesh)
        ZV_FATAL_NOMSG();
    const int n = mesh->NumOfVertexes;
    if (n < 1 || paletteSize < 1)
        return;
    if (!mesh->VertexesTab || !mesh->NormalsTab)
        ZV_FATAL_NOMSG();
    mesh->UpdateFlag = 1;
    mesh->BBoxDirty = 1;
    if (UseSimd())
    {
        SIMD_VertexBlending(Vectors(mesh->VertexesTab), Vectors(mesh->NormalsTab), n, palette, paletteSize,
                            counts, weights, indices);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        // A vertex without influences keeps its position and normal; a zero matrix would collapse
        // it to the origin.
        if (counts[i] <= 0)
            continue;
        c_MATRIX m;
        std::memset(m.m, 0, sizeof m.m);
        // The matrices are summed by weight and applied once. Weights are used as given and should
        // add up to 1: x shifts of 4 and 8 with weights 0.75 and 0.25 give 3 + 2 = 5.
        for (int k = 0; k < counts[i]; ++k)
        {
            const float w = weights[i][k];
            const float* p = palette[indices[i][k]].m;
            for (int e = 0; e < 16; ++e)
                m.m[e] += w * p[e];
        }
        float* v = mesh->VertexesTab + 4 * i;
        const c_VECTOR position(v[0], v[1], v[2], 1.0f);
        c_VECTOR out;
        m.TransformPoint(&position, &out);
        v[0] = out.x;
        v[1] = out.y;
        v[2] = out.z;
        v[3] = out.w;
        // The same matrix now serves the normal, with its translation removed because a direction
        // must not shift. This has to follow the position's transform, which needs the
        // translation.
        m.m[12] = m.m[13] = m.m[14] = 0.0f;
        m.m[15] = 1.0f;
        float* nrm = mesh->NormalsTab + 4 * i;
        const c_VECTOR normal(nrm[0], nrm[1], nrm[2], 1.0f);
        m.TransformPoint(&normal, &out);
        nrm[0] = out.x;
        nrm[1] = out.y;
        nrm[2] = out.z;
        nrm[3] = out.w;
        // Blended or scaled matrices change a normal's length, so it is normalized again.
        NormalizeFast(nrm);
    }
}
