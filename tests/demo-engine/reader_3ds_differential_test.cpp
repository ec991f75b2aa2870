// Differential test of the 3DS reader: every file of a fixed corpus (generated scenes, the chunks of
// a mesh in every order, repeated and stray, and deterministic cuts and byte changes of all of
// them) is read with and without the normals flag, and a dump of the result (error code, and for a
// read that succeeds every object's fields with float bits, every keyframer node and key) is compared with
// the one recorded from the reader before it built vertices in place
// (tests/demo-engine/data/reader_3ds_differential.txt: one hash per file). Any change of behaviour on any
// input, malformed ones included, shows as a mismatch naming the input.
//
// Recording: ZV_KESTRA_DIFF_RECORD=<file> writes the hashes of the current reader to <file>.
#include "intro_data.h"
#include "kestra_3ds.h"
#include "support/recorded_transcripts.h"
#include "tds_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
struct s_INPUT
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// A mesh whose local axes turn and move it, so that the order of the chunks shows in the result.
c_TDS_MESH TurnedBox(const std::string& name)
{
    c_TDS_MESH m = TdsBox(name, 2, 3, 4);
    m.material = "Red";
    m.pivot = {0.5f, -0.25f, 1};
    m.position.keys = {c_TDS_KEY{0, {1, 2, 3, 0}}, c_TDS_KEY{50, {4, 2, 0, 0}}, c_TDS_KEY{100, {0, 0, 0, 0}}};
    m.rotation.keys = {c_TDS_KEY{0, {0, 0, 1, 0}}, c_TDS_KEY{100, {1.5f, 0, 1, 0}}};
    m.scale.keys = {c_TDS_KEY{0, {1, 1, 1, 0}}, c_TDS_KEY{100, {2, 1, 0.5f, 0}}};
    return m;
}

c_TDS_SCENE RichScene()
{
    c_TDS_SCENE s;
    s.endFrame = 100;
    s.materials = {{"Red", "red.png", {1, 0, 0}, 0.25f, true, false},
                   {"Wire", "", {0, 1, 0}, 0, false, true}};
    s.meshes.push_back(TurnedBox("Box01"));
    c_TDS_MESH child = TdsRing("Ring01", 1, 2, 6);
    child.material = "Wire";
    child.parent = 0;
    child.hidden = true;
    s.meshes.push_back(child);
    c_TDS_MESH morphing = TdsBox("Morph01", 1, 1, 1);
    morphing.morph.keys = {c_TDS_KEY{0, {}}, c_TDS_KEY{100, {}}};
    morphing.morphTargets = {"Box01", "Morph01"};
    morphing.hide.keys = {c_TDS_KEY{20, {}}, c_TDS_KEY{60, {}}};
    s.meshes.push_back(morphing);
    c_TDS_CAMERA cam;
    cam.name = "Camera01";
    cam.position = {0, 5, -20};
    cam.target = {0, 0, 0};
    cam.lens = 35;
    cam.bank = 10;
    s.cameras.push_back(cam);
    c_TDS_LIGHT spot;
    spot.name = "Spot01";
    spot.position = {3, 10, 3};
    spot.spot = true;
    s.lights.push_back(spot);
    return s;
}

// The file of `s` with the children of the first mesh's 0x4100 chunk changed by `edit`; the local
// axes of that mesh turn a quarter about y and move by (1, 2, 3) first.
template <class EDIT> std::vector<uint8_t> WithMeshChunks(const c_TDS_SCENE& s, EDIT edit)
{
    c_TDS_CHUNK main = TdsMainChunk(s);
    for (c_TDS_CHUNK& editor : main.children)
        for (c_TDS_CHUNK& object : editor.children)
            for (c_TDS_CHUNK& tri : object.children)
                if (tri.id == 0x4100)
                {
                    for (c_TDS_CHUNK& c : tri.children)
                        if (c.id == 0x4160)
                        {
                            c.data.clear();
                            for (float f : {0.f, 0.f, -1.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 1.f, 3.f, 2.f})
                                c.F32(f);
                        }
                    edit(editor, tri.children);
                    return main.Bytes();
                }
    return main.Bytes();
}

