// The framer's renderer calls, each one export of the renderer library.
#include "framer/vantel_framer_renderer.h"

#include "renderer/library/vantel.h"

// Passes each call straight to the Vantel export that bears the method's name, with the arguments
// in the same order and the result, where there is one, unchanged. Nothing is kept, checked or
// converted on the way, so whatever the library demands of a pointer, a count or an order of calls
// falls on the caller. An object from an Alloc call goes to the Spawn, Unspawn and Delete or Free
// calls of its own kind; meshes have no Spawn or Unspawn here.
c_DUMMY* c_VANTEL_FRAMER_RENDERER::AllocDummy()
{
    return Vantel_AllocDummy();
}

c_ENTITY* c_VANTEL_FRAMER_RENDERER::AllocEntity()
{
    return Vantel_AllocEntity();
}

c_FLARE* c_VANTEL_FRAMER_RENDERER::AllocFlare()
{
    return Vantel_AllocFlare();
}

c_LIGHT* c_VANTEL_FRAMER_RENDERER::AllocLight()
{
    return Vantel_AllocLight();
}

// The four counts are all plain ints, so the compiler does not notice two of them swapped; keep
// their order the same here and in the export.
c_MESH* c_VANTEL_FRAMER_RENDERER::AllocMesh(int vertexes, int faces, int mappings, int colours,
                                            _c_ALLOC_PLACE place)
{
    return Vantel_AllocMesh(vertexes, faces, mappings, colours, place);
}

c_PARTICLE* c_VANTEL_FRAMER_RENDERER::AllocParticle(int entries, int secondTable)
{
    return Vantel_AllocParticle(entries, secondTable);
}

c_PROJECTOR* c_VANTEL_FRAMER_RENDERER::AllocProjector()
{
    return Vantel_AllocProjector();
}

c_SHADOW_EMITER* c_VANTEL_FRAMER_RENDERER::AllocShadowEmiter()
{
    return Vantel_AllocShadowEmiter();
}

void c_VANTEL_FRAMER_RENDERER::SpawnDummy(c_DUMMY* d)
{
    Vantel_SpawnDummy(d);
}

void c_VANTEL_FRAMER_RENDERER::SpawnEntity(c_ENTITY* e)
{
    Vantel_SpawnEntity(e);
}

void c_VANTEL_FRAMER_RENDERER::SpawnFlare(c_FLARE* f)
{
    Vantel_SpawnFlare(f);
}

void c_VANTEL_FRAMER_RENDERER::SpawnLight(c_LIGHT* l)
{
    Vantel_SpawnLight(l);
}

void c_VANTEL_FRAMER_RENDERER::SpawnParticle(c_PARTICLE* p)
{
    Vantel_SpawnParticle(p);
}

void c_VANTEL_FRAMER_RENDERER::SpawnProjector(c_PROJECTOR* p)
{
    Vantel_SpawnProjector(p);
}

void c_VANTEL_FRAMER_RENDERER::SpawnShadowEmiter(c_SHADOW_EMITER* s)
{
    Vantel_SpawnShadowEmiter(s);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnDummy(c_DUMMY* d)
{
    Vantel_UnspawnDummy(d);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnEntity(c_ENTITY* e)
{
    Vantel_UnspawnEntity(e);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnFlare(c_FLARE* f)
{
    Vantel_UnspawnFlare(f);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnLight(c_LIGHT* l)
{
    Vantel_UnspawnLight(l);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnParticle(c_PARTICLE* p)
{
    Vantel_UnspawnParticle(p);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnProjector(c_PROJECTOR* p)
{
    Vantel_UnspawnProjector(p);
}

void c_VANTEL_FRAMER_RENDERER::UnspawnShadowEmiter(c_SHADOW_EMITER* s)
{
    Vantel_UnspawnShadowEmiter(s);
}

// Dummies and entities end with a Delete call, the other kinds with a Free call; the names follow
// the library's exports.
void c_VANTEL_FRAMER_RENDERER::DeleteDummy(c_DUMMY* d)
{
    Vantel_DeleteDummy(d);
}

void c_VANTEL_FRAMER_RENDERER::DeleteEntity(c_ENTITY* e)
{
    Vantel_DeleteEntity(e);
}

void c_VANTEL_FRAMER_RENDERER::FreeFlare(c_FLARE* f)
{
    Vantel_FreeFlare(f);
}

void c_VANTEL_FRAMER_RENDERER::FreeLight(c_LIGHT* l)
{
    Vantel_FreeLight(l);
}

void c_VANTEL_FRAMER_RENDERER::FreeMesh(c_MESH* m)
{
    Vantel_FreeMesh(m);
}

void c_VANTEL_FRAMER_RENDERER::FreeParticle(c_PARTICLE* p)
{
    Vantel_FreeParticle(p);
}

void c_VANTEL_FRAMER_RENDERER::FreeProjector(c_PROJECTOR* p)
{
    Vantel_FreeProjector(p);
}

void c_VANTEL_FRAMER_RENDERER::FreeShadowEmiter(c_SHADOW_EMITER* s)
{
    Vantel_FreeShadowEmiter(s);
}

// The destination comes first, as in memcpy; both are c_MESH pointers, so swapped arguments would
// still compile.
void c_VANTEL_FRAMER_RENDERER::CopyMeshFast(c_MESH* destination, c_MESH* source)
{
    Vantel_CopyMeshFast(destination, source);
}

// t goes through unclamped, so a value outside 0 to 1 reaches the library as it is.
void c_VANTEL_FRAMER_RENDERER::MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t)
{
    Vantel_MorphMesh(out, from, to, t);
}

void c_VANTEL_FRAMER_RENDERER::CalculateSoftMeshNormals(c_MESH* m)
{
    Vantel_CalculateSoftMeshNormals(m);
}

// Only count travels with the tables; nothing here compares it with their real lengths.
void c_VANTEL_FRAMER_RENDERER::MeshVertexBlending(c_MESH* m, c_MATRIX* palette, int count,
                                                  int* influenceCounts, float** weights, int** indices)
{
    Vantel_MeshVertexBlending(m, palette, count, influenceCounts, weights, indices);
}

unsigned long c_VANTEL_FRAMER_RENDERER::LoadMaterial(char* file)
{
    return Vantel_LoadMaterial(file);
}

// Takes the file name, not the number LoadMaterial returned, so the caller has to keep the name.
void c_VANTEL_FRAMER_RENDERER::DeleteMaterial(char* file)
{
    Vantel_DeleteMaterial(file);
}

// The angle is passed on in degrees, and aspect comes after the two planes, unlike gluPerspective,
// which takes it before them.
void c_VANTEL_FRAMER_RENDERER::SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fovDegrees,
                                         float nearPlane, float farPlane, float aspect)
{
    Vantel_SetCamera(eye, target, up, fovDegrees, nearPlane, farPlane, aspect);
}
