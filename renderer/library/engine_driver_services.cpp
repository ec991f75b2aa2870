// The scene engine's driver services forwarded to glDriver.
#include "renderer/library/engine_driver_services.h"
#include "renderer/driver/gl_driver.h"

namespace
{
// Passes each service call on to the single glDriver, reached through a helper that asserts it
// exists.
c_GLDRIVER* Driver()
{
    ZV_ASSERT(glDriver != nullptr);
    return glDriver;
}
} // namespace

void c_DRIVER_ENGINE_SERVICES::RestoreBaseState()
{
    // RestoreBaseState is a static method and needs no object, so this call serves just to assert
    // that the driver exists.
    Driver();
    c_GLDRIVER::RestoreBaseState();
}

int c_DRIVER_ENGINE_SERVICES::IsPointVisible(const c_VECTOR* point, const c_MATRIX* clip)
{
    return Driver()->IsPointVisible(point, clip);
}

int c_DRIVER_ENGINE_SERVICES::LoadTexmap(c_TEXMAP* texture)
{
    return Driver()->LoadTexmap(texture);
}

void c_DRIVER_ENGINE_SERVICES::DeleteTexmap(c_TEXMAP* texture)
{
    Driver()->DeleteTexmap(texture);
}

int c_DRIVER_ENGINE_SERVICES::LoadTexmapCubemap(c_TEXMAP_CUBEMAP* texture)
{
    return Driver()->LoadTexmapCubemap(texture);
}

void c_DRIVER_ENGINE_SERVICES::DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* texture)
{
    Driver()->DeleteTexmapCubemap(texture);
}
