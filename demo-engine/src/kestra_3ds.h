// The records of a 3DS scene as the reader builds them (kestra_3ds_reader.cpp,
// kestra_3ds_keyframer.cpp), animated by kestra_scene_update.cpp and drawn by kestra_scene.cpp.
// The scene owns every record; names are own copies. Positions, directions
// and axes have the file's second and third components exchanged (the file's z is our y).
#pragma once

#ifndef ZV_KESTRA_INTERNALS
#error "kestra_3ds.h is private to the demo engine: include kestra.h"
#endif

#include "kestra_math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Error codes of the reader and the scene code; Scene3dsErrorText gives their message texts.
enum
{
    S3DS_OK = 0,
    S3DS_NO_MEMORY = 1,
    S3DS_FILE_NOT_FOUND = 2,
    S3DS_CORRUPTED = 3,
    S3DS_BAD_VERSION = 4,
    S3DS_INVALID_FRAME = 6,
    S3DS_NO_FRAMES = 8,
    S3DS_NOT_LOADED = 9,
    S3DS_NOT_FOUND = 256, // a name or node id the file refers to is not there
};
const char* Scene3dsErrorText(int code);

enum ObjectKind
{
    OBJ_CAMERA = 1,
    OBJ_LIGHT = 2,
    OBJ_MESH = 4,
    OBJ_MATERIAL = 8,
    OBJ_AMBIENT = 16,
};

struct c_OBJECT_3DS
{
    explicit c_OBJECT_3DS(int k) : kind(k) {}
    virtual ~c_OBJECT_3DS() = default;
    int kind; // ObjectKind
    std::string name;
    int id = 0;
    size_t order = 0; // place in the scene's objects
};

struct Camera3ds : c_OBJECT_3DS
{
    Camera3ds() : c_OBJECT_3DS(OBJ_CAMERA) {}
    int parentId = -1, targetParentId = -1;
    c_VEC3 position, target;
    float fov = 45, roll = 0; // degrees
    float projX = 0, projY = 0;
    c_MAT34 matrix; // world to camera space
};

struct Light3ds : c_OBJECT_3DS
{
    Light3ds() : c_OBJECT_3DS(OBJ_LIGHT) {}
    int parentId = -1, targetParentId = -1;
    int type = 1; // 1 omni, 2 spot
    c_VEC3 position, target;
    float roll = 0, hotspot = 0, falloff = 0;
    c_VEC3 colour;
};

struct TextureMap3ds
{
    std::string file;
    uint16_t tiling = 0;
    float uScale = 0, vScale = 0, uOffset = 0, vOffset = 0, rotation = 0;
};

enum MaterialFlags
{
    MAT_ADDITIVE = 1,
    MAT_WIREFRAME = 4,
};

struct Material3ds : c_OBJECT_3DS
{
    Material3ds() : c_OBJECT_3DS(OBJ_MATERIAL) {}
    uint16_t shading = 0;
    uint8_t flags = 0; // MaterialFlags and 2, 8 as the file sets them
    c_VEC3 ambient, diffuse, specular;
    float shininess = 0, shininessStrength = 0, transparency = 0, transparencyFalloff = 0, reflectionBlur = 0,
          selfIllumination = 0;
    TextureMap3ds texture, bump, reflection;
};

struct Vertex3ds
{
    c_VEC3 position, viewPosition, normal, viewNormal;
    float u = 0, v = 0;
};

struct Face3ds
{
    uint16_t a = 0, b = 0, c = 0; // below the mesh's vertex count
    uint8_t flags = 0;            // 1 u wrap, 2 v wrap
    int materialId = 0;
    Material3ds* material = nullptr; // NULL when no group names one
    c_VEC3 normal, viewNormal;
};

enum MeshFlags
{
    MESH_HIDE_TRACK = 1, // hidden by the hide track
    MESH_HIDDEN = 2,
    MESH_DUMMY = 4,
    MESH_MORPHING = 8, // morphing this frame
};

struct Mesh3ds : c_OBJECT_3DS
{
    Mesh3ds() : c_OBJECT_3DS(OBJ_MESH) {}
    int parentId = -1;
    uint8_t flags = 0; // MeshFlags
    std::vector<Vertex3ds> vertices;
    std::vector<Face3ds> faces;
    c_VEC3 pivot, position, scale;
    c_VEC3 boxMin, boxMax, viewBoxMin, viewBoxMax;
    c_QUAT rotation{0, 0, 0, 0};
    int morphFrom = 0, morphTo = 0;
    float morphFactor = 0;
    c_MAT34 matrix;
    // The material drawing and parameters use: the first face's, NULL without faces or material.
    Material3ds* DrawMaterial() const { return faces.empty() ? nullptr : faces[0].material; }
};

struct Ambient3ds : c_OBJECT_3DS
{
    Ambient3ds() : c_OBJECT_3DS(OBJ_AMBIENT) {}
    c_VEC3 colour;
};

// ---- keyframer ----
enum TrackType
{
    TRACK_POSITION = 1,
    TRACK_ROTATION = 2,
    TRACK_SCALE = 3,
    TRACK_FOV = 4,
    TRACK_ROLL = 5,
    TRACK_COLOUR = 6,
    TRACK_MORPH = 7,
    TRACK_HIDE = 8,
};

enum TrackFlags
{
    TRACK_SINGLE = 0,
    TRACK_REPEAT = 1,
    TRACK_LOOP = 2,
};

struct KfKey
{
    float frame = 0;
    float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
    float value[4] = {}; // rotation: running angle sum, then the axis
    float in[4] = {}, out[4] = {};
    c_QUAT inQuat, outQuat, absQuat;
    bool spline = true; // rotation: the way to the next key is the quaternion spline (kestra_track.cpp)
};

