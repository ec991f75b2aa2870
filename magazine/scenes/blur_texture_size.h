// The post-pass texture's size: the scene settings ask for one, but the frame is rendered into a
// viewport of that size and copied from the window, so each side is held to the GL maximum
// texture size and the window's side.
#pragma once

#include <cstddef>

struct s_BLUR_SIZE
{
    int x = 0, y = 0;
};

// Each side min(requested, maxTexture, window side); limits of 0 or less are ignored, and the result
// is at least 1.
s_BLUR_SIZE CapBlurTextureSize(int requestedX, int requestedY, int maxTexture, int windowX, int windowY);
// Bytes of the 32-bit picture of that size, in size_t (no int overflow).
size_t BlurTextureBytes(const s_BLUR_SIZE& size);
