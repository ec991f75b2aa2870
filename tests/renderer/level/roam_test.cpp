// ROAM terrain: the chunk script's checks, the far-edge wrap, the variance trees against a brute
// force, the crack-free tessellation (also with the node pool exhausted), the budget and the
// space of the queued meshes.
#include "level_fixture.h"
#include "level_gen.h"
#include "support/bounded_fatal.h"
#include "support/log_capture.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_path.h"
#include "renderer/level/roam_ttree.h"
#include "renderer/level/roam_vertex_cache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
struct s_CHUNK
{
    int xSize = 256, ySize = 256, patches = 16, trissLimit = 10000, materials = 1;
    std::string format = "HFIELD_FORMAT_UNSIGNED_BYTE";
    std::vector<int> materialIndex; // empty: all 0
    bool materialName = true;
    c_MATRIX toWorld;
};
} // namespace

class RoamTest : public LevelTest
{
  protected:
    RoamTest()
    {
        std::strcpy(engine->LevelDirectory, "t/");
        c_SCRIPT_WRITER m;
        m.AddInt("TypeID", 1);
        dir.Write("data/scenes/t/m.mat", m.Text());
    }
    ~RoamTest() override { DeleteROAMList(list); }

    // Writes the chunk's files with `heights` (bytes, row by row; empty: all 0) and loads them.
    c_ROAM_ENGINE* Load(const s_CHUNK& c, const std::vector<uint8_t>& heights = {})
    {
        std::string h = heights.empty() ? std::string(size_t(c.xSize) * c.ySize, '\0')
                                        : std::string(heights.begin(), heights.end());
        dir.Write("data/scenes/t/h.raw", h);
        std::string index(size_t(c.patches) * c.patches, '\0');
        for (size_t i = 0; i < c.materialIndex.size(); ++i)
            index[i] = char(c.materialIndex[i]);
        dir.Write("data/scenes/t/i.raw", index);
        c_SCRIPT_WRITER w;
        w.AddInt("TotalNumberOfRoams", 1);
        w.EnterBlock(0);
        w.AddMatrix("ToWorldM", c.toWorld);
        w.AddInt("HFieldXSize", c.xSize);
        w.AddInt("HFieldYSize", c.ySize);
        w.AddInt("XPathes", c.patches);
        w.AddString("HFieldName", "h.raw");
        w.AddString("MIDXFname", "i.raw");
        w.AddString("HFieldFormat", c.format);
        w.AddInt("TrissLimit", c.trissLimit);
        w.AddInt("NumOfMaterials", c.materials);
        for (int m = 0; m < c.materials; ++m)
        {
            w.EnterBlock(m);
            if (c.materialName)
                w.AddString("MaterialFName", "m.mat");
            w.LeaveBlock();
        }
        w.LeaveBlock();
        const std::string path = dir.Write("data/scenes/t/t.roam", w.Text());
        DeleteROAMList(list);
        list = nullptr;
        list = LoadROAMScript(engine.get(), path.c_str());
        return *list->begin();
    }

    c_LINKED_LIST<c_ROAM_ENGINE>* list = nullptr;
};

