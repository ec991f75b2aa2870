// c_VANTEL_FRAMER_RENDERER: the framer's renderer seam over the renderer library's exports
// (renderer/library/vantel.h). Scenes talk to it unless another renderer is attached (the tests'
// recording fake). The library must be created before a scene is loaded.
#pragma once

#include "framer/framer_renderer.h"

// Implements c_FRAMER_RENDERER by overriding its methods without adding a field, so the class
// keeps no state of its own between calls. A changed signature has to be changed in the base and
// in the .cpp as well; `override` turns a mismatch with the base into a compile error.
class c_VANTEL_FRAMER_RENDERER : public c_FRAMER_RENDERER
{
  public:
    c_DUMMY* AllocDummy() override;
    c_ENTITY* AllocEntity() override;
    c_FLARE* AllocFlare() override;
    c_LIGHT* AllocLight() override;
    c_MESH* AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place) override;
    c_PARTICLE* AllocParticle(int entries, int secondTable) override;
    c_PROJECTOR* AllocProjector() override;
    c_SHADOW_EMITER* AllocShadowEmiter() override;

    // The Spawn calls, like the Unspawn, Delete and Free calls below, return nothing, so a caller
    // cannot learn of a failure from them.
    void SpawnDummy(c_DUMMY* d) override;
    void SpawnEntity(c_ENTITY* e) override;
    void SpawnFlare(c_FLARE* f) override;
    void SpawnLight(c_LIGHT* l) override;
    void SpawnParticle(c_PARTICLE* p) override;
    void SpawnProjector(c_PROJECTOR* p) override;
    void SpawnShadowEmiter(c_SHADOW_EMITER* s) override;

    void UnspawnDummy(c_DUMMY* d) override;
    void UnspawnEntity(c_ENTITY* e) override;
    void UnspawnFlare(c_FLARE* f) override;
    void UnspawnLight(c_LIGHT* l) override;
    void UnspawnParticle(c_PARTICLE* p) override;
    void UnspawnProjector(c_PROJECTOR* p) override;
    void UnspawnShadowEmiter(c_SHADOW_EMITER* s) override;

    void DeleteDummy(c_DUMMY* d) override;
    void DeleteEntity(c_ENTITY* e) override;
    void FreeFlare(c_FLARE* f) override;
    void FreeLight(c_LIGHT* l) override;
    void FreeMesh(c_MESH* m) override;
    void FreeParticle(c_PARTICLE* p) override;
    void FreeProjector(c_PROJECTOR* p) override;
    void FreeShadowEmiter(c_SHADOW_EMITER* s) override;

    void CopyMeshFast(c_MESH* destination, c_MESH* source) override;
    void MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t) override;
    void CalculateSoftMeshNormals(c_MESH* m) override;
    void MeshVertexBlending(c_MESH* m, c_MATRIX* palette, int count, int* influenceCounts, float** weights,
                            int** indices) override;

    // The name is a non-const char*, so a string literal does not convert to it in standard C++;
    // callers need a char array.
    unsigned long LoadMaterial(char* file) override;
    void DeleteMaterial(char* file) override;

    // The last four arguments are all floats, so a swapped pair compiles unnoticed.
    void SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fovDegrees, float nearPlane,
                   float farPlane, float aspect) override;
};
