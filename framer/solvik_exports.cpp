// The exported functions: scene handles through the handle registry, each call forwarded to the
// scene record. Unknown handles are logged and ignored, never dereferenced.
#include "framer/solvik.h"

#include "framer/framer_scene.h"
#include "shared/handle_registry.h"

#include <memory>

namespace
{
c_HANDLE_REGISTRY<c_FRAMER_SCENE>& Scenes()
{
    static c_HANDLE_REGISTRY<c_FRAMER_SCENE> scenes;
    return scenes;
}

// The scene of `handle`; NULL for 0 (silently) and for an unknown handle (with a warning).
c_FRAMER_SCENE* Find(unsigned long handle, const char* call)
{
    if (handle == 0)
        return nullptr;
    c_FRAMER_SCENE* scene = handle <= UINT32_MAX ? Scenes().Lookup((uint32_t)handle) : nullptr;
    if (!scene)
        ZV_LOG("WARNING::%s -- unknown scene handle [%lu] !", call, handle);
    return scene;
}
} // namespace

extern "C" {

unsigned long glSolvik_LoadScene(char* name)
{
    if (!name)
        return 0;
    // Owned here until loaded: a fatal error that a handler turns into an exception frees it.
    auto scene = std::make_unique<c_FRAMER_SCENE>(SolvikRenderer());
    scene->Load(name);
    return Scenes().Register(scene.release());
}

void glSolvik_DeleteScene(unsigned long handle)
{
    if (!Find(handle, "glSolvik_DeleteScene"))
        return;
    delete Scenes().Release((uint32_t)handle);
}

void glSolvik_Render(unsigned long handle, float frame)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_Render"))
        scene->Render(frame);
}

void glSolvik_SetActiveCamera(unsigned long handle, char* name)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_SetActiveCamera"))
        scene->SetActiveCamera(name);
}

void glSolvik_HideByName(unsigned long handle, char* name)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_HideByName"))
        scene->HideByName(name);
}

void glSolvik_UnhideByName(unsigned long handle, char* name)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_UnhideByName"))
        scene->UnhideByName(name);
}

float glSolvik_GetFirstFrame(unsigned long handle)
{
    c_FRAMER_SCENE* scene = Find(handle, "glSolvik_GetFirstFrame");
    return scene ? scene->FirstFrame : 0.0f;
}

float glSolvik_GetLastFrame(unsigned long handle)
{
    c_FRAMER_SCENE* scene = Find(handle, "glSolvik_GetLastFrame");
    return scene ? scene->LastFrame : 0.0f;
}

void glSolvik_UnspawnAll(unsigned long handle)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_UnspawnAll"))
        scene->UnspawnAll();
}

void glSolvik_ExplicitCameraRender(unsigned long handle, char* name)
{
    if (c_FRAMER_SCENE* scene = Find(handle, "glSolvik_ExplicitCameraRender"))
        scene->ExplicitCameraRender(name);
}

void glSolvik_AllocRaport(void) {}
}
