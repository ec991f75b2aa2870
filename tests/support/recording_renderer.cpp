/*
 * Stands in for the renderer by handing out real record objects and logging calls as text lines
 * that tests can compare. Alloc creates an object, gives it a label and files it in `records`
 * under its address; later calls look that address up, so use of an unknown or freed record fails
 * the test. Freed entries stay filed but are marked dead, while `spawned` and `materialRefs` hold
 * what is still shown or referenced. The mesh operations work on the actual tables, and the query
 * methods at the end count what remains.
 */
#include "support/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

// Bookkeeping for one allocated object. It owns both the object and the arrays that the object's
// table pointers refer to, so those arrays must not be resized once the pointers are set.
struct c_RECORDING_RENDERER::s_RECORD
{
    std::string kind, label;
    bool live = true;
    std::shared_ptr<void> object; // the record itself
    std::vector<float> tables[4]; // mesh: vertexes, normals, mappings, colours; particle: positions, colours
    std::vector<unsigned> faces;
};

c_RECORDING_RENDERER::c_RECORDING_RENDERER() = default;
c_RECORDING_RENDERER::~c_RECORDING_RENDERER() = default;

// Shared by the typed allocators. A kind listed in `refusedKinds` logs a refusal and returns null,
// which lets a test exercise the caller's failure path; the refusal uses up no label number.
template <class T> T* c_RECORDING_RENDERER::Alloc(const std::string& kind, const char* call)
{
    if (refusedKinds.count(kind))
    {
        calls.push_back(std::string(call) + " refused");
        return nullptr;
    }
    auto r = std::make_unique<s_RECORD>();
    r->kind = kind;
    // Particle and projector take two letters because they share the first: the first of each is
    // "pa1" and "pr1", while the second mesh is "m2". Numbers are not reused after a free, so a
    // label names one object for the whole run.
    r->label =
        kind.substr(0, kind == "particle" || kind == "projector" ? 2 : 1) + std::to_string(++counters[kind]);
    auto object = std::make_shared<T>();
    T* raw = object.get();
    r->object = object;
    calls.push_back(std::string(call) + " " + r->label);
    // The raw address is the key. Since freeing leaves the entry and its object in place, a new
    // allocation cannot receive the address of a freed record and be mistaken for it.
    records[raw] = std::move(r);
    return raw;
}

c_DUMMY* c_RECORDING_RENDERER::AllocDummy()
{
    return Alloc<c_DUMMY>("dummy", "AllocDummy");
}
c_ENTITY* c_RECORDING_RENDERER::AllocEntity()
{
    return Alloc<c_ENTITY>("entity", "AllocEntity");
}
c_FLARE* c_RECORDING_RENDERER::AllocFlare()
{
    return Alloc<c_FLARE>("flare", "AllocFlare");
}
c_LIGHT* c_RECORDING_RENDERER::AllocLight()
{
    return Alloc<c_LIGHT>("light", "AllocLight");
}
c_PROJECTOR* c_RECORDING_RENDERER::AllocProjector()
{
    return Alloc<c_PROJECTOR>("projector", "AllocProjector");
}
c_SHADOW_EMITER* c_RECORDING_RENDERER::AllocShadowEmiter()
{
    return Alloc<c_SHADOW_EMITER>("shadow", "AllocShadowEmiter");
}

c_MESH* c_RECORDING_RENDERER::AllocMesh(int vertexes, int faces, int mappings, int colours,
                                        _c_ALLOC_PLACE place)
{
    if (vertexes < 1)
        ZV_FATAL("Internal error -- Cannot alloc mesh with [%i] faces and [%i] vertexes !", faces, vertexes);
    c_MESH* m = Alloc<c_MESH>("mesh", "AllocMesh");
    if (!m)
        return nullptr;
    s_RECORD* r = records[m].get();
    // Extends the line Alloc has just logged, giving for example "AllocMesh m1 24/12" for 24
    // vertexes and 12 faces; nothing may be logged in between.
    calls.back() += " " + std::to_string(vertexes) + "/" + std::to_string(faces > 0 ? faces : 0);
    // Each table holds four floats per vertex, so 24 vertexes take 96 floats. Mappings and colours
    // stay null in the mesh when not requested, which CopyMeshFast relies on.
    const size_t n = 4 * (size_t)vertexes;
    r->tables[0].assign(n, 0.0f);
    r->tables[1].assign(n, 0.0f);
    if (mappings)
        r->tables[2].assign(n, 0.0f);
    if (colours)
        r->tables[3].assign(n, 0.0f);
    if (faces > 0)
        r->faces.assign((size_t)faces, 0);
    m->UpdateFlag = 1;
    m->NumOfVertexes = vertexes;
    m->NumOfFaces = faces > 0 ? faces : 0;
    m->AllocPlace = place;
    m->VertexesTab = r->tables[0].data();
    m->NormalsTab = r->tables[1].data();
    m->MappingsTab = mappings ? r->tables[2].data() : nullptr;
    m->ColorsTab = colours ? r->tables[3].data() : nullptr;
    m->FacesTab = faces > 0 ? r->faces.data() : nullptr;
    return m;
}

