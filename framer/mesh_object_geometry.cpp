// Mesh objects: reading submesh blocks into renderer meshes. Every table is checked against the
// submesh's own counts before anything is allocated for it: DATA values at least as long as the
// counts need (a longer one is read for the counts), every index below the vertex count, morphed
// sets of equal shape. A list, with indices or without, is read in whole triangles.
#include "framer/framer_scene.h"
#include "framer/mesh_object.h"
#include "framer/mesh_weld.h"

#include <climits>
#include <cstring>

namespace
{
// Reads submesh blocks into renderer meshes, and copies and frees the resulting sets. ReadSet
// walks one block or a list of them, and ReadSubmesh settles the counts and picks ReadPlainMesh or
// ReadWeldedMesh, both of which check table sizes through ReadTable before allocating a mesh.
// CheckSampledSets must pass before CopyEntities builds the morph target from the first set. Each
// non-empty entity carries its own mesh and one material load, which FreeSet gives back.
enum
{
    TOKEN_SUBMESH_LIST = 0x0AFFFFF1
};

constexpr int FLOATS_PER_VERTEX = 4;
constexpr long long VERTEX_BYTES = FLOATS_PER_VERTEX * sizeof(float);

void FillTable(float* table, int n, float value)
{
    for (int i = 0; i < FLOATS_PER_VERTEX * n; ++i)
        table[i] = value;
}
} // namespace

c_ENTITY* c_MESH_OBJECT::NewEntity()
{
    c_ENTITY* e = scene->Renderer()->AllocEntity();
    if (!e)
        ZV_FATAL("Cannot allocate an entity for object [%s] !", Obj3DSName);
    return e;
}

c_MESH* c_MESH_OBJECT::NewMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place)
{
    c_MESH* m = scene->Renderer()->AllocMesh(vertexes, faces, mappings, colours, place);
    if (!m)
        ZV_FATAL("Cannot allocate a mesh of [%i] vertexes for object [%s] !", vertexes, Obj3DSName);
    return m;
}

// With a null `out` this is purely a size check, which lets callers test tables before they
// allocate. 24 vertexes, for example, need 24 * 16 = 384 bytes: 380 is bad input, and of 400 the
// first 384 are read.
bool c_MESH_OBJECT::ReadTable(c_SCRIPT_PARSER* parser, const char* key, void* out, long long bytes,
                              bool required)
{
    int size = 0;
    if (!parser->GetDataSize(key, &size, required))
        return false;
    // The stored size is an int, so a need above INT_MAX is caught by this comparison, ahead of
    // the narrowing cast below.
    if (size < bytes)
        BadInput("[%s] holds %i bytes where its counts need %lld", key, size, bytes);
    if (out && bytes > 0)
        parser->GetData(key, out, (int)bytes, 1);
    return true;
}

// Keeps vertexes and indices in the file's order, as modifiers and morphing require. `faces`
// counts indices, three to a triangle; 0 makes a mesh without an index list.
c_MESH* c_MESH_OBJECT::ReadPlainMesh(c_SCRIPT_PARSER* parser, int n, int faces)
{
    const long long tableBytes = VERTEX_BYTES * n;
    const bool optimized = faces > 0;
    if (optimized)
        ReadTable(parser, "Faces", nullptr, 4LL * faces, true);
    // Sizes first: nothing is allocated for counts the tables do not back.
    ReadTable(parser, "Vertexes", nullptr, tableBytes, true);
    const bool hasMappings = ReadTable(parser, "TexVertexes", nullptr, tableBytes, false);
    const bool hasColours = ReadTable(parser, "ColVertexes", nullptr, tableBytes, false);
    const bool hasNormals = ReadTable(parser, "Normals", nullptr, tableBytes, false);

    c_MESH* mesh = NewMesh(n, faces, 1, 1, ALLOC_AGP);
    if (optimized)
    {
        ReadTable(parser, "Faces", mesh->FacesTab, 4LL * faces, true);
        // The comparison is unsigned, so an index stored as -1 reads as 4294967295 and is refused
        // as well.
        for (int i = 0; i < faces; ++i)
            if (mesh->FacesTab[i] >= (unsigned)n)
                BadInput("index %i names vertex %u of %i", i, mesh->FacesTab[i], n);
    }
    ReadTable(parser, "Vertexes", mesh->VertexesTab, tableBytes, true);
    mesh->BBoxDirty = 1;
    if (hasMappings)
        ReadTable(parser, "TexVertexes", mesh->MappingsTab, tableBytes, true);
    else
        FillTable(mesh->MappingsTab, n, 0.0f);
    if (hasColours)
    {
        ReadTable(parser, "ColVertexes", mesh->ColorsTab, tableBytes, true);
        mesh->ColorsDirty = 1;
    }
    else
        FillTable(mesh->ColorsTab, n, 1.0f);
    mesh->UpdateFlag = 1;
    // Calculated normals are derived from the mesh, so this comes after its vertexes and indices
    // are filled in.
    if (hasNormals)
        ReadTable(parser, "Normals", mesh->NormalsTab, tableBytes, true);
    else
        scene->Renderer()->CalculateSoftMeshNormals(mesh);
    return mesh;
}

