// c_HEADLESS_SERVICES: engine services for benchmarks and tests that run without GL. The render
// pool is real (its maps get fake GL names, nothing is uploaded), materials resolve to one material
// the caller sets, the driver reports the generic type with 8 lights and a 1024 x 768 viewport,
// and everything else does nothing. Derive to count or record what matters.
#pragma once

#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/settings/vantel_settings.h"
#include "renderer/pool/render_pool.h"

class c_HEADLESS_SERVICES : public c_ENGINE_SERVICES
{
  public:
    c_MATERIAL_INTERFACE* material = nullptr; // what every handle resolves to
    int withPool = 1;                         // 0: the engine gets no render pool

    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE* engine) override
    {
        return withPool ? new c_RENDER_POOL(engine) : nullptr;
    }
    void ClearFrameBuffers(int) override {}
    void PoolAdd(c_ENTITY*, int, int) override {}
    void PoolDrawFlareEntity(c_ENTITY*) override {}
    unsigned MaterialLoad(const char*, int) override { return 1; }
    int MaterialDeleteByName(const char*) override { return 1; }
    int MaterialRelease(unsigned) override { return 1; }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned) override { return material; }
    void RestoreBaseState() override {}
    int IsPointVisible(const c_VECTOR*, const c_MATRIX*) override { return 1; }
    int LoadTexmap(c_TEXMAP* t) override { return static_cast<int>(t->glName = 1); }
    void DeleteTexmap(c_TEXMAP* t) override { t->glName = 0; }
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP* t) override { return static_cast<int>(t->glName = 1); }
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* t) override { t->glName = 0; }
    void ShowLoadingProgress(const char*, int) override {}
    int GetRendererType() override { return HW_TYPE_GENERIC; }
    int GetMaxLights() override { return 8; }
    void GetViewport(int* w, int* h) override { *w = 1024, *h = 768; }
    void ResizeViewport(int, int) override {}
    void ApplyViewport() override {}
    int GetVertexArrayRangeLimit() override { return 100000000; }
    void CheckGlError(const char*) override {}
    int RenderBackground() override { return 0; }
    c_LEVEL_LOADER* LevelLoader() override { return nullptr; }
};
