// The eye-plane matrices against hand values: the range map's depth encoding and the attenuated
// omni's radial coordinates.
#include "renderer/materials/material_planes.h"

#include <gtest/gtest.h>

namespace
{
c_VECTOR Apply(const c_MATRIX& m, float x, float y, float z)
{
    const c_VECTOR in(x, y, z, 1.0f);
    c_VECTOR out;
    m.TransformPoint(&in, &out);
    return out;
}
} // namespace

TEST(MaterialPlanes, RangeMapEncodesClipDepth)
{
    c_MATRIX clip; // a projection-like matrix: z' = 2z + 3, w' = -z
    clip.At(2, 2) = 2.0f;
    clip.At(2, 3) = 3.0f;
    clip.At(3, 2) = -1.0f;
    clip.At(3, 3) = 0.0f;
    const float bias = 0.01f;
    const c_MATRIX planes = RangeMapPlanes(clip, bias);
    for (float z : {-1.0f, -5.0f, -40.0f})
    {
        const c_VECTOR c = Apply(planes, 0.3f, -0.7f, z);
        const float zc = 2.0f * z + 3.0f, wc = -z;
        EXPECT_NEAR(0.5f * zc + (bias + 0.5f) * wc, c.x, 1e-4f);
        EXPECT_NEAR(128.0f * zc + 128.0f * wc, c.y, 1e-3f);
        EXPECT_FLOAT_EQ(0.0f, c.z);
        EXPECT_FLOAT_EQ(wc, c.w);
    }
    const c_VECTOR nearPlane = Apply(RangeMapPlanes(c_MATRIX(), 0.0f), 0, 0, -1.0f);
    EXPECT_FLOAT_EQ(0.0f, nearPlane.x / nearPlane.w);
    const c_VECTOR farPlane = Apply(RangeMapPlanes(c_MATRIX(), 0.0f), 0, 0, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, farPlane.x / farPlane.w);
    EXPECT_FLOAT_EQ(256.0f, farPlane.y / farPlane.w);
}

TEST(MaterialPlanes, AttenuationMapsTheRadiusOntoTheRadialMap)
{
    const c_VECTOR p(10.0f, -4.0f, 2.0f, 1.0f);
    const float far = 5.0f;
    const c_MATRIX planes = AttenuationPlanes(p, far);
    const struct
    {
        float x, y, z;
        float s, t, q;
    } rows[] = {
        {10, -4, 2, 0.5f, 0.5f, 1.0f},  // the centre of the map
        {15, -4, 2, 1.0f, 0.5f, 1.0f},  // one radius along x: the edge
        {10, -9, 2, 0.5f, 0.0f, 1.0f},  // one radius along -y
        {10, -4, -3, 0.5f, 0.5f, 2.0f}, // one radius below: centre, q = 2
        {12.5f, -4, 2, 0.75f, 0.5f, 1}, // half a radius
    };
    for (const auto& r : rows)
    {
        const c_VECTOR c = Apply(planes, r.x, r.y, r.z);
        EXPECT_NEAR(r.q, c.w, 1e-5f);
        EXPECT_NEAR(r.s, c.x / c.w, 1e-5f) << r.x << "," << r.y << "," << r.z;
        EXPECT_NEAR(r.t, c.y / c.w, 1e-5f);
        EXPECT_NEAR((r.z - p.z) / far, c.z, 1e-5f);
    }
}
