// The scene settings reader: every key optional, checks and clamps right after each key.
#include "magazine/scenes/scene_settings.h"

#include "PARSER/script_parser.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A jitter layer is one more blit of the whole window every frame, and a swirl cell one more quad
// of it: counts far above what a window shows are a broken or hostile file.
constexpr int MAX_JITTERS = 64;
constexpr int MIN_SWIRL_GRID = 2; // the swirl blit needs a cell on each side of the centre
constexpr int MAX_SWIRL_GRID = 256;

// A value read from the settings file `path` outside lo .. hi ends the run naming both.
void CheckRange(const char* path, const char* key, int value, int lo, int hi)
{
    if (value < lo || value > hi)
        ZV_FATAL("Scene settings [%s] -- [%s] is [%i], it must be %i to %i !", path, key, value, lo, hi);
}

void Clamp01(c_VECTOR* v)
{
    v->x = std::clamp(v->x, 0.0f, 1.0f);
    v->y = std::clamp(v->y, 0.0f, 1.0f);
    v->z = std::clamp(v->z, 0.0f, 1.0f);
    v->w = std::clamp(v->w, 0.0f, 1.0f);
}

// One jitter layer's keys: the name followed by the layer's index ("JITTAlpha_0", ...).
void ReadJitter(c_SCRIPT_PARSER& script, const char* path, int index, c_JITTER* j)
{
    char key[64];
    auto name = [&](const char* prefix)
    {
        std::snprintf(key, sizeof key, "%s%i", prefix, index);
        return key;
    };
    script.GetFloat(name("JITTAlpha_"), &j->alpha, 0);
    script.GetFloat(name("JITTOffsetX_"), &j->offsetX, 0);
    script.GetFloat(name("JITTOffsetY_"), &j->offsetY, 0);
    script.GetBool(name("JITTSwirled_"), &j->swirled, 0);
    if (!j->swirled)
        return;
    script.GetInt(name("JITTSwirlGridX_"), &j->swirlGridX, 0);
    CheckRange(path, key, j->swirlGridX, MIN_SWIRL_GRID, MAX_SWIRL_GRID);
    script.GetInt(name("JITTSwirlGridY_"), &j->swirlGridY, 0);
    CheckRange(path, key, j->swirlGridY, MIN_SWIRL_GRID, MAX_SWIRL_GRID);
    script.GetFloat(name("JITTSwirlAngle_"), &j->swirlAngle, 0);
}
} // namespace

void c_SCENE_SETTINGS::Read(const char* sceneName, e_SCENE_SETTINGS_READER reader)
{
    if (reader == SCENE_SETTINGS_AMBIENT)
        fogColor = c_VECTOR(0, 0, 0, 0);
    char path[ZV_NAME_SIZE];
    const int length = std::snprintf(path, sizeof path, "%s%s.%s", "data/scenes/", sceneName, "cprops");
    if (length < 0 || length >= int(sizeof path))
        ZV_FATAL("Scene settings path for [%s] is too long !", sceneName);
    FILE* probe = zvOpenFile(path, "r");
    if (!probe)
        return;
    std::fclose(probe);

    c_SCRIPT_PARSER script(path, PARSER_READ, PARSER_TEXT);
    script.GetString("Background", background, sizeof background, 0);
    script.GetBool("EnableFog", &enableFog, 0);
    script.GetFloat("FogNearPlane", &fogNear, 0);
    if (fogNear < 1.0f)
        ZV_FATAL_NOMSG();
    script.GetFloat("FogFarPlane", &fogFar, 0);
    if (!(fogFar > fogNear))
        ZV_FATAL_NOMSG();
    script.GetVector("FogColor", &fogColor, 0);
    Clamp01(&fogColor);
    script.GetBool("ClearScreen", &clearScreen, 0);
    script.GetVector("ClearScreenColor", &clearScreenColor, 0);
    Clamp01(&clearScreenColor);
    script.GetFloat("FramerateFactor", &framerateFactor, 0);
    script.GetString("InitialCameraName", initialCameraName, sizeof initialCameraName, 0);
    script.GetBool("DisableVertexLighting", &disableVertexLighting, 0);
    script.GetBool("UseBlur", &useBlur, 0);
    if (reader == SCENE_SETTINGS_OUTRO)
        script.GetBool("WaveDef", &waveDef, 0);
    if (useBlur || waveDef)
    {
        script.GetInt("BlurTextureX", &blurTextureX, 0);
        if (blurTextureX <= 0)
            ZV_FATAL_NOMSG();
        script.GetInt("BlurTextureY", &blurTextureY, 0);
        if (blurTextureY <= 0)
            ZV_FATAL_NOMSG();
    }
    if (!useBlur)
        return;
    int count = 0;
    script.GetInt("NumberOfJitters", &count, 0);
    CheckRange(path, "NumberOfJitters", count, 0, MAX_JITTERS);
    for (int i = 0; i < count; ++i)
    {
        // In the list first: a fatal in its keys leaves nothing unowned.
        c_JITTER* j = new c_JITTER;
        jitters.Append(j);
        ReadJitter(script, path, i, j);
    }
}
