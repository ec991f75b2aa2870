/*
 * Runs the registered benchmarks through a reporter that prints as usual but also keeps times by
 * name, then divides medians to print the ratio table. Default options join the command line
 * before the library parses it, and medians are looked up only after the run. Goals are only
 * reported: a missed one still returns 0.
 */
#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The console output as usual, plus each repetition's seconds per iteration by name.
class c_RECORDING_REPORTER : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // Such a run has no usable time, and zero iterations would divide by zero below.
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const double perIteration = run.real_accumulated_time / (double)run.iterations;
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()].push_back(perIteration);
            else if (run.aggregate_name == "median")
                medians[run.run_name.str()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of a benchmark's repetitions; 0 when it did not run.
    double Median(const std::string& name)
    {
        const auto reported = medians.find(name);
        if (reported != medians.end())
            return reported->second;
        auto found = seconds.find(name);
        if (found == seconds.end() || found->second.empty())
            return 0.0;
        // A reference, so sorting reorders the stored times. Five values give index 2; four give
        // the mean of indexes 1 and 2.
        std::vector<double>& all = found->second;
        std::sort(all.begin(), all.end());
        return all.size() % 2 ? all[all.size() / 2] : (all[all.size() / 2 - 1] + all[all.size() / 2]) / 2.0;
    }
    std::map<std::string, std::vector<double>> seconds; // per repetition, when they are reported
    std::map<std::string, double> medians;              // the aggregates, when only they are
};

bool Given(int argc, char** argv, const char* option)
{
    // Compares only the option's length, so "--benchmark_repetitions=3" matches the name without
    // its value.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            return true;
    return false;
}
} // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<s_BENCH_RATIO>& ratios)
{
    // Unless told otherwise: five repetitions, ours and the peers' interleaved at random, so a
    // change of the machine's load falls on both sides of each ratio.
    std::vector<char*> args(argv, argv + argc);
    // Writable arrays, because argv holds char* and a string literal is const.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!Given(argc, argv, "--benchmark_repetitions"))
    {
        args.push_back(repetitions);
        args.push_back(interleave);
        args.push_back(aggregates);
    }
    // Counted before the closing null, so argv[argc] is null as in main. data() is taken after the
    // last push_back, which may move the storage.
    argc = (int)args.size();
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    c_RECORDING_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-58s %10s %6s %s\n", "ratio (ours / peer, medians, same run)", "ratio", "goal", "");
    for (const s_BENCH_RATIO& r : ratios)
    {
        const double ours = reporter.Median(r.ours), peer = reporter.Median(r.peer);
        // Median gives 0 for a name without a result, so this also keeps the division below from a
        // zero peer.
        if (ours <= 0 || peer <= 0)
        {
            std::printf("%-58s %10s\n", r.label.c_str(), "missing");
            continue;
        }
        // For example, 3 us against 2 us at scale 1 gives 1.50, which misses a goal of 1.20.
        const double ratio = ours / peer * r.scale;
        if (r.goal > 0)
            std::printf("%-58s %10.2f %6.2f %s\n", r.label.c_str(), ratio, r.goal,
                        ratio <= r.goal ? "reached" : "NOT reached");
        else
            std::printf("%-58s %10.2f\n", r.label.c_str(), ratio);
    }
    return 0;
}
