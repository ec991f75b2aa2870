// The surface tesselator of decals and drop markers: it would cut the level's triangles under a
// mark. Not written yet: marks smaller than ZV_EPSILON get no triangles, any other ends the run.
#include "renderer/engine/render_engine.h"

#include <cmath>

void c_RENDER_ENGINE::TesselateSurface(const c_VECTOR* centre, const c_VECTOR* normal, float size,
                                       c_VECTOR* normalOut, c_VECTOR* mappings, c_VECTOR* positions,
                                       int* count, int capacity)
{
    if (capacity < 4)
        ZV_FATAL_NOMSG();
    *count = 0;
    if (std::fabs(size) < ZV_EPSILON)
        return;
    const float s = normal->x * normal->x + normal->y * normal->y + normal->z * normal->z;
    if (!(s > 1.0f - ZV_EPSILON && s < 1.0f + ZV_EPSILON))
        ZV_FATAL("Degenerated ray !");
    ZV_FATAL("!::TODO::!");
}
