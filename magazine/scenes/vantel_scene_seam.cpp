// The scene seam's calls. The exports take char* and vector pointers they only read, hence the
// casts and copies.
#include "magazine/scenes/vantel_scene_seam.h"

#include "framer/solvik.h"
#include "renderer/library/vantel.h"

#include <GL/gl.h>

namespace
{
// The cast drops const and copies nothing, so the export sees the caller's own characters. A write
// through that pointer would change the caller's string, and for a string literal it would be
// undefined behaviour.
char* Text(const char* s)
{
    return const_cast<char*>(s);
}
} // namespace

unsigned long c_VANTEL_SCENE_SEAM::LoadScene(const char* name)
{
    // The number is returned as the export gave it, with no check here; the other scene calls take
    // it back as `scene`.
    return glSolvik_LoadScene(Text(name));
}

void c_VANTEL_SCENE_SEAM::DeleteScene(unsigned long scene)
{
    glSolvik_DeleteScene(scene);
}

void c_VANTEL_SCENE_SEAM::RenderScene(unsigned long scene, float frame)
{
    glSolvik_Render(scene, frame);
}

void c_VANTEL_SCENE_SEAM::SetActiveCamera(unsigned long scene, const char* name)
{
    glSolvik_SetActiveCamera(scene, Text(name));
}

void c_VANTEL_SCENE_SEAM::UnspawnAll(unsigned long scene)
{
    glSolvik_UnspawnAll(scene);
}

float c_VANTEL_SCENE_SEAM::GetLastFrame(unsigned long scene)
{
    return glSolvik_GetLastFrame(scene);
}

unsigned long c_VANTEL_SCENE_SEAM::OcttreeLoad(const char* name)
{
    return Vantel_ExplicitOcttreeLoad(Text(name));
}

void c_VANTEL_SCENE_SEAM::OcttreeSet(unsigned long octree)
{
    Vantel_ExplicitOcttreeSet(octree);
}

void c_VANTEL_SCENE_SEAM::DeleteOcttree(unsigned long octree)
{
    Vantel_ExplicitDeleteOcttree(octree);
}

unsigned long c_VANTEL_SCENE_SEAM::GetCurrentOcttree()
{
    // A caller that changes the octtree for a while can read this before OcttreeSet and hand the
    // value back afterwards.
    return Vantel_GetCurrentOcttree();
}

void c_VANTEL_SCENE_SEAM::SetLightState(int state)
{
    Vantel_SetLightState(state);
}

void c_VANTEL_SCENE_SEAM::SetClearColor(const c_VECTOR& colour)
{
    // The export wants a non-const pointer, so it gets a local copy and the caller's colour stays
    // untouched. The copy ends with this call, so the pointer is good only while the export runs.
    c_VECTOR copy = colour;
    Vantel_SetClearColor(&copy);
}

void c_VANTEL_SCENE_SEAM::SetClearColorState(int state)
{
    Vantel_SetClearColorState(state);
}

void c_VANTEL_SCENE_SEAM::SetFog(const c_VECTOR& colour, float start, float end)
{
    // Copied for the same reason as in SetClearColor. The two distances pass through unchecked, so
    // their order is up to the caller.
    c_VECTOR copy = colour;
    Vantel_SetFog(&copy, start, end);
}

void c_VANTEL_SCENE_SEAM::SetFogState(int state)
{
    Vantel_SetFogState(state);
}

void c_VANTEL_SCENE_SEAM::Render(unsigned long ms)
{
    Vantel_Render(ms);
}

void c_VANTEL_SCENE_SEAM::ClearViewPort(const c_VECTOR& colour)
{
    c_VECTOR copy = colour;
    Vantel_ClearViewPort(&copy);
}

int c_VANTEL_SCENE_SEAM::GetViewPortSizeX()
{
    return Vantel_GetViewPortSizeX();
}

int c_VANTEL_SCENE_SEAM::GetViewPortSizeY()
{
    return Vantel_GetViewPortSizeY();
}

void c_VANTEL_SCENE_SEAM::ResizeViewPort(int width, int height)
{
    Vantel_ResizeViewPort(width, height);
}

void c_VANTEL_SCENE_SEAM::CopyToTexture(const char* name, float alpha)
{
    Vantel_CopyToTexture(Text(name), alpha);
}

void c_VANTEL_SCENE_SEAM::DiscardStates()
{
    Vantel_DiscardStates();
}

void c_VANTEL_SCENE_SEAM::SetBackground(unsigned long handle)
{
    Vantel_SetBackground(handle);
}

int c_VANTEL_SCENE_SEAM::MaxTextureSize()
{
    // The zero matters: a failing glGetIntegerv leaves its target unwritten, and the caller then
    // gets 0 instead of an undefined value. The query needs a GL context current on the calling
    // thread.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return int(size);
}

unsigned long c_VANTEL_SCENE_SEAM::LoadGUITexture(const char* name, int blackTransparent, int clamp,
                                                  int compress)
{
    return Vantel_LoadGUITexture(Text(name), blackTransparent, clamp, compress);
}

void c_VANTEL_SCENE_SEAM::DeleteGUITexture(unsigned long handle)
{
    Vantel_DeleteGUITexture(handle);
}

void c_VANTEL_SCENE_SEAM::BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                          unsigned long handle)
{
    Vantel_BlittGuiTexture(x0, y0, x1, y1, alpha, additive, handle);
}

void c_VANTEL_SCENE_SEAM::BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha,
                                               int additive, unsigned long handle, float angle, int cellsX,
                                               int cellsY)
{
    // The cell counts go on unchecked. The settings reader holds its swirl grids to 2 to 256 for
    // this kind of blit; counts from elsewhere need their own bound.
    Vantel_BlittGuiTextureSwirl(x0, y0, x1, y1, alpha, additive, handle, angle, cellsX, cellsY);
}
