/*
 * Copies three pictures from the source tree, located through ZV_SOURCE_DIR, to a path relative to
 * the working folder, which must therefore be set before the call.
 */
#include "support_gl/engine_pictures.h"

namespace zvgl
{
std::filesystem::path EnginePictureFolder()
{
    return std::filesystem::path(ZV_SOURCE_DIR) / "data/textures/EngineStuff";
}

void CopyEnginePictures()
{
    namespace fs = std::filesystem;
    const fs::path to = "data/textures/EngineStuff";
    fs::create_directories(to);
    for (const char* picture : {"Vantel_Font.gif", "qmRange256.png", "qmRadial512.png"})
        fs::copy_file(EnginePictureFolder() / picture, to / picture, fs::copy_options::overwrite_existing);
}
} // namespace zvgl
