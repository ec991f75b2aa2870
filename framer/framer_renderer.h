// c_FRAMER_RENDERER: the one seam between the framer and the renderer library: every renderer
// call the framer makes. The library plays scenes through the adapter over the renderer's exports;
// tests plug in a recording fake. Engine records come from the renderer; the framer fills their
// fields, spawns, unspawns and frees them through this interface. Freeing a spawned record
// unspawns it first. Single-threaded, like the whole framer.
#pragma once

#include "renderer-shared/alloc_place.h"
#include "renderer-shared/dummy.h"
#include "renderer-shared/entity.h"
#include "renderer-shared/flare.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/particle.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

class c_FRAMER_RENDERER
{
  public:
    virtual ~c_FRAMER_RENDERER() = default;

    // Allocations return NULL when the renderer's pool is exhausted.
    virtual c_DUMMY* AllocDummy() = 0;
    virtual c_ENTITY* AllocEntity() = 0;
    virtual c_FLARE* AllocFlare() = 0;
    virtual c_LIGHT* AllocLight() = 0;
    virtual c_MESH* AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place) = 0;
    virtual c_PARTICLE* AllocParticle(int entries, int secondTable) = 0;
    virtual c_PROJECTOR* AllocProjector() = 0;
    virtual c_SHADOW_EMITER* AllocShadowEmiter() = 0;

    virtual void SpawnDummy(c_DUMMY* d) = 0;
    virtual void SpawnEntity(c_ENTITY* e) = 0;
    virtual void SpawnFlare(c_FLARE* f) = 0;
    virtual void SpawnLight(c_LIGHT* l) = 0;
    virtual void SpawnParticle(c_PARTICLE* p) = 0;
    virtual void SpawnProjector(c_PROJECTOR* p) = 0;
    virtual void SpawnShadowEmiter(c_SHADOW_EMITER* s) = 0;

    virtual void UnspawnDummy(c_DUMMY* d) = 0;
    virtual void UnspawnEntity(c_ENTITY* e) = 0;
    virtual void UnspawnFlare(c_FLARE* f) = 0;
    virtual void UnspawnLight(c_LIGHT* l) = 0;
    virtual void UnspawnParticle(c_PARTICLE* p) = 0;
    virtual void UnspawnProjector(c_PROJECTOR* p) = 0;
    virtual void UnspawnShadowEmiter(c_SHADOW_EMITER* s) = 0;

    virtual void DeleteDummy(c_DUMMY* d) = 0;
    virtual void DeleteEntity(c_ENTITY* e) = 0; // neither frees the mesh nor releases the material
    virtual void FreeFlare(c_FLARE* f) = 0;
    virtual void FreeLight(c_LIGHT* l) = 0;
    virtual void FreeMesh(c_MESH* m) = 0;
    virtual void FreeParticle(c_PARTICLE* p) = 0;
    virtual void FreeProjector(c_PROJECTOR* p) = 0;
    virtual void FreeShadowEmiter(c_SHADOW_EMITER* s) = 0;

    // Mesh operations: table copy (destination first), per-vertex blend of two meshes, smooth
    // normals, and matrix-palette skinning (per vertex: count of matrices, weights, indices).
    virtual void CopyMeshFast(c_MESH* destination, c_MESH* source) = 0;
    virtual void MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t) = 0;
    virtual void CalculateSoftMeshNormals(c_MESH* m) = 0;
    virtual void MeshVertexBlending(c_MESH* m, c_MATRIX* palette, int count, int* influenceCounts,
                                    float** weights, int** indices) = 0;

    // Materials are shared by script path with reference counts: one Delete per Load. Load
    // returns 0 when the material cannot be had.
    virtual unsigned long LoadMaterial(char* file) = 0;
    virtual void DeleteMaterial(char* file) = 0;

    virtual void SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fovDegrees, float nearPlane,
                           float farPlane, float aspect) = 0;
};

// The renderer that scenes loaded from now on talk to (NULL goes back to the renderer library's
// exports, framer/vantel_framer_renderer.h). Not owned.
void SolvikAttachRenderer(c_FRAMER_RENDERER* renderer);
// The attached renderer, else the adapter over the renderer library's exports.
c_FRAMER_RENDERER* SolvikRenderer();
