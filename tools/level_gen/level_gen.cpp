// The level generator: geometry, octree building, the files of an octree level and of a terrain.
#include "level_gen.h"
#include "hubrik.h"
#include "tools/script_writer/script_writer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace levelgen
{
namespace
{
// Builds level triangles in memory, sorts them into an octree and writes the octree, terrain,
// material and picture files under a root folder. WriteOctreeLevel makes the floor and the
// pillars, passes them to WriteOctree, whose WriteNode nests one script block per node, and then
// writes the materials the leaves name. WriteTerrainLevel computes the heights once and derives
// both the height field and the material index from them before it writes the script that names
// the two. A triangle's material number is a position in this list, so its order must match the
// numbers given to AddFloor and AddBox: 0 floor, 1 pillar shaft, 2 pillar cap.
const std::vector<std::string> ROOM_MATERIALS = {"floor.mat", "pillar.mat", "chrome.mat"};

void MakeFolders(const std::string& file)
{
    // Folders that already exist are no error, so each writer can call this just before it opens
    // its file.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
}

// The slash is kept, so the result goes straight in front of a file name: "gen/room" gives "gen/",
// and a name without a slash gives an empty string.
std::string FolderOf(const std::string& level)
{
    const size_t slash = level.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : level.substr(0, slash + 1);
}

// Heights stay within -0.4..0.4. The height depends on x and y alone, so neighbouring cells agree
// on the corners they share and the floor has no cracks.
float FloorHeight(float x, float y)
{
    return 0.4f * std::sin(x * 0.35f) * std::cos(y * 0.27f);
}

// A floor grid of at least `triangles` triangles, counter-clockwise seen from above (+z).
void AddFloor(std::vector<s_LEVEL_TRIANGLE>& out, int triangles, float size)
{
    // A cell holds two triangles, so the side is the root of half the count, rounded up: 2000
    // triangles give 31.6, hence 32 cells a side and 2048 triangles. The max keeps one cell when
    // the count is 0.
    const int cells = std::max(1, static_cast<int>(std::ceil(std::sqrt(triangles / 2.0))));
    const float step = size / cells, half = size * 0.5f;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            auto at = [&](int di, int dj)
            {
                // The position comes from the whole index i + di, so corner 1 of cell 4 and corner
                // 0 of cell 5 get the same coordinates to the last bit.
                const float x = -half + (i + di) * step, y = -half + (j + dj) * step;
                // The mapping advances by 0.25 a cell, so it grows by 1 every four cells. The
                // normal points straight up whatever the slope.
                return LevelVertex(x, y, FloorHeight(x, y), (i + di) * 0.25f, (j + dj) * 0.25f, 0, 0, 1);
            };
            AddQuad(out, at(0, 0), at(1, 0), at(1, 1), at(0, 1), 0);
        }
}

struct s_BOX
{
    float lo[3], hi[3];
};

s_BOX BoxOf(const std::vector<const s_LEVEL_TRIANGLE*>& tris)
{
    // The box starts inside out, so the first vertex sets both bounds. An empty list leaves it
    // inside out.
    s_BOX b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const s_LEVEL_TRIANGLE* t : tris)
        for (const s_LEVEL_VERTEX& v : t->v)
            for (int k = 0; k < 3; ++k)
            {
                b.lo[k] = std::min(b.lo[k], v.p[k]);
                b.hi[k] = std::max(b.hi[k], v.p[k]);
            }
    return b;
}

// What stays the same through the whole WriteNode recursion. The names are held by reference, so
// the caller's list must live until the walk ends.
struct s_OCTREE_OUTPUT
{
    const std::vector<std::string>& materials;
    int leafTriangles, maxDepth;
};

