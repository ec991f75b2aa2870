// Texture-generation planes of the material passes, as pure functions on c_MATRIX: each result's
// rows are the S, T, R and Q eye planes (glTexGenfv(GL_EYE_PLANE) takes row i for coordinate i).
#pragma once

#include "shared/math_matrix.h"
#include "shared/math_vector.h"

// Range-map coordinates of the shadow-buffer pass: R × clip, with (x, y, z, w) = clip × vertex
// giving s = 0.5·z + (bias + 0.5)·w, t = 128·z + 128·w, r = 0, q = w. So s/q runs over 0..1
// across the depth range (shifted by bias) and t/q over 0..256.
c_MATRIX RangeMapPlanes(const c_MATRIX& clip, float bias);

// Radial falloff around a point p with radius far: with (a, b, c) = (vertex − p) / far,
// s = 0.5·a + 0.5·(1 − c), t = 0.5·b + 0.5·(1 − c), r = c, q = 1 − c; the product B × P × S × T
// (T translates by −p, S scales by 1/far, P puts −z into w, B maps −1..1 to 0..1 in x and y).
// The projection divides by 1 − c, so the falloff is exact only in the plane c = 0 through p and
// grows or shrinks with depth along z (a known restriction of this material).
c_MATRIX AttenuationPlanes(const c_VECTOR& p, float far);

// Row `row` of m as four floats.
void PlaneRow(const c_MATRIX& m, int row, float out[4]);