// Merges equal vertexes of a plain triangle list and builds the index list that restores the
// triangles. A quad stored as two triangles has n = 6; if its two shared corners match in all
// tables, k = 4 and the mesh gets 6 indices.
c_MESH* c_MESH_OBJECT::ReadWeldedMesh(c_SCRIPT_PARSER* parser, int n)
{
    const long long tableBytes = VERTEX_BYTES * n;
    ReadTable(parser, "Vertexes", nullptr, tableBytes, true);
    // Absent tables take part in the comparison as zeros.
    std::vector<float> tables[4];
    // These buffers grow with n, so they are made only after the vertex table has proved long
    // enough for that count.
    for (auto& t : tables)
        t.assign((size_t)FLOATS_PER_VERTEX * (size_t)n, 0.0f);
    ReadTable(parser, "Vertexes", tables[0].data(), tableBytes, true);
    const bool hasMappings = ReadTable(parser, "TexVertexes", tables[1].data(), tableBytes, false);
    const bool hasNormals = ReadTable(parser, "Normals", tables[2].data(), tableBytes, false);
    const bool hasColours = ReadTable(parser, "ColVertexes", tables[3].data(), tableBytes, false);
    (void)hasMappings;

    s_WELD_RESULT weld;
    WeldVertexes(s_WELD_INPUT{{tables[0].data(), tables[1].data(), tables[2].data(), tables[3].data()}, n},
                 &weld);
    const int k = (int)weld.firstOf.size();
    // When nothing merged, an index list would save nothing, so the mesh is made with 0 faces and
    // the index copy below is skipped.
    c_MESH* mesh = NewMesh(k, k == n ? 0 : n, 1, 1, ALLOC_AGP);
    float* out[4] = {mesh->VertexesTab, mesh->MappingsTab, mesh->NormalsTab, mesh->ColorsTab};
    // firstOf[u] is the source vertex that stands for welded vertex u; all four of its tables are
    // copied from there.
    for (int u = 0; u < k; ++u)
        for (int t = 0; t < 4; ++t)
            std::memcpy(out[t] + FLOATS_PER_VERTEX * u,
                        tables[t].data() + FLOATS_PER_VERTEX * weld.firstOf[u], VERTEX_BYTES);
    if (k != n)
        std::memcpy(mesh->FacesTab, weld.index.data(), sizeof(unsigned) * (size_t)n);
    // Missing colours were compared as zeros, which kept no two vertexes apart; the mesh itself
    // gets 1.0 in every component, as in ReadPlainMesh. Only k vertexes exist by now, not n.
    if (!hasColours)
        FillTable(mesh->ColorsTab, k, 1.0f);
    mesh->UpdateFlag = 1;
    mesh->BBoxDirty = 1;
    mesh->ColorsDirty = 1;
    if (!hasNormals)
        scene->Renderer()->CalculateSoftMeshNormals(mesh);
    return mesh;
}

