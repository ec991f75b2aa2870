// c_RENDER_ENGINE_SERVICES: the complete services of the library's render engine. The driver group
// comes from c_DRIVER_ENGINE_SERVICES over glDriver; this class adds the render pool (created for
// the engine and reached through it), the material group over the engine's c_MATERIALS_MENAGER,
// the driver facts the pool reads, the level loaders (the octree and terrain readers unless
// another loader is set) and the loading screen's console lines. The library sets the background
// hook. GL thread only; the driver must exist.
#pragma once

#include "renderer/level/level_files.h"
#include "renderer/library/engine_driver_services.h"

class c_RENDER_ENGINE_SERVICES : public c_DRIVER_ENGINE_SERVICES
{
  public:
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE* engine) override;
    void ClearFrameBuffers(int colour) override;
    void PoolAdd(c_ENTITY* entity, int alreadyVisible, int flags) override;
    void PoolDrawFlareEntity(c_ENTITY* entity) override;

    unsigned MaterialLoad(const char* name, int isPrivate) override;
    int MaterialDeleteByName(const char* name) override;
    int MaterialRelease(unsigned handle) override;
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) override;

    int GetRendererType() override;
    int GetMaxLights() override;
    void GetViewport(int* width, int* height) override;
    void ResizeViewport(int width, int height) override;
    void ApplyViewport() override;
    int GetVertexArrayRangeLimit() override;
    void CheckGlError(const char* sourceFile) override;

    int RenderBackground() override;
    c_LEVEL_LOADER* LevelLoader() override { return levelLoader; }
    void ShowLoadingProgress(const char* text, int replace) override;

    // The library's background draw (returns 1 when it drew one).
    int (*backgroundHook)() = nullptr;
    c_LEVEL_FILES levelFiles;
    c_LEVEL_LOADER* levelLoader = &levelFiles;

  private:
    c_RENDER_ENGINE* engine = nullptr;
};
