// Post-processing of loaded texture pixels: the alpha map, the alpha factor, the black-is-
// transparent rule and the solidity that follows from the alpha actually stored. No GL here.
#include "renderer/driver/driver_local.h"

#include <algorithm>

namespace
{
constexpr unsigned int RGB_MASK = 0x00FFFFFFu;

// A sample that makes a texture need blending: partial, or fully transparent where black is not
// the transparent colour (so no alpha test stands for it).
bool NeedsBlending(unsigned char alpha, int blackIsTransparent)
{
    return (alpha > 0 && alpha < 255) || (alpha == 0 && !blackIsTransparent);
}
} // namespace

int WhiteImageSide(int n, int maxSize)
{
    if (n == 0)
        return 0;
    int side = 2; // a negative side is below 2 like any other small one
    while (side < n && side < 4096)
        side *= 2;
    return std::min(side, maxSize);
}

int SolidityOfAlpha(const unsigned char* alpha, int count, int stride, int blackIsTransparent)
{
    for (int i = 0; i < count; ++i)
        if (NeedsBlending(alpha[size_t(i) * stride], blackIsTransparent))
            return SOLIDITY_BLENDED;
    return SOLIDITY_SOLID;
}

int ApplyAlphaMap(unsigned int* pixels, int width, int height, const unsigned char* grey, int greyWidth,
                  int greyHeight, int blackIsTransparent)
{
    int solidity = SOLIDITY_SOLID;
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* greyRow = grey + size_t(y % greyHeight) * greyWidth;
        unsigned int* row = pixels + size_t(y) * width;
        for (int x = 0; x < width; ++x)
        {
            const unsigned char a = greyRow[x % greyWidth];
            if (NeedsBlending(a, blackIsTransparent))
                solidity = SOLIDITY_BLENDED;
            row[x] = (row[x] & RGB_MASK) | (unsigned int)a << 24;
        }
    }
    return solidity;
}

int ApplyAlphaFactor(unsigned int* pixels, int count, float alphaFactor, int blackIsTransparent)
{
    if (alphaFactor >= 1.0f && !blackIsTransparent)
        return SolidityOfAlpha(reinterpret_cast<const unsigned char*>(pixels) + 3, count, 4, 0);
    const int solidity = alphaFactor < 1.0f ? SOLIDITY_BLENDED : SOLIDITY_SOLID;
    const unsigned int alpha = (unsigned int)(std::clamp(alphaFactor, 0.0f, 1.0f) * 255.0f) << 24;
    for (int i = 0; i < count; ++i)
    {
        const unsigned int rgb = pixels[i] & RGB_MASK;
        pixels[i] = (blackIsTransparent && rgb == 0) ? 0u : (rgb | alpha);
    }
    return solidity;
}
