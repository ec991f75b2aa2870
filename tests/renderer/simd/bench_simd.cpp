// SIMD routines against their plain paths in one run at the sizes the engine uses: a few particles
// (64 vectors), a particle system or a small mesh (1,024), a large mesh (16,384) and a whole
// level's worth (262,144 vectors, 4 MB an array). Inputs stay in cache between rounds as they do
// in a frame, where the renderer reads the output right back. The ratios (SSE time over plain
// time) are printed at the end. SIMD_CopyMemory has no row: it is the C library's memcpy, and
// timing memcpy against itself says nothing.
#include "renderer/simd/simd.h"
#include "renderer/simd/simd_local.h"
#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
const int SIZES[] = {64, 1024, 16384, 262144};

// 16-byte-aligned vectors with values in [-100, 100], freed at the end.
struct Vectors
{
    explicit Vectors(int n)
        : v(static_cast<c_VECTOR*>(std::aligned_alloc(64, sizeof(c_VECTOR) * size_t(n)))), count(n)
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-100.0f, 100.0f);
        for (int i = 0; i < n; ++i)
            v[i] = c_VECTOR(d(rng), d(rng), d(rng), 1.0f);
    }
    ~Vectors() { std::free(v); }
    Vectors(const Vectors&) = delete;
    Vectors& operator=(const Vectors&) = delete;
    c_VECTOR* v;
    int count;
};

// The arrays of one role and size, shared by the plain and the SSE run: both paths then meet
// the same addresses (and the same cache-set and 4 KB-alias effects).
Vectors& Shared(int role, int n)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Vectors>> arrays;
    std::unique_ptr<Vectors>& v = arrays[{role, n}];
    if (!v)
        v = std::make_unique<Vectors>(n);
    return *v;
}

template <bool Sse> void Fill(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Vectors& out = Shared(0, n);
    const c_VECTOR value(1, 2, 3, 4);
    for (auto _ : state)
    {
        (Sse ? SimdSse_FillVectors : SimdPlain_FillVectors)(out.v, n, &value);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 16);
}

