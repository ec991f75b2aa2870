// The object tree: the base record, the factory by "ObjectType", the recursive loader and the
// traversals.
#include "framer/any_object.h"

#include "framer/camera_object.h"
#include "framer/dummy_object.h"
#include "framer/framer_scene.h"
#include "framer/light_object.h"
#include "framer/mesh_object.h"
#include "framer/particle_system_object.h"
#include "framer/target_object.h"
#include "framer/unknown_object.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Builds a scene's tree from nested script blocks and walks it depth first, each node before its
// children. Loading picks a class from the type number, lets the new object read its own data,
// then recurses into the child blocks. The per-frame passes call the node's virtual methods, with
// world matrices handed down from parent to child. Operations that change visibility, unspawn or
// render through a named camera first check the busy flag and end the run if it is set.
c_ANY_OBJECT::c_ANY_OBJECT(c_FRAMER_SCENE* owner) : scene(owner)
{
    if (!owner)
        ZV_FATAL_NOMSG();
}

// Each child's own destructor does the same, so deleting a root frees the whole subtree; the list
// object itself is deleted separately.
c_ANY_OBJECT::~c_ANY_OBJECT()
{
    if (!children)
        return;
    children->DeleteItems();
    delete children;
}

c_ANY_OBJECT* c_ANY_OBJECT::Create(int objectType, c_FRAMER_SCENE* scene)
{
    switch (objectType)
    {
    case OBJECT_UNKNOWN:
        return new c_UNKNOWN_OBJECT(scene);
    case OBJECT_MESH:
        return new c_MESH_OBJECT(scene);
    case OBJECT_LIGHT:
        return new c_LIGHT_OBJECT(scene);
    case OBJECT_CAMERA:
        return new c_CAMERA_OBJECT(scene);
    case OBJECT_DUMMY:
        return new c_DUMMY_OBJECT(scene);
    case OBJECT_TARGET:
        return new c_TARGET_OBJECT(scene);
    case OBJECT_PARTICLE_SYSTEM:
        return new c_PARTICLE_SYSTEM_OBJECT(scene);
    default:
        return nullptr;
    }
}

// The object must already exist with the right class. For a child, the type is therefore read
// twice from the same block: by the parent to choose the class, and here to confirm it.
void c_ANY_OBJECT::LoadTree(c_ANY_OBJECT* object, c_SCRIPT_PARSER* parser)
{
    int type = OBJECT_BASE;
    parser->GetInt("ObjectType", &type, 1);
    int id = 0;
    parser->GetInt("UniqueID", &id, 1);
    // An id of 0 marks an object that was never loaded, so a file may not use it.
    if (type != object->ObjectType || id == 0)
        ZV_FATAL_NOMSG();
    object->UniqueID = id;
    parser->GetString("Obj3DSName", object->Obj3DSName, sizeof object->Obj3DSName, 0);
    ZV_LOG("Loading [%s]", object->Obj3DSName);
    object->Load(parser, TOKEN_TYPE_BLOCK);
    int count = 0;
    parser->GetInt("NumOfChildrens", &count, 1);
    for (int i = 0; i < count; ++i)
    {
        // Child blocks are numbered from 0 up to the count less one, and a gap is fatal. Each
        // block entered must be left again, or the next index would be looked up inside this
        // child.
        if (!parser->EnterBlock(i))
            ZV_FATAL_NOMSG();
        int childType = OBJECT_BASE;
        parser->GetInt("ObjectType", &childType, 1);
        c_ANY_OBJECT* child = Create(childType, object->scene);
        if (!child)
            ZV_FATAL_NOMSG();
        if (!object->children)
            object->children = new c_LINKED_LIST<c_ANY_OBJECT>;
        // Linked in before its contents load, so the tree already owns the child during the
        // recursion.
        object->children->Add(child);
        LoadTree(child, parser);
        parser->LeaveBlock();
    }
    ZV_LOG("Finished [%s]", object->Obj3DSName);
}

void c_ANY_OBJECT::CheckNotBusy() const
{
    if (busy)
        ZV_FATAL_NOMSG();
}

bool c_ANY_OBJECT::NameIs(const char* objectName) const
{
    return std::strcmp(Obj3DSName, objectName) == 0;
}

// The traversals walk the children with range-for, which leaves the list's cursor alone, so a
// search started from inside a traversal (targets, bones) never disturbs it.
void c_ANY_OBJECT::UpdateTree(float t)
{
    Update(t);
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->UpdateTree(t);
}

void c_ANY_OBJECT::TransformTree(c_MATRIX* parentWorld, float t)
{
    // Must come before the children: it refreshes the world matrix that they receive as their
    // parent's.
    Transform(parentWorld, t);
    c_MATRIX* world = GetMatrix(0);
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->TransformTree(world, t);
}

void c_ANY_OBJECT::RenderTree()
{
    // A hidden node does not cut off its branch; its children are still rendered according to
    // their own flags.
    Render();
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->RenderTree();
}

// Sets the flag on every object of that name, since names need not be unique, and leaves the
// children's flags alone unless they match too.
void c_ANY_OBJECT::HideTree(const char* objectName, int hide)
{
    CheckNotBusy();
    if (!objectName)
        return;
    if (NameIs(objectName))
        hidden = hide;
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->HideTree(objectName, hide);
}

// Shows the cameras of the given name and hides all others; NULL shows every camera. The walk
// never stops early, because later cameras still have to be hidden. Returns 1 if a camera was
// shown; with an unknown name all end up hidden and the result is 0.
int c_ANY_OBJECT::ActivateCameraTree(const char* cameraName)
{
    CheckNotBusy();
    int result = 0;
    if (ObjectType == OBJECT_CAMERA)
    {
        if (!cameraName || NameIs(cameraName))
        {
            hidden = 0;
            result = 1;
        }
        else
            hidden = 1;
    }
    if (children)
        for (c_ANY_OBJECT* child : *children)
            if (child->ActivateCameraTree(cameraName))
                result = 1;
    return result;
}

void c_ANY_OBJECT::UnspawnTree()
{
    CheckNotBusy();
    Unspawn();
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->UnspawnTree();
}

void c_ANY_OBJECT::ExplicitCameraRenderTree(const char* cameraName)
{
    CheckNotBusy();
    if (!cameraName)
        return;
    if (ObjectType == OBJECT_CAMERA && NameIs(cameraName))
    {
        // The camera is shown just for this pass and then gets its old flag back, so the normal
        // choice of camera is unaffected. RenderTree draws the camera's subtree, not the whole
        // scene.
        const int was = hidden;
        hidden = 0;
        RenderTree();
        hidden = was;
    }
    if (children)
        for (c_ANY_OBJECT* child : *children)
            child->ExplicitCameraRenderTree(cameraName);
}

// Returns the first match in depth-first order. It makes no busy check, so it can also run while
// the scene renders.
c_ANY_OBJECT* c_ANY_OBJECT::FindByUniqueID(int id)
{
    if (UniqueID == id)
        return this;
    if (children)
        for (c_ANY_OBJECT* child : *children)
            if (c_ANY_OBJECT* found = child->FindByUniqueID(id))
                return found;
    return nullptr;
}

void c_ANY_OBJECT::BadInput(const char* format, ...) const
{
    char what[ZV_NAME_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format
    // again. Text beyond the buffer is cut off.
    scene->BadInput(Obj3DSName, "%s", what);
}
