// The render engine's services over the library's driver, render pool and material manager.
#include "renderer/library/render_engine_services.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"

// Serves the render engine by forwarding pool and material calls to the engine's own objects, and
// viewport, light and console calls to glDriver. CreateRenderPool has to come first, because it
// stores the engine pointer that the pool and material calls go through. Those calls also need the
// engine's RenderPool and Materials to be set by then.
c_RENDER_POOL* c_RENDER_ENGINE_SERVICES::CreateRenderPool(c_RENDER_ENGINE* owner)
{
    engine = owner;
    return new c_RENDER_POOL(owner);
}

void c_RENDER_ENGINE_SERVICES::ClearFrameBuffers(int colour)
{
    // glClear obeys the depth mask, so with depth writes switched off the depth buffer would keep
    // its old contents.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT | (colour ? GL_COLOR_BUFFER_BIT : 0));
}

void c_RENDER_ENGINE_SERVICES::PoolAdd(c_ENTITY* entity, int alreadyVisible, int)
{
    // The third argument is ignored here.
    engine->RenderPool->Add(entity, alreadyVisible);
}

void c_RENDER_ENGINE_SERVICES::PoolDrawFlareEntity(c_ENTITY* entity)
{
    engine->RenderPool->DrawFlareEntity(entity);
}

unsigned c_RENDER_ENGINE_SERVICES::MaterialLoad(const char* name, int isPrivate)
{
    return engine->Materials->Load(name, isPrivate)->Handle;
}

int c_RENDER_ENGINE_SERVICES::MaterialDeleteByName(const char* name)
{
    engine->Materials->Release(engine->Materials->FilenameToMatInterface(name));
    return 1;
}

int c_RENDER_ENGINE_SERVICES::MaterialRelease(unsigned handle)
{
    c_MATERIAL_INTERFACE* material = engine->Materials->FindByHandle(handle);
    // An unknown handle releases nothing and returns 0, whereas deleting by name returns 1 in
    // every case.
    if (!material)
        return 0;
    engine->Materials->Release(material);
    return 1;
}

c_MATERIAL_INTERFACE* c_RENDER_ENGINE_SERVICES::MaterialLookup(unsigned handle)
{
    return engine->Materials->FindByHandle(handle);
}

int c_RENDER_ENGINE_SERVICES::GetRendererType()
{
    return vantelPreSettings.rendererType;
}

int c_RENDER_ENGINE_SERVICES::GetMaxLights()
{
    return glDriver->GetMaxLights();
}

void c_RENDER_ENGINE_SERVICES::GetViewport(int* width, int* height)
{
    glDriver->GetViewport(width, height);
}

void c_RENDER_ENGINE_SERVICES::ResizeViewport(int width, int height)
{
    glDriver->ResizeViewport(width, height);
}

void c_RENDER_ENGINE_SERVICES::ApplyViewport()
{
    glDriver->ApplyViewport();
}

int c_RENDER_ENGINE_SERVICES::GetVertexArrayRangeLimit()
{
    return c_GLDRIVER::GetVertexArrayRangeLimit();
}

// The leading :: in the body selects the free function; without it the name would find this
// method, which takes one argument.
void c_RENDER_ENGINE_SERVICES::CheckGlError(const char* sourceFile)
{
    ::CheckGlError(sourceFile, 0);
}

int c_RENDER_ENGINE_SERVICES::RenderBackground()
{
    // Without a hook the result is 0, the same as when no background was drawn.
    return backgroundHook ? backgroundHook() : 0;
}

void c_RENDER_ENGINE_SERVICES::ShowLoadingProgress(const char* text, int replace)
{
    if (replace)
        glDriver->ReplaceConsoleLine(text);
    else
        glDriver->AddConsoleLine(text);
}
