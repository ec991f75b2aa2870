// The SIMD routines' dispatch: the pre-setting check, then the SSE path for large aligned arrays
// and the plain path for the rest. The paths themselves live in simd_plain.cpp and simd_sse.cpp.
#include "renderer/simd/simd.h"

#include "hubrik.h"
#include "renderer/settings/vantel_settings.h"
#include "renderer/simd/simd_local.h"

namespace
{
// Callers test the pre-setting themselves; reaching a routine with it off is a caller's mistake.
void RequireSimd()
{
    // Read afresh on each call, so a change of the pre-setting counts from the next call on; its
    // initial value is 0.
    if (!vantelPreSettings.UseSimd)
        ZV_FATAL_NOMSG();
}
} // namespace

void SIMD_CopyMemory(void* dest, const void* src, int byteCount)
{
    RequireSimd();
    // No size or alignment test here, because memcpy takes any address and length.
    SimdSse_CopyMemory(dest, src, byteCount);
}

void SIMD_PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX, float scaleY,
                        int count)
{
    // Checked even though no SSE path follows, so a caller cannot use the plain mapping with the
    // pre-setting off.
    RequireSimd();
    SimdPlain_PlanarMapping(in, out, x0, y0, scaleX, scaleY, count);
}

void SIMD_FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount)
{
    RequireSimd();
    // The threshold counts vertices, not triangles: 6 go the plain way, while 8 may take SSE with
    // two whole triangles and two vertices left over.
    if (vertexCount >= 8 && IsAligned16(vertices) && IsAligned16(normals))
        SimdSse_FaceNormals(vertices, normals, vertexCount);
    else
        SimdPlain_FaceNormals(vertices, normals, vertexCount);
}

void SIMD_VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices, int indexCount,
                        int vertexCount)
{
    RequireSimd();
    // The index count decides here: a quad of 4 vertices and 6 indices stays plain, a box of 8
    // vertices and 36 indices may take SSE. The indices' own alignment is not tested, so the SSE
    // path must not rely on it.
    if (indexCount >= 8 && IsAligned16(vertices) && IsAligned16(normals))
        SimdSse_VertexNormals(vertices, normals, indices, indexCount, vertexCount);
    else
        SimdPlain_VertexNormals(vertices, normals, indices, indexCount, vertexCount);
}

void SIMD_LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count)
{
    RequireSimd();
    // One misaligned array sends the whole call to the plain path; no leading elements are split
    // off to reach alignment.
    if (count >= 8 && IsAligned16(from) && IsAligned16(to) && IsAligned16(out))
        SimdSse_LerpVectors(from, to, out, t, count);
    else
        SimdPlain_LerpVectors(from, to, out, t, count);
}

void SIMD_BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2])
{
    RequireSimd();
    // Since w depends on the path, the same vectors can give another w at another address; callers
    // should use x, y and z only.
    if (count >= 8 && IsAligned16(v))
        SimdSse_BoundingBox(v, count, box);
    else
        SimdPlain_BoundingBox(v, count, box);
}

void SIMD_FillVectors(c_VECTOR* out, int count, const c_VECTOR* value)
{
    RequireSimd();
    // Only out is tested; value may lie at any address.
    if (count >= 8 && IsAligned16(out))
        SimdSse_FillVectors(out, count, value);
    else
        SimdPlain_FillVectors(out, count, value);
}

void SIMD_ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count)
{
    RequireSimd();
    // count is the number of inputs: 8 already means 32 vectors written.
    if (count >= 8 && IsAligned16(out) && IsAligned16(in))
        SimdSse_ReplicateVectors(out, in, count);
    else
        SimdPlain_ReplicateVectors(out, in, count);
}

void SIMD_ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,
                      const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3)
{
    RequireSimd();
    // Here count is the number of outputs, so 8 means just two centres.
    if (count >= 8 && IsAligned16(out) && IsAligned16(centres))
        SimdSse_ExpandQuads(out, centres, count, c0, c1, c2, c3);
    else
        SimdPlain_ExpandQuads(out, centres, count, c0, c1, c2, c3);
}

void SIMD_VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount, const c_MATRIX* palette,
                         int paletteSize, const int* influenceCounts, float** weights, int** matrixIndices)
{
    RequireSimd();
    // paletteSize goes to neither path, so callers must keep each matrix index inside the palette.
    if (vertexCount >= 8 && IsAligned16(positions) && IsAligned16(normals) && IsAligned16(palette))
        SimdSse_VertexBlending(positions, normals, vertexCount, palette, influenceCounts, weights,
                               matrixIndices);
    else
        SimdPlain_VertexBlending(positions, normals, vertexCount, palette, influenceCounts, weights,
                                 matrixIndices);
}
