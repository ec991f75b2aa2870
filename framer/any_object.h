// c_ANY_OBJECT: a node of a scene's object tree: its links, identity from the file, hidden flag,
// and the per-object operations that the scene runs over the whole tree each frame (Update, then
// Transform, then Render, each a separate pass). The loader builds the tree from the nested object
// blocks of the scene file; parents own and delete their children.
#pragma once

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "shared/linked_list.h"
#include "shared/math_matrix.h"

class c_FRAMER_SCENE;

enum _c_OBJECT_TYPE
{
    OBJECT_UNKNOWN = 0, // a node kind the framer does not play: keeps hierarchy and transform
    OBJECT_MESH = 1,
    OBJECT_LIGHT = 2,
    OBJECT_CAMERA = 3,
    OBJECT_DUMMY = 4, // also the scene root
    OBJECT_TARGET = 5,
    OBJECT_PARTICLE_SYSTEM = 6,
    OBJECT_BASE = 666
};

// Block tokens of the scene file.
enum
{
    TOKEN_TYPE_BLOCK = 0x0FFFFFFF,
    TOKEN_CONTROLLER = 0x0FFFFFFE,
    // Track blocks of cameras, targets and lights.
    TOKEN_TRACK_AMBIENT = 0x0FFFFFFD,
    TOKEN_TRACK_ANGLE = 0x0FFFFFFC,
    TOKEN_TRACK_MULTBASE = 0x0FFFFFFB,
    TOKEN_TRACK_ROLL = 0x0FFFFFFA,
    TOKEN_TRACK_FOV = 0x0FFFFFF9,
    TOKEN_TRACK_NEAR = 0x0FFFFFF8,
    TOKEN_TRACK_FAR = 0x0FFFFFF7,
    TOKEN_TRACK_POSITION = 0x0FFFFFF6,
    TOKEN_TRACK_TARGET = 0x0FFFFFF5,
    TOKEN_TRACK_UP = 0x0FFFFFF4
};

class c_ANY_OBJECT
{
  public:
    explicit c_ANY_OBJECT(c_FRAMER_SCENE* owner); // a NULL scene is fatal
    virtual ~c_ANY_OBJECT();                      // deletes the children
    c_ANY_OBJECT(const c_ANY_OBJECT&) = delete;
    c_ANY_OBJECT& operator=(const c_ANY_OBJECT&) = delete;

    // Own animation for scene time t (local matrix, tracks).
    virtual void Update(float t) = 0;
    // World matrix from the parent's (NULL: local is world) and the world-space values.
    virtual void Transform(c_MATRIX* parentWorld, float t) = 0;
    // Pushes the state into the renderer: spawns and updates, or unspawns while hidden.
    virtual void Render() = 0;
    // Reads the type block `token` of the current object block.
    virtual void Load(c_SCRIPT_PARSER* parser, int token) = 0;
    virtual void Unspawn() = 0;
    // Local matrix when local is non-zero, else world.
    virtual c_MATRIX* GetMatrix(int local) = 0;
    virtual c_VECTOR* GetPosition(c_VECTOR* out) = 0;

    // Loads `object` from the parser's current object block, children included.
    static void LoadTree(c_ANY_OBJECT* object, c_SCRIPT_PARSER* parser);
    // A new object of a kind with the scene; NULL for a kind outside 0..6.
    static c_ANY_OBJECT* Create(int objectType, c_FRAMER_SCENE* scene);

    // Traversals over the subtree: the object first, then the children in file order. All but
    // Update, Transform and Render are fatal on a busy object (the root while the scene renders).
    void UpdateTree(float t);
    void TransformTree(c_MATRIX* parentWorld, float t);
    void RenderTree();
    void HideTree(const char* objectName, int hide);
    int ActivateCameraTree(const char* cameraName);
    void UnspawnTree();
    void ExplicitCameraRenderTree(const char* cameraName);
    c_ANY_OBJECT* FindByUniqueID(int id);

    c_LINKED_LIST<c_ANY_OBJECT>* children = nullptr; // NULL while there are none
    int busy = 0;
    c_FRAMER_SCENE* scene;
    int UniqueID = 0; // never 0 once loaded
    int ObjectType = OBJECT_BASE;
    char Obj3DSName[ZV_NAME_SIZE] = {};
    int hidden = 0;

  protected:
    // Ends the run naming the scene file and this object.
    [[noreturn]] void BadInput(const char* format, ...) const ZV_PRINTF(2, 3);

  private:
    void CheckNotBusy() const;
    bool NameIs(const char* objectName) const;
};
