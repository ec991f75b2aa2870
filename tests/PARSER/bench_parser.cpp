// Parser benchmarks against peers, in one run: reading every key of a script of N blocks x 40 keys
// in each form, against rapidjson reading, parsing and finding every member of the same content as
// JSON, and against fread of the same file (with, for the binary form, the least that its reading
// must cost: fread plus the writes into each string getter's buffer); the same at 100 KB to 10 MB
// for the time per MB; one lookup of the first, middle and last key of a 1,000-key block against a
// hash-map find.
// The ratios are printed at the end.
#include "PARSER/script_parser.h"
#include "support/bench_ratios.h"
#include "tools/script_writer/script_writer.h"

#include "hubrik.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
const int KEYS_PER_TYPE = 8;              // five types: 40 keys per block
const int SIZES[] = {60, 256, 600, 6000}; // blocks: about 100 KB, 428 KB, 1 MB and 10 MB of text

std::string KeyName(const char* type, int i)
{
    return std::string(type) + "_" + std::to_string(i);
}

float FloatValue(int b, int i)
{
    return (float)i * 0.37f + (float)b;
}

std::string StringValue(int b, int i)
{
    return "data/textures/block" + std::to_string(b) + "_" + std::to_string(i) + ".png";
}

// `blocks` blocks of 40 keys (int, float, bool, vector, string).
void BuildScript(c_SCRIPT_WRITER& w, int blocks)
{
    for (int b = 0; b < blocks; ++b)
    {
        w.EnterBlock(b);
        for (int i = 0; i < KEYS_PER_TYPE; ++i)
        {
            w.AddInt(KeyName("Int", i), b * 1000 + i);
            w.AddFloat(KeyName("Float", i), FloatValue(b, i));
            w.AddBool(KeyName("Bool", i), i & 1);
            w.AddVector(KeyName("Vector", i), c_VECTOR((float)i, (float)b, 0.5f, 1.0f));
            w.AddString(KeyName("String", i), StringValue(b, i));
        }
        w.LeaveBlock();
    }
}