// An empty submesh returns NULL before an entity or material is taken, leaving the caller's name
// and number untouched. Each early return leaves the block it entered.
c_ENTITY* c_MESH_OBJECT::ReadSubmesh(c_SCRIPT_PARSER* parser, int token, char* materialName, int* subMatID,
                                     bool weldable)
{
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    int n = 0;
    parser->GetInt("NumberOfVertexes", &n, 0);
    if (n <= 0)
    {
        parser->LeaveBlock();
        return nullptr;
    }
    // Table sizes are passed as int. At 16 bytes a vertex the largest count that passes is
    // 134217727.
    if ((long long)n * VERTEX_BYTES > INT_MAX)
        BadInput("%i vertexes are more than a table can hold", n);
    int optimized = 0;
    parser->GetBool("MeshIsOptimized", &optimized, 0);
    int faces = 0;
    if (optimized)
    {
        parser->GetInt("NumberOfFaces", &faces, 1);
        if (faces <= 0)
            BadInput("index count %i is not positive", faces);
    }
    // Triangles are drawn three vertexes, or three indices, at a time: those after the last whole
    // triangle are left out.
    int& drawn = optimized ? faces : n;
    // Without an index list n itself is cut, so the tables are then checked and read for the
    // smaller count: 8 vertexes become 6. With one, only the indices are cut and n stays whole,
    // since the remaining indices may name any vertex.
    if (drawn % 3 != 0)
    {
        if (optimized)
            ZV_LOG(
                "WARNING::c_MESH_OBJECT::ReadSubmesh -- scene [%s] object [%s]: %i indices, the last %i are "
                "left out !",
                scene->path, Obj3DSName, faces, faces % 3);
        else
            ZV_LOG(
                "WARNING::c_MESH_OBJECT::ReadSubmesh -- scene [%s] object [%s]: %i vertexes without an index "
                "list, the last %i are left out !",
                scene->path, Obj3DSName, n, n % 3);
        drawn -= drawn % 3;
        // One or two vertexes or indices make no triangle, so the submesh counts as empty.
        if (drawn == 0)
        {
            parser->LeaveBlock();
            return nullptr;
        }
    }
    c_ENTITY* entity = NewEntity();
    // Welding needs both a free vertex order and no index list, since ReadWeldedMesh does not read
    // "Faces".
    c_MESH* mesh = (!weldable || optimized) ? ReadPlainMesh(parser, n, faces) : ReadWeldedMesh(parser, n);
    entity->Mesh = mesh;
    entity->AlphaFactor = 1.0f;
    entity->Factor = 0.0f;
    entity->UpdateFlag = 1;
    // The name is kept in the set because CopyEntities loads the material again by it and FreeSet
    // releases it by it.
    std::memset(materialName, 0, ZV_NAME_SIZE);
    parser->GetString("MaterialName", materialName, ZV_NAME_SIZE, 1);
    entity->Material = (unsigned)scene->LoadMaterial(materialName);
    if (!entity->Material)
        ZV_FATAL("Cannot load material [%s] for object [%s] !", materialName, Obj3DSName);
    parser->GetInt("SubMatID", subMatID, 0);
    parser->LeaveBlock();
    return entity;
}

void c_MESH_OBJECT::ReadSet(c_SCRIPT_PARSER* parser, int token, s_SUBMESH_SET* set, bool weldable)
{
    if (!IsMultimaterial)
    {
        set->entities[0] = ReadSubmesh(parser, token, set->materialNames[0], &set->subMatIDs[0], weldable);
        // A lone empty submesh gives an empty set. In a list, an empty one keeps its slot as NULL,
        // so the positions still match between sets.
        set->count = set->entities[0] ? 1 : 0;
        return;
    }
    if (!parser->EnterBlock(token) || !parser->EnterBlock(TOKEN_SUBMESH_LIST))
        ZV_FATAL_NOMSG();
    int count = 0;
    parser->GetInt("NumOfSubmeshes", &count, 0);
    if (count > MAX_SUBMESHES)
        ZV_FATAL_NOMSG();
    for (int i = 0; i < count; ++i)
    {
        set->entities[i] = ReadSubmesh(parser, i, set->materialNames[i], &set->subMatIDs[i], weldable);
        // The count grows with each submesh read, so it covers just the slots already filled. A
        // zero or negative count in the file leaves the set empty.
        set->count = i + 1;
    }
    parser->LeaveBlock();
    parser->LeaveBlock();
}