c_PARTICLE* c_RECORDING_RENDERER::AllocParticle(int entries, int secondTable)
{
    if (entries < 1)
        ZV_FATAL("Internal error -- Cannot alloc particle system with [%i] entries !", entries);
    c_PARTICLE* p = Alloc<c_PARTICLE>("particle", "AllocParticle");
    if (!p)
        return nullptr;
    s_RECORD* r = records[p].get();
    r->tables[0].assign(4 * (size_t)entries, 0.0f);
    if (secondTable)
        r->tables[1].assign(4 * (size_t)entries, 0.0f);
    p->UpdateFlag = 1;
    p->NumParticles = entries;
    p->PositionArray = r->tables[0].data();
    p->ColorArray = secondTable ? r->tables[1].data() : nullptr;
    return p;
}

// Gives null and a test failure for an address that was not allocated here or has been freed, so a
// double free is reported at the second call.
c_RECORDING_RENDERER::s_RECORD* c_RECORDING_RENDERER::Find(const void* record, const char* call)
{
    auto it = records.find(record);
    if (it == records.end() || !it->second->live)
    {
        ADD_FAILURE() << call << " of a record that is not allocated";
        return nullptr;
    }
    return it->second.get();
}

void c_RECORDING_RENDERER::Spawn(void* record, const char* call)
{
    if (Logged(record, call))
        spawned.insert(record);
}

void c_RECORDING_RENDERER::Unspawn(void* record, const char* call)
{
    if (Logged(record, call))
        spawned.erase(record);
}

void c_RECORDING_RENDERER::Free(void* record, const char* call)
{
    if (s_RECORD* r = Logged(record, call))
    {
        spawned.erase(record); // freeing unspawns first, as the renderer does
        r->live = false;
    }
}

// Gate for Spawn, Unspawn and Free: they change state only when this returns a record. A null
// record leaves neither a log line nor a failure.
c_RECORDING_RENDERER::s_RECORD* c_RECORDING_RENDERER::Logged(const void* record, const char* call)
{
    if (!record) // NULL records are ignored, as the renderer does
        return nullptr;
    s_RECORD* r = Find(record, call);
    if (r)
        calls.push_back(std::string(call) + " " + r->label);
    return r;
}

void c_RECORDING_RENDERER::FreeMesh(c_MESH* m)
{
    if (!m)
        return;
    // Entities that draw the mesh lose it, as in the renderer.
    for (auto& [object, r] : records)
        if (r->live && r->kind == "entity")
        {
            c_ENTITY* e = static_cast<c_ENTITY*>(const_cast<void*>(object));
            if (e->Mesh == m)
            {
                e->Mesh = nullptr;
                e->UpdateFlag = 1;
            }
        }
    Free(m, "FreeMesh");
}

void c_RECORDING_RENDERER::CopyMeshFast(c_MESH* d, c_MESH* s)
{
    if (!d || !s)
        return;
    calls.push_back("CopyMeshFast " + Label(d) + " " + Label(s));
    if (d->NumOfVertexes != s->NumOfVertexes || d->NumOfFaces != s->NumOfFaces)
    {
        ADD_FAILURE() << "CopyMeshFast between meshes of different sizes";
        return;
    }
    const size_t n = 4 * sizeof(float) * (size_t)s->NumOfVertexes;
    std::memcpy(d->VertexesTab, s->VertexesTab, n);
    std::memcpy(d->NormalsTab, s->NormalsTab, n);
    // An optional table is copied only when both meshes have it; otherwise the target keeps what
    // it had.
    if (d->MappingsTab && s->MappingsTab)
        std::memcpy(d->MappingsTab, s->MappingsTab, n);
    if (d->ColorsTab && s->ColorsTab)
        std::memcpy(d->ColorsTab, s->ColorsTab, n);
    if (d->FacesTab && s->FacesTab)
        std::memcpy(d->FacesTab, s->FacesTab, sizeof(unsigned) * (size_t)s->NumOfFaces);
    d->UpdateFlag = d->BBoxDirty = 1;
}

void c_RECORDING_RENDERER::MorphMesh(c_MESH* out, c_MESH* a, c_MESH* b, float t)
{
    if (!out || !a || !b)
        return;
    calls.push_back("MorphMesh " + Label(out));
    // Blends all four components linearly: t = 0 gives a and t = 1 gives b, while values 2 and 6
    // at t = 0.25 give 3. The count comes from `out`, so a and b need at least as many vertexes.
    for (int i = 0; i < 4 * out->NumOfVertexes; ++i)
    {
        out->VertexesTab[i] = (1 - t) * a->VertexesTab[i] + t * b->VertexesTab[i];
        out->NormalsTab[i] = (1 - t) * a->NormalsTab[i] + t * b->NormalsTab[i];
    }
    out->UpdateFlag = out->BBoxDirty = 1;
}