namespace
{
// Every leaf triangle the cache holds, as three integer sample points (local space).
using Point = std::pair<int, int>;
std::vector<std::array<Point, 3>> Triangles(const c_ROAM_ENGINE* chunk)
{
    std::vector<std::array<Point, 3>> out;
    for (int e = 0; e < chunk->Cache->EntriesUsed(); ++e)
    {
        const c_MESH* m = chunk->Cache->Entity(e)->Mesh;
        for (int i = 0; i < m->NumOfFaces; i += 3)
        {
            std::array<Point, 3> t;
            for (int k = 0; k < 3; ++k)
            {
                const float* v = m->VertexesTab + 4 * m->FacesTab[i + k];
                t[size_t(k)] = {int(v[0]), int(v[1])};
            }
            out.push_back(t);
        }
    }
    return out;
}

// Crack-free: every edge inside the terrain is the whole edge of exactly two leaf triangles, so no
// vertex lies in the middle of a neighbour's edge.
void ExpectCrackFree(const c_ROAM_ENGINE* chunk)
{
    std::map<std::pair<Point, Point>, int> edges;
    const auto tris = Triangles(chunk);
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k)
        {
            Point a = t[size_t(k)], b = t[size_t((k + 1) % 3)];
            if (b < a)
                std::swap(a, b);
            ++edges[{a, b}];
        }
    int interior = 0;
    for (const auto& [edge, count] : edges)
    {
        const auto [a, b] = edge;
        const bool border = (a.first == b.first && (a.first == 0 || a.first == chunk->HFieldXSize)) ||
                            (a.second == b.second && (a.second == 0 || a.second == chunk->HFieldYSize));
        if (border)
            EXPECT_EQ(1, count);
        else
        {
            ++interior;
            ASSERT_EQ(2, count) << "edge (" << a.first << "," << a.second << ")-(" << b.first << ","
                                << b.second << ") is not shared by two leaves";
        }
    }
    EXPECT_GT(interior, 0);
    EXPECT_EQ(int(tris.size()), chunk->EmittedTriangles);
}

// The variance of node `node` of a tree by definition: the largest error of the triangles of its
// whole subtree, each error computed on its own (no recursion shared with the loader).
float BruteVariance(const c_ROAM_PATH* p, const c_ROAM_ENGINE* c, int lx, int ly, int rx, int ry, int ax,
                    int ay)
{
    float worst = 0;
    struct T
    {
        int lx, ly, rx, ry, ax, ay;
    };
    std::vector<T> stack{{lx, ly, rx, ry, ax, ay}};
    while (!stack.empty())
    {
        const T t = stack.back();
        stack.pop_back();
        const int px = (t.lx + t.rx) / 2, py = (t.ly + t.ry) / 2;
        auto h = [&](int x, int y) { return c->Height(p->X0 + x, p->Y0 + y); };
        worst = std::max(worst, std::floor(std::fabs(h(px, py) - (h(t.lx, t.ly) + h(t.rx, t.ry)) * 0.5f) *
                                           0.00390625f * 1000.0f));
        if (std::abs(t.lx - t.rx) >= 4 || std::abs(t.ly - t.ry) >= 4)
        {
            stack.push_back({t.ax, t.ay, t.lx, t.ly, px, py});
            stack.push_back({t.rx, t.ry, t.ax, t.ay, px, py});
        }
    }
    return worst;
}
} // namespace

