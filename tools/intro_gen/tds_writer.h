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

struct TdsChunk
{
    uint16_t id = 0;
    std::vector<uint8_t> data;      // written right after the header
    std::vector<TdsChunk> children; // written after the data

    explicit TdsChunk(uint16_t chunkId) : id(chunkId) {}
    TdsChunk& U8(uint8_t v);
    TdsChunk& U16(uint16_t v);
    TdsChunk& U32(uint32_t v);
    TdsChunk& F32(float v);
    TdsChunk& Vec(float x, float y, float z); // y up: stored as x, z, y
    TdsChunk& Str(const std::string& s);      // terminated
    TdsChunk& Add(TdsChunk child);
    std::vector<uint8_t> Bytes() const;
};

struct TdsV3
{
    float x = 0, y = 0, z = 0;
};

// One key: a frame, a value (position, scale, colour: x, y, z; rotation: angle in radians, then
// the axis; fov, roll: the first) and the spline values written when not zero.
struct TdsKey
{
    uint32_t frame = 0;
    std::array<float, 4> value{};
    float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
};

struct TdsTrack
{
    uint16_t flags = 0; // 0 single, 2 repeat, 3 loop
    std::vector<TdsKey> keys;
};

struct TdsMaterial
{
    std::string name;
    std::string texture; // map file name, "" for none
    TdsV3 diffuse{1, 1, 1};
    float transparency = 0; // 0..1
    bool additive = false, wireframe = false;
};

struct TdsMesh
{
    std::string name;
    std::vector<TdsV3> vertices;
    std::vector<std::array<float, 2>> mapping; // u, v per vertex (may be empty)
    std::vector<std::array<uint16_t, 3>> faces;
    std::string material; // "" for no material group
    int parent = -1;      // index of the parent mesh in the scene, -1 for none
    bool hidden = false;  // the keyframer's hidden flag
    TdsV3 pivot;
    TdsTrack position, rotation, scale, morph, hide;
    std::vector<std::string> morphTargets; // object names of the morph track's keys
};

struct TdsCamera
{
    std::string name;
    TdsV3 position, target;
    float lens = 50, bank = 0;
    TdsTrack position_track, target_track, fov, roll;
};

struct TdsLight
{
    std::string name;
    TdsV3 position, colour{1, 1, 1};
    bool spot = false;
    TdsV3 target;
    TdsTrack position_track, colour_track;
};

struct TdsScene
{
    uint32_t startFrame = 0, endFrame = 100;
    std::vector<TdsMaterial> materials;
    std::vector<TdsMesh> meshes;
    std::vector<TdsCamera> cameras;
    std::vector<TdsLight> lights;
};

// The chunks of each part, for tests that build files of their own or break one chunk.
TdsChunk TdsMaterialChunk(const TdsMaterial& m);
TdsChunk TdsMeshChunk(const TdsMesh& m);
TdsChunk TdsTrackChunk(uint16_t id, const TdsTrack& t, bool rotation);
TdsChunk TdsEditorChunk(const TdsScene& s);
TdsChunk TdsKeyframerChunk(const TdsScene& s);
// The whole file: 0x4D4D with the version chunk, the editor data (mesh version 3 at byte 28) and
// the keyframer.
std::vector<uint8_t> TdsWrite(const TdsScene& s);
TdsChunk TdsMainChunk(const TdsScene& s);

// Shapes (y up, centred on the origin unless said otherwise), with box mapping.
TdsMesh TdsBox(const std::string& name, float sx, float sy, float sz);
TdsMesh TdsCylinder(const std::string& name, float radius, float height, int sides);
TdsMesh TdsRing(const std::string& name, float inner, float outer, int sides); // flat, in the xz plane
TdsMesh TdsGrid(const std::string& name, float size, int cells);               // flat ground, xz plane
TdsMesh TdsSphere(const std::string& name, float radius, int rings, int sides);
