/*
 * Turns plain scene records into calls on a c_SCRIPT_WRITER. SceneBytes writes the frame range and
 * hands the root to WriteObject, which recurses through the children and calls each object's
 * callback for the keys of its kind; such a callback can use the track, geometry and skin writers
 * here. The only shared state is the writer's current block, so a function that enters a block
 * must leave it before returning, or later keys land in the wrong place. IndexedBox and BoxSubmesh
 * build sample meshes and write nothing themselves.
 */
#include "tools/scene_gen/scene_writer.h"

#include <cmath>
#include <cstring>

namespace
{
// TOKEN_LIST and TOKEN_BONES share one number. The enclosing block tells them apart: a geometry
// block for the submesh list, a modifier block for the bones.
enum
{
    TOKEN_TYPE = 0x0FFFFFFF,
    TOKEN_CONTROLLER = 0x0FFFFFFE,
    TOKEN_POSITION = 0x0FFFFF0F,
    TOKEN_ROTATION = 0x0FFFFF0E,
    TOKEN_SCALE = 0x0FFFFF0D,
    TOKEN_SCALE_AXIS = 0x0FFFFF0C,
    TOKEN_LIST = 0x0AFFFFF1,
    TOKEN_BONES = 0x0AFFFFF1,
    TOKEN_WEIGHTS = 0x0AFFFFF2
};

// Appends the floats as they lie in memory, so key tables take the byte order of the machine,
// unlike AddFloat, which fixes it.
void PutFloats(std::string& out, std::initializer_list<float> values)
{
    for (float f : values)
        out.append(reinterpret_cast<const char*>(&f), sizeof f);
}

// Leaves the track's block open so that the caller can add its key table; the caller must then
// call LeaveBlock.
void TrackHeader(c_SCRIPT_WRITER& w, int token, int type, int inter, size_t keys, int loop)
{
    w.EnterBlock(token);
    w.AddInt("SplineType", type);
    w.AddInt("InterType", inter);
    w.AddInt("NumOfKeys", (int)keys);
    if (loop)
        w.AddBool("LoopFlag", 1);
}

// Skips an empty table, so the missing key itself says that the submesh has no such data.
void AddTable(c_SCRIPT_WRITER& w, const char* key, const std::vector<c_VECTOR>& table)
{
    if (table.empty())
        return;
    w.AddData(key, table.data(), table.size() * sizeof(c_VECTOR));
}
} // namespace

// A 1D key is seven floats, with the eases in the fifth and sixth places and the value last. Two
// keys make a table of 56 bytes.
void WriteTrack1D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY1>& keys, int loop)
{
    TrackHeader(w, token, 1, inter, keys.size(), loop);
    std::string data;
    for (const s_GEN_KEY1& k : keys)
        PutFloats(data, {k.time, 0, 0, 0, k.easeTo, k.easeFrom, k.value});
    // A track without keys still gets its header with NumOfKeys 0, but no data key.
    if (!keys.empty())
        w.AddData("Keys1D", data.data(), data.size());
    w.LeaveBlock();
}

// A 3D key is ten floats, 40 bytes. The places that hold the eases in a 1D key are zero here,
// since s_GEN_KEY3 has none.
void WriteTrack3D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY3>& keys, int loop)
{
    TrackHeader(w, token, 3, inter, keys.size(), loop);
    std::string data;
    for (const s_GEN_KEY3& k : keys)
        PutFloats(data, {k.time, 0, 0, 0, 0, 0, k.value.x, k.value.y, k.value.z, k.value.w});
    if (!keys.empty())
        w.AddData("Keys3D", data.data(), data.size());
    w.LeaveBlock();
}

// A 4D key is fourteen floats, 56 bytes. Both the axis with its angle and the quaternion are
// written whatever `inter` is, so the caller must fill the form that its interpolation uses.
void WriteTrack4D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY4>& keys, int loop)
{
    TrackHeader(w, token, 4, inter, keys.size(), loop);
    std::string data;
    for (const s_GEN_KEY4& k : keys)
        PutFloats(data,
                  {k.time, 0, 0, 0, 0, 0, k.ax, k.ay, k.az, k.angle, k.quat.x, k.quat.y, k.quat.z, k.quat.w});
    if (!keys.empty())
        w.AddData("Keys4D", data.data(), data.size());
    w.LeaveBlock();
}

