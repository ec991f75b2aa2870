// The 3DS writer (see tds_writer.h).
#include "tds_writer.h"

#include <cmath>
#include <cstring>

// Builds 3DS files by turning a scene description into a tree of chunks and flattening that tree
// into bytes. The value methods append little-endian data to a chunk and return it, so calls can
// be chained, and children are added by value. Lengths are worked out only during flattening, so a
// chunk can still be changed until then. The main chunk joins the editor data with the keyframer,
// whose nodes refer to the editor's objects by name. The shape functions at the end make meshes
// that a caller can put into a scene.
c_TDS_CHUNK& c_TDS_CHUNK::U8(uint8_t v)
{
    data.push_back(v);
    return *this;
}

c_TDS_CHUNK& c_TDS_CHUNK::U16(uint16_t v)
{
    data.push_back((uint8_t)v);
    data.push_back((uint8_t)(v >> 8));
    return *this;
}

c_TDS_CHUNK& c_TDS_CHUNK::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data.push_back((uint8_t)(v >> (8 * i)));
    return *this;
}

c_TDS_CHUNK& c_TDS_CHUNK::F32(float v)
{
    // Copies the bit pattern instead of converting the value; U32 then fixes the byte order
    // whatever the host's is.
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
}

c_TDS_CHUNK& c_TDS_CHUNK::Vec(float x, float y, float z)
{
    // Swaps y and z here, so callers stay in y-up coordinates: (1, 2, 3) is stored as 1, 3, 2.
    return F32(x).F32(z).F32(y);
}

c_TDS_CHUNK& c_TDS_CHUNK::Str(const std::string& s)
{
    data.insert(data.end(), s.begin(), s.end());
    data.push_back(0);
    return *this;
}

// The child becomes part of this chunk, so later changes to the caller's own copy have no effect.
// Chained calls return an lvalue reference, which is why callers wrap them in std::move to avoid
// copying the child's vectors.
c_TDS_CHUNK& c_TDS_CHUNK::Add(c_TDS_CHUNK child)
{
    children.push_back(std::move(child));
    return *this;
}

