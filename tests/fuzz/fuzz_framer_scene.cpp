// libFuzzer target: arbitrary bytes loaded as a framer scene and played for a few frames, through a
// renderer stand-in that owns every record it hands out (so a load that ends in a fatal error
// leaks nothing) and refuses tables beyond a pool-like limit. A fatal error is a normal end.
#include "framer/any_object.h"
#include "framer/framer_scene.h"
#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class c_POOL_RENDERER : public c_FRAMER_RENDERER
{
  public:
    enum
    {
        MAX_ENTRIES = 1 << 20 // vertexes or particles per record, like a renderer pool's limit
    };

    c_DUMMY* AllocDummy() override { return Keep<c_DUMMY>(); }
    c_ENTITY* AllocEntity() override { return Keep<c_ENTITY>(); }
    c_FLARE* AllocFlare() override { return Keep<c_FLARE>(); }
    c_LIGHT* AllocLight() override { return Keep<c_LIGHT>(); }
    c_PROJECTOR* AllocProjector() override { return Keep<c_PROJECTOR>(); }
    c_SHADOW_EMITER* AllocShadowEmiter() override { return Keep<c_SHADOW_EMITER>(); }
    c_MESH* AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place) override
    {
        if (vertexes < 1 || vertexes > MAX_ENTRIES || faces > 3 * MAX_ENTRIES)
            return nullptr;
        c_MESH* m = Keep<c_MESH>();
        m->NumOfVertexes = vertexes;
        m->NumOfFaces = faces > 0 ? faces : 0;
        m->AllocPlace = place;
        m->VertexesTab = Table(4 * vertexes);
        m->NormalsTab = Table(4 * vertexes);
        m->MappingsTab = mappings ? Table(4 * vertexes) : nullptr;
        m->ColorsTab = colours ? Table(4 * vertexes) : nullptr;
        if (faces > 0)
        {
            indexTables.emplace_back((size_t)faces, 0u);
            m->FacesTab = indexTables.back().data();
        }
        return m;
    }
    c_PARTICLE* AllocParticle(int entries, int secondTable) override
    {
        if (entries < 1 || entries > MAX_ENTRIES)
            return nullptr;
        c_PARTICLE* p = Keep<c_PARTICLE>();
        p->NumParticles = entries;
        p->PositionArray = Table(4 * entries);
        p->ColorArray = secondTable ? Table(4 * entries) : nullptr;
        return p;
    }

    void SpawnDummy(c_DUMMY*) override {}
    void SpawnEntity(c_ENTITY*) override {}
    void SpawnFlare(c_FLARE*) override {}
    void SpawnLight(c_LIGHT*) override {}
    void SpawnParticle(c_PARTICLE*) override {}
    void SpawnProjector(c_PROJECTOR*) override {}
    void SpawnShadowEmiter(c_SHADOW_EMITER*) override {}
    void UnspawnDummy(c_DUMMY*) override {}
    void UnspawnEntity(c_ENTITY*) override {}
    void UnspawnFlare(c_FLARE*) override {}
    void UnspawnLight(c_LIGHT*) override {}
    void UnspawnParticle(c_PARTICLE*) override {}
    void UnspawnProjector(c_PROJECTOR*) override {}
    void UnspawnShadowEmiter(c_SHADOW_EMITER*) override {}
    void DeleteDummy(c_DUMMY*) override {}
    void DeleteEntity(c_ENTITY*) override {}
    void FreeFlare(c_FLARE*) override {}
    void FreeLight(c_LIGHT*) override {}
    void FreeMesh(c_MESH*) override {}
    void FreeParticle(c_PARTICLE*) override {}
    void FreeProjector(c_PROJECTOR*) override {}
    void FreeShadowEmiter(c_SHADOW_EMITER*) override {}

    void CopyMeshFast(c_MESH* d, c_MESH* s) override
    {
        if (d && s && d->NumOfVertexes == s->NumOfVertexes)
            std::copy(s->VertexesTab, s->VertexesTab + 4 * s->NumOfVertexes, d->VertexesTab);
    }
    void MorphMesh(c_MESH* out, c_MESH* a, c_MESH* b, float t) override
    {
        if (!out || !a || !b || a->NumOfVertexes != out->NumOfVertexes ||
            b->NumOfVertexes != out->NumOfVertexes)
            std::abort(); // the framer checks morph sets at load
        for (int i = 0; i < 4 * out->NumOfVertexes; ++i)
            out->VertexesTab[i] = (1 - t) * a->VertexesTab[i] + t * b->VertexesTab[i];
    }
    void CalculateSoftMeshNormals(c_MESH*) override {}
    void MeshVertexBlending(c_MESH* m, c_MATRIX*, int count, int* counts, float**, int** indices) override
    {
        // The framer hands per-vertex bone lists: every index must name a palette entry.
        for (int v = 0; v < m->NumOfVertexes; ++v)
            for (int k = 0; k < counts[v]; ++k)
                if (indices[v][k] < 0 || indices[v][k] >= count)
                    std::abort();
    }
    unsigned long LoadMaterial(char*) override { return 1; }
    void DeleteMaterial(char*) override {}
    void SetCamera(c_VECTOR*, c_VECTOR*, c_VECTOR*, float, float, float, float) override {}

    void Clear()
    {
        records.clear();
        tables.clear();
        indexTables.clear();
    }

  private:
    template <class T> T* Keep()
    {
        auto p = std::make_shared<T>();
        records.push_back(p);
        return p.get();
    }
    float* Table(int floats)
    {
        tables.emplace_back((size_t)floats, 0.0f);
        return tables.back().data();
    }
    std::vector<std::shared_ptr<void>> records;
    std::vector<std::vector<float>> tables;
    std::vector<std::vector<unsigned>> indexTables;
};

c_POOL_RENDERER renderer;
} // namespace

// Scenes are read from "data/scenes/" below the working folder: the target's own folder
// (fuzz_work_folder.h), so no input is ever left among the sample's scenes.
const char* const SCENE_NAME = "fuzz_framer";
const char* const SCENE_FILE = "data/scenes/fuzz_framer.framer";

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile(SCENE_FILE, data, size);
    try
    {
        c_FRAMER_SCENE scene(&renderer);
        scene.Load(SCENE_NAME);
        for (float t : {0.0f, 12.5f, 7.0f, 1000.0f})
            scene.Render(t);
    }
    catch (const FuzzFatal&)
    {
    }
    renderer.Clear();
    return 0;
}
