// c_VANTEL_SCENE_SEAM: the scene seam over Vantel's and Solvik's exports, one export a call (the
// maximum texture size straight from the current GL context).
#pragma once

#include "magazine/scenes/scene_seam.h"

// Forwards the scene seam's calls and declares no fields of its own, so what one call changes for
// the next lives in the libraries and the GL context. Handles are plain unsigned long values
// passed through as they are, and whoever loads a scene, octtree or texture has to delete it with
// the matching call.
class c_VANTEL_SCENE_SEAM : public c_SCENE_SEAM
{
  public:
    unsigned long LoadScene(const char* name) override;
    void DeleteScene(unsigned long scene) override;
    void RenderScene(unsigned long scene, float frame) override;
    void SetActiveCamera(unsigned long scene, const char* name) override;
    void UnspawnAll(unsigned long scene) override;
    float GetLastFrame(unsigned long scene) override;

    unsigned long OcttreeLoad(const char* name) override;
    void OcttreeSet(unsigned long octree) override;
    void DeleteOcttree(unsigned long octree) override;
    unsigned long GetCurrentOcttree() override;
    void SetLightState(int state) override;
    // Colours come in by const reference, while the exports take non-const pointers; the
    // implementation bridges this with a local copy in each colour call.
    void SetClearColor(const c_VECTOR& colour) override;
    void SetClearColorState(int state) override;
    void SetFog(const c_VECTOR& colour, float start, float end) override;
    void SetFogState(int state) override;

    void Render(unsigned long ms) override;
    void ClearViewPort(const c_VECTOR& colour) override;
    int GetViewPortSizeX() override;
    int GetViewPortSizeY() override;
    void ResizeViewPort(int width, int height) override;
    void CopyToTexture(const char* name, float alpha) override;
    void DiscardStates() override;
    void SetBackground(unsigned long handle) override;
    // Asks the driver on each call and keeps no cached value, so it depends on the context current
    // at that moment.
    int MaxTextureSize() override;

    unsigned long LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress) override;
    void DeleteGUITexture(unsigned long handle) override;
    void BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                         unsigned long handle) override;
    void BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                              unsigned long handle, float angle, int cellsX, int cellsY) override;
};
