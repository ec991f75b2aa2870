// The SIMD routines' private header: the two paths behind simd.h. The dispatcher in simd.cpp picks
// one; tests and benchmarks call them directly. The SSE paths need 16-byte-aligned arrays (see
// simd.h for which ones).
#pragma once

#ifndef ZV_VANTEL_INTERNALS
#error "renderer/simd/simd_local.h is private to Vantel: include renderer/simd/simd.h"
#endif

#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#define ZV_SIMD_PATH_DECLARATIONS(prefix)                                                                    \
    void prefix##PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX,          \
                               float scaleY, int count);                                                     \
    void prefix##FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount);                  \
    void prefix##VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices,              \
                               int indexCount, int vertexCount);                                             \
    void prefix##LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count);   \
    void prefix##BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2]);                                 \
    void prefix##FillVectors(c_VECTOR* out, int count, const c_VECTOR* value);                               \
    void prefix##ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count);                             \
    void prefix##ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,          \
                             const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3);                    \
    void prefix##VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount,                     \
                                const c_MATRIX* palette, const int* influenceCounts, float** weights,        \
                                int** matrixIndices);

ZV_SIMD_PATH_DECLARATIONS(SimdPlain_)
ZV_SIMD_PATH_DECLARATIONS(SimdSse_)
#undef ZV_SIMD_PATH_DECLARATIONS

// The copy has one path: it falls back to bytes by itself.
void SimdSse_CopyMemory(void* dest, const void* src, int byteCount);
