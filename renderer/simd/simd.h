// SIMD routines over c_VECTOR arrays: copies, planar mapping, normals, lerp, bounding boxes and
// the particle and skinning helpers. Each routine takes its SSE path for large 16-byte-aligned
// arrays (the conditions are given per routine) and its plain path otherwise.
//
// Every routine is fatal (no message) unless the SIMD pre-setting is on: callers keep their own
// code for that case. Triangle routines work on count / 3 whole triangles, quads on count / 4.
// SSE stores go through the cache (the renderer reads the output back in the same frame) except
// for outputs larger than any cache. GL thread only, like the rest of the library.
#pragma once

#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <cstdint>

// 1 when the address is a multiple of 16 (what the SSE paths need of their arrays).
inline int IsAligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15u) == 0;
}

// byteCount bytes from src to dest (ranges must not overlap), by memcpy; nothing for byteCount <= 0.
void SIMD_CopyMemory(void* dest, const void* src, int byteCount);
// out[i] = ((in.x - x0) * scaleX, (in.y - y0) * scaleY, 0, 0). Plain only.
void SIMD_PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX, float scaleY,
                        int count);
// Triangle list: all three normals of a triangle get its unit normal (0 for a degenerate one).
// SSE when both arrays are aligned and vertexCount >= 8.
void SIMD_FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount);
// Area-weighted vertex normals of an indexed triangle list, then normalised; normals has
// vertexCount entries. SSE when both arrays are aligned and indexCount >= 8.
void SIMD_VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices, int indexCount,
                        int vertexCount);
// out[i] = (to[i] - from[i]) * t + from[i]. SSE when count >= 8 and all three are aligned.
void SIMD_LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count);
// box[0] = minimum, box[1] = maximum of x, y, z, starting from (1e8...) and (-1e8...). The plain
// path leaves w at +-1e8, the SSE path (count >= 8, v aligned) takes the extremes of w too.
void SIMD_BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2]);
// out[i] = *value. SSE when count >= 8 and out is aligned.
void SIMD_FillVectors(c_VECTOR* out, int count, const c_VECTOR* value);
// out[4i .. 4i+3] = in[i]; out has 4 * count entries. SSE when count >= 8 and both are aligned.
void SIMD_ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count);
// count output vertexes, four per centre: out[4i + k] = centres[i] + ck. The plain path writes
// x, y, z only; the SSE path (count >= 8, out and centres aligned) writes w = centre.w + ck.w.
void SIMD_ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,
                      const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3);
// Skinning in place: for each vertex with influenceCounts[i] > 0, M = sum of weights[i][k] *
// palette[matrixIndices[i][k]]; position = M * (x, y, z, 1); normal = rotation of M applied to
// it, normalised. paletteSize is not used. SSE when vertexCount >= 8 and positions, normals and
// palette are aligned.
void SIMD_VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount, const c_MATRIX* palette,
                         int paletteSize, const int* influenceCounts, float** weights, int** matrixIndices);
