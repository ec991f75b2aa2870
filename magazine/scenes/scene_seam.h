// c_SCENE_SEAM: the renderer library and framer exports that the program's scenes (the outro's
// seven and the ambient scene) call, behind one interface, with the exports' arguments and
// handles. The program hands in c_VANTEL_SCENE_SEAM; tests a recording fake.
#pragma once

#include "shared/math_vector.h"

class c_SCENE_SEAM
{
  public:
    virtual ~c_SCENE_SEAM() = default;

    // ---- framer ----
    virtual unsigned long LoadScene(const char* name) = 0;
    virtual void DeleteScene(unsigned long scene) = 0;
    virtual void RenderScene(unsigned long scene, float frame) = 0;
    virtual void SetActiveCamera(unsigned long scene, const char* name) = 0;
    virtual void UnspawnAll(unsigned long scene) = 0;
    virtual float GetLastFrame(unsigned long scene) = 0;

    // ---- renderer: octrees and scene state ----
    virtual unsigned long OcttreeLoad(const char* name) = 0;
    virtual void OcttreeSet(unsigned long octree) = 0;
    virtual void DeleteOcttree(unsigned long octree) = 0;
    virtual unsigned long GetCurrentOcttree() = 0;
    virtual void SetLightState(int state) = 0;
    virtual void SetClearColor(const c_VECTOR& colour) = 0;
    virtual void SetClearColorState(int state) = 0;
    virtual void SetFog(const c_VECTOR& colour, float start, float end) = 0;
    virtual void SetFogState(int state) = 0;

    // ---- renderer: frame ----
    virtual void Render(unsigned long ms) = 0;
    virtual void ClearViewPort(const c_VECTOR& colour) = 0;
    virtual int GetViewPortSizeX() = 0;
    virtual int GetViewPortSizeY() = 0;
    virtual void ResizeViewPort(int width, int height) = 0;
    virtual void CopyToTexture(const char* name, float alpha) = 0;
    virtual void DiscardStates() = 0;
    virtual void SetBackground(unsigned long handle) = 0;
    // The largest texture side the GL context takes.
    virtual int MaxTextureSize() = 0;

    // ---- renderer: GUI ----
    virtual unsigned long LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress) = 0;
    virtual void DeleteGUITexture(unsigned long handle) = 0;
    virtual void BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                 unsigned long handle) = 0;
    virtual void BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                                      unsigned long handle, float angle, int cellsX, int cellsY) = 0;
};