TEST_F(RoamTest, ChunkKeysAreChecked)
{
    const std::string reading = "While reading [" + dir.File("data/scenes/t/t.roam") + "] !";
    const struct
    {
        const char* name;
        std::function<void(s_CHUNK&)> edit;
        std::string message;
    } rows[] = {
        {"300 samples", [](s_CHUNK& c) { c.xSize = 300; },
         "ROAM::Hfield have bad dimensions (must be power of 2 and >= 256 && <= 2048) !"},
        {"4096 samples", [](s_CHUNK& c) { c.ySize = 4096; },
         "ROAM::Hfield have bad dimensions (must be power of 2 and >= 256 && <= 2048) !"},
        {"2 patches", [](s_CHUNK& c) { c.patches = 2; },
         "ROAM::PathSize have bad value (must be power of 2 and >= 4 && <= 128) !"},
        {"256 patches", [](s_CHUNK& c) { c.patches = 256; },
         "ROAM::PathSize have bad value (must be power of 2 and >= 4 && <= 128) !"},
        {"budget 4095", [](s_CHUNK& c) { c.trissLimit = 4095; }, reading},
        {"budget 262145", [](s_CHUNK& c) { c.trissLimit = 262145; }, reading},
        {"no materials", [](s_CHUNK& c) { c.materials = 0; },
         "ROAM::Key [NumOfMaterials] have invalid value, must be in 1 - 255 range !"},
        {"format", [](s_CHUNK& c) { c.format = "hfield_format_unsigned_byte"; }, "Unknown HField format !"},
        {"index overload",
         [](s_CHUNK& c) {
             c.materialIndex = {0, 0, 1};
         },
         "Material IDX overload !"},
        {"singular", [](s_CHUNK& c) { c.toWorld.m[10] = 0.0f; }, "ROAM ToWorldSpace matrix is singular !"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        s_CHUNK c;
        row.edit(c);
        LogCapture log;
        EXPECT_FATAL(Load(c), row.message);
        EXPECT_EQ(0, manager->Count()); // nothing of the failed chunk is left
        // The reader's words name no file; the fatal line says which of the chunk's files was read.
        const auto& lines = log.Lines();
        const auto fatal =
            std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("FATAL ERROR") != std::string::npos; });
        ASSERT_NE(lines.end(), fatal);
        EXPECT_NE(std::string::npos, fatal->find("data/scenes/t/")) << *fatal;
    }
    s_CHUNK noName;
    noName.materialName = false;
    EXPECT_FATAL(Load(noName), "ROAM chunk [0] of [" + dir.File("data/scenes/t/t.roam") +
                                   "] -- material [0] has no MaterialFName !");
    for (int limit : {4096, 262144})
    {
        s_CHUNK c;
        c.trissLimit = limit;
        c.patches = 128; // patches of 2 samples never split
        EXPECT_EQ(limit, Load(c)->TrissLimit);
    }
    s_CHUNK rect;
    rect.xSize = 512;
    rect.ySize = 1024;
    rect.patches = 8;
    c_ROAM_ENGINE* chunk = Load(rect);
    EXPECT_EQ(64, chunk->GetPatch(7, 7)->SX);
    EXPECT_EQ(128, chunk->GetPatch(7, 7)->SY);
    EXPECT_FATAL(chunk->GetPatch(8, 0), "Trying to get invalid ROAM path [8][0] !");
}

// Files shorter than the chunk's keys say, and scripts whose chunks together claim more terrain
// than a level may take, end the run naming the file before their buffers exist.
TEST_F(RoamTest, HostileFilesEndWithTheirMessage)
{
    auto script = [this](const char* name, int chunks, int size, const char* format)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TotalNumberOfRoams", chunks);
        for (int i = 0; i < chunks; ++i)
        {
            w.EnterBlock(i);
            w.AddInt("HFieldXSize", size);
            w.AddInt("HFieldYSize", size);
            w.AddInt("XPathes", 128);
            w.AddString("HFieldName", "h.raw");
            w.AddString("MIDXFname", "i.raw");
            w.AddString("HFieldFormat", format);
            w.AddInt("TrissLimit", 262144);
            w.AddInt("NumOfMaterials", 1);
            w.EnterBlock(0);
            w.AddString("MaterialFName", "m.mat");
            w.LeaveBlock();
            w.LeaveBlock();
        }
        return dir.Write(std::string("data/scenes/t/") + name, w.Text());
    };
    const std::string heights = "data/scenes/t/h.raw", index = "data/scenes/t/i.raw";
    const std::string byteField(2048 * 2048, '\0'), fullIndex(128 * 128, '\0');
    const std::string many = script("many.roam", 100, 2048, "HFIELD_FORMAT_UNSIGNED_BYTE");
    const struct
    {
        const char* what;
        std::string heights, index, roam, message;
    } cases[] = {
        {"10 bytes for 2048 x 2048 samples", "0123456789", fullIndex,
         script("short.roam", 1, 2048, "HFIELD_FORMAT_UNSIGNED_BYTE"),
         "ROAM height field [" + heights + "] holds [10] bytes, [4194304] expected !"},
        {"bytes for words", std::string(256 * 256, '\0'), fullIndex,
         script("words.roam", 1, 256, "HFIELD_FORMAT_UNSIGNED_DWORD"),
         "ROAM height field [" + heights + "] holds [65536] bytes, [262144] expected !"},
        {"index of one patch", std::string(256 * 256, '\0'), "x",
         script("index.roam", 1, 256, "HFIELD_FORMAT_UNSIGNED_BYTE"),
         "ROAM material index [" + index + "] holds [1] bytes, [16384] expected !"},
        {"a hundred chunks of one height field", byteField, fullIndex, many,
         "ROAM chunk [1] of [" + many + "] takes the level's terrain past [268435456] bytes !"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dir.Write("data/scenes/t/h.raw", c.heights);
        dir.Write("data/scenes/t/i.raw", c.index);
        EXPECT_BOUNDED_FATAL(LoadROAMScript(engine.get(), c.roam.c_str()), c.message, HOSTILE_FILE_MEMORY);
    }
}

