// Parser benchmarks: reading every key of a large script in each form (MB/s of the script file),
// and one lookup in a block of 1,000 keys (first, middle and last key).
#include "PARSER/script_parser.h"
#include "tools/script_writer/script_writer.h"

#include "hubrik.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
const int BLOCKS = 256;
const int KEYS_PER_TYPE = 8; // five types: 40 keys per block

std::string KeyName(const char* type, int i)
{
    return std::string(type) + "_" + std::to_string(i);
}

// 256 blocks of 40 keys (int, float, bool, vector, string), about 480 KB as text.
void BuildLargeScript(c_SCRIPT_WRITER& w)
{
    for (int b = 0; b < BLOCKS; ++b)
    {
        w.EnterBlock(b);
        for (int i = 0; i < KEYS_PER_TYPE; ++i)
        {
            w.AddInt(KeyName("Int", i), b * 1000 + i);
            w.AddFloat(KeyName("Float", i), (float)i * 0.37f + (float)b);
            w.AddBool(KeyName("Bool", i), i & 1);
            w.AddVector(KeyName("Vector", i), c_VECTOR((float)i, (float)b, 0.5f, 1.0f));
            w.AddString(KeyName("String", i),
                        "data/textures/block" + std::to_string(b) + "_" + std::to_string(i) + ".png");
        }
        w.LeaveBlock();
    }
}

struct Fixture
{
    Fixture()
    {
        zvSetLogFile(nullptr);
        c_SCRIPT_WRITER large;
        BuildLargeScript(large);
        large.WriteText(dir.File("large.script"));
        large.WriteBinary(dir.File("large.bin"));
        textBytes = large.Text().size();
        binaryBytes = large.Binary().size();

        c_SCRIPT_WRITER wide;
        wide.EnterBlock(1);
        for (int i = 0; i < 1000; ++i)
            wide.AddInt(KeyName("Key", i), i);
        wide.LeaveBlock();
        wide.WriteText(dir.File("wide.script"));
        wide.WriteBinary(dir.File("wide.bin"));
    }
    // The scripts live in a folder of this process under the system's temporary folder.
    struct Folder
    {
        Folder() : path(std::filesystem::temp_directory_path() / ("bench_parser." + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::string File(const std::string& name) const { return (path / name).string(); }
        std::filesystem::path path;
    } dir;
    size_t textBytes = 0, binaryBytes = 0;
};

Fixture& TheFixture()
{
    static Fixture f; // removed with its folder at exit
    return f;
}

// Precomputed key names, so the loop measures the parser and not string building.
struct Names
{
    Names()
    {
        for (int i = 0; i < KEYS_PER_TYPE; ++i)
        {
            ints[i] = KeyName("Int", i);
            floats[i] = KeyName("Float", i);
            bools[i] = KeyName("Bool", i);
            vectors[i] = KeyName("Vector", i);
            strings[i] = KeyName("String", i);
        }
    }
    std::string ints[KEYS_PER_TYPE], floats[KEYS_PER_TYPE], bools[KEYS_PER_TYPE], vectors[KEYS_PER_TYPE],
        strings[KEYS_PER_TYPE];
};

void ReadEveryKey(benchmark::State& state, const std::string& path, int format, size_t bytes)
{
    static const Names names;
    long checksum = 0;
    for (auto _ : state)
    {
        c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, format);
        for (int b = 0; b < BLOCKS; ++b)
        {
            if (!p.EnterBlock(b))
                state.SkipWithError("block missing");
            for (int i = 0; i < KEYS_PER_TYPE; ++i)
            {
                int n = 0, flag = 0;
                float f = 0;
                c_VECTOR v;
                char s[ZV_NAME_SIZE];
                p.GetInt(names.ints[i].c_str(), &n, 1);
                p.GetFloat(names.floats[i].c_str(), &f, 1);
                p.GetBool(names.bools[i].c_str(), &flag, 1);
                p.GetVector(names.vectors[i].c_str(), &v, 1);
                p.GetString(names.strings[i].c_str(), s, sizeof s, 1);
                checksum += n + flag + (long)f + (long)v.y + s[0];
            }
            p.LeaveBlock();
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.counters["keys/s"] = benchmark::Counter((double)state.iterations() * BLOCKS * KEYS_PER_TYPE * 5,
                                                  benchmark::Counter::kIsRate);
    state.counters["file_KB"] = (double)bytes / 1024.0;
}

void BM_ReadEveryKeyText(benchmark::State& state)
{
    Fixture& f = TheFixture();
    ReadEveryKey(state, f.dir.File("large.script"), PARSER_TEXT, f.textBytes);
}

void BM_ReadEveryKeyBinary(benchmark::State& state)
{
    Fixture& f = TheFixture();
    ReadEveryKey(state, f.dir.File("large.bin"), PARSER_BINARY, f.binaryBytes);
}

// One GetInt in a block of 1,000 keys; the parser stays open, as callers keep it during a load.
void Lookup(benchmark::State& state, const std::string& path, int format)
{
    c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, format);
    p.EnterBlock(1);
    const std::string key = KeyName("Key", (int)state.range(0));
    int value = 0;
    for (auto _ : state)
    {
        p.GetInt(key.c_str(), &value, 1);
        benchmark::DoNotOptimize(value);
    }
}

void BM_LookupIn1000KeysText(benchmark::State& state)
{
    Lookup(state, TheFixture().dir.File("wide.script"), PARSER_TEXT);
}

void BM_LookupIn1000KeysBinary(benchmark::State& state)
{
    Lookup(state, TheFixture().dir.File("wide.bin"), PARSER_BINARY);
}
} // namespace

BENCHMARK(BM_ReadEveryKeyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryKeyBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupIn1000KeysText)->Arg(0)->Arg(500)->Arg(999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupIn1000KeysBinary)->Arg(0)->Arg(500)->Arg(999)->Unit(benchmark::kMicrosecond);
