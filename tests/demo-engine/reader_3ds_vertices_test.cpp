// A mesh's vertices as the 3DS reader builds them from its vertex list, mappings and local axes in
// any order and number, compared bit for bit with a model that applies each chunk to the vertices
// as it is read; the box with the one-by-one widening rule over NaNs, infinities and signed
// zeros; and the first frame's view positions with the ones a later update gives.
#include "kestra_3ds.h"
#include "tds_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The model's vertex: a position and u, v, each chunk applied at once.
struct s_MODEL
{
    std::vector<c_VEC3> positions;
    std::vector<std::array<float, 2>> uv;
};

// One chunk of the mesh, written into the file and applied to the model.
struct s_CHUNK
{
    uint16_t id;                          // 0x4110 vertices, 0x4140 mapping, 0x4160 local axes
    std::vector<c_TDS_V3> vertices;       // 0x4110: as written (the writer swaps y and z)
    std::vector<std::array<float, 2>> uv; // 0x4140
    std::array<float, 12> axes{};         // 0x4160: three rows and the origin, as stored
};

s_CHUNK Vertices(std::vector<c_TDS_V3> v)
{
    return s_CHUNK{0x4110, std::move(v), {}, {}};
}

s_CHUNK Mapping(std::vector<std::array<float, 2>> uv)
{
    return s_CHUNK{0x4140, {}, std::move(uv), {}};
}

s_CHUNK Axes(std::array<float, 12> rowsAndOrigin)
{
    return s_CHUNK{0x4160, {}, {}, rowsAndOrigin};
}

c_TDS_CHUNK Write(const s_CHUNK& c)
{
    c_TDS_CHUNK out(c.id);
    if (c.id == 0x4110)
    {
        out.U16((uint16_t)c.vertices.size());
        for (const c_TDS_V3& v : c.vertices)
            out.Vec(v.x, v.y, v.z);
    }
    else if (c.id == 0x4140)
    {
        out.U16((uint16_t)c.uv.size());
        for (const auto& uv : c.uv)
            out.F32(uv[0]).F32(uv[1]);
    }
    else
        for (float f : c.axes)
            out.F32(f);
    return out;
}

// Each chunk applied to the vertices read so far, as the file orders them.
void Apply(const s_CHUNK& c, s_MODEL& m)
{
    if (c.id == 0x4110)
    {
        m.positions.clear();
        for (const c_TDS_V3& v : c.vertices)
            m.positions.push_back(c_VEC3{v.x, v.y, v.z});
        m.uv.assign(m.positions.size(), {0, 0});
    }
    else if (c.id == 0x4140)
        for (size_t i = 0; i < c.uv.size(); ++i)
            m.uv[i] = c.uv[i];
    else
    {
        const float* a = c.axes.data();
        // Stored rows and origin in the file's axes: the second and third rows and columns swap.
        c_VEC3 axis[3] = {{a[0], a[2], a[1]}, {a[6], a[8], a[7]}, {a[3], a[5], a[4]}};
        const c_VEC3 origin{a[9], a[11], a[10]};
        for (const c_VEC3& row : {axis[0], axis[1], axis[2]})
            if (VecDot(row, row) == 0) // a zero row: the identity
            {
                axis[0] = {1, 0, 0};
                axis[1] = {0, 1, 0};
                axis[2] = {0, 0, 1};
            }
        for (c_VEC3& p : m.positions)
        {
            const c_VEC3 d = VecSub(p, origin);
            p = {VecDot(axis[0], d) / VecDot(axis[0], axis[0]), VecDot(axis[1], d) / VecDot(axis[1], axis[1]),
                 VecDot(axis[2], d) / VecDot(axis[2], axis[2])};
        }
    }
}

// A scene of one mesh "M" whose triangle mesh holds `chunks` in order (and no faces), its node
// pivot and a position track moving it; a hidden mesh is not placed by the first frame.
std::vector<uint8_t> SceneOf(const std::vector<s_CHUNK>& chunks, c_TDS_V3 pivot = {}, bool hidden = false)
{
    c_TDS_SCENE s;
    s.endFrame = 100;
    c_TDS_MESH mesh;
    mesh.name = "M";
    mesh.pivot = pivot;
    mesh.hidden = hidden;
    mesh.position.keys = {c_TDS_KEY{0, {1, -2, 3, 0}}, c_TDS_KEY{100, {4, 5, 6, 0}}};
    mesh.rotation.keys = {c_TDS_KEY{0, {0.7f, 0.3f, 0.9f, -0.2f}}};
    mesh.scale.keys = {c_TDS_KEY{0, {1.5f, 0.25f, 3, 0}}};
    s.meshes.push_back(mesh);
    c_TDS_CHUNK main = TdsMainChunk(s);
    std::vector<c_TDS_CHUNK*> stack{&main};
    while (!stack.empty())
    {
        c_TDS_CHUNK* c = stack.back();
        stack.pop_back();
        if (c->id == 0x4100)
        {
            c->children.clear();
            for (const s_CHUNK& chunk : chunks)
                c->children.push_back(Write(chunk));
            break;
        }
        for (c_TDS_CHUNK& child : c->children)
            stack.push_back(&child);
    }
    return main.Bytes();
}

