// The 3DS reader's chunk walker and its object pass: meshes (vertices, faces, material groups,
// mapping, local axes), lights, cameras and materials with their colours, percentages and maps.
// Every index in a face, material group or mapping chunk is checked against its table.
#include "kestra_3ds_walk.h"

#include "hubrik.h"
#include "kestra_3ds_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <type_traits>

namespace
{
// Loads a 3DS file into memory, walks its nested chunks by table and turns them into scene
// objects, then passes the same bytes to the keyframer. The handlers share the reader's state: a
// chunk's handler runs before its children, so an object is added and made current first, and the
// chunks inside it fill it in. Vertex and mapping chunks are only noted as pointers into the bytes
// and built later, so the bytes must outlive the parse. An error in the object pass empties the
// scene; one in the keyframer pass leaves the objects in place.
constexpr int MAX_DEPTH = 64; // chunks nest no deeper in any file a modeller writes

// This is 1/255: byte 255 becomes 1 and byte 51 becomes 0.2.
constexpr float BYTE_COLOUR = 0.00392156862745098f;

// The current object as a T, or null if there is none or it is of another kind. The cast is
// unchecked, so `kind` must be the one that belongs to T.
template <class T> T* Current(c_READER_3DS& r, int kind)
{
    return r.current && r.current->kind == kind ? static_cast<T*>(r.current) : nullptr;
}

// A new object named `name` with the next id; it becomes the current object. NULL when the scene
// is full.
template <class T> T* Add(c_READER_3DS& r, const char* name)
{
    auto obj = std::make_unique<T>();
    obj->name = name;
    obj->id = r.idCounter++;
    // The scene takes ownership; the raw pointer serves the handlers that fill the object in.
    T* raw = static_cast<T*>(r.scene->AddObject(std::move(obj)));
    if (!raw)
        return nullptr;
    // A plan is begun with each mesh, and r.vertices works on the newest plan. Hence, while a mesh
    // is current, its vertex chunks land in its own plan.
    if constexpr (std::is_same_v<T, Mesh3ds>)
        r.vertices.Begin(*raw);
    r.current = raw;
    // The new object has no faces yet, so its first vertex list may have any length.
    r.facesUse = 0;
    return raw;
}

// Both colour formats end here. The container decides the field, and a colour in a container not
// named below is dropped; if one container holds two colours, the later wins.
void StoreColour(c_READER_3DS& r, c_VEC3 c)
{
    if (Light3ds* l = Current<Light3ds>(r, OBJ_LIGHT); l && r.container == 0x4600)
        l->colour = c;
    Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL);
    if (!m)
        return;
    switch (r.container)
    {
    case 0xA010:
        m->ambient = c;
        break;
    case 0xA020:
        m->diffuse = c;
        break;
    case 0xA030:
        m->specular = c;
        break;
    default:
        break;
    }
}

int ColourF(c_READER_3DS& r)
{
    c_VEC3 c;
    if (!r.F32(c.x) || !r.F32(c.y) || !r.F32(c.z))
        return S3DS_CORRUPTED;
    StoreColour(r, c);
    return 0;
}

int ColourB(c_READER_3DS& r)
{
    // Written as a subtraction so that nothing can overflow; it relies on r.pos not being past
    // r.limit.
    if (3 > r.limit - r.pos)
        return S3DS_CORRUPTED;
    const uint8_t* p = r.data + r.pos;
    r.pos += 3;
    StoreColour(r, c_VEC3{p[0] * BYTE_COLOUR, p[1] * BYTE_COLOUR, p[2] * BYTE_COLOUR});
    return 0;
}

// The value is read before the current object is looked at, so a truncated chunk fails even where
// the percentage would be ignored.
int Percent(c_READER_3DS& r)
{
    uint16_t v;
    if (!r.U16(v))
        return S3DS_CORRUPTED;
    Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL);
    if (!m)
        return 0;
    // The file stores whole percent: 50 becomes 0.5.
    float f = v * 0.01f;
    switch (r.container)
    {
    case 0xA040:
        m->shininess = f;
        break;
    case 0xA041:
        m->shininessStrength = f;
        break;
    case 0xA050:
        m->transparency = f;
        break;
    case 0xA052:
        m->transparencyFalloff = f;
        break;
    case 0xA053:
        m->reflectionBlur = f;
        break;
    case 0xA084:
        m->selfIllumination = f;
        break;
    default:
        break;
    }
    return 0;
}

// Only leaves the name in r.name; the mesh, light or camera chunk inside makes the object and
// takes the name from there.
int NamedObject(c_READER_3DS& r)
{
    return r.String() ? 0 : S3DS_CORRUPTED;
}