// Sorts a leaf's triangles into one mesh per material. Corners are not shared between triangles:
// each one is written out in full, which keeps the normals and mapping of adjoining faces apart.
void WriteLeafMeshes(c_SCRIPT_WRITER& w, const std::vector<const s_LEVEL_TRIANGLE*>& tris,
                     const std::vector<std::string>& materials)
{
    // Counts only the meshes written, so block tokens have no gaps: a leaf with materials 0 and 2
    // gets blocks 0 and 1.
    int meshes = 0;
    for (int m = 0; m < int(materials.size()); ++m)
    {
        std::vector<s_LEVEL_VERTEX> verts;
        for (const s_LEVEL_TRIANGLE* t : tris)
            if (t->material == m)
                verts.insert(verts.end(), t->v, t->v + 3);
        if (verts.empty())
            continue;
        std::vector<float> pos, col, uv, nrm;
        std::vector<uint32_t> faces;
        for (const s_LEVEL_VERTEX& v : verts)
        {
            // Each attribute goes out as four floats, so 6 vertices make 96 bytes of positions.
            pos.insert(pos.end(), v.p, v.p + 4);
            col.insert(col.end(), v.c, v.c + 4);
            uv.insert(uv.end(), v.uv, v.uv + 4);
            nrm.insert(nrm.end(), v.n, v.n + 4);
            // The size before the push is the index of the vertex just added, so the table reads
            // 0, 1, 2 and so on.
            faces.push_back(static_cast<uint32_t>(faces.size()));
        }
        w.EnterBlock(meshes++);
        w.AddInt("OctVertNum", static_cast<int>(verts.size()));
        // This counts indices, not triangles: two triangles give 6.
        w.AddInt("OctFacesNum", static_cast<int>(faces.size()));
        w.AddString("OctMatFname", materials[size_t(m)]);
        // Only material 0 gets the flag, which in the room level is the floor.
        w.AddBool("OctDecalSpawn", m == 0);
        w.AddData("OctVertexTab", pos.data(), pos.size() * 4);
        w.AddData("OctColorTab", col.data(), col.size() * 4);
        w.AddData("OctTexmapTab", uv.data(), uv.size() * 4);
        w.AddData("OctNormalsTab", nrm.data(), nrm.size() * 4);
        w.AddData("OctFacesTab", faces.data(), faces.size() * 4);
        w.LeaveBlock();
    }
    // The count follows the blocks because it is known only once empty materials have been passed
    // over.
    w.AddInt("OctLeafMeshesNum", meshes);
}

// Writes the node of `tris` as block `token`; returns the nodes written.
int WriteNode(c_SCRIPT_WRITER& w, int token, const std::vector<const s_LEVEL_TRIANGLE*>& tris,
              const s_OCTREE_OUTPUT& spec, int depth)
{
    // The box is fitted to this node's own triangles, not cut from the parent's box, so siblings
    // may overlap but no triangle sticks out of its node.
    const s_BOX box = BoxOf(tris);
    w.EnterBlock(token);
    // The depth limit also ends the recursion for triangles that no split can part, such as many
    // with the same centre. The root has depth 0.
    const bool leaf = static_cast<int>(tris.size()) <= spec.leafTriangles || depth >= spec.maxDepth;
    w.AddBool("OctFlagLeaf", leaf);
    w.AddVector("OctBB_Min", c_VECTOR(box.lo[0], box.lo[1], box.lo[2], 0));
    w.AddVector("OctBB_Max", c_VECTOR(box.hi[0], box.hi[1], box.hi[2], 0));
    int nodes = 1;
    if (leaf)
        WriteLeafMeshes(w, tris, spec.materials);
    else
    {
        const float mid[3] = {(box.lo[0] + box.hi[0]) * 0.5f, (box.lo[1] + box.hi[1]) * 0.5f,
                              (box.lo[2] + box.hi[2]) * 0.5f};
        std::vector<const s_LEVEL_TRIANGLE*> octant[8];
        for (const s_LEVEL_TRIANGLE* t : tris)
        {
            int o = 0;
            // The triangle's centre picks the octant, with bit 0 for x, bit 1 for y and bit 2 for
            // z, each set on the upper side: high in x and z gives 1 + 4 = 5. A triangle goes
            // whole into one octant and is not cut.
            for (int k = 0; k < 3; ++k)
                if ((t->v[0].p[k] + t->v[1].p[k] + t->v[2].p[k]) / 3.0f >= mid[k])
                    o |= 1 << k;
            octant[o].push_back(t);
        }
        int children = 0;
        // Empty octants are passed over and the others numbered without gaps, so a child's token
        // does not tell which octant it was.
        for (const auto& part : octant)
            if (!part.empty())
                nodes += WriteNode(w, children++, part, spec, depth + 1);
        w.AddInt("OctLeafNodesNum", children);
    }
    w.LeaveBlock();
    return nodes;
}

