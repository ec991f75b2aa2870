// Builders of framer scene files on c_SCRIPT_WRITER: an object tree described as plain records,
// written as the nested object blocks the framer loads (binary form), with helpers for tracks,
// controllers and submeshes. Deterministic: the same records give the same bytes.
#pragma once

#include "tools/script_writer/script_writer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum
{
    GEN_TCB = 1,
    GEN_LINEAR = 4
};

struct s_GEN_KEY1
{
    float time, value;
    float easeTo = 0, easeFrom = 0;
};
struct s_GEN_KEY3
{
    float time;
    c_VECTOR value;
};
struct s_GEN_KEY4 // rotation relative to the previous key; quat is used by linear tracks
{
    float time;
    float ax, ay, az, angle;
    c_VECTOR quat = c_VECTOR(0, 0, 0, 1);
};

void WriteTrack1D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY1>& keys,
                  int loop = 0);
void WriteTrack3D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY3>& keys,
                  int loop = 0);
void WriteTrack4D(c_SCRIPT_WRITER& w, int token, int inter, const std::vector<s_GEN_KEY4>& keys,
                  int loop = 0);

struct s_GEN_CONTROLLER
{
    std::vector<s_GEN_KEY3> position, scale;
    std::vector<s_GEN_KEY4> rotation, scaleAxis;
    int inter = GEN_TCB;
    int loop = 0;
    bool offsets = false; // write the four object-offset keys
    c_VECTOR offPos = c_VECTOR(0, 0, 0, 0), offRot = c_VECTOR(0, 0, 0, 1), offScale = c_VECTOR(1, 1, 1, 1);
};
void WriteController(c_SCRIPT_WRITER& w, const s_GEN_CONTROLLER& c);

struct s_GEN_SUBMESH
{
    std::vector<c_VECTOR> vertexes, mappings, colours, normals; // empty tables are left out
    std::vector<unsigned> faces;                                // with optimized: the index list
    bool optimized = false;
    std::string material;
    int subMatID = 0;
};
void WriteSubmesh(c_SCRIPT_WRITER& w, int token, const s_GEN_SUBMESH& s);
// A geometry block: one submesh, or with multi a 0x0AFFFFF1 list of them.
void WriteGeometry(c_SCRIPT_WRITER& w, int token, const std::vector<s_GEN_SUBMESH>& submeshes, bool multi);

// A box of half-size h at c, six faces of two triangles (36 vertexes, face normals, mappings).
s_GEN_SUBMESH BoxSubmesh(c_VECTOR c, float h, const std::string& material);
// The same box as 24 vertexes with an index list.
s_GEN_SUBMESH IndexedBox(c_VECTOR c, float h, const std::string& material);

// A skin modifier (ModifierID 1): its bones by id with their reference matrices (identity when
// none are given) and, per submesh, the weights: one per bone for each vertex.
struct s_GEN_SKIN
{
    std::vector<int> boneIDs;
    std::vector<c_MATRIX> boneRefs;
    c_MATRIX meshRef;
    std::vector<std::vector<float>> weights;
    std::vector<int> vertexCounts; // "NumOfMeshVerts" per submesh when given, else weights / bones
};
void WriteSkinModifier(c_SCRIPT_WRITER& w, int block, const s_GEN_SKIN& skin);

struct s_GEN_OBJECT
{
    int type = 4; // ObjectType
    int id = 0;   // UniqueID
    std::string name;
    int hidden = 0;
    std::unique_ptr<s_GEN_CONTROLLER> controller;
    std::function<void(c_SCRIPT_WRITER&)> keys; // the kind's own keys and blocks in the type block
    std::vector<s_GEN_OBJECT> children;
};

// The object block's keys, type block and children, into the current block.
void WriteObject(c_SCRIPT_WRITER& w, const s_GEN_OBJECT& o);
// A whole scene file: frame range and the root (a dummy) in the root block.
std::string SceneBytes(float firstFrame, float lastFrame, const s_GEN_OBJECT& root);