// The mesh must exist before its child chunks are walked, since they look for it as the current
// object.
int TriMesh(c_READER_3DS& r)
{
    Mesh3ds* m = Add<Mesh3ds>(r, r.name);
    if (!m)
        return S3DS_NO_MEMORY;
    // Identity placement: a mesh that no keyframer node animates stays where the file put it.
    m->scale = c_VEC3{1, 1, 1};
    return 0;
}

int Vertices(c_READER_3DS& r)
{
    Mesh3ds* m = Current<Mesh3ds>(r, OBJ_MESH);
    uint16_t count;
    if (!m || !r.U16(count))
        return S3DS_CORRUPTED;
    // The count is widened before the multiplication, and the bytes are claimed in one piece: 12
    // for the three floats of a vertex.
    const uint8_t* at = r.Take((size_t)count * 12);
    if (!at)
        return S3DS_CORRUPTED;
    // A later vertex list replaces the first: the faces already read must still find theirs.
    if (r.facesUse > count)
        return S3DS_CORRUPTED;
    // This keeps a pointer and copies nothing. It also discards the axes and mappings noted for an
    // earlier list.
    r.vertices.Vertices(at, count);
    return 0;
}

int Faces(c_READER_3DS& r)
{
    Mesh3ds* m = Current<Mesh3ds>(r, OBJ_MESH);
    uint16_t count;
    if (!m || !r.U16(count))
        return S3DS_CORRUPTED;
    const uint8_t* at = r.Take((size_t)count * 8);
    if (!at)
        return S3DS_CORRUPTED;
    std::vector<Face3ds>& faces = m->faces;
    faces.clear();
    faces.reserve(count);
    // The old faces are gone, so their demand on the vertex count goes too.
    r.facesUse = 0;
    const size_t vertexCount = r.vertices.VertexCount();
    uint16_t highest = 0;
    for (uint16_t i = 0; i < count; ++i, at += 8)
    {
        const uint16_t a = U16At(at), b = U16At(at + 2), c = U16At(at + 4), flags = U16At(at + 6);
        const uint16_t top = std::max({a, b, c});
        // Testing the largest of the three indices covers them all; with 8 vertices, 7 passes and
        // 8 is refused.
        if (top >= vertexCount)
            return S3DS_CORRUPTED;
        highest = std::max(highest, top);
        Face3ds& f = faces.emplace_back();
        f.a = a;
        f.b = b;
        f.c = c;
        // Bits 3 and 4 of the file's word are the u and v wrap flags 1 and 2.
        f.flags = (uint8_t)((flags >> 3) & 3);
    }
    // The smallest vertex count these faces can live with: a highest index of 7 needs 8. An empty
    // list needs none and leaves 0.
    if (count > 0)
        r.facesUse = highest + 1u;
    return 0;
}

// Gives the listed faces a material. Both the faces and the named material must have been read
// before this chunk.
int MaterialGroup(c_READER_3DS& r)
{
    Mesh3ds* m = Current<Mesh3ds>(r, OBJ_MESH);
    uint16_t count;
    const uint8_t* list = nullptr;
    if (!m || !r.String() || !r.U16(count) || !(list = r.Take((size_t)count * 2)))
        return S3DS_CORRUPTED;
    auto* mat = static_cast<Material3ds*>(r.scene->FindByName(r.name, OBJ_MATERIAL));
    if (!mat)
        return S3DS_NOT_FOUND;
    Face3ds* const faces = m->faces.data();
    const size_t faceCount = m->faces.size();
    const int id = mat->id;
    for (uint16_t i = 0; i < count; ++i, list += 2)
    {
        const uint16_t face = U16At(list);
        if (face >= faceCount)
            return S3DS_CORRUPTED;
        // A face listed in several groups keeps the material of the last one.
        faces[face].material = mat;
        faces[face].materialId = id;
    }
    return 0;
}

int Mapping(c_READER_3DS& r)
{
    Mesh3ds* m = Current<Mesh3ds>(r, OBJ_MESH);
    uint16_t count;
    // A mapping may be shorter than the vertex list but not longer, so the vertices have to come
    // first.
    if (!m || !r.U16(count) || count > r.vertices.VertexCount())
        return S3DS_CORRUPTED;
    const uint8_t* at = r.Take((size_t)count * 8);
    if (!at)
        return S3DS_CORRUPTED;
    r.vertices.Mapping(at, count);
    return 0;
}

