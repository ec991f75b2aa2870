/*
 * Sets light, clear colour and fog from a scene's settings; both outcomes of each switch are
 * written, so nothing carries over from the scene before.
 */
#include "magazine/scenes/scene_render_state.h"

#include "magazine/scenes/scene_seam.h"
#include "magazine/scenes/scene_settings.h"

void ApplySceneRenderState(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings)
{
    // The setting disables lighting, so its sense is reversed here.
    seam.SetLightState(settings.disableVertexLighting ? 0 : 1);
    if (settings.clearScreen)
    {
        seam.SetClearColor(settings.clearScreenColor);
        seam.SetClearColorState(1);
    }
    else
        seam.SetClearColorState(0);
    if (settings.enableFog)
    {
        seam.SetFog(settings.fogColor, settings.fogNear, settings.fogFar);
        seam.SetFogState(1);
    }
    else
        seam.SetFogState(0);
}
