// Spline benchmarks: finalizing a track of 60,000 keys stored in reverse time order against the
// same keys stored in order (the sort's best case, the peer of equal work). The sort is
// O(n log n) against the single pass that finds keys in order: the ratio stays below log2 of the
// key count (16); a quadratic sort is near 10^5 here.
#include "SPLINESLIB/spline1d.h"
#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int KEYS = 60000;

void FinalizeTrack(benchmark::State& state, bool reversed)
{
    for (auto _ : state)
    {
        c_SPLINE1D s;
        s.InterType = SPLINE_INTER_LINEAR;
        s.SetNumOfKeys(KEYS);
        for (int i = 0; i < KEYS; ++i)
            s.keys[i] = s_SPLINE1D_KEY{float(reversed ? KEYS - 1 - i : i), 0, 0, 0, 0, 0, float(i)};
        s.Finalize();
        benchmark::DoNotOptimize(s.keys[0].value);
    }
}

void BM_FinalizeKeysInOrder(benchmark::State& state)
{
    FinalizeTrack(state, false);
}
BENCHMARK(BM_FinalizeKeysInOrder)->Unit(benchmark::kMillisecond);

void BM_FinalizeKeysReversed(benchmark::State& state)
{
    FinalizeTrack(state, true);
}
BENCHMARK(BM_FinalizeKeysReversed)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"Finalize of 60000 keys, reversed / in order", "BM_FinalizeKeysReversed",
                                     "BM_FinalizeKeysInOrder", 16.0}});
}