const Mesh3ds& TheMesh(const Scene3ds& scene)
{
    const c_OBJECT_3DS* o = scene.FindByName("M", OBJ_MESH);
    EXPECT_NE(nullptr, o);
    return *static_cast<const Mesh3ds*>(o);
}

void ExpectSameBits(c_VEC3 expected, c_VEC3 got, const std::string& what)
{
    EXPECT_EQ(Bits(expected.x), Bits(got.x)) << what << " x: " << expected.x << " against " << got.x;
    EXPECT_EQ(Bits(expected.y), Bits(got.y)) << what << " y: " << expected.y << " against " << got.y;
    EXPECT_EQ(Bits(expected.z), Bits(got.z)) << what << " z: " << expected.z << " against " << got.z;
}

const std::array<float, 12> TURN = {0, 0, 2, 0, 1, 0, -1, 0, 0, 1, 2, 3}; // rows of lengths 2, 1, 1
const std::array<float, 12> SKEW = {3, 1, 0, 0, 0.5f, 0.5f, 1, 0, 7, -2, 0.25f, 9};
const std::array<float, 12> ZERO_ROW = {1, 2, 3, 0, 0, 0, 4, 5, 6, 1, 1, 1}; // the identity then

std::vector<c_TDS_V3> Some(int n, float shift)
{
    std::vector<c_TDS_V3> v;
    for (int i = 0; i < n; ++i)
        v.push_back(c_TDS_V3{shift + 1.25f * i, -0.5f * i * i + shift, 3.0f / (i + 1)});
    return v;
}

std::vector<std::array<float, 2>> Uv(int n, float base)
{
    std::vector<std::array<float, 2>> uv;
    for (int i = 0; i < n; ++i)
        uv.push_back({base + i, -base - 0.5f * i});
    return uv;
}

