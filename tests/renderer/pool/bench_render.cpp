// Render-engine benchmarks. On GL (a 1024 x 768 window, llvmpipe under Xvfb): a generated level of
// 1,000 boxes on a ground with 8 lights, one spot shadow emitter and one projector, per frame,
// against the same process's bare clear-and-swap frame (counter "ratio"). Without GL: the pool's
// CPU side (reset, add with the view test, sort, light choice) for 10,000 entities per frame.
#include "renderer/driver/gl_driver.h"
#include "tests/renderer/engine/headless_services.h"
#include "renderer/driver/texmap.h"
#include "renderer/materials/material_interface.h"
#include "renderer/engine/render_engine.h"
#include "renderer/library/render_engine_services.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"
#include "support/bench_frames.h"
#include "support_gl/gl_window.h"
#include "tools/script_writer/script_writer.h"

#include "ostrel.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The window, the driver and the camera's aspect ratio all take their size from here, so they
// cannot disagree.
constexpr int WIDTH = 1024, HEIGHT = 768;

// Builds a box standing on z = 0 with its low corner at (cx, cy), 0.6 wide each way and h high.
// Each face has four vertices of its own because corners shared between faces could not carry
// three different normals: 6 x 4 = 24 vertices and 6 x 6 = 36 indices.
c_MESH* BoxMesh(c_RENDER_ENGINE* engine, float cx, float cy, float h)
{
    c_MESH* mesh = engine->AllocMesh(24, 36, 0, 0, ALLOC_RAM);
    int v = 0, i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            // The face's two other axes in cyclic order: axis 0 gives 1 and 2, axis 2 gives 0 and
            // 1.
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
            {
                float c[3];
                c[axis] = side ? 1.0f : 0.0f;
                // Swapping the two columns on the low side reverses the corner order, so both
                // faces of an axis run counter-clockwise seen from outside. For the top (axis 2,
                // side 1) the corners are (0,0), (1,0), (1,1), (0,1) in x and y; the bottom goes
                // (0,0), (0,1), (1,1), (1,0).
                c[u] = static_cast<float>(side ? order[k][0] : order[k][1]);
                c[w] = static_cast<float>(side ? order[k][1] : order[k][0]);
                float n[3] = {0, 0, 0};
                n[axis] = side ? 1.0f : -1.0f;
                mesh->SetVertex(v + k, cx + c[0] * 0.6f, cy + c[1] * 0.6f, c[2] * h, 1);
                mesh->SetNormal(v + k, n[0], n[1], n[2], 0);
            }
            // Triangles 0-1-2 and 0-2-3 split the quad and keep its winding; v moves on only after
            // the indices have used it as their base.
            for (int k : {0, 1, 2, 0, 2, 3})
                mesh->SetIndex(i++, static_cast<unsigned>(v + k));
            v += 4;
        }
    return mesh;
}

// The generated level: 1,000 boxes on a 40 x 25 grid, 8 omni lights, a spot emitter, a projector.
struct Level
{
    // The engine is given the address of services, so services is declared first and outlives it.
    c_RENDER_ENGINE_SERVICES services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::vector<c_ENTITY*> entities;
    unsigned material = 0;
    c_SHADOW_EMITER* emitter = nullptr;
    c_PROJECTOR* projector = nullptr;

