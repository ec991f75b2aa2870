// Exports of the scene: materials, render settings, octrees, mesh operations and collision.
#include "renderer/library/vantel.h"

#include "renderer/library/engine_forward.h"

extern "C" {

unsigned long Vantel_LoadMaterial(char* file)
{
    // A null file is fatal even before the library is created; only a valid name gets the quiet 0
    // below.
    RequireParameter(file);
    if (!vantel.initialised)
        return 0;
    // Drops the recorded 2D state before the engine loads and again afterwards, so 2D drawing on
    // either side does not rely on the other's setup.
    Vantel_DiscardStates();
    const unsigned handle = vantel.engine->LoadMaterial(file, 0);
    Vantel_DiscardStates();
    return handle;
}

void Vantel_DeleteMaterial(char* file)
{
    RequireParameter(file);
    if (!vantel.initialised)
        return;
    // The same bracket of discards as in Vantel_LoadMaterial, here around the deletion. The
    // material is named by its file and not by the handle that loading returned.
    Vantel_DiscardStates();
    vantel.engine->DeleteMaterial(file);
    Vantel_DiscardStates();
}

void Vantel_SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fov, float nearPlane,
                      float farPlane, float aspect)
{
    // The three vectors are required even when the library is not created; the numbers go to the
    // engine unchecked.
    RequireParameter(eye);
    RequireParameter(target);
    RequireParameter(up);
    if (vantel.initialised)
        vantel.engine->SetCamera(eye, target, up, fov, nearPlane, farPlane, aspect);
}

void Vantel_SetLightState(int state)
{
    EngineCall(&c_RENDER_ENGINE::SetLightState, state);
}

void Vantel_SetFog(c_VECTOR* colour, float start, float end)
{
    RequireParameter(colour);
    // The cast adds const to the caller's pointer, so the argument is a pointer to a constant
    // vector as it enters EngineCall.
    EngineCall(&c_RENDER_ENGINE::SetFog, static_cast<const c_VECTOR*>(colour), start, end);
}

void Vantel_SetFogState(int state)
{
    EngineCall(&c_RENDER_ENGINE::SetFogState, state);
}

void Vantel_SetClearColor(c_VECTOR* colour)
{
    RequireParameter(colour);
    // Only the colour is passed here; the on or off state goes through Vantel_SetClearColorState.
    EngineCall(&c_RENDER_ENGINE::SetClearColor, static_cast<const c_VECTOR*>(colour));
}

void Vantel_SetClearColorState(int state)
{
    EngineCall(&c_RENDER_ENGINE::SetClearColorState, state);
}

void Vantel_HideOcttree()
{
    // The flag is a member of the engine, so a call before creation has no effect and is not
    // remembered. It also goes away with the engine in Vantel_Destroy.
    if (vantel.initialised)
        vantel.engine->OcttreeShown = 0;
}
void Vantel_UnhideOcttree()
{
    if (vantel.initialised)
        vantel.engine->OcttreeShown = 1;
}
void Vantel_HideROAMS()
{
    // ROAMsShown is a flag of its own: hiding these leaves OcttreeShown as it is.
    if (vantel.initialised)
        vantel.engine->ROAMsShown = 0;
}
void Vantel_UnhideROAMS()
{
    if (vantel.initialised)
        vantel.engine->ROAMsShown = 1;
}

unsigned long Vantel_GetCurrentOcttree()
{
    // A return of 0 also covers the time before the library is created.
    return vantel.initialised ? vantel.engine->GetCurrentOcttree() : 0;
}
unsigned long Vantel_ExplicitOcttreeLoad(char* name)
{
    // A null name quietly gives 0, while Vantel_LoadMaterial treats one as fatal.
    return name ? EngineCall(&c_RENDER_ENGINE::ExplicitOcttreeLoad, static_cast<const char*>(name)) : 0;
}
void Vantel_ExplicitOcttreeSet(unsigned long octree)
{
    EngineCall(&c_RENDER_ENGINE::ExplicitOcttreeSet, unsigned(octree));
}
void Vantel_ExplicitDeleteOcttree(unsigned long octree)
{
    EngineCall(&c_RENDER_ENGINE::ExplicitDeleteOcttree, unsigned(octree));
}

