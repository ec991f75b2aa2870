// c_GUI_HANDLER: flat 2D drawing over the 3D frame in GUI space (0..1 over the viewport, origin
// top-left, y down): pictures loaded by name and shared by reference count, drawn as rectangles,
// free quads or twisted grids ("swirl"); untextured lines; one clipping window. Handles are ids
// of the handler's registry: 0 or an unknown id is ignored with a warning by every operation.
// One handler per created library; GL thread only.
#pragma once

#include "shared/handle_registry.h"
#include "shared/linked_list.h"

class c_TEXMAP;

struct c_GUI_TEXTURE
{
    int refs;          // 1 when created
    c_TEXMAP* texture; // owned
    unsigned handle;   // the registry id handed out
};

class c_GUI_HANDLER
{
  public:
    c_GUI_HANDLER() = default;
    // Deletes every texture still loaded, whatever its count.
    ~c_GUI_HANDLER();
    c_GUI_HANDLER(const c_GUI_HANDLER&) = delete;
    c_GUI_HANDLER& operator=(const c_GUI_HANDLER&) = delete;

    // Shares a loaded texture of equal name, alpha map and options, else loads one through the
    // driver's cache ("Cannot load GUI texture ! [data/textures/<name>]" when it cannot). A
    // picture dir/name gets the grey data/textures/dir/alpha_name as its alpha channel when that
    // file exists.
    unsigned LoadTexture(const char* name, int blackTransparent, int clamp, int compress);
    void DeleteTexture(unsigned handle);
    int GetTextureSizeX(unsigned handle);
    int GetTextureSizeY(unsigned handle);
    // The 2D GL set-up of the blits; skipped while the driver's state2D names it, which it does
    // from the set-up on. A blit that draws nothing (an unknown handle) makes no set-up.
    void Setup2D();
    void Blit(float x0, float y0, float x1, float y1, float alpha, int additive, unsigned handle);
    // Four corners in drawing order, each x, y, s, t.
    void BlitFree(const float corners[16], float alpha, int additive, unsigned handle);
    // cellsX or cellsY below 2 is fatal (no message).
    void BlitSwirl(float x0, float y0, float x1, float y1, float alpha, int additive, unsigned handle,
                   float angle, int cellsX, int cellsY);
    // colour 0xAARRGGBB.
    void DrawLine(float x0, float y0, float x1, float y1, unsigned long colour, int additive, int width);
    // x or y below 0, w or h not above 0 is fatal (no message); each value is then clamped to 0..1.
    void SetClippingWindow(float x, float y, float w, float h, int enable);

    int Count() const { return textures.Count(); }
    int RefsOf(unsigned handle) const;
    // The texture record of a handle, or NULL.
    const c_TEXMAP* TextureOf(unsigned handle) const;

    float clipX = 0, clipY = 0, clipW = 1, clipH = 1;
    int clipEnable = 0;

  private:
    c_GUI_TEXTURE* Find(unsigned handle) const;
    // Setup2D, blending and the texture bound, scissor on when clipping; NULL when nothing draws.
    c_GUI_TEXTURE* BeginBlit(unsigned handle, float alpha, int additive);
    // Scissor off when clipping, the texture environment back to modulate when the blit replaced.
    void EndBlit();
    void BeginClip() const;
    void EndClip() const;

    c_LINKED_LIST<c_GUI_TEXTURE> textures; // in load order
    c_HANDLE_REGISTRY<c_GUI_TEXTURE> handles;
    int replacing = 0; // the blit under way draws its texels with GL_REPLACE
};

// name up to and including its last '/' or '\' (empty when none, or when it is the first
// character) / the part after it. `out` holds ZV_NAME_SIZE; the same buffer in and out is fatal.
void GetDirectory(const char* path, char* out);
void GetFileName(const char* path, char* out);
