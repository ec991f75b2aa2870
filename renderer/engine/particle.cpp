// c_PARTICLE's exported method: the bounding box of the particle centres.
#include "renderer/engine/engine_local.h"

void c_PARTICLE::__RecalcBBox()
{
    ComputeBoxOfVectors(reinterpret_cast<const c_VECTOR*>(PositionArray), PositionArray ? NumParticles : 0,
                        &BBoxMin, &BBoxMax);
}
