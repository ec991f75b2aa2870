// c_OUTRO_SCENE: one scene of the outro: its settings file, framer scene, own octree, background
// picture and post-pass texture (blur with jitter layers, or the wave), all owned. Activate and
// Deactivate bracket the frames in which it is the current scene, so the renderer's octree,
// lighting, clear colour and fog are the scene's while it plays.
#pragma once

#include "magazine/scenes/scene_post_pass.h"
#include "magazine/scenes/scene_settings.h"

class c_SCENE_SEAM;

class c_OUTRO_SCENE
{
  public:
    // Reads the settings, loads the scene and the octree of that name, makes the post-pass texture.
    c_OUTRO_SCENE(c_SCENE_SEAM& seam, const char* sceneName);
    ~c_OUTRO_SCENE();
    c_OUTRO_SCENE(const c_OUTRO_SCENE&) = delete;
    c_OUTRO_SCENE& operator=(const c_OUTRO_SCENE&) = delete;

    void Activate();
    void Deactivate();
    // One frame at `seconds` of the scene's own time; ms goes to the renderer.
    void Render(float seconds, unsigned long ms);
    float GetLastFrame();

    c_SCENE_SETTINGS settings;
    c_SCENE_POST_PASS postPass;
    unsigned long background = 0;
    unsigned long octree = 0;
    unsigned long previousOctree = 0;
    unsigned long framerScene = 0;

  private:
    c_SCENE_SEAM& seam;
};