void c_RECORDING_RENDERER::CalculateSoftMeshNormals(c_MESH* m)
{
    if (!m)
        return;
    calls.push_back("CalculateSoftMeshNormals " + Label(m));
    // Gives each vertex the same fixed normal, whatever the shape, so results are predictable.
    for (int i = 0; i < m->NumOfVertexes; ++i)
        m->SetNormal(i, 0, 0, 1, 0);
}

void c_RECORDING_RENDERER::MeshVertexBlending(c_MESH* m, c_MATRIX* palette, int count, int* influenceCounts,
                                              float** weights, int** indices)
{
    if (!m || !palette || count < 1 || !influenceCounts || !weights || !indices)
        return;
    calls.push_back("MeshVertexBlending " + Label(m));
    for (int v = 0; v < m->NumOfVertexes; ++v)
    {
        const c_VECTOR p = m->GetVertex(v);
        c_VECTOR sum(0, 0, 0, 0);
        // Sums the vertex as moved by each of its matrices, scaled by weight: x positions 4 and 8
        // with weights 0.25 and 0.75 give 7. The weights are not normalised here.
        for (int k = 0; k < influenceCounts[v]; ++k)
        {
            c_VECTOR moved;
            palette[indices[v][k]].TransformPoint(&p, &moved);
            sum.x += weights[v][k] * moved.x;
            sum.y += weights[v][k] * moved.y;
            sum.z += weights[v][k] * moved.z;
        }
        // A vertex without influences keeps its place instead of collapsing to the origin; w is
        // carried over unchanged.
        if (influenceCounts[v] > 0)
            m->SetVertex(v, sum.x, sum.y, sum.z, p.w);
    }
}

unsigned long c_RECORDING_RENDERER::LoadMaterial(char* file)
{
    calls.push_back(std::string("LoadMaterial ") + file);
    // A missing material is logged but gets id 0 and no reference, so it must not be deleted
    // afterwards.
    if (missingMaterials.count(file))
        return 0;
    ++materialRefs[file];
    auto it = materialIds.find(file);
    // Ids start at 1, leaving 0 for failure. They outlast DeleteMaterial, so a file loaded again
    // gets its earlier id.
    if (it == materialIds.end())
        it = materialIds.emplace(file, materialIds.size() + 1).first;
    return it->second;
}

void c_RECORDING_RENDERER::DeleteMaterial(char* file)
{
    calls.push_back(std::string("DeleteMaterial ") + file);
    auto it = materialRefs.find(file);
    if (it == materialRefs.end() || it->second <= 0)
    {
        ADD_FAILURE() << "DeleteMaterial of [" << file << "] without a reference";
        return;
    }
    if (--it->second == 0)
        materialRefs.erase(it);
}

void c_RECORDING_RENDERER::SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fovDegrees,
                                     float nearPlane, float farPlane, float aspect)
{
    if (!eye || !target || !up)
        ZV_FATAL("NULL parameter !");
    calls.push_back("SetCamera");
    cameras.push_back(s_CAMERA{*eye, *target, *up, fovDegrees, nearPlane, farPlane, aspect});
}

std::vector<std::string> c_RECORDING_RENDERER::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    // Plain prefix match: "FreeMesh m1" also finds "FreeMesh m12", and "AllocMesh" also finds
    // refused allocations.
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

int c_RECORDING_RENDERER::Live(const std::string& kind) const
{
    int n = 0;
    // Freed records are still in the map, so the live flag has to be tested along with the kind.
    for (const auto& [object, r] : records)
        n += r->live && r->kind == kind;
    return n;
}

int c_RECORDING_RENDERER::Spawned(const std::string& kind) const
{
    int n = 0;
    // Spawn inserts only addresses found in `records`, and entries stay there, so at() finds each
    // of them.
    for (const void* object : spawned)
        n += records.at(object)->kind == kind;
    return n;
}

int c_RECORDING_RENDERER::LiveTotal() const
{
    int n = 0;
    for (const auto& [object, r] : records)
        n += r->live;
    return n;
}

int c_RECORDING_RENDERER::SpawnedTotal() const
{
    return (int)spawned.size();
}

int c_RECORDING_RENDERER::MaterialRefTotal() const
{
    int n = 0;
    for (const auto& [file, refs] : materialRefs)
        n += refs;
    return n;
}

std::string c_RECORDING_RENDERER::Label(const void* record) const
{
    // Works for freed records too; an unknown address gives an empty string.
    auto it = records.find(record);
    return it == records.end() ? std::string() : it->second->label;
}

void* c_RECORDING_RENDERER::FindLabel(const std::string& label) const
{
    // Freed records are found as well, so a result does not mean that the object is still live.
    for (const auto& [object, r] : records)
        if (r->label == label)
            return const_cast<void*>(object);
    return nullptr;
}
