/*
 * Renders the frame into a texture and draws it back over the window with blur layers or a wave.
 * Make decides whether there is a pass at all, and a non-zero `sizeX` carries that decision to
 * Render and Delete. The texture is tied to its memory name as well as its handle: Render copies
 * the frame by name and blits by handle.
 */
#include "magazine/scenes/scene_post_pass.h"

#include "magazine/scenes/blur_texture_size.h"
#include "magazine/scenes/scene_seam.h"
#include "magazine/scenes/scene_settings.h"

#include "ostrel.h"

#include <cmath>
#include <cstring>

void c_SCENE_POST_PASS::Make(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings)
{
    if (!settings.useBlur && !settings.waveDef)
        return;
    // The capped size is kept in `sizeX` and `sizeY`, because Render must use the texture's real
    // size and not the one the settings ask for.
    const s_BLUR_SIZE size =
        CapBlurTextureSize(settings.blurTextureX, settings.blurTextureY, seam.MaxTextureSize(),
                           seam.GetViewPortSizeX(), seam.GetViewPortSizeY());
    if (size.x != settings.blurTextureX || size.y != settings.blurTextureY)
        ZV_LOG("WARNING::Blur texture [%i x %i] cut to [%i x %i] !", settings.blurTextureX,
               settings.blurTextureY, size.x, size.y);
    const size_t bytes = BlurTextureBytes(size);
    void* pixels = ZV_MALLOC(bytes);
    std::memset(pixels, 0x80, bytes);
    std::memset(textureName, 0, sizeof textureName);
    if (!zvOstrelMakeMemName(pixels, size.x, size.y, 4, textureName, int(sizeof textureName)))
        ZV_FATAL_NOMSG();
    texture = seam.LoadGUITexture(textureName, 0, 0, 0);
    // Freed only after the texture has been loaded through the pixels' memory name.
    ZV_FREE(pixels);
    sizeX = size.x;
    sizeY = size.y;
}

void c_SCENE_POST_PASS::Delete(c_SCENE_SEAM& seam)
{
    if (sizeX)
        seam.DeleteGUITexture(texture);
    texture = 0;
    sizeX = sizeY = 0;
}

void c_SCENE_POST_PASS::Render(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings, unsigned long background,
                               float seconds, unsigned long ms)
{
    // Read before the resize, as these are the sizes to restore after the copy.
    const int viewX = seam.GetViewPortSizeX(), viewY = seam.GetViewPortSizeY();
    if (sizeX)
        seam.ResizeViewPort(sizeX, sizeY);
    seam.SetBackground(background);
    seam.Render(ms);
    // Without a texture the frame is already in the window at full size.
    if (!sizeX)
        return;
    // The copy comes before the viewport is restored, while it still matches the texture.
    seam.CopyToTexture(textureName, 1.0f);
    seam.ResizeViewPort(viewX, viewY);
    seam.DiscardStates();
    // The wave wins over blur: it returns before the jitter layers. One opaque swirl covers the
    // window, then two faint ones swing twice as far, the last at three times the speed.
    if (settings.waveDef)
    {
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 1.0f, 0, texture, std::sin(seconds) * 0.05f, 4, 4);
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 0.2f, 0, texture, std::sin(seconds) * 0.1f, 16, 16);
        seam.BlittGuiTextureSwirl(0, 1, 1, 0, 0.2f, 0, texture, std::sin(3.0f * seconds) * 0.1f, 16, 16);
        return;
    }
    seam.BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, texture);
    for (const c_JITTER* j : settings.jitters)
    {
        // Offsets push opposite edges apart: 0.01 and 0.02 give x from -0.01 to 1.01 and y from
        // 1.02 to -0.02, a slightly larger picture about the same centre. The y order keeps it
        // flipped like the base layer.
        const float x0 = -j->offsetX, y0 = 1.0f + j->offsetY, x1 = 1.0f + j->offsetX, y1 = -j->offsetY;
        if (j->swirled)
            seam.BlittGuiTextureSwirl(x0, y0, x1, y1, j->alpha, 0, texture, j->swirlAngle, j->swirlGridX,
                                      j->swirlGridY);
        else
            seam.BlittGuiTexture(x0, y0, x1, y1, j->alpha, 0, texture);
    }
}
