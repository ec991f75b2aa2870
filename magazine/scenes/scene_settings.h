// c_SCENE_SETTINGS: the settings file beside a framer scene ("data/scenes/<scene>.cprops"): the
// background picture's name, fog, clearing, the framer's frame rate, the first camera, vertex
// lighting and the post-pass (blur with jitter layers, or the outro's wave). A missing file keeps
// every default. The outro's scenes and the ambient scene read the same keys with one difference
// each (see e_SCENE_SETTINGS_READER). Out-of-range fog planes, blur sizes, jitter counts and
// swirl grids are fatal.
#pragma once

#include "magazine/scenes/jitter.h"
#include "shared/list.h"

#include "hubrik.h"
#include "shared/math_vector.h"

enum e_SCENE_SETTINGS_READER
{
    // Reads WaveDef; the blur size under UseBlur or WaveDef; fog colour starts (0, 0, 0, 1).
    SCENE_SETTINGS_OUTRO,
    // No WaveDef; the blur size only under UseBlur; fog colour starts (0, 0, 0, 0).
    SCENE_SETTINGS_AMBIENT
};

class c_SCENE_SETTINGS
{
  public:
    c_SCENE_SETTINGS() = default;
    ~c_SCENE_SETTINGS() { jitters.DeleteData(); }
    c_SCENE_SETTINGS(const c_SCENE_SETTINGS&) = delete;
    c_SCENE_SETTINGS& operator=(const c_SCENE_SETTINGS&) = delete;

    // Reads "data/scenes/" + sceneName + ".cprops" into defaults set for `reader`.
    void Read(const char* sceneName, e_SCENE_SETTINGS_READER reader);

    char background[ZV_NAME_SIZE]{}; // empty: none
    int enableFog = 0;
    float fogNear = 1.0f;
    float fogFar = 1024.0f;
    c_VECTOR fogColor{0, 0, 0, 1};
    int clearScreen = 0;
    c_VECTOR clearScreenColor{0, 0, 0, 0};
    float framerateFactor = 33.0f; // framer frames per second of scene time
    char initialCameraName[ZV_NAME_SIZE] = "Camera01";
    int disableVertexLighting = 0;
    int useBlur = 0;
    int waveDef = 0;
    int blurTextureX = 512; // as asked by the file; c_OUTRO_SCENE caps them
    int blurTextureY = 512;
    c_LIST<c_JITTER> jitters; // owned, in reading order
};