// Flattens the children first, depth first, because the header needs the size of everything below
// it. The length counts the 6 header bytes too: chunk 0x0030 holding U16(100) comes out as 30 00
// 08 00 00 00 64 00.
std::vector<uint8_t> c_TDS_CHUNK::Bytes() const
{
    std::vector<uint8_t> body = data;
    for (const c_TDS_CHUNK& c : children)
    {
        std::vector<uint8_t> b = c.Bytes();
        body.insert(body.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> out;
    uint32_t length = (uint32_t)(body.size() + 6);
    out.push_back((uint8_t)id);
    out.push_back((uint8_t)(id >> 8));
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

namespace
{
c_TDS_CHUNK Colour(uint16_t container, c_TDS_V3 c)
{
    c_TDS_CHUNK ch(container);
    ch.Add(std::move(c_TDS_CHUNK(0x0010).F32(c.x).F32(c.y).F32(c.z)));
    return ch;
}

c_TDS_CHUNK Percent(uint16_t container, float f)
{
    c_TDS_CHUNK ch(container);
    // Stored as a whole percentage, so 0.3 becomes 30 and finer steps are rounded away.
    ch.Add(std::move(c_TDS_CHUNK(0x0030).U16((uint16_t)std::lround(f * 100))));
    return ch;
}

// Starts a key with its frame and a mask saying which spline values follow. A reader finds them
// only by that mask, so they must be written in bit order: with just tension and bias set, the
// mask is 5 and two floats follow.
void KeyHeader(c_TDS_CHUNK& c, const c_TDS_KEY& k)
{
    uint16_t flags = (k.tension != 0 ? 1 : 0) | (k.continuity != 0 ? 2 : 0) | (k.bias != 0 ? 4 : 0) |
                     (k.easeTo != 0 ? 8 : 0) | (k.easeFrom != 0 ? 16 : 0);
    c.U32(k.frame).U16(flags);
    if (flags & 1)
        c.F32(k.tension);
    if (flags & 2)
        c.F32(k.continuity);
    if (flags & 4)
        c.F32(k.bias);
    if (flags & 8)
        c.F32(k.easeTo);
    if (flags & 16)
        c.F32(k.easeFrom);
}

// Starts a keyframer node with its id, name, flags and parent. The parent is the id of another
// node, with 0xFFFF for a root, so ids must agree with the numbering in TdsKeyframerChunk.
c_TDS_CHUNK NodeHeader(uint16_t kind, int id, const std::string& name, uint16_t flags, int parent)
{
    c_TDS_CHUNK node(kind);
    node.Add(std::move(c_TDS_CHUNK(0xB030).U16((uint16_t)id)));
    node.Add(std::move(
        c_TDS_CHUNK(0xB010).Str(name).U16(flags).U16(0).U16(parent < 0 ? 0xFFFF : (uint16_t)parent)));
    return node;
}

// The 14-byte header every track starts with: flags, 8 unused bytes, the key count.
c_TDS_CHUNK TrackHeader(uint16_t id, const c_TDS_TRACK& t)
{
    c_TDS_CHUNK c(id);
    c.U16(t.flags);
    for (int i = 0; i < 8; ++i)
        c.U8(0);
    // The count is fixed here, so the caller must append exactly this many keys.
    c.U32((uint32_t)t.keys.size());
    return c;
}

// A track with one key at frame 0, used where a scene leaves a track empty so that the node still
// carries its resting value.
c_TDS_TRACK Still(const c_TDS_V3& v)
{
    c_TDS_TRACK t;
    t.keys.push_back(c_TDS_KEY{0, {v.x, v.y, v.z, 0}});
    return t;
}
} // namespace

// Writes the header, then each key's header and value. The value's layout is not marked in the
// file: it follows from `rotation` and from the chunk id, so both must fit the track.
c_TDS_CHUNK TdsTrackChunk(uint16_t id, const c_TDS_TRACK& t, bool rotation)
{
    c_TDS_CHUNK c = TrackHeader(id, t);
    for (const c_TDS_KEY& k : t.keys)
    {
        KeyHeader(c, k);
        // The angle is written as it is; only the axis goes through the y/z exchange.
        if (rotation)
            c.F32(k.value[0]).Vec(k.value[1], k.value[2], k.value[3]);
        else if (id == 0xB023 || id == 0xB024)
            c.F32(k.value[0]);
        else
            c.Vec(k.value[0], k.value[1], k.value[2]);
    }
    return c;
}

c_TDS_CHUNK TdsMaterialChunk(const c_TDS_MATERIAL& m)
{
    c_TDS_CHUNK mat(0xAFFF);
    mat.Add(std::move(c_TDS_CHUNK(0xA000).Str(m.name)));
    // The ambient colour is a fifth of the diffuse one: 0.5 gives 0.1.
    mat.Add(Colour(0xA010, {m.diffuse.x * 0.2f, m.diffuse.y * 0.2f, m.diffuse.z * 0.2f}));
    mat.Add(Colour(0xA020, m.diffuse));
    mat.Add(Colour(0xA030, {1, 1, 1}));
    mat.Add(Percent(0xA040, 0.3f));
    mat.Add(Percent(0xA050, m.transparency));
    mat.Add(std::move(c_TDS_CHUNK(0xA100).U16(3)));
    // These two chunks have no data; their presence is the setting, so they are left out when it
    // is off.
    if (m.additive)
        mat.Add(c_TDS_CHUNK(0xA081));
    if (m.wireframe)
        mat.Add(c_TDS_CHUNK(0xA085));
    if (!m.texture.empty())
    {
        c_TDS_CHUNK map(0xA200);
        map.Add(std::move(c_TDS_CHUNK(0x0030).U16(100)));
        map.Add(std::move(c_TDS_CHUNK(0xA300).Str(m.texture)));
        map.Add(std::move(c_TDS_CHUNK(0xA351).U16(0)));
        map.Add(std::move(c_TDS_CHUNK(0xA354).F32(1)));
        map.Add(std::move(c_TDS_CHUNK(0xA356).F32(1)));
        mat.Add(std::move(map));
    }
    return mat;
}

// Nests the geometry as object, triangle mesh and lists. Vertex and face counts and the face
// indices are 16-bit, so a mesh must stay within 65535 of each.
c_TDS_CHUNK TdsMeshChunk(const c_TDS_MESH& m)
{
    c_TDS_CHUNK obj(0x4000);
    obj.Str(m.name);
    c_TDS_CHUNK tri(0x4100);
    c_TDS_CHUNK verts(0x4110);
    verts.U16((uint16_t)m.vertices.size());
    for (const c_TDS_V3& v : m.vertices)
        verts.Vec(v.x, v.y, v.z);
    tri.Add(std::move(verts));
    if (!m.mapping.empty())
    {
        // The pairs match the vertices by position, so `mapping` needs one entry per vertex.
        c_TDS_CHUNK map(0x4140);
        map.U16((uint16_t)m.mapping.size());
        for (const auto& uv : m.mapping)
            map.F32(uv[0]).F32(uv[1]);
        tri.Add(std::move(map));
    }
    // Identity axes and a zero origin: the mesh's local frame is the world's.
    c_TDS_CHUNK axes(0x4160);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f})
        axes.F32(f);
    tri.Add(std::move(axes));
    c_TDS_CHUNK faces(0x4120);
    faces.U16((uint16_t)m.faces.size());
    for (const auto& f : m.faces)
        faces.U16(f[0]).U16(f[1]).U16(f[2]).U16(7);
    if (!m.material.empty())
    {
        // The single material covers the whole mesh, so the group lists every face index from 0
        // up. The name has to match a material of the scene.
        c_TDS_CHUNK group(0x4130);
        group.Str(m.material).U16((uint16_t)m.faces.size());
        for (size_t i = 0; i < m.faces.size(); ++i)
            group.U16((uint16_t)i);
        faces.Add(std::move(group));
    }
    // One 32-bit mask per face, all with the same bit, so the whole mesh is one smoothing group.
    // This list has no count of its own and relies on the face count above.
    c_TDS_CHUNK smooth(0x4150);
    for (size_t i = 0; i < m.faces.size(); ++i)
        smooth.U32(1);
    faces.Add(std::move(smooth));
    tri.Add(std::move(faces));
    obj.Add(std::move(tri));
    return obj;
}

c_TDS_CHUNK TdsEditorChunk(const c_TDS_SCENE& s)
{
    c_TDS_CHUNK ed(0x3D3D);
    // Must stay the first child: after the main header (6 bytes), the version chunk (10), this
    // editor header (6) and the chunk's own header (6), its value lands at byte 28.
    ed.Add(std::move(c_TDS_CHUNK(0x3D3E).U32(3)));
    for (const c_TDS_MATERIAL& m : s.materials)
        ed.Add(TdsMaterialChunk(m));
    ed.Add(std::move(c_TDS_CHUNK(0x0100).F32(1))); // master scale: not read, skipped by its length
    for (const c_TDS_MESH& m : s.meshes)
        ed.Add(TdsMeshChunk(m));
    for (const c_TDS_CAMERA& c : s.cameras)
    {
        c_TDS_CHUNK obj(0x4000);
        obj.Str(c.name);
        obj.Add(std::move(c_TDS_CHUNK(0x4700)
                              .Vec(c.position.x, c.position.y, c.position.z)
                              .Vec(c.target.x, c.target.y, c.target.z)
                              .F32(c.bank)
                              .F32(c.lens)));
        ed.Add(std::move(obj));
    }
    for (const c_TDS_LIGHT& l : s.lights)
    {
        c_TDS_CHUNK obj(0x4000);
        obj.Str(l.name);
        c_TDS_CHUNK light(0x4600);
        light.Vec(l.position.x, l.position.y, l.position.z);
        light.Add(std::move(c_TDS_CHUNK(0x0010).F32(l.colour.x).F32(l.colour.y).F32(l.colour.z)));
        // The extra child with the target is what makes a light a spot; without it the chunk
        // describes a point light.
        if (l.spot)
            light.Add(std::move(c_TDS_CHUNK(0x4610).Vec(l.target.x, l.target.y, l.target.z).F32(30).F32(45)));
        obj.Add(std::move(light));
        ed.Add(std::move(obj));
    }
    return ed;
}

c_TDS_CHUNK TdsKeyframerChunk(const c_TDS_SCENE& s)
{
    c_TDS_CHUNK kf(0xB000);
    kf.Add(std::move(c_TDS_CHUNK(0xB00A).U16(5).Str("MAXSCENE").U32(s.endFrame))); // header: skipped
    kf.Add(std::move(c_TDS_CHUNK(0xB008).U32(s.startFrame).U32(s.endFrame)));
    // Meshes are numbered first, so a mesh's id equals its index in `meshes` and `parent` can be
    // written unchanged. A camera takes two ids, one for itself and one for its target: with two
    // meshes, a camera and a light, the ids are 0 and 1, 2 and 3, then 4. Numbering anything
    // before the meshes would break the hierarchy.
    int id = 0;
    for (const c_TDS_MESH& m : s.meshes)
    {
        c_TDS_CHUNK node = NodeHeader(0xB002, id++, m.name, m.hidden ? 0x800 : 0, m.parent);
        node.Add(std::move(c_TDS_CHUNK(0xB013).Vec(m.pivot.x, m.pivot.y, m.pivot.z)));
        node.Add(TdsTrackChunk(0xB020, m.position.keys.empty() ? Still({}) : m.position, false));
        // Still fills only three values starting at the first, which for a rotation is the angle.
        // This key is angle 0 about the y axis, keeping the axis non-zero.
        c_TDS_TRACK still;
        still.keys.push_back(c_TDS_KEY{0, {0, 0, 1, 0}});
        node.Add(TdsTrackChunk(0xB021, m.rotation.keys.empty() ? still : m.rotation, true));
        node.Add(TdsTrackChunk(0xB022, m.scale.keys.empty() ? Still({1, 1, 1}) : m.scale, false));
        if (!m.morph.keys.empty())
        {
            // Morph keys carry an object name instead of numbers, so they are not written by
            // TdsTrackChunk. A key without a target names the mesh itself: with three keys and one
            // target, the last two do.
            c_TDS_CHUNK morph = TrackHeader(0xB026, m.morph);
            for (size_t i = 0; i < m.morph.keys.size(); ++i)
            {
                KeyHeader(morph, m.morph.keys[i]);
                morph.Str(i < m.morphTargets.size() ? m.morphTargets[i] : m.name);
            }
            node.Add(std::move(morph));
        }
        if (!m.hide.keys.empty())
        {
            // For frames below 65536 these six bytes equal a key header without spline values:
            // frame 300 gives 2C 01 00 00 00 00. Larger frames would be cut to 16 bits.
            c_TDS_CHUNK hide = TrackHeader(0xB029, m.hide);
            for (const c_TDS_KEY& k : m.hide.keys)
                hide.U16((uint16_t)k.frame).U32(0);
            node.Add(std::move(hide));
        }
        kf.Add(std::move(node));
    }
    for (const c_TDS_CAMERA& c : s.cameras)
    {
        c_TDS_CHUNK node = NodeHeader(0xB003, id++, c.name, 0, -1);
        node.Add(TdsTrackChunk(0xB020, c.position_track.keys.empty() ? Still(c.position) : c.position_track,
                               false));
        c_TDS_TRACK fov = c.fov;
        // Without a fov track the angle comes from the lens as 2400 / lens, so 35 gives about 68.6
        // degrees. A lens of 50 is a special case, 46 where the formula would give 48. The lens
        // must not be zero.
        if (fov.keys.empty())
            fov.keys.push_back(c_TDS_KEY{0, {c.lens == 50 ? 46.0f : 15.0f / c.lens * 160.0f, 0, 0, 0}});
        node.Add(TdsTrackChunk(0xB023, fov, false));
        c_TDS_TRACK roll = c.roll;
        if (roll.keys.empty())
            roll.keys.push_back(c_TDS_KEY{0, {c.bank, 0, 0, 0}});
        node.Add(TdsTrackChunk(0xB024, roll, false));
        kf.Add(std::move(node));
        // The target is a node of its own with the camera's name; the node kind tells the two
        // apart.
        c_TDS_CHUNK target = NodeHeader(0xB004, id++, c.name, 0, -1);
        target.Add(
            TdsTrackChunk(0xB020, c.target_track.keys.empty() ? Still(c.target) : c.target_track, false));
        kf.Add(std::move(target));
    }
    for (const c_TDS_LIGHT& l : s.lights)
    {
        c_TDS_CHUNK node = NodeHeader(l.spot ? 0xB007 : 0xB005, id++, l.name, 0, -1);
        node.Add(TdsTrackChunk(0xB020, l.position_track.keys.empty() ? Still(l.position) : l.position_track,
                               false));
        node.Add(
            TdsTrackChunk(0xB025, l.colour_track.keys.empty() ? Still(l.colour) : l.colour_track, false));
        kf.Add(std::move(node));
    }
    return kf;
}

c_TDS_CHUNK TdsMainChunk(const c_TDS_SCENE& s)
{
    c_TDS_CHUNK main(0x4D4D);
    main.Add(std::move(c_TDS_CHUNK(0x0002).U32(3)));
    main.Add(TdsEditorChunk(s));
    main.Add(TdsKeyframerChunk(s));
    return main;
}

std::vector<uint8_t> TdsWrite(const c_TDS_SCENE& s)
{
    return TdsMainChunk(s).Bytes();
}

// ---- shapes ----
namespace
{
// Appends four new vertices, given in order round the edge, and splits them into triangles a, b, c
// and a, c, d. Vertices are not shared between quads, so each quad can have its own mapping
// corners. `base` is 16-bit, which limits how many quads one mesh can take.
void Quad(c_TDS_MESH& m, c_TDS_V3 a, c_TDS_V3 b, c_TDS_V3 c, c_TDS_V3 d)
{
    uint16_t base = (uint16_t)m.vertices.size();
    for (c_TDS_V3 v : {a, b, c, d})
        m.vertices.push_back(v);
    m.mapping.push_back({0, 0});
    m.mapping.push_back({1, 0});
    m.mapping.push_back({1, 1});
    m.mapping.push_back({0, 1});
    m.faces.push_back({base, (uint16_t)(base + 1), (uint16_t)(base + 2)});
    m.faces.push_back({base, (uint16_t)(base + 2), (uint16_t)(base + 3)});
}
constexpr float TWO_PI = 6.28318530718f;

// The point at angle `a` (radians) on the circle of radius `r` round the y axis, at height `y`.
c_TDS_V3 OnCircle(float r, float a, float y)
{
    return {r * std::cos(a), y, r * std::sin(a)};
}
} // namespace

// Takes full edge lengths and halves them. Each side is listed counterclockwise as seen from
// outside in y-up coordinates, so a change to the corner order turns that side's normal inward.
// The result has 24 vertices and 12 triangles.
c_TDS_MESH TdsBox(const std::string& name, float sx, float sy, float sz)
{
    c_TDS_MESH m;
    m.name = name;
    float x = sx / 2, y = sy / 2, z = sz / 2;
    Quad(m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z});
    Quad(m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z});
    Quad(m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z});
    Quad(m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z});
    Quad(m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z});
    Quad(m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z});
    return m;
}