// Writes the room's two pictures and three materials. The folder must be empty or end with a
// slash, as FolderOf returns it, because file names are appended to it directly. Materials name
// their pictures by folder and file, without the data/textures/ part.
void WriteRoomMaterials(const std::string& root, const std::string& folder)
{
    const std::string scenes = root + "/data/scenes/" + folder, textures = root + "/data/textures/" + folder;
    WritePng(textures + "floor.png", 64, 64, Checker(64, 8, 0xFFC8B48C, 0xFF5A4632));
    std::vector<uint32_t> env(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Red and green rise from 96 at the left to 96 + 159 = 255 at the right, while blue
            // falls from 255 in the top row to 192 in the bottom one.
            const int g = 96 + (x * 159) / 63;
            env[size_t(y) * 64 + x] =
                0xFF000000u | (uint32_t(g) << 16) | (uint32_t(g) << 8) | uint32_t(255 - y);
        }
    WritePng(textures + "sky.png", 64, 64, env);
    WriteMaterial(scenes + ROOM_MATERIALS[0],
                  [&](c_SCRIPT_WRITER& w)
                  {
                      w.AddInt("TypeID", 2);
                      w.AddString("3DSMAX_Name", "Floor");
                      w.AddString("BaseMap", folder + "floor.png");
                  });
    WriteMaterial(scenes + ROOM_MATERIALS[1],
                  [&](c_SCRIPT_WRITER& w)
                  {
                      w.AddInt("TypeID", 1);
                      w.AddString("3DSMAX_Name", "Pillar");
                      w.AddVector("diffuse", c_VECTOR(0.75f, 0.3f, 0.2f, 1));
                      w.AddVector("ambient", c_VECTOR(0.4f, 0.15f, 0.1f, 1));
                      w.AddBool("UseCTable", 0);
                  });
    WriteMaterial(scenes + ROOM_MATERIALS[2],
                  [&](c_SCRIPT_WRITER& w)
                  {
                      w.AddInt("TypeID", 3);
                      w.AddString("3DSMAX_Name", "Chrome");
                      w.AddString("BaseMap", folder + "floor.png");
                      w.AddString("RefMap", folder + "sky.png");
                      w.AddBool("UseCTable", 0);
                  });
}
} // namespace

s_LEVEL_VERTEX LevelVertex(float x, float y, float z, float u, float v, float nx, float ny, float nz)
{
    // The fourth component is 1 for the position and 0 for the normal, so a matrix translation
    // moves the point but not the direction.
    return s_LEVEL_VERTEX{{x, y, z, 1}, {1, 1, 1, 1}, {u, v, 0, 1}, {nx, ny, nz, 0}};
}

void AddQuad(std::vector<s_LEVEL_TRIANGLE>& out, const s_LEVEL_VERTEX& a, const s_LEVEL_VERTEX& b,
             const s_LEVEL_VERTEX& c, const s_LEVEL_VERTEX& d, int material)
{
    // The corners must run round the quad in order: both triangles then share the diagonal a-c and
    // have the same winding.
    out.push_back({{a, b, c}, material});
    out.push_back({{a, c, d}, material});
}

// An upright box from (x0, y0, z0) to (x1, y1, z1), faces outward.
void AddBox(std::vector<s_LEVEL_TRIANGLE>& out, float x0, float y0, float z0, float x1, float y1, float z1,
            int material)
{
    auto v = [](float x, float y, float z, float u, float w, float nx, float ny, float nz)
    { return LevelVertex(x, y, z, u, w, nx, ny, nz); };
    // The four sides follow in the order -y, +x, +y, -x, then the top, which makes ten triangles.
    // The winding is counter-clockwise from outside only while x0 < x1, y0 < y1 and z0 < z1:
    // swapping one pair reverses it.
    AddQuad(out, v(x0, y0, z0, 0, 0, 0, -1, 0), v(x1, y0, z0, 1, 0, 0, -1, 0), v(x1, y0, z1, 1, 1, 0, -1, 0),
            v(x0, y0, z1, 0, 1, 0, -1, 0), material);
    AddQuad(out, v(x1, y0, z0, 0, 0, 1, 0, 0), v(x1, y1, z0, 1, 0, 1, 0, 0), v(x1, y1, z1, 1, 1, 1, 0, 0),
            v(x1, y0, z1, 0, 1, 1, 0, 0), material);
    AddQuad(out, v(x1, y1, z0, 0, 0, 0, 1, 0), v(x0, y1, z0, 1, 0, 0, 1, 0), v(x0, y1, z1, 1, 1, 0, 1, 0),
            v(x1, y1, z1, 0, 1, 0, 1, 0), material);
    AddQuad(out, v(x0, y1, z0, 0, 0, -1, 0, 0), v(x0, y0, z0, 1, 0, -1, 0, 0), v(x0, y0, z1, 1, 1, -1, 0, 0),
            v(x0, y1, z1, 0, 1, -1, 0, 0), material);
    AddQuad(out, v(x0, y0, z1, 0, 0, 0, 0, 1), v(x1, y0, z1, 1, 0, 0, 0, 1), v(x1, y1, z1, 1, 1, 0, 0, 1),
            v(x0, y1, z1, 0, 1, 0, 0, 1), material);
}

