// A main for benchmark programs that measure against peers: runs every registered benchmark, then
// prints one line per ratio (our time over the peer's, both from this run), so each figure reads
// as "x times the peer" whatever the machine's load.
#pragma once

#include <string>
#include <vector>

struct s_BENCH_RATIO
{
    std::string label; // what the line says
    std::string ours;  // full benchmark name, as printed (e.g. "BM_ReadText/600")
    std::string peer;
    double goal;      // the ratio to stay at or under (0: no goal)
    double scale = 1; // multiplies the ratio (e.g. peer bytes / our bytes for time per byte)
};

// Ratios are of the median over repetitions of the real time per iteration (five repetitions,
// interleaved at random, unless the command line sets --benchmark_repetitions); a name that did
// not run prints as missing.
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<s_BENCH_RATIO>& ratios);
