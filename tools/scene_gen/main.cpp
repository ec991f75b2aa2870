// scene_gen FOLDER: writes the framer scenes of the sample magazine (and the minimal scene) below
// FOLDER (normally data/scenes) and prints each file written with its size. Deterministic: the
// same build writes the same bytes.
#include "tools/scene_gen/framer_scenes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: scene_gen FOLDER\n");
        return 2;
    }
    for (const s_SCENE_FILE& f : SampleScenes())
    {
        const std::filesystem::path path = std::filesystem::path(argv[1]) / f.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(f.bytes.data(), (std::streamsize)f.bytes.size());
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s %zu bytes\n", path.c_str(), f.bytes.size());
    }
    return 0;
}
