// c_MESH_OBJECT: the geometry of one modelled object as one renderer entity per submesh (one
// submesh per material). Static geometry is one set of submeshes, optionally deformed every
// frame by modifiers (skinning); sampled geometry is a sequence of whole sets taken every 10
// scene-time units, morphed vertex by vertex or switched to the nearer set. Geometry is checked
// against its own counts when it is read; every submesh is read in whole triangles, and one
// without an index list is welded into an indexed mesh when its vertex order is free to change.
#pragma once

#include "framer/placed_object.h"

#include <memory>
#include <vector>

class c_GENERAL_MODIFIER;

enum
{
    MAX_SUBMESHES = 15,
    SUBMESH_SLOTS = 16
};

// A group of submeshes: the entities (NULL for an empty submesh), their materials and sub-material
// numbers, and the spawn flags (used in the entity set only).
struct s_SUBMESH_SET
{
    int count = 0;
    c_ENTITY* entities[SUBMESH_SLOTS] = {};
    int subMatIDs[SUBMESH_SLOTS] = {};
    int spawned[SUBMESH_SLOTS] = {};
    char materialNames[SUBMESH_SLOTS][ZV_NAME_SIZE] = {};
};

class c_MESH_OBJECT : public c_PLACED_OBJECT
{
  public:
    explicit c_MESH_OBJECT(c_FRAMER_SCENE* scene);
    ~c_MESH_OBJECT() override;

    void Update(float t) override;
    void Transform(c_MATRIX* parentWorld, float t) override;
    void Render() override;
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Unspawn() override;

    bool IsSampledGeometry() const { return IsSampled || IsSampledWSM; }

    float time = 0.0f;           // scene time of the last Transform
    float lastRenderTime = 0.0f; // time of the last geometry update
    int dirty = 1;               // forces the next geometry update
    int IsSampled = 0;           // sampled geometry in object space
    int IsSampledWSM = 0;        // sampled geometry already in world space
    int IsMultimaterial = 0;
    s_SUBMESH_SET first, last; // sampled geometry at FirstFrame and at LastFrame
    int IsMorphalble = 0;
    std::vector<std::unique_ptr<s_SUBMESH_SET>> frames; // frame i at FirstFrame + 10 (i + 1)
    std::vector<std::unique_ptr<c_GENERAL_MODIFIER>> modifiers;
    s_SUBMESH_SET staticSet; // static geometry as loaded: the reference shape
    s_SUBMESH_SET entitySet; // the entities actually spawned
    int entitiesShareStatic = 0;

  private:
    // ---- mesh_object_geometry.cpp ----
    // One submesh block (`token` of the current block) into an entity, or NULL when it is empty.
    c_ENTITY* ReadSubmesh(c_SCRIPT_PARSER* parser, int token, char* materialName, int* subMatID,
                          bool weldable);
    // A geometry block: one submesh, or with "IsMultimaterial" a list of up to 15.
    void ReadSet(c_SCRIPT_PARSER* parser, int token, s_SUBMESH_SET* set, bool weldable);
    // `faces` indices (0: none) and n vertexes, in the file's order.
    c_MESH* ReadPlainMesh(c_SCRIPT_PARSER* parser, int n, int faces);
    c_MESH* ReadWeldedMesh(c_SCRIPT_PARSER* parser, int n);
    // The first `bytes` bytes of a DATA key into `out`; a shorter value is fatal; absent: false
    // (required: fatal).
    bool ReadTable(c_SCRIPT_PARSER* parser, const char* key, void* out, long long bytes, bool required);
    void CheckSampledSets();
    void CopyEntities(const s_SUBMESH_SET& source);
    void FreeSet(s_SUBMESH_SET* set);
    c_ENTITY* NewEntity();
    c_MESH* NewMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place);

    // ---- mesh_object.cpp ----
    void LoadStatic(c_SCRIPT_PARSER* parser);
    void LoadSampled(c_SCRIPT_PARSER* parser);
    void RebuildStatic();
    void RebuildSampled();
    void Morph(s_SUBMESH_SET* set0, s_SUBMESH_SET* set1, float u);
    void SetEntityMatrices(const c_MATRIX& m);
};
