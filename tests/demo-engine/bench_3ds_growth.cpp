// How the 3DS reader's work grows with the chunks a file repeats: each scene is read at n and at
// 8n, and the ratio is divided by 8, so a read whose work follows the file stays near 1 (caches
// lift it a little at the larger size) and one that grows with the square of the repeats nears 8.
//   - nodes: n boxes, every node a child of the first, each found by name and its tracks by id;
//   - pivots: one mesh of n vertices whose node holds n pivots;
//   - vertex lists: one mesh of n faces followed by n vertex lists its faces must fit.
#include "kestra_3ds.h"
#include "support/bench_ratios.h"
#include "tds_writer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace
{
c_TDS_CHUNK& FirstChunk(c_TDS_CHUNK& c, uint16_t id)
{
    if (c.id == id)
        return c;
    for (c_TDS_CHUNK& child : c.children)
        if (c_TDS_CHUNK& found = FirstChunk(child, id); found.id == id)
            return found;
    return c;
}

std::vector<uint8_t> Nodes(int n)
{
    c_TDS_SCENE s;
    s.endFrame = 10;
    for (int i = 0; i < n; ++i)
    {
        c_TDS_MESH m = TdsBox("Box" + std::to_string(i), 1, 1, 1);
        m.parent = i ? 0 : -1;
        s.meshes.push_back(m);
    }
    return TdsWrite(s);
}

std::vector<uint8_t> Pivots(int n)
{
    c_TDS_SCENE s;
    s.endFrame = 10;
    c_TDS_MESH m;
    m.name = "Cloud";
    m.vertices.assign((size_t)n, c_TDS_V3{1, 2, 3});
    m.faces = {{0, 1, 2}};
    s.meshes.push_back(m);
    c_TDS_CHUNK main = TdsMainChunk(s);
    c_TDS_CHUNK& node = FirstChunk(main, 0xB002);
    for (int i = 0; i < n; ++i)
        node.Add(std::move(c_TDS_CHUNK(0xB013).Vec(0.5f, 0, 0)));
    return main.Bytes();
}

std::vector<uint8_t> VertexLists(int n)
{
    c_TDS_SCENE s;
    s.endFrame = 10;
    c_TDS_MESH m;
    m.name = "Fan";
    m.vertices.assign(3, c_TDS_V3{});
    m.faces.assign((size_t)n, {0, 1, 2});
    s.meshes.push_back(m);
    c_TDS_CHUNK main = TdsMainChunk(s);
    c_TDS_CHUNK& mesh = FirstChunk(main, 0x4100);
    for (int i = 0; i < n; ++i)
        mesh.Add(std::move(c_TDS_CHUNK(0x4110).U16(3).Vec(0, 0, 0).Vec(1, 0, 0).Vec(0, 1, 0)));
    return main.Bytes();
}

void Read(benchmark::State& state, std::vector<uint8_t> (*make)(int))
{
    static std::map<std::pair<void*, int>, std::vector<uint8_t>> files;
    auto key = std::make_pair(reinterpret_cast<void*>(make), (int)state.range(0));
    if (!files.count(key))
        files[key] = make((int)state.range(0));
    const std::vector<uint8_t>& bytes = files[key];
    for (auto _ : state)
    {
        Scene3ds scene;
        if (Scene3dsParse(bytes.data(), bytes.size(), scene) != 0)
        {
            state.SkipWithError("the scene was refused");
            break;
        }
        benchmark::DoNotOptimize(scene.objects.data());
    }
}

void BM_ReadNodes(benchmark::State& state)
{
    Read(state, Nodes);
}
BENCHMARK(BM_ReadNodes)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ReadPivots(benchmark::State& state)
{
    Read(state, Pivots);
}
BENCHMARK(BM_ReadPivots)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ReadVertexLists(benchmark::State& state)
{
    Read(state, VertexLists);
}
BENCHMARK(BM_ReadVertexLists)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"8000 nodes / 8 x 1000", "BM_ReadNodes/8000", "BM_ReadNodes/1000", 3.0, 0.125},
         {"16000 pivots on 16000 vertices / 8 x 2000", "BM_ReadPivots/16000", "BM_ReadPivots/2000", 3.0,
          0.125},
         {"16000 vertex lists after 16000 faces / 8 x 2000", "BM_ReadVertexLists/16000",
          "BM_ReadVertexLists/2000", 3.0, 0.125}});
}