struct KfTrack
{
    int type = 0;            // TrackType
    int flags = 0;           // TrackFlags
    std::vector<KfKey> keys; // in frame order
    float lastFrame = 0;     // frame of the last key
    size_t current = 0;      // the search cache: first key of the pair found last
};

enum NodeKind
{
    NODE_CAMERA = 1,
    NODE_CAMERA_TARGET = 2,
    NODE_OMNI = 4,
    NODE_SPOT = 8,
    NODE_LIGHT_TARGET = 16,
    NODE_OBJECT = 32,
    NODE_AMBIENT = 64,
};

struct KfNode
{
    int kind = 0; // NodeKind
    int id = 0;
    c_OBJECT_3DS* object = nullptr;
    KfNode* parent = nullptr;
    std::vector<KfNode*> children; // oldest first: walked from the back, newest first
    std::unique_ptr<KfTrack> position, rotation, scale, fov, roll, colour, morph, hide;
    // The slot of a track type this kind of node takes, NULL when it takes none.
    std::unique_ptr<KfTrack>* Slot(int type);
};

// Objects and nodes are added, renamed and dropped only through the scene's calls
// (kestra_3ds_index.cpp), which keep them indexed: a file names objects and nodes from chunks it
// may repeat without end, so each lookup takes the same few steps however large the scene.
struct Scene3ds
{
    float startFrame = 0, endFrame = 0, currentFrame = 0;
    std::vector<std::unique_ptr<c_OBJECT_3DS>> objects; // file order
    std::vector<std::unique_ptr<KfNode>> nodes;         // file order

    c_OBJECT_3DS* FindByName(const char* name, int kind) const; // first of a kind in `kind`, NULL if none
    c_OBJECT_3DS* FindById(int id) const;                       // first with that id, NULL if none
    KfNode* NodeById(int id) const;                             // last with that id, NULL if none

    // Scenes are kept to this many objects and as many nodes (node ids are 16-bit): a chunk of a
    // few bytes makes a record of hundreds, so the counts bound what a file can make.
    static constexpr size_t MAX_RECORDS = 65536;
    // The keys of all tracks of a scene together: a key of 6 bytes in a file becomes a record twenty
    // times that size.
    static constexpr size_t MAX_KEYS = size_t(1) << 20;
    // Appends an object whose kind, name and id are set and returns it; NULL (and the object
    // dropped) when the scene holds MAX_RECORDS already.
    c_OBJECT_3DS* AddObject(std::unique_ptr<c_OBJECT_3DS> object);
    void RenameObject(c_OBJECT_3DS* object, const std::string& name);
    // Drops the objects from `count` on (those a failed pass added).
    void DropObjectsFrom(size_t count);
    // As AddObject, for nodes.
    KfNode* AddNode(std::unique_ptr<KfNode> node);
    void ClearNodes();

  private:
    static constexpr int KINDS = 5; // the bits of ObjectKind
    // Per kind: name -> the places of the objects of that name and kind.
    std::unordered_map<std::string, std::set<size_t>> byName[KINDS];
    std::unordered_map<int, size_t> byId;       // id -> place of the first object with it
    std::unordered_map<int, KfNode*> nodesById; // id -> the last node with it
};

// Scene flags (process-wide): 0x0D at load.
enum SceneFlags
{
    SCENE_HIERARCHY = 1,
    SCENE_NORMALS = 2,
    SCENE_MORPH = 4,
    SCENE_TRANSFORM = 8,
    SCENE_SLERP = 0x10,
    SCENE_MORPH_LERP_NORMALS = 0x20,
    SCENE_MORPH_NORMALS = 0x40,
};
extern uint8_t sceneFlags;

// ---- kestra_3ds_reader.cpp ----
// Reads a 3DS file: the object pass, then the keyframer pass. 0 or an error code; on an error the
// scene holds what the passes before the failing one built.
int Scene3dsLoad(const char* file, Scene3ds& scene);
int Scene3dsParse(const uint8_t* bytes, size_t size, Scene3ds& scene);

// ---- kestra_3ds_keyframer.cpp ----
class c_VERTEX_PLANS;
// The keyframer pass over a scene the object pass read; it builds the vertices `vertices` plans.
int Scene3dsReadKeyframer(const uint8_t* bytes, size_t size, Scene3ds& scene, c_VERTEX_PLANS& vertices);

// ---- kestra_track.cpp ----
void TrackTangents(KfTrack& track);
// Evaluates a track at frame t into `out` (4 floats; rotation tracks give a quaternion w, x, y,
// z; morph tracks from id, to id, factor). 0, or S3DS_INVALID_FRAME when t < 0 (out unchanged).
int TrackEvaluate(KfTrack& track, float t, float* out);

// ---- kestra_scene_update.cpp ----
int SceneSetFrame(Scene3ds& scene, float frame);
// Camera matrices use the window size for their projection factors. With `pending`, a mesh whose
// vertices it plans is built as it is placed (kestra_3ds_vertex_plan.h).
constexpr int SCENE_WIDTH = 640, SCENE_HEIGHT = 480; // the window size a scene is loaded for
int SceneUpdate(Scene3ds& scene, const Camera3ds* activeCamera, int windowWidth = SCENE_WIDTH,
                int windowHeight = SCENE_HEIGHT, c_VERTEX_PLANS* pending = nullptr);
void SceneNormals(Mesh3ds& mesh);
void CameraMatrix(Camera3ds& camera, int windowWidth, int windowHeight);