// Notes a set of axes for the vertex build, which applies the sets in the order they were read.
int LocalAxes(c_READER_3DS& r)
{
    Mesh3ds* m = Current<Mesh3ds>(r, OBJ_MESH);
    float a[3][3];
    c_VEC3 origin;
    // Each set moves every vertex again, so a mesh of many sets costs sets x vertices: a file
    // holds one, and a few are read as written.
    if (!m || r.vertices.AxesFull())
        return S3DS_CORRUPTED;
    for (auto& row : a)
        for (float& e : row)
            if (!r.F32(e))
                return S3DS_CORRUPTED;
    if (!r.Vec(origin))
        return S3DS_CORRUPTED;
    // The second and third components change places within each row, and so do the second and
    // third rows.
    c_VEC3 axis[3] = {{a[0][0], a[0][2], a[0][1]}, {a[2][0], a[2][2], a[2][1]}, {a[1][0], a[1][2], a[1][1]}};
    // The build divides by each axis's dot product with itself, so a zero axis must not get
    // through. One is enough to replace all three.
    for (c_VEC3 ax : axis)
        if (VecDot(ax, ax) == 0) // a zero axis makes the axes the identity
        {
            axis[0] = {1, 0, 0};
            axis[1] = {0, 1, 0};
            axis[2] = {0, 0, 1};
        }
    r.vertices.Axes(axis, origin);
    return 0;
}

int Light(c_READER_3DS& r)
{
    c_VEC3 p;
    if (!r.Vec(p))
        return S3DS_CORRUPTED;
    // Added only once the position has been read, so a truncated chunk leaves no light behind.
    Light3ds* l = Add<Light3ds>(r, r.name);
    if (!l)
        return S3DS_NO_MEMORY;
    l->position = p;
    return 0;
}

// Turns the current light into a spotlight; it does not add an object, so it fails without a light
// before it.
int Spotlight(c_READER_3DS& r)
{
    Light3ds* l = Current<Light3ds>(r, OBJ_LIGHT);
    c_VEC3 target;
    float hot, fall;
    if (!l || !r.Vec(target) || !r.F32(hot) || !r.F32(fall))
        return S3DS_CORRUPTED;
    l->type = 2;
    l->target = target;
    l->hotspot = hot;
    l->falloff = fall;
    l->roll = 0;
    return 0;
}

int Camera(c_READER_3DS& r)
{
    c_VEC3 p, t;
    float bank, lens;
    if (!r.Vec(p) || !r.Vec(t) || !r.F32(bank) || !r.F32(lens))
        return S3DS_CORRUPTED;
    // A camera has no child chunks here: all it needs is read above, before the object is added.
    Camera3ds* c = Add<Camera3ds>(r, r.name);
    if (!c)
        return S3DS_NO_MEMORY;
    c->position = p;
    c->target = t;
    c->roll = bank;
    c->fov = LensToFov(lens);
    return 0;
}

int Material(c_READER_3DS& r)
{
    // The name comes in a later chunk, so the material starts with an empty one.
    return Add<Material3ds>(r, "") ? 0 : S3DS_NO_MEMORY;
}

int MaterialName(c_READER_3DS& r)
{
    Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL);
    if (!m || !r.String())
        return S3DS_CORRUPTED;
    // Renamed through the scene, not by setting the field. Material groups find the material by
    // this name.
    r.scene->RenameObject(m, r.name);
    return 0;
}

// The map that the enclosing chunk stands for, or null outside a material or in another container.
// Callers read their value first and then drop it on null.
TextureMap3ds* Map(c_READER_3DS& r)
{
    Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL);
    if (!m)
        return nullptr;
    switch (r.container)
    {
    case 0xA200:
        return &m->texture;
    case 0xA230:
        return &m->bump;
    case 0xA220:
        return &m->reflection;
    default:
        return nullptr;
    }
}

int MapName(c_READER_3DS& r)
{
    if (!r.String())
        return S3DS_CORRUPTED;
    if (TextureMap3ds* map = Map(r))
        map->file = r.name;
    return 0;
}

int MapTiling(c_READER_3DS& r)
{
    uint16_t v;
    if (!r.U16(v))
        return S3DS_CORRUPTED;
    if (TextureMap3ds* map = Map(r))
        map->tiling = v;
    return 0;
}

// One handler for all the float fields of a map; the table entry picks the member through the
// template argument.
template <float TextureMap3ds::*Field> int MapFloat(c_READER_3DS& r)
{
    float v;
    if (!r.F32(v))
        return S3DS_CORRUPTED;
    if (TextureMap3ds* map = Map(r))
        map->*Field = v;
    return 0;
}

