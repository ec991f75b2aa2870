// c_DRIVER_ENGINE_SERVICES: the GL-driver part of the scene engine's services, over the library's
// one c_GLDRIVER (glDriver): the base state, the depth test of flare points and the texture cache
// of projectors and shadow buffers. The render pool, the material manager and the loading screen
// are left to the class that completes Vantel's services. GL thread only; the driver must exist.
#pragma once

#include "renderer/engine/engine_services.h"

class c_DRIVER_ENGINE_SERVICES : public c_ENGINE_SERVICES
{
  public:
    void RestoreBaseState() override;
    int IsPointVisible(const c_VECTOR* point, const c_MATRIX* clip) override;
    int LoadTexmap(c_TEXMAP* texture) override;
    void DeleteTexmap(c_TEXMAP* texture) override;
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP* texture) override;
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* texture) override;
};