    explicit Level(const std::string& materialPath)
    {
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        engine->LoadLevel("empty/empty");
        material = engine->LoadMaterial(materialPath.c_str(), 0);
        for (int k = 0; k < 1000; ++k)
        {
            c_ENTITY* e = engine->AllocEntity();
            // The column is k % 40 and the row k / 40 in whole numbers. Box 999 lands at x = 19, y
            // = 11.5 with height 0.5 + 5 * 0.2 = 1.5.
            e->Mesh = BoxMesh(engine.get(), (k % 40) - 20.0f, (k / 40) - 12.5f, 0.5f + (k % 7) * 0.2f);
            e->Material = material;
            e->AlphaFactor = 1.0f;
            engine->SpawnEntity(e);
            entities.push_back(e);
        }
        for (int l = 0; l < 8; ++l)
        {
            c_LIGHT* light = engine->AllocLight();
            light->Type = LT_TYPE_OMNI;
            // The lights run from x = -18 to 17 in steps of 5, alternating between y = -6 and y =
            // 6, above the tallest box (1.7).
            light->Position = c_VECTOR(-18.0f + l * 5.0f, (l % 2) ? 6.0f : -6.0f, 6.0f, 1);
            light->Diffuse = c_VECTOR(0.4f, 0.4f, 0.4f, 1);
            light->UpdateFlag = 1;
            engine->SpawnLight(light);
        }
        emitter = engine->AllocShadowEmiter();
        emitter->Type = SH_TYPE_SPOT;
        emitter->SizeCode = 4;
        emitter->Position = c_VECTOR(-10, -10, 20, 1);
        // Direction holds the point aimed at, here the origin, not a vector.
        emitter->Direction = c_VECTOR(0, 0, 0, 1);
        emitter->Angle = 90;
        emitter->Near = 5;
        emitter->Far = 60;
        emitter->ZBias = 0.01f;
        emitter->UpdateFlag = 1;
        engine->SpawnShadowEmiter(emitter);
        projector = engine->AllocProjector();
        projector->Type = PR_TYPE_SPOT;
        projector->Position = c_VECTOR(0, 0, 15, 1);
        projector->Direction = c_VECTOR(0, 0, 0, 1);
        projector->Angle = 40;
        projector->BlendMode = 4;
        // The memory name is made from the address of these pixels; being static, they stay there
        // for the whole run.
        static std::vector<unsigned int> texels(64 * 64, 0xFFC0A080u);
        zvOstrelMakeMemName(texels.data(), 64, 64, 4, projector->BaseNames[0], ZV_NAME_SIZE);
        projector->UpdateFlag = 1;
        engine->SpawnProjector(projector);
        const c_VECTOR eye(0, -30, 25, 0), target(0, 0, 0, 0), up(0, 0, 1, 0);
        engine->SetCamera(&eye, &target, &up, 60.0f, 1.0f, 200.0f, float(WIDTH) / HEIGHT);
    }
    ~Level()
    {
        // Entities and the material go back through the engine, so both must be released before it
        // is reset.
        for (c_ENTITY* e : entities)
            engine->DeleteEntity(e, 0, 1);
        engine->ReleaseMaterial(material);
        engine.reset();
    }
};

std::string MaterialScript()
{
    c_SCRIPT_WRITER w;
    w.AddInt("TypeID", 1);
    w.AddVector("diffuse", c_VECTOR(0.9f, 0.8f, 0.7f, 1));
    // The process id keeps benchmarks running side by side from writing the same file;
    // BM_LevelFrame removes it at the end.
    const std::string path = "/tmp/bench_render_" + std::to_string(getpid()) + ".mat";
    w.WriteText(path);
    return path;
}

