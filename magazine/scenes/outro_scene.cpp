/*
 * Holds one outro scene's resources from construction to destruction and lends its state to the
 * renderer while it plays. Activate saves the current octree and installs its own, and Deactivate
 * puts the saved one back, so these calls must pair up without overlapping another scene's.
 */
#include "magazine/scenes/outro_scene.h"

#include "magazine/scenes/scene_render_state.h"

#include "magazine/scenes/scene_seam.h"

c_OUTRO_SCENE::c_OUTRO_SCENE(c_SCENE_SEAM& seam_, const char* sceneName) : seam(seam_)
{
    settings.Read(sceneName, SCENE_SETTINGS_OUTRO);
    if (settings.background[0])
        background = seam.LoadGUITexture(settings.background, 0, 1, 1);
    framerScene = seam.LoadScene(sceneName);
    seam.SetActiveCamera(framerScene, settings.initialCameraName);
    octree = seam.OcttreeLoad(sceneName);
    postPass.Make(seam, settings);
}

c_OUTRO_SCENE::~c_OUTRO_SCENE()
{
    postPass.Delete(seam);
    seam.DeleteScene(framerScene);
    seam.DeleteOcttree(octree);
    octree = 0;
    if (background)
    {
        // The renderer's background is unset first, so it does not keep a deleted handle.
        seam.SetBackground(0);
        seam.DeleteGUITexture(background);
    }
}

void c_OUTRO_SCENE::Activate()
{
    // Saved before the switch; a second Activate without Deactivate would save this scene's own
    // octree and lose the earlier one.
    previousOctree = seam.GetCurrentOcttree();
    seam.OcttreeSet(octree);
    ApplySceneRenderState(seam, settings);
}

void c_OUTRO_SCENE::Deactivate()
{
    if (framerScene)
        seam.UnspawnAll(framerScene);
    seam.OcttreeSet(previousOctree);
    previousOctree = 0;
}

float c_OUTRO_SCENE::GetLastFrame()
{
    // With no framer scene the 0 makes c_OUTRO move on at its next frame.
    return framerScene ? seam.GetLastFrame(framerScene) : 0.0f;
}

void c_OUTRO_SCENE::Render(float seconds, unsigned long ms)
{
    // Scene time becomes a framer frame here by the same factor c_OUTRO uses to detect the end.
    if (framerScene)
        seam.RenderScene(framerScene, seconds * settings.framerateFactor);
    else
        seam.ClearViewPort(c_VECTOR(0, 0, 0, 0));
    postPass.Render(seam, settings, background, seconds, ms);
}
