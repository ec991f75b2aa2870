// Scene-engine benchmarks: the per-frame update and collection of many spawned entities and
// particle systems, and smooth normals of a large indexed mesh, on the plain and SIMD paths.
#include "headless_services.h"
#include "renderer/engine/render_engine.h"
#include "renderer/settings/vantel_settings.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Services that only count what the engine hands over.
class CountingServices : public c_HEADLESS_SERVICES
{
  public:
    CountingServices() { withPool = 0; }
    long added = 0;
    void PoolAdd(c_ENTITY*, int, int) override { ++added; }
};

struct Scene
{
    CountingServices services;
    std::unique_ptr<c_RENDER_ENGINE> engine = std::make_unique<c_RENDER_ENGINE>(&services);
};

// 10,000 spawned entities, each with a small moving mesh, refreshed and collected every frame.
void BM_EntitiesUpdateAndCollect(benchmark::State& state)
{
    Scene scene;
    c_RENDER_ENGINE& e = *scene.engine;
    std::vector<c_MESH*> meshes;
    for (int i = 0; i < 10000; ++i)
    {
        c_ENTITY* entity = e.AllocEntity();
        c_MESH* mesh = e.AllocMesh(24, 36, 0, 0, ALLOC_AGP);
        for (int v = 0; v < 24; ++v)
            mesh->SetVertex(v, (float)(v % 3) + i, (float)(v % 5), (float)(v % 7), 1);
        entity->Mesh = mesh;
        e.SpawnEntity(entity);
        meshes.push_back(mesh);
    }
    for (auto _ : state)
    {
        for (c_MESH* mesh : meshes) // the framer moved every object
        {
            mesh->UpdateFlag = 1;
            mesh->BBoxDirty = 1;
        }
        e.UpdateEntities();
        e.CollectEntities();
    }
    benchmark::DoNotOptimize(scene.services.added);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EntitiesUpdateAndCollect)->Unit(benchmark::kMillisecond);

// 500 particle systems of 1,000 particles: camera-facing quads rebuilt every frame.
void BM_ParticlesUpdateAndCollect(benchmark::State& state)
{
    vantelPreSettings.UseSimd = static_cast<int>(state.range(0));
    Scene scene;
    c_RENDER_ENGINE& e = *scene.engine;
    for (int s = 0; s < 500; ++s)
    {
        c_PARTICLE* p = e.AllocParticle(1000, 0);
        p->Size = 0.5f;
        for (int i = 0; i < 1000; ++i)
            p->SetPosition(i, (float)i, (float)s, (float)(i % 17));
        e.SpawnParticle(p);
    }
    e.Camera.View.m[12] = 3.0f;
    e.UpdateParticles(); // builds the meshes once
    for (auto _ : state)
    {
        e.Camera.View.m[13] += 0.01f; // the camera moves
        e.UpdateParticles();
        e.CollectParticles();
    }
    state.SetItemsProcessed(state.iterations() * 500 * 1000);
    vantelPreSettings.UseSimd = 0;
}
BENCHMARK(BM_ParticlesUpdateAndCollect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Smooth normals of a 100,000-triangle grid (50,000 quads), plain and SIMD.
void BM_SmoothNormals(benchmark::State& state)
{
    vantelPreSettings.UseSimd = static_cast<int>(state.range(0));
    Scene scene;
    c_RENDER_ENGINE& e = *scene.engine;
    const int cols = 250, rows = 200; // quads
    const int vx = cols + 1, vy = rows + 1;
    c_MESH* mesh = e.AllocMesh(vx * vy, cols * rows * 6, 0, 0, ALLOC_RAM);
    for (int y = 0; y < vy; ++y)
        for (int x = 0; x < vx; ++x)
            mesh->SetVertex(y * vx + x, (float)x, (float)y, 0.1f * ((x * 7 + y * 3) % 11), 1);
    int f = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
        {
            const unsigned a = y * vx + x, b = a + 1, c = a + vx, d = c + 1;
            for (unsigned i : {a, b, d, a, d, c})
                mesh->SetIndex(f++, i);
        }
    for (auto _ : state)
    {
        e.CalculateSoftMeshNormals(mesh);
        benchmark::DoNotOptimize(mesh->NormalsTab[0]);
    }
    state.SetItemsProcessed(state.iterations() * cols * rows * 2);
    vantelPreSettings.UseSimd = 0;
}
BENCHMARK(BM_SmoothNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