// The chunk's presence is the whole message: nothing is read from it, and flags are only ever
// added.
template <uint8_t Flag> int MaterialFlag(c_READER_3DS& r)
{
    if (Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL))
        m->flags |= Flag;
    return 0;
}

int Shading(c_READER_3DS& r)
{
    uint16_t v;
    if (!r.U16(v))
        return S3DS_CORRUPTED;
    if (Material3ds* m = Current<Material3ds>(r, OBJ_MATERIAL))
        m->shading = v;
    return 0;
}

// Entries with children are entered after their handler has run. Those with neither a handler nor
// children are stepped over, as are ids not listed, among them the keyframer section that the next
// pass reads.
const c_CHUNK_ENTRY OBJECT_TABLE[] = {
    {0x0010, false, ColourF},
    {0x0011, false, ColourB},
    {0x0030, false, Percent},
    {0xC23D, true, nullptr},
    {0x3DAA, true, nullptr},
    {0x4D4D, true, nullptr},
    {0x3D3D, true, nullptr},
    {0x1200, true, nullptr},
    {0x2100, true, nullptr},
    {0x4000, true, NamedObject},
    {0x4100, true, TriMesh},
    {0x4110, false, Vertices},
    {0x4111, false, nullptr},
    {0x4120, true, Faces},
    {0x4165, false, nullptr},
    {0x4130, false, MaterialGroup},
    {0x4140, false, Mapping},
    {0x4170, false, nullptr},
    {0x4150, false, nullptr},
    {0x4160, false, LocalAxes},
    {0x4600, true, Light},
    {0x4610, false, Spotlight},
    {0x4700, false, Camera},
    {0x4F00, true, nullptr},
    {0x7001, false, nullptr},
    {0xAFFF, true, Material},
    {0xA000, false, MaterialName},
    {0xA010, true, nullptr},
    {0xA020, true, nullptr},
    {0xA030, true, nullptr},
    {0xA200, true, nullptr},
    {0xA230, true, nullptr},
    {0xA220, true, nullptr},
    {0xA300, false, MapName},
    {0xA351, false, MapTiling},
    {0xA354, false, MapFloat<&TextureMap3ds::uScale>},
    {0xA356, false, MapFloat<&TextureMap3ds::vScale>},
    {0xA358, false, MapFloat<&TextureMap3ds::uOffset>},
    {0xA35A, false, MapFloat<&TextureMap3ds::vOffset>},
    {0xA35C, false, MapFloat<&TextureMap3ds::rotation>},
    {0xA040, true, nullptr},
    {0xA041, true, nullptr},
    {0xA050, true, nullptr},
    {0xA052, true, nullptr},
    {0xA053, true, nullptr},
    {0xA084, true, nullptr},
    {0xA081, false, MaterialFlag<1>},
    {0xA083, false, MaterialFlag<8>},
    {0xA085, false, MaterialFlag<4>},
    {0xA08C, false, MaterialFlag<2>},
    {0xA100, false, Shading},
};

// The whole of an open file into a buffer nothing clears first: one read of its length (and one
// more byte, to see the end), then more while it still gives bytes (it grew meanwhile).
int ReadWholeFile(FILE* f, std::unique_ptr<uint8_t[]>& bytes, size_t& size)
{
    struct stat info;
    // A file of 1000 bytes gets a buffer of 1001 and is done in one read. If the length is unknown
    // or zero, the buffer starts at 1 byte and grows by doubling.
    size_t capacity = (fstat(fileno(f), &info) == 0 && info.st_size > 0 ? (size_t)info.st_size : 0) + 1;
    size = 0;
    for (;;)
    {
        std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[capacity]);
        if (!larger)
            return S3DS_NO_MEMORY;
        if (size > 0)
            std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        size += std::fread(bytes.get() + size, 1, capacity - size, f);
        // A short read means the end or an error, and ferror tells which. A full buffer proves
        // neither, so the loop goes on.
        if (size < capacity)
            return std::ferror(f) ? S3DS_CORRUPTED : 0;
        capacity *= 2;
    }
}
} // namespace

uint8_t sceneFlags = SCENE_HIERARCHY | SCENE_MORPH | SCENE_TRANSFORM; // 0x0D

