// Conversion between the two pixel forms the callers ask for: grey (one byte) and 0xAARRGGBB words.
// Colour becomes grey by Rec. 601 luminance with alpha dropped; grey becomes opaque colour.
#include "ostrel_local.h"

namespace ostrel
{

void ConvertChannels(Picture& pic, int channels)
{
    if (pic.channels == channels)
        return;
    ZV_ASSERT((channels == kGrey && pic.channels == kBgra) || (channels == kBgra && pic.channels == kGrey));
    const size_t count = static_cast<size_t>(pic.width) * pic.height;
    unsigned char* block = AllocPixels(pic.width, pic.height, channels);
    const unsigned char* src = pic.pixels;
    if (channels == kGrey)
        for (size_t i = 0; i < count; ++i, src += kBgra)
            block[i] = Luminance(src[2], src[1], src[0]);
    else
        for (size_t i = 0; i < count; ++i)
        {
            unsigned char* dst = block + i * kBgra;
            dst[0] = dst[1] = dst[2] = src[i];
            dst[3] = 255;
        }
    pic.Adopt(pic.width, pic.height, channels, block);
}

} // namespace ostrel
