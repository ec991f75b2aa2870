// Conversion between the two pixel forms the callers ask for: grey (one byte) and 0xAARRGGBB words.
// Colour becomes grey by Rec. 601 luminance with alpha dropped; grey becomes opaque colour.
#include "ostrel_local.h"

#include <cstring>

namespace ostrel
{

void ConvertRow(const unsigned char* src, int srcChannels, unsigned char* dst, int dstChannels, int count)
{
    if (srcChannels == dstChannels)
    {
        std::memcpy(dst, src, static_cast<size_t>(count) * dstChannels);
        return;
    }
    ZV_ASSERT((dstChannels == kGrey && srcChannels == kBgra) ||
              (dstChannels == kBgra && srcChannels == kGrey));
    if (dstChannels == kGrey)
        for (int i = 0; i < count; ++i, src += kBgra)
            dst[i] = Luminance(src[2], src[1], src[0]);
    else
        for (int i = 0; i < count; ++i, dst += kBgra)
        {
            dst[0] = dst[1] = dst[2] = src[i];
            dst[3] = 255;
        }
}

} // namespace ostrel
