/*
 * Limits the post-pass texture's sides and works out its byte count.
 */
#include "magazine/scenes/blur_texture_size.h"

#include <algorithm>

namespace
{
int CapSide(int requested, int maxTexture, int window)
{
    // For example, 1024 requested with a maximum of 2048 and a window side of 768 gives 768.
    int side = requested;
    if (maxTexture > 0)
        side = std::min(side, maxTexture);
    if (window > 0)
        side = std::min(side, window);
    return std::max(side, 1);
}
} // namespace

s_BLUR_SIZE CapBlurTextureSize(int requestedX, int requestedY, int maxTexture, int windowX, int windowY)
{
    return {CapSide(requestedX, maxTexture, windowX), CapSide(requestedY, maxTexture, windowY)};
}

size_t BlurTextureBytes(const s_BLUR_SIZE& size)
{
    // Negative sides become 0 before the cast, which would otherwise turn them into huge sizes.
    return size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)) * 4u;
}