// Every generated material has a dull highlight: the defaults (specular 1, shininess 0) would
// light every surface white.
void WriteMaterial(const std::string& path, const std::function<void(c_SCRIPT_WRITER&)>& keys)
{
    c_SCRIPT_WRITER w;
    // The callback runs once, before this function returns, so it may capture the caller's locals
    // by reference.
    keys(w);
    w.AddVector("specular", c_VECTOR(0.15f, 0.15f, 0.15f, 1));
    w.AddFloat("shininess", 24.0f);
    MakeFolders(path);
    w.WriteText(path);
}

int WriteOctree(const std::string& path, const std::vector<s_LEVEL_TRIANGLE>& tris,
                const std::vector<std::string>& materials, int leafTriangles, int maxDepth)
{
    std::vector<const s_LEVEL_TRIANGLE*> all;
    // The nodes hand pointers to one another, so a split copies no vertices. They point into the
    // caller's list, which has to stay as it is until the tree is written.
    for (const s_LEVEL_TRIANGLE& t : tris)
        all.push_back(&t);
    c_SCRIPT_WRITER w;
    // The root is block 0. The total comes after it in the script because WriteNode counts nodes
    // as it writes them.
    const int nodes = WriteNode(w, 0, all, s_OCTREE_OUTPUT{materials, leafTriangles, maxDepth}, 0);
    w.AddInt("OctTotalNodes", nodes);
    MakeFolders(path);
    w.WriteBinary(path);
    return nodes;
}

std::vector<uint32_t> Checker(int side, int cell, uint32_t a, uint32_t b)
{
    std::vector<uint32_t> pixels(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[size_t(y) * side + x] = ((x / cell + y / cell) & 1) ? b : a;
    return pixels;
}

// The list must hold at least width * height words.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    MakeFolders(path);
    std::vector<png_byte> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i)
    {
        // Reorders a word into the R, G, B, A bytes that PNG_FORMAT_RGBA means: 0xFFC8B48C becomes
        // C8 B4 8C FF, whatever the machine's byte order.
        const uint32_t p = pixels[i];
        rgba[4 * i] = png_byte(p >> 16);
        rgba[4 * i + 1] = png_byte(p >> 8);
        rgba[4 * i + 2] = png_byte(p);
        rgba[4 * i + 3] = png_byte(p >> 24);
    }
    // The braces zero the structure, which libpng's simplified interface needs before a write. The
    // row stride of 0 passed below means rows without padding.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        ZV_FATAL("level_gen: cannot write [%s] !", path.c_str());
}

int WriteOctreeLevel(const std::string& root, const s_OCTREE_LEVEL& spec)
{
    std::vector<s_LEVEL_TRIANGLE> tris;
    AddFloor(tris, spec.triangles, spec.size);
    const float ring = spec.size * 0.3f;
    for (int i = 0; i < 8; ++i)
    {
        // The factor is an eighth of a turn in radians, so the pillars stand evenly round a ring
        // of radius 19.2 when the size is 64.
        const float a = i * 0.785398f, x = ring * std::cos(a), y = ring * std::sin(a);
        // A shaft 2 wide and 6 high, then a wider cap resting on it. The eight pillars add 160
        // triangles, so the default level has 2048 + 160 = 2208.
        AddBox(tris, x - 1, y - 1, 0, x + 1, y + 1, 6, 1);
        AddBox(tris, x - 1.3f, y - 1.3f, 6, x + 1.3f, y + 1.3f, 6.6f, 2);
    }
    WriteOctree(root + "/data/scenes/" + spec.level + ".oct", tris, ROOM_MATERIALS, spec.leafTriangles,
                spec.maxDepth);
    WriteRoomMaterials(root, FolderOf(spec.level));
    return static_cast<int>(tris.size());
}

