#include "tools/scene_gen/scene_levels.h"

#include "tools/scene_gen/framer_scenes.h"

#include "level_gen.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using levelgen::s_LEVEL_TRIANGLE;
using levelgen::WriteMaterial;

const float PI = 3.14159265358979f;

// One jitter layer of a settings file's blur pass.
struct s_JITTER_KEYS
{
    float alpha, offsetX, offsetY;
    bool swirled = false;
    int gridX = 16, gridY = 16;
    float angle = 0.0f;
};

// A scene settings file; keys at their default are left out, as a designer would.
struct s_SETTINGS_KEYS
{
    std::string background;
    bool fog = false;
    float fogNear = 1.0f, fogFar = 1024.0f;
    c_VECTOR fogColor{0, 0, 0, 1};
    bool clear = false;
    c_VECTOR clearColor{0, 0, 0, 0};
    float framerate = 33.0f;
    bool noLighting = false;
    bool blur = false, wave = false;
    int blurX = 512, blurY = 512;
    std::vector<s_JITTER_KEYS> jitters;
};

void WriteSettings(const std::string& path, const s_SETTINGS_KEYS& s)
{
    c_SCRIPT_WRITER w;
    if (!s.background.empty())
        w.AddString("Background", s.background);
    if (s.fog)
    {
        w.AddBool("EnableFog", 1);
        w.AddFloat("FogNearPlane", s.fogNear);
        w.AddFloat("FogFarPlane", s.fogFar);
        w.AddVector("FogColor", s.fogColor);
    }
    if (s.clear)
    {
        w.AddBool("ClearScreen", 1);
        w.AddVector("ClearScreenColor", s.clearColor);
    }
    w.AddFloat("FramerateFactor", s.framerate);
    w.AddString("InitialCameraName", "Camera01");
    if (s.noLighting)
        w.AddBool("DisableVertexLighting", 1);
    if (s.blur)
        w.AddBool("UseBlur", 1);
    if (s.wave)
        w.AddBool("WaveDef", 1);
    if (s.blur || s.wave)
    {
        w.AddInt("BlurTextureX", s.blurX);
        w.AddInt("BlurTextureY", s.blurY);
    }
    if (s.blur)
    {
        w.AddInt("NumberOfJitters", int(s.jitters.size()));
        for (size_t i = 0; i < s.jitters.size(); ++i)
        {
            const s_JITTER_KEYS& j = s.jitters[i];
            const std::string n = std::to_string(i);
            w.AddFloat("JITTAlpha_" + n, j.alpha);
            w.AddFloat("JITTOffsetX_" + n, j.offsetX);
            w.AddFloat("JITTOffsetY_" + n, j.offsetY);
            if (!j.swirled)
                continue;
            w.AddBool("JITTSwirled_" + n, 1);
            w.AddInt("JITTSwirlGridX_" + n, j.gridX);
            w.AddInt("JITTSwirlGridY_" + n, j.gridY);
            w.AddFloat("JITTSwirlAngle_" + n, j.angle);
        }
    }
    w.WriteText(path);
}

// A flat regular polygon of `sides` at height z, facing up, mapped `tiles` times across.
void AddDisc(std::vector<s_LEVEL_TRIANGLE>& out, float radius, float z, int sides, float tiles, int material)
{
    auto at = [&](float x, float y)
    { return levelgen::LevelVertex(x, y, z, 0.5f + x / radius * tiles, 0.5f + y / radius * tiles, 0, 0, 1); };
    for (int i = 0; i < sides; ++i)
    {
        const float a0 = 2 * PI * float(i) / float(sides), a1 = 2 * PI * float(i + 1) / float(sides);
        out.push_back({{at(0, 0), at(radius * std::cos(a0), radius * std::sin(a0)),
                        at(radius * std::cos(a1), radius * std::sin(a1))},
                       material});
    }
}

// The outer wall of a polygonal drum from z0 to z1.
void AddDrum(std::vector<s_LEVEL_TRIANGLE>& out, float radius, float z0, float z1, int sides, int material)
{
    for (int i = 0; i < sides; ++i)
    {
        const float a0 = 2 * PI * float(i) / float(sides), a1 = 2 * PI * float(i + 1) / float(sides);
        const float am = (a0 + a1) * 0.5f, nx = std::cos(am), ny = std::sin(am);
        auto v = [&](float a, float z, float u, float t)
        { return levelgen::LevelVertex(radius * std::cos(a), radius * std::sin(a), z, u, t, nx, ny, 0); };
        levelgen::AddQuad(out, v(a0, z0, 0, 0), v(a1, z0, 1, 0), v(a1, z1, 1, 1), v(a0, z1, 0, 1), material);
    }
}

