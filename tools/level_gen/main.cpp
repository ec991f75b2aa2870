// level_gen [root]: writes the generated octree level "gen/room" and terrain "gen/terrain" under
// root (default "."), and prints what it wrote.
#include "level_gen.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const levelgen::s_OCTREE_LEVEL room;
    const int triangles = levelgen::WriteOctreeLevel(root, room);
    std::printf("%s/data/scenes/%s.oct: %d triangles\n", root.c_str(), room.level.c_str(), triangles);
    const levelgen::s_TERRAIN_LEVEL terrain;
    levelgen::WriteTerrainLevel(root, terrain);
    std::printf("%s/data/scenes/%s.roam: %dx%d samples, %dx%d patches\n", root.c_str(), terrain.level.c_str(),
                terrain.side, terrain.side, terrain.patches, terrain.patches);
    return 0;
}
