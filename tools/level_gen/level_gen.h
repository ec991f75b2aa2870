// level_gen: deterministic levels for the tests, the benchmarks and the sample magazine's backdrop.
// Everything is written under a root folder laid out as the renderer reads it:
//   <root>/data/scenes/<level>.oct     the octree (binary script form)
//   <root>/data/scenes/<level>.roam    the terrain script (text form) with its height field and
//                                      material index files
//   <root>/data/scenes/<folder>/*.mat  material scripts (text form)
//   <root>/data/textures/<folder>/*.png pictures, in PNG
// The same arguments give the same bytes. Failures to write are fatal through Hubrik.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levelgen
{
// An octree level: a floor of `triangles` triangles or more (a height-modulated grid) with a ring
// of pillars, three materials (a textured floor, a lit Phong pillar, an environment-mapped
// pillar top). The octree splits nodes of more than leafTriangles triangles, at most maxDepth deep.
struct s_OCTREE_LEVEL
{
    std::string level = "gen/room"; // name relative to data/scenes/, without extension
    int triangles = 2000;
    int leafTriangles = 512;
    int maxDepth = 6;
    float size = 64.0f; // the floor spans -size/2..size/2 in x and y
};
// Writes the level and returns the number of triangles written.
int WriteOctreeLevel(const std::string& root, const s_OCTREE_LEVEL& spec);

// A terrain level: one chunk of side×side samples in byte format, `patches` patches a side, two
// materials (grass, rock) chosen per patch by its mean height.
struct s_TERRAIN_LEVEL
{
    std::string level = "gen/terrain";
    int side = 256;   // HFieldXSize = HFieldYSize
    int patches = 16; // XPathes
    int trissLimit = 10000;
    float cellSize = 1.0f; // world units a sample (ToWorldM's scale in x and y)
    float heightScale = 0.25f;
};
void WriteTerrainLevel(const std::string& root, const s_TERRAIN_LEVEL& spec);
// The height field's samples (bytes, row by row) that WriteTerrainLevel stores.
std::vector<uint8_t> TerrainHeights(int side);

// A 32-bit PNG of 0xAARRGGBB words, top row first.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
// A checkerboard of two colours in cells of `cell` texels.
std::vector<uint32_t> Checker(int side, int cell, uint32_t a, uint32_t b);
} // namespace levelgen