// Each side adds one wall quad and one triangle of the top cap, 7 vertices and 3 faces, so 8 sides
// give 56 and 24. The bottom stays open.
c_TDS_MESH TdsCylinder(const std::string& name, float r, float h, int sides)
{
    c_TDS_MESH m;
    m.name = name;
    for (int i = 0; i < sides; ++i)
    {
        // Both angles come from the index rather than a running sum, so rounding does not build up
        // and the last side ends at a full turn, where the first began.
        float a0 = TWO_PI * i / sides, a1 = TWO_PI * (i + 1) / sides;
        const c_TDS_V3 top0 = OnCircle(r, a0, h / 2), top1 = OnCircle(r, a1, h / 2);
        Quad(m, OnCircle(r, a0, -h / 2), OnCircle(r, a1, -h / 2), top1, top0);
        uint16_t base = (uint16_t)m.vertices.size();
        m.vertices.push_back({0, h / 2, 0});
        m.vertices.push_back(top0);
        m.vertices.push_back(top1);
        // The cap has its own vertices so that it can map a disc out of the texture, centred at
        // (0.5, 0.5), instead of the wall's corners.
        m.mapping.push_back({0.5f, 0.5f});
        m.mapping.push_back({0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
        m.mapping.push_back({0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
        m.faces.push_back({base, (uint16_t)(base + 2), (uint16_t)(base + 1)});
    }
    return m;
}

c_TDS_MESH TdsRing(const std::string& name, float inner, float outer, int sides)
{
    c_TDS_MESH m;
    m.name = name;
    for (int i = 0; i < sides; ++i)
    {
        float a0 = TWO_PI * i / sides, a1 = TWO_PI * (i + 1) / sides;
        Quad(m, OnCircle(inner, a0, 0), OnCircle(outer, a0, 0), OnCircle(outer, a1, 0),
             OnCircle(inner, a1, 0));
    }
    return m;
}

// Each cell is a separate quad with the full 0..1 mapping, so a texture repeats once per cell.
// Size 10 with 5 cells starts at -5 and steps by 2. The 16-bit vertex count allows up to 127 cells
// a side (64516 vertices).
c_TDS_MESH TdsGrid(const std::string& name, float size, int cells)
{
    c_TDS_MESH m;
    m.name = name;
    float step = size / cells, o = -size / 2;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
        {
            float x0 = o + i * step, z0 = o + j * step;
            Quad(m, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0}, {x0, 0, z0});
        }
    return m;
}

c_TDS_MESH TdsSphere(const std::string& name, float r, int rings, int sides)
{
    c_TDS_MESH m;
    m.name = name;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j)
        {
            // The corner on ring `ri` (0 at the top pole, `rings` at the bottom) and side `sj`. On
            // a pole the radius shrinks to zero, so two corners of those quads meet and one of
            // their triangles has practically no area.
            auto p = [&](int ri, int sj)
            {
                float t = 3.14159265f * ri / rings, a = TWO_PI * sj / sides;
                return c_TDS_V3{r * std::sin(t) * std::cos(a), r * std::cos(t),
                                r * std::sin(t) * std::sin(a)};
            };
            Quad(m, p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j));
            // Spherical mapping: u around, v from the top pole to the bottom one.
            float u0 = (float)j / sides, u1 = (float)(j + 1) / sides, v0 = (float)i / rings,
                  v1 = (float)(i + 1) / rings;
            // Replaces the four pairs Quad has just appended, in the same corner order. As quads
            // share no vertices, the last side can end at u = 1 while the first starts at 0, and
            // the texture does not run backwards across the seam.
            auto uv = m.mapping.end() - 4;
            uv[0] = {u0, v0};
            uv[1] = {u1, v0};
            uv[2] = {u1, v1};
            uv[3] = {u0, v1};
        }
    return m;
}
