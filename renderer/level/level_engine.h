// What the level loaders and collectors (octree, ROAM terrain) take from the render engine, in
// one place: level paths, the current view's box test and eye, the render pool's add and the
// loading screen's progress lines.
#pragma once

#include "hubrik.h"
#include "shared/math_vector.h"

class c_ENTITY;
class c_RENDER_ENGINE;

// out = "data/scenes/" + the engine's level directory + name; a path that would not fit is fatal
// naming it.
void LevelFilePath(const c_RENDER_ENGINE* engine, const char* name, char (&out)[ZV_NAME_SIZE]);
// 0 when the world box lies wholly outside one plane of the current view's clip volume.
int LevelBoxVisible(const c_RENDER_ENGINE* engine, const c_VECTOR& boxMin, const c_VECTOR& boxMax);
// The current view's eye in world space.
c_VECTOR LevelEyePosition(const c_RENDER_ENGINE* engine);
// Queues an entity whose visibility the caller has decided.
void LevelQueueVisible(c_RENDER_ENGINE* engine, c_ENTITY* entity);
// A loading-screen line; replace overwrites the last one.
void LevelProgress(c_RENDER_ENGINE* engine, const char* text, int replace);
