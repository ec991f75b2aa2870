// Benchmarks of the driver area (outside the test run): SSE against plain paths of the SIMD
// routines on 100,000 vertexes, and loading plus uploading a generated 1024 x 1024 PNG.
// The texture benchmarks open the test window, so run them under .ci/with-display.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/vantel_local.h"

#include "tests/platform/ostrel/picture_files.h"
#include "support_gl/gl_window.h"

#include "ostrel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int VERTEXES = 100000;

// 16-byte-aligned vectors, freed at the end.
struct AlignedVectors
{
    explicit AlignedVectors(int n)
        : v(static_cast<c_VECTOR*>(std::aligned_alloc(16, sizeof(c_VECTOR) * size_t(n)))), count(n)
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-100.0f, 100.0f);
        for (int i = 0; i < n; ++i)
            v[i] = c_VECTOR(d(rng), d(rng), d(rng), 1.0f);
    }
    ~AlignedVectors() { std::free(v); }
    c_VECTOR* v;
    int count;
};

// A grid mesh of about VERTEXES vertexes with two triangles per square.
struct Grid
{
    Grid() : side(316), vertexes(side * side), normals(side * side)
    {
        for (int r = 0; r + 1 < side; ++r)
            for (int c = 0; c + 1 < side; ++c)
            {
                const int a = r * side + c;
                indices.insert(indices.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
            }
    }
    int side;
    AlignedVectors vertexes, normals;
    std::vector<int> indices;
};

template <bool Sse> void BM_FaceNormals(benchmark::State& state)
{
    AlignedVectors in(VERTEXES - VERTEXES % 3), out(VERTEXES);
    for (auto _ : state)
    {
        (Sse ? SimdSse_FaceNormals : SimdPlain_FaceNormals)(in.v, out.v, in.count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * in.count);
}

template <bool Sse> void BM_VertexNormals(benchmark::State& state)
{
    Grid g;
    for (auto _ : state)
    {
        (Sse ? SimdSse_VertexNormals : SimdPlain_VertexNormals)(g.vertexes.v, g.normals.v, g.indices.data(),
                                                                int(g.indices.size()), g.vertexes.count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g.vertexes.count);
}

template <bool Sse> void BM_BoundingBox(benchmark::State& state)
{
    AlignedVectors in(VERTEXES);
    c_VECTOR box[2];
    for (auto _ : state)
    {
        (Sse ? SimdSse_BoundingBox : SimdPlain_BoundingBox)(in.v, in.count, box);
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * in.count);
}

template <bool Sse> void BM_Lerp(benchmark::State& state)
{
    AlignedVectors from(VERTEXES), to(VERTEXES), out(VERTEXES);
    for (auto _ : state)
    {
        (Sse ? SimdSse_LerpVectors : SimdPlain_LerpVectors)(from.v, to.v, out.v, 0.3f, VERTEXES);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * VERTEXES);
}

template <bool Sse> void BM_VertexBlending(benchmark::State& state)
{
    AlignedVectors positions(VERTEXES), normals(VERTEXES);
    c_MATRIX* palette = static_cast<c_MATRIX*>(std::aligned_alloc(16, sizeof(c_MATRIX) * 16));
    for (int i = 0; i < 16; ++i)
    {
        new (&palette[i]) c_MATRIX();
        palette[i].m[12] = float(i);
    }
    std::vector<int> counts(VERTEXES, 2), indexStore(size_t(VERTEXES) * 2);
    std::vector<float> weightStore(size_t(VERTEXES) * 2, 0.5f);
    std::vector<float*> weights(VERTEXES);
    std::vector<int*> matrices(VERTEXES);
    for (int i = 0; i < VERTEXES; ++i)
    {
        indexStore[size_t(i) * 2] = i % 16;
        indexStore[size_t(i) * 2 + 1] = (i * 7) % 16;
        weights[size_t(i)] = &weightStore[size_t(i) * 2];
        matrices[size_t(i)] = &indexStore[size_t(i) * 2];
    }
    for (auto _ : state)
    {
        (Sse ? SimdSse_VertexBlending : SimdPlain_VertexBlending)(
            positions.v, normals.v, VERTEXES, palette, counts.data(), weights.data(), matrices.data());
        benchmark::ClobberMemory();
    }
    std::free(palette);
    state.SetItemsProcessed(state.iterations() * VERTEXES);
}

BENCHMARK(BM_FaceNormals<false>)->Name("FaceNormals/plain");
BENCHMARK(BM_FaceNormals<true>)->Name("FaceNormals/sse");
BENCHMARK(BM_VertexNormals<false>)->Name("VertexNormals/plain");
BENCHMARK(BM_VertexNormals<true>)->Name("VertexNormals/sse");
BENCHMARK(BM_BoundingBox<false>)->Name("BoundingBox/plain");
BENCHMARK(BM_BoundingBox<true>)->Name("BoundingBox/sse");
BENCHMARK(BM_Lerp<false>)->Name("Lerp/plain");
BENCHMARK(BM_Lerp<true>)->Name("Lerp/sse");
BENCHMARK(BM_VertexBlending<false>)->Name("VertexBlending/plain");
BENCHMARK(BM_VertexBlending<true>)->Name("VertexBlending/sse");

// A generated 1024 x 1024 opaque PNG under <temp>/data/textures, with the working folder moved
// there so the texture cache finds it.
class PictureFolder
{
  public:
    PictureFolder()
    {
        folder = std::filesystem::temp_directory_path() / ("zv_bench_driver_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "data/textures");
        std::vector<unsigned char> rgba(size_t(1024) * 1024 * 4);
        std::mt19937 rng(3);
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            const unsigned noise = rng();
            rgba[i] = (unsigned char)(i / 4 % 1024 / 4);
            rgba[i + 1] = (unsigned char)(i / 4 / 1024 / 4);
            rgba[i + 2] = (unsigned char)(noise & 0x3F);
            rgba[i + 3] = 255;
        }
        WritePng((folder / "data/textures/bench_1024.png").string(), 1024, 1024, 4, rgba);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~PictureFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

  private:
    std::filesystem::path folder, previous;
};

void BM_LoadPng1024(benchmark::State& state)
{
    PictureFolder pictures;
    for (auto _ : state)
    {
        int w = 0, h = 0;
        unsigned int* pixels = nullptr;
        if (!zvLoadPicture("data/textures/bench_1024.png", &w, &h, &pixels, 1, 4096, 4096))
            state.SkipWithError("PNG not loaded");
        zvFreePicture(pixels);
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}

// LoadTexmap (Ostrel load, pixel rules, upload) and the release, with and without mipmaps.
void BM_LoadAndUploadTexture1024(benchmark::State& state)
{
    if (!zvgl::OpenWindow())
    {
        state.SkipWithError("no GL window (run under .ci/with-display)");
        return;
    }
    PictureFolder pictures;
    c_GLDRIVER* driver = new c_GLDRIVER(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    for (auto _ : state)
    {
        c_TEXMAP t;
        zvCopyName(t.baseName, "bench_1024.png", ZV_NAME_SIZE);
        t.compress = 0;
        t.mipmap = int(state.range(0));
        if (!driver->LoadTexmap(&t))
            state.SkipWithError("texture not loaded");
        glFinish();
    }
    delete driver;
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}

BENCHMARK(BM_LoadPng1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndUploadTexture1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Ostrel for the whole run, as in the magazine.
const int ostrelStarted = (zvOstrelInit(), 1);
} // namespace