// A square column of half-width w standing at angle a on a circle, with a wider cap.
void AddColumn(std::vector<s_LEVEL_TRIANGLE>& out, float ring, float a, float w, float z0, float z1,
               int shaft, int cap)
{
    const float x = ring * std::cos(a), y = ring * std::sin(a);
    levelgen::AddBox(out, x - w, y - w, z0, x + w, y + w, z1, shaft);
    levelgen::AddBox(out, x - w * 1.4f, y - w * 1.4f, z1, x + w * 1.4f, y + w * 1.4f, z1 + w * 0.8f, cap);
}

// An upright pane between two points on a circle, seen from both sides.
void AddPane(std::vector<s_LEVEL_TRIANGLE>& out, float ring, float a0, float a1, float z0, float z1,
             int material)
{
    const float x0 = ring * std::cos(a0), y0 = ring * std::sin(a0), x1 = ring * std::cos(a1),
                y1 = ring * std::sin(a1);
    const float am = (a0 + a1) * 0.5f, nx = -std::cos(am), ny = -std::sin(am);
    levelgen::AddQuad(out, levelgen::LevelVertex(x0, y0, z0, 0, 1, nx, ny, 0),
                      levelgen::LevelVertex(x1, y1, z0, 1, 1, nx, ny, 0),
                      levelgen::LevelVertex(x1, y1, z1, 1, 0, nx, ny, 0),
                      levelgen::LevelVertex(x0, y0, z1, 0, 0, nx, ny, 0), material);
}

using t_KEYS = std::function<void(c_SCRIPT_WRITER&)>;

t_KEYS Phong(const char* name, c_VECTOR diffuse, c_VECTOR ambient)
{
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TypeID", 1);
        w.AddString("3DSMAX_Name", name);
        w.AddVector("diffuse", diffuse);
        w.AddVector("ambient", ambient);
        w.AddBool("UseCTable", 0);
    };
}

// The simple (textured) material; `alphaMap` and `blend` only when given.
t_KEYS Simple(const char* name, const std::string& base, const std::string& alphaMap = "",
              const std::string& blend = "", bool lit = true)
{
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TypeID", 2);
        w.AddString("3DSMAX_Name", name);
        w.AddString("BaseMap", base);
        if (!alphaMap.empty())
            w.AddString("BaseMapAlpha", alphaMap);
        if (!blend.empty())
        {
            w.AddString("BlendMode", blend);
            w.AddBool("Force2Side", 1);
            w.AddBool("CastShadow", 0);
        }
        if (!lit)
            w.AddBool("LightAffected", 0);
        w.AddBool("UseCTable", 0);
    };
}

t_KEYS Env(const char* name, const std::string& base)
{
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TypeID", 3);
        w.AddString("3DSMAX_Name", name);
        w.AddString("BaseMap", base);
        w.AddString("RefMap", "scenes/reflection.png");
        w.AddBool("UseCTable", 0);
    };
}

// Lit by the distance to the framer scene's renderer dummy "Core" (see framer_scenes.cpp).
t_KEYS AttenuatedOmni(const char* name, const std::string& base, float range)
{
    return [=](c_SCRIPT_WRITER& w)
    {
        w.AddInt("TypeID", 4);
        w.AddString("3DSMAX_Name", name);
        w.AddString("BaseMap", base);
        w.AddString("DummyName", "Core");
        w.AddFloat("FarAttenuation", range);
        w.AddBool("UseCTable", 0);
    };
}

// The materials every framer scene names: its flare and its particles.
void WriteFramerMaterials(const std::string& folder)
{
    WriteMaterial(folder + "flare.mat",
                  Simple("Flare", "scenes/flare.png", "scenes/alpha_flare.png", "BLEND_ADD", false));
    WriteMaterial(folder + "dust.mat",
                  Simple("Dust", "scenes/dust.png", "scenes/alpha_dust.png", "BLEND_ADD", false));
}

