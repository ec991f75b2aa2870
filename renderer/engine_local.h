// Private header of the renderer's scene engine (pools, containers and the per-kind operations of
// c_RENDER_ENGINE). Declarations are grouped under the file that implements them.
#pragma once

#include "hubrik.h"
#include "renderer-shared/colision.h"
#include "renderer-shared/decal.h"
#include "renderer-shared/dummy.h"
#include "renderer-shared/entity.h"
#include "renderer-shared/flare.h"
#include "renderer-shared/light.h"
#include "renderer-shared/mesh.h"
#include "renderer-shared/particle.h"
#include "renderer-shared/projector.h"
#include "renderer-shared/shadow_emiter.h"
#include "shared/math_matrix.h"

// ---- engine_math.cpp: vector helpers of the mesh and particle operations ----

// box[min, max] of x, y, z over count vectors: min starts at (1e8, ...), max at (-1e8, ...); the
// fourth components keep ±1e8. count 0 leaves the inverted box.
void ComputeBoxOfVectors(const c_VECTOR* v, int count, c_VECTOR* boxMin, c_VECTOR* boxMax);
// 1 / sqrt(x) from the float's bit pattern (0x5F3759DF) and one Newton step.
float FastInvSqrt(float x);
// Normalises x, y, z with FastInvSqrt and sets w = 0; a squared length below ZV_EPSILON gives
// (0, 0, 0, 0).
void NormalizeFast(float* v);
