// The renderer's own pictures for tests that create the library: its basic font and its range and
// radial maps, copied from the tree's data/ into "data/textures/EngineStuff/" below the working
// folder (existing copies are replaced).
#pragma once

#include <filesystem>

namespace zvgl
{
// The tree's folder of the engine's pictures.
std::filesystem::path EnginePictureFolder();
void CopyEnginePictures();
} // namespace zvgl
