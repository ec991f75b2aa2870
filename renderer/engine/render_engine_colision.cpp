// Collision, path and ray queries. The records they would return have their pools (freeing and
// teardown work); the queries themselves are not written yet and end the run with "!::TODO::!".
#include "renderer/engine/render_engine.h"

namespace
{
// A record's buffer goes back to the one allocator it came from.
void ReleaseQueryBuffer(c_RENDER_ENGINE* owner, int ownAllocated, void* buffer)
{
    if (!buffer)
        return;
    if (ownAllocated)
        ZV_FREE(buffer);
    else
        owner->VertexFree(buffer);
}
} // namespace

void c_DETCOL_KIND::OnFree(c_RENDER_ENGINE* owner, c_CDETINFO& r)
{
    ReleaseQueryBuffer(owner, r.OwnAllocated, r.Buffer1);
    ReleaseQueryBuffer(owner, r.OwnAllocated, r.Buffer2);
}

void c_PATHDEF_KIND::OnFree(c_RENDER_ENGINE* owner, c_PATHDEF& r)
{
    ReleaseQueryBuffer(owner, r.OwnAllocated, r.Buffer);
}

void c_RENDER_ENGINE::FreeCDetInfo(c_CDETINFO* info)
{
    if (!info)
        ZV_FATAL("Cannot remove NULL detcol !");
    if (!detColAllocator->IsOwned(info))
        ZV_FATAL("Cannot remove detcol not allocated by engine !");
    detColAllocator->Free(info);
}

void c_RENDER_ENGINE::RemoveAllCDetInfos()
{
    detColAllocator->ForEachAllocated([this](c_CDETINFO* info) { FreeCDetInfo(info); });
}

void c_RENDER_ENGINE::FreePathSpline(c_PATHDEF* path)
{
    if (!path)
        ZV_FATAL("Cannot remove NULL path !");
    if (!pathAllocator->IsOwned(path))
        ZV_FATAL("Cannot remove path not allocated by engine !");
    pathAllocator->Free(path);
}

void c_RENDER_ENGINE::RemoveAllPaths()
{
    pathAllocator->ForEachAllocated([this](c_PATHDEF* path) { FreePathSpline(path); });
}

void c_RENDER_ENGINE::DetectColision(c_COLISIONITEM* item, c_VECTOR* position, float radius, float* result)
{
    ZV_FATAL("!::TODO::!");
}

c_CDETINFO* c_RENDER_ENGINE::DetectDetailedColision(c_COLISIONITEM* item, c_MESH* mesh, c_VECTOR* position,
                                                    float radius, float* result)
{
    ZV_FATAL("!::TODO::!");
}

c_PATHDEF* c_RENDER_ENGINE::FindPath(c_COLISIONITEM* item, c_VECTOR* target)
{
    ZV_FATAL("!::TODO::!");
}

// The direction must have unit length; the octree and terrain tests are not written.
int c_RENDER_ENGINE::CastRay(c_VECTOR* origin, c_VECTOR* direction, float length, float* a, float* b,
                             float* c, float* d)
{
    const float s = direction->x * direction->x + direction->y * direction->y + direction->z * direction->z;
    if (s + ZV_EPSILON <= 1.0f || s - ZV_EPSILON >= 1.0f)
        ZV_FATAL("Degenerated ray !");
    ZV_FATAL("!::TODO::!");
}

c_MESH* c_RENDER_ENGINE::CalcSilhouette(c_MESH* mesh, c_VECTOR* a, c_VECTOR* b, c_VECTOR* c, float x, float y,
                                        float z, int flags)
{
    ZV_FATAL("!::TODO::!");
}