// Walks the chunks between r.pos and `end`, calling itself for those with children. Each chunk
// opens with a 2-byte id and a 4-byte length that counts these 6 bytes too.
int ChunkWalk(c_READER_3DS& r, size_t end, uint16_t parent, const c_CHUNK_ENTRY* table, size_t count)
{
    // Set once, on entry: handlers see the id of the chunk list entered last.
    r.container = parent;
    if (++r.depth > MAX_DEPTH)
        return S3DS_CORRUPTED;
    while (r.pos < end)
    {
        if (end - r.pos < 6)
            return S3DS_CORRUPTED;
        size_t start = r.pos;
        // The previous chunk left its own, smaller limit behind, so the parent's must be put back
        // before the header is read.
        r.limit = end;
        uint16_t id = 0;
        uint32_t length = 0;
        // These two reads need no check: the 6 bytes were found to be there above.
        r.U16(id);
        r.U32(length);
        // A length under 6 would stop the walk from moving on, and one past the parent's end would
        // let a child read outside it. From 100 to 130, a length of 30 passes and 31 is refused.
        if (length < 6 || length > end - start)
            return S3DS_CORRUPTED;
        size_t chunkEnd = start + length;
        const c_CHUNK_ENTRY* entry = nullptr;
        for (size_t i = 0; i < count && !entry; ++i)
            if (table[i].id == id)
                entry = &table[i];
        if (entry)
        {
            // Handlers are held to their own chunk, whatever count they find in it.
            r.limit = chunkEnd;
            if (entry->handler)
                if (int err = entry->handler(r))
                    return err;
            // The children start where the handler stopped reading, so a handler of such a chunk
            // must use up its own fields exactly.
            if (entry->children)
                if (int err = ChunkWalk(r, chunkEnd, id, table, count))
                    return err;
            // Set after the children, and only for ids in the table; NodeHeader uses it to see
            // whether an id chunk came just before.
            r.lastChunk = id;
        }
        // Moves to the next chunk by its length, whatever the handler left unread.
        r.pos = chunkEnd;
    }
    --r.depth;
    return 0;
}

int ChunkWalkFile(c_READER_3DS& r, const c_CHUNK_ENTRY* table, size_t count)
{
    // This check has to come first, as the next one reads byte 28.
    if (r.size < 29)
        return S3DS_CORRUPTED;
    if (r.data[28] < 2)
        return S3DS_BAD_VERSION;
    r.pos = 0;
    r.depth = 0;
    return ChunkWalk(r, r.size, 0, table, count);
}

// The code is the index into the table, so the order of the texts is fixed. Zero, negative and too
// large codes get the internal error text.
const char* Scene3dsErrorText(int code)
{
    static const char* const texts[] = {"",
                                        "Scene System: Not enough memory",
                                        "Scene System: File not found",
                                        "Scene System: Corrupted file",
                                        "Scene System: Unsupported version",
                                        "Scene System: Unsupported format",
                                        "Scene System: Invalid frame number",
                                        "Scene System: Invalid object name",
                                        "Scene System: No frames in keyframer",
                                        "Scene System: Scene not loaded",
                                        "Scene System: Null pointer assignment",
                                        "Scene System: Invalid parameter",
                                        "Scene System: Less than 2 keys in spline",
                                        "Scene System: Cannot inverse singular matrix",
                                        "Scene System: Bad object id",
                                        "Scene System: Object already exist"};
    if (code > 0 && code < (int)(sizeof texts / sizeof texts[0]))
        return texts[code];
    return "Scene System: Internal error";
}

// Replaces whatever the scene held. The reader here owns the vertex plans, and the keyframer pass
// finishes them before it returns, apart from a scene without objects, which has none.
int Scene3dsParse(const uint8_t* bytes, size_t size, Scene3ds& scene)
{
    scene = Scene3ds{};
    c_READER_3DS r(bytes, size, &scene);
    int err = ChunkWalkFile(r, OBJECT_TABLE, sizeof OBJECT_TABLE / sizeof OBJECT_TABLE[0]);
    if (err)
    {
        scene = Scene3ds{};
        return err;
    }
    if (sceneFlags & SCENE_NORMALS)
    {
        // Normals need real vertices, so the plans are built early here; the keyframer then
        // subtracts pivots from the finished vertices instead.
        r.vertices.BuildAll();
        for (auto& obj : scene.objects)
            if (obj->kind == OBJ_MESH)
                SceneNormals(static_cast<Mesh3ds&>(*obj));
    }
    return Scene3dsReadKeyframer(bytes, size, scene, r.vertices);
}

int Scene3dsLoad(const char* file, Scene3ds& scene)
{
    // Cleared before the file is opened, so a missing file leaves an empty scene and not the old
    // one.
    scene = Scene3ds{};
    FILE* f = zvOpenFile(file, "rb");
    if (!f)
        return S3DS_FILE_NOT_FOUND;
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    const int err = ReadWholeFile(f, bytes, size);
    std::fclose(f);
    // The buffer lives until this returns, which is as long as the parse needs it.
    return err ? err : Scene3dsParse(bytes.get(), size, scene);
}