void c_MESH_OBJECT::CheckSampledSets()
{
    std::vector<const s_SUBMESH_SET*> sets = {&first, &last};
    for (auto& f : frames)
        sets.push_back(f.get());
    // Switched sets are shown one at a time, each whole: only morphed sets must match.
    if (!IsMorphalble)
        return;
    // Set 0 is the first set, 1 the last, and frames[i] is number i + 2 in the messages.
    for (size_t s = 1; s < sets.size(); ++s)
    {
        if (sets[s]->count != first.count)
            BadInput("sampled set %zu holds %i submeshes, the first set %i", s, sets[s]->count, first.count);
        for (int i = 0; i < first.count; ++i)
        {
            const c_ENTITY *a = first.entities[i], *b = sets[s]->entities[i];
            // `!a != !b` holds when just one of the two is NULL. Past it, a non-NULL `a` means `b`
            // can be read too.
            if (!a != !b || sets[s]->subMatIDs[i] != first.subMatIDs[i] ||
                (a && (a->Mesh->NumOfVertexes != b->Mesh->NumOfVertexes ||
                       a->Mesh->NumOfFaces != b->Mesh->NumOfFaces)))
                BadInput("submesh %i of morph set %zu differs in shape from the first set", i, s);
        }
    }
}

// Gives entitySet separate meshes of the same shape, so deforming them leaves the source intact.
// The old contents are overwritten without being freed, so call it only while entitySet owns
// nothing.
void c_MESH_OBJECT::CopyEntities(const s_SUBMESH_SET& source)
{
    c_FRAMER_RENDERER* r = scene->Renderer();
    entitySet = s_SUBMESH_SET();
    entitySet.count = source.count;
    std::memcpy(entitySet.subMatIDs, source.subMatIDs, sizeof entitySet.subMatIDs);
    std::memcpy(entitySet.materialNames, source.materialNames, sizeof entitySet.materialNames);
    for (int i = 0; i < source.count; ++i)
    {
        const c_ENTITY* from = source.entities[i];
        if (!from)
            continue;
        c_ENTITY* e = NewEntity();
        entitySet.entities[i] = e;
        const c_MESH* m = from->Mesh;
        e->Mesh = NewMesh(m->NumOfVertexes, m->NumOfFaces, m->MappingsTab != nullptr, m->ColorsTab != nullptr,
                          m->AllocPlace);
        r->CopyMeshFast(e->Mesh, from->Mesh);
        // Loaded once more for the copy because FreeSet deletes a material for each entity, in the
        // copy and in the source alike.
        e->Material = (unsigned)scene->LoadMaterial(source.materialNames[i]);
        if (!e->Material)
            ZV_FATAL("Cannot load material [%s] for object [%s] !", source.materialNames[i], Obj3DSName);
        e->Factor = from->Factor;
        e->AlphaFactor = from->AlphaFactor;
        e->Matrix = from->Matrix;
    }
}

void c_MESH_OBJECT::FreeSet(s_SUBMESH_SET* set)
{
    c_FRAMER_RENDERER* r = scene->Renderer();
    for (int i = 0; i < set->count; ++i)
        if (c_ENTITY* e = set->entities[i])
        {
            // The mesh pointer and the material flag are both taken from the entity, so they are
            // used or saved before it is deleted.
            r->FreeMesh(e->Mesh);
            const bool hadMaterial = e->Material != 0;
            r->DeleteEntity(e);
            if (hadMaterial)
                scene->DeleteMaterial(set->materialNames[i]);
            set->entities[i] = nullptr;
        }
    // With the slots and the count cleared, a second call on the same set does nothing.
    set->count = 0;
}
