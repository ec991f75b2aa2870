// The render engine of the level and material fuzz targets: one for the process (its pools are
// large), over headless services (materials resolve to a handle, textures get a name, nothing is
// drawn), with the level directory "fz/" below "data/scenes/".
#pragma once

class c_RENDER_ENGINE;

c_RENDER_ENGINE* FuzzEngine();
// Aborts when an input left a mesh or an entity allocated in the engine's pools.
void FuzzRequireEmptyPools();