// The same content as JSON: {"__TokenID__": -1, "blocks": [{"__TokenID__": 0, "Int_0": ...}, ...]}.
std::string BuildJson(int blocks)
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("__TokenID__");
    w.Int(-1);
    w.Key("blocks");
    w.StartArray();
    for (int b = 0; b < blocks; ++b)
    {
        w.StartObject();
        w.Key("__TokenID__");
        w.Int(b);
        for (int i = 0; i < KEYS_PER_TYPE; ++i)
        {
            w.Key(KeyName("Int", i).c_str());
            w.Int(b * 1000 + i);
            w.Key(KeyName("Float", i).c_str());
            w.Double(FloatValue(b, i));
            w.Key(KeyName("Bool", i).c_str());
            w.Int(i & 1);
            w.Key(KeyName("Vector", i).c_str());
            w.StartArray();
            for (float f : {(float)i, (float)b, 0.5f, 1.0f})
                w.Double(f);
            w.EndArray();
            w.Key(KeyName("String", i).c_str());
            w.String(StringValue(b, i).c_str());
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return out.GetString();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Fixture
{
    Fixture()
    {
        zvSetLogFile(nullptr);
        for (int blocks : SIZES)
        {
            c_SCRIPT_WRITER w;
            BuildScript(w, blocks);
            const std::string text = w.Text(), binary = w.Binary(), json = BuildJson(blocks);
            WriteFile(File(blocks, ".script"), text);
            WriteFile(File(blocks, ".bin"), binary);
            WriteFile(File(blocks, ".json"), json);
            bytes[File(blocks, ".script")] = text.size();
            bytes[File(blocks, ".bin")] = binary.size();
            bytes[File(blocks, ".json")] = json.size();
        }
        c_SCRIPT_WRITER wide;
        wide.EnterBlock(1);
        for (int i = 0; i < 1000; ++i)
            wide.AddInt(KeyName("Key", i), i);
        wide.LeaveBlock();
        wide.WriteText(dir.File("wide.script"));
        wide.WriteBinary(dir.File("wide.bin"));
    }
    std::string File(int blocks, const char* extension) const
    {
        return dir.File("script" + std::to_string(blocks) + extension);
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
    std::map<std::string, size_t> bytes;
};

Fixture& TheFixture()
{
    static Fixture f; // removed with its folder at exit
    return f;
}

// Precomputed key names, so the loops measure reading and not string building.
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
const Names& TheNames()
{
    static const Names names;
    return names;
}

void Throughput(benchmark::State& state, const std::string& path, int blocks)
{
    const size_t bytes = TheFixture().bytes[path];
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.counters["keys/s"] = benchmark::Counter((double)state.iterations() * blocks * KEYS_PER_TYPE * 5,
                                                  benchmark::Counter::kIsRate);
    state.counters["file_KB"] = (double)bytes / 1024.0;
}

void ReadEveryKey(benchmark::State& state, const char* extension, int format)
{
    const int blocks = (int)state.range(0);
    const std::string path = TheFixture().File(blocks, extension);
    const Names& names = TheNames();
    long checksum = 0;
    for (auto _ : state)
    {
        c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, format);
        for (int b = 0; b < blocks; ++b)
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
    Throughput(state, path, blocks);
}

void BM_ReadText(benchmark::State& state)
{
    ReadEveryKey(state, ".script", PARSER_TEXT);
}

void BM_ReadBinary(benchmark::State& state)
{
    ReadEveryKey(state, ".bin", PARSER_BINARY);
}

std::string ReadWholeFile(const std::string& path, size_t bytes)
{
    std::string data(bytes, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
    {
        data.resize(std::fread(data.data(), 1, bytes, f));
        std::fclose(f);
    }
    return data;
}

// Peer: the same content as JSON, read, parsed and every member found by name.
void BM_RapidJson(benchmark::State& state)
{
    const int blocks = (int)state.range(0);
    const std::string path = TheFixture().File(blocks, ".json");
    const size_t bytes = TheFixture().bytes[path];
    const Names& names = TheNames();
    long checksum = 0;
    for (auto _ : state)
    {
        const std::string json = ReadWholeFile(path, bytes);
        rapidjson::Document doc;
        doc.Parse(json.data(), json.size());
        const rapidjson::Value& list = doc.FindMember("blocks")->value;
        for (int b = 0; b < blocks; ++b)
        {
            const rapidjson::Value& block = list[(rapidjson::SizeType)b];
            for (int i = 0; i < KEYS_PER_TYPE; ++i)
            {
                char s[ZV_NAME_SIZE];
                const int n = block.FindMember(names.ints[i].c_str())->value.GetInt();
                const float f = block.FindMember(names.floats[i].c_str())->value.GetFloat();
                const int flag = block.FindMember(names.bools[i].c_str())->value.GetInt() != 0;
                const rapidjson::Value& v = block.FindMember(names.vectors[i].c_str())->value;
                const float y = v[1].GetFloat();
                checksum += (long)(v[0].GetFloat() + v[2].GetFloat() + v[3].GetFloat());
                const rapidjson::Value& text = block.FindMember(names.strings[i].c_str())->value;
                std::strncpy(s, text.GetString(), sizeof s - 1);
                s[sizeof s - 1] = 0;
                checksum += n + flag + (long)f + (long)y + s[0];
            }
        }
    }
    benchmark::DoNotOptimize(checksum);
    Throughput(state, path, blocks);
}

// fopen + fread + fclose of the whole file at `path` into `buffer`, which holds its bytes.
void FreadFile(const std::string& path, std::vector<char>& buffer)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
}

// Peer: fopen + fread + fclose of the script file itself.
void Fread(benchmark::State& state, const char* extension)
{
    const int blocks = (int)state.range(0);
    const std::string path = TheFixture().File(blocks, extension);
    std::vector<char> buffer(TheFixture().bytes[path]);
    for (auto _ : state)
    {
        FreadFile(path, buffer);
        benchmark::ClobberMemory();
    }
    Throughput(state, path, blocks);
}

// The least that reading every key of the binary script can cost: the fread above, and the writes
// that every GetString must make into its caller's 1024-byte buffer (the value, then zeros to the
// buffer's end). No lookup is made.
void BM_FreadAndStringWrites(benchmark::State& state)
{
    const int blocks = (int)state.range(0);
    const std::string path = TheFixture().File(blocks, ".bin");
    std::vector<std::string> values;
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < KEYS_PER_TYPE; ++i)
            values.push_back(StringValue(b, i));
    std::vector<char> buffer(TheFixture().bytes[path]);
    for (auto _ : state)
    {
        FreadFile(path, buffer);
        for (const std::string& value : values)
        {
            char s[ZV_NAME_SIZE];
            std::memcpy(s, value.data(), value.size());
            std::memset(s + value.size(), 0, sizeof s - value.size());
            benchmark::DoNotOptimize(s);
            benchmark::ClobberMemory();
        }
    }
    Throughput(state, path, blocks);
}

void BM_FreadText(benchmark::State& state)
{
    Fread(state, ".script");
}

void BM_FreadBinary(benchmark::State& state)
{
    Fread(state, ".bin");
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

void BM_LookupText(benchmark::State& state)
{
    Lookup(state, TheFixture().dir.File("wide.script"), PARSER_TEXT);
}

void BM_LookupBinary(benchmark::State& state)
{
    Lookup(state, TheFixture().dir.File("wide.bin"), PARSER_BINARY);
}

// Peer: find in a hash map of the same 1,000 names.
void BM_HashMapFind(benchmark::State& state)
{
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 1000; ++i)
        map[KeyName("Key", i)] = i;
    const std::string key = KeyName("Key", (int)state.range(0));
    for (auto _ : state)
    {
        auto found = map.find(key);
        benchmark::DoNotOptimize(found->second);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int blocks : SIZES)
        b->Arg(blocks);
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(BM_ReadText)->Apply(Sizes);
BENCHMARK(BM_RapidJson)->Apply(Sizes);
BENCHMARK(BM_FreadText)->Apply(Sizes);
BENCHMARK(BM_ReadBinary)->Apply(Sizes);
BENCHMARK(BM_FreadBinary)->Apply(Sizes);
BENCHMARK(BM_FreadAndStringWrites)->Apply(Sizes);
BENCHMARK(BM_LookupText)->Arg(0)->Arg(500)->Arg(999)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LookupBinary)->Arg(0)->Arg(500)->Arg(999)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_HashMapFind)->Arg(999)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    Fixture& f = TheFixture();
    // Time per MB at 10 MB and at 1 MB over the time per MB at 100 KB, per form.
    auto perMb = [&f](const char* bench, const char* extension, int blocks, const char* label)
    {
        const double scale =
            (double)f.bytes[f.File(60, extension)] / (double)f.bytes[f.File(blocks, extension)];
        return s_BENCH_RATIO{label, std::string(bench) + "/" + std::to_string(blocks),
                             std::string(bench) + "/60", 1.2, scale};
    };
    const std::vector<s_BENCH_RATIO> ratios = {
        {"text 428 KB, every key / rapidjson read+parse+find", "BM_ReadText/256", "BM_RapidJson/256", 2.0},
        {"text 10 MB, every key / rapidjson read+parse+find", "BM_ReadText/6000", "BM_RapidJson/6000", 2.0},
        {"binary 281 KB, every key / fread of the file", "BM_ReadBinary/256", "BM_FreadBinary/256", 3.0},
        {"binary 6.6 MB, every key / fread of the file", "BM_ReadBinary/6000", "BM_FreadBinary/6000", 3.0},
        {"binary 281 KB, fread + the string getters' writes / fread", "BM_FreadAndStringWrites/256",
         "BM_FreadBinary/256", 0},
        {"binary 6.6 MB, fread + the string getters' writes / fread", "BM_FreadAndStringWrites/6000",
         "BM_FreadBinary/6000", 0},
        perMb("BM_ReadText", ".script", 600, "text time per MB, 1 MB / 100 KB"),
        perMb("BM_ReadText", ".script", 6000, "text time per MB, 10 MB / 100 KB"),
        perMb("BM_ReadBinary", ".bin", 600, "binary time per MB, 660 KB / 66 KB"),
        perMb("BM_ReadBinary", ".bin", 6000, "binary time per MB, 6.6 MB / 66 KB"),
        {"text GetInt, last of 1,000 keys / hash-map find", "BM_LookupText/999", "BM_HashMapFind/999", 20.0},
        {"binary GetInt, last of 1,000 keys / hash-map find", "BM_LookupBinary/999", "BM_HashMapFind/999",
         20.0},
    };
    return RunBenchmarksWithRatios(argc, argv, ratios);
}