void WriteAmbient(const std::string& root)
{
    const std::string folder = root + "/data/scenes/ambient/";
    // A tiled dais under the ring of boxes, lit by the core that circles over it; a colonnade
    // with mirrored caps round it, and glass panes between the columns.
    std::vector<s_LEVEL_TRIANGLE> tris;
    enum
    {
        DAIS,
        SKIRT,
        STONE,
        CHROME,
        GLASS
    };
    AddDisc(tris, 55, -20, 32, 2.0f, DAIS);
    AddDrum(tris, 55, -100, -20, 32, SKIRT);
    // The ring stands clear of the camera (180 units out): none comes between it and the dais.
    for (int i = 0; i < 12; ++i)
    {
        const float a = 2 * PI * (float(i) + 0.5f) / 12;
        AddColumn(tris, 260, a, 7, -100, 90, STONE, CHROME);
        if (i % 2 == 0)
            AddPane(tris, 260, a + 0.05f, a + 2 * PI / 12 - 0.05f, 10, 70, GLASS);
    }
    levelgen::WriteOctree(folder + "ambient.zvf.oct", tris,
                          {"dais.mat", "skirt.mat", "stone.mat", "chrome.mat", "glass.mat"}, 256, 5);
    WriteMaterial(folder + "dais.mat", AttenuatedOmni("Dais", "scenes/tiles.png", 110.0f));
    WriteMaterial(folder + "skirt.mat", Simple("Skirt", "scenes/metal.jpg"));
    WriteMaterial(folder + "stone.mat",
                  Phong("Stone", c_VECTOR(0.55f, 0.5f, 0.65f, 1), c_VECTOR(0.25f, 0.22f, 0.32f, 1)));
    WriteMaterial(folder + "chrome.mat", Env("Chrome", "scenes/metal.jpg"));
    WriteMaterial(folder + "glass.mat",
                  Simple("Glass", "scenes/glass.png", "scenes/alpha_glass.png", "BLEND_BLND"));
    // The boxes of the framer file: lit Phong and mirrored.
    WriteMaterial(folder + "panel_a.mat",
                  Phong("PanelA", c_VECTOR(0.95f, 0.62f, 0.25f, 1), c_VECTOR(0.4f, 0.25f, 0.1f, 1)));
    WriteMaterial(folder + "panel_b.mat", Env("PanelB", "scenes/rings.png"));
    WriteFramerMaterials(folder);

    // Rolling moss and rock far below, fading into the fog.
    levelgen::s_TERRAIN_LEVEL terrain;
    terrain.level = "ambient/ambient.zvf";
    terrain.side = 256;
    terrain.patches = 16;
    terrain.trissLimit = 8000;
    terrain.cellSize = 4.0f;
    terrain.heightScale = 0.2f;
    terrain.baseHeight = -120.0f;
    terrain.checkerPictures = false;
    levelgen::WriteTerrainLevel(root, terrain);

    s_SETTINGS_KEYS s;
    s.background = "scenes/sky.jpg";
    s.fog = true;
    s.fogNear = 160.0f;
    s.fogFar = 750.0f;
    s.fogColor = c_VECTOR(0.2f, 0.18f, 0.3f, 1);
    s.blur = true;
    s.jitters = {{0.35f, 0.004f, 0.003f}, {0.2f, -0.003f, 0.004f, true, 16, 16, 0.015f}};
    WriteSettings(folder + "ambient.zvf.cprops", s);
}

