// Level benchmarks: octree load (MB/s) of a generated 100,000-triangle level, octree traversal
// and culling per frame, ROAM tessellation per frame at budgets of 10,000 and 50,000 nodes, and
// (with a display) a terrain frame at 1024x768 against the bare clear-and-swap frame.
#include "level_draw.h"
#include "level_gen.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/pool/render_engine_services.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/octtree_node.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_ttree.h"
#include "renderer/vantel_local.h"
#include "ostrel.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
// Services with a real material manager; without a driver, textures are only named.
template <class Base> class BenchServices : public Base
{
  public:
    c_MATERIALS_MENAGER* manager = nullptr;
    std::vector<c_ENTITY*> queued;
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void PoolAdd(c_ENTITY* e, int, int) override { queued.push_back(e); }
    void PoolDrawFlareEntity(c_ENTITY*) override {}
    unsigned MaterialLoad(const char* name, int isPrivate) override
    {
        return manager->Load(name, isPrivate)->Handle;
    }
    int MaterialDeleteByName(const char*) override { return 0; }
    int MaterialRelease(unsigned handle) override
    {
        c_MATERIAL_INTERFACE* m = manager->FindByHandle(handle);
        if (m)
            manager->Release(m);
        return m != nullptr;
    }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) override { return manager->FindByHandle(handle); }
    void ShowLoadingProgress(const char*, int) override {}
};

class HeadlessBase : public c_ENGINE_SERVICES
{
  public:
    void RestoreBaseState() override {}
    int IsPointVisible(const c_VECTOR*, const c_MATRIX*) override { return 1; }
    int LoadTexmap(c_TEXMAP* t) override
    {
        t->glName = 1;
        t->solidity = SOLIDITY_SOLID;
        return 1;
    }
    void DeleteTexmap(c_TEXMAP* t) override { t->glName = 0; }
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP*) override { return 0; }
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP*) override {}
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void ClearFrameBuffers(int) override {}
    int GetRendererType() override { return HW_TYPE_GENERIC; }
    int GetMaxLights() override { return 8; }
    void GetViewport(int* w, int* h) override { *w = 1024, *h = 768; }
    void ResizeViewport(int, int) override {}
    void ApplyViewport() override {}
    int GetVertexArrayRangeLimit() override { return 100000000; }
    void CheckGlError(const char*) override {}
    int RenderBackground() override { return 0; }
    c_LEVEL_LOADER* LevelLoader() override { return nullptr; }
};

// The generated levels in a folder of their own, written once per run; the process works there.
struct s_LEVELS
{
    std::string root;
    size_t octreeBytes = 0;
    s_LEVELS()
    {
        root = (std::filesystem::temp_directory_path() / ("zv_bench_level_" + std::to_string(getpid())))
                   .string();
        levelgen::s_OCTREE_LEVEL room;
        room.level = "bench/room";
        room.triangles = 100000 - 192; // with the pillars, 100,000 triangles
        room.leafTriangles = 1000;
        room.size = 256.0f;
        levelgen::WriteOctreeLevel(root, room);
        octreeBytes = std::filesystem::file_size(root + "/data/scenes/bench/room.oct");
        levelgen::s_TERRAIN_LEVEL terrain;
        terrain.level = "bench/terrain";
        terrain.side = 512;
        terrain.patches = 32;
        terrain.trissLimit = 10000;
        levelgen::WriteTerrainLevel(root, terrain);
        terrain.level = "bench/terrain50";
        terrain.trissLimit = 50000;
        levelgen::WriteTerrainLevel(root, terrain);
        if (chdir(root.c_str()) != 0)
            std::abort();
    }
    ~s_LEVELS() { std::filesystem::remove_all(root); }
};
s_LEVELS& Levels()
{
    static s_LEVELS levels;
    return levels;
}

void LookAt(c_RENDER_ENGINE* engine, const c_VECTOR& eye, const c_VECTOR& target, c_MATRIX* viewOut = nullptr,
            c_MATRIX* projOut = nullptr)
{
    c_VECTOR f(target.x - eye.x, target.y - eye.y, target.z - eye.z, 0);
    f.Normalize();
    const c_VECTOR up(0, 0, 1, 0);
    c_VECTOR s(f.y * up.z - f.z * up.y, f.z * up.x - f.x * up.z, f.x * up.y - f.y * up.x, 0);
    s.Normalize();
    const c_VECTOR u(s.y * f.z - s.z * f.y, s.z * f.x - s.x * f.z, s.x * f.y - s.y * f.x, 0);
    c_MATRIX view, proj;
    const float rows[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            view.At(r, c) = rows[r][c];
        view.At(r, 3) = -(rows[r][0] * eye.x + rows[r][1] * eye.y + rows[r][2] * eye.z);
    }
    const float n = 0.5f, fa = 5000.0f, aspect = 1024.0f / 768.0f;
    for (float& v : proj.m)
        v = 0;
    proj.At(0, 0) = 1.0f / aspect;
    proj.At(1, 1) = 1.0f;
    proj.At(2, 2) = -(fa + n) / (fa - n);
    proj.At(2, 3) = -2 * fa * n / (fa - n);
    proj.At(3, 2) = -1.0f;
    engine->CurrentView.Eye = eye;
    engine->CurrentView.View = view;
    engine->CurrentView.Clip.Multiply(&proj, &view);
    if (viewOut)
        *viewOut = view, *projOut = proj;
}

