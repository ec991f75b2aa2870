// Plain paths of the SIMD routines: one vector at a time in single-precision floats, for small
// or unaligned arrays. Normalising and the bounding box are the plain helpers of fast_math.cpp,
// shared with the scene engine: the bit-trick inverse square root with one Newton step, zero below a squared
// length of 0.0005.
#include "renderer/simd/fast_math.h"
#include "renderer/simd/simd_local.h"

#include <initializer_list>

namespace
{
// (b - a) x (c - b) over x, y, z; w 0.
c_VECTOR TriangleCross(const c_VECTOR& a, const c_VECTOR& b, const c_VECTOR& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - b.x, vy = c.y - b.y, vz = c.z - b.z;
    return c_VECTOR(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx, 0.0f);
}
} // namespace

// Moves x and y to the origin (x0, y0), then scales them: with x0 = 10 and scaleX = 0.5, an x of
// 14 becomes 2. The result is built before it is stored, so out may be in.
void SimdPlain_PlanarMapping(const c_VECTOR* in, c_VECTOR* out, float x0, float y0, float scaleX,
                             float scaleY, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = c_VECTOR((in[i].x - x0) * scaleX, (in[i].y - y0) * scaleY, 0.0f, 0.0f);
}

// Takes the vertices in threes, without indices. A remainder is skipped: with 8 vertices,
// normals[6] and normals[7] keep their old values.
void SimdPlain_FaceNormals(const c_VECTOR* vertices, c_VECTOR* normals, int vertexCount)
{
    for (int t = 0; t < vertexCount / 3; ++t)
    {
        const c_VECTOR* p = vertices + 3 * t;
        c_VECTOR n = TriangleCross(p[0], p[1], p[2]);
        NormalizeFast(&n.x);
        normals[3 * t] = normals[3 * t + 1] = normals[3 * t + 2] = n;
    }
}

// The cross products are summed at full length, twice the triangle's area, so larger triangles
// pull a shared normal harder. vertices and normals must not overlap, since the normals are
// cleared before any vertex is read.
void SimdPlain_VertexNormals(const c_VECTOR* vertices, c_VECTOR* normals, const int* indices, int indexCount,
                             int vertexCount)
{
    for (int i = 0; i < vertexCount; ++i)
        normals[i].Zero();
    for (int t = 0; t < indexCount / 3; ++t)
    {
        const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const c_VECTOR n = TriangleCross(vertices[i0], vertices[i1], vertices[i2]);
        for (int i : {i0, i1, i2})
        {
            normals[i].x += n.x;
            normals[i].y += n.y;
            normals[i].z += n.z;
        }
    }
    for (int i = 0; i < vertexCount; ++i)
        NormalizeFast(&normals[i].x);
}

// t is not clamped, and w is blended like the rest: from 2 to 10 with t = 0.25 gives 8 * 0.25 + 2
// = 4.
void SimdPlain_LerpVectors(const c_VECTOR* from, const c_VECTOR* to, c_VECTOR* out, float t, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = c_VECTOR((to[i].x - from[i].x) * t + from[i].x, (to[i].y - from[i].y) * t + from[i].y,
                          (to[i].z - from[i].z) * t + from[i].z, (to[i].w - from[i].w) * t + from[i].w);
}

void SimdPlain_BoundingBox(const c_VECTOR* v, int count, c_VECTOR box[2])
{
    ComputeBoxOfVectors(v, count, &box[0], &box[1]);
}

void SimdPlain_FillVectors(c_VECTOR* out, int count, const c_VECTOR* value)
{
    for (int i = 0; i < count; ++i)
        out[i] = *value;
}

// out needs room for 4 * count vectors and must not start at in: the first step would overwrite
// in[1] to in[3] before they are read.
void SimdPlain_ReplicateVectors(c_VECTOR* out, const c_VECTOR* in, int count)
{
    for (int i = 0; i < count; ++i)
        out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = out[4 * i + 3] = in[i];
}

// count is the number of output corners, not of centres: 8 reads two centres and writes out[0] to
// out[7]. The w of each output is left as it was.
void SimdPlain_ExpandQuads(c_VECTOR* out, const c_VECTOR* centres, int count, const c_VECTOR* c0,
                           const c_VECTOR* c1, const c_VECTOR* c2, const c_VECTOR* c3)
{
    const c_VECTOR* corners[4] = {c0, c1, c2, c3};
    for (int q = 0; q < count / 4; ++q)
        for (int k = 0; k < 4; ++k)
        {
            c_VECTOR& o = out[4 * q + k];
            o.x = centres[q].x + corners[k]->x;
            o.y = centres[q].y + corners[k]->y;
            o.z = centres[q].z + corners[k]->z;
        }
}

void SimdPlain_VertexBlending(c_VECTOR* positions, c_VECTOR* normals, int vertexCount,
                              const c_MATRIX* palette, const int* influenceCounts, float** weights,
                              int** matrixIndices)
{
    for (int i = 0; i < vertexCount; ++i)
    {
        const int n = influenceCounts[i];
        // A vertex without influences keeps its position and normal.
        if (n <= 0)
            continue;
        c_MATRIX m;
        // The constructor leaves an identity matrix, whose ones would otherwise be added to the
        // weighted sum.
        for (float& f : m.m)
            f = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            // Weights are used as given, not rescaled to sum to 1. Weights 0.75 and 0.25 on x
            // translations 4 and 8 give 3 + 2 = 5.
            const float w = weights[i][k];
            const c_MATRIX& p = palette[matrixIndices[i][k]];
            for (int e = 0; e < 16; ++e)
                m.m[e] += w * p.m[e];
        }
        m.TransformPoint(&positions[i], &positions[i]);
        // TransformPoint always adds the translation, which a normal must not receive, so it is
        // cleared only after the position has used it.
        m.m[12] = m.m[13] = m.m[14] = 0.0f;
        m.m[15] = 1.0f;
        m.TransformPoint(&normals[i], &normals[i]);
        NormalizeFast(&normals[i].x);
    }
}
