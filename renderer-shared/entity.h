// c_ENTITY: a mesh placed in the world and drawn with a material. Records come from the renderer's
// entity pool; whoever allocated one fills it and sets UpdateFlag on every change.
#pragma once

#include "renderer-shared/mesh.h"
#include "shared/math_matrix.h"

class c_ENTITY
{
  public:
    int UpdateFlag;    // 1: changed since the engine's last per-frame pass
    int OwnsMesh;      // 1: Mesh was created outside the mesh pool and is deleted with the entity
    unsigned Material; // material handle, 0 = none
    float Factor;      // first factor handed to the material's passes
    float AlphaFactor; // second factor: alpha, 1.0 = opaque
    c_MESH* Mesh;      // the mesh drawn; cleared in every entity when the mesh is freed
    c_MATRIX Matrix;   // object to world

    c_ENTITY() { Reset(); }
    c_ENTITY(const c_ENTITY&) = delete;
    c_ENTITY& operator=(const c_ENTITY&) = delete;
    ~c_ENTITY() { ReleaseOwnedMesh(); }

    void Reset()
    {
        UpdateFlag = 0;
        OwnsMesh = 0;
        Material = 0;
        Factor = 0.0f;
        AlphaFactor = 0.0f;
        Mesh = nullptr;
        Matrix.Identity();
    }

    // Deletes a mesh that belongs to the entity (OwnsMesh); a pool mesh is left alone.
    void ReleaseOwnedMesh()
    {
        if (OwnsMesh && Mesh)
            delete Mesh;
        if (OwnsMesh)
            Mesh = nullptr;
        OwnsMesh = 0;
    }
};
