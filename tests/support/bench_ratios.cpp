#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace
{
// The console output as usual, plus each run's seconds per iteration by name.
class c_RECORDING_REPORTER : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds[run.benchmark_name()] = run.real_accumulated_time / (double)run.iterations;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};
} // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<s_BENCH_RATIO>& ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    c_RECORDING_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-58s %10s %6s %s\n", "ratio (ours / peer, same run)", "ratio", "goal", "");
    for (const s_BENCH_RATIO& r : ratios)
    {
        const auto ours = reporter.seconds.find(r.ours), peer = reporter.seconds.find(r.peer);
        if (ours == reporter.seconds.end() || peer == reporter.seconds.end() || peer->second <= 0)
        {
            std::printf("%-58s %10s\n", r.label.c_str(), "missing");
            continue;
        }
        const double ratio = ours->second / peer->second * r.scale;
        if (r.goal > 0)
            std::printf("%-58s %10.2f %6.2f %s\n", r.label.c_str(), ratio, r.goal,
                        ratio <= r.goal ? "reached" : "NOT reached");
        else
            std::printf("%-58s %10.2f\n", r.label.c_str(), ratio);
    }
    return 0;
}
