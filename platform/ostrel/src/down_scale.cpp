// Shrinks pictures that exceed the caller's limits (the GL maximum texture size, for the texture
// cache) by halving with a box filter: each output pixel is the rounded mean of the 2, or 2 x 2,
// source pixels it covers, every channel alike. Sides within their limit keep their size.
#include "ostrel_local.h"

#include <algorithm>

namespace ostrel
{
namespace
{
// One halving step of the sides flagged; an odd side rounds up and its last output pixel
// repeats the edge pixel in the mean.
void Halve(Picture& pic, bool halveX, bool halveY)
{
    const int w = pic.width, h = pic.height, ch = pic.channels;
    const int nw = halveX ? (w + 1) / 2 : w;
    const int nh = halveY ? (h + 1) / 2 : h;
    const int taps = (halveX ? 2 : 1) * (halveY ? 2 : 1);
    unsigned char* block = AllocPixels(nw, nh, ch);
    const size_t stride = static_cast<size_t>(w) * ch;
    for (int y = 0; y < nh; ++y)
    {
        const int y0 = halveY ? 2 * y : y;
        const int y1 = halveY ? std::min(y0 + 1, h - 1) : y0;
        const unsigned char* row0 = pic.pixels + y0 * stride;
        const unsigned char* row1 = pic.pixels + y1 * stride;
        unsigned char* dst = block + static_cast<size_t>(y) * nw * ch;
        for (int x = 0; x < nw; ++x)
        {
            const int x0 = halveX ? 2 * x : x;
            const int x1 = halveX ? std::min(x0 + 1, w - 1) : x0;
            for (int c = 0; c < ch; ++c)
            {
                unsigned sum = row0[x0 * ch + c];
                if (halveX)
                    sum += row0[x1 * ch + c];
                if (halveY)
                {
                    sum += row1[x0 * ch + c];
                    if (halveX)
                        sum += row1[x1 * ch + c];
                }
                *dst++ = static_cast<unsigned char>((sum + taps / 2) / taps);
            }
        }
    }
    pic.Adopt(nw, nh, ch, block);
}
} // namespace

void FitWithin(Picture& pic, int maxWidth, int maxHeight)
{
    for (;;)
    {
        const bool halveX = maxWidth > 0 && pic.width > maxWidth;
        const bool halveY = maxHeight > 0 && pic.height > maxHeight;
        if (!halveX && !halveY)
            return;
        Halve(pic, halveX, halveY);
    }
}

} // namespace ostrel