// An empty track leaves out its whole block here, header included. All four tracks share the
// controller's one interpolation type and loop flag.
void WriteController(c_SCRIPT_WRITER& w, const s_GEN_CONTROLLER& c)
{
    w.EnterBlock(TOKEN_CONTROLLER);
    if (!c.position.empty())
        WriteTrack3D(w, TOKEN_POSITION, c.inter, c.position, c.loop);
    if (!c.rotation.empty())
        WriteTrack4D(w, TOKEN_ROTATION, c.inter, c.rotation, c.loop);
    if (!c.scale.empty())
        WriteTrack3D(w, TOKEN_SCALE, c.inter, c.scale, c.loop);
    if (!c.scaleAxis.empty())
        WriteTrack4D(w, TOKEN_SCALE_AXIS, c.inter, c.scaleAxis, c.loop);
    if (c.offsets)
    {
        w.AddVector("ObjOffPos", c.offPos);
        w.AddVector("ObjOffRot", c.offRot);
        w.AddVector("ObjOffSclVal", c.offScale);
        // The scale-axis offset is a fixed identity quaternion; s_GEN_CONTROLLER has no field for
        // it.
        w.AddVector("ObjOffSclQt", c_VECTOR(0, 0, 0, 1));
    }
    w.LeaveBlock();
}

// A submesh without vertexes is reduced to NumberOfVertexes 0: its material name and sub-material
// number are dropped too.
void WriteSubmesh(c_SCRIPT_WRITER& w, int token, const s_GEN_SUBMESH& s)
{
    w.EnterBlock(token);
    w.AddInt("NumberOfVertexes", (int)s.vertexes.size());
    if (!s.vertexes.empty())
    {
        w.AddBool("MeshIsOptimized", s.optimized ? 1 : 0);
        if (s.optimized)
        {
            // This is the length of the index list, three per triangle: the 12 triangles of
            // IndexedBox give 36.
            w.AddInt("NumberOfFaces", (int)s.faces.size());
            w.AddData("Faces", s.faces.data(), s.faces.size() * sizeof(unsigned));
        }
        AddTable(w, "Vertexes", s.vertexes);
        AddTable(w, "TexVertexes", s.mappings);
        AddTable(w, "ColVertexes", s.colours);
        AddTable(w, "Normals", s.normals);
        w.AddString("MaterialName", s.material);
        w.AddInt("SubMatID", s.subMatID);
    }
    w.LeaveBlock();
}

// Without `multi` only the first submesh is written, straight under `token`, and an empty vector
// makes at(0) throw. With `multi` an empty vector gives a list of zero, and each submesh's block
// token is its index.
void WriteGeometry(c_SCRIPT_WRITER& w, int token, const std::vector<s_GEN_SUBMESH>& submeshes, bool multi)
{
    if (!multi)
    {
        WriteSubmesh(w, token, submeshes.at(0));
        return;
    }
    w.EnterBlock(token);
    w.EnterBlock(TOKEN_LIST);
    w.AddInt("NumOfSubmeshes", (int)submeshes.size());
    for (size_t i = 0; i < submeshes.size(); ++i)
        WriteSubmesh(w, (int)i, submeshes[i]);
    w.LeaveBlock();
    w.LeaveBlock();
}

void WriteSkinModifier(c_SCRIPT_WRITER& w, int block, const s_GEN_SKIN& skin)
{
    const int bones = (int)skin.boneIDs.size();
    w.EnterBlock(block);
    w.AddInt("ModifierID", 1);
    w.EnterBlock(TOKEN_BONES);
    w.AddInt("NumOfBones", bones);
    w.AddMatrix("MeshRefMatrixWOOF", skin.meshRef);
    for (int k = 0; k < bones; ++k)
    {
        const std::string n = std::to_string(k);
        w.AddInt("BoneID_" + n, skin.boneIDs[(size_t)k]);
        w.AddInt("BoneProp_" + n, 0);
        // boneRefs may be shorter than boneIDs; the bones past its end get a default matrix.
        w.AddMatrix("BoneRefMatrixNOOOF_" + n,
                    (size_t)k < skin.boneRefs.size() ? skin.boneRefs[(size_t)k] : c_MATRIX());
        w.AddMatrix("BoneMatrix_" + n, c_MATRIX());
    }
    w.LeaveBlock();
    w.EnterBlock(TOKEN_WEIGHTS);
    w.AddInt("NumOfSubMeshes", (int)skin.weights.size());
    for (size_t s = 0; s < skin.weights.size(); ++s)
    {
        w.EnterBlock((int)s);
        // An explicit count wins. Otherwise it follows from one weight per bone for each vertex:
        // 72 weights with 2 bones give 36 vertexes. The test of `bones` avoids a division by zero.
        const int vertexes = s < skin.vertexCounts.size() ? skin.vertexCounts[s]
                                                          : (bones ? (int)skin.weights[s].size() / bones : 0);
        w.AddInt("NumOfMeshVerts", vertexes);
        if (!skin.weights[s].empty())
            w.AddData("WeightData", skin.weights[s].data(), skin.weights[s].size() * sizeof(float));
        w.LeaveBlock();
    }
    w.LeaveBlock();
    w.LeaveBlock();
}

