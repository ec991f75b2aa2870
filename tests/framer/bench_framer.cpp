// Framer benchmarks: loading a scene of 200 objects and 20,000 vertexes, placing it for one frame
// (every track evaluated, skins applied), and welding 20,000 vertexes with the hash against the
// plain pairwise scan.
#include "framer/framer_scene.h"
#include "framer/mesh_weld.h"
#include "support/recording_renderer.h"
#include "tools/scene_gen/framer_scenes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// A working folder holding data/scenes/big.framer for the process's lifetime.
struct BigSceneFolder
{
    BigSceneFolder()
    {
        // The process id in the name keeps benchmark runs going on at the same time from sharing,
        // and deleting, one folder.
        root = std::filesystem::temp_directory_path() / ("bench_framer." + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "data/scenes");
        const std::string bytes = BigScene(200, 20000);
        // The stream is a temporary that closes at the end of this statement, so the whole scene
        // is on disk before a benchmark loads it.
        std::ofstream(root / "data/scenes/big.framer", std::ios::binary)
            .write(bytes.data(), (std::streamsize)bytes.size());
        std::filesystem::current_path(root);
        zvSetLogFile(nullptr);
    }
    ~BigSceneFolder() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

BigSceneFolder& Folder()
{
    // Built on the first call and destroyed at normal exit, so the scene benchmarks share one file
    // and a run of the weld benchmarks alone writes none.
    static BigSceneFolder folder;
    return folder;
}

void BM_LoadBigScene(benchmark::State& state)
{
    Folder();
    for (auto _ : state)
    {
        // Building and destroying both objects counts in the measured time. The scene is declared
        // second so that it goes first, while its renderer still exists.
        c_RECORDING_RENDERER renderer;
        c_FRAMER_SCENE scene(&renderer);
        scene.Load("big");
        benchmark::DoNotOptimize(scene.root);
    }
}
BENCHMARK(BM_LoadBigScene)->Unit(benchmark::kMillisecond);

void BM_PlaceBigSceneOneFrame(benchmark::State& state)
{
    Folder();
    c_RECORDING_RENDERER renderer;
    c_FRAMER_SCENE scene(&renderer);
    scene.Load("big");
    float t = 0;
    for (auto _ : state)
    {
        // A mesh with modifiers skips its rebuild while the time stands still, so a fixed time
        // could measure less than a frame's work.
        t += 1.0f;
        scene.Render(t);
        renderer.ClearCalls();
    }
}
BENCHMARK(BM_PlaceBigSceneOneFrame)->Unit(benchmark::kMicrosecond);

// 20,000 vertexes of triangles along strips whose corners repeat (about one in two is new).
struct WeldTables
{
    WeldTables()
    {
        for (int v = 0; v < 20000; ++v)
        {
            // Vertex 1 is corner 1 of triangle 0, at (1, 0); vertex 3 is corner 0 of triangle 1
            // and lands on the same point. Mappings are scaled positions and the last two tables
            // are constant, so the position alone decides which vertexes are duplicates.
            const int tri = v / 3, corner = v % 3;
            const float x = (float)(tri % 100 + (corner == 1)), y = (float)(tri / 100 + (corner == 2));
            for (float f : {x, y, 0.0f, 1.0f})
                t[0].push_back(f);
            for (float f : {x * 0.1f, y * 0.1f, 0.0f, 1.0f})
                t[1].push_back(f);
            for (int k = 0; k < 4; ++k)
            {
                t[2].push_back(k == 2 ? 1.0f : 0.0f);
                t[3].push_back(1.0f);
            }
        }
    }
    // Lends pointers into t, so the tables must outlive the input and must not grow meanwhile.
    s_WELD_INPUT Input() const { return {{t[0].data(), t[1].data(), t[2].data(), t[3].data()}, 20000}; }
    std::vector<float> t[4];
};

void BM_Weld(benchmark::State& state, void (*weld)(const s_WELD_INPUT&, s_WELD_RESULT*))
{
    WeldTables tables;
    s_WELD_RESULT r;
    for (auto _ : state)
    {
        weld(tables.Input(), &r);
        benchmark::DoNotOptimize(r.firstOf.data());
    }
    state.counters["unique"] = (double)r.firstOf.size();
}
BENCHMARK_CAPTURE(BM_Weld, Hash, WeldVertexes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weld, Pairwise, WeldVertexesPairwise)->Unit(benchmark::kMillisecond);
} // namespace