std::vector<uint8_t> TerrainHeights(int side)
{
    std::vector<uint8_t> h(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float u = 6.2831853f * x / side, v = 6.2831853f * y / side;
            // Periodic in both directions, so the far edge meets the first row and column smoothly.
            const float f = 0.5f + 0.22f * std::sin(u) * std::cos(2 * v) + 0.15f * std::sin(3 * u + v) +
                            0.08f * std::cos(7 * v - 2 * u);
            // The waves add up to 0.45 at most either way, so f stays within 0.05..0.95 and the
            // clamp matters only if the amplitudes grow. Adding 0.5 rounds to the nearest byte.
            h[size_t(y) * side + x] = static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return h;
}

void WriteTerrainLevel(const std::string& root, const s_TERRAIN_LEVEL& spec)
{
    const std::string folder = FolderOf(spec.level);
    const std::string scenes = root + "/data/scenes/" + folder, textures = root + "/data/textures/" + folder;
    // The level's name without its folder: "gen/terrain" leaves "terrain".
    const std::string base = spec.level.substr(folder.size());
    const std::vector<uint8_t> heights = TerrainHeights(spec.side);
    {
        const std::string path = scenes + base + ".hf";
        // This also makes the folder for the index file, which is opened below without a call of
        // its own.
        MakeFolders(path);
        // The file closes at the end of this block, and a null pointer is not passed to fclose.
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!f || std::fwrite(heights.data(), 1, heights.size(), f.get()) != heights.size())
            ZV_FATAL("level_gen: cannot write [%s] !", path.c_str());
    }
    {
        std::vector<uint8_t> index(size_t(spec.patches) * spec.patches);
        // Samples a patch side: 256 / 16 = 16, so a patch averages 256 samples. The side should be
        // a multiple of the patches, or the last rows and columns count for nothing, and no
        // smaller than them, or the mean divides by 0.
        const int step = spec.side / spec.patches;
        for (int py = 0; py < spec.patches; ++py)
            for (int px = 0; px < spec.patches; ++px)
            {
                long sum = 0;
                for (int y = 0; y < step; ++y)
                    for (int x = 0; x < step; ++x)
                        sum += heights[size_t(py * step + y) * spec.side + px * step + x];
                // The division drops the fraction, so a mean of 150.9 still counts as 150 and gets
                // grass, and rock starts at 151.
                index[size_t(py) * spec.patches + px] = sum / (step * step) > 150 ? 1 : 0;
            }
        const std::string path = scenes + base + ".midx";
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!f || std::fwrite(index.data(), 1, index.size(), f.get()) != index.size())
            ZV_FATAL("level_gen: cannot write [%s] !", path.c_str());
    }
    // Only the pictures are optional. The materials below name grass.png and rock.png either way.
    if (spec.checkerPictures)
    {
        WritePng(textures + "grass.png", 64, 64, Checker(64, 16, 0xFF3C8C32, 0xFF327828));
        WritePng(textures + "rock.png", 64, 64, Checker(64, 16, 0xFF8C8278, 0xFF6E645A));
    }
    // The order gives the index file's values their meaning: 0 is grass, 1 is rock. The script's
    // material blocks below follow it too.
    const char* const names[2] = {"grass", "rock"};
    for (int m = 0; m < 2; ++m)
        WriteMaterial(scenes + names[m] + ".mat",
                      [&](c_SCRIPT_WRITER& w)
                      {
                          w.AddInt("TypeID", 2);
                          w.AddString("BaseMap", folder + names[m] + ".png");
                          w.AddBool("UseCTable", 0);
                      });

    c_SCRIPT_WRITER w;
    w.AddInt("TotalNumberOfRoams", 1);
    w.EnterBlock(0);
    c_MATRIX toWorld;
    toWorld.m[0] = toWorld.m[5] = spec.cellSize;
    toWorld.m[10] = spec.heightScale;
    // Moves the field by half its width so that it is centred on the origin: 256 samples of size 1
    // start at -128.
    toWorld.m[12] = toWorld.m[13] = -0.5f * spec.side * spec.cellSize;
    toWorld.m[14] = spec.baseHeight;
    w.AddMatrix("ToWorldM", toWorld);
    w.AddInt("HFieldXSize", spec.side);
    w.AddInt("HFieldYSize", spec.side);
    w.AddInt("XPathes", spec.patches);
    // The script names its height field, index and materials without the folder, whereas the
    // materials name their pictures with it.
    w.AddString("HFieldName", base + ".hf");
    w.AddString("MIDXFname", base + ".midx");
    w.AddString("HFieldFormat", "HFIELD_FORMAT_UNSIGNED_BYTE");
    w.AddInt("TrissLimit", spec.trissLimit);
    w.AddInt("NumOfMaterials", 2);
    for (int m = 0; m < 2; ++m)
    {
        w.EnterBlock(m);
        w.AddString("MaterialFName", std::string(names[m]) + ".mat");
        w.LeaveBlock();
    }
    w.LeaveBlock();
    const std::string path = scenes + base + ".roam";
    w.WriteText(path);
}
} // namespace levelgen