// The outro's shots differ in their ground, columns, box material and settings.
void WriteOutro(const std::string& root, int index)
{
    const std::string scene = OUTRO_SCENES[index];
    const std::string folder = root + "/data/scenes/" + scene.substr(0, scene.find('/') + 1);
    const float hue = float(index) / 6.0f;
    std::vector<s_LEVEL_TRIANGLE> tris;
    enum
    {
        GROUND,
        COLUMN,
        CAP
    };
    // Ground grid of 12 x 12 quads, so the octree has nodes to split.
    const float half = 320, step = 2 * half / 12;
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i)
        {
            auto at = [&](int di, int dj)
            {
                const float x = -half + float(i + di) * step, y = -half + float(j + dj) * step;
                return levelgen::LevelVertex(x, y, -55, float(i + di) * 0.5f, float(j + dj) * 0.5f, 0, 0, 1);
            };
            levelgen::AddQuad(tris, at(0, 0), at(1, 0), at(1, 1), at(0, 1), GROUND);
        }
    const int columns = 4 + index;
    for (int i = 0; i < columns; ++i)
        AddColumn(tris, 190.0f + 8.0f * float(index), 2 * PI * (float(i) + 0.5f) / float(columns), 6, -55,
                  40.0f + 10.0f * float(i % 3), COLUMN, CAP);
    const std::string base = scene.substr(scene.find('/') + 1);
    levelgen::WriteOctree(folder + base + ".oct", tris, {"ground.mat", "column.mat", "cap.mat"}, 128, 4);
    WriteMaterial(folder + "ground.mat",
                  Simple("Ground", index % 2 ? "scenes/ground.jpg" : "scenes/tiles.png"));
    WriteMaterial(folder + "column.mat",
                  Phong("Column", c_VECTOR(0.4f + 0.5f * hue, 0.45f, 0.9f - 0.5f * hue, 1),
                        c_VECTOR(0.2f, 0.18f, 0.3f, 1)));
    WriteMaterial(folder + "cap.mat", Env("Cap", "scenes/metal.jpg"));
    // The column of boxes in the framer file: every material type in turn.
    const t_KEYS boxes[7] = {Phong("Outro", c_VECTOR(0.9f, 0.4f, 0.3f, 1), c_VECTOR(0.35f, 0.15f, 0.1f, 1)),
                             Env("Outro", "scenes/rings.png"),
                             Simple("Outro", "scenes/plasma.png"),
                             Env("Outro", "scenes/metal.jpg"),
                             AttenuatedOmni("Outro", "scenes/rings.png", 90.0f),
                             Simple("Outro", "scenes/rings.png"),
                             Phong("Outro", c_VECTOR(0.95f, 0.8f, 0.4f, 1), c_VECTOR(0.4f, 0.3f, 0.15f, 1))};
    WriteMaterial(folder + "outro.mat", boxes[index]);
    WriteFramerMaterials(folder);

    s_SETTINGS_KEYS s;
    switch (index)
    {
    case 0: // dusk fog over a cleared frame
        s.fog = s.clear = true;
        s.fogNear = 120.0f;
        s.fogFar = 500.0f;
        s.fogColor = s.clearColor = c_VECTOR(0.3f, 0.2f, 0.35f, 1);
        break;
    case 1: // a soft double image
        s.clear = s.blur = true;
        s.clearColor = c_VECTOR(0.05f, 0.08f, 0.18f, 1);
        s.jitters = {{0.4f, 0.006f, 0.0f}, {0.25f, -0.006f, 0.004f}};
        break;
    case 2: // the wave over the sky
        s.background = "scenes/sky.jpg";
        s.wave = true;
        s.blurX = s.blurY = 256;
        break;
    case 3: // a swirled echo
        s.clear = s.blur = true;
        s.clearColor = c_VECTOR(0.12f, 0.04f, 0.1f, 1);
        s.jitters = {{0.3f, 0.0f, 0.0f, true, 16, 16, 0.08f}, {0.2f, 0.01f, 0.01f}};
        break;
    case 4: // the deep: unlit, in dark blue fog
        s.fog = s.clear = s.noLighting = true;
        s.fogNear = 60.0f;
        s.fogFar = 360.0f;
        s.fogColor = s.clearColor = c_VECTOR(0.02f, 0.06f, 0.16f, 1);
        break;
    case 5: // the wave again, faster framer time
        s.clear = s.wave = true;
        s.clearColor = c_VECTOR(0.1f, 0.12f, 0.1f, 1);
        s.framerate = 44.0f;
        break;
    default: // the end: three layers, one swirled, on the sky
        s.background = "scenes/sky.jpg";
        s.blur = true;
        s.blurX = 256;
        s.blurY = 256;
        s.jitters = {
            {0.3f, 0.005f, 0.005f}, {0.3f, -0.005f, -0.005f}, {0.25f, 0.0f, 0.0f, true, 8, 8, -0.06f}};
        break;
    }
    WriteSettings(folder + base + ".cprops", s);
}
} // namespace

void WriteSceneLevels(const std::string& root)
{
    WriteAmbient(root);
    for (int i = 0; i < 7; ++i)
        WriteOutro(root, i);
}