template <bool Sse> void Replicate(benchmark::State& state)
{
    const int n = (int)state.range(0) / 4; // the output has range(0) vectors
    Vectors &in = Shared(1, n), &out = Shared(2, 4 * n);
    for (auto _ : state)
    {
        (Sse ? SimdSse_ReplicateVectors : SimdPlain_ReplicateVectors)(out.v, in.v, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 4 * 16);
}

template <bool Sse> void ExpandQuads(benchmark::State& state)
{
    const int n = (int)state.range(0); // output vertexes
    Vectors &centres = Shared(3, n / 4), &out = Shared(2, n);
    const c_VECTOR c0(-1, -1, 0, 0), c1(1, -1, 0, 0), c2(1, 1, 0, 0), c3(-1, 1, 0, 0);
    for (auto _ : state)
    {
        (Sse ? SimdSse_ExpandQuads : SimdPlain_ExpandQuads)(out.v, centres.v, n, &c0, &c1, &c2, &c3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 16);
}

template <bool Sse> void Lerp(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Vectors &from = Shared(4, n), &to = Shared(5, n), &out = Shared(2, n);
    for (auto _ : state)
    {
        (Sse ? SimdSse_LerpVectors : SimdPlain_LerpVectors)(from.v, to.v, out.v, 0.3f, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 16);
}

template <bool Sse> void BoundingBox(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Vectors& in = Shared(4, n);
    c_VECTOR box[2];
    for (auto _ : state)
    {
        (Sse ? SimdSse_BoundingBox : SimdPlain_BoundingBox)(in.v, n, box);
        benchmark::DoNotOptimize(box);
    }
    state.SetBytesProcessed(state.iterations() * n * 16);
}

template <bool Sse> void FaceNormals(benchmark::State& state)
{
    const int n = (int)state.range(0) / 3 * 3;
    Vectors &in = Shared(4, n), &out = Shared(2, n);
    for (auto _ : state)
    {
        (Sse ? SimdSse_FaceNormals : SimdPlain_FaceNormals)(in.v, out.v, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 16);
}

// A square grid of about range(0) vertexes, two triangles per cell.
template <bool Sse> void VertexNormals(benchmark::State& state)
{
    int side = 2;
    while ((side + 1) * (side + 1) <= state.range(0))
        ++side;
    Vectors &v = Shared(4, side * side), &normals = Shared(2, side * side);
    std::vector<int> indices;
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c)
        {
            const int a = r * side + c;
            indices.insert(indices.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
        }
    for (auto _ : state)
    {
        (Sse ? SimdSse_VertexNormals : SimdPlain_VertexNormals)(v.v, normals.v, indices.data(),
                                                                (int)indices.size(), v.count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * v.count * 16);
}

// Two bones a vertex out of a palette of 16.
template <bool Sse> void VertexBlending(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Vectors &positions = Shared(6, n), &normals = Shared(7, n);
    c_MATRIX* palette = static_cast<c_MATRIX*>(std::aligned_alloc(16, sizeof(c_MATRIX) * 16));
    for (int i = 0; i < 16; ++i)
    {
        new (&palette[i]) c_MATRIX();
        palette[i].m[12] = float(i);
    }
    std::vector<int> counts(size_t(n), 2), indexStore(size_t(n) * 2);
    std::vector<float> weightStore(size_t(n) * 2, 0.5f);
    std::vector<float*> weights((size_t)n);
    std::vector<int*> matrices((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        indexStore[size_t(i) * 2] = i % 16;
        indexStore[size_t(i) * 2 + 1] = (i * 7) % 16;
        weights[size_t(i)] = &weightStore[size_t(i) * 2];
        matrices[size_t(i)] = &indexStore[size_t(i) * 2];
    }
    for (auto _ : state)
    {
        (Sse ? SimdSse_VertexBlending : SimdPlain_VertexBlending)(
            positions.v, normals.v, n, palette, counts.data(), weights.data(), matrices.data());
        benchmark::ClobberMemory();
    }
    std::free(palette);
    state.SetBytesProcessed(state.iterations() * n * 32);
}

void VectorSizes(benchmark::internal::Benchmark* b)
{
    for (int n : SIZES)
        b->Arg(n);
}

} // namespace

#define ZV_SIMD_PAIR(name)                                                                                   \
    BENCHMARK(name<false>)->Name(#name "/plain")->Apply(VectorSizes);                                        \
    BENCHMARK(name<true>)->Name(#name "/sse")->Apply(VectorSizes)

ZV_SIMD_PAIR(Fill);
ZV_SIMD_PAIR(Replicate);
ZV_SIMD_PAIR(ExpandQuads);
ZV_SIMD_PAIR(Lerp);
ZV_SIMD_PAIR(BoundingBox);
ZV_SIMD_PAIR(FaceNormals);
ZV_SIMD_PAIR(VertexNormals);
ZV_SIMD_PAIR(VertexBlending);

int main(int argc, char** argv)
{
    // Memory-bound routines must not lose to the plain path; compute-bound ones must halve it, but
    // for the vertex normals, whose corner sums are a read, an add and a write each on both paths:
    // at least 1.5 times the plain path's speed.
    const struct
    {
        const char* name;
        double goal;
    } routines[] = {
        {"Fill", 1.0},        {"Replicate", 1.0},   {"ExpandQuads", 1.0},       {"Lerp", 1.0},
        {"BoundingBox", 0.5}, {"FaceNormals", 0.5}, {"VertexNormals", 1 / 1.5}, {"VertexBlending", 0.5}};
    std::vector<s_BENCH_RATIO> ratios;
    for (const auto& r : routines)
        for (int n : SIZES)
        {
            const std::string size = "/" + std::to_string(n);
            ratios.push_back({std::string(r.name) + " SSE / plain, " + std::to_string(n) + " vectors",
                              std::string(r.name) + "/sse" + size, std::string(r.name) + "/plain" + size,
                              r.goal});
        }
    return RunBenchmarksWithRatios(argc, argv, ratios);
}
