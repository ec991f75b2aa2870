// Demo engine benchmarks (outside the test run):
//   - 3DS load of a generated 100,000-face scene from memory and from disk, beside fopen, fread
//     and fclose of the same file (what the disk alone costs) and beside assimp reading the same
//     file without post-processing (its scene holds meshes, materials and the keyframer's tracks;
//     ours also sets frame 0 and places every vertex, as the load must);
//   - a keyframed frame of the intro's scene at 1024 x 768 (set the frame, transform on the CPU,
//     draw, swap) beside the bare clear-and-swap frame. Needs a display (.ci/with-display).
#include "kestra_3ds.h"
#include "kestra_local.h"
#include "support/bench_frames.h"
#include "support/bench_ratios.h"
#include "tds_writer.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Ten meshes of 71 x 71 quads: 100,820 faces in all.
const std::vector<uint8_t>& BigScene()
{
    static const std::vector<uint8_t> bytes = []
    {
        c_TDS_SCENE s;
        s.endFrame = 100;
        s.materials = {{"Ground", "ground.jpg"}};
        for (int i = 0; i < 10; ++i)
        {
            c_TDS_MESH m = TdsGrid("Grid" + std::to_string(i), 100, 71);
            m.material = "Ground";
            m.position.keys = {c_TDS_KEY{0, {0, (float)i, 0, 0}}, c_TDS_KEY{100, {10, (float)i, 0, 0}}};
            s.meshes.push_back(m);
        }
        return TdsWrite(s);
    }();
    return bytes;
}

std::string BigSceneFile()
{
    static const std::string path = []
    {
        std::string p = "/tmp/bench_kestra_" + std::to_string(getpid()) + ".3ds";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(BigScene().data()), (std::streamsize)BigScene().size());
        return p;
    }();
    return path;
}

void BM_Load3dsFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = BigScene();
    for (auto _ : state)
    {
        Scene3ds scene;
        benchmark::DoNotOptimize(Scene3dsParse(bytes.data(), bytes.size(), scene));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_Load3dsFromMemory)->Unit(benchmark::kMillisecond);

void BM_Load3dsFromDisk(benchmark::State& state)
{
    std::string path = BigSceneFile();
    for (auto _ : state)
    {
        Scene3ds scene;
        benchmark::DoNotOptimize(Scene3dsLoad(path.c_str(), scene));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BigScene().size());
}
BENCHMARK(BM_Load3dsFromDisk)->Unit(benchmark::kMillisecond);

void BM_ReadFileOnly(benchmark::State& state)
{
    std::string path = BigSceneFile();
    std::vector<uint8_t> buffer(BigScene().size());
    for (auto _ : state)
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buffer.size());
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

void BM_Load3dsAssimp(benchmark::State& state)
{
    std::string path = BigSceneFile();
    for (auto _ : state)
    {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene || scene->mNumMeshes == 0)
            return state.SkipWithError("assimp did not read the scene");
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumVertices);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BigScene().size());
}
BENCHMARK(BM_Load3dsAssimp)->Unit(benchmark::kMillisecond);

char TITLE[] = "Kestra benchmark";
char SCENE[] = "data/intro/scene.3ds";

bool OpenWindow()
{
    static bool open = []
    {
        std::filesystem::current_path(ZV_SOURCE_DIR);
        return KESTRA_CreateMainWindow(TITLE, 1024, 768, false, false, false) == 1 &&
               KESTRA_InitializeKestra(KESTRA_INIT_PACK | KESTRA_INIT_TIMER) == 1 &&
               KESTRA_LoadScene(SCENE) == 1;
    }();
    return open;
}

void BM_FrameClearAndSwap(benchmark::State& state)
{
    BenchClearAndSwapFrames(state, OpenWindow(), KestraSwapBuffers);
}
BENCHMARK(BM_FrameClearAndSwap)->Unit(benchmark::kMillisecond);

void BM_FrameIntroScene(benchmark::State& state)
{
    if (!OpenWindow())
        return state.SkipWithError("no window (run under .ci/with-display)");
    KESTRA_SetActiveScene(SCENE);
    unsigned long frame = 0;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        KESTRA_SetFrame(frame++ % 590);
        KESTRA_RenderScene();
        KestraSwapBuffers();
        glFinish();
    }
}
BENCHMARK(BM_FrameIntroScene)->Unit(benchmark::kMillisecond);
} // namespace

// Our own main (in place of the benchmark library's) so the window closes and the scene file is
// removed before the engine's state is destroyed.
int main(int argc, char** argv)
{
    KESTRA_SetMessageSink([](void*, const char*) {}, nullptr); // stderr only, never a box
    const int result = RunBenchmarksWithRatios(
        argc, argv,
        {{"3DS load from disk / fread of the file", "BM_Load3dsFromDisk", "BM_ReadFileOnly", 10.0},
         {"3DS load from disk / assimp ReadFile, no post-processing", "BM_Load3dsFromDisk",
          "BM_Load3dsAssimp", 0}});
    KESTRA_DeInitializeKestra();
    KestraCloseWindow();
    std::remove(BigSceneFile().c_str());
    return result;
}
