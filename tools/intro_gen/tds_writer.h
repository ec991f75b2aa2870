// A 3DS file writer: a chunk builder (u16 id, u32 length of the whole chunk, data, children) and a
// scene description written as one 3DS file with its editor data (materials, meshes, cameras,
// lights) and its keyframer (segment, nodes with hierarchy and tracks). Coordinates are given
// with y up; the file stores them with the second and third exchanged, as 3D Studio does.
// Deterministic: the same description gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct c_TDS_CHUNK
{
    uint16_t id = 0;
    std::vector<uint8_t> data;         // written right after the header
    std::vector<c_TDS_CHUNK> children; // written after the data

    explicit c_TDS_CHUNK(uint16_t chunkId) : id(chunkId) {}
    c_TDS_CHUNK& U8(uint8_t v);
    c_TDS_CHUNK& U16(uint16_t v);
    c_TDS_CHUNK& U32(uint32_t v);
    c_TDS_CHUNK& F32(float v);
    c_TDS_CHUNK& Vec(float x, float y, float z); // y up: stored as x, z, y
    c_TDS_CHUNK& Str(const std::string& s);      // terminated
    c_TDS_CHUNK& Add(c_TDS_CHUNK child);
    std::vector<uint8_t> Bytes() const;
};

struct c_TDS_V3
{
    float x = 0, y = 0, z = 0;
};

// One key: a frame, a value (position, scale, colour: x, y, z; rotation: angle in radians, then
// the axis; fov, roll: the first) and the spline values written when not zero.
struct c_TDS_KEY
{
    uint32_t frame = 0;
    std::array<float, 4> value{};
    float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
};

struct c_TDS_TRACK
{
    uint16_t flags = 0; // 0 single, 2 repeat, 3 loop
    std::vector<c_TDS_KEY> keys;
};

struct c_TDS_MATERIAL
{
    std::string name;
    std::string texture; // map file name, "" for none
    c_TDS_V3 diffuse{1, 1, 1};
    float transparency = 0; // 0..1
    bool additive = false, wireframe = false;
};

struct c_TDS_MESH
{
    std::string name;
    std::vector<c_TDS_V3> vertices;
    std::vector<std::array<float, 2>> mapping; // u, v per vertex (may be empty)
    std::vector<std::array<uint16_t, 3>> faces;
    std::string material; // "" for no material group
    int parent = -1;      // index of the parent mesh in the scene, -1 for none
    bool hidden = false;  // the keyframer's hidden flag
    c_TDS_V3 pivot;
    c_TDS_TRACK position, rotation, scale, morph, hide;
    std::vector<std::string> morphTargets; // object names of the morph track's keys
};

struct c_TDS_CAMERA
{
    std::string name;
    c_TDS_V3 position, target;
    float lens = 50, bank = 0;
    c_TDS_TRACK position_track, target_track, fov, roll;
};

struct c_TDS_LIGHT
{
    std::string name;
    c_TDS_V3 position, colour{1, 1, 1};
    bool spot = false;
    c_TDS_V3 target;
    c_TDS_TRACK position_track, colour_track;
};

struct c_TDS_SCENE
{
    uint32_t startFrame = 0, endFrame = 100;
    std::vector<c_TDS_MATERIAL> materials;
    std::vector<c_TDS_MESH> meshes;
    std::vector<c_TDS_CAMERA> cameras;
    std::vector<c_TDS_LIGHT> lights;
};

// The chunks of each part, for tests that build files of their own or break one chunk.
c_TDS_CHUNK TdsMaterialChunk(const c_TDS_MATERIAL& m);
c_TDS_CHUNK TdsMeshChunk(const c_TDS_MESH& m);
c_TDS_CHUNK TdsTrackChunk(uint16_t id, const c_TDS_TRACK& t, bool rotation);
c_TDS_CHUNK TdsEditorChunk(const c_TDS_SCENE& s);
c_TDS_CHUNK TdsKeyframerChunk(const c_TDS_SCENE& s);
// The whole file: 0x4D4D with the version chunk, the editor data (mesh version 3 at byte 28) and
// the keyframer.
std::vector<uint8_t> TdsWrite(const c_TDS_SCENE& s);
c_TDS_CHUNK TdsMainChunk(const c_TDS_SCENE& s);

// Shapes (y up, centred on the origin unless said otherwise), with box mapping.
c_TDS_MESH TdsBox(const std::string& name, float sx, float sy, float sz);
c_TDS_MESH TdsCylinder(const std::string& name, float radius, float height, int sides);
c_TDS_MESH TdsRing(const std::string& name, float inner, float outer, int sides); // flat, in the xz plane
c_TDS_MESH TdsGrid(const std::string& name, float size, int cells);               // flat ground, xz plane
c_TDS_MESH TdsSphere(const std::string& name, float radius, int rings, int sides);
