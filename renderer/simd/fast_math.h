// Plain vector helpers of the renderer that both the SIMD routines' plain path and the scene
// engine's mesh, particle and flare operations call: boxes, the fast inverse square root and
// normalisation.
#pragma once

#ifndef ZV_VANTEL_INTERNALS
#error "renderer/simd/fast_math.h is private to Vantel: include renderer/library/vantel.h"
#endif

#include "renderer-shared/record_values.h"
#include "shared/math_vector.h"

// box[min, max] of x, y, z over count vectors: min starts at (1e8, ...), max at (-1e8, ...); the
// fourth components keep ±1e8. count 0 leaves the inverted box.
void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax);
// 1 / sqrt(x) from the float's bit pattern (0x5F3759DF) and one Newton step.
float FastInvSqrt(float x);
// Normalises x, y, z with FastInvSqrt and sets w = 0; a squared length below ZV_EPSILON gives
// (0, 0, 0, 0).
void NormalizeFast(float* v);
