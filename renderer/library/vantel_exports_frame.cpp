// Exports of the frame: clears, copies of the frame into textures and the viewport.
#include "renderer/library/vantel.h"

#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"
#include "renderer/library/library_local.h"

namespace
{
// The frame's alpha channel cleared to alpha, colour and clear colour kept.
void FillFrameAlpha(float alpha)
{
    // glClear takes its colour from GL state, so the current clear colour is saved first and put
    // back at the end.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // With only alpha writable, the clear below leaves the red, green and blue of the frame as
    // they were drawn.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
    // The mask is set to all channels and not to a saved value, so a caller that had masked a
    // channel finds it writable afterwards.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

// The checks of a copy target: no mipmaps, a size, and alpha 1.0 on a solid texture.
void CheckCopyTarget(int mipmap, int width, int height, int solidity, float alpha)
{
    if (mipmap)
        ZV_FATAL("Cannot copy to mipmapped texture (TODO) !");
    if (width == 0 || height == 0)
        ZV_FATAL("Cannot copy to texture with undefined size !");
    // The comparison is exact: on a solid texture 1.0 passes and 0.5 is fatal, while other
    // solidities take any alpha.
    if (alpha != 1.0f && solidity == SOLIDITY_SOLID)
        ZV_FATAL("Bad solidity information !");
}
} // namespace

extern "C" {

void Vantel_ClearDepth(float depth)
{
    if (!vantel.initialised)
        return;
    // The depth given here stays the GL clear depth, so later depth clears use it too until it is
    // set again.
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    Vantel_DiscardStates();
}

void Vantel_ClearViewPort(c_VECTOR* colour)
{
    if (!vantel.initialised || !colour)
        return;
    // This replaces the GL clear colour for good, unlike FillFrameAlpha, which restores it.
    glClearColor(colour->x, colour->y, colour->z, colour->w);
    glClear(GL_COLOR_BUFFER_BIT);
    Vantel_DiscardStates();
}

void Vantel_CopyToTexture(char* name, float alpha)
{
    if (!vantel.initialised)
        return;
    // A null name skips the lookup and ends in the same fatal error as an unknown one, with empty
    // text in the brackets.
    c_GLDRIVER::c_TEXMAP_RECORD* record = name ? vantel.driver->FindTexmapByName(name) : nullptr;
    if (!record)
        ZV_FATAL("Texture with [%s] name does not exist !", name ? name : "");
    ZV_CHECK_GL();
    const c_TEXMAP& t = record->texmap;
    // The target is checked before any GL state changes.
    CheckCopyTarget(t.mipmap, t.width, t.height, t.solidity, alpha);
    c_GLDRIVER::RestoreBaseState();
    // The alpha fill must come before the copy, because the copy reads its texels, alpha included,
    // from the frame.
    FillFrameAlpha(alpha);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t.glName);
    // Level 0 is filled from the lower left corner of the frame at the texture's own size: a 256 x
    // 256 texture takes only that corner of an 800 x 600 frame, with no scaling.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, t.width, t.height);
    glDisable(GL_TEXTURE_2D);
    ZV_CHECK_GL();
    Vantel_DiscardStates();
}

void Vantel_CopyToTextureCubemap(char* name, float alpha, int side)
{
    if (!vantel.initialised)
        return;
    // The side indexes the width and height arrays and is added to a GL face constant, so it must
    // be checked before both uses.
    if (side < 0 || side > 5)
        ZV_FATAL_NOMSG();
    c_GLDRIVER::c_CUBEMAP_RECORD* record =
        name ? vantel.driver->FindTexmapCubemapByName(name, side) : nullptr;
    if (!record)
        ZV_FATAL("Texture with [%s] name does not exist !", name ? name : "");
    ZV_CHECK_GL();
    const c_TEXMAP_CUBEMAP& c = record->cubemap;
    CheckCopyTarget(c.mipmap, c.width[side], c.height[side], c.solidity, alpha);
    c_GLDRIVER::RestoreBaseState();
    FillFrameAlpha(alpha);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, c.glName);
    // The six face constants are consecutive, so side 0 is positive X, side 1 negative X and side
    // 2 positive Y.
    glCopyTexSubImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + side), 0, 0, 0, 0, 0, c.width[side],
                        c.height[side]);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    ZV_CHECK_GL();
    Vantel_DiscardStates();
}

void Vantel_RenderToTexture(unsigned long, char*, float)
{
    if (vantel.initialised)
        ZV_FATAL("!::TODO::!");
}

void Vantel_RenderToTextureCubemap(unsigned long, char*, float, int)
{
    if (vantel.initialised)
        ZV_FATAL("!::TODO::!");
}

void Vantel_ResizeViewPort(int width, int height)
{
    if (!vantel.initialised)
        return;
    vantel.driver->ResizeViewport(width, height);
    Vantel_DiscardStates();
}

int Vantel_GetViewPortSizeX()
{
    return vantel.initialised ? vantel.driver->viewportWidth : 0;
}

int Vantel_GetViewPortSizeY()
{
    return vantel.initialised ? vantel.driver->viewportHeight : 0;
}
}