// Returns the mean seconds per call, so frames must be above zero. The steady clock is not
// disturbed when the system time is set.
double SecondsOf(const std::function<void()>& frame, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_LevelFrame(benchmark::State& state)
{
    // The directory changes only once a window is open; if either step fails, the benchmark is
    // skipped before anything is set up.
    if (!zvgl::OpenWindow(WIDTH, HEIGHT) || chdir(ZV_SOURCE_DIR) != 0)
    {
        state.SkipWithError("no GL window (run under .ci/with-display) or no source tree");
        return;
    }
    zvOstrelInit();
    vantelPreSettings = c_VANTEL_PRESETTINGS();
    auto* driver = new c_GLDRIVER(WIDTH, HEIGHT);
    const std::string script = MaterialScript();
    {
        // The inner scope destroys the level and its engine before the driver is deleted and
        // zvOstrelDeInit runs.
        Level level(script);
        unsigned time = 0;
        auto frame = [&]
        {
            level.engine->Render(time += 16);
            SDL_GL_SwapBuffers();
            // Waits until GL has finished the frame; otherwise the clock would measure little more
            // than handing over the commands.
            glFinish();
        };
        auto bare = [] { ClearAndSwapFrame(SDL_GL_SwapBuffers); };
        // One untimed frame keeps that first-use cost out of the figures.
        frame(); // textures and buffers made
        const double bareSeconds = SecondsOf(bare, 20);
        for (auto _ : state)
            frame();
        // The counters come from separate runs outside the benchmark loop, which only feeds the
        // library's own time. A bare frame of 2 ms and a level frame of 50 ms would give a ratio
        // of 25.
        const double levelSeconds = SecondsOf(frame, 5);
        state.counters["bare_ms"] = bareSeconds * 1e3;
        state.counters["frame_ms"] = levelSeconds * 1e3;
        state.counters["ratio"] = levelSeconds / bareSeconds;
    }
    std::remove(script.c_str());
    delete driver;
    zvOstrelDeInit();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A solid, lit material that draws nothing (the CPU benchmark never reaches GL).
class SolidMaterial : public c_MATERIAL_INTERFACE
{
  public:
    explicit SolidMaterial(c_RENDER_ENGINE* engine) : c_MATERIAL_INTERFACE(engine, 1) {}
    void LoadFromScript(const char*, c_SCRIPT_PARSER*) override {}
    // Solid at any arguments, so the answer never depends on an entity's alpha.
    int IsSolid(float, float) override { return 1; }
    int PassUsesMapping(int) override { return 0; }
    void BeginPass(int, float, float, int, int) override {}
    void EndPass(int) override {}
    int ShadowPassUsesMapping(int) override { return 0; }
    void BeginShadowPass(int, float, float, float) override {}
    void EndShadowPass(int) override {}
};

// 10,000 updated entities on a 100 x 100 grid (1.5 apart) seen from above one corner, 16 omni lights.
struct HeadlessPoolScene
{
    c_HEADLESS_SERVICES services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::unique_ptr<SolidMaterial> material;
    std::vector<c_ENTITY*> entities;
    std::vector<c_LIGHT*> lights;
    HeadlessPoolScene()
    {
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        material = std::make_unique<SolidMaterial>(engine.get());
        // The services get a plain pointer; the unique_ptr member keeps ownership and is destroyed
        // only after the destructor body has reset the engine.
        services.material = material.get();
        for (int k = 0; k < 10000; ++k)
        {
            c_ENTITY* e = engine->AllocEntity();
            // The last entity, k = 9999, stands at x = y = 148.5.
            e->Mesh = BoxMesh(engine.get(), 1.5f * float(k % 100), 1.5f * float(k / 100), 1.0f);
            // These entities are never spawned or rendered, so box and opacity are computed by
            // hand, and only then are the update flags cleared.
            e->Mesh->RefreshBBox(0);
            e->Mesh->RefreshOpacity();
            e->Mesh->UpdateFlag = 0;
            e->Material = 1;
            e->AlphaFactor = 1.0f;
            e->UpdateFlag = 0;
            entities.push_back(e);
        }
        for (int l = 0; l < 16; ++l)
        {
            c_LIGHT* light = engine->AllocLight();
            light->Type = LT_TYPE_OMNI;
            light->Position = c_VECTOR(float(l % 4) * 40.0f, float(l / 4) * 40.0f, 5.0f, 1);
            light->Range = 900.0f;
            engine->SpawnLight(light);
            // Cleared after SpawnLight, so the flag is down whatever spawning did to it.
            light->UpdateFlag = 0;
            lights.push_back(light);
        }
        const c_VECTOR eye(-5, -5, 25, 0), target(20, 20, 0, 0), up(0, 0, 1, 0);
        engine->SetCamera(&eye, &target, &up, 50.0f, 1.0f, 500.0f, 1.0f);
        // Render is never called here, so the current view and its matrices are prepared by hand,
        // once, before any entity is offered to the pool.
        engine->BeginCurrentView();
        BuildViewMatrices(&engine->CurrentView);
    }
    ~HeadlessPoolScene()
    {
        for (c_ENTITY* e : entities)
        {
            engine->FreeMesh(e->Mesh);
            // The mesh pointer is nulled once freed, so no later step can follow it from the
            // entity.
            e->Mesh = nullptr;
        }
        for (c_ENTITY* e : entities)
            engine->entityAllocator->Free(e);
        for (c_LIGHT* l : lights)
            engine->FreeLight(l);
        engine.reset();
    }
};

// The pool's CPU side: 10,000 entities offered per frame (a part of them inside the view), sorted,
// and lit by 16 lights of which 8 fit the hardware.
void BM_PoolCpuSide(benchmark::State& state)
{
    HeadlessPoolScene scene;
    c_RENDER_ENGINE* engine = scene.engine.get();
    for (auto _ : state)
    {
        engine->RenderStage = RENDER_STAGE_SOLID;
        // Each iteration begins with a reset, so entries of the previous one do not pile up.
        engine->RenderPool->Reset();
        for (c_ENTITY* e : scene.entities)
            engine->RenderPool->Add(e, 0);
        engine->RenderPool->Sort();
        engine->RenderPool->UpdateLightingInformation();
        // Using the count keeps the compiler from discarding the work as unused.
        benchmark::DoNotOptimize(engine->RenderPool->GetEntryCount());
    }
    // No reset follows the last iteration, so this is the number of entries one frame queued out
    // of the 10,000 offered.
    state.counters["queued"] = engine->RenderPool->GetEntryCount();
}
BENCHMARK(BM_PoolCpuSide)->Unit(benchmark::kMillisecond);
} // namespace