void Vantel_ExplicitMeshUpdate(c_MESH* mesh)
{
    EngineOnRecord(&c_RENDER_ENGINE::ExplicitMeshUpdate, mesh);
}
void Vantel_CopyMeshFast(c_MESH* destination, c_MESH* source)
{
    // If either mesh is null nothing is copied and no error is raised.
    if (destination && source)
        EngineCall(&c_RENDER_ENGINE::CopyMeshFast, destination, source);
}
void Vantel_CalculateSoftMeshNormals(c_MESH* mesh)
{
    EngineOnRecord(&c_RENDER_ENGINE::CalculateSoftMeshNormals, mesh);
}
void Vantel_MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t)
{
    // All three meshes must be given, and t is passed on as it is, with no clamping to a range
    // here.
    if (out && from && to)
        EngineCall(&c_RENDER_ENGINE::MorphMesh, out, from, to, t);
}
void Vantel_MeshVertexBlending(c_MESH* mesh, c_MATRIX* palette, int count, int* influenceCounts,
                               float** weights, int** indices)
{
    // A count below 1 or a missing array leaves the mesh untouched without an error. Only the
    // outer pointers are tested: those inside weights and indices are for the caller to fill in.
    if (mesh && palette && count >= 1 && influenceCounts && weights && indices)
        EngineCall(&c_RENDER_ENGINE::MeshVertexBlending, mesh, static_cast<const c_MATRIX*>(palette), count,
                   static_cast<const int*>(influenceCounts), weights, indices);
}
c_MESH* Vantel_CalcSilhouette(c_MESH* mesh, c_VECTOR* a, c_VECTOR* b, c_VECTOR* c, float x, float y, float z,
                              int flags)
{
    // The mesh and the three vectors are all required; without one of them the answer is null.
    if (!mesh || !a || !b || !c)
        return nullptr;
    return EngineCall(&c_RENDER_ENGINE::CalcSilhouette, mesh, a, b, c, x, y, z, flags);
}

int Vantel_DetectColision(c_COLISIONITEM* item, c_VECTOR* position, float radius, float* result)
{
    // The comma drops whatever the engine call gives, so the return value is 0 on both branches.
    // Callers cannot read a hit from it.
    return item ? EngineCall(&c_RENDER_ENGINE::DetectColision, item, position, radius, result), 0 : 0;
}
c_CDETINFO* Vantel_DetectDetailedColision(c_COLISIONITEM* item, c_MESH* mesh, c_VECTOR* position,
                                          float radius, float* result)
{
    // Only item is tested here; mesh, position and result go to the engine as given.
    return item ? EngineCall(&c_RENDER_ENGINE::DetectDetailedColision, item, mesh, position, radius, result)
                : nullptr;
}
void Vantel_FreeCDetInfo(c_CDETINFO* info)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreeCDetInfo, info);
}
c_PATHDEF* Vantel_FindPath(c_COLISIONITEM* item, c_VECTOR* goal)
{
    // Null is the answer when the item or the goal is missing, so callers must test the path
    // before using it.
    return item && goal ? EngineCall(&c_RENDER_ENGINE::FindPath, item, goal) : nullptr;
}
void Vantel_FreePathSpline(c_PATHDEF* path)
{
    EngineOnRecord(&c_RENDER_ENGINE::FreePathSpline, path);
}
int Vantel_CastRay(c_VECTOR* start, c_VECTOR* direction, float length, float* distance, c_VECTOR* a,
                   c_VECTOR* b, c_VECTOR* c)
{
    // Start and direction are the only required pointers, and a null one is fatal even before the
    // library is created.
    RequireParameter(start);
    RequireParameter(direction);
    // The outputs are optional: a missing one reaches the engine as NULL, never through a member.
    auto out = [](c_VECTOR* v) { return v ? &v->x : nullptr; };
    // Each given vector is passed as a pointer to its x member. The distance pointer is passed on
    // as it is, even when null.
    return EngineCall(&c_RENDER_ENGINE::CastRay, start, direction, length, distance, out(a), out(b), out(c));
}
}
