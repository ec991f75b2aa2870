// c_ENGINE_STUFF: what one run of the magazine builds once its window is open, from the renderer
// library to the first track, and tears down again in the reverse order, each step written to
// the renderer's console over the loader picture. It is the stages' outside (cover, text engine,
// swap, music) and owns the music engine, the text engine, the ambient scene and the outro.
// The program's one thread, with the window's GL context current.
#pragma once

#include "magazine/setup/engine_setup.h"
#include "magazine/app/stages.h"
#include "magazine/scenes/vantel_scene_seam.h"
#include "magazine/article/vantel_render_seam.h"
#include "magazine/text_engine/shell_execute.h"

#include <cstdint>

class c_AMBIENT_SCENE;
class c_MUSIC_ENGINE;
class c_OUTRO;
class c_TEXT_ENGINE;

class c_ENGINE_STUFF : public c_STAGE_HOOKS
{
  public:
    explicit c_ENGINE_STUFF(const c_PROGRAM_SETUP& setup);
    ~c_ENGINE_STUFF() override;
    c_ENGINE_STUFF(const c_ENGINE_STUFF&) = delete;
    c_ENGINE_STUFF& operator=(const c_ENGINE_STUFF&) = delete;

    // The renderer library with its pre-settings, the loader picture, the ambient scene, the music
    // and text engines, the cover and the outro, the blur texture; then the start time and the
    // custom module or the first track.
    void LoadEngineStuff();
    // The three stages over what LoadEngineStuff made.
    c_STAGES MakeStages();
    // The frame loop over the stages until the run ends.
    void RunStages();
    // Everything LoadEngineStuff made, ending with Vantel_Destroy. Safe to call twice.
    void DestroyEngineStuff();

    // Milliseconds since the end of loading.
    unsigned long Now() const;

    // c_STAGE_HOOKS
    int ShowCover(unsigned long t) override;
    int TextEngineFrame(int t) override;
    void SwapBuffers() override;
    void MusicUpdate(int t) override;

  private:
    void Console(const char* format, const char* text = nullptr);
    void RefreshLoaderScreen();

    const c_PROGRAM_SETUP& setup;
    c_VANTEL_SCENE_SEAM sceneSeam;
    c_VANTEL_RENDER_SEAM renderSeam;
    c_SPAWN_LAUNCHER launcher;
    int created = 0;
    uint32_t startTime = 0;
    uint32_t loaderPicture = 0;
    c_AMBIENT_SCENE* ambient = nullptr;
    c_MUSIC_ENGINE* music = nullptr;
    c_TEXT_ENGINE* textEngine = nullptr;
    c_OUTRO* outro = nullptr;
};

// Opens the window and runs the load sequence, the stages and the teardown.
void RunMagazineWindow(const c_PROGRAM_SETUP& setup);
