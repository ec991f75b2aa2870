// The levels and settings of the sample magazine's framer scenes: for the panel ambient scene
// ("ambient/ambient.zvf") and each of the seven outro scenes, the octree the renderer loads for
// the scene's name, the scene settings file (".cprops"), and the materials that the octree and the
// framer file name, in the scene's folder; the ambient scene also has a terrain chunk. Written
// below a root laid out as the program reads it (<root>/data/scenes/...). Their pictures are
// tools/sample_art's. Deterministic: the same build writes the same bytes.
#pragma once

#include <string>

// Writes every file below `root`; fatal through Hubrik when one cannot be written.
void WriteSceneLevels(const std::string& root);