namespace
{
// Corner signs of the four corners of each box face, counter-clockwise seen from outside.
struct s_FACE
{
    c_VECTOR normal, u, v;
};
// In every row u cross v equals the normal, for example y cross z is x in the first. Swapping u
// and v in a row would reverse that face's winding.
const s_FACE FACES[6] = {
    {c_VECTOR(1, 0, 0, 0), c_VECTOR(0, 1, 0, 0), c_VECTOR(0, 0, 1, 0)},
    {c_VECTOR(-1, 0, 0, 0), c_VECTOR(0, 0, 1, 0), c_VECTOR(0, 1, 0, 0)},
    {c_VECTOR(0, 1, 0, 0), c_VECTOR(0, 0, 1, 0), c_VECTOR(1, 0, 0, 0)},
    {c_VECTOR(0, -1, 0, 0), c_VECTOR(1, 0, 0, 0), c_VECTOR(0, 0, 1, 0)},
    {c_VECTOR(0, 0, 1, 0), c_VECTOR(1, 0, 0, 0), c_VECTOR(0, 1, 0, 0)},
    {c_VECTOR(0, 0, -1, 0), c_VECTOR(0, 1, 0, 0), c_VECTOR(1, 0, 0, 0)},
};

// Goes h along the normal, then h along u and v by their signs. With c at the origin, h 2, the
// first face and signs -1 and 1, the corner is (2, -2, 2). The w of c is ignored.
c_VECTOR Corner(c_VECTOR c, float h, const s_FACE& f, float su, float sv)
{
    return c_VECTOR(c.x + h * (f.normal.x + su * f.u.x + sv * f.v.x),
                    c.y + h * (f.normal.y + su * f.u.y + sv * f.v.y),
                    c.z + h * (f.normal.z + su * f.u.z + sv * f.v.z), 1.0f);
}
} // namespace

s_GEN_SUBMESH IndexedBox(c_VECTOR c, float h, const std::string& material)
{
    s_GEN_SUBMESH s;
    s.optimized = true;
    s.material = material;
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (const s_FACE& f : FACES)
    {
        // Indices count from the face's own first corner: the third face starts at 8 and gets 8,
        // 9, 10 and 8, 10, 11. Corners are not shared between faces, because each face needs its
        // own normal.
        const unsigned first = (unsigned)s.vertexes.size();
        for (int k = 0; k < 4; ++k)
        {
            s.vertexes.push_back(Corner(c, h, f, su[k], sv[k]));
            s.normals.push_back(f.normal);
            s.mappings.push_back(c_VECTOR((su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f, 0, 1));
        }
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u})
            s.faces.push_back(first + i);
    }
    return s;
}

// Expands the index list of IndexedBox, so 24 vertexes become 36 and both forms describe the same
// triangles in the same order.
s_GEN_SUBMESH BoxSubmesh(c_VECTOR c, float h, const std::string& material)
{
    const s_GEN_SUBMESH indexed = IndexedBox(c, h, material);
    s_GEN_SUBMESH s;
    s.material = material;
    for (unsigned i : indexed.faces)
    {
        s.vertexes.push_back(indexed.vertexes[i]);
        s.normals.push_back(indexed.normals[i]);
        s.mappings.push_back(indexed.mappings[i]);
    }
    return s;
}

// Writes into the block that is current, which the caller must have opened for this object alone.
// The callback in `keys` runs inside the type block and must leave every block it enters. Children
// follow in blocks numbered from 0.
void WriteObject(c_SCRIPT_WRITER& w, const s_GEN_OBJECT& o)
{
    w.AddInt("ObjectType", o.type);
    w.AddInt("UniqueID", o.id);
    w.AddString("Obj3DSName", o.name);
    w.EnterBlock(TOKEN_TYPE);
    if (o.hidden)
        w.AddBool("IsHiden", 1);
    if (o.controller)
        WriteController(w, *o.controller);
    if (o.keys)
        o.keys(w);
    w.LeaveBlock();
    w.AddInt("NumOfChildrens", (int)o.children.size());
    for (size_t i = 0; i < o.children.size(); ++i)
    {
        w.EnterBlock((int)i);
        WriteObject(w, o.children[i]);
        w.LeaveBlock();
    }
}

std::string SceneBytes(float firstFrame, float lastFrame, const s_GEN_OBJECT& root)
{
    c_SCRIPT_WRITER w;
    w.AddFloat("FirstFrame", firstFrame);
    w.AddFloat("LastFrame", lastFrame);
    WriteObject(w, root);
    return w.Binary();
}
