// The search over a generated arts tree of 50 MB (scan, keyword reading, matching and the result
// article) against grep -ri for the same word over the same tree, in the same run, ending with the
// ratio of the two (goal: at most 1.5). The search reads each article up to the end of its keyword
// tag, in reads of 64 KB; every article here is smaller than one read, so the search, like grep,
// reads every byte of every file.
#include "magazine/search/search_engine.h"
#include "support/fake_owner.h"
#include "search_script.h"
#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr int FOLDERS = 20;
constexpr int FILES_PER_FOLDER = 42;
constexpr size_t FILE_BYTES = 60 * 1024; // under the search's 64 KB read; 840 files: 50 MB

// A working folder holding data/Orvel/arts/ with the tree and data/Orvel/sengine.script.
struct c_TREE
{
    c_TREE()
    {
        char pattern[] = "/tmp/zvbench.XXXXXX";
        root = mkdtemp(pattern);
        const std::string arts = root + "/data/Orvel/arts/";
        fs::create_directories(arts + "SETemp");
        const std::string line = "The players met on the court before the match, and the crowd waited.\n";
        for (int f = 0; f < FOLDERS; ++f)
            for (int i = 0; i < FILES_PER_FOLDER; ++i)
            {
                const std::string folder = arts + "issue" + std::to_string(f);
                fs::create_directories(folder);
                std::ofstream out(folder + "/article" + std::to_string(i) + ".art", std::ios::binary);
                const bool hit = (f * FILES_PER_FOLDER + i) % 7 == 0;
                out << "<#KEYWORDS:[WORDS:<news, " << (hit ? "Volleyball" : "tennis") << ", sport>]#>\n";
                size_t written = 0;
                while (written < FILE_BYTES)
                {
                    out << line;
                    written += line.size();
                }
            }
        c_SCRIPT_WRITER w;
        AddSearchBoxKeys(w);
        w.WriteText(root + "/data/Orvel/sengine.script");
        fs::current_path(root);
    }
    ~c_TREE() { fs::remove_all(root); }
    std::string root;
};

c_TREE& Tree()
{
    static c_TREE tree;
    return tree;
}

double SearchSeconds()
{
    c_FAKE_OWNER owner;
    const auto start = std::chrono::steady_clock::now();
    c_SEARCH_ENGINE engine(&owner);
    engine.Reset();
    const char* result = engine.GetResult();
    benchmark::DoNotOptimize(result);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double GrepSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system("grep -ri volleyball data/Orvel/arts > /dev/null");
    benchmark::DoNotOptimize(rc);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both read from the page cache: one round of each before the timed ones.
void Warm()
{
    static const bool warm = []
    {
        Tree();
        SearchSeconds();
        GrepSeconds();
        return true;
    }();
    (void)warm;
}

void BM_Search(benchmark::State& state)
{
    Warm();
    for (auto _ : state)
        state.SetIterationTime(SearchSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FOLDERS * FILES_PER_FOLDER *
                            static_cast<int64_t>(FILE_BYTES));
}
BENCHMARK(BM_Search)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peer: grep -ri for the same word over the same tree, a whole process.
void BM_Grep(benchmark::State& state)
{
    Warm();
    for (auto _ : state)
        state.SetIterationTime(GrepSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FOLDERS * FILES_PER_FOLDER *
                            static_cast<int64_t>(FILE_BYTES));
}
BENCHMARK(BM_Grep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"search of a 50 MB tree / grep -ri over it", "BM_Search/iterations:5/manual_time",
          "BM_Grep/iterations:5/manual_time", 1.5}});
}