TEST_F(RoamTest, HeightsAndTheFarEdgeWrap)
{
    std::vector<uint8_t> h(256 * 256, 0);
    for (int y = 0; y < 256; ++y)
        h[size_t(y) * 256] = 255; // column 0 high, the rest flat
    h[255 * 256 + 7] = 128;
    s_CHUNK c;
    c.patches = 4;
    c_ROAM_ENGINE* chunk = Load(c, h);
    EXPECT_FLOAT_EQ(256.0f, chunk->Height(0, 10));   // a byte of 255 is 256.0
    EXPECT_FLOAT_EQ(256.0f, chunk->Height(256, 10)); // x = HFieldXSize wraps to column 0 of the row
    EXPECT_FLOAT_EQ(0.0f, chunk->Height(255, 10));
    EXPECT_FLOAT_EQ(chunk->Height(7, 255), chunk->Height(7, -1)); // guard row before row 0
    EXPECT_FLOAT_EQ(chunk->Height(7, 0), chunk->Height(7, 256));  // guard row after the last
    EXPECT_FLOAT_EQ(256.0f, chunk->Height(256, 256));             // the far corner, inside the buffer
    // The last column of patches reaches the far edge, so its boxes hold the wrapped samples.
    EXPECT_NEAR(256.0f, chunk->GetPatch(3, 1)->LocalMax.z, 0.001f);
    EXPECT_NEAR(256.0f, chunk->GetPatch(0, 1)->LocalMax.z, 0.001f);
    EXPECT_NEAR(0.0f, chunk->GetPatch(1, 1)->LocalMax.z, 0.001f);
}

TEST_F(RoamTest, VarianceTreesMatchABruteForce)
{
    s_CHUNK c;
    c.patches = 8; // 32 × 32 samples: node numbers beyond 512 exist and store nothing
    c_ROAM_ENGINE* chunk = Load(c, levelgen::TerrainHeights(256));
    int checked = 0;
    for (const c_ROAM_PATH* p : {chunk->GetPatch(0, 0), chunk->GetPatch(7, 7), chunk->GetPatch(3, 5)})
        for (int tree = 0; tree < 2; ++tree)
        {
            const float* v = tree ? p->RightVariance : p->LeftVariance;
            // Walk node numbers down from the base triangle, following the children's vertices.
            struct N
            {
                int node, lx, ly, rx, ry, ax, ay;
            };
            std::vector<N> todo{tree ? N{1, p->SX, 0, 0, p->SY, p->SX, p->SY}
                                     : N{1, 0, p->SY, p->SX, 0, 0, 0}};
            while (!todo.empty())
            {
                const N n = todo.back();
                todo.pop_back();
                if (n.node >= c_ROAM_PATH::VARIANCE_NODES)
                    continue;
                EXPECT_FLOAT_EQ(BruteVariance(p, chunk, n.lx, n.ly, n.rx, n.ry, n.ax, n.ay), v[n.node])
                    << n.node;
                ++checked;
                if (std::abs(n.lx - n.rx) >= 4 || std::abs(n.ly - n.ry) >= 4)
                {
                    const int px = (n.lx + n.rx) / 2, py = (n.ly + n.ry) / 2;
                    todo.push_back({2 * n.node, n.ax, n.ay, n.lx, n.ly, px, py});
                    todo.push_back({2 * n.node + 1, n.rx, n.ry, n.ax, n.ay, px, py});
                }
            }
        }
    EXPECT_GT(checked, 1000);
    c_ROAM_ENGINE* flat = Load(c);
    for (float v : flat->GetPatch(2, 2)->LeftVariance)
        EXPECT_EQ(0.0f, v);
}