struct s_HEADLESS
{
    BenchServices<HeadlessBase> services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::unique_ptr<c_MATERIALS_MENAGER> manager;
    s_HEADLESS()
    {
        Levels();
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        manager = std::make_unique<c_MATERIALS_MENAGER>(engine.get());
        services.manager = manager.get();
        std::strcpy(engine->LevelDirectory, "bench/");
    }
    ~s_HEADLESS()
    {
        manager.reset();
        engine.reset();
    }
};

std::unique_ptr<c_OCTTREE_NODE> LoadRoom(c_RENDER_ENGINE* engine)
{
    auto root = std::make_unique<c_OCTTREE_NODE>(engine);
    c_SCRIPT_PARSER parser("data/scenes/bench/room.oct", PARSER_READ, PARSER_BINARY);
    root->Load(&parser, "data/scenes/bench/room.oct");
    return root;
}

void BM_OcttreeLoad(benchmark::State& state)
{
    s_HEADLESS h;
    for (auto _ : state)
    {
        auto root = LoadRoom(h.engine.get());
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Levels().octreeBytes));
}
BENCHMARK(BM_OcttreeLoad)->Unit(benchmark::kMillisecond);

void BM_OcttreeTraverse(benchmark::State& state)
{
    s_HEADLESS h;
    auto root = LoadRoom(h.engine.get());
    LookAt(h.engine.get(), c_VECTOR(-120, -120, 20, 1), c_VECTOR(0, 0, 0, 1)); // about a quarter in view
    size_t queued = 0;
    for (auto _ : state)
    {
        h.services.queued.clear();
        root->Traverse();
        queued = h.services.queued.size();
    }
    state.counters["entities"] = double(queued);
}
BENCHMARK(BM_OcttreeTraverse)->Unit(benchmark::kMicrosecond);

void BM_RoamTessellation(benchmark::State& state)
{
    s_HEADLESS h;
    const char* script =
        state.range(0) == 10000 ? "data/scenes/bench/terrain.roam" : "data/scenes/bench/terrain50.roam";
    c_LINKED_LIST<c_ROAM_ENGINE>* list = LoadROAMScript(h.engine.get(), script);
    c_ROAM_ENGINE* chunk = *list->begin();
    LookAt(h.engine.get(), c_VECTOR(0, -300, 60, 1), c_VECTOR(0, 0, 0, 1));
    for (int i = 0; i < 30; ++i) // let the frame variance settle on the budget
    {
        h.services.queued.clear();
        chunk->Update();
    }
    for (auto _ : state)
    {
        h.services.queued.clear();
        chunk->Update();
    }
    state.counters["nodes"] = chunk->Pool->Used();
    state.counters["triangles"] = chunk->EmittedTriangles;
    DeleteROAMList(list);
}
BENCHMARK(BM_RoamTessellation)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// ---- with a display: 1024x768 on the machine's GL ----

bool OpenWindow()
{
    static int state = 0; // 0 not tried, 1 open, -1 failed
    if (state)
        return state > 0;
    state = -1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(1024, 768, 32, SDL_OPENGL))
        return false;
    state = 1;
    return true;
}

void BM_ClearAndSwapFrame(benchmark::State& state)
{
    if (!OpenWindow())
        return state.SkipWithError("no display");
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainFrame(benchmark::State& state)
{
    if (!OpenWindow())
        return state.SkipWithError("no display");
    Levels();
    zvOstrelInit();
    vantelPreSettings = c_VANTEL_PRESETTINGS();
    {
        c_GLDRIVER driver(1024, 768);
        BenchServices<c_RENDER_ENGINE_SERVICES> services; // no render pool: the frame is drawn below
        auto engine = std::make_unique<c_RENDER_ENGINE>(&services);
        auto manager = std::make_unique<c_MATERIALS_MENAGER>(engine.get());
        services.manager = manager.get();
        std::strcpy(engine->LevelDirectory, "bench/");
        c_LINKED_LIST<c_ROAM_ENGINE>* list = LoadROAMScript(engine.get(), "data/scenes/bench/terrain.roam");
        c_ROAM_ENGINE* chunk = *list->begin();
        c_MATRIX view, proj;
        LookAt(engine.get(), c_VECTOR(0, -300, 60, 1), c_VECTOR(0, 0, 0, 1), &view, &proj);
        c_GLDRIVER::RestoreBaseState();
        glViewport(0, 0, 1024, 768);
        for (int i = 0; i < 30; ++i) // let the frame variance settle on the budget
        {
            services.queued.clear();
            chunk->Update();
        }
        for (auto _ : state)
        {
            services.queued.clear();
            chunk->Update();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawEntities(manager.get(), services.queued, view, proj);
            SDL_GL_SwapBuffers();
            glFinish();
        }
        state.counters["triangles"] = chunk->EmittedTriangles;
        DeleteROAMList(list);
        manager.reset();
        engine.reset();
    }
    zvOstrelDeInit();
}
BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
