// Materials as the engine's operations see them: handles (registry ids) resolved and released
// through the material manager. Unknown handles and names are fatal.
#include "renderer/engine/render_engine.h"

unsigned c_RENDER_ENGINE::LoadMaterial(const char* name, int isPrivate)
{
    return services->MaterialLoad(name, isPrivate);
}

void c_RENDER_ENGINE::DeleteMaterial(const char* name)
{
    if (!services->MaterialDeleteByName(name))
        ZV_FATAL_NOMSG();
}

void c_RENDER_ENGINE::ReleaseMaterial(unsigned handle)
{
    if (handle == 0 || !services->MaterialRelease(handle))
        ZV_FATAL_NOMSG();
}

c_MATERIAL_INTERFACE* c_RENDER_ENGINE::GetMaterialInterface(unsigned handle)
{
    c_MATERIAL_INTERFACE* material = handle ? services->MaterialLookup(handle) : nullptr;
    if (!material)
        ZV_FATAL_NOMSG();
    return material;
}
