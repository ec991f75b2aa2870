/*
 * Draws a scene over an optional background and can pass the finished picture through a texture
 * for a blur or wave effect. Construction reads the settings first, since they decide what gets
 * loaded. Activate then installs the octree and the light, clear and fog states, Render draws one
 * frame, and Deactivate hands back the previous octree. With an effect on, the frame is drawn at
 * the texture's size, copied into it and blitted over the restored view.
 */
#include "magazine/app/outro_scene.h"

#include "magazine/app/blur_texture_size.h"
#include "magazine/app/scene_seam.h"

#include "ostrel.h"

#include <cmath>
#include <cstring>

c_OUTRO_SCENE::c_OUTRO_SCENE(c_SCENE_SEAM& seam_, const char* sceneName) : seam(seam_)
{
    settings.Read(sceneName, SCENE_SETTINGS_OUTRO);
    if (settings.background[0])
        background = seam.LoadGUITexture(settings.background, 0, 1, 1);
    framerScene = seam.LoadScene(sceneName);
    seam.SetActiveCamera(framerScene, settings.initialCameraName);
    octree = seam.OcttreeLoad(sceneName);
    if (settings.useBlur || settings.waveDef)
        MakePostPassTexture();
}

c_OUTRO_SCENE::~c_OUTRO_SCENE()
{
    // Same test as in the constructor, so both settings must keep their values for the object's
    // lifetime.
    if (settings.useBlur || settings.waveDef)
        seam.DeleteGUITexture(blurTexture);
    seam.DeleteScene(framerScene);
    seam.DeleteOcttree(octree);
    octree = 0;
    if (background)
    {
        // The background is unset before its texture is deleted, so the renderer is not left with
        // a dead handle.
        seam.SetBackground(0);
        seam.DeleteGUITexture(background);
    }
}

// A mid-grey picture of the capped size, registered under a memory name and loaded as a GUI
// texture, which every frame's copy then overwrites.
void c_OUTRO_SCENE::MakePostPassTexture()
{
    const s_BLUR_SIZE size =
        CapBlurTextureSize(settings.blurTextureX, settings.blurTextureY, seam.MaxTextureSize(),
                           seam.GetViewPortSizeX(), seam.GetViewPortSizeY());
    if (size.x != settings.blurTextureX || size.y != settings.blurTextureY)
        ZV_LOG("WARNING::Blur texture [%i x %i] cut to [%i x %i] !", settings.blurTextureX,
               settings.blurTextureY, size.x, size.y);
    blurTextureX = size.x;
    blurTextureY = size.y;
    const size_t bytes = BlurTextureBytes(size);
    void* pixels = ZV_MALLOC(bytes);
    std::memset(pixels, 0x80, bytes);
    if (!zvOstrelMakeMemName(pixels, size.x, size.y, 4, blurTextureName, int(sizeof blurTextureName)))
        ZV_FATAL_NOMSG();
    blurTexture = seam.LoadGUITexture(blurTextureName, 0, 0, 0);
    // Released only now, because the load above goes through the memory name made for this buffer.
    ZV_FREE(pixels);
}

void c_OUTRO_SCENE::Activate()
{
    // Must be read before the next line replaces it; a second Activate without Deactivate would
    // record this scene's own octree here.
    previousOctree = seam.GetCurrentOcttree();
    seam.OcttreeSet(octree);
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

void c_OUTRO_SCENE::Deactivate()
{
    if (framerScene)
        seam.UnspawnAll(framerScene);
    seam.OcttreeSet(previousOctree);
    previousOctree = 0;
}

float c_OUTRO_SCENE::GetLastFrame()
{
    return framerScene ? seam.GetLastFrame(framerScene) : 0.0f;
}

void c_OUTRO_SCENE::Render(float seconds, unsigned long ms)
{
    if (framerScene)
        seam.RenderScene(framerScene, seconds * settings.framerateFactor);
    else
        seam.ClearViewPort(c_VECTOR(0, 0, 0, 0));
    const int viewX = seam.GetViewPortSizeX(), viewY = seam.GetViewPortSizeY();
    const bool postPass = settings.useBlur || settings.waveDef;
    if (postPass)
        seam.ResizeViewPort(blurTextureX, blurTextureY);
    seam.SetBackground(background);
    seam.Render(ms);
    if (!postPass)
        return;
    seam.CopyToTexture(blurTextureName, 1.0f);
    seam.ResizeViewPort(viewX, viewY);
    seam.DiscardStates();
    if (settings.waveDef)
    {
        // The first pass is opaque and replaces the view, and the two at alpha 0.2 with a finer
        // grid mix in ripples, the last swinging three times as fast. The wave returns early, so
        // jitters are not drawn when both effects are set.
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 1.0f, 0, blurTexture, std::sin(seconds) * 0.05f, 4, 4);
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 0.2f, 0, blurTexture, std::sin(seconds) * 0.1f, 16, 16);
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 0.2f, 0, blurTexture, std::sin(3.0f * seconds) * 0.1f, 16, 16);
        return;
    }
    seam.BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, blurTexture);
    for (const c_JITTER* j : settings.jitters)
    {
        // Widens the unit quad by the offset on each side: offsets 0.01 and 0.02 give x from -0.01
        // to 1.01 and y from 1.02 to -0.02. Negative offsets shrink it.
        const float x0 = -j->offsetX, y0 = 1.0f + j->offsetY, x1 = 1.0f + j->offsetX, y1 = -j->offsetY;
        if (j->swirled)
            seam.BlittGuiTextureSwirl(x0, y0, x1, y1, j->alpha, 0, blurTexture, j->swirlAngle, j->swirlGridX,
                                      j->swirlGridY);
        else
            seam.BlittGuiTexture(x0, y0, x1, y1, j->alpha, 0, blurTexture);
    }
}
