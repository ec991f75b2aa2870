// scene_levels ROOT: writes the octrees, terrain, materials and scene settings of the sample
// magazine's framer scenes below ROOT/data/scenes (ROOT is normally the tree's root).
#include "tools/scene_gen/scene_levels.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: scene_levels ROOT\n");
        return 2;
    }
    WriteSceneLevels(argv[1]);
    std::printf("wrote the levels and settings of the ambient and outro scenes below %s/data/scenes\n",
                argv[1]);
    return 0;
}
