// Level benchmarks: octree load (MB/s) of a generated 100,000-triangle level against fopen, fread
// and fclose of the same file, octree traversal and culling per frame, ROAM tessellation per frame
// at budgets of 10,000 and 50,000 nodes, and (with a display) a terrain frame at 1024x768 against
// the bare clear-and-swap frame. The ratios are printed at the end.
#include "engine_maps.h"
#include "renderer/level/level_files.h"
#include "tests/renderer/engine/headless_services.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"
#include "level_gen.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/library/render_engine_services.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/octtree_node.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_ttree.h"
#include "renderer/driver/driver_local.h"
#include "ostrel.h"

#include <SDL/SDL.h>
#include "support/bench_frames.h"
#include "support/bench_ratios.h"
#include "support_gl/gl_window.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// The headless services with the engine's own material manager and a queue in place of the render
// pool; textures are solid and only named.
class HeadlessServices : public c_HEADLESS_SERVICES
{
  public:
    c_RENDER_ENGINE* engine = nullptr;
    std::vector<c_ENTITY*> queued;
    HeadlessServices() { withPool = 0; }
    void PoolAdd(c_ENTITY* e, int, int) override { queued.push_back(e); }
    unsigned MaterialLoad(const char* name, int isPrivate) override
    {
        return engine->Materials->Load(name, isPrivate)->Handle;
    }
    int MaterialDeleteByName(const char*) override { return 0; }
    int MaterialRelease(unsigned handle) override
    {
        c_MATERIAL_INTERFACE* m = engine->Materials->FindByHandle(handle);
        if (m)
            engine->Materials->Release(m);
        return m != nullptr;
    }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) override
    {
        return engine->Materials->FindByHandle(handle);
    }
    int LoadTexmap(c_TEXMAP* t) override
    {
        t->glName = 1;
        t->solidity = SOLIDITY_SOLID;
        return 1;
    }
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP*) override { return 0; }
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP*) override {}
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
        const std::string maps = root + "/data/textures/EngineStuff/";
        std::filesystem::create_directories(maps);
        engine_maps::WriteGreyPng(maps + "qmRange256.png", 256, 1, engine_maps::RangeMap());
        engine_maps::WriteGreyPng(maps + "qmRadial512.png", 512, 512, engine_maps::RadialMap());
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

// The current view from eye to target, as a 1024x768 camera would see it.
void LookAt(c_RENDER_ENGINE* engine, const c_VECTOR& eye, const c_VECTOR& target)
{
    c_VIEW& v = engine->CurrentView;
    v.Eye = eye;
    v.Target = target;
    v.Up = c_VECTOR(0, 0, 1, 0);
    v.Fov = 90.0f;
    v.Aspect = 1024.0f / 768.0f;
    v.Near = 0.5f;
    v.Far = 5000.0f;
    BuildViewMatrices(&v);
}

struct s_HEADLESS
{
    HeadlessServices services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    s_HEADLESS()
    {
        Levels();
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        services.engine = engine.get();
        std::strcpy(engine->LevelDirectory, "bench/");
    }
};

std::unique_ptr<c_OCTTREE_NODE> LoadRoom(c_RENDER_ENGINE* engine)
{
    auto root = std::make_unique<c_OCTTREE_NODE>(engine);
    c_SCRIPT_PARSER parser("data/scenes/bench/room.oct", PARSER_READ, PARSER_BINARY);
    root->Load(&parser, "data/scenes/bench/room.oct");
    return root;
}

// The load alone: the tree is deleted outside the timed part.
void BM_OcttreeLoad(benchmark::State& state)
{
    s_HEADLESS h;
    for (auto _ : state)
    {
        auto root = LoadRoom(h.engine.get());
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Levels().octreeBytes));
}
BENCHMARK(BM_OcttreeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: fopen + fread + fclose of the same file into a buffer of its size.
void BM_OcttreeFileRead(benchmark::State& state)
{
    const size_t bytes = Levels().octreeBytes;
    std::vector<char> buffer(bytes);
    for (auto _ : state)
    {
        FILE* f = std::fopen("data/scenes/bench/room.oct", "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, bytes, f));
        std::fclose(f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_OcttreeFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    return zvgl::OpenWindow(1024, 768);
}

void BM_ClearAndSwapFrame(benchmark::State& state)
{
    BenchClearAndSwapFrames(state, OpenWindow(), SDL_GL_SwapBuffers);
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
        c_LEVEL_FILES files;
        c_RENDER_ENGINE_SERVICES services;
        services.levelLoader = &files;
        auto engine = std::make_unique<c_RENDER_ENGINE>(&services);
        engine->LoadLevel("bench/terrain");
        const c_VECTOR eye(0, -300, 60, 1), target(0, 0, 0, 1), up(0, 0, 1, 0);
        engine->SetCamera(&eye, &target, &up, 90.0f, 0.5f, 5000.0f, 1024.0f / 768.0f);
        unsigned time = 0;
        for (int i = 0; i < 30; ++i) // let the frame variance settle on the budget
            engine->Render(time += 16);
        for (auto _ : state)
        {
            engine->Render(time += 16);
            SDL_GL_SwapBuffers();
            glFinish();
        }
        state.counters["triangles"] = (*files.Chunks()->begin())->EmittedTriangles;
        engine.reset();
    }
    zvOstrelDeInit();
}
BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"octree load, 100,000 triangles / fread of the file",
                                     "BM_OcttreeLoad/real_time", "BM_OcttreeFileRead/real_time", 3.0}});
}
