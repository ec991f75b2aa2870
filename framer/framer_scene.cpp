// Scene record: loading the file into the object tree, the per-frame traversals and the
// scene-wide operations behind the exports.
#include "framer/framer_scene.h"

#include "framer/any_object.h"
#include "framer/dummy_object.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const char SCENES_FOLDER[] = "data/scenes/";
}

c_FRAMER_SCENE::c_FRAMER_SCENE(c_FRAMER_RENDERER* r) : renderer(r)
{
    if (!renderer)
        ZV_FATAL_NOMSG();
}

c_FRAMER_SCENE::~c_FRAMER_SCENE()
{
    // The objects reach the renderer through this scene while they are destroyed, so the tree goes
    // while the scene's members still exist.
    delete root;
}

void c_FRAMER_SCENE::Load(const char* sceneName)
{
    if (!sceneName || !sceneName[0])
        ZV_FATAL_NOMSG();
    zvCopyName(name, sceneName, sizeof name);
    const char* slash = nullptr;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\')
            slash = c;
    directory[0] = 0;
    // For "intro/a" the slash is at offset 5: six bytes are copied and the terminator goes to
    // index 6, giving "intro/". A name without a slash leaves the directory empty.
    if (slash)
    {
        std::memcpy(directory, name, (size_t)(slash - name) + 1);
        directory[slash - name + 1] = 0;
    }
    char base[ZV_NAME_SIZE];
    zvJoinName(base, sizeof base, SCENES_FOLDER, name);
    zvJoinName(path, sizeof path, base, ".framer");

    c_SCRIPT_PARSER parser(path, PARSER_READ, PARSER_BINARY);
    parser.GetFloat("FirstFrame", &FirstFrame, 1);
    parser.GetFloat("LastFrame", &LastFrame, 1);
    // Written as a negation so that a NaN bound fails too. Render relies on the positive length as
    // its fmod divisor.
    if (!(LastFrame > FirstFrame))
        ZV_FATAL_NOMSG();
    int type = OBJECT_BASE;
    parser.GetInt("ObjectType", &type, 1);
    if (type != OBJECT_DUMMY)
        ZV_FATAL_NOMSG();
    root = new c_DUMMY_OBJECT(this);
    c_ANY_OBJECT::LoadTree(root, &parser);
    // Needs the finished tree. The result is ignored, so a scene without that camera still loads,
    // with activeCamera empty.
    SetActiveCamera("Camera01");
}

void c_FRAMER_SCENE::Render(float frame)
{
    if (!root)
        return;
    root->busy = 1;
    // `frame` counts from FirstFrame: with a range of 10 to 110, frame 250 leaves 50 and plays 60.
    // A negative frame is mirrored, so -30 plays 40.
    const float t = std::fabs(std::fmod(frame, std::fabs(LastFrame - FirstFrame))) + FirstFrame;
    // Three separate passes over the tree: an object that reads another's position while rendering
    // gets this frame's value wherever the other one sits.
    root->UpdateTree(t);
    root->TransformTree(nullptr, t);
    root->RenderTree();
    root->busy = 0;
}

int c_FRAMER_SCENE::SetActiveCamera(const char* cameraName)
{
    if (!root)
        return 0;
    // Cleared first, so the name stays empty when no camera matches and also when NULL shows them
    // all.
    activeCamera[0] = 0;
    const int shown = root->ActivateCameraTree(cameraName);
    if (shown && cameraName)
        zvCopyName(activeCamera, cameraName, sizeof activeCamera);
    return shown;
}

void c_FRAMER_SCENE::HideByName(const char* objectName)
{
    if (root)
        root->HideTree(objectName, 1);
}

void c_FRAMER_SCENE::UnhideByName(const char* objectName)
{
    if (root)
        root->HideTree(objectName, 0);
}

void c_FRAMER_SCENE::UnspawnAll()
{
    if (root)
        root->UnspawnTree();
}

void c_FRAMER_SCENE::ExplicitCameraRender(const char* cameraName)
{
    if (root)
        root->ExplicitCameraRenderTree(cameraName);
}

c_ANY_OBJECT* c_FRAMER_SCENE::FindByUniqueID(int id)
{
    if (id == 0)
        ZV_FATAL_NOMSG();
    return root ? root->FindByUniqueID(id) : nullptr;
}

// `out` must have room for ZV_NAME_SIZE characters. Scene "intro/a" and material "wall" give
// "data/scenes/intro/wall".
void c_FRAMER_SCENE::MaterialPath(const char* materialName, char* out) const
{
    char folder[ZV_NAME_SIZE];
    zvJoinName(folder, ZV_NAME_SIZE, SCENES_FOLDER, directory);
    zvJoinName(out, ZV_NAME_SIZE, folder, materialName);
}

unsigned long c_FRAMER_SCENE::LoadMaterial(const char* materialName)
{
    char file[ZV_NAME_SIZE];
    MaterialPath(materialName, file);
    return renderer->LoadMaterial(file);
}

// Rebuilds the path LoadMaterial used, so the reference is found only if the caller passes the
// same name.
void c_FRAMER_SCENE::DeleteMaterial(const char* materialName)
{
    char file[ZV_NAME_SIZE];
    MaterialPath(materialName, file);
    renderer->DeleteMaterial(file);
}

void c_FRAMER_SCENE::BadInput(const char* objectName, const char* format, ...) const
{
    char what[ZV_NAME_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    ZV_FATAL("Scene [%s] object [%s]: %s !", path, objectName, what);
}
