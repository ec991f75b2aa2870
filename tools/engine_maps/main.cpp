// Writes the render pool's two map pictures into the folder given (data/textures/EngineStuff).
#include "engine_maps.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The && skips the radial picture when the range picture fails. If only the second fails, the
    // first stays on disk although the message and the exit code report failure for both.
    const bool ok =
        engine_maps::WriteGreyPng(folder + "/qmRange256.png", 256, 256, engine_maps::RangeMap()) &&
        engine_maps::WriteGreyPng(folder + "/qmRadial512.png", 512, 512, engine_maps::RadialMap());
    std::printf("%s qmRange256.png and qmRadial512.png in %s\n", ok ? "wrote" : "could not write",
                folder.c_str());
    return ok ? 0 : 1;
}