const c_TDS_CHUNK* ChildOf(const std::vector<c_TDS_CHUNK>& chunks, uint16_t id)
{
    for (const c_TDS_CHUNK& c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::vector<s_INPUT> BaseInputs()
{
    std::vector<s_INPUT> inputs;
    const c_TDS_SCENE rich = RichScene();
    inputs.push_back({"rich", TdsWrite(rich)});
    inputs.push_back({"intro", TdsWrite(zvIntroScene())});
    c_TDS_SCENE grid;
    grid.meshes.push_back(TdsGrid("Grid", 10, 4));
    inputs.push_back({"grid", TdsWrite(grid)});

    // The mesh chunks (vertices, mapping, local axes, faces) in every order.
    std::vector<uint16_t> order = {0x4110, 0x4140, 0x4160, 0x4120};
    std::sort(order.begin(), order.end());
    do
    {
        std::string name = "order";
        for (uint16_t id : order)
            name += "_" + std::to_string(id);
        inputs.push_back({name, WithMeshChunks(rich,
                                               [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                               {
                                                   std::vector<c_TDS_CHUNK> sorted;
                                                   for (uint16_t id : order)
                                                       if (const c_TDS_CHUNK* c = ChildOf(tri, id))
                                                           sorted.push_back(*c);
                                                   tri = sorted;
                                               })});
    } while (std::next_permutation(order.begin(), order.end()));

    // Repeated chunks: a second, shorter vertex list or mapping, the local axes twice.
    for (uint16_t id : {0x4110, 0x4140, 0x4160})
        for (bool after : {false, true})
            inputs.push_back({"twice_" + std::to_string(id) + (after ? "_last" : "_next"),
                              WithMeshChunks(rich,
                                             [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                             {
                                                 c_TDS_CHUNK copy = *ChildOf(tri, id);
                                                 if (id != 0x4160 && copy.data.size() > 2)
                                                 {
                                                     const size_t item = id == 0x4110 ? 12 : 8;
                                                     copy.data[0] = 5; // five of them, the rest dropped
                                                     copy.data[1] = 0;
                                                     copy.data.resize(2 + 5 * item);
                                                 }
                                                 if (after)
                                                     tri.push_back(copy);
                                                 else
                                                     tri.insert(tri.begin() + 1, copy);
                                             })});
    // Mapping and local axes outside their mesh: after it, and after a material.
    for (uint16_t id : {0x4140, 0x4160})
        for (bool afterMaterial : {false, true})
            inputs.push_back({"stray_" + std::to_string(id) + (afterMaterial ? "_material" : "_mesh"),
                              WithMeshChunks(rich,
                                             [&](c_TDS_CHUNK& editor, std::vector<c_TDS_CHUNK>& tri)
                                             {
                                                 c_TDS_CHUNK copy = *ChildOf(tri, id);
                                                 if (afterMaterial)
                                                     editor.children.push_back(TdsMaterialChunk(
                                                         {"Late", "", {1, 1, 1}, 0, false, false}));
                                                 editor.children.push_back(copy);
                                             })});
    // A mapping longer than the vertex list, and local axes with a zero row.
    inputs.push_back({"long_mapping", WithMeshChunks(rich,
                                                     [](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                                     {
                                                         for (c_TDS_CHUNK& c : tri)
                                                             if (c.id == 0x4140)
                                                                 c.data[0] = (uint8_t)(c.data[0] + 1);
                                                     })});
    inputs.push_back({"zero_axis", WithMeshChunks(rich,
                                                  [](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                                  {
                                                      for (c_TDS_CHUNK& c : tri)
                                                          if (c.id == 0x4160)
                                                              std::fill(c.data.begin(), c.data.begin() + 12,
                                                                        0);
                                                  })});
    return inputs;
}

// Hostile values and chunks: NaNs, infinities and signed zeros among the vertices, pivots that
// overflow, axes at and over the limit, mappings of three lengths, a keyframer node naming no
// object, an object without a mesh, and a morph between hidden meshes.
void AddHostileInputs(std::vector<s_INPUT>& inputs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const c_TDS_SCENE rich = RichScene();
    const std::vector<std::vector<c_TDS_V3>> vertexSets = {
        {{nan, 0, 1}, {1, nan, -0.f}, {-1, 2, 0}, {0.f, -0.f, nan}},
        {{nan, nan, nan}, {nan, nan, nan}, {-inf, inf, 3}, {inf, -inf, -3}},
        {{-0.f, 0.f, -0.f}, {0.f, -0.f, 0.f}, {-0.f, -0.f, 0.f}, {inf, nan, -inf}},
        {{3e38f, -3e38f, 1e-45f}, {-3e38f, 3e38f, -1e-45f}, {1, 1, 1}, {nan, -inf, 2}},
    };
    for (size_t i = 0; i < vertexSets.size(); ++i)
    {
        c_TDS_SCENE s = rich;
        for (size_t v = 0; v < s.meshes[0].vertices.size(); ++v)
            s.meshes[0].vertices[v] = vertexSets[i][v % vertexSets[i].size()];
        inputs.push_back({"values_" + std::to_string(i), TdsWrite(s)});
    }
    const struct
    {
        const char* name;
        c_TDS_V3 pivot;
    } pivots[] = {{"pivot_overflow", {3e38f, -3e38f, 1e30f}}, {"pivot_nan", {nan, 0, -inf}}};
    for (const auto& p : pivots)
    {
        c_TDS_SCENE s = rich;
        s.meshes[0].pivot = p.pivot;
        s.meshes[0].vertices[0] = {-3e38f, 3e38f, nan};
        inputs.push_back({p.name, TdsWrite(s)});
    }
    // Sets of local axes at the limit and one over it, a set with NaN and infinite rows, and sets
    // before a later vertex list that still count.
    for (int sets : {4, 5})
        inputs.push_back({"axes_" + std::to_string(sets),
                          WithMeshChunks(rich,
                                         [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                         {
                                             const c_TDS_CHUNK axes = *ChildOf(tri, 0x4160);
                                             for (int i = 1; i < sets; ++i)
                                                 tri.push_back(axes);
                                         })});
    inputs.push_back(
        {"axes_values",
         WithMeshChunks(
             rich,
             [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
             {
                 for (c_TDS_CHUNK& c : tri)
                     if (c.id == 0x4160)
                     {
                         c.data.clear();
                         for (float f : {nan, 1.f, 0.f, 0.f, inf, 0.f, 0.f, 0.f, -0.f, 1.f, nan, 2.f})
                             c.F32(f);
                     }
             })});
    inputs.push_back({"axes_then_vertices", WithMeshChunks(rich,
                                                           [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                                           {
                                                               const c_TDS_CHUNK axes = *ChildOf(tri, 0x4160);
                                                               const c_TDS_CHUNK list = *ChildOf(tri, 0x4110);
                                                               tri.push_back(axes);
                                                               tri.push_back(axes);
                                                               tri.push_back(list);
                                                               tri.push_back(axes);
                                                           })});
    // Mappings of five pairs, of every vertex and of three, after the faces.
    inputs.push_back({"mappings_three", WithMeshChunks(rich,
                                                       [&](c_TDS_CHUNK&, std::vector<c_TDS_CHUNK>& tri)
                                                       {
                                                           const c_TDS_CHUNK whole = *ChildOf(tri, 0x4140);
                                                           for (uint16_t n : {5, 0xFFFF, 3})
                                                           {
                                                               c_TDS_CHUNK copy = whole;
                                                               if (n != 0xFFFF)
                                                               {
                                                                   copy.data.resize(2 + n * 8);
                                                                   copy.data[0] = (uint8_t)n;
                                                                   copy.data[1] = 0;
                                                                   for (size_t b = 2; b < copy.data.size();
                                                                        ++b)
                                                                       copy.data[b] ^= 0x40;
                                                               }
                                                               tri.push_back(copy);
                                                           }
                                                       })});
    // The first keyframer node names an object the file lacks; an object holds a name only.
    {
        c_TDS_CHUNK main = TdsMainChunk(rich);
        for (c_TDS_CHUNK& part : main.children)
        {
            if (part.id == 0x3D3D)
                part.Add(std::move(c_TDS_CHUNK(0x4000).Str("Empty")));
            if (part.id != 0xB000)
                continue;
            for (c_TDS_CHUNK& node : part.children)
                if (node.id == 0xB002)
                {
                    for (c_TDS_CHUNK& c : node.children)
                        if (c.id == 0xB010)
                        {
                            const std::vector<uint8_t> tail(std::find(c.data.begin(), c.data.end(), 0) + 1,
                                                            c.data.end());
                            c.data.clear();
                            c.Str("Nobody");
                            c.data.insert(c.data.end(), tail.begin(), tail.end());
                        }
                    break;
                }
        }
        inputs.push_back({"missing_objects", main.Bytes()});
    }
    // A morph between two hidden meshes, one of them the mesh itself.
    {
        c_TDS_SCENE s = rich;
        s.meshes[2].morphTargets = {"Ring01", "Morph01"};
        s.meshes[2].hidden = true;
        inputs.push_back({"morph_hidden", TdsWrite(s)});
    }
}

// The most vertices a list can count, the last of them used by a face, mapped and turned.
s_INPUT MostVertices()
{
    c_TDS_SCENE s = RichScene();
    c_TDS_MESH& m = s.meshes[0];
    m.vertices.resize(0xFFFF);
    m.mapping.resize(0xFFFF);
    for (size_t i = 0; i < m.vertices.size(); ++i)
    {
        const float f = (float)i;
        m.vertices[i] = {f * 0.5f, -f, 1e4f - f};
        m.mapping[i] = {f / 65535.0f, 1 - f / 65535.0f};
    }
    m.faces = {{0, 1, 2}, {0xFFFC, 0xFFFD, 0xFFFE}};
    return {"vertices_most", TdsWrite(s)};
}

// Cuts and byte changes of every base input, from a fixed generator so the corpus never changes.
std::vector<s_INPUT> Corpus()
{
    std::vector<s_INPUT> corpus = BaseInputs();
    AddHostileInputs(corpus);
    std::minstd_rand random(4321); // the standard's engine: the same numbers everywhere
    for (size_t b = 0, bases = corpus.size(); b < bases; ++b)
    {
        const s_INPUT base = corpus[b];
        const size_t size = base.bytes.size();
        for (size_t cut = 0; cut < size; cut += size / 40 + 1)
            corpus.push_back({base.name + "_cut" + std::to_string(cut),
                              std::vector<uint8_t>(base.bytes.begin(), base.bytes.begin() + (long)cut)});
        for (int i = 0; i < 40; ++i)
        {
            std::vector<uint8_t> bytes = base.bytes;
            for (int changes = i % 3 == 0 ? 2 : 1; changes > 0; --changes)
                bytes[random() % size] = (uint8_t)random();
            corpus.push_back({base.name + "_mut" + std::to_string(i), bytes});
        }
    }
    corpus.push_back(MostVertices()); // too large to be cut and changed 80 times
    return corpus;
}

class c_DUMP
{
  public:
    void Floats(const char* what, const float* f, int n)
    {
        std::string hex = what;
        for (int i = 0; i < n; ++i)
        {
            // Every NaN as the one quiet NaN: which of two NaN operands a sum or product passes on,
            // and so its sign, is the compiler's choice of operand order, and nothing reads it.
            uint32_t u = 0x7fc00000;
            if (f[i] == f[i])
                std::memcpy(&u, &f[i], 4);
            char word[10];
            std::snprintf(word, sizeof word, " %08x", u);
            hex += word;
        }
        text += hex + '\n';
    }
    void Vec(const char* what, const c_VEC3& v) { Floats(what, &v.x, 3); }
    void Mat(const char* what, const c_MAT34& m) { Floats(what, &m.m[0][0], 12); }
    void Quat(const char* what, const c_QUAT& q) { Floats(what, &q.w, 4); }
    std::string text;
};

void DumpTrack(c_DUMP& d, const char* what, const std::unique_ptr<KfTrack>& t)
{
    if (!t)
        return;
    AppendLine(d.text, "track %s type %d flags %d keys %zu", what, t->type, t->flags, t->keys.size());
    d.Floats(" last", &t->lastFrame, 1);
    for (const KfKey& k : t->keys)
    {
        d.Floats("key", &k.frame, 6);
        d.Floats(" value", k.value, 4);
        d.Floats(" in", k.in, 4);
        d.Floats(" out", k.out, 4);
        d.Quat(" inQuat", k.inQuat);
        d.Quat(" outQuat", k.outQuat);
        d.Quat(" absQuat", k.absQuat);
    }
}

void DumpMap(c_DUMP& d, const char* what, const TextureMap3ds& m)
{
    AppendLine(d.text, "%s [%s] tiling %d", what, m.file.c_str(), m.tiling);
    d.Floats(" params", &m.uScale, 5);
}

std::string Dump(int err, const Scene3ds& s)
{
    c_DUMP d;
    AppendLine(d.text, "error %d", err);
    if (err) // the scene of a failed read is dropped: its code is all a caller sees
        return d.text;
    d.Floats("frames", &s.startFrame, 3);
    for (const auto& obj : s.objects)
    {
        AppendLine(d.text, "object %d [%s] id %d", obj->kind, obj->name.c_str(), obj->id);
        if (obj->kind == OBJ_MESH)
        {
            const Mesh3ds& m = static_cast<const Mesh3ds&>(*obj);
            AppendLine(d.text, " parent %d flags %d vertices %zu faces %zu morph %d %d", m.parentId, m.flags,
                       m.vertices.size(), m.faces.size(), m.morphFrom, m.morphTo);
            for (const Vertex3ds& v : m.vertices)
                d.Floats(" v", &v.position.x, 14);
            for (const Face3ds& f : m.faces)
            {
                AppendLine(d.text, " f %d %d %d %d %d [%s]", f.a, f.b, f.c, f.flags, f.materialId,
                           f.material ? f.material->name.c_str() : "");
                d.Vec("  n", f.normal);
                d.Vec("  vn", f.viewNormal);
            }
            for (const c_VEC3* v :
                 {&m.pivot, &m.position, &m.scale, &m.boxMin, &m.boxMax, &m.viewBoxMin, &m.viewBoxMax})
                d.Vec(" vec", *v);
            d.Quat(" rotation", m.rotation);
            d.Floats(" morphFactor", &m.morphFactor, 1);
            d.Mat(" matrix", m.matrix);
        }
        else if (obj->kind == OBJ_CAMERA)
        {
            const Camera3ds& c = static_cast<const Camera3ds&>(*obj);
            AppendLine(d.text, " parents %d %d", c.parentId, c.targetParentId);
            d.Vec(" position", c.position);
            d.Vec(" target", c.target);
            d.Floats(" lens", &c.fov, 4);
            d.Mat(" matrix", c.matrix);
        }
        else if (obj->kind == OBJ_LIGHT)
        {
            const Light3ds& l = static_cast<const Light3ds&>(*obj);
            AppendLine(d.text, " parents %d %d type %d", l.parentId, l.targetParentId, l.type);
            d.Vec(" position", l.position);
            d.Vec(" target", l.target);
            d.Floats(" spot", &l.roll, 3);
            d.Vec(" colour", l.colour);
        }
        else if (obj->kind == OBJ_MATERIAL)
        {
            const Material3ds& m = static_cast<const Material3ds&>(*obj);
            AppendLine(d.text, " shading %d flags %d", m.shading, m.flags);
            d.Vec(" ambient", m.ambient);
            d.Vec(" diffuse", m.diffuse);
            d.Vec(" specular", m.specular);
            d.Floats(" percents", &m.shininess, 6);
            DumpMap(d, " texture", m.texture);
            DumpMap(d, " bump", m.bump);
            DumpMap(d, " reflection", m.reflection);
        }
        else if (obj->kind == OBJ_AMBIENT)
            d.Vec(" colour", static_cast<const Ambient3ds&>(*obj).colour);
    }
    for (const auto& n : s.nodes)
    {
        AppendLine(d.text, "node %d id %d [%s] parent %d children %zu", n->kind, n->id,
                   n->object ? n->object->name.c_str() : "", n->parent ? n->parent->id : -1,
                   n->children.size());
        DumpTrack(d, "position", n->position);
        DumpTrack(d, "rotation", n->rotation);
        DumpTrack(d, "scale", n->scale);
        DumpTrack(d, "fov", n->fov);
        DumpTrack(d, "roll", n->roll);
        DumpTrack(d, "colour", n->colour);
        DumpTrack(d, "morph", n->morph);
        DumpTrack(d, "hide", n->hide);
    }
    return d.text;
}

TEST(Kestra3dsDifferential, EveryInputReadsAsRecorded)
{
    const std::vector<s_INPUT> corpus = Corpus();
    ASSERT_GT(corpus.size(), 3000u);
    c_RECORDED_TRANSCRIPTS recorded("ZV_KESTRA_DIFF_RECORD",
                                    ZV_SOURCE_DIR "/tests/demo-engine/data/reader_3ds_differential.txt");
    const uint8_t loadFlags = sceneFlags;
    for (const s_INPUT& input : corpus)
        for (bool normals : {false, true})
        {
            sceneFlags = normals ? (uint8_t)(loadFlags | SCENE_NORMALS) : loadFlags;
            Scene3ds scene;
            const int err = Scene3dsParse(input.bytes.data(), input.bytes.size(), scene);
            recorded.Check(input.name + (normals ? "_normals" : ""), Dump(err, scene));
        }
    sceneFlags = loadFlags;
    recorded.Finish();
}
} // namespace
