/*
 * Loads a framer scene with its settings and draws it each frame, followed by the shared
 * post-pass. The constructor leaves the post-pass without a texture; until MakePostPass runs,
 * Frame renders straight to the window.
 */
#include "magazine/scenes/ambient_scene.h"

#include "magazine/scenes/scene_render_state.h"
#include "magazine/scenes/scene_seam.h"

c_AMBIENT_SCENE::c_AMBIENT_SCENE(c_SCENE_SEAM& seam_, const char* script) : seam(seam_)
{
    settings.Read(script, SCENE_SETTINGS_AMBIENT);
    // An empty name leaves the handle at 0, which stands for no background here and in the
    // destructor.
    if (settings.background[0])
        background = seam.LoadGUITexture(settings.background, 0, 1, 1);
    framerScene = seam.LoadScene(script);
    seam.SetActiveCamera(framerScene, settings.initialCameraName);
}

c_AMBIENT_SCENE::~c_AMBIENT_SCENE()
{
    seam.DeleteScene(framerScene);
    postPass.Delete(seam);
    if (background)
    {
        seam.SetBackground(0);
        seam.DeleteGUITexture(background);
    }
}

void c_AMBIENT_SCENE::ApplyRenderState()
{
    ApplySceneRenderState(seam, settings);
}

void c_AMBIENT_SCENE::Frame(unsigned long t)
{
    const float seconds = float(t) * 0.001f;
    // With no framer scene the viewport is cleared to zero instead, and the post-pass still runs.
    if (framerScene)
        seam.RenderScene(framerScene, seconds * settings.framerateFactor);
    else
        seam.ClearViewPort(c_VECTOR(0, 0, 0, 0));
    postPass.Render(seam, settings, background, seconds, t);
}

void c_AMBIENT_SCENE::Leave()
{
    if (framerScene)
        seam.UnspawnAll(framerScene);
}