TEST(Kestra3dsVertices, ChunksInAnyOrderGiveWhatApplyingEachAsReadGives)
{
    const struct
    {
        const char* name;
        std::vector<s_CHUNK> chunks;
    } cases[] = {
        {"a list alone", {Vertices(Some(7, 0))}},
        {"a list, its mapping and one set of axes", {Vertices(Some(9, 1)), Mapping(Uv(9, 1)), Axes(TURN)}},
        {"axes before the mapping", {Vertices(Some(9, 1)), Axes(SKEW), Mapping(Uv(9, 2))}},
        {"two sets of axes in order", {Vertices(Some(6, 2)), Axes(SKEW), Axes(TURN)}},
        {"three sets of axes in order", {Vertices(Some(130, 2)), Axes(TURN), Axes(SKEW), Axes(TURN)}},
        {"four sets of axes in order",
         {Vertices(Some(6, 2)), Axes(TURN), Axes(SKEW), Axes(ZERO_ROW), Axes(SKEW)}},
        {"a shorter mapping after a longer one",
         {Vertices(Some(8, 0)), Mapping(Uv(8, 1)), Mapping(Uv(3, 10))}},
        {"a longer mapping after a shorter one",
         {Vertices(Some(8, 0)), Mapping(Uv(3, 10)), Mapping(Uv(8, 1))}},
        {"two mappings of one length", {Vertices(Some(5, 0)), Mapping(Uv(5, 1)), Mapping(Uv(5, 20))}},
        {"mappings of falling and rising lengths",
         {Vertices(Some(10, 0)), Mapping(Uv(10, 1)), Mapping(Uv(1, 30)), Mapping(Uv(6, 50)),
          Mapping(Uv(2, 70)), Mapping(Uv(0, 90))}},
        {"a second list drops the mapping and the axes before it",
         {Vertices(Some(6, 0)), Mapping(Uv(6, 1)), Axes(TURN), Vertices(Some(4, 5)), Mapping(Uv(2, 3))}},
        {"axes and a mapping before any list", {Axes(SKEW), Mapping(Uv(0, 1)), Vertices(Some(5, 3))}},
        {"an empty list", {Vertices({}), Axes(TURN)}},
        {"a list of one", {Vertices(Some(1, 4)), Mapping(Uv(1, 4)), Axes(SKEW)}},
        {"a list of 4097 vertices", {Vertices(Some(4097, -3)), Mapping(Uv(4095, 2)), Axes(SKEW)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_MODEL model;
        for (const s_CHUNK& chunk : c.chunks)
            Apply(chunk, model);
        Scene3ds scene;
        const std::vector<uint8_t> file = SceneOf(c.chunks);
        ASSERT_EQ(0, Scene3dsParse(file.data(), file.size(), scene));
        const Mesh3ds& mesh = TheMesh(scene);
        ASSERT_EQ(model.positions.size(), mesh.vertices.size());
        for (size_t i = 0; i < model.positions.size(); ++i)
        {
            const std::string at = "vertex " + std::to_string(i);
            ExpectSameBits(model.positions[i], mesh.vertices[i].position, at);
            EXPECT_EQ(Bits(model.uv[i][0]), Bits(mesh.vertices[i].u)) << at;
            EXPECT_EQ(Bits(model.uv[i][1]), Bits(mesh.vertices[i].v)) << at;
        }
    }
}

// Vertex 0's position widened by every vertex in order: a NaN in the box gives way to the vertex;
// a NaN vertex leaves the box; of equal values the minimum keeps the box's and the maximum takes
// the vertex's (zeros of either sign).
void OneByOne(const std::vector<c_VEC3>& p, c_VEC3& lo, c_VEC3& hi)
{
    auto widenMin = [](float box, float v) { return box != box ? v : (v < box ? v : box); };
    auto widenMax = [](float box, float v) { return v != v ? box : (box != box ? v : (v >= box ? v : box)); };
    lo = hi = p[0];
    for (const c_VEC3& v : p)
    {
        lo = {widenMin(lo.x, v.x), widenMin(lo.y, v.y), widenMin(lo.z, v.z)};
        hi = {widenMax(hi.x, v.x), widenMax(hi.y, v.y), widenMax(hi.z, v.z)};
    }
}

TEST(Kestra3dsVertices, BoxesWidenOneVertexAfterAnother)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nanA = std::nanf("1"), nanB = std::nanf("2"), nanC = -std::nanf("3");
    const struct
    {
        const char* name;
        std::vector<float> values; // vertex i is (values[i], -values[i], values[n - 1 - i])
    } cases[] = {
        {"one vertex", {2.5f}},
        {"plus then minus zero", {0.0f, -0.0f}},
        {"minus then plus zero", {-0.0f, 0.0f}},
        {"zeros of both signs between numbers", {1, 0.0f, -0.0f, 0.0f, -0.0f, 2, -0.0f, 0.0f, 3}},
        {"leading NaNs of different bits", {nanA, nanB, 4, nanC, -1}},
        {"only NaNs", {nanA, nanB, nanC}},
        {"NaNs after numbers", {1, 2, nanA, -3, nanB, nanC}},
        {"infinities", {inf, -inf, 5, -inf, inf}},
        {"minus infinity and NaNs", {-inf, nanA, -inf, nanB}},
        {"a NaN after four numbers then zeros", {3, 1, 4, 1, nanA, -0.0f, 0.0f, 5, 9, 2, 6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<c_TDS_V3> written;
        std::vector<c_VEC3> positions;
        const size_t n = c.values.size();
        for (size_t i = 0; i < n; ++i)
        {
            written.push_back(c_TDS_V3{c.values[i], -c.values[i], c.values[n - 1 - i]});
            positions.push_back(c_VEC3{c.values[i], -c.values[i], c.values[n - 1 - i]});
        }
        c_VEC3 lo, hi;
        OneByOne(positions, lo, hi);
        Scene3ds scene;
        const std::vector<uint8_t> file = SceneOf({Vertices(written)});
        ASSERT_EQ(0, Scene3dsParse(file.data(), file.size(), scene));
        ExpectSameBits(lo, TheMesh(scene).boxMin, "box minimum");
        ExpectSameBits(hi, TheMesh(scene).boxMax, "box maximum");
    }
}

// The load places the first frame's vertices as it writes them; an update of the same frame
// afterwards places them again the plain way: both give the same bits, the pivot taken once.
TEST(Kestra3dsVertices, TheFirstFrameIsPlacedAsAnUpdateOfItPlacesIt)
{
    for (c_TDS_V3 pivot : {c_TDS_V3{}, c_TDS_V3{0.5f, -1.25f, 2}})
    {
        const std::vector<uint8_t> file =
            SceneOf({Vertices(Some(11, 0.5f)), Axes(SKEW), Mapping(Uv(11, 1))}, pivot);
        Scene3ds scene;
        ASSERT_EQ(0, Scene3dsParse(file.data(), file.size(), scene));
        const Mesh3ds& mesh = TheMesh(scene);
        std::vector<Vertex3ds> loaded = mesh.vertices;
        const c_VEC3 loadedMin = mesh.viewBoxMin, loadedMax = mesh.viewBoxMax;
        s_MODEL model;
        Apply(Vertices(Some(11, 0.5f)), model);
        Apply(Axes(SKEW), model);
        ASSERT_EQ(0, SceneUpdate(scene, nullptr));
        ASSERT_EQ(model.positions.size(), mesh.vertices.size());
        ExpectSameBits(mesh.viewBoxMin, loadedMin, "view box minimum");
        ExpectSameBits(mesh.viewBoxMax, loadedMax, "view box maximum");
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            const std::string at = "vertex " + std::to_string(i);
            const c_VEC3 reduced{model.positions[i].x - pivot.x, model.positions[i].y - pivot.y,
                                 model.positions[i].z - pivot.z};
            ExpectSameBits(reduced, loaded[i].position, at + " position");
            ExpectSameBits(mesh.vertices[i].viewPosition, loaded[i].viewPosition, at + " view position");
            EXPECT_NE(0.0f, loaded[i].viewPosition.x * loaded[i].viewPosition.x +
                                loaded[i].viewPosition.y * loaded[i].viewPosition.y)
                << at << " is placed";
        }
    }
}

// The same number, or both NaNs: nothing reads a NaN's sign or payload.
void ExpectSameValue(c_VEC3 expected, c_VEC3 got, const std::string& what)
{
    const float e[] = {expected.x, expected.y, expected.z}, g[] = {got.x, got.y, got.z};
    for (int k = 0; k < 3; ++k)
    {
        if (!(std::isnan(e[k]) && std::isnan(g[k])))
        {
            EXPECT_EQ(Bits(e[k]), Bits(g[k]))
                << what << " component " << k << ": " << e[k] << " against " << g[k];
        }
    }
}

// Lists and mappings whose lengths fall on either side of the 128 records the load builds at a
// time, with infinities that make NaNs through the axes: every field of every record, for a mesh
// the first frame places and for a hidden one it leaves unplaced.
TEST(Kestra3dsVertices, EveryFieldOfEveryRecordAcrossBlocks)
{
    const float INF = std::numeric_limits<float>::infinity();
    const struct
    {
        int vertices;
        int mapped; // -1: no mapping
    } cases[] = {{1, -1},    {127, 127}, {128, 128}, {129, 128}, {129, 129}, {256, 127},
                 {257, 256}, {257, 1},   {300, 129}, {385, 0},   {385, -1}};
    for (const auto& c : cases)
        for (bool hidden : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.vertices) + " vertices, " + std::to_string(c.mapped) + " mapped" +
                         (hidden ? ", hidden" : ""));
            std::vector<c_TDS_V3> list = Some(c.vertices, 0.75f);
            for (int at : {0, 127, 128, 256})
                if (at < c.vertices)
                    list[at] = c_TDS_V3{at % 2 ? -INF : INF, 1, 2};
            std::vector<s_CHUNK> chunks = {Vertices(list), Axes(SKEW)};
            if (c.mapped >= 0)
                chunks.push_back(Mapping(Uv(c.mapped, 3)));
            const c_TDS_V3 pivot{0.5f, -1.25f, 2};
            s_MODEL model;
            for (const s_CHUNK& chunk : chunks)
                Apply(chunk, model);
            const std::vector<uint8_t> file = SceneOf(chunks, pivot, hidden);
            Scene3ds scene;
            ASSERT_EQ(0, Scene3dsParse(file.data(), file.size(), scene));
            const Mesh3ds& mesh = TheMesh(scene);
            const std::vector<Vertex3ds> loaded = mesh.vertices;
            ASSERT_EQ(model.positions.size(), loaded.size());
            if (!hidden)
            {
                ASSERT_EQ(0, SceneUpdate(scene, nullptr)); // places the same vertices the plain way
            }
            for (size_t i = 0; i < loaded.size(); ++i)
            {
                const std::string at = "vertex " + std::to_string(i);
                const c_VEC3 p = model.positions[i];
                ExpectSameValue(c_VEC3{p.x - pivot.x, p.y - pivot.y, p.z - pivot.z}, loaded[i].position,
                                at + " position");
                ExpectSameValue(hidden ? c_VEC3{} : mesh.vertices[i].viewPosition, loaded[i].viewPosition,
                                at + " view position");
                ExpectSameBits(c_VEC3{}, loaded[i].normal, at + " normal");
                ExpectSameBits(c_VEC3{}, loaded[i].viewNormal, at + " view normal");
                EXPECT_EQ(Bits(model.uv[i][0]), Bits(loaded[i].u)) << at;
                EXPECT_EQ(Bits(model.uv[i][1]), Bits(loaded[i].v)) << at;
            }
        }
}
} // namespace