TEST_F(RoamTest, TessellationIsCrackFreeAndMeetsTheBudget)
{
    levelgen::s_TERRAIN_LEVEL spec;
    spec.level = "t/gen";
    spec.trissLimit = 10000;
    levelgen::WriteTerrainLevel(dir.Path(), spec);
    DeleteROAMList(list);
    list = LoadROAMScript(engine.get(), dir.File("data/scenes/t/gen.roam").c_str());
    c_ROAM_ENGINE* chunk = *list->begin();
    LookAt(c_VECTOR(0, 0, 300, 1), c_VECTOR(0, 0, 0, 1)); // the whole terrain in view
    for (int frame = 0; frame < 40; ++frame)
    {
        services.pool.clear();
        chunk->Update();
    }
    ExpectCrackFree(chunk);
    EXPECT_EQ(256, chunk->PatchesDrawn);
    EXPECT_EQ(size_t(chunk->Cache->EntriesUsed()), services.pool.size());
    EXPECT_NEAR(10000, chunk->Pool->Used(), 2000) << "frame variance " << chunk->FrameVariance;
}

TEST_F(RoamTest, AnExhaustedPoolLeavesNoCrack)
{
    s_CHUNK c;
    c.xSize = c.ySize = 512;
    c.patches = 4;
    c.trissLimit = 4096;
    c_ROAM_ENGINE* chunk =
        Load(c,
             []
             {
                 std::vector<uint8_t> h(512 * 512);
                 for (size_t i = 0; i < h.size(); ++i)
                     h[i] = uint8_t((i * 2654435761u) >> 24); // rough noise: every triangle wants to split
                 return h;
             }());
    LookAt(c_VECTOR(256, 256, 700, 1), c_VECTOR(256, 256, 0, 1));
    chunk->FrameVariance = ZV_EPSILON;
    chunk->Update();
    EXPECT_GT(chunk->Pool->Used(), chunk->Pool->Capacity() - 4); // full, to the last node or so
    ExpectCrackFree(chunk);
}

TEST_F(RoamTest, ASplitWhosePartnerCannotSplitIsNotStarted)
{
    s_CHUNK c;
    c.patches = 4;
    c_ROAM_ENGINE* chunk = Load(c);
    c_ROAM_PATH* p = chunk->GetPatch(1, 1);
    c_ROAM_TTREE* pool = chunk->Pool;
    p->Reset();
    pool->SetUsed(pool->Capacity() - 3, 0); // room for one split, not for the diamond
    p->Split(&p->BaseLeft);
    EXPECT_EQ(nullptr, p->BaseLeft.LeftChild);
    EXPECT_EQ(nullptr, p->BaseRight.LeftChild);
    EXPECT_EQ(pool->Capacity() - 3, pool->Used());

    pool->SetUsed(pool->Capacity() - 4, 0);
    p->Split(&p->BaseLeft);
    ASSERT_NE(nullptr, p->BaseLeft.LeftChild);
    ASSERT_NE(nullptr, p->BaseRight.LeftChild); // both halves of the shared hypotenuse
    EXPECT_EQ(p->BaseRight.RightChild, p->BaseLeft.LeftChild->RightNeighbor);
    EXPECT_EQ(p->BaseLeft.LeftChild, p->BaseRight.RightChild->LeftNeighbor);
}

