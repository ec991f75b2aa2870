// The framer scenes of the tree: the minimal complete scene (every object kind and every kind of
// track), the sample magazine's panel ambient scene and its seven outro scenes, and a large scene
// for the benchmarks. Each returns the bytes of the binary scene file; all are deterministic.
#pragma once

#include <string>
#include <vector>

// Unique ids of the minimal scene's objects, for tests that look them up.
enum
{
    MIN_ROOT = 1,
    MIN_CAMERA = 2,       // "Camera01", targeted at MIN_TARGET
    MIN_TARGET = 3,       // "Camera01.Target"
    MIN_FREE_CAMERA = 4,  // "Camera02", free, with target and up tracks
    MIN_LIGHT = 5,        // "Spot01": spot light, flare, shadow, projector
    MIN_BOX = 6,          // "Box01": a welded box with an animated controller
    MIN_SKIN = 7,         // "Skin01": a skinned box over the two bones
    MIN_BONE0 = 8,        // "Bone01", published as a renderer dummy
    MIN_BONE1 = 9,        // "Bone02"
    MIN_MORPH = 10,       // "Morph01": morphed sampled geometry
    MIN_PARTICLES = 11,   // "Sparks"
    MIN_PLACEHOLDER = 12, // "Helper01"
    MIN_OMNI = 13         // "Omni01": omni light
};

// The outro's scenes in playing order, below "data/scenes/", without the ".framer" extension.
extern const char* const OUTRO_SCENES[7];

std::string MinimalScene();
std::string AmbientScene();
// Outro scene 0 .. 6.
std::string OutroScene(int index);
// Roughly `objects` objects holding `vertexes` mesh vertexes in all; every fifth mesh is skinned.
std::string BigScene(int objects, int vertexes);

struct s_SCENE_FILE
{
    std::string path; // below "data/scenes/", with the ".framer" extension
    std::string bytes;
};
// Every scene the sample magazine plays, with the minimal scene.
std::vector<s_SCENE_FILE> SampleScenes();
