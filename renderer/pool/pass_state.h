// GL state shared by the render pool's shadow and projector passes: eye-linear texture
// generation from the rows of a matrix, user clip planes in world space, and the common frame
// that every such pass sets up and tears down (each pass starts from the driver's base state and
// leaves the neutral state behind).
#pragma once

#include "shared/math_matrix.h"

class c_ENGINE_SERVICES;

// Eye-linear generation of S, T, R and Q on the active unit from planes' rows, enabled. The
// modelview current now (the camera's view) refers the planes to world positions.
void EnableEyeLinearTexgen(const c_MATRIX& planes);
// The active unit's eye planes back to the GL defaults and generation off.
void DisableEyeLinearTexgen();
// World-space clip planes a·x + b·y + c·z + d >= 0 (at most 6), enabled in order from
// GL_CLIP_PLANE0; the modelview must be the camera's view.
void EnableWorldClipPlanes(const float (*planes)[4], int count);
void DisableWorldClipPlanes(int count);

// Culling off (back faces culled, CCW front, for passes that switch it on), normalising as given,
// the light model: local viewer as given, one-sided, ambient (0.33, 0.33, 0.33, 1).
void SetupPassRaster(int localViewer, int normalise);
// Hardware lights 0 .. maxLights - 1 and lighting off.
void DisableHardwareLights(int maxLights);

// The common frame of the apply passes: base state, depth test EQUAL without writes, no
// culling, lighting or normalising, the given material colour, neutral current values.
void BeginApplyPass(c_ENGINE_SERVICES* services, int maxLights, float materialColour);
// Back to the neutral state on both texture units (texgen, texture matrix, environment,
// targets), material colours and current values, blending and alpha test off, depth LEQUAL with
// writes, culling off; unit 0 active.
void EndApplyPass();
// Texture unit (0 or 1) active for both glActiveTextureARB and glClientActiveTextureARB.
void ActivePassUnit(int unit);
