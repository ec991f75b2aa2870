// c_IMAGE: the program's picture — one GUI texture, or a frame animation described by an .ani
// picture script under "data/textures/" — drawn in the owner's space (GuiWindow origin, font
// scale, GuiMatrix) with a fade, blend or additive mode, mirroring and texture scrolling. Owns its
// textures. Also: the file-extension test and the magazine cover shown before the magazine opens.
#pragma once

#include <cstdint>

class c_ARTICLE_OWNER;
class c_RENDER_SEAM;

class c_IMAGE
{
  public:
    // sizeX / sizeY below 1 take the first frame's texture size. A missing owner, a script with
    // fewer than one frame, a missing script or key are fatal. `antialiased` has no effect.
    c_IMAGE(c_ARTICLE_OWNER* owner, const char* file, int sizeX, int sizeY, int scrollU, int scrollV,
            int antialiased, int clamp, int blendMode, int blackIsTransparent, uint32_t colour);
    ~c_IMAGE();
    // What lies at `file` (below "data/textures/") and, for a picture script, at each of its
    // frames: ZV_PATH_FILE when every one is a regular file that the path resolver lets the
    // magazine open, else the state of the first that is not (hubrik.h; a refusal is logged). A
    // broken script is fatal as in the constructor. Loading a picture that is not all files ends
    // the run.
    static int CheckFiles(const char* file);
    c_IMAGE(const c_IMAGE&) = delete;
    c_IMAGE& operator=(const c_IMAGE&) = delete;

    int GetSizeX() const { return sizeX; }
    int GetSizeY() const { return sizeY; }
    int GetFrameCount() const { return frameCount; }
    int GetFrequency() const { return frequency; } // milliseconds per frame; 0: not animated
    // The frame shown at `time` (milliseconds).
    int FrameAt(uint32_t time) const;

    // The current frame at its own size with its corner at (x, y), through the GUI matrix.
    void Draw(uint32_t time, int x, int y, float alpha, int flipX, int flipY);
    // At an explicit size (below 1: the own size), through the matrix only when useMatrix, over a
    // texture window of texWidth x texHeight texels (0: the whole texture) from (uOffset, vOffset).
    void DrawEx(uint32_t time, int x, int y, int width, int height, int texWidth, int texHeight, float alpha,
                int useMatrix, float uOffset, float vOffset);

  private:
    void Blit(uint32_t time, int x, int y, int width, int height, float u0, float v0, float u1, float v1,
              float alpha, int useMatrix);

    c_ARTICLE_OWNER* owner;
    int frameCount = 1;
    uint32_t* frames = nullptr; // GUI texture handles, one per frame (debug heap)
    uint32_t colour;            // only its alpha (blend) or its brightness (additive) is used
    int sizeX, sizeY;           // drawn size in the owner's units
    int frequency = 0;          // milliseconds per frame; 0: no animation
    int scrollU, scrollV;       // texture scroll, texels per second
    int blendMode;              // 0 blend by alpha, 1 additive
};

// 1 when `name` ends with `extension` ignoring letter case; 0 for a NULL or empty name or extension.
int HasExtension(const char* name, const char* extension);

// The cover "pellan_cover.png" shown over the whole screen before the magazine opens.
void LoadCover(c_RENDER_SEAM& renderer);
// Shows the cover; 1 once five seconds have passed since the first call.
int ShowCover(c_RENDER_SEAM& renderer, uint32_t time);
void FreeCover(c_RENDER_SEAM& renderer);
