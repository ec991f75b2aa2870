// level_gen: deterministic levels for the tests, the benchmarks and the sample magazine's backdrop.
// Everything is written under a root folder laid out as the renderer reads it:
//   <root>/data/scenes/<level>.oct     the octree (binary script form)
//   <root>/data/scenes/<level>.roam    the terrain script (text form) with its height field and
//                                      material index files
//   <root>/data/scenes/<folder>/*.mat  material scripts (text form)
//   <root>/data/textures/<folder>/*.png pictures, in PNG
// The same arguments give the same bytes. Failures to write are fatal through Hubrik.
#pragma once

#include "tools/script_writer/script_writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace levelgen
{
// Level geometry: triangles whose material is an index into the level's material names.
struct s_LEVEL_VERTEX
{
    float p[4], c[4], uv[4], n[4];
};
struct s_LEVEL_TRIANGLE
{
    s_LEVEL_VERTEX v[3];
    int material;
};
// A white vertex at (x, y, z) with mapping (u, v) and normal (nx, ny, nz).
s_LEVEL_VERTEX LevelVertex(float x, float y, float z, float u, float v, float nx, float ny, float nz);
// Two triangles a-b-c and a-c-d.
void AddQuad(std::vector<s_LEVEL_TRIANGLE>& out, const s_LEVEL_VERTEX& a, const s_LEVEL_VERTEX& b,
             const s_LEVEL_VERTEX& c, const s_LEVEL_VERTEX& d, int material);
// An upright box from (x0, y0, z0) to (x1, y1, z1) without its bottom, faces outward.
void AddBox(std::vector<s_LEVEL_TRIANGLE>& out, float x0, float y0, float z0, float x1, float y1, float z1,
            int material);
// The octree of `tris` in binary script form: nodes of more than leafTriangles triangles split,
// at most maxDepth deep; each leaf holds one mesh a material. Returns the number of nodes.
int WriteOctree(const std::string& path, const std::vector<s_LEVEL_TRIANGLE>& tris,
                const std::vector<std::string>& materials, int leafTriangles, int maxDepth);
// A material script in text form: `keys`, then a dull highlight (the defaults, specular 1 and
// shininess 0, would light every surface white).
void WriteMaterial(const std::string& path, const std::function<void(c_SCRIPT_WRITER&)>& keys);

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
    float baseHeight = 0.0f;     // world z of height 0
    bool checkerPictures = true; // false: grass.png and rock.png come from elsewhere
};
void WriteTerrainLevel(const std::string& root, const s_TERRAIN_LEVEL& spec);
// The height field's samples (bytes, row by row) that WriteTerrainLevel stores.
std::vector<uint8_t> TerrainHeights(int side);

// A 32-bit PNG of 0xAARRGGBB words, top row first.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
// A checkerboard of two colours in cells of `cell` texels.
std::vector<uint32_t> Checker(int side, int cell, uint32_t a, uint32_t b);
} // namespace levelgen
