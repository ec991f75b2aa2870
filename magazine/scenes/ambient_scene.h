// c_AMBIENT_SCENE: the framer scene drawn behind the panels while the magazine shows (stage 2),
// with its settings file, background picture and post-pass; the renderer's level is the scene's
// own, loaded by Vantel_Create. Owns the framer scene, the background and the post-pass texture.
#pragma once

#include "magazine/scenes/scene_post_pass.h"
#include "magazine/scenes/scene_settings.h"

class c_SCENE_SEAM;

class c_AMBIENT_SCENE
{
  public:
    // Reads the settings of `script`, loads the background picture and the framer scene and makes
    // the settings' first camera active.
    c_AMBIENT_SCENE(c_SCENE_SEAM& seam, const char* script);
    // Unsets the background before deleting it, then the post-pass texture and the scene.
    ~c_AMBIENT_SCENE();
    c_AMBIENT_SCENE(const c_AMBIENT_SCENE&) = delete;
    c_AMBIENT_SCENE& operator=(const c_AMBIENT_SCENE&) = delete;

    // The blur texture, made late in the load sequence.
    void MakePostPass() { postPass.Make(seam, settings); }
    // Once, on entering the magazine.
    void ApplyRenderState();
    // The frame behind the panels at t ms since the end of loading.
    void Frame(unsigned long t);
    // The reader leaves: the scene's objects leave the renderer.
    void Leave();

    c_SCENE_SETTINGS settings;
    c_SCENE_POST_PASS postPass;
    unsigned long framerScene = 0;
    unsigned long background = 0;

  private:
    c_SCENE_SEAM& seam;
};