TEST_F(RoamTest, QueuedMeshesAreLocalWithTheChunkMatrix)
{
    s_CHUNK c;
    c.patches = 4;
    c.toWorld.m[0] = 2.0f;
    c.toWorld.m[5] = 2.0f;
    c.toWorld.m[12] = -256.0f;
    c.toWorld.m[13] = -256.0f;
    c_ROAM_ENGINE* chunk = Load(c, levelgen::TerrainHeights(256));
    LookAt(c_VECTOR(0, -300, 400, 1), c_VECTOR(0, 0, 0, 1));
    chunk->Update();
    ASSERT_EQ(16u, services.pool.size());
    for (const auto& queued : services.pool)
    {
        const c_ENTITY* e = queued.entity;
        EXPECT_EQ(0, std::memcmp(e->Matrix.m, c.toWorld.m, sizeof c.toWorld.m));
        EXPECT_EQ(0, e->UpdateFlag + e->Mesh->UpdateFlag);
        const c_MESH* m = e->Mesh;
        for (int i = 0; i < m->NumOfVertexes; ++i) // vertices inside the mesh's own (local) box
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_GE(m->VertexesTab[4 * i + k], (&m->BBoxMin.x)[k]);
                EXPECT_LE(m->VertexesTab[4 * i + k], (&m->BBoxMax.x)[k]);
            }
        EXPECT_LE(m->BBoxMax.x, 256.001f); // local samples, not world units
    }
}

// More patches in view than the cache has entries: the nearest are drawn (the one under the eye
// among them), none drawn lies farther than one left out, and one warning says how many were
// left out of how many.
TEST_F(RoamTest, TooManyVisiblePatchesDrawTheNearestAndSayWhatIsLeftOut)
{
    s_CHUNK c;
    c.xSize = c.ySize = 2048;
    c.patches = 64; // 4096 patches of 32 samples, the cache has 1024 entries
    c.trissLimit = 4096;
    c_ROAM_ENGINE* chunk = Load(c);
    const c_VECTOR eye(1000, 1100, 3000, 1);
    LookAt(eye, c_VECTOR(1000, 1100, 0, 1));
    LogCapture log;
    chunk->Update();
    ASSERT_EQ(1024u, services.pool.size());
    std::set<const c_ROAM_PATH*> drawn;
    for (const auto& queued : services.pool)
    {
        const c_VECTOR& lo = queued.entity->Mesh->BBoxMin; // the patch's box in samples
        drawn.insert(chunk->GetPatch(int(lo.x + 1) / 32, int(lo.y + 1) / 32));
    }
    EXPECT_EQ(1024u, drawn.size());
    EXPECT_EQ(1, drawn.count(chunk->GetPatch(1000 / 32, 1100 / 32))) << "the patch under the eye";
    float farthestDrawn = 0, nearestLeft = 1e30f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const c_ROAM_PATH* p = chunk->GetPatch(x, y);
            // The chunk is flat and in world space: a footprint's distance is the one in x and y.
            const float dx = std::clamp(eye.x, float(p->X0), float(p->X0 + p->SX)) - eye.x;
            const float dy = std::clamp(eye.y, float(p->Y0), float(p->Y0 + p->SY)) - eye.y;
            const float d = dx * dx + dy * dy;
            if (drawn.count(p))
                farthestDrawn = std::max(farthestDrawn, d);
            else
                nearestLeft = std::min(nearestLeft, d);
        }
    EXPECT_LE(farthestDrawn, nearestLeft);
    services.pool.clear();
    chunk->Update();
    EXPECT_EQ(1024u, services.pool.size());
    EXPECT_EQ(1,
              log.CountContaining("WARNING::c_ROAM_ENGINE::Update -- [4096] patches in view, more than the "
                                  "[1024] a chunk draws: the [3072] farthest are not drawn !"));
}

TEST(RoamPool, AllocAndSetUsed)
{
    FatalTrap trap;
    EXPECT_FATAL(c_ROAM_TTREE(0), "");
    c_ROAM_TTREE pool(2);
    EXPECT_NE(nullptr, pool.Alloc());
    EXPECT_NE(nullptr, pool.Alloc());
    EXPECT_EQ(nullptr, pool.Alloc());
    pool.SetUsed(1, 1);
    EXPECT_EQ(1, pool.Used());
    EXPECT_FATAL(pool.SetUsed(2, 1), "Internal pool error [2] !");
    pool.SetUsed(2, 0);
    EXPECT_EQ(2, pool.Used());
}
